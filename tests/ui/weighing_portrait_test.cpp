// The weighing screen in the portrait layout, for real in a window: a new bill, the footer after two
// saved items, sell mode, the typed-quantity section, the offline banner and the held-bill panel.
#include <gtest/gtest.h>
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include <QDateTime>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "support/fake_shop_session.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_portrait_test {
namespace {

class WeighingHome : public FakeShopSession {
 public:
  bool isOfflineModeEnabled() const override { return offline; }
  std::optional<KivraUsersInfoResponse> deviceUser() const override {
    return KivraUsersInfoResponse(std::make_shared<const Json>(Json{{"device", "d"}, {"saleStaff", true}}));
  }
  QList<Product> bookmarkedProducts() const override {
    Product p;
    p.id = 501;
    p.materialId = 11;
    p.name = QStringLiteral("ทองแดง");
    p.unit = QStringLiteral("KG");
    p.price = 12.5;
    return {p};
  }
  bool offline = false;
};

std::shared_ptr<Weighing> item(double weight, const char* unit = "KG") {
  auto w = std::make_shared<Weighing>();
  w->materialId = 11;
  w->materialName = QStringLiteral("ทองแดง");
  w->unit = QString::fromLatin1(unit);
  w->weighingIn = weight;
  w->price = 12.5;
  return w;
}

// The item named `name` among the visual descendants of `root`.
QQuickItem* findIn(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name) return child;
    if (QQuickItem* found = findIn(child, name)) return found;
  }
  return nullptr;
}

// The first visible item below `root` whose text is `text`.
QQuickItem* findTextIn(QQuickItem* root, const QString& text) {
  if (!root) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child->isVisible() && child->property("text").toString() == text) return child;
    if (QQuickItem* found = findTextIn(child, text)) return found;
  }
  return nullptr;
}

// A held bill's creation time: the day of December 2026 and the hour.
QString at(int day, int hour) {
  return QString::number(QDateTime(QDate(2026, 12, day), QTime(hour, 0)).toMSecsSinceEpoch());
}

