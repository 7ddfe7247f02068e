// The card's print button: the printer choice, the status dialog on the run's print status and countdown,
// and the card's raster job over the printer layer.
#include "app/modules/customer/controllers/temp_member_card_controller.h"

#include "app/shared/utils/print_status.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"

#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace vantora {

namespace {

// Builds the input that sendBytes hands to connect. Optional fields the saved printer lacks become
// empty strings or false instead of raising, except the USB ids, which are passed on as they are.
// Connection types other than network and USB take the Bluetooth branch.
std::unique_ptr<BasePrinterInput> connectionInput(const PrinterTool& tool) {
  switch (printerTypeOf(tool.connectionType)) {
    case PrinterType::network:
      return std::make_unique<TcpPrinterInput>(tool.address.value_or(QString()), 9100,
                                               TempMemberCardController::kNetworkTimeoutMs);
    case PrinterType::usb: {
      auto usb = std::make_unique<UsbPrinterInput>();
      usb->name = tool.deviceName.value_or(QString());
      usb->vendorId = tool.vendorId;
      usb->productId = tool.productId;
      return usb;
    }
    default:
      return std::make_unique<BluetoothPrinterInput>(tool.address.value_or(QString()), tool.deviceName.value_or(QString()),
                                                     tool.isBle.value_or(false));
  }
}

}  // namespace

// The order of steps matters: flattening comes before the threshold so that transparent pixels are
// judged as white, and trimming comes last because it looks for rows that are already pure white.
// A card that cannot be painted raises, which printByScreenshot turns into status 0.
QImage tempMemberCardRaster(const ReceiptLayout& printCard, const QString& paperSize) {
  const QImage painted = paintReceipt(printCard, kReceiptCaptureRatio);
  if (painted.isNull()) throw std::runtime_error("the card could not be drawn");
  const int dots = escpos::rasterWidthDots(paperSize);
  const QImage scaled = painted.scaledToWidth(dots, Qt::FastTransformation);
  return PrinterUtil::trimBottomWhite(PrinterUtil::applyThreshold(PrinterUtil::flattenOnWhite(scaled)));
}

QByteArray tempMemberCardJob(const QImage& raster) {
  return QByteArray("\x1B\x40", 2) + escpos::encodeRaster(raster, false) + escpos::cutSequence();
}

// Reads the saved printers again and resets the choice to the default one, so a printer picked for
// an earlier print is not kept once this has run with printers saved.
ControllerTask<> TempMemberCardController::_initSelectPrinterTool() {
  auto reading = s_.printerTools.getPrinterTools();
  const Json list = co_await reading;
  std::vector<PrinterTool> tools;
  if (list.is_array()) {
    for (const Json& entry : list) {
      // Caught per entry, so one unreadable record costs only itself: of three entries with a bad
      // second one, the first and third are kept.
      try {
        tools.push_back(PrinterTool::fromJson(entry));
      } catch (const std::exception& e) {
        logger().w(QStringLiteral("A saved printer was skipped: ") + QString::fromUtf8(e.what()));
      }
    }
  }
  // A reply that is not an array, or one whose entries were all skipped, ends here too. The
  // dereference below therefore runs only with at least one printer in the list.
  if (tools.empty()) co_return;  // nothing saved: the list and the choice stay
  printerTools_ = std::move(tools);
  selectedPrinterTool_ = *defaultPrinterTool(printerTools_);
}

