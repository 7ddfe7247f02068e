#include "app/shared/utils/branch_price_rule.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

struct RuleRow {
  const char* name;
  std::optional<QString> pricingType;
  std::optional<QString> grade;
  double weight;
  double expected;
};
void PrintTo(const RuleRow& row, std::ostream* os) { *os << row.name; }

class BranchPriceRule : public ::testing::TestWithParam<RuleRow> {};

TEST_P(BranchPriceRule, NormalCustomerByGradeOrLowPriceByWeight) {
  const RuleRow& row = GetParam();
  const MaterialPrices prices{10.0, 8.0, 12.0, 100.0};
  EXPECT_DOUBLE_EQ(
      branchPricePerUnit(branchPriceTypeOf(row.pricingType), customerGradeOf(row.grade), prices, row.weight),
      row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BranchPriceRule,
    ::testing::Values(RuleRow{"normal", QStringLiteral("NORMAL"), QStringLiteral("VIP"), 1.0, 10.0},
                      RuleRow{"none", std::nullopt, std::nullopt, 1.0, 10.0},
                      RuleRow{"unknown_type", QStringLiteral("WHOLESALE"), QStringLiteral("VIP"), 1.0, 10.0},
                      RuleRow{"customer_recurring", QStringLiteral("CUSTOMER"), QStringLiteral("RECURRING"), 1.0, 10.0},
                      RuleRow{"customer_vip", QStringLiteral("CUSTOMER"), QStringLiteral("VIP"), 1.0, 12.0},
                      RuleRow{"customer_normal", QStringLiteral("CUSTOMER"), QStringLiteral("NORMAL"), 1.0, 8.0},
                      RuleRow{"customer_no_grade", QStringLiteral("CUSTOMER"), std::nullopt, 1.0, 8.0},
                      RuleRow{"lower_case_customer", QStringLiteral("customer"), QStringLiteral(" vip "), 1.0, 12.0},
                      RuleRow{"low_price_below", QStringLiteral("LOW_PRICE"), std::nullopt, 99.99, 8.0},
                      RuleRow{"low_price_at", QStringLiteral("LOW_PRICE"), std::nullopt, 100.0, 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
