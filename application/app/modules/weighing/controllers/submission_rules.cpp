/*
 * Applies length limits in QString units (UTF-16); a chip is added whole or not at all, never cut.
 */
#include "app/modules/weighing/controllers/submission_rules.h"

namespace vantora {

QString appendRemarkChip(const QString& note, const QString& chip, int maxLength) {
  return note.size() + chip.size() <= maxLength ? note + chip : note;
}

QString limitNote(const QString& text, int maxLength) { return text.size() <= maxLength ? text : text.left(maxLength); }

}  // namespace vantora
