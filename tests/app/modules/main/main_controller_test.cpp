// The home controller's start against the simulator: the eleven loads, the customer paging, the 30 s
// limit on the fake clock, each load's failure, the back-action gate, the offline snapshot and an offline
// start from it.
#include "main_controller_fixture.h"
#include "support/controller_run.h"
#include "support/fake_scale_service.h"

#include "app/middleware/serial/serial_backend.h"
#include "app/middleware/serial/serial_ports.h"
#include "app/modules/offline_mode_settings/controllers/offline_mode_settings_controller.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "service/localization_service.h"
#include "simulator/core/seed_sets.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantora::test {
namespace {

using MainControllerTest = MainControllerFixture;

// start() returns once the load has finished and the dialog is gone, so the checks read the
// controller directly, without waits of their own. The expected values are the seeded data of the
// shop behind the token that SetUp() puts in place.
TEST_F(MainControllerTest, AnOnlineStartLoadsTheDemoShop) {
  MainController* c = start();
  EXPECT_EQ(c->title(), QStringLiteral("วันทองรีไซเคิล"));
  EXPECT_EQ(c->kivraUserId(), 1);
  ASSERT_TRUE(c->branch().has_value());
  EXPECT_EQ(c->branch()->name, QStringLiteral("สาขาหลัก"));
  EXPECT_EQ(c->branchId(), 1);
  EXPECT_EQ(c->branchList().size(), 2);
  // The fake clock's day is one the demo shop has totals for.
  EXPECT_EQ(c->allTransaction(), 12);
  // 1534.5 has an exact binary form, so a plain equality on the double holds. The text form adds
  // the thousands separator and always two decimals here: 1534.5 becomes 1,534.50.
  EXPECT_EQ(c->allWeight(), 1534.5);
  EXPECT_EQ(c->allWeightText(), QStringLiteral("1,534.50"));
  EXPECT_EQ(c->customerList().size(), 7);
  EXPECT_EQ(c->cars().size(), 5);
  ASSERT_EQ(c->deductWeights().size(), 5);
  EXPECT_EQ(c->deductWeights().front().name, QStringLiteral("กำหนดเอง"));
  ASSERT_TRUE(c->bill().has_value());
  EXPECT_EQ(c->getBillHeaderText(QStringLiteral("BUY"), QStringLiteral("ONE_TIME")),
            QStringLiteral("ร้านวันทองรีไซเคิล รับซื้อของเก่าทุกชนิด"));
  EXPECT_EQ(c->getBillFooterText(QStringLiteral("BUY"), QStringLiteral("IN_OUT")), QStringLiteral("โปรดตรวจสอบน้ำหนัก"));
  EXPECT_EQ(c->allPaymentMethods().size(), 4u);
  // Not a waste bank: the member deposit method is not offered.
  EXPECT_EQ(c->selectablePaymentMethods().size(), 3u);
  ASSERT_TRUE(c->kivraDeviceUserInfo().has_value());
  EXPECT_EQ(c->kivraDeviceUserInfo()->deviceUser(), QStringLiteral("สมชาย ใจดี"));
  ASSERT_TRUE(c->lastSync().has_value());
  EXPECT_TRUE(c->lastSync()->lastSyncDateTime().has_value());
  // waitForLoad() accepts any progress at or above the total, so the exact comparison adds
  // something: a load that counted its share twice would go past 15 and fail here.
  EXPECT_EQ(c->fetchLoadingProgression(), 15.0);
  // dispatch() returns true while something holds the back action, as start() saw during the load.
  // False shows that the home let go of it when the load ended.
  EXPECT_FALSE(BackButtonInterceptor::dispatch(QStringLiteral("/main")));
  EXPECT_TRUE(replacedAll().isEmpty());
  // The device serial went with the rights request.
  const auto info = sim().journalFor(QStringLiteral("/kivra/users/info"));
  ASSERT_EQ(info.size(), 1);
  EXPECT_EQ((*info.first().json())["device"], "TEST-SERIAL");
}

// The token is swapped before start(), because the home sends its first requests from there. With
// 2500 customers the pages hold 1000, 1000 and 500 entries; the short third page ends the paging,
// so exactly three requests are expected.
TEST_F(MainControllerTest, CustomersOfALargeShopArriveInPagesOf1000) {
  tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName));
  MainController* c = start();
  EXPECT_EQ(c->customerList().size(), 2500);
  EXPECT_EQ(c->cars().size(), 2000);
  const auto pages = sim().journalFor(QStringLiteral("/kivra/customer/search"));
  ASSERT_EQ(pages.size(), 3);
  // The first request carries no page number and the following ones count from 1, so page=1 asks
  // for the second thousand. A change that numbers the first request must keep this counting, or
  // customers are skipped or loaded twice.
  EXPECT_FALSE(pages[0].hasQuery(QStringLiteral("page")));
  EXPECT_EQ(pages[1].queryValue(QStringLiteral("page")), QStringLiteral("1"));
  EXPECT_EQ(pages[2].queryValue(QStringLiteral("page")), QStringLiteral("2"));
  for (const auto& p : pages) {
    EXPECT_TRUE(p.hasQuery(QStringLiteral("keyword")));
    EXPECT_EQ(p.queryValue(QStringLiteral("size")), QStringLiteral("1000"));
  }
  // Cars are not paged as customers are: one request asks for 2000, and the shop's 2000 cars fill
  // it exactly without a second request following.
  const auto carCalls = sim().journalFor(QStringLiteral("/kivra/car/search"));
  ASSERT_EQ(carCalls.size(), 1);
  EXPECT_EQ(carCalls[0].queryValue(QStringLiteral("size")), QStringLiteral("2000"));
  // Distinct customers, in the server's order.
  EXPECT_EQ(c->customerList().front().customerNumber, QStringLiteral("L00001"));
  EXPECT_EQ(c->customerList().back().customerNumber, QStringLiteral("L02500"));
}

