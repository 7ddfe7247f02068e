#pragma once
// The printer form ("/printer-add-item"): adds one saved printer or edits, deletes one, keeping at most one
// default among them. The device picker writes the chosen device back into this controller; the printers'
// shared state (the picked printer, the connected flag, the running discovery) lives in the shop session.
// Its test print sends a fixed Thai sample to the printer the form describes, saved or not, with a progress
// dialog that closes by itself once the print has ended.
#include "app/core/controller_task.h"
#include "app/modules/shop_session/print_countdown.h"
#include "app/shared/models/printer_tool.h"
#include "printer_connection/models/printer_device.h"

#include <QByteArray>

#include <QMetaObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace vantora {

class ClockTimer;
class IDialogs;
class IPrinterState;
class IPrinterToolsRepository;

// What a connect of the test print takes, by the printer's type.
using PrinterInput = std::variant<TcpPrinterInput, UsbPrinterInput, BluetoothPrinterInput>;

struct PrinterAddItemServices {
  IPrinterToolsRepository& repository;
  IDialogs& dialogs;
  IPrinterState& printer;
  QVariant arguments;
  // Closes the form.
  std::function<void()> leave = {};
  // Opens a route and completes when it closed.
  std::function<QCoro::Task<>(QString)> open = {};
  // Listens to the USB connector's state; the connection is kept in the printer state.
  std::function<QMetaObject::Connection(QObject*)> subscribeUsbStatus = {};
  std::function<QCoro::Task<bool>(PrinterType)> disconnect = {};
  // The test print's link: one connect attempt, then the job.
  std::function<QCoro::Task<bool>(PrinterInput, PrinterType)> connect = {};
  std::function<QCoro::Task<bool>(QByteArray, PrinterType)> send = {};
  bool landscapeLayout = false;
};

