// The cameras a weighing screen offers and its camera picker's rows; the main camera's connection queue,
// its network player (parked while the scale is idle), the photo it takes and its upload, the extra
// cameras and the first-use dialog.
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/modules/weighing/controllers/device_picker.h"
#include "app/modules/weighing/services/secondary_weighing_photos.h"
#include "app/modules/weighing/services/weighing_photo_uploader.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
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

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace vantora {

// The selected row is found by comparing cameras with isSameCamera(), not by a stored index, so
// the mark survives a rebuilt or reordered list.
QVariantList WeighingCameras::cameraPickerRows() const {
  QList<DevicePickerItem> items;
  for (const Camera& camera : cameras_) {
    items << DevicePickerItem{camera.label(), camera.setDefault, camera.isSameCamera(selectedCamera_)};
  }
  return devicePickerRows(items);
}

// An index outside the list is ignored, which covers a tap on a row that a rebuild has removed.
// The choice is stored as a copy, and the connection queue picks it up from selectedCamera_ when
// its next run starts.
void WeighingCameras::selectCamera(int index) {
  if (index < 0 || index >= cameras_.size()) return;
  selectedCamera_ = cameras_.at(index);
  emit camerasChanged();
  connectCamera();
}

// ---- the list ----------------------------------------------------------------------------------------------

Camera WeighingCameras::builtInCamera(bool byDefault) { return Camera::builtIn(byDefault); }

bool WeighingCameras::_isCameraSetupCompletedOnWeigh() const {
  const auto settings = this->settings();
  return settings && settings->isCameraSetupCompletedOnWeigh();
}

// Returns copies of the stored USB cameras with the device id refreshed against the devices
// present now. The stored entries stay untouched, and the devices are not enumerated when there is
// no USB camera to resolve.
QList<Camera> WeighingCameras::_buildDeviceCameras(const QList<Camera>& stored) {
  QList<Camera> usb;
  for (const Camera& c : stored) {
    if (c.isConfiguredUsbCamera()) usb << c;
  }
  if (usb.isEmpty()) return usb;
  const QList<DeviceCameraDescription> present =
      dependencies_.deviceCameras ? dependencies_.deviceCameras->obtainCameras() : QList<DeviceCameraDescription>();
  // The device id saved with the camera when the computer still knows it, else the device of its name:
  // USB cameras change their identifiers between ports and restarts.
  const auto resolve = [&present](const Camera& c) -> std::optional<QString> {
    const QString id = c.deviceId.value_or(QString()).trimmed();
    if (!id.isEmpty()) {
      for (const auto& d : present) {
        // The saved id may equal a device's id or its name; in both cases it is returned as saved.
        if (d.id == id || d.name == id) return id;
      }
    }
    const QString name = c.name.value_or(QString()).trimmed();
    if (!name.isEmpty()) {
      for (const auto& d : present) {
        // Example: the camera was saved with id "A" and name "Cam", and the computer now lists
        // "Cam" under id "B". The search by id finds nothing, the name matches, and "B" is used. A
        // device without an id is addressed by its name.
        if (d.name == name) return d.id.isEmpty() ? name : d.id;
      }
    }
    // With no match the old id is kept, so an unplugged camera stays in the list and can be
    // offered; the connection attempt finds out that the device is absent.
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

// Rebuilds the offered list in a fixed order: the built-in camera if the computer has one, the
// stored cameras that are not USB, then the USB ones. Afterwards it either settles on a selection
// and connects, or asks the user through the setup dialog.
void WeighingCameras::setCameras() {
  if (!isCameraEnabledOnWeigh()) return;
  const QList<DeviceCameraDescription> present =
      dependencies_.deviceCameras ? dependencies_.deviceCameras->obtainCameras() : QList<DeviceCameraDescription>();
  std::optional<std::vector<Json>> maps = dependencies_.storedCameras ? dependencies_.storedCameras() : std::nullopt;
  Json list = Json::array();
  if (maps) {
    for (auto& m : *maps) list.push_back(std::move(m));
  }
  const QList<Camera> stored = Camera::listFromJson(list);
  const QList<Camera> usb = _buildDeviceCameras(stored);
  // Setup is asked for while nothing is stored and the setup was not marked as completed. A
  // built-in camera alone does not prevent it: the list is then filled, but nothing is selected or
  // connected before the user answers.
  const bool setupNeeded = stored.isEmpty() && !_isCameraSetupCompletedOnWeigh();

  QList<Camera> offered;
  for (const Camera& c : stored) {
    if (!c.isConfiguredUsbCamera()) offered << c;
  }
  bool anotherDefault = false;
  // The built-in camera is the default just as long as no stored camera claims that, so at most
  // the stored data can bring in two defaults, and the first in list order then wins below.
  for (const Camera& c : offered + usb) anotherDefault = anotherDefault || c.setDefault;
  const bool hasBuiltIn = firstCameraFacing(present, DeviceCameraDescription::Facing::Back) ||
                          firstCameraFacing(present, DeviceCameraDescription::Facing::Front);
  if (hasBuiltIn) offered.prepend(builtInCamera(!anotherDefault));
  offered << usb;
  cameras_ = offered;

  if (!setupNeeded && !cameras_.isEmpty()) {
    std::optional<Camera> keep;
    // The selection survives a rebuild when the same camera is still offered, but it is replaced
    // by the fresh entry. Edited settings thereby reach selectedCamera_, and the connection step
    // notices the difference through hasSameSettings().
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
    // The order of preference is the kept camera, the default one, the first one. value_or()
    // evaluates first() even when a camera was found, so the check for an empty list above is
    // needed in both cases.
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
  // The writer sets result before it completes done, and waiters read result after done. A
  // completion without a result therefore reads as failure.
  SharedCompletion done;
  bool result = false;
};

namespace weighing_cameras_detail {

const char kCameraOrigin[] = "WeighingCameras";

// Disposes a player and reports a failure instead of throwing, so it can be launched without
// anyone waiting. The shared pointer is taken by value and keeps the player alive until the
// disposal is over.
QCoro::Task<> disposeRtspQuietly(std::shared_ptr<WindowsRtspCamera> camera) {
  if (!camera) co_return;
  QString failure;
  try {
    auto disposing = camera->dispose();
    co_await disposing;
  } catch (const std::exception& e) {
    // C++ does not allow co_await inside a catch block, so the text is kept and recorded after it.
    // Addresses are masked first, as a camera URL can carry a login.
    failure = RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what()));
  }
  if (failure.isEmpty()) co_return;
  qWarning().noquote() << "Error disposing camera: " + failure;
  auto recording = CrashReportService::recordError(QStringLiteral("Error disposing camera: ") + failure);
  co_await recording;
}

// Lets a task with a bool answer be handed to start(), which takes tasks without a value.
QCoro::Task<> ignoreResult(QCoro::Task<bool> task) { co_await task; }

// The coroutine's own shared pointer keeps the player alive while it parks, even if the screen
// lets go of it meanwhile.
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
  // JPEG has no transparency, so a picture with an alpha channel is converted before it is
  // written.
  writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image);
  return out;
}

// The centred square of the picture (integer offsets) at quality 95.
std::optional<QByteArray> centredSquareJpeg(const QByteArray& picture) {
  const std::optional<QImage> image = decodeCameraImage(picture);
  if (!image) return std::nullopt;
  const int side = std::min(image->width(), image->height());
  // A picture of 1920 x 1080 gives a side of 1080, cut at x = (1920 - 1080) / 2 = 420 and y = 0.
  // With an odd difference the integer division moves the cut half a pixel towards the top left.
  const QImage square = image->copy((image->width() - side) / 2, (image->height() - side) / 2, side, side);
  return encodeCameraJpeg(square, 95);
}

}  // namespace weighing_cameras_detail
using namespace weighing_cameras_detail;

