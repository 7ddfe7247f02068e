// The bookmark screen: the tick rule over copies of the home's catalogue, the search that a tick empties,
// and the save on leaving with what each answer does to the screen.
#include "app/core/completion.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/product_bookmark/controllers/product_bookmark_controller.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Gives id and materialId the same value, so a test cannot tell from these products which of the
// two the controller uses. The two flags are set separately because the tick rule treats them
// differently.
Product material(const char* name, std::optional<qint64> id, bool bookmark = false, bool selected = false) {
  Product p;
  p.name = QString::fromUtf8(name);
  p.id = id;
  p.materialId = id;
  p.bookmark = bookmark;
  p.isSelected = selected;
  return p;
}

// Records every save; answers with `status`, fails as a refusal with `status` and the server's message, or holds the
// answer until `release()`.
class FakeProductService final : public IProductService {
 public:
  enum class Mode { Answer, Refuse, Hold };
  // Answers with an empty catalogue. The screen's materials come from the shop fake, so the tests
  // put nothing in here.
  QCoro::Task<Result<ProductCategoriesResponse>> getBookmarkProduct(qint64) override {
    co_return Result<ProductCategoriesResponse>::success(ProductCategoriesResponse{}, 200);
  }
  // The parameters are taken by value, so the coroutine owns its copies while it is suspended in
  // Hold.
  QCoro::Task<Result<ApiResponse>> addProductBookmark(QList<qint64> ids, qint64 branchId) override {
    // Recorded before the mode is looked at, so refused and held requests count as sent too.
    saves.push_back({ids, branchId});
    if (mode == Mode::Hold) {
      // The completion is shared: the suspended coroutine keeps one reference and the list
      // another, so clearing the list in release() does not take it from the waiter.
      auto held = Completion::create();
      holds.push_back(held);
      co_await Completion::wait(held);
    }
    // Looked at after the wait, so the mode in force at release time decides how a held request
    // ends.
    if (mode == Mode::Refuse)
      co_return Result<ApiResponse>::failure(ResultStatus::HttpStatus, status, QStringLiteral("ระบบไม่ว่าง"));
    co_return Result<ApiResponse>::success(ApiResponse(status, QStringLiteral("success")), status);
  }
  void release() {
    for (auto& h : holds) h->complete();
    // Emptied afterwards so that a later release() does not complete the same request again.
    holds.clear();
  }
  struct Save {
    QList<qint64> ids;
    qint64 branch;
  };
  Mode mode = Mode::Answer;
  int status = 200;
  std::vector<Save> saves;
  std::vector<std::shared_ptr<Completion>> holds;
};

class Bookmarks : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.branchId = 7;
    // Box and Can are bookmarked, News is only selected, and Card is neither. These are the
    // combinations the tick rule has to tell apart.
    shop.categories = {
        ProductCategory{QStringLiteral("Paper"), 1,
                        QList<Product>{material("Box", 11, true), material("News", 12, false, true), material("Card", 13)}},
        ProductCategory{QStringLiteral("Metal"), 2, QList<Product>{material("Can", 21, true)}}};
  }
  ProductBookmarkController& open() {
    // The one shop fake fills four of the controller's dependencies. The controller is kept in
    // deps, from where a test can remove it to act out the closing of the route.
    return *deps.put(new ProductBookmarkController({products, search, shop, shop, shop, shop, navigation, dialogs}));
  }
  // The check marks as shown, "name+" ticked and "name-" not, in the shown order.
  static QString ticks(const ProductBookmarkController& c) {
    QStringList out;
    // Reads the variant maps meant for the view, not the list of selected ids, so it also sees a
    // tick that comes from the selected flag alone.
    for (const QVariant& category : c.categories())
      for (const QVariant& m : category.toMap().value(QStringLiteral("materials")).toList())
        out << m.toMap().value(QStringLiteral("name")).toString() +
                   (m.toMap().value(QStringLiteral("checked")).toBool() ? QLatin1Char('+') : QLatin1Char('-'));
    return out.join(QLatin1Char(' '));
  }
  // Runs the event loop until the condition holds or five seconds pass. It returns false on a
  // timeout, so callers wrap it in ASSERT_TRUE.
  bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

  FakeShopSession shop;
  FakeProductService products;
  ProductCategoryService search;
  RecordingNavigator navigation;
  FakeDialogs dialogs;
  // Declared last and therefore destroyed first, while the fakes handed to the controller still
  // exist.
  Dependencies deps;
};

