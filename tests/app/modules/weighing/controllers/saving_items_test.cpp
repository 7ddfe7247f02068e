// Adding and saving items: the countdown on the fake clock, the checks in order, the QC request, what the
// simulator receives and stores for each save, the failure table, repeats after lost answers, the
// offline queue, the held copy and the photo that completes after the save.
#include "saving_fixture.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include "app/modules/weighing/controllers/held_bills.h"

#include "simulator/core/faults.h"
#include "app/modules/offline_mode_settings/services/cloud_synchronization.h"
#include "app/shared/services/offline_functionalities_service.h"

namespace vantora::test {
namespace {

// The bill on screen as text: every header field the saves touch and every item in full.
QString savedBillText(const WeighingController& c) {
  const Report& r = c.currentReport();
  // The edit body leaves out parts of the bill that a failed save could still disturb, so those
  // are added below.
  Json all = r.toJsonEditTransaction(false);
  // An absent value becomes null instead of being skipped, so a field that is lost or appears
  // changes the text.
  all["code"] = r.code ? Json(r.code->toStdString()) : Json(nullptr);
  all["totalPrice"] = r.totalPrice ? Json(*r.totalPrice) : Json(nullptr);
  all["weighingType"] = r.weighingType ? Json(r.weighingType->toStdString()) : Json(nullptr);
  // Starts as an empty array, so a bill without a list reads the same as one with no items.
  Json items = Json::array();
  if (r.weighing)
    for (const auto& item : *r.weighing) items.push_back(item->toJson());
  all["items"] = items;
  // The position counts as well: a failed save that moved the cashier to another item would show
  // up here.
  all["index"] = c.currentWeighingItemIndex();
  return QString::fromStdString(all.dump());
}

// Edits and the issuing of a bill go here by PUT. Creation is a POST on the shorter path, and a
// weigh-out a PUT on that same shorter path.
constexpr char kSaveTransactionPath[] = "/kivra/weighing/transaction";

// ---- the countdown --------------------------------------------------------------------------------------

struct SaveCountdownCase {
  const char* name;
  // The scale's reading at each second of the countdown (index 0: at the press).
  std::vector<double> readings;
  // Also decides whether the error dialog, the sound and a stored bill are expected.
  bool saved;
};

class SaveCountdownOnTheClock : public SavingFixture, public ::testing::WithParamInterface<SaveCountdownCase> {};

// Plays the countdown by hand instead of with press(), because the scale has to change between the
// seconds.
TEST_P(SaveCountdownOnTheClock, AcceptsOnlyTheStartWeightExactlyAtTheEnd) {
  const SaveCountdownCase& c = GetParam();
  WeighingController& w = openSaving();
  ASSERT_EQ(w.countdownSeconds(), 3);
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  // Scripted for each case, though only a refused countdown opens this dialog.
  dialogs.answer(QStringLiteral("WeighingCountdownError"), QVariant());
  std::vector<int> shown;
  // Notes the second only while the ticker runs, so a change sent when it stops adds no further
  // number to the list.
  QObject::connect(w.countdownTicker(), &WeighingCountdownTicker::changed, &w,
                   [&] { if (w.countdownTicker()->running()) shown.push_back(w.countdownTicker()->elapsed()); });
  // The reading at the press is the start weight that the end is compared with.
  weigh(c.readings[0]);
  Running<bool> running(pressTask());
  for (std::size_t second = 1; second <= 3; ++second) {
    // Lets the waiting coroutine reach its timer first; a clock moved earlier would pass before
    // there was a timer to fire.
    Running<bool>::settle();
    // The new reading arrives before the tick, so index 3 is what the scale shows when the third
    // second ends.
    if (second < c.readings.size()) weigh(c.readings[second]);
    clock.value()->advance(1000);
  }
  Running<bool>::settle();
  // The settle delay that follows the countdown before the item is sent.
  clock.value()->advance(500);
  running.wait();
  Running<bool>::settle();

  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3})) << "the ring shows 1, 2, 3";
  EXPECT_EQ(countdownsClosed, 1);
  const bool errorShown = std::any_of(dialogs.opened().begin(), dialogs.opened().end(), [](const auto& o) {
    return o.name == QLatin1String("WeighingCountdownError") &&
           o.arguments.value(QStringLiteral("message")).toString() == QStringLiteral("มีการขยับตาชั่ง");
  });
  EXPECT_EQ(errorShown, !c.saved);
  EXPECT_EQ(calls("POST", "/kivra/weighing").size(), c.saved ? 1 : 0);
  // A stored item is followed by a new open line, hence 2; a refused one stays open itself, hence
  // 1.
  EXPECT_EQ(w.weighingItemCount(), c.saved ? 2 : 1);
  if (c.saved) {
    const Json body = *calls("POST", "/kivra/weighing").first().json();
    EXPECT_DOUBLE_EQ(body["weighingRequestsList"][0]["weightIn"].get<double>(), c.readings[0]);
    EXPECT_EQ(sounds, 1);
  } else {
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(rows("SELECT id FROM sim_bills").size(), 0u);
  }
}