// A page with exactly 1000 entries looks the same as one with more behind it, so a second request
// is needed to find the end. The update marks the 1500 customers after the first 1000 as deleted:
// in SQLite LIMIT -1 means no limit, which leaves the OFFSET to choose the rows. It has to run
// before start() loads the list.
TEST_F(MainControllerTest, ExactlyOneFullPageAsksForASecondThatIsEmpty) {
  tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName));
  // 2500 seeded; delete down to 1000.
  sim().storage().execute("UPDATE customer_records SET deleted = 1 WHERE account_id = ? AND id IN "
                          "(SELECT id FROM customer_records WHERE account_id = ? ORDER BY id LIMIT -1 OFFSET 1000)",
                          {sim::large_shop::kAccountId, sim::large_shop::kAccountId});
  MainController* c = start();
  EXPECT_EQ(c->customerList().size(), 1000);
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/customer/search")).size(), 2);
}

TEST_F(MainControllerTest, PagingStopsAtItsBoundWhenTheServerAlwaysAnswersAFullPage) {
  // A server that answers 1000 entries for every page, for ever.
  Json page = Json::object();
  Json content = Json::array();
  // The ids run from 1 to the page size and are the same on each page, so the list built from
  // several pages contains the same customers again and again.
  for (int i = 0; i < MainController::kCustomerPageSize; ++i) {
    Json customer = Json::object();
    customer["id"] = i + 1;
    customer["name"] = "ลูกค้าซ้ำ";
    content.push_back(customer);
  }
  page["content"] = content;
  sim().routes().get(QStringLiteral("/kivra/customer/search"),
                     [page](const sim::Call&) { return sim::jsonResponse(200, page); });
  // A small bound keeps the test quick; the built-in one is the same code path.
  maxCustomerPages = 7;
  // make() copies maxCustomerPages into the services when it builds the controller, so a value set
  // after start() would have no effect on this home.
  MainController* c = start();
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/customer/search")).size(), 7);
  // Seven pages of 1000 give 7000 entries although only 1000 ids differ: the pages are appended as
  // they come, without dropping repeated customers. Reaching the bound also ends the load
  // normally, since start() came back.
  EXPECT_EQ(c->customerList().size(), 7 * MainController::kCustomerPageSize);
}

TEST_F(MainControllerTest, TheStartUpLimitOf30SecondsSignsOut) {
  // Without basic data the branch and last-sync loads wait for ever: only the limit ends the start.
  fail(QStringLiteral("/kivra/users/me"), 500, 5);
  // The controller is built by hand because start() waits for the full progress, which cannot be
  // reached in this test. The steps below repeat only its first part: wait for the dialog, then
  // move past the pause.
  MainController* c = registry.put<MainController>(make());
  ASSERT_TRUE(QTest::qWaitFor([c] { return c->loadingDialogVisible(); }, 10000));
  clock->advance(MainController::kReloadDelayMs);
  // Everything that does not wait for the basic data ends.
  ASSERT_TRUE(QTest::qWaitFor([c] { return c->fetchLoadingProgression() >= 9.0; }, 20000));
  // The waits for the simulator run on real time while the limit runs on the fake clock, so slow
  // answers cannot use up any of the limit. The loads that can end have ended before the clock
  // moves again.
  settle();
  EXPECT_TRUE(c->isLoadingGatePending());
  EXPECT_TRUE(BackButtonInterceptor::dispatch(QStringLiteral("/main")));
  // The limit counts from the end of the 1 s pause, not from onInit. After the pause the clock
  // moves 29999 ms, where nothing may happen yet, and then the last millisecond, which has to
  // trigger the sign-out. settle() runs the event loop in between, so a sign-out that came too
  // early would be seen.
  clock->advance(MainController::kStartLimitMs - 1);
  settle();
  EXPECT_TRUE(replacedAll().isEmpty());
  clock->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !replacedAll().isEmpty(); }, 10000));
  EXPECT_EQ(replacedAll(), QStringList{QStringLiteral("/login")});
  // signOutForReal is false here, so make() passes a clearSession that only counts. Exactly one
  // call shows that the limit does not sign out twice.
  EXPECT_EQ(sessionsCleared, 1);
  EXPECT_EQ(dialogs.snacks(), QStringList{QStringLiteral("ซิงค์ข้อมูลไม่สำเร็จ กรุณาตรวจสอบอินเทอร์เน็ต")});
  // The gate is released with the sign-out: Back and Escape work again.
  EXPECT_FALSE(c->isLoadingGatePending());
  EXPECT_FALSE(c->loadingDialogVisible());
  EXPECT_FALSE(BackButtonInterceptor::dispatch(QStringLiteral("/main")));
}

// One row of the table below: the request path that is made to fail, and the checks that apply to
// the controller after its start. The checks look at the state of the failed load and often at a
// neighbour that must still have loaded.
struct LoadFailure {
  const char* path;
  std::function<void(MainController&)> check;
};

