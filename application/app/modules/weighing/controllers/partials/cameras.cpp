// The cameras offered on the weighing screen and the device pickers of both layouts; the main camera's
// connection queue, its network player (parked while the scale is idle), the photo it takes, the extra
// cameras and the first-use dialog.
#include "app/modules/weighing/controllers/weighing_controller.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/weighing/controllers/device_picker.h"
#include "app/modules/weighing/services/secondary_weighing_photos.h"
#include "app/modules/weighing/services/weighing_photo_uploader.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/device_cameras.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/shared/models/weighing_tool.h"
#include "app/shared/utils/camera_network_url.h"
#include "app/shared/utils/camera_setup_dialog_util.h"
#include "app/shared/utils/image_compress_util.h"
#include "app/shared/utils/platform_support.h"
#include "app/shared/utils/rtsp_player_config.h"
#include "app/shared/utils/shared_completion.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "app/widget/message_util.h"
#include "app/widget/secondary_camera_picker.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QStandardPaths>
#include <QVideoSink>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace vantora {

void WeighingController::_prepareDevicePickers() {
  for (auto signal : {&WeighingController::weightScalesChanged, &WeighingController::selectedWeightScaleChanged,
                      &WeighingController::camerasChanged, &WeighingController::highlightScaleSectionChanged,
                      &WeighingController::highlightCameraSectionChanged, &WeighingController::updated}) {
    connect(this, signal, this, &WeighingController::devicePickersChanged);
  }
}

// ---- the pickers -------------------------------------------------------------------------------------------

QString WeighingController::selectedScaleName() const {
  return selectedWeightScale_ ? selectedWeightScale_->name() : QString();
}

QVariantList WeighingController::scalePickerRows() const {
  QList<DevicePickerItem> items;
  for (const auto& scale : weightScales_) items << DevicePickerItem{scale->name(), scale->setDefault(), std::nullopt};
  return devicePickerRows(items, selectedScaleName());
}

QVariantList WeighingController::cameraPickerRows() const {
  QList<DevicePickerItem> items;
  for (const Camera& camera : cameras_) {
    items << DevicePickerItem{camera.label(), camera.setDefault, camera.isSameCamera(selectedCamera_)};
  }
  return devicePickerRows(items);
}

void WeighingController::selectCamera(int index) {
  if (index < 0 || index >= cameras_.size()) return;
  selectedCamera_ = cameras_.at(index);
  emit camerasChanged();
  connectCamera();
}

// ---- the list ----------------------------------------------------------------------------------------------

Camera WeighingController::builtInCamera(bool byDefault) { return Camera::builtIn(byDefault); }

bool WeighingController::_isCameraSetupCompletedOnWeigh() const {
  const auto settings = services_.settings ? services_.settings() : nullptr;
  return settings && settings->isCameraSetupCompletedOnWeigh();
}

QList<Camera> WeighingController::_buildDeviceCameras(const QList<Camera>& stored) {
  QList<Camera> usb;
  for (const Camera& c : stored) {
    if (c.isConfiguredUsbCamera()) usb << c;
  }
  if (usb.isEmpty()) return usb;
  const QList<DeviceCameraDescription> present =
      services_.deviceCameras ? services_.deviceCameras->obtainCameras() : QList<DeviceCameraDescription>();
  // The device id saved with the camera when the computer still knows it, else the device of its name:
  // USB cameras change their identifiers between ports and restarts.
  const auto resolve = [&present](const Camera& c) -> std::optional<QString> {
    const QString id = c.deviceId.value_or(QString()).trimmed();
    if (!id.isEmpty()) {
      for (const auto& d : present) {
        if (d.id == id || d.name == id) return id;
      }
    }
    const QString name = c.name.value_or(QString()).trimmed();
    if (!name.isEmpty()) {
      for (const auto& d : present) {
        if (d.name == name) return d.id.isEmpty() ? name : d.id;
      }
    }
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
  };
  QList<Camera> result;
  for (const Camera& c : usb) {
    Camera copy = c;
    copy.fullPath = QStringLiteral("usb");
    copy.sourceType = Camera::kExternal;
    copy.deviceId = resolve(c);
    result << copy;
  }
  return result;
}

