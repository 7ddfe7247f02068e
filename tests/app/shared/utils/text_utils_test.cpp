/*
 * Pins down small text helpers: cutting long text, shortening bill codes, removing invisible
 * characters, and translating codes into Thai labels and back. The helpers are called directly and
 * share no state, so the cases are independent of each other. Much of the interest lies in input
 * that does not fit, which is returned unchanged, mapped to a default label, or turned into an
 * empty string, depending on the helper.
 */
#include "app/shared/utils/bill_code_util.h"
#include "app/shared/utils/label_utils.h"
#include "app/shared/utils/text_helper.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

TEST(TextHelper, CutsAfterTwentyTwoCodeUnits) {
  const TextHelper helper;
  const QString of22 = QString(22, QLatin1Char('a'));
  EXPECT_EQ(helper.shortText(of22), of22);
  // The dots come on top of the limit: 23 units become 22 plus three, so the result is longer than
  // the input.
  EXPECT_EQ(helper.shortText(of22 + QLatin1Char('b')), of22 + QStringLiteral("..."));
  EXPECT_EQ(helper.shortText(QString()), QString());
  // Thai marks are code units of their own.
  const QString thai = u8("ก่ข้ค๊ง๋จ์ฉิชีซึฌืญุฎูฏฐ");  // 24 code units
  // Guards the test text itself: the cut below is only meaningful if the literal really has more
  // than 22 units.
  ASSERT_EQ(thai.size(), 24);
  EXPECT_EQ(helper.shortText(thai), thai.left(22) + QStringLiteral("..."));
}

TEST(TextHelper, NeverSplitsASurrogatePair) {
  const QString text = QString(21, QLatin1Char('a')) + u8("😀") + QStringLiteral("tail");
  const QString cut = TextHelper().shortText(text);
  // The emoji takes units 22 and 23, so a plain cut after 22 would keep half of it. The cut moves
  // back to 21 instead.
  EXPECT_EQ(cut, QString(21, QLatin1Char('a')) + QStringLiteral("..."));
  for (QChar c : cut) EXPECT_FALSE(c.isSurrogate());
}

struct CodeCase {
  const char* code;
  const char* expected;
};

class ShortCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ShortCode, Shortens) {
  EXPECT_EQ(BillCodeUtil::shortCode(u8(GetParam().code)), u8(GetParam().expected));
}

// A code of exactly 20 characters is reduced to its 4th, 5th and 14th to 17th:
// "XYZB2240531010042THA" gives "B", "2" and "0042". The 14th may be a letter, as in "B2A042".
// Blanks around the code are removed before it is measured, and text that does not fit the pattern
// comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Codes, ShortCode,
    ::testing::Values(CodeCase{"XYZB2240531010042THA", "B20042"}, CodeCase{"  XYZB2240531010042THA \t", "B20042"},
                      CodeCase{"XYZB224053101A042THA", "B2A042"},
                      CodeCase{"XYZB224053101004THA", "XYZB224053101004THA"},     // 19 characters
                      CodeCase{"XYZB2240531010042Tha", "XYZB2240531010042Tha"},   // lower-case tail
                      CodeCase{"XYZB2240531010042THAX", "XYZB2240531010042THAX"}, // 21 characters
                      CodeCase{"XYZB22405310๑0042THA", "XYZB22405310๑0042THA"},   // a Thai digit is no digit
                      CodeCase{"", ""}));

TEST(BillCodeUtil, AbsentCodeAndLines) {
  EXPECT_EQ(BillCodeUtil::shortCode(std::nullopt), QString());
  EXPECT_EQ(BillCodeUtil::shortCodeLines(std::nullopt), QString());
  EXPECT_EQ(BillCodeUtil::shortCodeLines(u8("XYZB2240531010042THA\nABCC1240601020077BKK")), u8("B20042\nC10077"));
  // Each line is handled on its own, so one that is no code stays as text, merely trimmed, beside
  // a shortened one.
  EXPECT_EQ(BillCodeUtil::shortCodeLines(u8("XYZB2240531010042THA\nfree text ")), u8("B20042\nfree text"));
  EXPECT_EQ(BillCodeUtil::shortCodeLines(u8(" XYZB2240531010042THA ")), u8("B20042"));
}

struct HiddenCase {
  const char* name;
  QString text;
  QString expected;
};

class RemoveHidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(RemoveHidden, Cleans) { EXPECT_EQ(CustomerUtil::removeHiddenCharacters(GetParam().text), GetParam().expected); }

