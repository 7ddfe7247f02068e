/*
 * Holds the answers of a home controller that has loaded nothing, for implementers that override
 * only part of the interface, and the lookups through which services reach the registered one.
 */
#include "app/modules/main_state/main_controller_state.h"

#include "app/core/dependencies.h"

namespace vantora {

const QList<ProductCategory>& IMainControllerState::productCategories() const {
  // The caller gets a reference, so the empty list is static; a plain local would be gone by the
  // time it is read.
  static const QList<ProductCategory> none;
  return none;
}

QList<Product> IMainControllerState::allProducts() const {
  QList<Product> all;
  for (const ProductCategory& category : productCategories()) {
    if (category.materialList) all += *category.materialList;
  }
  return all;
}

const QList<Car>& IMainControllerState::cars() const {
  static const QList<Car> none;
  return none;
}

QCoro::Task<> IMainControllerState::checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()>, int,
                                                                              std::function<void(bool)> onDone) {
  // The asking screen still hears that nothing was reloaded.
  if (onDone) onDone(false);
  co_return;
}

QCoro::Task<bool> IMainControllerState::showOfflineModeDialogIfNoInternet() { co_return false; }

QCoro::Task<bool> IMainControllerState::confirmNoInternet() { co_return !hasInternetConnection(); }

QCoro::Task<> IMainControllerState::fetchHoldBill() { co_return; }

MainControllerLookup registeredMainController() {
  return []() -> IMainControllerState* {
    auto& registry = Dependencies::instance();
    if (!registry.isRegistered<IMainControllerState>()) return nullptr;
    return registry.find<IMainControllerState>();
  };
}

std::function<std::optional<qint64>()> registeredMainControllerBranch() {
  // The lookup runs at each call, so the branch follows whatever is registered at that moment.
  return [lookup = registeredMainController()]() -> std::optional<qint64> {
    const IMainControllerState* main = lookup();
    return main ? main->currentBranchId() : std::nullopt;
  };
}

}  // namespace vantora