// 12.51 against 12.5 is refused, so no tolerance of a hundredth is given. MovedAndBack passes
// through 14.0 and 13.2 and is still saved, because the reading at the end is back at 12.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCountdownOnTheClock,
    ::testing::Values(SaveCountdownCase{"Steady", {12.5, 12.5, 12.5, 12.5}, true},
                      SaveCountdownCase{"OffByAHundredthAtTheEnd", {12.5, 12.5, 12.5, 12.51}, false},
                      SaveCountdownCase{"MovedAndBack", {12.5, 14.0, 13.2, 12.5}, true},
                      SaveCountdownCase{"MovedAndStayed", {12.5, 14.0, 14.0, 14.0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavingFixture, WithTheCountdownOffTheItemIsSentFiveHundredMillisecondsAfterThePress) {
  // Written before the screen opens; the helper drops the fake clock for the write and sets up a
  // new one.
  setting(settings->setCustomWeighingCountdowngMode(false));
  WeighingController& w = openSaving();
  ASSERT_EQ(w.countdownSeconds(), 0);
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  weigh(8.0);
  Running<bool> running(pressTask());
  Running<bool>::settle();
  // Stops one millisecond short, so that the next single step proves the delay is exactly 500 ms.
  clock.value()->advance(499);
  Running<bool>::settle();
  EXPECT_TRUE(calls("POST", "/kivra/weighing").isEmpty()) << "not before 500 ms";
  clock.value()->advance(1);
  running.wait();
  EXPECT_EQ(calls("POST", "/kivra/weighing").size(), 1);
  EXPECT_EQ(countdownsClosed, 0);
  // Checks that the dialog was not opened at all, which the count of closed countdowns alone would
  // not show.
  EXPECT_TRUE(std::none_of(dialogs.opened().begin(), dialogs.opened().end(),
                           [](const auto& o) { return o.name == QLatin1String("WeighingCountdown"); }));
}

TEST_F(SavingFixture, FivePiecesTypedAreSavedWithoutCountdown) {
  WeighingController& w = openSaving();
  w.setSelectedMaterialForCurrentWeighingItem(metal(1, "PIECE"));
  // A typed count of pieces takes the place of the scale's 37.0, and the save then goes without a
  // countdown.
  w.weighingTextController()->setText(QStringLiteral("5"));
  weigh(37.0);
  ASSERT_TRUE(w.isInputWeightValid());
  Running<bool> running(pressTask());
  Running<bool>::settle();
  // Just the settle delay; had a countdown started, the wait below would not end with this step.
  clock.value()->advance(500);
  running.wait();
  EXPECT_EQ(countdownsClosed, 0);
  const auto posts = calls("POST", "/kivra/weighing");
  ASSERT_EQ(posts.size(), 1);
  // 5 pieces are sent as the weight, marked as entered by hand.
  EXPECT_DOUBLE_EQ((*posts.first().json())["weighingRequestsList"][0]["weightIn"].get<double>(), 5.0);
  EXPECT_EQ((*posts.first().json())["weighingRequestsList"][0]["inputType"], "manual");
  EXPECT_EQ(w.userInputWeight(), 0.0) << "the typed weight is cleared after the save";
}

TEST_F(SavingFixture, AContinuousWeighingSavesThePreviousWeighOutWhateverTheScaleShows) {
  saving.weighType = ReportWeighType::IN;
  // The 850.0 carried in by the route is the weight to save; the scale's 12.0 and 30.0 must both
  // be ignored.
  navigation.routeArguments = QVariantMap{{"isContinuous", true}, {"weighingOut", 850.0}, {"isCarNumberRequire", false}};
  WeighingController& w = openSaving();
  ASSERT_TRUE(w.weighingTypeContinuous());
  // A continuous weighing counts a single second, so one step of 1000 ms is enough further down.
  ASSERT_EQ(w.countdownSeconds(), 1);
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  weigh(12.0);
  Running<bool> running(pressTask());
  Running<bool>::settle();
  weigh(30.0);  // the scale moves: a continuous weighing is accepted all the same
  clock.value()->advance(1000);
  Running<bool>::settle();
  clock.value()->advance(500);
  running.wait();
  EXPECT_EQ(countdownsClosed, 1);
  const auto posts = calls("POST", "/kivra/weighing");
  ASSERT_EQ(posts.size(), 1);
  EXPECT_DOUBLE_EQ((*posts.first().json())["weighingRequestsList"][0]["weightIn"].get<double>(), 850.0)
      << "the previous vehicle's weigh-out, not 0 kg";
}

// Starts a second save while the first waits in its countdown: the second has to end at once, and
// the first must still send its one request.
TEST_F(SavingFixture, ASecondPressWhileSavingDoesNothing) {
  WeighingController& w = openSaving();
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  weigh(4.0);
  Running<bool> first(pressTask());
  Running<bool>::settle();
  // Begun before the clock moves, so the first save is certainly still running.
  Running<bool> second(pressTask());
  Running<bool>::settle();
  EXPECT_TRUE(second.done()) << "returns at once";
  for (int i = 0; i < 3; ++i) {
    clock.value()->advance(1000);
    Running<bool>::settle();
  }
  clock.value()->advance(500);
  first.wait();
  EXPECT_EQ(calls("POST", "/kivra/weighing").size(), 1);
  // Both flags must be down again at the end, or the screen would refuse later saves and could not
  // be closed.
  EXPECT_FALSE(w.isSubmitting());
  EXPECT_FALSE(w.isPreventClosingPage());
}

// ---- the checks -------------------------------------------------------------------------------------------

struct SaveCheckCase {
  const char* name;
  ReportWeighType type;
  bool connected;           // the scale is connected
  // Read only when the scale is connected.
  bool usb;                 // over USB, else BLE
  bool material;            // a material is chosen
  bool carRequired;         // the route asks for a vehicle (none is given)
  bool customerRequired;    // the route asks for a customer (none is given)
  double weight;
  const char* expected;     // the one message shown; empty: the check passes
};

class SaveChecks : public SavingFixture, public ::testing::WithParamInterface<SaveCheckCase> {};

// Calls validate() directly, without a countdown, and compares the whole list of messages, so a
// second message after the first failure would be caught.
TEST_P(SaveChecks, ShowTheFirstFailureOnly) {
  const SaveCheckCase& c = GetParam();
  saving.weighType = c.type;
  navigation.routeArguments = QVariantMap{{"isCarNumberRequire", c.carRequired}, {"isCustomerRequire", c.customerRequired}};
  WeighingController& w = openSaving();
  // openSaving leaves the scale connected over USB, so a state is added only for the other two
  // situations.
  if (!c.connected) scale.states.add(DigitalWeightScaleConnectionState::usbDetached);
  else if (!c.usb) scale.states.add(DigitalWeightScaleConnectionState::connectedWithBluetooth);
  if (c.material) w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  weigh(c.weight);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  const bool passed = await(w.validate());
  // An empty expected text means that the check passes.
  EXPECT_EQ(passed, QString::fromUtf8(c.expected).isEmpty());
  if (QString::fromUtf8(c.expected).isEmpty()) {
    EXPECT_TRUE(messages().isEmpty());
  } else {
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.expected)});
  }
}

