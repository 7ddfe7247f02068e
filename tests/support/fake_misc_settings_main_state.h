#pragma once
// The home controller as the other-settings screen sees it; it records the flags it is asked to set.
#include "app/modules/misc_settings/controllers/misc_settings_main_state.h"

#include <vector>

namespace vantora {

class FakeMiscSettingsMainState : public IMiscSettingsMainState {
 public:
  std::optional<qint64> kivraUserId() const override { return userId; }
  bool isWasteBankShop() const override { return wasteBank; }
  bool isLandscapeImageEnabled() const override { return landscape; }
  void setLandscapeImageEnabled(bool value) override {
    landscape = value;
    landscapeWrites.push_back(value);
  }
  bool isProductImageIconEnabled() const override { return productIcons; }
  void setProductImageIconEnabled(bool value) override { productIcons = value; }

  std::optional<qint64> userId = 1;
  bool wasteBank = false;
  bool landscape = true;
  bool productIcons = true;
  std::vector<bool> landscapeWrites;
};

}  // namespace vantora
