#include "app/shared/utils/scale/weight_value_token.h"

#include <cstdlib>
#include <vector>

namespace vantora::scale {
namespace {

// White space as the line's regular expressions see it, for one-byte characters: tab to carriage return,
// blank, and the no-break space.
bool isSpace(unsigned char c) { return (c >= 9 && c <= 13) || c == 32 || c == 0xA0; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// NUL and the other control bytes, DEL included; white space is none.
bool isControl(unsigned char c) { return (c < 32 && !isSpace(c)) || c == 0x7F; }

}  // namespace

bool isDecimalNumber(std::string_view piece) {
  std::size_t i = 0;
  if (i < piece.size() && piece[i] == '-') ++i;
  bool digit = false;
  bool point = false;
  for (; i < piece.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(piece[i]);
    if (isDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

std::optional<double> parseDecimal(std::string_view text) {
  std::size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
  const std::string_view body = text.substr(start);
  if (!isDecimalNumber(body)) return std::nullopt;
  // strtod reads "1." and ".5" as they are meant; the text holds nothing else it could misread.
  const std::string copy(body);
  return std::strtod(copy.c_str(), nullptr);
}

std::optional<std::string> formatWeightValueToken(std::string_view text) {
  // Framing bytes around a value (STX before it, ETX or NUL padding after it) are no part of it; a control
  // byte inside it means the value was damaged on its way, and the rule below would glue its digits.
  while (!text.empty() && isControl(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && isControl(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  for (const char c : text) {
    if (isControl(static_cast<unsigned char>(c))) return std::nullopt;
  }
  // 1. A minus sign joins its number.
  std::string s1;
  s1.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    s1.push_back(text[i]);
    if (text[i] == '-') {
      while (i + 1 < text.size() && isSpace(static_cast<unsigned char>(text[i + 1]))) ++i;
    }
  }
  // 2. Plus signs and the blanks after them go.
  std::string s2;
  s2.reserve(s1.size());
  for (std::size_t i = 0; i < s1.size(); ++i) {
    if (s1[i] == '+') {
      while (i + 1 < s1.size() && isSpace(static_cast<unsigned char>(s1[i + 1]))) ++i;
      continue;
    }
    s2.push_back(s1[i]);
  }
  // 3. Everything but digits, ".", "+", "-" and white space goes.
  std::string s3;
  s3.reserve(s2.size());
  for (const char ch : s2) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (isDigit(c) || c == '.' || c == '+' || c == '-' || isSpace(c)) s3.push_back(ch);
  }
  // 4./5. Pieces between runs of white space; the last non-zero number wins over earlier ones.
  std::optional<std::string> taken;
  std::size_t i = 0;
  const auto consider = [&](std::string_view piece) {
    if (!isDecimalNumber(piece)) return;
    if (!taken) {
      taken = std::string(piece);
      return;
    }
    if (parseDecimal(piece).value_or(0.0) != 0.0) taken = std::string(piece);
  };
  while (i <= s3.size()) {
    std::size_t j = i;
    while (j < s3.size() && !isSpace(static_cast<unsigned char>(s3[j]))) ++j;
    consider(std::string_view(s3).substr(i, j - i));
    if (j >= s3.size()) break;
    while (j < s3.size() && isSpace(static_cast<unsigned char>(s3[j]))) ++j;
    i = j;
  }
  return taken;
}

std::string insertDecimalPlace(std::string_view token, int places) {
  std::string sign;
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
    sign = std::string(1, token[0]);
    token.remove_prefix(1);
  }
  std::string rest(token);
  const std::size_t width = static_cast<std::size_t>(places < 0 ? 0 : places) + 1;
  if (rest.size() < width) rest.insert(0, width - rest.size(), '0');
  rest.insert(rest.size() - static_cast<std::size_t>(places < 0 ? 0 : places), 1, '.');
  return sign + rest;
}

std::string reverseWeightToken(std::string_view token) {
  std::string sign;
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
    sign = std::string(1, token[0]);
    token.remove_prefix(1);
  }
  return sign + std::string(token.rbegin(), token.rend());
}

double convertWeight(std::string_view raw, std::string_view decimal, bool dataTransformEnabled,
                     bool inverseNumber) {
  const auto found = formatWeightValueToken(raw);
  if (!found) return 0;
  std::string token = *found;
  if (!dataTransformEnabled) return parseDecimal(token).value_or(0);
  const bool hadPoint = token.find('.') != std::string::npos;
  if (inverseNumber) token = reverseWeightToken(token);
  if (!hadPoint) {
    if (decimal == kDecimalOnePlace) {
      token = insertDecimalPlace(token, 1);
    } else if (decimal == kDecimalTwoPlaces) {
      token = insertDecimalPlace(token, 2);
    }
  }
  return parseDecimal(token).value_or(0);
}

}  // namespace vantora::scale
