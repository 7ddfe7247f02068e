/*
 * Runs the form that adds, edits, tests and deletes one camera, described by address parts, a full
 * URL or a USB device. onInit fills the fields from the route's arguments, and the path option
 * then decides which fields are validated, tested and stored. A test opens a network player or a
 * webcam; since both start asynchronously, a play token and a webcam key tell whether a result
 * still belongs to the current attempt. Saving and deleting share a busy flag and read the stored
 * list afresh, because it may have changed while the form was open.
 */
#include "app/modules/camera_add_item/controllers/camera_add_item_controller.h"

#include "app/core/async.h"
#include "app/core/json.h"
#include "app/middleware/app_permission/app_permission.h"
#include "app/middleware/log/logger.h"
#include "app/modules/camera_add_item/models/camera_form_arguments.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/utils/rtsp_player_config.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "app/widget/message_util.h"
#include "app/modules/camera_add_item/models/camera_texts.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const QString kRtsp = QStringLiteral("rtsp");
const QString kDefaultPort = QStringLiteral("554");
const QString kUsbPath = QStringLiteral("usb");

QString brandPrompt() { return cameraText("brandPrompt"); }

// Takes the player by value, so it stays alive until its disposal has finished even though the
// form has let go of it. A standard exception is only logged, since the disposal is often launched
// with nobody waiting for it.
QCoro::Task<> disposeCamera(std::shared_ptr<WindowsRtspCamera> camera) {
  try {
    auto disposing = camera->dispose();
    co_await disposing;
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("[CAM] dispose test player failed: ") + QString::fromUtf8(e.what()));
  }
}

// Opens the test stream. A player that arrives for an attempt no longer current (a newer test, or the
// form has gone) is disposed here, since nobody else will take it.
QCoro::Task<std::shared_ptr<WindowsRtspCamera>> openTestStream(CameraAddItemServices::Connect connect, QStringList candidates,
                                                               std::function<bool()> isCurrent,
                                                               std::function<void()> onDisconnected,
                                                               std::function<void()> onDroppedOnArrival) {
  // isCurrent is copied here, not moved, because it is asked again once the connection is there.
  auto connecting = connect(std::move(candidates), isCurrent, std::move(onDisconnected));
  std::shared_ptr<WindowsRtspCamera> player = co_await connecting;
  if (player && !isCurrent()) {
    auto disposing = disposeCamera(std::move(player));
    co_await disposing;
    onDroppedOnArrival();
    co_return std::shared_ptr<WindowsRtspCamera>();
  }
  co_return player;
}

}  // namespace

const std::vector<CameraDetails>& CameraConfiguration::cameraList() {
  // Built once and kept for the life of the program, so the returned reference stays valid.
  static const std::vector<CameraDetails> list{
      {QStringLiteral("Tapo"), kRtsp, kDefaultPort, QStringLiteral("stream1")},
      {QStringLiteral("FNK vision"), kRtsp, kDefaultPort, QStringLiteral("onvif1")},
  };
  return list;
}