class WeighingPortrait : public ::testing::Test {
 protected:
  void SetUp() override {}
  // Opens "/weighing" in a portrait window (or the landscape layout in a 1280 x 720 one) and gives its
  // controller.
  WeighingController* openScreen(UiHarness& ui, const char* start, bool offline = false, bool landscape = false) {
    const QString name = QStringLiteral("weighing-%1-start-%2").arg(QString::fromLatin1(start), landscape ? QStringLiteral("1280x720") : QStringLiteral("portrait"));
    if (!(landscape ? ui.open(name, 1280, 720) : ui.open(name, 360, 690))) return nullptr;
    home = new WeighingHome;
    home->offline = offline;
    home->landscape = landscape;
    Dependencies::instance().replace<IShopSession>(home, {.permanent = true});
    Router::instance().push(QStringLiteral("/weighing"));
    if (!ui.waitUntilSettled()) return nullptr;
    return Dependencies::instance().isRegistered<WeighingController>() ? Dependencies::instance().find<WeighingController>()
                                                                        : nullptr;
  }
  // The card shows the text, and the text lies inside the card's box on screen.
  static void expectInside(const UiHarness& ui, const QString& text, const char* card) {
    QQuickItem* c = ui.findObject(QString::fromLatin1(card));
    ASSERT_NE(c, nullptr) << card;
    QQuickItem* t = findTextIn(c, text);
    ASSERT_NE(t, nullptr) << text.toStdString() << " in " << card;
    const QRectF textBox = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
    const QRectF cardBox = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
    EXPECT_TRUE(cardBox.adjusted(-1, -1, 1, 1).contains(textBox.center())) << text.toStdString() << " in " << card;
    EXPECT_TRUE(c->isVisible()) << card;
  }
  // Three held bills over two days in the panel, each text in its entry; a tap on the bill on screen
  // closes the panel and releases the page-closing guard.
  void heldBillPanelWithThreeBillsOverTwoDays(bool landscape) {
    UiHarness ui;
    WeighingController* w = openScreen(ui, "held", false, landscape);
    ASSERT_NE(w, nullptr);
    Report bill;
    bill.id = 2;
    bill.weighing = std::make_shared<WeighingList>(WeighingList{item(0)});
    w->setCurrentReport(bill);
    w->heldBills()->setSummaries({HeldBillSummary{1, QStringLiteral("WB-001"), at(15, 9), QStringLiteral("BUY"), 120.5,
                                     QStringLiteral("สมชาย"), {QStringLiteral("ทองแดง")}},
                     HeldBillSummary{2, QStringLiteral("WB-002"), at(15, 14), QStringLiteral("SELL"), std::nullopt,
                                     QStringLiteral("ไม่ระบุลูกค้า"), {QStringLiteral("ขวด")}},
                     HeldBillSummary{3, QStringLiteral("WB-003"), at(14, 18), QStringLiteral("BUY"), 7.0,
                                     QStringLiteral("สมหญิง"), {}}});
    ASSERT_TRUE(ui.waitForFrame());
    QQuickItem* button = ui.findObject(QStringLiteral("holdBillButton"));
    ASSERT_TRUE(button->isVisible());
    expectInside(ui, QStringLiteral("3"), "holdBillBadge");
    ASSERT_TRUE(ui.click(button));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("3 รายการ")) != nullptr; }, 5000));
    ASSERT_TRUE(ui.waitForFrame());
    EXPECT_TRUE(w->isPreventClosingPage());
    const QString shot = landscape ? QStringLiteral("weighing-held-bills-1280x720") : QStringLiteral("weighing-held-bills-portrait");
    expectInside(ui, QStringLiteral("วันที่ 15 ธันวาคม 2569"), "holdBillList");
    expectInside(ui, QStringLiteral("120.50 บาท"), "holdBillEntry_0");
    expectInside(ui, QStringLiteral("รายการปัจจุบัน"), "holdBillEntry_1");
    ui.capture(shot);
    // The landscape texts are larger: the last day may lie below the fold until the list scrolls.
    QMetaObject::invokeMethod(ui.findObject(QStringLiteral("holdBillList")), "positionViewAtEnd");
    ASSERT_TRUE(ui.waitForFrame());
    expectInside(ui, QStringLiteral("วันที่ 14 ธันวาคม 2569"), "holdBillList");
    expectInside(ui, QStringLiteral("WB-003"), "holdBillEntry_2");
    expectInside(ui, QStringLiteral("รายการปัจจุบัน"), "holdBillEntry_1");
    ui.capture(shot + QStringLiteral("-end"));

    // Tapping the bill on screen only closes the panel, which releases the guard. The hold button under
    // the list leaves less room: the row is scrolled into view first.
    QMetaObject::invokeMethod(ui.findObject(QStringLiteral("holdBillList")), "positionViewAtIndex", Q_ARG(int, 1), Q_ARG(int, 2));
    ASSERT_TRUE(ui.waitForFrame());
    ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("holdBillEntry_1"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isPreventClosingPage(); }, 5000));
    EXPECT_TRUE(ui.qmlWarnings().isEmpty());
  }
  WeighingHome* home = nullptr;
};

