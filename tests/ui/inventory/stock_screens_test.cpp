// The stock operations reached from the stock menu on the real routes, with the app's own registrations and
// the simulator's demo shop, in both layouts: the picker, the loss with and without its warning, the
// transform filled by volume and by typed values, the packs, the pack dialog, the history of today and of
// every day, and the stock card's print button, which asks for a printer.
#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::stock_screens_test {
namespace {

// Seeds the simulator's tables, then drives the stock pages by taps and route changes. One
// controller, got from openMenu, serves the whole test, so the tests never go back beyond the menu
// while they use it.
class StockScreens : public SignedInScreens {
 protected:
  // Two movements of branch 1: a loss today and a transform three days ago, and two packs of the copper.
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      const qint64 now = QDateTime::currentMSecsSinceEpoch();
      // Three days back, 259,200,000 ms: outside the history of today but inside the 30 days that
      // the history test switches to.
      const qint64 earlier = now - 3LL * 24 * 3600 * 1000;
      sim::Storage& db = s.storage();
      const qint64 account = db.queryInteger("SELECT account_id FROM branches WHERE id = 1").value_or(1);
      // 9001 is a loss on its own. 9003 is an IN bill whose out_id points to 9002, which makes
      // those two one transform. The bound values are an account and a time for each row, in row
      // order.
      db.execute("INSERT INTO sim_stock_bills (id, account_id, branch_id, code, type, staff, comment, out_id, created_at, body)"
                 " VALUES (9001, ?, 1, 'SO0009001', 'OUT', 'สมชาย', 'เปียก', NULL, ?, '{}'),"
                 " (9002, ?, 1, 'SO0009002', 'OUT', 'สมชาย', NULL, NULL, ?, '{}'),"
                 " (9003, ?, 1, 'SI0009003', 'IN', 'สมชาย', NULL, 9002, ?, '{}')",
                 {account, now, account, earlier, account, earlier});
      // The transform balances: 10 of material 101 go out, 6 and 4 of two others come in, at the
      // same price.
      db.execute("INSERT INTO sim_stock_lines (bill_id, position, material_id, price, weight, image) VALUES"
                 " (9001, 0, 105, '0.0000000000', 2.5, ''), (9002, 0, 101, '285.0000000000', 10, ''),"
                 " (9003, 0, 106, '285.0000000000', 6, ''), (9003, 1, 107, '285.0000000000', 4, '')");
      // The two packs add up to 35, the figure checked on the pack product page. Their status is
      // written in different cases on purpose of the check that both are listed.
      db.execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, image, remark, created_at) VALUES"
                 " (1, 101, 'SACK', 20, 'ACTIVE', NULL, 'ชุดแรก', ?), (1, 101, 'BIG_BAG', 15, 'active', NULL, NULL, ?)",
                 {now, now});
    };
  }
  // Uses EXPECT, since a function with a return value cannot ASSERT. It can therefore hand back
  // null, and each test asserts on the result.
  InventoryController* openMenu(UiHarness& ui) {
    EXPECT_NE(shop.showHome(ui), nullptr);
    EXPECT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/inventory-menu"))));
    EXPECT_TRUE(openedRoute(QStringLiteral("/inventory-menu")));
    auto* c = Dependencies::instance().find<InventoryController>();
    EXPECT_TRUE(c && QTest::qWaitFor([c] { return !c->isLoadingProduct(); }, 10000));
    EXPECT_TRUE(ui.waitUntilSettled());
    return c;
  }
  // The index counts from 0 in the menu's order: loss, transform, packs, history.
  void tile(UiHarness& ui, int index, const char* route) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inventoryMenuItem%1").arg(index))));
    ASSERT_TRUE(openedRoute(QString::fromLatin1(route)));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // Scrolls the page's list so that the item is on screen, as a user would before tapping it.
  static void reveal(UiHarness& ui, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    // Walks up to the nearest scrolling ancestor and moves only that one. ListView and GridView
    // derive from QQuickFlickable, so inherits finds them too; with no such ancestor nothing is
    // scrolled.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
      if (!p->inherits("QQuickFlickable")) continue;
      // Measured in the content item, which moves with the scroll, so the result does not depend
      // on how far the list is scrolled already.
      const QPointF at = item->mapToItem(p->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
      // Held at 0 or more because std::clamp needs its upper bound not to be below the lower one,
      // and a short list would give a negative number.
      const qreal most = std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
      // Leaves 60 above the item where the list allows. With a content of 900 in a view of 600,
      // most is 300: an item at 500 asks for 440 and gets 300, one at 200 gets 140, one at 40 asks
      // for -20 and gets 0.
      p->setProperty("contentY", std::clamp<qreal>(at.y() - 60, 0, most));
      break;
    }
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // Waits, scrolls, then clicks. The scroll has settled before the click, so the click lands where
  // the item has come to rest.
  void tap(UiHarness& ui, const QString& name) {
    QQuickItem* item = ui.waitShown(name);
    reveal(ui, item);
    ASSERT_TRUE(ui.click(item)) << name.toStdString();
  }
  void opened(UiHarness& ui, const char* route) {
    ASSERT_TRUE(openedRoute(QString::fromLatin1(route)));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // Goes back one page and names the page it expects, so a wrong route stack fails at the step
  // that went wrong.
  void backTo(UiHarness& ui, const char* route) {
    Router::instance().back();
    ASSERT_TRUE(openedRoute(QString::fromLatin1(route)));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

TEST_P(StockScreens, LossAndTransformThroughThePicker) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("inventory-stock-start"), GetParam().width, GetParam().height));
  InventoryController* c = openMenu(ui);
  ASSERT_NE(c, nullptr);

  tile(ui, 0, "/inventory-product-search");
  EXPECT_NE(ui.findText(QStringLiteral("เลือกสินค้า")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("นิยม")), nullptr);
  ui.capture(png("inventory-product-search"));
  tap(ui, QStringLiteral("inventoryMaterial_ทองแดงเส้นใหญ่"));
  opened(ui, "/inventory-out");
  // Waits for the stock figures of the picked material, not only for the page: the save button and
  // cost text checked below depend on them.
  ASSERT_TRUE(QTest::qWaitFor([c] { return c->inventoryResult() && c->inventoryResult()->productId == 101 && !c->isLoading(); }, 10000));
  // The third decimal is cut off, not rounded: 2.555 becomes 2.55 and not 2.56.
  type(ui, QStringLiteral("inventoryOutVolumeField"), QStringLiteral("2.555"));
  EXPECT_EQ(c->inventoryOutVolume(), QStringLiteral("2.55")) << "the field keeps two decimals";
  EXPECT_TRUE(c->isSaveEnable());
  EXPECT_NE(ui.findText(c->inventoryOutUnitCostText()), nullptr);
  ui.capture(png("inventory-out-ok"));
  // Set on the controller, past the field, to a volume far above the stock. The page needs a frame
  // to show the warning that follows.
  c->setInventoryOutVolume(QStringLiteral("100000"));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(c->isSaveEnable());
  EXPECT_NE(ui.findText(QString::fromUtf8("คำเตือน : ปริมาณสูญเสียต้องน้อยกว่าปริมาณคงคลัง (สูญเสียจนหมดคลังไม่ได้ เพราะมูลค่าจะหายไป)")), nullptr);
  ui.capture(png("inventory-out-warning"));

  // Two steps, since the picker lies between the loss form and the menu.
  backTo(ui, "/inventory-product-search");
  backTo(ui, "/inventory-menu");
  // The same picker route as for the loss. The menu tile tapped before it decides which form the
  // chosen material opens.
  tile(ui, 1, "/inventory-product-search");
  tap(ui, QStringLiteral("inventoryMaterial_ทองแดงเส้นใหญ่"));
  opened(ui, "/inventory-transform");
  ASSERT_TRUE(QTest::qWaitFor([c] { return c->inventoryResult() && c->inventoryResult()->productId == 101 && !c->isLoading(); }, 10000));
  type(ui, QStringLiteral("inventoryTransformVolumeField"), QStringLiteral("10"));
  for (int i = 0; i < 2; ++i) {
    tap(ui, QStringLiteral("inventoryAddOutput"));
    opened(ui, "/inventory-transform-search");
    // Done on each pass, so the material is found whichever mode the picker opens in.
    c->onToggleProductMode(false);  // every material, not only the bookmarked ones
    ASSERT_TRUE(ui.waitUntilSettled());
    tap(ui, QStringLiteral("inventoryMaterial_กระดาษลัง"));
    opened(ui, "/inventory-transform");
  }
  ASSERT_EQ(c->inventoryInList().size(), 2) << "the same material twice is two rows";
  reveal(ui, ui.waitShown(QStringLiteral("inventoryOutputVolume0")));
  type(ui, QStringLiteral("inventoryOutputVolume0"), QStringLiteral("6"));
  reveal(ui, ui.waitShown(QStringLiteral("inventoryOutputVolume1")));
  type(ui, QStringLiteral("inventoryOutputVolume1"), QStringLiteral("3"));
  // The outputs share the value of the 10 taken out, in proportion to their volumes and not to the
  // 10: 1900 + 950 = 2850, which is 10 at 285, split 6 to 3. So 2850 * 6 / 9 = 1900 and 2850 * 3 /
  // 9 = 950.
  EXPECT_EQ(c->inventoryInValues(), (QStringList{QStringLiteral("1900"), QStringLiteral("950")}));
  EXPECT_NE(ui.findText(QString::fromUtf8("คำเตือน : ปริมาณก่อนและหลังแปรสภาพ ไม่ตรงกัน")), nullptr);
  // 6 + 3 = 9 against 10 taken out brings the warning, yet saving stays possible: a difference in
  // volume does not block it.
  EXPECT_TRUE(c->isSaveEnableTrans());
  ui.capture(png("inventory-transform-volume"));
  // Giving one row a value by hand switches the transform to custom prices. Here that turns the
  // save off, unlike the volume warning before it.
  c->setInventoryInValue(0, QStringLiteral("1000"));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(c->isCustomTransformPrice());
  EXPECT_FALSE(c->isSaveEnableTrans());
  EXPECT_NE(ui.findText(c->inventoryInValueSummaryText()), nullptr);
  ui.capture(png("inventory-transform-custom"));
}

