// The weighing service against the simulator over real HTTP, the number texts and the price store.
#include "app/core/number_format.h"
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/http_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/api/token_source.h"
#include "support/fixed_token_source.h"
#include "app/modules/weighing/repositories/price_per_unit_modification_repository.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/simulator_fixture.h"

#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using FixedTokens = FixedTokenSource;

// The service reads the token from the fixture's source, so a test can change it between two
// calls. There is no shop session here, so the branch is passed to the calls that take one.
class WeighingServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  // The amounts are chosen for an easy total: 1200 - 200 - 10 deducted is 990, and 990 * 5.0 is
  // 4,950. Without an argument the bill has no customer id.
  static Report bill(std::optional<qint64> customer = std::nullopt) {
    Report b;
    b.reportType = QStringLiteral("BUY");
    b.weighingType = QStringLiteral("ONE_TIME");
    b.carPlate = QStringLiteral("1กข 1234");
    b.customerDetail = QString();
    b.customer->id = customer;
    b.roundOff = true;
    auto line = std::make_shared<Weighing>();
    line->vantoMaterialId = 101;
    line->price = 5.0;
    line->weighingIn = 1200.0;
    line->weighingOut = 200.0;
    line->deductVolume = 10.0;
    b.weighing = std::make_shared<WeighingList>(WeighingList{line});
    return b;
  }
  FixedTokens tokens;
  WeighingService service{tokens, [] { return static_cast<IShopSession*>(nullptr); }};
};

TEST_F(WeighingServiceTest, CreateWithoutConnectionHasNoStatusAndNamesTheKind) {
  // Listening on port 0 makes the system pick a free port. Closing the server again leaves an
  // address where nothing answers, so the connection is refused at once instead of running into a
  // timeout.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const quint16 port = server.serverPort();
  server.close();
  ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  const Result<ReportCreateResponse> none = await(service.createWeighing(bill(), 1));
  EXPECT_EQ(none.status(), ResultStatus::NoAnswer);
  // No status is different from an error status: the server was never reached, so the message
  // names the kind of failure instead of a server text.
  EXPECT_FALSE(writeStatusOf(none));
  EXPECT_EQ(writeMessageOf(none), QStringLiteral("บันทึกไม่สำเร็จ (connectionError)"));
}

