// A bill written with the three bill writers reads back from the simulator with the same lines, amounts
// and client request ids: after the creation, after an edit of the newest line, after an edit of the
// whole bill, and in the bill list.
#include "app/core/money.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/report/models/report_responses.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Sends bills over HTTP to the simulator and holds every answered line against amounts worked out
// locally from the lines that were sent. The ApiClient singleton carries address, token and
// branch, so set-up fills it before the first request. In the long test the steps form a chain: an
// edit starts from a copy of the previous answer, while the list `lines` grows alongside as the
// expected state. The edits go out twice, and the line count in the comparison shows whether a
// repeat was stored again.
class BillRoundTripTest : public SimulatorFixture {
 protected:
  // The base set-up runs first, because the address and token are read right after it.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setAuthorization(demoToken());
    ApiClient::instance().setBranchId(1);
  }
  // The client outlives the test, so the token and branch are taken out again before the base
  // fixture ends; otherwise the next test in the process would inherit them.
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  // The answer's bill; fails the test for anything but 200 with a bill.
  Report send(const QByteArray& method, const QString& path, const Json& body, bool editMode = false) {
    HttpRequest request;
    request.method = method;
    request.path = path;
    // Edit mode is announced twice, as a header and as a query parameter; the whole-bill calls
    // below use it.
    if (editMode) {
      request.headers.append({QByteArrayLiteral("X-Support-EditMode"), QByteArrayLiteral("true")});
      request.query = {{QStringLiteral("editMode"), QStringLiteral("true")}};
    }
    request.setJsonBody(body);
    const HttpAnswer answer = await(ApiClient::instance().http().send(std::move(request)));
    const ReportCreateResponse response = ReportCreateResponse::fromJson(answer);
    // An EXPECT, since gtest's ASSERT macros need a function returning void. The test therefore
    // goes on after a failure, and an answer without a bill becomes a default-built Report.
    EXPECT_EQ(response.statusCode, 200) << response.message().value_or(QString()).toStdString();
    return response.report.value_or(Report{});
  }

  // A missing `out` makes a line with a single weighing. No amount is set here: the comparison
  // computes it on a copy, and the returned pointer lets the bill and the expected list share one
  // object.
  static std::shared_ptr<Weighing> line(qint64 material, double price, double in, std::optional<double> out,
                                        double deduct) {
    auto w = std::make_shared<Weighing>();
    w->vantoMaterialId = material;
    w->price = price;
    w->weighingIn = in;
    w->weight = in;
    w->weighingOut = out;
    w->deductVolume = deduct;
    w->deductName = QStringLiteral("ความชื้น");
    w->inputType = QStringLiteral("weighing");
    return w;
  }

  // Same lines, in order: client request ids, prices, weights and amounts; the total their sum.
  static void expectSameLines(const Report& back, const QList<std::shared_ptr<Weighing>>& sent) {
    // A failed ASSERT leaves this helper but not the calling test; it keeps the loop from indexing
    // past a shorter answer.
    ASSERT_TRUE(back.weighing);
    ASSERT_EQ(back.weighing->size(), sent.size());
    double sum = 0.0;
    for (qsizetype i = 0; i < sent.size(); ++i) {
      const Weighing& got = *back.weighing->at(i);
      // The amount is computed on a copy, so the sent line stays as it was. For the first line,
      // 1200 − 200 − 10 = 990, times 5 gives 4950.
      Weighing want = sent[i]->copyWith();
      want.calculateWeightAndPrice();
      EXPECT_EQ(got.clientRequestId, want.clientRequestId) << "line " << i;
      EXPECT_EQ(got.vantoMaterialId, want.vantoMaterialId) << "line " << i;
      EXPECT_EQ(got.price, want.price) << "line " << i;
      EXPECT_EQ(got.weighingIn, want.weighingIn) << "line " << i;
      // A missing weigh-out and a weigh-out of 0 count as equal here.
      EXPECT_EQ(got.weighingOut.value_or(0.0), want.weighingOut.value_or(0.0)) << "line " << i;
      EXPECT_EQ(got.totalPrice, want.totalPrice) << "line " << i;
      EXPECT_EQ(got.sumPriceItem, want.totalPrice) << "the server's amount of line " << i;
      sum += *want.totalPrice;
    }
    // The sum is taken over amounts already rounded: 4950 + 0.13 = 4950.13. Comparing formatted
    // text ignores the tiny remainders of adding doubles, and a missing total turns into -1, which
    // no sum of these lines gives.
    EXPECT_EQ(formatMoney(back.totalPrice.value_or(-1)), formatMoney(sum));
  }
};

