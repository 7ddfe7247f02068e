// The cameras offered on the weighing screen and the device pickers of both layouts.
#include "app/modules/weighing/controllers/weighing_controller.h"

#include "app/modules/weighing/controllers/device_picker.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/device_cameras.h"
#include "app/shared/models/weighing_tool.h"

#include <nlohmann/json.hpp>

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
}

}  // namespace vantora
