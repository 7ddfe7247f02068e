/*
 * Runs a webcam dialog: it lists the cameras, opens one, shows its preview and writes the captured
 * photo to a temporary file. show() creates the state object, awaits the dialog and then closes
 * the state. load() opens the first camera found, and selectCamera() switches to another. The work
 * runs in coroutines, so after an await they check that the object still exists and is not closed
 * before touching its state. Cameras are released through controllerKey_, while controller_ is set
 * only once a camera is ready for use.
 */
#include "app/widget/webcam_capture_dialog.h"

#include <QDebug>
#include <QJSEngine>
#include <QVariantMap>

#include "app/core/async.h"
#include "app/shared/services/media_backend.h"
#include "app/shared/utils/temporary_pictures.h"

namespace vantora {

WebcamCaptureDialog::WebcamCaptureDialog(QObject* parent) : QObject(parent) {}

WebcamCaptureDialog::~WebcamCaptureDialog() { close(); }

QCoro::Task<std::optional<QString>> WebcamCaptureDialog::show(IDialogs& dialogs) {
  // The view may still read the state while it fades out: the QML engine frees it once nothing holds it.
  auto* state = new WebcamCaptureDialog;
  QJSEngine::setObjectOwnership(state, QJSEngine::JavaScriptOwnership);
  // With the engine owning the state, it may be gone by the time the dialog answers.
  QPointer<WebcamCaptureDialog> guard(state);
  QVariantMap arguments{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)}};
  auto showing = dialogs.open(QString::fromLatin1(kDialog), arguments);
  const QVariant answer = co_await showing;
  // Releases the camera at once instead of waiting for the engine to free the object.
  if (guard) guard->close();
  const QString path = answer.toString();
  if (answer.isNull() || path.isEmpty()) co_return std::nullopt;
  co_return path;
}

QString WebcamCaptureDialog::statusName() const {
  switch (status_) {
    case Status::opening: return QStringLiteral("opening");
    case Status::ready: return QStringLiteral("ready");
    case Status::failed: return QStringLiteral("failed");
    case Status::notFound: return QStringLiteral("notFound");
  }
  return {};
}

QStringList WebcamCaptureDialog::cameraNames() const {
  QStringList names;
  for (const DeviceCameraDescription& camera : cameras_) names << CameraModulesUtils::displayNameOf(camera.name);
  return names;
}

int WebcamCaptureDialog::selectedIndex() const {
  // Gives -1 when nothing is selected or the selected camera is not in the list. Id and name must
  // both match.
  if (!selectedCamera_) return -1;
  for (qsizetype i = 0; i < cameras_.size(); ++i)
    if (cameras_[i].id == selectedCamera_->id && cameras_[i].name == selectedCamera_->name) return int(i);
  return -1;
}

void WebcamCaptureDialog::setStatus(Status status) {
  status_ = status;
  connectPreview();
  emit changed();
}

void WebcamCaptureDialog::load() {
  // loading_ is not reset afterwards, so the camera list is read once per object.
  if (loading_ || closed_) return;
  loading_ = true;
  launch(loadCameras(), "WebcamCaptureDialog");
}

QCoro::Task<> WebcamCaptureDialog::loadCameras() {
  QPointer<WebcamCaptureDialog> self(this);
  auto reading = CameraModulesUtils::obtainCameras(true, false);
  const std::optional<QList<DeviceCameraDescription>> cameras = co_await reading;
  if (!self || closed_) co_return;
  if (!cameras || cameras->isEmpty()) {
    setStatus(Status::notFound);
    co_return;
  }
  cameras_ = *cameras;
  emit changed();
  co_await openCamera(cameras_.front());
}

void WebcamCaptureDialog::selectCamera(int index) {
  // Switching is refused during a capture, which is still using the current controller.
  if (closed_ || isCapturing_ || index < 0 || index >= cameras_.size() || index == selectedIndex()) return;
  launch(openCamera(cameras_[index]), "WebcamCaptureDialog");
}

