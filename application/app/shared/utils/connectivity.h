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

  // The probe target of confirm() without a server: the API's base address, set by the API client. Until
  // one is set (or when it is set to none) the "apiBaseUrl" setting gives it, as the API client reads it;
  // with neither (the placeholder) no probe is possible and confirm gives None.
  static void setDefaultServer(const QUrl& server);
  static QUrl defaultServer();

  // The platform's report (QNetworkInformation); tests put their own in its place (nullptr restores it).
  static ConnectivityKind platformKind();
  static void setPlatformSourceForTesting(std::function<ConnectivityKind()> source);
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
