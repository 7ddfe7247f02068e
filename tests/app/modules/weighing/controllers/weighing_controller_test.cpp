// The weighing controller's start-up from its route arguments and settings, its close and leaving the page.
#include "weighing_fixture.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include "app/modules/weighing/controllers/held_bills.h"

#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "support/recording_offline_store.h"

#include <QUuid>

namespace vantora::test {
namespace {

// Builds the bill a route passes in, with ids that later checks can trace. The bill is 77, and its
// lines are numbered from 900, so passedBill(3) holds 900, 901 and 902. Material 7 with
// vantoMaterialId 507 matches what material(7) in the fixture gives, so a test can put the same
// material in the catalogue or leave it out. The QC status has spaces around it on purpose of the
// data: the weigh-out test still expects QC to be required. No materialName is set, so a name
// found later has come from somewhere else.
Report passedBill(int items, const char* type = "BUY") {
  Report bill;
  bill.id = 77;
  bill.reportType = QString::fromLatin1(type);
  bill.carPlate = QStringLiteral("กข - 1234 กรุงเทพมหานคร");
  bill.customer->id = 3;
  bill.customer->name = QStringLiteral("บริษัท รีไซเคิลไทย จำกัด");
  bill.truckNumber = QStringLiteral("70-1234");
  bill.weighing = std::make_shared<WeighingList>();
  for (int i = 0; i < items; ++i) {
    auto line = std::make_shared<Weighing>();
    line->id = 900 + i;
    line->materialId = 7;
    line->vantoMaterialId = 507;
    line->weighingIn = 1520.5;
    line->qcStatus = QStringLiteral(" pending ");
    bill.weighing->append(line);
  }
  return bill;
}

class WeighingControllerTest : public WeighingFixture {};

TEST_F(WeighingControllerTest, InitialValuesBeforeStartUp) {
  // Constructed but not started, so these are the constructor's own values. Start-up changes
  // several of them: after open() the hot menu panel is visible, and an empty argument map turns
  // isContinuous off.
  WeighingController c(services());
  EXPECT_EQ(c.currentWeighingItemIndex(), 1);
  EXPECT_TRUE(c.isContinuous()) << "until the route arguments say otherwise";
  EXPECT_TRUE(c.isCustomerSelected());
  EXPECT_TRUE(c.unitPrices()->keepModifiedPriceForWeighingOut());
  EXPECT_FALSE(c.isHotMenuPanelVisible());
  EXPECT_EQ(c.selectedActivityIndex(), -1);
  EXPECT_EQ(c.heldBills()->maximum(), 10);
  EXPECT_EQ(c.cameras()->cameraConnectionStatus(), QStringLiteral("Disconnected"));
  EXPECT_EQ(c.weighingItemCount(), 0);
  EXPECT_FALSE(c.currentWeighingItem());
  EXPECT_TRUE(c.isCameraConnectSuccess()) << "photos at weighing are off";
}

struct ArgumentCase {
  const char* name;
  QVariant arguments;
  int items;
  bool continuous;
  bool productRequired, customerRequired, carRequired, deductRequired;
  // Compared only when items is above 0, because a start without items has no first item to read.
  double firstWeighIn;
};

class RouteArguments : public WeighingFixture, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(RouteArguments, GiveTheBillAndTheRequiredSections) {
  const ArgumentCase& c = GetParam();
  // Set before open(), because the arguments are read while the controller starts.
  navigation.routeArguments = c.arguments;
  WeighingController& w = open();
  EXPECT_EQ(w.weighingItemCount(), c.items);
  EXPECT_EQ(w.isContinuous(), c.continuous);
  EXPECT_EQ(w.isProductRequire(), c.productRequired);
  EXPECT_EQ(w.isCustomerRequire(), c.customerRequired);
  EXPECT_EQ(w.isCarNumberRequire(), c.carRequired);
  EXPECT_EQ(w.isDeductRequire(), c.deductRequired);
  // value_or lets a missing weigh-in and a weigh-in of zero both match the 0.0 in the table. Cases
  // with no items are skipped, since firstWeighingItem() would then have nothing to dereference.
  if (c.items > 0) EXPECT_EQ(w.firstWeighingItem()->weighingIn.value_or(0.0), c.firstWeighIn);
}

// An empty map and an argument that is not a map behave differently. The map gives one fresh item
// and turns continuous off, while the plain string leaves the initial state, with no items and
// continuous still true. A report of the wrong type counts as no report. In the continuous case
// the earlier weighingOut of 1520.5 becomes the weighingIn of the first item, so the next load
// starts from the weight the last one ended with.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteArguments,
    ::testing::Values(
        ArgumentCase{"EmptyMap", QVariantMap{}, 1, false, true, false, true, true, 0.0},
        ArgumentCase{"NotAMap", QVariant(QStringLiteral("x")), 0, true, true, false, true, true, 0.0},
        ArgumentCase{"Flags", QVariantMap{{"isProductRequire", false}, {"isCustomerRequire", true},
                                          {"isCarNumberRequire", false}, {"isDeductRequire", false}},
                     1, false, false, true, false, false, 0.0},
        ArgumentCase{"ReportNotARecord", QVariantMap{{"report", QStringLiteral("bill")}}, 1, false, true, false, true, true, 0.0},
        ArgumentCase{"Continuous", QVariantMap{{"isContinuous", true}, {"weighingOut", 1520.5},
                                               {"weighingOutImage", QStringLiteral("/tmp/out.jpg")}},
                     1, true, true, false, true, true, 1520.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeighingControllerTest, AContinuousWeighingTakesCustomerPlateAndTruckFromTheArguments) {
  Customer customer;
  customer.id = 2;
  customer.name = QStringLiteral("นางสาวมาลี ขายดี");
  navigation.routeArguments = QVariantMap{{"isContinuous", true}, {"weighingOut", 1520.5},
                                     {"weighingOutImage", QStringLiteral("/tmp/out.jpg")},
                                     {"customer", QVariant::fromValue(customer)}, {"carPlate", QStringLiteral("1กข 99")},
                                     {"truckNumber", QStringLiteral("70-1234")}};
  WeighingController& w = open();
  EXPECT_EQ(w.firstWeighingItem()->weighingOutImage, QStringLiteral("/tmp/out.jpg"));
  EXPECT_EQ(w.selectedCustomer().id, 2);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("นางสาวมาลี ขายดี"));
  EXPECT_EQ(w.carNumberText(), QStringLiteral("1กข 99"));
  // Nothing in the arguments asks for truck mode directly; the truck number beside the plate is
  // enough to turn it on.
  EXPECT_TRUE(w.isTruckMode());
  EXPECT_EQ(w.truckNumberController()->text(), QStringLiteral("70-1234"));
  // The number arrives as text and the home's car list is empty here, so there is no id to go with
  // it.
  EXPECT_EQ(w.truckId(), 0);
}

TEST_F(WeighingControllerTest, AWeighOutOfAPendingQcItemCopiesItAsTheSecondItem) {
  home.weighType = ReportWeighType::OUT;
  ProductCategory metals;
  metals.materialList = QList<Product>{material(5), material(7)};
  // Material 7 has to be in the catalogue before open(), because the second item gets its product
  // and name from there during start-up. Material 5 comes first in the list, so taking the first
  // entry instead of the matching one would show up in the name.
  home.categories = {metals};
  navigation.routeArguments = QVariantMap{{"report", QVariant::fromValue(passedBill(1, "SELL"))}};
  WeighingController& w = open();
  ASSERT_EQ(w.weighingItemCount(), 2);
  // Item numbers start at 1, so 2 is the copied weigh-out item, and currentWeighingItem() below
  // returns that copy rather than the passed line.
  EXPECT_EQ(w.currentWeighingItemIndex(), 2);
  EXPECT_TRUE(w.isQcRequired());
  EXPECT_TRUE(w.isQcStatusFixed());
  EXPECT_TRUE(w.isSellingMode());
  // The controller still reports the weight of the passed line after the current item has moved to
  // the copy.
  EXPECT_EQ(w.weighingIn(), 1520.5);
  const auto out = w.currentWeighingItem();
  ASSERT_TRUE(out->product);
  EXPECT_EQ(out->vantoMaterialId, 507) << "the catalogue's id";
  EXPECT_EQ(out->materialName, QStringLiteral("วัสดุ 7"));
  EXPECT_EQ(out->clientRequestId, w.firstWeighingItem()->clientRequestId) << "a copy of the weigh-in item";
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("บริษัท รีไซเคิลไทย จำกัด"));
  EXPECT_TRUE(w.isTruckMode());
}

// The home has no categories here, so material 7 of the passed line cannot be found. The second
// item is still made, but its product, id and name are all left empty: the id 7 is not carried
// over without a catalogue entry behind it.
TEST_F(WeighingControllerTest, AWeighOutOfAnUnknownMaterialCopiesWithoutMaterial) {
  home.weighType = ReportWeighType::OUT;
  navigation.routeArguments = QVariantMap{{"report", QVariant::fromValue(passedBill(1))}};
  WeighingController& w = open();
  ASSERT_EQ(w.weighingItemCount(), 2);
  EXPECT_FALSE(w.currentWeighingItem()->product);
  EXPECT_FALSE(w.currentWeighingItem()->materialId);
  EXPECT_FALSE(w.currentWeighingItem()->materialName);
}

struct CountdownCase {
  const char* name;
  ReportWeighType type;
  bool continuous;
  // In custom and seconds, nullopt means the setter is not called at all, which is different from
  // storing false or 0.
  std::optional<bool> custom;
  std::optional<int> seconds;
  int expected;
};

class Countdown : public WeighingFixture, public ::testing::WithParamInterface<CountdownCase> {
 protected:
  // The order matters. The base closes the controller first, while the settings its callback
  // returns are still there. Then the test's own share is dropped, the containers are flushed, and
  // the cache goes last, so nothing is left to write once it has ended.
  void TearDown() override {
    WeighingFixture::TearDown();
    settings.reset();
    KeyValueContainer::flushAllNow();
    settingsStores.reset();
  }
  // Built in place with the fixture, before a case asks for an instance. It is optional so that
  // TearDown can end it at a chosen moment instead of waiting for the members to be destroyed.
  std::optional<SettingsRepository::Cache> settingsStores{std::in_place};
  std::shared_ptr<SettingsRepository> settings;
};

TEST_P(Countdown, FollowsTheSettingAndTheWeighType) {
  const CountdownCase& c = GetParam();
  // A fresh UUID for each case keeps the values stored by one case away from the next.
  // NothingStored depends on this, as it must find no seconds.
  settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
  // The stores have to be ready before the setters below write to them, and both setters are
  // awaited so that start-up reads finished values.
  await(settings->waitUntilDataStoresReady());
  if (c.custom) await(settings->setCustomWeighingCountdowngMode(*c.custom));
  if (c.seconds) await(settings->setCustomWeighingCountdowngTime(*c.seconds));
  home.weighType = c.type;
  navigation.routeArguments = QVariantMap{{"isContinuous", c.continuous}};
  WeighingControllerServices s = services();
  // services() leaves settings unset, so the controller is built by hand here instead of through
  // open().
  s.settings = [this] { return settings; };
  controller = std::make_unique<WeighingController>(s);
  LifecycleAccess::start(*controller);
  EXPECT_EQ(controller->countdownSeconds(), c.expected);
}

// The stored 2 seconds count only for a one-time weighing. In, out and in-out weighings use 1
// whatever is stored, and so does a continuous weigh-in. With the setting off the countdown is 0
// even though 2 is stored, and with the setting on but no time stored it falls back to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Countdown,
    ::testing::Values(CountdownCase{"OneTimeStored2", ReportWeighType::ONE_TIME, false, true, 2, 2},
                      CountdownCase{"InIsOne", ReportWeighType::IN, false, true, 2, 1},
                      CountdownCase{"OutIsOne", ReportWeighType::OUT, false, true, 2, 1},
                      CountdownCase{"InOutIsOne", ReportWeighType::IN_OUT, false, true, 2, 1},
                      CountdownCase{"ContinuousInIsOne", ReportWeighType::IN, true, true, 2, 1},
                      CountdownCase{"SettingOff", ReportWeighType::ONE_TIME, false, false, 2, 0},
                      CountdownCase{"NothingStored", ReportWeighType::ONE_TIME, false, true, std::nullopt, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeighingControllerTest, WithoutSettingsNoCountdownAndNoCameraAndTheSectionsOpen) {
  WeighingController& w = open();
  EXPECT_EQ(w.countdownSeconds(), 0);
  EXPECT_FALSE(w.cameras()->isCameraEnabledOnWeighSetting());
  EXPECT_TRUE(w.isCameraConnectSuccess());
  EXPECT_TRUE(w.isHotMenuPanelVisible());
  EXPECT_TRUE(w.highlightProductSection());
  // pushNewNavigatorKey() returns the count from before the push, so the first page gets index 0
  // while the home then counts 1 key.
  EXPECT_EQ(w.navigatorKeyIndex(), 0);
  EXPECT_EQ(home.navigatorKeys, 1);
  EXPECT_EQ(w.getNavigatorKey(), 0);
}

TEST_F(WeighingControllerTest, VehicleWeighingWithoutMaterialLeavesTheMaterialSectionOff) {
  home.weighType = ReportWeighType::IN;
  // This value together with the IN weigh type is what turns the material off. With the fixture's
  // defaults, ONE_TIME and 0, the product section is highlighted after start-up, as the test above
  // shows.
  home.oneTime = 2;
  WeighingController& w = open();
  EXPECT_FALSE(w.highlightProductSection());
  EXPECT_TRUE(w.isWeighingNoProduct());
  EXPECT_TRUE(w.isWeighingNoProductOrOneTime());
}

TEST_F(WeighingControllerTest, AfterTheFirstFrameTheLastSyncIsCheckedWhileThePageIsOpen) {
  WeighingController& w = open();
  // The fake connectivity coroutine finishes without suspending, so the status is already known
  // when open() returns and needs no settle().
  EXPECT_EQ(w.connectionStatus(), ConnectivityKind::Ethernet);
  // Start-up alone does not run the check. It belongs to the ready step, and settle() then lets
  // the queued work reach the home.
  LifecycleAccess::makeReady(w);
  Running<bool>::settle();
  ASSERT_EQ(home.lastSyncChecks, 1);
  EXPECT_TRUE(home.lastSyncPageOpen());
  // The controller is closed but not yet destroyed, so the callback the home kept can still be
  // asked. It has to be asked before the next open() replaces the controller.
  close();
  EXPECT_FALSE(home.lastSyncPageOpen()) << "the check hears that the page went";
  navigation.route = QStringLiteral("/weighing-manual");
  LifecycleAccess::makeReady(open());
  Running<bool>::settle();
  EXPECT_EQ(home.lastSyncChecks, 1) << "not on the manual bill screen";
}

TEST_F(WeighingControllerTest, CloseReleasesTheNavigatorKeyAndGuardsTheNextPage) {
  WeighingController& w = open();
  w.weightDeductions()->addCurrentWeightDeduction(DeductWeight{});
  // The reference w stays valid after this, because close() ends the controller's life cycle
  // without deleting it.
  close();
  EXPECT_EQ(home.navigatorKeys, 0);
  EXPECT_TRUE(w.weightDeductions()->currentWeightDeductions().isEmpty());
  // The guard on the next page is queued at close rather than called at once, so it is counted
  // only after the queue has run.
  Running<bool>::settle();
  EXPECT_EQ(home.openingGuards, 1);
}

// Many screens open and close in one run, each with a home that ends with it (as each test's fixture does).
// The call queued at close reaches its home while the controller is there, and never a home that has gone.
TEST_F(WeighingControllerTest, OpenCloseCyclesInOneRunNeverReachAHomeThatHasGone) {
  // guards is the number of preventOpeningNextPage() calls expected in that cycle: 1 when the
  // queue runs while the controller still exists, 0 when the controller is deleted first. The two
  // kinds are mixed so that work left over from one cycle would show in a later one.
  const struct {
    const char* name;
    bool settleBeforeDeletion;
    int guards;
  } cycles[] = {{"settled", true, 1}, {"deleted at once", false, 0}, {"deleted at once", false, 0},
                {"settled", true, 1}, {"deleted at once", false, 0}, {"settled", true, 1}};
  // Shared, like ended below, because a queued call may hold a copy of the lambda for longer than
  // one pass of the loop.
  auto lateLookups = std::make_shared<int>(0);
  int cycle = 0;
  for (const auto& c : cycles) {
    auto cycleHome = std::make_unique<WeighingMain>();
    auto ended = std::make_shared<bool>(false);
    WeighingControllerServices s = services();
    // Stands in for the usual lookup of the home. Once ended is set it no longer hands out the raw
    // pointer, which is about to dangle, and counts the late call instead, so a failure shows as a
    // number and not as a crash.
    s.main = [h = cycleHome.get(), ended, lateLookups]() -> IShopSession* {
      if (!*ended) return h;
      ++*lateLookups;
      return nullptr;
    };
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
    EXPECT_EQ(cycleHome->navigatorKeys, 1) << cycle << " " << c.name;
    LifecycleAccess::close(*controller);
    EXPECT_EQ(cycleHome->navigatorKeys, 0) << cycle << " " << c.name;
    // With the controller alive, the call queued at close gets through and the home counts one
    // guard.
    if (c.settleBeforeDeletion) Running<bool>::settle();
    controller.reset();
    // The home still exists at this point, so a count of 0 in the deleted cycles means the queued
    // call was dropped with its controller, not that it had no home to reach.
    Running<bool>::settle();
    EXPECT_EQ(cycleHome->openingGuards, c.guards) << cycle << " " << c.name;
    *ended = true;
    cycleHome.reset();
    // A last run of the queue after the home is gone. Anything still waiting would look up the
    // home now and raise lateLookups.
    Running<bool>::settle();
    EXPECT_EQ(*lateLookups, 0) << "cycle " << cycle << " (" << c.name << ") reached a home that had gone";
    ++cycle;
  }
}

TEST_F(WeighingControllerTest, HighlightsClearAndTheItemIndexSectionKeepsTheOthers) {
  WeighingController& w = open();
  w.setHighlightTruckSection(true);
  w.setHighlightCustomerSection(true);
  // Moves the highlight to the item index. The product section was highlighted by start-up and the
  // customer section by the line above; both go out, while the truck section stays lit until
  // clearHighlight().
  w.highlightToCurrentIndexSelectionSection();
  EXPECT_TRUE(w.highlightItemIndexSection());
  EXPECT_TRUE(w.highlightTruckSection()) << "not one of the five it clears";
  EXPECT_FALSE(w.highlightCustomerSection());
  EXPECT_FALSE(w.highlightProductSection());
  w.clearHighlight();
  EXPECT_FALSE(w.highlightItemIndexSection());
  EXPECT_FALSE(w.highlightTruckSection());
  EXPECT_TRUE(w.isHotMenuPanelVisible()) << "the panel stays";
}

TEST_F(WeighingControllerTest, ItemIndexIsClampedAndOutOfRangeGivesNoItem) {
  navigation.routeArguments = QVariantMap{{"report", QVariant::fromValue(passedBill(3))}};
  WeighingController& w = open();
  // The setter returns the index it really used. With three items, 0 becomes 1 and 9 becomes 3,
  // and index 3 is the line with id 900 + 2 = 902.
  EXPECT_EQ(w.setCurrentWeighingItemIndex(0), 1);
  EXPECT_EQ(w.setCurrentWeighingItemIndex(9), 3);
  EXPECT_EQ(w.currentWeighingItem()->id, 902);
  EXPECT_EQ(w.lastWeighingItem()->id, 902);
  EXPECT_EQ(w.firstWeighingItem()->id, 900);
}

using RecordingStore = vantora::test::RecordingOfflineStore;

class ExitPage : public WeighingFixture {
 protected:
  // Starts a controller on a bill with the given number of lines and with the recording store
  // attached, which open() does not do. It replaces the controller of an earlier call without
  // closing it, so a test that opens twice calls close() in between.
  WeighingController& openWith(int items, ReportWeighType type = ReportWeighType::ONE_TIME) {
    home.weighType = type;
    navigation.routeArguments = QVariantMap{{"report", QVariant::fromValue(passedBill(items))}};
    WeighingControllerServices s = services();
    s.offlineStore = [this] { return store; };
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
    return *controller;
  }
  QVariant confirmed(bool yes) { return QVariantMap{{"confirmed", yes}}; }
  // The test keeps its own share, so it can switch the store off beforehand and read the removed
  // ids after the exit.
  std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
};

TEST_F(ExitPage, CancelKeepsThePageAndTheQueue) {
  WeighingController& w = openWith(2);
  // The answer is scripted before exitPage() runs, so the dialog is answered as soon as it opens
  // and await() can finish.
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(false), DismissReason::Cancel);
  EXPECT_FALSE(await(w.exitPage()));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value("message").toString(), QStringLiteral("คุณต้องการออกจากหน้าชั่งใช่หรือไม่ ?"));
  EXPECT_TRUE(navigation.untilOf(Nav::PopUntil).isEmpty());
  EXPECT_TRUE(store->removed.isEmpty());
  EXPECT_FALSE(w.isPreventClosingPage());
}

