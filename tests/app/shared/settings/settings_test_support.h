#pragma once
// What the settings and payment store tests share: a fresh start per test and a simulated restart.
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/repositories/settings_repository.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace vantora::test {

class ScopedStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    KeyValueContainer::flushAllNow();
    forgetInstances();
  }

  void forgetInstances() {
    settingsStores_.emplace();
    paymentStores_.emplace();
  }

  // As a new process would start: every instance forgotten, every container read from disk again. Anything
  // holding an instance must drop it first (its container goes away).
  void restart() {
    forgetInstances();
    containers_.emplace();
  }

  // Puts values into a scope container on disk, then restarts, so that the next instance of that scope is
  // still preparing (its container loads on a worker thread) while the values are already stored.
  void storeOnDiskAndRestart(const QString& containerName, const std::vector<std::pair<QString, Json>>& entries) {
    auto& container = KeyValueContainer::open(containerName);
    for (const auto& [key, value] : entries) {
      auto write = container.write(key, value);
    }
    restart();
  }

  static void drain(const std::shared_ptr<ScopedRepositoryCore>& repo) { QCoro::waitFor(repo->waitUntilReady()); }

  std::optional<KeyValueContainer::Scope> containers_;
  std::optional<SettingsRepository::Cache> settingsStores_{std::in_place};
  std::optional<PaymentRepository::Cache> paymentStores_{std::in_place};
};

}  // namespace vantora::test