// The fixture already brings the gtest Test base, so only the parameter interface is added.
// Deriving from TestWithParam as well would bring in a second Test base.
class LoadFailureTest : public MainControllerFixture, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadFailureTest, EachFailedLoadLeavesItsStateAndTheOthersLoad) {
  fail(QString::fromLatin1(GetParam().path));
  MainController* c = start();
  // A failed load still adds its share to the progress. If it did not, the total would never be
  // reached and start() would run into its timeout, so every load has to count itself on its
  // failure path too.
  EXPECT_EQ(c->fetchLoadingProgression(), 15.0);
  EXPECT_TRUE(replacedAll().isEmpty());
  EXPECT_EQ(c->title(), QStringLiteral("วันทองรีไซเคิล"));
  GetParam().check(*c);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, LoadFailureTest,
    ::testing::Values(
        LoadFailure{"/kivra/branch/getBranch",
                    [](MainController& c) {
                      EXPECT_FALSE(c.branch().has_value());
                      // No branch id is stored for this user, so the failed answer leaves the id
                      // empty. With a stored id the home keeps that one instead, as
                      // AFailedBranchAnswerKeepsTheStoredBranchForTheLoadsThatFollow checks.
                      EXPECT_FALSE(c.branchId().has_value());
                      EXPECT_TRUE(c.branchList().isEmpty());
                      EXPECT_EQ(c.customerList().size(), 7);
                    }},
        LoadFailure{"/kivra/car/search",
                    [](MainController& c) {
                      EXPECT_TRUE(c.cars().isEmpty());
                      EXPECT_EQ(c.customerList().size(), 7);
                    }},
        LoadFailure{"/kivra/bill/getBillSetting",
                    [](MainController& c) {
                      EXPECT_FALSE(c.bill().has_value());
                      EXPECT_FALSE(c.getBillHeaderText(QStringLiteral("BUY"), QStringLiteral("ONE_TIME")).has_value());
                      EXPECT_EQ(c.cars().size(), 5);
                    }},
        LoadFailure{"/kivra/bookmark/myBookmark",
                    [](MainController& c) {
                      EXPECT_TRUE(c.productCategories().isEmpty());
                      EXPECT_TRUE(c.bill().has_value());
                    }},
        LoadFailure{"/kivra/weighing/myKIVRAData",
                    [](MainController& c) {
                      EXPECT_FALSE(c.allTransaction().has_value());
                      // A missing total is shown as a dash and not as 0, so a failed load cannot
                      // be read as a day without transactions.
                      EXPECT_EQ(c.allTransactionText(), QStringLiteral("-"));
                      EXPECT_EQ(c.allWeightText(), QStringLiteral("-"));
                    }},
        LoadFailure{"/kivra/deduction/getAllDeduction",
                    [](MainController& c) { EXPECT_TRUE(c.deductWeights().isEmpty()); }},
        LoadFailure{"/kivra/customer/search",
                    [](MainController& c) {
                      EXPECT_TRUE(c.customerList().isEmpty());
                      EXPECT_FALSE(c.customerSearchResponse().has_value());
                    }},
        LoadFailure{"/kivra/lastsync/getLastSync/1",
                    [](MainController& c) {
                      // The error body is a map: a record without a time.
                      ASSERT_TRUE(c.lastSync().has_value());
                      EXPECT_FALSE(c.lastSync()->lastSyncDateTime().has_value());
                    }},
        LoadFailure{"/kivra/payment/all",
                    [](MainController& c) {
                      EXPECT_TRUE(c.allPaymentMethods().empty());
                      // The user's own payment methods do not depend on the full list: they are
                      // present although the list of all methods failed to load.
                      EXPECT_FALSE(c.kivraUserPaymentMethods().empty());
                    }},
        LoadFailure{"/kivra/users/info",
                    [](MainController& c) {
                      // No record could be read and none was known: no right is granted.
                      EXPECT_FALSE(c.kivraDeviceUserInfo().has_value());
                      // An empty record alone does not mean that rights are refused, since a
                      // computer without a registered device user has none either.
                      // areRightsRefused() tells the two apart.
                      EXPECT_TRUE(c.areRightsRefused());
                      EXPECT_FALSE(c.isWeighingFeatureEnabled());
                      EXPECT_FALSE(c.isAdvanceFeatureStaff());
                    }}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) {
      // gtest accepts only letters, digits and underscores in a test name, and each name must be
      // unique. Fields 2 to 3 of the path are kept and the slash between them is removed:
      // /kivra/branch/getBranch gives branchgetBranch, and /kivra/lastsync/getLastSync/1 gives
      // lastsyncgetLastSync without the user id.
      QString name = QString::fromLatin1(info.param.path).section(QLatin1Char('/'), 2, 3);
      name.remove(QLatin1Char('/'));
      return name.toStdString();
    });

TEST_F(MainControllerTest, AFailedRightsReloadKeepsTheRecordItHad) {
  MainController* c = start();
  ASSERT_TRUE(c->kivraDeviceUserInfo().has_value());
  // The fault is added only after start(), so the first answer has already given the home a
  // record. The same failure during the start, with no record known yet, refuses the rights
  // instead.
  fail(QStringLiteral("/kivra/users/info"));
  await(c->fetchKivraDeviceUserInfo());
  ASSERT_TRUE(c->kivraDeviceUserInfo().has_value());
  EXPECT_FALSE(c->areRightsRefused());
  EXPECT_TRUE(c->isWeighingFeatureEnabled());
}

// The rights of a computer: no device user registered (the server's 404) grants every right; a request
// that failed grants nothing and says so with the standard message.
struct RightsAnswer {
  const char* name;
  // Prepares the simulator after SetUp() and before the home is built, so that the very first
  // rights request already meets the planned answer.
  std::function<void(MainControllerFixture&, sim::PlatformSimulator&)> arrange;
  // The expected value of every right at once: the answers tested here grant all of them or none,
  // never a mixture.
  bool granted;
};

class RightsAnswerTest : public MainControllerFixture, public ::testing::WithParamInterface<RightsAnswer> {};