void WeighingController::setCameras() {
  if (!isCameraEnabledOnWeigh()) return;
  const QList<DeviceCameraDescription> present =
      services_.deviceCameras ? services_.deviceCameras->obtainCameras() : QList<DeviceCameraDescription>();
  std::optional<std::vector<Json>> maps = services_.storedCameras ? services_.storedCameras() : std::nullopt;
  Json list = Json::array();
  if (maps) {
    for (auto& m : *maps) list.push_back(std::move(m));
  }
  const QList<Camera> stored = Camera::listFromJson(list);
  const QList<Camera> usb = _buildDeviceCameras(stored);
  const bool setupNeeded = stored.isEmpty() && !_isCameraSetupCompletedOnWeigh();

  QList<Camera> offered;
  for (const Camera& c : stored) {
    if (!c.isConfiguredUsbCamera()) offered << c;
  }
  bool anotherDefault = false;
  for (const Camera& c : offered + usb) anotherDefault = anotherDefault || c.setDefault;
  const bool hasBuiltIn = firstCameraFacing(present, DeviceCameraDescription::Facing::Back) ||
                          firstCameraFacing(present, DeviceCameraDescription::Facing::Front);
  if (hasBuiltIn) offered.prepend(builtInCamera(!anotherDefault));
  offered << usb;
  cameras_ = offered;

  if (!setupNeeded && !cameras_.isEmpty()) {
    std::optional<Camera> keep;
    if (!selectedCamera_.name.value_or(QString()).isEmpty()) {
      for (const Camera& c : cameras_) {
        if (c.isSameCamera(selectedCamera_)) {
          keep = c;
          break;
        }
      }
    }
    if (!keep) {
      for (const Camera& c : cameras_) {
        if (c.setDefault) {
          keep = c;
          break;
        }
      }
    }
    selectedCamera_ = keep.value_or(cameras_.first());
    emit camerasChanged();
    connectCamera();
    return;
  }
  emit camerasChanged();
  _showInitialCameraSetupDialog();
}

// ---- the main camera -----------------------------------------------------------------------------------

// The one wake-up of a parked network camera that every waiter shares.
struct MainCameraResume {
  SharedCompletion done;
  bool result = false;
};

namespace weighing_cameras_detail {

const QString kCameraConnected = QStringLiteral("Connected");
const QString kCameraDisconnected = QStringLiteral("Disconnected");
const char kCameraOrigin[] = "WeighingController cameras";

QCoro::Task<> disposeRtspQuietly(std::shared_ptr<WindowsRtspCamera> camera) {
  if (!camera) co_return;
  QString failure;
  try {
    auto disposing = camera->dispose();
    co_await disposing;
  } catch (const std::exception& e) {
    failure = RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what()));
  }
  if (failure.isEmpty()) co_return;
  qWarning().noquote() << "Error disposing camera: " + failure;
  auto recording = CrashReportService::recordError(QStringLiteral("Error disposing camera: ") + failure);
  co_await recording;
}

QCoro::Task<> parkRtsp(std::shared_ptr<WindowsRtspCamera> camera) {
  auto parking = camera->park();
  co_await parking;
}

QCoro::Task<> waitForCameraAnswer(std::shared_ptr<MainCameraResume> answer) {
  if (!answer->done.isDone()) co_await answer->done;
}

std::optional<QImage> decodeCameraImage(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

QByteArray encodeCameraJpeg(const QImage& image, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image);
  return out;
}

// The centred square of the picture (integer offsets) at quality 95.
std::optional<QByteArray> centredSquareJpeg(const QByteArray& picture) {
  const std::optional<QImage> image = decodeCameraImage(picture);
  if (!image) return std::nullopt;
  const int side = std::min(image->width(), image->height());
  const QImage square = image->copy((image->width() - side) / 2, (image->height() - side) / 2, side, side);
  return encodeCameraJpeg(square, 95);
}

}  // namespace weighing_cameras_detail
using namespace weighing_cameras_detail;

bool WeighingController::isCameraEnabledOnWeigh() const {
  IShopSession* home = main();
  return (home && home->isCameraOnWeighLocked()) || isCameraEnabledOnWeighSetting_;
}

RtspMediaPlayer* WeighingController::rtspPlayer() const { return rtspCamera_ ? rtspCamera_->videoController() : nullptr; }

QObject* WeighingController::cameraPreview() const { return cameraController_ ? cameraController_->previewSink() : nullptr; }

bool WeighingController::isCameraInitialized() const { return !isCameraInitializing_; }

SecondaryCameraService* WeighingController::secondaryCameras() {
  if (!secondaryCameras_) {
    SecondaryCameraService::Options options;
    options.tag = QStringLiteral("weighing");
    QPointer<WeighingController> self(this);
    options.keepOpen = [self] { return !self || self->_keepIpCameraStreamsOpen(); };
    options.onOpenChanged = [self](bool open) {
      if (self && !self->isClosed()) self->_onIpCameraStreamsOpenChanged(open);
    };
    options.onIncomplete = [self](QStringList names) {
      if (self && !self->isClosed()) self->_notifySecondaryCamerasIncomplete(names);
    };
    secondaryCameras_ = new SecondaryCameraService(std::move(options), this);
  }
  return secondaryCameras_;
}

