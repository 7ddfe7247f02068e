// The member-system and deposit menus reached from a waste-bank shop's home tile on the real route, with
// the app's own registrations and the simulator's demo shop, in both layouts: three tiles and two, the
// deposit menu sharing the member system's controller, and a fresh controller on the next visit.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"
#include "app/widget/dialog_host.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "simulator/core/demo_shop.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

// Each test walks from the home screen down the real menu path with these helpers, which build on
// one another: openFromHome reaches the member system, openMemberSystemTile adds one tile tap, and
// openDepositTile goes through the deposit menu to one of its two tiles. The helpers use fatal
// assertions, which end just the helper they stand in, so a caller that must not go on from the
// wrong screen wraps the call in ASSERT_NO_FATAL_FAILURE. Rows that a test adds to the simulator
// go in before the screen that loads them is opened.
class DepositMenus : public SignedInScreens {
 protected:
  // Turns the demo shop, account 1, into a waste-bank shop. The tests enter through the home tile
  // "menu_/member-system", and the first one also asserts that the main controller sees the shop
  // as a waste bank.
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) { s.storage().execute("UPDATE accounts SET is_waste_bank = 1 WHERE id = 1"); };
  }
  // Checks a row of `count` tiles named `prefix` + 0 to count - 1. Positions are mapped to the
  // scene, so tiles with different parents can be compared. The first tile's top edge is the
  // reference for the others, so a tile wrapped onto a second line fails. Asking for index `count`
  // as well catches an extra tile: for three tiles, index 3 must not be shown.
  void expectRow(UiHarness& ui, const QString& prefix, int count) {
    QRectF first;
    for (int i = 0; i < count; ++i) {
      QQuickItem* tile = ui.lastShown(prefix + QString::number(i));
      ASSERT_NE(tile, nullptr) << "tile " << i;
      const QRectF r = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
      EXPECT_DOUBLE_EQ(r.width(), r.height()) << "a square tile";
      if (i == 0) first = r;
      EXPECT_EQ(r.top(), first.top()) << "one row of three columns";
    }
    EXPECT_EQ(ui.lastShown(prefix + QString::number(count)), nullptr) << "no further tile";
  }
  // Taps the tile `prefix` + `index` and waits until `route` shows, settled.
  void openTile(UiHarness& ui, const QString& prefix, int index, const QString& route) {
    // The tap waits for the tile to show, and the route is checked before the settling, so the
    // caller starts on a page that has arrived and stopped moving. It works for any item named by
    // prefix and number: the slip print test uses it for a row of the approved list.
    ASSERT_TRUE(ui.click(ui.waitShown(prefix + QString::number(index))));
    ASSERT_TRUE(openedRoute(route));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  void openFromHome(UiHarness& ui) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/member-system"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/member-system")));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // The home, then the member system's tile `index` (its page `route`).
  void openMemberSystemTile(UiHarness& ui, int index, const QString& route) {
    // showHome comes first because it signs the shop in and brings up the home screen with the
    // tile that openFromHome taps. The indexes used by the tests are 0 for the member list, 1 for
    // the deposit menu and 2 for the statistics.
    ASSERT_NE(shop.showHome(ui), nullptr);
    ASSERT_NO_FATAL_FAILURE(openFromHome(ui));
    ASSERT_NO_FATAL_FAILURE(openTile(ui, QStringLiteral("memberSystemMenuItem"), index, route));
  }
  // The home, the member system, the deposit menu, then its tile `index` (its page `route`).
  void openDepositTile(UiHarness& ui, int index, const QString& route) {
    // Tile 1 of the member system is the deposit menu. There, index 0 leads to the approval queue
    // and index 1 to the withdrawal list.
    ASSERT_NO_FATAL_FAILURE(openMemberSystemTile(ui, 1, QStringLiteral("/deposit")));
    ASSERT_NO_FATAL_FAILURE(openTile(ui, QStringLiteral("depositMenuItem"), index, route));
  }
  // Types the demo manager's passcode into the open PIN dialog.
  void enterPasscode(UiHarness& ui) {
    QQuickItem* pin = ui.waitShown(QStringLiteral("managerPinEntry"));
    ASSERT_NE(pin, nullptr);
    // The key clicks go to the window, which passes them to the item with focus, so the entry
    // needs the focus first. No confirm button is tapped afterwards: callers wait for what a
    // correct passcode brings, such as the next route or the slip.
    pin->forceActiveFocus();
    for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  }
};

