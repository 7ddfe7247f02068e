/*
 * Runs the address scan and publishes its result. The first showing and each refresh go through
 * one overlay coroutine, which raises the loading flag, awaits the scan and lowers the flag again.
 * The scan fans out one probe per host and port, then waits for all answers before it fills the
 * list.
 */
#include "app/modules/camera_search/controllers/camera_search_controller.h"

#include "app/modules/camera_search/services/camera_probe.h"

#include <QVariantMap>

#include <memory>
#include <vector>

namespace vantora {

namespace {

// Starts every probe at once and gives their answers in the order they were started.
QCoro::Task<QStringList> allOf(std::vector<QCoro::Task<QString>> probes) {
  // Waiting in turn costs only as much as the slowest probe, since all are already running: 255
  // silent hosts at 3000 ms each end after about 3 s, not 765 s.
  QStringList answers;
  for (auto& probe : probes) {
    QString answer = co_await probe;
    answers << answer;
  }
  co_return answers;
}

}  // namespace

CameraSearchController::CameraSearchController(CameraSearchServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {}

void CameraSearchController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

void CameraSearchController::onReady() {
  if (isClosed() || started_) return;
  started_ = true;
  launch(scanUnderOverlay(false));
}

void CameraSearchController::refresh() {
  // isLoading_ also covers the first scan, so a refresh during it is ignored.
  if (isClosed() || isLoading_) return;
  isRefreshing_ = true;
  emit isRefreshingChanged();
  launch(scanUnderOverlay(true));
}

ControllerTask<> CameraSearchController::scanUnderOverlay(bool refreshing) {
  setLoading(true);
  // The destructor lowers the flags however the coroutine ends, even by an exception; otherwise
  // refresh() would stay blocked by isLoading_.
  struct End {
    CameraSearchController& c;
    bool refreshing;
    ~End() {
      c.setLoading(false);
      if (refreshing) {
        c.isRefreshing_ = false;
        emit c.isRefreshingChanged();
      }
    }
  } end{*this, refreshing};
  auto scanning = startScan();
  co_await scanning;
}

QCoro::Task<QString> CameraSearchController::scan(QString prefix, int host, int port) {
  const QString address = prefix + u'.' + QString::number(host);
  auto probing = s_.probe.answers(address, port, kConnectTimeoutMs);
  const bool answered = co_await probing;
  co_return answered ? address : QString();
}

ControllerTask<> CameraSearchController::startScan() {
  found_.clear();
  emit foundAddressesChanged();
  // QCoro tasks start at once: all 255 probes per port run together.
  std::vector<QCoro::Task<QString>> probes;
  // Hosts outside, ports inside gives host order: with ports 80 and 554 the probes run .1:80,
  // .1:554, .2:80 and so on, 510 in all.
  for (int host = 1; host <= 255; ++host)
    for (int port : s_.ports) probes.push_back(scan(s_.prefix, host, port));
  auto waiting = allOf(std::move(probes));
  const QStringList answers = co_await waiting;
  QStringList found;
  for (const QString& a : answers)
    if (!a.isEmpty()) found << a;
  found_ = found;
  emit foundAddressesChanged();
}

void CameraSearchController::choose(const QString& address) {
  if (isClosed() || !s_.close) return;
  s_.close(QVariantMap{{QStringLiteral("ip"), address}});
}

}  // namespace vantora
