#pragma once
// The shop's current stock as the inventory report reads it.
#include <QString>

#include <optional>
#include <vector>

#include "app/core/json_type.h"

namespace vantora {

struct InventoryProduct {
  std::optional<qint64> id;
  std::optional<qint64> productId;
  std::optional<QString> productImage;
  std::optional<QString> productName;
  std::optional<QString> categories;
  std::optional<double> currentVolume;
  std::optional<double> currentPrice;
  std::optional<double> subVolume;
  std::optional<double> totalPackVolume;
  std::optional<double> value;  // the server's figure, never shown
  std::optional<qint64> packCount;

  static InventoryProduct fromJson(const Json& object);
  Json toJson() const;
};

struct InventoryResponse {
  std::optional<bool> inventoryEnable;
  std::optional<qint64> progress;
  std::optional<qint64> found;
  std::optional<qint64> allProduct;
  std::optional<double> totalValue;
  std::optional<double> totalVolume;
  std::optional<std::vector<InventoryProduct>> productList;

  // Raises JsonFormatError for any other shape.
  static InventoryResponse fromJson(const Json& object);
  Json toJson() const;
};

}  // namespace vantora