TEST_P(DepositMenus, TheHomeTileOpensTheMemberSystemAndItsDepositMenu) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("member-system-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->isWasteBankShop());

  ASSERT_NO_FATAL_FAILURE(openFromHome(ui));
  EXPECT_NE(ui.findText(QStringLiteral("ระบบสมาชิก")), nullptr);
  for (const char* label : {"สมาชิก", "เงินฝาก", "สถิติ"}) EXPECT_NE(ui.findText(QString::fromUtf8(label)), nullptr) << label;
  expectRow(ui, QStringLiteral("memberSystemMenuItem"), 3);
  // Kept to compare with the controller found on the deposit page: the same pointer there means
  // that the menu shares this instance and has not registered its own.
  auto* first = Dependencies::instance().find<DepositController>();
  ASSERT_NE(first, nullptr);
  ui.capture(png("member-system"));

  ASSERT_NO_FATAL_FAILURE(openTile(ui, QStringLiteral("memberSystemMenuItem"), 1, QStringLiteral("/deposit")));
  for (const char* label : {"รออนุมัติ", "ถอนเงิน"}) EXPECT_NE(ui.findText(QString::fromUtf8(label)), nullptr) << label;
  expectRow(ui, QStringLiteral("depositMenuItem"), 2);
  EXPECT_EQ(Dependencies::instance().find<DepositController>(), first) << "the deposit menu uses the member system's controller";
  ui.capture(png("deposit"));

  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/member-system")));
  // The QPointer has to be made while the controller is still alive, that is, on the member-system
  // page before the second back. It turns null when the object is destroyed, whereas the raw
  // pointer `first` would dangle and must not be used after this. The deletion may come later than
  // the route change, hence the wait.
  QPointer<DepositController> gone(first);
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 10000)) << "leaving the member system disposes its controller";
  ASSERT_TRUE(ui.waitUntilSettled());

  ASSERT_NO_FATAL_FAILURE(openFromHome(ui));
  // Not compared with `first`: a new object may be given the address of the deleted one, so
  // unequal pointers would be an unreliable test. The null QPointer above already shows that the
  // old controller is gone.
  auto* second = Dependencies::instance().find<DepositController>();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->printerTools().empty()) << "no printer is saved on this computer";
}

TEST_P(DepositMenus, TheMembersTileListsTheMembersAndACardOpensItsMember) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deposit-member-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openMemberSystemTile(ui, 0, QStringLiteral("/deposit-member-list")));
  // The third card is the last of the demo shop's members, so once it shows, the balances of cards
  // 0 and 2 can be read.
  ASSERT_NE(ui.waitShown(QStringLiteral("memberCard2")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("memberBalance0")), QStringLiteral("1,251 บาท")) << "1,250.50 to the whole baht";
  EXPECT_EQ(textOf(ui, QStringLiteral("memberBalance2")), QStringLiteral("12,500 บาท"));
  EXPECT_NE(ui.findText(QStringLiteral("วันที่ขายล่าสุด: 10 ก.พ. 2567")), nullptr);
  for (const char* chip : {"ทั้งหมด", "กลุ่มชุมชนวัดใหม่", "กลุ่มโรงเรียนบ้านทอง"})
    EXPECT_NE(ui.findText(QString::fromUtf8(chip)), nullptr) << chip;
  ui.capture(png("deposit-member-list"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("memberGroupChip2"))));
  // Card numbers are positions in the filtered list, not member ids. The chosen group has one
  // member, so card 1 disappears and the company that was card 2 becomes card 0, which is the card
  // tapped next.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("memberCard1")) == nullptr; }, 5000));
  EXPECT_NE(ui.findText(QStringLiteral("กลุ่ม: กลุ่มโรงเรียนบ้านทอง")), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("memberCard0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-detail")));
  // The page's route shows before its figures are loaded, so the volume text serves as the sign
  // that the member's data has arrived. The checks after it can then read the texts at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("memberVolume")) == QStringLiteral("33.00 กิโลกรัม"); }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("memberName")), QStringLiteral("บริษัท รีไซเคิลไทย จำกัด"));
  EXPECT_EQ(textOf(ui, QStringLiteral("memberDetailBalance")), QStringLiteral("12,500.00 บาท"));
  EXPECT_EQ(textOf(ui, QStringLiteral("memberBuy")), QStringLiteral("฿ 187.50"));
  EXPECT_NE(ui.findText(QStringLiteral("15 มีนาคม 2568")), nullptr);
  EXPECT_TRUE(ui.lastShown(QStringLiteral("memberWithdraw"))->isEnabled());
  ui.capture(png("deposit-member-detail"));

  // A withdrawal at the counter lowers the balance meanwhile: coming back reloads the list.
  sim.storage().execute("UPDATE sim_deposit_members SET balance = 12000.0 WHERE customer_id = 3");
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-list")));
  // The row changed is customer 3, and its new balance is expected on card 0, so the group filter
  // must have survived the reload. Without the filter, card 0 would be the first member with 1,251
  // baht.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("memberBalance0")) == QStringLiteral("12,000 บาท"); }, 10000));
}

