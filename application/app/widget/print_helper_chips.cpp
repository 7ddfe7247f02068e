/*
 * Joins a field's text and a preset, measuring their combined length in UTF-16 code units as
 * QString counts it.
 */
#include "app/widget/print_helper_chips.h"

namespace vantora {

std::optional<QString> appendPrintHelperItem(const QString& current, const QString& preset, int maxLength) {
  if (current.size() + preset.size() > maxLength) return std::nullopt;
  return current + preset;
}

}  // namespace vantora
