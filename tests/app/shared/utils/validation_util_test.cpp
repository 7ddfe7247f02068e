/*
 * Checks the text validators and the filters that decide what an input field keeps after an edit.
 * Rows of cases run through one parameterised body per table, and single tests cover the calls
 * that need no table. A filter gets the text before the edit and the text proposed by it, and
 * returns the text to keep, so typing key by key and pasting at once can end differently for the
 * same characters. The expected strings hold the exact Thai messages, so a changed wording fails
 * here.
 */
#include "app/shared/utils/validation_util.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

QString validationText(const char* text) { return QString::fromUtf8(text); }

struct PasswordCase {
  const char* name;
  const char* text;
  const char* message;  // empty: accepted
};

class PasswordRule : public ::testing::TestWithParam<PasswordCase> {};

// An empty expected message stands for acceptance, which the validator reports as an empty
// optional; otherwise the returned message must match to the letter.
TEST_P(PasswordRule, Judges) {
  const auto result = ValidationUtil::validatePasswordPattern(validationText(GetParam().text));
  if (*GetParam().message == '\0') {
    // The streamed part runs only when the expectation fails, which is when the optional holds a
    // message, so the dereference never meets an empty one.
    EXPECT_FALSE(result.has_value()) << result->toStdString();
  } else {
    // ASSERT rather than EXPECT: it leaves the test before the next line would dereference an
    // empty optional.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, validationText(GetParam().message));
  }
}

// One message covers both a text that is too short and one with a refused character; the empty
// text has a message of its own.
const char* kBadPattern = "รูปแบบรหัสผ่านที่คุณกำหนดไม่ถูกต้อง";

// The length boundary lies between "abc12" (five, refused) and "abc123" (six, accepted). The baht
// sign passes although it sits in the Thai Unicode block, while Thai letters, Thai digits and
// full-width letters do not. The trailing newline row matters because "$" in a Perl-style pattern
// also matches just before a final line break.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordRule,
    ::testing::Values(PasswordCase{"empty", "", "กรุณาระบุรหัสผ่าน"}, PasswordCase{"five", "abc12", kBadPattern},
                      PasswordCase{"six", "abc123", ""}, PasswordCase{"symbols", "_!@#$%^&*.;", ""},
                      PasswordCase{"baht_sign", "abc฿12", ""}, PasswordCase{"only_baht", "฿฿฿฿฿฿", ""},
                      PasswordCase{"blank_inside", "abc 1234", kBadPattern},
                      PasswordCase{"thai_letter", "abcก123", kBadPattern},
                      PasswordCase{"thai_digit", "abc๑๒๓", kBadPattern},
                      PasswordCase{"other_symbol", "abc123-", kBadPattern},
                      PasswordCase{"trailing_newline", "abc123\n", kBadPattern},
                      PasswordCase{"fullwidth_letter", "abc12Ａ", kBadPattern}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormField, RequiredMessageHasNoBlank) {
  // The label follows the prefix directly, as Thai is written without blanks between words.
  EXPECT_EQ(ValidationUtil::requiredMessage(validationText("ชื่อลูกค้า")), validationText("กรุณาระบุชื่อลูกค้า"));
  EXPECT_EQ(ValidationUtil::validateFormField({}, true, validationText("ชื่อ"), XInputType::Default), validationText("กรุณาระบุชื่อ"));
  EXPECT_FALSE(ValidationUtil::validateFormField(validationText("x"), true, validationText("ชื่อ"), XInputType::Default));
  EXPECT_FALSE(ValidationUtil::validateFormField({}, false, validationText("ชื่อ"), XInputType::Default));
  // An unset required flag counts as not required.
  EXPECT_FALSE(ValidationUtil::validateFormField({}, std::nullopt, validationText("ชื่อ"), XInputType::Number));
  // A password field that is not required still refuses an empty value.
  EXPECT_EQ(ValidationUtil::validateFormField({}, std::nullopt, validationText("รหัส"), XInputType::Password),
            validationText("กรุณาระบุรหัสผ่าน"));
  // With the flag set, the required rule wins over the password rule: the message is built from
  // the label "รหัส" instead of being the fixed password text expected above.
  EXPECT_EQ(ValidationUtil::validateFormField({}, true, validationText("รหัส"), XInputType::Password), validationText("กรุณาระบุรหัส"));
  // The confirmation field lacks the password field's own refusal of an empty value.
  EXPECT_FALSE(ValidationUtil::validateFormField({}, std::nullopt, validationText("รหัส"), XInputType::ConfirmPassword));
}

