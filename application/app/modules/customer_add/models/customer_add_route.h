#pragma once
// What the customer page is opened with and what it hands back. Both travel as a QVariant holding the
// value itself; fromVariant also reads the map a view writes (same keys), so either opener is understood.
#include <QString>
#include <QVariant>

#include <optional>

#include "app/modules/customer_add/models/customer.h"

namespace vantora {

struct CustomerAddArguments {
  Q_GADGET
  Q_PROPERTY(QString previousRoute MEMBER previousRoute)
  Q_PROPERTY(bool needFocusOnFirstEmptySearchResult MEMBER needFocusOnFirstEmptySearchResult)
  Q_PROPERTY(int sellIndex MEMBER sellIndex)
  Q_PROPERTY(QVariant searchText READ searchTextValue)  // null when the opener typed nothing

 public:
  QString previousRoute;
  bool needFocusOnFirstEmptySearchResult = false;
  int sellIndex = 0;  // 0 buying, 1 selling
  std::optional<QString> searchText;

  QVariant searchTextValue() const { return searchText ? QVariant(*searchText) : QVariant(); }
  QVariant toVariant() const { return QVariant::fromValue(*this); }
  static CustomerAddArguments fromVariant(const QVariant& value);
  bool operator==(const CustomerAddArguments&) const = default;
};

struct CustomerAddResult {
  Q_GADGET
  Q_PROPERTY(QVariant customer READ customerValue)  // null when the page closed without a choice

 public:
  std::optional<Customer> customer;

  QVariant customerValue() const { return customer ? QVariant::fromValue(*customer) : QVariant(); }
  QVariant toVariant() const { return QVariant::fromValue(*this); }
  // A null or foreign value gives no customer.
  static CustomerAddResult fromVariant(const QVariant& value);
};

}  // namespace vantora
