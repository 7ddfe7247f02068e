#include "app/shared/enum/branch_price_type.h"

namespace vantora {

QString enumName(BranchPriceType value) {
  switch (value) {
    case BranchPriceType::NORMAL: return QStringLiteral("NORMAL");
    case BranchPriceType::CUSTOMER: return QStringLiteral("CUSTOMER");
    case BranchPriceType::LOW_PRICE: return QStringLiteral("LOW_PRICE");
  }
  return {};
}

BranchPriceType parseBranchPriceType(QStringView text) {
  return parseByName(kBranchPriceTypes, text).value_or(BranchPriceType::NORMAL);
}

}  // namespace vantora