class PrinterAddItemController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString mode READ mode CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
  Q_PROPERTY(QStringList connectionTypes READ connectionTypes NOTIFY formChanged)
  Q_PROPERTY(QString connectionType READ connectionType NOTIFY formChanged)
  Q_PROPERTY(bool detailsVisible READ detailsVisible NOTIFY formChanged)
  Q_PROPERTY(QStringList paperSizes READ paperSizes CONSTANT)
  Q_PROPERTY(QString paperSize READ paperSize NOTIFY formChanged)
  Q_PROPERTY(QString addressText READ addressText WRITE setAddressText NOTIFY formChanged)
  Q_PROPERTY(QString addressLabel READ addressLabel NOTIFY formChanged)
  Q_PROPERTY(bool searchVisible READ searchVisible NOTIFY formChanged)
  Q_PROPERTY(bool setDefault READ setDefault WRITE setSetDefault NOTIFY formChanged)
  Q_PROPERTY(bool isPrinterConnected READ isPrinterConnected NOTIFY printerChanged)
  Q_PROPERTY(bool deleteVisible READ deleteVisible CONSTANT)
  Q_PROPERTY(bool isSaveEnabled READ isSaveEnabled NOTIFY formChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY formChanged)
  Q_PROPERTY(QString deviceName READ deviceName NOTIFY formChanged)
  Q_PROPERTY(QString testPrintIcon READ getIcon NOTIFY formChanged)
  Q_PROPERTY(int printStatus READ printStatus NOTIFY testPrintChanged)
  Q_PROPERTY(int countdown READ countdown NOTIFY testPrintChanged)
  Q_PROPERTY(bool testPrintBusy READ testPrintBusy NOTIFY testPrintChanged)
  Q_PROPERTY(bool testDialogOpen READ testDialogOpen NOTIFY testPrintChanged)

 public:
  static constexpr int kNameMaxLength = 30;
  // The test print's dialog closes here unless the print is still connecting or sending.
  static constexpr qint64 kDialogCheckMs = 5000;
  static constexpr qint64 kConnectTimeoutMs = 5000;

  explicit PrinterAddItemController(PrinterAddItemServices services, QObject* parent = nullptr);
  ~PrinterAddItemController() override;

  QString mode() const { return mode_; }
  bool isEditMode() const { return mode_ == u"edit"; }
  int index() const { return index_; }
  QString title() const;
  bool landscapeLayout() const { return s_.landscapeLayout; }
  QString name() const { return name_; }
  void setName(const QString& name);
  QString nameError() const;
  QStringList connectionTypes() const { return connectionTypes_; }
  QString connectionType() const { return connectionType_; }
  bool detailsVisible() const { return !connectionType_.isEmpty(); }
  QStringList paperSizes() const;
  QString paperSize() const { return paperSize_; }
  QString addressText() const { return addressText_; }
  void setAddressText(const QString& text);
  QString addressLabel() const;
  bool searchVisible() const { return detailsVisible() && connectionType_ != u"Ethernet"; }
  bool setDefault() const { return setDefault_; }
  void setSetDefault(bool value);
  bool isPrinterConnected() const;
  bool deleteVisible() const { return isEditMode(); }
  bool isSaveEnabled() const { return !name_.isEmpty() && !connectionType_.isEmpty(); }
  bool isLoading() const { return loading_; }
  QString deviceName() const { return deviceName_; }
  QString address() const { return address_; }
  QString productId() const { return productId_; }
  QString vendorId() const { return vendorId_; }
  bool isBle() const { return isBle_; }
  void setIsBle(bool isBle) { isBle_ = isBle; }
  // 0 idle or failed, 1 connecting, 2 sending, 3 printed, 4 timed out; the seconds left of the countdown.
  int printStatus() const { return countdown_.status(); }
  int countdown() const { return countdown_.seconds(); }
  bool testPrintBusy() const { return printStatus() == 1 || printStatus() == 2; }
  bool testDialogOpen() const { return testDialogOpen_; }
  // The dialog's device icon: "bluetooth", "usb", or none.
  QString getIcon() const;
  // Every printer the running discovery found, for a search screen opened again meanwhile.
  std::vector<BluetoothPrinter>& discoveredPrinters() { return discovered_; }

  Q_INVOKABLE void chooseConnectionType(const QString& type);
  Q_INVOKABLE void choosePaperSize(const QString& size);
  // The choices in a bottom sheet: "connectionType" or "paperSize".
  Q_INVOKABLE void openOptions(const QString& field);
  // The device picker; the form shows what it picked once it closed.
  Q_INVOKABLE void connectPrinter();
  Q_INVOKABLE void save();
  Q_INVOKABLE void remove();
  // "Print Test": the dialog, the countdown, then the sample to the form's printer.
  Q_INVOKABLE void showDialogLoadingPrintAndConnectPrinter();
  // The dialog's X: the dialog goes, the print goes on, and no later close happens.
  Q_INVOKABLE void closeTestDialogByHand();

  // The picker's choice: the device and the address field's text (a USB printer's name, else its address).
  void setPickedDevice(const QString& deviceName, const QString& address, const QString& productId,
                       const QString& vendorId, bool autoConnect, bool isBle, const QString& addressText);

  PrinterTool buildTool() const;
  ControllerTask<> setDefaultDevice();
  ControllerTask<> editPrinterTool();
  ControllerTask<> deletePrinterTool();
  ControllerTask<> runTestPrint();
  // The form's printer made the current one (the one before disconnected), then the test job started.
  ControllerTask<> connectTestPrinter();
  void printReceiveTest();
  ControllerTask<> printEscPos(QByteArray job);
  void showPrinterError(const QString& message);

 signals:
  void formChanged();
  void printerChanged();
  void testPrintChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void loadArguments();
  // The edited position names a stored record.
  bool indexInList(const Json& stored) const;
  ControllerTask<> showEntryMissing();
  // Closes the dialog of test `generation` if it is still open: at most once, whoever asks.
  void closeTestDialog(int generation);

  PrinterAddItemServices s_;
  QString mode_ = QStringLiteral("add");
  int index_ = -1;
  QString name_;
  bool nameTouched_ = false;
  QStringList connectionTypes_{QStringLiteral("Ethernet"), QStringLiteral("Bluetooth")};
  QString connectionType_;
  QString paperSize_ = QStringLiteral("80mm");
  QString addressText_;
  QString deviceName_;
  QString address_;
  QString productId_;
  QString vendorId_;
  bool isBle_ = false;
  bool autoConnect_ = false;
  bool setDefault_ = false;
  bool loading_ = false;
  std::vector<BluetoothPrinter> discovered_;
  PrintCountdown countdown_;
  bool testDialogOpen_ = false;
  int testGeneration_ = 0;
  std::unique_ptr<ClockTimer> dialogCheck_;
};

}  // namespace vantora
