#pragma once
// Prints stock cards on a thermal printer: each painted card scaled to the paper's dots, trimmed, thresholded
// and sent as its own job (ESC @, bit-image slices of at most 360 rows each followed by ESC d 1, then ESC d 2
// and the cut), 250 ms apart on the Clock. A card that fails does not stop the next; the connection is left
// open and the drawer is never pulsed. The picture work runs on a worker.
#include "app/shared/models/printer_tool.h"
#include "printer_connection/models/printer_device.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace vantora {

class IPrinterState;

namespace stock_print {
inline constexpr int kSliceRows = 360;
inline constexpr qint64 kCardPauseMs = 250;
inline constexpr int kNetworkTimeoutMs = 10000;
// The raster of a card painted at 2.5 device pixels per unit: scaled to the paper's dots (nearest
// neighbour), trimmed of white rows at the bottom, thresholded.
QImage cardRaster(const QImage& painted, const QString& paperSize);
// The bytes of one card's job from its raster; an image 5 dots wide or less, or 5 rows high or less, gives no
// raster bytes.
QByteArray cardJob(const QImage& raster);
// "Usb", "Bluetooth", "Ethernet"; anything else is USB.
PrinterType printerTypeOf(const std::optional<QString>& connectionType);
}  // namespace stock_print

class StockCardPrinter {
 public:
  // The printer connection layer (PrinterManager in the app).
  struct Connection {
    std::function<QCoro::Task<bool>(const BasePrinterInput& input, PrinterType type)> connect;
    std::function<QCoro::Task<bool>(QByteArray bytes, PrinterType type)> send;
    std::function<QCoro::Task<bool>(PrinterType type)> disconnect;
  };

  StockCardPrinter(IPrinterState& state, Connection connection);

  // One job per card, in order, on `tool`. The shared status moves 1 → 2 → 3 per card, or to 0 on a failure
  // (which also stops the countdown, as the first success does).
  // Each card is drawn by its painter on the worker, at 2.5 device pixels per unit.
  using CardPainter = std::function<QImage()>;
  QCoro::Task<> print(PrinterTool tool, std::vector<CardPainter> cards);

 private:
  QCoro::Task<> sendCard(PrinterTool tool, QByteArray bytes);
  void fail(const QString& reason);

  IPrinterState& state_;
  Connection connection_;
};

}  // namespace vantora
