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

TEST_P(PasswordRule, Judges) {
  const auto result = ValidationUtil::validatePasswordPattern(validationText(GetParam().text));
  if (*GetParam().message == '\0') {
    EXPECT_FALSE(result.has_value()) << result->toStdString();
  } else {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, validationText(GetParam().message));
  }
}

const char* kBadPattern = "รูปแบบรหัสผ่านที่คุณกำหนดไม่ถูกต้อง";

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
  EXPECT_EQ(ValidationUtil::requiredMessage(validationText("ชื่อลูกค้า")), validationText("กรุณาระบุชื่อลูกค้า"));
  EXPECT_EQ(ValidationUtil::validateFormField({}, true, validationText("ชื่อ"), XInputType::Default), validationText("กรุณาระบุชื่อ"));
  EXPECT_FALSE(ValidationUtil::validateFormField(validationText("x"), true, validationText("ชื่อ"), XInputType::Default));
  EXPECT_FALSE(ValidationUtil::validateFormField({}, false, validationText("ชื่อ"), XInputType::Default));
  EXPECT_FALSE(ValidationUtil::validateFormField({}, std::nullopt, validationText("ชื่อ"), XInputType::Number));
  // A password field that is not required still refuses an empty value.
  EXPECT_EQ(ValidationUtil::validateFormField({}, std::nullopt, validationText("รหัส"), XInputType::Password),
            validationText("กรุณาระบุรหัสผ่าน"));
  EXPECT_EQ(ValidationUtil::validateFormField({}, true, validationText("รหัส"), XInputType::Password), validationText("กรุณาระบุรหัส"));
  EXPECT_FALSE(ValidationUtil::validateFormField({}, std::nullopt, validationText("รหัส"), XInputType::ConfirmPassword));
}

// Typing one character at a time into a filtered field.
QString typeInto(const QString& keys, int maxLength) {
  QString text;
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

INSTANTIATE_TEST_SUITE_P(
    Keys, DecimalTyping,
    ::testing::Values(TypingCase{"12.5.3", 5, "12.53"}, TypingCase{"12.534", 5, "12.53"},
                      TypingCase{"-12", 5, "12"}, TypingCase{"1a2b", 5, "12"}, TypingCase{".5", 5, ".5"},
                      TypingCase{"1234567890", 7, "1234567"}, TypingCase{"๑๒3", 5, "3"},
                      TypingCase{"1,000", 7, "1000"}, TypingCase{"9.99.9", 0, "9.999"}));

TEST(DecimalFilter, PastedTextKeepsItsLeadingAmount) {
  EXPECT_EQ(InputFilter::decimal({}, validationText("12.5.3"), 5), validationText("12.5"));
  EXPECT_EQ(InputFilter::decimal({}, validationText("abc"), 5), QString());
  EXPECT_EQ(InputFilter::decimal({}, validationText("123456789"), 7), validationText("1234567"));
}

TEST(LengthLimit, StopsAtThreeHundredCharacters) {
  const QString full(InputFilter::defaultMaxLength, QLatin1Char('x'));
  EXPECT_EQ(InputFilter::limitLength(full, full + QLatin1Char('y')), full);
  EXPECT_EQ(InputFilter::limitLength({}, full + QStringLiteral("yz")), full);
  EXPECT_EQ(InputFilter::limitLength(QString(299, QLatin1Char('x')), full), full);
  // A Thai syllable with its marks is one character: 300 of them fit although they are 900 code units.
  QString syllables;
  for (int i = 0; i < 300; ++i) syllables += QString::fromUtf16(u"กี่");
  EXPECT_EQ(InputFilter::characterCount(syllables), 300);
  EXPECT_EQ(InputFilter::limitLength({}, syllables + QString::fromUtf16(u"ป")), syllables);
  EXPECT_EQ(InputFilter::limitLength({}, QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
}

}  // namespace
}  // namespace vantora
