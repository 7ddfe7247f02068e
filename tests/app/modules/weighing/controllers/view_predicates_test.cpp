// What the weighing screen's views show and enable: sections by weigh type, the footer and the title, the
// held-bill button and panel, the keypads, the pickers and the item-index rows.
#include "weighing_fixture.h"

#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/section_rules.h"
#include "app/modules/weighing/controllers/vehicle_search_menus.h"
#include "app/shared/repositories/key_value_container.h"

#include <QDateTime>
#include <QMetaProperty>
#include <QTimeZone>

namespace vantora::test::views {
namespace {

// The home controller with the switches and lists the views read.
class ViewHome : public WeighingMain {
 public:
  // The tests start in portrait; the QC result test switches to landscape before it opens the
  // controller.
  ViewHome() { landscape = false; }
  bool isOfflineModeEnabled() const override { return offline; }
  QList<Product> bookmarkedProducts() const override { return bookmarks; }
  QList<DeductWeight> weighingDeductions() const override { return deductions; }
  bool offline = false;
  QList<Product> bookmarks;
  QList<DeductWeight> deductions;
};

// A controller whose item-saving and submission operations are stand-ins that count their calls.
class CountingController : public WeighingController {
  Q_OBJECT
 public:
  using WeighingController::WeighingController;
  using WeighingController::billRemarks;
  using WeighingController::deductionPresets;
  using WeighingController::qcRemarks;
  // Counts the call and ends without running the base operation, so the bill on screen stays as
  // the test set it.
  QCoro::Task<> newWeighing() override {
    ++saves;
    co_return;
  }
  // Keeps the argument of each call in order, so a test can check both how often the bill was
  // submitted and in which form.
  QCoro::Task<> submitBill(bool oneTimed) override {
    submits << oneTimed;
    co_return;
  }
  // Sets the inherited flag directly, so a test can reach the saved state without going through
  // newWeighing, which is only a counter here.
  void markSaved() { hasSavedWeighingItem_ = true; }
  int saves = 0;
  QList<bool> submits;
};

// Leaving the price out gives 5.0, while passing nullopt gives a line without a price. No product
// is attached, only the id, name and unit, so tests of rules that need the product set it
// themselves.
std::shared_ptr<Weighing> line(std::optional<double> weighingIn, std::optional<double> price = 5.0,
                               std::optional<double> deduct = std::nullopt) {
  auto w = std::make_shared<Weighing>();
  w->materialId = 7;
  w->materialName = QStringLiteral("ขวดพลาสติก");
  w->unit = QStringLiteral("KG");
  w->weighingIn = weighingIn;
  w->price = price;
  if (deduct) {
    w->deductName = QStringLiteral("ถุง");
    w->deductVolume = *deduct;
  }
  return w;
}

// Each line weighs 10.0 at a price of 5.0. The list is shared by pointer, so lines can still be
// changed through the report after this returns.
Report billOf(int items) {
  Report r;
  r.weighing = std::make_shared<WeighingList>();
  for (int i = 0; i < items; ++i) r.weighing->append(line(10.0));
  return r;
}

class ViewPredicates : public WeighingFixture {
 protected:
  // The close posts a step that reads the home controller: it runs before this fixture goes.
  void TearDown() override {
    close();
    Running<void>::settle();
  }
  // Copies the weigh type, the one-time kind and the rights from home into view, because the
  // controller is given view as its home controller. They must therefore be set on home before
  // this call, while view's own fields are set on view directly. A second call replaces the
  // controller, so tests that reopen close the first one beforehand.
  CountingController& openView() {
    WeighingControllerServices s = services();
    s.main = [this]() -> IShopSession* { return &view; };
    view.weighType = home.weighType;
    view.oneTime = home.oneTime;
    view.rights = home.rights;
    counting = new CountingController(std::move(s));
    // The base fixture's pointer takes ownership here; counting stays a plain alias that gives
    // access to the counters.
    controller.reset(counting);
    // Comes last, since the controller must be in its final place before its start-up steps run.
    LifecycleAccess::start(*counting);
    return *counting;
  }
  // Belongs to the derived fixture and so is destroyed before the members of the base, the
  // controller among them. This is why the controller has to be closed in TearDown.
  ViewHome view;
  CountingController* counting = nullptr;
};

// ---- the QC result of the current line ---------------------------------------------------------------

struct QcResultCase {
  const char* name;
  const char* status;  // what the flag shows
  // An absent text is shown as a dash, but a text that is present and empty stays empty, as the
  // comment of the StillChecked case shows.
  std::optional<const char*> inspector, comment;
  std::optional<double> deductVolume;
  QStringList photos;
  const char* title;
  const char* color;
  const char* inspectorShown;
  const char* commentShown;
  const char* deductionShown;
};

// GoogleTest finds this by argument type and prints the case name in its messages instead of a
// dump of the object's bytes.
void PrintTo(const QcResultCase& c, std::ostream* os) { *os << c.name; }

class QcResultArguments : public ViewPredicates, public ::testing::WithParamInterface<QcResultCase> {};

// The status goes both into the item and into the call, as a tap on the flag would pass it. Every
// field is filled in before the report is handed to the controller.
TEST_P(QcResultArguments, OfTheCurrentLine) {
  const QcResultCase& c = GetParam();
  view.landscape = true;
  CountingController& w = openView();
  Report bill = billOf(1);
  Weighing& item = *bill.weighing->first();
  item.qcResultStatus = QString::fromLatin1(c.status);
  if (c.inspector) item.inspector = QString::fromUtf8(*c.inspector);
  if (c.comment) item.qcComment = QString::fromUtf8(*c.comment);
  item.deductVolume = c.deductVolume;
  item.qcImageUrls = std::make_shared<QList<QString>>(c.photos);
  w.setCurrentReport(bill);
  // Item indexes count from 1, so this selects the line returned by first().
  w.setCurrentWeighingItemIndex(1);

  w.openQcResult(QString::fromLatin1(c.status));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, QStringLiteral("QcResult"));
  const QVariantMap a = dialogs.opened()[0].arguments;
  EXPECT_EQ(a.value("title").toString(), QString::fromUtf8(c.title));
  EXPECT_EQ(a.value("color").toString(), QString::fromLatin1(c.color));
  EXPECT_EQ(a.value("inspector").toString(), QString::fromUtf8(c.inspectorShown));
  EXPECT_EQ(a.value("comment").toString(), QString::fromUtf8(c.commentShown));
  EXPECT_EQ(a.value("deduction").toString(), QString::fromUtf8(c.deductionShown));
  EXPECT_EQ(a.value("imageUrls").toStringList(), c.photos);
  EXPECT_TRUE(a.value("landscape").toBool());
  // Ends the open dialog, so the flow waiting for it can finish before the fixture is taken down.
  dialogs.finish(QVariant());
}

// Each status has its own title and colour, and PENDING takes white. The deduction keeps at least
// one decimal and no padding beyond that: 10.0 stays "10.0" and 2.25 stays "2.25".
INSTANTIATE_TEST_SUITE_P(
    Statuses, QcResultArguments,
    ::testing::Values(
        QcResultCase{"Approved", "APPROVE", "สมศรี", "สะอาด", 2.5, {"http://127.0.0.1/qc/1.jpg", "http://127.0.0.1/qc/2.jpg"},
                     "คุณภาพ : ผ่าน", "#2FA45B", "สมศรี", "สะอาด", "2.5 กก."},
        QcResultCase{"Observed", "OBSERVE", "สมศรี", std::nullopt, 10.0, {}, "คุณภาพ : มีข้อสังเกต", "#FAE705", "สมศรี", "-",
                     "10.0 กก."},
        QcResultCase{"RejectedWithoutInspector", "REJECT", std::nullopt, std::nullopt, 2.25, {}, "คุณภาพ : ไม่ผ่าน",
                     "#FF6C6C", "-", "-", "2.25 กก."},
        QcResultCase{"StillChecked", "PENDING", std::nullopt, "", std::nullopt, {}, "คุณภาพ : อยู่ระหว่างการตรวจสอบ",
                     "#FFFFFF", "-", "", "-"}),  // no deduction: a dash, not a bare unit
    [](const auto& info) { return std::string(info.param.name); });

// Blank means no status whether the text is empty or only spaces. The loop tries both and expects
// that no dialog was opened by either.
TEST_F(ViewPredicates, AFlagWithoutAStatusOpensNoResult) {
  CountingController& w = openView();
  w.setCurrentReport(billOf(1));
  for (const char* blank : {"", "  "}) w.openQcResult(QString::fromLatin1(blank));
  EXPECT_TRUE(dialogs.opened().empty());
}

// ---- sections per weigh type -------------------------------------------------------------------------

struct SectionCase {
  const char* name;
  ReportWeighType type;
  int oneTime;
  bool continuous;
  bool weighingIn;  // with one saved line
  bool camera;
  bool product;
  bool vehicleWeightLine;
  bool vehicleToggle;
  const char* title;
};

class SectionsByType : public ViewPredicates, public ::testing::WithParamInterface<SectionCase> {};

// The weigh type, the one-time kind and the route argument are all in place before openView, so
// the controller starts with them. One line is on the bill in every case.
TEST_P(SectionsByType, ShowWhatTheWeighTypeAsks) {
  const SectionCase& c = GetParam();
  home.weighType = c.type;
  home.oneTime = c.oneTime;
  navigation.routeArguments = QVariantMap{{QStringLiteral("isContinuous"), c.continuous}};
  WeighingController& w = openView();
  w.setCurrentReport(billOf(1));
  EXPECT_EQ(w.weighingInVisible(), c.weighingIn);
  EXPECT_EQ(w.cameraBoxVisible(), c.camera);
  EXPECT_EQ(w.productSectionVisible(), c.product);
  EXPECT_EQ(w.vehicleWeightLineVisible(), c.vehicleWeightLine);
  EXPECT_EQ(w.vehicleToggleVisible(), c.vehicleToggle);
  EXPECT_EQ(w.getTitle(), QString::fromUtf8(c.title));
}

// Among the weigh-in cases, kinds 2 and 3 hide the camera and the product, while kind 1 keeps both
// and adds the vehicle weight line. The continuous route argument changes the title and removes
// the vehicle toggle that a single weigh-in shows. Only the weigh-out case shows the weigh-in
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionsByType,
    ::testing::Values(
        SectionCase{"OneTime", ReportWeighType::ONE_TIME, 0, false, false, true, true, false, false, "กำลังชั่งรายการที่ 1"},
        SectionCase{"InContinuous", ReportWeighType::IN, 0, true, false, true, true, false, false, "ชั่งต่อเนื่อง"},
        SectionCase{"InOnce", ReportWeighType::IN, 0, false, false, true, true, false, true, "ชั่งเข้า"},
        SectionCase{"InNoProductType2", ReportWeighType::IN, 2, false, false, false, false, true, true, "ชั่งเข้า"},
        SectionCase{"InNoProductType3", ReportWeighType::IN, 3, false, false, false, false, true, true, "ชั่งเข้า"},
        SectionCase{"InVehicleType1", ReportWeighType::IN, 1, false, false, true, true, true, true, "ชั่งเข้า"},
        SectionCase{"Out", ReportWeighType::OUT, 0, false, true, true, true, false, false, "ชั่งออก"},
        SectionCase{"InOutOnly", ReportWeighType::IN_OUT_ONLY, 0, false, false, true, true, true, true, "ชั่งเข้า"}),
    [](const auto& info) { return std::string(info.param.name); });

