/*
 * Turns deposit slips into one printer job and sends it, with the dialogs around that. A single
 * slip goes from showDepositSlipDialog through printSlipOnScreen and the printer picker to
 * printWithLoading; a day's slips go straight from printDay to runDayPrint. Both paths meet in
 * printDepositSlip, which switches the shared printer state, renders through a Worker and hands
 * the bytes to sendDepositSlipBytes. isPrinting_ keeps a second print from starting while one
 * runs, and whoever sets it must clear it.
 */
#include "app/modules/deposit/controllers/partials/printing.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/money.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"
#include "printer_connection/printer_manager.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace vantora {

namespace {

const QString kPrintTitle = QStringLiteral("พิมพ์");
// Ten seconds; used for network printers only.
constexpr qint64 kNetworkConnectTimeoutMs = 10000;

// Builds the connection settings that match the tool's type. A missing address or device name
// becomes an empty string for network and Bluetooth, while the USB fields are passed on unset.
std::unique_ptr<BasePrinterInput> connectionInput(const PrinterTool& tool) {
  switch (printerTypeOf(tool.connectionType)) {
    case PrinterType::network:
      return std::make_unique<TcpPrinterInput>(tool.address.value_or(QString()), 9100, kNetworkConnectTimeoutMs);
    case PrinterType::bluetooth:
      return std::make_unique<BluetoothPrinterInput>(tool.address.value_or(QString()), tool.deviceName.value_or(QString()),
                                                     tool.isBle.value_or(false));
    case PrinterType::usb:
      break;
  }
  auto usb = std::make_unique<UsbPrinterInput>();
  usb->name = tool.deviceName;
  usb->vendorId = tool.vendorId;
  usb->productId = tool.productId;
  return usb;
}

// The form in which the shared state remembers the printer in use. Its printerType is what a later
// print needs to drop this link.
BluetoothPrinter descriptorOf(const PrinterTool& tool) {
  BluetoothPrinter printer;
  printer.deviceName = tool.deviceName.value_or(QString());
  printer.address = tool.address.value_or(QString());
  printer.vendorId = tool.vendorId;
  printer.productId = tool.productId;
  printer.isBle = tool.isBle;
  printer.printerType = printerTypeOf(tool.connectionType);
  return printer;
}

}  // namespace

// The saved printers; a record that does not read is left out, an unreadable list reads as none.
QCoro::Task<std::vector<PrinterTool>> savedDepositPrinters(IPrinterToolsRepository& repository) {
  std::vector<PrinterTool> tools;
  try {
    auto reading = repository.getPrinterTools();
    const Json list = co_await std::move(reading);
    if (!list.is_array()) co_return tools;
    for (const Json& element : list) {
      // Caught per record, so the loop goes on with the next one; the outer handler deals with a
      // read that fails as a whole.
      try {
        tools.push_back(PrinterTool::fromJson(element));
      } catch (const std::exception& error) {
        logger().e(QStringLiteral("Unreadable saved printer"), QString::fromUtf8(error.what()));
      }
    }
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("Saved printers could not be read"), QString::fromUtf8(error.what()));
  }
  co_return tools;
}

// Draws each slip at the paper's width and stacks them in order: rasters of 300 and 200 rows give
// one picture of 500, the second starting at row 300. It throws instead of returning an empty
// picture, and printDepositSlip turns that into a failed print.
QImage depositSlipsRaster(const std::vector<DepositSlipReceipt>& slips, int widthDots) {
  if (slips.empty()) throw std::runtime_error("no slip to print");
  std::vector<QImage> parts;
  parts.reserve(slips.size());
  int height = 0;
  for (const DepositSlipReceipt& slip : slips) {
    QImage raster = PrinterUtil::toRaster(paintReceipt(layoutDepositSlip(slip), kReceiptCaptureRatio), widthDots);
    // A null raster has no rows, so without this test the slip would be missing from the paper
    // with no error.
    if (raster.isNull()) throw std::runtime_error("a slip gave no picture");
    height += raster.height();
    parts.push_back(std::move(raster));
  }
  // One byte per pixel, so a row is widthDots bytes. Rows are copied one at a time because QImage
  // may pad its scan lines; the copy needs every raster to have this same format and width.
  QImage stacked(widthDots, height, QImage::Format_Grayscale8);
  if (stacked.isNull()) throw std::runtime_error("the slips do not fit one picture");
  int y = 0;
  for (const QImage& part : parts) {
    for (int row = 0; row < part.height(); ++row)
      std::memcpy(stacked.scanLine(y + row), part.constScanLine(row), static_cast<std::size_t>(widthDots));
    y += part.height();
  }
  return PrinterUtil::trimBottomWhite(stacked);
}

QByteArray depositSlipJob(const QImage& raster) {
  // ESC @ resets the printer, then come the picture and the cut. The slips are already one
  // picture, so this adds a single cut sequence for the whole job.
  return QByteArray("\x1B\x40", 2) + escpos::encodeRaster(raster, false) + escpos::cutSequence();
}

