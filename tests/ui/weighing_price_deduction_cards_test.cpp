// The material's price box and the deduction card of the weighing screen, in portrait and in landscape,
// on the app's own "/weighing" route: the box shows the price the item is billed at and a tap on it asks
// the manager PIN (or offers to cancel a manager price); the deduction card has its clear button, the
// breakdown link and the QC flag, whose result opens the QC result dialog. A PNG of each.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weighing_fixture.h"
#include "app/widget/dialog_host.h"
#include "dialog_waits.h"
#include "screen_geometry.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_price_deduction_cards_test {
namespace {

// Decodes the Thai literals as UTF-8; fromLatin1, used here for the plain ASCII names and prices,
// would turn each byte of a Thai letter into a character of its own.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Supplies only the signed-in device user; the branch and the landscape flag are filled in by
// openScreen, because they depend on the test case.
class CardsHome : public FakeShopSession {
 public:
  std::optional<KivraUsersInfoResponse> deviceUser() const override {
    return KivraUsersInfoResponse(std::make_shared<const Json>(Json{{"device", "d"}, {"saleStaff", true}}));
  }
};

// What the two suites share. It is no gtest fixture itself, so each suite can combine it with its
// own parameter type and only has to say through layout() which window it runs in. The helpers
// that find an item return null on failure, and the tests stop on that with ASSERT_NE.
class CardsScreen {
 protected:
  virtual ~CardsScreen() = default;
  virtual const ScreenLayout& layout() const = 0;
  // "/weighing" as the app registers it, over a home with QC on and the item weighing material 7.
  WeighingController* openScreen(UiHarness& ui, const char* what, const char* pricingType = "") {
    // The this-> is required: the local reference hides the member function of the same name from
    // its own initialiser onwards.
    const ScreenLayout& layout = this->layout();
    if (!ui.open(QStringLiteral("weighing-%1-start-%2").arg(QString::fromLatin1(what), QString::fromLatin1(layout.name)),
                 layout.width, layout.height))
      return nullptr;
    auto* home = new CardsHome;
    home->landscape = layout.landscape;
    Branch branch;
    branch.enableQC = true;
    // An empty pricing type leaves the branch's default in place instead of overwriting it with an
    // empty string.
    if (*pricingType) branch.pricingType = QString::fromLatin1(pricingType);
    home->branch = branch;
    // The session has to be in place before the route is pushed, so that the screen is built over
    // this home.
    Dependencies::instance().replace<IShopSession>(home, {.permanent = true});
    Router::instance().push(QStringLiteral("/weighing"));
    if (!ui.waitUntilSettled()) return nullptr;
    if (!Dependencies::instance().isRegistered<WeighingController>()) return nullptr;
    WeighingController* w = Dependencies::instance().find<WeighingController>();
    Report bill;
    // A bill with one blank item. Item indexes count from 1, so index 1 below is this item, and
    // the material is selected only once the item is current.
    bill.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
    w->setCurrentReport(bill);
    w->setCurrentWeighingItemIndex(1);
    w->setSelectedMaterialForCurrentWeighingItem(material(7));
    // The id has to be that of the material selected just above.
    w->unitPrices()->checkEditPriceExist(7);
    // Waits for a frame so that the tests start from a screen that already shows the bill; a frame
    // that never comes gives null like the other failures.
    return ui.waitForFrame() ? w : nullptr;
  }
  // The layout's name ends each picture name, so the portrait and landscape runs of one step do
  // not overwrite each other.
  QString shot(const char* what) const {
    return QStringLiteral("weighing-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(layout().name));
  }
  // The visible item named `name`, drawn inside the window.
  static QQuickItem* shown(UiHarness& ui, const char* name) {
    QQuickItem* item = ui.findObject(QString::fromLatin1(name));
    if (!item || !item->isVisible()) {
      // ADD_FAILURE records the reason and carries on, since the ASSERT macros cannot be used in a
      // function that returns a value.
      ADD_FAILURE() << name << (item ? " is hidden" : " is missing");
      return nullptr;
    }
    if (!inside(item, ui.view().contentItem())) {
      const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      ADD_FAILURE() << name << " lies outside the window: " << box.x() << "," << box.y() << " " << box.width() << "x"
                    << box.height();
      return nullptr;
    }
    return item;
  }
  // The visible item named `name` below `root`.
  static QQuickItem* namedBelow(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
      // Qt reports an item under a hidden parent as hidden too, so a match is really on show. A
      // hidden item with the right name does not end the search, which goes on below it and
      // through its siblings.
      if (child->isVisible() && child->objectName() == name) return child;
      if (QQuickItem* found = namedBelow(child, name)) return found;
    }
    return nullptr;
  }
  // Closes the dialog that shows `shownInIt` as its own code closes it; then its popup has gone.
  static void closeTopDialog(UiHarness& ui, QQuickItem* shownInIt) {
    // A guarded pointer, because closing may destroy the popup: it then reads as null, and the
    // last wait accepts either a destroyed or a hidden popup.
    QPointer<QQuickItem> popup = popupCardOf(shownInIt);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QMetaObject::invokeMethod(popup->parent(), "dismiss", Q_ARG(QString, QStringLiteral("other"))));
    // Waits for no open dialog at all, so this helper suits only a dialog that is open on its own.
    ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup || !popup->isVisible(); }, 15000));
    ASSERT_TRUE(ui.waitForFrame());
  }
};