TEST_F(BillRoundTripTest, CreatedAndEditedWithTheThreeWritersReadsBackTheSame) {
  Report bill;
  bill.reportType = QStringLiteral("BUY");
  bill.weighingType = QStringLiteral("ONE_TIME");
  bill.carPlate = QStringLiteral("1กข 1234");
  bill.customerDetail = QStringLiteral("15 ซอยลาดพร้าว 101");
  bill.customer->id = 1;
  bill.staff = QStringLiteral("สมชาย ใจดี");
  bill.roundOff = true;
  // The second line is chosen for its rounding: 1 × 0.125 lies exactly between 0.12 and 0.13, and
  // 0.13 is expected.
  QList<std::shared_ptr<Weighing>> lines{line(101, 5.0, 1200.0, 200.0, 10.0), line(105, 0.125, 1.0, std::nullopt, 0.0)};
  bill.weighing = std::make_shared<WeighingList>(lines);

  const Report created = send("POST", QStringLiteral("/kivra/weighing"), bill.toJsonCreate());
  ASSERT_TRUE(created.id);
  EXPECT_EQ(created.clientRequestId, bill.clientRequestId);
  EXPECT_EQ(created.customer->id, 1);
  expectSameLines(created, lines);
  EXPECT_EQ(created.weighing->at(0)->totalPrice, 4950.0);
  EXPECT_EQ(created.weighing->at(1)->totalPrice, 0.13);

  // The newest line through PUT "/kivra/weighing": a new line, sent twice (the first answer was lost).
  Report edited = created.copyWith();
  auto added = line(105, 12.0, 50.0, std::nullopt, 0.0);
  lines.append(added);
  // A new list, so that appending does not lengthen the one inside `created`; the line objects
  // themselves remain shared.
  auto withNewLine = std::make_shared<WeighingList>(*created.weighing);
  withNewLine->append(added);
  edited.weighing = withNewLine;
  // Both calls serialise the same `edited` bill. Three lines must come back after the second one;
  // a fourth would mean the repeat was added again.
  send("PUT", QStringLiteral("/kivra/weighing"), edited.toJsonEdit());
  const Report afterEdit = send("PUT", QStringLiteral("/kivra/weighing"), edited.toJsonEdit());
  expectSameLines(afterEdit, lines);
  EXPECT_EQ(afterEdit.weighing->last()->totalPrice, 600.0);
  EXPECT_EQ(afterEdit.clientRequestId, bill.clientRequestId);

  // The whole bill through PUT "/kivra/weighing/transaction": a changed price and a new last line.
  Report whole = afterEdit.copyWith();
  auto changed = std::make_shared<WeighingList>();
  // Lines are copied one by one because the next step changes a price, which would otherwise also
  // change `afterEdit`.
  for (const auto& known : *afterEdit.weighing) changed->append(std::make_shared<Weighing>(known->copyWith()));
  changed->first()->price = 6.0;
  // The expected list must point to the changed copy, or it would still want the old price. With 6
  // the first line comes to 990 × 6 = 5940.
  lines[0] = changed->first();
  auto last = line(108, 9.75, 20.0, std::nullopt, 0.5);
  changed->append(last);
  lines.append(last);
  whole.weighing = changed;
  send("PUT", QStringLiteral("/kivra/weighing/transaction"), whole.toJsonEditTransaction(true), true);
  const Report afterWhole =
      send("PUT", QStringLiteral("/kivra/weighing/transaction"), whole.toJsonEditTransaction(true), true);
  expectSameLines(afterWhole, lines);
  EXPECT_EQ(afterWhole.weighing->first()->totalPrice, 5940.0);
  EXPECT_EQ(afterWhole.weighing->last()->totalPrice, 190.13);  // 19.5 × 9.75 = 190.125, half away from zero

  // The bill list reads the same bill.
  HttpRequest list;
  list.path = QStringLiteral("/kivra/weighing/getAllTransactionPage");
  list.query = {{QStringLiteral("keyword"), QString()}, {QStringLiteral("size"), QStringLiteral("100")},
                {QStringLiteral("is7Days"), QStringLiteral("false")}, {QStringLiteral("page"), QStringLiteral("0")}};
  const HttpAnswer page = await(ApiClient::instance().http().send(std::move(list)));
  const ReportSearchResponse days = ReportSearchResponse::fromJson((*page.body)["data"]["content"]);
  ASSERT_TRUE(days.days);
  // One day holding one bill also shows that none of the repeated edits created a second bill.
  ASSERT_EQ(days.days->size(), 1);
  ASSERT_EQ(days.days->first().reports.size(), 1);
  const Report listed = days.days->first().reports.first();
  EXPECT_EQ(listed.id, created.id);
  EXPECT_EQ(listed.clientRequestId, bill.clientRequestId);
  expectSameLines(listed, lines);
}

// Both creations are built from the same Report and so carry the same client request id. The
// second must return the first bill's id instead of storing another.
TEST_F(BillRoundTripTest, ARepeatedCreationAnswersTheStoredBill) {
  Report bill;
  bill.reportType = QStringLiteral("SELL");
  bill.weighingType = QStringLiteral("ONE_TIME");
  bill.carPlate = QStringLiteral("70 1234");
  bill.customerDetail = QString();
  bill.roundOff = false;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line(104, 58.0, 10.0, std::nullopt, 0.0)});
  const Report first = send("POST", QStringLiteral("/kivra/weighing"), bill.toJsonCreate());
  const Report again = send("POST", QStringLiteral("/kivra/weighing"), bill.toJsonCreate());
  EXPECT_EQ(again.id, first.id);
  // Counted in the simulator's own tables, so a duplicate would show even if the answer looked
  // right.
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sim_bills"), 1);
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sim_bill_lines"), 1);
  EXPECT_EQ(again.totalPrice, 580.0);
}

}  // namespace
}  // namespace vantora::test