// Kind 3 has no text at all. Kind 1 shows 0 until a truck is chosen, and then its 1250.5 with a
// grouping comma and no padded second decimal.
TEST_F(ViewPredicates, VehicleWeightLineIsEmptyForTypeThreeAndReadsTheCarOtherwise) {
  home.weighType = ReportWeighType::IN;
  home.oneTime = 3;
  WeighingController& w = openView();
  EXPECT_EQ(w.vehicleWeightText(), QString());
  // The first controller is closed before another is opened; its reference must not be used after
  // this.
  close();
  home.oneTime = 1;
  WeighingController& again = openView();
  EXPECT_EQ(again.vehicleWeightText(), QStringLiteral("น้ำหนักรถเปล่า 0"));
  again.applyTruckSelection(4, QStringLiteral("70-1234"), TruckResultModel{.id = 4, .fullLicense = QStringLiteral("70-1234"), .weight = 1250.5});
  EXPECT_EQ(again.vehicleWeightText(), QStringLiteral("น้ำหนักรถเปล่า 1,250.5"));
}

// The weight gets a grouping comma and always two decimals here, so 1234.5 becomes 1,234.50,
// unlike the vehicle weight, which keeps the single decimal.
TEST_F(ViewPredicates, WeighInLineShowsTheFirstLinesWeightInKilograms) {
  home.weighType = ReportWeighType::OUT;
  WeighingController& w = openView();
  Report r = billOf(1);
  r.weighing->at(0)->weighingIn = 1234.5;
  w.setCurrentReport(r);
  EXPECT_EQ(w.weighingInText(), QStringLiteral("1,234.50 กิโลกรัม"));
}

// ---- footer and title --------------------------------------------------------------------------------

struct FooterCase {
  const char* name;
  int items;
  const char* language;
  int state;
  const char* save;
  const char* bill;
  const char* title;
};

class FooterLabels : public ViewPredicates, public ::testing::WithParamInterface<FooterCase> {};

// The language is set before the controller opens, and the last item is made current, as when a
// new item is being weighed.
TEST_P(FooterLabels, FollowTheItemCount) {
  const FooterCase& c = GetParam();
  language = QString::fromLatin1(c.language);
  WeighingController& w = openView();
  w.setCurrentReport(billOf(c.items));
  w.setCurrentWeighingItemIndex(c.items);
  EXPECT_EQ(w.footerState(), c.state);
  EXPECT_EQ(w.saveItemLabel(), QString::fromUtf8(c.save));
  EXPECT_EQ(w.generateBillLabel(), QString::fromUtf8(c.bill));
  EXPECT_EQ(w.getTitle(), QString::fromUtf8(c.title));
}