WeighingCameras::WeighingCameras(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {}

WeighingCameras::~WeighingCameras() = default;

void WeighingCameras::start(QCoro::Task<void> task) {
  if (dependencies_.launch) {
    dependencies_.launch(std::move(task));
  } else {
    vantora::launch(std::move(task), kCameraOrigin);
  }
}

WeighingCameras::ShownItem WeighingCameras::shownItem() const {
  return dependencies_.shownItem ? dependencies_.shownItem() : ShownItem{};
}

std::shared_ptr<SettingsRepository> WeighingCameras::settings() const {
  return dependencies_.settings ? dependencies_.settings() : nullptr;
}

void WeighingCameras::setCameraConnectionStatus(const QString& value) {
  if (cameraConnectionStatus_ == value) return;
  cameraConnectionStatus_ = value;
  emit cameraConnectionStatusChanged();
}

void WeighingCameras::setCameraStatusText(const QString& value) {
  if (cameraStatusText_ == value) return;
  cameraStatusText_ = value;
  emit cameraStatusTextChanged();
}

void WeighingCameras::setIsCameraConnecting(bool value) {
  if (isCameraConnecting_ == value) return;
  isCameraConnecting_ = value;
  emit isCameraConnectingChanged();
}

void WeighingCameras::setIsCameraEnabledOnWeighSetting(bool value) {
  if (isCameraEnabledOnWeighSetting_ == value) return;
  isCameraEnabledOnWeighSetting_ = value;
  emit isCameraEnabledOnWeighSettingChanged();
}

bool WeighingCameras::isCameraConnectSuccess() const {
  // With cameras switched off there is nothing to connect, which counts as success, so callers
  // need no separate test for the setting.
  return !isCameraEnabledOnWeigh() || cameraConnectionStatus_ == kConnected;
}

bool WeighingCameras::isCameraEnabledOnWeigh() const {
  IShopSession* home = main();
  // The shop's lock outweighs the setting: in a locked shop the camera is on even when the setting
  // says off.
  return (home && home->isCameraOnWeighLocked()) || isCameraEnabledOnWeighSetting_;
}

RtspMediaPlayer* WeighingCameras::rtspPlayer() const { return rtspCamera_ ? rtspCamera_->videoController() : nullptr; }

QObject* WeighingCameras::cameraPreview() const { return cameraController_ ? cameraController_->previewSink() : nullptr; }


// Made at first use and owned by this object. The callbacks hold a QPointer rather than this,
// because the service may call them while the screen is closing; after close() the two
// notifications are dropped.
SecondaryCameraService* WeighingCameras::secondaryCameras() {
  if (!secondaryCameras_) {
    SecondaryCameraService::Options options;
    options.tag = QStringLiteral("weighing");
    QPointer<WeighingCameras> self(this);
    // With the screen gone the answer is to keep streams open, so the question never reaches a
    // destroyed object.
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

IWeighingPhotos* WeighingCameras::cameraPhotos() {
  if (!cameraPhotos_) {
    QPointer<WeighingCameras> self(this);
    cameraPhotos_ = std::make_unique<SecondaryWeighingPhotos>(
        *secondaryCameras(), [self]() -> QCoro::Task<std::optional<QString>> {
          // This lambda is not a coroutine itself; it returns the task of one. A suspended picture
          // therefore does not depend on the lambda's captured pointer. Without a screen it
          // returns a task that yields no photo.
          if (!self) return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
          return self->_takePicture();
        });
  }
  return cameraPhotos_.get();
}

// Streams may be closed between weighings just when all of this holds: the setting allows it, the
// weight is not typed by hand, and a scale is connected. Otherwise no scale reading could announce
// the next weighing and wake the cameras in time, so they stay open.
bool WeighingCameras::_keepIpCameraStreamsOpen() const {
  const auto settings = this->settings();
  if (!settings || settings->isIpCameraKeptConnected()) return true;
  return (dependencies_.typedWeight && dependencies_.typedWeight()) || !dependencies_.scale ||
         !dependencies_.scale->isWeightScaleConnected();
}

void WeighingCameras::prepare() {
  if (prepared_) return;
  prepared_ = true;
  ScaleFeed* scale = dependencies_.scale;
  if (!scale) return;
  connect(scale, &ScaleFeed::weightScaleValueChanged, this, [this, scale] {
    if (!isClosed()) secondaryCameras()->onWeight(scale->weightScaleValue());
  });
  // The signal reports changes from now on; the weight already on the scale has to be passed on by
  // hand, or the extra cameras would not know of it before it moves.
  secondaryCameras()->onWeight(scale->weightScaleValue());
}

void WeighingCameras::onShownItemChanged() {
  emit cameraSavedImageChanged();
  _refreshOfflineSavedImage();
}

void WeighingCameras::applySettings(const SettingsRepository& settings) {
  setIsCameraEnabledOnWeighSetting(settings.isCameraEnabledOnWeigh());
  // isCameraConnectSuccess() also depends on the enabled setting, so its answer can change while
  // the status text stays the same. The setter would not announce that.
  emit cameraConnectionStatusChanged();
}

// A second call does nothing. disconnectCameras() raises the connection token, so an attempt that
// is still waiting finds itself outdated when it resumes and does not install its camera on a
// closed screen.
void WeighingCameras::close() {
  if (closed_) return;
  disconnectCameras();
  closed_ = true;
  *open_ = false;
}

// At most one connection run is active. Requests that arrive during it are folded into one flag:
// three calls during a run cause one more pass, which uses whatever selectedCamera_ holds when it
// begins.
void WeighingCameras::connectCamera() {
  if (!isCameraEnabledOnWeigh()) return;
  if (cameraConnectionRunning_) {
    isCameraConnectionRequestedAgain_ = true;
    return;
  }
  cameraConnectionRunning_ = true;
  start(_runQueuedCameraConnections());
}

QCoro::Task<> WeighingCameras::_runQueuedCameraConnections() {
  const Lifetime guard = lifetime();
  do {
    // Cleared before the attempt and not after it, so that a request made while the attempt waits
    // is still seen by the loop condition.
    isCameraConnectionRequestedAgain_ = false;
    ++cameraConnectionRunCount_;
    QString failure;
    try {
      auto once = _connectCameraOnce();
      co_await once;
    } catch (const std::exception& e) {
      // A failed attempt is logged and recorded but does not leave the loop by exception.
      // Otherwise cameraConnectionRunning_ would stay set and later requests would merely be
      // noted, without a run to serve them.
      failure = RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what()));
    }
    if (!failure.isEmpty()) {
      qWarning().noquote() << "[CAM-DEBUG][weighing] connection run failed:" << failure;
      vantora::launch(CrashReportService::recordError(QStringLiteral("ERROR: ") + failure), kCameraOrigin);
    }
    if (!guard.alive()) co_return;
  } while (isCameraConnectionRequestedAgain_ && !isClosed() && isCameraEnabledOnWeigh());
  // The extra cameras follow once the main camera has no request left, so they are matched against
  // the final choice instead of one that is about to be replaced.
  _connectSecondaryCameras();
  cameraConnectionRunning_ = false;
}

QCoro::Task<> WeighingCameras::_connectCameraOnce() {
  const Lifetime guard = lifetime();
  if (!isCameraEnabledOnWeigh()) co_return;
  // Repeated requests for a camera that is already connected with the same settings must not tear
  // down its picture. Changed settings or any other status lead to a full reconnect.
  if (connectedCamera_ && connectedCamera_->hasSameSettings(selectedCamera_) && cameraConnectionStatus_ == kConnected)
    co_return;
  setCameraConnectionStatus(kDisconnected);
  connectedCamera_ = selectedCamera_;
  // Each attempt owns a number. If this one holds 5 and a disconnect raises the counter to 6,
  // current() turns false and the attempt stops at its next check. The check follows each wait,
  // since the selection or the whole screen may have changed meanwhile.
  const quint64 token = ++cameraConnectionToken_;
  // A copy, because selectedCamera_ can be changed by the picker while this attempt waits.
  const Camera camera = selectedCamera_;
  const auto current = [this, guard, token] { return guard.alive() && cameraConnectionToken_ == token; };
  qDebug().noquote() << "[CAM-DEBUG][weighing] run for" << camera.label();

  {
    // Awaited before the main camera is opened, so that the extra cameras have given up what
    // conflicts with it.
    auto releasing = secondaryCameras()->releaseConflicts(camera);
    co_await releasing;
  }
  if (!current()) co_return;
  // A controller left from an earlier attempt is let go first. The key is taken out of the member
  // before the wait, so a disconnect in the meantime does not dispose the same controller a second
  // time.
  if (pendingCameraController_) {
    const CameraControllerKey key = *pendingCameraController_;
    pendingCameraController_.reset();
    cameraController_ = nullptr;
    emit mainCameraChanged();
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
    // A USB camera that is not plugged in ends the attempt here instead of opening some other
    // device in its place. A built-in camera that is not found goes on without a description,
    // which the initialisation labels as the first device.
    if (camera.sourceType == Camera::kExternal && !found) {
      qDebug().noquote() << "[CAM-DEBUG][weighing] no device for" << camera.deviceId.value_or(QString());
      isDeviceCameraSource_ = false;
      _disposeMedia();
      cameraController_ = nullptr;
      isCameraInitializing_ = false;
      setIsCameraConnecting(false);
      setCameraConnectionStatus(kDisconnected);
      setCameraStatusText(kDisconnected);
      emit mainCameraChanged();
      co_return;
    }
    isDeviceCameraSource_ = true;
    _disposeMedia();
    cameraController_ = nullptr;
    isCameraInitializing_ = true;
    emit mainCameraChanged();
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
    // A device that fails at the high resolution gets a second try at medium. The failed
    // controller is disposed in between, as both tries use the same device. An outdated attempt
    // skips the second try.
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
      setCameraConnectionStatus(kDisconnected);
    }
    isCameraInitializing_ = false;
    emit mainCameraChanged();
    setCameraStatusText(ok ? kConnected : kDisconnected);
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
    setCameraStatusText(kDisconnected);
    co_return;
  }
  auto connecting = _connectNetworkCameraOnWindows(urls, token);
  co_await connecting;
}

