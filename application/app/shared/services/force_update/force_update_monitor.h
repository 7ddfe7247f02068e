#pragma once
// The root view's update state: the last answer of the version check, the check again whenever the
// application comes back to the foreground (one at a time), and "Later" for the rest of the run. The
// overlays bind to `overlay`, `storeUrl` and `updateButton`.
#include "app/shared/services/force_update/i_force_update_service.h"
#include "app/shared/services/force_update/update_overlay.h"
#include "app/shared/services/windows_updater/windows_update_button_state.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class ForceUpdateMonitor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the start-up sequence")
  Q_PROPERTY(vantora::UpdateOverlayNs::UpdateOverlay overlay READ overlay NOTIFY changed)
  Q_PROPERTY(QString storeUrl READ storeUrl NOTIFY changed)
  // The update button of the overlay shown; null without an overlay or without an installer address.
  // A new overlay (or a new address) gets a new button; the old one's download is cancelled.
  Q_PROPERTY(vantora::WindowsUpdateButtonState* updateButton READ updateButton NOTIFY changed)

 public:
  using ButtonFactory = std::function<WindowsUpdateButtonState*(const QString& storeUrl, QObject* parent)>;

  // `service` must outlive the monitor. `startupResponse` is the start-up check's result. When a
  // QGuiApplication runs, its state changes are followed from now on. `buttons` builds the update
  // buttons (default: the real self-update).
  ForceUpdateMonitor(IForceUpdateService& service, std::optional<ForceUpdateResponse> startupResponse,
                     QObject* parent = nullptr, ButtonFactory buttons = {});
  ~ForceUpdateMonitor() override;

  const std::optional<ForceUpdateResponse>& updateResponse() const { return updateResponse_; }
  bool isCheckingUpdate() const { return isCheckingUpdate_; }
  bool softUpdateDismissed() const { return softUpdateDismissed_; }
  UpdateOverlay overlay() const { return updateOverlayFor(updateResponse_, softUpdateDismissed_); }
  QString storeUrl() const;
  WindowsUpdateButtonState* updateButton() const { return button_; }

  // Runs the check unless one is running; a result replaces the answer, none keeps it (a failed check
  // never lifts a forced update). Completes when this call's check is over, at once when it was skipped.
  QCoro::Task<> checkForceUpdate();

 public slots:
  // Every change to the active state runs a check; other states do nothing.
  void onApplicationStateChanged(Qt::ApplicationState state);
  // "Later": no soft overlay again in this run; a forced one still shows.
  Q_INVOKABLE void dismissSoftUpdate();

 signals:
  void changed();

 private:
  void refreshButton();

  IForceUpdateService& service_;
  ButtonFactory buttons_;
  QPointer<WindowsUpdateButtonState> button_;
  UpdateOverlay buttonOverlay_ = UpdateOverlay::None;
  std::optional<ForceUpdateResponse> updateResponse_;
  bool isCheckingUpdate_ = false;
  bool softUpdateDismissed_ = false;
};

}  // namespace vantora
