/*
 * Works out two things for a bill's weighing boxes: whether one box is enough, and each box's
 * label, to which a clock time is added only when the given time can be read as one.
 */
#include "app/modules/weighing/controllers/bill_detail_sections.h"

#include "app/shared/utils/date_time_util.h"

#include <cmath>

namespace vantora::bill_detail_sections {

bool isSingleBox(const QVariant& weighOutText) {
  return !weighOutText.isValid() || weighOutText.isNull() || weighOutText.toString().isEmpty();
}

QString boxLabel(bool weighOut, const QVariant& time, ReportWeighType type) {
  QString label = !weighOut ? QStringLiteral("ชั่งเข้า")
                            : (type == ReportWeighType::IN_OUT_ONLY ? QStringLiteral("รถเปล่า") : QStringLiteral("ชั่งออก"));
  if (!time.isValid() || time.isNull()) return label;
  QVariant value = time;
  // QML hands every number over as a real.
  if (time.typeId() == QMetaType::Double) {
    const double ms = time.toDouble();
    // A real is taken only when it is finite and whole: 1700000000000.0 passes as milliseconds,
    // while 1700000000000.5 or NaN leaves the label without a time.
    if (!std::isfinite(ms) || std::floor(ms) != ms) return label;
    value = QVariant(static_cast<qint64>(ms));
  } else if (time.typeId() == QMetaType::QString && time.toString().isEmpty()) {
    return label;
  }
  const QString clock = DateTimeUtil::convertTimeStampToStringTimeFormat(value);
  if (clock.isEmpty() || clock == QLatin1String("-")) return label;
  return label + QLatin1Char(' ') + clock;
}

}  // namespace vantora::bill_detail_sections