IWeighingPhotos* WeighingController::cameraPhotos() {
  if (!cameraPhotos_) {
    QPointer<WeighingController> self(this);
    cameraPhotos_ = std::make_unique<SecondaryWeighingPhotos>(
        *secondaryCameras(), [self]() -> QCoro::Task<std::optional<QString>> {
          if (!self) return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
          return self->_takePicture();
        });
  }
  return cameraPhotos_.get();
}

bool WeighingController::_keepIpCameraStreamsOpen() const {
  const auto settings = services_.settings ? services_.settings() : nullptr;
  if (!settings || settings->isIpCameraKeptConnected()) return true;
  return useInputWeightInstead() || !isWeightScaleConnected();
}

void WeighingController::_startCameraFeature() {
  for (auto signal : {&WeighingController::currentReportChanged, &WeighingController::currentWeighingItemIndexChanged}) {
    connect(this, signal, this, &WeighingController::cameraSavedImageChanged);
    connect(this, signal, this, &WeighingController::_refreshOfflineSavedImage);
  }
  connect(this, &WeighingController::weightScaleValueChanged, this, [this] {
    if (!isClosed()) secondaryCameras()->onWeight(weightScaleValue_);
  });
  secondaryCameras()->onWeight(weightScaleValue_);
}

void WeighingController::connectCamera() {
  if (!isCameraEnabledOnWeigh()) return;
  if (cameraConnectionRunning_) {
    isCameraConnectionRequestedAgain_ = true;
    return;
  }
  cameraConnectionRunning_ = true;
  launch(_runQueuedCameraConnections());
}

QCoro::Task<> WeighingController::_runQueuedCameraConnections() {
  const LifetimeGuard guard = lifetimeGuard();
  do {
    isCameraConnectionRequestedAgain_ = false;
    ++cameraConnectionRunCount_;
    QString failure;
    try {
      auto once = _connectCameraOnce();
      co_await once;
    } catch (const std::exception& e) {
      failure = RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what()));
    }
    if (!failure.isEmpty()) {
      qWarning().noquote() << "[CAM-DEBUG][weighing] connection run failed:" << failure;
      vantora::launch(CrashReportService::recordError(QStringLiteral("ERROR: ") + failure), kCameraOrigin);
    }
    if (!guard.alive()) co_return;
  } while (isCameraConnectionRequestedAgain_ && !isClosed() && isCameraEnabledOnWeigh());
  _connectSecondaryCameras();
  cameraConnectionRunning_ = false;
}

QCoro::Task<> WeighingController::_connectCameraOnce() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!isCameraEnabledOnWeigh()) co_return;
  if (connectedCamera_ && connectedCamera_->hasSameSettings(selectedCamera_) && cameraConnectionStatus_ == kCameraConnected)
    co_return;
  setCameraConnectionStatus(kCameraDisconnected);
  connectedCamera_ = selectedCamera_;
  const quint64 token = ++cameraConnectionToken_;
  const Camera camera = selectedCamera_;
  const auto current = [this, guard, token] { return guard.alive() && cameraConnectionToken_ == token; };
  qDebug().noquote() << "[CAM-DEBUG][weighing] run for" << camera.label();

  {
    auto releasing = secondaryCameras()->releaseConflicts(camera);
    co_await releasing;
  }
  if (!current()) co_return;
  if (pendingCameraController_) {
    const CameraControllerKey key = *pendingCameraController_;
    pendingCameraController_.reset();
    cameraController_ = nullptr;
    emit mainCameraChanged();
    update();
    auto disposing = CameraModulesUtils::disposeCameraController(key);
    co_await disposing;
    if (!current()) co_return;
  }

  if (camera.isDeviceCamera()) {
    {
      auto reading = CameraModulesUtils::obtainCameras(false, false);
      co_await reading;
    }
    if (!current()) co_return;
    const std::optional<DeviceCameraDescription> found = CameraModulesUtils::findCameraByDeviceId(camera.deviceId);
    if (camera.sourceType == Camera::kExternal && !found) {
      qDebug().noquote() << "[CAM-DEBUG][weighing] no device for" << camera.deviceId.value_or(QString());
      isDeviceCameraSource_ = false;
      _disposeMedia();
      cameraController_ = nullptr;
      isCameraInitializing_ = false;
      setIsCameraConnecting(false);
      setCameraConnectionStatus(kCameraDisconnected);
      setCameraStatusText(kCameraDisconnected);
      emit mainCameraChanged();
      update();
      co_return;
    }
    isDeviceCameraSource_ = true;
    _disposeMedia();
    cameraController_ = nullptr;
    isCameraInitializing_ = true;
    emit mainCameraChanged();
    update();
    {
      auto reading = CameraModulesUtils::obtainCameras(false, false);
      co_await reading;
      auto settling = CameraModulesUtils::waitUntilDisposingProcessesDone({});
      co_await settling;
    }
    if (!current()) co_return;
    bool ok = false;
    {
      auto trying = _initializeDeviceCamera(found, CameraResolution::High, token);
      ok = co_await trying;
    }
    if (!ok && current()) {
      if (pendingCameraController_) {
        const CameraControllerKey key = *pendingCameraController_;
        pendingCameraController_.reset();
        auto disposing = CameraModulesUtils::disposeCameraController(key);
        co_await disposing;
      }
      if (current()) {
        auto trying = _initializeDeviceCamera(found, CameraResolution::Medium, token);
        ok = co_await trying;
      }
    }
    if (!current()) co_return;
    if (!ok) {
      qDebug().noquote() << "[CAM-DEBUG][weighing] device camera could not start";
      setCameraConnectionStatus(kCameraDisconnected);
    }
    isCameraInitializing_ = false;
    emit mainCameraChanged();
    update();
    setCameraStatusText(ok ? kCameraConnected : kCameraDisconnected);
    co_return;
  }

  isDeviceCameraSource_ = false;
  cameraController_ = nullptr;
  isCameraInitializing_ = false;
  setIsCameraConnecting(true);
  emit isCameraConnectingChanged();
  emit mainCameraChanged();
  const QStringList urls = RtspPlayerConfig::candidateUrlsPreferMainStream(CameraNetworkUrl::of(camera));
  if (urls.isEmpty()) {
    setIsCameraConnecting(false);
    setCameraStatusText(kCameraDisconnected);
    co_return;
  }
  auto connecting = _connectNetworkCameraOnWindows(urls, token);
  co_await connecting;
}

