// The bill preview's figures and texts, from lines as the weighing screen hands them over.
#include "app/modules/weighing/controllers/bill_preview.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace vantora {
namespace {

// The name is decoded as UTF-8 because the cases pass Thai text, while the type holds plain ASCII
// codes, for which Latin-1 is enough.
DeductWeight deduct(const char* name, const char* type, double volume, qint64 count) {
  DeductWeight d;
  d.name = QString::fromUtf8(name);
  d.type = QString::fromLatin1(type);
  d.volume = volume;
  d.count = count;
  return d;
}

// The braces fill BillPreviewInput by position: name, net, unit, deductions, price. The unit is
// the last parameter here, so that it can default to KG, but the third field there; reordering the
// fields would break this helper.
BillPreviewInput line(const char* name, double net, QList<DeductWeight> deductions, double price, const char* unit = "KG") {
  return {QString::fromUtf8(name), net, QString::fromLatin1(unit), std::move(deductions), price};
}

// Runs both steps of the preview: buildBillPreview works out the figures, then billPreviewRows
// turns them into rows of display text in the given language. Each row is unpacked to a map so
// that a test can read it by key.
QList<QVariantMap> rowsOf(const QList<BillPreviewInput>& lines, const char* language = "th") {
  QList<QVariantMap> out;
  for (const QVariant& v : billPreviewRows(buildBillPreview(lines), QString::fromLatin1(language))) out << v.toMap();
  return out;
}

// A row without a kind gives an empty string, so comparing the whole list pins both the order and
// the number of the rows.
QStringList kinds(const QList<QVariantMap>& rows) {
  QStringList k;
  for (const QVariantMap& r : rows) k << r.value("kind").toString();
  return k;
}

// One line with one deduction, and the exact texts its rows must show, thousands separators and
// decimals included.
struct DeductionCase {
  const char* name;
  DeductWeight deduction;
  double net;
  double price;
  const char* shownName;
  const char* shownValue;
  const char* shownRemainder;
  const char* shownAmount;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of DeductionCase.
// A failing case is then printed by its name and not as raw bytes.
void PrintTo(const DeductionCase& c, std::ostream* os) { *os << c.name; }

class PreviewDeduction : public ::testing::TestWithParam<DeductionCase> {};

TEST_P(PreviewDeduction, RowsOfALine) {
  const DeductionCase& c = GetParam();
  const QList<QVariantMap> rows = rowsOf({line("ทองแดง", c.net, {c.deduction}, c.price)});
  // Stops the test on a mismatch, because the checks below index into rows by position.
  ASSERT_EQ(kinds(rows), (QStringList{"line", "deduction", "remainder", "price", "divider", "total"}));
  EXPECT_EQ(rows[1].value("name").toString(), QString::fromUtf8(c.shownName));
  EXPECT_EQ(rows[1].value("value").toString(), QString::fromUtf8(c.shownValue));
  EXPECT_EQ(rows[1].value("unit").toString(), QStringLiteral("กก."));
  EXPECT_EQ(rows[2].value("value").toString(), QString::fromUtf8(c.shownRemainder));
  // The amount is the remainder times the price: 100 kg less 5 % twice leaves 90, and 90 at 12.5
  // gives 1,125.
  EXPECT_EQ(rows[3].value("value").toString(), QString::fromUtf8(c.shownAmount));
  EXPECT_EQ(rows[3].value("unit").toString(), QStringLiteral("บาท"));
}

// Weights keep two decimals, but an amount shows decimals only when it has them: 90 at 12.5 reads
// 1,125, while 9.75 at 3.33 is 32.4675 and reads 32.47. In OverTheWeight 20 less 30 is -10, shown
// as 0.00 with amount 0. The names become parts of the test names, so they must be unique and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewDeduction,
    ::testing::Values(
        // A percentage of the net weight, counted twice.
        DeductionCase{"PercentCountedTwice", deduct("ดิน", "PERCENT", 5, 2), 100, 12.5, "ดิน (x2)", "-10.00", "90.00", "1,125"},
        DeductionCase{"LowerCasePercent", deduct("ดิน", "percent", 10, 1), 50, 2, "ดิน", "-5.00", "45.00", "90"},
        DeductionCase{"KilogramsCountedThreeTimes", deduct("น้ำ", "VOLUME", 1.5, 3), 20, 10, "น้ำ (x3)", "-4.50", "15.50", "155"},
        // Count 0 adds nothing, as the stored deduction amount has it, and shows no count.
        DeductionCase{"CountZero", deduct("ถุง", "VOLUME", 2, 0), 20, 10, "ถุง", "-0.00", "20.00", "200"},
        DeductionCase{"OverTheWeight", deduct("ถุง", "VOLUME", 30, 1), 20, 10, "ถุง", "-30.00", "0.00", "0"},
        DeductionCase{"AmountWithCents", deduct("ดิน", "VOLUME", 0.5, 1), 10.25, 3.33, "ดิน", "-0.50", "9.75", "32.47"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BillPreview, ALineWithoutDeductionsHasItsLineAndPriceRowsOnly) {
  const QList<QVariantMap> rows = rowsOf({line("เหล็ก", 1234.5, {}, 12.5)});
  ASSERT_EQ(kinds(rows), (QStringList{"line", "price", "divider", "total"}));
  EXPECT_EQ(rows[0].value("number").toInt(), 1);
  EXPECT_EQ(rows[0].value("name").toString(), QStringLiteral("เหล็ก"));
  EXPECT_EQ(rows[0].value("value").toString(), QStringLiteral("1,234.50"));
  EXPECT_EQ(rows[0].value("unit").toString(), QStringLiteral("กก."));
  // The unit price is part of the label with two decimals; the row's value is the amount, here
  // 1234.5 x 12.5 = 15,431.25.
  EXPECT_EQ(rows[1].value("name").toString(), QStringLiteral("ราคาต่อหน่วย @12.50"));
  EXPECT_EQ(rows[1].value("value").toString(), QStringLiteral("15,431.25"));
}

struct TotalCase {
  const char* name;
  std::vector<double> remainders;
  const char* shownWeight;
};

class PreviewTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(PreviewTotal, TheTotalWeightInItsShortestForm) {
  QList<BillPreviewInput> lines;
  // Without deductions the remainder equals the net weight, so the numbers of the case are what
  // the total adds up.
  for (double r : GetParam().remainders) lines << line("x", r, {}, 1);
  const QList<QVariantMap> rows = rowsOf(lines);
  // The total row comes last even for a bill without lines, so last() has a row to return in the
  // None case too.
  EXPECT_EQ(rows.last().value("name").toString(), QStringLiteral("รวม %1 กก.").arg(QString::fromLatin1(GetParam().shownWeight)));
}

INSTANTIATE_TEST_SUITE_P(Sums, PreviewTotal,
                         ::testing::Values(TotalCase{"Quarters", {40.25, 10.5}, "50.75"}, TotalCase{"Whole", {12, 13}, "25.0"},
                                           TotalCase{"One", {7}, "7.0"}, TotalCase{"None", {}, "0.0"},
                                           // Three scale readings of 12.34 add up to 37.019999999999996 in binary.
                                           TotalCase{"BinarySum", {12.34, 12.34, 12.34}, "37.02"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BillPreview, TheTotalsAddTheUnflooredRemaindersAndTheFlooredAmounts) {
  // 20 kg less 30 kg remains -10 (shown 0.00, amount 0); with 15 kg at 2: total weight 5.0, amount 30.
  const BillPreview preview = buildBillPreview({line("a", 20, {deduct("ถุง", "VOLUME", 30, 1)}, 10), line("b", 15, {}, 2)});
  ASSERT_EQ(preview.lines.size(), 2);
  // The stored remainder keeps its sign; it is the row's text that stops at 0.00.
  EXPECT_DOUBLE_EQ(preview.lines[0].remainder, -10.0);
  EXPECT_DOUBLE_EQ(preview.lines[0].amount, 0.0);
  // -10 + 15 = 5. Flooring each remainder before adding would give 15.
  EXPECT_DOUBLE_EQ(preview.totalWeight, 5.0);
  // 0 + 15 x 2 = 30. Multiplying the unfloored remainder would add -100 and give -70.
  EXPECT_DOUBLE_EQ(preview.totalAmount, 30.0);
  const QList<QVariantMap> rows = rowsOf({line("a", 20, {deduct("ถุง", "VOLUME", 30, 1)}, 10), line("b", 15, {}, 2)});
  // A divider closes each line's block. The second line has no deduction, so it has no remainder
  // row either.
  EXPECT_EQ(kinds(rows), (QStringList{"line", "deduction", "remainder", "price", "divider", "line", "price", "divider", "total"}));
  // Index 5 is the second line's first row, after the four rows and the divider of the first;
  // numbering starts at 1.
  EXPECT_EQ(rows[5].value("number").toInt(), 2);
  EXPECT_EQ(rows.last().value("name").toString(), QStringLiteral("รวม 5.0 กก."));
  EXPECT_EQ(rows.last().value("value").toString(), QStringLiteral("30"));
}

TEST(BillPreview, LabelsFollowTheLanguageAndUnitsTheirShortText) {
  const QList<QVariantMap> english = rowsOf({line("x", 2, {}, 5, "PIECE")}, "en");
  EXPECT_EQ(english[1].value("name").toString(), QStringLiteral("Price per unit @5.00"));
  EXPECT_EQ(english[1].value("unit").toString(), QStringLiteral("Baht"));
  // Only the start is compared, which leaves the English text of the unit open.
  EXPECT_TRUE(english.last().value("name").toString().startsWith(QStringLiteral("Total 2.0")));
  EXPECT_NE(english[0].value("unit").toString(), QStringLiteral("กก.")) << "a piece is not a kilogram";
  // An empty unit shows a dash and does not fall back to kilograms.
  const QList<QVariantMap> unknown = rowsOf({line("x", 2, {}, 5, "")});
  EXPECT_EQ(unknown[0].value("unit").toString(), QStringLiteral("-"));
}

}  // namespace
}  // namespace vantora
