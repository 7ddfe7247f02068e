// The advanced tools reached from the home tile on the real routes, with the app's own registrations and
// the simulator's demo shop, in both layouts: the menu's two tiles, the report download screen with each
// kind's boxes, and the deletion of bill lines by day (the day's bills, an opened bill, the paid-bill
// warning, an empty day).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/advance_delete/controllers/advance_delete_controller.h"
#include "app/modules/advance_download/controllers/advance_download_controller.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

// Seeds the shop's bills and holds the two steps to a tool: openAdvance() from home to the menu,
// then openTile() from the menu to the screen. A failed ASSERT in either leaves only that helper;
// the test is marked as failed and goes on.
class AdvanceScreens : public SignedInScreens {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      // Two finished bills of today (noon here) with lines, one of them paid, and a held one.
      const qint64 noon = QDateTime(QDate::currentDate(), QTime(12, 0)).toMSecsSinceEpoch();
      // The bills lie one minute apart, at 12:00, 12:01 and 12:02, well away from midnight, so all
      // fall on the same day. The third has success 0, which makes it the held one.
      s.storage().execute(
          "INSERT INTO sim_bills (id, account_id, branch_id, code, customer_id, type, weight_type, success, round_off,"
          " created_at, body) VALUES (9001, 1, 1, 'B2612001', 1, 'BUY', 'ONE_TIME', 1, 0, ?, '{}'),"
          " (9002, 1, 1, 'B2612002', 2, 'SELL', 'IN_OUT', 1, 0, ?, '{}'),"
          " (9003, 1, 1, 'B2612003', 3, 'BUY', 'ONE_TIME', 0, 0, ?, '{}')",
          {noon, noon + 60000, noon + 120000});
      // The first line of 9001 comes to 250 x 1234.5 = 308625 and the second to 3 x 4 = 12. The
      // deletion test looks for this weight and for the 12 on screen, so changes here must be
      // carried over there.
      s.storage().execute(
          "INSERT INTO sim_bill_lines (bill_id, position, vanto_material_id, price, weight_in, body) VALUES"
          " (9001, 1, 101, 250.0, 1234.5, '{}'), (9001, 2, 102, 3.0, 4.0, '{}'), (9002, 1, 104, 8.5, 20.0, '{}'),"
          " (9003, 1, 101, 1.0, 1.0, '{}')");
      // The amount is the whole of bill 9001: 308625 + 12 = 308637.
      s.storage().execute(
          "INSERT INTO sim_payments (id, account_id, payment_type_id, amount, note, category, voucher, created_at, body)"
          " VALUES (9001, 1, 2, '308637.00', '', '', 0, 0, '{}')");
      // Ties the payment to the bill by its code; this row is what makes B2612001 the paid bill.
      s.storage().execute("INSERT INTO sim_payment_refs VALUES (9001, 'B2612001')");
    };
  }
  void openAdvance(UiHarness& ui) {
    ASSERT_NE(shop.showHome(ui), nullptr);
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/advance"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/advance")));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // Tiles are named after the route they open, so one string finds the tile and checks the
  // arrival. The menu must be on screen.
  void openTile(UiHarness& ui, const QString& route) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_") + route)));
    ASSERT_TRUE(openedRoute(route));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

