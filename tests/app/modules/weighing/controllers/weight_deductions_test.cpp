// The deductions on their own: counting, the lists per material and per saved item, the amounts and the
// short text, the check before a save, and the bound values following the item on screen, over a fake
// item, fake dialogs and a weighed weight the test sets.
#include "app/middleware/api/task_runner.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "support/fake_dialogs.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::test::deductions {
namespace {

// The count starts at 1, so a test that needs another count sets it afterwards. An id of nullopt
// stands for a custom deduction, which the controller does not merge with an equal one.
DeductWeight deduction(std::optional<qint64> id, const char* name, const char* type, double volume) {
  DeductWeight d;
  d.id = id;
  d.name = QString::fromUtf8(name);
  d.type = QString::fromLatin1(type);
  d.volume = volume;
  d.count = 1;
  return d;
}

// The callbacks handed to the controller capture this fixture and read its members at call time,
// so a test can swap the item or flip a flag after make() without building a new controller. The
// dialogs are declared before the controller and therefore outlive it, which the raw pointer to
// them needs.
class DeductionsFixture : public ::testing::Test {
 protected:
  DeductionsFixture() { item = std::make_shared<Weighing>(); }
  // A second call destroys the previous controller, so a reference from an earlier make() must not
  // be used again. The new one starts with empty lists, but the fixture's counters keep their
  // values.
  WeightDeductions& make() {
    WeightDeductions::Dependencies d;
    d.currentItem = [this] { return item; };
    d.isCurrentItemTheLast = [this] { return isLast; };
    d.isEditingMode = [this] { return editing; };
    d.markEdited = [this] { ++edits; };
    d.weighedWeight = [this] { return weighed; };
    d.itemChanged = [this] { ++itemWrites; };
    d.dialogs = &dialogs;
    d.languageCode = [this] { return language; };
    deductions = std::make_unique<WeightDeductions>(std::move(d));
    return *deductions;
  }
  // An earlier, saved item of the bill is on screen.
  void onSavedItem(qint64 lineId, qint64 materialId) {
    // A new item object replaces the old one and the controller is not told. A test must call
    // itemMoved() itself before it looks at the bound values.
    item = std::make_shared<Weighing>();
    item->transactionItemId = lineId;
    item->materialId = materialId;
    isLast = false;
  }

