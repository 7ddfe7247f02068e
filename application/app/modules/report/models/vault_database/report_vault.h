#pragma once
// The held bills: the collection ReportVault, whose records embed their lines (WeighingVault), customer
// (CustomerVault), the lines' materials (ProductVault) and deductions (DeductWeightVault). Every property
// may be absent (none) except DeductWeightVault::count; an absent list differs from an empty one.
// Conversions from the app's JSON maps take each value only in the property's own kind: an integer where
// a real is expected (5 for a price) is a type error (JsonTypeError), never 5.0.
#include "app/core/json.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantora {

struct DeductWeightVault {
  qint64 count = 0;
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> type;
  std::optional<double> volume;

  // "id", "name", "type", "volume", "count" (0 when missing or null).
  static DeductWeightVault fromJson(const Json& map);
  Json toJson() const;
  bool operator==(const DeductWeightVault&) const = default;
};

struct ProductVault {
  std::optional<bool> advance, baseMaterial, bookmark;
  std::optional<QString> branchName;
  std::optional<bool> canEditPrice;
  std::optional<QString> categories;
  std::optional<qint64> categoryId;
  std::optional<bool> circularBin;
  std::optional<QString> commonName;
  std::optional<qint64> vantoMaterialId;
  std::optional<double> highPrice;
  std::optional<qint64> id;
  std::optional<QString> image;
  std::optional<bool> isEditPrice, isSelected;
  std::optional<double> lowPrice;
  std::optional<qint64> materialId;
  std::optional<QString> minQuantity, minQuantityUnit;
  std::optional<double> minimumVolume;
  std::optional<QString> name;
  std::optional<double> normalPrice, price;
  std::optional<QString> productNumber;
  std::optional<double> quantityThreshold;
  std::optional<bool> requireQC, requireWeighInOut;
  std::optional<double> sellPrice;
  std::optional<QString> unit;

  // The 29 keys named like the properties; requireQC and requireWeighInOut default to false and
  // quantityThreshold to 0.0; other keys are ignored.
  static ProductVault fromJson(const Json& map);
  Json toJson() const;  // the 29 keys in declared order, absent as null
  bool operator==(const ProductVault&) const = default;
};

struct CustomerVault {
  std::optional<QString> address;
  std::optional<qint64> appUserId;
  std::optional<QString> customerGrade;      // "grade"
  std::optional<QString> customerNumber;
  std::optional<QString> customerTaxNumber;  // "tax"
  std::optional<QString> customerType;       // "type"
  std::optional<qint64> id;
  std::optional<QString> image;              // "img"
  std::optional<QString> name;
  std::optional<QString> tel;

  // From a customer map; the name is normalised: missing, null, "null" or "ลูกค้าทั่วไป" give "ไม่ระบุลูกค้า".
  static CustomerVault fromJson(const Json& map);
  Json toJson() const;  // "id", "type", "tax", "name", "address", "tel", "grade", "img", "customerNumber", "appUserId"
  bool operator==(const CustomerVault&) const = default;
};

struct WeighingVault {
  std::optional<QString> date;
  std::optional<std::vector<DeductWeightVault>> deductListVault;
  std::optional<QString> deductName, deductType;
  std::optional<double> deductVolume;
  std::optional<qint64> deductionId, vantoMaterialId, id;
  std::optional<QString> image, imageIn, inputType;
  std::optional<bool> isEditPrice;
  std::optional<qint64> materialId;
  std::optional<QString> materialImage, materialName;
  std::optional<std::vector<qint64>> packProductIds;
  std::optional<double> price;
  std::optional<ProductVault> productVault;
  std::optional<QString> qcRequestBy, qcRequestReason, qcStatus;
  std::optional<double> totalDeductWeigh, totalPrice, totalPriceBeforeDeduct, totalPriceFixed, totalWeight,
      totalWeightBeforeDeduct, totalWeightFixed;
  std::optional<qint64> transactionItemId;
  std::optional<QString> unit;
  std::optional<double> weighingIn;
  std::optional<qint64> weighingInAt;
  std::optional<QString> weighingInImage;
  std::optional<double> weighingOut;
  std::optional<qint64> weighingOutAt;
  std::optional<QString> weighingOutImage;
  std::optional<double> weight;

  // The 37 keys in declared order; "productVault" and "deductListVault" null when absent.
  Json toJson() const;
  // The form toJson writes, read back with the same typing rules (the store's own reading).
  static WeighingVault fromJson(const Json& map);
  bool operator==(const WeighingVault&) const = default;
};

struct ReportVault {
  std::optional<qint64> id;  // the key
  std::optional<QString> carPlate, code, comment, customerDetail;
  std::optional<CustomerVault> customerVault;
  std::optional<QString> date, reportType, staff, status;
  std::optional<double> totalPrice, totalWeighing;
  std::optional<std::vector<WeighingVault>> weighingVault;
  std::optional<QString> weighingType;

  bool operator==(const ReportVault&) const = default;
};

// The stored document of a held bill (the store's file form; ReportVault has no JSON form of its own).
Json reportVaultDocument(const ReportVault& report);
ReportVault reportVaultFromDocument(const Json& document);

// Query conditions.
using WeighingVaultCondition = std::function<bool(const WeighingVault&)>;
using ReportVaultCondition = std::function<bool(const ReportVault&)>;
// Holds when at least one line satisfies `condition`; a bill without lines never matches.
ReportVaultCondition weighingVaultElement(WeighingVaultCondition condition);
WeighingVaultCondition transactionItemIdEqualTo(qint64 value);

}  // namespace vantora
