#pragma once
// The device as the app's own start finds it after a sign-in to the simulator's demo shop: the platform's
// address stored, a network, the stored DEMO session and the layout setting. A window test then opens the
// app (UiHarness::open) from its own registrations, so that nothing is handed to a controller.
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include "app/shared/repositories/offline_functionalities_repository.h"
#include "support/found_offline_mode.h"
#include "simulator/platform_simulator.h"

namespace vantora {
class MainController;
}

namespace vantora::test {

class UiHarness;

class SignedInShop {
 public:
  // Starts the simulator on 127.0.0.1; `seed` changes its demo shop before the session is made.
  bool start(bool landscape, const std::function<void(sim::PlatformSimulator&)>& seed = {});
  // Waits for the home's background work, puts back the offline mode that start() found (the account's
  // switch, the current store), then closes the offline stores the case opened.
  void finish();
  // Puts the home on screen and waits until its loads and its loading dialog are over; null (and a
  // failure) when it never gets there.
  MainController* showHome(UiHarness& ui);
  // The home shown again with the account's offline mode switched on, its notice closed and the account's
  // offline store current; null (and a failure) when it never gets there.
  MainController* showHomeOffline(UiHarness& ui);
  sim::PlatformSimulator& sim() { return sim_; }
  QString directory() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  sim::PlatformSimulator sim_;
  // The offline stores this case made: disposed at its end, before the process ends.
  OfflineFunctionalitiesRepository::Cache offlineStores_;
  // The accounts whose offline mode this case switched on.
  QStringList offlineAccounts_;
  // The demo account's offline mode as start() found it.
  FoundOfflineMode found_;
};

}  // namespace vantora::test