// The number in the bill label is one less than the number of items, because the current item is
// not saved yet: three items give 2 and a new bill gives 0. The item number appears in the save
// label only from state 1 on.
INSTANTIATE_TEST_SUITE_P(
    Cases, FooterLabels,
    ::testing::Values(FooterCase{"NewBill", 1, "th", 0, "บันทึกรายการ", "ออกบิล (0)", "กำลังชั่งรายการที่ 1"},
                      FooterCase{"ThirdItem", 3, "th", 1, "บันทึกรายการที่ 3", "ออกบิล (2)", "กำลังชั่งรายการที่ 3"},
                      FooterCase{"ThirdItemEnglish", 3, "en", 1, "Save the item at 3", "Generate bill (2)",
                                 "Weighing item at 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The hold button is first shown to be visible, so its absence afterwards can only come from the
// editing mode.
TEST_F(ViewPredicates, EditingAnEarlierItemIsStateCWithoutBackArrowOrHoldButton) {
  WeighingController& w = openView();
  w.setCurrentReport(billOf(3));
  w.heldBills()->setSummaries({HeldBillSummary{1, QStringLiteral("B1")}});
  EXPECT_TRUE(w.holdBillButtonVisible());
  w.setIsCurrentlyOneTimedEditingMode(true);
  EXPECT_EQ(w.footerState(), WeighingController::FooterEditing);
  EXPECT_EQ(w.getTitle(), QStringLiteral("รายการก่อนหน้า"));
  EXPECT_FALSE(w.showsBackArrow());
  EXPECT_FALSE(w.holdBillButtonVisible());
}

// A deduction of 50 from a weight of 10 opens a message and leaves the save count at 0. With the
// deductions cleared, the same call reaches newWeighing once.
TEST_F(ViewPredicates, SaveRunsOnlyAfterTheDeductionCheckPasses) {
  CountingController& w = openView();
  Report r = billOf(1);
  w.setCurrentReport(r);
  w.setWeighingIn(10.0);
  w.weightDeductions()->addCurrentWeightDeduction(deduction(5, "ถุง", "VOLUME", 50.0));
  // Queued before the save, since the flow waits for this message to be answered before it can
  // end.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  auto failing = w.footerSave();
  Running<void>::settle();
  (void)failing;
  EXPECT_EQ(w.saves, 0) << "deductions heavier than the weight stop the save";
  EXPECT_FALSE(dialogs.opened().empty());

  w.weightDeductions()->clearCurrentWeightDeduction();
  auto passing = w.footerSave();
  Running<void>::settle();
  (void)passing;
  EXPECT_EQ(w.saves, 1);
}

// Compares the whole list, so a second submission would fail the test just as a false argument
// would.
TEST_F(ViewPredicates, GenerateBillSubmitsAsAOneTimedBill) {
  CountingController& w = openView();
  w.setCurrentReport(billOf(3));
  w.pressGenerateBill();
  Running<void>::settle();
  EXPECT_EQ(w.submits, QList<bool>{true});
}

TEST_F(ViewPredicates, AnErrorOfAFooterFlowEndsInTheStandardMessage) {
  WeighingController& w = openView();
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
  // exception is therefore held in the returned task and not thrown at the call, which is the case
  // runAtUiEdge has to deal with.
  auto failing = []() -> QCoro::Task<> {
    throw std::runtime_error("server went away");
    co_return;
  };
  w.runAtUiEdge(failing(), "save item");
  Running<void>::settle();
  // The user sees the fixed text and not the exception's own message.
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value("message").toString(),
            QStringLiteral("เกิดข้อผิดพลาด กรุณาลองใหม่อีกครั้ง"));
}

// The line keeps its weight of 10 and loses only its material, which is enough to disable saving.
// The press is tried as well, so the rule holds in the action and not only in the button's state.
TEST_F(ViewPredicates, SaveIsDisabledWithoutMaterialOrWeight) {
  CountingController& w = openView();
  Report r = billOf(1);
  r.weighing->at(0)->materialId.reset();
  w.setCurrentReport(r);
  EXPECT_FALSE(w.footerSaveEnabled());
  w.pressFooterSave();
  Running<void>::settle();
  EXPECT_EQ(w.saves, 0);
}

// ---- buy and sell switch ----------------------------------------------------------------------------

TEST_F(ViewPredicates, BuySellSwitchOnlyBeforeTheFirstSave) {
  // Set on home before openView, which copies the rights to the controller's home.
  home.rights = Json{{"device", "d"}, {"saleStaff", true}};
  CountingController& w = openView();
  w.setCurrentReport(billOf(1));
  EXPECT_TRUE(w.buySellSwitchVisible());
  EXPECT_TRUE(w.inputSwitchVisible());
  w.setCurrentReport(billOf(2));
  EXPECT_FALSE(w.buySellSwitchVisible()) << "a second line means the first was saved";
  // Back to a single line, so that the saved flag set next is the only thing left that can hide
  // the two switches.
  w.setCurrentReport(billOf(1));
  w.markSaved();
  EXPECT_FALSE(w.buySellSwitchVisible());
  EXPECT_FALSE(w.inputSwitchVisible());
}

// The mode goes to selling and back to buying, but truck mode, the product highlight and the open
// panel are expected after both taps: they are turned on by each tap and not toggled with it.
TEST_F(ViewPredicates, TogglingTheSwitchTurnsTruckModeOnAndOpensTheMaterialPicker) {
  home.rights = Json{{"device", "d"}, {"saleStaff", true}};
  WeighingController& w = openView();
  for (bool expectedSell : {true, false}) {
    w.toggleBuySellSwitch();
    EXPECT_EQ(w.isSellingMode(), expectedSell);
    EXPECT_TRUE(w.isTruckMode());
    EXPECT_TRUE(w.highlightProductSection());
    EXPECT_TRUE(w.isHotMenuPanelVisible());
  }
}

// ---- held bills ---------------------------------------------------------------------------------------

struct HoldButtonCase {
  const char* name;
  ReportWeighType type;
  bool offline;
  int items;
  int held;
  bool visible;
};

class HoldButton : public ViewPredicates, public ::testing::WithParamInterface<HoldButtonCase> {};

// The offline switch goes straight to view, because openView does not copy it from home. The
// summaries get ids from 1 upward.
TEST_P(HoldButton, ShowsOnlyForOneTimeBillsWithSomethingToHold) {
  const HoldButtonCase& c = GetParam();
  home.weighType = c.type;
  view.offline = c.offline;
  WeighingController& w = openView();
  w.setCurrentReport(billOf(c.items));
  QList<HeldBillSummary> bills;
  for (int i = 0; i < c.held; ++i) bills << HeldBillSummary{i + 1, QStringLiteral("B%1").arg(i)};
  w.heldBills()->setSummaries(bills);
  EXPECT_EQ(w.holdBillButtonVisible(), c.visible);
}

// A second item or a held bill is enough on its own to show the button. Being offline or in
// another weigh type hides it even when both are present, as the last three cases show with two
// items and three held bills.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoldButton,
    ::testing::Values(HoldButtonCase{"FirstItemNothingHeld", ReportWeighType::ONE_TIME, false, 1, 0, false},
                      HoldButtonCase{"SecondItem", ReportWeighType::ONE_TIME, false, 2, 0, true},
                      HoldButtonCase{"HeldBills", ReportWeighType::ONE_TIME, false, 1, 3, true},
                      HoldButtonCase{"Offline", ReportWeighType::ONE_TIME, true, 2, 3, false},
                      HoldButtonCase{"InOut", ReportWeighType::IN_OUT, false, 2, 3, false},
                      HoldButtonCase{"Out", ReportWeighType::OUT, false, 2, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first round closes the panel untouched and the second after a tap on an entry; the page
// guard is released both times. Only an action that takes the panel over keeps the page held.
TEST_F(ViewPredicates, PanelHoldsTheGuardUntilItClosesHoweverItCloses) {
  WeighingController& w = openView();
  for (bool tapEntry : {false, true}) {
    w.heldBills()->setSummaries({HeldBillSummary{1, QStringLiteral("B1"), QStringLiteral("1765800000000")}});
    ASSERT_TRUE(w.heldBills()->openPanel());
    EXPECT_TRUE(w.isPreventClosingPage());
    if (tapEntry) EXPECT_TRUE(w.heldBills()->tapBill(0));
    w.heldBills()->panelClosed();
    EXPECT_FALSE(w.isPreventClosingPage());
  }
  // An action that takes the guard over keeps it after the panel closes.
  ASSERT_TRUE(w.heldBills()->openPanel());
  // Has to happen before panelClosed, which would otherwise release the guard.
  w.heldBills()->takeOverPanel();
  w.heldBills()->panelClosed();
  EXPECT_TRUE(w.isPreventClosingPage());
}

// A refused opening must also leave the page guard alone, since no panel would later close and
// release it.
TEST_F(ViewPredicates, PanelDoesNotOpenAfterTheBillIsSubmitted) {
  WeighingController& w = openView();
  w.setIsBillSubmitted(true);
  EXPECT_FALSE(w.heldBills()->openPanel());
  EXPECT_FALSE(w.isPreventClosingPage());
}

// The mark follows the id of the report on screen. With report 2 the second row has it; when
// report 1 is set, the mark moves to the first row although the summaries are not set again.
TEST_F(ViewPredicates, TheHeldBillOnTheScaleCarriesThePillAndTheCountDecidesTheButton) {
  WeighingController& w = openView();
  Report current = billOf(1);
  current.id = 2;
  w.setCurrentReport(current);
  // Created after the report is set, so it counts only what the new summaries cause.
  QSignalSpy viewState(&w, &WeighingController::viewStateChanged);
  w.heldBills()->setSummaries({HeldBillSummary{1, QStringLiteral("B-1")}, HeldBillSummary{2, QStringLiteral("B-2")}});
  EXPECT_GE(viewState.count(), 1) << "the hold button reads the count";
  EXPECT_TRUE(w.holdBillButtonVisible());
  ASSERT_EQ(w.heldBills()->rows().values().size(), 2u);
  EXPECT_FALSE(w.heldBills()->rows().at(0).isCurrent);
  EXPECT_TRUE(w.heldBills()->rows().at(1).isCurrent);
  current.id = 1;
  w.setCurrentReport(current);
  EXPECT_TRUE(w.heldBills()->rows().at(0).isCurrent);
  EXPECT_FALSE(w.heldBills()->rows().at(1).isCurrent);
}

// ---- keypads -----------------------------------------------------------------------------------------

TEST_F(ViewPredicates, CustomerKeypadStopsAtTenCharactersWithAWarning) {
  WeighingController& w = openView();
  // The indexes 0 to 9 type the digits 1 to 9 and then 0, which fills the field with exactly ten
  // characters.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(w.customerKeypadDigit(i)) << i;
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("1234567890"));
  // The eleventh digit is refused: the call returns false, the text stays and one warning appears.
  EXPECT_FALSE(w.customerKeypadDigit(0));
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("1234567890"));
  ASSERT_EQ(dialogs.snacks().size(), 1);
  EXPECT_TRUE(dialogs.snacks().first().startsWith(QStringLiteral("กรุณาตรวจสอบเบอร์โทรศัพท์")));
}

// Choosing a customer writes the name into the field. The next digit, index 4 and so the character
// 5, replaces the whole name and also drops the chosen record, so no id is left behind with a text
// it doesn't belong to.
TEST_F(ViewPredicates, ADigitAfterAChosenCustomerReplacesIt) {
  WeighingController& w = openView();
  Customer c;
  c.id = 9;
  c.name = QStringLiteral("สมชาย");
  w.setCustomer(c);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("สมชาย"));
  w.customerKeypadDigit(4);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("5"));
  EXPECT_FALSE(w.selectedCustomer().id.has_value());
}

