// The signed-in shop's end puts back the demo account's offline mode as the case found it, also when the
// case switched it by the account's store (as the bookmark, deduction and manual bill cases do), so that
// the cases after it in the same process meet the offline mode they would meet alone.
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include "app/shared/repositories/offline_functionalities_repository.h"
#include "support/signed_in_shop.h"

namespace vantora::test {
namespace {

const QString kAccount = QStringLiteral("1");

struct Found {
  const char* name;
  bool current;  // the account's store is the current one
  bool on;       // its offline switch
};

std::optional<QString> currentId() {
  return ScopedRepositoryCore::storedCurrentId(OfflineFunctionalitiesRepository::kind());
}

// Puts the account's store in `state`; the instance is closed again, as a case's home closes it.
void arrange(bool current, bool on) {
  auto store = OfflineFunctionalitiesRepository::instance(kAccount);
  QCoro::waitFor(store->waitUntilDataStoresReady());
  QCoro::waitFor(store->setOfflineModeEnabled(on));
  if (current) QCoro::waitFor(store->setAsCurrentRepository());
  else QCoro::waitFor(OfflineFunctionalitiesRepository::unsetCurrentRepository());
  QCoro::waitFor(store->dispose());
}

class SignedInShopEnd : public ::testing::TestWithParam<Found> {
 protected:
  // A fresh process's offline mode for the cases after this one.
  void TearDown() override { arrange(false, false); }
};

TEST_P(SignedInShopEnd, PutsBackTheOfflineModeItFound) {
  const Found& found = GetParam();
  arrange(found.current, found.on);
  {
    SignedInShop shop;
    ASSERT_TRUE(shop.start(false));
    // The case turns both the other way.
    arrange(!found.current, !found.on);
    shop.finish();
  }
  EXPECT_EQ(currentId() == kAccount, found.current);
  auto store = OfflineFunctionalitiesRepository::instance(kAccount);
  QCoro::waitFor(store->waitUntilDataStoresReady());
  EXPECT_EQ(store->isEnabled(), found.on);
  QCoro::waitFor(store->dispose());
}

INSTANTIATE_TEST_SUITE_P(States, SignedInShopEnd,
                         ::testing::Values(Found{"OfflineOffNoneCurrent", false, false},
                                           Found{"OfflineOnCurrent", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
