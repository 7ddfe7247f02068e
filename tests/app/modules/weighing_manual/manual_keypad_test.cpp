/*
 * Drives the keypad of a manual weight as plain values: each key takes the pad before it and gives
 * back the pad after it. A table types a key string on a new pad through press() and compares the
 * open term, the committed equation, the text shown and the weight. Further cases cover a pad in
 * edit mode and the two text parsers, sumStringEquation and setInputWeight.
 */
#include "app/modules/weighing_manual/controllers/manual_keypad.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vantora {
namespace {

// Keys as typed: digits, "." and "+"; 'D' the delete key, 'C' clearText.
ManualKeypad press(ManualKeypad pad, const char* keys) {
  for (const char* k = keys; *k; ++k) {
    if (*k == 'D') pad = deleteLast(pad);
    else if (*k == 'C') pad = clearText(pad);
    else pad = appendNumber(pad, QString(QLatin1Char(*k)));
  }
  return pad;
}

struct KeyRow {
  const char* name;
  const char* keys;
  const char* term;
  const char* equation;
  const char* display;
  double weight;
};
// GoogleTest finds this function by its name and prints a failing row by its label; without it the
// struct would be dumped as raw bytes.
void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

class KeypadTable : public ::testing::TestWithParam<KeyRow> {};

// The text shown is the equation followed by the open term, and the weight is the sum of both. For
// "1234+5" the plus turns 1234 into "1,234.00+", the 5 opens the next term, and 1234 + 5 gives
// 1239.
TEST_P(KeypadTable, TheKeysLeaveTheTermTheEquationAndTheirSum) {
  const KeyRow& row = GetParam();
  const ManualKeypad pad = press(ManualKeypad{}, row.keys);
  EXPECT_EQ(pad.term.toStdString(), row.term);
  EXPECT_EQ(pad.equation.toStdString(), row.equation);
  EXPECT_EQ(weightDisplayText(pad).toStdString(), row.display);
  EXPECT_DOUBLE_EQ(pad.weight, row.weight);
}

// In "10.005" the term grows to "10.00", which contains "0.00" just as the placeholder does, so
// the last 5 replaces it whole. A leading C empties the placeholder first.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeypadTable,
    ::testing::Values(
        KeyRow{"new_page_shows_the_placeholder", "", "0.00", "", "0.00", 0.0},
        KeyRow{"a_digit_replaces_the_placeholder", "5", "5", "", "5", 5.0},
        KeyRow{"six_integer_digits_at_most", "1234567", "123456", "", "123456", 123456.0},
        KeyRow{"two_decimals_at_most", "1234567.789", "123456.78", "", "123456.78", 123456.78},
        KeyRow{"a_term_holding_0_00_gives_way", "10.005", "5", "", "5", 5.0},
        KeyRow{"plus_commits_the_term_grouped", "1234+5", "5", "1,234.00+", "1,234.00+5", 1239.0},
        KeyRow{"delete_reopens_the_last_term", "C5+3+D", "3.00", "5.00+", "5.00+3.00", 8.0},
        KeyRow{"delete_of_a_lone_digit", "C7D", "", "", "", 0.0},
        KeyRow{"delete_of_the_only_term", "C5+D", "5.00", "", "5.00", 5.0},
        KeyRow{"point_on_an_empty_term", "C.", "0.", "", "0.", 0.0},
        KeyRow{"second_point_ignored", "C1..2", "1.2", "", "1.2", 1.2},
        KeyRow{"plus_on_an_empty_term_ignored", "C++", "", "", "", 0.0},
        KeyRow{"plus_twice_commits_once", "C5++", "", "5.00+", "5.00+", 5.0},
        KeyRow{"clear_empties_everything", "12+3C", "", "", "", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeypadEditMode, EveryKeyIsInertAndTheWeightStays) {
  ManualKeypad edited{QStringLiteral("12.50"), QString(), 12.5, true};
  // Each string starts again from the same pad; the last one is four keys in a row.
  for (const char* keys : {"5", ".", "+", "D", "C", "9+9D"}) {
    EXPECT_EQ(press(edited, keys), edited) << keys;
  }
}

struct SumRow {
  const char* text;
  double sum;
};

class SumTable : public ::testing::TestWithParam<SumRow> {};

TEST_P(SumTable, AddsTheTermsIgnoringTheirCommas) {
  EXPECT_DOUBLE_EQ(sumStringEquation(QString::fromUtf8(GetParam().text)), GetParam().sum);
}

INSTANTIATE_TEST_SUITE_P(Rows, SumTable,
                         ::testing::Values(SumRow{"", 0.0}, SumRow{"5.00+", 5.0}, SumRow{"1,234.00+5", 1239.0},
                                           SumRow{"1.50+20.00+0.", 21.5}));

TEST(SumStringEquation, ATermThatDoesNotReadIsRaised) {
  // One trailing plus is an unfinished sum and still reads; a second plus leaves an empty term,
  // which throws.
  EXPECT_THROW(sumStringEquation(QStringLiteral("5.00+abc")), std::invalid_argument);
  EXPECT_THROW(sumStringEquation(QStringLiteral("5.00++")), std::invalid_argument);
}

TEST(SetInputWeight, ThePackTotalReadWithoutCommasOrZero) {
  EXPECT_DOUBLE_EQ(setInputWeight(QStringLiteral("1,250.50")), 1250.5);
  EXPECT_DOUBLE_EQ(setInputWeight(QStringLiteral("0")), 0.0);
  EXPECT_DOUBLE_EQ(setInputWeight(QStringLiteral("-")), 0.0);
}

}  // namespace
}  // namespace vantora
