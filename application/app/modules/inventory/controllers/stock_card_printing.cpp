// The stock card's print button: the printer choice, the status dialog on the run's print status and
// countdown, and the job of StockCardPrinter.
#include "app/modules/inventory/controllers/inventory_controller.h"

#include "app/shared/utils/print_status.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/utils/receipt_paint.h"

#include <QVariantMap>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// Only the name falls back to "-", so that each row has something to show; the other texts are
// left empty when missing.
QVariantMap printerRow(const PrinterTool& tool) {
  return {{QStringLiteral("name"), tool.name.value_or(QStringLiteral("-"))},
          {QStringLiteral("isDefault"), tool.isDefault()},
          {QStringLiteral("connectionType"), tool.connectionType.value_or(QString())},
          {QStringLiteral("address"), tool.address.value_or(QString())},
          {QStringLiteral("paperSize"), tool.paperSize.value_or(QString())}};
}

}  // namespace

// Reads the saved printers, then replaces the list and sets the selection back to the default one.
// Without a repository, or when no entry can be read, both stay as they were.
ControllerTask<> InventoryController::_initSelectPrinterTool() {
  if (!s_.printerTools) co_return;
  auto reading = s_.printerTools->getPrinterTools();
  const Json list = co_await reading;
  std::vector<PrinterTool> tools;
  if (list.is_array()) {
    for (const Json& entry : list) {
      // Caught for each entry, so a damaged one costs only itself and the rest of the list is
      // still read.
      try {
        tools.push_back(PrinterTool::fromJson(entry));
      } catch (const std::exception& e) {
        logger().w(QStringLiteral("A saved printer was skipped: ") + QString::fromUtf8(e.what()));
      }
    }
  }
  // An empty list keeps what was read last time.
  if (tools.empty()) co_return;
  printerToolList_ = std::move(tools);
  // The result is dereferenced without a test, so the return on an empty list has to stay ahead of
  // this line.
  selectedPrinterTool_ = *defaultPrinterTool(printerToolList_);
}

// Reads the printers afresh, asks for one and prints on it. Since the reading resets the
// selection, the picker opens with the default printer marked whenever printers were read.
ControllerTask<> InventoryController::showPopUpConnectPrinter() {
  auto choosing = _initSelectPrinterTool();
  co_await choosing;
  QVariantList rows;
  int selected = -1;
  for (std::size_t i = 0; i < printerToolList_.size(); ++i) {
    rows << printerRow(printerToolList_[i]);
    // The first match wins when two saved printers are equal; -1 stays when none matches.
    if (selected < 0 && printerToolList_[i] == selectedPrinterTool_) selected = int(i);
  }
  auto asking = s_.dialogs.open(QStringLiteral("PrinterPicker"), {{QStringLiteral("printers"), rows},
                                                                  {QStringLiteral("selectedIndex"), selected},
                                                                  {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await asking;
  if (!answer.isValid() || answer.isNull()) co_return;
  logger().d(QStringLiteral("on ok press"));
  // With no printer to choose, an answer leads to the page for adding one. The list is read again
  // on return, but nothing is printed; that takes another press.
  if (printerToolList_.empty()) {
    auto adding = s_.navigator.toNamed(routes::kPrinterAdd, {});
    co_await adding;
    auto again = _initSelectPrinterTool();
    co_await again;
    co_return;
  }
  bool ok = false;
  const int index = answer.toInt(&ok);
  // An answer that is no number, or is outside the list, keeps the selection as it was, and the
  // printing goes on with that printer.
  if (ok && index >= 0 && index < int(printerToolList_.size())) selectedPrinterTool_ = printerToolList_[std::size_t(index)];
  logger().d(QStringLiteral("printer length: %1").arg(printerToolList_.size()));
  auto printing = showDialogLoadingPrintAndConnectPrinter();
  co_await printing;
}

ControllerTask<> InventoryController::showDialogLoadingPrintAndConnectPrinter() {
  if (!s_.printerState) co_return;
  IPrinterState& state = *s_.printerState;
  state.startCountdown();
  // The number stands for this opening of the dialog. The callback below hands it back, so that
  // the late end of an earlier dialog can be told from a newer one.
  const int generation = statusDialog_.open();
  auto showing = s_.dialogs.open(QStringLiteral("PrintStatus"), {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)},
                                                                 {QStringLiteral("landscape"), landscape()}});
  // Launched and not awaited, so that the printing runs while the dialog is on show.
  launch(std::move(showing), [this, generation](const QVariant&) { statusDialog_.closeIf(generation); });
  // Called once by hand, so the dialog's state starts from the present status and does not wait
  // for the next change.
  onPrintStateChanged();
  std::vector<StockCardPrinter::CardPainter> cards;
  // Each layout is moved into a painter of its own, so it outlives the loop, and the painting is
  // put off until the painter is called.
  for (ReceiptLayout& card : stockCardLayouts(true))
    cards.push_back([card = std::move(card)] { return paintReceipt(card); });
  // Lives in this coroutine's frame, so the print has to be awaited here; launched on its own, it
  // would outlast the printer object.
  StockCardPrinter printer(state, s_.printerConnection);
  try {
    auto printing = printer.print(selectedPrinterTool_, std::move(cards));
    co_await printing;
  } catch (const std::exception& e) {
    // Goes back to 0, the value the status methods also use without a printer state. The exception
    // ends here and is only logged.
    state.setPrintStatus(0);
    logger().d(QStringLiteral("Failed to print: ") + QString::fromUtf8(e.what()));
  }
}

// The connected device's own name comes first. The saved name of the selected printer stands in
// when there is no printer state, no current printer or an empty device name.
QString InventoryController::currentPrinterName() const {
  if (s_.printerState) {
    if (const std::optional<BluetoothPrinter> current = s_.printerState->currentPrinter(); current && !current->deviceName.isEmpty())
      return current->deviceName;
  }
  return selectedPrinterTool_.name.value_or(QString());
}

QString InventoryController::printStatusText() const { return printStatusDialogText(s_.printerState ? s_.printerState->printStatus() : 0); }

bool InventoryController::printStatusFailed() const { return isPrintStatusFailed(s_.printerState ? s_.printerState->printStatus() : 0); }

bool InventoryController::printStatusBusy() const { return isPrintStatusBusy(s_.printerState ? s_.printerState->printStatus() : 0); }

// Passes the present status on to the dialog's state; without a printer state it reports 0.
void InventoryController::onPrintStateChanged() {
  statusDialog_.statusChanged(s_.printerState ? s_.printerState->printStatus() : 0);
}

void InventoryController::closeStatusDialogByHand() { statusDialog_.closeByHand(); }

}  // namespace vantora
