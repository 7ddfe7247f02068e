/*
 * Turns painted stock cards into ESC/POS jobs and prints them one after another. print() first
 * swaps the current printer in the shared state; then, for each card, a worker runs cardRaster and
 * cardJob, and sendCard connects and sends the bytes. A card that cannot be drawn ends the whole
 * run, while a failed connection or send is reported through fail() and the next card is still
 * tried.
 */
#include "app/modules/inventory/services/stock_card_printer.h"

#include "app/core/async.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vantora {

namespace stock_print {

QImage cardRaster(const QImage& painted, const QString& paperSize) {
  // Rounded down to whole bytes of eight dots: 575 would become 568, while 576 stays.
  const int dots = escpos::rasterWidthDots(paperSize) / 8 * 8;
  if (painted.isNull()) throw std::runtime_error("the stock card could not be drawn");
  const QImage scaled = painted.scaledToWidth(dots, Qt::FastTransformation);
  // Trimmed before the threshold, on the flattened picture: near-white rows are paper.
  return PrinterUtil::applyThreshold(PrinterUtil::trimBottomWhite(PrinterUtil::flattenOnWhite(scaled)));
}

QByteArray cardJob(const QImage& raster) {
  QByteArray out("\x1B\x40", 2);
  if (raster.width() > 5 && raster.height() > 5) {
    for (int y = 0; y < raster.height(); y += kSliceRows) {
      // The last slice takes only the rows left, since QImage::copy would fill in rows beyond the
      // picture. 800 rows give slices of 360, 360 and 80.
      const QImage slice = raster.copy(0, y, raster.width(), std::min(kSliceRows, raster.height() - y));
      out += escpos::encodeRaster(slice, false);
      out.append("\x1B\x64\x01", 3);
    }
  }
  out.append("\x1B\x64\x02", 3);
  out += escpos::cutSequence();
  return out;
}

// The match is exact and case-sensitive: "bluetooth" or a missing type counts as USB.
PrinterType printerTypeOf(const std::optional<QString>& connectionType) {
  const QString type = connectionType.value_or(QString());
  if (type == QLatin1String("Bluetooth")) return PrinterType::bluetooth;
  if (type == QLatin1String("Ethernet")) return PrinterType::network;
  return PrinterType::usb;
}

}  // namespace stock_print

// The state must outlive this object, and all three callables must be set, since they are called
// without a check.
StockCardPrinter::StockCardPrinter(IPrinterState& state, Connection connection)
    : state_(state), connection_(std::move(connection)) {}

void StockCardPrinter::fail(const QString& reason) {
  state_.setPrintStatus(0);
  state_.stopCountdown();
  logger().d(QStringLiteral("Printing failed: ") + reason);
}

QCoro::Task<> StockCardPrinter::print(PrinterTool tool, std::vector<CardPainter> cards) {
  // The chosen printer becomes the current one; the one before is let go. No connection opens here.
  if (const std::optional<BluetoothPrinter> before = state_.currentPrinter()) {
    auto leaving = connection_.disconnect(before->printerType);
    co_await leaving;
  }
  BluetoothPrinter current;
  current.deviceName = tool.deviceName.value_or(QString());
  current.address = tool.address.value_or(QString());
  current.vendorId = tool.vendorId;
  current.productId = tool.productId;
  current.isBle = tool.isBle;
  current.printerType = stock_print::printerTypeOf(tool.connectionType);
  // Must come before the loop: sendCard sends nothing when there is no current printer.
  state_.setCurrentPrinter(current);
  const QString paper = tool.paperSize.value_or(QString());
  for (CardPainter& card : cards) {
    // The paper size is captured by value because the lambda runs on the worker; the painter is
    // moved in, so each one is used once.
    Worker<QByteArray, CardPainter> encoding(
        [paper](CardPainter paint) { return stock_print::cardJob(stock_print::cardRaster(paint(), paper)); }, std::move(card));
    QByteArray bytes;
    try {
      auto running = encoding.run();
      bytes = co_await running;
    } catch (const std::exception& e) {
      // A card that cannot be drawn ends the job; the cards before it stay printed.
      state_.setPrintStatus(0);
      logger().d(QStringLiteral("Failed to print: ") + QString::fromUtf8(e.what()));
      co_return;
    }
    auto sending = sendCard(tool, bytes);
    co_await sending;
    // The pause also follows a failed card and the last one.
    co_await sleepFor(stock_print::kCardPauseMs);
  }
}

QCoro::Task<> StockCardPrinter::sendCard(PrinterTool tool, QByteArray bytes) {
  // Read again for each card, as the shared state may change while print() waits; with none set,
  // the card is dropped and the status left alone.
  const std::optional<BluetoothPrinter> current = state_.currentPrinter();
  if (!current) co_return;
  state_.setPrintStatus(1);
  // This type follows the tool, while the input below follows the current printer; they agree as
  // long as the current printer is the one print() set.
  const PrinterType type = stock_print::printerTypeOf(tool.connectionType);
  try {
    // Lives until the end of the try, because connect takes it by reference and may still use it
    // while awaited.
    std::unique_ptr<BasePrinterInput> input;
    switch (current->printerType) {
      case PrinterType::network:
        input = std::make_unique<TcpPrinterInput>(tool.address.value_or(QString()), 9100, stock_print::kNetworkTimeoutMs);
        break;
      case PrinterType::usb: {
        auto usb = std::make_unique<UsbPrinterInput>();
        usb->name = tool.deviceName.value_or(QString());
        usb->vendorId = tool.vendorId;
        usb->productId = tool.productId;
        input = std::move(usb);
        break;
      }
      default:
        input = std::make_unique<BluetoothPrinterInput>(tool.address.value_or(QString()), tool.deviceName.value_or(QString()),
                                                        tool.isBle.value_or(false));
        break;
    }
    auto connecting = connection_.connect(*input, type);
    if (!co_await connecting) {
      fail(QStringLiteral("Failed to connect printer"));
      co_return;
    }
    state_.setPrintStatus(2);
    auto sending = connection_.send(std::move(bytes), type);
    if (!co_await sending) {
      fail(QStringLiteral("Printing failed: No response from printer"));
      co_return;
    }
    state_.setPrintStatus(3);
    state_.stopCountdown();
    logger().d(QStringLiteral("Printing complete"));
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
  }
}

}  // namespace vantora