TEST_P(DepositMenus, TheStatisticsTileShowsTheFiguresAndAMonthChosenInThePicker) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deposit-stats-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openMemberSystemTile(ui, 2, QStringLiteral("/deposit-stats")));
  ASSERT_NE(ui.waitShown(QStringLiteral("statsTotalBuy")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("statsCardValue0")), QStringLiteral("3 คน"));
  EXPECT_EQ(textOf(ui, QStringLiteral("statsCardSubtitle1")), QStringLiteral("100% ของสมาชิกทั้งหมด"));
  // 354.00 equals the 187.50 shown as the third member's purchases on the member detail page plus
  // the 166.50 shown below for February 2024.
  EXPECT_EQ(textOf(ui, QStringLiteral("statsTotalBuy")), QStringLiteral("354.00 บาท"));
  ui.capture(png("deposit-stats"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("statsMonthChip"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("monthPickerYear")), nullptr);
  ui.capture(png("deposit-month-picker"));
  const int thisYear = QDate::currentDate().year();
  // Steps the picker back one year per tap until it stands on 2024, so the chosen month stays the
  // same whatever the year of the run: in 2026 it taps twice, in 2024 not at all. The screens show
  // the Buddhist year, 2024 + 543 = 2567.
  for (int year = thisYear; year > 2024; --year) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("monthPickerPreviousYear"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("month2"))));
  // The first card's subtitle changes to "as of now" when a past month is chosen, so waiting for
  // it keeps the checks below from reading the figures of the view before.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("statsCardSubtitle0")) == QStringLiteral("ณ ปัจจุบัน"); }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("statsMonthChip")), QStringLiteral("ก.พ. 2567"));
  // Two of the three members sold in that month: 2 / 3 = 66.7 %, shown as 67 %. The member list
  // opened from this card at the end of the test must show the same two.
  EXPECT_EQ(textOf(ui, QStringLiteral("statsCardSubtitle1")), QStringLiteral("67% ของสมาชิกทั้งหมด"));
  EXPECT_EQ(textOf(ui, QStringLiteral("statsBarLabel0")), QStringLiteral("30 kg"));
  ui.capture(png("deposit-stats-month"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("statsCard2"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-group-summary")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("groupTotal0")) == QStringLiteral("รวมเงิน: 166.50"); }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("กลุ่มสมาชิก ก.พ. 2567")), nullptr);
  ui.capture(png("deposit-group-summary"));
  // The third mode replaces the money figures with the carbon saving. The page is the same, so the
  // test waits for the carbon text instead of a route.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("groupMode2"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("groupCarbon0")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("groupCarbon0")), QStringLiteral("ลดคาร์บอนได้: 22.80 kgCO2e"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("deposit-group-summary-carbon"));
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-stats")));
  ASSERT_TRUE(ui.waitUntilSettled());

  // The month has to survive the visit to the group summary, since the list opened here is limited
  // to those who sold in it. The second card is awaited before the third is checked as absent:
  // while the list is still empty, that check would pass without proving anything.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("statsCard1"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-list")));
  ASSERT_NE(ui.waitShown(QStringLiteral("memberCard1")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("memberCard2")), nullptr) << "the two who sold that February";
  EXPECT_NE(ui.findText(QStringLiteral("สมาชิกที่ขาย ก.พ. 2567")), nullptr);
}

TEST_P(DepositMenus, TheApprovalTileShowsTheQueueAndARequestWithItsBalance) {
  const ScreenLayout& layout = GetParam();
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Adds one withdrawal approved a minute ago, so that the approved tab has a row and a total for
  // today. Its figures fit the member's balance: 80.00 less 20.00 leaves the 60.00 stored as
  // balance_after. It has to be there before the approval page loads its queue.
  sim.storage().execute(
      "INSERT INTO sim_deposit_transactions (account_id, customer_id, type, source, amount, balance_after, status,"
      " ref_num, created_at, approved_at) VALUES (1, 2, 'WITHDRAW', 'MEMBER', 20.0, 60.0, 'APPROVED', 'WD000900', ?, ?)",
      {now - 60000, now - 60000});
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deposit-approval-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openDepositTile(ui, 0, QStringLiteral("/deposit-approval")));
  ASSERT_NE(ui.waitShown(QStringLiteral("approvalPending2")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("approvalSummaryValue")), QStringLiteral("฿ 1,350.50"));
  EXPECT_NE(ui.findText(QStringLiteral("รออนุมัติ 3 รายการ")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("อนุมัติแล้ว 1 รายการ")), nullptr);
  ui.capture(png("deposit-approval-pending"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("approvalTabApproved"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("approvalApproved0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("approvalSummaryValue")), QStringLiteral("฿ 20.00"));
  EXPECT_TRUE(textOf(ui, QStringLiteral("approvalDateText")).startsWith(QStringLiteral("วันนี้ ")));
  EXPECT_TRUE(ui.lastShown(QStringLiteral("approvalPrintDay"))->isEnabled());
  ui.capture(png("deposit-approval-approved"));
  // The day print goes to the saved printer without asking: with none saved, it says so.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("approvalPrintDay"))));
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().snackText().contains(QStringLiteral("ยังไม่ได้ตั้งค่าเครื่องพิมพ์")); }, 5000));
  // The notice is left to disappear before the test goes on, so it neither covers the next taps
  // nor stays in the dialog host, which the whole process shares.
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().snackText().isEmpty(); }, 15000));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("approvalTabPending"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("approvalOpen0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-approval-detail")));
  // The balance comes with the request's own load, after the route has changed. The first request
  // asks for 300.50 of the 1,250.50 that this member holds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("approvalDetailBalance")) == QStringLiteral("1,250.50 บาท"); }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("approvalDetailAmount")), QStringLiteral("300.50 บาท"));
  EXPECT_EQ(textOf(ui, QStringLiteral("approvalDetailNote")), QStringLiteral("ค่าเทอมลูก"));
  ui.capture(png("deposit-approval-detail"));

  // The real PIN dialog: the demo manager's passcode approves, the detail closes and the queue reloads.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("approvalDetailApprove"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("managerPinEntry")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("deposit-approval-passcode"));
  ASSERT_NO_FATAL_FAILURE(enterPasscode(ui));
  // The approved withdrawal's slip, over the detail; closing it closes the detail and the queue reloads.
  ASSERT_NE(ui.waitShown(QStringLiteral("slipClose")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("slipAmount")), QStringLiteral("300.50 บาท"));
  EXPECT_TRUE(textOf(ui, QStringLiteral("slipRef")).startsWith(QStringLiteral("ref : WD")));
  EXPECT_EQ(ui.lastShown(QStringLiteral("slipSignature")), nullptr) << "the request has no signature";
  ui.capture(png("deposit-slip-approval"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("slipClose"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-approval")));
  // Approving moves one request from one count to the other: pending goes from 3 to 2, and
  // approved from the 1 added at the start to 2.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("รออนุมัติ 2 รายการ")) != nullptr; }, 10000));
  EXPECT_NE(ui.findText(QStringLiteral("อนุมัติแล้ว 2 รายการ")), nullptr);
}

TEST_P(DepositMenus, TheWithdrawalTileListsTheMembersAndTheFormPaysOneOut) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deposit-withdraw-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openDepositTile(ui, 1, QStringLiteral("/deposit-withdraw-list")));
  ASSERT_NE(ui.waitShown(QStringLiteral("withdrawRow2")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // The sum of the three balances: 1,250.50 + 80.00 + 12,500.00 = 13,830.50.
  EXPECT_EQ(textOf(ui, QStringLiteral("withdrawFigure1")), QStringLiteral("13,830.50 บาท"));
  EXPECT_EQ(textOf(ui, QStringLiteral("withdrawFigure0")), QStringLiteral("3"));
  EXPECT_EQ(textOf(ui, QStringLiteral("withdrawBalance0")), QStringLiteral("1,250.50B"));
  ui.capture(png("deposit-withdraw-list"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("withdrawOpen0"))));
  ASSERT_NO_FATAL_FAILURE(enterPasscode(ui));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-withdraw")));
  QQuickItem* amount = ui.waitShown(QStringLiteral("withdrawAmount"));
  ASSERT_NE(amount, nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(amount));
  // The std::string leaves out the terminating zero that a loop over the bare literal would also
  // send as a key.
  for (const char c : std::string("20")) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.lastShown(QStringLiteral("withdrawSubmit"))->isEnabled(); }, 5000))
      << "20 is below the minimum of 50";
  // These keys follow the "20" already in the field: 0 makes 200, x is dropped, and .5 gives
  // 200.5. That lies between the minimum of 50 and the balance of 1,250.50, so the button becomes
  // enabled, here still without a signature.
  for (const char c : std::string("0x.5")) QTest::keyClick(&ui.view(), c);  // the letter is refused
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("withdrawSubmit"))->isEnabled(); }, 5000));
  QQuickItem* pad = ui.waitShown(QStringLiteral("withdrawSignature"));
  ASSERT_NE(pad, nullptr);
  // Draws a diagonal stroke across the pad. The points are mapped to the scene because the mouse
  // events are sent to the window. The ten moves give the pad a path and not just two ends;
  // dividing by 10.0 matters, as i / 10 in integers would be 0 up to the last step. On a pad of
  // 300 by 100 at the origin the stroke runs from (60, 30) to (210, 70), with its first move at
  // (75, 34).
  const QPointF from = pad->mapToScene(QPointF(pad->width() * 0.2, pad->height() * 0.3));
  const QPointF to = pad->mapToScene(QPointF(pad->width() * 0.7, pad->height() * 0.7));
  QTest::mousePress(&ui.view(), Qt::LeftButton, {}, from.toPoint());
  for (int i = 1; i <= 10; ++i) QTest::mouseMove(&ui.view(), (from + (to - from) * (i / 10.0)).toPoint());
  QTest::mouseRelease(&ui.view(), Qt::LeftButton, {}, to.toPoint());
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("deposit-withdraw-form"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("withdrawSubmit"))));
  // The slip of the payout with the withdrawer's signature; "พิมพ์" asks for a printer (none is saved).
  ASSERT_NE(ui.waitShown(QStringLiteral("slipSignature")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("slipAmount")), QStringLiteral("200.50 บาท"));
  EXPECT_EQ(textOf(ui, QStringLiteral("slipMember")), QStringLiteral("นายสมศักดิ์ เก็บของ"));
  ui.capture(png("deposit-slip"));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/deposit-withdraw")) << "the form waits for the slip";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("slipPrint"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("pickerOk")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("pickerTitle")), QStringLiteral("ท่านยังไม่ได้เพิ่มเครื่องพิมพ์"));
  ui.capture(png("deposit-slip-no-printer"));
  // Escape must close just the printer picker. The slip beneath it stays open, and the next step
  // closes it with its own button, which also leaves the form.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("pickerOk")) == nullptr; }, 5000));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("slipClose"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-withdraw-list")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("withdrawBalance0")) == QStringLiteral("1,050.00B"); }, 10000))
      << "200.5 paid out, and the list reloaded";
  // Payouts made at the counter are stored with the source STAFF, requests from members with
  // MEMBER. Exactly one such row means that the submit, the cancelled print and the closing of the
  // slip together paid out once.
  EXPECT_EQ(sim.storage().queryInteger("SELECT COUNT(*) FROM sim_deposit_transactions WHERE source = 'STAFF'").value_or(0), 1);
}