TEST_F(ViewPredicates, CarKeypadHasNoLimitAndUnsetsAChosenCustomer) {
  WeighingController& w = openView();
  Customer c;
  c.id = 9;
  c.name = QStringLiteral("สมชาย");
  w.setCustomer(c);
  // The index wraps after ten keys, so fifteen presses give 1234567890 followed by 12345.
  for (int i = 0; i < 15; ++i) w.carKeypadDigit(i % 10);
  EXPECT_EQ(w.carNumberController()->text(), QStringLiteral("123456789012345"));
  EXPECT_FALSE(w.selectedCustomer().id.has_value());
  // One delete empties the whole field; it does not step back one character.
  w.carKeypadDelete();
  EXPECT_EQ(w.carNumberController()->text(), QString());
}

struct PageCase {
  const char* name;
  bool car;
  bool search;
  const char* route;
  const char* searchText;  // the page's search text; empty: none given
};

class KeypadPages : public ViewPredicates, public ::testing::WithParamInterface<PageCase> {};

// The indexes 9 and 7 type "08", which occurs in both customer names. The customer search thus has
// two matches and can't settle on one, so it opens the page, as the car search does with no match
// at all.
TEST_P(KeypadPages, AllAndASearchWithSeveralMatchesOpenThePage) {
  const PageCase& c = GetParam();
  Customer a, b;
  a.id = 1;
  a.name = QStringLiteral("ร้าน 08 หนึ่ง");
  b.id = 2;
  b.name = QStringLiteral("ร้าน 08 สอง");
  // Filled before the controller opens, so the search has its records from the start.
  view.customerList = {a, b};
  WeighingController& w = openView();
  if (c.car) {
    w.carKeypadDigit(9);
    w.carKeypadDigit(7);
    c.search ? w.carKeypadSearch() : w.carKeypadAll();
  } else {
    w.customerKeypadDigit(9);
    w.customerKeypadDigit(7);
    c.search ? w.customerKeypadSearch() : w.customerKeypadAll();
  }
  Running<void>::settle();
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{QString::fromLatin1(c.route)});
  // The page gets its typed arguments.
  const QVariant arguments = navigation.argumentsOf(Nav::ToNamed).front();
  // The two pages take different argument types, so the type is checked before the values are read
  // through the matching fromVariant.
  EXPECT_EQ(arguments.metaType(),
            c.car ? QMetaType::fromType<CarAddArguments>() : QMetaType::fromType<CustomerAddArguments>());
  const std::optional<QString> searchText = c.car ? CarAddArguments::fromVariant(arguments).searchText
                                                  : CustomerAddArguments::fromVariant(arguments).searchText;
  EXPECT_EQ(searchText.value_or(QString()), QString::fromLatin1(c.searchText));
}

