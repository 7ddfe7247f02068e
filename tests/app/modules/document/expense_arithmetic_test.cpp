// The document arithmetic over plain lines: each family's sums, the withholding tax, the amount payable and
// the two roundings, each at the place it is used.
#include "app/modules/document/controllers/partials/expense_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantora {
namespace {

// Building the item through DocumentItem::calculate lets the tests use the total the program
// itself works out. A given total then replaces it on a copy, as in a stored document: line(1,
// 107, 7, 100.0) has the typed price 107 beside the total 100.
DocumentItem line(double quantity, double unitPrice, double vat, std::optional<double> total = std::nullopt) {
  DocumentItem item = DocumentItem::calculate({.name = QStringLiteral("line"), .quantity = quantity, .unitPrice = unitPrice, .vat = vat});
  if (total) item = item.copyWith({.total = *total});
  return item;
}

// A form with a 7 % line and a line without VAT, for each price type.
struct FormCase {
  const char* name;
  int priceType;
  // Unit prices of the two lines; both have quantity 1, so the price is also the line's typed
  // amount.
  double vatLine;
  double plainLine;
  double rate;
  double beforeVat;  // getTotalAmountWithVAT + getTotalAmountWithoutVAT
  double vat;        // calVATTotal
  double bodyVat;    // what the bodies carry
  double total;
  double tax;
  double finalAmount;
  // What netLineValue must give for each line. With the VAT inside, 107 / 1.07 is 100; in the
  // other two price types the typed 100 is already net.
  double netVatLine;
  double netPlainLine;
};

class FormFamily : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormFamily, GivesTheDocumentsFigures) {
  const FormCase& c = GetParam();
  ExpenseFigures f;
  f.documentItems = {line(1, c.vatLine, 7), line(1, c.plainLine, 0)};
  f.priceType = c.priceType;
  f.withholdingTaxPercent = c.rate;
  f.documentType = DocumentType::paymentVoucher;
  const ExpenseArithmetic a(f);
  // EXPECT_DOUBLE_EQ allows four units in the last place. The rows need that slack, because the
  // expected VAT is written as 7 while the sum may be 7.000000000000001.
  EXPECT_DOUBLE_EQ(a.calTotalBeforeVAT(), c.beforeVat);
  EXPECT_DOUBLE_EQ(a.calVATTotal(), c.vat);
  EXPECT_DOUBLE_EQ(a.documentVatAmount(), c.bodyVat);
  EXPECT_DOUBLE_EQ(a.calculateTotalAmount(), c.total);
  EXPECT_DOUBLE_EQ(a.calculateTax(), c.tax);
  // The payable amount is the total less the withholding: 157 - 4.5 = 152.5 with VAT and 150 - 1.5
  // = 148.5 without it. The tax is taken on the amount before VAT, not on 157.
  EXPECT_DOUBLE_EQ(a.calculateFinalAmount(), c.finalAmount);
  // The net line values are compared exactly, so a stray binary tail from dividing by 1.07 would
  // fail here.
  EXPECT_EQ(a.netLineValue(f.documentItems[0]), c.netVatLine);
  EXPECT_EQ(a.netLineValue(f.documentItems[1]), c.netPlainLine);
}

