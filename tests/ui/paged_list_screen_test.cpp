// The list kit in a real window on the fake clock: a ScreenPage with the search box over a PagedList.
// The list view asks for the next page only when it scrolls to the end; typing asks once after the
// pause; an empty answer shows the empty text and a failed one the error with a working retry. A PNG
// per state and layout.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/clock.h"
#include "app/core/paged_list.h"
#include "app/core/router.h"
#include "support/fake_pager.h"
#include "support/ui_harness.h"

#include <optional>

namespace vantora::test::paged_list_screen_test {
namespace {

struct ShopCustomer {
  Q_GADGET
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(std::optional<qint64> number MEMBER number)

 public:
  QString text;
  std::optional<qint64> number;
};

// Types the text into the focused item, key by key.
void type(QWindow* window, const char* text) {
  for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
}

struct Layout {
  const char* name;
  int width;
  int height;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

std::vector<ShopCustomer> customers() {
  const char* names[] = {"Somchai", "Somsri", "Malee", "Prasert", "Wichai", "Anong", "Kanya"};
  std::vector<ShopCustomer> rows;
  for (int i = 0; i < 70; ++i)
    rows.push_back({QStringLiteral("%1 %2").arg(QLatin1String(names[i % 7])).arg(i + 1),
                    i % 5 == 4 ? std::nullopt : std::optional<qint64>(1000 + i)});
  return rows;
}

class PagedListScreen : public ::testing::TestWithParam<Layout> {
 protected:
  QString shot(const char* state) const {
    return QStringLiteral("paged-list-%1-%2").arg(QLatin1String(state), QLatin1String(GetParam().name));
  }
  bool visible(UiHarness& ui, const char* name) {
    QQuickItem* item = ui.findObject(QString::fromLatin1(name));
    return item && item->isVisible();
  }
  QString shownText(UiHarness& ui, const char* name) {
    QQuickItem* item = ui.findObject(QString::fromLatin1(name));
    return item ? item->property("text").toString() : QString();
  }
};

TEST_P(PagedListScreen, PagesSearchEmptyAndErrorStates) {
  const Layout& layout = GetParam();
  ScopedFakeClock clock;
  FakePager<ShopCustomer> pager(customers(), [](const ShopCustomer& row, const QString& search) {
    return row.text.contains(search, Qt::CaseInsensitive);
  });
  PagedList<ShopCustomer> names(pager.fetch());
  names.setPageSize(30);  // more rows than either window shows with the view's cache

  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/paged-names"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/PagedListPage.qml"))});
  router.push(QStringLiteral("/paged-names"));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* page = ui.findObject(QStringLiteral("pagedListPage"));
  ASSERT_NE(page, nullptr);
  page->setProperty("names", QVariant::fromValue<QObject*>(&names));

  names.reload();
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(visible(ui, "loadingVeil"));
  ui.capture(shot("loading"));
  pager.answerLast();
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(visible(ui, "loadingVeil"));
  EXPECT_NE(ui.findText(QStringLiteral("Somchai 1  #1000")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Wichai 5  (no number)")), nullptr) << "an absent number reads as null";
  ui.capture(shot("rows"));
  ASSERT_EQ(pager.requests.size(), 1u) << "the first page fills the window: no second page yet";

  // Scrolling to the end asks for the next page, once.
  QQuickItem* list = ui.findObject(QStringLiteral("nameList"));
  ASSERT_NE(list, nullptr);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_EQ(pager.requests.size(), 2u);
  EXPECT_EQ(pager.requests[1]->page, 1);
  ui.capture(shot("next-page"));
  pager.answerLast();
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(names.rowCount(), 60);

  // Three keystrokes, one request after the pause.
  QQuickItem* search = ui.findObject(QStringLiteral("searchField"));
  ASSERT_NE(search, nullptr);
  search->forceActiveFocus();
  type(&ui.view(), "som");
  EXPECT_EQ(names.search(), QStringLiteral("som"));
  EXPECT_EQ(pager.requests.size(), 2u);
  clock->advance(PagedListBase::kDefaultDebounceMs);
  ASSERT_EQ(pager.requests.size(), 3u);
  EXPECT_EQ(pager.requests[2]->search, QStringLiteral("som"));
  EXPECT_EQ(pager.requests[2]->page, 0);
  pager.answerLast();
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(names.rowCount(), 20) << "Somchai and Somsri, ten each";
  ui.capture(shot("search"));

  // Nothing matches: the empty text in the list's place.
  type(&ui.view(), "xyz");
  clock->advance(PagedListBase::kDefaultDebounceMs);
  ASSERT_EQ(pager.requests.size(), 4u);
  pager.answerLast();
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(visible(ui, "emptyState"));
  EXPECT_FALSE(visible(ui, "nameList"));
  EXPECT_TRUE(visible(ui, "searchField")) << "the search stays to change it";
  ui.capture(shot("empty"));

  // A failed request shows its text; the retry asks for the same page and the rows come back.
  names.setSearch(QString());
  clock->advance(PagedListBase::kDefaultDebounceMs);
  ASSERT_EQ(pager.requests.size(), 5u);
  pager.fail(4, QStringLiteral("Cannot reach the server"));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(visible(ui, "errorState"));
  EXPECT_FALSE(visible(ui, "emptyState"));
  EXPECT_EQ(shownText(ui, "errorText"), QStringLiteral("Cannot reach the server"));
  ui.capture(shot("error"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("retryButton"))));
  ASSERT_EQ(pager.requests.size(), 6u);
  EXPECT_EQ(pager.requests[5]->page, 0);
  EXPECT_TRUE(pager.requests[5]->search.isEmpty());
  pager.answerLast();
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(visible(ui, "errorState"));
  EXPECT_TRUE(visible(ui, "nameList"));
  EXPECT_EQ(names.rowCount(), 30);

  page->setProperty("names", QVariant::fromValue<QObject*>(nullptr));
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());
}

INSTANTIATE_TEST_SUITE_P(Layouts, PagedListScreen, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::paged_list_screen_test

#include "paged_list_screen_test.moc"
