#pragma once
// The price list a branch applies. No display text.
#include "app/shared/enum/enum_names.h"

#include <QString>

namespace vantora {

enum class BranchPriceType {
  NORMAL,     // the material's normal price
  CUSTOMER,   // by the customer's grade: RECURRING normal, VIP high, NORMAL low
  LOW_PRICE,  // the low price below the material's minimum volume, the normal price from it on
};

inline constexpr std::array<BranchPriceType, 3> kBranchPriceTypes = {
    BranchPriceType::NORMAL, BranchPriceType::CUSTOMER, BranchPriceType::LOW_PRICE};

QString enumName(BranchPriceType value);
// NORMAL when no value has exactly this name (callers pass the branch's pricing type upper-cased).
BranchPriceType parseBranchPriceType(QStringView text);

}  // namespace vantora
