/*
 * Proves that one scale service shared by several users runs exactly while at least one hold on it
 * is alive. ScaleServiceUsers gets a callback that finds the service and hands out hold objects;
 * destroying a hold is how a user lets go. A table of interleaved takes and drops covers the
 * counting. Separate cases replace the service, register it late, or tear the registry down under
 * a live user. Starting and stopping are checked after settle() has pumped the event loop, while
 * the hold count can be read at once.
 */
#include "app/core/controller.h"
#include "app/core/dependencies.h"
#include "app/shared/utils/scale/scale_service_users.h"
#include "support/fake_scale_service.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vantora {
namespace {

using test::FakeScaleService;

// Several passes are made so that work queued by a handler in one pass is delivered in a later one
// before the test looks at the service.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A user takes (+) or drops (-) its hold; after each step the service is running or not.
struct Step {
  char op;
  // Used unchecked as an index into the three hold slots, so it must be 0, 1 or 2.
  int user;
  bool running;
};
struct HoldCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class ScaleServiceUsersHolds : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ScaleServiceUsersHolds, TheServiceRunsWhileAnyUserHoldsIt) {
  Dependencies registry;
  registry.put<IDigitalWeightScaleUtils>(new FakeScaleService);
  // The callback looks the service up at each call rather than keeping a pointer. It captures the
  // registry by reference, so the registry is declared first and outlives the users object.
  auto users = ScaleServiceUsers::create([&registry] { return registry.find<IDigitalWeightScaleUtils>(); });
  auto* service = static_cast<FakeScaleService*>(registry.find<IDigitalWeightScaleUtils>());
  std::array<std::unique_ptr<ScaleServiceUsers::Hold>, 3> holds;
  int held = 0;
  int index = 0;
  // A '+' step must name an empty slot and a '-' step a filled one. Resetting an empty slot
  // releases nothing, yet held would still drop, and the count would drift from holds().
  for (const Step& step : GetParam().steps) {
    if (step.op == '+') {
      holds[step.user] = users->hold();
      ++held;
    } else {
      holds[step.user].reset();
      --held;
    }
    settle();
    EXPECT_EQ(service->isActive(), step.running) << "step " << index;
    EXPECT_EQ(users->holds(), held) << "step " << index;
    ++index;
  }
}

// In TheNewerStartsBeforeTheOlderLeaves the count goes 1, 2, 1, 0, and only the 0 may stop the
// service.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleServiceUsersHolds,
    ::testing::Values(HoldCase{"OneUser", {{'+', 0, true}, {'-', 0, false}}},
                      HoldCase{"TheNewerStartsBeforeTheOlderLeaves",
                               {{'+', 0, true}, {'+', 1, true}, {'-', 0, true}, {'-', 1, false}}},
                      HoldCase{"TheNewerLeavesFirst", {{'+', 0, true}, {'+', 1, true}, {'-', 1, true}, {'-', 0, false}}},
                      HoldCase{"ThreeOverlapping",
                               {{'+', 0, true}, {'+', 1, true}, {'-', 0, true}, {'+', 2, true}, {'-', 1, true},
                                {'-', 2, false}}},
                      HoldCase{"StartedAgainAfterAllLeft", {{'+', 0, true}, {'-', 0, false}, {'+', 1, true}, {'-', 1, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleServiceUsers, AServiceReplacedInTheRegistryIsNeverTouchedAgainAndTheNewOneIsClosedLast) {
  Dependencies registry;
  registry.put<IDigitalWeightScaleUtils>(new FakeScaleService);
  auto users = ScaleServiceUsers::create([&registry] { return registry.find<IDigitalWeightScaleUtils>(); });
  auto first = users->hold();
  settle();
  ASSERT_TRUE(registry.find<IDigitalWeightScaleUtils>()->isActive());
  // The first service is gone from here on, so any pointer kept from the first hold would dangle.
  // The remaining checks go through the replacement alone.
  auto* replacement = registry.replace<IDigitalWeightScaleUtils>(new FakeScaleService);  // the first one is deleted
  auto* fake = static_cast<FakeScaleService*>(replacement);
  auto second = users->hold();
  settle();
  EXPECT_TRUE(fake->isActive()) << "the second user starts the one registered now";
  // This hold was taken while the deleted service was registered. Its release only lowers the
  // count from 2 to 1 and must not stop the replacement.
  first.reset();
  settle();
  EXPECT_TRUE(fake->isActive()) << "a user still holds it";
  second.reset();
  settle();
  EXPECT_FALSE(fake->isActive()) << "the last one closes the service registered now";
}

TEST(ScaleServiceUsers, WithNoServiceRegisteredHoldsAreStillCounted) {
  Dependencies registry;
  auto users = ScaleServiceUsers::create([&registry]() -> IDigitalWeightScaleUtils* {
    return registry.isRegistered<IDigitalWeightScaleUtils>() ? registry.find<IDigitalWeightScaleUtils>() : nullptr;
  });
  // The callback yields null here, so nothing can be started, but the hold still counts. The
  // second hold then starts the service although the count is already 1.
  auto first = users->hold();
  EXPECT_EQ(users->holds(), 1);
  registry.put<IDigitalWeightScaleUtils>(new FakeScaleService);
  auto second = users->hold();
  settle();
  EXPECT_TRUE(registry.find<IDigitalWeightScaleUtils>()->isActive());
  first.reset();
  second.reset();
  settle();
  EXPECT_EQ(users->holds(), 0);
  EXPECT_FALSE(registry.find<IDigitalWeightScaleUtils>()->isActive());
}

// A user that holds the service while it is open, as the home does.
class HoldingUser : public Controller {
 public:
  explicit HoldingUser(std::shared_ptr<ScaleServiceUsers> users) : users_(std::move(users)) {}
  void onInit() override { hold_ = users_->hold(); }
  void onClose() override { hold_.reset(); }

 private:
  std::shared_ptr<ScaleServiceUsers> users_;
  std::unique_ptr<ScaleServiceUsers::Hold> hold_;
};

// The home requires the app's service at each use, also as it lets go at quit: the service is registered
// before any user, and the registry's reset removes the newest first, so the last user still finds it and
// closes it (a missing one would be reported as a wiring fault and fail the case).
TEST(ScaleServiceUsers, AtTheRegistrysResetTheLastUserClosesTheServiceRegisteredBeforeIt) {
  Dependencies registry;
  FakeScaleService scale;
  // The fake lives on the stack and is only lent to the registry, which lets the test still query
  // it after the reset.
  registry.putBorrowed<IDigitalWeightScaleUtils>(&scale, Registration{.permanent = true});
  auto users = ScaleServiceUsers::create([&registry] { return &registry.require<IDigitalWeightScaleUtils>(); });
  registry.lazyPut<HoldingUser>([users] { return new HoldingUser(users); });
  // The lazy user is built by this lookup; its onInit takes the hold that the next check relies
  // on.
  ASSERT_NE(registry.find<HoldingUser>(), nullptr);
  settle();
  ASSERT_TRUE(scale.isActive());
  registry.reset();
  settle();
  EXPECT_EQ(users->holds(), 0);
  EXPECT_FALSE(scale.isActive()) << "the last user's close found no service";
}

}  // namespace
}  // namespace vantora