INSTANTIATE_TEST_SUITE_P(
    PriceTypes, FormFamily,
    ::testing::Values(
        // VAT inside: 107 holds 100 and 7; withholding 3 % of 150.
        FormCase{"included", 1, 107, 50, 3, 150, 7, 7, 157, 4.5, 152.5, 100, 50},
        // VAT on top, line by line: 100 × 0.07 is 7.000000000000001 in binary.
        FormCase{"notIncluded", 2, 100, 50, 3, 150, 7, 7, 157, 4.5, 152.5, 100, 50},
        // No VAT: the base is the total; the figure calVATTotal still gives is never sent.
        FormCase{"noVat", 0, 100, 50, 1, 150, 7, 0, 150, 1.5, 148.5, 100, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormFamilyVat, NotIncludedVatIsTheBinarySumOfTheLines) {
  ExpenseFigures f;
  f.documentItems = {line(1, 100, 7), line(1, 50, 0)};
  f.priceType = price_type::kNotIncludeVat;
  // An exact comparison pins that the sum is left unrounded. Rounding inside calVATTotal would
  // give 7, which the tolerant check in FormFamily accepts and this one rejects.
  EXPECT_EQ(ExpenseArithmetic(f).calVATTotal(), 7.000000000000001);
}

// The saved INCLUDED_VAT document: its 7 % line was typed as 1 × 107 and stored with the net value 100.
TEST(SavedDocument, HistoryAndEditFamiliesAgreeOnTheTotal) {
  ExpenseFigures f;
  // The unit price 107 and the stored total 100 disagree on purpose: the results below come out
  // right when VAT is added to the stored 100, not taken out of it a second time.
  f.documentItems = {line(1, 107, 7, 100.0), line(1, 50, 0)};
  f.priceType = price_type::kIncludedVat;
  f.withholdingTaxPercent = 3;
  const ExpenseArithmetic a(f);
  // The history figures follow from the stored values: 100 + 50 = 150, VAT 7 on the first line,
  // total 157, withholding 3 % of 150 = 4.5, and 157 - 4.5 = 152.5 left to pay.
  EXPECT_DOUBLE_EQ(a.calVATTotalOnHistory(), 7);
  EXPECT_DOUBLE_EQ(a.calculateTotalAmountOnHistory(), 157);
  EXPECT_DOUBLE_EQ(a.calculateTaxOnHistory(), 4.5);
  EXPECT_DOUBLE_EQ(a.netAmount(), 152.5);
  // The edit family reaches the same 157 from its own parts: 100 for the line with VAT, 50 for the
  // plain line and 7 of VAT.
  EXPECT_DOUBLE_EQ(a.getTotalAmountWithVATOnEdit(), 100);
  EXPECT_DOUBLE_EQ(a.calVATTotalOnEdit(), 7);
  EXPECT_DOUBLE_EQ(a.calculateTotalAmountOnEdit(), 157);
}

// A NO_VAT document whose line was typed with 7 %: its stored 150 is the total, with no VAT put on top.
TEST(SavedDocument, ANoVatDocumentCarriesNoVatOnTopOfItsStoredValues) {
  ExpenseFigures f;
  f.documentItems = {line(1, 150, 7, 150.0)};
  f.priceType = price_type::kNoVat;
  f.withholdingTaxPercent = 3;
  const ExpenseArithmetic a(f);
  // The line still carries a rate of 7, so this zero has to come from the document's price type.
  // Were the line's rate used, the total would be 160.5.
  EXPECT_EQ(a.calVATTotalOnHistory(), 0);
  EXPECT_DOUBLE_EQ(a.calculateTotalAmountOnHistory(), 150);
  // The base is the whole stored 150: 3 % is 4.5, which leaves 145.5.
  EXPECT_DOUBLE_EQ(a.calculateTaxOnHistory(), 4.5);
  EXPECT_DOUBLE_EQ(a.netAmount(), 145.5);
}

struct PayableCase {
  const char* name;
  DocumentType type;
  // With -1 the amount comes from typedAmount instead of a percentage; 0 withholds nothing.
  double withholdingPercent;
  const char* typedAmount;
  double expected;
};

class Payable : public ::testing::TestWithParam<PayableCase> {};

// Lines summing to 100.005 (3 × 33.335, unrounded); no VAT.
TEST_P(Payable, RoundsTheTotalByCentsExceptForAnUploadedReceipt) {
  const PayableCase& c = GetParam();
  ExpenseFigures f;
  f.documentItems = {line(3, 33.335, 0)};
  f.documentType = c.type;
  f.withholdingTaxPercent = c.withholdingPercent;
  f.withholdingTaxAmountText = QString::fromUtf8(c.typedAmount);
  // Guards the premise of the rows: if the line's own total were already rounded to cents, the
  // uploaded receipt and the voucher could no longer give different results.
  EXPECT_EQ(f.documentItems[0].total, 3 * 33.335);
  EXPECT_EQ(ExpenseArithmetic(f).calculateFinalAmount(), c.expected);
}

// An uploaded receipt keeps 3 * 33.335 as it is, while the other types round it to 100.01 first.
// An empty or unreadable typed amount counts as zero. The last row is written as a subtraction so
// that it has the same binary value as rounding the total and then taking off 10.25.
INSTANTIATE_TEST_SUITE_P(
    Types, Payable,
    ::testing::Values(PayableCase{"uploadReceipt", DocumentType::uploadReceipt, 0, "", 3 * 33.335},
                      PayableCase{"paymentVoucher", DocumentType::paymentVoucher, 0, "", 100.01},
                      PayableCase{"typedEmpty", DocumentType::paymentVoucher, -1, "", 100.01},
                      PayableCase{"typedNoNumber", DocumentType::paymentVoucher, -1, "x", 100.01},
                      PayableCase{"typedAmount", DocumentType::certificateInReceipt, -1, "10.25", 100.01 - 10.25}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineValueCase {
  double total;
  double net;
  const char* shown;
};

class LineValue : public ::testing::TestWithParam<LineValueCase> {};

TEST_P(LineValue, IncludedVatLineLosesItsVat) {
  const LineValueCase& c = GetParam();
  ExpenseFigures f;
  f.priceType = price_type::kIncludedVat;
  // The type matters for the second check: calculateIncludeTax gives 0 for a payment voucher, and
  // the shown text would then keep the VAT.
  f.documentType = DocumentType::uploadReceipt;
  const ExpenseArithmetic a(f);
  const DocumentItem item = line(1, c.total, 7);
  // The net value is already rounded to two decimals: 100 / 1.07 is 93.4579…, and the row asks for
  // exactly 93.46.
  EXPECT_EQ(a.netLineValue(item), c.net);
  // The same figure reached the other way, by taking the contained VAT off the total and rounding
  // when the text is made: 250 / 1.07 is 233.6449…, shown as 233.64.
  EXPECT_EQ(convertFormatPrice(c.total - a.calculateIncludeTax(c.total, lineDivisor(item))), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Totals, LineValue,
                         ::testing::Values(LineValueCase{100, 93.46, "93.46"}, LineValueCase{107, 100.00, "100.00"},
                                           LineValueCase{250, 233.64, "233.64"}));

TEST(IncludedTax, OnlySomeDocumentTypesShowTheContainedVat) {
  ExpenseFigures f;
  f.priceType = price_type::kIncludedVat;
  f.documentType = DocumentType::paymentVoucher;
  // For the same 107 with divisor 1.07, calculateIncludeTax depends on the document type and
  // calculateIncludeTaxAllType does not: 107 - 107 / 1.07 = 7.
  EXPECT_EQ(ExpenseArithmetic(f).calculateIncludeTax(107, 1.07), 0);
  EXPECT_EQ(ExpenseArithmetic(f).calculateIncludeTaxAllType(107, 1.07), 7);
  for (DocumentType type : {DocumentType::uploadReceipt, DocumentType::receiptVat, DocumentType::invoiceVat,
                            DocumentType::receiptVatSale, DocumentType::receiptVatABB, DocumentType::creditNoteTax,
                            DocumentType::debitNoteTax}) {
    f.documentType = type;
    EXPECT_EQ(ExpenseArithmetic(f).calculateIncludeTax(107, 1.07), 7) << enumName(type).toStdString();
  }
  // With VAT on top nothing is contained in the amount, so even the variant that ignores the
  // document type gives 0.
  f.priceType = price_type::kNotIncludeVat;
  EXPECT_EQ(ExpenseArithmetic(f).calculateIncludeTaxAllType(107, 1.07), 0);
}

struct ParseCase {
  const char* text;
  double value;
};

class ParsePrice : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePrice, RoundsByFormatting) {
  EXPECT_EQ(parsePrice(QString::fromUtf8(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParsePrice,
                         ::testing::Values(ParseCase{"1,234.565", 1234.57}, ParseCase{"0.285", 0.28},
                                           ParseCase{"x", 0}, ParseCase{"", 0}, ParseCase{"100.005", 100.0}));

// The two roundings part where the binary value lies just below a half cent.
struct RoundingCase {
  double value;
  double byCents;
  double byFormatting;
  const char* written;
};

class Roundings : public ::testing::TestWithParam<RoundingCase> {};

// Amounts use both roundings, so swapping them shifts some results by a cent.
// convertFormatPriceNumber and the text of convertFormatPrice must both side with roundByCents.
TEST_P(Roundings, AreNeverSwapped) {
  const RoundingCase& c = GetParam();
  EXPECT_EQ(roundByCents(c.value), c.byCents);
  EXPECT_EQ(convertFormatPriceNumber(c.value), c.byCents);
  EXPECT_EQ(roundByFormatting(c.value), c.byFormatting);
  EXPECT_EQ(convertFormatPrice(c.value), QString::fromUtf8(c.written));
}

// 2.675 × 100 comes out as 267.5 in binary and goes up to 2.68, while the double itself lies under
// 2.675 and formats as 2.67. 1.005 × 100 is 100.49999999999999, so there both roundings give 1.0.
INSTANTIATE_TEST_SUITE_P(Values, Roundings,
                         ::testing::Values(RoundingCase{2.675, 2.68, 2.67, "2.68"},
                                           RoundingCase{100.005, 100.01, 100.0, "100.01"},
                                           RoundingCase{1.005, 1.0, 1.0, "1.00"},
                                           RoundingCase{1234.5, 1234.5, 1234.5, "1,234.50"}));

TEST(PriceTypeCodes, ReadAndWriteTheWireTexts) {
  const struct {
    const char* text;
    int number;
  } rows[] = {{"NO_VAT", 0}, {"INCLUDED_VAT", 1}, {"NOT_INCLUDE_VAT", 2}};
  for (const auto& row : rows) {
    EXPECT_EQ(priceTypeToNumber(QString::fromUtf8(row.text)), row.number);
    EXPECT_EQ(priceTypeCode(row.number), QString::fromUtf8(row.text));
  }
  // Reading is lenient and writing is strict: an unknown or null text falls back to 0, the number
  // of NO_VAT, but a number without a text throws.
  EXPECT_EQ(priceTypeToNumber(QStringLiteral("VAT")), 0);
  EXPECT_EQ(priceTypeToNumber(QString()), 0);
  EXPECT_THROW(priceTypeCode(3), std::invalid_argument);
}

struct ClampCase {
  const char* text;
  double total;
  // The text left in the input afterwards; value is the number it stands for, and clamped tells
  // whether the text was replaced.
  const char* shown;
  double value;
  bool clamped;
};

class TypedWithholdingClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(TypedWithholdingClamp, HoldsTheAmountToTheDocumentTotal) {
  const ClampCase& c = GetParam();
  const TypedWithholding t = clampTypedWithholding(QString::fromUtf8(c.text), c.total);
  EXPECT_EQ(t.text, QString::fromUtf8(c.shown));
  EXPECT_EQ(t.value, c.value);
  EXPECT_EQ(t.clamped, c.clamped);
}

// An amount equal to the total is not clamped and keeps its text "157", while a clamped 200 is
// rewritten from the number as "157.0". Empty text stays empty and counts as 0.
INSTANTIATE_TEST_SUITE_P(Texts, TypedWithholdingClamp,
                         ::testing::Values(ClampCase{"200", 157, "157.0", 157, true}, ClampCase{"157", 157, "157", 157, false},
                                           ClampCase{"", 157, "", 0, false}, ClampCase{"4.5", 157, "4.5", 4.5, false},
                                           ClampCase{"160.25", 152.5, "152.5", 152.5, true}));

TEST(TypedWithholdingInput, TakesDigitsWithOnePointAndTwoDecimals) {
  // Unfinished input such as "12." or an empty field has to pass, as it occurs on the way to
  // "12.5".
  for (const char* text : {"", "1", "12.", "12.5", "12.50", ".5"}) EXPECT_TRUE(acceptsTypedWithholding(QString::fromUtf8(text))) << text;
  // A thousands comma is refused here although parsePrice reads it.
  for (const char* text : {"12.505", "1.2.3", "-1", "1,000", "a"}) EXPECT_FALSE(acceptsTypedWithholding(QString::fromUtf8(text))) << text;
}

TEST(EmptyForm, GivesZeroEverywhere) {
  for (int type : {0, 1, 2}) {
    ExpenseFigures f;
    f.priceType = type;
    // A rate above zero makes sure that the zero payable comes from the empty list of lines, not
    // from a missing rate.
    f.withholdingTaxPercent = 3;
    const ExpenseArithmetic a(f);
    EXPECT_EQ(a.calculateTotalAmount(), 0);
    EXPECT_EQ(a.calVATTotal(), 0);
    EXPECT_EQ(a.calculateFinalAmount(), 0);
    EXPECT_EQ(a.calculateTotalAmountOnHistory(), 0);
    EXPECT_EQ(a.calculateTotalAmountOnEdit(), 0);
  }
}

}  // namespace
}  // namespace vantora