// A no-break space turns into a plain space before the ends are trimmed, so it survives between
// "123" and "456" but disappears at the end of a name. Zero-width and control characters vanish
// without leaving a gap, except tabs and line breaks.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoveHidden,
    ::testing::Values(
        HiddenCase{"bom_zwsp_nbsp", QString::fromUtf16(u"\uFEFFสม\u200Bชาย\u00A0"), QString::fromUtf16(u"สมชาย")},
        HiddenCase{"tabs_and_breaks_stay", QString::fromUtf16(u"a\tb\nc\rd"), QString::fromUtf16(u"a\tb\nc\rd")},
        HiddenCase{"inner_nbsp_is_a_space", QString::fromUtf16(u"123\u00A0456"), QStringLiteral("123 456")},
        HiddenCase{"controls_del_and_format", QString::fromUtf16(u"1\u00012\u007F3\u00AD4\u200E5\u202E6\u2060"),
                   QStringLiteral("123456")},
        HiddenCase{"joiners", QString::fromUtf16(u"x\u200Cy\u200Dz"), QStringLiteral("xyz")},
        HiddenCase{"thai_marks_stay", QString::fromUtf16(u" กี่ "), QString::fromUtf16(u"กี่")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Labels, GradesTrucksDeductions) {
  EXPECT_EQ(CustomerUtil::getCustomerGradeDisplayText(QStringLiteral("RECURRING")), u8("ลูกค้าประจำ"));
  EXPECT_EQ(CustomerUtil::getCustomerGradeDisplayText(QStringLiteral("VIP")), u8("ลูกค้าพิเศษ"));
  EXPECT_EQ(CustomerUtil::getCustomerGradeDisplayText(QStringLiteral("NORMAL")), u8("ลูกค้าทั่วไป"));
  // Matching is case-sensitive, and an unknown or absent grade falls back to the normal customer
  // label.
  EXPECT_EQ(CustomerUtil::getCustomerGradeDisplayText(QStringLiteral("vip")), u8("ลูกค้าทั่วไป"));
  EXPECT_EQ(CustomerUtil::getCustomerGradeDisplayText(std::nullopt), u8("ลูกค้าทั่วไป"));

  EXPECT_EQ(TruckUtil::getTruckName(u8("รถพ่วง 24 ล้อ")), QStringLiteral("WHEEL_TRAILER_24"));
  // Trucks have no fallback: an unknown label or code gives an empty string, in contrast to the
  // grades above and the deductions below.
  EXPECT_EQ(TruckUtil::getTruckName(u8("รถพ่วง 26 ล้อ")), QString());
  EXPECT_EQ(TruckUtil::getTruckName(QString()), QString());
  EXPECT_EQ(TruckUtil::getTruckDisplayName(QStringLiteral("WHEEL_3_SIDE")), u8("รถ 3 ล้อพ่วงข้าง"));
  EXPECT_EQ(TruckUtil::getTruckDisplayName(QStringLiteral("OTHER")), u8("อื่นๆ"));
  EXPECT_EQ(TruckUtil::getTruckDisplayName(QStringLiteral("wheel_2")), QString());

  EXPECT_EQ(DeductWeightUtil::getDeductWeightDisplayText(QStringLiteral("VOLUME")), u8("น้ำหนัก"));
  EXPECT_EQ(DeductWeightUtil::getDeductWeightDisplayText(QStringLiteral("PERCENT")), u8("เปอร์เซ็นต์"));
  EXPECT_EQ(DeductWeightUtil::getDeductWeightDisplayText(QStringLiteral("OTHER")), u8("เปอร์เซ็นต์"));
  EXPECT_EQ(DeductWeightUtil::getDeductWeightDisplayText(std::nullopt), u8("เปอร์เซ็นต์"));
}

// Every label maps back to its own code: no two codes share a label.
TEST(Labels, TruckLabelsRoundTrip) {
  // The list is kept by hand, so a new truck code is covered only once it is added here.
  for (const char* code : {"WHEEL_2", "WHEEL_3_SIDE", "WHEEL_3_BACK", "WHEEL_4", "WHEEL_TRUCK_4", "WHEEL_TRUCK_6",
                           "WHEEL_TRUCK_10", "WHEEL_TRUCK_12", "WHEEL_TRUCK_18", "WHEEL_TRAILER_18",
                           "WHEEL_TRAILER_20", "WHEEL_TRAILER_22", "WHEEL_TRAILER_24", "WHEEL_TRACTOR_10",
                           "WHEEL_TRACTOR_14", "WHEEL_TRACTOR_18", "WHEEL_TRACTOR_22", "OTHER"}) {
    const QString label = TruckUtil::getTruckDisplayName(QString::fromLatin1(code));
    // Stops at a code without a label, which could not be mapped back and would otherwise fail
    // less clearly below.
    ASSERT_FALSE(label.isEmpty()) << code;
    EXPECT_EQ(TruckUtil::getTruckName(label), QString::fromLatin1(code));
  }
}

}  // namespace
}  // namespace vantora
