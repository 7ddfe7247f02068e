#pragma once
// What the printer tests share: a guard that fails the test on any printer connect outside 127.0.0.0/8
// (and refuses it), a record of the connects it saw, and a pump that moves a FakeClock while real
// loopback I/O goes on.
#include "app/core/clock.h"
#include "printer_connection/connectors/tcp_printer_connector.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vantora::test {

struct GuardedConnect {
  QString address;
  quint16 port;
  qint64 atMs;  // Clock time
};

class LoopbackOnlyGuard {
 public:
  LoopbackOnlyGuard() : seen_(std::make_shared<std::vector<GuardedConnect>>()) {
    auto seen = seen_;
    TcpPrinterConnector::setConnectGuard([seen](const QHostAddress& address, quint16 port) {
      seen->push_back({address.toString(), port, Clock::instance().msecsSinceEpoch()});
      const bool loopback = address.protocol() == QAbstractSocket::IPv4Protocol && (address.toIPv4Address() >> 24) == 127;
      if (!loopback) ADD_FAILURE() << "printer connect outside 127.0.0.0/8: " << address.toString().toStdString();
      return loopback;
    });
    // No test may see the machine's own adapters.
    TcpPrinterConnector::instance().setAdapterSource([] {
      return QList<QPair<QString, QString>>{{QStringLiteral("lo"), QStringLiteral("127.0.0.1")}};
    });
  }
  ~LoopbackOnlyGuard() {
    TcpPrinterConnector::setConnectGuard(nullptr);
    TcpPrinterConnector::instance().setAdapterSource(nullptr);
    TcpPrinterConnector::instance().setSubnetSource(nullptr);
    TcpPrinterConnector::instance().setPrinterPort(TcpPrinterConnector::kPrinterPort);
  }
  const std::vector<GuardedConnect>& connects() const { return *seen_; }
  std::vector<GuardedConnect> connectsTo(const QString& address) const {
    std::vector<GuardedConnect> out;
    for (const auto& c : *seen_) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }

 private:
  std::shared_ptr<std::vector<GuardedConnect>> seen_;
};

// Runs the event loop (with a short real wait for the kernel) and moves the fake clock by `stepMs` per
// round until `done` or `maxRounds`; true when done.
inline bool pumpUntil(FakeClock& clock, const std::function<bool()>& done, qint64 stepMs = 10, int maxRounds = 3000) {
  for (int i = 0; i < maxRounds; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done()) return true;
    QTest::qWait(1);
    if (done()) return true;
    clock.advance(stepMs);
  }
  return done();
}

}  // namespace vantora::test