TEST_F(WeighingPortrait, ANewBillThenStateBAndSellMode) {
  UiHarness ui;
  WeighingController* w = openScreen(ui, "new");
  ASSERT_NE(w, nullptr);

  // A new bill: one save button, the customer card with its hint, no held-bill button.
  expectInside(ui, QStringLiteral("บันทึกรายการ"), "footerSaveItem");
  expectInside(ui, QStringLiteral("ระบุลูกค้า"), "customerSection");
  expectInside(ui, QStringLiteral("กำลังชั่งรายการที่ 1"), "weighingAppBar");
  EXPECT_FALSE(ui.findObject(QStringLiteral("holdBillButton"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("offlineBanner"))->isVisible());
  EXPECT_TRUE(ui.findObject(QStringLiteral("buySellSwitch"))->isVisible());
  ui.capture(QStringLiteral("weighing-new-bill-portrait"));

  // Two saved items and the third on the scale.
  Report bill;
  bill.id = 77;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(10), item(4), item(0)});
  bill.weighing->last()->weighingIn.reset();
  w->setCurrentReport(bill);
  w->setCurrentWeighingItemIndex(3);
  ASSERT_TRUE(ui.waitForFrame());
  expectInside(ui, QStringLiteral("รายการก่อนหน้า"), "footerPreviousItem");
  expectInside(ui, QStringLiteral("บันทึกรายการที่ 3"), "footerSaveItemAt");
  expectInside(ui, QStringLiteral("ออกบิล (2)"), "footerGenerateBill");
  expectInside(ui, QStringLiteral("กำลังชั่งรายการที่ 3"), "weighingAppBar");
  EXPECT_TRUE(ui.findObject(QStringLiteral("holdBillButton"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("buySellSwitch"))->isVisible()) << "no switch once the bill exists";
  ui.capture(QStringLiteral("weighing-state-b-portrait"));

  // Sell mode on a new bill: the bar and the blue buttons take the sell tint.
  Report fresh;
  fresh.weighing = std::make_shared<WeighingList>(WeighingList{item(0)});
  w->setCurrentReport(fresh);
  w->setCurrentWeighingItemIndex(1);
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_TRUE(ui.findObject(QStringLiteral("buySellSwitch"))->isVisible());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("buySellSwitch"))));
  EXPECT_TRUE(w->isSellingMode());
  EXPECT_TRUE(ui.findObject(QStringLiteral("materialPicker"))->isVisible()) << "the material choice is offered again";
  expectInside(ui, QStringLiteral("ทองแดง"), "materialPicker");
  expectInside(ui, QStringLiteral("ขาย"), "buySellSwitch");
  const QImage shot = ui.capture(QStringLiteral("weighing-sell-mode-portrait"));
  QQuickItem* bar = ui.findObject(QStringLiteral("weighingAppBar"));
  const QPointF probe = bar->mapToScene(QPointF(4, bar->height() / 2));
  const QColor tint = shot.pixelColor((probe * shot.devicePixelRatio()).toPoint());
  EXPECT_EQ(tint.name(), QStringLiteral("#77a1c7"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_F(WeighingPortrait, TheTypedQuantitySectionAndTheCustomerKeypad) {
  UiHarness ui;
  WeighingController* w = openScreen(ui, "typed");
  ASSERT_NE(w, nullptr);
  Report bill;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(0, "PIECE")});
  bill.weighing->last()->weighingIn.reset();
  w->setCurrentReport(bill);
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_TRUE(w->useInputWeightInstead());
  EXPECT_TRUE(ui.findObject(QStringLiteral("inputWeighingSection"))->isVisible());
  EXPECT_TRUE(ui.findObject(QStringLiteral("inputWeightField"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("scaleBox"))->isVisible());

  // The customer keypad types into the customer card.
  ASSERT_TRUE(ui.click(findIn(ui.findObject(QStringLiteral("customerSection")), QStringLiteral("sectionField"))));
  ASSERT_TRUE(ui.findObject(QStringLiteral("customerKeypad"))->isVisible());
  for (const char* key : {"keypadDigit_9", "keypadDigit_7"}) {
    QQuickItem* keypad = ui.findObject(QStringLiteral("customerKeypad"));
    ASSERT_TRUE(ui.click(findIn(keypad, QString::fromLatin1(key))));
  }
  expectInside(ui, QStringLiteral("08"), "customerSection");
  ui.capture(QStringLiteral("weighing-typed-quantity-portrait"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_F(WeighingPortrait, OfflineBanner) {
  UiHarness ui;
  WeighingController* w = openScreen(ui, "offline", true);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.waitForFrame());
  expectInside(ui, QStringLiteral("โหมดออฟไลน์"), "offlineBanner");
  EXPECT_FALSE(ui.findObject(QStringLiteral("holdBillButton"))->isVisible());
  ui.capture(QStringLiteral("weighing-offline-portrait"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_F(WeighingPortrait, HeldBillPanelWithThreeBillsOverTwoDays) { heldBillPanelWithThreeBillsOverTwoDays(false); }

// The texts of the visible items below `root`, joined by blanks.
QString shownTexts(QQuickItem* root) {
  QStringList texts;
  if (!root) return {};
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    const QString text = child->property("text").toString();
    if (!text.isEmpty()) texts << text;
    const QString inner = shownTexts(child);
    if (!inner.isEmpty()) texts << inner;
  }
  return texts.join(QLatin1Char(' '));
}

// The held-bill panel's fixture in both layouts shows one price in the price box beside the panel: the
// price rules' price of the line's material (none without one), never the line's stored price in one layout
// and the rules' in the other.
TEST_F(WeighingPortrait, TheHeldBillFixtureShowsOnePriceInBothLayouts) {
  struct Case {
    const char* name;
    bool withMaterial;
    const char* price;
  };
  const Case cases[] = {{"a line without its material", false, "0.00"}, {"a line of a priced material", true, "12.50"}};
  for (const Case& c : cases) {
    QStringList shown;
    for (const bool landscape : {false, true}) {
      UiHarness ui;
      WeighingController* w = openScreen(ui, "held-price", false, landscape);
      ASSERT_NE(w, nullptr);
      Report bill;
      bill.id = 2;
      auto line = item(0);
      if (c.withMaterial) {
        Product material = home->bookmarkedProducts().front();
        material.normalPrice = 12.5;
        line->product = material;
      }
      bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
      w->setCurrentReport(bill);
      w->heldBills()->setSummaries({HeldBillSummary{1, QStringLiteral("WB-001"), at(15, 9), QStringLiteral("BUY"), 120.5,
                                       QStringLiteral("สมชาย"), {QStringLiteral("ทองแดง")}}});
      ASSERT_TRUE(ui.waitForFrame());
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("holdBillButton"))));
      ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("1 รายการ")) != nullptr; }, 5000));
      ASSERT_TRUE(ui.waitForFrame());
      QQuickItem* box = ui.findObject(QStringLiteral("priceBox"));
      ASSERT_NE(box, nullptr) << c.name;
      ASSERT_TRUE(box->isVisible()) << c.name;
      const QString texts = shownTexts(box);
      const QRegularExpressionMatch figure = QRegularExpression(QStringLiteral("[0-9][0-9,]*\\.[0-9]{2}")).match(texts);
      ASSERT_TRUE(figure.hasMatch()) << c.name << ": " << texts.toStdString();
      shown << figure.captured();
      ui.capture(QStringLiteral("weighing-held-bills-price-%1-%2")
                     .arg(c.withMaterial ? QStringLiteral("material") : QStringLiteral("no-material"),
                          landscape ? QStringLiteral("1280x720") : QStringLiteral("portrait")));
      EXPECT_TRUE(ui.qmlWarnings().isEmpty());
    }
    EXPECT_EQ(shown, QStringList({QString::fromLatin1(c.price), QString::fromLatin1(c.price)})) << c.name;
  }
}

