// The preset screen's lists: seeded counts, trimmed adds up to fifteen, removes by index, each change stored
// as the whole list; and the chip rule that appends a preset only within the field's limit.
#include "app/modules/print_helper/controllers/print_helper_controller.h"
#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/core/dependencies.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/widget/print_helper_chips.h"
#include "app/middleware/api/task_runner.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Section = PrintHelperController::Section;

// Each test gets a new fixture and with it an empty directory, so the first open() finds no stored
// lists and writes the seeds. A later open() in the same test reads what the earlier screen
// stored.
class PrintHelperScreen : public ::testing::Test {
 protected:
  void TearDown() override {
    deps.reset();
    // Lets queued writes finish before the temporary directory is deleted with the fixture.
    await(container.waitForPendingWrites());
  }
  // emplace() destroys the previous registry together with its controller, so a second call acts
  // like leaving the screen and coming back. References from an earlier open() are invalid
  // afterwards.
  PrintHelperController& open() {
    return *deps.emplace().put(new PrintHelperController(std::make_unique<PrintHelperService>(container), false));
  }
  QStringList stored(const char* key) const {
    QStringList list;
    const StoredJson value = container.read(QString::fromLatin1(key));
    // The marker keeps a key that was never written apart from a stored empty list, which comes
    // back as an empty QStringList.
    if (!value) return {QStringLiteral("<absent>")};
    for (const Json& e : *value) list << QString::fromStdString(e.get<std::string>());
    return list;
  }
  QTemporaryDir dir;
  // Declared after dir because its initializer needs the path, and members are initialized in the
  // order of declaration.
  KeyValueContainer& container = KeyValueContainer::open(QStringLiteral("print-helper-screen"), dir.path());
  std::optional<Dependencies> deps;
};

TEST_F(PrintHelperScreen, AFreshComputerShowsTheSeedsAndStoresThem) {
  PrintHelperController& c = open();
  EXPECT_EQ(c.deductWeights(), PrintHelperService::deductWeightSeeds());
  EXPECT_EQ(c.billRemarks(), PrintHelperService::billRemarkSeeds());
  EXPECT_EQ(c.qcRemarks(), PrintHelperService::qcRemarkSeeds());
  // The order is deductions, bill remarks, QC remarks, and the tests below index it with the
  // Section values. Twelve, four and four seeds leave room for 3, 11 and 11 more.
  EXPECT_EQ(c.counts(), (QStringList{"12/15", "4/15", "4/15"}));
  EXPECT_EQ(c.addable(), (QVariantList{true, true, true}));
  EXPECT_EQ(stored(PrintHelperService::kDeductWeightKey).size(), 12);
  EXPECT_EQ(stored(PrintHelperService::kBillRemarkKey), PrintHelperService::billRemarkSeeds());
  EXPECT_EQ(stored(PrintHelperService::kQcRemarkKey), PrintHelperService::qcRemarkSeeds());
}