// A free function that works only on the job it is given, so the Worker can run it without
// touching the controller.
QByteArray encodeDepositSlips(DepositSlipPrintJob job) { return depositSlipJob(depositSlipsRaster(job.slips, job.widthDots)); }

// ---- the controller's printing half -------------------------------------------------------------------------

QString DepositController::storeName() const {
  const QString name = s_.shop.vantoName().value_or(QString()).trimmed();
  return name.isEmpty() ? DepositSlipReceipt::kDefaultStoreName : name;
}

void DepositController::setIsPrinting(bool value) {
  if (assign(isPrinting_, value)) emit isPrintingChanged();
}

QCoro::Task<> DepositController::showDepositSlipDialog(DepositSlipReceipt slip) {
  // Filled in before the slip is stored, so a later print carries the same date as the slip that
  // was shown.
  if (!slip.date.isValid()) slip.date = Clock::instance().now();
  // The picture bytes travel to QML as a data URL; an empty signature stays an empty string and
  // not a URL without content.
  const QString signature =
      slip.signature.isEmpty() ? QString() : QStringLiteral("data:image/png;base64,") + QString::fromLatin1(slip.signature.toBase64());
  const QVariantMap arguments{{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)},
                              {QStringLiteral("customerName"), slip.customerName},
                              {QStringLiteral("refText"), QStringLiteral("ref : ") + slip.refNum},
                              {QStringLiteral("amountText"), formatDecimal(slip.amount, 2) + QStringLiteral(" บาท")},
                              {QStringLiteral("signature"), signature},
                              {QStringLiteral("landscape"), s_.landscape}};
  // Nothing of the controller is touched after the dialog: the slip on screen ends with this frame.
  const auto shown = std::make_shared<const DepositSlipReceipt>(std::move(slip));
  // Set before the dialog opens, so its print button finds the slip. Only this frame keeps the
  // slip alive; the member merely observes it, and lock() gives null once the dialog has ended.
  slipOnScreen_ = shown;
  auto showing = s_.dialogs.open(QStringLiteral("DepositSlip"), arguments);
  co_await showing;
}

void DepositController::printSlipOnScreen() {
  const std::shared_ptr<const DepositSlipReceipt> shown = slipOnScreen_.lock();
  if (!shown || isPrinting_) return;
  // A copy, since the shared slip is const and the store name is written into it.
  DepositSlipReceipt slip = *shown;
  slip.storeName = storeName();  // as it is at the press
  launch(showSelectPrinterDialog({std::move(slip)}));
}

void DepositController::initSelectPrinterTool() { launch(readPrinters()); }

void DepositController::setPrinterTools(std::vector<PrinterTool> tools) {
  if (tools.empty()) return;  // nothing saved: the choice stays
  printerTools_ = std::move(tools);
  // If no default is found, the selection becomes a blank PrinterTool, not the earlier choice.
  selectPrinterTool_ = defaultPrinterTool(printerTools_).value_or(PrinterTool{});
  emit printerToolsChanged();
}

ControllerTask<> DepositController::readPrinters() {
  auto reading = savedDepositPrinters(s_.printerTools);
  std::vector<PrinterTool> tools = co_await reading;
  setPrinterTools(std::move(tools));
}

ControllerTask<> DepositController::showSelectPrinterDialog(std::vector<DepositSlipReceipt> slips) {
  auto reading = readPrinters();
  co_await reading;
  // Remembered before the dialog, because it decides what an answer means: a choice of printer if
  // there was one, otherwise a wish to add one.
  const bool hadPrinters = hasPrinter();
  QVariantList rows;
  int selected = 0;
  for (std::size_t i = 0; i < printerTools_.size(); ++i) {
    rows << printerPickerRow(printerTools_[i]);
    // If no saved printer equals the current selection, the picker opens on the first row.
    if (printerTools_[i] == selectPrinterTool_) selected = static_cast<int>(i);
  }
  auto asking = s_.dialogs.open(QStringLiteral("PrinterPicker"), {{QStringLiteral("printers"), rows},
                                                                  {QStringLiteral("selectedIndex"), selected},
                                                                  {QStringLiteral("landscape"), s_.landscape}});
  const QVariant answer = co_await asking;
  if (!answer.isValid() || answer.isNull()) co_return;
  // After the add page the printers are read again and the task ends; the slips are not printed
  // until the user asks again.
  if (!hadPrinters) {
    auto adding = s_.navigator.toNamed(routes::kPrinterAdd, {});
    co_await adding;
    auto again = readPrinters();
    co_await again;
    co_return;
  }
  bool ok = false;
  const int index = answer.toInt(&ok);
  // An answer that is no number, or is out of range, keeps the current selection, and the print
  // goes ahead with it.
  if (ok && index >= 0 && index < static_cast<int>(printerTools_.size()))
    setSelectPrinterTool(printerTools_[static_cast<std::size_t>(index)]);
  auto printing = printWithLoading(std::move(slips));
  co_await printing;
}