TEST_F(ExitPage, ConfirmDeletesTheQueuedBillAndReturnsToMain) {
  WeighingController& w = openWith(2);
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  EXPECT_FALSE(await(w.exitPage())) << "always false";
  // 77 is the id of the passed bill. The queue is cleared by bill, not by line, so two lines give
  // one removal.
  EXPECT_EQ(store->removed, QList<qint64>{77});
  EXPECT_EQ(navigation.untilOf(Nav::PopUntil), QStringList{QStringLiteral("/main|/")});
}

TEST_F(ExitPage, ConfirmWithTheOfflineModeOffKeepsTheQueue) {
  // The bill is then left alone in the queue, but the page is still left: the pop is recorded
  // once, as with the store enabled.
  store->enabled = false;
  WeighingController& w = openWith(2);
  dialogs.answer(QStringLiteral("CustomConfirm"), confirmed(true), DismissReason::Ok);
  await(w.exitPage());
  EXPECT_TRUE(store->removed.isEmpty());
  EXPECT_EQ(navigation.untilOf(Nav::PopUntil).size(), 1);
}

TEST_F(ExitPage, NothingSavedOrInAndOutLeaveWithoutAsking) {
  {
    // One line leaves without a question, while the tests above get one with two lines.
    WeighingController& w = openWith(1);
    await(w.exitPage());
    EXPECT_EQ(navigation.untilOf(Nav::PopUntil).size(), 1);
    close();
  }
  // In and out weighings do not ask even with three lines, and they go to their own list page
  // instead of popping back to main. The navigator keeps its records across both passes, which is
  // why the route is expected twice.
  for (const ReportWeighType type : {ReportWeighType::IN, ReportWeighType::OUT}) {
    WeighingController& w = openWith(3, type);
    await(w.exitPage());
    close();
  }
  EXPECT_TRUE(dialogs.opened().empty());
  EXPECT_EQ(navigation.routesOf(Nav::RemoveUntilAndPush), (QStringList{QStringLiteral("/weighing-in-out"), QStringLiteral("/weighing-in-out")}));
}