QCoro::Task<bool> WeighingController::_initializeDeviceCamera(std::optional<DeviceCameraDescription> camera,
                                                              CameraResolution preset, quint64 token) {
  const LifetimeGuard guard = lifetimeGuard();
  const QString label = camera ? camera->name : QStringLiteral("(first device)");
  const QString presetText = preset == CameraResolution::High ? QStringLiteral("high") : QStringLiteral("medium");
  if (token != cameraConnectionToken_) co_return false;
  const std::optional<CameraControllerKey> key = CameraModulesUtils::instantiateNewCameraController(camera, preset);
  qDebug().noquote() << "[CAM-DEBUG][weighing] try" << label << presetText;
  if (!key) co_return false;
  pendingCameraController_ = *key;
  auto answer = std::make_shared<MainCameraResume>();
  QPointer<WeighingController> self(this);
  const auto stillCurrent = [self, guard, token] { return guard.alive() && self && self->cameraConnectionToken_ == token; };
  vantora::launch(
      CameraModulesUtils::initializeCameraController(
          *key,
          [self, stillCurrent, answer, key = *key] {
            if (answer->done.isDone()) return;
            if (!stillCurrent()) {
              answer->done.complete();
              return;
            }
            self->cameraController_ = CameraModulesUtils::getCameraController(key);
            self->setCameraConnectionStatus(kCameraConnected);
            answer->result = true;
            answer->done.complete();
          },
          [stillCurrent, answer](const std::exception_ptr&, const QString&) {
            if (answer->done.isDone() || !stillCurrent()) return;
            answer->done.complete();
          }),
      kCameraOrigin);
  const bool inTime = co_await withTimeout(waitForCameraAnswer(answer), kCameraInitLimitMs);
  if (!inTime) {
    qDebug().noquote() << "[CAM-DEBUG][weighing] time-out" << label << presetText;
    answer->done.complete();
  }
  if (!guard.alive()) co_return false;
  qDebug().noquote() << "[CAM-DEBUG][weighing]" << (answer->result ? "started" : "failed") << label << presetText;
  emit mainCameraChanged();
  co_return answer->result;
}

