#pragma once
// What the inbox screen reads of the home controller (`MainController`): the quality-check right and the
// last-sync check that screens run when they open. The home screen's binding registers its controller
// under this interface; tests give a fake.
#include <QCoro/QCoroTask>

#include <functional>

namespace vantora {

class INotificationInboxMainState {
 public:
  virtual ~INotificationInboxMainState() = default;

  // False when the device user's rights record exists without the quality-check right, and in offline mode.
  virtual bool isQcFeatureStaff() const = 0;
  virtual bool isLandscapeImageEnabled() const = 0;
  // Reloads the app data when the server's last-sync time changed; `onDone` hears whether it did.
  virtual QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen,
                                                                   int navigatorKeyIndex,
                                                                   std::function<void(bool)> onDone) = 0;
};

}  // namespace vantora
