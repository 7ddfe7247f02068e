/*
 * Checks the deduction arithmetic and its texts on plain values, with no page and no simulator.
 * The tests build lists of DeductWeight by hand, mostly through rule(), and pass them to free
 * functions. The table sends one list and one weight to both the volume calculation and the save
 * check, so a row fixes the two answers together. The later tests follow a deduction from being
 * added to a list to its summary text and its detail rows with the net. No state is shared, so the
 * order of the tests does not matter.
 */
#include "app/modules/weighing_manual/controllers/manual_deductions.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

// The id and the volume stay optional so that a row can leave either out, as the custom and
// absent-volume rows do. Names go through fromUtf8 because they hold Thai text.
DeductWeight rule(std::optional<qint64> id, const char* name, const char* type, std::optional<double> volume,
                  qint64 count) {
  DeductWeight d;
  d.id = id;
  d.name = QString::fromUtf8(name);
  d.type = QString::fromUtf8(type);
  d.volume = volume;
  d.count = count;
  return d;
}

struct VolumeRow {
  const char* name;
  double weight;
  QList<DeductWeight> list;
  double deducted;
  bool fits;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VolumeRow; a failure then prints the row's name.
void PrintTo(const VolumeRow& row, std::ostream* os) { *os << row.name; }

class DeductVolumeTable : public ::testing::TestWithParam<VolumeRow> {};

TEST_P(DeductVolumeTable, ThePartsTimesTheirCountsRoundedOnceAndTheSaveCheck) {
  const VolumeRow& row = GetParam();
  EXPECT_DOUBLE_EQ(calculateDeductVolume(row.list, row.weight), row.deducted);
  EXPECT_EQ(deductionsFitWeight(row.list, row.weight), row.fits);
}

// In the first row 10 % of 50 is 5, twice makes 10, and 3 kg more gives 13. In the rounding row
// 33.3 % of 3.3 is 1.0989, which becomes 1.1. The weight of -50 still yields 5, but that does not
// fit. Row names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeductVolumeTable,
    ::testing::Values(
        VolumeRow{"percent_twice_and_kilograms", 50.0,
                  {rule(1, "น้ำ", "PERCENT", 10.0, 2), rule(2, "ถุง", "VOLUME", 3.0, 1)}, 13.0, true},
        VolumeRow{"more_than_weighed_blocks", 10.0, {rule(2, "ถุง", "VOLUME", 12.0, 1)}, 12.0, false},
        VolumeRow{"net_exactly_zero_passes", 10.0, {rule(2, "ถุง", "VOLUME", 10.0, 1)}, 10.0, true},
        VolumeRow{"one_rounding_of_the_sum", 3.3, {rule(1, "ดิน", "PERCENT", 33.3, 1)}, 1.1, true},
        VolumeRow{"count_zero_adds_nothing", 10.0, {rule(2, "ถุง", "VOLUME", 12.0, 0)}, 0.0, true},
        VolumeRow{"custom_takes_its_volume", 10.0, {rule(std::nullopt, "ลัง", "กำหนดเอง", 2.5, 1)}, 2.5, true},
        VolumeRow{"absent_volume_is_zero", 10.0, {rule(3, "x", "VOLUME", std::nullopt, 4)}, 0.0, true},
        VolumeRow{"percent_of_the_absolute_weight", -50.0, {rule(1, "น้ำ", "PERCENT", 10.0, 1)}, 5.0, false},
        VolumeRow{"empty_list", 7.0, {}, 0.0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeductionList, TheSameShopDeductionCountsUpAndCustomOnesStayApart) {
  QList<DeductWeight> list;
  const DeductWeight bag = rule(4, "ถุง", "VOLUME", 1.0, 1);
  // The function returns the new list, so the result has to be assigned back for the count to
  // reach 3.
  for (int i = 0; i < 3; ++i) list = addCurrentWeightDeduction(list, bag);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(getCurrentDeductWeightCount(list, bag), 3);

  const DeductWeight custom = rule(std::nullopt, "ลัง", "กำหนดเอง", 2.0, 1);
  list = addCurrentWeightDeduction(addCurrentWeightDeduction(list, custom), custom);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[1].count, 1);
  EXPECT_EQ(list[2].count, 1);
  EXPECT_EQ(getCurrentDeductWeightCount(list, custom), 0);  // no id: no badge
  EXPECT_EQ(getCurrentDeductWeightCount(list, rule(9, "อื่น", "VOLUME", 1.0, 1)), 0);
}

TEST(DeductionText, NamesWithCountsFromTwoJoinedByCommas) {
  EXPECT_EQ(generateWeightDeductionText({}), QString());
  // A count of 1 prints no number, yet the space after the name remains, even at the end of the
  // text.
  EXPECT_EQ(generateWeightDeductionText({rule(1, "ถุง", "VOLUME", 1.0, 1)}), QStringLiteral("ถุง "));
  EXPECT_EQ(generateWeightDeductionText({rule(1, "ถุง", "VOLUME", 1.0, 3), rule(2, "ดิน", "PERCENT", 1.0, 1)}),
            QStringLiteral("ถุง *3, ดิน "));
}

TEST(CustomDeduction, AnAmountThatDoesNotReadAddsNothing) {
  EXPECT_FALSE(customDeduction(QStringLiteral("ลัง"), QString()));
  EXPECT_FALSE(customDeduction(QStringLiteral("ลัง"), QStringLiteral(".")));
  const auto made = customDeduction(QStringLiteral("ลัง"), QStringLiteral("2.5"));
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->id);
  EXPECT_EQ(made->name, QStringLiteral("ลัง"));
  EXPECT_EQ(made->type, DeductWeight::kCustomType);
  EXPECT_EQ(made->volume, 2.5);
  EXPECT_EQ(made->count, 1);
}

TEST(DeductionDetail, RowsTimesTheirCountsAndTheNetNeverBelowZero) {
  // 10 % of 50.5 is 5.05, twice is 10.10, and 50.50 less 10.10 leaves 40.40. Percent amounts start
  // with "= ", fixed ones do not.
  const DeductionDetail twice = deductionDetail({rule(1, "น้ำ", "PERCENT", 10.0, 2)}, 50.5);
  EXPECT_EQ(twice.weighed, QStringLiteral("50.50 กก."));
  ASSERT_EQ(twice.rows.size(), 1);
  EXPECT_EQ(twice.rows[0].name, QStringLiteral("น้ำ * 2"));
  EXPECT_EQ(twice.rows[0].amount, QStringLiteral("= 10.10  กก."));
  EXPECT_EQ(twice.net, QStringLiteral("40.40 กิโลกรัม"));

  // 10 less 12 would be -2; the net text stops at 0.00 while the row keeps its full 12.00.
  const DeductionDetail over = deductionDetail({rule(2, "ถุง", "VOLUME", 12.0, 1)}, 10.0);
  EXPECT_EQ(over.rows[0].name, QStringLiteral("ถุง"));
  EXPECT_EQ(over.rows[0].amount, QStringLiteral("12.00  กก."));
  EXPECT_EQ(over.net, QStringLiteral("0.00 กิโลกรัม"));
}

}  // namespace
}  // namespace vantora