TEST_F(Bookmarks, TicksFollowTheBookmarkedSetAndTheSelectedFlag) {
  const QList<ProductCategory> before = shop.categories;
  ProductBookmarkController& c = open();
  // News (12) is shown ticked below but is missing here: the selected flag alone does not put an
  // id into the set to be saved.
  EXPECT_EQ(c.selectedBookmarkIds(), (QList<qint64>{11, 21}));
  EXPECT_EQ(ticks(c), QStringLiteral("Box+ News+ Card- Can+"));
  // "isSelected" without "bookmark": the first tap adds its id (still ticked), the second clears both.
  c.toggle(0, 1);
  // A newly ticked id goes to the end, so the order is that of the taps and not of the catalogue.
  EXPECT_EQ(c.selectedBookmarkIds(), (QList<qint64>{11, 21, 12}));
  EXPECT_EQ(ticks(c), QStringLiteral("Box+ News+ Card- Can+"));
  c.toggle(0, 1);
  EXPECT_EQ(ticks(c), QStringLiteral("Box+ News- Card- Can+"));
  c.toggle(0, 0);
  c.toggle(0, 2);
  // Starting from 11, 21: unticking Box takes out 11, and ticking Card appends 13.
  EXPECT_EQ(c.selectedBookmarkIds(), (QList<qint64>{21, 13}));
  EXPECT_EQ(ticks(c), QStringLiteral("Box- News- Card+ Can+"));
  EXPECT_EQ(shop.categories, before) << "the screen works on copies";
}

TEST_F(Bookmarks, ATickEmptiesTheSearchFieldAndKeepsTheFilterUntilTheNextSearch) {
  ProductBookmarkController& c = open();
  int cleared = 0;
  QObject::connect(&c, &ProductBookmarkController::searchCleared, [&cleared] { ++cleared; });
  // Matches Card and Can whatever the case. The indexes passed to toggle now count within this
  // filtered list, so (0, 0) below is Card, not Box.
  c.searchProductMaterial(QStringLiteral("ca"));
  EXPECT_EQ(ticks(c), QStringLiteral("Card- Can+"));
  c.toggle(0, 0);
  EXPECT_EQ(cleared, 1);
  // The field reports its emptying: the list stays filtered.
  c.searchProductMaterial(QString());
  EXPECT_EQ(ticks(c), QStringLiteral("Card+ Can+"));
  c.searchProductMaterial(QStringLiteral("b"));
  EXPECT_EQ(ticks(c), QStringLiteral("Box+"));
  // No tick came before this emptying, so it counts as a real search and lifts the filter. Card's
  // tick has survived both searches.
  c.searchProductMaterial(QString());
  EXPECT_EQ(ticks(c), QStringLiteral("Box+ News+ Card+ Can+"));
}

