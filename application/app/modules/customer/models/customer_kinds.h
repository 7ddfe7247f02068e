#pragma once
// The customer kinds as tab indexes (0 customer, 1 buyer, 2 supplier), as the list and the form read them
// from a route's "sellIndex": an int is that kind alone, a list the kinds it holds (once each, in order);
// anything else is the customer kind.
#include <QList>
#include <QVariant>

namespace vantora {

inline QList<int> customerKindsFromArgument(const QVariant& value) {
  const int type = value.metaType().id();
  if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double) return {value.toInt()};
  if (value.metaType() == QMetaType::fromType<QList<int>>()) return value.value<QList<int>>();
  if (type != QMetaType::QVariantList) return {0};
  QList<int> kinds;
  for (const QVariant& v : value.toList())
    if (v.canConvert<int>() && !kinds.contains(v.toInt())) kinds << v.toInt();
  return kinds;
}

}  // namespace vantora