// The first case fails on the scale, the material, the vehicle, the customer and the weight at
// once and must name the scale. The following ones remove one cause after another, which fixes the
// order material, vehicle, customer. Bluetooth is refused for IN and accepted for ONE_TIME.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveChecks,
    ::testing::Values(
        SaveCheckCase{"NoScaleBeforeEverythingElse", ReportWeighType::ONE_TIME, false, true, false, true, true, 0, "กรุณาเชื่อมต่อเครื่องชั่ง"},
        SaveCheckCase{"InNeedsAWiredScale", ReportWeighType::IN, true, false, true, false, false, 5, "กรุณาใช้เครื่องชั่งแบบมีสาย"},
        SaveCheckCase{"NoMaterialBeforeVehicleAndCustomer", ReportWeighType::ONE_TIME, true, true, false, true, true, 5, "กรุณาเลือกสินค้า"},
        SaveCheckCase{"NoVehicleBeforeCustomer", ReportWeighType::ONE_TIME, true, true, true, true, true, 5, "กรุณาเลือกรถ"},
        SaveCheckCase{"NoCustomer", ReportWeighType::ONE_TIME, true, true, true, false, true, 5, "กรุณาเลือกลูกค้า"},
        SaveCheckCase{"NoWeight", ReportWeighType::ONE_TIME, true, true, true, false, false, 0,
                  "ไม่สามารถบันทึกรายการได้ เนื่องจากน้ำหนักต้องมากกว่า 0"},
        SaveCheckCase{"AllGiven", ReportWeighType::ONE_TIME, true, true, true, false, false, 5, ""},
        SaveCheckCase{"BluetoothIsFineForOneTime", ReportWeighType::ONE_TIME, true, false, true, false, false, 5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SaveButtonCase {
  const char* name;
  bool connected;
  bool material;
  bool continuous;
  bool cameraRequired;  // a photo at every weighing, the camera not connected
  bool expected;
};

class SaveButtonRule : public SavingFixture, public ::testing::WithParamInterface<SaveButtonCase> {};

// Reads the button's state without pressing it; no weight is put on the scale here, so an enabled
// button does not mean that the save would pass its checks.
TEST_P(SaveButtonRule, FollowsWeightMaterialAndCamera) {
  const SaveButtonCase& c = GetParam();
  navigation.routeArguments = QVariantMap{{"isContinuous", c.continuous}, {"isCarNumberRequire", false}};
  // The camera setting has to be stored before the screen opens.
  if (c.cameraRequired) setting(settings->setCameraEnabledOnWeigh(true));
  WeighingController& w = openSaving();
  if (!c.connected) scale.states.add(DigitalWeightScaleConnectionState::usbDetached);
  if (c.material) w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  EXPECT_EQ(w.isSaveButtonEnabled(), c.expected);
}

// A continuous weighing is enabled with neither scale nor material, since its weight comes with
// the route. The missing camera still wins over that in the last case.
INSTANTIATE_TEST_SUITE_P(Cases, SaveButtonRule,
                         ::testing::Values(SaveButtonCase{"ScaleAndMaterial", true, true, false, false, true},
                                           SaveButtonCase{"NoMaterial", true, false, false, false, false},
                                           SaveButtonCase{"NoScale", false, true, false, false, false},
                                           SaveButtonCase{"ContinuousWithoutMaterial", false, false, true, false, true},
                                           SaveButtonCase{"CameraMissingEvenWhenContinuous", true, true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the QC request ----------------------------------------------------------------------------------------

struct SaveQcCase {
  const char* name;
  bool branchQc;
  bool toggled;  // the cashier asks for QC
  bool sell;
  ReportWeighType type;
  double kg;
  const char* expected;
};

class SaveQcRequest : public SavingFixture, public ::testing::WithParamInterface<SaveQcCase> {};

// Saves one item under the case's branch, weigh type and trade, then reads the QC fields from the
// body that the simulator received.
TEST_P(SaveQcRequest, OfTheFirstItem) {
  const SaveQcCase& c = GetParam();
  saving.branch->enableQC = c.branchQc;
  saving.weighType = c.type;
  WeighingController& w = openSaving();
  Product p = metal(1);
  // Sets up the automatic request: a material that needs QC from a quantity threshold of 100 on.
  p.requireQC = true;
  p.quantityThreshold = 100.0;
  w.setSelectedMaterialForCurrentWeighingItem(p);
  w.setIsSellingMode(c.sell);
  w.setIsQcRequired(c.toggled);
  // The reason dialog is scripted only where the cashier asks; an automatic request has to get
  // through without it.
  if (c.toggled)
    dialogs.answer(QStringLiteral("QcRequestReason"), QVariantMap{{"reason", QStringLiteral("ตรวจความชื้น")}}, DismissReason::Ok);
  weigh(c.kg);
  // The length of the countdown depends on the weigh type, so it is asked from the controller
  // instead of assumed.
  press(w.countdownSeconds());
  const auto posts = calls("POST", "/kivra/weighing");
  ASSERT_EQ(posts.size(), 1);
  const Json line = (*posts.first().json())["weighingRequestsList"][0];
  EXPECT_EQ(QString::fromStdString(line["qcStatus"].get<std::string>()), QString::fromUtf8(c.expected));
  if (QString::fromUtf8(c.expected) == QStringLiteral("PENDING")) {
    // Both kinds of request name the staff member; the reason text belongs to the cashier's own
    // request.
    EXPECT_EQ(line["qcRequestBy"], "สมชาย ใจดี");
    if (c.toggled) EXPECT_EQ(line["qcRequestReason"], "ตรวจความชื้น") << "the remark of the QC request";
  }
  else EXPECT_TRUE(line["qcRequestBy"].is_null());
}

// The threshold has to be exceeded: 120 gives PENDING, exactly 100 does not. A sale or a weigh-in
// makes no automatic request at 120 either. The cashier's request works at 5 kg, far below the
// threshold, but a branch without QC overrules it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveQcRequest,
    ::testing::Values(SaveQcCase{"BranchOffNeverPending", false, true, false, ReportWeighType::ONE_TIME, 120, "NOT_REQUIRED"},
                      SaveQcCase{"OverThresholdOnABuy", true, false, false, ReportWeighType::ONE_TIME, 120, "PENDING"},
                      SaveQcCase{"AtTheThreshold", true, false, false, ReportWeighType::ONE_TIME, 100, "NOT_REQUIRED"},
                      SaveQcCase{"OverThresholdSold", true, false, true, ReportWeighType::ONE_TIME, 120, "NOT_REQUIRED"},
                      SaveQcCase{"OverThresholdOnWeighIn", true, false, false, ReportWeighType::IN, 120, "NOT_REQUIRED"},
                      SaveQcCase{"AskedByTheCashier", true, true, false, ReportWeighType::ONE_TIME, 5, "PENDING"}),
    [](const auto& info) { return std::string(info.param.name); });

// The cashier's QC request is for the item it was asked on: stored on the server or in the offline queue,
// the next item starts without it.
class FirstSaveQcRequest : public SavingFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstSaveQcRequest, IsClearedOnceTheFirstItemIsStoredOnlineAndOffline) {
  const bool offlineQueue = GetParam();
  if (offlineQueue) enableOffline();
  saving.branch->enableQC = true;
  WeighingController& w = openSaving();
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  w.setIsQcRequired(true);
  // Two answers although one dialog is expected: if the second item asked again, the save would
  // still go through and the count below would report it.
  for (int i = 0; i < 2; ++i)
    dialogs.answer(QStringLiteral("QcRequestReason"), QVariantMap{{"reason", QStringLiteral("ตรวจความชื้น")}}, DismissReason::Ok);
  weigh(5.0);
  press();
  ASSERT_EQ(w.weighingItemCount(), 2) << "stored";
  // The first item keeps its pending status; what is cleared is the request on the screen.
  EXPECT_EQ(w.currentReport().weighing->first()->qcStatus, QStringLiteral("PENDING"));
  EXPECT_FALSE(w.isQcRequired()) << "cleared once stored";
  saveItem(2, 6.0);
  ASSERT_EQ(w.weighingItemCount(), 3);
  // Index 1 is the second stored item, index 2 the open line.
  EXPECT_EQ(w.currentReport().weighing->at(1)->qcStatus, QStringLiteral("NOT_REQUIRED")) << "the second item was not asked";
  int asked = 0;
  // Counts by name, because other dialogs are opened along the way.
  for (const auto& opened : dialogs.opened()) asked += opened.name == QStringLiteral("QcRequestReason") ? 1 : 0;
  EXPECT_EQ(asked, 1) << "the reason is asked for the first item only";
}

INSTANTIATE_TEST_SUITE_P(Paths, FirstSaveQcRequest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("OfflineQueue") : std::string("Server"); });

// ---- what the server receives and stores ----------------------------------------------------------------------

TEST_F(SavingFixture, CreateThenEditsWithTheNewLineLastThenTheIssuedBillWithoutTheEmptyLine) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  // The stored item and the new open line after it.
  ASSERT_EQ(w.weighingItemCount(), 2);
  // The index counts from 1, so 2 is the open line.
  EXPECT_EQ(w.currentWeighingItemIndex(), 2);
  EXPECT_TRUE(w.currentReport().id.has_value());
  EXPECT_TRUE(w.currentReport().code.has_value());
  // -1 replaces a missing id, so the check for more than 0 covers both an absent and an invalid
  // one.
  const qint64 firstLine = w.currentReport().weighing->first()->transactionItemId.value_or(-1);
  EXPECT_GT(firstLine, 0);

  saveItem(2, 20.0);
  ASSERT_EQ(w.weighingItemCount(), 3);
  const auto edits = calls("PUT", kSaveTransactionPath);
  ASSERT_EQ(edits.size(), 1);
  // editMode tells a change to an open bill from the request that issues it, which comes without
  // it further down.
  EXPECT_EQ(edits[0].queryValue(QStringLiteral("editMode")), QStringLiteral("true"));
  EXPECT_EQ(edits[0].header("X-Support-EditMode"), "true");
  const Json body = *edits[0].json();
  ASSERT_EQ(body["transactionItemRequest"].size(), 2u);
  // The known line goes back under its server id, so the server changes it instead of adding
  // another.
  EXPECT_EQ(body["transactionItemRequest"][0]["transactionItemId"], firstLine);
  // The id may be missing or null; both mean a line that the server has not numbered yet.
  EXPECT_FALSE(body["transactionItemRequest"][1].contains("transactionItemId") &&
               !body["transactionItemRequest"][1]["transactionItemId"].is_null())
      << "the new line goes last, without a line id";
  EXPECT_DOUBLE_EQ(body["transactionItemRequest"][1]["weightIn"].get<double>(), 20.0);

  // Called directly, past the screen's final save, so no settle delay has to be played on the
  // clock.
  const bool issued = await(w._editWeighingTransaction(0.0, true));
  EXPECT_TRUE(issued);
  const auto all = calls("PUT", kSaveTransactionPath);
  ASSERT_EQ(all.size(), 2);
  EXPECT_FALSE(all[1].hasQuery(QStringLiteral("editMode")));
  const Json final = *all[1].json();
  // The screen still had three lines, two stored and one open; the issued bill carries the two.
  EXPECT_EQ(final["transactionItemRequest"].size(), 2u) << "the empty line is dropped";
  EXPECT_EQ(final["success"], true);

  const Json lines = rows("SELECT weight_in, vanto_material_id FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0]["weight_in"].get<double>(), 10.0);
  EXPECT_DOUBLE_EQ(lines[1]["weight_in"].get<double>(), 20.0);
  // metal() gives material 2 the platform id 500 + 2.
  EXPECT_EQ(lines[1]["vanto_material_id"], 502);
  EXPECT_EQ(rows("SELECT id FROM sim_bills").size(), 1u);
}

// Each weighing with its photo: the weigh-in's goes up as the line's weigh-in photo, the weigh-out's to the
// weigh-out weighing the server names in its answer, filed as the line's weigh-out photo.
TEST_F(SavingFixture, TheWeighOutSetsTheWeightOutOnTheWeighInLineAndSendsItsPhotoToTheWeighOut) {
  setting(settings->setCameraEnabledOnWeigh(true));
  // Has to be set before openSaving, which hands the controller the camera or a null pointer
  // according to this flag.
  withPhotos = true;
  // Collects the upload paths in the order of arrival, so the last one belongs to the weigh-out.
  const auto uploads = [&] {
    QStringList paths;
    for (const sim::Request& r : simulator->journal())
      if (r.method == "POST" && r.path.startsWith(QStringLiteral("/kivra/weighing/image/"))) paths << r.path;
    return paths;
  };
  const auto photosOfTheLine = [&] { return rows("SELECT id, image_in, image_out FROM sim_bill_lines WHERE deleted = 0"); };
  // The weigh-in, stored as the in/out screen leaves it.
  saving.weighType = ReportWeighType::IN;
  {
    // Kept in its own block because the reference ends with the controller that the next
    // openSaving replaces.
    WeighingController& in = openSaving();
    // Reports a working camera, since a required camera that is not connected keeps an item from
    // being saved.
    in.cameras()->onUvcCameraStatusChanged(QStringLiteral("streaming"));
    saveItem(1, 1500.0);
    ASSERT_TRUE(in.currentReport().id.has_value());
  }
  // The photo goes up after the save has returned, so the test waits for it, and only then closes
  // the screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return photosOfTheLine().size() == 1u && photosOfTheLine()[0]["image_in"].is_string(); }, 5000))
      << "the weigh-in photo on the platform";
  // Copied out of the controller before the screen is closed and replaced.
  const Report weighedIn = controller->currentReport();
  close();
  Report passed = weighedIn.copyWith();
  // Hands on the weighed-in line alone; the open line that the save added is not part of the
  // stored bill.
  passed.weighing = std::make_shared<WeighingList>(WeighingList{weighedIn.weighing->first()});

  saving.weighType = ReportWeighType::OUT;
  // The second screen gets the product of the line from this list.
  saving.products = {metal(1)};
  navigation.routeArguments = QVariantMap{{"report", QVariant::fromValue(passed)}, {"isCarNumberRequire", false}};
  WeighingController& out = openSaving();
  ASSERT_EQ(out.weighingItemCount(), 2);
  weigh(400.0);
  press(out.countdownSeconds());
  const auto edits = calls("PUT", "/kivra/weighing");
  ASSERT_EQ(edits.size(), 1);
  const qint64 line = weighedIn.weighing->first()->transactionItemId.value_or(-1);
  // A weigh-out sends a single object here, where the edits of a bill send an array.
  EXPECT_EQ((*edits[0].json())["transactionItemRequest"]["transactionItemId"], line);
  const Json stored = rows("SELECT weight_in, weight_out FROM sim_bill_lines WHERE deleted = 0");
  ASSERT_EQ(stored.size(), 1u) << "no second line";
  // The weigh-in's 1500 must survive; the weigh-out adds its 400 to the same row.
  EXPECT_DOUBLE_EQ(stored[0]["weight_in"].get<double>(), 1500.0);
  EXPECT_DOUBLE_EQ(stored[0]["weight_out"].get<double>(), 400.0);
  EXPECT_EQ(out.weighingItemCount(), 1) << "the screen keeps the weighed-out line";

  // The simulator names a line's weigh-out weighing by the line's id.
  ASSERT_TRUE(QTest::qWaitFor([&] { return uploads().size() == 2; }, 5000)) << uploads().join(u' ').toStdString();
  // Checked by the line's id, because an upload to another weighing would be filed at the wrong
  // place.
  EXPECT_EQ(uploads().last().toStdString(), QStringLiteral("/kivra/weighing/image/%1").arg(line).toStdString())
      << "the weigh-out weighing of the stored line";
  ASSERT_TRUE(QTest::qWaitFor([&] { return photosOfTheLine()[0]["image_out"].is_string(); }, 5000)) << "filed as the weigh-out photo";
  const Json filed = photosOfTheLine()[0];
  // Two different addresses prove that the second photo did not take the place of the first.
  EXPECT_NE(filed["image_out"], filed["image_in"]) << "the weigh-in photo stays";
}

// Makes the second item's save fail once and then presses again: the request must last until the
// server has stored the item, and be cleared after that.
TEST_F(SavingFixture, ALaterItemKeepsTheCashiersQcRequestThroughAFailedSave) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  w.setIsQcRequired(true);
  // Enough answers for both presses to ask for the reason.
  for (int i = 0; i < 2; ++i)
    dialogs.answer(QStringLiteral("QcRequestReason"), QVariantMap{{"reason", QStringLiteral("ปิดทึบ")}}, DismissReason::Ok);
  // A count of 1 uses the fault up in the first attempt, so the retry gets a normal answer.
  simulator->addFault(simFault(sim::Fault::Kind::Status, "PUT", kSaveTransactionPath, 1, 500, "boom"));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  saveItem(2, 20.0);
  ASSERT_EQ(w.weighingItemCount(), 2);
  EXPECT_TRUE(w.isQcRequired()) << "the request survives the failure";
  // Neither material nor weight is set again, so the retry depends on what the failed save left on
  // the screen.
  press();
  const auto edits = calls("PUT", kSaveTransactionPath);
  ASSERT_EQ(edits.size(), 2);
  // The new line is the last of the two, index 1.
  const Json last = (*edits.last().json())["transactionItemRequest"][1];
  EXPECT_EQ(last["qcStatus"], "PENDING");
  EXPECT_EQ(last["qcRequestBy"], "สมชาย ใจดี");
  EXPECT_FALSE(w.isQcRequired()) << "cleared once stored";
}

TEST_F(SavingFixture, AWeighOutIsStoredWithoutThePhotoTheCameraDidNotGive) {
  // The weigh-in, stored as the in/out screen leaves it.
  Report in;
  // The bill is put together here and stored through the service, so no screen and no photo take
  // part in the weigh-in.
  in.reportType = QStringLiteral("BUY");
  in.weighingType = QStringLiteral("IN_OUT");
  in.carPlate = QStringLiteral("1กข 1234");
  in.customerDetail = QString();
  in.roundOff = false;
  auto line = std::make_shared<Weighing>();
  line->vantoMaterialId = 501;
  line->materialId = 1;
  line->weighingIn = 900.0;
  line->price = 10.0;
  in.weighing = std::make_shared<WeighingList>(WeighingList{line});
  const Result<ReportCreateResponse> storedAnswer = await(service.createWeighing(in, 1));
  // Checks the status before the answer is unpacked, since valueOr would turn a failure into an
  // empty response.
  ASSERT_EQ(writeStatusOf(storedAnswer), 200) << writeMessageOf(storedAnswer).toStdString();
  const ReportCreateResponse stored = storedAnswer.valueOr(ReportCreateResponse());

  setting(settings->setCameraEnabledOnWeigh(true));
  withPhotos = true;
  // The camera is asked but gives nothing.
  photos.gives = false;
  saving.weighType = ReportWeighType::OUT;
  saving.products = {metal(1)};
  navigation.routeArguments = QVariantMap{{"report", QVariant::fromValue(*stored.report)}, {"isCarNumberRequire", false}};
  WeighingController& out = openSaving();
  weigh(300.0);
  press(out.countdownSeconds());
  // One attempt is made, and the weigh-out is stored all the same. The first item of a new bill is
  // refused in this situation, as a later test shows.
  EXPECT_EQ(photos.taken, 1);
  ASSERT_EQ(calls("PUT", "/kivra/weighing").size(), 1) << "stored without the photo";
  EXPECT_DOUBLE_EQ(rows("SELECT weight_out FROM sim_bill_lines")[0]["weight_out"].get<double>(), 300.0);
}

TEST_F(SavingFixture, OfflineTheFirstItemsDeductionsAreKeptUnderItsRowId) {
  enableOffline();
  WeighingController& w = openSaving();
  w.setSelectedMaterialForCurrentWeighingItem(metal(1));
  DeductWeight wet;
  wet.name = QStringLiteral("ชื้น");
  wet.type = QStringLiteral("VOLUME");
  // 1.5 counted once must arrive on the line as a deducted volume of 1.5.
  wet.volume = 1.5;
  wet.count = 1;
  w.weightDeductions()->addCurrentWeightDeduction(wet);
  weigh(10.0);
  press();
  ASSERT_EQ(w.offlineWeighingTransactionItemIds().size(), 1);
  // The queue's row id takes the place of the server's line id as the key of the saved deductions.
  const qint64 row = w.offlineWeighingTransactionItemIds().first();
  ASSERT_EQ(w.weightDeductions()->savedWeightDeductions().count(row), 1u);
  const auto& byMaterial = w.weightDeductions()->savedWeightDeductions().at(row);
  // The inner key is the material's id, 1, not the product id 501.
  ASSERT_EQ(byMaterial.count(1), 1u);
  EXPECT_EQ(byMaterial.at(1).size(), 1);
  EXPECT_EQ(byMaterial.at(1).first().name, QStringLiteral("ชื้น"));
  EXPECT_DOUBLE_EQ(w.currentReport().weighing->first()->deductVolume.value_or(0), 1.5);
  // If they stayed, the next item would start with this item's deduction.
  EXPECT_TRUE(w.weightDeductions()->workingWeightDeductions().empty()) << "the working deductions are cleared";
}

// The bill waiting for QC is issued and the screen starts a new one: the second bill gets queue rows of
// its own, and the synchronisation sends each bill once with its own lines.
TEST_F(SavingFixture, OfflineAQcPendingBillIssuedThenATwoItemBillBothReachTheServerOnce) {
  enableOffline();
  saving.offlineMode = true;
  WeighingController& w = openSaving();
  Product checked = metal(1);
  checked.requireQC = true;
  // 120 kg is over this threshold, so the first bill waits for QC without the cashier asking.
  checked.quantityThreshold = 100.0;
  w.setSelectedMaterialForCurrentWeighingItem(checked);
  weigh(120.0);
  press(w.countdownSeconds());
  ASSERT_EQ(w.weighingItemCount(), 2);
  ASSERT_EQ(w.currentReport().weighing->first()->qcStatus, QStringLiteral("PENDING"));
  // Kept so that the second bill's row can be told from it after the screen has moved on.
  const auto firstBill = w.offlineWeighingTransactionId();
  ASSERT_TRUE(firstBill.has_value());

  // Issued while its item waits for QC: the screen goes on with a new bill after its settle delay.
  {
    // The controller is a parameter, not a capture: the lambda object is gone after this
    // statement, while parameters live on in the coroutine's frame.
    Running<bool> issuing([](WeighingController& c) -> QCoro::Task<bool> {
      co_await c._submitWeighingProcess(true, true);
      co_return true;
    }(w));
    // Steps the clock by 500 ms until the task is done, four times at the most, settling first so
    // that a timer exists when the time moves.
    for (int i = 0; i < 4 && !issuing.done(); ++i) {
      Running<bool>::settle();
      clock.value()->advance(500);
    }
    issuing.wait();
    Running<bool>::settle();
    // Gives the screen another two seconds of its clock to open the new bill after the task has
    // ended.
    for (int i = 0; i < 4; ++i) {
      clock.value()->advance(500);
      Running<bool>::settle();
    }
  }
  ASSERT_EQ(w.weighingItemCount(), 1) << "a new bill is on screen";
  // Both ids have to be forgotten, or the following items would be added to the bill already
  // issued.
  EXPECT_FALSE(w.offlineWeighingTransactionId().has_value());
  EXPECT_TRUE(w.offlineWeighingTransactionItemIds().isEmpty());

  saveItem(1, 10.0);
  saveItem(2, 20.0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(w.offlineWeighingTransactionItemIds().size(), 2);
  ASSERT_TRUE(w.offlineWeighingTransactionId().has_value());
  EXPECT_NE(w.offlineWeighingTransactionId(), firstBill);
  // Issues the second bill into the queue; the synchronisation below then finds two finished
  // bills.
  EXPECT_TRUE(await(w._editWeighingTransaction(0.0, true)));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

  // Maps each queued bill to its number of lines, so a line filed under the wrong bill shows at
  // once.
  std::map<qint64, int> queuedLines;
  const auto listed = await(offline->listTransaction(OfflineListOptions{}));
  ASSERT_TRUE(listed.has_value());
  for (const auto& day : *listed)
    for (const auto& bill : day.second) queuedLines[bill.id()] = static_cast<int>(bill.weighing().size());
  // One line under the first row and two under the second, with no other bill in the queue.
  EXPECT_EQ(queuedLines, (std::map<qint64, int>{{*firstBill, 1}, {*w.offlineWeighingTransactionId(), 2}}));

  OfflineModeSettingsService sending{tokens};
  CloudSynchronization::Options options;
  // Takes away the pause at the end of the run, so the test has nothing to wait for there.
  options.endPauseMs = 0;
  CloudSynchronization sync(offline, sending, [this]() -> IShopSession* { return &saving; }, options);
  std::shared_ptr<SyncProgress> progress;
  CloudSynchronization::SettingsCallbacks callbacks;
  // Keeps the shared progress handed over at the start, so its counts can still be read after the
  // run.
  callbacks.onStart = [&](std::shared_ptr<SyncProgress> p) { progress = std::move(p); };
  await(sync.runSettingsEntry(offline->transactionCount(), callbacks));
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->uploadedCount(), 2);
  EXPECT_FALSE(progress->hasFailure());
  // Bills that were sent have to leave the queue, or the next synchronisation would send them
  // again.
  EXPECT_EQ(offline->transactionCount(), 0);
  // One creation for each bill; the second bill's two lines travel together.
  EXPECT_EQ(calls("POST", "/kivra/weighing").size(), 2);
  const Json stored = rows(
      "SELECT b.id, (SELECT COUNT(*) FROM sim_bill_lines l WHERE l.bill_id = b.id) AS lines FROM sim_bills b ORDER BY b.id");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]["lines"], 1);
  EXPECT_EQ(stored[1]["lines"], 2);
  // Sorted by bill and then by position, so the weights must read 120, 10, 20.
  const Json weights = rows("SELECT weight_in FROM sim_bill_lines ORDER BY bill_id, position");
  ASSERT_EQ(weights.size(), 3u);
  EXPECT_DOUBLE_EQ(weights[0]["weight_in"].get<double>(), 120.0);
  EXPECT_DOUBLE_EQ(weights[1]["weight_in"].get<double>(), 10.0);
  EXPECT_DOUBLE_EQ(weights[2]["weight_in"].get<double>(), 20.0);
}