TEST_P(StockScreens, PacksHistoryAndTheStockCardsPrintButton) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("inventory-stock-start2"), GetParam().width, GetParam().height));
  InventoryController* c = openMenu(ui);
  ASSERT_NE(c, nullptr);

  tile(ui, 2, "/inventory-pack");
  // Asks for sections as well as for the end of loading, because the flag alone would also be
  // false before a load had begun.
  ASSERT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingPackList() && !c->packSections().isEmpty(); }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("inventory-pack"));
  tap(ui, QStringLiteral("inventoryPackRow_ทองแดงเส้นใหญ่"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/inventory-pack-product")));
  ASSERT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingPackDetail() && c->packProductList().size() == 2; }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The two seeded packs together: 20 + 15 = 35.
  EXPECT_EQ(c->packNumbers().at(2), QStringLiteral("35"));
  ui.capture(png("inventory-pack-product"));
  tap(ui, QStringLiteral("inventoryPackAdd"));
  ASSERT_NE(ui.waitShown(QStringLiteral("inventoryPackDialogTitle")), nullptr);
  // Zero is refused, and the message shows while typing, with no attempt to save.
  type(ui, QStringLiteral("inventoryPackVolume"), QStringLiteral("0"));
  EXPECT_EQ(textOf(ui, QStringLiteral("inventoryPackError")), QStringLiteral("ปริมาณต้องมากกว่า 0"));
  ui.capture(png("inventory-pack-dialog-create"));
  // Closes the dialog, so that the steps back start from the pack product page.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntilSettled());
  backTo(ui, "/inventory-pack");
  backTo(ui, "/inventory-menu");

  tile(ui, 3, "/inventory-history");
  ASSERT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingHistory(); }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.lastShown(QStringLiteral("inventoryHistoryEntry_SO0009001")), nullptr);
  // Looked for after the load has ended and the entry of today has been found, so a null means
  // filtered out and not late.
  EXPECT_EQ(ui.lastShown(QStringLiteral("inventoryHistoryEntry_SO0009002")), nullptr) << "today only";
  ui.capture(png("inventory-history-today"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inventoryHistory30Days"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The same entry, three days old, now falls within the chosen days.
  EXPECT_NE(ui.lastShown(QStringLiteral("inventoryHistoryEntry_SO0009002")), nullptr);
  ui.capture(png("inventory-history-days"));

  // Only the OUT bill is tapped; its IN card comes along through the out_id seeded on 9003.
  tap(ui, QStringLiteral("inventoryHistoryEntry_SO0009002"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/inventory-out-bill")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(c->stockCards().size(), 2) << "a transform shows both cards";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("stockCardPrint"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("ท่านยังไม่ได้เพิ่มเครื่องพิมพ์")) != nullptr; }, 10000))
      << "no saved printer: the choice offers to add one";
}

INSTANTIATE_TEST_SUITE_P(Layouts, StockScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::stock_screens_test