// The "All" button ignores what was typed and opens the page without a search text, while the
// search hands over the typed "08".
INSTANTIATE_TEST_SUITE_P(Cases, KeypadPages,
                         ::testing::Values(PageCase{"CustomerAll", false, false, "/customer-add", ""},
                                           PageCase{"CustomerSearchTwoMatches", false, true, "/customer-add", "08"},
                                           PageCase{"CarAll", true, false, "/car-add", ""},
                                           PageCase{"CarSearchNoMatch", true, true, "/car-add", "08"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first visit returns no result and leaves the truck id at 0. The second returns an id and a
// truck, which are both taken over.
TEST_F(ViewPredicates, TheTruckListsChoiceBecomesTheVehicleAndNothingChangesWithoutOne) {
  home.weighType = ReportWeighType::IN;
  WeighingController& w = openView();
  w.navigateToTruckList();
  Running<void>::settle();
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{QStringLiteral("/truck-list")});
  EXPECT_EQ(navigation.argumentsOf(Nav::ToNamed).front().toMap().value(QStringLiteral("fromSetting")), QVariant(false));
  EXPECT_EQ(w.truckId(), 0) << "no result: nothing changes";

  const TruckResultModel truck{.id = 12, .fullLicense = QStringLiteral("70-1234 กทม"), .weight = 5200.0};
  // The map has no licence entry of its own. The truck number is then empty, even though the truck
  // record inside the map carries a full licence.
  navigation.results[QStringLiteral("/truck-list")] =
      QVariantMap{{QStringLiteral("id"), 12}, {QStringLiteral("truckData"), QVariant::fromValue(truck)}};
  w.navigateToTruckList();
  Running<void>::settle();
  EXPECT_EQ(w.truckId(), 12);
  EXPECT_EQ(w.truckNumber(), QString()) << "a missing licence gives an empty text";
  ASSERT_TRUE(w.selectedTruck().has_value());
  EXPECT_EQ(w.selectedTruck()->weight, 5200.0);
}

// The last key, index 9, types 0, so the digits come out in the order of a phone keypad.
TEST_F(ViewPredicates, KeypadIndexesTypeOneToNineThenZero) {
  QStringList typed;
  for (int i = 0; i < 10; ++i) typed << WeighingController::keypadDigit(i);
  EXPECT_EQ(typed.join(QString()), QStringLiteral("1234567890"));
}

// ---- deductions ----------------------------------------------------------------------------------------

TEST_F(ViewPredicates, TheSameDeductionTappedThreeTimesCountsThree) {
  // The custom entry sits at index 0, so index 1 is the first real deduction. The picker counts
  // use the same positions, which is why the result is 0, 3, 0.
  view.deductions = {DeductWeight::customEntry(), deduction(5, "ถุง", "VOLUME", 0.5), deduction(6, "น้ำ", "PERCENT", 2)};
  WeighingController& w = openView();
  w.setCurrentReport(billOf(1));
  for (int i = 0; i < 3; ++i) w.tapDeduction(1);
  EXPECT_EQ(w.deductionPickerCounts(), (QList<int>{0, 3, 0}));
  // Repeated taps raise the count of one entry and do not add further entries.
  EXPECT_EQ(w.weightDeductions()->getCurrentWeightDeductionList().size(), 1);
}

// The answers are used in the order they are queued, one for each tap. Custom deductions are not
// merged: two answers give two entries, and the lone dot is no amount and adds none, leaving a
// list of two.
TEST_F(ViewPredicates, CustomDeductionTwiceAddsTwoEntriesAndADotAddsNothing) {
  view.deductions = {DeductWeight::customEntry()};
  WeighingController& w = openView();
  w.setCurrentReport(billOf(1));
  const auto answer = [](const char* description, const char* amount) {
    return QVariantMap{{QStringLiteral("description"), QString::fromUtf8(description)},
                       {QStringLiteral("amount"), QString::fromUtf8(amount)}};
  };
  dialogs.answer(QStringLiteral("CustomWeighing"), answer("เปียก", "1.5"));
  dialogs.answer(QStringLiteral("CustomWeighing"), answer("ดิน", "2"));
  dialogs.answer(QStringLiteral("CustomWeighing"), answer("จุด", "."));
  for (int i = 0; i < 3; ++i) {
    w.tapDeduction(0);
    // Lets each dialog flow finish before the next tap, so that every tap takes its own answer.
    Running<void>::settle();
  }
  const auto& list = w.weightDeductions()->getCurrentWeightDeductionList();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.at(0).name, QStringLiteral("เปียก"));
  EXPECT_EQ(list.at(0).volume, 1.5);
  EXPECT_EQ(list.at(1).name, QStringLiteral("ดิน"));
  EXPECT_EQ(list.at(1).type, DeductWeight::kCustomType);
  EXPECT_EQ(w.deductCustomVolumeController()->text(), QString()) << "the fields are cleared every time";
}

// The chips of the custom deduction dialog and of the bill and QC remark fields are the lists the print
// helper keeps, read through their store.
TEST_F(ViewPredicates, PresetListsComeFromThePrintHelperStore) {
  // The lists live in the default container, outside the data of this one test, so the keys are
  // removed again at the end.
  KeyValueContainer& store = KeyValueContainer::defaultContainer();
  const QStringList deductions{QStringLiteral("ชื้น"), QStringLiteral("ถุงปน")};
  const QStringList bills{QStringLiteral("รอโอน")};
  await(store.write(QString::fromLatin1(PrintHelperService::kDeductWeightKey), Json::array({"ชื้น", "ถุงปน"})));
  await(store.write(QString::fromLatin1(PrintHelperService::kBillRemarkKey), Json::array({"รอโอน"})));
  // Makes sure that no list is stored for the QC remarks, since the seeds are expected only for an
  // absent key.
  await(store.remove(QString::fromLatin1(PrintHelperService::kQcRemarkKey)));
  view.deductions = {DeductWeight::customEntry()};
  CountingController& w = openView();
  w.setCurrentReport(billOf(1));
  // An empty answer closes the dialog without adding a deduction; only the arguments it was opened
  // with matter here.
  dialogs.answer(QStringLiteral("CustomWeighing"), QVariant());
  w.tapDeduction(0);
  Running<void>::settle();
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().name, QStringLiteral("CustomWeighing"));
  EXPECT_EQ(dialogs.opened().front().arguments.value("presets").toStringList(), deductions);
  EXPECT_EQ(w.billRemarks(), bills);
  EXPECT_EQ(w.qcRemarks(), PrintHelperService::qcRemarkSeeds()) << "an absent list is seeded";
  // A list stored in a form the store refuses offers no chips.
  await(store.write(QString::fromLatin1(PrintHelperService::kDeductWeightKey), Json("ชื้น")));
  // The same controller is asked again after the store has changed, so the presets are read at
  // each call and not kept from the opening.
  EXPECT_EQ(w.deductionPresets(), QStringList{});
  for (const char* key : {PrintHelperService::kDeductWeightKey, PrintHelperService::kBillRemarkKey, PrintHelperService::kQcRemarkKey})
    await(store.remove(QString::fromLatin1(key)));
}

// ---- materials ---------------------------------------------------------------------------------------

TEST_F(ViewPredicates, AMaterialOfAnotherUnitCannotReplaceAnEarlierItemsMaterial) {
  // The lines of the bill are in KG, so only this material has a unit that differs from theirs.
  Product piece = material(8, "PIECE");
  Product kilo = material(9, "KG");
  view.bookmarks = {piece, kilo};
  WeighingController& w = openView();
  w.setCurrentReport(billOf(3));
  EXPECT_EQ(w.materialPickerEnabled(), (QList<bool>{true, true})) << "the new item takes any material";
  w.setCurrentWeighingItemIndex(1);
  w.setIsCurrentlyOneTimedEditingMode(true);
  // The flags follow the order of the bookmarks: for an earlier item in correction PIECE is off
  // and KG stays on.
  EXPECT_EQ(w.materialPickerEnabled(), (QList<bool>{false, true}));
  // The disabled entry is tapped all the same. The action has its own check and answers with a
  // message instead of changing the item.
  w.tapMaterial(0);
  Running<void>::settle();
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value("message").toString(),
            QStringLiteral("สินค้ามีหน่วยไม่ตรงกัน ไม่สามารถแก้ไขได้"));
  EXPECT_EQ(w.currentWeighingItem()->materialId, 7) << "the earlier item keeps its material";
  // The same unit is accepted without a dialog, and the material id goes from 7 to 9.
  w.tapMaterial(1);
  EXPECT_EQ(w.currentWeighingItem()->materialId, 9);
}

struct ModalCase {
  const char* name;
  DismissReason reason;
  std::optional<bool> expected;
};

class HeavierWeighOut : public ViewPredicates, public ::testing::WithParamInterface<ModalCase> {};

