#pragma once
// The weight token of a scale reading and the saved decimal/digit-order transforms. Texts are one character
// per byte (Latin-1), as the serial and BLE layers deliver them. Plain C++: the fuzzer builds it alone.
#include <optional>
#include <string>
#include <string_view>

namespace vantora::scale {

// The last non-zero number of the line, or its first number when all are zero; none without a number.
// The piece is returned as it stands ("12.50", "-0.35"), not reformatted.
std::optional<std::string> formatWeightValueToken(std::string_view text);

// A piece that is a decimal number: optional leading "-", digits, at most one ".", at least one digit.
bool isDecimalNumber(std::string_view piece);
// The value of a text such as the transforms produce; none when it does not parse.
std::optional<double> parseDecimal(std::string_view text);

std::string insertDecimalPlace(std::string_view token, int places);
std::string reverseWeightToken(std::string_view token);

// The saved decimal options.
inline constexpr std::string_view kDecimalAutomatic = "\xE0\xB8\xAD\xE0\xB8\xB1\xE0\xB8\x95\xE0\xB9\x82\xE0\xB8\x99\xE0\xB8\xA1\xE0\xB8\xB1\xE0\xB8\x95\xE0\xB8\xB4";  // อัตโนมัติ
inline constexpr std::string_view kDecimalOnePlace = "1 \xE0\xB8\x95\xE0\xB8\xB3\xE0\xB9\x81\xE0\xB8\xAB\xE0\xB8\x99\xE0\xB9\x88\xE0\xB8\x87";   // 1 ตำแหน่ง
inline constexpr std::string_view kDecimalTwoPlaces = "2 \xE0\xB8\x95\xE0\xB8\xB3\xE0\xB9\x81\xE0\xB8\xAB\xE0\xB8\x99\xE0\xB9\x88\xE0\xB8\x87";  // 2 ตำแหน่ง

// `decimal` is UTF-8 (the stored option text).
double convertWeight(std::string_view raw, std::string_view decimal, bool dataTransformEnabled,
                     bool inverseNumber);

}  // namespace vantora::scale
