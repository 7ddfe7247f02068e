/*
 * Snapshots the stored offline mode and replays it later, switches first and current id last. Both
 * halves block on asynchronous store work through QCoro::waitFor, which runs a nested event loop,
 * so other pending events may be handled meanwhile. One recording serves one restore; a further
 * restore() does nothing.
 */
#include "support/found_offline_mode.h"

#include <qcoro/qcorotask.h>

#include "app/core/json.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"

namespace vantora::test {

namespace {
std::optional<QString> currentStoreId() {
  return ScopedRepositoryCore::storedCurrentId(OfflineFunctionalitiesRepository::kind());
}
}  // namespace

void FoundOfflineMode::record(const QStringList& accounts) {
  recorded_ = true;
  current_ = currentStoreId();
  switches_.clear();
  for (const QString& account : accounts) {
    auto store = OfflineFunctionalitiesRepository::instance(account);
    QCoro::waitFor(store->waitUntilDataStoresReady());
    switches_.emplace_back(account, store->isEnabled());
  }
}

void FoundOfflineMode::restore() {
  if (!recorded_) return;
  recorded_ = false;
  for (const auto& [account, enabled] : switches_) {
    // The case's home may have disposed the store it found: the same account's store, read again.
    auto store = OfflineFunctionalitiesRepository::instance(account);
    QCoro::waitFor(store->waitUntilDataStoresReady());
    if (store->isEnabled() != enabled) QCoro::waitFor(store->setOfflineModeEnabled(enabled));
  }
  // Read again after the loop, so that any change the loop itself made to the current id is undone
  // as well.
  if (currentStoreId() == current_) return;
  KeyValueContainer& settings = KeyValueContainer::defaultContainer();
  const QString key = QString::fromLatin1(OfflineFunctionalitiesRepository::kCurrentIdKey);
  if (current_) QCoro::waitFor(settings.write(key, toJson(*current_)));
  else QCoro::waitFor(OfflineFunctionalitiesRepository::unsetCurrentRepository());
}

}  // namespace vantora::test
