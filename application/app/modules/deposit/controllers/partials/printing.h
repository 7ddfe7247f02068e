#pragma once
// The deposit slips' way to the printer: each slip laid out and painted at the capture ratio, scaled to the
// paper's dots, thresholded and stacked under the ones before it (one capture of a long day would outgrow a
// picture's size limit), the white at the bottom trimmed; then ESC @, the bands and one cut. Touches no
// widget: it runs on a worker.
#include "app/modules/deposit/views/deposit_slip_receipt.h"

#include "app/shared/models/printer_tool.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

class IPrinterState;
class IPrinterToolsRepository;
class PrinterManager;

// The saved printers in stored order; a record that does not read is left out, an unreadable list is none.
QCoro::Task<std::vector<PrinterTool>> savedDepositPrinters(IPrinterToolsRepository& repository);

// One-byte-per-dot raster `widthDots` wide; throws std::runtime_error when there is no slip or a slip
// gives no picture.
QImage depositSlipsRaster(const std::vector<DepositSlipReceipt>& slips, int widthDots);
// ESC @, the raster left-aligned in 24-dot bands, five line feeds and GS V 0.
QByteArray depositSlipJob(const QImage& raster);

struct DepositSlipPrintJob {
  std::vector<DepositSlipReceipt> slips;
  int widthDots = 576;
};
QByteArray encodeDepositSlips(DepositSlipPrintJob job);

// How a send of a slip job ended: printed, or the notice to show (none when there was no current printer).
struct DepositSlipSend {
  bool printed = false;
  std::optional<QString> failure;
};
// Connects to `tool` and sends `bytes`; sets print status 1, 2 on the way and 3 (printed) or 0 at the end.
// `state` and `manager` must outlive the send.
QCoro::Task<DepositSlipSend> sendDepositSlipBytes(IPrinterState& state, PrinterManager& manager, QByteArray bytes,
                                                  PrinterTool tool);

}  // namespace vantora
