#pragma once
// The texts of the bill detail's weighing sections (the weighing boxes, the one-line header, the label and
// value row), which the weighing screens may place too. The caller hands every value ready-made; only the
// box labels and the single-or-two-box choice are worked out here.
#include "app/shared/enum/report_weigh_type.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vantora {

namespace bill_detail_sections {

// One box when the weigh-out text is none or empty.
bool isSingleBox(const QVariant& weighOutText);
// "ชั่งเข้า", "ชั่งออก" or, for an IN_OUT_ONLY bill, "รถเปล่า", then a blank and "HH:mm" when the time is given
// (epoch milliseconds, as an integer or a whole real number, or an ISO 8601 text).
QString boxLabel(bool weighOut, const QVariant& time, ReportWeighType type);

}  // namespace bill_detail_sections

class BillDetailSectionTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE bool isSingleBox(const QVariant& weighOutText) const { return bill_detail_sections::isSingleBox(weighOutText); }
  // `type`: a ReportWeighType value.
  Q_INVOKABLE QString boxLabel(bool weighOut, const QVariant& time, int type) const {
    return bill_detail_sections::boxLabel(weighOut, time, static_cast<ReportWeighType>(type));
  }
};

}  // namespace vantora