TEST_P(RightsAnswerTest, EveryTileFollowsTheAnswer) {
  // A menu entry is disabled when its route is not in the route table. The fixture knows only two
  // routes, so the others are added before start(); otherwise the check for available tiles would
  // fail for a reason that has nothing to do with rights.
  navigator.known << QStringLiteral("/weighing") << QStringLiteral("/weighing-in-out")
              << QStringLiteral("/weighing-manual-product-search") << QStringLiteral("/inventory-menu")
              << QStringLiteral("/document_menu") << QStringLiteral("/advance") << QStringLiteral("/qc");
  GetParam().arrange(*this, sim());
  MainController* c = start();
  // Neither a 404 nor a failed request leaves a record, so this holds in every row. The difference
  // between them shows only in the refused flag and the rights below.
  EXPECT_FALSE(c->kivraDeviceUserInfo().has_value());
  EXPECT_EQ(c->areRightsRefused(), !GetParam().granted);
  const DeviceRights r = c->rights();
  for (bool right : {r.weighingFeatureEnabled, r.accountFeatureEnabled, r.accountFeatureStaff, r.inventoryFeatureEnabled,
                     r.inventoryFeatureStaff, r.qcFeatureStaff, r.advanceFeatureStaff})
    EXPECT_EQ(right, GetParam().granted);
  // Only these tiles are tied to a right. A tile outside the list must stay undimmed even when
  // every right is refused, so the user can still open it.
  const QStringList guarded{QStringLiteral("/weighing"), QStringLiteral("/weighing-in-out"),
                            QStringLiteral("/weighing-manual-product-search"), QStringLiteral("/inventory-menu"),
                            QStringLiteral("/document_menu"), QStringLiteral("/advance"), QStringLiteral("/qc")};
  for (const HomeMenuEntry& tile : c->menuEntries()) {
    if (tile.placeholder) continue;
    SCOPED_TRACE(tile.key.toStdString());
    EXPECT_TRUE(tile.available);
    EXPECT_EQ(tile.dimmed, !GetParam().granted && guarded.contains(tile.key));
  }
  const QString standard = LocalizationService::local().txtSyncFailedSnack();
  // The rights request is the only one that fails in these rows, so the message must appear
  // exactly once for a failure. The 404 counts as a proper answer and must not show it at all.
  EXPECT_EQ(dialogs.snacks().count(standard), GetParam().granted ? 0 : 1);
}

// count is the number of requests that meet the fault. It has to cover repeated sends by the
// client: with a single dropped connection the second send would get a normal answer, and the
// rights would be granted.
void planUsersInfoFault(sim::PlatformSimulator& simulator, sim::Fault::Kind kind, int count) {
  sim::Fault f;
  f.kind = kind;
  f.path = QStringLiteral("/kivra/users/info");
  f.count = count;
  simulator.addFault(f);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RightsAnswerTest,
    ::testing::Values(
        RightsAnswer{"NoDeviceUserRegistered",
                     [](MainControllerFixture&, sim::PlatformSimulator& simulator) {
                       // An ASSERT leaves only the function it stands in, which is this lambda.
                       // The test body goes on after a failure here, though the test is still
                       // reported as failed.
                       ASSERT_GE(simulator.storage().execute("DELETE FROM device_users"), 0);
                     },
                     true},
        RightsAnswer{"Status500",
                     [](MainControllerFixture&, sim::PlatformSimulator& simulator) {
                       planUsersInfoFault(simulator, sim::Fault::Kind::Status, 10);
                     },
                     false},
        // The client sends again once when the connection closes before any answer byte.
        RightsAnswer{"NoAnswer",
                     [](MainControllerFixture&, sim::PlatformSimulator& simulator) {
                       planUsersInfoFault(simulator, sim::Fault::Kind::Drop, 2);
                     },
                     false},
        RightsAnswer{"MalformedBody",
                     [](MainControllerFixture&, sim::PlatformSimulator& simulator) {
                       planUsersInfoFault(simulator, sim::Fault::Kind::Malformed, 10);
                     },
                     false}),
    [](const ::testing::TestParamInfo<RightsAnswer>& info) { return std::string(info.param.name); });

TEST_F(MainControllerTest, AFailedBranchAnswerKeepsTheStoredBranchForTheLoadsThatFollow) {
  auto settings = SettingsRepository::instance(QStringLiteral("1"));
  // The settings belong to user 1, the demo user. The branch id may be written only after the data
  // stores are ready, and it must be there before start() for the failing branch request to fall
  // back on it.
  await(settings->waitUntilDataStoresReady());
  await(settings->setBranchId(2));
  fail(QStringLiteral("/kivra/branch/getBranch"));
  MainController* c = start();
  // The server's normal answer gives branch 1, so the 2 can only come from the stored settings.
  EXPECT_EQ(c->branchId(), 2);
  EXPECT_EQ(c->currentBranchId(), 2) << "what bills are saved with";
  for (const QString& path : {QStringLiteral("/kivra/bill/getBillSetting"), QStringLiteral("/kivra/bookmark/myBookmark"),
                             QStringLiteral("/kivra/weighing/myKIVRAData")}) {
    SCOPED_TRACE(path.toStdString());
    const auto calls = sim().journalFor(path);
    ASSERT_FALSE(calls.isEmpty());
    // The bill settings, bookmarks and day totals are requested per branch through this header.
    // Without the fallback they would go out without the stored branch, and the home would show
    // the wrong data or none.
    EXPECT_EQ(calls.last().header("branchId"), "2");
  }
  EXPECT_EQ(c->allTransaction().has_value(), true) << "the day totals of the stored branch loaded";
  // A later re-fetch that fails keeps it too.
  await(c->fetchBranchData());
  EXPECT_EQ(c->branchId(), 2);
  await(c->fetchDataProduct());
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/bookmark/myBookmark")).last().header("branchId"), "2");
  // Takes the stored branch away again, because a start whose branch request fails reads its id
  // from these settings.
  await(settings->setBranchId(std::nullopt));
}