  std::shared_ptr<Weighing> item;
  bool isLast = true;
  bool editing = false;
  int edits = 0;
  int itemWrites = 0;
  double weighed = 0.0;
  QString language = QStringLiteral("th");
  FakeDialogs dialogs;
  std::unique_ptr<WeightDeductions> deductions;
};

TEST(DeductionAmounts, GoThroughTheOneRounding) {
  struct Row {
    const char* name;
    QList<DeductWeight> list;
    double weight;
    double expected;
  };
  // Counts multiply the deduction: 10 percent twice is 20 percent of 55.555, so 11.111, which
  // rounds to 11.11. Taken once it is 5.5555 and rounds to 5.56.
  DeductWeight twice = deduction(1, "ถุง", "PERCENT", 10);
  twice.count = 2;
  DeductWeight never = deduction(2, "น้ำ", "VOLUME", 5);
  never.count = 0;
  // PERCENT depends on the weight, and a negative weight counts by its size. The fixed amounts do
  // not depend on it: 2.5 + 1.25 gives 3.75 whatever the weight. A count of 0 contributes 5 * 0 =
  // 0.
  const Row rows[] = {{"TenPercent", {deduction(1, "ถุง", "PERCENT", 10)}, 55.555, 5.56},
                      {"TenPercentTwice", {twice}, 55.555, 11.11},
                      {"NegativeWeightIsTakenPositive", {deduction(1, "ถุง", "PERCENT", 10)}, -55.555, 5.56},
                      {"CountZeroAddsNothing", {never}, 10, 0.0},
                      {"Amount", {deduction(3, "ตะกร้า", "VOLUME", 2.5), deduction(std::nullopt, "ดิน", "กำหนดเอง", 1.25)}, 10, 3.75}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(WeightDeductions::calculateDeductVolume(r.list, r.weight), r.expected) << r.name;
}

TEST(DeductionText, KeepsTheBlankBeforeTheCutComma) {
  DeductWeight bag = deduction(1, "Bag", "VOLUME", 1);
  bag.count = 3;
  // A name is followed by a blank, and the count comes after it only when it is above 1. Cutting
  // the last comma therefore leaves "Water " with its blank, and the comparison is exact.
  EXPECT_EQ(WeightDeductions::_generateWeightDeductionText({bag, deduction(2, "Water", "VOLUME", 1)}),
            QStringLiteral("Bag *3, Water "));
  EXPECT_EQ(WeightDeductions::_generateWeightDeductionText({}), QString());
}

TEST_F(DeductionsFixture, TheSameDeductionTwiceCountsAndCustomOnesStayApart) {
  WeightDeductions& d = make();
  // Four additions give three entries. The two with id 1 merge into one with count 2, while the
  // two without an id stay separate although name, type and volume are equal.
  d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  d.addCurrentWeightDeduction(deduction(std::nullopt, "ดิน", "กำหนดเอง", 1));
  d.addCurrentWeightDeduction(deduction(std::nullopt, "ดิน", "กำหนดเอง", 1));
  ASSERT_EQ(d.currentWeightDeductions().size(), 3);
  EXPECT_EQ(d.currentWeightDeductions()[0].count, 2);
  EXPECT_EQ(d.getCurrentWeightDeductionText(), QStringLiteral("ถุง *2, ดิน , ดิน "));
  EXPECT_EQ(d.currentText(), QStringLiteral("ถุง *2, ดิน , ดิน "));
}

TEST_F(DeductionsFixture, TheFirstMaterialStartsFromTheDeductionsChosenBeforeAndALaterOneFromNothing) {
  WeightDeductions& d = make();
  // The item has no material yet, so this deduction waits in the current list. Material 7 then
  // takes it over and adds its own, giving 2 entries, while material 9 comes later and starts with
  // just the new one.
  d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  item->materialId = 7;
  d.addCurrentWeightDeduction(deduction(2, "น้ำ", "VOLUME", 1));
  EXPECT_EQ(d.workingWeightDeductions().at(7).size(), 2);
  item->materialId = 9;
  d.addCurrentWeightDeduction(deduction(2, "น้ำ", "VOLUME", 1));
  EXPECT_EQ(d.workingWeightDeductions().at(9).size(), 1);
  // Clearing removes the key of material 9 itself, not just its entries, which is why the check
  // counts keys.
  d.clearCurrentWeightDeduction();
  EXPECT_EQ(d.workingWeightDeductions().count(9), 0u);
  EXPECT_EQ(d.workingWeightDeductions().count(7), 1u) << "only the list of the material on screen goes";
}

TEST_F(DeductionsFixture, AnyUnitButKilogramsDropsTheDeductionsChosenBefore) {
  struct Row {
    const char* unit;
    bool kept;
  };
  for (const Row& r : {Row{"KG", true}, Row{"PIECE", false}, Row{"", false}}) {
    // A new controller per row keeps the deduction of one unit from being counted in the next. The
    // empty unit is treated like any other that is not KG.
    WeightDeductions& d = make();
    d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
    d._clearCurrentWeightDeductionIfInvalidMaterialUnitCaught(QString::fromLatin1(r.unit));
    EXPECT_EQ(d.currentWeightDeductions().isEmpty(), !r.kept) << r.unit;
  }
}

TEST_F(DeductionsFixture, ASavedItemKeepsItsListByLineAndMaterialAndMarksTheCorrection) {
  WeightDeductions& d = make();
  item->materialId = 7;
  d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  d._saveCurrentWeightDeduction(41, 7);
  d._clearCachedWeightDeduction();
  EXPECT_TRUE(d.workingWeightDeductions().empty());
  ASSERT_EQ(d.savedWeightDeductions().at(41).at(7).size(), 1);

  // The line id and the material must both match the saved keys 41 and 7, otherwise the text would
  // not come from that list.
  onSavedItem(41, 7);
  d.itemMoved();
  EXPECT_EQ(d.currentText(), QStringLiteral("ถุง "));
  // With a saved item on screen the addition goes to the saved list: the same id raises the count
  // from 1 to 2, and the correction is marked once.
  d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  EXPECT_EQ(d.savedWeightDeductions().at(41).at(7).front().count, 2);
  EXPECT_EQ(edits, 1);
  d.clearCurrentWeightDeduction();
  EXPECT_TRUE(d.savedWeightDeductions().at(41).empty());
  EXPECT_EQ(edits, 2);
  d.clearCurrentWeightDeduction();
  EXPECT_EQ(edits, 2) << "nothing was left to clear";

  // The list is filled again so that the two calls below have something to drop. The first runs
  // with editing off and must leave it, the second with editing on and must empty it.
  d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  editing = false;
  d._clearSavedWeightDeductionListFromCurrentWeighingItemWhileChangingMaterialInEditingMode();
  EXPECT_FALSE(d.savedWeightDeductions().at(41).empty()) << "outside a correction the list stays";
  editing = true;
  d._clearSavedWeightDeductionListFromCurrentWeighingItemWhileChangingMaterialInEditingMode();
  EXPECT_TRUE(d.savedWeightDeductions().at(41).empty());
}

TEST_F(DeductionsFixture, TheBoundValuesFollowTheItemOnScreen) {
  WeightDeductions& d = make();
  item->materialId = 7;
  d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
  d._saveCurrentWeightDeduction(41, 7);
  d._clearCachedWeightDeduction();
  EXPECT_TRUE(d.isAvailable());
  EXPECT_FALSE(d.hasDeductions());
  EXPECT_EQ(d.currentText(), QString());

  // The spies are attached after the preparation, so they count just the signals caused by the
  // moves below.
  QSignalSpy texts(&d, &WeightDeductions::currentTextChanged);
  QSignalSpy flags(&d, &WeightDeductions::hasDeductionsChanged);
  onSavedItem(41, 7);
  d.itemMoved();
  EXPECT_EQ(d.currentText(), QStringLiteral("ถุง "));
  EXPECT_TRUE(d.hasDeductions());
  EXPECT_EQ(texts.count(), 1);
  EXPECT_EQ(flags.count(), 1);

  // isWeightDeductionAvailable() asks for the item at the moment of the call, while isAvailable()
  // gives the value published last. Between the item's change and itemMoved() the two may differ.
  item = nullptr;
  EXPECT_FALSE(d.isWeightDeductionAvailable()) << "read now";
  EXPECT_TRUE(d.isAvailable()) << "bound: until the screen says the item moved";
  d.itemMoved();
  EXPECT_FALSE(d.isAvailable());
  EXPECT_FALSE(d.hasDeductions());
  EXPECT_EQ(d.currentText(), QString());
  d.itemMoved();
  EXPECT_EQ(texts.count(), 2) << "a move that changes nothing is not published";
}

TEST_F(DeductionsFixture, TheCheckPassesAtExactlyZeroAndRefusesBelow) {
  WeightDeductions& d = make();
  weighed = 10.0;
  item->materialId = 7;
  // 10 weighed minus 10 deducted leaves exactly 0, which is still allowed, so no dialog opens.
  d.addCurrentWeightDeduction(deduction(1, "ตะกร้า", "VOLUME", 10));
  QSignalSpy remaining(&d, &WeightDeductions::remainingWeightAfterDeductionChanged);
  EXPECT_TRUE(await(d.showDeductDialog()));
  EXPECT_EQ(d.remainingWeightAfterDeduction(), 0.0);
  EXPECT_EQ(remaining.count(), 1);
  EXPECT_TRUE(dialogs.opened().empty());
  d.addCurrentWeightDeduction(deduction(2, "น้ำ", "VOLUME", 0.5));
  // The reply is set up before the call because the check waits for the dialog to close. The
  // remainder is now 10 - 10.5 = -0.5, and confirming the message with Ok does not turn the
  // refusal into a pass.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  EXPECT_FALSE(await(d.showDeductDialog()));
  EXPECT_EQ(d.remainingWeightAfterDeduction(), -0.5);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value("message").toString(),
            QStringLiteral("หักน้ำหนักมากว่าน้ำหนักชั่ง กรุณาแก้ไขการหักน้ำหนัก"));
  const QVariantMap detail = d.deductWeighingDetail();
  EXPECT_EQ(detail.value("weighed").toString(), QStringLiteral("10.00 กก."));
  // The net weight shown stops at 0.00 although remainingWeightAfterDeduction() keeps the negative
  // -0.5.
  EXPECT_EQ(detail.value("net").toString(), QStringLiteral("0.00 กิโลกรัม"));
  const QVariantList rows = detail.value("rows").toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.at(1).toMap().value("value").toString(), QStringLiteral("0.50  กก."));
}

