#pragma once
// Serial line framing: bytes are masked by the port's data bits before the line-end test, each byte is one
// character (0..255), and the unfinished rest stays in the caller's buffer. Then the frame check: a line
// is a scale's reading only when it is whole (no overflow, no stray control bytes) and has the shape of
// the scale's frames. Plain C++ so that the fuzzer and the Windows check build it without Qt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

inline constexpr std::size_t kSerialLineBufferLimit = 1024;

// The line being received, and whether it already ran past the limit.
struct SerialLineBuffer {
  std::vector<std::uint8_t> bytes;
  bool overlong = false;         // its start was thrown away: the rest up to the line end is no frame
  std::uint64_t overlongLines = 0;  // lines dropped because they ran past the limit

  void clear() {
    bytes.clear();
    overlong = false;
  }
};

// 0x1F, 0x3F, 0x7F for 5, 6, 7 data bits; 0xFF otherwise.
std::uint8_t serialByteMask(int dataBits);

// Complete lines of `chunk`, in order. A CR (13) ends a line when `carriageReturn`, an LF (10) when
// `lineFeed`; the other line-end byte is dropped. Empty lines are not reported. A buffer that reached
// kSerialLineBufferLimit bytes without a line end is emptied before the next byte, and the line it
// belonged to is dropped (and counted) when its end comes: a tail of an overlong line is no frame.
std::vector<std::string> splitSerialLines(SerialLineBuffer& buffer, const std::uint8_t* chunk, std::size_t size,
                                          bool carriageReturn, std::uint8_t mask, bool lineFeed);

// What the frame check did with the lines it was given.
struct SerialFrameCounts {
  std::uint64_t taken = 0;
  std::uint64_t badBytes = 0;     // a NUL or another control byte inside, or a byte above 0x7E
  std::uint64_t tooLong = 0;      // longer than any scale frame
  std::uint64_t unconfirmed = 0;  // not of the scale's shape: a cut frame, noise, or a new shape not yet confirmed
};

// Takes the lines of one connection that are whole frames of the scale's format. A scale sends frames of
// a fixed layout ("ST,GS,+  1.250kg", "+  1.250 kg", "001250"); a frame's shape keeps the layout and lets
// the figures change: digits, blanks and signs are one class, letters another, everything else stands as
// it is. A frame of a known shape is taken. A frame of a new shape with figures in it is taken once that
// shape came kConfirmations times among the last kWindow lines not taken, damaged ones included (a scale
// switching units, a display that grew a digit, gross and net lines in turn); so a cut frame or a line of
// noise never reads as a weight. A layout without figures ("OL") is never one.
class ScaleFrameFilter {
 public:
  static constexpr int kConfirmations = 3;
  static constexpr std::size_t kWindow = 8;
  static constexpr std::size_t kKnownShapes = 4;
  static constexpr std::size_t kMaxFrameLength = 128;

  bool take(std::string_view line);
  const SerialFrameCounts& counts() const { return counts_; }

  // The shape of a line; empty when the line holds a byte no frame holds (controls other than a tab, a
  // leading STX or a closing ETX; bytes above 0x7E).
  static std::string shapeOf(std::string_view line);

 private:
  void remember(std::string shape);  // "" for a line that has no shape
  std::vector<std::string> known_;   // confirmed shapes, the most recently used last
  std::vector<std::string> recent_;  // shapes of the last lines not taken, oldest first
  SerialFrameCounts counts_;
};

}  // namespace vantora
