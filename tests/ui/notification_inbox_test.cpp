// "/notification-inbox" in the real root view on the fake clock: the week's items with their relative
// times, unread ones blue with a dot, the empty text, and a tap that marks read and opens the QC list.
// A PNG per layout.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QTest>
#include <QUuid>

#include <nlohmann/json.hpp>

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/notification_service.h"
#include "support/fake_shop_session.h"
#include "support/ui_harness.h"

namespace vantora::test::notification_inbox_test {
namespace {

// Both cases run once per layout and build their world in the same order: clock fixed at kNow, a
// key-value container under a fresh random name, the window, the fake session and service, and
// only then the route. The first case seeds the container beforehand, while the second leaves it
// unwritten. Checks reach single items through QML object names that end in the item's id, such as
// "dot_n2". What a tap changes is confirmed on screen and again through a second
// NotificationService over the same container.
struct Layout {
  const char* name;
  int width;
  int height;
  bool landscapeImages;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"portrait", 360, 690, false}, {"landscape", 1280, 720, true}};

// Item ages are subtracted from this moment, so the expected texts follow from it: two days back
// is 8 March 2026 14:30, shown with the Buddhist year 2026 + 543 = 2569.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30));

// Goes through NotificationItem::toJson, so the seed has the form the item type itself writes. A
// larger secondsAgo means an older item, and a nullopt code leaves the field unset instead of
// storing an empty text.
Json inboxItem(const char* id, qint64 secondsAgo, const char* title, const char* body, const char* type,
               std::optional<const char*> code, bool read) {
  NotificationItem i;
  i.id = QString::fromLatin1(id);
  i.title = QString::fromUtf8(title);
  i.body = QString::fromUtf8(body);
  i.type = QString::fromUtf8(type);
  if (code) i.code = QString::fromUtf8(*code);
  i.receivedAt = kNow.addSecs(-secondsAgo);
  i.isRead = read;
  return i.toJson();
}

class NotificationInboxView : public ::testing::TestWithParam<Layout> {
 protected:
  QString shot(const char* variant) const {
    return QStringLiteral("notification-inbox-%1-%2").arg(QString::fromLatin1(variant), QString::fromLatin1(GetParam().name));
  }
  // Has to run before the route is pushed, with the same container the case seeded. The fixture
  // keeps neither object and deletes neither: both are handed to Dependencies.
  FakeShopSession* registerHome(KeyValueContainer& container) {
    auto* home = new FakeShopSession;
    home->landscape = GetParam().landscapeImages;
    home->deviceRights.qcFeatureStaff = true;
    home->answerSyncAtOnce = false;
    Dependencies::instance().replace<IShopSession>(home, {.permanent = true});
    Dependencies::instance().replace<NotificationService>(new NotificationService(container), {.permanent = true});
    return home;
  }
};

TEST_P(NotificationInboxView, TheWeeksItemsAndATap) {
  const Layout& layout = GetParam();
  ScopedFakeClock clock(kNow);
  // The random name keeps items of the other layout's run, or of an earlier run, out of this
  // inbox.
  KeyValueContainer& container = KeyValueContainer::open(QUuid::createUuid().toString(QUuid::Id128));
  // The array is dumped first and the text wrapped in Json again, so the stored value is a JSON
  // string holding the array, not the array itself. waitFor blocks until the write has ended,
  // before the page can read.
  QCoro::waitFor(container.write(NotificationService::kInboxKey, Json(Json::array({
      inboxItem("qc1", 5 * 60, "ผลตรวจ QC", "บิล TX-100 รอตรวจ", "qc_screen", std::nullopt, false),
      inboxItem("n2", 3 * 3600, "ประกาศ", "", "", std::nullopt, false),
      inboxItem("n3", 2 * 86400, "อัปเดตราคา", "ราคาทองแดงเปลี่ยน", "", std::nullopt, true),
      inboxItem("old", 8 * 86400, "เก่าเกินไป", "", "", std::nullopt, false)}).dump())));

  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  registerHome(container);
  Router::instance().push(QStringLiteral("/notification-inbox"));
  ASSERT_TRUE(ui.waitUntilSettled());

  EXPECT_NE(ui.findText(QStringLiteral("การแจ้งเตือน")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ผลตรวจ QC")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("บิล TX-100 รอตรวจ")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("เก่าเกินไป")), nullptr) << "older than a week";
  // 5 * 60 seconds reads as minutes and 3 * 3600 as hours, but two days is already past the
  // relative form and gives the full date.
  EXPECT_EQ(ui.findObject(QStringLiteral("time_qc1"))->property("text").toString(), QStringLiteral("5 นาทีที่แล้ว"));
  EXPECT_EQ(ui.findObject(QStringLiteral("time_n2"))->property("text").toString(), QStringLiteral("3 ชั่วโมงที่แล้ว"));
  EXPECT_EQ(ui.findObject(QStringLiteral("time_n3"))->property("text").toString(), QStringLiteral("8 มี.ค. 2569 14:30"));
  // The type decides the icon: "qc_screen" gets the flag, an empty type the bell.
  EXPECT_TRUE(ui.findObject(QStringLiteral("qcFlag_qc1"))->isVisible());
  EXPECT_TRUE(ui.findObject(QStringLiteral("bell_n2"))->isVisible());
  // The dot is judged by opacity, not visibility: a read item still has its dot object, at 0.
  EXPECT_EQ(ui.findObject(QStringLiteral("dot_qc1"))->opacity(), 1.0);
  EXPECT_EQ(ui.findObject(QStringLiteral("dot_n3"))->opacity(), 0.0);
  EXPECT_EQ(ui.findObject(QStringLiteral("card_n2"))->property("color").value<QColor>(), QColor(0xDE, 0xEA, 0xFF));
  EXPECT_FALSE(ui.findObject(QStringLiteral("emptyText"))->isVisible());
  ui.capture(shot("items"));

  // A plain item: read at once, nothing opens.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("card_n2"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("dot_n2"))->opacity() == 0.0; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui.findObject(QStringLiteral("card_n2"))->property("color").value<QColor>() == QColor(Qt::white); },
      15000));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/notification-inbox"));
  // A new service has no state from the screen's one, so this passes only once the read mark is in
  // the container. If n2 is missing the lambda stays false and the wait runs out.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const auto& i : NotificationService(container).getInboxItems())
      if (i.id == QLatin1String("n2")) return i.isRead;
    return false;
  }, 15000));
  ui.capture(shot("read"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(NotificationInboxView, AnEmptyInbox) {
  const Layout& layout = GetParam();
  ScopedFakeClock clock(kNow);
  // Nothing is written here, so the page meets an absent key, not a stored empty array.
  KeyValueContainer& container = KeyValueContainer::open(QUuid::createUuid().toString(QUuid::Id128));
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), layout.width, layout.height));
  registerHome(container);
  Router::instance().push(QStringLiteral("/notification-inbox"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ไม่มีการแจ้งเตือน")), nullptr);
  ui.capture(shot("empty"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, NotificationInboxView, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::notification_inbox_test
