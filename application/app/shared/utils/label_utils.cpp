/*
 * Maps stored codes to display labels and back through the enumerations, and cleans pasted text. A
 * truck code or label without a match gives an empty string, while a deduction type other than
 * volume falls back to percent.
 */
#include "app/shared/utils/label_utils.h"

#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/enum/deduct_weight_type.h"
#include "app/shared/enum/vanto_truck_type.h"

#include <QRegularExpression>

namespace vantora {

QString CustomerUtil::getCustomerGradeDisplayText(const std::optional<QString>& grade) {
  return displayText(parseCustomerGradeType(grade.value_or(QString())));
}

const QRegularExpression& CustomerUtil::_hiddenCharsRegex() {
  // Built on first use and shared by later calls. The ranges step over 9, 10 and 13, which is how
  // tab, line feed and carriage return survive.
  static const QRegularExpression pattern(
      QStringLiteral("[\\x{00}-\\x{08}\\x{0B}\\x{0C}\\x{0E}-\\x{1F}\\x{7F}\\p{Cf}]"),
      QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

QString CustomerUtil::removeHiddenCharacters(const QString& text) {
  QString out = text;
  for (char16_t c : {u'\uFEFF', u'\u200B', u'\u200C', u'\u200D', u'\u2060'}) out.remove(QChar(c));
  out.replace(QChar(u'\u00A0'), QChar(u' '));
  out.remove(_hiddenCharsRegex());
  // Trimming comes last, so spaces laid bare at the ends by the removals go too.
  return out.trimmed();
}

QString TruckUtil::getTruckDisplayName(const QString& code) {
  const std::optional<VantoTruckType> type = parseEnum<VantoTruckType>(code);
  return type ? displayText(*type) : QString();
}

QString TruckUtil::getTruckName(const QString& label) {
  if (label.isEmpty()) return {};
  // The first type in list order wins if two share a label.
  for (VantoTruckType type : kVantoTruckTypes) {
    if (displayText(type) == label) return enumName(type);
  }
  return {};
}

QString DeductWeightUtil::getDeductWeightDisplayText(const std::optional<QString>& type) {
  const bool byVolume = type && parseDeductWeightType(*type) == DeductWeightType::VOLUME;
  return displayText(byVolume ? DeductWeightType::VOLUME : DeductWeightType::PERCENT);
}

}  // namespace vantora
