#pragma once
// The QC check's route arguments: the line and its bill, handed over from the QC detail.
#include "app/modules/qc/models/qc_records.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

Q_DECLARE_METATYPE(vantora::QcWeighingItem)
Q_DECLARE_METATYPE(vantora::QcWeighingResponse)

namespace vantora {

struct QcCheckArguments {
  std::optional<QcWeighingItem> qcItem;
  std::optional<QcWeighingResponse> weighingResponse;

  QVariant toVariant() const;
  // A map whose entries are of another type leaves them unset.
  static QcCheckArguments fromVariant(const QVariant& value);
};

}  // namespace vantora