struct SaveHeaderCase {
  const char* name;
  ReportWeighType type;
  const char* weightType;  // sent as "weightType"
  // A request without the field counts as false here.
  bool success;            // "success" sent as true
};

class SaveHeader : public SavingFixture, public ::testing::WithParamInterface<SaveHeaderCase> {};

// Saves one item with a vehicle and a comment under the case's weigh type, then reads the header
// of the creation request.
TEST_P(SaveHeader, TheFirstItemNamesTheWeighTypeAndCompletesVehicleWeighings) {
  const SaveHeaderCase& c = GetParam();
  saving.weighType = c.type;
  WeighingController& w = openSaving();
  Car car;
  car.prefix = QStringLiteral("กข");
  car.digit = QStringLiteral("1234");
  car.province = QStringLiteral("กรุงเทพมหานคร");
  // Differs from the 4200 that the helper puts on the scale, so the origin of a weigh-out can be
  // seen.
  car.weight = 3000.0;
  w.commentController()->setText(QStringLiteral("ลูกค้าขอใบเสร็จ"));
  saveItemWithCar(w, car);
  const auto posts = calls("POST", "/kivra/weighing");
  ASSERT_EQ(posts.size(), 1);
  const Json body = *posts.first().json();
  EXPECT_EQ(body["weightType"], c.weightType);
  // Asks for the key first, because reading a missing key of a const Json is undefined.
  EXPECT_EQ(body.contains("success") && body["success"] == true, c.success);
  EXPECT_EQ(body["type"], "BUY");
  EXPECT_EQ(body["staff"], "สมชาย ใจดี");
  EXPECT_EQ(body["comment"], "ลูกค้าขอใบเสร็จ");
  // Made up of prefix, digits and province in this fixed form.
  EXPECT_EQ(body["carNumber"], "กข - 1234 กรุงเทพมหานคร");
  EXPECT_EQ(body["roundOff"], false);
  const Json line = body["weighingRequestsList"][0];
  // Only this type takes the vehicle's known weight as the weigh-out, so the line is finished in
  // one go and has its time set.
  if (c.type == ReportWeighType::IN_OUT_ONLY) {
    EXPECT_DOUBLE_EQ(line["weightOut"].get<double>(), 3000.0) << "the car's empty weight is its weigh-out";
    EXPECT_TRUE(w.currentReport().weighing->first()->weighingOutAt.has_value());
  } else {
    EXPECT_TRUE(line["weightOut"].is_null());
  }
}

