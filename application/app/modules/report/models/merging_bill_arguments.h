#pragma once
// What the bill list hands the merged payment: the bills chosen for one payment. It lives beside the bill
// record so that both the list and the payment screen may name it.
#include "app/modules/report/models/report.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <optional>

namespace vantora {

class MergingBillArguments {
  Q_GADGET

 public:
  QList<Report> selectedReports;

  QVariant toVariant() const { return QVariant::fromValue(*this); }
  // None unless the value holds these arguments.
  static std::optional<MergingBillArguments> fromVariant(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<MergingBillArguments>()) return std::nullopt;
    return value.value<MergingBillArguments>();
  }
};

}  // namespace vantora