TEST_P(DepositMenus, TheMemberDetailsWithdrawalOpensTheFormBehindThePasscode) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deposit-member-withdraw-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openMemberSystemTile(ui, 0, QStringLiteral("/deposit-member-list")));
  ASSERT_NE(ui.waitShown(QStringLiteral("memberCard2")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("memberCard0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-detail")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("memberDetailBalance")) == QStringLiteral("1,250.50 บาท"); }, 10000))
      << textOf(ui, QStringLiteral("memberDetailBalance")).toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.lastShown(QStringLiteral("memberWithdraw"))->isEnabled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("memberWithdraw"))));
  ASSERT_NO_FATAL_FAILURE(enterPasscode(ui));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-withdraw")));
  ASSERT_NE(ui.waitShown(QStringLiteral("withdrawAmount")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("withdrawFormBalance")), QStringLiteral("1,250.50 บาท"));
  // Leaving the form without submitting returns to the member's detail, the page it was opened
  // from, and not to the withdrawal list that opens the same form in the test before.
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-detail")));
}

TEST_P(DepositMenus, AnApprovedWithdrawalsSlipPrintsOnTheSavedPrinter) {
  const ScreenLayout& layout = GetParam();
  const qint64 approvedAt = QDateTime::currentMSecsSinceEpoch() - 60000;
  sim.storage().execute(
      "INSERT INTO sim_deposit_transactions (account_id, customer_id, type, source, amount, balance_after, status,"
      " ref_num, created_at, approved_at) VALUES (1, 3, 'WITHDRAW', 'MEMBER', 12500.0, 0.0, 'APPROVED', 'WD000901', ?, ?)",
      {approvedAt, approvedAt});
  LoopbackOnlyGuard guard;
  // Declared before the harness, so it is destroyed after it and the printer is still there while
  // the window closes.
  printersim::PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
  TcpPrinterConnector::instance().setPrinterPort(printer.port());
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deposit-slip-print-start"), layout.width, layout.height));
  // A receipt printer saved on this computer, as the printer form saves it.
  const auto saved = parseJson(std::string(R"([{"name":"หน้าร้าน","connectionType":"Ethernet","address":"127.0.0.50",)"
                                           R"("paperSize":"72mm","setDefault":true}])"));
  ASSERT_TRUE(saved);
  QCoro::waitFor(PrinterToolsRepository().savePrinterTool(*saved));
  ASSERT_NO_FATAL_FAILURE(openDepositTile(ui, 0, QStringLiteral("/deposit-approval")));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("approvalTabApproved"))));
  // The row added above is the one approved withdrawal, so it is row 0. Its slip opens from the
  // detail's print button, and no passcode is entered on this path.
  ASSERT_NO_FATAL_FAILURE(openTile(ui, QStringLiteral("approvalApproved"), 0, QStringLiteral("/deposit-approval-detail")));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("approvalDetailPrint"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("slipPrint")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // The slip writes the amount without a thousands separator, unlike the detail page, which shows
  // balances as 1,250.50.
  EXPECT_EQ(textOf(ui, QStringLiteral("slipAmount")), QStringLiteral("12500.00 บาท"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("slipPrint"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("printerRow0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("deposit-slip-printer"));
  // Confirmed without tapping a row: the one saved printer is marked as the default.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("pickerOk"))));
  // The page is awaited at the printer's end before the app's notice is checked, so the test
  // proves that the job arrived and not just that it was announced. The assertion also guards the
  // front() call below, which needs a page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return printer.pages().size() == 1; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().snackText().contains(QStringLiteral("ส่งคำสั่งพิมพ์ใบยืนยันแล้ว")); }, 10000));
  EXPECT_FALSE(printer.decodeFailed());
  EXPECT_EQ(printer.pages().front().width(), 512) << "72 mm paper";
  // ESC @ is the ESC/POS command that initialises the printer. Sent first, it clears settings left
  // by an earlier job.
  EXPECT_TRUE(printer.connection(0).received.startsWith(QByteArray("\x1B\x40", 2)));
  EXPECT_NE(ui.lastShown(QStringLiteral("slipClose")), nullptr) << "the slip stays open after its print";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("slipClose"))));
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().snackText().isEmpty(); }, 15000));
  QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
}

// Runs each test once per layout and adds the layout's name to the test's name. GoogleTest accepts
// letters, digits and underscores in such names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Layouts, DepositMenus, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
