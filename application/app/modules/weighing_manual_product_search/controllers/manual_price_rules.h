#pragma once
// Which price per unit applies on the manual screens: the manager's stored override, the branch's rule,
// or the material's sell price. The bill reads its lines (their own price, the weight weighed in); the
// item page reads the typed weight and the price the page was opened with.
#include "app/modules/product_add/models/product.h"
#include "app/shared/enum/customer_grade_type.h"

#include <QString>

#include <optional>

namespace vantora {

class IPricePerUnitMaterialsModificationRepository;
class Weighing;

// The store's key of a material: its materialId, else its own id (a material without materialId must still
// find the override a manager set for it), else 0.
qint64 priceOverrideKey(const Product& material);

struct ManualPriceContext {
  std::optional<QString> branchPricingType;    // the branch's pricingType, any case
  std::optional<QString> customerGrade;        // of the customer chosen on the bill
  std::optional<QString> reportCustomerGrade;  // of the bill's own customer
};

// The first non-blank of the given grade, the chosen customer's and the bill's, upper-cased and parsed.
CustomerGradeType resolveCustomerGradeType(const ManualPriceContext& context,
                                           const std::optional<QString>& gradeOverride = std::nullopt);

// The edited-price flag, else the `used` flag of the material's stored override.
bool getUseModifiedPricePerUnitForMaterials(const IPricePerUnitMaterialsModificationRepository& store,
                                            const Product& material, bool isEditPrice);

// A line of the bill: an edited line keeps its own price; an override in force without a stored entry keeps
// the line's price too; LOW_PRICE compares the weight weighed in.
double billLinePricePerUnit(const IPricePerUnitMaterialsModificationRepository& store, const ManualPriceContext& context,
                            const Weighing& line, bool selling, const std::optional<QString>& gradeOverride);

// The item page: the stored override when in force; with none stored, the price the page was opened with
// (the line's own), else the rule. LOW_PRICE compares the typed weight.
double itemPricePerUnit(const IPricePerUnitMaterialsModificationRepository& store, const ManualPriceContext& context,
                        const std::optional<Product>& material, bool selling, bool isEditPrice, double typedWeight,
                        std::optional<double> openedPrice);

// "1,234.50 x 10.00 = 12,345.00 บาท" (the currency word as given).
QString totalPriceByWeight(double typedWeight, double pricePerUnit, const QString& currency);

}  // namespace vantora
