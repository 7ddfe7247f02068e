// The bill and its lines: strict readers, the four line writers and three bill writers byte for byte,
// the weight and amount arithmetic with both deduction rules, copies and the save answers.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/report/models/report.h"
#include "app/modules/report/models/report_responses.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

Json parse(const char* text) { return *parseJson(std::string(text)); }

// Accepts lower-case hex digits, with the version digit 4 opening the third group and 8, 9, a or b
// opening the fourth. The pattern is static, so it is built once and reused by later calls.
bool isUuidV4(const QString& id) {
  static const QRegularExpression v4(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  return v4.match(id).hasMatch();
}

Weighing sampleLine() {
  Weighing line;
  line.id = 11;
  line.transactionItemId = 11;
  line.materialId = 3;
  line.vantoMaterialId = 203;
  line.price = 5.0;
  line.isEditPrice = false;
  line.deductName = QStringLiteral("ความชื้น");
  line.deductVolume = 10.0;
  line.image = QStringLiteral("https://img/w.jpg");
  line.weight = 1200.0;
  line.weighingIn = 1200.0;
  line.weighingOut = 200.0;
  line.weighingInImage = QStringLiteral("in.jpg");
  line.inputType = QStringLiteral("weighing");
  // A new Weighing already owns its packProductIds and qcImageUrls lists, so both can be appended
  // to at once.
  line.packProductIds->append(7);
  // The true in WireNumber marks an integer, which is why the volume is later written as 2 and not
  // 2.0.
  line.packProductData = std::make_shared<QList<PackProductIds>>(QList<PackProductIds>{{7, WireNumber{2, true}}});
  line.qcStatus = QStringLiteral("PENDING");
  line.qcImageUrls->append(QStringLiteral("qc1.jpg"));
  line.clientRequestId = QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f");
  return line;
}

TEST(WeighingWriters, GoldenBytes) {
  const Weighing line = sampleLine();
  // weighingIn, weighingOut and weighingInImage are written as weightIn, weightOut and imageIn.
  // This form carries clientRequestId but no transactionItemId; toJsonCreate uses it for its
  // lines.
  EXPECT_EQ(dumpJson(line.toJsonNoTransactionId()),
            R"({"deductName":"ความชื้น","deductVolume":10.0,"isEditPrice":false,"vantoMaterialId":203,)"
            R"("image":"https://img/w.jpg","imageIn":"in.jpg","imageOut":null,"price":5.0,"weight":1200.0,)"
            R"("weightIn":1200.0,"weightOut":200.0,"inputType":"weighing","customerSignature":null,)"
            R"("staffSignature":null,"packProductIds":[7],"qcStatus":"PENDING","qcRequestBy":null,)"
            R"("qcRequestReason":null,"qcResultStatus":null,"qcComment":null,"qcImageUrls":["qc1.jpg"],)"
            R"("clientRequestId":"6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"})");
  // Both ids are present here, while the in and out weights, their images and the signatures are
  // left out. toJsonEdit embeds this form.
  EXPECT_EQ(dumpJson(line.toJsonCreateTransactionId()),
            R"({"deductName":"ความชื้น","deductVolume":10.0,"isEditPrice":false,"vantoMaterialId":203,)"
            R"("image":"https://img/w.jpg","price":5.0,"weight":1200.0,"transactionItemId":11,"packProductIds":[7],)"
            R"("qcStatus":"PENDING","qcRequestBy":null,"qcRequestReason":null,"qcResultStatus":null,)"
            R"("qcComment":null,"qcImageUrls":["qc1.jpg"],"clientRequestId":"6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"})");
  // clientRequestId is absent, and the packs appear twice: as bare ids and as maps of id and
  // volume. The key order differs too, with isEditPrice after price.
  EXPECT_EQ(dumpJson(line.toJsonTransactionId()),
            R"({"deductName":"ความชื้น","deductVolume":10.0,"vantoMaterialId":203,"price":5.0,"isEditPrice":false,)"
            R"("transactionItemId":11,"packProductIds":[7],"packProductData":[{"id":7,"volume":2}],)"
            R"("qcStatus":"PENDING","qcRequestBy":null,"qcRequestReason":null,"qcResultStatus":null,)"
            R"("qcComment":null,"qcImageUrls":["qc1.jpg"]})");
  // netWeight is 1200.0 - 200.0 = 1000.0; the deduction of 10.0 is not taken off in this form.
  EXPECT_EQ(dumpJson(line.toJson()),
            R"({"id":11,"materialId":3,"productName":null,"netWeight":1000.0,"price":5.0,"isEditPrice":false,)"
            R"("clientRequestId":"6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f"})");
}

// With lines = 0 the bill holds an empty list, not a missing one. success is left unset, which the
// three bill writers each treat differently.
Report sampleBill(int lines) {
  Report bill;
  bill.id = 42;
  bill.carPlate = QStringLiteral("กข - 1234 กรุงเทพมหานคร");
  bill.customer->id = 5;
  bill.reportType = QStringLiteral("BUY");
  bill.weighingType = QStringLiteral("ONE_TIME");
  bill.staff = QStringLiteral("สมชาย");
  bill.roundOff = false;
  bill.amount = QStringLiteral("4950.00");
  bill.updatedAt = 1700000000000;
  bill.clientRequestId = QStringLiteral("0b9d8c7e-6f5a-4b3c-9d2e-1f0a9b8c7d6e");
  bill.weighing = std::make_shared<WeighingList>();
  for (int i = 0; i < lines; ++i) {
    // sampleLine runs again on each pass, so no two lines of a bill share a pack list or an image
    // list.
    auto line = std::make_shared<Weighing>(sampleLine());
    line->transactionItemId = 11 + i;
    // The index replaces the last digit, so the id keeps its UUID shape for up to ten lines, and
    // each line can be told apart in the output.
    line->clientRequestId = QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(i);
    bill.weighing->append(line);
  }
  return bill;
}

TEST(ReportWriters, CreateGolden) {
  Report bill = sampleBill(0);
  // An unset success and an empty line list drop their keys altogether, while an unset comment or
  // truckId stays as a null.
  EXPECT_EQ(dumpJson(bill.toJsonCreate()),
            R"({"carNumber":"กข - 1234 กรุงเทพมหานคร","customerDetail":null,"customerId":5,"type":"BUY",)"
            R"("weightType":"ONE_TIME","staff":"สมชาย","comment":null,"roundOff":false,"truckId":null,)"
            R"("clientRequestId":"0b9d8c7e-6f5a-4b3c-9d2e-1f0a9b8c7d6e"})")
      << "no success, no lines";
  bill = sampleBill(1);
  // false is a set value, so the key must now appear; a writer that tested the flag's truth
  // instead of its presence would drop it.
  bill.success = false;
  const Json create = bill.toJsonCreate();
  EXPECT_EQ(create["success"], false);
  ASSERT_EQ(create["weighingRequestsList"].size(), 1u);
  EXPECT_EQ(create["weighingRequestsList"][0], bill.weighing->at(0)->toJsonNoTransactionId());
}

TEST(ReportWriters, EditGoldenAndNeedsALine) {
  // Two lines are needed to show which one is sent: transactionItemRequest is a single object,
  // made from the line at index 1, the last.
  const Report bill = sampleBill(2);
  std::string expected =
      R"({"carNumber":"กข - 1234 กรุงเทพมหานคร","customerDetail":null,"customerId":5,"type":"BUY",)"
      R"("transactionId":42,"comment":null,"success":true,"amount":"4950.00","roundOff":false,"truckId":null,)"
      R"("truckNumber":null,"transactionItemRequest":)" +
      dumpJson(bill.weighing->at(1)->toJsonCreateTransactionId()) +
      R"(,"customerSignature":null,"staffSignature":null,"brandActivityId":null,"brandActivityName":null,)"
      R"("updatedAt":1700000000000})";
  // success comes out as true although the bill leaves it unset; toJsonEditTransaction writes null
  // for the same bill.
  EXPECT_EQ(dumpJson(bill.toJsonEdit()), expected);
  // An empty list has no last line to embed, so the writer throws instead of sending a request
  // without one.
  EXPECT_THROW(sampleBill(0).toJsonEdit(), std::invalid_argument);
}

TEST(ReportWriters, EditTransactionGoldenAndLastLineNew) {
  const Report bill = sampleBill(3);
  // With false, all three lines are taken as known to the server and go out in the
  // toJsonTransactionId form, as an array in list order.
  const Json known = bill.toJsonEditTransaction(false);
  std::string lines = "[";
  for (int i = 0; i < 3; ++i) lines += (i ? "," : "") + dumpJson(bill.weighing->at(i)->toJsonTransactionId());
  lines += "]";
  EXPECT_EQ(dumpJson(known),
            R"({"transactionId":42,"customerDetail":null,"customerId":5,"carNumber":"กข - 1234 กรุงเทพมหานคร",)"
            R"("type":"BUY","truckId":null,"truckNumber":null,"transactionItemRequest":)" +
                lines +
                R"(,"comment":null,"staff":"สมชาย","success":null,"amount":"4950.00","roundOff":false,)"
                R"("customerSignature":null,"staffSignature":null,"brandActivityName":null,"brandActivityId":null,)"
                R"("updatedAt":1700000000000})");
  // With true, the last line alone changes form: it gains clientRequestId and the in and out
  // weights and loses transactionItemId. The two lines before it stay as they were.
  const Json withNew = bill.toJsonEditTransaction(true);
  const Json& items = withNew["transactionItemRequest"];
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].contains("transactionItemId") && !items[0].contains("clientRequestId"));
  EXPECT_TRUE(items[1].contains("transactionItemId") && !items[1].contains("weightIn"));
  EXPECT_TRUE(items[2].contains("clientRequestId") && items[2].contains("weightIn") && items[2].contains("weightOut"));
  EXPECT_FALSE(items[2].contains("transactionItemId"));
  // Unlike toJsonEdit, this writer takes a bill without lines and sends an empty array, even when
  // told that the last line is new.
  EXPECT_EQ(dumpJson(sampleBill(0).toJsonEditTransaction(true)["transactionItemRequest"]), "[]");
}

