#pragma once
// What the device user may do, from the rights record and the offline state. Without a record every
// right counts as granted (offline mode stores none); a refused record (the rights could not be read and
// none was known) grants nothing. Offline mode then closes every online-only feature, and weighing
// offline needs room in the offline queue.
#include <QMetaType>

namespace vantora {

class KivraUsersInfoResponse;

struct DeviceRights {
  bool weighingFeatureEnabled = false;
  bool accountFeatureEnabled = false;
  bool accountFeatureStaff = false;
  bool inventoryFeatureEnabled = false;
  bool inventoryFeatureStaff = false;
  bool qcFeatureStaff = false;
  bool advanceFeatureStaff = false;
  bool paymentFeatureEnabled = false;

  bool operator==(const DeviceRights&) const = default;
};

struct DeviceRightsInput {
  const KivraUsersInfoResponse* record = nullptr;  // none: no record held
  bool refused = false;
  bool offlineModeEnabled = false;
  bool offlineWeighingAvailable = false;
  bool forcePayment = false;  // the build flag that forces the payment feature
};

DeviceRights deviceRights(const DeviceRightsInput& input);

}  // namespace vantora