// Starts one controller and turns its two callbacks into a single bool answer, with a time limit.
// It returns true when the controller was installed in cameraController_ and the status set to
// connected.
QCoro::Task<bool> WeighingCameras::_initializeDeviceCamera(std::optional<DeviceCameraDescription> camera,
                                                              CameraResolution preset, quint64 token) {
  const Lifetime guard = lifetime();
  const QString label = camera ? camera->name : QStringLiteral("(first device)");
  const QString presetText = preset == CameraResolution::High ? QStringLiteral("high") : QStringLiteral("medium");
  if (token != cameraConnectionToken_) co_return false;
  const std::optional<CameraControllerKey> key = CameraModulesUtils::instantiateNewCameraController(camera, preset);
  qDebug().noquote() << "[CAM-DEBUG][weighing] try" << label << presetText;
  if (!key) co_return false;
  // Noted before the start is awaited, so that a disconnect or the next attempt can dispose a
  // controller that is still starting.
  pendingCameraController_ = *key;
  // Shared with the callbacks, because they may fire after this coroutine has stopped waiting.
  auto answer = std::make_shared<MainCameraResume>();
  QPointer<WeighingCameras> self(this);
  const auto stillCurrent = [self, guard, token] { return guard.alive() && self && self->cameraConnectionToken_ == token; };
  vantora::launch(
      CameraModulesUtils::initializeCameraController(
          *key,
          [self, stillCurrent, answer, key = *key] {
            if (answer->done.isDone()) return;
            if (!stillCurrent()) {
              // An outdated start is completed without a result, so the waiter below need not sit
              // out the time limit. The controller is not installed.
              answer->done.complete();
              return;
            }
            self->cameraController_ = CameraModulesUtils::getCameraController(key);
            self->setCameraConnectionStatus(kConnected);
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
    // Closing the answer at the time limit makes both callbacks return at once. A device that
    // answers late can then no longer install its controller or report a connection while the next
    // resolution is being tried.
    answer->done.complete();
  }
  if (!guard.alive()) co_return false;
  qDebug().noquote() << "[CAM-DEBUG][weighing]" << (answer->result ? "started" : "failed") << label << presetText;
  emit mainCameraChanged();
  co_return answer->result;
}

QCoro::Task<> WeighingCameras::_connectNetworkCameraOnWindows(QStringList urls, quint64 token) {
  const Lifetime guard = lifetime();
  _disposeMedia();
  if (token != cameraConnectionToken_) co_return;
  QPointer<WeighingCameras> self(this);
  // Handed to connect() as well, which lets the player ask during its own waits whether the result
  // is still needed.
  const auto wanted = [self, guard, token] { return guard.alive() && self && self->cameraConnectionToken_ == token; };
  const auto lost = [self, wanted] {
    if (!wanted()) return;
    qDebug().noquote() << "[CAM-MAIN][weighing] stream lost";
    // While parked, a lost stream leaves the status alone: the camera still counts as connected,
    // and the next wake-up decides whether it really is.
    if (!self->isMainCameraParked_) {
      self->setCameraConnectionStatus(kDisconnected);
      self->setCameraStatusText(kDisconnected);
    }
    emit self->isCameraConnectingChanged();
  };
  auto connecting = WindowsRtspCamera::connect(urls, wanted, lost);
  std::shared_ptr<WindowsRtspCamera> player = co_await connecting;
  // A player that arrives after the attempt became outdated is disposed here, as no member ever
  // owned it. A null player is accepted by the helper.
  if (!wanted()) {
    vantora::launch(disposeRtspQuietly(std::move(player)), kCameraOrigin);
    co_return;
  }
  rtspCamera_ = std::move(player);
  const QString status = rtspCamera_ ? kConnected : kDisconnected;
  setCameraConnectionStatus(status);
  setCameraStatusText(status);
  setIsCameraConnecting(false);
  emit isCameraConnectingChanged();
  emit mainCameraChanged();
  qDebug().noquote() << "[CAM-MAIN][weighing]" << status << (rtspCamera_ ? RtspPlayerConfig::maskUrl(rtspCamera_->url()) : QString());
}

// Removes the player without waiting for its disposal. Clearing rtspCamera_ also tells a wake-up
// in progress that its player was replaced, and dropping the shared resume makes the next player
// start with a fresh one. Waiters hold their own pointer to the old resume.
void WeighingCameras::_disposeMedia() {
  std::shared_ptr<WindowsRtspCamera> taken = std::exchange(rtspCamera_, nullptr);
  isMainCameraParked_ = false;
  mainCameraResume_.reset();
  // The views let go of the player before it is disposed.
  emit mainCameraChanged();
  if (taken) vantora::launch(disposeRtspQuietly(std::move(taken)), kCameraOrigin);
}

// Members are touched before the first wait alone. A QCoro task starts running at the call, so the
// player is already taken when the call returns, and the disposal can finish after the screen is
// gone.
QCoro::Task<> WeighingCameras::_disposeMediaPlayer() {
  std::shared_ptr<WindowsRtspCamera> taken = std::exchange(rtspCamera_, nullptr);
  emit mainCameraChanged();
  auto disposing = disposeRtspQuietly(std::move(taken));
  co_await disposing;
}

void WeighingCameras::_disconnectCamera() {
  // Raised first, so that an attempt still waiting is outdated before its state is cleared below.
  ++cameraConnectionToken_;
  // Forgets what was connected, so the next request does not take the shortcut for an unchanged
  // camera.
  connectedCamera_.reset();
  setIsCameraConnecting(false);
  setCameraConnectionStatus(kDisconnected);
  setCameraStatusText(kDisconnected);
  if (pendingCameraController_) {
    const CameraControllerKey key = *pendingCameraController_;
    pendingCameraController_.reset();
    cameraController_ = nullptr;
    vantora::launch(CameraModulesUtils::disposeCameraController(key), kCameraOrigin);
  }
  emit mainCameraChanged();
}

void WeighingCameras::disconnectCameras() {
  _disconnectCamera();
  vantora::launch(_disposeMediaPlayer(), kCameraOrigin);
  // Reads the member and not the accessor, which would create the service merely to disconnect it.
  if (secondaryCameras_) vantora::launch(secondaryCameras_->disconnect(), kCameraOrigin);
}

// Covers both ways the main camera can be down: connectCamera() reopens a lost one and does
// nothing for one that is connected, while the resume wakes a parked one, which still has the
// connected status.
void WeighingCameras::reconnectCameras() {
  connectCamera();
  vantora::launch(secondaryCameras()->reconnectNow(), kCameraOrigin);
  start(ignoreResult(_resumeMainCamera()));
}

// Maps the device states to three outcomes. "connected", "capturing", "opening" and "attached"
// count as still on the way and leave the status as it was; the status turns to connected at
// "opened", "streaming" or "captured". Any other text, including an unknown one, counts as
// disconnected.
void WeighingCameras::onUvcCameraStatusChanged(const QString& state) {
  if (state == QLatin1String("opened") || state == QLatin1String("streaming") || state == QLatin1String("captured")) {
    setCameraConnectionStatus(kConnected);
    setCameraStatusText(kConnected);
    setIsCameraConnecting(false);
  } else if (state == QLatin1String("connected") || state == QLatin1String("capturing") ||
             state == QLatin1String("opening") || state == QLatin1String("attached")) {
    setIsCameraConnecting(true);
  } else {
    setCameraConnectionStatus(kDisconnected);
    setCameraStatusText(kDisconnected);
    setIsCameraConnecting(false);
  }
}

void WeighingCameras::_connectSecondaryCameras() {
  if (isClosed() || !isCameraEnabledOnWeigh()) return;
  SecondaryCameraService* service = secondaryCameras();
  QPointer<WeighingCameras> self(this);
  // The coroutine lambda captures nothing and takes what it needs as parameters. Parameters are
  // copied into the coroutine frame, while captures would vanish with the temporary lambda at the
  // end of this statement.
  vantora::launch(
      [](QPointer<WeighingCameras> self, QPointer<SecondaryCameraService> service, QList<Camera> cameras,
         Camera main) -> QCoro::Task<> {
        auto connecting = service->connectSaved(std::move(cameras), std::move(main));
        co_await connecting;
        // Once the extra cameras are set up, the main camera follows their state: it is woken when
        // the service is armed and parked when it is not.
        if (self && service && !self->isClosed()) self->_onIpCameraStreamsOpenChanged(service->armed());
      }(self, service, cameras_, selectedCamera_),
      kCameraOrigin);
}

void WeighingCameras::_notifySecondaryCamerasIncomplete(const QStringList& names) {
  if (!dependencies_.dialogs) return;
  // Without a language source the notice is in Thai.
  const bool thai = !dependencies_.languageCode || dependencies_.languageCode() == QLatin1String("th");
  dependencies_.dialogs->notice(thai ? QStringLiteral("กล้องเสริม") : QStringLiteral("Extra cameras"),
                    (thai ? QStringLiteral("กล้องเสริมถ่ายไม่ได้: ") : QStringLiteral("Extra cameras could not take a photo: ")) +
                        names.join(QStringLiteral(", ")));
}

// ---- parking the network camera ----------------------------------------------------------------------------

void WeighingCameras::_onIpCameraStreamsOpenChanged(bool open) {
  if (open) {
    start(ignoreResult(_resumeMainCamera()));
  } else {
    _parkMainCamera();
  }
}

// Parks a connected network player and nothing else; with a device camera rtspCamera_ is null. The
// status stays connected on purpose of the logic around it: connectCamera() then leaves the parked
// player in place.
void WeighingCameras::_parkMainCamera() {
  if (!rtspCamera_ || isMainCameraParked_ || cameraConnectionStatus_ != kConnected) return;
  qDebug().noquote() << "[CAM-MAIN][weighing] parked";
  // Set before the parking starts, so that a stream ending because of it is not reported as a lost
  // connection.
  isMainCameraParked_ = true;
  mainCameraResume_.reset();
  emit mainCameraChanged();
  vantora::launch(parkRtsp(rtspCamera_), kCameraOrigin);
}

QCoro::Task<bool> WeighingCameras::_resumeMainCamera() {
  // True here means that no wake-up is needed, not that a player exists. The snapshot step checks
  // for the player itself.
  if (!isMainCameraParked_) co_return true;
  // The first caller starts the wake-up and later ones join it, so a photo and a weight change
  // arriving together do not resume the player twice.
  if (!mainCameraResume_) {
    mainCameraResume_ = std::make_shared<MainCameraResume>();
    vantora::launch(_waitMainCameraResumed(mainCameraResume_), kCameraOrigin);
  }
  // Taken as a local copy, because a failed wake-up resets the member. It can already be null at
  // this point: the launched task begins at once and may fail before its first wait, which is then
  // reported as not awake.
  const std::shared_ptr<MainCameraResume> resume = mainCameraResume_;
  if (!resume) co_return false;
  if (!resume->done.isDone()) co_await resume->done;
  co_return resume->result;
}

QCoro::Task<bool> WeighingCameras::_waitMainCameraResumed(std::shared_ptr<MainCameraResume> resume) {
  const Lifetime guard = lifetime();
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
  // The player may have been disposed or replaced during the wait. Its success then says nothing
  // about the present camera, so the answer becomes false and the state of the new player is left
  // alone.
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
  // Both branches arrive here, including after an exception caught above, so callers waiting for
  // the shared answer are released whether or not the camera woke up.
  resume->result = ok;
  resume->done.complete();
  co_return ok;
}

// Treats a player that does not wake up as lost and connects from scratch. The status has to
// change to disconnected before connectCamera(), since an unchanged camera with the connected
// status would be skipped.
void WeighingCameras::_onMainCameraResumeFailed() {
  qWarning().noquote() << "[CAM-MAIN][weighing] no frame after the wake-up";
  mainCameraResume_.reset();
  isMainCameraParked_ = false;
  setCameraConnectionStatus(kDisconnected);
  setCameraStatusText(kDisconnected);
  emit isCameraConnectingChanged();
  emit mainCameraChanged();
  connectCamera();
}

// ---- the photo -----------------------------------------------------------------------------------------

QCoro::Task<std::optional<QByteArray>> WeighingCameras::deviceCameraPhoto(QByteArray picture) {
  // Decoding and encoding run in a worker, which keeps the work on a large picture away from the
  // screen's thread.
  Worker<std::optional<QByteArray>, QByteArray> squaring(&centredSquareJpeg, std::move(picture));
  const std::optional<QByteArray> square = co_await squaring.run();
  if (!square) co_return std::nullopt;
  auto compressing = ImageCompressUtil::compressJpeg(*square, 1024, 1024, 80);
  std::optional<QByteArray> small = co_await compressing;
  // A failed compression does not cost the photo: the larger square is returned instead. Nothing
  // is returned only when the picture cannot be decoded.
  if (!small || small->isEmpty()) co_return square;
  co_return small;
}

std::optional<QByteArray> WeighingCameras::networkCameraPhoto(const QByteArray& squareFrame) {
  std::optional<QImage> image = decodeCameraImage(squareFrame);
  if (!image) return std::nullopt;
  const int longer = std::max(image->width(), image->height());
  // The longer side is limited to 800: 1600 x 900 becomes 800 x 450, and 1080 x 1080 becomes 800 x
  // 800. Multiplying before dividing keeps the integer result from collapsing to zero. Smaller
  // pictures are not enlarged.
  if (longer > 800) *image = image->scaled(800 * image->width() / longer, 800 * image->height() / longer,
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return encodeCameraJpeg(*image, 85);
}

std::optional<QString> WeighingCameras::writePhotoFile(const QByteArray& bytes, const QDateTime& at) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  // The time text contains colons, which Windows does not accept in file names, hence the
  // conversion.
  const QString stem = QStringLiteral("screenshot-kivra-") + fileSafeName(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  // The first name has no number, the next ones are " (2)", " (3)" and so on up to " (999)"; after
  // that no photo is written.
  for (int n = 1; n < 1000; ++n) {
    const QString name = n == 1 ? stem + QStringLiteral(".jpg") : stem + QStringLiteral(" (%1).jpg").arg(n);
    QFile file(QDir(folder).filePath(name));
    // A second photo in the same second must not take the first one's file while that is still uploaded.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // A failed open has two meanings. If the file exists the name is taken and the next one is
      // tried; otherwise the folder itself cannot be written, and more names would not help.
      if (file.exists()) continue;
      return std::nullopt;
    }
    // A short write, as on a full disk, removes the partial file, so a returned path stands for a
    // photo whose bytes were all accepted.
    if (file.write(bytes) != bytes.size()) {
      file.remove();
      return std::nullopt;
    }
    return file.fileName();
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> WeighingCameras::_takeVideoSnapshot() {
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
  // If squaring fails, the frame is used in its own shape, since a photo that is not square is
  // better than none.
  co_return square && !square->isEmpty() ? square : frame;
}

// Takes the main camera's photo and returns the path of a new file in the temporary folder. The
// device and the network camera differ in how the bytes are obtained and reduced. Failures are
// logged and come back as no value, so callers handle a single kind of failure.
QCoro::Task<std::optional<QString>> WeighingCameras::_takePicture() {
  const Lifetime guard = lifetime();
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
      // A parked camera delivers no current frame, so it is woken and waited for first. For one
      // that is not parked this returns at once.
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
      Worker<std::optional<QByteArray>, QByteArray> shrinking(&WeighingCameras::networkCameraPhoto, *bytes);
      const std::optional<QByteArray> photo = co_await shrinking.run();
      // Thrown to reach the handler at the end, which logs the reason and returns no photo.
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

void WeighingCameras::_showInitialCameraSetupDialog() {
  if (!dependencies_.dialogs || isClosed()) return;
  IShopSession* home = main();
  const bool wasteBank = home && home->isCameraOnWeighLocked();
  QPointer<WeighingCameras> self(this);
  // The dialog's buttons may be pressed after the screen has closed or been destroyed, so each
  // callback asks this before it acts.
  const auto alive = [self] { return self && !self->isClosed(); };
  CameraSetupDialogUtil::showInitialSetupDialog(
      *dependencies_.dialogs, isLandscape(), dependencies_.isSelling && dependencies_.isSelling(),
      [self, alive] {
        if (alive()) self->start(self->_addCameraFromSetup());
      },
      [self, alive] {
        if (alive()) self->dependencies_.navigator.back();
      },
      [self, alive] {
        if (alive()) self->start(self->_showCameraPermissionSettingsPinDialog());
      },
      [self, alive] {
        if (alive()) self->_useDeviceCameraFromSetup();
      },
      !wasteBank);
}

QCoro::Task<> WeighingCameras::_addCameraFromSetup() {
  const Lifetime guard = lifetime();
  auto adding = dependencies_.navigator.toNamed(routes::kCameraAdd);
  co_await adding;
  if (!guard.alive()) co_return;
  // Runs whatever the page returned. If still no camera is stored and the setup is not marked as
  // completed, this shows the setup dialog again.
  setCameras();
}

// Marks the setup as completed, so that later list builds no longer ask, and selects the built-in
// camera directly without rebuilding the list. The mark is written in the background; the
// connection does not wait for it.
void WeighingCameras::_useDeviceCameraFromSetup() {
  if (const auto settings = dependencies_.settings ? dependencies_.settings() : nullptr)
    vantora::launch(settings->setCameraSetupCompletedOnWeigh(), kCameraOrigin);
  selectedCamera_ = builtInCamera(true);
  emit camerasChanged();
  connectCamera();
}

QCoro::Task<> WeighingCameras::_showCameraPermissionSettingsPinDialog() {
  const Lifetime guard = lifetime();
  if (!dependencies_.dialogs) co_return;
  auto asking = MessageUtil::showAskManagerPinDialog(*dependencies_.dialogs, isLandscape());
  const std::optional<QString> pin = co_await asking;
  if (!guard.alive()) co_return;
  if (!pin) {
    // Dismissed without a PIN: the choice is asked again.
    _showInitialCameraSetupDialog();
    co_return;
  }
  // One check at a time: a second PIN entered while the first is being checked is dropped.
  if (isPinCheckInProgress_) co_return;
  isPinCheckInProgress_ = true;
  if (dependencies_.setLoading) dependencies_.setLoading(true);
  // Stays empty when there is no checker, when the check throws or when no usable answer comes
  // back. The message below then says that the server could not be reached, in place of the
  // server's own text.
  std::optional<ApiResponse> answer;
  try {
    if (dependencies_.managerPin) {
      auto checking = dependencies_.managerPin->checkManagerPin(*pin);
      const Result<ApiResponse> checked = co_await checking;
      answer = answeredPin(checked);
    }
  } catch (const std::exception&) {
    // Nothing of the request is logged: the PIN travels in it.
    qWarning().noquote() << "manager PIN check got no answer";
  }
  if (!guard.alive()) co_return;
  isPinCheckInProgress_ = false;
  if (dependencies_.setLoading) dependencies_.setLoading(false);
  // Status 200 alone opens the settings. Any other outcome shows its message and returns to the
  // setup dialog, so the user is not left without a choice.
  if (answer && answer->statusCode == 200) {
    auto opening = _openCameraPermissionSettings();
    co_await opening;
    co_return;
  }
  auto showing = MessageUtil::showErrorMessageDialog(
      *dependencies_.dialogs, answer ? answer->message().value_or(QString()) : QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้"));
  co_await showing;
  if (!guard.alive()) co_return;
  _showInitialCameraSetupDialog();
}

QCoro::Task<> WeighingCameras::_openCameraPermissionSettings() {
  const Lifetime guard = lifetime();
  auto opening = dependencies_.navigator.toNamed(routes::kSettingsMisc);
  co_await opening;
  if (!guard.alive()) co_return;
  // The page may have changed the setting, so it is read again before the decision. In a locked
  // shop the camera counts as enabled regardless, and the list is rebuilt.
  if (const auto settings = dependencies_.settings ? dependencies_.settings() : nullptr)
    setIsCameraEnabledOnWeighSetting(settings->isCameraEnabledOnWeigh());
  if (isCameraEnabledOnWeigh()) {
    setCameras();
  } else {
    _disconnectCamera();
  }
}

// ---- what the camera box shows -----------------------------------------------------------------------

bool WeighingCameras::useCameraInput() const {
  const ShownItem shown = shownItem();
  const ReportWeighType type = shown.type;
  // Incoming and outgoing weighings always show the live camera.
  if (type == ReportWeighType::OUT || type == ReportWeighType::IN) return true;
  const std::shared_ptr<Weighing>& current = shown.current;
  const std::shared_ptr<Weighing>& last = shown.last;
  const std::optional<qint64> a = current ? current->transactionItemId : std::nullopt;
  const std::optional<qint64> b = last ? last->transactionItemId : std::nullopt;
  // For other types the live picture is shown while the current item is also the last one. Two
  // missing ids compare equal, so an empty screen shows the camera too.
  return a == b;
}

QVariant WeighingCameras::cameraSavedImage() const {
  const ShownItem shown = shownItem();
  const std::shared_ptr<Weighing>& current = shown.current;
  // Continuous weighing looks at the outgoing picture alone and does so before the live-camera
  // rule, so a stored picture appears there even when useCameraInput() is true.
  if (shown.continuous) {
    const QString out = current ? current->weighingOutImage.value_or(QString()) : QString();
    return out.isEmpty() ? QVariant() : QVariant(out);
  }
  if (useCameraInput() || !current) return QVariant();
  const QString in = current->weighingInImage.value_or(QString());
  // The locally stored picture is a substitute: it is used when the item has no incoming picture
  // of its own.
  if (in.isEmpty() && !offlineSavedImage_.isEmpty()) return QVariant(offlineSavedImage_);
  return in.isEmpty() ? QVariant() : QVariant(in);
}

QCoro::Task<std::optional<QByteArray>> WeighingCameras::getOfflineWeighingInImageBytes() {
  const std::shared_ptr<IOfflineFunctionalitiesRepository> store = dependencies_.offlineStore ? dependencies_.offlineStore() : nullptr;
  if (!store || !store->isEnabled()) co_return std::nullopt;
  qint64 row = -1;
  const ShownItem shown = shownItem();
  if (shown.continuous) {
    const std::shared_ptr<Weighing>& current = shown.current;
    // The transaction item's id is preferred, then the weighing's own id; with neither, the row
    // stays -1.
    if (current) row = current->transactionItemId.value_or(current->id.value_or(-1));
  } else {
    // The shown index counts from 1: index 3 reads entry 2 of the row ids. Index 0 gives -1 and,
    // like an index beyond the list, yields no picture.
    const qsizetype at = qsizetype(shown.index) - 1;
    if (at < 0 || at >= shown.offlineRowIds.size()) co_return std::nullopt;
    row = shown.offlineRowIds.at(at);
  }
  auto reading = store->getWeighingInImageFromTransaction(row);
  co_return co_await reading;
}

void WeighingCameras::_refreshOfflineSavedImage() {
  // Numbers each request. If item A asks with ticket 7 and item B follows with 8, A's late answer
  // finds 8 in the member and is discarded, so B never shows A's picture.
  const quint64 ticket = ++offlineSavedImageTicket_;
  const bool had = !offlineSavedImage_.isEmpty();
  // Cleared before the checks, so the previous item's picture disappears even when the new item
  // needs no read.
  offlineSavedImage_.clear();
  if (had) emit cameraSavedImageChanged();
  const ShownItem shown = shownItem();
  const std::shared_ptr<Weighing>& current = shown.current;
  if (isClosed() || shown.continuous || useCameraInput() || !current ||
      !current->weighingInImage.value_or(QString()).isEmpty()) {
    return;
  }
  QPointer<WeighingCameras> self(this);
  vantora::launch([](QPointer<WeighingCameras> self, quint64 ticket) -> QCoro::Task<> {
    auto reading = self->getOfflineWeighingInImageBytes();
    const std::optional<QByteArray> bytes = co_await reading;
    // A later item on screen asked again meanwhile: its own read answers.
    if (!self || self->isClosed() || self->offlineSavedImageTicket_ != ticket || !bytes || bytes->isEmpty()) co_return;
    self->offlineSavedImage_ = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes->toBase64());
    emit self->cameraSavedImageChanged();
  }(self, ticket), kCameraOrigin);
}

void WeighingCameras::openSecondaryCameraPicker() {
  if (!dependencies_.dialogs || isClosed()) return;
  vantora::launch(pickAndConnect(*secondaryCameras(), *dependencies_.dialogs, cameras_, selectedCamera_), kCameraOrigin);
}

// Made at first need, for the case that no uploader is supplied from outside. The vault is looked
// up once, at this moment, and stays with the uploader.
WeighingPhotoUploader* WeighingCameras::ownPhotoUploader() {
  if (!ownPhotoUploader_) {
    WeighingPhotoUploader::Services s;
    s.weighingService = dependencies_.weighingService;
    s.vault = dependencies_.vault ? dependencies_.vault() : nullptr;
    s.dialogs = dependencies_.dialogs;
    s.shop = dependencies_.main;
    ownPhotoUploader_ = new WeighingPhotoUploader(std::move(s), this);
  }
  return ownPhotoUploader_;
}

QCoro::Task<std::optional<WeighingPhoto>> WeighingCameras::takeSavePhoto(bool required) {
  const Lifetime guard = lifetime();
  IWeighingPhotos* photos = dependencies_.savePhotos ? dependencies_.savePhotos() : cameraPhotos();
  if (!photos) co_return std::nullopt;
  auto taking = photos->takePictures();
  std::optional<WeighingPhoto> photo = co_await taking;
  if (!guard.alive()) co_return std::nullopt;
  // A missing photo is explained to the user only when it was required. Either way the caller
  // receives no value and has to decide itself whether to go on with the weighing.
  if (!photo && required) {
    qDebug().noquote() << "no photo came back for the weighing";
    // Not silent: the cashier must know why nothing was stored.
    if (dependencies_.dialogs) {
      auto showing = MessageUtil::showErrorMessageDialog(*dependencies_.dialogs, QStringLiteral("กรุณาเชื่อมต่อกล้อง"));
      co_await showing;
    }
  }
  co_return photo;
}

QCoro::Task<> WeighingCameras::uploadSavedItemPhoto(WeighingPhoto photo, qint64 weighingId,
                                                    std::shared_ptr<Weighing> target, qint64 billId, qint64 lineKey,
                                                    bool weighOut, bool showOnBillDetail) {
  // Runs on after the screen is gone: only what was handed over is touched after the first wait.
  const Lifetime guard = lifetime();
  QPointer<WeighingCameras> self(this);
  // Everything that comes from dependencies_ is fetched before the first wait, since this object
  // may no longer exist afterwards.
  WeighingPhotoUploader* given = dependencies_.uploader ? dependencies_.uploader() : nullptr;
  WeighingPhotoUploader* uploader = given ? given : ownPhotoUploader();
  IWeighingPhotos* photos = dependencies_.savePhotos ? dependencies_.savePhotos() : cameraPhotos();
  if (!uploader || !photos) co_return;
  // The fallback uploader is a child of this object and is deleted with it, whereas a supplied one
  // can outlive the screen. The tracked pointer tells the two cases apart after the collage.
  QPointer<WeighingPhotoUploader> keptUploader(uploader);
  auto collaging = photos->collageFor(photo);
  const QString file = co_await collaging;
  if (!keptUploader) co_return;
  auto uploading = keptUploader->upload(WeighingPhotoUploader::Job{file, weighingId, weighOut, billId, lineKey, showOnBillDetail},
                                        [target, weighOut](const QString& address) {
                                          // target is a shared pointer held by the callback, so
                                          // the item can be written even if the screen has dropped
                                          // it. The direction chosen at the start decides which of
                                          // its two pictures receives the address.
                                          if (weighOut) target->weighingOutImage = address;
                                          else target->weighingInImage = address;
                                        });
  const std::optional<QString> address = co_await uploading;
  // The main photo is not needed once its collage went (or was kept).
  if (file != photo.filePath) QFile::remove(photo.filePath);
  // No address means there is nothing new to show. The signal also needs a living screen, while
  // the upload and the item's new address do not.
  if (!address || !self || !guard.alive()) co_return;
  emit self->photoUploaded();
}

}  // namespace vantora
