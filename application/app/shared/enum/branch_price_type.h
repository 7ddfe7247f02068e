#pragma once
// The price list a branch applies. No display text.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace branch_price_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(BranchPriceType)
enum class BranchPriceType {
  NORMAL,     // the material's normal price
  CUSTOMER,   // by the customer's grade: RECURRING normal, VIP high, NORMAL low
  LOW_PRICE,  // the low price below the material's minimum volume, the normal price from it on
};
Q_ENUM_NS(BranchPriceType)
}  // namespace branch_price_type
using branch_price_type::BranchPriceType;

inline constexpr std::array<BranchPriceType, 3> kBranchPriceTypes = {
    BranchPriceType::NORMAL, BranchPriceType::CUSTOMER, BranchPriceType::LOW_PRICE};

// NORMAL when no value has exactly this name (callers pass the branch's pricing type upper-cased).
BranchPriceType parseBranchPriceType(QStringView text);

}  // namespace vantora