QCoro::Task<> WeighingController::_connectNetworkCameraOnWindows(QStringList urls, quint64 token) {
  const LifetimeGuard guard = lifetimeGuard();
  _disposeMedia();
  if (token != cameraConnectionToken_) co_return;
  QPointer<WeighingController> self(this);
  const auto wanted = [self, guard, token] { return guard.alive() && self && self->cameraConnectionToken_ == token; };
  const auto lost = [self, wanted] {
    if (!wanted()) return;
    qDebug().noquote() << "[CAM-MAIN][weighing] stream lost";
    if (!self->isMainCameraParked_) {
      self->setCameraConnectionStatus(kCameraDisconnected);
      self->setCameraStatusText(kCameraDisconnected);
    }
    emit self->isCameraConnectingChanged();
  };
  auto connecting = WindowsRtspCamera::connect(urls, wanted, lost);
  std::shared_ptr<WindowsRtspCamera> player = co_await connecting;
  if (!wanted()) {
    vantora::launch(disposeRtspQuietly(std::move(player)), kCameraOrigin);
    co_return;
  }
  rtspCamera_ = std::move(player);
  const QString status = rtspCamera_ ? kCameraConnected : kCameraDisconnected;
  setCameraConnectionStatus(status);
  setCameraStatusText(status);
  setIsCameraConnecting(false);
  emit isCameraConnectingChanged();
  emit mainCameraChanged();
  qDebug().noquote() << "[CAM-MAIN][weighing]" << status << (rtspCamera_ ? RtspPlayerConfig::maskUrl(rtspCamera_->url()) : QString());
}

void WeighingController::_disposeMedia() {
  std::shared_ptr<WindowsRtspCamera> taken = std::exchange(rtspCamera_, nullptr);
  isMainCameraParked_ = false;
  mainCameraResume_.reset();
  // The views let go of the player before it is disposed.
  emit mainCameraChanged();
  if (taken) vantora::launch(disposeRtspQuietly(std::move(taken)), kCameraOrigin);
}

QCoro::Task<> WeighingController::_disposeMediaPlayer() {
  std::shared_ptr<WindowsRtspCamera> taken = std::exchange(rtspCamera_, nullptr);
  emit mainCameraChanged();
  auto disposing = disposeRtspQuietly(std::move(taken));
  co_await disposing;
}

void WeighingController::_disconnectCamera() {
  ++cameraConnectionToken_;
  connectedCamera_.reset();
  setIsCameraConnecting(false);
  setCameraConnectionStatus(kCameraDisconnected);
  setCameraStatusText(kCameraDisconnected);
  if (pendingCameraController_) {
    const CameraControllerKey key = *pendingCameraController_;
    pendingCameraController_.reset();
    cameraController_ = nullptr;
    vantora::launch(CameraModulesUtils::disposeCameraController(key), kCameraOrigin);
  }
  emit mainCameraChanged();
}

void WeighingController::disconnectCameras() {
  _disconnectCamera();
  vantora::launch(_disposeMediaPlayer(), kCameraOrigin);
  if (secondaryCameras_) vantora::launch(secondaryCameras_->disconnect(), kCameraOrigin);
}

void WeighingController::reconnectCameras() {
  connectCamera();
  vantora::launch(secondaryCameras()->reconnectNow(), kCameraOrigin);
  launch(_resumeMainCamera());
}

void WeighingController::onUvcCameraStatusChanged(const QString& state) {
  if (state == QLatin1String("opened") || state == QLatin1String("streaming") || state == QLatin1String("captured")) {
    setCameraConnectionStatus(kCameraConnected);
    setCameraStatusText(kCameraConnected);
    setIsCameraConnecting(false);
  } else if (state == QLatin1String("connected") || state == QLatin1String("capturing") ||
             state == QLatin1String("opening") || state == QLatin1String("attached")) {
    setIsCameraConnecting(true);
  } else {
    setCameraConnectionStatus(kCameraDisconnected);
    setCameraStatusText(kCameraDisconnected);
    setIsCameraConnecting(false);
  }
}

void WeighingController::_connectSecondaryCameras() {
  if (isClosed() || !isCameraEnabledOnWeigh()) return;
  SecondaryCameraService* service = secondaryCameras();
  QPointer<WeighingController> self(this);
  vantora::launch(
      [](QPointer<WeighingController> self, QPointer<SecondaryCameraService> service, QList<Camera> cameras,
         Camera main) -> QCoro::Task<> {
        auto connecting = service->connectSaved(std::move(cameras), std::move(main));
        co_await connecting;
        if (self && service && !self->isClosed()) self->_onIpCameraStreamsOpenChanged(service->armed());
      }(self, service, cameras_, selectedCamera_),
      kCameraOrigin);
}

void WeighingController::_notifySecondaryCamerasIncomplete(const QStringList& names) {
  if (!dialogs()) return;
  const bool thai = !services_.languageCode || services_.languageCode() == QLatin1String("th");
  dialogs()->notice(thai ? QStringLiteral("กล้องเสริม") : QStringLiteral("Extra cameras"),
                    (thai ? QStringLiteral("กล้องเสริมถ่ายไม่ได้: ") : QStringLiteral("Extra cameras could not take a photo: ")) +
                        names.join(QStringLiteral(", ")));
}

// ---- parking the network camera ----------------------------------------------------------------------------

void WeighingController::_onIpCameraStreamsOpenChanged(bool open) {
  if (open) {
    launch(_resumeMainCamera());
  } else {
    _parkMainCamera();
  }
}

