#pragma once
// The receipt print engine of a bill summary: the ordered registries of the areas that print, the job that
// turns them into one ESC/POS stream (copies, payment bills, cuts, the drawer pulse) and its send through
// the printer connection layer. The areas are drawn by a renderer (the receipt layout) that hands over one
// image per area; scaling, thresholding and encoding run on a worker.
#include "app/shared/models/printer_tool.h"
#include "printer_connection/models/printer_device.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vantora {

class KeyValueContainer;
class PrinterManager;

// Draws one print area, by the key that the engine gave the layout, at 2.5 device pixels per logical
// pixel. Throws when the area is not laid out or cannot be drawn.
class PrintAreaRenderer {
 public:
  virtual ~PrintAreaRenderer() = default;
  virtual QImage renderPrintArea(const QString& key) = 0;
  // What draws the area later, off the GUI thread; called on the GUI thread, it takes what the drawing
  // needs. By default the area is drawn at once and the picture handed on.
  virtual std::function<QImage()> prepareArea(const QString& key) {
    QImage image = renderPrintArea(key);
    return [image] { return image; };
  }
};

class ReceiptPrintEngine : public QObject {
  Q_OBJECT
  // 0 failed, 1 started, 2 connected, 3 printed, 4 timed out (the countdown's).
  Q_PROPERTY(int printStatus READ printStatus NOTIFY printStatusChanged)

 public:
  static constexpr qint64 kDisconnectSettleMs = 200;
  static constexpr qint64 kReconnectPauseMs = 2000;
  static constexpr qint64 kNetworkConnectTimeoutMs = 10000;

  ReceiptPrintEngine(PrinterManager& manager, KeyValueContainer& store, PrintAreaRenderer* renderer,
                     QObject* parent = nullptr);

  // The key of a receipt area (a bill id, "nullReportId", "merged_bill", "unspecified_product"), made on
  // first request; the print order is the order of first requests.
  QString getPrintingAreaWidgetKey(const QString& id);
  // The same for payment bills ("Kestrel pay"), printed once after the receipts.
  QString getPaymentBillPrintingAreaWidgetKeyList(const QString& name);
  const std::vector<std::pair<QString, QString>>& printingAreaWidgetKeys() const { return receiptKeys_; }
  const std::vector<std::pair<QString, QString>>& paymentBillPrintingAreaWidgetKeys() const { return paymentKeys_; }

  std::vector<PrinterTool> printerTools;
  PrinterTool selectedPrinterTool;
  QString countPrint;      // from the bill settings: "NO_COPY" or "PLUS_COPY"
  QString countPrintType;  // re-read from "countPrintType" at every print

  // The drawer opens when one of the bill's current payment methods is called "cash" in English, in any case.
  static bool shouldOpenCashDrawer(const std::vector<std::optional<QString>>& englishNames);
  // "Usb", "Bluetooth", "Ethernet"; anything else is USB.
  static PrinterType printerTypeOf(const std::optional<QString>& connectionType);

  // Makes the selected printer the current one, builds the job and hands it to the send, which goes on by
  // itself. False when the job could not be built (status 0, a crash-log entry); nothing is sent then.
  QCoro::Task<bool> connectPrinter(bool openCashDrawer);
  // Builds the job without sending it (what connectPrinter hands on, before the final cut).
  QCoro::Task<QByteArray> composeJob(bool openCashDrawer);

  int printStatus() const { return printStatus_; }
  void setPrintStatus(int status);
  const std::optional<BluetoothPrinter>& currentPrinter() const { return currentPrinter_; }
  void setCurrentPrinter(std::optional<BluetoothPrinter> printer) { currentPrinter_ = std::move(printer); }
  bool isSending() const { return sending_; }
  // The countdown of the status dialog; success and failure stop it.
  std::function<void()> stopCountdown;

  void showPrinterError(const QString& reason);

 signals:
  void printStatusChanged(int status);
  // The send step has ended, whatever its outcome.
  void printFinished(int status);

 private:
  QCoro::Task<> print(QByteArray job);
  QCoro::Task<> sendJob(QByteArray job);
  QString keyFor(std::vector<std::pair<QString, QString>>& registry, const QString& prefix, const QString& id);

  PrinterManager& manager_;
  KeyValueContainer& store_;
  PrintAreaRenderer* renderer_;
  std::vector<std::pair<QString, QString>> receiptKeys_;
  std::vector<std::pair<QString, QString>> paymentKeys_;
  std::optional<BluetoothPrinter> currentPrinter_;
  int printStatus_ = 0;
  bool sending_ = false;
};

}  // namespace vantora