// Three outcomes must stay distinct: confirmed, cancelled, and closed without an answer.
TEST_P(HeavierWeighOut, AnswersConfirmCancelOrNothing) {
  WeighingController& w = openView();
  dialogs.answer(QStringLiteral("Message"), GetParam().reason == DismissReason::Ok ? QVariant(true) : QVariant(),
                 GetParam().reason);
  // The outer optional tells whether the coroutine has finished, the inner one holds the answer.
  // Without the two levels, a dialog closed by a tap outside would look like one that never ended.
  std::optional<std::optional<bool>> answer;
  // Takes the controller and the result as parameters and not as captures. The lambda object is
  // gone at the end of the statement, while the coroutine may still be suspended and would then
  // read dead captures; the two variables it refers to live until the end of the test.
  auto asking = [](WeighingController& c, std::optional<std::optional<bool>>& out) -> QCoro::Task<> {
    auto modal = c.commonModal(false);
    out = co_await modal;
  }(w, answer);
  Running<void>::settle();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, GetParam().expected);
  EXPECT_EQ(dialogs.opened().front().arguments.value("message").toString(),
            QStringLiteral("น้ำหนักชั่งออก มากกว่า ชั่งเข้า \n ยืนยันการทำรายการต่อ ?"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeavierWeighOut,
                         ::testing::Values(ModalCase{"Confirm", DismissReason::Ok, true},
                                           ModalCase{"Cancel", DismissReason::Cancel, false},
                                           ModalCase{"Outside", DismissReason::TapOutside, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeductionFieldCase {
  const char* name;
  ReportWeighType type;
  // Three states: with no value the view has no branch at all, which is not the same as a branch
  // that has the QC deduction switched off.
  std::optional<bool> qcDeduction;  // none: no branch loaded
  const char* qcStatus;
  const char* qcResult;
  bool requested;
  bool enabled;
};

class DeductionField : public ViewPredicates, public ::testing::WithParamInterface<DeductionFieldCase> {};

// A weigh-out gets a second line and the last line is made current. The QC fields are written to
// every line, so the result does not depend on which one is read.
TEST_P(DeductionField, EnabledUnlessQcFixesTheDeduction) {
  const DeductionFieldCase& c = GetParam();
  home.weighType = c.type;
  if (c.qcDeduction) {
    Branch b;
    b.enableQCDeduction = *c.qcDeduction;
    view.branch = b;
  }
  WeighingController& w = openView();
  Report r = billOf(c.type == ReportWeighType::OUT ? 2 : 1);
  for (const auto& line : *r.weighing) {
    line->qcStatus = QString::fromLatin1(c.qcStatus);
    line->qcResultStatus = QString::fromLatin1(c.qcResult);
    line->product = material(7);
  }
  w.setCurrentReport(r);
  w.setCurrentWeighingItemIndex(w.weighingItemCount());
  w.setIsQcRequired(c.requested);
  // Confirms that deductions are possible in this setup, so a disabled field below is due to the
  // QC and weigh-type rules.
  ASSERT_TRUE(w.weightDeductions()->isWeightDeductionAvailable());
  EXPECT_EQ(w.deductionFieldEnabled(), c.enabled);
}

// The status is compared without regard to case or outer spaces, so " complete" counts as
// COMPLETE. A completed check locks the field if the branch deducts through QC, or if the result
// is REJECT with no branch loaded. A weigh-out is locked by a request or a PENDING status only
// when the branch deducts through QC, and a weigh-in is locked even with no QC data.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeductionField,
    ::testing::Values(DeductionFieldCase{"Plain", ReportWeighType::ONE_TIME, false, "", "", false, true},
                      DeductionFieldCase{"WeighIn", ReportWeighType::IN, false, "", "", false, false},
                      DeductionFieldCase{"CompleteWithQcDeduction", ReportWeighType::ONE_TIME, true, " complete", "APPROVE", false, false},
                      DeductionFieldCase{"CompleteApprovedNoQcDeduction", ReportWeighType::ONE_TIME, false, "COMPLETE", "APPROVE", false, true},
                      DeductionFieldCase{"CompleteRejectedNoBranch", ReportWeighType::ONE_TIME, std::nullopt, "COMPLETE", "REJECT", false, false},
                      DeductionFieldCase{"OutRequested", ReportWeighType::OUT, true, "", "", true, false},
                      DeductionFieldCase{"OutPending", ReportWeighType::OUT, true, "PENDING", "", false, false},
                      DeductionFieldCase{"OutWithoutQcDeduction", ReportWeighType::OUT, false, "PENDING", "", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag needs a branch with QC enabled and disappears while selling. Asking for QC is a
// separate state, switched by toggleQC, and the lock is a third one that applies to an earlier
// item in correction.
TEST_F(ViewPredicates, DeductionQcFlagFollowsTheBranchSellModeAndTheRequest) {
  WeighingController& w = openView();
  w.setCurrentReport(billOf(2));
  w.setCurrentWeighingItemIndex(2);
  EXPECT_FALSE(w.deductionQcFlagVisible()) << "no branch loaded";
  Branch b;
  b.enableQC = true;
  // Set after the controller was opened and still taken into account, so the branch is looked up
  // at each question.
  view.branch = b;
  EXPECT_TRUE(w.deductionQcFlagVisible());
  w.setIsSellingMode(true);
  EXPECT_FALSE(w.deductionQcFlagVisible());
  w.setIsSellingMode(false);
  EXPECT_FALSE(w.deductionQcRequested());
  QSignalSpy redraws(&w, &WeighingController::viewStateChanged);
  w.toggleQC();
  EXPECT_TRUE(w.deductionQcRequested());
  EXPECT_GE(redraws.count(), 1) << "the flag redraws";
  EXPECT_FALSE(w.deductionQcLocked());
  w.setCurrentWeighingItemIndex(1);
  w.setIsCurrentlyOneTimedEditingMode(true);
  EXPECT_TRUE(w.deductionQcLocked()) << "an earlier item in correction";
}

// A saved name alone shows nothing: the field has only its standard hint. With a deduction chosen,
// the text lists the deductions and the saved name becomes the hint. Once QC is COMPLETE, the
// saved name itself is the text.
TEST_F(ViewPredicates, DeductionTextIsTheSavedNameOnceQcIsComplete) {
  WeighingController& w = openView();
  Report r = billOf(1);
  r.weighing->at(0)->deductName = QStringLiteral("ถุง 2 กก.");
  w.setCurrentReport(r);
  EXPECT_EQ(w.deductionText(), QString());
  EXPECT_EQ(w.deductionHint(), QStringLiteral("หักน้ำหนัก")) << "a saved name needs chosen deductions";
  w.weightDeductions()->addCurrentWeightDeduction(deduction(5, "ถุง", "VOLUME", 2.0));
  EXPECT_EQ(w.deductionText(), QStringLiteral("ถุง ")) << "the deductions' own text form";
  EXPECT_EQ(w.deductionHint(), QStringLiteral("ถุง 2 กก."));
  r.weighing->at(0)->qcStatus = QStringLiteral("COMPLETE");
  w.setCurrentReport(r);
  EXPECT_EQ(w.deductionText(), QStringLiteral("ถุง 2 กก."));
}

// ---- item index ----------------------------------------------------------------------------------------

TEST_F(ViewPredicates, ItemIndexRowsCarryWeightDeductionRemainderAndAmount) {
  WeighingController& w = openView();
  Report r;
  r.weighing = std::make_shared<WeighingList>();
  r.weighing->append(line(10.0, 5.0, 1.0));
  r.weighing->append(line(4.0, 2.5));
  r.weighing->append(line(std::nullopt, std::nullopt));
  r.weighing->append(line(std::nullopt));  // the new item: not listed
  w.setCurrentReport(r);
  w.setCurrentWeighingItemIndex(1);
  const auto& rows = w.itemIndexRows().values();
  // The bill has four lines, but the last one is the item being weighed, so three rows and three
  // buttons remain.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(w.itemIndexButtonCount(), 3);
  EXPECT_TRUE(rows[0].isCurrent);
  EXPECT_TRUE(rows[0].hasDeduction);
  // The weight less the deduction is 10 - 1 = 9, and the amount is that remainder times the price:
  // 9 x 5 = 45.
  EXPECT_EQ(QStringList({rows[0].netText, rows[0].deductedText, rows[0].remainderText, rows[0].amountText}),
            QStringList({"10.00", "1.00", "9.00", "45.00"}));
  EXPECT_EQ(rows[0].priceText, QStringLiteral("@5.00"));
  EXPECT_FALSE(rows[1].hasDeduction);
  EXPECT_EQ(rows[1].amountText, QStringLiteral("10.00"));
  // A line without weight or price shows dashes and not zeros.
  EXPECT_EQ(rows[2].netText, QStringLiteral("-"));
  EXPECT_EQ(rows[2].priceText, QStringLiteral("-"));
  EXPECT_EQ(w.itemIndexTotalLabel(), QStringLiteral("รวม 3 รายการ"));
  // The sum is 45 for the first row and 4 x 2.5 = 10 for the second. The row without values counts
  // in the label but adds nothing to the amount.
  EXPECT_EQ(w.itemIndexTotalAmount(), QStringLiteral("55.00"));
}

// The signals a list view acts on, counted on one model.
struct ModelSignals {
  // The spies are built in the initializer list because a QSignalSpy can't be copied or assigned
  // afterwards. Counting starts here, so the model should already hold its rows.
  explicit ModelSignals(QAbstractItemModel* model)
      : reset(model, &QAbstractItemModel::modelReset),
        removed(model, &QAbstractItemModel::rowsRemoved),
        inserted(model, &QAbstractItemModel::rowsInserted),
        changed(model, &QAbstractItemModel::dataChanged) {}
  // Puts the four counts into one text, so a failed comparison shows all of them at once.
  QString summary() const {
    return QStringLiteral("reset %1, removed %2, inserted %3, changed %4")
        .arg(reset.count())
        .arg(removed.count())
        .arg(inserted.count())
        .arg(changed.count());
  }
  QSignalSpy reset, removed, inserted, changed;
};

// A scale sends readings all the time, so they must not rebuild lists or redraw the screen. Only
// the shown weight and the save button may follow them; the row models may change only when the
// item or the bill does.
TEST_F(ViewPredicates, AReadingMovesTheWeightAndTheSaveButtonButNoRowOfTheItemsOrTheHeldBills) {
  // The saved scale and the fake's readiness to connect are set before opening, so that the
  // controller can connect during its start.
  savedScales = std::vector<Json>{scaleMap("A")};
  scale.connects = true;
  CountingController& w = openView();
  scale.states.add(DigitalWeightScaleConnectionState::connectedWithUsb);
  ASSERT_TRUE(w.isWeightScaleConnected());
  Report bill = billOf(3);
  bill.id = 2;
  bill.weighing->append(line(std::nullopt));  // the item on the scale, its material chosen
  w.setCurrentReport(bill);
  // Index 4 is the unsaved line without a weight, so the live reading is what is shown for it.
  w.setCurrentWeighingItemIndex(4);
  w.heldBills()->setSummaries({HeldBillSummary{1, QStringLiteral("B-1")}, HeldBillSummary{2, QStringLiteral("B-2")}});
  ASSERT_EQ(w.itemIndexRows().values().size(), 3u);
  ASSERT_EQ(w.heldBills()->rows().values().size(), 2u);

  // All spies are created after the setup, so that filling the lists is not counted.
  ModelSignals items(w.itemIndexRowsModel());
  ModelSignals held(w.heldBills()->rowsModel());
  QSignalSpy viewState(&w, &WeighingController::viewStateChanged);
  QSignalSpy shown(&w, &WeighingController::shownWeightChanged);
  struct Reading {
    const char* raw;
    const char* text;
    bool saveEnabled;
  };
  for (const Reading& r : {Reading{"1.250", "1.25", true}, Reading{"1.500", "1.50", true}, Reading{"0.000", "0.00", false},
                           Reading{"12.340", "12.34", true}}) {
    // A count taken for each round: a reading followed by the repeated connection state must raise
    // exactly one signal between them.
    const int before = shown.count();
    // As the serial service does: the reading, then its state again.
    scale.read(QString::fromLatin1(r.raw));
    scale.states.add(DigitalWeightScaleConnectionState::connectedWithUsb);
    EXPECT_EQ(w.shownWeightText(), QString::fromLatin1(r.text)) << r.raw;
    EXPECT_EQ(w.footerSaveEnabled(), r.saveEnabled) << r.raw;
    EXPECT_EQ(shown.count(), before + 1) << "the weight shown and the save button are read again: " << r.raw;
  }
  EXPECT_EQ(viewState.count(), 0) << "the rest of the screen stays as it was";
  EXPECT_EQ(items.summary(), QStringLiteral("reset 0, removed 0, inserted 0, changed 0"));
  EXPECT_EQ(held.summary(), QStringLiteral("reset 0, removed 0, inserted 0, changed 0"));
  scale.read(QStringLiteral("12.340"));
  // Four different readings gave four signals, and the repeated 12.340 adds none.
  EXPECT_EQ(shown.count(), 4) << "the same weight again changes nothing";

  // Another item chosen: the two rows whose mark moves change, the list stays.
  w.setCurrentWeighingItemIndex(1);
  // The mark comes from item 4, which has no row, so only the first row changes.
  EXPECT_EQ(items.summary(), QStringLiteral("reset 0, removed 0, inserted 0, changed 1"));
  EXPECT_TRUE(w.itemIndexRows().at(0).isCurrent);
  EXPECT_EQ(w.shownWeightText(), QStringLiteral("10.00")) << "a saved item shows its own weight";
  w.setCurrentWeighingItemIndex(2);
  // From item 1 to item 2 one row loses the mark and another gains it: two more changes, three in
  // all.
  EXPECT_EQ(items.summary(), QStringLiteral("reset 0, removed 0, inserted 0, changed 3"));
  EXPECT_FALSE(w.itemIndexRows().at(0).isCurrent);
  EXPECT_TRUE(w.itemIndexRows().at(1).isCurrent);
  // A shorter bill loses its last rows, a longer one gains them at the end.
  w.setCurrentReport(billOf(3));
  // Three items list two rows, one fewer than before, and five items then list four. The last row
  // goes in one removal and the two new ones come in a single insertion, with no reset in either
  // step.
  EXPECT_EQ(w.itemIndexRows().values().size(), 2u);
  w.setCurrentReport(billOf(5));
  EXPECT_EQ(w.itemIndexRows().values().size(), 4u);
  EXPECT_EQ(items.reset.count(), 0);
  EXPECT_EQ(items.removed.count(), 1);
  EXPECT_EQ(items.inserted.count(), 1);
  EXPECT_EQ(w.itemIndexRows().at(3).number, 4);
}

// The only line is the one being weighed, so there is nothing to go back to and both the count and
// the rows are empty.
TEST_F(ViewPredicates, ABillWithOneItemListsNoIndexButtons) {
  WeighingController& w = openView();
  w.setCurrentReport(billOf(1));
  EXPECT_EQ(w.itemIndexButtonCount(), 0);
  EXPECT_TRUE(w.itemIndexRows().values().empty());
}

// ---- selection -----------------------------------------------------------------------------------------

TEST_F(ViewPredicates, SelectingASectionClearsTheOthersAndOpensThePanel) {
  // Only one section is highlighted at a time, so choosing the deduction must also take the mark
  // off the customer.
  WeighingController& w = openView();
  w.selectSection(static_cast<int>(WeighingController::Section::Customer));
  EXPECT_TRUE(w.highlightCustomerSection());
  w.selectSection(static_cast<int>(WeighingController::Section::Deduction));
  EXPECT_FALSE(w.highlightCustomerSection());
  EXPECT_TRUE(w.highlightDeductionSection());
  EXPECT_TRUE(w.isHotMenuPanelVisible());
}

// During a correction there is no live weighing to show, so both boxes lead to the item picker and
// neither gets its own highlight.
TEST_F(ViewPredicates, WhileEditingTheScaleAndCameraBoxesOpenTheItemIndexPicker) {
  WeighingController& w = openView();
  w.setCurrentReport(billOf(3));
  w.setIsCurrentlyOneTimedEditingMode(true);
  for (auto s : {WeighingController::Section::Scale, WeighingController::Section::Camera}) {
    w.selectSection(static_cast<int>(s));
    EXPECT_TRUE(w.highlightItemIndexSection());
    EXPECT_FALSE(w.highlightScaleSection());
    EXPECT_FALSE(w.highlightCameraSection());
  }
}

// ---- cards ---------------------------------------------------------------------------------------------

TEST_F(ViewPredicates, ATypedCustomerMatchingNobodyIsAnErrorExceptInNoProductWeighings) {
  // The kind is copied when the controller opens, so each round opens a new one and closes it at
  // the end. The typed text matches no customer: that is an error for kind 0 and accepted for
  // kinds 2 and 3.
  for (int oneTime : {0, 2, 3}) {
    home.weighType = ReportWeighType::IN;
    home.oneTime = oneTime;
    WeighingController& w = openView();
    w.customerKeypadDigit(0);
    EXPECT_EQ(w.customerFieldError(), oneTime == 0) << oneTime;
    close();
  }
}

TEST_F(ViewPredicates, CustomerAvatarIsTheIconThePictureOrOfflineThePlaceholder) {
  WeighingController& w = openView();
  EXPECT_TRUE(w.customerAvatarSource().endsWith(QStringLiteral("customer_icon.svg")));
  Customer c;
  c.id = 1;
  c.name = QStringLiteral("ก");
  c.img = QStringLiteral("http://127.0.0.1/c.png");
  w.setCustomer(c);
  EXPECT_EQ(w.customerAvatarSource(), QStringLiteral("http://127.0.0.1/c.png"));
  // Switched while the controller is open, with the customer still chosen. The picture needs the
  // network, so offline the placeholder comes before the customer's own image.
  view.offline = true;
  EXPECT_TRUE(w.customerAvatarSource().endsWith(QStringLiteral("default_placeholder.svg")));
}

struct QcCase {
  const char* name;
  const char* result;
  const char* override_;
  const char* reason;
  bool custom;
  bool locked;
  const char* flag;
  int tap;  // 1 result, 2 toggle, 0 nothing
  const char* title;
  const char* color;
};

// Needs no weighing fixture, because SectionRules is built on its own and answers from its
// arguments alone.
class QcFlag : public ::testing::TestWithParam<QcCase> {};

// The status is worked out once and then given to the four questions, so the picture, the tap, the
// title and the colour all rest on the same value.
TEST_P(QcFlag, PictureTapAndResult) {
  const QcCase& c = GetParam();
  const SectionRules rules;
  const QString status = rules.qcStatus(QString::fromLatin1(c.result), QString::fromLatin1(c.override_),
                                        QString::fromUtf8(c.reason));
  EXPECT_EQ(rules.qcFlagImage(status), QString::fromLatin1(c.flag));
  EXPECT_EQ(rules.qcTapAction(status, c.custom, c.locked), c.tap);
  EXPECT_EQ(rules.qcResultTitle(status), QString::fromUtf8(c.title));
  EXPECT_EQ(rules.qcResultColor(status), QString::fromLatin1(c.color));
}

// A result wins over an override, as APPROVE does over REJECT, and an override counts when there
// is no result. A reason alone opens the result without a flag picture, but a reason of spaces
// counts as none. The lock stops only the toggle: a tap still opens an existing result or a custom
// flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, QcFlag,
    ::testing::Values(
        QcCase{"ObserveEvenWhileLocked", "OBSERVE", "", "", false, true, "flag_yellow.svg", 1, "คุณภาพ : มีข้อสังเกต", "#FAE705"},
        QcCase{"Approve", "APPROVE", "REJECT", "", false, false, "flag_green.svg", 1, "คุณภาพ : ผ่าน", "#2FA45B"},
        QcCase{"OverrideWithoutResult", "", "REJECT", "", false, false, "flag_red.svg", 1, "คุณภาพ : ไม่ผ่าน", "#FF6C6C"},
        QcCase{"RequestedNoResult", "", "", "ความชื้นสูง", false, false, "", 1, "คุณภาพ : อยู่ระหว่างการตรวจสอบ", "#FFFFFF"},
        QcCase{"NothingToggles", "", "", "", false, false, "", 2, "คุณภาพ : อยู่ระหว่างการตรวจสอบ", "#FFFFFF"},
        QcCase{"NothingLocked", "", "", "", false, true, "", 0, "คุณภาพ : อยู่ระหว่างการตรวจสอบ", "#FFFFFF"},
        QcCase{"BlankIsNoStatus", "", "", "   ", false, false, "", 2, "คุณภาพ : อยู่ระหว่างการตรวจสอบ", "#FFFFFF"},
        QcCase{"CustomFlagCounts", "", "", "", true, true, "", 1, "คุณภาพ : อยู่ระหว่างการตรวจสอบ", "#FFFFFF"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each language gets a controller of its own, closed at the end of the round. The equality covers
// both directions: the star must be there for "my" and must be missing for "en".
TEST_F(ViewPredicates, TruckHintHasTheMarkInMyanmarButNotInEnglish) {
  for (const char* lang : {"en", "my"}) {
    language = QString::fromLatin1(lang);
    WeighingController& w = openView();
    EXPECT_EQ(w.truckHint().endsWith(QLatin1Char('*')), language == QLatin1String("my"));
    close();
  }
}

// ---- the view follows the state by itself ----------------------------------------------------------------

// A state change made without any refresh call: the property the view binds announces it through its own
// signal and reads the new value.
struct FollowCase {
  const char* name;
  // Names the object that owns the property. Plain function pointers are enough, because the
  // lambdas in the cases capture nothing.
  QObject* (*target)(CountingController&);
  const char* property;
  void (*change)(CountingController&);
  QVariant expected;
  ReportWeighType type = ReportWeighType::ONE_TIME;
  Report (*bill)() = nullptr;  // the bill on screen before the change
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

QObject* screen(CountingController& w) { return &w; }
// The list panels have their properties on the search-menus object, so its signals are watched and
// not those of the controller.
QObject* panelLists(CountingController& w) { return w.searchMenus(); }

// A weigh-in line already saved with the price it was weighed in at, above the branch price of its material.
Report savedInLineAtItsOwnPrice() {
  // The price of 12.5 differs from all prices of the material, and the three buying prices are all
  // 3.0. The box can then show 3.00 only by leaving the kept price, whichever buying rule applies.
  Report bill = billOf(1);
  Weighing& saved = *bill.weighing->first();
  Product material;
  material.id = 70;
  material.materialId = 7;
  material.name = QStringLiteral("ขวดพลาสติก");
  material.unit = QStringLiteral("KG");
  material.normalPrice = material.lowPrice = material.highPrice = 3.0;
  material.sellPrice = 2.0;
  saved.product = material;
  saved.price = 12.5;
  saved.transactionItemId = 501;
  return bill;
}

class ViewFollowsState : public ViewPredicates, public ::testing::WithParamInterface<FollowCase> {};

// Looks the property up by name and watches its declared notify signal, as a bound view does. This
// catches a value that changes without an announcement as well as one announced through some other
// signal.
TEST_P(ViewFollowsState, ThroughThePropertysOwnSignal) {
  const FollowCase& c = GetParam();
  home.weighType = c.type;
  CountingController& w = openView();
  if (c.bill) w.setCurrentReport(c.bill());
  QObject* target = c.target(w);
  const QMetaObject* meta = target->metaObject();
  // An unknown name gives index -1 and an invalid property, which the next assertion reports with
  // the name.
  const QMetaProperty property = meta->property(meta->indexOfProperty(c.property));
  ASSERT_TRUE(property.isValid()) << c.property;
  ASSERT_TRUE(property.hasNotifySignal()) << c.property;
  // Guards the case itself: if the value were already the expected one, the check at the end would
  // prove nothing.
  ASSERT_NE(property.read(target), c.expected) << "the case must change the value";
  // Created after the report is loaded, so only the change under test can raise the count. More
  // than one signal is allowed.
  QSignalSpy notified(target, property.notifySignal());
  c.change(w);
  EXPECT_GE(notified.count(), 1);
  EXPECT_EQ(property.read(target), c.expected);
}

// Each case starts from a freshly opened controller and makes one kind of change. Most use the
// default weigh type and no bill; only the kept-price case needs a saved line and the IN_OUT type.
INSTANTIATE_TEST_SUITE_P(
    State, ViewFollowsState,
    ::testing::Values(
        FollowCase{"pageHeld", screen, "isPreventClosingPage", [](CountingController& w) { w.preventClosingPage(); }, true},
        FollowCase{"error", screen, "isError", [](CountingController& w) { w.setIsError(true); }, true},
        // Written in place, as the saving steps do.
        FollowCase{"savedItem", screen, "hasSavedWeighingItem", [](CountingController& w) { w.markSaved(); }, true},
        FollowCase{"customerGone", screen, "isCustomerSelected", [](CountingController& w) { w.unsetCustomer(); }, false},
        // The portrait field reads the typed text, which changes without the keypad too.
        FollowCase{"typedCustomerWithoutRecord", screen, "customerFieldError",
                   [](CountingController& w) { w.customerController()->setText(QStringLiteral("08")); }, true},
        FollowCase{"customerListOpens", panelLists, "customerListShown",
                   [](CountingController& w) {
                     // The section is selected first, so that the list is opened for the customer
                     // panel.
                     w.selectSection(static_cast<int>(WeighingController::Section::Customer));
                     w.openCustomerList();
                   },
                   true},
        FollowCase{"truckListOpens", panelLists, "truckListShown",
                   [](CountingController& w) { w.selectSection(static_cast<int>(WeighingController::Section::Truck)); },
                   true},
        // Weighing out a saved line keeps the price it went in at until a material is picked again; then the
        // box shows the branch price, announced by the price's own flag alone.
        FollowCase{"savedLineLeavesItsKeptPrice", screen, "priceBoxText",
                   [](CountingController& w) { w.unitPrices()->turnOfPricePerUnitForOutWeighingModificationState(); },
                   QStringLiteral("3.00"), ReportWeighType::IN_OUT, savedInLineAtItsOwnPrice}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::views

#include "view_predicates_test.moc"
