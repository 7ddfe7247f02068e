// Which overlay covers the screens, from the last answer and "Later": forced wins over everything, the
// soft one only for a soft update that was not put off.
#include "app/shared/services/force_update/update_overlay.h"

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

std::optional<ForceUpdateResponse> overlayAnswer(bool forced, bool soft) {
  ForceUpdateResponse response;
  response.forceUpdate = forced;
  response.softUpdate = soft;
  response.latestVersion = QStringLiteral("1.19.0");
  return response;
}

struct OverlayCase {
  const char* name;
  std::optional<ForceUpdateResponse> response;
  bool dismissed;
  UpdateOverlay overlay;
  bool shouldSoft;
};

class UpdateOverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(UpdateOverlayTest, Decides) {
  const OverlayCase& c = GetParam();
  EXPECT_EQ(updateOverlayFor(c.response, c.dismissed), c.overlay) << c.name;
  EXPECT_EQ(shouldSoftUpdate(c.response, c.dismissed), c.shouldSoft) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateOverlayTest,
    ::testing::Values(
        OverlayCase{"no answer", std::nullopt, false, UpdateOverlay::None, false},
        OverlayCase{"no answer after Later", std::nullopt, true, UpdateOverlay::None, false},
        OverlayCase{"up to date", overlayAnswer(false, false), false, UpdateOverlay::None, false},
        OverlayCase{"newer version", overlayAnswer(false, true), false, UpdateOverlay::Soft, true},
        OverlayCase{"newer version after Later", overlayAnswer(false, true), true, UpdateOverlay::None, false},
        OverlayCase{"forced", overlayAnswer(true, false), false, UpdateOverlay::Forced, false},
        OverlayCase{"forced after Later", overlayAnswer(true, false), true, UpdateOverlay::Forced, false},
        // A hand-built answer that claims both: the forced overlay, never the soft one on top.
        OverlayCase{"forced and soft", overlayAnswer(true, true), false, UpdateOverlay::Forced, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace vantora::test
