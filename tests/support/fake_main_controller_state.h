#pragma once
// A home controller whose state a test sets field by field; it records what the offline parts ask of it.
#include "app/modules/main_state/main_controller_state.h"

#include <nlohmann/json.hpp>

namespace vantora {

class FakeMainControllerState : public IMainControllerState {
 public:
  std::optional<qint64> currentBranchId() const override { return branchId; }
  std::optional<Branch> currentBranch() const override { return branch; }
  std::optional<qint64> accountId() const override { return account; }
  bool hasInternetConnection() const override { return internet; }
  bool isLandscapeImageEnabled() const override { return landscape; }
  std::optional<KivraUsersInfoResponse> deviceUser() const override;
  std::vector<Customer> customers() const override { return customerList; }
  void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) override;
  void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) override {
    listenedStore = std::move(store);
  }
  void markFetchingAllDataRequired() override { ++fetchMarks; }

  std::optional<qint64> branchId = 1;
  std::optional<Branch> branch;
  std::optional<qint64> account = 1;
  bool internet = true;
  bool landscape = true;
  // The staff name of the device user's record; none gives no record.
  std::optional<QString> staff;
  std::vector<Customer> customerList;
  // Handed to the callbacks in their order; none for what is not loaded.
  std::optional<Json> billSettings, branchJson, bookmarkedMaterials, cars, deductions, userData, customersJson,
      basicData, allPaymentMethods, deviceUserPaymentMethods;

  std::shared_ptr<OfflineFunctionalitiesRepository> listenedStore;
  int fetchMarks = 0;
};

}  // namespace vantora
