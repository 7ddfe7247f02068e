#pragma once
// A platform member's truck as the member side of the platform sends it, with its owner record.
#include "app/core/json_type.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantora {

struct LocationList {
  std::optional<qint64> locationId;
  std::optional<double> lat;
  std::optional<double> lng;
  std::optional<QString> address;
  std::optional<QString> image;

  static LocationList fromJson(const Json& json);
  Json toJson() const;  // "locationId", "lat", "lng", "address", "image"
  bool operator==(const LocationList&) const = default;
};

// The member who owns a truck: carried whole, read by no screen.
struct Vanto {
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> idCard;
  std::optional<QString> province;
  std::optional<QString> vantoType;
  std::optional<QString> lineId;
  std::optional<QList<LocationList>> locationList;  // written only when present
  std::optional<QString> imageUrl;
  std::optional<QString> name;
  std::optional<QString> tel;
  std::optional<qint64> id;
  std::optional<qint64> maxLocation;
  std::optional<QString> email;
  std::optional<QString> status;
  QStringList covers;  // absent or null: empty
  std::optional<bool> configByVanto;
  std::optional<bool> active;

  static Vanto fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Vanto&) const = default;
};

struct TruckResultModel {
  std::optional<qint64> id;
  std::optional<QString> name;         // the driver's
  std::optional<QString> type;         // the Thai label of a truck type
  std::optional<QString> fullLicense;  // composed by the platform
  std::optional<QString> firstLicense;
  std::optional<QString> lastLicense;
  std::optional<QString> tel;
  std::optional<QString> province;
  std::optional<qint64> createdAt;
  std::optional<qint64> updatedAt;
  std::optional<qint64> imageId;
  std::optional<QString> imageUrl;
  double weight = 0.0;  // its empty weight in kilograms; absent or null reads as 0.0
  std::optional<Vanto> vanto;
  std::optional<bool> poLink;

  // Raises JsonFormatError for a member of another kind (a text "id", ...). "weight" takes any number.
  static TruckResultModel fromJson(const Json& json);
  // Every key, null for an empty one, "weight" after "tel"; "vanto" only when present.
  Json toJson() const;
  bool operator==(const TruckResultModel&) const = default;
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::TruckResultModel)
