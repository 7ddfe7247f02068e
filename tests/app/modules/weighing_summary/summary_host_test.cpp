// The summary's view of the shop session, over a real (not started) home controller that loads into it: the
// shared print status and its countdown as every printing screen sees them, and the weighing type the summary
// sets before it goes back to a weighing page.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/modules/user/services/user_service.h"
#include "app/modules/shop_session/shop_session.h"
#include "app/modules/weighing_summary/controllers/shop_summary_host.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "app/shared/services/payment_service.h"
#include "support/fake_dialogs.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// The home controller and the host share nothing but `session`: what one puts there the other
// sees. The home controller is built and never started, so no data is loaded from the services.
class SummaryHostOverHome : public ::testing::Test {
 protected:
  void TearDown() override {
    // The home controller goes before the containers because it uses the printer settings, which
    // live in one of them.
    home.reset();
    containers.reset();
  }
  std::optional<KeyValueContainer::Scope> containers{std::in_place};
  ScopedFakeClock clock;
  QTemporaryDir dir;
  FixedTokenSource tokens;
  UserService users{tokens, ApiClient::instance()};
  CustomerService customers{tokens, ApiClient::instance()};
  CarService cars{tokens, ApiClient::instance()};
  ProductService products{tokens, ApiClient::instance()};
  DeductWeightService deductions{tokens, ApiClient::instance()};
  BillService bills{tokens, ApiClient::instance()};
  // The payment service is told that no branch is chosen.
  PaymentService payments{tokens, [] { return std::optional<qint64>(); }, ApiClient::instance()};
  KIVRALastSyncService lastSync{tokens, ApiClient::instance()};
  PrinterSettingRepository printerSettings{KeyValueContainer::open(QStringLiteral("host_store"), dir.path())};
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  ShopSession session;
  // Declared last because its initialiser takes references to the members above, and members are
  // built in the order they are declared. That also makes it the first to be destroyed.
  std::unique_ptr<MainController> home = [this] {
    MainControllerServices s{users, customers, cars, products, deductions, bills, payments, lastSync, printerSettings, dialogs};
    s.navigator = &navigator;
    s.session = &session;
    return std::make_unique<MainController>(std::move(s));
  }();
};

TEST_F(SummaryHostOverHome, TheCountdownRunsOutElevenSecondsAfterItStarts) {
  ShopSummaryHost host(session);
  QSignalSpy changes(&host, &SummaryHost::printStateChanged);
  // Starts from a status other than 1, so the 1 expected below can only come from the countdown's
  // start.
  host.setPrintStatus(0);
  host.startCountdown();
  EXPECT_EQ(host.printStatus(), 1);
  EXPECT_EQ(host.printCountdown(), 10);
  // Ten ticks bring 10 down to 0, yet the status is still 1: reaching 0 is not the end, the tick
  // after it is.
  clock->advance(10000);
  EXPECT_EQ(host.printCountdown(), 0);
  EXPECT_EQ(host.printStatus(), 1);
  clock->advance(1000);
  EXPECT_EQ(host.printStatus(), 4);
  // The start, ten decrements and the final status make 1 + 10 + 1 = 12 signals. The check is a
  // lower bound because setting the status to 0 above may add one more.
  EXPECT_GE(changes.count(), 12);
  // Stopped early, it never runs out.
  host.setPrintStatus(2);
  host.startCountdown();
  // Three of the ten seconds pass, so the countdown is stopped midway. The 20 s that follow are
  // far more than the rest would need, and a timer left running would turn the 3 into 4.
  clock->advance(3000);
  host.setPrintStatus(3);
  host.stopCountdown();
  clock->advance(20000);
  EXPECT_EQ(host.printStatus(), 3);
  // The home controller reads the same status, which shows that it is held in the session and not
  // in the host.
  EXPECT_EQ(home->printerStatus(), 3);
}

// Sets two different types in turn, so a type the home controller started with cannot pass for one
// that was handed over.
TEST_F(SummaryHostOverHome, TheWeighingTypeIsTheHomeControllers) {
  ShopSummaryHost host(session);
  host.setWeighingType(ReportWeighType::MANUAL);
  EXPECT_EQ(home->weighingType(), ReportWeighType::MANUAL);
  host.setWeighingType(ReportWeighType::IN_OUT);
  EXPECT_EQ(home->weighingType(), ReportWeighType::IN_OUT);
}

// With no home controller in the session, shop data comes back empty instead of failing, while the
// print status still works and is still signalled.
TEST(SummaryHostWithoutHome, KeepsTheStatusItselfAndSharesNothing) {
  ScopedFakeClock clock;
  ShopSession session;
  ShopSummaryHost host(session);
  QSignalSpy changes(&host, &SummaryHost::printStateChanged);
  EXPECT_FALSE(host.branchId());
  EXPECT_TRUE(host.allPaymentMethods().empty());
  EXPECT_FALSE(host.billHeaderText(QStringLiteral("BUY"), QStringLiteral("ONE_TIME")));
  host.setPrintStatus(3);
  EXPECT_EQ(host.printStatus(), 3);
  // One signal for one change; the reads above cause none.
  EXPECT_EQ(changes.count(), 1);
  // The countdown is the session's for the whole run: it starts without a home too.
  host.startCountdown();
  // The status was 3, so the 1 shows that the start took effect.
  EXPECT_EQ(host.printStatus(), 1);
}

}  // namespace
}  // namespace vantora::test