// ---- arithmetic ----------------------------------------------------------------------------------------

struct AmountCase {
  const char* name;
  const char* json;
  // gross is the distance between the two weights, deducted the deductVolume or 0, net what
  // remains but not below 0, and amount is net times price rounded to two decimals.
  double gross, deducted, net, amount;
};
class LineAmounts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(LineAmounts, ReadLineComputesGrossNetAndRoundedAmount) {
  const AmountCase& c = GetParam();
  const Weighing line = Weighing::fromJson(parse(c.json));
  EXPECT_DOUBLE_EQ(*line.totalWeightBeforeDeduct, c.gross);
  EXPECT_DOUBLE_EQ(*line.totalDeductWeigh, c.deducted);
  EXPECT_DOUBLE_EQ(*line.totalWeight, c.net);
  EXPECT_DOUBLE_EQ(*line.totalWeightFixed, c.net);
  EXPECT_DOUBLE_EQ(*line.totalPrice, c.amount);
  EXPECT_DOUBLE_EQ(*line.totalPriceFixed, c.amount);
}

// InOut: 1200 - 200 = 1000, less 10 is 990, times 5.0 is 4950.00; Swapped gives the same because
// the sign of the difference is dropped. A missing out weight, price or deduction counts as 0.
// DeductionOverGross: 50 - 60 stops at 0, yet the deduction is still reported as 60. The last two
// rows fix the rounding: 0.125 is exact in binary and goes up to 0.13, while 2.675 is stored
// slightly below its decimal value and becomes 2.67. The names become test names, so they must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, LineAmounts,
    ::testing::Values(
        AmountCase{"InOut", R"({"weighingIn":1200.0,"weighingOut":200.0,"price":5.0,"deductVolume":10.0})", 1000, 10, 990, 4950.00},
        AmountCase{"Swapped", R"({"weighingIn":200.0,"weighingOut":1200.0,"price":5.0,"deductVolume":10.0})", 1000, 10, 990, 4950.00},
        AmountCase{"NoOut", R"({"weighingIn":80.5,"price":2.0})", 80.5, 0, 80.5, 161.0},
        AmountCase{"NoPrice", R"({"weighingIn":80.5})", 80.5, 0, 80.5, 0.0},
        AmountCase{"DeductionOverGross", R"({"weighingIn":50.0,"price":3.0,"deductVolume":60.0})", 50, 60, 0, 0},
        AmountCase{"HalfUp", R"({"weighingIn":0.125,"price":1.0})", 0.125, 0, 0.125, 0.13},
        AmountCase{"BinaryBelowHalf", R"({"weighingIn":2.675,"price":1.0})", 2.675, 0, 2.675, 2.67}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeductCase {
  const char* name;
  QList<DeductWeight> list;
  std::optional<double> deductVolume;
  // Expected results of deductedNetWeight, deductionWeight, netDeductVolume and
  // getDeductedNetWeight, in that order. They disagree on purpose-built inputs, so one cannot
  // stand in for another.
  double deductedNet, deducted, netDeduct, unfloored;
};
class DeductionRules : public ::testing::TestWithParam<DeductCase> {};

// type may hold Thai text, hence fromUtf8.
DeductWeight rule(const char* type, double volume, qint64 count) {
  DeductWeight d;
  d.id = 1;
  d.type = QString::fromUtf8(type);
  d.volume = volume;
  d.count = count;
  return d;
}

TEST_P(DeductionRules, BothRulesOnANetOfFifty) {
  const DeductCase& c = GetParam();
  Weighing line;
  line.weighingIn = 60.0;
  line.weighingOut = 10.0;
  // An empty list in the table means that no list is set, which makes the line fall back to
  // deductVolume.
  if (!c.list.isEmpty()) line.deductList = std::make_shared<QList<DeductWeight>>(c.list);
  line.deductVolume = c.deductVolume;
  EXPECT_DOUBLE_EQ(line.netWeight(), 50.0);
  EXPECT_DOUBLE_EQ(line.deductedNetWeight(), c.deductedNet);
  EXPECT_DOUBLE_EQ(line.deductionWeight(), c.deducted);
  EXPECT_DOUBLE_EQ(line.netDeductVolume(), c.netDeduct);
  EXPECT_DOUBLE_EQ(line.getDeductedNetWeight(), c.unfloored);
}

// The net is 60 - 10 = 50. PercentCountTwo: 10% of 50 is 5, twice is 10, leaving 40.
// PercentCountZero: netDeductVolume multiplies by the count and gives 0, while the other three
// take a count of 0 as 1 and deduct 5. KilogramsOverNet: 30 + 25 = 55, which netDeductVolume
// reports in full, deductionWeight caps at 50, and the two nets turn into 0 and -5.
// NoListVolumeSixty: without a list nothing is capped, so both nets are -10, and netDeductVolume
// ignores deductVolume.
INSTANTIATE_TEST_SUITE_P(
    Table, DeductionRules,
    ::testing::Values(DeductCase{"PercentCountTwo", {rule("PERCENT", 10.0, 2)}, {}, 40, 10, 10, 40},
                      DeductCase{"PercentCountZero", {rule("PERCENT", 10.0, 0)}, {}, 45, 5, 0, 45},
                      DeductCase{"KilogramsOverNet", {rule("VOLUME", 30.0, 1), rule("กำหนดเอง", 25.0, 1)}, {}, 0, 50, 55, -5},
                      DeductCase{"NoListVolumeSixty", {}, 60.0, -10, 60, 0, -10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeighingArithmetic, NetWeightIsNeverNegativeZero) {
  Weighing line;
  line.weighingIn = 5.0;
  line.weighingOut = 5.0;
  // -0.0 compares equal to 0.0, so an equality check would miss the sign; signbit sees it.
  EXPECT_FALSE(std::signbit(line.netWeight()));
}

TEST(ReportArithmetic, TotalIsTheSumOfTheLineAmounts) {
  // sumPrice fills totalPrice on reading, and the lines do not override it until
  // calculateWeightAndPrice runs. Then 10.25 + 4.75 = 15.0, all exact in binary, so plain equality
  // holds.
  Report bill = Report::fromJson(parse(
      R"({"sumPrice":100.0,"weighingItemResponseList":[{"weighingIn":10.25,"price":1.0},{"weighingIn":4.75,"price":1.0}]})"));
  EXPECT_EQ(bill.totalPrice, 100.0) << "the server's total until recomputed";
  bill.calculateWeightAndPrice();
  EXPECT_EQ(bill.totalPrice, 15.0);
  Report empty;
  empty.calculateWeightAndPrice();
  EXPECT_EQ(empty.totalPrice, 0.0);
}

// ---- readers -------------------------------------------------------------------------------------------

struct BadLine {
  const char* name;
  const char* json;
};
class StrictLineReader : public ::testing::TestWithParam<BadLine> {};
TEST_P(StrictLineReader, WrongKindFailsTheWholeRead) {
  EXPECT_THROW(Weighing::fromJson(parse(GetParam().json)), JsonFormatError);
}
// A real field needs a decimal point on the wire and an integer field must not have one: 5 fails
// as a price, 1.0 fails as an id. packProductIds must be a list whose elements are integers or
// maps.
INSTANTIATE_TEST_SUITE_P(Table, StrictLineReader,
                         ::testing::Values(BadLine{"IntegerPrice", R"({"price":5})"},
                                           BadLine{"IntegerWeighingIn", R"({"weighingIn":1200})"},
                                           BadLine{"RealId", R"({"id":1.0})"},
                                           BadLine{"TextFlag", R"({"isEditPrice":"true"})"},
                                           BadLine{"PackNeitherIdNorMap", R"({"packProductIds":["7"]})"},
                                           BadLine{"PacksNotAList", R"({"packProductIds":{"id":7}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeighingReader, FallbacksPacksQcUrlsAndCo2) {
  const Weighing line = Weighing::fromJson(parse(
      R"({"id":9,"price":5.0,"materialUnit":"KG","packProductIds":[{"id":7,"volume":2},{"volume":1.5}],)"
      R"("qcImageUrls":"a.jpg","co2":2})"));
  // transactionItemId falls back to id, and unit to materialUnit, when their own keys are missing.
  EXPECT_EQ(line.transactionItemId, 9);
  EXPECT_EQ(line.unit, QStringLiteral("KG"));
  // A pack without an id becomes 0 in packProductIds, so both lists keep the same length;
  // packProductData keeps the absence itself.
  EXPECT_EQ(*line.packProductIds, (QList<qint64>{7, 0}));
  ASSERT_TRUE(line.packProductData);
  ASSERT_EQ(line.packProductData->size(), 2);
  EXPECT_EQ(line.packProductData->at(0).volume, (WireNumber{2, true}));
  EXPECT_EQ(line.packProductData->at(1).id, std::nullopt);
  // A queued bill's map keeps its packs as bare ids.
  EXPECT_EQ(*Weighing::fromJson(parse(R"({"packProductIds":[3,4]})")).packProductIds, (QList<qint64>{3, 4}));
  // A qcImageUrls that is not a list is read as an empty one instead of failing, and co2 accepts
  // an integer, unlike price.
  EXPECT_TRUE(line.qcImageUrls->isEmpty());
  EXPECT_EQ(line.co2, 2.0);
  EXPECT_EQ(line.deductName, QString(""));
  EXPECT_TRUE(isUuidV4(line.clientRequestId));
  EXPECT_EQ(Weighing::fromJson(parse(R"({"qcImageUrls":["a",3]})")).qcImageUrls->size(), 2);
  EXPECT_EQ(dumpJson(line.packProductData->at(1).toJson()), R"({"id":null,"volume":1.5})");
}

TEST(WeighingCopy, KeepsTheRequestIdAndSharesTheLists) {
  const Weighing line = Weighing::fromJson(parse(R"({"price":5.0})"));
  ASSERT_TRUE(isUuidV4(line.clientRequestId));
  // The designated initialiser names what changes; fields left out keep the values of the source
  // line.
  Weighing copy = line.copyWith({.qcStatus = QStringLiteral("COMPLETE")});
  EXPECT_EQ(copy.clientRequestId, line.clientRequestId);
  EXPECT_EQ(copy.qcStatus, QStringLiteral("COMPLETE"));
  EXPECT_EQ(copy.price, 5.0);
  // copyWith copies the pointer and not the list, so this append reaches the original line even
  // though it is const.
  copy.qcImageUrls->append(QStringLiteral("x.jpg"));
  EXPECT_EQ(line.qcImageUrls->size(), 1) << "one list for both";
  EXPECT_NE(Weighing().clientRequestId, Weighing().clientRequestId);
}

TEST(ReportReader, EdgeCases) {
  const Report bill = Report::fromJson(parse(R"({"transactionId":42,"weighingItemResponseList":[],"totalCo2":3})"));
  EXPECT_EQ(bill.id, 42);
  // An empty line list is read as no list at all, so toJsonCreate below leaves the key out.
  EXPECT_FALSE(bill.weighing);
  EXPECT_EQ(bill.customer->name, QString(""));
  EXPECT_TRUE(bill.customer->tags.empty());
  EXPECT_EQ(bill.totalCo2, 3.0);
  EXPECT_TRUE(bill.toJsonCreate()["customerId"].is_null());
  EXPECT_FALSE(bill.toJsonCreate().contains("weighingRequestsList"));
  EXPECT_TRUE(isUuidV4(bill.clientRequestId));
  // amount is text in this model, so even a well-formed real is refused.
  EXPECT_THROW(Report::fromJson(parse(R"({"amount":4950.0})")), JsonFormatError);
  EXPECT_THROW(Report::fromJson(parse(R"({"customer":"x"})")), JsonFormatError);
  EXPECT_THROW(Report::fromJson(parse(R"({"paymentList":[1]})")), JsonFormatError);
  // Payment amounts keep their wire form: 100 is written back as an integer and 2.5 as a real.
  const Report paid = Report::fromJson(parse(R"({"paymentList":[{"paymentTypeId":1,"amount":100},{"amount":2.5}]})"));
  ASSERT_TRUE(paid.paymentList);
  EXPECT_EQ(dumpJson(paid.paymentList->at(0).toJson()), R"({"paymentTypeId":1,"paymentCode":null,"amount":100,"refNum":null})");
  EXPECT_EQ(dumpJson(paid.paymentList->at(1).toJson()), R"({"paymentTypeId":null,"paymentCode":null,"amount":2.5,"refNum":null})");
}

TEST(ReportCopy, SharesTheLinesAndKeepsTheRequestId) {
  const Report bill = sampleBill(1);
  Report copy = bill.copyWith({.code = QStringLiteral("B-2")});
  EXPECT_EQ(copy.code, QStringLiteral("B-2"));
  EXPECT_EQ(copy.clientRequestId, bill.clientRequestId);
  EXPECT_EQ(copy.weighing.get(), bill.weighing.get());
  copy.weighing->append(std::make_shared<Weighing>());
  EXPECT_EQ(bill.weighing->size(), 2);
}

TEST(ReportEquality, ById) {
  // Two bills without an id count as equal. Otherwise the id decides and fields such as code are
  // ignored; qHash must follow the same rule for hashed containers to work.
  EXPECT_EQ(Report(), Report());
  Report a, b;
  a.id = 1;
  b.id = 1;
  b.code = QStringLiteral("other");
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.id = 2;
  EXPECT_NE(a, b);
}

// ---- save and list answers -----------------------------------------------------------------------------

HttpAnswer answer(int status, const char* body, const char* statusText = "OK") {
  HttpAnswer a;
  a.statusCode = status;
  a.statusText = QString::fromLatin1(statusText);
  a.body = std::make_shared<const Json>(parse(body));
  return a;
}

TEST(ReportCreateResponse, Table) {
  // A 200 answer with a map under data yields a parsed bill in report, and data itself stays
  // empty.
  const auto ok = ReportCreateResponse::fromJson(answer(200, R"({"message":"success","data":{"id":7,"code":"B7"}})"));
  EXPECT_EQ(ok.statusCode, 200);
  EXPECT_EQ(ok.message(), QStringLiteral("success"));
  ASSERT_TRUE(ok.report);
  EXPECT_EQ(ok.report->code, QStringLiteral("B7"));
  EXPECT_FALSE(ok.data);

  // The body's message wins over the status text, and with status 400 the bill under data is not
  // read.
  const auto refused = ReportCreateResponse::fromJson(answer(400, R"({"message":"bad","data":{"id":7}})", "Bad Request"));
  EXPECT_EQ(refused.message(), QStringLiteral("bad"));
  EXPECT_FALSE(refused.report);

  // A body that is not a map has no message, so the status text "OK" takes its place.
  const auto list = ReportCreateResponse::fromJson(answer(200, R"([1,2])"));
  EXPECT_EQ(list.message(), QStringLiteral("OK"));
  EXPECT_FALSE(list.report);

  EXPECT_EQ(ReportCreateResponse::fromJson(answer(200, R"({"message":5})")).message(), QStringLiteral("5"));
  // A bad bill inside a good answer is not swallowed: the integer amount makes the whole read
  // throw.
  EXPECT_THROW(ReportCreateResponse::fromJson(answer(200, R"({"data":{"amount":1}})")), JsonFormatError);
}

TEST(ReportSearchResponse, DaysInServerOrder) {
  const auto page = ReportSearchResponse::fromJson(parse(
      R"([{"date":"2026-01-15","weighingResponseList":[{"id":1},{"id":2},{"id":3}]},)"
      R"({"date":"2026-01-14","weighingResponseList":[{"id":4}]}])"));
  ASSERT_TRUE(page.days);
  ASSERT_EQ(page.days->size(), 2);
  EXPECT_EQ(page.days->at(0).date, QStringLiteral("2026-01-15"));
  ASSERT_EQ(page.days->at(0).reports.size(), 3);
  EXPECT_EQ(page.days->at(0).reports[2].id, 3);
  // No days at all leaves days unset, whereas a day that lacks its date or its list makes the read
  // throw.
  EXPECT_FALSE(ReportSearchResponse::fromJson(parse("[]")).days);
  EXPECT_THROW(ReportSearchResponse::fromJson(parse(R"([{"weighingResponseList":[]}])")), JsonFormatError);
  EXPECT_THROW(ReportSearchResponse::fromJson(parse(R"([{"date":"d"}])")), JsonFormatError);
  // The days are not written back, even though this page holds two.
  EXPECT_EQ(dumpJson(page.toJson()), "{}");
}

}  // namespace
}  // namespace vantora