// A pty whose other end another program holds locked, as a scale maker's program holds its port.
class HeldPort {
 public:
  // The other end of a pty can be opened only after grantpt and unlockpt. Any failure returns
  // early with holder_ still at -1, so held() tells the test whether the port is really locked,
  // and the destructor closes just what was opened.
  HeldPort() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    name_ = QString::fromLocal8Bit(ptsname(master_));
    holder_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    // flock locks belong to the open file description and not to the process. The lock taken
    // through holder_ therefore also stands in the way of the serial layer's own open in this same
    // process, with no second program needed.
    if (holder_ >= 0 && flock(holder_, LOCK_EX | LOCK_NB) != 0) {
      ::close(holder_);
      // Back to -1 after the close: held() then answers false, and the destructor does not close
      // the same descriptor twice.
      holder_ = -1;
    }
  }
  ~HeldPort() {
    if (holder_ >= 0) ::close(holder_);
    if (master_ >= 0) ::close(master_);
  }
  bool held() const { return holder_ >= 0; }
  const QString& name() const { return name_; }

 private:
  int master_ = -1;
  int holder_ = -1;
  QString name_;
};

TEST_F(MainControllerTest, AScalePortHeldByAnotherProgramIsReportedOnceAMinute) {
  HeldPort port;
  ASSERT_TRUE(port.held());
  // This computer's serial layer: it takes the layer's errors. Kept to the end of the process, past the
  // controller that listens to it.
  usb = new Usb;
  // usb has to be set before this call, because make() passes it to the controller, which listens
  // to the layer it was given.
  start();
  const QString notice = QStringLiteral("หัวเครื่องชั่ง\n") + port.name() +
                         QStringLiteral(" ถูกโปรแกรมอื่นใช้อยู่ ปิดโปรแกรมนั้น (เช่นโปรแกรมของเครื่องชั่ง) แล้วแอปจะเชื่อมต่อให้อัตโนมัติ");
  // The scale service's attempt to open the port: the serial layer reports the busy port.
  auto tryOpen = [&] {
    SerialPort serial(port.name());
    Running<bool> opening(serial.open());
    // The failed open waits on the fake clock before it ends, so the clock has to move between
    // starting the task and waiting for it.
    clock->advance(SerialPorts::openFailureDelay);
    EXPECT_FALSE(opening.wait());
  };
  tryOpen();
  EXPECT_EQ(dialogs.snacks(), QStringList{notice});
  // The delay is subtracted because the first tryOpen() already moved the clock by that much. The
  // second attempt therefore starts exactly 59000 ms after the first one started.
  clock->advance(59000 - SerialPorts::openFailureDelay);
  tryOpen();
  EXPECT_EQ(dialogs.snacks().size(), 1) << "59 s after the first: no second notice";
  // The minute counts from the last notice shown, not from the last error. The attempt at 59 s was
  // silent and must not start a new minute; otherwise a port that is tried every few seconds would
  // be reported once and never again.
  clock->advance(1000);
  tryOpen();
  EXPECT_EQ(dialogs.snacks(), (QStringList{notice, notice})) << "61 s after the first";
  // Other errors of the serial layer are not the home's.
  clock->advance(61000);
  // More than a minute has passed since the last notice, so the limit on repeats cannot be what
  // keeps this error silent: only its type can. The same jump of 61 s after the home closes serves
  // the last check in the same way.
  SerialPorts::reportError(std::make_exception_ptr(SerialPortPermissionError(port.name().toStdString())));
  EXPECT_EQ(dialogs.snacks().size(), 2);
  registry.remove<MainController>();
  clock->advance(61000);
  tryOpen();
  EXPECT_EQ(dialogs.snacks().size(), 2) << "a closed home listens no more";
}

TEST_F(MainControllerTest, AnOnlineStartWritesTheSnapshotAndAnOfflineStartReadsItWithRealsKept) {
  MainController* first = start();
  ASSERT_EQ(first->cars().size(), 5);
  // start() waits for the load but not for the snapshot, which is written in the background
  // afterwards. The store becomes current first and its parts fill up later, hence the two waits.
  ASSERT_TRUE(QTest::qWaitFor([] { return OfflineFunctionalitiesRepository::getCurrentRepository() != nullptr; }, 10000));
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  EXPECT_EQ(store->scopeId(), QStringLiteral("1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->getCustomerData() && store->getBranchData() &&
                                           store->getKivraUserBasicData() && store->getAllPaymentMethods(); },
                              10000));
  const Json user = *store->getUserData();
  // The numbers must keep their real type in the stored JSON, not only their value. The first car
  // weighs 1500.0: written as 1500 it would come back as an integer, and the float check on the
  // car data would fail.
  ASSERT_TRUE(user["allWeight"].is_number_float());
  EXPECT_EQ(user["allWeight"].get<double>(), 1534.5);
  const Json carsJson = *store->getCarData();
  EXPECT_TRUE(carsJson["content"][0]["weight"].is_number_float());
  EXPECT_EQ((*store->getBranchData())["billName"], "วันทองรีไซเคิล สาขาหลัก");
  EXPECT_EQ(store->getCustomerData()->at("content").size(), 7u);

  // Offline mode on; the offline sign-in keeps the store current across the close.
  await(store->setOfflineModeEnabledAndWait());
  // The home asks for the credentials through a callback that reads this member when it is called,
  // so it has to be set before the controller is removed. With false, closing would release the
  // store and the offline start would have nothing to read.
  offlineCredentials = true;
  registry.remove<MainController>();
  settle();
  ASSERT_TRUE(OfflineFunctionalitiesRepository::getCurrentRepository());
  // Cleared after the first home has closed, so any request found in the journal at the end was
  // made by the offline start.
  sim().clearJournal();

  // An offline start shows no loading dialog and has no 1 s pause, so start(false) skips both
  // steps. It still waits for the full progress, which the stored data has to reach.
  MainController* second = start(false);
  EXPECT_TRUE(second->isOfflineModeEnabled());
  EXPECT_TRUE(second->isOfflineWeighingAvailable());
  EXPECT_FALSE(second->loadingDialogVisible());
  EXPECT_EQ(second->allWeight(), 1534.5);
  EXPECT_EQ(second->allTransaction(), 12);
  ASSERT_EQ(second->cars().size(), 5);
  EXPECT_EQ(second->cars().front().weight, 1500.0);
  EXPECT_EQ(second->customerList().size(), 7);
  EXPECT_EQ(second->branch()->name, QStringLiteral("สาขาหลัก"));
  EXPECT_EQ(second->deductWeights().size(), 5);
  EXPECT_TRUE(second->bill().has_value());
  // Offline mode keeps no rights record: every right is granted, then the offline rules close the rest.
  EXPECT_FALSE(second->kivraDeviceUserInfo().has_value());
  EXPECT_TRUE(second->isWeighingFeatureEnabled());
  EXPECT_FALSE(second->isInventoryFeatureStaff());
  EXPECT_FALSE(second->isPaymentFeatureEnabled());
  // Not one request went to the server.
  for (const auto& r : sim().journal()) ADD_FAILURE() << "request " << r.path.toStdString();
  // The offline notice, once.
  int notices = 0;
  for (const auto& o : dialogs.opened())
    notices += o.arguments.value(QStringLiteral("title")).toString() == QStringLiteral("เปิดการใช้งานโหมดออฟไลน์") ? 1 : 0;
  EXPECT_EQ(notices, 1);
}