// IN and IN_OUT are both sent as IN_OUT. The two types that a single weighing completes,
// IN_OUT_ONLY and CAR_WEIGHT, are sent with success.
INSTANTIATE_TEST_SUITE_P(Cases, SaveHeader,
                         ::testing::Values(SaveHeaderCase{"OneTime", ReportWeighType::ONE_TIME, "ONE_TIME", false},
                                           SaveHeaderCase{"WeighIn", ReportWeighType::IN, "IN_OUT", false},
                                           SaveHeaderCase{"InAndOut", ReportWeighType::IN_OUT, "IN_OUT", false},
                                           SaveHeaderCase{"InOutOnly", ReportWeighType::IN_OUT_ONLY, "IN_OUT_ONLY", true},
                                           SaveHeaderCase{"CarWeight", ReportWeighType::CAR_WEIGHT, "CAR_WEIGHT", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the failure table ----------------------------------------------------------------------------------------

struct SaveFailureCase {
  const char* name;
  sim::Fault::Kind kind;
  // How many matching calls the fault hits.
  int count;
  int status;
  const char* message;
  const char* shown;  // the text of the dialog shown
};

class SaveFailureTable : public SavingFixture, public ::testing::WithParamInterface<SaveFailureCase> {};

// Saves one item normally, prepares a second and takes a snapshot, then lets the save fail: the
// bill as text has to be the same afterwards.
TEST_P(SaveFailureTable, LeavesTheBillByteIdentical) {
  const SaveFailureCase& c = GetParam();
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  w.setSelectedMaterialForCurrentWeighingItem(metal(2));
  weigh(20.0);
  // Taken after the material and the weight are set, so that the item waiting on the scale is part
  // of the comparison.
  const QString before = savedBillText(w);
  const auto deductionsBefore = w.weightDeductions()->savedWeightDeductions().size();
  simulator->addFault(simFault(c.kind, "PUT", kSaveTransactionPath, c.count, c.status, c.message));
  // More answers than one failure needs, so a case that shows several messages does not run out of
  // them.
  for (int i = 0; i < 4; ++i) dialogs.answer(QStringLiteral("Message"), QVariant());
  press();
  EXPECT_EQ(savedBillText(w), before);
  EXPECT_EQ(w.weightDeductions()->savedWeightDeductions().size(), deductionsBefore);
  EXPECT_EQ(sounds, 1) << "only the first save played";
  const QStringList shown = messages();
  ASSERT_FALSE(shown.isEmpty());
  // Looks for the text inside the last message, which may say more than that.
  EXPECT_TRUE(shown.last().contains(QString::fromUtf8(c.shown))) << shown.join(" | ").toStdString();
  // With DropAfter the server has stored the second line and just the answer is lost, so it holds
  // 2 while the screen still shows the item as open.
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), c.kind == sim::Fault::Kind::DropAfter ? 2u : 1u);
}

// The lost calls are faulted twice, so a repeat of the request is lost as well and the failure
// reaches the screen. CUSTOMER_NOT_FOUND is recognised with other text in front of it. The literal
// text "null" is treated like a missing connection, and an unknown message is shown as it came.
INSTANTIATE_TEST_SUITE_P(
    Rows, SaveFailureTable,
    ::testing::Values(
        SaveFailureCase{"SessionExpired", sim::Fault::Kind::Status, 1, 401, "expired", "กรุณาเข้าสู่ระบบใหม่อีกครั้ง"},
        SaveFailureCase{"NoAnswer", sim::Fault::Kind::Drop, 2, 0, "", "กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ"},
        SaveFailureCase{"AlreadyBilledNotConfirmed", sim::Fault::Kind::Status, 1, 400, "TRANSACTION_ALREADY_BILLED", "บิลนี้ถูกออกบิลแล้ว"},
        SaveFailureCase{"CustomerNotFound", sim::Fault::Kind::Status, 1, 400, "x CUSTOMER_NOT_FOUND", "ไม่มี ลูกค้า ในระบบ"},
        SaveFailureCase{"MaterialNotFound", sim::Fault::Kind::Status, 1, 400, "MATERIAL_NOT_FOUND", "ไม่มี วัสดุ ในระบบ"},
        SaveFailureCase{"MaterialIdNull", sim::Fault::Kind::Status, 1, 400, "VANTO_MATERIAL_ID_IS_NULL", "ไม่มี วัสดุ ในระบบ"},
        SaveFailureCase{"NullText", sim::Fault::Kind::Status, 1, 500, "null", "กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ"},
        SaveFailureCase{"OtherMessage", sim::Fault::Kind::Status, 1, 409, "ระบบปิดปรับปรุง", "ระบบปิดปรับปรุง"},
        SaveFailureCase{"HandledButAnswerLost", sim::Fault::Kind::DropAfter, 2, 0, "", "กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavingFixture, AlreadyBilledConfirmedDropsTheHeldCopyAndStartsANewBill) {
  WeighingController& w = openSaving();
  // An empty list of codes, not an absent one.
  saving.codes = QList<QString>{};
  saveItem(1, 10.0);
  const qint64 billId = w.currentReport().id.value_or(-1);
  // Lets the backup that follows the save finish before the store is looked at.
  Running<bool>::settle();
  ASSERT_EQ(vault.records.count(billId), 1u);
  w.setSelectedMaterialForCurrentWeighingItem(metal(2));
  weigh(20.0);
  simulator->addFault(simFault(sim::Fault::Kind::Status, "PUT", kSaveTransactionPath, 1, 400, "TRANSACTION_ALREADY_BILLED"));
  // Confirms the question this time; the table above answers the same dialog with an empty value,
  // and the bill stays.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  press();
  // The held copy must go with the bill, or the cashier could take up a bill that is already
  // issued.
  EXPECT_EQ(vault.records.count(billId), 0u);
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.currentReport().id.has_value());
  EXPECT_FALSE(w.isError());
}

// ---- nothing lost, nothing doubled -----------------------------------------------------------------------------

TEST_F(SavingFixture, AServerErrorOnTheSecondItemThenARetryStoresOneLine) {
  // Lets the second item fail once on the server, then sends it again with a plain press. The
  // screen and the simulator must both end up with one new line.
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  simulator->addFault(simFault(sim::Fault::Kind::Status, "PUT", kSaveTransactionPath, 1, 500, "boom"));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  saveItem(2, 20.0);
  EXPECT_EQ(w.weighingItemCount(), 2);
  press();
  EXPECT_EQ(w.weighingItemCount(), 3);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u);
}

TEST_F(SavingFixture, ACreationStoredButUnansweredThenARetryMakesOneBill) {
  WeighingController& w = openSaving();
  // The simulator stores the bill and drops the answer, for the first request and for one repeat.
  simulator->addFault(simFault(sim::Fault::Kind::DropAfter, "POST", "/kivra/weighing", 2));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  saveItem(1, 10.0);
  EXPECT_EQ(w.weighingItemCount(), 1) << "the answer was lost: not saved on screen";
  EXPECT_TRUE(w.hasSavedWeighingItem());
  // Removes what may be left of the fault, so the retry can be answered.
  simulator->clearFaults();
  press();
  EXPECT_EQ(w.weighingItemCount(), 2);
  // The same creation has now arrived more than once, and one bill with one line is all that may
  // exist.
  EXPECT_EQ(rows("SELECT id FROM sim_bills").size(), 1u);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines").size(), 1u);
}

// Like the lost creation before it, but for a line added to a bill that the server already knows.
TEST_F(SavingFixture, AnEditHandledThenDroppedAndSentAgainStoresOneLine) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  simulator->addFault(simFault(sim::Fault::Kind::DropAfter, "PUT", kSaveTransactionPath, 2));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  saveItem(2, 20.0);
  ASSERT_EQ(w.weighingItemCount(), 2);
  simulator->clearFaults();
  press();
  EXPECT_EQ(w.weighingItemCount(), 3);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u);
  // The id that the retry brought back to the screen.
  const qint64 second = w.currentReport().weighing->at(1)->transactionItemId.value_or(-1);
  // It has to be the row stored by the lost request; another id would mean that the screen and the
  // server disagree about the line.
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0 ORDER BY position")[1]["id"], second);
}

