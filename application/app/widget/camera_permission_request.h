#pragma once
// The camera box's grey prompt asks for the camera permission: granted stops there; refused (now or for
// good) shows the dialog that leads to the system's settings page.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroFwd>

#include <functional>

namespace vantora {

class ICameraPermission;
class IDialogs;

// `stillShown` is asked after the request: a box that left the screen shows no dialog.
QCoro::Task<void> requestCameraPermission(ICameraPermission& permission, IDialogs& dialogs, std::function<bool()> stillShown);

class CameraPermissionRequest : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;
  // Runs the request with the registered permission and dialogs.
  Q_INVOKABLE void start();
};

}  // namespace vantora