TEST_F(MainControllerTest, ClosingWithoutOfflineCredentialsLeavesNoCurrentStore) {
  start();
  ASSERT_TRUE(QTest::qWaitFor([] { return OfflineFunctionalitiesRepository::getCurrentRepository() != nullptr; }, 10000));
  offlineCredentials = false;
  registry.remove<MainController>();
  // The release of the store goes on after the controller is gone, so the result is waited for and
  // not read at once.
  ASSERT_TRUE(QTest::qWaitFor([] { return OfflineFunctionalitiesRepository::getCurrentRepository() == nullptr; }, 10000));
}

// A home closed without offline credentials releases the account's store with its switch still on: the next
// home starts online, and the snapshot after its load makes that store current again. From then on the home,
// and every screen that reads the shop, says what the current store says, whichever store is current.
TEST_F(MainControllerTest, TheHomeFollowsTheCurrentOfflineStoreAfterAnOnlineStart) {
  start();
  ASSERT_TRUE(QTest::qWaitFor([] { return OfflineFunctionalitiesRepository::getCurrentRepository() != nullptr; }, 10000));
  // The switch is saved in the store itself, so it survives both the close of this home and the
  // time when no store is current.
  await(OfflineFunctionalitiesRepository::getCurrentRepository()->setOfflineModeEnabledAndWait());
  offlineCredentials = false;
  registry.remove<MainController>();
  // Both conditions are needed: a release still running when the next home starts could take away
  // the store which that home makes current.
  ASSERT_TRUE(QTest::qWaitFor(
      [] {
        return OfflineFunctionalitiesRepository::getCurrentRepository() == nullptr &&
               MainController::backgroundWorkInProgress() == 0;
      },
      10000));

  MainController* c = start();  // online: its loading dialog showed
  IShopSession& shop = c->session();
  // The spy is connected before the next wait runs the event loop, because the store becomes
  // current during that wait and the signal would be missed afterwards.
  QSignalSpy heard(&shop.changes(), &ShopChanges::offlineChanged);
  ASSERT_TRUE(QTest::qWaitFor([] { return OfflineFunctionalitiesRepository::getCurrentRepository() != nullptr; }, 10000));
  const auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_TRUE(store->isEnabled()) << "the store kept its switch";
  EXPECT_TRUE(QTest::qWaitFor([c] { return c->isOfflineModeEnabled(); }, 10000)) << "the home never followed the store";
  EXPECT_TRUE(shop.isOfflineModeEnabled());
  EXPECT_TRUE(shop.isOfflineWeighingAvailable());
  EXPECT_FALSE(c->isInventoryFeatureStaff()) << "the offline rules close the menu";
  // At least one signal is required, not an exact number: what matters is that screens are told of
  // the change, not how often.
  EXPECT_GE(heard.size(), 1);

  struct Step {
    const char* what;
    // A function and not a task, because a QCoro task starts running as soon as it is created.
    // Tasks kept in the table would all run while it is being built, before the first check.
    std::function<QCoro::Task<>()> change;
    bool offline;
  };
  // The steps build on each other and their order matters. The last one expects offline mode
  // without switching it on, because the second step left the switch on and having no current
  // store does not change it.
  const std::vector<Step> steps = {
      {"switched off", [&] { return store->setOfflineModeEnabled(false); }, false},
      {"switched on", [&] { return store->setOfflineModeEnabled(true); }, true},
      {"no store current", [] { return OfflineFunctionalitiesRepository::unsetCurrentRepository(); }, false},
      {"current again", [&] { return store->setAsCurrentRepository(); }, true},
  };
  for (const Step& step : steps) {
    await(step.change());
    settle();
    const auto current = OfflineFunctionalitiesRepository::getCurrentRepository();
    // Checks the repository before the home, so a step that did not do its work stops the test
    // here and is not taken for a home that failed to follow.
    ASSERT_EQ(current && current->isEnabled(), step.offline) << step.what;
    EXPECT_EQ(c->isOfflineModeEnabled(), step.offline) << step.what;
    EXPECT_EQ(shop.isOfflineModeEnabled(), step.offline) << step.what;
    if (step.offline) EXPECT_FALSE(c->isInventoryFeatureStaff()) << step.what;
  }
}