// The way from the print button to the run: read the printers, ask for one, then show the status
// dialog and print. The index that comes back refers to printerTools_, so the rows must stay in
// the same order as that list.
ControllerTask<> TempMemberCardController::showPopUpConnectPrinter() {
  auto choosing = _initSelectPrinterTool();
  co_await choosing;
  QVariantList rows;
  // Stays -1 when no row equals the chosen printer; among equal entries the first is marked.
  int selected = -1;
  for (std::size_t i = 0; i < printerTools_.size(); ++i) {
    rows << printerPickerRow(printerTools_[i]);
    if (selected < 0 && printerTools_[i] == selectedPrinterTool_) selected = int(i);
  }
  auto asking = s_.dialogs.open(QStringLiteral("PrinterPicker"), {{QStringLiteral("printers"), rows},
                                                                  {QStringLiteral("selectedIndex"), selected},
                                                                  {QStringLiteral("landscape"), s_.landscape}});
  const QVariant answer = co_await asking;
  // No answer means the picker was left without a choice, and nothing is printed.
  if (!answer.isValid() || answer.isNull()) co_return;
  logger().d(QStringLiteral("on ok press"));
  // With no printer saved, an answer leads to the form for adding one. The list is read again
  // afterwards, but the run ends there: printing takes another press of the button.
  if (printerTools_.empty()) {
    s_.navigator.popUntil({routes::kMrvTempMemberCard});
    auto adding = s_.navigator.toNamed(routes::kPrinterAdd, {});
    co_await adding;
    auto again = _initSelectPrinterTool();
    co_await again;
    co_return;
  }
  bool ok = false;
  const int index = answer.toInt(&ok);
  // An answer that is no number or lies outside the list keeps the default choice: with three
  // printers, 0 to 2 select and 3 changes nothing.
  if (ok && index >= 0 && index < int(printerTools_.size())) selectedPrinterTool_ = printerTools_[std::size_t(index)];
  logger().d(QStringLiteral("printer length: %1").arg(printerTools_.size()));
  auto printing = showDialogLoadingPrintAndConnectPrinter();
  co_await printing;
}

ControllerTask<> TempMemberCardController::showDialogLoadingPrintAndConnectPrinter() {
  IPrinterState& state = s_.printer;
  // The connection is made at each print; the unique flag keeps it single, so one status change is
  // not handled twice after a second print. It works only with a member function as the slot, not
  // with a lambda.
  connect(&state, &IPrinterState::changed, this, &TempMemberCardController::onPrintStateChanged, Qt::UniqueConnection);
  state.startCountdown();
  // The number stands for this opening of the dialog. It is captured for the moment the dialog
  // ends, so that closeIf can tell this opening from a later one.
  const int generation = statusDialog_.open();
  auto showing = s_.dialogs.open(QStringLiteral("PrintStatus"), {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)},
                                                                 {QStringLiteral("landscape"), s_.landscape}});
  // Launched rather than awaited: the dialog's task ends only when the dialog does, and waiting
  // for it here would hold back the print.
  launch(std::move(showing), [this, generation](const QVariant&) { statusDialog_.closeIf(generation); });
  logger().d(QStringLiteral("Dialog shown ---"));
  // Hands over the status as it is now, since the dialog has just opened and no change may have
  // been signalled yet.
  onPrintStateChanged();
  auto printing = printByScreenshot(selectedPrinterTool_, printCard());
  co_await printing;
}

