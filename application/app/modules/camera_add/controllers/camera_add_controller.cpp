/*
 * Reads the saved cameras from the repository, turns each into a display card and sends the user
 * to the camera form to add or edit one. Every reading ends in setCameras, which replaces the
 * cameras and their cards together, so a card's row is also the index of its camera. Coming back
 * from the form rereads the store through reload, while pull to refresh waits a moment first and
 * keeps its own busy flag.
 */
#include "app/modules/camera_add/controllers/camera_add_controller.h"

#include "app/core/async.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/camera_add_item/models/camera_form_arguments.h"
#include "app/modules/camera_add_item/models/camera_texts.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/utils/rtsp_player_config.h"

#include <nlohmann/json.hpp>

namespace vantora {

CameraAddController::CameraAddController(ICameraToolsRepository& repository, Open open, bool landscape, QObject* parent)
    : Controller(parent), repository_(repository), open_(std::move(open)), landscape_(landscape) {}

// An empty full path means the address was entered in parts: port "554" without an ip gives
// ":554". The marker "usb" is followed by the device id, and anything else is treated as a URL.
QString CameraAddController::addressOf(const Camera& camera) {
  const QString fullPath = camera.fullPath.value_or(QString());
  if (fullPath.isEmpty()) return camera.ip.value_or(QString()) + u':' + camera.port.value_or(QString());
  if (fullPath == u"usb") return fullPath + QStringLiteral(" - ") + camera.deviceId.value_or(QString());
  // No camera password is shown.
  return RtspPlayerConfig::maskUrl(fullPath);
}

QVariantMap CameraAddController::texts() { return cameraTexts(); }

void CameraAddController::onInit() { launch(reload()); }

ControllerTask<> CameraAddController::reload() {
  // The list is built aside and handed over whole, so a record that fails to parse leaves the
  // shown cameras as they were.
  std::vector<Camera> cameras;
  for (const Json& stored : repository_.getCameras()) cameras.push_back(Camera::fromJson(stored));
  setCameras(std::move(cameras));
  co_return;
}

void CameraAddController::setCameras(std::vector<Camera> cameras) {
  cameras_ = std::move(cameras);
  std::vector<CameraCard> cards;
  cards.reserve(cameras_.size());
  for (const Camera& c : cameras_) {
    CameraCard card;
    card.name = c.name.value_or(QString());
    if (card.name.isEmpty()) card.name = QStringLiteral("-");
    card.address = addressOf(c);
    card.setDefault = c.setDefault;
    cards.push_back(std::move(card));
  }
  cards_.setValues(std::move(cards));
  emit camerasChanged();
}

void CameraAddController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

void CameraAddController::addCamera() {
  if (isClosed()) return;
  launch(openForm(QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")}}));
}

void CameraAddController::editCamera(int row) {
  // The row comes from the view and may be stale, so it is checked against the present list. It
  // travels on as the index at which the form first looks for the camera.
  if (isClosed() || row < 0 || static_cast<std::size_t>(row) >= cameras_.size()) return;
  launch(openForm(QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")},
                              {QStringLiteral("data"), QVariant::fromValue(cameras_[static_cast<std::size_t>(row)])},
                              {QStringLiteral("index"), row}}));
}

ControllerTask<> CameraAddController::openForm(QVariantMap arguments) {
  auto opening = open_(routes::kCameraAddItem, QVariant(arguments));
  co_await opening;
  // However the form was left (saved, deleted, backed out), the list is read again.
  setLoading(true);
  try {
    auto reading = reload();
    co_await reading;
  } catch (...) {
    setLoading(false);
    throw;
  }
  setLoading(false);
}

void CameraAddController::refresh() {
  if (isClosed() || isRefreshing_) return;
  // Set before the launch, so a second pull during the delay is dropped.
  isRefreshing_ = true;
  emit isRefreshingChanged();
  launch(refreshNow());
}

ControllerTask<> CameraAddController::refreshNow() {
  co_await sleepFor(kRefreshDelayMs);
  std::vector<Camera> cameras;
  try {
    for (const Json& stored : repository_.getCameras()) cameras.push_back(Camera::fromJson(stored));
  } catch (...) {
    // The flag is cleared on failure too; otherwise refresh would refuse every later pull.
    isRefreshing_ = false;
    emit isRefreshingChanged();
    throw;
  }
  isRefreshing_ = false;
  emit isRefreshingChanged();
  setCameras(std::move(cameras));
}

}  // namespace vantora
