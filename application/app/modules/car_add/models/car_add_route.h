#pragma once
// What the car page is opened with and what it hands back. Both travel as a QVariant holding the value
// itself; fromVariant also reads the map a view writes (same keys), so either opener is understood.
#include <QString>
#include <QVariant>

#include <optional>

#include "app/modules/car_add/models/car.h"

namespace vantora {

struct CarAddArguments {
  Q_GADGET
  Q_PROPERTY(QString previousRoute MEMBER previousRoute)
  Q_PROPERTY(bool needFocusOnFirstEmptySearchResult MEMBER needFocusOnFirstEmptySearchResult)
  Q_PROPERTY(QVariant searchText READ searchTextValue)  // null when the opener typed nothing

 public:
  QString previousRoute;
  bool needFocusOnFirstEmptySearchResult = false;
  std::optional<QString> searchText;

  QVariant searchTextValue() const { return searchText ? QVariant(*searchText) : QVariant(); }
  QVariant toVariant() const { return QVariant::fromValue(*this); }
  static CarAddArguments fromVariant(const QVariant& value);
  bool operator==(const CarAddArguments&) const = default;
};

struct CarAddResult {
  Q_GADGET
  Q_PROPERTY(QVariant car READ carValue)  // null when the page closed without a choice

 public:
  std::optional<Car> car;

  QVariant carValue() const { return car ? QVariant::fromValue(*car) : QVariant(); }
  QVariant toVariant() const { return QVariant::fromValue(*this); }
  // A null or foreign value gives no car.
  static CarAddResult fromVariant(const QVariant& value);
};

}  // namespace vantora