// The final save, run to its end on the fake clock (it settles 500 ms before it sends).
void finalSave(WeighingController& w, std::optional<ScopedFakeClock>& clock) {
  // Passes the controller as a parameter so that the coroutine does not depend on the lambda
  // object, which is gone after this statement.
  Running<bool> running([](WeighingController& c) -> QCoro::Task<bool> {
    auto submitting = c._submitWeighingProcess(true, false);
    co_await submitting;
    co_return true;
  }(w));
  Running<bool>::settle();
  // Moves past the wait before the request; without this step running.wait() would have nothing to
  // end it.
  clock.value()->advance(500);
  running.wait();
  Running<bool>::settle();
}

TEST_F(SavingFixture, AnIssuedBillStoredButUnansweredThenARetryStoresOneBill) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  saveItem(2, 20.0);
  ASSERT_EQ(w.weighingItemCount(), 3);
  const qint64 billId = w.currentReport().id.value_or(-1);
  // Taken before the failing attempt and compared after it, so the open third line has to survive
  // as well.
  const QString before = savedBillText(w);
  simulator->addFault(simFault(sim::Fault::Kind::DropAfter, "PUT", kSaveTransactionPath, 2));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  finalSave(w, clock);

  // More than one call is expected: the edit for the second item, and the final save.
  ASSERT_GE(calls("PUT", kSaveTransactionPath).size(), 2);
  // Without editMode the last call is the one that issues the bill, so the fault struck the right
  // request.
  EXPECT_FALSE(calls("PUT", kSaveTransactionPath).last().hasQuery(QStringLiteral("editMode")));
  EXPECT_EQ(rows("SELECT success FROM sim_bills")[0]["success"], 1) << "the simulator stored the issued bill";
  // What the cashier sees: the save failed, check the internet; the whole bill stays as it was.
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown.first(), QStringLiteral("กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ"));
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("บันทึกล้มเหลว"));
  EXPECT_EQ(savedBillText(w), before) << "the bill stays on screen, unchanged";
  // An unset value passes as well as false; just a bill shown as issued fails.
  EXPECT_NE(w.currentReport().success, std::optional<bool>(true)) << "not shown as issued";
  // The two sounds come from the two items saved before.
  EXPECT_EQ(sounds, 2) << "no success sound";
  EXPECT_FALSE(w.isError());
  EXPECT_FALSE(w.isSubmitting());

  simulator->clearFaults();
  finalSave(w, clock);
  // Still the one message from the failed attempt, so the retry brought no new one.
  EXPECT_EQ(messages().size(), 1) << "the retry is accepted: " << messages().join(" | ").toStdString();
  EXPECT_EQ(sounds, 3);
  const Json bills = rows("SELECT id, success FROM sim_bills");
  ASSERT_EQ(bills.size(), 1u) << "one bill";
  EXPECT_EQ(bills[0]["id"], billId);
  EXPECT_EQ(bills[0]["success"], 1);
  // Counts deleted rows too, so a retry that replaced the lines with new ones would be noticed.
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines").size(), 2u) << "no line added or doubled by the retry";
  const Json lines = rows("SELECT weight_in FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0]["weight_in"].get<double>(), 10.0);
  EXPECT_DOUBLE_EQ(lines[1]["weight_in"].get<double>(), 20.0);
  // Two stored lines; the open third one is gone now that the bill is issued.
  EXPECT_EQ(w.weighingItemCount(), 2) << "the issued bill without the empty line";
  EXPECT_EQ(w.currentReport().success, std::optional<bool>(true));
}

