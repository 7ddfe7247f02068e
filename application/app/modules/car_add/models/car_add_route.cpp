/*
 * Turns the untyped values passed between pages back into the car page's arguments and result.
 * Both readers try the exact type first, then a map, and otherwise return a default value.
 */
#include "app/modules/car_add/models/car_add_route.h"

#include <QVariantMap>

namespace vantora {

CarAddArguments CarAddArguments::fromVariant(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<CarAddArguments>()) return value.value<CarAddArguments>();
  CarAddArguments a;
  if (value.metaType().id() != QMetaType::QVariantMap) return a;
  const QVariantMap map = value.toMap();
  a.previousRoute = map.value(QStringLiteral("previousRoute")).toString();
  a.needFocusOnFirstEmptySearchResult = map.value(QStringLiteral("needFocusOnFirstEmptySearchResult")).toBool();
  const QVariant text = map.value(QStringLiteral("searchText"));
  // Absent and null leave the text unset, since toString would make both an empty text.
  if (text.isValid() && !text.isNull()) a.searchText = text.toString();
  return a;
}

CarAddResult CarAddResult::fromVariant(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<CarAddResult>()) return value.value<CarAddResult>();
  CarAddResult r;
  if (value.metaType().id() != QMetaType::QVariantMap) return r;
  const QVariant car = value.toMap().value(QStringLiteral("car"));
  // Checked by exact type, because value<Car>() on anything else could yield an empty car that
  // looks like a choice.
  if (car.metaType() == QMetaType::fromType<Car>()) r.car = car.value<Car>();
  return r;
}

}  // namespace vantora