TEST_F(DeductionsFixture, TheItemTakesTheTextAndAmountUnlessItsQcIsComplete) {
  struct Row {
    const char* qcStatus;
    bool written;
  };
  // " complete " in lower case with blanks around it still counts as complete, so the status is
  // compared without regard to either.
  for (const Row& r : {Row{"", true}, Row{"PENDING", true}, Row{" complete ", false}}) {
    item = std::make_shared<Weighing>();
    item->qcStatus = QString::fromLatin1(r.qcStatus);
    item->deductName = QStringLiteral("เดิม");
    item->weighingIn = 30.0;
    item->weighingOut = 10.0;
    // The expected amount is 10 percent of 30 - 10 = 20, so 2.0. The deduction added to the
    // controller below is a fixed 1, so a result of 1.0 would mean the amount came from the wrong
    // list.
    item->deductList = std::make_shared<QList<DeductWeight>>(QList<DeductWeight>{deduction(1, "ถุง", "PERCENT", 10)});
    itemWrites = 0;
    WeightDeductions& d = make();
    d.addCurrentWeightDeduction(deduction(1, "ถุง", "VOLUME", 1));
    // Adding and updating together must report one write to the item, or none when the check is
    // complete. In that case the old name stays and the amount remains unset.
    d.updateCurrentWeightDeductionToWeighingList();
    EXPECT_EQ(item->deductName, r.written ? QStringLiteral("ถุง ") : QStringLiteral("เดิม")) << r.qcStatus;
    EXPECT_EQ(item->deductVolume, r.written ? std::optional<double>(2.0) : std::nullopt) << r.qcStatus;
    EXPECT_EQ(itemWrites, r.written ? 1 : 0) << r.qcStatus;
  }
}

TEST_F(DeductionsFixture, TheHintFollowsTheLanguage) {
  struct Row {
    const char* code;
    const char* hint;
  };
  for (const Row& r : {Row{"th", "หักน้ำหนัก"}, Row{"en", "Deduct weight"}, Row{"my", "အလေးချိန်နုတ်ပါ။"}}) {
    // The language is set before the controller is built, and the hint is read from a new
    // controller for each row.
    language = QString::fromLatin1(r.code);
    EXPECT_EQ(make().hintTextDeductWeigh(), QString::fromUtf8(r.hint)) << r.code;
  }
}

}  // namespace
}  // namespace vantora::test::deductions
