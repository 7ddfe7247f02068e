/*
 * Reads what the customer page is opened with and what it returns from a QVariant. The typed value
 * is tried first, then a map; anything else gives the defaults.
 */
#include "app/modules/customer_add/models/customer_add_route.h"

#include <QVariantMap>

namespace vantora {

CustomerAddArguments CustomerAddArguments::fromVariant(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<CustomerAddArguments>()) return value.value<CustomerAddArguments>();
  CustomerAddArguments a;
  if (value.metaType().id() != QMetaType::QVariantMap) return a;
  const QVariantMap map = value.toMap();
  a.previousRoute = map.value(QStringLiteral("previousRoute")).toString();
  a.needFocusOnFirstEmptySearchResult = map.value(QStringLiteral("needFocusOnFirstEmptySearchResult")).toBool();
  a.sellIndex = map.value(QStringLiteral("sellIndex")).toInt();
  // searchText stays unset when the key is missing, which keeps "nothing typed" apart from a text.
  const QVariant text = map.value(QStringLiteral("searchText"));
  if (text.isValid() && !text.isNull()) a.searchText = text.toString();
  return a;
}

CustomerAddResult CustomerAddResult::fromVariant(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<CustomerAddResult>()) return value.value<CustomerAddResult>();
  CustomerAddResult r;
  if (value.metaType().id() != QMetaType::QVariantMap) return r;
  const QVariant customer = value.toMap().value(QStringLiteral("customer"));
  // Inside a map the customer must itself be a Customer value; a nested map gives a result without
  // a customer.
  if (customer.metaType() == QMetaType::fromType<Customer>()) r.customer = customer.value<Customer>();
  return r;
}

}  // namespace vantora
