// The document bodies written byte for byte in their key order, and what the readers accept.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/document/models/document_results.h"
#include "app/modules/document/models/expense_models.h"
#include "app/modules/document/models/vat_models.h"
#include "app/shared/enum/document_type.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// Checks the JSON the document models write and read. The write tests fill a model by hand and
// compare its dumped text with a full literal, so a change in key order, number form or null
// handling fails them. The read tests pass literals through parsed into fromJson and expect either
// values or JsonFormatError. Because parsed throws std::runtime_error on text that does not parse,
// a broken literal cannot pass for a reader's refusal. The table-driven suites build one test from
// each row, and each test makes its own models, so no order between tests matters.
Json parsed(const char* text) {
  auto json = parseJson(std::string(text));
  if (!json) throw std::runtime_error("test JSON does not parse");
  return *json;
}

std::string dumped(const Json& json) { return dumpJson(json); }

// Feeds both expense body tests, so a changed value here must be changed in both expected texts.
// Fields left unset, such as customerId and the item's note, show their defaults there: 0 and
// null.
DocumentExpenseRequestModel expenseBody() {
  DocumentExpenseRequestModel m;
  Asset asset;
  asset.name = QStringLiteral("ตาชั่ง");
  // copyWith returns a new Asset that replaces the old one, carrying over the name set before it.
  // It also fills picturePath from picture, which the toJson test relies on.
  asset = asset.copyWith({.picture = QStringLiteral("http://img/a.png"), .purchaseValue = 1000.0, .salvageValue = 1.0,
                          .usefulLife = 5});
  asset.purchaseDate = QStringLiteral("2026-01-15");
  m.asset = {asset};
  m.documentDate = QStringLiteral("2026-01-15");
  m.documentId = QStringLiteral("PV2026010001");
  ExpenseItem item;
  item.amount = 2;
  item.costCategoryId = 4;
  item.name = QStringLiteral("น้ำมัน");
  // The figures agree with one another: 2 x 53.5 = 107 with VAT, made of 100 before VAT and 7% =
  // 7, and 3% withholding on 100 = 3. Each is set by hand; the bodies only print them.
  item.unitPriceByUser = 53.5;
  item.value = 100;
  item.vatRate = 7;
  m.expenseItem = {item};
  m.type = serverCode(DocumentType::paymentVoucher);
  m.vatAmount = 7;
  m.vatType = QStringLiteral("INCLUDED_VAT");
  m.withHoldingTaxAmount = 3;
  m.withHoldingTaxPercent = 3;
  m.cashierName = QStringLiteral("แคชเชียร์");
  return m;
}

TEST(ExpenseBodies, CreateBodyInItsKeyOrder) {
  // Real fields print whole numbers with a decimal part (2 becomes 2.0), while integer fields such
  // as costCategoryId and usefulLife print bare. The asset has no picturePath key in this form,
  // and cashierName and asset come last.
  EXPECT_EQ(dumped(expenseBody().toJsonCreate()),
            R"({"customerId":0,"documentDate":"2026-01-15","documentId":"PV2026010001","expenseItem":[{"amount":2.0,)"
            R"("costCategoryId":4,"isAsset":false,"name":"น้ำมัน","note":null,"productGroupId":null,"unitPriceByUser":53.5,)"
            R"("value":100.0,"vatRate":7.0,"weighingTransactionItemId":null}],"type":"PAYMENT_VOCHER","uploadFilePath":"",)"
            R"("vatAmount":7.0,"vatType":"INCLUDED_VAT","withHoldingTaxAmount":3.0,"withHoldingTaxPercent":3.0,)"
            R"("cashierName":"แคชเชียร์","asset":[{"name":"ตาชั่ง","picture":"http://img/a.png","purchaseDate":"2026-01-15",)"
            R"("purchaseValue":1000.0,"salvageValue":1.0,"usefulLife":5}]})");
}

TEST(ExpenseBodies, OtherFormPutsTheAssetsFirstWithTheirPicturePath) {
  const Json json = expenseBody().toJson();
  // begin() is the first key in the order Json holds them, so this pins the position of asset
  // without spelling out the whole body.
  EXPECT_EQ(json.begin().key(), "asset");
  EXPECT_EQ(dumped(json["asset"]),
            R"([{"name":"ตาชั่ง","picture":"http://img/a.png","picturePath":"http://img/a.png","purchaseDate":"2026-01-15",)"
            R"("purchaseValue":1000.0,"salvageValue":1.0,"usefulLife":5}])");
}