TEST_F(WeighingServiceTest, CreateReadsTheBillAndRealStateErrors) {
  // Customer 1 is known to the simulator and 999 is not, so the same bill gives a success and then
  // a 400 with the server's own code as message.
  const ReportCreateResponse created = await(service.createWeighing(bill(1), 1)).value();
  ASSERT_EQ(created.statusCode, 200);
  ASSERT_TRUE(created.report);
  EXPECT_EQ(formatNumber(created.report->totalPrice.value_or(0), NumberPattern::Grouped2), QStringLiteral("4,950.00"));
  const Result<ReportCreateResponse> unknown = await(service.createWeighing(bill(999), 1));
  EXPECT_EQ(unknown.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(writeStatusOf(unknown), 400);
  EXPECT_EQ(writeMessageOf(unknown), QStringLiteral("CUSTOMER_NOT_FOUND"));
  EXPECT_EQ(unknown.serverMessage(), QStringLiteral("CUSTOMER_NOT_FOUND"));
  // The branch of the creation stays on the client for the next call.
  await(service.confirmBill(*created.report->id, QString()));
  // confirmBill() takes no branch here. The header "1" can therefore only come from what the
  // creation left on the client.
  const auto confirm = sim().journal().last();
  EXPECT_EQ(confirm.header("branchId"), "1");
  EXPECT_TRUE(confirm.body.isEmpty()) << "an empty comment sends no body";
  // The confirmation above has really changed the bill on the server, which is why an edit of the
  // copy read before it is refused.
  Report again = *created.report;
  const Result<ReportCreateResponse> billed = await(service.editWeighing(again));
  EXPECT_EQ(writeStatusOf(billed), 400);
  EXPECT_EQ(writeMessageOf(billed), QStringLiteral("TRANSACTION_ALREADY_BILLED"));
}

TEST_F(WeighingServiceTest, BillPagesAskForHundredThenSixtyWithTheKeywordIntact) {
  // The keyword holds a blank and an ampersand. If it were not encoded, the ampersand would end
  // the value after "a b" and start another parameter.
  await(service.getAllWeighingTransaction(QStringLiteral("a b&c"), 1, false, {}, 0));
  auto sent = sim().journalFor(QStringLiteral("/kivra/weighing/getAllTransactionPage")).last();
  EXPECT_EQ(sent.queryValue(QStringLiteral("keyword")), QStringLiteral("a b&c"));
  EXPECT_EQ(sent.queryValue(QStringLiteral("size")), QStringLiteral("100"));
  // The last argument goes from 0 to 1, and the size asked for drops from 100 to 60.
  await(service.getAllWeighingTransaction(QStringLiteral("a b&c"), 1, true, {}, 1));
  sent = sim().journalFor(QStringLiteral("/kivra/weighing/getAllTransactionPage")).last();
  EXPECT_EQ(sent.queryValue(QStringLiteral("size")), QStringLiteral("60"));
  // The number of parameters and the position of is7Days are checked, not just their values, so a
  // reordered query fails here.
  ASSERT_EQ(sent.query.size(), 4);
  EXPECT_EQ(sent.query[2].first, QStringLiteral("is7Days"));
}

// A payment of merged bills names every code in "ref_num": each bill's page lists it under its own code.
TEST_F(WeighingServiceTest, APaymentOfSeveralBillsIsListedWithEachOfThem) {
  // Both bills are needed with their codes and update times, because the payment names both and is
  // checked against the state in which they were read.
  const ReportCreateResponse first = await(service.createWeighing(bill(), 1)).value();
  const ReportCreateResponse second = await(service.createWeighing(bill(), 1)).value();
  ASSERT_TRUE(first.report && first.report->code && second.report && second.report->code);
  const QStringList codes{*first.report->code, *second.report->code};
  PaymentRequest payment;
  payment.paymentTypeId = 2;
  payment.amount = 120.5;
  // The note carries the codes joined by a comma, while refNums carries them as a list. The bill
  // pages must show the single code, not the joined text.
  payment.note = codes.join(u',');
  payment.category = QStringLiteral("BUY");
  payment.refNums = codes;
  payment.checked = {{codes[0], first.report->updatedAt}, {codes[1], second.report->updatedAt}};
  ASSERT_TRUE(await(service.sendPayment(payment, false)).body);
  for (const QString& code : codes) {
    const ReportSearchResponse page = await(service.getAllWeighingTransaction(code, 1, false, {}, 0));
    ASSERT_TRUE(page.days) << code.toStdString();
    // The pointer leads into page, which lives until the end of this loop pass, so the checks
    // below may use it.
    const Report* found = nullptr;
    for (const auto& day : *page.days)
      for (const Report& r : day.reports)
        if (r.code == code) found = &r;
    ASSERT_NE(found, nullptr) << code.toStdString();
    ASSERT_TRUE(found->paymentList) << code.toStdString();
    ASSERT_EQ(found->paymentList->size(), 1) << code.toStdString();
    const PaymentList& listed = found->paymentList->at(0);
    EXPECT_EQ(listed.paymentTypeId, 2);
    // The payment is listed under the code of the bill being looked at, and with its full 120.5.
    // It is not divided between the two bills.
    EXPECT_EQ(listed.refNum, code);
    ASSERT_TRUE(listed.amount);
    EXPECT_DOUBLE_EQ(listed.amount->value, 120.5);
  }
}

TEST_F(WeighingServiceTest, HeldBillsCountedAndA401Failed) {
  await(service.createWeighing(bill(), 1));
  Report second = bill();
  await(service.createWeighing(second, 1));
  EXPECT_EQ(await(service.getHoldBill()).value().codes.size(), 2);
  // The token is read again for the next call, so the same service object is refused without being
  // rebuilt.
  tokens.token = QStringLiteral("not-a-token");
  const Result<HoldBillResponse> refused = await(service.getHoldBill());
  ASSERT_FALSE(refused) << "a 401 must fail";
  EXPECT_EQ(refused.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(refused.statusCode(), 401);
}

TEST_F(WeighingServiceTest, HeldBillsAnsweredWithAnotherSuccessStatusFail) {
  // 204 is a success in HTTP, but it carries no list of codes. The service accepts it as little as
  // an error and keeps the status in its message.
  sim::Fault noContent;
  noContent.path = QString::fromLatin1(IWeighingService::kHoldBillPath);
  noContent.status = 204;
  sim().addFault(noContent);
  const Result<HoldBillResponse> answer = await(service.getHoldBill());
  ASSERT_FALSE(answer) << "a 204 must fail";
  EXPECT_NE(answer.statusCode(), 401) << "not a 401";
  EXPECT_EQ(answer.statusCode(), 204);
  EXPECT_EQ(answer.message(), QStringLiteral("getHoldBill failed (status: 204)"));
}

TEST_F(WeighingServiceTest, HeldBillsAndWeighInsThatDoNotReadFailAsBadBody) {
  // The count of 1 means that a fault is used up by the next request to its path. The request
  // after it gets a proper answer, which the last check relies on.
  const auto malformed = [](const char* path) {
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Malformed;
    fault.path = QString::fromLatin1(path);
    fault.count = 1;
    return fault;
  };
  sim().addFault(malformed(IWeighingService::kHoldBillPath));
  const Result<HoldBillResponse> held = await(service.getHoldBill());
  ASSERT_FALSE(held);
  EXPECT_EQ(held.status(), ResultStatus::BadBody);
  sim().addFault(malformed(IWeighingService::kWeighingInPath));
  const Result<ReportSearchResponse> pending = await(service.getAllWeighingIn(QString(), 1));
  ASSERT_FALSE(pending);
  // BadBody separates an answer that arrived but could not be read from one that never arrived or
  // was refused by its status.
  EXPECT_EQ(pending.status(), ResultStatus::BadBody);
  EXPECT_TRUE(await(service.getAllWeighingIn(QString(), 1))) << "the next answer reads";
}

// Failures of a create and of an edit, each followed by the same call again: the server keeps one bill and
// one line per clientRequestId, whatever reached it.
class WeighingServiceFailures : public WeighingServiceTest {
 protected:
  // These helpers look into the simulator's tables instead of asking the service, so a bill stored
  // twice is seen even if the answers look right.
  Json billRows(const QString& requestId) {
    return sim().storage().queryRows("SELECT id FROM sim_bills WHERE client_request_id = ?", {requestId});
  }
  qint64 lineCount(qint64 billId) {
    return *sim().storage().queryInteger("SELECT COUNT(*) FROM sim_bill_lines WHERE bill_id = ?", {billId});
  }
  // Timeouts of the client run on this clock, so a test can pass them by advancing it instead of
  // waiting in real time.
  ScopedFakeClock clock;
};

TEST_F(WeighingServiceFailures, CreateAfterA500ATimeOutAndADroppedAnswer) {
  struct Row {
    const char* name;
    sim::Fault::Kind kind;
    int status;
    bool answered;
  };
  // The last column says whether the caller gets a status at all. A 500 is an answer, while a
  // timeout or a dropped connection leaves none, even when the server has already handled the
  // request.
  const Row rows[] = {{"500", sim::Fault::Kind::Status, 500, true},
                      {"time-out", sim::Fault::Kind::Delay, 0, false},
                      {"dropped", sim::Fault::Kind::Drop, 0, false},
                      {"dropped after handling", sim::Fault::Kind::DropAfter, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The same bill is sent before and after the failure, and so with the same clientRequestId, by
    // which the server recognizes the repetition.
    const Report b = bill(1);
    sim::Fault fault;
    fault.kind = row.kind;
    fault.path = QString::fromLatin1(IWeighingService::kWeighingPath);
    fault.method = "POST";
    fault.status = row.status;
    // One hour is far beyond the client's receive timeout, so the delayed answer cannot arrive
    // first.
    fault.ms = 3600 * 1000;
    const bool dropped = row.kind == sim::Fault::Kind::Drop || row.kind == sim::Fault::Kind::DropAfter;
    fault.count = dropped ? 2 : 1;  // Qt sends a dropped call once more
    sim().addFault(fault);
    // The call is started without waiting for it, because the clock has to be moved while it is
    // still under way.
    Running<Result<ReportCreateResponse>> first(service.createWeighing(b, 1));
    if (row.kind == sim::Fault::Kind::Delay) {
      // The simulator must have received the request, and pending work must have settled, before
      // the clock moves. If it were advanced earlier, the timeout could be set from the later time
      // and would then not expire.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(fault.path).isEmpty(); }, 10000));
      Running<bool>::settle();
      clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1000);
    }
    const Result<ReportCreateResponse> failed = first.wait();
    EXPECT_FALSE(failed);
    EXPECT_EQ(writeStatusOf(failed).has_value(), row.answered);
    // What is left of the fault is removed so that the repeated call reaches the server
    // undisturbed.
    sim().clearFaults();
    const Result<ReportCreateResponse> again = await(service.createWeighing(b, 1));
    ASSERT_EQ(writeStatusOf(again), 200);
    const Json rowsOfBill = billRows(b.clientRequestId);
    // In the case dropped after handling the server had stored the bill before the answer was
    // lost. The repetition must find that bill and not add a second one.
    ASSERT_EQ(rowsOfBill.size(), 1u);
    EXPECT_EQ(lineCount(rowsOfBill[0]["id"].get<qint64>()), 1);
    // The next row may wait for its request to appear in the journal. An entry left from this row
    // would end that wait too early.
    sim().clearJournal();
  }
}

TEST_F(WeighingServiceFailures, AnEditAfterA500ATimeOutAndDroppedAnswersAddsItsNewLineOnce) {
  struct Row {
    const char* name;
    sim::Fault::Kind kind;
  };
  const Row rows[] = {{"500", sim::Fault::Kind::Status},
                      {"time-out", sim::Fault::Kind::Delay},
                      {"dropped", sim::Fault::Kind::Drop},
                      {"dropped after handling", sim::Fault::Kind::DropAfter}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ReportCreateResponse created = await(service.createWeighing(bill(1), 1)).value();
    ASSERT_TRUE(created.report);
    Report edited = *created.report;
    // The new line has no id from the server. A repeated edit therefore looks like another new
    // line unless the server recognizes the request.
    auto line = std::make_shared<Weighing>();
    line->vantoMaterialId = 101;
    line->price = 5.0;
    line->weighingIn = 300.0;
    line->weighingOut = 100.0;
    edited.weighing->append(line);
    sim::Fault fault;
    fault.kind = row.kind;
    fault.path = QString::fromLatin1(IWeighingService::kTransactionPath);
    fault.status = row.kind == sim::Fault::Kind::Status ? 500 : 0;
    fault.ms = 3600 * 1000;
    // Two faults are needed because a dropped call is sent once more by Qt. With one, the second
    // sending would succeed and the first call would not fail.
    fault.count = row.kind == sim::Fault::Kind::Drop || row.kind == sim::Fault::Kind::DropAfter ? 2 : 1;
    // The edits of earlier rows use the same path, so they have to go before the wait below looks
    // for this row's request.
    sim().clearJournal();
    sim().addFault(fault);
    // As with the creation, the edit runs on its own while the clock is advanced past its timeout.
    Running<Result<ReportCreateResponse>> first(service.editWeighingAllTransaction(edited, true));
    if (row.kind == sim::Fault::Kind::Delay) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(fault.path).isEmpty(); }, 10000));
      Running<bool>::settle();
      clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1000);
    }
    const Result<ReportCreateResponse> failed = first.wait();
    EXPECT_FALSE(failed);
    EXPECT_EQ(writeStatusOf(failed).has_value(), row.kind == sim::Fault::Kind::Status);
    sim().clearFaults();
    const Result<ReportCreateResponse> again = await(service.editWeighingAllTransaction(edited, true));
    ASSERT_EQ(writeStatusOf(again), 200);
    // The count is 2: the line the bill was created with and the one added by the edit.
    EXPECT_EQ(lineCount(*created.report->id), 2) << "the new line once, however often it reached the server";
    const auto edits = sim().journalFor(fault.path);
    ASSERT_FALSE(edits.isEmpty());
    // The last entry is the successful repetition. Edit mode has to be given both in the header
    // and in the query.
    EXPECT_EQ(edits.last().header("X-Support-EditMode"), "true");
    EXPECT_EQ(edits.last().queryValue(QStringLiteral("editMode")), QStringLiteral("true"));
    EXPECT_EQ(edits.last().header("branchId"), "1") << "the creation's branch stays on the client";
  }
}

