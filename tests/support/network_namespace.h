#pragma once
// A network namespace of the test's own, entered by the calling thread for a scope (tests run as root):
// only loopback, with 127.0.0.1 and the given hosts of 127.0.0.x local and every other 127.0.0.x routed
// out to nowhere, so that a connection to it times out instead of being refused. Nothing leaves the
// machine; the thread returns to its namespace at the end.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>

namespace vantora::test {

class ScopedNetworkNamespace {
 public:
  explicit ScopedNetworkNamespace(const QStringList& localHosts) {
    original_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (original_ < 0 || ::unshare(CLONE_NEWNET) != 0) return;
    entered_ = true;
    active().store(true);
    ok_ = run({"link", "set", "lo", "up"}) && run({"route", "del", "local", "127.0.0.0/8", "dev", "lo", "table", "local"}) &&
          run({"route", "add", "127.0.0.0/24", "dev", "lo"});
    for (const QString& host : localHosts)
      ok_ = ok_ && run({"route", "add", "local", host, "dev", "lo", "table", "local"});
  }
  ~ScopedNetworkNamespace() {
    if (entered_) {
      active().store(false);
      (void)::setns(original_, CLONE_NEWNET);
    }
    if (original_ >= 0) ::close(original_);
  }
  ScopedNetworkNamespace(const ScopedNetworkNamespace&) = delete;
  ScopedNetworkNamespace& operator=(const ScopedNetworkNamespace&) = delete;

  bool ready() const { return entered_ && ok_; }
  // True while a test's own namespace is entered (the probe guard allows other addresses then).
  static std::atomic<bool>& active() {
    static std::atomic<bool> flag{false};
    return flag;
  }

 private:
  static bool run(const QStringList& arguments) {
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    return ip.waitForFinished(5000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
  }
  int original_ = -1;
  bool entered_ = false;
  bool ok_ = false;
};

}  // namespace vantora::test
