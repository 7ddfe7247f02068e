/*
 * Checks the rules behind the widgets without opening a dialog: how large a tile's text may be,
 * when the cash drawer hint warns, how bill font scales, sheet offsets, badges and language codes
 * are worked out. Tables of numbers run as parameterised suites; single rules are called either as
 * free functions or through KitRules, whose QVariant parameters let a missing value reach the
 * rule. The last part covers the customer filter and tag state objects, which change with each
 * call, so the order of the steps inside those tests matters. Each test builds its own objects and
 * shares nothing with the others.
 */
#include "app/widget/customer_filter.h"
#include "app/widget/kit_rules.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QSignalSpy>

#include <cmath>

namespace vantora {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

struct SideCase {
  double side;
  double largest;
  // Follows from largest, not from side. Sides 100 and 200 keep the ratio 14/24, but a largest
  // size of 12 gives 8 where that ratio would give 7, so the small end is not proportional.
  double smallest;
};

class TileSizes : public ::testing::TestWithParam<SideCase> {};

TEST_P(TileSizes, LargestAndSmallestFollowTheSide) {
  const SideCase& c = GetParam();
  EXPECT_DOUBLE_EQ(TileText::largestSize(c.side), c.largest);
  // The two calls are chained the way the rule is defined: side 200 gives 48, and 48 gives 28.
  EXPECT_DOUBLE_EQ(TileText::smallestSize(TileText::largestSize(c.side)), c.smallest);
}

// 100: inner 88, 88 / 3.45 × 0.95 = 24.2; 30: inner 26.4 gives 7, and m may not exceed L.
INSTANTIATE_TEST_SUITE_P(Sides, TileSizes,
                         ::testing::Values(SideCase{100, 24, 14}, SideCase{30, 7, 7}, SideCase{200, 48, 28},
                                           SideCase{50, 12, 8}));

// Widths are measured at 100 pixels and scaled from there, which is where the 100 in the expected
// formula comes from. The tests measure with this same font, so their expectations follow whatever
// font the system puts in its place.
QFont tileFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(100);
  return font;
}

TEST(TileText, LongestWordSizeFillsNinetyEightPercent) {
  const QFont font = tileFont();
  const QFontMetricsF metrics(font);
  const double widest = metrics.horizontalAdvance(QStringLiteral("Aluminium"));
  const auto w = TileText::fontSizeFittingLongestWord(QStringLiteral("Can Aluminium"), font, 88);
  ASSERT_TRUE(w.has_value());
  // If the widest word measured 500 at 100 pixels, it would fill 88 at size 17.6; 98% of that is
  // 17.248, and rounding down to a half point gives 17. Rounding up could push the word past the
  // width again.
  EXPECT_DOUBLE_EQ(*w, std::floor(88 * 100 / widest * 0.98 * 2) / 2);
  EXPECT_DOUBLE_EQ(*w * 2, std::floor(*w * 2)) << "a half point";
}

TEST(TileText, PunctuationGluesItsNeighboursIntoOneSegment) {
  const QFont font = tileFont();
  const auto spaced = TileText::fontSizeFittingLongestWord(QStringLiteral("PET clear"), font, 88);
  // The letters are the same as above. With the space, the wider of the two words sets the size
  // alone; with the hyphen, the whole text has to fit the width in one piece.
  const auto glued = TileText::fontSizeFittingLongestWord(QStringLiteral("PET-clear"), font, 88);
  ASSERT_TRUE(spaced && glued);
  EXPECT_LT(*glued, *spaced) << "PET-clear is one segment, wider than either word";
  // An empty text has no segment and so no width to divide by; the answer is nothing rather than a
  // size.
  EXPECT_FALSE(TileText::fontSizeFittingLongestWord(QString(), font, 88).has_value());
}