// The simulator's control of the QC team's result, read back by the QC lookup.
void recordQc(qint64 lineId, const char* result) {
  // The request goes through the client's own HTTP layer to a control path of the simulator. A
  // status other than 200 marks the running test as failed but does not stop it.
  HttpRequest control;
  control.method = "POST";
  control.path = QStringLiteral("/__sim/weighing/qc");
  control.setJsonBody(Json{{"lineId", lineId}, {"qcResultStatus", result}, {"qcComment", "เปียกน้ำ"}});
  const HttpAnswer answer = await(ApiClient::instance().http().send(std::move(control)));
  EXPECT_EQ(answer.statusCode, 200);
}

TEST_F(WeighingServiceTest, AQcResultRecordedOnTheServerReadsBackOnItsLine) {
  const ReportCreateResponse created = await(service.createWeighing(bill(1), 1)).value();
  ASSERT_TRUE(created.report && created.report->code && created.report->hasLines());
  const qint64 lineId = *created.report->weighing->front()->id;
  recordQc(lineId, "REJECT");
  const Result<QcTransactionResponse> qc = await(service.getQcStatusTransactionByCode(1, *created.report->code));
  // The answer, its data and its list are tested in this order, so that nothing is read through an
  // empty one. The reference taken below stays valid as long as qc does.
  ASSERT_TRUE(qc && qc.value().data && qc.value().data->weighingItemResponseList);
  const WeighingItemResponse& line = qc.value().data->weighingItemResponseList->front();
  EXPECT_EQ(line.id, lineId);
  EXPECT_EQ(line.qcStatus, QStringLiteral("COMPLETE"));
  // The verdict REJECT comes with the status COMPLETE, since the status only tells that the check
  // has ended.
  EXPECT_EQ(line.qcResultStatus, QStringLiteral("REJECT"));
  EXPECT_EQ(line.qcComment, QStringLiteral("เปียกน้ำ"));
}

