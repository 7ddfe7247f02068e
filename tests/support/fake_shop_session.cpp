/*
 * Builds the answers that take more than returning a field, out of what the test put in the
 * session's public fields. Lists are put together afresh on each call, so a changed field shows at
 * the next read. The last-sync check either answers within the call or leaves its callback with
 * the test.
 */
#include "support/fake_shop_session.h"

#include "app/modules/shop_session/shop_state.h"

namespace vantora {

std::optional<KivraUsersInfoResponse> FakeShopSession::deviceUser() const {
  // Only an unset name means no record; a set but empty one still yields a record.
  if (!staff) return std::nullopt;
  Json record = Json::object();
  record["device"] = "test-device";
  record["deviceUser"] = staff->toStdString();
  return KivraUsersInfoResponse(std::make_shared<const Json>(std::move(record)));
}

void FakeShopSession::doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) {
  // Every callback is optional and gets its field as it stands, unset ones included, so a test can
  // play a partial load.
  if (callbacks.billSettings) callbacks.billSettings(billSettings);
  if (callbacks.branch) callbacks.branch(branchJson);
  if (callbacks.bookmarkedMaterials) callbacks.bookmarkedMaterials(bookmarkedMaterials);
  if (callbacks.cars) callbacks.cars(carsJson);
  if (callbacks.deductions) callbacks.deductions(deductionsJson);
  if (callbacks.userData) callbacks.userData(userData);
  if (callbacks.customers) callbacks.customers(customersJson);
  if (callbacks.basicData) callbacks.basicData(basicData);
  if (callbacks.paymentMethods) callbacks.paymentMethods(allPaymentMethodsJson, deviceUserPaymentMethods);
}

std::shared_ptr<ShopState> FakeShopSession::open(IShopActions&) { return std::make_shared<ShopState>(); }

std::vector<PaymentMethod> FakeShopSession::allPaymentMethods() const {
  std::vector<PaymentMethod> out;
  for (const Json& j : *paymentMethodList) out.emplace_back(jsonPart(paymentMethodList, j));
  return out;
}

std::vector<PaymentMethodStatus> FakeShopSession::kivraUserPaymentMethods() const {
  std::vector<PaymentMethodStatus> out;
  for (const Json& j : *ownPaymentMethodList) out.emplace_back(jsonPart(ownPaymentMethodList, j));
  return out;
}

QList<Product> FakeShopSession::allProducts() const {
  QList<Product> all;
  for (const ProductCategory& category : productCategories()) {
    // Categories without a list are skipped; a product listed in two categories appears twice.
    if (category.materialList) all += *category.materialList;
  }
  return all;
}

QCoro::Task<> FakeShopSession::checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen,
                                                                         int navigatorKeyIndex,
                                                                         std::function<void(bool)> onDone) {
  ++syncChecks;
  lastSyncIndex = navigatorKeyIndex;
  pageOpen = std::move(isPageOpen);
  if (answerSyncAtOnce) {
    if (onDone) onDone(false);
  } else {
    // A second pending check overwrites this callback, so answer the first one before starting
    // another.
    done = std::move(onDone);
  }
  co_return;
}

bool FakeShopSession::setCurrentBranch(const Branch& value) {
  if (branches.isEmpty() || !branches.contains(value)) return false;
  // Both fields move together so that currentBranch() and currentBranchId() agree; a refused
  // branch leaves both untouched.
  branch = value;
  branchId = value.id;
  return true;
}

}  // namespace vantora