void WeighingController::_parkMainCamera() {
  if (!rtspCamera_ || isMainCameraParked_ || cameraConnectionStatus_ != kCameraConnected) return;
  qDebug().noquote() << "[CAM-MAIN][weighing] parked";
  isMainCameraParked_ = true;
  mainCameraResume_.reset();
  emit mainCameraChanged();
  vantora::launch(parkRtsp(rtspCamera_), kCameraOrigin);
}

QCoro::Task<bool> WeighingController::_resumeMainCamera() {
  if (!isMainCameraParked_) co_return true;
  if (!mainCameraResume_) {
    mainCameraResume_ = std::make_shared<MainCameraResume>();
    vantora::launch(_waitMainCameraResumed(mainCameraResume_), kCameraOrigin);
  }
  const std::shared_ptr<MainCameraResume> resume = mainCameraResume_;
  if (!resume) co_return false;
  if (!resume->done.isDone()) co_await resume->done;
  co_return resume->result;
}

QCoro::Task<bool> WeighingController::_waitMainCameraResumed(std::shared_ptr<MainCameraResume> resume) {
  const LifetimeGuard guard = lifetimeGuard();
  const std::shared_ptr<WindowsRtspCamera> camera = rtspCamera_;
  bool ok = false;
  if (camera) {
    try {
      auto resuming = camera->resume();
      ok = co_await resuming;
    } catch (const std::exception& e) {
      qWarning().noquote() << "[CAM-MAIN][weighing] resume failed: " + RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what()));
    }
  }
  if (guard.alive() && camera && rtspCamera_ == camera) {
    if (ok) {
      qDebug().noquote() << "[CAM-MAIN][weighing] resumed";
      isMainCameraParked_ = false;
      emit mainCameraChanged();
    } else {
      _onMainCameraResumeFailed();
    }
  } else {
    ok = false;
  }
  resume->result = ok;
  resume->done.complete();
  co_return ok;
}

void WeighingController::_onMainCameraResumeFailed() {
  qWarning().noquote() << "[CAM-MAIN][weighing] no frame after the wake-up";
  mainCameraResume_.reset();
  isMainCameraParked_ = false;
  setCameraConnectionStatus(kCameraDisconnected);
  setCameraStatusText(kCameraDisconnected);
  emit isCameraConnectingChanged();
  emit mainCameraChanged();
  connectCamera();
}

// ---- the photo -----------------------------------------------------------------------------------------

QCoro::Task<std::optional<QByteArray>> WeighingController::deviceCameraPhoto(QByteArray picture) {
  Worker<std::optional<QByteArray>, QByteArray> squaring(&centredSquareJpeg, std::move(picture));
  const std::optional<QByteArray> square = co_await squaring.run();
  if (!square) co_return std::nullopt;
  auto compressing = ImageCompressUtil::compressJpeg(*square, 1024, 1024, 80);
  std::optional<QByteArray> small = co_await compressing;
  if (!small || small->isEmpty()) co_return square;
  co_return small;
}