// The printer and the layout are taken by value, so the coroutine owns them across its awaits,
// whatever happens to the controller's own choice meanwhile.
QCoro::Task<> TempMemberCardController::printByScreenshot(PrinterTool tool, ReceiptLayout card) {
  logger().d(QStringLiteral("----- printByScreenshot() -------"));
  // The shared state and the link outlive the screen: nothing of `this` is read after the first await.
  IPrinterState* state = &s_.printer;
  const PrinterLink link = s_.link;
  if (!state) co_return;
  QByteArray job;
  try {
    // The chosen printer becomes the current one; the one before is let go first.
    if (const std::optional<BluetoothPrinter> before = state->currentPrinter()) {
      if (link.disconnect) {
        // The result is not looked at: a printer that does not let go does not stop the new print.
        // Only an exception does, through the catch below.
        auto leaving = link.disconnect(before->printerType);
        co_await leaving;
      }
    }
    BluetoothPrinter current;
    current.deviceName = tool.deviceName.value_or(QString());
    current.address = tool.address.value_or(QString());
    current.vendorId = tool.vendorId;
    current.productId = tool.productId;
    current.isBle = tool.isBle;
    current.printerType = printerTypeOf(tool.connectionType);
    // Set before the job is encoded, because sendBytes does nothing without a current printer.
    state->setCurrentPrinter(current);
    logger().d(QStringLiteral("Current Printer: %1 %2 %3 %4 %5 %6")
                   .arg(current.deviceName)
                   .arg(int(current.printerType))
                   .arg(current.address)
                   .arg(current.isBle.value_or(false) ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(current.vendorId.value_or(QStringLiteral("null")))
                   .arg(current.productId.value_or(QStringLiteral("null"))));
    // Drawn and encoded off the GUI thread.
    const QString paper = tool.paperSize.value_or(QString());
    // The worker gets its own copy of the paper size and the layout by move, so the drawing reads
    // nothing of the controller from the other thread.
    Worker<QByteArray, ReceiptLayout> encoding(
        [paper](ReceiptLayout layout) { return tempMemberCardJob(tempMemberCardRaster(layout, paper)); }, std::move(card));
    auto running = encoding.run();
    job = co_await running;
  } catch (const std::exception& e) {
    // Before the send: the status fails and the countdown goes on to its end.
    state->setPrintStatus(0);
    logger().d(QStringLiteral("Failed to print: ") + QString::fromUtf8(e.what()));
    co_return;
  }
  auto sending = sendBytes(*state, link, std::move(job), tool);
  co_await sending;
  logger().d(QStringLiteral("----- printByScreenshot() DONE -------"));
}

// Moves the status from 1 (connecting) to 2 (sending) and 3 (done), or to 0 on a failure. Each end
// after status 1 also stops the countdown, unlike a failure while the job is still being prepared.
QCoro::Task<> TempMemberCardController::sendBytes(IPrinterState& state, PrinterLink link, QByteArray bytes,
                                                  PrinterTool tool) {
  // The shared state outlives this screen: the print ends with its status even after the screen is gone.
  if (!state.currentPrinter() || !link.connect || !link.send) co_return;
  state.setPrintStatus(1);
  const PrinterType type = printerTypeOf(tool.connectionType);
  try {
    // Held in the coroutine until the end of the block, since connect takes the input by reference
    // and may still read it while it is awaited.
    const std::unique_ptr<BasePrinterInput> input = connectionInput(tool);
    auto connecting = link.connect(*input, type);
    if (!co_await connecting) {
      state.setPrintStatus(0);
      state.stopCountdown();
      logger().d(QStringLiteral("Printing failed: Failed to connect printer"));
      co_return;
    }
    state.setPrintStatus(2);
    // The bytes are moved away here, so this coroutine can send them only once.
    auto sending = link.send(std::move(bytes), type);
    if (!co_await sending) {
      state.setPrintStatus(0);
      state.stopCountdown();
      logger().d(QStringLiteral("Printing failed: Printing failed: No response from printer"));
      co_return;
    }
    state.setPrintStatus(3);
    state.stopCountdown();
    logger().d(QStringLiteral("Printing complete"));
  } catch (const std::exception& e) {
    state.setPrintStatus(0);
    state.stopCountdown();
    logger().d(QStringLiteral("Printing failed: ") + QString::fromUtf8(e.what()));
  }
}

QString TempMemberCardController::currentPrinterName() const {
  if (const std::optional<BluetoothPrinter> current = s_.printer.currentPrinter()) return current->deviceName;
  return {};
}

// This and the two readings below ask the shared state each time and keep no copy, so they cannot
// differ from one another.
QString TempMemberCardController::printStatusText() const { return printStatusDialogText(s_.printer.printStatus()); }

bool TempMemberCardController::printStatusFailed() const { return isPrintStatusFailed(s_.printer.printStatus()); }

bool TempMemberCardController::printStatusBusy() const { return isPrintStatusBusy(s_.printer.printStatus()); }

// Carries each change of the shared state to the dialog's own state, whose callback emits
// printDialogChanged for the bound properties.
void TempMemberCardController::onPrintStateChanged() { statusDialog_.statusChanged(s_.printer.printStatus()); }

void TempMemberCardController::closeStatusDialogByHand() { statusDialog_.closeByHand(); }

}  // namespace vantora