struct AddCase {
  const char* name;
  int section;
  const char* key;
  const char* typed;
  bool accepted;
  const char* last;  // the list's last entry afterwards
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class PresetAdds : public PrintHelperScreen, public ::testing::WithParamInterface<AddCase> {};

// A refused text must leave no mark at all: same size, same last entry, same stored list and no
// signal.
TEST_P(PresetAdds, StoreTheTrimmedTextOrNothing) {
  const AddCase& p = GetParam();
  PrintHelperController& c = open();
  const QStringList before = c.entries(p.section);
  // Attached after open(), so signals sent while the lists load are not counted.
  QSignalSpy changed(&c, &PrintHelperController::listsChanged);
  EXPECT_EQ(c.add(p.section, QString::fromUtf8(p.typed)), p.accepted);
  const QStringList after = c.entries(p.section);
  EXPECT_EQ(after.size(), before.size() + (p.accepted ? 1 : 0));
  EXPECT_EQ(after.last(), QString::fromUtf8(p.last));
  // Read without waiting for the write, so the container has to show the new list as soon as add()
  // returns.
  EXPECT_EQ(stored(p.key), p.accepted ? after : before) << "the whole list is written at once";
  EXPECT_EQ(changed.count(), p.accepted ? 1 : 0);
}

// In the refused rows the expected last entry is the last seed. The duplicate row adds a text that
// already ends the QC list, so its last entry looks the same either way and the growth from 4 to 5
// is what proves the add.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetAdds,
    ::testing::Values(
        AddCase{"TrimmedBillRemark", Section::BillRemark, PrintHelperService::kBillRemarkKey, "  รอโอน  ", true, "รอโอน"},
        AddCase{"DuplicateKeptTwice", Section::QcRemark, PrintHelperService::kQcRemarkKey, "ปิดทึบ", true, "ปิดทึบ"},
        AddCase{"DeductionAppended", Section::DeductWeight, PrintHelperService::kDeductWeightKey, "เปียก", true, "เปียก"},
        AddCase{"OnlySpacesRefused", Section::BillRemark, PrintHelperService::kBillRemarkKey, "   ", false, "มีสองบิล"},
        AddCase{"EmptyRefused", Section::QcRemark, PrintHelperService::kQcRemarkKey, "", false, "ปิดทึบ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintHelperScreen, FifteenEntriesHideThePlusUntilOneIsRemoved) {
  PrintHelperController& c = open();
  // Four seeds and eleven adds make fifteen, so the last of these adds is the last one allowed.
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(c.addBillRemark(QStringLiteral("r%1").arg(i)));
  EXPECT_EQ(c.entries(Section::BillRemark).size(), 15);
  EXPECT_EQ(c.counts().at(Section::BillRemark), QStringLiteral("15/15"));
  // The limit holds per list: the full bill remarks turn off their own flag and leave the other
  // two on.
  EXPECT_EQ(c.addable(), (QVariantList{true, false, true}));
  EXPECT_FALSE(c.addBillRemark(QStringLiteral("one more")));
  EXPECT_EQ(stored(PrintHelperService::kBillRemarkKey).size(), 15);

  // Drops the first seed, so the second one, "รอโอน", moves to the front and the count falls to
  // 14.
  c.removeBillRemark(0);
  EXPECT_TRUE(c.canAdd(Section::BillRemark));
  EXPECT_EQ(c.entries(Section::BillRemark).first(), QStringLiteral("รอโอน"));
  EXPECT_EQ(stored(PrintHelperService::kBillRemarkKey), c.entries(Section::BillRemark));
  EXPECT_EQ(c.counts().at(Section::BillRemark), QStringLiteral("14/15"));
}

TEST_F(PrintHelperScreen, ARemoveOutsideTheListChangesNothingAndAnEmptiedListStaysEmpty) {
  PrintHelperController& c = open();
  // With four entries the valid indexes are 0 to 3: -1 lies before them, 4 is the first one past
  // the end and 99 is far outside.
  for (int index : {-1, 4, 99}) c.removeQcRemark(index);
  EXPECT_EQ(c.qcRemarks(), PrintHelperService::qcRemarkSeeds());
  // Removes index 0 four times because the remaining entries shift down after each removal.
  // Counting the index upwards would run past the end halfway.
  for (int i = 0; i < 4; ++i) c.removeQcRemark(0);
  EXPECT_TRUE(c.qcRemarks().isEmpty());
  EXPECT_EQ(stored(PrintHelperService::kQcRemarkKey), QStringList{});
  // The key now holds an empty list rather than being absent, and seeding depends on absence, so
  // the reopened screen stays at 0/15.
  deps.reset();
  PrintHelperController& again = open();
  EXPECT_TRUE(again.qcRemarks().isEmpty()) << "the seeds do not come back";
  EXPECT_EQ(again.counts().at(Section::QcRemark), QStringLiteral("0/15"));
}

struct ChipCase {
  const char* name;
  int typed;   // characters already in the field
  const char* preset;
  int maxLength;
  bool appended;
};
void PrintTo(const ChipCase& c, std::ostream* os) { *os << c.name; }

class PresetChip : public ::testing::TestWithParam<ChipCase> {};

// The free function returns an empty optional when the preset does not fit, while
// PrintHelperChipRules gives back the unchanged field. Both have to agree on every row, and a
// preset is never cut to fit.
TEST_P(PresetChip, AppendsDirectlyOnlyWithinTheLimit) {
  const ChipCase& p = GetParam();
  const QString field(p.typed, QLatin1Char('a'));
  const QString preset = QString::fromUtf8(p.preset);
  const auto result = appendPrintHelperItem(field, preset, p.maxLength);
  ASSERT_EQ(result.has_value(), p.appended);
  if (p.appended) EXPECT_EQ(*result, field + preset) << "no separator";
  PrintHelperChipRules rules;
  EXPECT_EQ(rules.appended(field, preset, p.maxLength), p.appended ? field + preset : field);
}

// Lengths count UTF-16 units, so Thai vowel signs count too. "รอโอน" has 5, and 45 + 5 = 50 just
// fits; "ปิดทึบ" has 6, and 51 is one too many. In the last row the field is already at its limit
// of 255, so even a short preset is refused.
INSTANTIATE_TEST_SUITE_P(Cases, PresetChip,
                         ::testing::Values(ChipCase{"FiveOntoFortyFiveOfFifty", 45, "รอโอน", 50, true},
                                           ChipCase{"SixOntoFortyFiveOfFifty", 45, "ปิดทึบ", 50, false},
                                           ChipCase{"EmptyFieldLongQcRemark", 0, "ตรวจความชื้น", 255, true},
                                           ChipCase{"FullField", 255, "ดิน", 255, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
