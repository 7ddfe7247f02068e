// libFuzzer target: arbitrary bytes through the serial line framing and the weight token rule. The first
// byte picks the data bits and line-end flags, so every framing mode is explored.
#include "app/middleware/serial/serial_line_framing.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const int dataBits = 5 + (mode & 0x3);
  const bool cr = (mode & 0x4) != 0;
  const bool lf = (mode & 0x8) != 0 || !cr;
  std::vector<std::uint8_t> buffer;
  const std::size_t half = (size - 1) / 2;
  auto lines = vantora::splitSerialLines(buffer, data + 1, half, cr, vantora::serialByteMask(dataBits), lf);
  auto more = vantora::splitSerialLines(buffer, data + 1 + half, size - 1 - half, cr,
                                        vantora::serialByteMask(dataBits), lf);
  lines.insert(lines.end(), more.begin(), more.end());
  if (buffer.size() > vantora::kSerialLineBufferLimit) std::abort();
  for (const auto& line : lines) {
    if (line.empty()) std::abort();
    for (const unsigned char c : line) {
      if ((c == 13 && cr) || (c == 10 && lf)) std::abort();
    }
    const auto token = vantora::scale::formatWeightValueToken(line);
    if (token && !vantora::scale::isDecimalNumber(*token)) std::abort();
    for (bool inverse : {false, true}) {
      const double w = vantora::scale::convertWeight(line, vantora::scale::kDecimalTwoPlaces, true, inverse);
      if (std::isnan(w)) std::abort();
      (void)vantora::scale::convertWeight(line, vantora::scale::kDecimalOnePlace, true, inverse);
    }
  }
  const std::string raw(reinterpret_cast<const char*>(data), size);
  (void)vantora::scale::formatWeightValueToken(raw);
  return 0;
}