// Steps through the document kinds by their place in the dropdown and checks which boxes appear
// and which go. One screen serves all steps, so each also shows that the boxes of the kind before
// it have been taken away.
TEST_P(AdvanceScreens, TheMenuOffersBothToolsAndTheDownloadScreenShowsEachKindsBoxes) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("advance-start"), layout.width, layout.height));
  openAdvance(ui);
  EXPECT_NE(ui.findText(QStringLiteral("ขั้นสูง")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ดาวน์โหลด")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ลบรายการ")), nullptr);
  ui.capture(png("advance"));

  openTile(ui, QStringLiteral("/advance-download"));
  // Looked up once the route is open, and used below to compare the screen with the controller's
  // own state and texts.
  auto* d = Dependencies::instance().find<AdvanceDownloadController>();
  ASSERT_NE(d, nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ส่งคำขอ")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("กรุณาเลือกประเภทเอกสาร")), nullptr);
  // No date box may show before a kind is chosen.
  EXPECT_EQ(ui.findText(QStringLiteral("เลือกช่วงวันที่")), nullptr);
  ui.capture(png("advance-download-none"));

  // A tap on the grey bar tells what is missing and sends nothing.
  sim.clearJournal();
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("downloadSubmitBar"))));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("ข้อมูลไม่ครบ")) != nullptr; }));
  EXPECT_NE(ui.findText(QStringLiteral("กรุณาเลือกประเภทเอกสารและช่วงวันที่ให้ถูกต้อง")), nullptr);
  ui.capture(png("advance-download-incomplete"));
  ASSERT_TRUE(ui.click(ui.findText(QStringLiteral("ตกลง"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The journal was emptied just before the tap, so an entry for this path could only come from
  // the tap or from closing the dialog.
  EXPECT_TRUE(sim.journalFor(QStringLiteral("/kivra/weighing/getAllTransactionKIVRA")).isEmpty());

  // A pick in a dropdown, as its list hands it back.
  const auto pick = [&](const char* box, int index) {
    QQuickItem* dropdown = ui.waitShown(QString::fromLatin1(box));
    ASSERT_NE(dropdown, nullptr) << box;
    QQuickItem* list = dropdown->findChild<QQuickItem*>(QStringLiteral("dropdownBox"));
    ASSERT_NE(list, nullptr) << box;
    // Emits the inner list's signal by name without opening its pop-up. The call is direct, so the
    // controller has the new kind as soon as pick() returns, while the boxes on screen need
    // another frame.
    QMetaObject::invokeMethod(list, "activated", Q_ARG(int, index));
  };
  pick("downloadKindBox", 0);
  EXPECT_EQ(d->selectedReportType(), DownloadReportType::weighing);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("เลือกช่วงวันที่")), nullptr);
  EXPECT_NE(ui.findText(d->dateRangeText()), nullptr);
  ui.capture(png("advance-download-weighing"));

  // This kind takes a single day in place of a range. The two labels can be told apart because
  // findText() compares the whole text, although one ends with the other.
  pick("downloadKindBox", 2);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(ui.findText(QStringLiteral("เลือกช่วงวันที่")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("วันที่")), nullptr);
  EXPECT_NE(ui.findText(d->dateText()), nullptr);
  ui.capture(png("advance-download-inventory"));

  // Here the single day goes too, and no date label is left.
  pick("downloadKindBox", 3);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(ui.findText(QStringLiteral("วันที่")), nullptr);
  ui.capture(png("advance-download-customer"));

  // The range comes back, now with the switch for items without trades, but still without the
  // profit mode.
  pick("downloadKindBox", 4);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(d->selectedReportType(), DownloadReportType::trade);
  EXPECT_NE(ui.findText(QStringLiteral("เลือกช่วงวันที่")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("แสดงรายการที่ไม่มีการซื้อขาย")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("รูปแบบกำไร")), nullptr);
  ui.capture(png("advance-download-trade"));

  pick("downloadKindBox", 5);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(d->selectedReportType(), DownloadReportType::compareTrading);
  // The second profit mode is what brings up the option for the branch's own selling price, so it
  // must be picked before the three labels are checked.
  pick("downloadProfitModeBox", 1);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(d->showsForecastBranch());
  for (const char* label : {"แสดงรายการที่ไม่มีการซื้อขาย", "รูปแบบกำไร", "ใช้ราคาขายของสาขา"})
    EXPECT_NE(ui.findText(QString::fromUtf8(label)), nullptr) << label;
  ui.capture(png("advance-download-compare"));

  // Comes straight after the kind with a profit mode, so a box left over from it would be caught
  // here.
  pick("downloadKindBox", 6);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(d->selectedReportType(), DownloadReportType::seller);
  EXPECT_EQ(ui.findText(QStringLiteral("รูปแบบกำไร")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("เลือกช่วงวันที่")), nullptr);
  ui.capture(png("advance-download-seller"));

  // Keeps the range but must drop the switch for items without trades.
  pick("downloadKindBox", 7);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(d->selectedReportType(), DownloadReportType::wasteBank);
  EXPECT_NE(ui.findText(QStringLiteral("เลือกช่วงวันที่")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("แสดงรายการที่ไม่มีการซื้อขาย")), nullptr);
  ui.capture(png("advance-download-waste-bank"));

  pick("downloadKindBox", 8);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(d->selectedReportType(), DownloadReportType::dailyPayment);
  EXPECT_EQ(ui.findText(QStringLiteral("แสดงรายการที่ไม่มีการซื้อขาย")), nullptr);
  ui.capture(png("advance-download-daily-payment"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Follows the paid bill from the day's list to the warning and back out without deleting, then
// empties the day and opens the screen again.
TEST_P(AdvanceScreens, TheDeletionScreenListsTheDaysBillsOpensOneAndWarnsForAPaidBill) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("advance-delete-start"), layout.width, layout.height));
  openAdvance(ui);
  openTile(ui, QStringLiteral("/advance-delete"));
  auto* c = Dependencies::instance().find<AdvanceDeleteController>();
  ASSERT_NE(c, nullptr);
  // The list arrives asynchronously. Waiting for both the end of loading and a known bill gives
  // the check for the missing held bill its meaning: on an unfinished list it would pass for
  // nothing.
  ASSERT_TRUE(ui.waitUntil([&] { return !c->isLoading() && ui.findText(QStringLiteral("B2612001")) != nullptr; }));
  EXPECT_NE(ui.findText(QStringLiteral("B2612002")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("B2612003")), nullptr) << "a held bill is not listed";
  EXPECT_NE(ui.findText(c->dayBandText()), nullptr);
  ui.capture(png("advance-delete-day"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("billHeader_B2612001"))));
  // The seeded weight 1234.5, as the screen writes it, with a thousands separator and two
  // decimals; it appears only once the bill is open.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("1,234.50 กิโลกรัม")) != nullptr; }));
  EXPECT_NE(ui.findText(QStringLiteral("12.00 บาท")), nullptr);
  QTest::qWait(400);  // the lines fade in over 200 ms
  ui.capture(png("advance-delete-open-bill"));

  // Slide the first line to the left, as far as it goes.
  QQuickItem* row = ui.waitShown(QStringLiteral("line_B2612001_0"));
  ASSERT_NE(row, nullptr);
  // Starts near the right edge and goes left in twelve steps of 8 percent of the width, 96 in all.
  // On a row 1000 wide that is from 900 to -60, past the left edge. A single jump might not be
  // taken for a drag, hence the small steps with 16 ms between them.
  const QPointF from = row->mapToScene(QPointF(row->width() * 0.9, row->height() / 2));
  QTest::mousePress(&ui.view(), Qt::LeftButton, {}, from.toPoint());
  for (int step = 1; step <= 12; ++step)
    QTest::mouseMove(&ui.view(), (from - QPointF(row->width() * 0.08 * step, 0)).toPoint(), 16);
  QTest::mouseRelease(&ui.view(), Qt::LeftButton, {}, (from - QPointF(row->width() * 0.96, 0)).toPoint());
  // The warning comes from the slide alone; nothing else is clicked before it.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("คำเตือน! บิลนี้ออกใบจ่ายเงินแล้ว")) != nullptr; }));
  ui.capture(png("advance-delete-warning"));
  sim.clearJournal();
  // Goes back from the warning. The journal was cleared just before, so an empty one proves that
  // declining sends no request at all.
  ASSERT_TRUE(ui.click(ui.findText(QStringLiteral("กลับ"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(sim.journal().isEmpty()) << "nothing is deleted";
  // The slid line must still be there after the refusal.
  EXPECT_NE(ui.findText(QStringLiteral("1,234.50 กิโลกรัม")), nullptr);

  // A day without bills.
  sim.storage().execute("UPDATE sim_bills SET deleted = 1");
  // The bills were marked as deleted behind the app's back, so the screen is left and entered
  // again to make it load the day anew.
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/advance")));
  ASSERT_TRUE(ui.waitUntilSettled());
  openTile(ui, QStringLiteral("/advance-delete"));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("ไม่พบข้อมูล")) != nullptr; }));
  ui.capture(png("advance-delete-empty"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Runs each test once per layout and adds the layout's name to the test's name, so a failure tells
// which one it was.
INSTANTIATE_TEST_SUITE_P(Layouts, AdvanceScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
