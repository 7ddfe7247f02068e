#pragma once
// One material of the shop's catalogue with its prices, unit, picture, bookmark and quality-check flags.
#include "app/shared/models/record_form.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace vantora {

struct Product {
  Q_GADGET
  Q_PROPERTY(std::optional<qint64> id MEMBER id)
  Q_PROPERTY(std::optional<qint64> materialId MEMBER materialId)
  Q_PROPERTY(std::optional<QString> name MEMBER name)
  Q_PROPERTY(std::optional<QString> commonName MEMBER commonName)
  Q_PROPERTY(std::optional<QString> productNumber MEMBER productNumber)
  Q_PROPERTY(double price MEMBER price)
  Q_PROPERTY(std::optional<QString> unit MEMBER unit)
  Q_PROPERTY(std::optional<QString> image MEMBER image)
  Q_PROPERTY(std::optional<qint64> categoryId MEMBER categoryId)
  Q_PROPERTY(std::optional<QString> categories MEMBER categories)
  Q_PROPERTY(std::optional<bool> advance MEMBER advance)
  Q_PROPERTY(std::optional<bool> baseMaterial MEMBER baseMaterial)
  Q_PROPERTY(std::optional<bool> circularBin MEMBER circularBin)
  Q_PROPERTY(bool isSelected MEMBER isSelected)
  Q_PROPERTY(std::optional<qint64> vantoMaterialId MEMBER vantoMaterialId)
  Q_PROPERTY(bool bookmark MEMBER bookmark)
  Q_PROPERTY(std::optional<QString> minQuantity MEMBER minQuantity)
  Q_PROPERTY(std::optional<QString> minQuantityUnit MEMBER minQuantityUnit)
  Q_PROPERTY(std::optional<QString> branchName MEMBER branchName)
  Q_PROPERTY(double normalPrice MEMBER normalPrice)
  Q_PROPERTY(double lowPrice MEMBER lowPrice)
  Q_PROPERTY(double highPrice MEMBER highPrice)
  Q_PROPERTY(double minimumVolume MEMBER minimumVolume)
  Q_PROPERTY(double sellPrice MEMBER sellPrice)
  Q_PROPERTY(std::optional<bool> canEditPrice MEMBER canEditPrice)
  Q_PROPERTY(std::optional<bool> isEditPrice MEMBER isEditPrice)
  Q_PROPERTY(double quantityThreshold MEMBER quantityThreshold)
  Q_PROPERTY(bool requireQC MEMBER requireQC)
  Q_PROPERTY(bool requireWeighInOut MEMBER requireWeighInOut)
  Q_PROPERTY(qint64 sort MEMBER sort)
  Q_PROPERTY(std::optional<double> co2 MEMBER co2)

 public:
  std::optional<qint64> id;
  std::optional<qint64> materialId;
  std::optional<QString> name;  // "name", else "materialName"
  std::optional<QString> commonName;
  std::optional<QString> productNumber;
  double price = 0.0;  // "materialPrice", else "price"
  std::optional<QString> unit;
  std::optional<QString> image;  // "productImage", else "image"
  std::optional<qint64> categoryId;
  std::optional<QString> categories;
  std::optional<bool> advance;
  std::optional<bool> baseMaterial;
  std::optional<bool> circularBin;
  bool isSelected = false;
  std::optional<qint64> vantoMaterialId;  // read from "id"
  bool bookmark = false;
  std::optional<QString> minQuantity;
  std::optional<QString> minQuantityUnit;
  std::optional<QString> branchName;
  double normalPrice = 0.0;
  double lowPrice = 0.0;
  double highPrice = 0.0;
  double minimumVolume = 0.0;
  double sellPrice = 0.0;
  std::optional<bool> canEditPrice;  // set by the weighing bill; never read or written
  std::optional<bool> isEditPrice;
  double quantityThreshold = 0.0;
  bool requireQC = false;
  bool requireWeighInOut = false;
  qint64 sort = 0;
  std::optional<double> co2;  // "CO2"

  // The real members also take whole numbers. Raises JsonFormatError for a member of another kind.
  static Product fromJson(const Json& json);
  // 30 keys in order, nulls included; "vantoMaterialId" carries `id`; no fallback keys, no canEditPrice.
  Json toJson() const;
  Product copyWith() const { return *this; }

  bool operator==(const Product&) const = default;
};

// A material chosen on the stock screens.
struct ProductSelectedModel {
  QString productName;
  QString productImage;
  qint64 productId = 0;
  QString uploadedImageUrl;
  double price = 0.0;
  QString imageFilePath;
  QString unit;

  bool operator==(const ProductSelectedModel&) const = default;
};

}  // namespace vantora
