/*
 * Decodes an ESC/POS print job into a list of events and page images. Bytes may arrive in pieces:
 * feed() adds them to a buffer and step() takes one complete command at a time off its front,
 * leaving a partial one for the next call. Image bands pile up as pixel rows until a cut turns
 * them into a page. The first error stops decoding for good, and finish() has to follow the last
 * piece so that a command cut short is noticed.
 */
#include "esc_pos_decoder.h"

#include <algorithm>

namespace vantora::printersim {

namespace {
// char may be signed, and bytes from 0x80 up would then compare as negative. There is no range
// check, so callers test the length first.
uchar at(const QByteArray& b, qsizetype i) { return static_cast<uchar>(b[i]); }
}  // namespace

EscPosDecoder EscPosDecoder::decodeAll(const QByteArray& job) {
  EscPosDecoder decoder;
  decoder.feed(job);
  decoder.finish();
  return decoder;
}

bool EscPosDecoder::feed(const QByteArray& bytes) {
  if (failed()) return false;
  pending_ += bytes;
  for (;;) {
    const Step s = step();
    if (s == Step::Failed) return false;
    if (s == Step::NeedMore || pending_.isEmpty()) return true;
  }
}

void EscPosDecoder::finish() {
  if (!failed() && !pending_.isEmpty()) fail(consumed_, at(pending_, 0), QStringLiteral("command cut short at end of data"));
}

// The offending bytes stay in the buffer; only take() removes any.
void EscPosDecoder::fail(qint64 offset, int byte, const QString& why) {
  DecodedEvent e{DecodedEvent::Kind::Error, offset, byte, why};
  error_ = e;
  events_.push_back(e);
}

void EscPosDecoder::closePage() {
  const int height = static_cast<int>(bandRows_.size());
  // At least 1 by 1, so there is a real image to fill even without rows.
  QImage page(std::max(pageWidth_, 1), std::max(height, 1), QImage::Format_Grayscale8);
  page.fill(255);
  for (int y = 0; y < height; ++y) {
    const auto& row = bandRows_[y];
    // Copied row by row because QImage pads each line to four bytes: 10 pixels take up 12.
    std::copy(row.begin(), row.end(), page.scanLine(y));
  }
  if (height == 0) page = QImage();  // a cut without any image: an empty page
  bandRows_.clear();
  pageWidth_ = 0;
  pages_.push_back(page);
  if (pageHandler_) pageHandler_(page);
}

EscPosDecoder::Step EscPosDecoder::step() {
  const qsizetype n = pending_.size();
  if (n == 0) return Step::NeedMore;
  const qint64 offset = consumed_;
  // Fills in the command's start offset, so the zeros passed as offset below are placeholders.
  auto take = [&](qsizetype count, DecodedEvent e) {
    e.offset = offset;
    events_.push_back(e);
    pending_.remove(0, count);
    consumed_ += count;
    return Step::Done;
  };
  // Reports the offending byte's position, not the command's: a bad third byte of a command at 100
  // is reported at 102.
  auto badValue = [&](qsizetype index, const QString& why) {
    fail(offset + index, at(pending_, index), why);
    return Step::Failed;
  };
  const uchar c = at(pending_, 0);
  if (c == 0x0A) return take(1, {DecodedEvent::Kind::Feed, 0, 1, {}});
  if (c == 0x10) {  // DLE EOT n: a real-time status request
    if (n < 3) return Step::NeedMore;
    if (at(pending_, 1) != 0x04) return badValue(1, QStringLiteral("unknown DLE command"));
    const uchar kind = at(pending_, 2);
    if (kind < 1 || kind > 4) return badValue(2, QStringLiteral("unknown status request"));
    return take(3, {DecodedEvent::Kind::StatusRequest, 0, kind, {}});
  }
  if (c == 0x1C) {
    if (n < 2) return Step::NeedMore;
    if (at(pending_, 1) != 0x2E) return badValue(1, QStringLiteral("unknown FS command"));
    return take(2, {DecodedEvent::Kind::Align, 0, -1, QStringLiteral("FS .")});
  }
  if (c == 0x1D) {
    if (n < 3) return Step::NeedMore;
    if (at(pending_, 1) != 0x56) return badValue(1, QStringLiteral("unknown GS command"));
    const uchar m = at(pending_, 2);
    if (m != 0x30 && m != 0x00 && m != 0x31 && m != 0x01) return badValue(2, QStringLiteral("unknown cut mode"));
    // The cut is recorded and consumed before the page closes, so the page handler runs with the
    // event already listed.
    take(3, {DecodedEvent::Kind::Cut, 0, m, {}});
    closePage();
    return Step::Done;
  }
  if (c != 0x1B) {
    fail(offset, c, QStringLiteral("byte outside the command set"));
    return Step::Failed;
  }
  if (n < 2) return Step::NeedMore;
  const uchar cmd = at(pending_, 1);
  switch (cmd) {
    case 0x40:  // ESC @: initialise
      return take(2, {DecodedEvent::Kind::Initialise, 0, 0, {}});
    case 0x70: {  // ESC p m t1 t2
      if (n < 5) return Step::NeedMore;
      const uchar m = at(pending_, 2);
      if (m != 0 && m != 1 && m != 48 && m != 49) return badValue(2, QStringLiteral("unknown drawer pin"));
      ++pulses_;
      return take(5, {DecodedEvent::Kind::DrawerPulse, 0, m, {}});
    }
    case 0x61: {  // ESC a n
      if (n < 3) return Step::NeedMore;
      const uchar a = at(pending_, 2);
      // Accepts 0 to 2 as numbers or as the digits '0' to '2', which are 48 to 50.
      if (a > 2 && (a < 48 || a > 50)) return badValue(2, QStringLiteral("unknown alignment"));
      return take(3, {DecodedEvent::Kind::Align, 0, a, {}});
    }
    case 0x33:  // ESC 3 n
      if (n < 3) return Step::NeedMore;
      return take(3, {DecodedEvent::Kind::Align, 0, at(pending_, 2), QStringLiteral("ESC 3")});
    case 0x32:  // ESC 2
      return take(2, {DecodedEvent::Kind::ImageEnd, 0, 0, {}});
    case 0x64:  // ESC d n
      if (n < 3) return Step::NeedMore;
      return take(3, {DecodedEvent::Kind::Feed, 0, at(pending_, 2), QStringLiteral("ESC d")});
    case 0x2A: {  // ESC * 33 nL nH d...
      if (n < 5) return Step::NeedMore;
      if (at(pending_, 2) != 33) return badValue(2, QStringLiteral("bit-image mode other than 33"));
      // Low byte first: 64 and 2 give 64 + 2 * 256 = 576 columns. Each column takes three bytes
      // for its 24 dots, so the command is 5 + 1728 = 1733 bytes long.
      const int width = at(pending_, 3) + 256 * at(pending_, 4);
      if (width == 0) return badValue(3, QStringLiteral("empty bit-image band"));
      const qsizetype size = 5 + static_cast<qsizetype>(width) * 3;
      if (n < size) return Step::NeedMore;
      // The first band after a cut sets the width, and the rest of the page must match it.
      if (!bandRows_.empty() && width != pageWidth_) return badValue(3, QStringLiteral("band width changed within a page"));
      pageWidth_ = width;
      const char* data = pending_.constData() + 5;
      for (int dy = 0; dy < 24; ++dy) {
        std::vector<uchar> row(width, 255);
        for (int x = 0; x < width; ++x) {
          // The highest bit is the top dot: row 10 is in the column's second byte, under mask 0x80
          // >> 2 = 0x20.
          if (static_cast<uchar>(data[x * 3 + dy / 8]) & (0x80 >> (dy % 8))) row[x] = 0;
        }
        bandRows_.push_back(std::move(row));
      }
      return take(size, {DecodedEvent::Kind::Band, 0, width, {}});
    }
    default:
      return badValue(1, QStringLiteral("unknown ESC command"));
  }
}

}  // namespace vantora::printersim
