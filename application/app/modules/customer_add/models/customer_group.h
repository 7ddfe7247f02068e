#pragma once
// A named group of the shop's customers (the member groups of the deposit system, matched by name).
#include "app/core/json_type.h"

#include <QMetaType>
#include <QString>

namespace vantora {

struct CustomerGroup {
  Q_GADGET
  Q_PROPERTY(qint64 id MEMBER id)
  Q_PROPERTY(QString name MEMBER name)

 public:
  qint64 id = 0;
  QString name = QStringLiteral("-");

  // An absent or null key keeps its default; an "id" that is not an integer or a "name" that is not text
  // raises JsonFormatError.
  static CustomerGroup fromJson(const Json& json);
  bool operator==(const CustomerGroup&) const = default;
};

}  // namespace vantora
