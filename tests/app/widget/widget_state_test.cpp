/*
 * Checks the state and rules behind several widgets: when the two dropdowns show an error, how the
 * input rules answer through their QML facade, and how a product tile finds its category and
 * colours. The dropdown tests replay save attempts and choices, where the order decides the
 * outcome because a choice clears the message. The tile tests go from category and material ids to
 * a category index, and from an index to a gradient.
 */
#include "app/widget/custom_dropdown_state.h"
#include "app/widget/input_rules.h"
#include "app/widget/product_tile_colors.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vantora {
namespace {

// Decodes the literal as UTF-8, which the Thai texts need; read as Latin-1 they would not match
// the expected messages.
QString stateText(const char* text) { return QString::fromUtf8(text); }

TEST(CustomDropdownState, WithoutErrorTextNeverShowsAnError) {
  CustomDropdownState state;
  // Required and empty is the plainest reason for an error, yet without an error text there is no
  // message to show.
  state.attemptSave(true, QString());
  EXPECT_FALSE(state.hasError());
  state.attemptSave(false, QStringLiteral("A"));
  EXPECT_FALSE(state.hasError());
}

// Each row: the dropdown's setup, a sequence of steps, and whether it shows its message at the end.
struct DropdownCase {
  const char* name;
  bool required;
  const char* value;
  const char* steps;  // s: attemptSave, c: the user chooses
  bool showsError;
};

class DropdownSave : public ::testing::TestWithParam<DropdownCase> {};

TEST_P(DropdownSave, ShowsMessageUntilAChoice) {
  const DropdownCase& c = GetParam();
  CustomDropdownState state;
  // Set before the steps run, because a text that arrives after a choice is ignored.
  state.setErrorText(stateText("กรุณาเลือกสาขา"));
  // Plays one character at a time. For "scss" the first save shows the message, the choice clears
  // it, and the two later saves do not bring it back; an empty string plays nothing.
  for (const char* s = c.steps; *s; ++s) {
    if (*s == 's') state.attemptSave(c.required, stateText(c.value));
    if (*s == 'c') state.choose();
  }
  EXPECT_EQ(state.hasError(), c.showsError);
  if (c.showsError) {
    EXPECT_EQ(state.errorMessage(), stateText("กรุณาเลือกสาขา"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DropdownSave,
    ::testing::Values(DropdownCase{"untouched_shows_nothing", true, "", "", false},
                      DropdownCase{"required_empty_save", true, "", "s", true},
                      // Not required and holding a value: the message still shows after a save attempt.
                      DropdownCase{"not_required_with_value", false, "A", "s", true},
                      DropdownCase{"choice_clears", true, "", "sc", false},
                      DropdownCase{"after_a_choice_never_again", true, "", "scss", false},
                      DropdownCase{"choice_before_save", false, "A", "cs", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomDropdownState, ErrorTextArrivingAfterAChoiceIsIgnored) {
  CustomDropdownState state;
  state.choose();
  state.setErrorText(QStringLiteral("late"));
  state.attemptSave(true, QString());
  EXPECT_FALSE(state.hasError());
}

TEST(CustomDropdownState, NotifiesOnEveryChange) {
  CustomDropdownState state;
  state.setErrorText(QStringLiteral("e"));
  // Attached after the error text is set, so that only the save attempt and, after the clear, the
  // choice are counted.
  QSignalSpy spy(&state, &CustomDropdownState::changed);
  state.attemptSave(false, QString());
  EXPECT_GE(spy.count(), 1);
  spy.clear();
  state.choose();
  EXPECT_EQ(spy.count(), 1);
}

TEST(CustomDropdownHeaderState, EmptyValueShowsTheExpenseTypeMessage) {
  CustomDropdownHeaderState state;
  EXPECT_FALSE(state.hasError());
  state.attemptSave(QString());
  EXPECT_TRUE(state.hasError());
  EXPECT_EQ(state.errorMessage(), stateText("กรุณาเลือกประเภทรายจ่าย"));
  state.choose();
  EXPECT_FALSE(state.hasError());
  // After a choice, a save with a value keeps the message away. Unlike the plain dropdown, this
  // one looks at the value again on later saves, so an empty value can bring the error back.
  state.attemptSave(stateText("ค่าน้ำ"));
  EXPECT_FALSE(state.hasError());
  // A later save with no value (the caller cleared it) brings the message back.
  state.attemptSave(QString());
  EXPECT_TRUE(state.hasError());
}

TEST(CustomDropdownHeaderState, ValueSetWithoutAChoiceStillShowsAfterSave) {
  CustomDropdownHeaderState state;
  state.attemptSave(stateText("ค่าน้ำ"));
  EXPECT_TRUE(state.hasError());  // the message is set at start and only a choice clears it
}

TEST(InputRules, QmlFacadeFollowsTheRules) {
  InputRules rules;
  // An unset flag leaves an empty default field valid, while true makes it required and puts the
  // label into the message. A password is demanded even with the flag unset, and its message names
  // the password instead of the label.
  EXPECT_EQ(rules.validate(QString(), QVariant(), stateText("ชื่อ"), InputRules::Default), QString());
  EXPECT_EQ(rules.validate(QString(), QVariant(true), stateText("ชื่อ"), InputRules::Default), stateText("กรุณาระบุชื่อ"));
  EXPECT_EQ(rules.validate(QString(), QVariant(), stateText("x"), InputRules::Password), stateText("กรุณาระบุรหัสผ่าน"));
  EXPECT_EQ(rules.validatePassword(stateText("pass฿1")), QString());
  // The second decimal point is refused, so the old text "12.5" is kept instead of "12.5.".
  EXPECT_EQ(rules.filterDecimal(stateText("12.5"), stateText("12.5."), 5), stateText("12.5"));
  // The second argument asks for the text to be shown: true reveals a password, while a number
  // field is not hidden even with false.
  EXPECT_TRUE(rules.hidesText(InputRules::Password, false));
  EXPECT_FALSE(rules.hidesText(InputRules::Password, true));
  EXPECT_TRUE(rules.hidesText(InputRules::ConfirmPassword, false));
  EXPECT_FALSE(rules.hidesText(InputRules::Number, false));
  // The two enums must keep equal numbers for this type, so that a value passed from QML means the
  // same input type in C++.
  EXPECT_EQ(static_cast<int>(InputRules::ConfirmPassword), static_cast<int>(XInputType::ConfirmPassword));
}

// Material m2 sits in both c1 and c2 on purpose, so that a lookup by material has to settle which
// category wins.
QList<TileCategory> categories() {
  return {{QStringLiteral("c0"), {QStringLiteral("m1")}},
          {QStringLiteral("c1"), {QStringLiteral("m2"), QStringLiteral("m3")}},
          {QStringLiteral("c2"), {QStringLiteral("m4"), QStringLiteral("m2")}}};
}

// An id of nullopt means that none was given, whereas "zz" is an id that matches nothing; an index
// of nullopt means no category was found.
struct TileCase {
  const char* name;
  std::optional<QString> categoryId;
  std::optional<QString> materialId;
  std::optional<int> index;
};

class TileIndex : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileIndex, FindsTheCategory) {
  EXPECT_EQ(ProductTileColors::categoryIndex(categories(), GetParam().categoryId, GetParam().materialId),
            GetParam().index);
}

// The first row gives category c1 together with m4, which belongs to c2, and expects 1: a known
// category wins over the material. With "zz" as category the same m4 leads to c2, index 2.
INSTANTIATE_TEST_SUITE_P(
    Lookups, TileIndex,
    ::testing::Values(TileCase{"by_category", QStringLiteral("c1"), QStringLiteral("m4"), 1},
                      TileCase{"unknown_category_falls_back_to_material", QStringLiteral("zz"), QStringLiteral("m4"), 2},
                      TileCase{"first_category_holding_material", std::nullopt, QStringLiteral("m2"), 1},
                      TileCase{"nothing_matches", QStringLiteral("zz"), QStringLiteral("zz"), std::nullopt},
                      TileCase{"no_ids", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileColours, IndexModTenPicksTheGradient) {
  EXPECT_EQ(ProductTileColors::gradient(2).top, QColor::fromRgba(0xFFE1F5FE));
  EXPECT_EQ(ProductTileColors::gradient(2).bottom, QColor::fromRgba(0xFF81D4FA));
  // 12 mod 10 is 2, so categories beyond the tenth start the colours again. A tile without a
  // category gets a grey pair of its own.
  EXPECT_EQ(ProductTileColors::gradient(12).top, ProductTileColors::gradient(2).top);
  EXPECT_EQ(ProductTileColors::gradient(12).bottom, ProductTileColors::gradient(2).bottom);
  EXPECT_EQ(ProductTileColors::gradient(0).bottom, QColor::fromRgba(0xFFA5D6A7));
  EXPECT_EQ(ProductTileColors::gradient(9).top, QColor::fromRgba(0xFFE8EAF6));
  EXPECT_EQ(ProductTileColors::gradient(std::nullopt).top, QColor::fromRgba(0xFFFAFAFA));
  EXPECT_EQ(ProductTileColors::gradient(std::nullopt).bottom, QColor::fromRgba(0xFFE0E0E0));
  // Ten distinct pairs.
  for (int i = 0; i < 10; ++i) {
    // Starting j at i + 1 compares each pair of indices once. Different bottom colours are enough
    // to make the gradients differ, so the top colours are not compared.
    for (int j = i + 1; j < 10; ++j) EXPECT_NE(ProductTileColors::gradient(i).bottom, ProductTileColors::gradient(j).bottom);
  }
}

TEST(TileColours, DisplayName) {
  EXPECT_EQ(ProductTileColors::displayName(std::nullopt), QStringLiteral("-"));
  // A name of blanks only counts as missing and shows a dash. Otherwise the outer blanks are
  // removed and the space inside "ขวด PET" stays.
  EXPECT_EQ(ProductTileColors::displayName(QStringLiteral("   ")), QStringLiteral("-"));
  EXPECT_EQ(ProductTileColors::displayName(stateText("  ขวด PET ")), stateText("ขวด PET"));
}

}  // namespace
}  // namespace vantora
