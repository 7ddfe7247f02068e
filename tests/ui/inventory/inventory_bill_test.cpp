// The stock card over the stock menu it belongs to, with the app's own registrations and the simulator's
// demo shop, in both layouts. The screens that save a stock bill come later, so the case saves the bills
// through the app's stock service, hands the answers to the menu's controller as a save does, and pushes
// "/inventory-out-bill": a loss shows one card, a transform two, OUT first.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/inventory/bindings/setting_binding.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::inventory_bill_test {
namespace {

// The loss test expects the card to name this id ทองแดงเส้นใหญ่, so the id and that text change
// together.
constexpr qint64 kCopper = 101;  // materials of the demo shop's first branch
constexpr qint64 kBrass = 102;

// Builds a bill of one line, with type repeated as the bill's type, its weightType and the line's
// inputType. A given outBill makes it the IN half of a transform, linked to the OUT bill saved
// before it; without one the bill stands alone.
InventoryRequestModel stockBill(const QString& type, qint64 material, double weight,
                                std::optional<qint64> outBill = std::nullopt) {
  InventoryRequestModel bill;
  bill.type = type;
  bill.weightType = type;
  bill.staff = QStringLiteral("สมชาย");
  if (type == QLatin1String("OUT")) bill.comment = QStringLiteral("เปียกน้ำฝน");
  bill.outWeighingTransactionId = outBill;
  // Set only for a linked bill: a plain loss leaves the field as the model starts it.
  if (outBill) bill.customTransformPrice = false;
  WeighingRequest line;
  line.vantoMaterialId = material;
  line.weightIn = weight;
  // The price travels as text, so the zero goes through the request's own formatter instead of a
  // literal written here.
  line.price = WeighingRequest::priceText(0);
  line.inputType = type;
  bill.weighingRequestsList = {line};
  return bill;
}

class InventoryBill : public SignedInScreens {
 protected:
  // Returns nullptr instead of asserting, because a gtest ASSERT needs a function returning void;
  // the caller asserts on the pointer. The controller is found only after the route has opened,
  // and is handed back once its products have loaded, within 10 seconds. It belongs to the open
  // menu, so the pointer is good while the menu stays on the route stack.
  InventoryController* openMenu(UiHarness& ui) {
    if (!ui.click(ui.waitShown(QStringLiteral("menu_/inventory-menu"))) || !openedRoute(QStringLiteral("/inventory-menu")))
      return nullptr;
    auto* c = Dependencies::instance().find<InventoryController>();
    if (!c || !QTest::qWaitFor([c] { return !c->isLoadingProduct(); }, 10000)) return nullptr;
    return c;
  }
  // Blocks until the service has answered, so the bill is stored before the next step runs. Only a
  // failed call throws, which gtest reports as a failed test; the status code inside an answer is
  // still for the caller to check.
  static ReportCreateResponse save(const InventoryRequestModel& bill) {
    const qint64 branch = require<IShopSession>().currentBranchId().value_or(0);
    return await(require<IInventoryService>().createWeighingInventory(bill, branch)).value();  // a failure throws
  }
  // The cards on screen, top to bottom.
  static std::vector<QQuickItem*> cards(UiHarness& ui, int count) {
    // The vector has count entries even when a card fails to show: its place then holds null.
    // Callers can index it at once but must check the entry before using it.
    std::vector<QQuickItem*> shown;
    for (int i = 0; i < count; ++i) shown.push_back(ui.waitShown(QStringLiteral("stockCard%1").arg(i)));
    return shown;
  }
};

// Runs both cases on one controller, in order: save, hand over the answers, push the card page,
// check, go back, and again with two bills. The second round also shows that the first loss leaves
// nothing behind on the page.
TEST_P(InventoryBill, ALossShowsOneCardAndATransformTwoOutFirst) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("inventory-out-bill-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  InventoryController* stock = openMenu(ui);
  ASSERT_NE(stock, nullptr);

  const ReportCreateResponse loss = save(stockBill(QStringLiteral("OUT"), kCopper, 2.5));
  ASSERT_EQ(loss.statusCode, 200);
  ASSERT_TRUE(loss.report && loss.report->code);
  // The empty second answer is what makes this a loss with one card. The answers are set before
  // the push, so the page has its card when it opens.
  stock->setInventoryResponses(loss, {});
  Router::instance().push(QStringLiteral("/inventory-out-bill"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/inventory-out-bill")));
  EXPECT_EQ(Dependencies::instance().find<InventoryController>(), stock) << "the menu's controller";
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ออกบิล")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("stockCardPrint")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("fontSizeButton")), nullptr);
  ASSERT_NE(cards(ui, 1)[0], nullptr);
  // Checked after the wait for card 0, so a null here means there is no second card and not that
  // the page is still being drawn.
  EXPECT_EQ(ui.lastShown(QStringLiteral("stockCard1")), nullptr);
  const ReceiptLayout* card = stock->stockCard(0);
  ASSERT_NE(card, nullptr);
  // The expected code comes from the saved answer, not from a fixed text, since the service hands
  // it out. Line by line this rests on the ASSERT above that report and code are present.
  EXPECT_EQ(card->find(QStringLiteral("code"))->text, *loss.report->code);
  EXPECT_EQ(card->find(QStringLiteral("item.name"))->text, QStringLiteral("ทองแดงเส้นใหญ่"));
  ui.capture(png("inventory-out-bill-loss"));
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/inventory-menu")));
  EXPECT_EQ(Dependencies::instance().find<InventoryController>(), stock) << "the card leaves the menu's controller";

  const ReportCreateResponse out = save(stockBill(QStringLiteral("OUT"), kCopper, 3));
  ASSERT_EQ(out.statusCode, 200);
  // The id links the IN bill to this one. If it were empty, stockBill would take it for no outBill
  // and build an unlinked bill, so the case stops here instead.
  ASSERT_TRUE(out.report && out.report->id);
  // Brass 2.75 comes from copper 3: the two weights need not match for the save to succeed.
  const ReportCreateResponse in = save(stockBill(QStringLiteral("IN"), kBrass, 2.75, out.report->id));
  ASSERT_EQ(in.statusCode, 200);
  // Position matters: the OUT answer goes first and becomes card 0, the IN answer second and
  // becomes card 1.
  stock->setInventoryResponses(out, in);
  Router::instance().push(QStringLiteral("/inventory-out-bill"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/inventory-out-bill")));
  ASSERT_TRUE(ui.waitUntilSettled());
  const std::vector<QQuickItem*> both = cards(ui, 2);
  ASSERT_NE(both[0], nullptr);
  ASSERT_NE(both[1], nullptr);
  // Both corners are mapped to the scene, so the comparison holds whatever parents the two cards
  // have.
  EXPECT_LT(both[0]->mapToScene(QPointF()).y(), both[1]->mapToScene(QPointF()).y()) << "OUT first";
  EXPECT_EQ(stock->stockCard(0)->find(QStringLiteral("heading"))->text, QStringLiteral("สินค้าแปรสภาพออก"));
  EXPECT_EQ(stock->stockCard(1)->find(QStringLiteral("heading"))->text, QStringLiteral("สินค้าแปรสภาพเข้า"));
  EXPECT_EQ(stock->stockCard(1)->find(QStringLiteral("code"))->text, in.report->code.value_or(QString()));
  ui.capture(png("inventory-out-bill-transform"));
  // Scrolled down to the IN card.
  QQuickItem* preview = ui.findObject(QStringLiteral("stockCardPreview"));
  ASSERT_NE(preview, nullptr);
  // The furthest the preview can scroll. It is negative when the content is shorter than the view,
  // hence the outer max with 0 below. With a content of 1000 in a view of 600 it is 400, so a card
  // at 700 scrolls to 400; with a content of 500 it is -100 and the result is 0.
  const qreal bottom = preview->property("contentHeight").toReal() - preview->height();
  preview->setProperty("contentY", std::max<qreal>(0, std::min(bottom, both[1]->y())));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The scroll may stop at the bottom before the card reaches the top of the view, so the check
  // asks only that its top lies in the upper 60 percent: above 480 on a screen 800 high.
  EXPECT_LT(both[1]->mapToScene(QPointF()).y(), layout.height * 0.6) << "the IN card in view";
  ui.capture(png("inventory-out-bill-transform-in"));
}

// The photo tile has no screen of its own: its forms (loss-out, transform, the pack dialog) come later. The
// case places it as they do, over the stock menu's own controller and the app's photo chooser.
TEST_P(InventoryBill, ThePhotoTileOpensThePhotoSourceSheetAndACancelChangesNothing) {
  // Opens the menu first so that its controller exists before the tile's page is pushed over it.
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("upload-inventory-image-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  InventoryController* stock = openMenu(ui);
  ASSERT_NE(stock, nullptr);
  // The route must be added before the push. Its setup goes through the app's own inventory
  // binding, and the check after the push shows that this keeps the menu's controller in place
  // instead of making another. The directory macro has to be a string literal, because it is
  // joined to the file name at compile time.
  Router::instance().addRoute({QStringLiteral("/stock-photo-tile"), [] { inventoryController().registerController({}); },
                               QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/StockPhotoTilePage.qml"))});
  Router::instance().push(QStringLiteral("/stock-photo-tile"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/stock-photo-tile")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(Dependencies::instance().find<InventoryController>(), stock);
  QQuickItem* tile = ui.waitShown(QStringLiteral("stockPhotoTile"));
  ASSERT_NE(tile, nullptr);
  // The same 64 is expected in portrait and in landscape.
  EXPECT_EQ(tile->width(), 64);
  ui.capture(png("upload-inventory-image-button"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("uploadInventoryImageTap"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("imageSource_camera")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("imageSource_library")), nullptr);
  ui.capture(png("upload-inventory-image-sheet"));
  // The key goes to the window, as a real key press would, and not to the sheet's item.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  // The sheet needs some time to go, so its absence is waited for; only then do the checks below
  // speak of the state after the cancel.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("imageSource_camera")) == nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(stock->pickedImagePath().isEmpty()) << "a cancelled choice leaves the owner as it was";
  // Escape closed the sheet alone and did not also leave the page under it.
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/stock-photo-tile"));
}

// Runs each test once per layout, with the layout's name as the suffix of the test name. gtest
// wants such names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, InventoryBill, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::inventory_bill_test
