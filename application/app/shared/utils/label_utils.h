#pragma once
// Labels of stored codes (customer grades, vehicle types, deduction types) and the cleaning of pasted
// customer text. The label texts themselves live in the message table, through the enumerations.
#include <QString>

#include <optional>

class QRegularExpression;

namespace vantora {

class CustomerUtil {
 public:
  // "ลูกค้าประจำ", "ลูกค้าพิเศษ", or "ลูกค้าทั่วไป" for NORMAL, an unknown or an absent grade.
  static QString getCustomerGradeDisplayText(const std::optional<QString>& grade);
  // Drops zero-width characters, the byte-order mark, C0 controls (tab, line feed and carriage return
  // stay), DEL and Unicode format characters; no-break spaces become spaces; trims both ends.
  static QString removeHiddenCharacters(const QString& text);

 private:
  static const QRegularExpression& _hiddenCharsRegex();
};

class TruckUtil {
 public:
  // The Thai label of a VantoTruckType name; empty for any other code.
  static QString getTruckDisplayName(const QString& code);
  // The VantoTruckType name of a Thai label; empty for any other label.
  static QString getTruckName(const QString& label);
};

class DeductWeightUtil {
 public:
  // "น้ำหนัก" for VOLUME, "เปอร์เซ็นต์" for PERCENT and anything else.
  static QString getDeductWeightDisplayText(const std::optional<QString>& type);
};

}  // namespace vantora
