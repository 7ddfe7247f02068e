/*
 * Pins down which differences between two snapshots of an edited line count as a change. Each
 * table row applies one edit to a fresh copy of the same baseline, and hasEditChanges compares
 * that copy with an untouched baseline. The last two tests call the helpers isSameIntSet and
 * isSameDouble directly, for list and empty-value cases.
 */
#include "app/modules/weighing_manual/controllers/edit_changes.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

DeductWeight deduction(qint64 id, double volume, qint64 count) {
  DeductWeight d;
  d.id = id;
  d.name = QStringLiteral("ถุง");
  d.type = QStringLiteral("VOLUME");
  d.volume = volume;
  d.count = count;
  return d;
}

// Builds a new value on every call, so a row can alter its copy without touching the baseline. The
// fields are filled by position, so their order in the struct matters here.
ManualEditSnapshot opened() {
  return {7, 10.0, 12.0, false, {deduction(1, 2.0, 1), deduction(2, 3.0, 2)}, {1, 2}};
}

struct ChangeRow {
  const char* name;
  // A plain function pointer, so a row's lambda cannot capture anything.
  void (*change)(ManualEditSnapshot&);
  bool changed;
};
// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const ChangeRow& row, std::ostream* os) { *os << row.name; }

class EditChangeTable : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(EditChangeTable, WhatCountsAsAChangeOfTheEditedLine) {
  ManualEditSnapshot now = opened();
  GetParam().change(now);
  EXPECT_EQ(hasEditChanges(opened(), now), GetParam().changed);
}

// A drift of 0.00005 is ignored and 0.01 counts. Swapped deductions are a change, while packs {2,
// 1} equal {1, 2}. Row names become part of the test names, so they must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditChangeTable,
    ::testing::Values(
        ChangeRow{"nothing", [](ManualEditSnapshot&) {}, false},
        ChangeRow{"weight_up_half_a_ten_thousandth", [](ManualEditSnapshot& s) { s.inputWeight += 0.00005; }, false},
        ChangeRow{"weight_down_half_a_ten_thousandth", [](ManualEditSnapshot& s) { s.inputWeight -= 0.00005; }, false},
        ChangeRow{"weight_up_a_hundredth", [](ManualEditSnapshot& s) { s.inputWeight += 0.01; }, true},
        ChangeRow{"price_up_a_hundredth", [](ManualEditSnapshot& s) { s.price += 0.01; }, true},
        ChangeRow{"material", [](ManualEditSnapshot& s) { s.materialId = 8; }, true},
        ChangeRow{"material_gone", [](ManualEditSnapshot& s) { s.materialId.reset(); }, true},
        ChangeRow{"edited_price_flag", [](ManualEditSnapshot& s) { s.isEditPrice = true; }, true},
        ChangeRow{"deductions_reordered", [](ManualEditSnapshot& s) { std::swap(s.deductions[0], s.deductions[1]); },
                  true},
        ChangeRow{"deduction_count", [](ManualEditSnapshot& s) { s.deductions[1].count = 3; }, true},
        ChangeRow{"deduction_volume_within", [](ManualEditSnapshot& s) { s.deductions[0].volume = 2.00005; }, false},
        ChangeRow{"packs_reordered", [](ManualEditSnapshot& s) { s.packProductIds = {2, 1}; }, false},
        ChangeRow{"packs_other_multiset", [](ManualEditSnapshot& s) { s.packProductIds = {1, 1}; }, true},
        ChangeRow{"pack_added", [](ManualEditSnapshot& s) { s.packProductIds.append(3); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SameIntSet, MultisetsByLengthDistinctCountAndMembers) {
  EXPECT_TRUE(isSameIntSet({1, 2}, {2, 1}));
  // Same length, but one distinct value against two; the next pair agrees on both counts and
  // differs in a member.
  EXPECT_FALSE(isSameIntSet({1, 1}, {1, 2}));
  EXPECT_FALSE(isSameIntSet({1, 2}, {1, 3}));
  EXPECT_FALSE(isSameIntSet({1}, {1, 1}));
  EXPECT_TRUE(isSameIntSet({}, {}));
}

TEST(SameDouble, NoneCountsAsZero) {
  EXPECT_TRUE(isSameDouble(std::nullopt, 0.0));
  // The empty value is compared as 0, so 0.0001 still falls within the tolerance and 0.01 does
  // not.
  EXPECT_TRUE(isSameDouble(std::nullopt, 0.0001));
  EXPECT_FALSE(isSameDouble(std::nullopt, 0.01));
}

}  // namespace
}  // namespace vantora
