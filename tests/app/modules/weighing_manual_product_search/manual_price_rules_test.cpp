/*
 * Checks how a manual bill arrives at a price per unit in two places that share the branch's
 * pricing rule but differ in precedence: the item page and a line already on the bill. Each table
 * row is turned into an in-memory override store, a pricing context and a product or line, which
 * go to the function under test. The rows pin which source wins when an edited price, a stored
 * override, the pricing rule and the sell price compete. The last test covers the text that shows
 * weight times price.
 */
#include "app/modules/weighing_manual_product_search/controllers/manual_price_rules.h"

#include "app/modules/report/models/weighing.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"

#include <QCoro/QCoroTask>
#include "support/memory_price_overrides.h"
#include <gtest/gtest.h>

namespace vantora {
namespace {

using vantora::test::MemoryOverrides;

// The prices differ from one another, so a result tells which one was picked: 8 low, 10 normal, 12
// high, 15 sell. The id 70 and the material id 7 differ too, so an override looked up by the wrong
// key is not found.
Product priced(std::optional<qint64> materialId = 7) {
  Product p;
  p.id = 70;
  p.materialId = materialId;
  p.normalPrice = 10.0;
  p.lowPrice = 8.0;
  p.highPrice = 12.0;
  p.sellPrice = 15.0;
  p.minimumVolume = 100.0;
  return p;
}

using Opt = std::optional<QString>;
Opt text(const char* t) { return QString::fromUtf8(t); }

struct ItemRow {
  const char* name;
  ManualPriceContext context;
  bool selling;
  bool isEditPrice;
  double weight;
  // An entry holds the material key, the price and whether the override is in use.
  QList<PricePerUnitModificationModel> stored;
  std::optional<double> openedPrice;
  double expected;
  std::optional<qint64> materialId = 7;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const ItemRow& row, std::ostream* os) { *os << row.name; }

class ItemPagePrice : public ::testing::TestWithParam<ItemRow> {};

TEST_P(ItemPagePrice, OverrideRuleOrSellPrice) {
  const ItemRow& row = GetParam();
  MemoryOverrides store;
  // A row without entries leaves the store as constructed rather than assigning an empty list.
  if (!row.stored.isEmpty()) store.list = row.stored;
  EXPECT_DOUBLE_EQ(itemPricePerUnit(store, row.context, priced(row.materialId), row.selling, row.isEditPrice,
                                    row.weight, row.openedPrice),
                   row.expected);
}

const ManualPriceContext kLow{text("LOW_PRICE"), std::nullopt, std::nullopt};
const ManualPriceContext kNormal{text("NORMAL"), std::nullopt, std::nullopt};
ManualPriceContext customer(Opt chosen, Opt bill = std::nullopt) { return {text("CUSTOMER"), chosen, bill}; }

// Under LOW_PRICE, 99.99 is below the minimum of 100 and gives 8, while exactly 100 gives 10.
// Under CUSTOMER, VIP gives 12, RECURRING 10, and NORMAL, a missing or an unknown grade 8. An
// unused override is skipped for an unedited price but read for an edited one, where its 9 beats
// the opened 12.5. Without a material id the key falls back to the product's id, 70.
INSTANTIATE_TEST_SUITE_P(
    Rows, ItemPagePrice,
    ::testing::Values(
        ItemRow{"low_price_below_the_minimum", kLow, false, false, 99.99, {}, std::nullopt, 8.0},
        ItemRow{"low_price_at_the_minimum", kLow, false, false, 100.0, {}, std::nullopt, 10.0},
        ItemRow{"customer_vip", customer(text("VIP")), false, false, 1.0, {}, std::nullopt, 12.0},
        ItemRow{"customer_recurring", customer(text("RECURRING")), false, false, 1.0, {}, std::nullopt, 10.0},
        ItemRow{"customer_normal", customer(text("NORMAL")), false, false, 1.0, {}, std::nullopt, 8.0},
        ItemRow{"customer_without_grade", customer(std::nullopt), false, false, 1.0, {}, std::nullopt, 8.0},
        ItemRow{"customer_unknown_grade", customer(text("GOLD")), false, false, 1.0, {}, std::nullopt, 8.0},
        ItemRow{"customer_grade_in_lower_case", customer(text("vip")), false, false, 1.0, {}, std::nullopt, 12.0},
        ItemRow{"blank_chosen_grade_reads_the_bills", customer(text("  "), text("VIP")), false, false, 1.0, {},
                std::nullopt, 12.0},
        ItemRow{"pricing_type_in_lower_case", {text("customer"), text("VIP"), std::nullopt}, false, false, 1.0, {},
                std::nullopt, 12.0},
        ItemRow{"normal", kNormal, false, false, 1.0, {}, std::nullopt, 10.0},
        ItemRow{"no_branch_type", {}, false, false, 1.0, {}, std::nullopt, 10.0},
        ItemRow{"override_used", kNormal, false, false, 1.0, {{7, 9.0, true}}, std::nullopt, 9.0},
        ItemRow{"override_not_used", kNormal, false, false, 1.0, {{7, 9.0, false}}, std::nullopt, 10.0},
        ItemRow{"sell_with_override", kNormal, true, false, 1.0, {{7, 9.0, true}}, std::nullopt, 9.0},
        ItemRow{"sell_without_override", customer(text("VIP")), true, false, 1.0, {{7, 9.0, false}}, std::nullopt,
                15.0},
        ItemRow{"edited_price_reads_a_stored_unused_override", kNormal, false, true, 1.0, {{7, 9.0, false}}, 12.5,
                9.0},
        ItemRow{"edited_price_without_override_keeps_the_lines", kNormal, false, true, 1.0, {}, 12.5, 12.5},
        ItemRow{"edited_price_without_override_or_price_is_the_rule", kNormal, false, true, 1.0, {}, std::nullopt,
                10.0},
        ItemRow{"no_material_id_keys_by_id", kNormal, false, false, 1.0, {{70, 9.5, true}}, std::nullopt, 9.5,
                std::nullopt},
        ItemRow{"other_materials_override", kNormal, false, false, 1.0, {{8, 9.0, true}}, std::nullopt, 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The missing material decides first: the result is 0 although the price counts as edited and an
// opened price of 12 is given.
TEST(ItemPagePriceNoMaterial, IsZero) {
  MemoryOverrides store;
  EXPECT_EQ(itemPricePerUnit(store, kNormal, std::nullopt, false, true, 10.0, 12.0), 0.0);
}

struct LineRow {
  const char* name;
  ManualPriceContext context;
  bool selling;
  std::optional<bool> isEditPrice;
  std::optional<double> linePrice;
  double weighingIn;
  QList<PricePerUnitModificationModel> stored;
  Opt gradeOverride;
  double expected;
};
void PrintTo(const LineRow& row, std::ostream* os) { *os << row.name; }

class BillLinePrice : public ::testing::TestWithParam<LineRow> {};

TEST_P(BillLinePrice, TheLinesOwnPriceOverrideRuleOrSellPrice) {
  const LineRow& row = GetParam();
  MemoryOverrides store;
  if (!row.stored.isEmpty()) store.list = row.stored;
  Weighing line;
  line.product = priced();
  line.isEditPrice = row.isEditPrice;
  line.price = row.linePrice;
  // The weighed-in weight is what the low price rule compares with the minimum volume; the item
  // page takes its weight as an argument instead.
  line.weighingIn = row.weighingIn;
  EXPECT_DOUBLE_EQ(billLinePricePerUnit(store, row.context, line, row.selling, row.gradeOverride), row.expected);
}

// Precedence is reversed from the item page: an edited line's own 12.5 beats a used override of 9,
// and the stored price counts when the line has none. An unedited line ignores its recorded 5. A
// grade passed in beats the bill's, so RECURRING over VIP gives 10, not 12.
INSTANTIATE_TEST_SUITE_P(
    Rows, BillLinePrice,
    ::testing::Values(
        LineRow{"edited_line_keeps_its_price", kNormal, false, true, 12.5, 1.0, {{7, 9.0, true}}, {}, 12.5},
        LineRow{"edited_line_without_price_reads_the_store", kNormal, false, true, std::nullopt, 1.0, {{7, 9.0, false}},
                {}, 9.0},
        LineRow{"edited_line_without_override", kNormal, false, true, 11.0, 1.0, {}, {}, 11.0},
        LineRow{"override_used_buying", kNormal, false, false, 5.0, 1.0, {{7, 9.0, true}}, {}, 9.0},
        LineRow{"override_used_selling", kNormal, true, false, 5.0, 1.0, {{7, 9.0, true}}, {}, 9.0},
        LineRow{"override_unused_buying", kNormal, false, false, 5.0, 1.0, {{7, 9.0, false}}, {}, 10.0},
        LineRow{"override_unused_selling", kNormal, true, std::nullopt, 5.0, 1.0, {{7, 9.0, false}}, {}, 15.0},
        LineRow{"low_price_weighed_in_at_the_minimum", kLow, false, false, 5.0, 100.0, {}, {}, 10.0},
        LineRow{"low_price_weighed_in_below", kLow, false, false, 5.0, 99.99, {}, {}, 8.0},
        LineRow{"bill_customer_vip", customer(std::nullopt, text("VIP")), false, false, 5.0, 1.0, {}, {}, 12.0},
        LineRow{"grade_override_wins", customer(std::nullopt, text("VIP")), false, false, 5.0, 1.0, {},
                text("RECURRING"), 10.0},
        LineRow{"customer_in_lower_case", {text("customer"), text("vip"), std::nullopt}, false, false, 5.0, 1.0, {},
                {}, 12.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The line has no product, so its edited price of 12 does not count either.
TEST(BillLinePriceNoMaterial, IsZero) {
  MemoryOverrides store;
  Weighing line;
  line.price = 12.0;
  line.isEditPrice = true;
  EXPECT_EQ(billLinePricePerUnit(store, kNormal, line, false, std::nullopt), 0.0);
}

// Both factors and the product get two decimals and thousands separators: 1234.5 × 10 = 12345
// becomes 12,345.00.
TEST(TotalPriceByWeight, WeightTimesPriceGrouped) {
  EXPECT_EQ(totalPriceByWeight(1234.5, 10.0, QStringLiteral("บาท")),
            QStringLiteral("1,234.50 x 10.00 = 12,345.00 บาท"));
}

}  // namespace
}  // namespace vantora
