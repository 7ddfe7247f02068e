/*
 * Works out the price per unit of a manual bill's lines from an override, the line's own price or
 * the pricing rule. Both price functions first ask whether a modified price applies, and only when
 * none is found use the selling price or the branch rule for the customer's grade and the weight.
 * The functions keep no state: overrides are read from the store passed in and never written here.
 */
#include "app/modules/weighing_manual_product_search/controllers/manual_price_rules.h"

#include "app/core/number_format.h"
#include "app/modules/report/models/weighing.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/utils/branch_price_rule.h"

namespace vantora {

namespace {

// Text of spaces only counts as missing, so it cannot block the next grade in line.
bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

MaterialPrices pricesOf(const Product& material) {
  return {material.normalPrice, material.lowPrice, material.highPrice, material.minimumVolume};
}

double ruleOrSellPrice(const ManualPriceContext& context, const Product& material, bool selling,
                       CustomerGradeType grade, double weight) {
  // Selling uses one flat price; grade and weight matter only when buying.
  if (selling) return material.sellPrice;
  return branchPricePerUnit(branchPriceTypeOf(context.branchPricingType), grade, pricesOf(material), weight);
}

}  // namespace

// Overrides are looked up by materialId, with id as the fallback. Code that stores an override
// must use the same key or it will not be found.
qint64 priceOverrideKey(const Product& material) {
  if (material.materialId) return *material.materialId;
  return material.id.value_or(0);
}

CustomerGradeType resolveCustomerGradeType(const ManualPriceContext& context,
                                           const std::optional<QString>& gradeOverride) {
  // The first grade that is not blank wins: the caller's override, then the context's customer
  // grade, then the report's.
  if (!isBlank(gradeOverride)) return customerGradeOf(gradeOverride);
  if (!isBlank(context.customerGrade)) return customerGradeOf(context.customerGrade);
  return customerGradeOf(context.reportCustomerGrade);
}

bool getUseModifiedPricePerUnitForMaterials(const IPricePerUnitMaterialsModificationRepository& store,
                                            const Product& material, bool isEditPrice) {
  // An edited line counts as modified even when the store holds nothing for it, so callers need a
  // fallback price.
  if (isEditPrice) return true;
  const auto stored = store.find(priceOverrideKey(material));
  return stored && stored->used;
}

double billLinePricePerUnit(const IPricePerUnitMaterialsModificationRepository& store, const ManualPriceContext& context,
                            const Weighing& line, bool selling, const std::optional<QString>& gradeOverride) {
  if (!line.product) return 0.0;
  const Product& material = *line.product;
  const bool isEditPrice = line.isEditPrice.value_or(false);
  const CustomerGradeType grade = resolveCustomerGradeType(context, gradeOverride);
  if (getUseModifiedPricePerUnitForMaterials(store, material, isEditPrice)) {
    // The edited line's own price beats the store here, while itemPricePerUnit asks the store
    // first. With a line price of 12 and a stored 10, this returns 12 and itemPricePerUnit returns
    // 10.
    if (isEditPrice && line.price) return *line.price;
    if (const auto stored = store.find(priceOverrideKey(material))) return stored->pricePerUnit;
    return line.price.value_or(0.0);
  }
  return ruleOrSellPrice(context, material, selling, grade, line.weighingIn.value_or(0.0));
}

double itemPricePerUnit(const IPricePerUnitMaterialsModificationRepository& store, const ManualPriceContext& context,
                        const std::optional<Product>& material, bool selling, bool isEditPrice, double typedWeight,
                        std::optional<double> openedPrice) {
  if (!material) return 0.0;
  const CustomerGradeType grade = resolveCustomerGradeType(context);
  if (getUseModifiedPricePerUnitForMaterials(store, *material, isEditPrice)) {
    if (const auto stored = store.find(priceOverrideKey(*material))) return stored->pricePerUnit;
    // An edited line whose override is gone (a new bill screen, a cleared store) keeps its own price
    // rather than showing 0 and carrying 0 into every line of the material.
    if (openedPrice) return *openedPrice;
  }
  // Also reached by an edited line with neither a stored override nor an opened price.
  return ruleOrSellPrice(context, *material, selling, grade, typedWeight);
}

QString totalPriceByWeight(double typedWeight, double pricePerUnit, const QString& currency) {
  // The total is formatted from the full product, not from the two rounded texts beside it.
  return formatNumber(typedWeight, NumberPattern::Grouped2) + QStringLiteral(" x ") +
         formatNumber(pricePerUnit, NumberPattern::Grouped2) + QStringLiteral(" = ") +
         formatNumber(typedWeight * pricePerUnit, NumberPattern::Grouped2) + QLatin1Char(' ') + currency;
}

}  // namespace vantora
