#pragma once
// Is there a network, and when the platform reports none, can the platform server be reached all the same.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

namespace vantora {

enum class ConnectivityKind { None, Wifi, Ethernet, Mobile, Vpn, Bluetooth, Other };

// The platform's report of the network kind. One registered in the app's registry is asked instead of
// Qt's network information (tests register a fixed one).
class INetworkReport {
 public:
  virtual ~INetworkReport() = default;
  virtual ConnectivityKind currentKind() const = 0;
};

class ConnectivityUtil {
 public:
  static constexpr qint64 kConnectTimeoutMs = 3000;

  // The platform's current kind, passed through confirm() with the default server.
  static QCoro::Task<ConnectivityKind> check();
  // A reported kind other than none is returned as it is (no probe). For none, the server (default: the
  // probe target set below) is probed: Other when it answers, else None.
  static QCoro::Task<ConnectivityKind> confirm(ConnectivityKind kind, std::optional<QUrl> server = std::nullopt);
  // A TCP connection to the URL's host and port (443 for https, 80 for http) within the time-out of the
  // Clock; closed at once, nothing is sent. Never throws.
  static QCoro::Task<bool> canConnect(QUrl url, qint64 timeoutMs = kConnectTimeoutMs);

  // The probe target of confirm() without a server: the API client's base address (start-up sets it from
  // the stored setting before the first check). The placeholder is never probed: confirm then gives None.
  static QUrl defaultServer();

  // The registered INetworkReport's answer, else QNetworkInformation's.
  static ConnectivityKind platformKind();
};

// onChanged: every change the platform reports, confirmed with the default server, in the order reported.
class ConnectivityMonitor : public QObject {
  Q_OBJECT
 public:
  static ConnectivityMonitor& instance();

  // A platform report (from QNetworkInformation, or from a test).
  void report(ConnectivityKind kind);

 Q_SIGNALS:
  void changed(vantora::ConnectivityKind kind);

 private:
  ConnectivityMonitor();
  QCoro::Task<> drain();
  std::deque<ConnectivityKind> pending_;
  bool draining_ = false;
};

}  // namespace vantora
