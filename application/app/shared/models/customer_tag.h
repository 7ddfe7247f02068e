#pragma once
// A tag the shop gives its customers (colour and scope as the platform keeps them).
#include "app/shared/models/record_form.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vantora {

struct CustomerTag {
  Q_GADGET
  Q_PROPERTY(std::optional<qint64> id MEMBER id)
  Q_PROPERTY(std::optional<QString> name MEMBER name)
  Q_PROPERTY(std::optional<QString> colorHex MEMBER colorHex)
  Q_PROPERTY(std::optional<QString> description MEMBER description)
  Q_PROPERTY(std::optional<QString> scope MEMBER scope)
  Q_PROPERTY(std::optional<qint64> usageCount MEMBER usageCount)

 public:
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> colorHex;
  std::optional<QString> description;
  std::optional<QString> scope;
  std::optional<qint64> usageCount;

  static const RecordForm& form();
  static CustomerTag fromJson(const Json& json);
  // One tag per element of a JSON list that is an object; other elements are skipped, and anything but a
  // list gives no tags.
  static QList<CustomerTag> listFrom(const Json& value);
  Json toJson() const;

  bool operator==(const CustomerTag&) const = default;
};

}  // namespace vantora
