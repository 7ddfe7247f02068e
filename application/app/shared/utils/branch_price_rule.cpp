#include "app/shared/utils/branch_price_rule.h"

namespace vantora {

double branchPricePerUnit(BranchPriceType type, CustomerGradeType grade, const MaterialPrices& prices, double weight) {
  switch (type) {
    case BranchPriceType::CUSTOMER:
      switch (grade) {
        case CustomerGradeType::RECURRING: return prices.normalPrice;
        case CustomerGradeType::VIP: return prices.highPrice;
        case CustomerGradeType::NORMAL: return prices.lowPrice;
      }
      return prices.lowPrice;
    case BranchPriceType::LOW_PRICE:
      return weight >= prices.minimumVolume ? prices.normalPrice : prices.lowPrice;
    case BranchPriceType::NORMAL:
      break;
  }
  return prices.normalPrice;
}

BranchPriceType branchPriceTypeOf(const std::optional<QString>& pricingType) {
  return parseBranchPriceType(pricingType.value_or(QString()).toUpper());
}

CustomerGradeType customerGradeOf(const std::optional<QString>& grade) {
  return parseCustomerGradeType(grade.value_or(QString()).trimmed().toUpper());
}

}  // namespace vantora