QCoro::Task<> WebcamCaptureDialog::openCamera(DeviceCameraDescription camera) {
  QPointer<WebcamCaptureDialog> self(this);
  // The key leaves the member before the first await, so that neither close() nor a later choice
  // disposes of the same controller again.
  const std::optional<CameraControllerKey> previous = controllerKey_;
  selectedCamera_ = camera;
  controller_ = nullptr;
  controllerKey_.reset();
  setStatus(Status::opening);
  if (previous) {
    auto disposing = CameraModulesUtils::disposeCameraController(*previous);
    co_await disposing;
  }
  if (!self || closed_) co_return;
  // A later choice started meanwhile: that one opens its own camera.
  if (!selectedCamera_ || selectedCamera_->name != camera.name || selectedCamera_->id != camera.id ||
      controllerKey_)
    co_return;
  // No await lies between the check above and setting controllerKey_. If A, B and A again are
  // picked while an old camera is being released, the first waiting call for A to resume sets the
  // key and the other one then stops.
  const std::optional<CameraControllerKey> key =
      CameraModulesUtils::instantiateNewCameraController(camera, CameraResolution::High);
  if (!key) {
    setStatus(Status::failed);
    co_return;
  }
  controllerKey_ = key;
  // The flag is shared with the callback, so it stays valid even if the callback outlives this
  // coroutine.
  auto succeeded = std::make_shared<bool>(false);
  auto initializing = CameraModulesUtils::initializeCameraController(*key, [succeeded] { *succeeded = true; });
  co_await initializing;
  if (!self || closed_) {
    launch(CameraModulesUtils::disposeCameraController(*key), "WebcamCaptureDialog");
    co_return;
  }
  // The later openCamera() took this key as its previous one and disposes of it, so nothing is
  // released here.
  if (controllerKey_ != key) co_return;  // the user picked another camera meanwhile
  controller_ = *succeeded ? CameraModulesUtils::getCameraController(*key) : nullptr;
  setStatus(controller_ ? Status::ready : Status::failed);
}

void WebcamCaptureDialog::takePhoto() {
  if (!controller_ || isCapturing_ || closed_) return;
  launch(capture(), "WebcamCaptureDialog");
}

QCoro::Task<> WebcamCaptureDialog::capture() {
  QPointer<WebcamCaptureDialog> self(this);
  // Set before the first await, so a second tap cannot start another capture.
  isCapturing_ = true;
  emit changed();
  try {
    auto taking = CameraModulesUtils::takePictureBytes(*controller_);
    const QByteArray bytes = co_await taking;
    if (!self) co_return;
    const QString path = TemporaryPictures::write(QStringLiteral("webcam_"), QStringLiteral(".jpg"), bytes);
    if (closed_) {
      TemporaryPictures::discard(path);  // nobody takes it any more
    } else {
      isCapturing_ = false;
      emit changed();
      emit photoTaken(path);
      co_return;
    }
  } catch (const std::exception& e) {
    qDebug().noquote() << QStringLiteral("WebcamCaptureDialog: takePicture failed: ") + QString::fromUtf8(e.what());
    if (!self) co_return;
    // Assigned directly because the shared ending below refreshes the preview and emits changed()
    // once, after isCapturing_ is cleared.
    if (!closed_) status_ = Status::failed;
  }
  if (!self || closed_) co_return;
  isCapturing_ = false;
  connectPreview();
  emit changed();
}

void WebcamCaptureDialog::close() {
  // Runs its work once: show() calls it after the answer and the destructor calls it again.
  if (closed_) return;
  closed_ = true;
  // The preview is disconnected before the controller that supplies its frames is disposed of.
  controller_ = nullptr;
  connectPreview();
  if (controllerKey_) {
    launch(CameraModulesUtils::disposeCameraController(*controllerKey_), "WebcamCaptureDialog");
    controllerKey_.reset();
  }
}

void WebcamCaptureDialog::attachPreview(QObject* videoSink) {
  // Kept even without a relay, because connectPreview() hands it over when it creates one.
  previewTarget_ = videoSink;
  if (preview_) preview_->setTarget(videoSink);
  connectPreview();
}

void WebcamCaptureDialog::connectPreview() {
  QObject* source = showsPreview() && !closed_ ? controller_->previewSink() : nullptr;
  if (!preview_) {
    // The backend is requested only when there is a source to show, so closing a dialog that never
    // had a preview does not create a relay.
    MediaBackend* media = source ? mediaBackend() : nullptr;
    if (!media) return;
    preview_ = media->createFrameRelay({});
    preview_->setTarget(previewTarget_);
  }
  // A null source detaches the relay from the former camera.
  preview_->setSource(source);
}

}  // namespace vantora