TEST(TileText, ShortNameKeepsTheLargestSizeAndLongWordShrinksToTheSmallest) {
  const QFont font = tileFont();
  EXPECT_DOUBLE_EQ(TileText::fittedFontSize(QStringLiteral("PET"), font, 100), 24);
  // One long word without a break: W falls below m, so L stays and the text shrinks down to m.
  const QString longWord = QStringLiteral("Polyethyleneterephthalatebottles");
  // This function takes the inner width, while fittedFontSize takes the side of the tile. A side
  // of 100 has an inner width of 88, so both calls are about the same tile, with 24 and 14 as its
  // limits.
  const auto w = TileText::fontSizeFittingLongestWord(longWord, font, 88);
  ASSERT_TRUE(w.has_value());
  EXPECT_LT(*w, 14);
  EXPECT_DOUBLE_EQ(TileText::fittedFontSize(longWord, font, 100), 14);
  // A name of several words lands between the two and fits at the size chosen.
  const QString words = QStringLiteral("Mixed paper boxes and cardboard sheets");
  const double size = TileText::fittedFontSize(words, font, 100);
  EXPECT_GE(size, 14);
  EXPECT_LE(size, 24);
  // At 14 the lower limit may have stopped the shrinking before the text fitted, so fitting can be
  // demanded only above it.
  if (size > 14) {
    EXPECT_TRUE(TileText::fits(words, font, size, 88));
  }
}

struct DrawerCase {
  const char* name;
  double balance;
  const char* typed;
  bool warning;
};

void PrintTo(const DrawerCase& c, std::ostream* os) { *os << c.name; }

class DrawerHint : public ::testing::TestWithParam<DrawerCase> {};

// The comparison is strict: 1,000 against 1000 is no warning, 1000.01 is. Text that is no number
// counts as 0, and since 0 is still more than -5, a negative balance warns even before anything is
// typed.
TEST_P(DrawerHint, RedWhenTheAmountIsMoreThanTheDrawerHolds) {
  const DrawerCase& c = GetParam();
  EXPECT_EQ(CashDrawerHint::isWarning(c.balance, u8(c.typed)), c.warning);
}

