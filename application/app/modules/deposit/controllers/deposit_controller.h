#pragma once
// The one controller of the member-system routes ("/member-system", "/deposit"): the two menus, the flag
// that a deposit action runs, the guard of the approval's passcode dialog, the saved printers and the one
// that slips go to, the slip dialog and the slips' printing, and the three writes forwarded to the deposit
// service. The read-only screens load through their own deposit service.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/result.h"
#include "app/modules/deposit/models/deposit_models.h"
#include "app/modules/deposit/views/deposit_slip_receipt.h"
#include "app/shared/models/printer_tool.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDepositService;
class IDialogs;
class INavigator;
class IPrinterState;
class IPrinterToolsRepository;
class IShopContext;
class PrinterManager;

struct DepositControllerServices {
  IDepositService& deposits;
  IDialogs& dialogs;
  INavigator& navigator;
  IPrinterToolsRepository& printerTools;
  const IShopContext& shop;      // the store name on the slips
  IPrinterState& printer;        // the print status and the printer in use, shared with every printing screen
  PrinterManager& printerManager;
  bool landscape = false;
};

class DepositController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
  Q_PROPERTY(bool isAskingPasscode READ isAskingPasscode NOTIFY isAskingPasscodeChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  // Tiles {"name", "image"} in display order; a tap goes to openMemberSystemTile/openDepositTile(index).
  Q_PROPERTY(QVariantList memberSystemMenu READ memberSystemMenu CONSTANT)
  Q_PROPERTY(QVariantList depositMenu READ depositMenu CONSTANT)
  Q_PROPERTY(QString memberSystemTitle READ memberSystemTitle CONSTANT)
  Q_PROPERTY(QString depositTitle READ depositTitle CONSTANT)
  Q_PROPERTY(QString selectedPrinterName READ selectedPrinterName NOTIFY printerToolsChanged)
  // A slip print runs: the slip dialog's veil, and the guard against a second print.
  Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)

 public:
  explicit DepositController(DepositControllerServices services, QObject* parent = nullptr);

  bool isBusy() const { return isBusy_; }
  void setIsBusy(bool value);
  bool isAskingPasscode() const { return isAskingPasscode_; }
  void setIsAskingPasscode(bool value);
  bool landscape() const { return s_.landscape; }

  QVariantList memberSystemMenu() const;
  QVariantList depositMenu() const;
  static QString memberSystemTitle() { return QStringLiteral("ระบบสมาชิก"); }
  static QString depositTitle() { return QStringLiteral("เงินฝาก"); }
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  Q_INVOKABLE void openMemberSystemTile(int index);
  Q_INVOKABLE void openDepositTile(int index);

  // The saved printers as last read, and the one slips go to (an empty record when none is saved).
  const std::vector<PrinterTool>& printerTools() const { return printerTools_; }
  const PrinterTool& selectPrinterTool() const { return selectPrinterTool_; }
  void setSelectPrinterTool(const PrinterTool& tool);
  QString selectedPrinterName() const { return selectPrinterTool_.name.value_or(QString()); }
  // Reads the saved printers and chooses the default one; an empty or unreadable list keeps the choice.
  void initSelectPrinterTool();
  bool hasPrinter() const { return !printerTools_.empty(); }

  // The slips: the printed name of the shop (its platform display name, else the default), the slip
  // dialog (its date now when none is given), the printer choice before a single print, and the print.
  QString storeName() const;
  bool isPrinting() const { return isPrinting_; }
  // Completes when the dialog has closed; its "พิมพ์" runs showSelectPrinterDialog on the slip.
  QCoro::Task<> showDepositSlipDialog(DepositSlipReceipt slip);
  Q_INVOKABLE void printSlipOnScreen();
  // The saved printers again, the default one chosen, then the picker: a printer prints with the veil,
  // "ไปเพิ่มเครื่องพิมพ์" opens "/printer-add" and reads the printers when it returns.
  ControllerTask<> showSelectPrinterDialog(std::vector<DepositSlipReceipt> slips);
  // The slips one below the other as one image with one cut, to selectPrinterTool: true when the printer
  // took the job. Failures end with their notice and print status 0.
  ControllerTask<bool> printDepositSlip(std::vector<DepositSlipReceipt> slips);
  // The day print of the approval queue: no picker, no veil, one at a time.
  void printDay(std::vector<DepositSlipReceipt> slips);

  // Forwarded unchanged: the service's Result.
  QCoro::Task<Result<DepositTransaction>> approve(qint64 transactionId, QString passcode);
  QCoro::Task<Result<Done>> reject(qint64 transactionId, std::optional<QString> note);
  QCoro::Task<Result<DepositTransaction>> staffWithdraw(qint64 customerId, double amount, QString staffSignature,
                                                       std::optional<QString> note, QString idempotencyKey);

  // A short notice at the bottom of the window; it replaces one on screen.
  Q_INVOKABLE void showSnack(const QString& title, const QString& message);

 signals:
  void isBusyChanged();
  void isAskingPasscodeChanged();
  void printerToolsChanged();
  void isPrintingChanged();

 protected:
  void onInit() override;

 private:
  struct Tile {
    QString name;
    QString image;
    std::function<void()> open;
  };
  static QVariantList entries(const std::vector<Tile>& tiles);
  void press(const std::vector<Tile>& tiles, int index);
  void setPrinterTools(std::vector<PrinterTool> tools);
  ControllerTask<> readPrinters();
  ControllerTask<> runDayPrint(std::vector<DepositSlipReceipt> slips);
  ControllerTask<> printWithLoading(std::vector<DepositSlipReceipt> slips);
  void setIsPrinting(bool value);

  DepositControllerServices s_;
  bool isBusy_ = false;
  bool isAskingPasscode_ = false;
  std::vector<PrinterTool> printerTools_;
  PrinterTool selectPrinterTool_;
  bool isPrinting_ = false;
  // The slip of the dialog on screen: held by the dialog's coroutine, so it goes when the dialog closes.
  std::weak_ptr<const DepositSlipReceipt> slipOnScreen_;
  std::vector<Tile> memberSystemTiles_;
  std::vector<Tile> depositTiles_;
};

}  // namespace vantora
