/*
 * Cuts a port's byte stream into lines and keeps those that look like a scale's frames.
 * splitSerialLines() masks and collects bytes in the caller's buffer, so a line may span several
 * chunks; take() then judges a finished line by its shape. A new shape has to prove itself in the
 * window of recent rejects, so the order in which lines reach take() matters.
 */
#include "app/middleware/serial/serial_line_framing.h"

#include <algorithm>

namespace vantora {

std::uint8_t serialByteMask(int dataBits) {
  switch (dataBits) {
    case 5: return 0x1F;
    case 6: return 0x3F;
    case 7: return 0x7F;
    default: return 0xFF;
  }
}

std::vector<std::string> splitSerialLines(SerialLineBuffer& buffer, const std::uint8_t* chunk, std::size_t size,
                                          bool carriageReturn, std::uint8_t mask, bool lineFeed) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < size; ++i) {
    // With 7 data bits, 0x8D becomes 0x0D and still ends the line.
    const std::uint8_t b = chunk[i] & mask;
    if ((b == 13 && carriageReturn) || (b == 10 && lineFeed)) {
      if (buffer.overlong) {
        ++buffer.overlongLines;
      } else if (!buffer.bytes.empty()) {
        lines.emplace_back(buffer.bytes.begin(), buffer.bytes.end());
      }
      buffer.clear();
    } else if (b == 13 || b == 10) {
      continue;
    } else {
      // 1024 bytes still pass as a line; the 1025th empties the buffer and starts over, with
      // overlong marking the rest.
      if (buffer.bytes.size() >= kSerialLineBufferLimit) {
        buffer.bytes.clear();
        buffer.overlong = true;
      }
      buffer.bytes.push_back(b);
    }
  }
  return lines;
}

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

}  // namespace

// "+  1.250 kg" gives "9999.9999AA", so another weight of the same width keeps the shape.
std::string ScaleFrameFilter::shapeOf(std::string_view line) {
  std::string shape;
  shape.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-') {
      shape.push_back('9');
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      shape.push_back('A');
    } else if (c == '\t' || (c > ' ' && c < 0x7F)) {
      shape.push_back(static_cast<char>(c));
    } else if ((c == kStx && i == 0) || (c == kEtx && i + 1 == line.size())) {
      shape.push_back(static_cast<char>(c));
    } else {
      return {};
    }
  }
  return shape;
}

void ScaleFrameFilter::remember(std::string shape) {
  recent_.push_back(std::move(shape));
  if (recent_.size() > kWindow) recent_.erase(recent_.begin());
}

bool ScaleFrameFilter::take(std::string_view line) {
  if (line.size() > kMaxFrameLength) {
    ++counts_.tooLong;
    // The blank entry pushes older shapes out of the window, so damaged lines count against a new
    // shape.
    remember({});
    return false;
  }
  std::string shape = shapeOf(line);
  if (shape.empty()) {
    ++counts_.badBytes;
    remember({});
    return false;
  }
  const auto known = std::find(known_.begin(), known_.end(), shape);
  if (known != known_.end()) {
    std::rotate(known, known + 1, known_.end());
    ++counts_.taken;
    return true;
  }
  // Only a shape with figures in it is a reading's layout; a run of letters or punctuation is noise.
  const bool hasFigures = shape.find('9') != std::string::npos;
  // The line at hand counts too: with two earlier copies in the window, the third is the first one
  // taken.
  const auto seen = std::count(recent_.begin(), recent_.end(), shape);
  if (!hasFigures || seen + 1 < kConfirmations) {
    remember(std::move(shape));
    ++counts_.unconfirmed;
    return false;
  }
  std::erase(recent_, shape);
  // The rotate above keeps the last used shape at the back, so the front is the one unused for
  // longest.
  if (known_.size() >= kKnownShapes) known_.erase(known_.begin());
  known_.push_back(std::move(shape));
  ++counts_.taken;
  return true;
}

}  // namespace vantora