// The two forms carry the same keys and differ only in where id stands: first in toJsonCreate,
// after documentId in toJson. The percent of -1 must come out unchanged, and the unset
// uploadFilePath is written as an empty string, not null.
TEST(ExpenseBodies, EditBodyInItsKeyOrder) {
  DocumentExpenseEditModel m;
  m.customerId = 12;
  m.customerName = QStringLiteral("ร้านสมหมาย");
  m.documentId = QStringLiteral("CR2026010002");
  m.id = 88;
  m.vatAmount = 0;
  m.vatType = QStringLiteral("NO_VAT");
  m.withHoldingTaxAmount = 157;
  m.withHoldingTaxPercent = -1;
  EXPECT_EQ(dumped(m.toJsonCreate()),
            R"({"id":88,"customerId":12,"customerName":"ร้านสมหมาย","documentId":"CR2026010002","uploadFilePath":"",)"
            R"("vatAmount":0.0,"vatType":"NO_VAT","withHoldingTaxAmount":157.0,"withHoldingTaxPercent":-1.0})");
  EXPECT_EQ(dumped(m.toJson()),
            R"({"customerId":12,"customerName":"ร้านสมหมาย","documentId":"CR2026010002","id":88,"uploadFilePath":"",)"
            R"("vatAmount":0.0,"vatType":"NO_VAT","withHoldingTaxAmount":157.0,"withHoldingTaxPercent":-1.0})");
}

TEST(FormLines, CalculateAndCopyNeverRecomputeOrRound) {
  const DocumentItem item = DocumentItem::calculate({.name = QStringLiteral("a"), .quantity = 3, .unitPrice = 33.335, .id = 9});
  // Exact comparison works because both sides multiply the same doubles. The product is about
  // 100.005, so rounding to two decimals inside calculate would fail here.
  EXPECT_EQ(item.total, 3 * 33.335);
  // calculate gives 1 x 100 = 100; the copy then changes quantity to 2 and must keep total at 100,
  // not 200.
  const DocumentItem fixed = DocumentItem::calculate({.quantity = 1, .unitPrice = 100}).copyWith({.quantity = 2});
  EXPECT_EQ(fixed.total, 100);
  EXPECT_EQ(fixed.quantity, 2);
  EXPECT_EQ(item.copyWith({.name = QStringLiteral("b")}).id, 9);

  Asset asset;
  asset.purchaseDate = QStringLiteral("2026-01-15");
  const Asset pictured = asset.copyWith({.picture = QStringLiteral("u")});
  EXPECT_EQ(pictured.picture, QStringLiteral("u"));
  EXPECT_EQ(pictured.picturePath, QStringLiteral("u"));
  // A copy that names no picture must keep both picture and picturePath instead of clearing them.
  const Asset renamed = pictured.copyWith({.name = QStringLiteral("n")});
  EXPECT_EQ(renamed.picture, QStringLiteral("u"));
  EXPECT_EQ(renamed.picturePath, QStringLiteral("u"));
  EXPECT_EQ(renamed.purchaseDate, QStringLiteral("2026-01-15"));
}

// The rows of the history suite replace pieces of this text, so any edit here must keep those
// pieces findable. Whole numbers are written without a decimal part so that the round trip shows
// whether their form is kept.
const char* kHistoryLine = R"({"id":5,"name":"น้ำมัน","amount":2,"unitPriceByUser":53.5,"value":100,"vatRate":7,)"
                           R"("costCategoryId":null,"productGroupId":3,"note":"","isAsset":false})";

// Inserts the line unchanged as the only entry of expenseItem. The text 100.5 must occur just
// once, in payAmount, because the header test finds and replaces it.
std::string historyDocument(const std::string& line) {
  return R"({"id":1,"type":"PAYMENT_VOCHER","documentDate":"2026-01-15","documentId":"PV1","customerId":null,)"
         R"("customerName":null,"customerAddress":null,"customerTax":null,"vatType":"NO_VAT","itemsVat":0,)"
         R"("itemsNoVat":100,"totalValueBeforeVat":100,"vatAmount":0,"totalAmount":100,"withHoldingTaxPercent":0,)"
         R"("withHoldingTaxAmount":0,"payAmount":100.5,"isAsset":false,"uploadFilePath":"","expenseItem":[)" +
         line + "]}";
}

