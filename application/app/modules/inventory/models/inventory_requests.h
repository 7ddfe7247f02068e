#pragma once
// The bodies the stock screens send: a stock bill (a loss, or one half of a transform) and a new pack.
#include "app/core/json_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

// One material line of a stock bill.
struct WeighingRequest {
  qint64 vantoMaterialId = 0;
  QString imageIn;  // the uploaded photo's address, empty when none
  QString price = priceText(0);
  double weightIn = 0;
  QString inputType;  // "OUT" or "IN", as the bill's type

  // A unit price as the platform takes it: a decimal text with exactly ten digits after the point.
  static QString priceText(double price);
  Json toJson() const;  // vantoMaterialId, imageIn, price, weightIn, inputType
};

struct InventoryRequestModel {
  std::optional<QString> type;  // "OUT" or "IN"
  std::optional<QString> weightType;
  std::optional<QString> staff;
  std::optional<qint64> outWeighingTransactionId;  // IN: the OUT bill of the same transform
  std::optional<bool> customTransformPrice;        // IN: the output values were typed
  std::optional<QString> comment;                  // OUT
  std::optional<bool> success = true;
  QList<WeighingRequest> weighingRequestsList;

  // The eight keys in order, absent values as null.
  Json toJsonCreate() const;
};

struct InventoryPackRequestModel {
  std::optional<QString> image;
  std::optional<qint64> productId;
  std::optional<QString> remark;
  std::optional<QString> type;  // upper case
  std::optional<double> volume;

  Json toJsonCreate() const;  // image, productId, remark, type, volume
};

}  // namespace vantora