TEST_F(ExitPage, ASecondPressWhileTheDialogIsOpenAnswersFalse) {
  WeighingController& w = openWith(2);
  // Started without being awaited to the end, so a second press can come while the first is
  // suspended in the dialog. settle() runs it up to that point.
  Running<bool> first(w.exitPage());  // the dialog waits
  Running<bool>::settle();
  EXPECT_EQ(dialogs.waiting(), 1);
  // The second press gets false at once and opens no dialog of its own. Without that it would wait
  // behind the first one, which is finished only below.
  EXPECT_EQ(await(w._confirmExitPage()), std::optional<bool>(false));
  dialogs.finish(confirmed(false), DismissReason::Cancel);
  EXPECT_FALSE(first.wait());
  EXPECT_EQ(dialogs.opened().size(), 1u);
}

TEST_F(ExitPage, OnlyTheWeighingRouteCanBeLeft) {
  WeighingController& w = openWith(2);
  navigation.route = QStringLiteral("/pack_weighing");
  // An empty result means the question did not apply to this route, which is different from the
  // false of a refused or repeated press. exitPage() then neither asks nor navigates.
  EXPECT_EQ(await(w._confirmExitPage()), std::nullopt);
  await(w.exitPage());
  EXPECT_TRUE(dialogs.opened().empty());
  EXPECT_TRUE(navigation.untilOf(Nav::PopUntil).isEmpty());
}

}  // namespace
}  // namespace vantora::test