// An empty from leaves the line untouched. reads selects between the round-trip check and the
// expected throw.
struct HistoryCase {
  const char* name;
  const char* from;  // replaced in the line
  const char* to;
  bool reads;
};

class ExpenseHistoryReader : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(ExpenseHistoryReader, RefusesAMissingOrMistypedField) {
  const HistoryCase& c = GetParam();
  std::string line = kHistoryLine;
  // from must occur in the line: otherwise find returns npos and replace throws std::out_of_range
  // before the reader is reached.
  if (*c.from) line.replace(line.find(c.from), std::string(c.from).size(), c.to);
  const Json json = parsed(historyDocument(line).c_str());
  if (c.reads) {
    const ExpenseHistoryData d = ExpenseHistoryData::fromJson(json);
    EXPECT_EQ(d.expenseItem.size(), 1);
    EXPECT_EQ(dumped(d.toJson()), dumped(json));  // numbers kept as read, keys in order
  } else {
    // One bad field in a line refuses the whole document, not just that line.
    EXPECT_THROW(ExpenseHistoryData::fromJson(json), JsonFormatError);
  }
}

// amount takes 2 and 2.5 but not the text "2". A null note is refused although a null
// costCategoryId reads, so nullability differs by field. The missingIsAsset row also removes the
// leading comma to keep the JSON valid. The last argument names each test from its row, so names
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExpenseHistoryReader,
    ::testing::Values(HistoryCase{"asRead", "", "", true}, HistoryCase{"realAmount", R"("amount":2)", R"("amount":2.5)", true},
                      HistoryCase{"nullNote", R"("note":"")", R"("note":null)", false},
                      HistoryCase{"textId", R"("id":5)", R"("id":"5")", false},
                      HistoryCase{"missingIsAsset", R"(,"isAsset":false)", "", false},
                      HistoryCase{"textAmount", R"("amount":2)", R"("amount":"2")", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExpenseHistoryHeader, NullPayAmountFailsAndNullCustomerReads) {
  std::string text = historyDocument(kHistoryLine);
  EXPECT_FALSE(ExpenseHistoryData::fromJson(parsed(text.c_str())).customerName.has_value());
  // Replaces the five characters 100.5 with null; the plain 100 values elsewhere do not match.
  text.replace(text.find("100.5"), 5, "null");
  EXPECT_THROW(ExpenseHistoryData::fromJson(parsed(text.c_str())), JsonFormatError);
}

// The unset customerId is written as -1 here, unlike the 0 of the expense body. The amounts fit
// together: 10 x 10 = 100, with 7% VAT = 7.
TEST(VatBodies, SaleDocumentWithoutBillsInItsKeyOrder) {
  DocumentVatRequestModel m;
  m.customerName = QStringLiteral("ลูกค้าทั่วไป");
  m.documentDate = QStringLiteral("2026-01-15");
  m.documentId = QStringLiteral("IT2026010001");
  m.type = QStringLiteral("INVOICE_VAT");
  m.vatAmount = 7;
  m.vatType = QStringLiteral("NOT_INCLUDE_VAT");
  m.totalValueBeforeVat = 100;
  VatItem item;
  item.amount = 10;
  item.name = QStringLiteral("เหล็ก");
  item.price = 10;
  item.value = 100;
  item.vatRate = 7;
  item.weighingTransactionItemId = 31;
  m.vatItem = {item};
  EXPECT_EQ(dumped(m.toJsonCreate()),
            R"({"customerId":-1,"customerName":"ลูกค้าทั่วไป","documentDate":"2026-01-15","documentId":"IT2026010001",)"
            R"("type":"INVOICE_VAT","vatAmount":7.0,"vatType":"NOT_INCLUDE_VAT","withHoldingTaxAmount":0.0,)"
            R"("withHoldingTaxPercent":0.0,"totalValueBeforeVat":100.0,"vatItem":[{"amount":10.0,"name":"เหล็ก","note":"",)"
            R"("price":10.0,"value":100.0,"vatRate":7.0,"weighingTransactionItemId":31}]})");
  const Json all = m.toJson();
  // toJsonCreate writes 11 keys and this form 13; customerAddress is one of the extra ones and
  // appears as null when unset.
  EXPECT_EQ(all.size(), 13u);
  EXPECT_TRUE(all["customerAddress"].is_null());
  EXPECT_EQ(all.begin().key(), "customerAddress");
}

TEST(VatBodies, AdjustmentNoteInItsKeyOrder) {
  DocumentVatAdjRequestModel m;
  m.documentDate = QStringLiteral("2026-01-15");
  m.documentId = QStringLiteral("CT2026010001");
  m.totalValueBeforeVat = 20;
  m.type = QStringLiteral("CREDIT_NOTE_TAX");
  m.vatAmount = 1.4;
  m.vatDocumentId = 70;
  VatItemAdj line;
  line.amount = 2;
  line.price = 10;
  line.value = 20;
  line.vatDocumentItemId = 701;
  m.vatItem = {line};
  // One literal serves both forms, so they must stay identical for this model. Its numbers: 2 x 10
  // = 20, and 7% of that is 1.4.
  const char* golden =
      R"({"documentDate":"2026-01-15","documentId":"CT2026010001","totalValueBeforeVat":20.0,"type":"CREDIT_NOTE_TAX",)"
      R"("vatAmount":1.4,"vatDocumentId":70,"vatItem":[{"amount":2.0,"note":"","price":10.0,"value":20.0,"vatDocumentItemId":701}]})";
  EXPECT_EQ(dumped(m.toJsonCreate()), golden);
  EXPECT_EQ(dumped(m.toJson()), golden);
}

TEST(VatBodies, ReceiptStampsItsOwnTimeAtEachCall) {
  // The fake clock must be in place before the first toJsonCreate, which reads the time for
  // createdAt. The 120 milliseconds show up as .120.
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 30, 5, 120)));
  DocumentReceiveModel m;
  m.documentDate = QStringLiteral("2026-01-15");
  m.receiveId = QStringLiteral("RT2026010003");
  m.vatDocumentId = 70;
  const std::string first = dumped(m.toJsonCreate());
  clock->advance(1);
  const std::string second = dumped(m.toJsonCreate());
  EXPECT_EQ(first, R"({"documentDate":"2026-01-15","receiveId":"RT2026010003","vatDocumentId":70,)"
                   R"("createdAt":"2026-01-15T09:30:05.120"})");
  // The model has not changed between the calls, so the difference comes from createdAt being read
  // anew each time. toJson leaves that key out.
  EXPECT_NE(first, second);
  EXPECT_EQ(dumped(m.toJson()), R"({"documentDate":"2026-01-15","receiveId":"RT2026010003","vatDocumentId":70})");
}

