#pragma once
// What the other-settings screen reads and changes of the home controller (`MainController`): the account,
// the waste-bank flag, and the two flags that the home controller owns (landscape layout, material icons).
// The home screen's binding registers its controller under this interface; tests give a fake.
#include <optional>

#include <QtGlobal>

namespace vantora {

class IMiscSettingsMainState {
 public:
  virtual ~IMiscSettingsMainState() = default;

  virtual std::optional<qint64> kivraUserId() const = 0;
  virtual bool isWasteBankShop() const = 0;
  virtual bool isLandscapeImageEnabled() const = 0;
  // Stores the flag in the account's settings and the default store, and turns the window's orientations.
  virtual void setLandscapeImageEnabled(bool value) = 0;
  virtual bool isProductImageIconEnabled() const = 0;
  virtual void setProductImageIconEnabled(bool value) = 0;
};

}  // namespace vantora
