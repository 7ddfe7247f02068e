#pragma once
// A platform truck as the truck menu offers it: its id, number, empty weight and what the menu shows.
#include <QString>

#include <optional>

namespace vantora {

struct TruckResultModel {
  std::optional<qint64> id;
  std::optional<QString> truckNumber;
  double weight = 0.0;  // its empty weight
  std::optional<QString> fullLicense;
  std::optional<QString> type;
  std::optional<QString> name;
  std::optional<QString> tel;
  std::optional<QString> imageUrl;

  bool operator==(const TruckResultModel&) const = default;
};

}  // namespace vantora
