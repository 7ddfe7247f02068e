/*
 * Shortens long texts to at most 25 UTF-16 code units, the three dots included.
 */
#include "app/shared/utils/text_helper.h"

namespace vantora {

QString TextHelper::shortText(const QString& text) const {
  if (text.size() <= maxShortLength) return text;
  qsizetype cut = maxShortLength;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QStringLiteral("...");
}

}  // namespace vantora