TEST_F(MainControllerTest, AReloadAskedForWithoutConnectivityOnlyClearsTheFlag) {
  MainController* c = start();
  c->setConnectivity(ConnectivityKind::None);
  c->markFetchingAllDataRequired();
  // The requests of the start are removed first, so an empty journal afterwards proves that the
  // call sent nothing. The flag is cleared all the same, so the reload asked for is dropped and
  // not postponed.
  sim().clearJournal();
  await(c->doFetchingAllDataIfRequired());
  EXPECT_FALSE(c->isFetchingAllDataRequired());
  EXPECT_TRUE(sim().journal().isEmpty());
}

// The offline-mode screen opened without the settings menu (from the home badge or an offline prompt):
// switching offline mode off there synchronises the queue, and the home fetches its data again because
// the synchronised bill moved the server's last sync.
TEST_F(MainControllerTest, SwitchingOfflineModeOffOnItsOwnScreenReloadsTheHomesData) {
  MainController* c = start();
  ASSERT_TRUE(QTest::qWaitFor([] { return OfflineFunctionalitiesRepository::getCurrentRepository() != nullptr; }, 10000));
  const auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  // The stores must be ready before the switch is set and before the transaction is created. The
  // queued bill gives the switch-off something to synchronise.
  await(store->waitUntilDataStoresReady());
  await(store->setOfflineModeEnabledAndWait());
  settle();
  OfflineNewTransaction bill;
  bill.carNumber = QStringLiteral("1กข 1111");
  bill.customerDetail = QStringLiteral("-");
  bill.weightType = QStringLiteral("ONE_TIME");
  bill.type = QStringLiteral("BUY");
  bill.materialId = 11;
  bill.vantoMaterialId = 501;
  bill.materialName = QStringLiteral("ทองแดง");
  bill.inputType = QStringLiteral("weighing");
  bill.price = 12.5;
  bill.weighingIn = 100.25;
  ASSERT_TRUE(await(store->createTransaction(bill)).has_value());

  // The screen gets a container of its own, so it can be closed at the end while the home and the
  // store, which its callbacks point to, are still there.
  Dependencies screens;
  auto service = std::make_shared<OfflineModeSettingsService>(tokens, ApiClient::instance());
  OfflineModeSettingsController* screen = screens.put(new OfflineModeSettingsController(
      dialogs, users, service, [c]() -> IShopSession* { return &c->session(); }, [store] { return store; }));
  ASSERT_TRUE(screen->initialOfflineModeEnabled());
  sim().clearJournal();
  OfflineModeSettingsController::ToggleCallbacks callbacks;
  // Answers the confirmation with yes, so the toggle goes on without anyone to press a button.
  callbacks.confirm = [](bool) -> QCoro::Task<bool> { co_return true; };
  RunningTask<> toggling(*screen, screen->toggleOfflineMode(std::move(callbacks)));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The predicate moves the fake clock by 100 ms at each poll, so pauses inside the toggle
        // go by while the simulator's answers arrive in real time. With a clock that stands still,
        // the toggle could wait for ever.
        clock->advance(100);
        return toggling.ended();
      },
      20000));
  toggling.wait();
  EXPECT_FALSE(store->isEnabled());
  EXPECT_EQ(store->transactionCount(), 0);

  // The next frame: the home checks the last sync and reloads.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The request for the last sync shows that the reload has begun; the flag, the dialog and
        // the gate show that it has ended. Waiting for the request alone would let the test go on
        // in the middle of the load.
        clock->advance(100);
        return !sim().journalFor(QStringLiteral("/kivra/lastsync/getLastSync/1")).isEmpty() &&
               !c->isFetchingAllDataRequired() && !c->loadingDialogVisible() && !c->isLoadingGatePending();
      },
      20000))
      << "the home never fetched its data again";
  EXPECT_GE(c->fetchLoadingProgression(), MainController::kFetchLoadingTotal);
  screens.reset();
  settle();
}

TEST_F(MainControllerTest, AReloadWithAnUnchangedLastSyncKeepsTheFlagAndReleasesTheGate) {
  MainController* c = start();
  c->setConnectivity(ConnectivityKind::Ethernet);
  c->markFetchingAllDataRequired();
  sim().clearJournal();
  await(c->doFetchingAllDataIfRequired());
  EXPECT_TRUE(c->isFetchingAllDataRequired());
  EXPECT_FALSE(c->isLoadingGatePending());
  // The one request is the check of the last sync itself. Its time has not changed, so no data is
  // fetched, and the flag stays set for a later call, unlike the case without connectivity, which
  // clears it.
  EXPECT_EQ(sim().journal().size(), 1);
}

TEST_F(MainControllerTest, ALastSyncAnswerOf401ReleasesTheGate) {
  MainController* c = start();
  fail(QStringLiteral("/kivra/lastsync/getLastSync/1"), 401);
  // asBool() gives the task a result, so that Running<bool> can hold it. It is not awaited here,
  // because it stops at the session-expired dialog, which only the test can close.
  Running<bool> run(asBool(c->checkLastSyncStateWhenOpenningWeighingPage([] { return true; }, 0)));
  ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs.waiting() > 0; }, 10000));
  // The session-expired dialog is up; the back action is not held by the check.
  EXPECT_FALSE(c->isLoadingGatePending());
  EXPECT_FALSE(BackButtonInterceptor::dispatch(QStringLiteral("/main")));
  // Answers the dialog so that the check can finish; without this the wait on the next line would
  // not return.
  dialogs.finish(true);
  run.wait();
}

