#pragma once
// The device-wide switch between the landscape and the portrait layout, in the default container
// ("landscape_image_enabled"; missing means on). The per-user settings keep their own copy.
namespace vantora {

class LandscapeImageService {
 public:
  static constexpr char kKey[] = "landscape_image_enabled";
  static bool getCurrentLandscapeImageEnabled();
  // Visible at once; the disk follows.
  static void changeLandscapeImageEnabled(bool enabled);
};

}  // namespace vantora