// Typing one character at a time into a filtered field.
QString typeInto(const QString& keys, int maxLength) {
  QString text;
  // What the filter kept becomes the previous text of the next key, so a refused key simply
  // disappears: "12.5" plus "." stays "12.5", and the following "3" gives "12.53".
  for (QChar key : keys) text = InputFilter::decimal(text, text + key, maxLength);
  return text;
}

struct TypingCase {
  const char* keys;
  int maxLength;
  const char* expected;
};

class DecimalTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(DecimalTyping, KeepsDigitsAndOnePoint) {
  EXPECT_EQ(typeInto(validationText(GetParam().keys), GetParam().maxLength), validationText(GetParam().expected));
}

// A maxLength of 0 sets no limit, as "9.999" shows. With a limit, further keys are dropped:
// "12.534" at 5 stops at "12.53".
INSTANTIATE_TEST_SUITE_P(
    Keys, DecimalTyping,
    ::testing::Values(TypingCase{"12.5.3", 5, "12.53"}, TypingCase{"12.534", 5, "12.53"},
                      TypingCase{"-12", 5, "12"}, TypingCase{"1a2b", 5, "12"}, TypingCase{".5", 5, ".5"},
                      TypingCase{"1234567890", 7, "1234567"}, TypingCase{"๑๒3", 5, "3"},
                      TypingCase{"1,000", 7, "1000"}, TypingCase{"9.99.9", 0, "9.999"}));

// A paste is judged in one go and cut at the first character that does not fit, so "12.5.3" gives
// "12.5" here but "12.53" when typed.
TEST(DecimalFilter, PastedTextKeepsItsLeadingAmount) {
  EXPECT_EQ(InputFilter::decimal({}, validationText("12.5.3"), 5), validationText("12.5"));
  EXPECT_EQ(InputFilter::decimal({}, validationText("abc"), 5), QString());
  EXPECT_EQ(InputFilter::decimal({}, validationText("123456789"), 7), validationText("1234567"));
}

TEST(LengthLimit, StopsAtThreeHundredCharacters) {
  const QString full(InputFilter::defaultMaxLength, QLatin1Char('x'));
  EXPECT_EQ(InputFilter::limitLength(full, full + QLatin1Char('y')), full);
  EXPECT_EQ(InputFilter::limitLength({}, full + QStringLiteral("yz")), full);
  // Reaching the limit exactly is still allowed; only what goes beyond it is dropped.
  EXPECT_EQ(InputFilter::limitLength(QString(299, QLatin1Char('x')), full), full);
  // A Thai syllable with its marks is one character: 300 of them fit although they are 900 code units.
  QString syllables;
  for (int i = 0; i < 300; ++i) syllables += QString::fromUtf16(u"กี่");
  EXPECT_EQ(InputFilter::characterCount(syllables), 300);
  // The cut falls between whole characters: the 301st, "ป", is dropped and the last syllable keeps
  // its marks.
  EXPECT_EQ(InputFilter::limitLength({}, syllables + QString::fromUtf16(u"ป")), syllables);
  EXPECT_EQ(InputFilter::limitLength({}, QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
}

}  // namespace
}  // namespace vantora