CameraAddItemController::CameraAddItemController(CameraAddItemServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {
  // Without injected functions the real connection and permission request are used.
  if (!s_.connect) s_.connect = &WindowsRtspCamera::connect;
  if (!s_.requestCameraPermission) s_.requestCameraPermission = &AppPermission::requestForCamera;
  brand_ = brandPrompt();
}

CameraAddItemController::~CameraAddItemController() {
  // Set before the disposal, so disposePlayer emits no signal from a form being destroyed and a
  // connection still under way counts as stale. After onClose this second disposal finds nothing
  // left to release.
  closed_ = true;
  disposePlayer();
}

QVariantMap CameraAddItemController::texts() { return cameraTexts(); }

QString CameraAddItemController::title() const {
  return cameraText(isEditMode() ? "editTitle" : "addTitle");
}

void CameraAddItemController::onInit() {
  const QVariantMap arguments = s_.arguments.toMap();
  mode_ = arguments.value(QStringLiteral("mode"), QStringLiteral("add")).toString();
  if (isEditMode()) {
    editIndex_ = arguments.value(QStringLiteral("index"), -1).toInt();
    const QVariant data = arguments.value(QStringLiteral("data"));
    // Without a camera in the arguments the fields keep their initial values and edited_ stays
    // empty; placeOf then goes by the index alone.
    if (data.canConvert<Camera>()) {
      const Camera c = data.value<Camera>();
      edited_ = c;
      name_ = c.name.value_or(QString());
      fullPath_ = c.fullPath.value_or(QString());
      ip_ = c.ip.value_or(QString());
      username_ = c.username.value_or(QString());
      password_ = c.password.value_or(QString());
      path_ = c.path.value_or(QString());
      port_ = c.port.value_or(kDefaultPort);
      protocol_ = c.protocal.value_or(kRtsp);
      brand_ = c.brand.value_or(brandPrompt());
      usbDeviceId_ = c.deviceId;
      selectedUsbDevice_ = c.deviceId.value_or(QString());
      isDefault_ = c.setDefault;
      // USB is asked first, because such a camera is stored with the full path "usb" and would
      // otherwise pass for a custom URL. A blank full path means the address parts, which is how
      // formCamera stores them.
      if (c.isConfiguredUsbCamera()) pathOption_ = kUsb;
      else if (!fullPath_.trimmed().isEmpty()) pathOption_ = kCustom;
      else pathOption_ = kGenerator;
    }
  }
  emit formChanged();
  launch(setDefaultDevice());
  // Started after the fields are filled, since it tries to keep the device taken from the edited
  // camera.
  launch(loadUsbCameras());
}

void CameraAddItemController::onClose() {
  closed_ = true;
  disposePlayer();
}

ControllerTask<> CameraAddItemController::setDefaultDevice() {
  // With nothing stored this will be the first camera, which editCamera makes the default in any
  // case; the form shows that from the start.
  if (s_.repository.getCameras().empty()) setIsDefault(true);
  co_return;
}

// ---- the fields

void CameraAddItemController::touch(const char* field) {
  // Touched fields may show their error before the first save. Only the name, the full URL and the
  // ip are recorded, as no other field is required.
  const QString f = QString::fromLatin1(field);
  if (!touched_.contains(f)) touched_ << f;
}

void CameraAddItemController::setName(const QString& v) {
  // Recorded before the change signal, so that a name the user empties shows its error in the same
  // update.
  touch("name");
  if (assign(name_, v)) emit formChanged();
}
void CameraAddItemController::setFullPath(const QString& v) {
  touch("fullPath");
  if (assign(fullPath_, v)) emit formChanged();
}
void CameraAddItemController::setIp(const QString& v) {
  touch("ip");
  if (assign(ip_, v)) emit formChanged();
}
void CameraAddItemController::setUsername(const QString& v) {
  if (assign(username_, v)) emit formChanged();
}
void CameraAddItemController::setPassword(const QString& v) {
  if (assign(password_, v)) emit formChanged();
}
void CameraAddItemController::setPort(const QString& v) {
  if (assign(port_, v)) emit formChanged();
}
void CameraAddItemController::setPath(const QString& v) {
  if (assign(path_, v)) emit formChanged();
}
void CameraAddItemController::setProtocol(const QString& v) {
  if (assign(protocol_, v)) emit formChanged();
}
void CameraAddItemController::setIsDefault(bool v) {
  if (assign(isDefault_, v)) emit formChanged();
}

QString CameraAddItemController::nameError() const {
  // No error while the field is untouched and no save was tried: a new form starts with an empty
  // name but without a complaint.
  if (!(validated_ || touched_.contains(QStringLiteral("name"))) || isFilled(name_)) return {};
  return cameraText("required") + cameraText("name");
}
QString CameraAddItemController::fullPathError() const {
  // Counts only under the custom option, so a hidden empty URL cannot block the saving of another
  // kind of camera.
  if (pathOption_ != kCustom || !(validated_ || touched_.contains(QStringLiteral("fullPath"))) || isFilled(fullPath_)) return {};
  return cameraText("required") + cameraText("url");
}
QString CameraAddItemController::ipError() const {
  if (pathOption_ != kGenerator || !(validated_ || touched_.contains(QStringLiteral("ip"))) || isFilled(ip_)) return {};
  return cameraText("required") + cameraText("ip");
}

bool CameraAddItemController::validate() {
  // From here on untouched fields show their errors too; the signal makes the view read them
  // again.
  validated_ = true;
  emit formChanged();
  // Fields the path option hides are not checked.
  return nameError().isEmpty() && fullPathError().isEmpty() && ipError().isEmpty();
}

QStringList CameraAddItemController::protocolOptions() { return {kRtsp, QStringLiteral("http")}; }

QStringList CameraAddItemController::brandOptions() {
  QStringList brands;
  for (const CameraDetails& d : CameraConfiguration::cameraList()) brands << d.brand;
  return brands;
}

void CameraAddItemController::choosePathOption(const QString& option) {
  if (option != kGenerator && option != kCustom && option != kUsb) return;
  pathOption_ = option;
  // The marker is what the stored USB camera carries as its full path. The devices are then read
  // again, as they may have changed since the form opened.
  if (option == kUsb) fullPath_ = kUsbPath;
  emit formChanged();
  if (option == kUsb && !isClosed()) launch(loadUsbCameras());
}

// Fills in the preset's connection values and leaves the ip, user name and password alone. An
// unknown brand changes nothing.
void CameraAddItemController::chooseBrand(const QString& brand) {
  for (const CameraDetails& d : CameraConfiguration::cameraList()) {
    if (d.brand != brand) continue;
    brand_ = d.brand;
    // The protocol and the port are these two whatever the preset says.
    protocol_ = kRtsp;
    port_ = kDefaultPort;
    path_ = d.path;
    emit formChanged();
    return;
  }
}

// ---- the USB cameras

ControllerTask<> CameraAddItemController::loadUsbCameras() {
  auto reading = CameraModulesUtils::obtainCameras();
  co_await reading;
  auto logging = CameraModulesUtils::logCameraDebugSnapshot(QStringLiteral("camera-add-item"));
  co_await logging;
  QStringList names;
  for (const DeviceCameraDescription& c : CameraModulesUtils::externalCameras()) names << c.name;
  usbDevices_ = names;
  // The selection is read only after the waits, so a choice made meanwhile counts. The selected
  // device wins if attached, then the stored one, then the first in the list. With devices A and B
  // attached, a selected C and a stored B, the result is B; without a stored match it is A. With
  // no device both values are emptied.
  const QString selected = selectedUsbDevice_.trimmed();
  const QString stored = usbDeviceId_.value_or(QString()).trimmed();
  if (!selected.isEmpty() && names.contains(selected)) {
    usbDeviceId_ = selected;
  } else if (!stored.isEmpty() && names.contains(stored)) {
    selectedUsbDevice_ = stored;
    usbDeviceId_ = stored;
  } else {
    selectedUsbDevice_ = names.isEmpty() ? QString() : names.first();
    usbDeviceId_ = names.isEmpty() ? std::nullopt : std::optional<QString>(names.first());
  }
  emit formChanged();
  emit previewChanged();
}

QString CameraAddItemController::getUsbDeviceLabel(const QString& deviceName) const {
  const QString shown = CameraModulesUtils::displayNameOf(deviceName);
  // The number is the position counted from one: the second attached device reads "USB 2 - " and
  // its name. A device that is not attached gets its name without a number.
  const qsizetype at = usbDevices_.indexOf(deviceName);
  if (at < 0) return shown;
  return QStringLiteral("USB ") + QString::number(at + 1) + QStringLiteral(" - ") + shown;
}

QStringList CameraAddItemController::usbDeviceLabels() const {
  QStringList labels;
  for (const QString& d : usbDevices_) labels << getUsbDeviceLabel(d);
  return labels;
}

QString CameraAddItemController::selectedUsbLabel() const {
  return selectedUsbDevice_.isEmpty() ? QString() : getUsbDeviceLabel(selectedUsbDevice_);
}

void CameraAddItemController::chooseUsbRow(int row) {
  // Rows follow the order of usbDeviceLabels, which is that of usbDevices_; a row outside the list
  // is ignored.
  if (row < 0 || row >= usbDevices_.size()) return;
  selectUsbDevice(usbDevices_.at(row));
}

void CameraAddItemController::selectUsbDevice(const std::optional<QString>& deviceName) {
  selectedUsbDevice_ = deviceName.value_or(QString());
  usbDeviceId_ = selectedUsbDevice_.isEmpty() ? std::nullopt : std::optional<QString>(selectedUsbDevice_);
  // A running webcam preview shows the previous device, so it is released and the status falls
  // back to disconnected until the next test.
  disposeWebcamController();
  isPreviewLoading_ = false;
  previewStatus_ = kDisconnected;
  emit formChanged();
  emit previewChanged();
}

ControllerTask<std::optional<QString>> CameraAddItemController::resolveUsbDeviceId() {
  // The devices are read again before use, because the chosen one may have been unplugged;
  // loadUsbCameras then falls back to another attached device. With none attached the result is
  // empty, which callers treat as a failure.
  auto loading = loadUsbCameras();
  co_await loading;
  const QString device = selectedUsbDevice_.trimmed();
  if (device.isEmpty()) co_return std::nullopt;
  usbDeviceId_ = device;
  co_return device;
}

// ---- the test preview

RtspMediaPlayer* CameraAddItemController::rtspPlayer() const {
  return rtspPlayer_ ? rtspPlayer_->videoController() : nullptr;
}

QObject* CameraAddItemController::webcamPreview() const {
  return webcamController_ ? webcamController_->previewSink() : nullptr;
}

// The password is percent-encoded, because an "@" in it would otherwise look like the end of the
// user information: "a@b!" becomes "a%40b!". Without a user name the password is left out as well.
// The path gets a leading slash only if it lacks one, so "stream1" and "/stream1" give the same
// URL.
QString CameraAddItemController::generatorUrl(const QString& protocol, const QString& username, const QString& password,
                                              const QString& ip, const QString& port, const QString& path) {
  QString user;
  if (!username.isEmpty())
    user = username + u':' + QString::fromLatin1(QUrl::toPercentEncoding(password, "!*'()")) + u'@';
  QString tail;
  if (!path.isEmpty()) tail = path.startsWith(u'/') ? path : u'/' + path;
  return protocol + QStringLiteral("://") + user + ip + u':' + port + tail;
}

QString CameraAddItemController::testUrl() const {
  if (pathOption_ == kGenerator)
    return generatorUrl(protocol_.trimmed(), username_.trimmed(), password_.trimmed(), ip_.trimmed(), port_.trimmed(),
                        path_.trimmed());
  if (pathOption_ == kCustom) return fullPath_.trimmed();
  // A USB camera has no URL; runTest handles it before asking for one.
  return {};
}

void CameraAddItemController::test() {
  if (isClosed()) return;
  launch(runTest());
}

ControllerTask<> CameraAddItemController::runTest() {
  // USB goes its own way, with a permission request and a device instead of a URL.
  if (pathOption_ == kUsb) {
    auto previewing = initializeUsbPreview();
    const bool shown = co_await previewing;
    if (shown) co_return;
    auto telling = MessageUtil::showErrorMessage(s_.dialogs, cameraText(usbDevices_.isEmpty() ? "noUsb" : "pleaseChooseUsb"));
    co_await telling;
    co_return;
  }
  const QString url = testUrl();
  if (url.isEmpty()) co_return;
  // The URL can hold the camera's password, so it is masked before it is logged.
  logger().d(QStringLiteral("Testing Camera URL: ") + RtspPlayerConfig::maskUrl(url));
  auto playing = initializePlay(url);
  co_await playing;
}

ControllerTask<> CameraAddItemController::initializePlay(QString url) {
  if (url.trimmed().isEmpty()) co_return;
  logger().d(QStringLiteral("[CAM] url=") + RtspPlayerConfig::maskUrl(url));
  // The token's identity marks this attempt; its value is not used. The callbacks hold a copy, so
  // no later token can have the same address while they can still compare it.
  auto token = std::make_shared<int>(0);
  playToken_ = token;
  isPreviewLoading_ = true;
  previewStatus_ = kDisconnected;
  emit previewChanged();
  // Comes after the new token is in place, so a late disconnect from the old player is ignored and
  // cannot change the status of the new attempt.
  disposePlayer();

  // The connection can outlive the form. The callbacks therefore go through a guarded pointer,
  // which turns null with the object and is tested before any member is read.
  QPointer<CameraAddItemController> self(this);
  auto isCurrent = [self, token] { return self && !self->closed_ && self->playToken_ == token; };
  auto onDisconnected = [self, isCurrent] {
    if (!isCurrent()) return;
    self->previewStatus_ = kDisconnected;
    emit self->previewChanged();
  };
  auto onDropped = [self] {
    if (self) ++self->disposedPlayers_;
  };
  auto opening = openTestStream(s_.connect, RtspPlayerConfig::candidateUrlsPreferMainStream(url), isCurrent,
                                onDisconnected, onDropped);
  std::shared_ptr<WindowsRtspCamera> player = co_await opening;
  // A newer test or a closed form owns the state now, and openTestStream has already disposed a
  // player it found stale.
  if (!isCurrent()) co_return;
  rtspPlayer_ = std::move(player);
  // No player means that none of the connection attempts succeeded, so loading ends with the
  // status disconnected.
  previewStatus_ = rtspPlayer_ ? kConnected : kDisconnected;
  isPreviewLoading_ = false;
  logger().d(QStringLiteral("[CAM] STATUS -> ") + previewStatus_ + QStringLiteral(" (windows)"));
  emit previewChanged();
}

ControllerTask<bool> CameraAddItemController::initializeUsbPreview() {
  // The permission comes before the device list is resolved; a refusal and a missing device end in
  // the same way, with false and no preview.
  auto asking = s_.requestCameraPermission();
  const bool granted = co_await asking;
  std::optional<QString> device;
  if (granted) {
    auto resolving = resolveUsbDeviceId();
    device = co_await resolving;
  }
  if (!device) {
    isWebcamPreview_ = false;
    isPreviewLoading_ = false;
    previewStatus_ = kDisconnected;
    emit previewChanged();
    co_return false;
  }
  // Releases the network player or the earlier webcam before the chosen device is opened.
  disposePlayer();
  usbDeviceId_ = device;
  fullPath_ = kUsbPath;
  emit formChanged();
  auto starting = initializeWebcamPreview(*device);
  const bool shown = co_await starting;
  co_return shown;
}

ControllerTask<bool> CameraAddItemController::initializeWebcamPreview(QString device) {
  const std::optional<DeviceCameraDescription> camera = CameraModulesUtils::findCameraByDeviceId(device);
  if (!camera) co_return false;
  const std::optional<CameraControllerKey> key = CameraModulesUtils::instantiateNewCameraController(*camera);
  if (!key) co_return false;
  // Stored before the wait, so that disposeWebcamController can release a camera that is still
  // starting.
  webcamKey_ = key;
  isWebcamPreview_ = true;
  isPreviewLoading_ = true;
  webcamPending_ = true;
  emit previewChanged();
  // Shared: the start may report after this form has gone.
  auto started = std::make_shared<bool>(false);
  auto initializing = CameraModulesUtils::initializeCameraController(*key, [started] { *started = true; });
  co_await initializing;
  // The key has changed or gone if another device was chosen or the preview was released during
  // the start. The fields then belong to someone else and are left untouched.
  if (!(webcamKey_ && *webcamKey_ == *key)) co_return false;
  webcamPending_ = false;
  // The wait can also end without the callback having run; then there is no controller and the
  // status is disconnected.
  webcamController_ = *started ? CameraModulesUtils::getCameraController(*key) : nullptr;
  previewStatus_ = *started ? kConnected : kDisconnected;
  isPreviewLoading_ = false;
  emit previewChanged();
  co_return *started;
}

void CameraAddItemController::disposePlayer() {
  // The member is emptied first, so a repeated call cannot dispose the same player twice.
  if (std::shared_ptr<WindowsRtspCamera> player = std::exchange(rtspPlayer_, nullptr)) {
    ++disposedPlayers_;
    // The qualified name picks the free launch instead of the controller's own member. The
    // disposal owns the player and needs nothing from the form.
    vantora::launch(disposeCamera(std::move(player)), "CameraAddItemController");
  }
  disposeWebcamController();
  if (!closed_) emit previewChanged();
}

void CameraAddItemController::disposeWebcamController() {
  // Clearing the key also tells a start still under way in initializeWebcamPreview that it has
  // been overtaken.
  const std::optional<CameraControllerKey> key = std::exchange(webcamKey_, std::nullopt);
  isWebcamPreview_ = false;
  webcamController_ = nullptr;
  webcamPending_ = false;
  if (key) vantora::launch(CameraModulesUtils::disposeCameraController(*key), "CameraAddItemController");
}

// ---- save and delete

Camera CameraAddItemController::formCamera() const {
  // Only the fields of the chosen option are copied, so an ip typed before switching to a custom
  // URL is not stored. The id and the default mark are missing here; editCamera adds them.
  Camera c;
  c.name = name_.trimmed();
  if (pathOption_ == kGenerator) {
    c.ip = ip_.trimmed();
    c.protocal = protocol_;
    c.username = username_.trimmed();
    c.password = password_.trimmed();
    c.port = port_.trimmed();
    c.path = path_.trimmed();
    // Left empty on purpose: onInit and the camera list recognise an address given in parts by its
    // empty full path.
    c.fullPath = QString();
    c.brand = brand_;
    c.sourceType = QStringLiteral("network");
  } else if (pathOption_ == kCustom) {
    c.fullPath = fullPath_.trimmed();
    c.sourceType = QStringLiteral("network");
  } else {
    c.fullPath = kUsbPath;
    c.sourceType = Camera::kExternal;
    c.deviceId = usbDeviceId_;
  }
  return c;
}

namespace {

// Where the edited camera stands in the stored list now: at its old place when that still holds it, else
// wherever it moved; none once it is gone. The list may have changed since the form opened.
std::optional<std::size_t> placeOf(const std::optional<Camera>& edited, int editIndex, const std::vector<Camera>& stored) {
  // The old index is checked against the list's length and the camera's identity. If the form
  // opened at index 2 and an earlier camera has since been deleted, the search below finds it at
  // 1.
  if (editIndex >= 0 && static_cast<std::size_t>(editIndex) < stored.size() &&
      (!edited || stored[static_cast<std::size_t>(editIndex)].isSameCamera(*edited)))
    return static_cast<std::size_t>(editIndex);
  if (!edited) return std::nullopt;
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (stored[i].isSameCamera(*edited)) return i;
  return std::nullopt;
}

}  // namespace

void CameraAddItemController::save() {
  // A save or deletion in progress blocks another, so two of them cannot overwrite each other's
  // list.
  if (isClosed() || busy_) return;
  launch(editCamera());
}

ControllerTask<> CameraAddItemController::editCamera() {
  if (!validate()) co_return;
  busy_ = true;
  // Clears the flag on every way out, early returns and exceptions included; otherwise the form
  // could neither save nor delete again.
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{busy_};
  std::optional<QString> device;
  if (pathOption_ == kUsb) {
    // Resolved again at saving, so the stored id is that of a device attached now.
    auto resolving = resolveUsbDeviceId();
    device = co_await resolving;
    if (!device) {
      auto telling = MessageUtil::showErrorMessage(s_.dialogs, cameraText("pleaseChooseUsb"));
      co_await telling;
      co_return;
    }
  }
  Camera camera = formCamera();
  if (device) camera.deviceId = device;

  // Read after the device wait. From here to the saving nothing suspends except the duplicate
  // message, which ends the attempt, so the list cannot go stale on this thread in between.
  std::vector<Json> stored = s_.repository.getCameras();
  std::vector<Camera> records;
  records.reserve(stored.size());
  for (const Json& j : stored) records.push_back(Camera::fromJson(j));
  const std::optional<std::size_t> place = isEditMode() ? placeOf(edited_, editIndex_, records) : std::nullopt;

  const QString wanted = Camera::normalizeName(camera.name);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The camera's own record is skipped, or saving it under an unchanged name would count as a
    // duplicate.
    if (place && i == *place) continue;
    if (Camera::normalizeName(records[i].name) != wanted) continue;
    auto telling = MessageUtil::showErrorMessage(s_.dialogs, LocalizationService::local().txtScaleDuplicateName());
    co_await telling;
    co_return;
  }

  // An edited camera keeps its id, even when its record has vanished and it is appended anew. A
  // new UUID is made only when there is no id to keep.
  if (place) camera.id = records[*place].id;
  else if (isEditMode() && edited_) camera.id = edited_->id;
  if (!camera.id || camera.id->isEmpty()) camera.id = QUuid::createUuid().toString(QUuid::WithoutBraces);

  bool anyDefault = false;
  for (const Camera& r : records) anyDefault = anyDefault || r.setDefault;
  if (!anyDefault) {
    camera.setDefault = true;  // the first camera, or a list without one, gets the default
  } else {
    camera.setDefault = isDefault_;
    if (isDefault_) {
      // Only one camera may be the default, so the mark is taken from all records first. With the
      // first of three as default, saving the third as default clears the first; the third's own
      // record is replaced just below.
      for (std::size_t i = 0; i < records.size(); ++i) {
        Camera r = records[i];
        r.setDefault = false;
        stored[i] = r.toJson();
      }
    }
  }
  // Replacing in place keeps the list's order; a new camera, or one no longer found, goes to the
  // end.
  if (place) stored[*place] = camera.toJson();
  else stored.push_back(camera.toJson());
  auto saving = s_.repository.saveCameras(std::move(stored));
  co_await saving;
  // Reached only once the saving has completed, so the camera list reads the new data on return.
  // If saving throws, the form stays open.
  if (s_.leave) s_.leave();
}

void CameraAddItemController::remove() {
  if (isClosed() || busy_ || !isEditMode()) return;
  launch(deleteCamera());
}

ControllerTask<> CameraAddItemController::deleteCamera() {
  // Set before the question, so no save and no second question can start while the dialog is open.
  busy_ = true;
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{busy_};
  auto asking = MessageUtil::showDeleteDataDialog(s_.dialogs);
  const bool confirmed = co_await asking;
  if (!confirmed) co_return;
  // Read after the answer, as the list may have changed while the dialog was open.
  std::vector<Json> stored = s_.repository.getCameras();
  std::vector<Camera> records;
  records.reserve(stored.size());
  for (const Json& j : stored) records.push_back(Camera::fromJson(j));
  if (const std::optional<std::size_t> place = placeOf(edited_, editIndex_, records)) {
    // records was built from stored in the same order, so the place found in one is valid in the
    // other. A camera already gone needs no saving, and the form closes all the same.
    stored.erase(stored.begin() + static_cast<std::ptrdiff_t>(*place));
    auto saving = s_.repository.saveCameras(std::move(stored));
    co_await saving;
  }
  if (s_.leave) s_.leave();
}

}  // namespace vantora
