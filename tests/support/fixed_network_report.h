#pragma once
// A network report that says what the test wants, registered in the process-wide registry in place of
// Qt's network information.
#include "app/core/dependencies.h"
#include "app/shared/utils/connectivity.h"

#include <functional>
#include <utility>

namespace vantora::test {

class FixedNetworkReport final : public INetworkReport {
 public:
  explicit FixedNetworkReport(std::function<ConnectivityKind()> kind) : kind_(std::move(kind)) {}
  ConnectivityKind currentKind() const override { return kind_(); }

 private:
  std::function<ConnectivityKind()> kind_;
};

// Until forgetNetworkReport() or the registry's reset.
inline void reportNetwork(std::function<ConnectivityKind()> kind) {
  Dependencies::instance().replace<INetworkReport>(new FixedNetworkReport(std::move(kind)), {.permanent = true});
}
inline void forgetNetworkReport() { Dependencies::instance().remove<INetworkReport>({}, true); }

}  // namespace vantora::test