std::optional<QByteArray> WeighingController::networkCameraPhoto(const QByteArray& squareFrame) {
  std::optional<QImage> image = decodeCameraImage(squareFrame);
  if (!image) return std::nullopt;
  const int longer = std::max(image->width(), image->height());
  if (longer > 800) *image = image->scaled(800 * image->width() / longer, 800 * image->height() / longer,
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return encodeCameraJpeg(*image, 85);
}

std::optional<QString> WeighingController::writePhotoFile(const QByteArray& bytes, const QDateTime& at) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QString stem = QStringLiteral("screenshot-kivra-") + fileSafeName(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  for (int n = 1; n < 1000; ++n) {
    const QString name = n == 1 ? stem + QStringLiteral(".jpg") : stem + QStringLiteral(" (%1).jpg").arg(n);
    QFile file(QDir(folder).filePath(name));
    // A second photo in the same second must not take the first one's file while that is still uploaded.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (file.exists()) continue;
      return std::nullopt;
    }
    if (file.write(bytes) != bytes.size()) {
      file.remove();
      return std::nullopt;
    }
    return file.fileName();
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> WeighingController::_takeVideoSnapshot() {
  if (!rtspCamera_) {
    qWarning().noquote() << "takePicture error: no network camera";
    co_return std::nullopt;
  }
  const std::optional<QByteArray> frame = rtspCamera_->takeSnapshot();
  if (!frame || frame->isEmpty()) {
    qWarning().noquote() << "takePicture error: no frame from the network camera";
    co_return std::nullopt;
  }
  auto squaring = ImageCompressUtil::letterboxToSquare(*frame);
  const std::optional<QByteArray> square = co_await squaring;
  co_return square && !square->isEmpty() ? square : frame;
}

QCoro::Task<std::optional<QString>> WeighingController::_takePicture() {
  const LifetimeGuard guard = lifetimeGuard();
  QString failure;
  try {
    const bool device = isDeviceCameraSource_;
    std::optional<QByteArray> bytes;
    if (device) {
      if (!cameraController_) {
        qWarning().noquote() << "takePicture error: no device camera";
        co_return std::nullopt;
      }
      auto taking = CameraModulesUtils::takePictureBytes(*cameraController_);
      bytes = co_await taking;
    } else {
      auto waking = _resumeMainCamera();
      const bool awake = co_await waking;
      if (!guard.alive()) co_return std::nullopt;
      if (!awake) {
        qWarning().noquote() << "takePicture error: the network camera did not wake up";
        co_return std::nullopt;
      }
      auto snapshot = _takeVideoSnapshot();
      bytes = co_await snapshot;
      if (!bytes) co_return std::nullopt;
      // The frame is square already; the rest is small enough for the worker too.
      Worker<std::optional<QByteArray>, QByteArray> shrinking(&WeighingController::networkCameraPhoto, *bytes);
      const std::optional<QByteArray> photo = co_await shrinking.run();
      if (!photo) throw std::runtime_error("the frame cannot be decoded");
      const std::optional<QString> file = writePhotoFile(*photo, Clock::instance().now());
      if (!file) throw std::runtime_error("the photo cannot be written");
      co_return file;
    }
    if (!bytes || bytes->isEmpty()) co_return std::nullopt;
    auto making = deviceCameraPhoto(*bytes);
    const std::optional<QByteArray> photo = co_await making;
    if (!photo) throw std::runtime_error("the picture cannot be decoded");
    const std::optional<QString> file = writePhotoFile(*photo, Clock::instance().now());
    if (!file) throw std::runtime_error("the photo cannot be written");
    co_return file;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  qWarning().noquote() << "takePicture error: " + failure;
  co_return std::nullopt;
}

// ---- the first-use dialog and the manager-PIN path to the camera setting ----------------------------------

void WeighingController::_showInitialCameraSetupDialog() {
  if (!dialogs() || isClosed()) return;
  IShopSession* home = main();
  const bool wasteBank = home && home->isCameraOnWeighLocked();
  QPointer<WeighingController> self(this);
  const auto alive = [self] { return self && !self->isClosed(); };
  CameraSetupDialogUtil::showInitialSetupDialog(
      *dialogs(), isLandscapeLayout(), isSellingMode_,
      [self, alive] {
        if (alive()) self->launch(self->_addCameraFromSetup());
      },
      [self, alive] {
        if (alive()) self->navigator().back();
      },
      [self, alive] {
        if (alive()) self->launch(self->_showCameraPermissionSettingsPinDialog());
      },
      [self, alive] {
        if (alive()) self->_useDeviceCameraFromSetup();
      },
      !wasteBank);
}

QCoro::Task<> WeighingController::_addCameraFromSetup() {
  const LifetimeGuard guard = lifetimeGuard();
  auto adding = navigator().toNamed(routes::kCameraAdd);
  co_await adding;
  if (!guard.alive()) co_return;
  setCameras();
}

void WeighingController::_useDeviceCameraFromSetup() {
  if (const auto settings = services_.settings ? services_.settings() : nullptr)
    vantora::launch(settings->setCameraSetupCompletedOnWeigh(), kCameraOrigin);
  selectedCamera_ = builtInCamera(true);
  emit camerasChanged();
  connectCamera();
}

QCoro::Task<> WeighingController::_showCameraPermissionSettingsPinDialog() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return;
  auto asking = MessageUtil::showAskManagerPinDialog(*dialogs(), isLandscapeLayout());
  const std::optional<QString> pin = co_await asking;
  if (!guard.alive()) co_return;
  if (!pin) {
    // Dismissed without a PIN: the choice is asked again.
    _showInitialCameraSetupDialog();
    co_return;
  }
  if (isPinCheckInProgress_) co_return;
  isPinCheckInProgress_ = true;
  setIsLoading(true);
  std::optional<ApiResponse> answer;
  try {
    if (services_.userService) {
      auto checking = services_.userService->checkManagerPin(*pin);
      const Result<ApiResponse> checked = co_await checking;
      answer = answeredPin(checked);
    }
  } catch (const std::exception&) {
    // Nothing of the request is logged: the PIN travels in it.
    qWarning().noquote() << "manager PIN check got no answer";
  }
  if (!guard.alive()) co_return;
  isPinCheckInProgress_ = false;
  setIsLoading(false);
  if (answer && answer->statusCode == 200) {
    auto opening = _openCameraPermissionSettings();
    co_await opening;
    co_return;
  }
  auto showing = MessageUtil::showErrorMessageDialog(
      *dialogs(), answer ? answer->message().value_or(QString()) : QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้"));
  co_await showing;
  if (!guard.alive()) co_return;
  _showInitialCameraSetupDialog();
}

QCoro::Task<> WeighingController::_openCameraPermissionSettings() {
  const LifetimeGuard guard = lifetimeGuard();
  auto opening = navigator().toNamed(routes::kSettingsMisc);
  co_await opening;
  if (!guard.alive()) co_return;
  if (const auto settings = services_.settings ? services_.settings() : nullptr)
    setIsCameraEnabledOnWeighSetting(settings->isCameraEnabledOnWeigh());
  if (isCameraEnabledOnWeigh()) {
    setCameras();
  } else {
    _disconnectCamera();
  }
}

// ---- what the camera box shows -----------------------------------------------------------------------

bool WeighingController::useCameraInput() const {
  const ReportWeighType type = weighingType();
  if (type == ReportWeighType::OUT || type == ReportWeighType::IN) return true;
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  const std::shared_ptr<Weighing> last = lastWeighingItem();
  const std::optional<qint64> a = current ? current->transactionItemId : std::nullopt;
  const std::optional<qint64> b = last ? last->transactionItemId : std::nullopt;
  return a == b;
}

QVariant WeighingController::cameraSavedImage() const {
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  if (weighingTypeContinuous()) {
    const QString out = current ? current->weighingOutImage.value_or(QString()) : QString();
    return out.isEmpty() ? QVariant() : QVariant(out);
  }
  if (useCameraInput() || !current) return QVariant();
  const QString in = current->weighingInImage.value_or(QString());
  if (in.isEmpty() && !offlineSavedImage_.isEmpty()) return QVariant(offlineSavedImage_);
  return in.isEmpty() ? QVariant() : QVariant(in);
}

QCoro::Task<std::optional<QByteArray>> WeighingController::getOfflineWeighingInImageBytes() {
  const std::shared_ptr<IOfflineFunctionalitiesRepository> store = services_.offlineStore ? services_.offlineStore() : nullptr;
  if (!store || !store->isEnabled()) co_return std::nullopt;
  qint64 row = -1;
  if (weighingTypeContinuous()) {
    const std::shared_ptr<Weighing> current = currentWeighingItem();
    if (current) row = current->transactionItemId.value_or(current->id.value_or(-1));
  } else {
    const qsizetype at = qsizetype(currentWeighingItemIndex()) - 1;
    if (at < 0 || at >= offlineWeighingTransactionItemIds_.size()) co_return std::nullopt;
    row = offlineWeighingTransactionItemIds_.at(at);
  }
  auto reading = store->getWeighingInImageFromTransaction(row);
  co_return co_await reading;
}

void WeighingController::_refreshOfflineSavedImage() {
  const quint64 ticket = ++offlineSavedImageTicket_;
  const bool had = !offlineSavedImage_.isEmpty();
  offlineSavedImage_.clear();
  if (had) emit cameraSavedImageChanged();
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  if (isClosed() || weighingTypeContinuous() || useCameraInput() || !current ||
      !current->weighingInImage.value_or(QString()).isEmpty()) {
    return;
  }
  QPointer<WeighingController> self(this);
  vantora::launch([](QPointer<WeighingController> self, quint64 ticket) -> QCoro::Task<> {
    auto reading = self->getOfflineWeighingInImageBytes();
    const std::optional<QByteArray> bytes = co_await reading;
    // A later item on screen asked again meanwhile: its own read answers.
    if (!self || self->isClosed() || self->offlineSavedImageTicket_ != ticket || !bytes || bytes->isEmpty()) co_return;
    self->offlineSavedImage_ = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes->toBase64());
    emit self->cameraSavedImageChanged();
  }(self, ticket), kCameraOrigin);
}

void WeighingController::openSecondaryCameraPicker() {
  if (!dialogs() || isClosed()) return;
  vantora::launch(pickAndConnect(*secondaryCameras(), *dialogs(), cameras_, selectedCamera_), kCameraOrigin);
}

WeighingPhotoUploader* WeighingController::_ownPhotoUploader() {
  if (!ownPhotoUploader_) {
    WeighingPhotoUploader::Services s;
    s.weighingService = services_.weighingService;
    s.vault = saving_.vault;
    s.dialogs = dialogs();
    s.shop = services_.main;
    ownPhotoUploader_ = new WeighingPhotoUploader(std::move(s), this);
  }
  return ownPhotoUploader_;
}

}  // namespace vantora
