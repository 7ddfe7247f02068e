// The stock records: the strict and the lenient number readings, the key orders of every writer, the copy
// of a pack, and the bodies of stock bills and packs as they go on the wire.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/inventory/models/inventory_models.h"
#include "app/modules/inventory/models/inventory_requests.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace vantora::test {
namespace {

// Takes value() without a check, so each literal handed in has to be well-formed JSON.
Json parsed(const char* text) { return parseJson(std::string(text)).value(); }

// One row shape serves the four number suites below; each suite puts its own key into `body`.
// StockVolume and HistoryWeight dereference `expected` unchecked, so a row added there must carry
// a number.
struct NumberCase {
  const char* name;
  const char* body;
  std::optional<double> expected;  // none: absent (or, for a strict field, the read fails)
};
// GoogleTest finds this by the type of its argument and prints the name of a failing row instead
// of its raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class StockVolume : public ::testing::TestWithParam<NumberCase> {};
// Volume is the lenient reading: a missing key, null, the text "x" and even `true` all come out as
// 0.0, not as absent and not as a failure.
TEST_P(StockVolume, IsNeverAbsentAndReadsTextsAndWholeNumbers) {
  const InventoryResultModel m = InventoryResultModel::fromJson(parsed(GetParam().body));
  // Stops here when the volume is absent, since the next line dereferences it.
  ASSERT_TRUE(m.volume);
  EXPECT_DOUBLE_EQ(*m.volume, *GetParam().expected);
  // Comparing doubles cannot tell 3 from 3.0, so the written kind is checked too: the whole number
  // 3 has to leave as a real.
  EXPECT_TRUE(m.toJson()["volume"].is_number_float()) << "written as a real";
}
// The closing lambda turns the row's name into part of the test name. GoogleTest accepts letters,
// digits and underscores there and wants no duplicates, hence the camel-case names without spaces.
INSTANTIATE_TEST_SUITE_P(Readings, StockVolume,
                         ::testing::Values(NumberCase{"decimalText", R"({"volume":"12.5"})", 12.5},
                                           NumberCase{"missing", R"({"productId":1})", 0.0},
                                           NumberCase{"null", R"({"volume":null})", 0.0},
                                           NumberCase{"notANumber", R"({"volume":"x"})", 0.0},
                                           NumberCase{"wholeNumber", R"({"volume":3})", 3.0},
                                           NumberCase{"boolean", R"({"volume":true})", 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

class StockPrice : public ::testing::TestWithParam<NumberCase> {};
// Price is strict where volume is lenient: the text "12" raises JsonFormatError instead of being
// read as twelve.
TEST_P(StockPrice, TakesAnyNumberAndRefusesOtherKinds) {
  const Json body = parsed(GetParam().body);
  // A row without an expected number ends in this branch, because a failed read leaves no record
  // to look at.
  if (!GetParam().expected) {
    EXPECT_THROW(InventoryResultModel::fromJson(body), JsonFormatError);
    return;
  }
  const InventoryResultModel m = InventoryResultModel::fromJson(body);
  ASSERT_TRUE(m.price);
  EXPECT_DOUBLE_EQ(*m.price, *GetParam().expected);
  // This text is fixed, not taken from the row: both accepted rows stand for twelve, written as
  // 12.0 whether read as 12 or 12.0. A row with another number would need its own text here.
  EXPECT_EQ(dumpJson(m.toJson()["price"]), "12.0");
}
INSTANTIATE_TEST_SUITE_P(Readings, StockPrice,
                         ::testing::Values(NumberCase{"wholeNumber", R"({"price":12})", 12.0},
                                           NumberCase{"real", R"({"price":12.0})", 12.0},
                                           NumberCase{"text", R"({"price":"12"})", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

class PackNumber : public ::testing::TestWithParam<NumberCase> {};
// The middle way between the two suites above: decimal text is read as for volume, but what cannot
// be read stays absent instead of turning into 0.0 or failing the record.
TEST_P(PackNumber, ReadsNumbersAndDecimalTextsAndLeavesTheRestAbsent) {
  const InventoryPackDetailResultModel m = InventoryPackDetailResultModel::fromJson(parsed(GetParam().body));
  // Compares optional with optional, so one line covers both the absent rows and the numbers.
  // Exact equality is fine here because 3.5, 3.0 and 2.25 have exact binary forms.
  EXPECT_EQ(m.packVolume, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Readings, PackNumber,
                         ::testing::Values(NumberCase{"decimalText", R"({"packVolume":"3.5"})", 3.5},
                                           NumberCase{"notANumber", R"({"packVolume":"x"})", std::nullopt},
                                           NumberCase{"boolean", R"({"packVolume":true})", std::nullopt},
                                           NumberCase{"object", R"({"packVolume":{}})", std::nullopt},
                                           NumberCase{"wholeNumber", R"({"packVolume":3})", 3.0},
                                           NumberCase{"real", R"({"packVolume":2.25})", 2.25}),
                         [](const auto& info) { return std::string(info.param.name); });

class HistoryWeight : public ::testing::TestWithParam<NumberCase> {};
// The history weight has no absent state: the text "4.5" is not parsed as it would be for a pack
// volume, but falls back to 0.0 just like null, and nothing is raised.
TEST_P(HistoryWeight, TakesNumbersOnly) {
  EXPECT_DOUBLE_EQ(Products::fromJson(parsed(GetParam().body)).weight, *GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Readings, HistoryWeight,
                         ::testing::Values(NumberCase{"wholeNumber", R"({"weight":4})", 4.0},
                                           NumberCase{"real", R"({"weight":4.5})", 4.5},
                                           NumberCase{"text", R"({"weight":"4.5"})", 0.0},
                                           NumberCase{"null", R"({"weight":null})", 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The input keys stand in a different order from the expected ones, so a writer that merely echoed
// its input would fail.
TEST(StockRecord, WritesItsKeysInOrderWithTheVolumeBeforeTheMessage) {
  const InventoryResultModel m = InventoryResultModel::fromJson(
      parsed(R"({"value":1250.0,"price":12.5,"volume":100,"message":"success","productImage":"i","productName":"ทองเหลือง","productId":103})"));
  // Comparing the dumped text makes key order and number form count: volume 100 must come back as
  // 100.0, while the id stays 103.
  EXPECT_EQ(dumpJson(m.toJson()),
            R"({"productId":103,"productName":"ทองเหลือง","productImage":"i","volume":100.0,"message":"success","price":12.5,"value":1250.0})");
}

TEST(StockRecord, AnErrorAnswerWithOnlyAMessageGivesOnlyTheMessage) {
  const InventoryResultModel m = InventoryResultModel::fromJson(parsed(R"({"message":"ไม่พบสินค้า"})"));
  EXPECT_EQ(m.message, QStringLiteral("ไม่พบสินค้า"));
  EXPECT_FALSE(m.productId);
  EXPECT_FALSE(m.price);
  // Volume reads 0.0 even here, so it cannot tell a missing product from one with nothing in
  // stock; the absent productId can.
  EXPECT_EQ(m.volume, 0.0);
}

// The input mixes forms on purpose: totalVolume is text and packVolume precedes subVolume. The
// output has 10.0 as a number, subVolume first and packCount as 1.0, while id and createdAt stay
// whole numbers. With 4.5 and 5.5 kept apart, swapped volumes would show.
TEST(PackDetail, WritesBackTheVolumesItReadUnderTheirOwnKeys) {
  const char* text =
      R"({"productId":101,"totalVolume":"10","packVolume":4.5,"subVolume":5.5,"packCount":1,"message":null,)"
      R"("packProductDetailResponses":[{"id":9,"type":"BAG","volume":"4.5","status":"ACTIVE","image":"u","remark":"r","createdAt":1700000000000}]})";
  const InventoryPackDetailResultModel m = InventoryPackDetailResultModel::fromJson(parsed(text));
  EXPECT_EQ(dumpJson(m.toJson()),
            R"({"productId":101,"totalVolume":10.0,"subVolume":5.5,"packVolume":4.5,"packCount":1.0,"message":null,)"
            R"("packProductDetailResponses":[{"id":9,"type":"BAG","volume":4.5,"status":"ACTIVE","image":"u","remark":"r","createdAt":1700000000000}]})");
  InventoryPackDetailResultModel none = InventoryPackDetailResultModel::fromJson(parsed(R"({"message":"x"})"));
  EXPECT_FALSE(none.totalVolume) << "no pack data";
  // A list that was not read is left out when writing, not written as null.
  EXPECT_FALSE(none.toJson().contains("packProductDetailResponses"));
}

TEST(PackDetail, ACopyKeepsEveryFieldAndClearsTheTick) {
  PackProductDetailResponses pack = PackProductDetailResponses::fromJson(parsed(
      R"({"id":9,"type":"BAG","volume":4.5,"status":"PENDING","image":"u","remark":"r","createdAt":1700000000000})"));
  pack.isChecked = true;
  const PackProductDetailResponses copy = pack.copied();
  // Comparing the written forms covers all the wire fields in one go. A field that toJson does not
  // write would slip through, which is why the tick gets its own checks below.
  EXPECT_EQ(dumpJson(copy.toJson()), dumpJson(pack.toJson()));
  EXPECT_FALSE(copy.toJson().contains("isChecked"));
  EXPECT_FALSE(copy.isChecked);
  EXPECT_TRUE(pack.isChecked) << "the source keeps its tick";
}

// One wrong kind at any of these depths fails the read: an id sent as text, a fractional id inside
// a listed pack (1.5 is not cut down to 1), and a number where a name belongs.
TEST(PackDetail, AStrictFieldOfTheWrongKindFailsTheWholeRead) {
  EXPECT_THROW(InventoryPackDetailResultModel::fromJson(parsed(R"({"productId":"101"})")), JsonFormatError);
  EXPECT_THROW(InventoryPackDetailResultModel::fromJson(parsed(R"({"packProductDetailResponses":[{"id":1.5}]})")),
               JsonFormatError);
  EXPECT_THROW(ProductsPack::fromJson(parsed(R"({"name":3})")), JsonFormatError);
}

TEST(PackSummary, TheDefaultStandsForNoMaterialChosen) {
  const ProductsPack none;
  // The defaults are not uniform: name is empty text and weight is 0.0, while the other fields are
  // written as null.
  EXPECT_EQ(dumpJson(none.toJson()), R"({"name":"","imageUrl":null,"type":null,"quantity":null,"weight":0.0,"unit":null,"id":null})");
  const InventoryPackResultModel category = InventoryPackResultModel::fromJson(
      parsed(R"({"category":"โลหะ","products":[{"name":"ทองแดง","quantity":"2","weight":30,"id":101}]})"));
  // The list must be present before its size is read, and hold one entry before at(0) is called.
  ASSERT_TRUE(category.products);
  ASSERT_EQ(category.products->size(), 1);
  // Quantity accepts the text "2" and gives 2.0.
  EXPECT_EQ(category.products->at(0).quantity, 2.0);
  EXPECT_EQ(category.products->at(0).weight, 30.0);
}

TEST(StockHistory, AnErrorBodyWithOnlyAMessageIsOneDayWithoutDateOrBills) {
  const InventoryHistoryResultModel day = InventoryHistoryResultModel::fromJson(parsed(R"({"message":"x"})"));
  EXPECT_FALSE(day.date);
  EXPECT_FALSE(day.transactions);
  // The message is not carried over: the day writes a null date and leaves the transactions out.
  EXPECT_EQ(dumpJson(day.toJson()), R"({"date":null})");
}

TEST(StockHistory, ATransformHasBothSidesAndALossOnlyItsOutBill) {
  const char* text =
      R"({"date":"2026-12-16","transactions":[)"
      R"({"outTransaction":{"id":1,"code":"SO1","type":"OUT","comment":"เสีย","products":[{"productName":"ก","weight":2}]}},)"
      R"({"outTransaction":{"id":2,"code":"SO2","type":"OUT","comment":null,"products":[]},"inTransaction":{"id":3,"code":"SI3","type":"IN","comment":null}}]})";
  const InventoryHistoryResultModel day = InventoryHistoryResultModel::fromJson(parsed(text));
  ASSERT_TRUE(day.transactions);
  ASSERT_EQ(day.transactions->size(), 2);
  // An absent inTransaction is what marks a loss; code that reads the IN side has to test for it
  // first.
  EXPECT_FALSE(day.transactions->at(0).inTransaction);
  EXPECT_EQ(day.transactions->at(1).inTransaction->code, QStringLiteral("SI3"));
  // Absent parts are written in two ways: the missing productImage becomes null, while the missing
  // inTransaction gets no key at all.
  EXPECT_EQ(dumpJson(day.transactions->at(0).toJson()),
            R"({"outTransaction":{"id":1,"code":"SO1","type":"OUT","comment":"เสีย","products":[{"productImage":null,"productName":"ก","weight":2.0}]}})");
  // An empty object is not taken for an empty list.
  EXPECT_THROW(InventoryHistoryResultModel::fromJson(parsed(R"({"transactions":{}})")), JsonFormatError);
}

TEST(StockBill, AnOutBillGoesOnTheWireInKeyOrderWithTenDecimalPrices) {
  InventoryRequestModel bill;
  bill.type = QStringLiteral("OUT");
  bill.weightType = QStringLiteral("OUT");
  bill.staff = QStringLiteral("สมชาย");
  bill.comment = QStringLiteral("ของเสีย");
  WeighingRequest line;
  line.vantoMaterialId = 101;
  line.weightIn = 3;
  line.inputType = QStringLiteral("OUT");
  // The braces copy `line` into the list, so it has to be filled in before this point.
  bill.weighingRequestsList = {line};
  // Price and image were never set on the line, so this also pins their defaults: ten-decimal zero
  // and empty text. Price travels as text, weightIn as the number 3.0. The two unset links of the
  // bill are written as null, and success is true without being set.
  EXPECT_EQ(dumpJson(bill.toJsonCreate()),
            R"({"type":"OUT","weightType":"OUT","staff":"สมชาย","outWeighingTransactionId":null,"customTransformPrice":null,)"
            R"("comment":"ของเสีย","success":true,"weighingRequestsList":[{"vantoMaterialId":101,"imageIn":"","price":"0.0000000000","weightIn":3.0,"inputType":"OUT"}]})");
}

// Whole amounts are padded and long ones cut to ten places: 285 gets ten zeros, a third ends after
// ten threes.
TEST(StockBill, PricesHaveExactlyTenDecimals) {
  EXPECT_EQ(WeighingRequest::priceText(0), QStringLiteral("0.0000000000"));
  EXPECT_EQ(WeighingRequest::priceText(12.5), QStringLiteral("12.5000000000"));
  EXPECT_EQ(WeighingRequest::priceText(1.0 / 3.0), QStringLiteral("0.3333333333"));
  EXPECT_EQ(WeighingRequest::priceText(285), QStringLiteral("285.0000000000"));
}

TEST(PackRequest, GoesOnTheWireInKeyOrder) {
  InventoryPackRequestModel pack;
  // A null QString goes out as empty text, not as JSON null.
  pack.image = QString();
  pack.productId = 101;
  pack.remark = QStringLiteral("r");
  pack.type = QStringLiteral("BAG");
  pack.volume = 5;
  EXPECT_EQ(dumpJson(pack.toJsonCreate()), R"({"image":"","productId":101,"remark":"r","type":"BAG","volume":5.0})");
}

}  // namespace
}  // namespace vantora::test
