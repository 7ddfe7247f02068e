#pragma once
// The decimal options a saved scale stores under "decimal" (UTF-8 texts). Plain C++: the scale-line
// fuzzer builds the token transforms, which read them, on their own.
#include <string_view>

namespace vantora::scale {

inline constexpr std::string_view kDecimalAutomatic = "\xE0\xB8\xAD\xE0\xB8\xB1\xE0\xB8\x95\xE0\xB9\x82\xE0\xB8\x99\xE0\xB8\xA1\xE0\xB8\xB1\xE0\xB8\x95\xE0\xB8\xB4";  // อัตโนมัติ
inline constexpr std::string_view kDecimalOnePlace = "1 \xE0\xB8\x95\xE0\xB8\xB3\xE0\xB9\x81\xE0\xB8\xAB\xE0\xB8\x99\xE0\xB9\x88\xE0\xB8\x87";   // 1 ตำแหน่ง
inline constexpr std::string_view kDecimalTwoPlaces = "2 \xE0\xB8\x95\xE0\xB8\xB3\xE0\xB9\x81\xE0\xB8\xAB\xE0\xB8\x99\xE0\xB9\x88\xE0\xB8\x87";  // 2 ตำแหน่ง

}  // namespace vantora::scale