TEST_F(MainControllerTest, AChangedLastSyncWithThePageClosedReloadsWithoutDialog) {
  MainController* c = start();
  // A new last-sync time: the known record is made older.
  sim().routes().get(QStringLiteral("/kivra/lastsync/getLastSync/{kivraUserId}"), [](const sim::Call&) {
    Json body = Json::object();
    body["id"] = 1;
    body["lastSyncDateTime"] = 1999999999999LL;
    return sim::jsonResponse(200, body);
  });
  sim().clearJournal();
  bool done = false;
  // The first callback tells the check whether the weighing page is still open. With false the
  // data is loaded again without a dialog, and the completion callback is not called, as there is
  // no page left to inform.
  await(c->checkLastSyncStateWhenOpenningWeighingPage([] { return false; }, 0, [&](bool) { done = true; }));
  EXPECT_FALSE(done);
  EXPECT_FALSE(c->loadingDialogVisible());
  EXPECT_EQ(c->lastSync()->lastSyncDateTime(), 1999999999999LL);
  // The journal was cleared before the call, so this single request for the basic data shows that
  // a full reload ran, and that it ran once.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/me")).size(), 1);
  EXPECT_FALSE(c->isLoadingGatePending());
}

TEST_F(MainControllerTest, TheOfflineSnapshotCallbacksGetTheHeldAnswersInOrder) {
  MainController* c = start();
  QStringList order;
  OfflineDataCallbacks callbacks;
  // Builds a callback that notes its name and a plus when it was given data, or a minus when it
  // was not. The names are string literals, so keeping the bare pointer is enough.
  auto record = [&](const char* name) {
    return [&order, name](std::optional<Json> value) { order << QString::fromLatin1(name) + (value ? "+" : "-"); };
  };
  callbacks.billSettings = record("bill");
  callbacks.branch = record("branch");
  callbacks.bookmarkedMaterials = record("materials");
  callbacks.cars = record("cars");
  callbacks.deductions = record("deductions");
  callbacks.userData = record("user");
  callbacks.customers = record("customers");
  callbacks.basicData = record("basic");
  callbacks.paymentMethods = [&](std::optional<Json> all, std::optional<Json> mine) {
    order << QStringLiteral("payments%1%2").arg(all ? "+" : "-", mine ? "+" : "-");
  };
  // The call is not awaited: every callback has run by the time it returns. It hands on answers
  // kept from the start, so each entry carries a plus.
  c->doFetchingAllDataForOfflineFunctionalities(callbacks);
  EXPECT_EQ(order.join(QLatin1Char(' ')),
            QStringLiteral("bill+ branch+ materials+ cars+ deductions+ user+ customers+ basic+ payments++"));
}

// The count starts at 10 and falls by one each second: 5 after five seconds, then back to 10 by
// the restart. Ten more seconds bring it to 0 with the status still 1, and only the next tick sets
// 4. A first timer left running would count down twice as fast and reach 0 too early.
TEST_F(MainControllerTest, ThePrintCountdownEndsAtTheEleventhTickAndRestartsOnce) {
  MainController* c = start();
  c->startCountdown();
  clock->advance(5000);
  EXPECT_EQ(c->printerCountdown(), 5);
  c->startCountdown();  // restarted at 10, one timer only
  EXPECT_EQ(c->printerCountdown(), 10);
  clock->advance(10000);
  EXPECT_EQ(c->printerCountdown(), 0);
  EXPECT_EQ(c->printerStatus(), 1);
  clock->advance(1000);
  EXPECT_EQ(c->printerStatus(), 4);
}

// The calls come at 0 ms and 60 ms. At 120 ms the guard still holds, although the first call is
// more than 100 ms ago, because the second one started the time again. At 160 ms, exactly 100 ms
// after the last call, it opens.
TEST_F(MainControllerTest, TheNextPageGuardHoldsUntil100MsAfterTheLastCall) {
  MainController* c = start();
  c->preventOpeningNextPage();
  clock->advance(60);
  c->preventOpeningNextPage();
  clock->advance(60);
  EXPECT_TRUE(c->isOpeningNextPageDisabled());
  clock->advance(40);
  EXPECT_FALSE(c->isOpeningNextPageDisabled());
}

// A home replaced by a fresh copy of itself starts before the old one closes; the scale service, replaced in
// the registry meanwhile, is looked up at each use and runs until the last home has closed.
TEST_F(MainControllerTest, TheScaleServiceRunsUntilTheLastHomeClosesEvenWhenItWasReplaced) {
  registry.put<IDigitalWeightScaleUtils>(new FakeScaleService, Registration{.permanent = true});
  // The users object gets a lookup and not a pointer, so each use finds the service registered at
  // that moment. A stored pointer would still point to the first service after the replacement
  // below.
  scaleUsers = ScaleServiceUsers::create([this] { return registry.find<IDigitalWeightScaleUtils>(); });
  start();
  EXPECT_TRUE(registry.find<IDigitalWeightScaleUtils>()->isActive());
  // The first service goes while the first home holds it.
  auto* replacement = static_cast<FakeScaleService*>(
      registry.replace<IDigitalWeightScaleUtils>(new FakeScaleService, Registration{.permanent = true}));
  // Replacing the service does not start the new one by itself: it stays inactive until the next
  // home takes its hold.
  ASSERT_FALSE(replacement->isActive());
  // The tag lets two homes stand in the registry at once; without it both would have the same key.
  // The remove() without a tag below therefore closes the older one.
  start(true, QStringLiteral("newer"));
  EXPECT_TRUE(replacement->isActive());
  ASSERT_TRUE(registry.remove<MainController>());  // the older home closes
  settle();
  EXPECT_TRUE(replacement->isActive()) << "the newer home still uses it";
  ASSERT_TRUE(registry.remove<MainController>(QStringLiteral("newer")));
  settle();
  EXPECT_FALSE(replacement->isActive()) << "the last home closes the service registered now";
  // Two homes took a hold and both gave it back, the older one after its service had been
  // replaced. A hold left over would keep the service running with no home open.
  EXPECT_EQ(scaleUsers->holds(), 0);
}

}  // namespace
}  // namespace vantora::test