// The same panel over the landscape layout, its texts scaled to the window.
TEST_F(WeighingPortrait, HeldBillPanelInALandscapeWindow) { heldBillPanelWithThreeBillsOverTwoDays(true); }

// With photos taken at weighing, the camera box stands in the screen's column; a tap on it selects the
// camera section.
TEST_F(WeighingPortrait, TheCameraBoxShowsWhilePhotosAreTakenAtWeighing) {
  UiHarness ui;
  WeighingController* w = openScreen(ui, "camera");
  ASSERT_NE(w, nullptr);
  QQuickItem* box = ui.findObject(QStringLiteral("cameraBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isVisible()) << "no photos at weighing: no box";
  w->cameras()->setIsCameraEnabledOnWeighSetting(true);
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_TRUE(box->isVisible());
  EXPECT_TRUE(ui.findObject(QStringLiteral("cameraBoxPrompt"))->isVisible()) << "no camera connected yet";
  EXPECT_EQ(ui.findObject(QStringLiteral("cameraBoxFrame"))->property("color").value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(ui.findObject(QStringLiteral("cameraBoxDot"))->property("color").value<QColor>(), QColor(0xE5, 0x39, 0x35));
  EXPECT_GT(box->height(), 100);
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("cameraBoxFrame"))));
  // The tap's selection can land a frame later on a loaded machine.
  EXPECT_TRUE(ui.waitUntil([w] { return w->highlightCameraSection(); }));
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(QStringLiteral("weighing-camera-box-portrait"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace vantora::test::weighing_portrait_test