// The activities and the QC record as the screens take them: a success only with what they read; any other
// answer fails with its status, a body without the record or list as BadBody (a reading fault, with no status,
// as every reader's).
struct LookupCase {
  const char* name;
  sim::Fault::Kind kind;
  // This is the status the simulator sends, or 0 for a dropped call. What the caller sees stands
  // in result and code, which may differ from it.
  int status;
  const char* body;  // Malformed only: the body sent instead
  ResultStatus result;
  // For BadBody this is empty although the server sent 200: the fault lies in reading the body,
  // not in the status.
  std::optional<int> code;
  int records;  // on success
};

// GoogleTest finds this function by the type's namespace and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class Lookups : public WeighingServiceTest, public ::testing::WithParamInterface<LookupCase> {
 protected:
  // A case without a body keeps the fault's default. A dropped call takes two faults, since the
  // repeated sending would otherwise get a real answer.
  void inject(const QString& path, const LookupCase& c) {
    sim::Fault fault;
    fault.kind = c.kind;
    fault.path = path;
    fault.status = c.status;
    fault.count = c.kind == sim::Fault::Kind::Drop ? 2 : 1;  // the client sends a dropped call twice
    if (c.body) fault.body = QByteArray(c.body);
    sim().addFault(fault);
  }
};

// A class of its own gives the activities their own table of cases, apart from those of the QC
// lookup below.
class ActivityAnswers : public Lookups {};