// ---- amounts ------------------------------------------------------------------------------------------

TEST_F(SavingFixture, LineAndBillTotalsOnScreenEqualTheStoredOnes) {
  WeighingController& w = openSaving();
  Product weighed = metal(1);
  // Sets both prices, so the amount is the same whichever of the two is used.
  weighed.price = weighed.normalPrice = 13.75;
  w.setSelectedMaterialForCurrentWeighingItem(weighed);
  DeductWeight dirt;
  dirt.name = QStringLiteral("ดิน");
  dirt.type = QStringLiteral("PERCENT");
  dirt.volume = 7.0;
  dirt.count = 1;
  w.weightDeductions()->addCurrentWeightDeduction(dirt);
  // 12.345 less 7 % is 11.48085, and times 13.75 that is 157.8617, shown as 157.86. Rounding the
  // weight to 11.48 first would give 157.85, so this value shows where the rounding takes place.
  weigh(12.345);
  press();
  ASSERT_EQ(w.weighingItemCount(), 2);

  Product counted = metal(2, "PIECE");
  counted.price = counted.normalPrice = 3.33;
  w.setSelectedMaterialForCurrentWeighingItem(counted);
  // Seven typed pieces at 3.33 make 23.31; the 37.0 on the scale must not enter the amount.
  w.weighingTextController()->setText(QStringLiteral("7"));
  weigh(37.0);
  ASSERT_TRUE(w.isInputWeightValid());
  Running<bool> running(pressTask());
  Running<bool>::settle();
  clock.value()->advance(500);
  running.wait();
  Running<bool>::settle();
  ASSERT_EQ(w.weighingItemCount(), 3);

  // The amounts as worked out by hand: 12.345 kg less 7 % at 13.75, and 7 pieces at 3.33.
  const std::vector<double> expected{157.86, 23.31};
  // Runs the same comparison at two moments. A failing ASSERT in here leaves the lambda only, not
  // the test.
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(w.cachedReportForPrintingBill().has_value());
    const Report& stored = *w.cachedReportForPrintingBill();
    ASSERT_TRUE(stored.hasLines());
    // The report kept for printing has the two saved lines, while the screen may have an open one
    // after them, so the loop stops at two.
    ASSERT_EQ(stored.weighing->size(), 2);
    const Report& shown = w.currentReport();
    double sum = 0.0;
    for (qsizetype i = 0; i < 2; ++i) {
      const Weighing& line = *shown.weighing->at(i);
      ASSERT_TRUE(line.totalPrice.has_value()) << i;
      EXPECT_DOUBLE_EQ(*line.totalPrice, expected[static_cast<std::size_t>(i)]) << i;
      EXPECT_DOUBLE_EQ(*line.totalPrice, stored.weighing->at(i)->sumPriceItem.value_or(-1)) << i;
      sum += *line.totalPrice;
    }
    ASSERT_TRUE(stored.totalPrice.has_value());
    // 157.86 and 23.31 together: the bill's total is the sum of the rounded lines.
    EXPECT_DOUBLE_EQ(*stored.totalPrice, 181.17);
    ASSERT_TRUE(shown.totalPrice.has_value());
    EXPECT_DOUBLE_EQ(*shown.totalPrice, *stored.totalPrice);
    // Adding doubles may leave a tiny remainder, so the sum gets a tolerance that the single
    // amounts do not.
    EXPECT_NEAR(sum, *stored.totalPrice, 1e-9);
  };
  check("after the counted line");
  const Json sent = (*calls("PUT", kSaveTransactionPath).last().json())["transactionItemRequest"];
  EXPECT_DOUBLE_EQ(sent[1]["weightIn"].get<double>(), 7.0) << "the typed pieces, not the scale";

  const bool issued = await(w._editWeighingTransaction(0.0, true));
  ASSERT_TRUE(issued);
  // Issuing the bill sends the lines again and must not shift an amount.
  check("after the bill is issued");
}

// ---- the held copy ------------------------------------------------------------------------------------------

TEST_F(SavingFixture, TheHeldCopyFollowsEverySaveWhateverItAnswered) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  const qint64 billId = w.currentReport().id.value_or(-1);
  Running<bool>::settle();
  ASSERT_EQ(vault.records.count(billId), 1u);
  EXPECT_EQ(vault.records[billId].weighingVault->size(), 1u) << "the item on the scale is not held";
  // No customer was chosen, and the held copy carries this text in place of a name.
  EXPECT_EQ(vault.records[billId].customerVault->name, QStringLiteral("ไม่ระบุลูกค้า"));
  // Taken after the first save, so the next check counts just the backup of the failed one.
  const int saves = vault.saves;
  simulator->addFault(simFault(sim::Fault::Kind::Status, "PUT", kSaveTransactionPath, 1, 500, "boom"));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  saveItem(2, 20.0);
  EXPECT_EQ(vault.saves, saves + 1) << "the backup runs after a failed save too";
  // The item that failed stays out of the held copy, which lists stored lines.
  EXPECT_EQ(vault.records[billId].weighingVault->size(), 1u);
  // Once for the save that worked and once for the one that failed.
  EXPECT_EQ(saving.holdBillFetches, 2);
  EXPECT_TRUE(w.heldBills()->records().isEmpty()) << "no open code from the server";
  // A held copy is listed when its code is among those the server reports as open; until now there
  // was none.
  saving.codes = QList<QString>{*w.currentReport().code};
  await(w.heldBills()->reload());
  EXPECT_EQ(w.heldBills()->records().size(), 1);
  EXPECT_FALSE(w.heldBills()->isMaximum());
}

