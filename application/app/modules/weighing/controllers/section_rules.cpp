/*
 * Turns quality-check status strings into what a card shows and does, without keeping any state.
 * The codes are compared exactly, case included, so "approve" or an unknown code gets the neutral
 * title and colour and no flag.
 */
#include "app/modules/weighing/controllers/section_rules.h"

namespace vantora {

QString SectionRules::qcStatus(const QString& result, const QString& override_, const QString& requestReason) const {
  // Only an empty string falls through to the next source; a result made of spaces is still
  // returned.
  if (!result.isEmpty()) return result;
  if (!override_.isEmpty()) return override_;
  return requestReason;
}

QString SectionRules::qcFlagImage(const QString& status) const {
  if (status == QLatin1String("APPROVE")) return QStringLiteral("flag_green.svg");
  if (status == QLatin1String("REJECT")) return QStringLiteral("flag_red.svg");
  if (status == QLatin1String("OBSERVE")) return QStringLiteral("flag_yellow.svg");
  return QString();
}

bool SectionRules::qcHasStatus(const QString& status, bool useCustomFlag) const {
  return !status.trimmed().isEmpty() || useCustomFlag;
}

// The lock matters only while there is no status: "REJECT" with locked true still gives 1, while
// an empty status without a custom flag gives 0 when locked and 2 otherwise.
int SectionRules::qcTapAction(const QString& status, bool useCustomFlag, bool locked) const {
  if (qcHasStatus(status, useCustomFlag)) return 1;
  return locked ? 0 : 2;
}

QString SectionRules::qcResultTitle(const QString& status) const {
  QString result = QStringLiteral("อยู่ระหว่างการตรวจสอบ");
  if (status == QLatin1String("APPROVE")) result = QStringLiteral("ผ่าน");
  if (status == QLatin1String("OBSERVE")) result = QStringLiteral("มีข้อสังเกต");
  if (status == QLatin1String("REJECT")) result = QStringLiteral("ไม่ผ่าน");
  return QStringLiteral("คุณภาพ : ") + result;
}

QString SectionRules::qcResultColor(const QString& status) const {
  if (status == QLatin1String("APPROVE")) return QStringLiteral("#2FA45B");
  if (status == QLatin1String("OBSERVE")) return QStringLiteral("#FAE705");
  if (status == QLatin1String("REJECT")) return QStringLiteral("#FF6C6C");
  return QStringLiteral("#FFFFFF");
}

}  // namespace vantora
