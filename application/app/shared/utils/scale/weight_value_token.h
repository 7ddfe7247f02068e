#pragma once
// The weight token of a scale reading and the saved decimal/digit-order transforms. Texts are one character
// per byte (Latin-1), as the serial and BLE layers deliver them. Plain C++: the fuzzer builds it alone.
#include "app/shared/models/scale_decimal_options.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantora::scale {

// Readings come ten times a second and carry what the scale sent: printed in a debug build only.
#ifdef NDEBUG
inline constexpr bool kPrintsScaleLines = false;
#else
inline constexpr bool kPrintsScaleLines = true;
#endif

// The last non-zero number of the line, or its first number when all are zero; none without a number,
// and none when a control byte (NUL, ...) stands inside the text (those at its ends are ignored).
// The piece is returned as it stands ("12.50", "-0.35"), not reformatted.
std::optional<std::string> formatWeightValueToken(std::string_view text);

// A piece that is a decimal number: optional leading "-", digits, at most one ".", at least one digit.
bool isDecimalNumber(std::string_view piece);
// The value of a text such as the transforms produce; none when it does not parse.
std::optional<double> parseDecimal(std::string_view text);

std::string insertDecimalPlace(std::string_view token, int places);
std::string reverseWeightToken(std::string_view token);

// `decimal` is UTF-8 (the stored option text).
double convertWeight(std::string_view raw, std::string_view decimal, bool dataTransformEnabled,
                     bool inverseNumber);

}  // namespace vantora::scale
