// "/report-merging-payment" in a real window, from the app's own routes over the simulator's demo shop, in
// both layouts: three bills paid with cash and the transfer, a refused payment whose dialog closes the
// screen with "refresh", and the empty state that leads to the payment settings and back.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/modules/report/models/merging_bill_arguments.h"
#include "app/shared/repositories/payment_repository.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"

namespace vantora::test {
namespace {

// Pays three merged bills through the payment screen and checks what is shown, what the simulator
// was asked and what it stored. Each test prepares the payment methods, opens the home screen,
// then opens the payment screen through the router and keeps the task that completes when that
// screen ends. The task's value, or its still being pending, tells how the screen was left. The
// method switches outlive a single window, so they are set before the screen opens and turned off
// again in the teardown.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The sums make 600 + 400 + 250.50 = 1,250.50, the total the tests look for, and half of it,
// 625.25, is exact to two decimals. No customer is set on the bills, which the deposit test
// depends on.
QVariant threeBills() {
  MergingBillArguments a;
  const struct {
    const char* code;
    double sum;
  } bills[] = {{"BM-0001", 600.0}, {"BM-0002", 400.0}, {"BM-0003", 250.5}};
  // Incremented before use, so the bills get the ids 91, 92 and 93.
  qint64 id = 90;
  for (const auto& b : bills) {
    Report r;
    r.id = ++id;
    r.code = QString::fromLatin1(b.code);
    r.totalPrice = b.sum;
    r.reportType = QStringLiteral("BUY");
    r.weighingType = QStringLiteral("ONE_TIME");
    // Adding the id gives each bill its own time, ascending in the order of the list.
    r.updatedAt = 1768453200000 + id;
    a.selectedReports.append(r);
  }
  return a.toVariant();
}

class MergingBillPayment : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  // A failed start is fatal here, so GoogleTest skips the test's body, but TearDown still runs.
  void SetUp() override { ASSERT_TRUE(shop.start(GetParam().landscape)); }
  // All three methods are turned off whatever the test used, because the empty-state test needs
  // none on at its start and switches cash on through the screen itself. This happens before the
  // shop is finished.
  void TearDown() override {
    auto payments = PaymentRepository::instance(QStringLiteral("1"));
    QCoro::waitFor(payments->setPaymentMethodEnabled(1, false));
    QCoro::waitFor(payments->setPaymentMethodEnabled(2, false));
    QCoro::waitFor(payments->setPaymentMethodEnabled(3, false));
    shop.finish();
  }
  // The layout's name is part of the picture's name, so the runs of one test do not overwrite each
  // other's pictures.
  QString png(const char* screen) const {
    return QString::fromLatin1(screen) + QLatin1Char('-') + QString::fromLatin1(GetParam().name);
  }
  // The home screen comes first so that it lies under the payment screen: a refused payment is
  // expected to return to "/main".
  void openHome(UiHarness& ui) {
    const ScreenLayout& layout = GetParam();
    ASSERT_TRUE(ui.open(png("report-merging-payment-start"), layout.width, layout.height));
    ASSERT_NE(shop.showHome(ui), nullptr);
  }
  // Each change is awaited before the next, so the switches are set once this returns. In these
  // tests 1 is cash, 2 the transfer and 3 the members' deposit.
  static void enable(std::initializer_list<qint64> ids) {
    auto payments = PaymentRepository::instance(QStringLiteral("1"));
    for (qint64 id : ids) QCoro::waitFor(payments->setPaymentMethodEnabled(id, true));
  }
  // Scrolls the screen's content to `y` (clamped) and waits until it stands.
  static bool scrollTo(UiHarness& ui, double y) {
    QQuickItem* scroll = ui.lastShown(QStringLiteral("mergingScroll"));
    if (!scroll) return false;
    // Content shorter than the view would give a negative end; the lower limit of 0 keeps the
    // range valid for std::clamp, which requires its low bound not to exceed the high one.
    const double end = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
    scroll->setProperty("contentY", std::clamp(y, 0.0, end));
    return ui.waitForFrame() && ui.waitUntilSettled();
  }
  // Chooses a print option as the cashier does: scrolled into view, then its radio tapped.
  static bool choosePrint(UiHarness& ui, int value) {
    // Any value beyond the content is clamped to its end, so 1e9 simply means the bottom.
    if (!scrollTo(ui, 1e9)) return false;
    const QString name = QStringLiteral("printRadio%1").arg(value);
    if (!ui.click(ui.lastShown(name))) return false;
    // The radio is looked up by name on every poll, so no pointer is kept across a rebuild, and a
    // missing one counts as not chosen yet.
    const bool chosen = ui.waitUntil([&] { QQuickItem* r = ui.lastShown(name); return r && r->property("checked").toBool(); });
    // Back to the top, where the method rows that a test may tap next were before.
    return chosen && scrollTo(ui, 0);
  }
  static QString textOf(UiHarness& ui, const QString& name) {
    QQuickItem* item = ui.lastShown(name);
    return item ? item->property("text").toString() : QStringLiteral("<none>");
  }
  // Opens the screen as the bill list does and keeps the awaited result.
  QCoro::Task<QVariant> openScreen(UiHarness& ui, const QVariant& arguments) {
    // This is a plain function that hands on the router's task, not a coroutine: it blocks in the
    // waits below. They use EXPECT because ASSERT needs a function returning void.
    auto opening = Router::instance().toNamed(QStringLiteral("/report-merging-payment"), arguments);
    EXPECT_TRUE(ui.waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/report-merging-payment"); }));
    // The confirm button is expected in the empty state too, so its presence says that loading is
    // over, not that a method is on.
    EXPECT_NE(ui.waitShown(QStringLiteral("mergingConfirm"), 20000), nullptr) << "the methods loaded";
    EXPECT_TRUE(ui.waitUntilSettled());
    return opening;
  }

  // Must stay above sim, whose reference is taken from it during construction.
  SignedInShop shop;
  // Inside the tests sim alone means this member, while sim::Fault still names the namespace,
  // since lookup before :: ignores variables.
  sim::PlatformSimulator& sim = shop.sim();
};

// Splits the total over two methods first, then pays by transfer alone against a simulated
// refusal.
TEST_P(MergingBillPayment, ThreeBillsPaidWithTwoMethodsOrARefusalClosesTheScreen) {
  enable({1, 2});
  UiHarness ui;
  openHome(ui);
  QCoro::Task<QVariant> result = openScreen(ui, threeBills());

  for (const char* text : {"การจ่ายเงิน", "สรุปการจ่ายเงิน", "รายการบิล", "จำนวนเงิน", "รวมจำนวนเงิน",
                           "1. เลือกประเภทการจ่ายเงิน", "2. เลือกประเภทการพิมพ์", "บิล + ใบจ่ายเงิน",
                           "พิมพ์เฉพาะใบจ่ายเงิน", "บิลรวม + ใบจ่ายเงิน", "*จ่ายเงินแล้วจะไม่สามารถแก้ไขบิลได้"})
    EXPECT_NE(ui.findText(u8(text)), nullptr) << text;
  EXPECT_EQ(textOf(ui, QStringLiteral("billCode2")), QStringLiteral("BM-0003"));
  EXPECT_EQ(textOf(ui, QStringLiteral("billAmount2")), QStringLiteral("250.50"));
  EXPECT_EQ(textOf(ui, QStringLiteral("mergingTotal")), QStringLiteral("1,250.50"));
  // The shop's own list puts cash before the transfer; nothing shown for the methods not on here.
  EXPECT_EQ(textOf(ui, QStringLiteral("mergingTitle0")), u8("เงินสด"));
  EXPECT_EQ(textOf(ui, QStringLiteral("mergingTitle1")), u8("โอนเงิน"));
  // The names count positions in the list, not method ids: with two methods on, positions 0 and 1
  // exist and 2 does not.
  EXPECT_EQ(ui.lastShown(QStringLiteral("mergingMethod2")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("mergingEmpty")), nullptr);

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingTick0"))));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingTick1"))));
  // With both ticked the total is split evenly: 1,250.50 / 2 = 625.25.
  ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, QStringLiteral("mergingAmount1")) == QStringLiteral("625.25"); }));
  EXPECT_EQ(textOf(ui, QStringLiteral("mergingAmount0")), QStringLiteral("625.25"));
  ASSERT_NE(ui.lastShown(QStringLiteral("mergingPlus0")), nullptr) << "a total of 100 or more has the steps";
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingPlus0"))));
  // One step moves 100 from the other method to this one: 725.25 + 525.25 is still 1,250.50.
  ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, QStringLiteral("mergingAmount1")) == QStringLiteral("525.25"); }));
  EXPECT_EQ(textOf(ui, QStringLiteral("mergingAmount0")), QStringLiteral("725.25"));
  ASSERT_TRUE(choosePrint(ui, 2));
  EXPECT_FALSE(ui.lastShown(QStringLiteral("printRadio0"))->property("checked").toBool()) << "one option at a time";
  ui.capture(png("report-merging-payment-three-bills"));

  // The transfer alone, refused: one dialog, and its end closes the screen with "refresh".
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.path = QStringLiteral("/kivra/payment/pay");
  refused.status = 500;
  // Nothing may have been sent by the ticks and steps so far; only then does the count of one
  // further down belong to the confirm tap.
  ASSERT_TRUE(sim.journalFor(QStringLiteral("/kivra/payment/pay")).isEmpty());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingTick0"))));  // untick cash: the transfer alone
  // The method left over takes the whole total again, and the steps made before are dropped.
  // Waiting for it ensures that the confirm tap sends the new amounts.
  ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, QStringLiteral("mergingAmount1")) == QStringLiteral("1,250.50"); }));
  sim.addFault(refused);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingConfirm"))));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(u8("การชำระเงินไม่สำเร็จ")) != nullptr; }, 20000));
  EXPECT_NE(ui.findText(u8("ไม่สามารถดำเนินการชำระเงินได้ กรุณาลองใหม่อีกครั้ง")), nullptr);
  ui.capture(png("dialog-merging-payment-failed"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
  // The task completes only once the screen has closed, so this wait covers the closing after the
  // dialog's button.
  ASSERT_TRUE(ui.waitUntil([&] { return result.isReady(); }, 20000));
  // The task is moved into the wait and must not be used afterwards; it is already complete, so
  // this only takes out its value.
  EXPECT_EQ(QCoro::waitFor(std::move(result)).toString(), QStringLiteral("refresh"));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/main"));
  // One request and no stored payment: the refusal was neither repeated nor recorded.
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/payment/pay")).size(), 1);
  EXPECT_EQ(sim.storage().queryRows("SELECT id FROM sim_payments").size(), 0u);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

TEST_P(MergingBillPayment, SuccessReplacesTheScreenWithTheSummaryOfTheMergedBills) {
  enable({1, 2});
  UiHarness ui;
  openHome(ui);
  QCoro::Task<QVariant> result = openScreen(ui, threeBills());
  // Only the transfer, at position 1 with id 2, is ticked, although cash is offered as well; this
  // keeps the two id checks below apart.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingTick1"))));
  ASSERT_TRUE(choosePrint(ui, 1));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("mergingConfirm")) != nullptr; }));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingConfirm"))));
  ASSERT_TRUE(ui.waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/weighing-summary"); }, 20000));
  // Read while the summary is the current route, since these are the arguments it was opened with.
  const QVariantMap a = Router::instance().arguments().toMap();
  EXPECT_EQ(a.value(QStringLiteral("mergingBillPrintingMode")).toString(), QStringLiteral("ONLY_PAYMENT"));
  // The ids actually paid with, unlike paymentMethodId below, which is 1 although cash was not
  // ticked.
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodIds")).toList(), QVariantList{qint64(2)});
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodId")).toLongLong(), 1) << "the first unlocked offered method";
  EXPECT_EQ(a.value(QStringLiteral("selectedPayments")).toMap().value(QStringLiteral("Bank transfer")).toDouble(), 1250.5);
  const Json stored = sim.storage().queryRows("SELECT payment_type_id, amount, note FROM sim_payments");
  // Three bills make a single payment: one row with the full amount as text with two decimals, and
  // the codes joined in the order of the bills.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].at("amount"), "1250.50");
  EXPECT_EQ(stored[0].at("note"), "BM-0001,BM-0002,BM-0003");
  EXPECT_EQ(Router::instance().stack().count(QStringLiteral("/report-merging-payment")), 0) << "replaced";
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.waitUntil([&] { return result.isReady(); }));
  // An invalid QVariant differs from the "refresh" of the refused payment: being replaced
  // completes the task without a value.
  EXPECT_FALSE(QCoro::waitFor(std::move(result)).isValid()) << "no result: the bill list does not reload";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Calls no enable(): the list starts empty because no method is on, and cash is then switched on
