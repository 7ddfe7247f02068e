#pragma once
// The shop's summary for one day.
#include "app/shared/models/record_form.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace vantora {

struct UserKivra {
  Q_GADGET
  Q_PROPERTY(std::optional<qint64> allTransaction MEMBER allTransaction)
  Q_PROPERTY(std::optional<double> allWeight MEMBER allWeight)
  Q_PROPERTY(std::optional<QString> date MEMBER date)
  Q_PROPERTY(std::optional<QString> branch MEMBER branch)

 public:
  std::optional<qint64> allTransaction;
  std::optional<double> allWeight;  // a JSON real only; a whole number without a point is refused
  std::optional<QString> date;
  std::optional<QString> branch;

  // The four members, read and written in this order.
  static const RecordForm& form();
  // Raises JsonFormatError for a value of another kind, or when `json` is not an object.
  static UserKivra fromJson(const Json& json);
  // The four keys in order, absent fields as null.
  Json toJson() const;

  bool operator==(const UserKivra&) const = default;
};

}  // namespace vantora