// One pricing situation and the price expected for it. An unused setting is "" and not null,
// because the test checks the first character. The expected text has two decimals: a manager price
// entered as 18.5 is shown as 18.50.
struct PriceCase {
  // Becomes part of the gtest name and of the picture names, so it must be unique and hold only
  // letters, digits or underscores.
  const char* name;
  const char* pricingType;
  const char* customerGrade;  // "" for none
  bool sell;
  const char* managerPrice;  // "" for none
  const char* shown;         // the price in the box
};
// gtest calls this to print the parameter, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

// Material 7: normal 10.00, low 8.00, high 12.00, sell 15.00.
const PriceCase kPrices[] = {
    {"NormalPrice", "", "", false, "", "10.00"},
    {"SellPrice", "", "", true, "", "15.00"},
    {"CustomerRulePrice", "CUSTOMER", "VIP", false, "", "12.00"},
    {"ManagerPrice", "", "", false, "18.5", "18.50"},
};

class WeighingCards : public CardsScreen, public ::testing::TestWithParam<ScreenLayout> {
 protected:
  const ScreenLayout& layout() const override { return GetParam(); }
};

// Runs each layout with each price case; the first tuple element is the layout, the second the
// case.
class PriceBox : public CardsScreen, public ::testing::TestWithParam<std::tuple<ScreenLayout, PriceCase>> {
 protected:
  const ScreenLayout& layout() const override { return std::get<0>(GetParam()); }
};