ControllerTask<> DepositController::printWithLoading(std::vector<DepositSlipReceipt> slips) {
  // Tested again here because another print may have started while the picker was open.
  if (isPrinting_) co_return;
  setIsPrinting(true);
  auto printing = printDepositSlip(std::move(slips));
  const bool printed = co_await printing;
  setIsPrinting(false);
  if (printed) showSnack(kPrintTitle, QStringLiteral("ส่งคำสั่งพิมพ์ใบยืนยันแล้ว"));
}

void DepositController::printDay(std::vector<DepositSlipReceipt> slips) {
  if (isPrinting_ || slips.empty()) return;
  setIsPrinting(true);  // at once: a second tap finds it set
  launch(runDayPrint(std::move(slips)));
}

// Expects printDay to have set isPrinting_. It must not test the flag itself, or it would find its
// own print and stop.
ControllerTask<> DepositController::runDayPrint(std::vector<DepositSlipReceipt> slips) {
  auto printing = printDepositSlip(std::move(slips));
  const bool printed = co_await printing;
  setIsPrinting(false);
  if (printed) showSnack(kPrintTitle, QStringLiteral("ส่งคำสั่งพิมพ์ทุกรายการในวันแล้ว"));
}

// Takes the steps in a fixed order: check for a printer, make it the current one, render, send. It
// tells the user about a failure itself and returns only whether the job was printed, so the
// callers add just their success message.
ControllerTask<bool> DepositController::printDepositSlip(std::vector<DepositSlipReceipt> slips) {
  if (!hasPrinter()) {
    showSnack(kPrintTitle, QStringLiteral("ยังไม่ได้ตั้งค่าเครื่องพิมพ์"));
    co_return false;
  }
  // Copied, because the selection may change while the task is suspended, and the width and the
  // connection must belong to the same printer.
  const PrinterTool tool = selectPrinterTool_;
  const int dots = escpos::rasterWidthDots(tool.paperSize.value_or(QString()));
  // The printer in use becomes this one, its predecessor's link dropped first.
  if (const std::optional<BluetoothPrinter> current = s_.printer.currentPrinter()) {
    // Uses the type of the old printer, which may differ from that of the new one.
    auto dropping = s_.printerManager.disconnect(current->printerType);
    co_await dropping;
  }
  // Must come before the send: sendDepositSlipBytes gives up at once when there is no current
  // printer.
  s_.printer.setCurrentPrinter(descriptorOf(tool));
  QByteArray job;
  QString failure;
  try {
    Worker<QByteArray, DepositSlipPrintJob> worker(&encodeDepositSlips, DepositSlipPrintJob{std::move(slips), dots});
    auto running = worker.run();
    job = co_await running;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!failure.isEmpty()) {
    // A slip that cannot be drawn ends like any failed print, never as an error on the loose.
    logger().w(QStringLiteral("Deposit slip not rendered: ") + failure);
    s_.printer.setPrintStatus(0);
    showSnack(kPrintTitle, QStringLiteral("พิมพ์ไม่สำเร็จ"));
    co_return false;
  }
  auto sending = sendDepositSlipBytes(s_.printer, s_.printerManager, std::move(job), tool);
  const DepositSlipSend sent = co_await sending;
  // A send that ends without a failure text, as when no printer is current, shows no message here.
  if (!sent.printed && sent.failure) showSnack(kPrintTitle, *sent.failure);
  co_return sent.printed;
}

// The shared printer state and the printer layer outlive the controller: a print it started runs to its
// end and leaves its status even after the screens have gone (the awaiting task then ends quietly).
QCoro::Task<DepositSlipSend> sendDepositSlipBytes(IPrinterState& state, PrinterManager& manager, QByteArray bytes,
                                                  PrinterTool tool) {
  if (!state.currentPrinter()) co_return DepositSlipSend{};
  // The status goes to 1 while connecting and 2 while sending, then ends at 3 for a printed job or
  // 0 for a failed one.
  state.setPrintStatus(1);
  const PrinterType type = printerTypeOf(tool.connectionType);
  // Owned by this frame, because connect() is given a reference to it and is awaited below.
  const std::unique_ptr<BasePrinterInput> input = connectionInput(tool);
  QString failure;
  bool printed = false;
  // Covers both connecting and sending, so a thrown error ends like a refused one: with a failure
  // text and status 0.
  try {
    auto connecting = manager.connect(*input, type);
    const bool connected = co_await connecting;
    if (!connected) {
      failure = QStringLiteral("เชื่อมต่อเครื่องพิมพ์ไม่สำเร็จ");
    } else {
      state.setPrintStatus(2);
      auto sending = manager.send(std::move(bytes), type);
      printed = co_await sending;
      if (!printed) failure = QStringLiteral("พิมพ์ไม่สำเร็จ");
    }
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
    printed = false;
  }
  state.setPrintStatus(printed ? 3 : 0);  // the link stays open after a success
  if (printed) co_return DepositSlipSend{true, std::nullopt};
  co_return DepositSlipSend{false, failure};
}

}  // namespace vantora
