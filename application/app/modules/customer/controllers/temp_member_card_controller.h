#pragma once
// "/mrv-temp-member-card": the temporary member card of a member without a phone sign-up, drawn with the
// receipt painter; saved as a PNG into Downloads, and left by closing the sign-up flow's routes.
#include "app/core/controller_task.h"
#include "app/modules/customer/views/temp_member_card_layout.h"
#include "app/shared/models/printer_tool.h"
#include "app/shared/utils/print_status_dialog.h"
#include "printer_connection/models/printer_device.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vantora {

class ClockTimer;
class IDialogs;
class INavigator;
class IPrinterState;
class IPrinterToolsRepository;

// The card's way to the printer: painted at 2.5 (575 pixels), scaled nearest-neighbour to the paper's dots
// (no paper size: 576), flattened on white, thresholded (luma above 180 is white), the white at the bottom
// trimmed; then ESC @, the bands, five feeds and GS V 0.
QImage tempMemberCardRaster(const ReceiptLayout& printCard, const QString& paperSize);
QByteArray tempMemberCardJob(const QImage& raster);

class TempMemberCardController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool fromCustomerPage READ fromCustomerPage CONSTANT)
  Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY changedState)
  Q_PROPERTY(int revision READ revision NOTIFY changedState)
  Q_PROPERTY(double cardWidth READ cardWidth CONSTANT)
  Q_PROPERTY(double cardHeight READ cardHeight NOTIFY changedState)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  // The print status dialog's reading.
  Q_PROPERTY(QString printStatusText READ printStatusText NOTIFY printDialogChanged)
  Q_PROPERTY(bool printStatusFailed READ printStatusFailed NOTIFY printDialogChanged)
  Q_PROPERTY(bool printStatusBusy READ printStatusBusy NOTIFY printDialogChanged)
  Q_PROPERTY(bool statusDialogOpen READ statusDialogOpen NOTIFY printDialogChanged)
  Q_PROPERTY(QString currentPrinterName READ currentPrinterName NOTIFY printDialogChanged)

 public:
  static constexpr double kSaveRatio = 3;
  static constexpr qint64 kDownloadDelayMs = 1000;
  // Where the card goes: the Downloads folder by default; tests keep it in their own folder.
  using Save = std::function<QCoro::Task<QString>(QString fileName, QByteArray png)>;
  // Into Downloads under a name that overwrites nothing, the file manager showing it.
  static QCoro::Task<QString> saveToDownloads(QString fileName, QByteArray png);

  static constexpr qint64 kSuccessCloseMs = PrintStatusDialogState::kSuccessCloseMs;
  static constexpr int kNetworkTimeoutMs = 10000;

  struct PrinterLink {
    std::function<QCoro::Task<bool>(const BasePrinterInput& input, PrinterType type)> connect;
    std::function<QCoro::Task<bool>(QByteArray bytes, PrinterType type)> send;
    std::function<QCoro::Task<bool>(PrinterType type)> disconnect;
  };
  struct Services {
    IDialogs& dialogs;
    INavigator& navigator;
    IPrinterState& printer;
    IPrinterToolsRepository& printerTools;
    Save save;  // the saved path, or raises with the reason
    QString downloadLink;
    QString contactLine;
    bool landscape = false;
    PrinterLink link = {};
  };

  // `arguments`: {"tempMemberCard" (a card or its JSON map), "storeName", "fromCustomerPage",
  // "shouldCloseCustomerAddPage"}.
  TempMemberCardController(Services services, const QVariant& arguments, QObject* parent = nullptr);
  ~TempMemberCardController() override;

  const std::optional<TempMemberCard>& card() const { return card_; }
  QString storeName() const { return storeName_; }
  bool fromCustomerPage() const { return fromCustomerPage_; }
  bool shouldCloseCustomerAddPage() const { return shouldCloseCustomerAddPage_; }
  bool isDownloading() const { return isDownloading_; }
  int revision() const { return revision_; }
  bool landscapeLayout() const { return s_.landscape; }
  double cardWidth() const { return kTempMemberCardWidth; }
  double cardHeight() const { return screenCard_.height; }
  const ReceiptLayout& screenCard() const { return screenCard_; }
  ReceiptLayout printCard() const;

  // Leaves the screen: one route from the customer form; else three (the form too) or two.
  Q_INVOKABLE void closePageFlow();
  // The floating button: the download starts a second later.
  Q_INVOKABLE void requestDownload();
  ControllerTask<> downloadMemberCard();
  // The card as the PNG the download saves (empty when it cannot be drawn); runs on a worker.
  static QByteArray encodedCardPicture(ReceiptLayout card);

  // ---- printing ----
  const std::vector<PrinterTool>& printerTools() const { return printerTools_; }
  const PrinterTool& selectedPrinterTool() const { return selectedPrinterTool_; }
  QString printStatusText() const;
  bool printStatusFailed() const;
  bool printStatusBusy() const;
  bool statusDialogOpen() const { return statusDialog_.isOpen(); }
  QString currentPrinterName() const;
  Q_INVOKABLE void print() { launch(showPopUpConnectPrinter()); }
  Q_INVOKABLE void closeStatusDialogByHand();
  ControllerTask<> _initSelectPrinterTool();
  ControllerTask<> showPopUpConnectPrinter();
  ControllerTask<> showDialogLoadingPrintAndConnectPrinter();
  // Never raises: a failure is the shared status 0 (and the log line).
  QCoro::Task<> printByScreenshot(PrinterTool tool, ReceiptLayout card);

 signals:
  void changedState();
  void printDialogChanged();

 protected:
  void onInit() override;

 private:
  Services s_;
  QVariant arguments_;
  std::optional<TempMemberCard> card_;
  QString storeName_;
  bool fromCustomerPage_ = false;
  bool shouldCloseCustomerAddPage_ = false;
  bool isDownloading_ = false;
  int revision_ = 0;
  ReceiptLayout screenCard_;
  std::vector<std::unique_ptr<ClockTimer>> delays_;
  void onPrintStateChanged();
  // Touches nothing of the screen: the print runs on after it is gone.
  static QCoro::Task<> sendBytes(IPrinterState& state, PrinterLink link, QByteArray bytes, PrinterTool tool);
  void showPrinterError(const QString& reason);
  std::vector<PrinterTool> printerTools_;
  PrinterTool selectedPrinterTool_;
  PrintStatusDialogState statusDialog_{this, [this] { emit printDialogChanged(); }};
};

}  // namespace vantora
