#pragma once
// A strict reader of the ESC/POS subset that raster receipts use. Anything outside it stops the
// decoding with an error at the offending byte; a command cut short by the end of the input waits for
// more. Each cut closes a page: the bit-image bands since the previous cut, stacked, as one grey image
// (0 black, 255 white).
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantora::printersim {

struct DecodedEvent {
  enum class Kind { DrawerPulse, Align, Band, ImageEnd, Feed, Cut, Error, StatusRequest, Initialise };
  Kind kind;
  qint64 offset = 0;  // of the command's first byte in the stream
  int value = 0;      // Align: n; Band: width in dots; Feed: lines; Error: the byte; StatusRequest: n
  QString text;       // Error: what was wrong
};

class EscPosDecoder {
 public:
  // Takes more bytes of the stream; false once the stream has failed (then nothing more is read).
  bool feed(const QByteArray& bytes);
  // Ends the stream: a command left incomplete is an error.
  void finish();

  bool failed() const { return error_.has_value(); }
  const std::optional<DecodedEvent>& error() const { return error_; }
  const std::vector<DecodedEvent>& events() const { return events_; }
  // One image per cut, in order.
  const std::vector<QImage>& pages() const { return pages_; }
  int drawerPulses() const { return pulses_; }
  qint64 bytesRead() const { return consumed_; }

  // Called for each page as its cut arrives.
  void onPage(std::function<void(const QImage&)> handler) { pageHandler_ = std::move(handler); }

  // Decodes a whole job at once.
  static EscPosDecoder decodeAll(const QByteArray& job);

 private:
  enum class Step { Done, NeedMore, Failed };
  Step step();
  void fail(qint64 at, int byte, const QString& why);
  void closePage();

  QByteArray pending_;
  qint64 consumed_ = 0;
  std::vector<DecodedEvent> events_;
  std::optional<DecodedEvent> error_;
  std::vector<QImage> pages_;
  std::vector<std::vector<uchar>> bandRows_;  // rows of the page so far, one byte per dot
  int pageWidth_ = 0;
  int pulses_ = 0;
  std::function<void(const QImage&)> pageHandler_;
};

}  // namespace vantora::printersim