// One way of leaving the screen: how the service and the shop are set up, then what has to be seen
// afterwards.
struct SaveCase {
  const char* name;
  FakeProductService::Mode mode;
  int status;
  bool offline;
  bool branch;
  int saves;       // requests sent by one leave
  bool closes;
  int reloads;     // the home's catalogue reloads
  const char* snack;  // the message shown, "" none
};
// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// Bookmarks is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Leave : public Bookmarks, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(Leave, SavesOnceAndClosesOnlyWhenTheSaveAllowsIt) {
  const SaveCase& s = GetParam();
  products.mode = s.mode;
  products.status = s.status;
  shop.offlineMode = s.offline;
  if (!s.branch) shop.branchId.reset();
  ProductBookmarkController& c = open();
  // Ticks Card, so the set to be saved is 11, 21, 13 in each row.
  c.toggle(0, 2);
  c.back();
  ASSERT_TRUE(settle([&] { return !c.isSaving() || c.isSaved(); }));
  // Waits for something the user would notice: the route closing or a message. The offline row
  // passes at once, so its close has to have happened by now.
  ASSERT_TRUE(settle([&] { return navigation.count(Nav::Back) > 0 || !dialogs.snacks().isEmpty() || s.offline; }));
  EXPECT_EQ(int(products.saves.size()), s.saves);
  // front() needs an element, and the offline and no-branch rows send nothing.
  if (s.saves > 0) {
    EXPECT_EQ(products.saves.front().ids, (QList<qint64>{11, 21, 13}));
    EXPECT_EQ(products.saves.front().branch, 7);
  }
  EXPECT_EQ(navigation.count(Nav::Back), s.closes ? 1 : 0);
  EXPECT_EQ(shop.reloads.count(QStringLiteral("products")), s.reloads);
  // "<sorry>": the app's own text for a save that could not start.
  const QString snack = QString::fromUtf8(s.snack) == QLatin1String("<sorry>") ? LocalizationService::local().txtOfflineSorry()
                                                                                : QString::fromUtf8(s.snack);
  EXPECT_EQ(dialogs.snacks(), snack.isEmpty() ? QStringList{} : QStringList{snack});
  if (!s.closes) {
    EXPECT_FALSE(c.isLoading()) << "the overlay goes with a failed save";
    EXPECT_EQ(c.selectedBookmarkIds(), (QList<qint64>{11, 21, 13})) << "the ticks stay for another try";
  }
  // A leave without a branch would fail again, so only the refused row goes on to the second try.
  if (!s.closes && s.branch) {
    products.mode = FakeProductService::Mode::Answer;
    c.back();
    ASSERT_TRUE(settle([&] { return navigation.count(Nav::Back) == 1; }));
    EXPECT_EQ(int(products.saves.size()), 2) << "a second leave tries again";
  }
}

// A 201 counts as saved just like a 200. Offline, the screen closes without a request or a reload;
// without a branch it stays open and shows a message.
INSTANTIATE_TEST_SUITE_P(
    Bookmarks, Leave,
    ::testing::Values(SaveCase{"Saved", FakeProductService::Mode::Answer, 200, false, true, 1, true, 1, ""},
                      SaveCase{"Created", FakeProductService::Mode::Answer, 201, false, true, 1, true, 1, ""},
                      SaveCase{"Refused", FakeProductService::Mode::Refuse, 500, false, true, 1, false, 0, "ระบบไม่ว่าง"},
                      SaveCase{"Offline", FakeProductService::Mode::Answer, 200, true, true, 0, true, 0, ""},
                      SaveCase{"NoBranch", FakeProductService::Mode::Answer, 200, false, false, 0, false, 0, "<sorry>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bookmarks, ASecondLeaveWhileTheSaveRunsSendsNothing) {
  products.mode = FakeProductService::Mode::Hold;
  ProductBookmarkController& c = open();
  c.back();
  c.back();
  // Exactly one held request after two calls of back(): the second leave did not start a save of
  // its own.
  ASSERT_TRUE(settle([&] { return products.holds.size() == 1; }));
  EXPECT_TRUE(c.isLoading());
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  products.release();
  ASSERT_TRUE(settle([&] { return navigation.count(Nav::Back) == 1; }));
  EXPECT_EQ(products.saves.size(), 1u);
  EXPECT_TRUE(c.isSaved());
  // Saved: closing the route sends nothing more.
  deps.remove<ProductBookmarkController>();
  // Lets pending events run, so that a save started by the removal would be recorded before the
  // count is checked.
  QTest::qWait(0);
  EXPECT_EQ(products.saves.size(), 1u);
}

TEST_F(Bookmarks, ARouteRemovedWithoutItsBackSavesOnClose) {
  ProductBookmarkController& c = open();
  // Unticks Can (21), which leaves 11 as the only id to save.
  c.toggle(1, 0);
  deps.remove<ProductBookmarkController>();
  // The controller has already been removed here, so the save it started on closing has to run to
  // its end and reload the home's catalogue without it.
  ASSERT_TRUE(settle([&] { return shop.reloads.count(QStringLiteral("products")) == 1; }));
  ASSERT_EQ(products.saves.size(), 1u);
  EXPECT_EQ(products.saves.front().ids, (QList<qint64>{11}));
}

}  // namespace
}  // namespace vantora::test
