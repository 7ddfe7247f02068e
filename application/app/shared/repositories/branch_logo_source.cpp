/*
 * Fetches the logo bytes undecoded, from the offline store or over the network. Offline, `url` is
 * ignored.
 */
#include "app/shared/repositories/branch_logo_source.h"

#include "app/middleware/network/network.h"
#include "app/shared/repositories/offline_functionalities_repository.h"

#include <QUrl>

namespace vantora {

QCoro::Task<std::optional<QByteArray>> branchLogoBytes(QString url, bool offline) {
  if (offline) {
    const auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
    // Without a current offline repository there is no logo, and the network is not tried instead.
    if (!store) co_return std::nullopt;
    auto reading = store->getBillLogoImage();
    co_return co_await reading;
  }
  auto downloading = Network::instance().obtainBytesFromUrl(QUrl(url));
  co_return co_await downloading;
}

}  // namespace vantora