// The last case needs the commas removed before the text is read: cut off at the first comma,
// 1,234,567.01 would count as 1 and give no warning.
INSTANTIATE_TEST_SUITE_P(
    Amounts, DrawerHint,
    ::testing::Values(DrawerCase{"equal_with_comma", 1000, "1,000", false},
                      DrawerCase{"one_satang_more", 1000, "1000.01", true},
                      DrawerCase{"less", 1000, "999.99", false},
                      DrawerCase{"letters_count_as_zero", 1000, "abc", false},
                      DrawerCase{"negative_balance_always", -5, "", true},
                      DrawerCase{"negative_balance_with_letters", -0.01, "abc", true},
                      DrawerCase{"zero_balance_empty", 0, "", false},
                      DrawerCase{"grouped_big_amount", 1234567, "1,234,567.01", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Shares its suite name with the parameterised class without a clash, because those cases are
// registered under the prefix Amounts.
TEST(DrawerHint, TextAndGrouping) {
  EXPECT_EQ(CashDrawerHint::text(1000), u8("ลิ้นชัก 1,000.00"));
  EXPECT_EQ(CashDrawerHint::groupedAmount(1234567.5), QStringLiteral("1,234,567.50"));
  EXPECT_EQ(CashDrawerHint::groupedAmount(0), QStringLiteral("0.00"));
  // 999.125 is exact in binary, so this is a true tie and it has to go up. Formatting that rounds
  // ties to even would give 999.12.
  EXPECT_EQ(CashDrawerHint::groupedAmount(999.125), QStringLiteral("999.13"));
  EXPECT_EQ(CashDrawerHint::groupedAmount(-1234.5), QStringLiteral("-1,234.50"));
  EXPECT_DOUBLE_EQ(CashDrawerHint::enteredAmount(QStringLiteral("1,000.50")), 1000.5);
  KitRules rules;
  EXPECT_EQ(rules.cashDrawerText(QVariant()), QString()) << "no balance, no hint";
  // A missing balance must not be read as 0, since 5000 would then be more than the drawer holds
  // and would warn.
  EXPECT_FALSE(rules.cashDrawerWarning(QVariant(), QStringLiteral("5000")));
}

TEST(BillFontPreview, ScaleTimesTwentyTwoWithinLimits) {
  // 22 × 0.7 = 15.4 and 22 × 1.5 = 33 lie inside the limits and may carry a rounding error, hence
  // the tolerance. Below, 0.3 gives 6.6 and is raised to 14, and 3 gives 66 and is cut to 34.
  EXPECT_NEAR(billPrintPreviewFontSize(0.7), 15.4, 1e-9);
  EXPECT_NEAR(billPrintPreviewFontSize(1.5), 33, 1e-9);
  EXPECT_DOUBLE_EQ(billPrintPreviewFontSize(0.3), 14);
  EXPECT_DOUBLE_EQ(billPrintPreviewFontSize(3), 34);
  KitRules rules;
  // Scales are compared with a tolerance, as a stored double may be off by a tiny amount. The
  // tolerance has to stay under 0.05, so that 1.05 matches neither 1.0 nor 1.1.
  EXPECT_TRUE(rules.sameBillFontScale(1.0000001, 1.0));
  EXPECT_FALSE(rules.sameBillFontScale(1.05, 1.0));
  EXPECT_FALSE(rules.sameBillFontScale(1.05, 1.1));
  EXPECT_EQ(rules.billFontScales().size(), 9);
  EXPECT_EQ(rules.billFontScaleLabel(0.7), QStringLiteral("70%"));
}

struct SheetCase {
  double height;
  // How far the sheet is open, from 0 for closed to 1 for fully open.
  double value;
  double offset;
};

class SheetOffset : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetOffset, PaintedBelowItsPlaceByTheUnopenedPart) {
  // The offset is the height times the part not yet open: 200 at 0.25 gives 200 × 0.75 = 150. A
  // closed sheet is moved down by its full height, an open one not at all.
  EXPECT_DOUBLE_EQ(sheetPaintOffset(GetParam().height, GetParam().value), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Values, SheetOffset,
                         ::testing::Values(SheetCase{300, 0.5, 150}, SheetCase{300, 0, 300}, SheetCase{300, 1, 0},
                                           SheetCase{0, 0.5, 0}, SheetCase{200, 0.25, 150}));

TEST(ReportTypeBadge, OnlyTheExactBuyIsABuyBill) {
  KitRules rules;
  EXPECT_TRUE(isBuyReportType(QStringLiteral("BUY")));
  EXPECT_FALSE(isBuyReportType(QStringLiteral("buy")));
  EXPECT_FALSE(isBuyReportType(QStringLiteral("SELL")));
  EXPECT_EQ(rules.reportTypeText(QStringLiteral("BUY")), u8("ซื้อ"));
  // The text has two outcomes, so a value that is not exactly BUY, even in another case, reads as
  // a sale.
  EXPECT_EQ(rules.reportTypeText(QStringLiteral("buy")), u8("ขาย"));
}

TEST(DeductionChips, RunTogetherAfterTheTrimmedDescription) {
  QString description;
  description = appendDeductionChip(description, u8("ชื้น"));
  description = appendDeductionChip(description, u8("ดิน"));
  EXPECT_EQ(description, u8("ชื้นดิน"));
  // Blanks at both ends of the description go before the chip is added, and no separator is put
  // between them.
  EXPECT_EQ(appendDeductionChip(QStringLiteral("  wet  "), QStringLiteral("soil")), QStringLiteral("wetsoil"));
}

TEST(LanguageSwitch, UnknownCodesShowThai) {
  KitRules rules;
  EXPECT_EQ(rules.languageOptionIndex(QStringLiteral("th")), 0);
  EXPECT_EQ(rules.languageOptionIndex(QStringLiteral("en")), 1);
  EXPECT_EQ(rules.languageOptionIndex(QStringLiteral("my")), 2);
  // An unknown or empty code falls back to index 0 instead of -1, so the switch has an option to
  // show.
  EXPECT_EQ(rules.languageOptionIndex(QStringLiteral("fr")), 0);
  EXPECT_EQ(rules.languageOptionIndex(QString()), 0);
}

TEST(TileFacade, CategoryIndexFromTheHomeControllersCategories) {
  KitRules rules;
  // Builds a category in the nested map form the rule reads: an id and a list of maps that each
  // hold a materialId.
  const auto category = [](const char* id, QStringList materials) {
    QVariantList list;
    for (const QString& m : materials) list.append(QVariantMap{{QStringLiteral("materialId"), m}});
    return QVariantMap{{QStringLiteral("categoryId"), QString::fromLatin1(id)}, {QStringLiteral("materialList"), list}};
  };
  const QVariantList categories{category("c1", {QStringLiteral("m1")}), category("c2", {QStringLiteral("m2")}),
                                category("c3", {QStringLiteral("m3"), QStringLiteral("m4")})};
  // The id matches no category, so the material decides: m4 is in the third one, index 2. On the
  // next line c2 is known and wins, although m4 is not in it. Only when both fail is the result
  // -1.
  EXPECT_EQ(rules.tileCategoryIndex(categories, QStringLiteral("nope"), QStringLiteral("m4")), 2);
  EXPECT_EQ(rules.tileCategoryIndex(categories, QStringLiteral("c2"), QStringLiteral("m4")), 1);
  EXPECT_EQ(rules.tileCategoryIndex(categories, QVariant(), QStringLiteral("zz")), -1);
  EXPECT_EQ(rules.tileTop(12), rules.tileTop(2));
  // -1 is what tileCategoryIndex returns for no match, so the colour lookup has to accept it, and
  // it answers with a grey.
  EXPECT_EQ(rules.tileBottom(-1), QColor::fromRgba(0xFFE0E0E0));
  EXPECT_EQ(rules.tileName(QVariant()), QStringLiteral("-"));
  EXPECT_EQ(rules.tileName(QStringLiteral("   ")), QStringLiteral("-"));
}

// Customer filter selection.
TEST(CustomerFilterSelection, CopyWithKeepsReplacesAndClears) {
  const CustomerFilterSelection vip{QStringLiteral("VIP"), std::nullopt, std::nullopt};
  // Fields left out of the argument keep their old value, so an empty optional cannot mean
  // "remove"; that is why there are separate clear flags.
  const CustomerFilterSelection juristic = vip.copyWith({.type = QStringLiteral("JURISTIC")});
  EXPECT_EQ(juristic.grade, QStringLiteral("VIP"));
  EXPECT_EQ(juristic.type, QStringLiteral("JURISTIC"));
  const CustomerFilterSelection cleared = juristic.copyWith({.grade = QStringLiteral("NORMAL"), .clearGrade = true});
  EXPECT_FALSE(cleared.grade.has_value()) << "the clear flag wins over a new value";
  EXPECT_EQ(cleared.type, QStringLiteral("JURISTIC"));
  const CustomerFilterSelection tagged = cleared.copyWith({.tagId = 7});
  EXPECT_EQ(tagged.tagId, 7);
  EXPECT_EQ(tagged.copyWith({.clearTag = true}).tagId, std::nullopt);
  EXPECT_TRUE(CustomerFilterSelection{}.isEmpty());
  EXPECT_FALSE(tagged.isEmpty());
  // Type and tag count; the grade was cleared two steps earlier. The round trip below therefore
  // also covers a field that is absent.
  EXPECT_EQ(tagged.activeCount(), 2);
  EXPECT_EQ(CustomerFilterSelection::fromVariant(tagged.toVariant()), tagged);
}

TEST(CustomerFilterState, WorksOnACopyAndClears) {
  CustomerFilterState state;
  EXPECT_TRUE(state.isEmpty()) << "the clear button starts disabled";
  state.setInitial(QVariantMap{{QStringLiteral("grade"), QStringLiteral("VIP")}, {QStringLiteral("tagId"), 3}});
  EXPECT_EQ(state.grade(), QStringLiteral("VIP"));
  EXPECT_EQ(state.tagId(), QVariant(qint64(3)));
  state.chooseType(QStringLiteral("ORDIRADY"));
  // An empty text removes the grade, as the invalid QVariant further down removes the tag.
  state.chooseGrade(QString());
  EXPECT_EQ(state.grade(), QString());
  EXPECT_EQ(state.type(), QStringLiteral("ORDIRADY"));
  state.chooseTag(QVariant());
  EXPECT_FALSE(state.tagId().isValid());
  // Attached after the choices above, so it counts the signals of clear() alone: one for the whole
  // reset.
  QSignalSpy spy(&state, &CustomerFilterState::changed);
  state.clear();
  EXPECT_TRUE(state.isEmpty());
  EXPECT_EQ(spy.count(), 1);
}

struct NormalizeCase {
  const char* text;
  const char* normalized;
};

class TagSearch : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(TagSearch, Normalizes) {
  EXPECT_EQ(CustomerTagState::normalize(u8(GetParam().text)), u8(GetParam().normalized));
}

// Hash signs and blanks at the front go, runs of white space, tabs and line breaks included,
// shrink to one blank, and letters become lower case. A hash sign further inside stays, as the
// Thai example shows.
INSTANTIATE_TEST_SUITE_P(Texts, TagSearch,
                         ::testing::Values(NormalizeCase{"  # #Plastic   Bottle ", "plastic bottle"},
                                           NormalizeCase{"###", ""}, NormalizeCase{"A\t\nB", "a b"},
                                           NormalizeCase{"ลูกค้า #VIP", "ลูกค้า #vip"}, NormalizeCase{"", ""}));

QVariantList someTags(int count) {
  QVariantList tags;
  for (int i = 1; i <= count; ++i)
    tags.append(QVariantMap{{QStringLiteral("id"), qint64(i)}, {QStringLiteral("name"), QStringLiteral("Tag %1").arg(i)}});
  return tags;
}

TEST(CustomerTagState, SearchFindsByTheNormalizedName) {
  CustomerTagState state;
  QVariantList tags = someTags(2);
  tags.append(QVariantMap{{QStringLiteral("id"), qint64(99)}, {QStringLiteral("name"), QStringLiteral("PLASTIC Bottle")}});
  state.setTags(tags);
  // Search text and tag names are normalized alike: this becomes "plastic", which is found in
  // "plastic bottle" but in neither "tag 1" nor "tag 2".
  state.setSearch(QStringLiteral("# plastic"));
  ASSERT_EQ(state.visibleTags().size(), 1);
  EXPECT_EQ(state.visibleTags()[0].toMap().value(QStringLiteral("id")), QVariant(qint64(99)));
  state.setSearch(QStringLiteral("###"));
  EXPECT_EQ(state.visibleTags().size(), 3) << "only hash signs: every tag";
  state.setSearch(QStringLiteral("glass"));
  EXPECT_TRUE(state.visibleTags().isEmpty());
  // The note depends on why the list is empty: here tags exist but none matches, while below there
  // are no tags at all.
  EXPECT_EQ(state.emptyNote(), u8("ไม่พบป้ายกำกับนี้ — สร้างป้ายกำกับใหม่ได้ที่เว็บ KIVRA"));
  state.setSearch(QString());
  state.setTags({});
  EXPECT_EQ(state.emptyNote(), u8("ยังไม่มีป้ายกำกับ สร้างได้ที่เว็บ KIVRA"));
}

TEST(CustomerTagState, TenAtMostAndRemovingClearsTheError) {
  CustomerTagState state;
  state.setTags(someTags(12));
  QVariantList ten;
  for (int i = 1; i <= 10; ++i) ten.append(qint64(i));
  state.setInitialIds(ten);
  // The ten initial ids already fill the limit, so the eleventh is turned down: the set stays as
  // it was and the error text is set.
  state.toggle(qint64(11));
  EXPECT_EQ(state.chosen().size(), 10);
  EXPECT_FALSE(state.isChosen(qint64(11)));
  EXPECT_EQ(state.errorMessage(), u8("ติดป้ายกำกับได้สูงสุด 10 ป้ายต่อรายชื่อ"));
  // Toggling a chosen tag takes it off, which works at the limit too and clears the error. With
  // nine left, tag 11 now fits, so ten itself is allowed.
  state.toggle(qint64(4));
  EXPECT_EQ(state.chosen().size(), 9);
  EXPECT_TRUE(state.errorMessage().isEmpty());
  state.toggle(qint64(11));
  EXPECT_TRUE(state.isChosen(qint64(11)));
  EXPECT_EQ(state.chosenIds().size(), 10);
}

}  // namespace
}  // namespace vantora
