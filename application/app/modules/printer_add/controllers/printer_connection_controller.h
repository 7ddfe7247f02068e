#pragma once
// The printer search of the printer form ("/printer-connection-new", and "/printer-connection" with connect,
// disconnect and a text test ticket per printer): one controller for both routes, on top of an open form.
// The discovery belongs to the shop session's printer state, so that it outlives these screens.
#include "app/core/controller_task.h"
#include "printer_connection/models/printer_device.h"

#include <QMetaObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace vantora {

class IPrinterState;
class PrinterAddItemController;
class PrinterManager;

class PrinterConnectionController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isBle READ isBle NOTIFY changed)
  Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
  Q_PROPERTY(bool isScanning READ isScanning NOTIFY changed)
  // One map per printer: deviceName, address, checked (the current one), canPrint.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(bool canConnect READ canConnect NOTIFY changed)
  Q_PROPERTY(bool canDisconnect READ canDisconnect NOTIFY changed)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  // The pause between a dropped link and the next step (a USB reconnect, a network ticket).
  static constexpr qint64 kLinkSettleMs = 200;
  static constexpr qint64 kConnectTimeoutMs = 5000;
  static constexpr int kPrinterPort = 9100;

  PrinterConnectionController(IPrinterState& printer, PrinterAddItemController& form, PrinterManager& manager,
                              std::function<void()> back, bool landscapeLayout, QObject* parent = nullptr);

  static QString buildKeyFromSaved(const BluetoothPrinter& printer);
  static QString buildKeyFromDiscovered(const PrinterDevice& device, PrinterType type, bool isBle);
  // "Usb" usb, "Bluetooth" bluetooth, "Ethernet" network, anything else usb.
  static PrinterType typeOf(const QString& connectionType);

  PrinterType type() const { return type_; }
  bool isBle() const { return isBle_; }
  bool isConnected() const { return connected_; }
  bool isScanning() const;
  const std::vector<BluetoothPrinter>& devices() const { return devices_; }
  QVariantList rows() const;
  bool canConnect() const;
  bool canDisconnect() const;
  bool landscapeLayout() const { return landscape_; }

  void scan(bool checkOnScan = true);
  void selectDevice(const BluetoothPrinter& printer);
  // The picked printer into the form, then its connect in the background; the form's connected flag takes
  // the connect's result.
  void connectDevice();
  // The text test ticket to the picked printer, in the background.
  void printReceiveTest();

  // The search screen's "Connect": the row becomes the picked printer and the screen closes.
  Q_INVOKABLE void connectRow(int index);
  Q_INVOKABLE void selectRow(int index);
  Q_INVOKABLE void printTestRow(int index);
  Q_INVOKABLE void connectCurrent();
  Q_INVOKABLE void disconnectCurrent();
  // Pull-down: the other search kind (BLE or not), a fresh search.
  Q_INVOKABLE void refresh();

 signals:
  void changed();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void setConnected(bool connected);
  void writeIntoForm(const BluetoothPrinter& p);
  void deviceFound(const PrinterDevice& device);
  ControllerTask<> pickRow(BluetoothPrinter row);
  bool rowIndexValid(int index) const { return index >= 0 && index < static_cast<int>(devices_.size()); }

  IPrinterState& printer_;
  PrinterAddItemController& form_;
  PrinterManager& manager_;
  std::function<void()> back_;
  bool landscape_ = false;
  PrinterType type_ = PrinterType::bluetooth;
  bool isBle_ = false;
  bool connected_ = false;
  std::vector<BluetoothPrinter> devices_;
  std::vector<QMetaObject::Connection> stateSubscriptions_;
  QMetaObject::Connection found_;
};

}  // namespace vantora
