#pragma once
// The BLE device picker ("/weighing-bluetooth"): the devices the BLE backend reports, the adapter's
// state, and a connection test of the chosen device before it is handed to the scale editor.
#include "app/core/broadcast.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/weighing_serial/models/scale_device_row.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class BluetoothXDevice;
class ClockTimer;
class IDigitalWeightScaleUtils;
class WeighingAddItemController;

class WeighingBluetoothController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* devices READ devices CONSTANT)
  Q_PROPERTY(bool isBluetoothSupported READ isBluetoothSupported NOTIFY stateChanged)
  Q_PROPERTY(bool isBluetoothTurnedOn READ isBluetoothTurnedOn NOTIFY stateChanged)
  Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY stateChanged)

 public:
  static constexpr qint64 kFetchDelayMs = 100;
  static constexpr qint64 kRefreshDelayMs = 1000;
  struct Services {
    IDigitalWeightScaleUtils& scale;
    WeighingAddItemController* editor = nullptr;  // looked up when the picker is built
    std::function<void()> leave = {};
    bool mockBackends = false;  // the development fakes: Bluetooth always counts as on
    bool landscapeLayout = false;
  };
  explicit WeighingBluetoothController(Services services, QObject* parent = nullptr);
  ~WeighingBluetoothController() override;

  ValueListModelBase* devices() { return &rows_; }
  const QList<BluetoothXDevice*>& deviceList() const { return devices_; }
  const std::vector<ScaleDeviceRow>& rows() const { return rows_.values(); }
  bool isBluetoothSupported() const { return bluetoothSupported_; }
  bool isBluetoothTurnedOn() const { return bluetoothEnabled_ || s_.mockBackends; }
  bool isConnecting() const { return connectingDevice_ != nullptr; }
  bool landscapeLayout() const { return s_.landscapeLayout; }
  bool isRefreshing() const { return isRefreshing_; }
  BluetoothXDevice* connectingDevice() const { return connectingDevice_; }

  static std::optional<QString> getName(const BluetoothXDevice* device);
  static std::optional<QString> getRemoteId(const BluetoothXDevice* device);
  // None while nothing connects; else whether this is the device being connected.
  std::optional<bool> getDeviceCurrentConnectionState(const BluetoothXDevice* device) const;

  // Re-reads the adapter state, and the list 100 ms later (a newer request replaces a waiting one).
  Q_INVOKABLE void fetchDevices();
  // Pull to refresh: a second, then fetchDevices, whose re-read ends the indicator.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void connectRow(int row);
  ControllerTask<> connect(BluetoothXDevice* device, std::function<void()> onDone);

 signals:
  void stateChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  ControllerTask<> start();
  ControllerTask<> refreshNow();
  void setDevices(const QList<BluetoothXDevice*>& devices);
  void setBluetoothEnabled(bool enabled);
  void setConnectingDevice(BluetoothXDevice* device);

  Services s_;
  QPointer<WeighingAddItemController> editor_;
  QList<BluetoothXDevice*> devices_;
  ValueListModel<ScaleDeviceRow> rows_;
  bool bluetoothEnabled_ = false;
  bool bluetoothSupported_ = true;
  bool isRefreshing_ = false;
  BluetoothXDevice* connectingDevice_ = nullptr;
  std::unique_ptr<ClockTimer> fetchTimer_;
  StreamSubscription stream_;
  StreamSubscription statusStream_;
};

}  // namespace vantora
