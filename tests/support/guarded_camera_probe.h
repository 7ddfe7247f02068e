#pragma once
// The LAN camera search's probe for tests: the real TCP probe, but a target outside 127.0.0.0/8 fails the
// test and is not probed, unless the test runs inside a network namespace it created.
#include <gtest/gtest.h>

#include <QHostAddress>

#include "app/modules/camera_search/services/camera_probe.h"
#include "support/network_namespace.h"

namespace vantora::test {

class GuardedCameraProbe final : public ICameraProbe {
 public:
  QCoro::Task<bool> answers(QString address, int port, qint64 timeoutMs) override {
    ++probes;
    const QHostAddress host(address);
    if (!host.isLoopback() && !ScopedNetworkNamespace::active().load()) {
      ADD_FAILURE() << "a camera probe left 127.0.0.0/8: " << address.toStdString();
      co_return false;
    }
    auto probing = real_.answers(std::move(address), port, timeoutMs);
    const bool answered = co_await probing;
    co_return answered;
  }
  int probes = 0;

 private:
  TcpCameraProbe real_;
};

}  // namespace vantora::test
