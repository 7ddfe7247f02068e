/*
 * Turns one input snapshot into feature flags, without state or side effects: a right from the
 * record is combined with the offline condition.
 */
#include "app/modules/shop_session/device_rights.h"

#include "app/modules/user/models/kivra_users_info_response.h"

namespace vantora {

DeviceRights deviceRights(const DeviceRightsInput& in) {
  auto holds = [&](bool (KivraUsersInfoResponse::*right)() const) {
    // The refusal is tested before the null record, so a refused read without a record grants
    // nothing instead of everything.
    if (in.refused) return false;
    return in.record == nullptr || (in.record->*right)();
  };
  const bool online = !in.offlineModeEnabled;
  DeviceRights r;
  r.weighingFeatureEnabled = holds(&KivraUsersInfoResponse::weighingStaff) && (online || in.offlineWeighingAvailable);
  r.accountFeatureEnabled = holds(&KivraUsersInfoResponse::accountEnable) && online;
  r.accountFeatureStaff = holds(&KivraUsersInfoResponse::accountStaff) && online;
  r.inventoryFeatureEnabled = holds(&KivraUsersInfoResponse::inventoryEnable) && online;
  r.inventoryFeatureStaff = holds(&KivraUsersInfoResponse::inventoryStaff) && online;
  r.qcFeatureStaff = holds(&KivraUsersInfoResponse::qcStaff) && online;
  r.advanceFeatureStaff = holds(&KivraUsersInfoResponse::advanceStaff) && online;
  // The force flag stands outside the other tests: it grants payment even when refused or offline.
  r.paymentFeatureEnabled = in.forcePayment || (holds(&KivraUsersInfoResponse::cashierStaff) && online);
  return r;
}

}  // namespace vantora
