// The landscape weighing layout in a real window at the two landscape sizes of the shop's screens: a new
// bill, a bill with two saved items, sell mode, the typed-quantity section and the offline banner. A PNG of
// each; every named text must lie inside its card.
#include <gtest/gtest.h>

#include <QFont>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/helper/size_helper.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weighing_fixture.h"
#include "screen_geometry.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_landscape_test {
namespace {

// Shows the landscape weighing page over a real WeighingController that works on fake services,
// and checks which parts are visible, whether texts lie inside their cards and what taps do to the
// controller. A test fills the fake home first, then calls show(), which opens the window,
// registers a route, pushes it and returns the controller that the route's binding creates. Bills
// are set on that controller afterwards, and the page has to follow. Checks run in both
// directions: taps are read back from the controller, and changes made on the controller are read
// from the page. Pictures are taken after a short wait, so that they show finished animations.
QString u8(const char* text) { return QString::fromUtf8(text); }

struct Size {
  const char* name;
  int width;
  int height;
};
// GoogleTest finds this overload by the argument's type and uses it to name the parameter in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }
// The names become part of the routes, the picture names and the test names, so they must be
// distinct and use only characters that GoogleTest accepts in a test name.
const Size kSizes[] = {{"1280x720", 1280, 720}, {"1024x600", 1024, 600}};

// Adds two switches to the fixture's shop session. Both are plain fields that the overrides read
// at each call, so a test sets them by assignment before it shows the page.
class LandscapeHome : public WeighingMain {
 public:
  bool isOfflineModeEnabled() const override { return offline; }
  QList<DeductWeight> weighingDeductions() const override { return deductions; }
  bool offline = false;
  QList<DeductWeight> deductions;
};

DeductWeight deduction(qint64 id, const char* name, const char* type, double volume) {
  DeductWeight d;
  d.id = id;
  d.name = QString::fromUtf8(name);
  d.type = QString::fromLatin1(type);
  d.volume = volume;
  return d;
}

// Builds one line of a bill at the fixed price of 12.50. An empty weight stands for an item that
// has not been weighed yet. The name is set on the product and on the item alike, so both agree.
std::shared_ptr<Weighing> item(std::optional<double> in, const char* unit, qint64 id, const char* name) {
  auto w = std::make_shared<Weighing>();
  Product p = material(id, unit);
  p.name = QString::fromUtf8(name);
  w->product = p;
  w->materialId = id;
  w->materialName = p.name;
  w->unit = QString::fromLatin1(unit);
  w->price = 12.5;
  w->weighingIn = in;
  return w;
}

// The demo shop's catalogue: two categories, bookmarked paper.
QList<ProductCategory> catalogue() {
  QList<ProductCategory> list;
  ProductCategory paper;
  paper.categoryId = 1;
  paper.categoryName = u8("กระดาษ");
  QList<Product> papers;
  const char* names[] = {"กระดาษขาว", "กระดาษลัง", "กระดาษรวม", "หนังสือพิมพ์", "สมุด", "กล่องนม"};
  // The ids run from 11 to 16 and only the first four materials are bookmarked. The last two are
  // therefore missing from the popular view, which the new-bill test relies on. The ids 11, 12 and
  // 21 match the items of the two-item bill.
  for (int i = 0; i < 6; ++i) {
    Product p = material(11 + i);
    p.name = QString::fromUtf8(names[i]);
    p.bookmark = i < 4;
    papers << p;
  }
  paper.materialList = papers;
  ProductCategory plastic;
  plastic.categoryId = 2;
  plastic.categoryName = u8("พลาสติก");
  Product pet = material(21);
  pet.name = u8("ขวด PET");
  pet.bookmark = true;
  plastic.materialList = QList<Product>{pet};
  list << paper << plastic;
  return list;
}

class WeighingLandscape : public ::testing::TestWithParam<Size> {
 protected:
  // Pushes the layout over a controller on the fakes; the caller shapes the bill afterwards.
  WeighingController* show(UiHarness& ui, const char* variant) {
    // Failures are reported by returning null, because ASSERT macros cannot be used in a function
    // that returns a value; each caller asserts on the pointer.
    const Size& size = GetParam();
    if (!ui.open(QStringLiteral("weighing-landscape-%1-%2-start").arg(QString::fromLatin1(variant), QString::fromLatin1(size.name)),
                 size.width, size.height))
      return nullptr;
    WeighingControllerServices s;
    // The services refer to the fixture's members and do not own them. The route's binding below
    // keeps its own copy of the struct, but the fakes behind the pointers stay the same ones the
    // test changes.
    s.main = [this]() -> IShopSession* { return &home; };
    s.dialogs = &dialogs;
    s.scale = &scale;
    s.savedScales = [] { return std::optional<std::vector<Json>>(std::vector<Json>{scaleMap("เครื่องชั่ง 1", true)}); };
    s.connectivity = []() -> QCoro::Task<ConnectivityKind> { co_return ConnectivityKind::Ethernet; };
    s.languageCode = [] { return QStringLiteral("th"); };
    s.navigator = &navigation;
    // The variant and the size make the path different for each test and size. The Router is
    // shared by the whole process, so a push must not match a route whose binding holds the
    // pointers of another test's fixture.
    const QString route = QStringLiteral("/weighing-landscape-%1-%2").arg(QString::fromLatin1(variant), QString::fromLatin1(size.name));
    Router::instance().addRoute({route,
                                 [s] {
                                   // Only registers how to build the controller; it is created
                                   // when it is first looked up.
                                   Dependencies::instance().lazyPut<WeighingController>(
                                       [s] { return new WeighingController(s); });
                                 },
                                 QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/WeighingLandscapePage.qml"))});
    Router::instance().push(route);
    if (!ui.waitUntilSettled()) return nullptr;
    return Dependencies::instance().find<WeighingController>();
  }

  // Names a picture after the state and the window size. The variant need not be the one given to
  // show(): the new-bill test also takes pictures of its deductions and its scale picker.
  QString shot(const char* variant) const {
    return QStringLiteral("weighing-landscape-%1-%2").arg(QString::fromLatin1(variant), QString::fromLatin1(GetParam().name));
  }

  // Uses EXPECT, so one misplaced text does not end the test and the remaining cards are still
  // checked. The card's name is read as UTF-8 because some object names contain Thai text.
  void expectInside(UiHarness& ui, const QString& text, const char* card) {
    QQuickItem* label = ui.findText(text);
    EXPECT_NE(label, nullptr) << text.toStdString();
    EXPECT_TRUE(inside(label, ui.findObject(QString::fromUtf8(card)))) << text.toStdString() << " in " << card;
  }

  // GoogleTest builds a new fixture for each test, so changes to these fakes do not carry over to
  // the next one. The controller reaches them through the services set up in show().
  LandscapeHome home;
  FakeDialogs dialogs;
  RecordingNavigator navigation = weighingNavigation();
  FakeScaleUtils scale;
};

// Follows a cashier's path on one bill: popular materials, all materials, a chosen material, a
// deduction tapped twice, then the scale picker. The steps build on each other; the deduction
// card, for example, opens its grid only once a material is chosen.
TEST_P(WeighingLandscape, ANewBillOpensOnThePopularMaterials) {
  home.categories = catalogue();
  home.deductions = {deduction(1, "ถุง", "VOLUME", 0.5), deduction(2, "ขวด", "PERCENT", 2.0)};
  UiHarness ui;
  WeighingController* w = show(ui, "new-bill");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.waitForFrame());
  expectInside(ui, u8("ระบุสินค้า*"), "productCard");
  expectInside(ui, u8("ระบุลูกค้า"), "customerCard");
  expectInside(ui, u8("หักน้ำหนัก"), "deductionCard");
  // A one-time bill has the item-by-item footer at the foot of the right panel.
  EXPECT_TRUE(inside(ui.findObject(QStringLiteral("oneTimedFooter")), ui.findObject(QStringLiteral("rightPanel"))));
  // The button exists on this page but stays hidden, because a one-time bill is saved through the
  // footer.
  EXPECT_FALSE(ui.findObject(QStringLiteral("saveButton"))->isVisible());
  expectInside(ui, u8("กระดาษขาว"), "productHotMenu");
  EXPECT_EQ(ui.findText(u8("สมุด")), nullptr) << "not bookmarked: hidden on the popular view";
  QQuickItem* banner = ui.findObject(QStringLiteral("offlineBanner"));
  EXPECT_TRUE(!banner || !banner->isVisible()) << "online: no banner";
  QTest::qWait(400);  // the switch and colour animations end
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("new-bill"));
  // The switch goes to every material.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("materialPopularSwitch"))));
  EXPECT_NE(ui.findText(u8("สมุด")), nullptr);
  expectInside(ui, u8("ทั้งหมด"), "productHotMenu");
  // A tap on a tile puts the material on the item.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("materialTile_กระดาษลัง"))));
  // Read from the controller, which shows that the tap reached the bill; the next check shows that
  // the card followed.
  EXPECT_EQ(w->productNameText(), u8("กระดาษลัง"));
  expectInside(ui, u8("กระดาษลัง"), "productCard");
  // With a material the deduction card opens its grid; two taps on one deduction count 2.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("deductionCard"))));
  // Opening one grid must close the other: the deductions take over from the materials.
  EXPECT_TRUE(ui.findObject(QStringLiteral("deductionHotMenu"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("productHotMenu"))->isVisible());
  // The grid slides in: tap its cell once it stands still.
  QQuickItem* bag = ui.findObject(QStringLiteral("deduction_ถุง"));
  ASSERT_NE(bag, nullptr);
  ASSERT_TRUE(ui.waitUntilStill(bag));
  ASSERT_TRUE(ui.click(bag));
  // The first tap must be on screen as 1 before the second is sent, so that the two are counted as
  // separate taps and end at 2.
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("1")) != nullptr; }, 5000));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("deduction_ถุง"))));
  EXPECT_TRUE(ui.findObject(QStringLiteral("deductionBadge_ถุง"))->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("2")) != nullptr; }, 5000));
  expectInside(ui, QStringLiteral("2"), "deductionHotMenu");
  // The other deduction was never tapped, so it carries no badge.
  EXPECT_FALSE(ui.findObject(QStringLiteral("deductionBadge_ขวด"))->isVisible());
  QTest::qWait(400);
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("deductions"));
  // The scale box opens the saved-scale grid: the default scale carries "Main".
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("scaleSection"))));
  EXPECT_TRUE(ui.findObject(QStringLiteral("scaleHotMenu"))->isVisible());
  // The grid lays its cells out once it has its width.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // The button is looked up again on every round, since it may not exist yet when the waiting
    // starts.
    QQuickItem* button = ui.findObject(u8("deviceButton_เครื่องชั่ง 1"));
    return button && button->width() > 0;
  }, 5000));
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("scale-picker"));
  expectInside(ui, u8("เลือกเครื่องชั่ง"), "scaleHotMenu");
  expectInside(ui, u8("เครื่องชั่ง 1"), "deviceButton_เครื่องชั่ง 1");
  expectInside(ui, QStringLiteral("Main"), "deviceButton_เครื่องชั่ง 1");
  // A broken binding can leave the visible texts intact, so any warning from QML during the test
  // fails it as well.
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(WeighingLandscape, StateBAfterTwoItemsShowsTheEarlierItemGrey) {
  home.categories = catalogue();
  UiHarness ui;
  WeighingController* w = show(ui, "state-b");
  ASSERT_NE(w, nullptr);
  Report bill = w->currentReport();
  // Two weighed items and a third without a weight, which is the item still open. That is why the
  // index menu below counts two and adds up only the first two weights.
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(120.0, "KG", 11, "กระดาษขาว"),
                                                              item(35.5, "KG", 21, "ขวด PET"),
                                                              item(std::nullopt, "KG", 12, "กระดาษลัง")});
  w->setCurrentReport(bill);
  // Item positions count from 1: position 1 is the white paper of 120.00, and the tap on indexRow2
  // further down moves to the PET bottles of 35.5.
  w->setCurrentWeighingItemIndex(1);
  w->setIsCurrentlyOneTimedEditingMode(true);
  w->landscapeTap(WeighingController::LandscapeTap::Scale);  // the item-index menu while correcting
  ASSERT_TRUE(ui.waitForFrame());
  expectInside(ui, u8("กระดาษขาว"), "productCard");
  expectInside(ui, QStringLiteral("120.00"), "scaleSection");
  expectInside(ui, u8("รวม 2 รายการ"), "indexHotMenu");
  expectInside(ui, QStringLiteral("1943.75"), "indexHotMenu");  // (120 + 35.5) x 12.50, no grouping
  QTest::qWait(400);  // the switch and colour animations end
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("state-b"));
  // A tap on a row selects that item: the controller's index goes from 1 to 2 and the product card
  // changes with it.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("indexRow2"))));
  EXPECT_EQ(w->currentWeighingItemIndex(), 2);
  expectInside(ui, u8("ขวด PET"), "productCard");
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(WeighingLandscape, SellModeTintsAndShowsThePackSection) {
  // The bill is to start as a weigh-in, and by staff who may sell, so both values are set on the
  // home before show() builds the controller.
  home.weighType = ReportWeighType::IN;
  home.rights = Json{{"device", "d"}, {"saleStaff", true}};
  UiHarness ui;
  WeighingController* w = show(ui, "sell");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.waitForFrame());
  // Checked before the switch is tapped, so that the card seen afterwards is known to come from
  // sell mode.
  EXPECT_FALSE(ui.findObject(QStringLiteral("packCard"))->isVisible()) << "buy mode has no pack";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("scaleBuySellSwitch"))));
  EXPECT_TRUE(w->isSellingMode());
  EXPECT_TRUE(ui.findObject(QStringLiteral("packCard"))->isVisible());
  expectInside(ui, u8("ระบุแพ็ค"), "packCard");
  expectInside(ui, u8("ระบุผู้ซื้อ*"), "customerCard");
  expectInside(ui, u8("ขาย"), "scaleSection");
  EXPECT_TRUE(ui.findObject(QStringLiteral("vehicleToggle"))->isVisible());
  // A weigh-in has the single save button, grey until the controller allows saving.
  QQuickItem* save = ui.findObject(QStringLiteral("saveButton"));
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isVisible());
  EXPECT_FALSE(save->isEnabled()) << "no scale, no truck";
  expectInside(ui, u8("บันทึก"), "rightPanel");
  QQuickItem* footer = ui.findObject(QStringLiteral("oneTimedFooter"));
  // The footer may be absent or present but hidden; either is right for a weigh-in.
  EXPECT_TRUE(!footer || !footer->isVisible());
  QTest::qWait(400);  // the switch and colour animations end
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("sell"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Needs no catalogue, because the item set on the bill brings its own material.
TEST_P(WeighingLandscape, ACountedMaterialShowsTheTypedQuantitySection) {
  UiHarness ui;
  WeighingController* w = show(ui, "typed-quantity");
  ASSERT_NE(w, nullptr);
  Report bill = w->currentReport();
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(std::nullopt, "PIECE", 31, "ขวดแก้ว")});
  w->setCurrentReport(bill);
  w->setCurrentWeighingItemIndex(1);
  // The item is counted in pieces and has no weight yet, and for it the controller must ask for a
  // typed quantity. The page is inspected only after this holds.
  ASSERT_TRUE(w->useInputWeightInstead());
  ASSERT_TRUE(ui.waitForFrame());
  QQuickItem* plus = ui.findObject(QStringLiteral("inputIncrease"));
  ASSERT_NE(plus, nullptr);
  EXPECT_TRUE(plus->isEnabled());
  ASSERT_TRUE(ui.click(plus));
  ASSERT_TRUE(ui.click(plus));
  // Each tap adds one, so two taps on an item without a quantity give 2.0.
  EXPECT_EQ(w->userInputWeight(), 2.0);
  QQuickItem* field = ui.findObject(QStringLiteral("inputWeightField"));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(inside(field, ui.findObject(QStringLiteral("inputValueBox"))));
  QQuickItem* digits = ui.findObject(QStringLiteral("scaleDigits"));
  EXPECT_TRUE(!digits || !digits->isVisible()) << "the scale box is replaced";
  QTest::qWait(400);  // the switch and colour animations end
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("typed-quantity"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(WeighingLandscape, OfflineShowsTheRedBannerAboveBothPanels) {
  home.offline = true;
  home.categories = catalogue();
  UiHarness ui;
  WeighingController* w = show(ui, "offline");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.waitForFrame());
  QQuickItem* banner = ui.findObject(QStringLiteral("offlineBanner"));
  ASSERT_NE(banner, nullptr);
  expectInside(ui, u8("โหมดออฟไลน์"), "offlineBanner");
  // The banner and the panels are compared in scene coordinates, as they need not share a parent.
  const QRectF bannerRect = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
  for (const char* panel : {"leftPanel", "rightPanel"}) {
    QQuickItem* p = ui.findObject(QString::fromLatin1(panel));
    ASSERT_NE(p, nullptr);
    // Half a pixel is allowed for rounding: with the banner's lower edge at 40, a panel starting
    // at 39.5 passes and one at 39.4 fails.
    EXPECT_GE(p->mapToScene(QPointF(0, 0)).y() + 0.5, bannerRect.bottom()) << panel;
  }
  QTest::qWait(400);  // the switch and colour animations end
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(shot("offline"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The design units follow the window the app runs in: texts and boxes grow with it, and a resized window
// takes the new sizes while its texts stay inside their cards.
TEST_P(WeighingLandscape, TheSizesFollowTheWindow) {
  home.categories = catalogue();
  UiHarness ui;
  WeighingController* w = show(ui, "scaled");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.waitForFrame());
  // Reads the size from the live item at each call, so it follows a resize. A missing item gives
  // 0, which fails the comparison below instead of reading through a null pointer.
  const auto bodyPixels = [&ui] {
    QQuickItem* text = ui.findObject(QStringLiteral("customerCard_text"));
    return text ? text->property("font").value<QFont>().pixelSize() : 0;
  };
  struct Window {
    int width;
    int height;
  };
  const Size& size = GetParam();
  // The first pass checks the window as it was opened, the second at three quarters of it:
  // 1280x720 becomes 960x540 and 1024x600 becomes 768x450.
  for (const Window window : {Window{size.width, size.height}, Window{size.width * 3 / 4, size.height * 3 / 4}}) {
    SCOPED_TRACE(window.width);
    if (window.width != size.width) {
      ui.view().resize(window.width, window.height);
      // A resize takes effect through the event loop, so the new width is waited for, and then a
      // frame drawn with it.
      ASSERT_TRUE(QTest::qWaitFor([&] { return ui.view().width() == window.width; }, 2000));
      ASSERT_TRUE(ui.waitForFrame());
    }
    EXPECT_DOUBLE_EQ(SizeHelper::windowSize().width(), window.width);
    EXPECT_DOUBLE_EQ(SizeHelper::unitWidth(), window.width / 360.0);
    // The body text of a wide window is 6 design units of its width.
    EXPECT_NEAR(bodyPixels(), 6.0 * window.width / 360.0, 1.0);
    expectInside(ui, u8("ระบุลูกค้า"), "customerCard");
    expectInside(ui, u8("ระบุสินค้า*"), "productCard");
    expectInside(ui, u8("กระดาษขาว"), "productHotMenu");
  }
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Six tests at two sizes make twelve runs, each with the size at the end of its name.
INSTANTIATE_TEST_SUITE_P(Sizes, WeighingLandscape, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_landscape_test