TEST_F(SavingFixture, HoldingTheBillStoresItsSavedLinesAndStartsANewOne) {
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  saveItem(2, 20.0);
  const qint64 billId = *w.currentReport().id;
  // Without its code here the bill would be stored but missing from the list checked at the end.
  saving.codes = QList<QString>{*w.currentReport().code};
  Running<bool> holding([](WeighingController& c) -> QCoro::Task<bool> {
    auto hold = c.doHoldOneTimedWeighingTransaction();
    co_await hold;
    co_return true;
  }(w));
  Running<bool>::settle();
  // Read after settling, so the backups of the two saves are already counted and a change can come
  // from the hold alone.
  const int before = vault.saves;
  clock.value()->advance(499);
  Running<bool>::settle();
  EXPECT_EQ(vault.saves, before) << "an explicit hold waits 500 ms";
  clock.value()->advance(1);
  holding.wait();
  ASSERT_EQ(vault.records.count(billId), 1u);
  // Two stored lines; the third was still open on the scale.
  EXPECT_EQ(vault.records[billId].weighingVault->size(), 2u) << "the item on the scale is not held";
  EXPECT_EQ(w.weighingItemCount(), 1);
  // Counting from 1, this is the single empty line of the new bill.
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  EXPECT_FALSE(w.currentReport().id.has_value());
  EXPECT_EQ(w.heldBills()->records().size(), 1);
}

// ---- photos ---------------------------------------------------------------------------------------------------

TEST_F(SavingFixture, AMissingRequiredPhotoStoresNothingAndSaysWhy) {
  setting(settings->setCameraEnabledOnWeigh(true));
  withPhotos = true;
  // The camera reports that it is streaming, but the picture itself does not come.
  photos.gives = false;
  WeighingController& w = openSaving();
  w.cameras()->onUvcCameraStatusChanged(QStringLiteral("streaming"));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  saveItem(1, 10.0);
  EXPECT_EQ(photos.taken, 1);
  // The photo is taken before the item is sent, so a missing one can still stop the save.
  EXPECT_TRUE(calls("POST", "/kivra/weighing").isEmpty());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("กรุณาเชื่อมต่อกล้อง")});
  EXPECT_TRUE(w.hasSavedWeighingItem());
}

TEST_F(SavingFixture, ThePhotoAddressReachesTheItemItWasHandedAfterTheNextSave) {
  setting(settings->setCameraEnabledOnWeigh(true));
  withPhotos = true;
  WeighingController& w = openSaving();
  w.cameras()->onUvcCameraStatusChanged(QStringLiteral("streaming"));
  // The first photo's answer is held back until the second item is saved.
  sim::Fault slow = simFault(sim::Fault::Kind::Delay, "POST", "/kivra/weighing/image/*", 1);
  // Long enough for the second save to come first, and well below the 5000 ms the test waits for
  // an address.
  slow.ms = 2000;
  simulator->addFault(slow);
  saveItem(1, 10.0);
  // Holds the item itself, so the address can be followed on it after the bill has moved on.
  const std::shared_ptr<Weighing> first = w.currentReport().weighing->first();
  saveItem(2, 20.0);
  const auto uploaded = [&](const std::shared_ptr<Weighing>& item) {
    return QTest::qWaitFor([&] { return item->weighingInImage.has_value(); }, 5000);
  };
  // The late answer must reach the first item although the screen is two items further.
  EXPECT_TRUE(uploaded(first));
  EXPECT_EQ(w.weighingItemCount(), 3) << "the bill went on meanwhile";
  EXPECT_TRUE(first->weighingInImage->startsWith(QStringLiteral("http"))) << first->weighingInImage->toStdString();
  const std::shared_ptr<Weighing> second = w.currentReport().weighing->at(1);
  EXPECT_TRUE(uploaded(second));
  // Different addresses show that the two answers were not mixed up between the items.
  EXPECT_NE(*second->weighingInImage, *first->weighingInImage);
  ASSERT_EQ(vault.imageUpdates.size(), 2u);
  // Searches the updates instead of taking the first, since the delayed photo may be answered
  // after the second one.
  EXPECT_TRUE(std::any_of(vault.imageUpdates.begin(), vault.imageUpdates.end(), [&](const auto& u) {
    return u.line == *first->transactionItemId && u.address == *first->weighingInImage && u.key == *w.currentReport().id;
  })) << "the held copy's line gets the first item's address";
  int uploads = 0;
  for (const sim::Request& r : simulator->journal())
    if (r.method == "POST" && r.path.startsWith(QStringLiteral("/kivra/weighing/image/"))) ++uploads;
  EXPECT_EQ(uploads, 2);
}

// ---- the offline queue -----------------------------------------------------------------------------------------

TEST_F(SavingFixture, OfflineTwoItemsAreQueuedWithTheirRowIds) {
  enableOffline();
  WeighingController& w = openSaving();
  saveItem(1, 10.0);
  saveItem(2, 20.0);
  ASSERT_EQ(w.offlineWeighingTransactionItemIds().size(), 2);
  // Offline, the row ids stand in for the server's ids, on the lines as well as on the bill.
  EXPECT_EQ(w.currentReport().weighing->at(0)->transactionItemId, w.offlineWeighingTransactionItemIds()[0]);
  EXPECT_EQ(w.currentReport().weighing->at(1)->transactionItemId, w.offlineWeighingTransactionItemIds()[1]);
  EXPECT_EQ(w.currentReport().id, w.offlineWeighingTransactionId());
  EXPECT_TRUE(simulator->journal().isEmpty() || calls("POST", "/kivra/weighing").isEmpty());
  // The queue lists its bills grouped by day, hence the two nested loops.
  const auto listed = await(offline->listTransaction(OfflineListOptions{}));
  ASSERT_TRUE(listed.has_value());
  int bills = 0, lines = 0;
  for (const auto& day : *listed)
    for (const auto& bill : day.second) {
      ++bills;
      lines += static_cast<int>(bill.weighing().size());
    }
  // Both items must share one bill; a second one would be sent to the server separately.
  EXPECT_EQ(bills, 1);
  EXPECT_EQ(lines, 2);
}

TEST_F(SavingFixture, OfflineTheHundredAndFirstBillIsRefusedWithAMessage) {
  enableOffline();
  // The real clock is used while the queue is filled and the fake one comes back before the screen
  // opens, as the fixture does for its own store writes.
  clock.reset();
  // Fills the queue exactly to its limit through the repository, so the item saved on the screen
  // is the first one too many.
  for (int i = 0; i < OfflineQueue::maximumQueuedTransactions; ++i) {
    OfflineNewTransaction bill;
    bill.weightType = QStringLiteral("ONE_TIME");
    bill.type = QStringLiteral("BUY");
    bill.materialId = 1;
    bill.weighingIn = 1.0 + i;
    ASSERT_TRUE(await(offline->createTransaction(bill)).has_value()) << i;
  }
  clock.emplace();
  WeighingController& w = openSaving();
  dialogs.answer(QStringLiteral("Message"), QVariant());
  saveItem(1, 10.0);
  // The refused item stays open on the screen, and no row id is taken for it.
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_FALSE(w.offlineWeighingTransactionId().has_value());
  ASSERT_EQ(messages().size(), 1);
  // The message names the limit, so the cashier can see why the bill was refused.
  EXPECT_TRUE(messages().first().contains(QStringLiteral("100")));
  // The count stays at the limit: no older bill was pushed out to make room.
  EXPECT_EQ(offline->transactionCount(), OfflineQueue::maximumQueuedTransactions);
}

}  // namespace
}  // namespace vantora::test
