// The two small launchers: the menu of vehicle weighing kinds and the transit page of continuous weighing,
// on the fake clock with recorded navigation.
#include "app/core/clock.h"
#include "app/core/route_names.h"
#include "app/modules/weighing_other_type/controllers/weighing_other_type_controller.h"
#include "app/modules/weighing_preload/controllers/weighing_preload_controller.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Entry 0 must send no arguments at all, while entry 1 sends four explicit flags with the product
// requirement off. oneTimeType starts at 2 so that a launcher which also wrote that field would be
// noticed at the end.
TEST(WeighingOtherType, EachEntrySetsItsWeighTypeAndOpensTheWeighingScreenOnTop) {
  FakeShopSession shop;
  RecordingNavigator navigation;
  shop.oneTimeType = 2;
  WeighingOtherTypeController c(shop, navigation, {QStringLiteral("a"), QStringLiteral("b")}, false);
  LifecycleAccess::start(c);
  ASSERT_EQ(c.menus(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  c.open(0);
  EXPECT_EQ(shop.weighType, ReportWeighType::CAR_WEIGHT);
  // ASSERT because the next lines index calls[0]; with an empty list they would read past its end.
  ASSERT_EQ(navigation.calls.size(), 1u);
  EXPECT_EQ(navigation.calls[0].kind, Nav::Push);
  EXPECT_EQ(navigation.calls[0].route, routes::kWeighing);
  EXPECT_TRUE(navigation.calls[0].arguments.toMap().isEmpty()) << "the screen's defaults";
  c.open(1);
  EXPECT_EQ(shop.weighType, ReportWeighType::NP_CAR_WEIGHT);
  // The recorder is not cleared between the two opens, so calls[1] is the push made by open(1).
  const QVariantMap second = navigation.calls[1].arguments.toMap();
  EXPECT_EQ(second.value(QStringLiteral("isProductRequire")), false);
  EXPECT_EQ(second.value(QStringLiteral("isCustomerRequire")), true);
  EXPECT_EQ(second.value(QStringLiteral("isCarNumberRequire")), true);
  EXPECT_EQ(second.value(QStringLiteral("isDeductRequire")), true);
  EXPECT_EQ(shop.oneTimeType, 2) << "the one-time type is left alone";
  LifecycleAccess::close(c);
}

// Owns the collaborators that the controller is given. A case holds its controller in a local
// pointer, so the controller is gone before these members are.
class WeighingPreload : public ::testing::Test {
 protected:
  // Returns the controller with its first frame already reported, so the wait before navigation is
  // running when a case receives it. The callback captures its own copy of the counter's pointer,
  // not the fixture, so a late reload never touches a destroyed fixture.
  std::unique_ptr<WeighingPreloadController> open(QVariant arguments) {
    auto c = std::make_unique<WeighingPreloadController>(shop, navigation, std::move(arguments), false,
                                                         [count = reloads] { ++*count; });
    LifecycleAccess::start(*c);
    c->firstFrameShown();
    return c;
  }
  // The two lines carry different outgoing weights, 100.0 then 1520.5, and only the second has a
  // photo, so reading the wrong line shows up in the arguments. Without a truck the two truck
  // fields stay unset while the plate is still there.
  static Report weighedOut(bool truck) {
    Report bill;
    bill.carPlate = QStringLiteral("กข 1234");
    bill.customer->name = QStringLiteral("สมศรี");
    if (truck) {
      bill.truckId = 7;
      bill.truckNumber = QStringLiteral("70-1234");
    }
    auto first = std::make_shared<Weighing>();
    first->weighingOut = 100.0;
    auto last = std::make_shared<Weighing>();
    last->weighingOut = 1520.5;
    last->weighingOutImage = QStringLiteral("/photos/out.jpg");
    bill.weighing = std::make_shared<WeighingList>(WeighingList{first, last});
    return bill;
  }
  // The flag is a QVariant, not a bool, so that a case can pass a value of the wrong type.
  static QVariantMap arguments(const Report& bill, QVariant continuous) {
    return {{QStringLiteral("report"), QVariant::fromValue(bill)}, {QStringLiteral("qcContinuous"), continuous}};
  }

  // Declared first, so the fake clock is in place before the other members are built and is
  // destroyed after them.
  ScopedFakeClock clock;
  FakeShopSession shop;
  RecordingNavigator navigation;
  // Shared: a close queues its reload, which may run after this case has ended.
  std::shared_ptr<int> reloads = std::make_shared<int>(0);
};

TEST_F(WeighingPreload, OpensOneContinuousWeighInAbove800MsAfterTheFirstFrame) {
  // Starts as OUT so that the switch to IN, checked below, is a visible change.
  shop.weighType = ReportWeighType::OUT;
  auto c = open(arguments(weighedOut(true), true));
  EXPECT_TRUE(c->isLoading());
  c->firstFrameShown();  // later frames start no second wait
  // Stops one millisecond short of the delay and then adds the last one, which pins the exact
  // moment of the navigation.
  clock->advance(WeighingPreloadController::kNavigationDelayMs - 1);
  EXPECT_TRUE(navigation.calls.empty());
  clock->advance(1);
  ASSERT_EQ(navigation.calls.size(), 1u);
  const auto& call = navigation.calls[0];
  EXPECT_EQ(call.kind, Nav::RemoveUntilAndPush);
  EXPECT_EQ(call.route, routes::kWeighing);
  // QStringList compares element by element, so the order of the routes is checked as well.
  EXPECT_EQ(call.until, (QStringList{routes::kWeighingInOut, routes::kMain, routes::kRoot}));
  const QVariantMap a = call.arguments.toMap();
  EXPECT_EQ(a.value(QStringLiteral("isContinuous")), true);
  EXPECT_EQ(a.value(QStringLiteral("isDeductRequire")), true);
  EXPECT_EQ(a.value(QStringLiteral("carPlate")), QStringLiteral("กข 1234"));
  EXPECT_EQ(a.value(QStringLiteral("truckId")).toLongLong(), 7);
  EXPECT_EQ(a.value(QStringLiteral("weighingOut")).toDouble(), 1520.5) << "the last line's";
  EXPECT_EQ(a.value(QStringLiteral("weighingOutImage")), QStringLiteral("/photos/out.jpg"));
  EXPECT_EQ(a.value(QStringLiteral("customer")).value<Customer>().name, QStringLiteral("สมศรี"));
  EXPECT_EQ(shop.weighType, ReportWeighType::IN);
  // Goes well past the delay with the page still open: a second wait started by the repeated first
  // frame would have navigated by now.
  clock->advance(5000);
  EXPECT_EQ(navigation.calls.size(), 1u);
  LifecycleAccess::close(*c);
}

TEST_F(WeighingPreload, ABillWithoutTruckGivesNoTruck) {
  auto c = open(arguments(weighedOut(false), true));
  clock->advance(WeighingPreloadController::kNavigationDelayMs);
  ASSERT_EQ(navigation.calls.size(), 1u);
  const QVariantMap a = navigation.calls[0].arguments.toMap();
  // value() gives an invalid QVariant for a missing key too, so the key is checked first. The
  // argument has to be passed on, with nothing in it.
  ASSERT_TRUE(a.contains(QStringLiteral("truckId")));
  EXPECT_FALSE(a.value(QStringLiteral("truckId")).isValid());
  EXPECT_FALSE(a.value(QStringLiteral("truckNumber")).isValid());
  EXPECT_EQ(a.value(QStringLiteral("isContinuous")), true);
  LifecycleAccess::close(*c);
}

TEST_F(WeighingPreload, LeavingWithinTheWaitOpensNothingAndTheListBelowReloads) {
  auto c = open(arguments(weighedOut(true), true));
  clock->advance(500);
  LifecycleAccess::close(*c);
  // 500 + 2000 ms is beyond the delay, so a wait that survived the close would have fired.
  clock->advance(2000);
  EXPECT_TRUE(navigation.calls.empty());
  // The reload is queued by the close and needs the event loop, so this waits in real time; moving
  // the fake clock alone does not run it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return *reloads == 1; }, 2000)) << *reloads;
}

TEST_F(WeighingPreload, OtherArgumentsLeaveAnEmptyPage) {
  // In order: the flag is false, the flag is text instead of a bool, the report is missing, and
  // there are no arguments at all.
  const QVariant cases[] = {arguments(weighedOut(true), false), arguments(weighedOut(true), QStringLiteral("true")),
                            QVariantMap{{QStringLiteral("qcContinuous"), true}}, QVariant()};
  for (const QVariant& args : cases) {
    auto c = open(args);
    EXPECT_FALSE(c->isLoading());
    clock->advance(2000);
    // The recorder is shared by the rounds and never cleared, so one stray navigation fails this
    // round and the ones after it.
    EXPECT_TRUE(navigation.calls.empty());
    LifecycleAccess::close(*c);
  }
}

}  // namespace
}  // namespace vantora::test
