/*
 * Checks the enumerations from the outside: integer index, wire name, parsing, display text in
 * Thai, English and Burmese, and access from QML. The name and text tables are compared by
 * position, so the order of each k...Types array is under test along with its contents. Text tests
 * first switch the shared UI language through useLanguage and then look the text up, and their
 * fixture puts Thai back afterwards; the parsing tests leave the language alone. The bill print
 * tests cover arithmetic on doubles instead: snapping to a step, the percent label and the
 * tolerance for equality.
 */
#include "app/shared/arguments/scan_customer_qrcode_arguments.h"
#include "app/shared/enum/bill_count_print_type.h"
#include "app/shared/enum/bill_print_font_size_type.h"
#include "app/shared/enum/branch_price_type.h"
#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/enum/customer_type.h"
#include "app/shared/enum/deduct_weight_type.h"
#include "app/shared/enum/document_expense_history.h"
#include "app/shared/enum/document_type.h"
#include "app/shared/enum/download_report_type.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/enum/vanto_truck_type.h"
#include "app/shared/repositories/key_value_container.h"
#include "service/localization_service.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>

#include <functional>
#include <memory>
#include <vector>

namespace vantora {
namespace {

// Runs with the UI language set; the write is visible at once, its disk part finishes later.
void useLanguage(const char* code) {
  // Naming the result keeps it alive until the function returns. Nothing here waits for it.
  auto pending = LocalizationService::changeLocale(QString::fromUtf8(code));
  // A fatal assertion leaves only this helper, not the test that called it. After a failure the
  // caller goes on under whatever language is set, so text mismatches that follow may have their
  // cause here.
  ASSERT_EQ(LocalizationService::local().localeName(), QString::fromUtf8(code));
}

// Needed by tests that switch the UI language, because the locale is reached through static calls
// and so outlives a single test.
class EnumTexts : public ::testing::Test {
 protected:
  // Runs even when a fatal assertion has ended the test body early, so a run that stops under "my"
  // does not hand Burmese to the next test.
  void TearDown() override { useLanguage("th"); }
};

// Values in index order with their wire names, checked both ways.
template <class E, std::size_t N>
void expectNames(const std::array<E, N>& values, const std::vector<const char*>& names) {
  // Must come before the loop, which indexes names up to N: a shorter list would be read past its
  // end. Being fatal, it returns from the helper on a mismatch.
  ASSERT_EQ(values.size(), names.size());
  for (std::size_t i = 0; i < N; ++i) {
    // The index has to equal the position, so the values count up from 0 without gaps. In
    // kCustomerGradeTypes, for example, VIP stands second and must have index 1; a value inserted
    // before it breaks this line for all that follow.
    EXPECT_EQ(enumIndex(values[i]), int(i)) << names[i];
    EXPECT_EQ(enumName(values[i]), QString::fromUtf8(names[i]));
  }
}

// Each list repeats its array in full, so adding, removing or reordering a value means changing
// the matching list here too.
TEST(EnumNames, WireNamesAndIndexOrder) {
  expectNames(kReportWeighTypes, {"ONE_TIME", "IN_OUT", "IN_OUT_ONLY", "IN", "OUT", "MOCK", "CAR_WEIGHT",
                                  "NO_PRODUCT", "NP_CAR_WEIGHT", "MANUAL", "CONTINUOUS"});
  // Index 0 is RECURRING, while unknown text parses to NORMAL at index 2. For branch prices NORMAL
  // is index 0, so index 0 and the parse fallback coincide there but not here.
  expectNames(kCustomerGradeTypes, {"RECURRING", "VIP", "NORMAL"});
  expectNames(kBranchPriceTypes, {"NORMAL", "CUSTOMER", "LOW_PRICE"});
  expectNames(kDeductWeightTypes, {"PERCENT", "VOLUME"});
  expectNames(kBillCountPrintTypes, {"NO_COPY", "PLUS_COPY"});
  expectNames(kCustomerTypes, {"ORDIRADY", "JURISTIC"});
  expectNames(kProductUnitTypes, {"KG", "PIECE", "BOX", "OTHER", "LITRE", "UNKNOWN"});
  expectNames(kDocumentTypes, {"paymentVoucher", "certificateInReceipt", "uploadReceipt", "receiptVat",
                               "uploadTaxInvoice", "others", "invoiceVat", "receiptVatSale", "receiptVatABB",
                               "creditNoteTax", "debitNoteTax"});
  // This enumeration is numbered differently from the one above and has no receiptVat: index 3 is
  // uploadTaxInvoice here but receiptVat there, and others is 9 here but 5 there. An index from
  // one must not be read as the other. The first value is also spelled differently in the two, and
  // each spelling is compared as it stands.
  expectNames(document_expense_history::kDocumentTypes,
              {"paymentVocher", "certificateInReceipt", "uploadReceipt", "uploadTaxInvoice", "invoiceVat",
               "receiptVatSale", "receiptVatABB", "creditNoteTax", "debitNoteTax", "others"});
  expectNames(kDownloadReportTypes, {"weighing", "payment", "inventory", "customer", "trade", "compareTrading",
                                     "seller", "wasteBank", "dailyPayment"});
  expectNames(kVantoTruckTypes,
              {"WHEEL_2", "WHEEL_3_SIDE", "WHEEL_3_BACK", "WHEEL_4", "WHEEL_TRUCK_4", "WHEEL_TRUCK_6",
               "WHEEL_TRUCK_10", "WHEEL_TRUCK_12", "WHEEL_TRUCK_18", "WHEEL_TRAILER_18", "WHEEL_TRAILER_20",
               "WHEEL_TRAILER_22", "WHEEL_TRAILER_24", "WHEEL_TRACTOR_10", "WHEEL_TRACTOR_14", "WHEEL_TRACTOR_18",
               "WHEEL_TRACTOR_22", "OTHER"});
}

// Every value's name parses back to it.
TEST(EnumParse, EveryNameParsesBackToItsValue) {
  // The parser returns an optional; comparing it with a plain value fails when it is empty, so no
  // separate has_value check is needed.
  for (auto v : kReportWeighTypes) EXPECT_EQ(parseReportWeighType(enumName(v)), v);
  // NORMAL is also the fallback for unknown text, so its own round trip would pass even if the
  // name were not recognised. RECURRING and VIP are the values that prove the lookup; for branch
  // prices it is CUSTOMER and LOW_PRICE.
  for (auto v : kCustomerGradeTypes) EXPECT_EQ(parseCustomerGradeType(enumName(v)), v);
  for (auto v : kBranchPriceTypes) EXPECT_EQ(parseBranchPriceType(enumName(v)), v);
  for (auto v : kDeductWeightTypes) EXPECT_EQ(parseDeductWeightType(enumName(v)), v);
  for (auto v : kCustomerTypes) EXPECT_EQ(parseCustomerType(enumName(v)), v);
}

// Texts that match no value: errors stay errors, defaults give their default.
TEST(EnumParse, UnknownEmptyAndCaseDifferentTexts) {
  // One list serves five parsers, so a text added here must match no name in any of them. The
  // entries are near misses: a blank before or after a real name, or a real name in other case.
  // Parsing therefore neither trims nor folds case.
  const std::vector<QString> misses = {QString(), QStringLiteral(""), QStringLiteral(" ONE_TIME"),
                                       QStringLiteral("one_time"), QStringLiteral("vip"), QStringLiteral("Percent"),
                                       QStringLiteral("juristic"), QStringLiteral("CUSTOMER "), QStringLiteral("X")};
  for (const QString& text : misses) {
    // A null QString and an empty one both convert to an empty std::string, so the null one gets
    // its own label to tell the two apart in a failure message.
    const std::string shown = text.isNull() ? "<absent>" : text.toStdString();
    EXPECT_FALSE(parseReportWeighType(text).has_value()) << shown;
    EXPECT_FALSE(parseDeductWeightType(text).has_value()) << shown;
    EXPECT_FALSE(parseCustomerType(text).has_value()) << shown;
    // These two parsers always give a value. A caller cannot tell a misspelled grade from a real
    // NORMAL by the result alone.
    EXPECT_EQ(parseCustomerGradeType(text), CustomerGradeType::NORMAL) << shown;
    EXPECT_EQ(parseBranchPriceType(text), BranchPriceType::NORMAL) << shown;
  }
  // The hits show that the parsers do not refuse everything, and that they take a UTF-16 literal
  // as well as a QString.
  EXPECT_EQ(parseReportWeighType(u"ONE_TIME"), ReportWeighType::ONE_TIME);
  EXPECT_EQ(parseBranchPriceType(u"LOW_PRICE"), BranchPriceType::LOW_PRICE);
  // Whole names only: IN is not a prefix match of IN_OUT and the other way round.
  EXPECT_EQ(parseReportWeighType(u"IN"), ReportWeighType::IN);
  // IN_OUT stands at index 1 and IN at index 3, so a search that took the first name beginning
  // with the text would answer IN_OUT for "IN".
  EXPECT_EQ(parseReportWeighType(u"IN_OUT"), ReportWeighType::IN_OUT);
}

// One text lookup with its expected result per language.
struct TextCase {
  // A callable rather than a stored string, because the text depends on the language at the moment
  // of the call. A QString filled in when the table is built would stay in the language of that
  // moment.
  std::function<QString()> text;
  // Also the expected text wherever a translation is nullptr, so it has to be filled in every row.
  const char* th;
  const char* en;  // nullptr: Thai in every language
  // Tested for nullptr separately from en, so a row may have one translation without the other.
  const char* my;
  // Shown on failure, as the callable itself has no readable form. The prefixes short, full, doc
  // and expense separate rows that test the same value name through different functions.
  const char* what;
};

// Building the table looks up no text, so it can be called under any language.
std::vector<TextCase> textCases() {
  using R = ReportWeighType;
  using U = ProductUnitType;
  // Texts are not unique and cannot be mapped back to a value: IN_OUT, IN_OUT_ONLY and IN all read
  // "Weigh In". Short and full unit texts differ only for KG and PIECE; the short PIECE is
  // "Piece", but the full one is "Unit", the same as for OTHER and UNKNOWN.
  return {
      {[] { return titleText(R::ONE_TIME); }, "ชั่งครั้งเดียว", "One-time weighing", "တစ်ကြိမ်တည်းချိန်တွယ်ခြင်း", "ONE_TIME"},
      {[] { return titleText(R::IN_OUT); }, "ชั่งเข้า", "Weigh In", "ဝင်ချိန်တင်", "IN_OUT"},
      {[] { return titleText(R::IN_OUT_ONLY); }, "ชั่งเข้า", "Weigh In", "ဝင်ချိန်တင်", "IN_OUT_ONLY"},
      {[] { return titleText(R::IN); }, "ชั่งเข้า", "Weigh In", "ဝင်ချိန်တင်", "IN"},
      {[] { return titleText(R::OUT); }, "ชั่งออก", "Weigh Out", "ထွက်ချိန်တင်", "OUT"},
      {[] { return titleText(R::MOCK); }, "ชั่ง", nullptr, nullptr, "MOCK"},
      {[] { return titleText(R::CAR_WEIGHT); }, "ชั่งใส่น้ำหนักรถ", nullptr, nullptr, "CAR_WEIGHT"},
      {[] { return titleText(R::NO_PRODUCT); }, "ชั่งไม่ระบุสินค้า", nullptr, nullptr, "NO_PRODUCT"},
      {[] { return titleText(R::NP_CAR_WEIGHT); }, "ชั่งรถเปล่า", nullptr, nullptr, "NP_CAR_WEIGHT"},
      {[] { return titleText(R::MANUAL); }, "ใส่ปริมาณ", "Enter Quantity", "ပမာဏထည့်ပါ", "MANUAL"},
      {[] { return titleText(R::CONTINUOUS); }, "ชั่งต่อเนื่อง", nullptr, nullptr, "CONTINUOUS"},
      {[] { return displayText(CustomerGradeType::RECURRING); }, "ลูกค้าประจำ", nullptr, nullptr, "RECURRING"},
      {[] { return displayText(CustomerGradeType::VIP); }, "ลูกค้าพิเศษ", nullptr, nullptr, "VIP"},
      {[] { return displayText(CustomerGradeType::NORMAL); }, "ลูกค้าทั่วไป", nullptr, nullptr, "NORMAL"},
      {[] { return displayText(DeductWeightType::PERCENT); }, "เปอร์เซ็นต์", nullptr, nullptr, "PERCENT"},
      {[] { return displayText(DeductWeightType::VOLUME); }, "น้ำหนัก", nullptr, nullptr, "VOLUME"},
      {[] { return displayText(BillCountPrintType::NO_COPY); }, "ตัวจริง", nullptr, nullptr, "NO_COPY"},
      {[] { return displayText(BillCountPrintType::PLUS_COPY); }, "ตัวจริง + สำเนา", nullptr, nullptr, "PLUS_COPY"},
      {[] { return displayText(CustomerType::ORDIRADY); }, "บุคคลธรรมดา", nullptr, nullptr, "ORDIRADY"},
      {[] { return displayText(CustomerType::JURISTIC); }, "นิติบุคคล", nullptr, nullptr, "JURISTIC"},
      {[] { return getShortTextOfUnitType(U::KG); }, "กก.", "KG", "ကီလိုဂရမ်", "short KG"},
      {[] { return getShortTextOfUnitType(U::PIECE); }, "ชิ้น", "Piece", "ပစ္စည်း", "short PIECE"},
      {[] { return getShortTextOfUnitType(U::BOX); }, "ลัง", "Box", "သေတ္တာ", "short BOX"},
      {[] { return getShortTextOfUnitType(U::OTHER); }, "หน่วย", "Unit", "ယူနစ်", "short OTHER"},
      {[] { return getShortTextOfUnitType(U::UNKNOWN); }, "หน่วย", "Unit", "ယူနစ်", "short UNKNOWN"},
      {[] { return getShortTextOfUnitType(U::LITRE); }, "ลิตร", "Liter", "လီတာ", "short LITRE"},
      {[] { return getTextOfUnitType(U::KG); }, "กิโลกรัม", "Kilograms", "ကီလိုဂရမ်", "full KG"},
      {[] { return getTextOfUnitType(U::PIECE); }, "หน่วย", "Unit", "ယူနစ်", "full PIECE"},
      {[] { return getTextOfUnitType(U::BOX); }, "ลัง", "Box", "သေတ္တာ", "full BOX"},
      {[] { return getTextOfUnitType(U::OTHER); }, "หน่วย", "Unit", "ယူနစ်", "full OTHER"},
      {[] { return getTextOfUnitType(U::UNKNOWN); }, "หน่วย", "Unit", "ယူနစ်", "full UNKNOWN"},
      {[] { return getTextOfUnitType(U::LITRE); }, "ลิตร", "Liter", "လီတာ", "full LITRE"},
      {[] { return displayText(DocumentType::uploadTaxInvoice); }, "บันทึกใบเสร็จ", nullptr, nullptr, "doc uploadTaxInvoice"},
      {[] { return displayText(document_expense_history::DocumentType::uploadTaxInvoice); }, "บันทึกใบค่าใช้จ่าย", nullptr,
       nullptr, "expense uploadTaxInvoice"},
      {[] { return displayText(DocumentType::receiptVat); }, "บันทึกสินค้า VAT ซื้อ", nullptr, nullptr, "doc receiptVat"},
      {[] { return displayText(DocumentType::others); }, "เอกสารอื่นๆ", nullptr, nullptr, "doc others"},
      {[] { return titleText(DownloadReportType::compareTrading); }, "รายงานเปรียบเทียบซื้อ-ขาย (.pdf)", nullptr, nullptr,
       "compareTrading"},
      {[] { return displayText(VantoTruckType::WHEEL_3_SIDE); }, "รถ 3 ล้อพ่วงข้าง", nullptr, nullptr, "WHEEL_3_SIDE"},
      {[] { return displayText(VantoTruckType::OTHER); }, "อื่นๆ", nullptr, nullptr, "truck OTHER"},
  };
}

TEST_F(EnumTexts, FollowTheUiLanguage) {
  for (const char* language : {"th", "en", "my"}) {
    // Has to precede the lookups below, which read the language now set.
    useLanguage(language);
    for (const TextCase& c : textCases()) {
      // Starts from Thai and is replaced only when the row has a translation for this language.
      // MOCK under "en" has none, so the Thai text is still expected; ONE_TIME under "en" becomes
      // "One-time weighing".
      const char* expected = c.th;
      // The conversion to std::string makes this a comparison of characters; == on two char
      // pointers would compare addresses.
      if (c.en && std::string(language) == "en") expected = c.en;
      if (c.my && std::string(language) == "my") expected = c.my;
      EXPECT_EQ(c.text(), QString::fromUtf8(expected)) << c.what << " in " << language;
    }
  }
}

// Tables whose every text is the same in all languages: compare the whole list per language.
TEST_F(EnumTexts, ThaiOnlyTablesAreThaiEverywhere) {
  // In the order of kDocumentTypes. Entries 2 and 4 are equal because uploadReceipt and
  // uploadTaxInvoice share one text in this enumeration.
  const std::vector<const char*> documents = {
      "ใบสำคัญจ่าย", "ใบรับรองแทนใบเสร็จรับเงิน", "บันทึกใบเสร็จ", "บันทึกสินค้า VAT ซื้อ", "บันทึกใบเสร็จ",
      "เอกสารอื่นๆ", "ใบแจ้งหนี้ / ใบกำกับภาษี", "ใบเสร็จรับเงิน / ใบกำกับภาษี", "ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ",
      "ใบลดหนี้ / ใบกำกับภาษี", "ใบเพิ่มหนี้ / ใบกำกับภาษี"};
  // In the order of the expense enumeration, where uploadTaxInvoice at index 3 has a text of its
  // own and others comes last.
  const std::vector<const char*> expense = {
      "ใบสำคัญจ่าย", "ใบรับรองแทนใบเสร็จรับเงิน", "บันทึกใบเสร็จ", "บันทึกใบค่าใช้จ่าย", "ใบแจ้งหนี้ / ใบกำกับภาษี",
      "ใบเสร็จรับเงิน / ใบกำกับภาษี", "ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ", "ใบลดหนี้ / ใบกำกับภาษี",
      "ใบเพิ่มหนี้ / ใบกำกับภาษี", "เอกสารอื่นๆ"};
  // The file extension is part of the title: the first four reports end in .xls, the remaining
  // five in .pdf.
  const std::vector<const char*> reports = {
      "รายการชั่ง (.xls)", "รายการจ่ายเงิน (.xls)", "คลังสินค้าปัจจุบัน (.xls)", "รายชื่อลูกค้า (.xls)",
      "รายงานซื้อ/ขาย (.pdf)", "รายงานเปรียบเทียบซื้อ-ขาย (.pdf)", "รายงานสมุดบัญชีค้าของเก่า (.pdf)",
      "รายงานภาพรวม (.pdf)", "รายงานยอดเงินประจำวัน (.pdf)"};
  // The wheel count alone does not identify a truck: 18 wheels occurs for the truck, the trailer
  // and the tractor, so the leading word has to match as well.
  const std::vector<const char*> trucks = {
      "รถ 2 ล้อ", "รถ 3 ล้อพ่วงข้าง", "รถ 3 ล้อพ่วงหลัง", "กระบะ 4 ล้อ", "รถบรรทุก 4 ล้อ", "รถบรรทุก 6 ล้อ",
      "รถบรรทุก 10 ล้อ", "รถบรรทุก 12 ล้อ", "รถบรรทุก 18 ล้อ", "รถพ่วง 18 ล้อ", "รถพ่วง 20 ล้อ", "รถพ่วง 22 ล้อ",
      "รถพ่วง 24 ล้อ", "รถหัวลาก 10 ล้อ", "รถหัวลาก 14 ล้อ", "รถหัวลาก 18 ล้อ", "รถหัวลาก 22 ล้อ", "อื่นๆ"};
  for (const char* language : {"th", "en", "my"}) {
    useLanguage(language);
    // The bound comes from the enumeration's array, while the expected list is indexed without a
    // check. A value added to the enumeration needs its text here at the same index, or the loop
    // reads past the end of the list. The same holds for the three loops below.
    for (std::size_t i = 0; i < kDocumentTypes.size(); ++i)
      EXPECT_EQ(displayText(kDocumentTypes[i]), QString::fromUtf8(documents[i])) << i << language;
    // The call is unqualified and the overload is picked by the argument's type, so both document
    // enumerations can use the same function name.
    for (std::size_t i = 0; i < document_expense_history::kDocumentTypes.size(); ++i)
      EXPECT_EQ(displayText(document_expense_history::kDocumentTypes[i]), QString::fromUtf8(expense[i])) << i << language;
    for (std::size_t i = 0; i < kDownloadReportTypes.size(); ++i)
      EXPECT_EQ(titleText(kDownloadReportTypes[i]), QString::fromUtf8(reports[i])) << i << language;
    for (std::size_t i = 0; i < kVantoTruckTypes.size(); ++i)
      EXPECT_EQ(displayText(kVantoTruckTypes[i]), QString::fromUtf8(trucks[i])) << i << language;
  }
}

// Reads the Thai display text whatever the UI language is, as the grade texts themselves are Thai
// in all three.
TEST_F(EnumTexts, GradeFromDisplayTrimsAndNamesTheUnknownText) {
  for (const char* language : {"th", "en", "my"}) {
    useLanguage(language);
    // Blanks and a tab around the text are dropped, unlike in parseCustomerGradeType, which takes
    // the wire name exactly.
    EXPECT_EQ(customerGradeTypeFromDisplay(QStringLiteral("  ลูกค้าพิเศษ \t")), CustomerGradeType::VIP);
    EXPECT_EQ(customerGradeTypeFromDisplay(QStringLiteral("ลูกค้าประจำ")), CustomerGradeType::RECURRING);
    EXPECT_EQ(customerGradeTypeFromDisplay(QStringLiteral("ลูกค้าทั่วไป")), CustomerGradeType::NORMAL);
  }
  // Unknown display text gives no value here instead of falling back to NORMAL. The wire name VIP
  // is no display text, and the last entry is only the word the three grade texts begin with.
  for (const char* text : {"VIP", " VIP ", "", "ลูกค้า"}) {
    // Declared inside the loop so that a message left from the previous text cannot satisfy the
    // check.
    QString error;
    EXPECT_FALSE(customerGradeTypeFromDisplay(QString::fromUtf8(text), &error).has_value()) << text;
    // The message quotes the text as it was passed, before trimming: " VIP " keeps its blanks, and
    // an empty text leaves nothing after the colon.
    EXPECT_EQ(error, QStringLiteral("Unknown CustomerGradeType display: ") + QString::fromUtf8(text));
  }
}

// Two spellings lead to LITRE: its own name and "LITER". Anything unmatched gives UNKNOWN, not
// OTHER, which is reached only by its own name; "kg" and "KG " fail because neither case nor
// blanks are adjusted.
TEST(ProductUnit, ByNameIsExactAndCaseSensitive) {
  const std::vector<std::pair<const char*, ProductUnitType>> cases = {
      {"KG", ProductUnitType::KG},        {"LITRE", ProductUnitType::LITRE},  {"LITER", ProductUnitType::LITRE},
      {"OTHER", ProductUnitType::OTHER},  {"BOX", ProductUnitType::BOX},      {"PIECE", ProductUnitType::PIECE},
      {"kg", ProductUnitType::UNKNOWN},   {"-", ProductUnitType::UNKNOWN},    {"", ProductUnitType::UNKNOWN},
      {"KG ", ProductUnitType::UNKNOWN},  {"UNKNOWN", ProductUnitType::UNKNOWN}, {"Liter", ProductUnitType::UNKNOWN}};
  for (const auto& [text, unit] : cases) EXPECT_EQ(getUnitTypeByName(QString::fromUtf8(text)), unit) << text;
}

// Server codes are a separate vocabulary from the wire names of enumName: "paymentVoucher" is a
// valid wire name, yet as a server code it falls to others.
TEST(DocumentTypes, FromStringMapsServerCodesExactly) {
  // RECEIVE_VAT, RECEIVE_VAT_RT and RECEIVE_VAT_ABB share a beginning but lead to three different
  // values, so the whole code has to be compared. One changed letter or lower case already gives
  // others.
  const std::vector<std::pair<const char*, DocumentType>> shared = {
      {"PAYMENT_VOCHER", DocumentType::paymentVoucher}, {"CERTIFICATE_IN_RECEIPT", DocumentType::certificateInReceipt},
      {"UPLOAD_RECEIPT", DocumentType::uploadReceipt},  {"RECEIVE_VAT", DocumentType::receiptVat},
      {"UPLOAD_TAX_INVOICE", DocumentType::uploadTaxInvoice}, {"INVOICE_VAT", DocumentType::invoiceVat},
      {"RECEIVE_VAT_RT", DocumentType::receiptVatSale}, {"RECEIVE_VAT_ABB", DocumentType::receiptVatABB},
      {"CREDIT_NOTE_TAX", DocumentType::creditNoteTax}, {"DEBIT_NOTE_TAX", DocumentType::debitNoteTax},
      {"", DocumentType::others}, {"PAYMENT_VOUCHER", DocumentType::others}, {"receive_vat", DocumentType::others},
      {"paymentVoucher", DocumentType::others}};
  for (const auto& [code, type] : shared) EXPECT_EQ(documentTypeFromString(QString::fromUtf8(code)), type) << code;

  using X = document_expense_history::DocumentType;
  // RECEIVE_VAT has no counterpart among the expense types and ends as others, while the shared
  // function turns the same code into receiptVat. The function has to be chosen by where the code
  // comes from.
  const std::vector<std::pair<const char*, X>> expense = {
      {"PAYMENT_VOCHER", X::paymentVocher}, {"CERTIFICATE_IN_RECEIPT", X::certificateInReceipt},
      {"UPLOAD_RECEIPT", X::uploadReceipt}, {"UPLOAD_TAX_INVOICE", X::uploadTaxInvoice}, {"INVOICE_VAT", X::invoiceVat},
      {"RECEIVE_VAT_RT", X::receiptVatSale}, {"RECEIVE_VAT_ABB", X::receiptVatABB}, {"CREDIT_NOTE_TAX", X::creditNoteTax},
      {"DEBIT_NOTE_TAX", X::debitNoteTax}, {"RECEIVE_VAT", X::others}, {"", X::others}, {"OTHERS", X::others}};
  // Qualified because both functions take just a string, so the argument cannot select between
  // them as it does for displayText and serverCode.
  for (const auto& [code, type] : expense)
    EXPECT_EQ(document_expense_history::documentTypeFromString(QString::fromUtf8(code)), type) << code;

  // Server codes round-trip for every value but others.
  for (DocumentType t : kDocumentTypes)
    if (t != DocumentType::others) { EXPECT_EQ(documentTypeFromString(serverCode(t)), t); }
  // others is left out since unmatched codes also end there; its round trip would succeed with any
  // unknown code and show nothing.
  for (X t : document_expense_history::kDocumentTypes)
    if (t != X::others) { EXPECT_EQ(document_expense_history::documentTypeFromString(serverCode(t)), t); }
}

TEST(DownloadReports, OnlyInventoryAndCustomerTakeNoDateRange) {
  for (DownloadReportType t : kDownloadReportTypes) {
    // Only the exceptions are listed, so a newly added report type is expected to require a date
    // range unless it is named here.
    const bool noRange = t == DownloadReportType::inventory || t == DownloadReportType::customer;
    EXPECT_EQ(requireDateRange(t), !noRange) << enumName(t).toStdString();
  }
}

// The steps run from 0.7 to 1.5 in tenths. Zero, negative and NaN input gives the standard 1.0,
// whereas a positive value out of range goes to the nearer end: 0.2 becomes 0.7, but 0 becomes
// 1.0.
TEST(BillPrintFontScale, NormalisesToTheNearestStepWithTiesGoingDown) {
  // Any allowance for binary error at a midpoint has to stay below 0.0001: 1.35 goes down to 1.3,
  // but 1.3501 must already go up to 1.4.
  const std::vector<std::pair<double, double>> cases = {
      {0, 1.0},     {-2, 1.0},    {std::nan(""), 1.0}, {0.96, 1.0},  {1.74, 1.5},  {0.2, 0.7},  {1e12, 1.5},
      {0.7, 0.7},   {1.5, 1.5},   {1.1, 1.1},          {1.04, 1.0},  {1.06, 1.1},
      // Exact midpoints go to the lower step, also where the binary value lies a hair above the midpoint.
      {0.75, 0.7},  {0.85, 0.8},  {0.95, 0.9},  {1.05, 1.0},  {1.15, 1.1},  {1.25, 1.2},  {1.35, 1.3},  {1.45, 1.4},
      {0.7549, 0.8}, {1.3501, 1.4}};
  for (const auto& [scale, step] : cases) EXPECT_DOUBLE_EQ(normalizeBillPrintFontScale(scale), step) << scale;
}

// The label rounds the scale as given and does not snap it to a step first: 0.123 reads 12%, not
// 70%.
TEST(BillPrintFontScale, LabelsInWholePercentHalvesAwayFromZero) {
  // 0.575 and 1.005 are stored slightly below their decimal value, so multiplying by 100 gives
  // just under 57.5 and 100.5. Rounding that product directly would print 57% and 100%; the
  // expected 58% and 101% need the decimal half to be recognised. 1.0049 is truly below the half
  // and stays at 100%.
  const std::vector<std::pair<double, const char*>> cases = {
      {0.7, "70%"}, {1.1, "110%"}, {1.0, "100%"}, {1.5, "150%"}, {0.575, "58%"}, {1.005, "101%"},
      {1.0049, "100%"}, {0.123, "12%"}, {-0.005, "-1%"}, {0.0, "0%"}};
  for (const auto& [scale, label] : cases) EXPECT_EQ(billPrintFontScaleLabel(scale), QString::fromUtf8(label)) << scale;
}

TEST(BillPrintFontScale, SameWithinAThousandth) {
  EXPECT_TRUE(isSameBillPrintFontScale(1.0, 1.0004));
  // The arguments are swapped, as the order must not matter.
  EXPECT_TRUE(isSameBillPrintFontScale(1.0004, 1.0));
  // Also catches a signed difference: 1.0 - 1.002 is negative, hence below any positive tolerance,
  // and would count as the same.
  EXPECT_FALSE(isSameBillPrintFontScale(1.0, 1.002));
  EXPECT_FALSE(isSameBillPrintFontScale(1.0, 1.0011));
  EXPECT_TRUE(isSameBillPrintFontScale(0.7, 0.7));
}

// Views name the values as C++ does: ReportWeighType.IN_OUT.
TEST(EnumQml, ViewsReachTheValuesByName) {
  // Declared first so that it is destroyed last; the component and the created object both depend
  // on the engine.
  QQmlEngine engine;
  // Lets "import Vantora" be found among the compiled-in resources.
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  // Both document enumerations are visible in one QML module, so the expense one goes by
  // ExpenseDocumentType there. The URL gives the inline text a base and a name for error messages.
  component.setData(R"(import QtQml
import Vantora
QtObject {
    property int inOut: ReportWeighType.IN_OUT
    property int out: ReportWeighType.OUT
    property int vip: CustomerGradeType.VIP
    property int lowPrice: BranchPriceType.LOW_PRICE
    property int receiptVat: DocumentType.receiptVat
    property int expenseOthers: ExpenseDocumentType.others
    property int trailer: VantoTruckType.WHEEL_TRAILER_24
    property int linked: ScanCustomerQrcodeSuccessAction.showAlreadyLinkedDialog
}
)",
                    QUrl(QStringLiteral("qrc:/enums_test.qml")));
  // create() hands ownership to the caller, so the object goes straight into a smart pointer.
  std::unique_ptr<QObject> object(component.create());
  // create() returns null when the text does not compile, for example if the import is not found.
  // The assertion stops before the pointer is used and prints the QML errors.
  ASSERT_TRUE(object) << component.errorString().toStdString();
  // An int property whose binding fails stays 0. IN_OUT has index 1, so such a failure shows up
  // here instead of passing as a match.
  EXPECT_EQ(object->property("inOut").toInt(), enumIndex(ReportWeighType::IN_OUT));
  EXPECT_EQ(object->property("out").toInt(), enumIndex(ReportWeighType::OUT));
  EXPECT_EQ(object->property("vip").toInt(), enumIndex(CustomerGradeType::VIP));
  EXPECT_EQ(object->property("lowPrice").toInt(), enumIndex(BranchPriceType::LOW_PRICE));
  EXPECT_EQ(object->property("receiptVat").toInt(), enumIndex(DocumentType::receiptVat));
  // Tells the two document enumerations apart: others is 9 in this one and 5 in DocumentType.
  EXPECT_EQ(object->property("expenseOthers").toInt(), enumIndex(document_expense_history::DocumentType::others));
  EXPECT_EQ(object->property("trailer").toInt(), enumIndex(VantoTruckType::WHEEL_TRAILER_24));
  EXPECT_EQ(object->property("linked").toInt(), enumIndex(ScanCustomerQrcodeSuccessAction::showAlreadyLinkedDialog));
}

// parseEnum gives nullopt on a miss for whichever enumeration it is used with; the NORMAL fallback
// belongs to the named parsers for grades and branch prices.
TEST(EnumNames, TheGenericPairCoversEveryEnumeration) {
  EXPECT_EQ(enumName(ProductUnitType::LITRE), QStringLiteral("LITRE"));
  EXPECT_EQ(parseEnum<ProductUnitType>(u"LITRE"), ProductUnitType::LITRE);
  EXPECT_EQ(parseEnum<DownloadReportType>(u"wasteBank"), DownloadReportType::wasteBank);
  // One capital letter is enough to miss.
  EXPECT_EQ(parseEnum<DownloadReportType>(u"WasteBank"), std::nullopt);
  EXPECT_EQ(parseEnum<ReportWeighType>(u"ReportWeighType::IN"), std::nullopt) << "only the bare name";
  EXPECT_EQ(parseEnum<ReportWeighType>(u"IN|OUT"), std::nullopt);
  // The truck values run from 0 to 17, so 99 names nothing. The result is an empty text, which
  // callers have to expect when they cast a number to the enumeration.
  EXPECT_EQ(enumName(static_cast<VantoTruckType>(99)), QString());
}

}  // namespace
}  // namespace vantora
