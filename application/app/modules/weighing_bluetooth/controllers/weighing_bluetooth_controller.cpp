/*
 * Turns the scale service's device and adapter reports into list rows, and runs the connection
 * test behind a tapped row. Streams and delayed re-reads both end in setDevices, which rebuilds
 * the rows from devices_ and connectingDevice_. A tap goes through connectRow to connect, which
 * gives the device to the editor and then calls the leave callback. Stream and timer callbacks do
 * nothing once the controller is closed.
 */
#include "app/modules/weighing_bluetooth/controllers/weighing_bluetooth_controller.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/bluetooth/bluetooth.h"
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include <QDebug>

namespace vantora {

// editor_ is a QPointer, so it turns null if the editor is destroyed while a connection is still
// running.
WeighingBluetoothController::WeighingBluetoothController(Services services, QObject* parent)
    : Controller(parent), s_(std::move(services)), editor_(s_.editor) {}

WeighingBluetoothController::~WeighingBluetoothController() = default;

void WeighingBluetoothController::onInit() { launch(start()); }

ControllerTask<> WeighingBluetoothController::start() {
  IDigitalWeightScaleUtils* scale = &s_.scale;
  // Both subscriptions come before the first reads below, so a change after those reads still
  // reaches the screen.
  stream_ = scale->listenBluetoothDevicesStream([this](const QList<BluetoothXDevice*>& devices) {
    if (!isClosed()) setDevices(devices);
  });
  statusStream_ = scale->listenBluetoothStatusStream([this](bool enabled) {
    if (!isClosed()) setBluetoothEnabled(enabled);
  });
  setBluetoothEnabled(scale->isBluetoothOn());
  setDevices(scale->getBluetoothDevices());
  // Awaited last, so the list and the adapter state show without waiting for it; until the answer
  // comes, Bluetooth counts as supported.
  auto checking = scale->isBluetoothSupported();
  const bool supported = co_await checking;
  if (assign(bluetoothSupported_, supported)) emit stateChanged();
}

void WeighingBluetoothController::onClose() {
  // The waiting fetch is dropped along with both subscriptions, since each of them calls back into
  // this controller.
  stream_.cancel();
  statusStream_.cancel();
  fetchTimer_.reset();
}

std::optional<QString> WeighingBluetoothController::getName(const BluetoothXDevice* device) {
  if (!device) return std::nullopt;
  return device->platformName();
}

std::optional<QString> WeighingBluetoothController::getRemoteId(const BluetoothXDevice* device) {
  if (!device) return std::nullopt;
  return device->remoteId();
}

std::optional<bool> WeighingBluetoothController::getDeviceCurrentConnectionState(const BluetoothXDevice* device) const {
  if (!connectingDevice_) return std::nullopt;
  return device == connectingDevice_;
}

void WeighingBluetoothController::setDevices(const QList<BluetoothXDevice*>& devices) {
  devices_ = devices;
  std::vector<ScaleDeviceRow> rows;
  for (const BluetoothXDevice* device : devices_) {
    ScaleDeviceRow row;
    row.title = getName(device).value_or(QString());
    row.subtitle = getRemoteId(device).value_or(QString());
    row.connecting = getDeviceCurrentConnectionState(device).value_or(false);
    rows.push_back(std::move(row));
  }
  // Rows are copies made in the order of devices_, which is what lets connectRow use a row number
  // as an index into that list.
  rows_.setValues(std::move(rows));
}

void WeighingBluetoothController::setBluetoothEnabled(bool enabled) {
  if (assign(bluetoothEnabled_, enabled)) emit stateChanged();
}

void WeighingBluetoothController::setConnectingDevice(BluetoothXDevice* device) {
  if (!assign(connectingDevice_, device)) return;
  // The connecting mark is stored inside each row, so the rows must be rebuilt when the device
  // changes.
  setDevices(devices_);
  emit stateChanged();
}

void WeighingBluetoothController::fetchDevices() {
  if (isClosed()) return;
  setBluetoothEnabled(s_.scale.isBluetoothOn());
  // Dropping the waiting timer first means that repeated calls lead to one re-read, 100 ms after
  // the last call.
  fetchTimer_.reset();
  fetchTimer_ = Clock::instance().startTimer(kFetchDelayMs, [this] {
    if (isClosed()) return;
    setDevices(s_.scale.getBluetoothDevices());
    if (assign(isRefreshing_, false)) emit stateChanged();
  }, this);
}

void WeighingBluetoothController::refresh() {
  if (isClosed() || isRefreshing_) return;
  // Set before the launch so that a second pull is ignored; the timer in fetchDevices clears it,
  // about 1100 ms later (1000 + 100).
  isRefreshing_ = true;
  emit stateChanged();
  launch(refreshNow());
}

ControllerTask<> WeighingBluetoothController::refreshNow() {
  co_await sleepFor(kRefreshDelayMs);
  fetchDevices();
}

void WeighingBluetoothController::connectRow(int row) {
  if (isClosed() || isConnecting() || row < 0 || row >= devices_.size()) return;
  launch(connect(devices_.at(row), s_.leave));
}

ControllerTask<> WeighingBluetoothController::connect(BluetoothXDevice* device, std::function<void()> onDone) {
  if (!device) {
    qDebug().noquote() << "Device is not BluetoothXDevice: null";
    co_return;
  }
  setConnectingDevice(device);
  // Shared with the callback, so the string stays valid however long the request keeps that
  // callback; it stays empty if no service is reported.
  auto serviceUuid = std::make_shared<QString>();
  BluetoothConnectRequest request;
  request.platformName = device->platformName();
  request.remoteId = device->remoteId();
  request.onUuidsObtained = [serviceUuid](const QString& service, const QString&) { *serviceUuid = service; };
  auto connecting = s_.scale.connectWithBluetoothIdentifier(request);
  BluetoothXDevice* connected = co_await connecting;
  // Cleared before the result is checked, because connectRow refuses taps while a device is
  // connecting and a failed attempt must be repeatable.
  setConnectingDevice(nullptr);
  if (connected != device) co_return;  // the picker stays; the user may try again
  if (editor_) editor_->setBluetoothDevice(device->remoteId(), device->platformName(), *serviceUuid);
  if (onDone) onDone();
}

}  // namespace vantora
