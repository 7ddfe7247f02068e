/*
 * Checks the notification inbox controller against a real key-value container, a fake shop session
 * and a fixed clock. An inbox test writes the whole list with store(), opens the controller with
 * openScreen(), then reads its items, cards or recorded routes. The list has to be stored before
 * the screen opens, because a later write shows up only after a reload. The relative-time cases
 * need only the clock and call the formatter directly.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QUuid>

#include <nlohmann/json.hpp>

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/modules/notification_inbox/controllers/notification_inbox_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/notification_service.h"
#include "support/fake_shop_session.h"

namespace vantora::test {
namespace {

// The ages in the tests are subtracted from this moment, so the expected dates follow from it: 24
// hours back is 9 March, 14:30.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30));

struct Opened {
  QString route;
  QVariant arguments;
};

class NotificationInboxTest : public ::testing::Test {
 protected:
  // A fresh UUID names the container, so no test sees items stored by another. Members are built
  // in declaration order, which is why the container stands before the service that takes it.
  NotificationInboxTest()
      : clock(kNow),
        container(KeyValueContainer::open(QUuid::createUuid().toString(QUuid::Id128))),
        service(container) {}
  // Lets go of the controller while the service, the session and `opened`, which it was given,
  // still exist.
  void TearDown() override { deps.reset(); }

  // One stored item, received `secondsAgo` before now.
  static Json item(const char* id, qint64 secondsAgo, const char* title = "แจ้งเตือน", const char* type = "",
                   std::optional<const char*> code = std::nullopt, bool read = false) {
    NotificationItem i;
    i.id = QString::fromUtf8(id);
    i.title = QString::fromUtf8(title);
    i.type = QString::fromUtf8(type);
    // An absent code and an empty one are different stored items, and the tap cases use both.
    if (code) i.code = QString::fromUtf8(*code);
    i.receivedAt = kNow.addSecs(-secondsAgo);
    i.isRead = read;
    return i.toJson();
  }
  // The service keeps the list as one JSON text.
  void store(const Json& items) { QCoro::waitFor(container.write(NotificationService::kInboxKey, Json(items.dump()))); }

  // The returned reference is good until deps is reset. The callback records the navigation in
  // `opened` instead of showing a page.
  NotificationInboxController& openScreen() {
    auto* c = deps.put(new NotificationInboxController(service, main, [this](const QString& r, const QVariant& a) {
      opened.push_back({r, a});
    }));
    return *c;
  }
  static QStringList ids(const NotificationInboxController& c) {
    QStringList out;
    for (const auto& i : c.items()) out << i.id;
    return out;
  }

  ScopedFakeClock clock;
  KeyValueContainer& container;
  NotificationService service;
  // A quality-check staff, portrait; the last-sync check waits for the test's answer.
  struct InboxShop : FakeShopSession {
    InboxShop() {
      deviceRights.qcFeatureStaff = true;
      landscape = false;
      // The answer callback stays in main.done, so a test decides when and with what result the
      // check ends.
      answerSyncAtOnce = false;
    }
  } main;
  std::vector<Opened> opened;
  // Declared last and so destroyed first, before the members the controller refers to.
  Dependencies deps;
};

TEST_F(NotificationInboxTest, KeepsTheLastSevenDaysInStoredOrder) {
  const qint64 week = NotificationInboxController::kKeptSeconds;
  // The limit is strict: an item aged exactly kKeptSeconds is dropped, one second less is kept.
  // "future" is the newest item yet stays last, which shows that the list is not sorted by time.
  store(Json::array({item("new", 60), item("exactly_a_week", week), item("older", week + 3600),
                     item("a_moment_later", week - 1), item("future", -120)}));
  NotificationInboxController& c = openScreen();
  EXPECT_EQ(ids(c), (QStringList{"new", "a_moment_later", "future"}));
  EXPECT_FALSE(c.isEmpty());
}

struct QcCase {
  const char* name;
  bool qcStaff;
  bool shown;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const QcCase& c, std::ostream* os) { *os << c.name; }

class QcFilterTest : public NotificationInboxTest, public ::testing::WithParamInterface<QcCase> {};

TEST_P(QcFilterTest, QualityCheckItemsNeedTheRight) {
  // Set before the screen opens, so the right is in place when the list is loaded and filtered.
  main.deviceRights.qcFeatureStaff = GetParam().qcStaff;
  // "typed" counts as quality check through its type and "by_title" through its title alone, in
  // either letter case.
  store(Json::array({item("plain", 60), item("typed", 60, "ผลตรวจ", "QC_Screen", "TX1"),
                     item("by_title", 60, "แจ้งเตือน qc ใหม่"), item("other_type", 60, "Promo", "promo")}));
  NotificationInboxController& c = openScreen();
  const QStringList expected = GetParam().shown ? QStringList{"plain", "typed", "by_title", "other_type"}
                                                : QStringList{"plain", "other_type"};
  EXPECT_EQ(ids(c), expected);
}

// The home controller's answer covers both the missing right and offline mode.
INSTANTIATE_TEST_SUITE_P(Rights, QcFilterTest,
                         ::testing::Values(QcCase{"qc_staff", true, true},
                                           QcCase{"no_right_or_offline", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimeCase {
  const char* name;
  qint64 secondsAgo;
  const char* text;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class RelativeTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RelativeTimeTest, OnTheFakeClock) {
  ScopedFakeClock clock(kNow);
  const QDateTime received = Clock::instance().now().addSecs(-GetParam().secondsAgo);
  EXPECT_EQ(NotificationInboxController::formatRelativeTime(received, Clock::instance().now()),
            QString::fromUtf8(GetParam().text));
}

// Units are rounded down: 3599 seconds are still 59 minutes, 3600 become 1 hour, and 86340 are
// still 23 hours. Future times share the text of ages under a minute. Six days and three hours
// before 10 March 14:30 is 4 March 11:30.
INSTANTIATE_TEST_SUITE_P(
    Ages, RelativeTimeTest,
    ::testing::Values(TimeCase{"future", -300, "ตอนนี้"}, TimeCase{"just_now", 0, "ตอนนี้"},
                      TimeCase{"fifty_nine_seconds", 59, "ตอนนี้"}, TimeCase{"one_minute", 60, "1 นาทีที่แล้ว"},
                      TimeCase{"fifty_nine_minutes", 59 * 60 + 59, "59 นาทีที่แล้ว"},
                      TimeCase{"sixty_minutes", 3600, "1 ชั่วโมงที่แล้ว"},
                      TimeCase{"twenty_three_59", 23 * 3600 + 59 * 60, "23 ชั่วโมงที่แล้ว"},
                      // 24 hours: the date, Thai month, Buddhist year (2026 + 543).
                      TimeCase{"twenty_four_hours", 24 * 3600, "9 มี.ค. 2569 14:30"},
                      TimeCase{"six_days", 6 * 86400 + 3 * 3600, "4 มี.ค. 2569 11:30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationInboxTest, CardsCarryTheTimeTheDotAndTheStoredTypesIcon) {
  store(Json::array({item("a", 59 * 60, "QC ผ่าน"), item("b", 3600, "ผลตรวจ", "qc_screen", "X", true)}));
  NotificationInboxController& c = openScreen();
  ValueListModelBase* cards = c.cards();
  ASSERT_EQ(cards->rowCount(), 2);
  // Looks the role up by name, so the test does not depend on role numbers.
  const auto value = [&](int row, const char* role) { return cards->data(cards->index(row), cards->roleOf(role)); };
  EXPECT_EQ(value(0, "timeText").toString(), QStringLiteral("59 นาทีที่แล้ว"));
  EXPECT_FALSE(value(0, "showsQcFlag").toBool()) << "a type read from the title keeps the bell";
  EXPECT_FALSE(value(0, "isRead").toBool());
  EXPECT_EQ(value(1, "timeText").toString(), QStringLiteral("1 ชั่วโมงที่แล้ว"));
  EXPECT_TRUE(value(1, "showsQcFlag").toBool());
  EXPECT_TRUE(value(1, "isRead").toBool());
}

// A null expectedCode means that the route opens without arguments; it is not looked at when the
// route is null.
struct TapCase {
  const char* name;
  const char* title;
  const char* type;
  std::optional<const char*> code;
  const char* route;  // nullptr: nothing opens
  const char* expectedCode;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapTest : public NotificationInboxTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, MarksReadAndOpensTheTarget) {
  const TapCase& t = GetParam();
  // The second item is never tapped and must stay unread, on the screen and in the store.
  store(Json::array({item("x", 60, t.title, t.type, t.code), item("y", 60)}));
  NotificationInboxController& c = openScreen();
  c.tap(QStringLiteral("x"));
  EXPECT_TRUE(c.items()[0].isRead) << "at once";
  EXPECT_FALSE(c.items()[1].isRead);
  EXPECT_TRUE(c.cards()->data(c.cards()->index(0), c.cards()->roleOf("isRead")).toBool());
  // The screen's list has already changed; a turn of the event loop lets work left pending by the
  // tap run before the stored list is read back.
  QCoreApplication::processEvents();
  const auto stored = service.getInboxItems();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_TRUE(stored[0].isRead) << "the whole inbox is stored with it read";
  EXPECT_FALSE(stored[1].isRead);
  if (!t.route) {
    EXPECT_TRUE(opened.empty());
    return;
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].route, QString::fromLatin1(t.route));
  if (t.expectedCode) {
    const QVariantMap args = opened[0].arguments.toMap();
    EXPECT_EQ(args.value(QStringLiteral("code")).toString(), QString::fromUtf8(t.expectedCode));
    EXPECT_EQ(args.value(QStringLiteral("isFromNotification")), QVariant(true));
  } else {
    EXPECT_FALSE(opened[0].arguments.isValid());
  }
}

// A quality-check item with a non-empty code opens the detail page; an empty or absent code falls
// back to the "/qc" page. For other items a code changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Items, TapTest,
    ::testing::Values(TapCase{"qc_with_code", "ผลตรวจ", "qc_screen", "TX-9", "/qc-detail", "TX-9"},
                      TapCase{"qc_empty_code", "ผลตรวจ", "QC_SCREEN", "", "/qc", nullptr},
                      TapCase{"qc_no_code", "ผลตรวจ", "qc_screen", std::nullopt, "/qc", nullptr},
                      TapCase{"qc_by_title", "รอ Qc", "", "TX-1", "/qc-detail", "TX-1"},
                      TapCase{"plain_only_marks_read", "ข่าว", "", "TX-2", nullptr, nullptr},
                      TapCase{"other_type_only_marks_read", "ข่าว", "promo", std::nullopt, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationInboxTest, AnUndecodableInboxShowsNothing) {
  // The second entry has only an id. One entry that cannot be decoded empties the whole list,
  // including the sound item "a".
  store(Json::array({item("a", 60), Json::object({{"id", "b"}})}));
  EXPECT_TRUE(openScreen().isEmpty());
}

TEST_F(NotificationInboxTest, TheLastSyncCheckAfterTheFirstFrameReloadsOnARefetch) {
  store(Json::array({item("a", 60)}));
  NotificationInboxController& c = openScreen();
  EXPECT_EQ(main.syncChecks, 0);
  LifecycleAccess::makeReady(c);
  ASSERT_EQ(main.syncChecks, 1);
  EXPECT_EQ(main.lastSyncIndex, -1);
  EXPECT_TRUE(main.pageOpen());
  // Written behind the open screen's back, so the list can gain "b" only through a reload.
  store(Json::array({item("a", 60), item("b", 30)}));
  main.done(false);
  EXPECT_EQ(ids(c), QStringList{"a"}) << "no refetch, no reload";
  main.done(true);
  EXPECT_EQ(ids(c), (QStringList{"a", "b"}));
  // Copies taken before the reset play the part of an answer that arrives after the screen has
  // closed.
  auto pageOpen = main.pageOpen;
  auto done = main.done;
  deps.reset();
  EXPECT_FALSE(pageOpen());
  done(true);  // after the screen closed: nothing happens
}

}  // namespace
}  // namespace vantora::test