namespace vantora {
namespace {

// The previous text matters to the whole-match filter, which falls back to it; a maxLength of 0
// means no limit.
struct PatternCase {
  const char* name;
  const char* pattern;
  bool whole;  // the whole-match filter, else the leading-match one
  const char* previous;
  const char* proposed;
  int maxLength;
  const char* kept;
};

class PatternFilter : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternFilter, KeepsWhatThePatternAllows) {
  const PatternCase& c = GetParam();
  const QString pattern = QString::fromUtf8(c.pattern), previous = QString::fromUtf8(c.previous),
                proposed = QString::fromUtf8(c.proposed);
  // A leading match keeps the part that fits from the start and does not restore the old text: "9"
  // replaced by "x123" leaves nothing. A whole match keeps the old text when any character is
  // refused: "1ก" stays when "1ก ข" is proposed.
  const QString kept = c.whole ? InputFilter::wholeMatch(pattern, previous, proposed, c.maxLength)
                               : InputFilter::leadingMatch(pattern, previous, proposed, c.maxLength);
  EXPECT_EQ(kept, QString::fromUtf8(c.kept));
}

constexpr const char* kDigits = "(^\\d*)";
constexpr const char* kDecimal = "(^\\d*\\.?\\d*)";
// A digit must come first, so ".5" leaves nothing, while "7." passes because the places after the
// point may be missing.
constexpr const char* kMoney = "^\\d+\\.?\\d{0,2}";
// The range ก-๙ reaches the Thai digits, which the digit patterns above refuse. The "+" needs one
// character, yet an emptied field must stay empty and not get its old text back.
constexpr const char* kPlate = "^[a-zA-Z0-9ก-๙]+$";

INSTANTIATE_TEST_SUITE_P(
    Pastes, PatternFilter,
    ::testing::Values(
        PatternCase{"digits_typed", kDigits, false, "12", "123", 4, "123"},
        PatternCase{"digits_paste_cut_at_letter", kDigits, false, "", "12a34", 4, "12"},
        PatternCase{"digits_paste_letter_first", kDigits, false, "9", "x123", 4, ""},
        PatternCase{"digits_paste_too_long", kDigits, false, "", "1234567", 4, "1234"},
        PatternCase{"digits_thai_digit", kDigits, false, "", "12๓4", 0, "12"},
        PatternCase{"decimal_one_point", kDecimal, false, "", "12.5.3", 0, "12.5"},
        PatternCase{"decimal_lone_point", kDecimal, false, "", ".", 0, "."},
        PatternCase{"decimal_minus", kDecimal, false, "5", "-5", 0, ""},
        PatternCase{"decimal_blank_inside", kDecimal, false, "", "1500 kg", 0, "1500"},
        PatternCase{"money_two_places", kMoney, false, "", "12.345", 0, "12.34"},
        PatternCase{"money_point_first", kMoney, false, "", ".5", 0, ""},
        PatternCase{"money_trailing_point", kMoney, false, "", "7.", 0, "7."},
        PatternCase{"plate_thai_and_latin", kPlate, true, "", "1กข", 3, "1กข"},
        PatternCase{"plate_latin_mixed_case", kPlate, true, "a", "aB9", 3, "aB9"},
        PatternCase{"plate_blank_refused", kPlate, true, "1ก", "1ก ข", 3, "1ก"},
        PatternCase{"plate_dash_paste_refused", kPlate, true, "", "กข-1", 3, ""},
        PatternCase{"plate_emptied", kPlate, true, "กข", "", 3, ""},
        PatternCase{"plate_line_break_refused", kPlate, true, "ab", "ab\n", 3, "ab"},
        PatternCase{"plate_thai_digit", kPlate, true, "", "๑๒", 3, "๑๒"},
        PatternCase{"plate_too_long_cut", kPlate, true, "", "abcd", 3, "abc"},
        PatternCase{"plate_at_limit_kept", kPlate, true, "abc", "abcd", 3, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberTextCase {
  const char* name;
  const char* text;
  const char* capped;
};

class WeightCap : public ::testing::TestWithParam<NumberTextCase> {};

// The cap works on text: a value above 30000 is replaced by "30000", and anything else comes back
// as typed, including "." and the empty text, which are no numbers.
TEST_P(WeightCap, CapsAtThirtyThousand) {
  EXPECT_EQ(InputFilter::capNumber(QString::fromUtf8(GetParam().text), 30000), QString::fromUtf8(GetParam().capped));
}

INSTANTIATE_TEST_SUITE_P(Texts, WeightCap,
                         ::testing::Values(NumberTextCase{"above", "45000", "30000"},
                                           NumberTextCase{"at_limit", "30000", "30000"},
                                           NumberTextCase{"half_above", "30000.5", "30000"},
                                           NumberTextCase{"one_above", "30001", "30000"},
                                           NumberTextCase{"below_with_half", "29999.5", "29999.5"},
                                           NumberTextCase{"lone_point", ".", "."},
                                           NumberTextCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whole values gain ".0", other values keep just the digits they need, and a million must not turn
// into exponent form.
TEST(RealText, ShowsAtLeastOneFractionalDigit) {
  EXPECT_EQ(InputFilter::realText(1500), QStringLiteral("1500.0"));
  EXPECT_EQ(InputFilter::realText(0), QStringLiteral("0.0"));
  EXPECT_EQ(InputFilter::realText(5200.5), QStringLiteral("5200.5"));
  EXPECT_EQ(InputFilter::realText(2300.25), QStringLiteral("2300.25"));
  EXPECT_EQ(InputFilter::realText(1000000), QStringLiteral("1000000.0"));
  EXPECT_EQ(InputFilter::realText(0.1), QStringLiteral("0.1"));
}

}  // namespace
}  // namespace vantora
