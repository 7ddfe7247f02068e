#include "app/middleware/serial/serial_line_framing.h"

namespace vantora {

std::uint8_t serialByteMask(int dataBits) {
  switch (dataBits) {
    case 5: return 0x1F;
    case 6: return 0x3F;
    case 7: return 0x7F;
    default: return 0xFF;
  }
}

std::vector<std::string> splitSerialLines(std::vector<std::uint8_t>& buffer, const std::uint8_t* chunk,
                                          std::size_t size, bool carriageReturn, std::uint8_t mask,
                                          bool lineFeed) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = chunk[i] & mask;
    if ((b == 13 && carriageReturn) || (b == 10 && lineFeed)) {
      if (!buffer.empty()) {
        lines.emplace_back(buffer.begin(), buffer.end());
        buffer.clear();
      }
    } else if (b == 13 || b == 10) {
      continue;
    } else {
      if (buffer.size() >= kSerialLineBufferLimit) buffer.clear();
      buffer.push_back(b);
    }
  }
  return lines;
}

}  // namespace vantora
