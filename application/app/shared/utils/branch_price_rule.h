#pragma once
// The price per unit a branch's rule gives a material when no manager override is in force. One table for
// the weighing screen and both manual screens; each caller brings the weight it compares.
#include "app/shared/enum/branch_price_type.h"
#include "app/shared/enum/customer_grade_type.h"

#include <QString>

#include <optional>

namespace vantora {

struct MaterialPrices {
  double normalPrice = 0.0;
  double lowPrice = 0.0;
  double highPrice = 0.0;
  double minimumVolume = 0.0;
};

// NORMAL: normal; CUSTOMER: RECURRING normal, VIP high, NORMAL low; LOW_PRICE: normal from the minimum
// volume on, low below it.
double branchPricePerUnit(BranchPriceType type, CustomerGradeType grade, const MaterialPrices& prices, double weight);

// The branch's pricing text and a grade text as stored (any case, none allowed).
BranchPriceType branchPriceTypeOf(const std::optional<QString>& pricingType);
CustomerGradeType customerGradeOf(const std::optional<QString>& grade);

}  // namespace vantora