TEST_P(PriceBox, ShowsTheBilledPriceAndATapAsksTheManager) {
    const PriceCase& c = std::get<1>(GetParam());
    UiHarness ui;
    WeighingController* w = openScreen(ui, (std::string("price-") + c.name).c_str(), c.pricingType);
    ASSERT_NE(w, nullptr);
    // Each row of kPrices uses at most one of the three settings below; NormalPrice uses none and
    // so expects the material's plain 10.00.
    if (c.sell) w->setIsSellingMode(true);
    if (*c.customerGrade) {
      Customer vip;
      vip.id = 3;
      vip.grade = QString::fromLatin1(c.customerGrade);
      w->setCustomer(vip);
    }
    // Saves the manager price directly on the controller, so no PIN prompt has to be passed before
    // the box is checked.
    if (*c.managerPrice) ASSERT_TRUE(w->unitPrices()->savePriceOfChangePriceDialog(QString::fromLatin1(c.managerPrice)));
    ASSERT_TRUE(ui.waitForFrame());

    QQuickItem* box = shown(ui, "priceBox");
    ASSERT_NE(box, nullptr);
    // Portrait writes "price / unit" on one line, landscape the price in bold above "baht/unit".
    const auto boxText = [&](const char* price) {
      const QString unit = w->getCurrentMaterialUnitTypeText();
      return layout().landscape ? QStringLiteral("<b>%1</b><br>").arg(QString::fromLatin1(price)) + u8("บาท/") + unit
                                : QString::fromLatin1(price) + QStringLiteral(" / ") + unit;
    };
    const QString text = boxText(c.shown);
    QQuickItem* label = findTextBelow(box, text);
    ASSERT_NE(label, nullptr) << text.toStdString();
    EXPECT_TRUE(inside(label, box));
    ui.capture(shot((std::string("price-box-") + c.name).c_str()));

    // A tap on the box: the manager's PIN, or with a manager price in use, its cancelling.
    ASSERT_TRUE(ui.click(box));
    if (*c.managerPrice) {
      QQuickItem* message = waitForOpenDialog(ui, QStringLiteral("dialogMessage"));
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(message->property("text").toString(), u8("ยกเลิกราคากำหนดเอง"));
      ui.capture(shot("price-box-cancel-manager-price"));
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
      ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
      EXPECT_FALSE(w->unitPrices()->isEditPrice()) << "the normal price again";
      ASSERT_TRUE(ui.waitForFrame());
      // 10.00 is right because the only row with a manager price buys, with no customer grade. A
      // new manager-price row in sell mode would need another figure here.
      EXPECT_NE(findTextBelow(box, boxText("10.00")), nullptr);
    } else {
      QQuickItem* prompt = waitForOpenDialog(ui, QStringLiteral("managerPinPrompt"));
      ASSERT_NE(prompt, nullptr) << "the manager PIN is asked";
      EXPECT_TRUE(w->unitPrices()->isPinCheckInProgress());
      ui.capture(shot((std::string("price-box-manager-pin-") + c.name).c_str()));
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogClose"))));
      ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
      // The PIN check has its own wait because its end is a separate state from the dialog's
      // closing; only then is it checked that no manager price was set.
      ASSERT_TRUE(QTest::qWaitFor([w] { return !w->unitPrices()->isPinCheckInProgress(); }, 15000));
      EXPECT_FALSE(w->unitPrices()->isEditPrice());
    }
    EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(WeighingCards, TheDeductionCardClearsShowsTheBreakdownAndTheQcResult) {
  UiHarness ui;
  WeighingController* w = openScreen(ui, "deduction");
  ASSERT_NE(w, nullptr);
  // One deduction is enough to bring out the breakdown link, which is hidden again when the list
  // is empty.
  DeductWeight dirt;
  dirt.name = u8("ดิน");
  dirt.type = QStringLiteral("PERCENT");
  dirt.volume = 5.0;
  dirt.count = 1;
  w->weightDeductions()->addCurrentWeightDeduction(dirt);
  ASSERT_TRUE(ui.waitForFrame());

  ui.capture(shot("deduction-card"));
  QQuickItem* card = shown(ui, "deductionSection");
  ASSERT_NE(card, nullptr);
  // Searching below the card, not the whole window, keeps an item of the same name elsewhere from
  // matching. Since only visible items are found, this also proves that the three parts are on
  // show.
  QQuickItem* link = namedBelow(card, QStringLiteral("deductionDetailsLink"));
  QQuickItem* flag = namedBelow(card, QStringLiteral("qcFlagBox"));
  QQuickItem* clear = namedBelow(card, QStringLiteral("clearDeductions"));
  for (QQuickItem* part : {link, flag, clear}) {
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(inside(part, card)) << part->objectName().toStdString();
  }

  // The breakdown link opens the deduction details.
  ASSERT_TRUE(ui.click(link));
  QQuickItem* title = waitForOpenDialog(ui, QStringLiteral("dialogTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), u8("รายละเอียดการหัก"));
  // The dialog must be gone before the next tap, and the check for zero open dialogs further down
  // relies on it.
  closeTopDialog(ui, title);

  // A flag without a result asks for QC.
  ASSERT_FALSE(w->isQcRequired());
  ASSERT_TRUE(ui.click(flag));
  EXPECT_TRUE(w->isQcRequired());
  // Without a result the tap only sets the request; no dialog may open.
  EXPECT_EQ(DialogHost::instance().openDialogs(), 0);
  ui.capture(shot("deduction-card-qc-requested"));

  // The clear button empties the deductions, and the link goes.
  ASSERT_TRUE(ui.click(clear));
  EXPECT_TRUE(w->weightDeductions()->getCurrentWeightDeductionList().isEmpty());
  ASSERT_TRUE(ui.waitForFrame());
  // Uses the pointer found earlier, since namedBelow skips hidden items and would return null
  // here.
  EXPECT_FALSE(link->isVisible());

  // A flag with a result opens the result.
  Report bill = w->currentReport();
  // Refers to the last item in this bill's list, so the result written through it is part of the
  // bill handed back to the controller below.
  Weighing& item = *bill.weighing->last();
  item.qcResultStatus = QStringLiteral("APPROVE");
  item.inspector = u8("สมศรี ตรวจดี");
  item.qcComment = u8("สะอาด ไม่มีสิ่งปน");
  item.deductVolume = 2.5;
  w->setCurrentReport(bill);
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_TRUE(ui.click(flag));
  QQuickItem* banner = waitForOpenDialog(ui, QStringLiteral("qcResultBanner"));
  ASSERT_NE(banner, nullptr) << "the QC result dialog";
  QQuickItem* popup = popupCardOf(banner);
  // The expected texts follow from the fields set above: APPROVE reads as passed, and the deducted
  // volume 2.5 appears with its unit.
  for (const QString& text : {u8("คุณภาพ : ผ่าน"), u8("ผู้ตรวจ : สมศรี ตรวจดี"), u8("สะอาด ไม่มีสิ่งปน"), u8("2.5 กก.")}) {
    QQuickItem* label = findTextBelow(popup, text);
    ASSERT_NE(label, nullptr) << text.toStdString();
    EXPECT_TRUE(inside(label, popup)) << text.toStdString();
  }
  EXPECT_EQ(banner->property("color").value<QColor>().name(), QStringLiteral("#2fa45b"));
  // The dialog takes half the window's width in landscape and all of it in portrait, within one
  // pixel; a landscape window 1280 wide would give 640.
  EXPECT_NEAR(popup->width(), GetParam().landscape ? GetParam().width / 2.0 : GetParam().width, 1.0);
  EXPECT_TRUE(w->isQcRequired()) << "opening the result leaves the request as it was";
  ui.capture(shot("qc-result-dialog"));
  closeTopDialog(ui, banner);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, WeighingCards, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });
// Every layout is crossed with the four price cases. The name generator joins both names with an
// underscore, ending for example in _SellPrice, so that each combination can be filtered by name.
INSTANTIATE_TEST_SUITE_P(Layouts, PriceBox,
                         ::testing::Combine(::testing::ValuesIn(kPortraitAndLandscape), ::testing::ValuesIn(kPrices)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace vantora::test::weighing_price_deduction_cards_test
