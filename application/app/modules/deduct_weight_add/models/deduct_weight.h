#pragma once
// A weight-deduction rule (a percentage or a number of kilograms) and its use on a bill line.
#include "app/shared/models/record_form.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vantora {

struct DeductWeight {
  Q_GADGET
  Q_PROPERTY(std::optional<qint64> id MEMBER id)
  Q_PROPERTY(std::optional<QString> name MEMBER name)
  Q_PROPERTY(std::optional<QString> type MEMBER type)
  Q_PROPERTY(std::optional<double> volume MEMBER volume)
  Q_PROPERTY(qint64 count MEMBER count)

 public:
  // The type of the entry typed by hand, and of the custom entry in front of the platform's rules.
  static inline const QString kCustomType = QStringLiteral("กำหนดเอง");

  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> type;    // "PERCENT", "VOLUME" or the custom type
  std::optional<double> volume;   // a percentage for PERCENT, else kilograms; whole numbers are taken too
  qint64 count = 0;               // how many times it applies to the line

  // Raises JsonFormatError for a member of another kind.
  static DeductWeight fromJson(const Json& json);
  // "id", "name", "type", "volume", "count", nulls included.
  Json toJson() const;
  bool isPercent() const { return type == QLatin1String("PERCENT"); }

  // The custom entry: no id, name and type "กำหนดเอง", no volume, count 0.
  static DeductWeight customEntry();

  // Equal by id alone: two records without an id are equal.
  bool operator==(const DeductWeight& other) const { return id == other.id; }
};

struct DeductWeightResponse {
  QList<DeductWeight> deductWeights;

  // A bare array of rule objects.
  static DeductWeightResponse fromJson(const Json& list);
  // The array of the rules in order: the offline snapshot.
  Json toOfflineModeJson() const;
};

}  // namespace vantora