TEST_P(ActivityAnswers, AListOfA200IsTheValueAndEveryOtherAnswerFails) {
  const LookupCase& c = GetParam();
  inject(QString::fromLatin1(IWeighingService::kActivityPath), c);
  const Result<QList<ActivityResultModel>> answer = await(service.getActivity({101}));
  EXPECT_EQ(answer.status(), c.result);
  EXPECT_EQ(answer.statusCode(), c.code);
  // The value is read only in the successful case, as a failed result holds none. The activity's
  // name shows that the record was really read, not just counted.
  if (c.result == ResultStatus::Ok) {
    ASSERT_EQ(answer.value().size(), c.records);
    EXPECT_EQ(answer.value().front().activityName, QStringLiteral("กิจกรรม"));
  }
}

// A 201 fails as HttpStatus even though its list could be read, and a 200 with the list wrapped in
// an object fails as BadBody. The case names become part of the test names, so they consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityAnswers,
    ::testing::Values(
        LookupCase{"a_list", sim::Fault::Kind::Malformed, 200, R"([{"id":7,"activityName":"กิจกรรม"}])", ResultStatus::Ok, 200, 1},
        LookupCase{"another_2xx", sim::Fault::Kind::Malformed, 201, R"([{"id":7,"activityName":"กิจกรรม"}])",
                   ResultStatus::HttpStatus, 201, 0},
        LookupCase{"not_a_list", sim::Fault::Kind::Malformed, 200, R"({"data":[]})", ResultStatus::BadBody, std::nullopt, 0},
        LookupCase{"refused", sim::Fault::Kind::Status, 500, nullptr, ResultStatus::HttpStatus, 500, 0},
        LookupCase{"no_answer", sim::Fault::Kind::Drop, 0, nullptr, ResultStatus::NoAnswer, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class QcAnswers : public Lookups {};

TEST_P(QcAnswers, TheRecordOfTheBodyOrItsListIsTheValueAndEveryOtherAnswerFails) {
  const LookupCase& c = GetParam();
  // The code QC1 is the end of the path, so the fault has to include it to match the request.
  inject(QString::fromLatin1(IWeighingService::kQcPath) + QStringLiteral("QC1"), c);
  const Result<QcTransactionResponse> answer = await(service.getQcStatusTransactionByCode(1, QStringLiteral("QC1")));
  EXPECT_EQ(answer.status(), c.result);
  EXPECT_EQ(answer.statusCode(), c.code);
}

// A record whose data is null is still a record. In a list the first entry that is an object
// counts: [1,{"data":null}] succeeds by its second entry, while [1,2] has none and fails as
// BadBody.
INSTANTIATE_TEST_SUITE_P(
    Cases, QcAnswers,
    ::testing::Values(LookupCase{"a_record", sim::Fault::Kind::Malformed, 200, R"({"data":null})", ResultStatus::Ok, 200, 1},
                      LookupCase{"a_list_of_records", sim::Fault::Kind::Malformed, 200, R"([1,{"data":null}])", ResultStatus::Ok,
                                 200, 1},
                      LookupCase{"a_list_without_one", sim::Fault::Kind::Malformed, 200, R"([1,2])", ResultStatus::BadBody, std::nullopt, 0},
                      LookupCase{"a_text", sim::Fault::Kind::NonJson, 200, "QC", ResultStatus::BadBody, std::nullopt, 0},
                      LookupCase{"session_over", sim::Fault::Kind::Status, 401, nullptr, ResultStatus::HttpStatus, 401, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeighingServiceTest, HeldBillCodesReadInBothShapesAndAnUnknownMaterialIsRefused) {
  await(service.createWeighing(bill(), 1));
  EXPECT_EQ(await(service.getHoldBill()).value().codes.size(), 1);
  HttpRequest shape;
  shape.method = "POST";
  shape.path = QStringLiteral("/__sim/weighing/hold-bill-shape");
  // This switches the simulator to the other shape of the answer. The same bill must still be
  // counted once, so the reader has to accept both.
  shape.setJsonBody(Json{{"wrapped", true}});
  EXPECT_EQ(await(ApiClient::instance().http().send(std::move(shape))).statusCode, 200);
  EXPECT_EQ(await(service.getHoldBill()).value().codes.size(), 1) << "the codes inside \"data\"";
  Report unknown = bill();
  // Only the material is changed, so the 400 can be put down to it. The count of held bills
  // afterwards shows that nothing of the bill was stored.
  unknown.weighing->front()->vantoMaterialId = 999999;
  const Result<ReportCreateResponse> refused = await(service.createWeighing(unknown, 1));
  EXPECT_EQ(writeStatusOf(refused), 400);
  EXPECT_EQ(writeMessageOf(refused), QStringLiteral("MATERIAL_NOT_FOUND"));
  EXPECT_EQ(await(service.getHoldBill()).value().codes.size(), 1) << "a refused bill is not stored";
}

TEST(NumberFormat, PatternsOnTheOneRounding) {
  struct Row { double value; NumberPattern pattern; const char* text; };
  // 0.125 is exact in binary, so the half rounds up to 0.13. 2.675 is stored slightly below its
  // written value and becomes 2.67. GroupedUpTo2 drops zeros at the end, whereas Plain keeps one
  // decimal, as in 12.0.
  const Row rows[] = {{1234.5, NumberPattern::Grouped2, "1,234.50"}, {0.125, NumberPattern::Grouped2, "0.13"},
                      {2.675, NumberPattern::Grouped2, "2.67"},      {1234.5, NumberPattern::GroupedUpTo2, "1,234.5"},
                      {1234.0, NumberPattern::GroupedUpTo2, "1,234"}, {1234.5, NumberPattern::GroupedWhole, "1,235"},
                      {12.0, NumberPattern::Plain, "12.0"},          {1.257, NumberPattern::Plain, "1.26"},
                      {-1000000.0, NumberPattern::Grouped2, "-1,000,000.00"}};
  for (const Row& row : rows) EXPECT_EQ(formatNumber(row.value, row.pattern), QString::fromLatin1(row.text)) << row.text;
  EXPECT_EQ(shortestRealText(3.0), QStringLiteral("3.0"));
  EXPECT_EQ(shortestRealText(15.5), QStringLiteral("15.5"));
}

TEST(PricePerUnitStore, TextsRoundTripAndDamageIsTolerated) {
  // The text is a flat row of threes: material id, price, flag. This one reads as 12 at 15.5 in
  // force and 40 at 3.0 not in force, and writing it back must give the same text, including the
  // 3.0.
  const auto list = PricePerUnitModificationRepository::parse(QStringLiteral("12,15.5,1,40,3.0,0"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].materialId, 12);
  EXPECT_EQ(list[0].price, 15.5);
  EXPECT_TRUE(list[0].use);
  EXPECT_FALSE(list[1].use);
  EXPECT_EQ(PricePerUnitModificationRepository::format(list), QStringLiteral("12,15.5,1,40,3.0,0"));
  const auto short7 = PricePerUnitModificationRepository::parse(QStringLiteral("7,18.5"));
  ASSERT_EQ(short7.size(), 1);
  EXPECT_EQ(short7[0].price, 18.5);
  EXPECT_FALSE(short7[0].use) << "no flag: not in force";
  // Parts that are no numbers become 0, and the entry itself stays in the list. An empty text
  // gives no entry at all.
  const auto damaged = PricePerUnitModificationRepository::parse(QStringLiteral("x,abc,1"));
  ASSERT_EQ(damaged.size(), 1);
  EXPECT_EQ(damaged[0].materialId, 0);
  EXPECT_EQ(damaged[0].price, 0.0);
  EXPECT_TRUE(PricePerUnitModificationRepository::parse(QString()).isEmpty());

  // The store works on a container in a directory that is removed at the end of the test, so it
  // starts empty.
  QTemporaryDir dir;
  KeyValueContainer& container = KeyValueContainer::open(QStringLiteral("prices"), dir.path());
  PricePerUnitModificationRepository store(container);
  EXPECT_TRUE(store.get().isEmpty());
  EXPECT_TRUE(await(store.save({{7, 18.5, false}})));
  // The list is kept as one JSON string in the same comma form, with the flag false written as 0.
  EXPECT_EQ(*container.read(QString::fromLatin1(PricePerUnitModificationRepository::kKey)), Json("7,18.5,0"));
  EXPECT_EQ(store.get().size(), 1);
}

// The bytes at a picture's address, fetched as an image view does (no token); the status and content type.
struct Fetched {
  int status = 0;
  QByteArray type;
  QByteArray bytes;
};
Fetched fetch(const QString& address) {
  // A separate network manager is used so that none of the client's headers, such as token or
  // branch, go along with the request.
  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
  EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
  // The content is read before the reply is deleted. Status 0 would mean that no HTTP answer came.
  Fetched f{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
  delete reply;
  return f;
}

// A line's photos go up by its weighing ids; each answer's address serves the bytes as they were sent, on
// the simulator's own host. Before the line's weigh-out the photo is its weigh-in photo, after it the
// weigh-out photo, and the bill reads both back.
TEST_F(WeighingServiceTest, ALinePhotoIsServedAtItsAddressAndFiledAsTheWeighInThenTheWeighOutPhoto) {
  Report in = bill(1);
  // The bill is of type IN and its line has no second weight, so the server gives the line a
  // weigh-in id but no weigh-out id yet.
  in.weighingType = QStringLiteral("IN");
  in.weighing->front()->weighingOut.reset();
  const ReportCreateResponse created = await(service.createWeighing(in, 1)).value();
  ASSERT_TRUE(created.report && created.report->hasLines());
  const std::shared_ptr<Weighing> line = created.report->weighing->front();
  ASSERT_TRUE(line->weighingInId.has_value());
  EXPECT_FALSE(line->weighingOutId.has_value()) << "not weighed out yet";

  QTemporaryDir dir;
  // The bytes are read back from the file after encoding, because the server must return exactly
  // those. The two photos have different colours, so their bytes differ.
  const auto photo = [&dir](const char* name, QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return std::pair{path, file.readAll()};
  };
  const auto [inFile, inBytes] = photo("in.jpg", Qt::darkGreen);
  // The weighing id alone tells the server which weighing the photo belongs to. The call for the
  // weigh-out photo further down is the same with another id.
  const std::optional<UploadWeighingImageResponse> inAnswer = await(service.uploadWeighingImageById(inFile, *line->weighingInId));
  ASSERT_TRUE(inAnswer && inAnswer->url);
  const QString inUrl = *inAnswer->url;
  EXPECT_TRUE(inUrl.startsWith(baseUrl().toString() + QStringLiteral("/files/weighing/"))) << inUrl.toStdString();
  const Fetched got = fetch(inUrl);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.type, "image/jpeg");
  EXPECT_EQ(got.bytes, inBytes) << "the bytes as uploaded";

  // Weighed out: the next photo of the line is its weigh-out photo; the weigh-in photo stays.
  Report out = *created.report;
  // Setting transactionItemId marks the line as the stored one, so the edit weighs it out with
  // 200.0 instead of adding a new line.
  out.weighing->last()->transactionItemId = line->id;
  out.weighing->last()->weight = 200.0;
  const Result<ReportCreateResponse> weighedOutAnswer = await(service.editWeighing(out));
  ASSERT_EQ(writeStatusOf(weighedOutAnswer), 200) << writeMessageOf(weighedOutAnswer).toStdString();
  const ReportCreateResponse& weighedOut = weighedOutAnswer.value();
  ASSERT_TRUE(weighedOut.report && weighedOut.report->hasLines());
  const std::optional<qint64> outId = weighedOut.report->weighing->last()->weighingOutId;
  ASSERT_TRUE(outId.has_value());
  const auto [outFile, outBytes] = photo("out.jpg", Qt::darkRed);
  const std::optional<UploadWeighingImageResponse> outAnswer = await(service.uploadWeighingImageById(outFile, *outId));
  ASSERT_TRUE(outAnswer && outAnswer->url);
  // The weigh-out photo gets an address of its own, so it cannot overwrite the weigh-in photo.
  EXPECT_NE(*outAnswer->url, inUrl);
  EXPECT_EQ(fetch(*outAnswer->url).bytes, outBytes);
  const Json stored = sim().storage().queryRows("SELECT image_in, image_out, image FROM sim_bill_lines");
  // One row shows that the edit has not added a line. Both addresses stand on it, in separate
  // columns.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["image_in"], inUrl.toStdString());
  EXPECT_EQ(stored[0]["image_out"], outAnswer->url->toStdString());

  // Nothing else is served: another name of a stored photo, or none stored.
  QString other = inUrl;
  // The four characters after the last hyphen are replaced, which gives a well-formed address for
  // the same line under a name that was not handed out.
  other.replace(other.lastIndexOf(QLatin1Char('-')) + 1, 4, QStringLiteral("0000"));
  EXPECT_EQ(fetch(other).status, 404);
  EXPECT_EQ(fetch(baseUrl().toString() + QStringLiteral("/files/weighing/999-abc.jpg")).status, 404);
}

}  // namespace
}  // namespace vantora::test
