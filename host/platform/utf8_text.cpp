/*
 * Checks strict UTF-8 in one pass: each lead byte sets how many continuation bytes follow and the
 * smallest code point that length may carry.
 */
#include "platform/launch_arguments.h"

namespace vantora::host {

bool isValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const unsigned char lead = *p++;
    if (lead < 0x80) continue;
    int extra = 0;
    unsigned min = 0;
    unsigned code = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, code = lead & 0x07;
    } else {
      return false;  // a continuation byte or 0xF8..0xFF as a lead
    }
    // Checked before the loop reads, so a sequence cut off at the end never runs past the buffer.
    if (end - p < extra) return false;
    for (int i = 0; i < extra; ++i) {
      const unsigned char next = *p++;
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms and surrogates: C0 AF decodes to 0x2F, below the two-byte minimum
    // 0x80.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace vantora::host
