/*
 * Packs the line and bill of a QC check into a variant map for the route and unpacks them again
 * under the same two keys. An unset member is left out of the map.
 */
#include "app/modules/qc/models/qc_check_arguments.h"

#include <QVariantMap>

namespace vantora {

QVariant QcCheckArguments::toVariant() const {
  QVariantMap map;
  if (qcItem) map.insert(QStringLiteral("qcItem"), QVariant::fromValue(*qcItem));
  if (weighingResponse) map.insert(QStringLiteral("weighingResponse"), QVariant::fromValue(*weighingResponse));
  return map;
}

QcCheckArguments QcCheckArguments::fromVariant(const QVariant& value) {
  QcCheckArguments arguments;
  if (value.typeId() != QMetaType::QVariantMap) return arguments;
  const QVariantMap map = value.toMap();
  const QVariant item = map.value(QStringLiteral("qcItem"));
  // An absent key gives an invalid variant, which fails this test too. Without the test,
  // value<T>() would hand back a record holding no JSON.
  if (item.metaType() == QMetaType::fromType<QcWeighingItem>()) arguments.qcItem = item.value<QcWeighingItem>();
  const QVariant bill = map.value(QStringLiteral("weighingResponse"));
  if (bill.metaType() == QMetaType::fromType<QcWeighingResponse>())
    arguments.weighingResponse = bill.value<QcWeighingResponse>();
  return arguments;
}

}  // namespace vantora
