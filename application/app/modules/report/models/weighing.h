#pragma once
// One line of a bill: a material weighed once or in and out, its deductions, packs, photos, signatures
// and quality-check fields, with the weight and amount arithmetic and the four JSON shapes it is sent in.
// A line is a record with identity: copies share its lists, and two lines are equal only when they are
// the same object.
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/product_add/models/product.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantora {

// A number kept as the server wrote it: whole or real.
struct WireNumber {
  double value = 0.0;
  bool integral = false;
  bool operator==(const WireNumber&) const = default;
};

// One stock pack sold with a line.
struct PackProductIds {
  std::optional<qint64> id;
  std::optional<WireNumber> volume;

  static PackProductIds fromJson(const Json& json);
  Json toJson() const;  // "id", "volume"
  bool operator==(const PackProductIds&) const = default;
};

template <class T>
using SharedList = std::shared_ptr<QList<T>>;

// What copyWith may replace; an absent member keeps the line's value.
struct WeighingChanges {
  SharedList<DeductWeight> deductList;
  std::optional<double> deductVolume;
  std::optional<qint64> vantoMaterialId;
  std::optional<QString> inspector;
  std::optional<qint64> materialId;
  std::optional<QString> materialImage;
  std::optional<QString> materialName;
  std::optional<Product> product;
  std::optional<QString> qcComment;
  SharedList<QString> qcImageUrls;
  std::optional<QString> qcResultStatus;
  std::optional<QString> qcStatus;
  std::optional<double> totalDeductWeigh;
  std::optional<double> totalPrice;
  std::optional<double> totalWeight;
  std::optional<double> weighingIn;
  std::optional<QString> weighingInString;
};

class Weighing {
 public:
  // A new line with a fresh version-4 clientRequestId; every other field empty.
  Weighing();

  std::optional<qint64> id;
  std::optional<qint64> weighingInId;
  std::optional<qint64> weighingOutId;
  std::shared_ptr<const Json> date;  // "createdAt" as sent; null when absent
  std::optional<qint64> vantoMaterialId;
  std::optional<qint64> materialId;
  std::optional<QString> materialName;
  std::optional<QString> materialImage;
  std::optional<double> price;
  std::optional<bool> isEditPrice;
  std::optional<Product> product;
  std::optional<qint64> deductionId;
  std::optional<QString> deductName;
  std::optional<double> deductVolume;
  std::optional<QString> deductType;
  SharedList<DeductWeight> deductList;  // null: none
  std::optional<QString> image;
  std::optional<qint64> transactionItemId;
  std::optional<double> weight;
  std::optional<double> weighingIn;
  std::optional<QString> weighingInString;
  std::optional<QString> weighingInImage;
  std::optional<qint64> weighingInAt;
  std::optional<double> weighingOut;
  std::optional<QString> weighingOutImage;
  std::optional<qint64> weighingOutAt;
  std::optional<QString> customerSignature;
  std::optional<QString> staffSignature;
  std::optional<double> totalWeightBeforeDeduct;
  std::optional<double> totalPriceBeforeDeduct;
  std::optional<double> totalDeductWeigh;
  std::optional<double> totalWeightFixed;
  std::optional<double> totalWeight;
  std::optional<double> totalPriceFixed;
  std::optional<double> totalPrice;
  std::optional<double> sumPriceItem;
  std::optional<QString> unit;
  SharedList<qint64> packProductIds;           // never null
  SharedList<PackProductIds> packProductData;  // null: none
  std::optional<QString> qcStatus;
  std::optional<QString> qcRequestReason;
  std::optional<QString> qcRequestBy;
  std::optional<QString> qcResultStatus;
  std::optional<QString> qcComment;
  SharedList<QString> qcImageUrls;  // never null
  std::optional<QString> inspector;
  std::optional<QString> inputType;
  std::optional<double> co2;
  QString clientRequestId;

  // Strict kinds: an integer key needs a whole number, a real key a number with a point or exponent
  // ("co2" and a pack's "volume" take either). Raises JsonFormatError; computes the totals.
  static Weighing fromJson(const Json& json);
  // Every field copied (the lists shared, the same clientRequestId), with `changes` over it.
  Weighing copyWith(const WeighingChanges& changes) const;
  Weighing copyWith() const { return copyWith(WeighingChanges{}); }

  Json toJsonNoTransactionId() const;      // a line the server does not know yet
  Json toJsonCreateTransactionId() const;  // the one line of a bill edit
  Json toJsonTransactionId() const;        // a known line inside a whole-bill edit
  Json toJson() const;

  // |in - out|, never -0.
  double netWeight() const;
  // With deductions: each one's value × count (a count below 1 counts as 1), a percentage of the net
  // weight or kilograms, floored at 0. Without: net weight less deductVolume, not floored.
  double deductedNetWeight() const;
  // deductedNetWeight without the floor of the list rule.
  double getDeductedNetWeight() const;
  double deductionWeight() const;
  // What goes into deductVolume before a line is sent: share × count (count as it stands), floored at 0.
  double netDeductVolume() const;
  // Gross, net (from deductVolume alone) and the amount rounded to the hundredth, halves away from zero.
  void calculateWeightAndPrice();

 private:
  double deductedNet(bool floorListRule) const;
};

}  // namespace vantora
