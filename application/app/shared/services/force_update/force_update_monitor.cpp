/*
 * Keeps the latest version answer and the update button that belongs to it. A return to the
 * foreground starts a check; a new answer or a dismissal changes the overlay, and refreshButton
 * then brings the button into line before changed() is emitted. That order matters, because
 * bindings read overlay, address and button together on the signal.
 */
#include "app/shared/services/force_update/force_update_monitor.h"

#include "app/core/controller.h"
#include "app/middleware/log/logger.h"

#include <QGuiApplication>

namespace vantora {

ForceUpdateMonitor::ForceUpdateMonitor(IForceUpdateService& service, std::optional<ForceUpdateResponse> startupResponse,
                                       QObject* parent, ButtonFactory buttons)
    : QObject(parent), service_(service), buttons_(std::move(buttons)), updateResponse_(std::move(startupResponse)) {
  if (!buttons_) {
    buttons_ = [](const QString& url, QObject* owner) { return new WindowsUpdateButtonState(url, {}, owner); };
  }
  refreshButton();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, &ForceUpdateMonitor::onApplicationStateChanged);
}

ForceUpdateMonitor::~ForceUpdateMonitor() {
  if (button_) button_->cancel();
}

void ForceUpdateMonitor::refreshButton() {
  const UpdateOverlay shown = overlay();
  const QString url = shown == UpdateOverlay::None ? QString() : storeUrl();
  const std::optional<QString> sha256 = updateResponse_ ? updateResponse_->sha256 : std::nullopt;
  // Nothing the button depends on has changed, so it stays, along with a download it may be
  // running. An answer that differs only in latestVersion ends here if the overlay is the same; a
  // new checksum does not.
  if (shown == buttonOverlay_ && (button_ ? button_->storeUrl() : QString()) == url &&
      (!button_ || button_->publishedSha256() == sha256))
    return;
  if (button_) {
    button_->cancel();
    // Deleted from the event loop rather than at once, since bindings may still hold the old
    // button until changed() is emitted.
    button_->deleteLater();
    button_ = nullptr;
  }
  buttonOverlay_ = shown;
  if (!url.isEmpty()) button_ = buttons_(url, this);
  if (button_) button_->setPublishedSha256(sha256);
}

QString ForceUpdateMonitor::storeUrl() const {
  return updateResponse_ && updateResponse_->storeUrl ? *updateResponse_->storeUrl : QString();
}

void ForceUpdateMonitor::onApplicationStateChanged(Qt::ApplicationState state) {
  // Qt signals changes only, so every active state here is a return to the foreground.
  if (state != Qt::ApplicationActive) return;
  auto running = checkForceUpdate();  // runs on by itself; its end is of no interest here
}

void ForceUpdateMonitor::dismissSoftUpdate() {
  if (softUpdateDismissed_) return;
  softUpdateDismissed_ = true;
  // Must follow the flag, which overlay() reads to decide what is shown.
  refreshButton();
  emit changed();
}

QCoro::Task<> ForceUpdateMonitor::checkForceUpdate() {
  if (isCheckingUpdate_) co_return;
  isCheckingUpdate_ = true;
  // Taken before the wait, during which the monitor may be destroyed.
  const LifetimeGuard guard(this);
  std::optional<ForceUpdateResponse> result;
  try {
    result = co_await service_.check();
  } catch (const std::exception& error) {
    // The service gives failures as none; this only keeps a fault out of the event loop.
    logger().e(QStringLiteral("ForceUpdateMonitor: check failed"), QString::fromUtf8(error.what()));
  } catch (...) {
    logger().e(QStringLiteral("ForceUpdateMonitor: check failed"), QStringLiteral("unknown error"));
  }
  // No member may be touched before this test, not even the checking flag.
  if (!guard.alive()) co_return;
  isCheckingUpdate_ = false;
  if (result && result != updateResponse_) {
    updateResponse_ = std::move(result);
    refreshButton();
    emit changed();
  }
}

}  // namespace vantora