struct BillLineCase {
  const char* name;
  const char* json;
  bool reads;
  // Compared only when reads is true; the refused rows carry 0 as a filler.
  double deductVolume;
};

class BillLineReader : public ::testing::TestWithParam<BillLineCase> {};

// One bill with this line, in one day of the page: a refused line refuses the whole page.
TEST_P(BillLineReader, ChecksOnlyTheJsonTypes) {
  const BillLineCase& c = GetParam();
  // The nesting is day, bill, line. The row's text goes in raw, which lets a row put a bare 7
  // where an object belongs.
  const std::string page = std::string(R"({"data":{"content":[{"date":"2026-01-15","weighingResponseList":[{"id":3,)"
                                       R"("code":"B1","weighingItemResponseList":[)") +
                           c.json + "]}]}],\"last\":true},\"message\":\"ok\"}";
  const Json json = parsed(page.c_str());
  if (!c.reads) {
    EXPECT_THROW(DocumentVatListResultModel::fromJson(json), JsonFormatError);
    return;
  }
  const DocumentVatListResultModel m = DocumentVatListResultModel::fromJson(json);
  // ASSERT ends the test here, since the next line dereferences both optionals.
  ASSERT_TRUE(m.data && m.data->content);
  const auto& line = m.data->content->at(0).weighingResponseList->at(0).weighingItemResponseList->at(0);
  EXPECT_EQ(line.deductVolume, c.deductVolume);
  // A whole 2 in the input must still be written back as a real number.
  EXPECT_TRUE(line.toJson()["deductVolume"].is_number_float());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BillLineReader,
    ::testing::Values(BillLineCase{"wholeDeduction", R"({"id":1,"deductVolume":2,"price":15.0})", true, 2.0},
                      BillLineCase{"noDeduction", R"({"id":1})", true, 0.0},
                      BillLineCase{"wholePrice", R"({"id":1,"price":15})", false, 0},
                      BillLineCase{"textId", R"({"id":"1"})", false, 0},
                      BillLineCase{"notAnObject", R"(7)", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing list and an empty one are kept apart: the first leaves the key out on writing, the
// second writes []. totalAmount keeps its whole form, 107 and not 107.0.
TEST(VatHistory, AbsentLinesStayAbsentAndEmptyLinesAreWritten) {
  const Json absent = parsed(R"({"id":4,"type":"INVOICE_VAT","totalAmount":107,"vatAmount":7.0})");
  const DocumentVatHistoryResultModel a = DocumentVatHistoryResultModel::fromJson(absent);
  EXPECT_FALSE(a.vatDocumentItems.has_value());
  EXPECT_FALSE(a.toJson().contains("vatDocumentItems"));
  EXPECT_EQ(dumped(a.toJson()["totalAmount"]), "107");
  const Json empty = parsed(R"({"id":4,"vatDocumentItems":[]})");
  EXPECT_EQ(dumped(DocumentVatHistoryResultModel::fromJson(empty).toJson()["vatDocumentItems"]), "[]");
  EXPECT_THROW(DocumentVatHistoryResultModel::fromJson(parsed(R"({"id":"4"})")), JsonFormatError);
}

TEST(VatHistory, LineWithNullsReadsWithTheDefaults) {
  const VatDocumentItems source = VatDocumentItems::fromJson(parsed(R"({"id":9,"name":null,"vatRate":null,"amount":2})"));
  // from turns nulls and missing keys into plain defaults: name and note become empty text,
  // vatRate, price and value 0.0. The whole amount 2 becomes 2.0.
  const VatHistoryItem item = VatHistoryItem::from(source);
  EXPECT_EQ(item.name, QString());
  EXPECT_EQ(item.vatRate, 0.0);
  EXPECT_EQ(item.amount, 2.0);
  EXPECT_EQ(dumped(item.toJson()), R"({"id":9,"name":"","amount":2.0,"price":0.0,"value":0.0,"vatRate":0.0,"note":""})");
}

// items is the expected number of entries kept; quantity is that of the first one and is ignored
// when items is 0.
struct ScanCase {
  const char* name;
  const char* json;
  std::optional<qint64> expenseTypeId;
  qsizetype items;
  double quantity;
};

class ScanReader : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanReader, TakesWhatItCan) {
  const ScanCase& c = GetParam();
  const ScanReceiptResult r = ScanReceiptResult::fromJson(parsed(c.json));
  EXPECT_EQ(r.expenseTypeId, c.expenseTypeId);
  ASSERT_EQ(r.items.size(), c.items);
  // front() on an empty list is undefined, so rows that expect no items stop here.
  if (c.items) {
    EXPECT_EQ(r.items.front().quantity, c.quantity);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScanReader,
    ::testing::Values(ScanCase{"realType", R"({"expenseTypeId":12.9})", 12, 0, 0},
                      ScanCase{"textType", R"({"expenseTypeId":"12"})", 12, 0, 0},
                      ScanCase{"noNumberType", R"({"expenseTypeId":"x"})", std::nullopt, 0, 0},
                      ScanCase{"textQuantity", R"({"items":["a",{"quantity":"3"}]})", std::nullopt, 1, 3.0},
                      ScanCase{"flagQuantity", R"({"items":[{"quantity":true}]})", std::nullopt, 1, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing message is written as null rather than left out, and vatRate stays 7. A numeric
// documentId is refused, not converted to text.
TEST(NumberResult, ReadsAndWritesItsThreeKeys) {
  const DocumentNumberResultModel m = DocumentNumberResultModel::fromJson(parsed(R"({"documentId":"PV1","vatRate":7})"));
  EXPECT_EQ(dumped(m.toJson()), R"({"documentId":"PV1","message":null,"vatRate":7})");
  EXPECT_THROW(DocumentNumberResultModel::fromJson(parsed(R"({"documentId":5})")), JsonFormatError);
}

}  // namespace
}  // namespace vantora