// the way a user would do it.
TEST_P(MergingBillPayment, TheEmptyStateLeadsToThePaymentSettingsAndBack) {
  UiHarness ui;
  openHome(ui);
  QCoro::Task<QVariant> result = openScreen(ui, threeBills());
  ASSERT_NE(ui.lastShown(QStringLiteral("mergingEmpty")), nullptr);
  EXPECT_NE(ui.findText(u8("ยังไม่ได้เปิดการจ่ายเงิน")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("mergingMethod0")), nullptr);
  ui.capture(png("report-merging-payment-empty"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("mergingGoToSettings"))));
  ASSERT_TRUE(ui.waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/payment"); }));
  // The number in this name is the method's id, 1 for cash, unlike the positions in the payment
  // screen's names.
  QQuickItem* cash = ui.waitShown(QStringLiteral("switch_1_switch"), 20000);
  ASSERT_NE(cash, nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(cash));
  // The cards are made anew on a change: the switch is looked up again.
  ASSERT_TRUE(ui.waitUntil([&] {
    QQuickItem* on = ui.lastShown(QStringLiteral("switch_1_switch"));
    return on && on->property("checked").toBool();
  }));
  Router::instance().back();
  ASSERT_TRUE(ui.waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/report-merging-payment"); }));
  // The route is current before the list has caught up, so the method row is waited for; only then
  // is the empty state's absence meaningful.
  ASSERT_NE(ui.waitShown(QStringLiteral("mergingMethod0"), 20000), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("mergingEmpty")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("mergingTitle0")), u8("เงินสด"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("report-merging-payment-returned"));
  // Going to the settings and back must not end the payment screen: its task is still pending.
  EXPECT_FALSE(result.isReady());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// The shop's deposit switched on and on at this computer: for bills without a customer it is offered
// greyed with the red reason, and a tap leaves it unticked.
TEST_P(MergingBillPayment, TheDepositIsLockedForBillsWithoutACustomer) {
  // A waste-bank shop offers the members' deposit.
  sim.storage().execute("UPDATE accounts SET is_waste_bank = 1 WHERE id = 1");
  // INSERT OR REPLACE sets the switch whether or not its row exists. Both statements run before
  // the window opens, so the screen starts from the changed shop.
  sim.storage().execute("INSERT OR REPLACE INTO sim_payment_switches (name, value) VALUES ('deposit_active', 1)");
  enable({1, 3});
  UiHarness ui;
  openHome(ui);
  QCoro::Task<QVariant> result = openScreen(ui, threeBills());
  // The shop's list has the deposit after cash.
  EXPECT_EQ(textOf(ui, QStringLiteral("mergingTitle1")), u8("ฝากเงินสมาชิก"));
  // The deposit has id 3 but stands at position 1, as the second of the two methods on.
  QQuickItem* reason = ui.lastShown(QStringLiteral("mergingLockReason1"));
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(reason->property("text").toString(), u8("บิลนี้ไม่ระบุลูกค้า ไม่สามารถฝากเงินได้"));
  EXPECT_EQ(ui.lastShown(QStringLiteral("mergingLockReason0")), nullptr) << "cash is not locked";
  QQuickItem* tick = ui.lastShown(QStringLiteral("mergingTick1"));
  ASSERT_NE(tick, nullptr);
  EXPECT_FALSE(tick->isEnabled());
  // The tap's own result is left unchecked, since the button is disabled; what counts is the state
  // looked up after it.
  ui.click(tick);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_FALSE(ui.lastShown(QStringLiteral("mergingTick1"))->property("checked").toBool());
  EXPECT_EQ(ui.lastShown(QStringLiteral("mergingAmount1")), nullptr) << "no amount for a locked method";
  ui.capture(png("report-merging-payment-locked-deposit"));
  // The locked method leaves the screen open and its task pending.
  EXPECT_FALSE(result.isReady());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Runs each test once per layout; the layout's name is the suffix, so it must be unique and a
// valid test name.
INSTANTIATE_TEST_SUITE_P(Layouts, MergingBillPayment, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
