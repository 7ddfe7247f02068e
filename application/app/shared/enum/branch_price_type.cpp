/*
 * Wraps parseEnum so that callers get a price list rather than an optional.
 */
#include "app/shared/enum/branch_price_type.h"

namespace vantora {

BranchPriceType parseBranchPriceType(QStringView text) {
  return parseEnum<BranchPriceType>(text).value_or(BranchPriceType::NORMAL);
}

}  // namespace vantora
