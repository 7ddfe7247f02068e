/*
 * Keeps the picker's rows in step with the serial devices the scale service reports and passes a
 * picked device to the scale editor. The first list is read on init and later ones arrive through
 * the stream, both by way of setDevices, until onClose cancels the subscription. A pick goes from
 * connectRow to connect, which hands the device over and then runs the closing callback.
 */
#include "app/modules/weighing_serial/controllers/weighing_serial_controller.h"

#include "app/middleware/serial/usb.h"
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

namespace vantora {

WeighingSerialController::WeighingSerialController(Services services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {}

void WeighingSerialController::onInit() {
  setDevices(s_.scale.getUsbDevices());
  stream_ = s_.scale.listenUsbDevicesStream([this](const QList<UsbXDevice*>& devices) {
    if (!isClosed()) setDevices(devices);
  });
}

void WeighingSerialController::onClose() { stream_.cancel(); }

std::optional<QString> WeighingSerialController::getProductNameOf(const UsbXDevice* device) {
  if (!device) return std::nullopt;
  if (device->productName() == device->deviceName()) return device->productName();
  return device->productName() + QStringLiteral(" (") + device->deviceName() + u')';
}

// Makes one row per device in the same order, null entries included, because connectRow uses the
// row number as an index into devices_.
void WeighingSerialController::setDevices(const QList<UsbXDevice*>& devices) {
  devices_ = devices;
  std::vector<ScaleDeviceRow> rows;
  for (const UsbXDevice* device : devices_) {
    ScaleDeviceRow row;
    row.title = getProductNameOf(device).value_or(LocalizationService::local().txtScaleDeviceNoName());
    row.subtitle = device ? device->manufacturerName().value_or(QString()) : QString();
    rows.push_back(std::move(row));
  }
  rows_.setValues(std::move(rows));
}

void WeighingSerialController::connectRow(int row) {
  if (isClosed() || row < 0 || row >= devices_.size()) return;
  connect(devices_.at(row), s_.leave);
}

void WeighingSerialController::connect(UsbXDevice* device, const std::function<void()>& onDone) {
  if (!device) return;  // anything else is ignored and the picker stays
  // With no editor the pick is dropped, yet onDone still runs.
  if (s_.editor) {
    if (WeighingAddItemController* editor = s_.editor()) editor->setUsbSerialDevice(device);
  }
  if (onDone) onDone();
}

}  // namespace vantora
