// libFuzzer target: arbitrary bytes through the serial line framing, the frame check and the weight token
// rule. The first byte picks the data bits and line-end flags, so every framing mode is explored. What is
// checked besides memory safety: a taken line is whole (no overflow, no stray control byte, a bounded
// length) and of a shape that came at least three times; its token is a decimal number.
#include "app/middleware/serial/serial_line_framing.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <cmath>
#include <cstdlib>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const int dataBits = 5 + (mode & 0x3);
  const bool cr = (mode & 0x4) != 0;
  const bool lf = (mode & 0x8) != 0 || !cr;
  const std::uint8_t mask = vantora::serialByteMask(dataBits);
  vantora::SerialLineBuffer buffer;
  vantora::ScaleFrameFilter frames;
  std::map<std::string, int> shapesSeen;  // every framed line's shape, taken or not
  std::size_t sinceLineEnd = 0;  // bytes of the line being received, counted apart from the framing
  const std::size_t half = (size - 1) / 2;
  for (const auto& [from, count] : {std::pair{data + 1, half}, std::pair{data + 1 + half, size - 1 - half}}) {
    std::size_t expected = 0;  // line ends closing a line of 1 to kSerialLineBufferLimit bytes
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t b = from[i] & mask;
      if ((b == 13 && cr) || (b == 10 && lf)) {
        if (sinceLineEnd > 0 && sinceLineEnd <= vantora::kSerialLineBufferLimit) ++expected;
        sinceLineEnd = 0;
      } else if (b != 13 && b != 10) {
        ++sinceLineEnd;
      }
    }
    const auto lines = vantora::splitSerialLines(buffer, from, count, cr, mask, lf);
    if (buffer.bytes.size() > vantora::kSerialLineBufferLimit) std::abort();
    if (lines.size() != expected) std::abort();  // no tail of an overlong line comes out, no line is lost
    for (const auto& line : lines) {
      if (line.empty() || line.size() > vantora::kSerialLineBufferLimit) std::abort();
      for (const unsigned char c : line) {
        if ((c == 13 && cr) || (c == 10 && lf)) std::abort();
      }
      const std::string shape = vantora::ScaleFrameFilter::shapeOf(line);
      if (!shape.empty()) ++shapesSeen[shape];
      if (frames.take(line)) {
        if (line.size() > vantora::ScaleFrameFilter::kMaxFrameLength) std::abort();
        if (shape.empty() || shapesSeen[shape] < vantora::ScaleFrameFilter::kConfirmations) std::abort();
        for (std::size_t i = 0; i < line.size(); ++i) {
          const unsigned char c = static_cast<unsigned char>(line[i]);
          const bool framing = (c == 2 && i == 0) || (c == 3 && i + 1 == line.size());
          if (c > 0x7E || (c < 0x20 && c != '\t' && !framing)) std::abort();
        }
      }
      const auto token = vantora::scale::formatWeightValueToken(line);
      if (token && !vantora::scale::isDecimalNumber(*token)) std::abort();
      for (bool inverse : {false, true}) {
        const double w = vantora::scale::convertWeight(line, vantora::scale::kDecimalTwoPlaces, true, inverse);
        if (std::isnan(w)) std::abort();
        (void)vantora::scale::convertWeight(line, vantora::scale::kDecimalOnePlace, true, inverse);
      }
    }
  }
  const std::string raw(reinterpret_cast<const char*>(data), size);
  (void)vantora::scale::formatWeightValueToken(raw);
  return 0;
}
