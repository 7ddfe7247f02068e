/*
 * Builds the device user's record from one name and hands the test's fields to the offline
 * callbacks, synchronously and in a fixed order.
 */
#include "support/fake_main_controller_state.h"

namespace vantora {

std::optional<KivraUsersInfoResponse> FakeMainControllerState::deviceUser() const {
  if (!staff) return std::nullopt;
  // A staff of A1 gives device test-device and deviceUser A1; an empty name still gives a record.
  Json record = Json::object();
  record["device"] = "test-device";
  record["deviceUser"] = staff->toStdString();
  return KivraUsersInfoResponse(std::make_shared<const Json>(std::move(record)));
}

void FakeMainControllerState::doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) {
  // An unset callback is skipped; a set one is called even when its field is none.
  if (callbacks.billSettings) callbacks.billSettings(billSettings);
  if (callbacks.branch) callbacks.branch(branchJson);
  if (callbacks.bookmarkedMaterials) callbacks.bookmarkedMaterials(bookmarkedMaterials);
  if (callbacks.cars) callbacks.cars(cars);
  if (callbacks.deductions) callbacks.deductions(deductions);
  if (callbacks.userData) callbacks.userData(userData);
  if (callbacks.customers) callbacks.customers(customersJson);
  if (callbacks.basicData) callbacks.basicData(basicData);
  if (callbacks.paymentMethods) callbacks.paymentMethods(allPaymentMethods, deviceUserPaymentMethods);
}

}  // namespace vantora
