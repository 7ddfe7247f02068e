#pragma once
// Serial line framing: bytes are masked by the port's data bits before the line-end test, each byte is one
// character (0..255), and the unfinished rest stays in the caller's buffer. Plain C++ so that the fuzzer
// and the Windows check build it without Qt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantora {

inline constexpr std::size_t kSerialLineBufferLimit = 1024;

// 0x1F, 0x3F, 0x7F for 5, 6, 7 data bits; 0xFF otherwise.
std::uint8_t serialByteMask(int dataBits);

// Complete lines of `chunk`, in order. A CR (13) ends a line when `carriageReturn`, an LF (10) when
// `lineFeed`; the other line-end byte is dropped. Empty lines are not reported. A buffer that reached
// kSerialLineBufferLimit bytes without a line end is emptied before the next byte.
std::vector<std::string> splitSerialLines(std::vector<std::uint8_t>& buffer, const std::uint8_t* chunk,
                                          std::size_t size, bool carriageReturn, std::uint8_t mask,
                                          bool lineFeed);

}  // namespace vantora
