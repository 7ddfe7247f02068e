// The member-deposit calls against the simulator: what each answer shape reads as, the failure texts, the
// queries the calls send, and the writes that move a member's balance once.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/modules/deposit/deposit_fixture.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace vantora::test {
namespace {

using sim::Fault;

// What a failed read shows when there are no server words fit for the screen.
const QString kLoadFailed = QStringLiteral("โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง");
// The PIN the simulator accepts for an approval; the tests use 000000 as the wrong one.
const QString kManagerPin = QStringLiteral("135790");

// The text a call fails with (the one its screen shows); empty when it did not fail.
template <class T>
QString failure(QCoro::Task<Result<T>> task) {
  const Result<T> answer = await(std::move(task));
  // A failure with an empty message would look like a success here, so callers compare with the
  // exact text they expect.
  return answer ? QString() : answer.message();
}
// The value of a call that must not fail.
template <class T>
T ok(QCoro::Task<Result<T>> task) {
  Result<T> answer = await(std::move(task));
  // This goes first so that the report holds the failure's message before value() throws on the
  // next line.
  EXPECT_TRUE(answer) << answer.message().toStdString();
  return std::move(answer).value();  // a failure throws, and the case fails there
}

class DepositServiceTest : public DepositSimulatorTest {
 protected:
  // Serves `body` at the GET `path` instead of the simulator's own answer.
  void serve(const QString& path, const char* body, int status = 200) {
    // The body is parsed once and captured by value, because the handler runs after this function
    // has returned.
    const Json parsed = parseJson(std::string(body)).value();
    // Registering a path again replaces its handler, which lets a test serve one path several
    // times. The simulator's own answer does not come back within the test.
    sim().routes().get(path, [parsed, status](const sim::Call&) { return sim::jsonResponse(status, parsed); });
  }
  // `count` is the number of requests the fault hits. The client may send a request again after a
  // lost connection, so a test that wants the call itself to fail drops two.
  void fault(Fault::Kind kind, const QString& path, int status = 0, const QString& message = {}, int count = 1) {
    Fault f;
    f.kind = kind;
    f.path = path;
    f.status = status;
    f.message = message;
    f.count = count;
    sim().addFault(f);
  }
  // An ASSERT in a helper leaves the helper alone; the calling test goes on, with the failure
  // recorded.
  void control(const char* body) {
    ASSERT_EQ(await(ApiClient::instance().post(QStringLiteral("/__sim/deposit/controls"), parseJson(std::string(body)).value()))
                  .statusCode,
              200);
  }
  sim::Request lastCall(const QString& path) {
    const auto calls = sim().journalFor(path);
    // The expectation reports a path that was never called, and the empty request returned below
    // keeps last() from running on an empty list.
    EXPECT_FALSE(calls.isEmpty()) << path.toStdString();
    return calls.isEmpty() ? sim::Request{} : calls.last();
  }
  // -1 cannot be a row count, so a query that gives no number fails the comparison instead of
  // passing as zero.
  qint64 stored(const char* sql) { return sim().storage().queryInteger(sql).value_or(-1); }

  ScopedFakeClock clock;
};

TEST_F(DepositServiceTest, EachAnswerShapeReadsAsItsRecordOrFailsWithTheLoadText) {
  struct Case {
    const char* name;
    const char* path;
    const char* body;
    std::function<void(DepositService&)> check;  // runs the call and checks what it gave
  };
  // Builds a check that expects the load text. The inner lambda holds its own copy of `call`,
  // since it runs in the loop below, long after `fails` has returned.
  auto fails = [this](auto call) { return [this, call](DepositService& s) { EXPECT_EQ(failure(call(s)), kLoadFailed); }; };
  // The calls differ in how they take a body of the wrong shape: an object in place of the pending
  // list reads as an empty list, while the same for members or group summaries is a failure.
  const Case cases[] = {
      {"balance as text", "/kivra/deposit/balance", R"({"balance":"1250.50"})",
       [](DepositService& s) { EXPECT_DOUBLE_EQ(ok(s.getBalance(1)), 1250.5); }},
      {"balance null", "/kivra/deposit/balance", R"({"balance":null})", fails([](DepositService& s) { return s.getBalance(1); })},
      {"balance missing", "/kivra/deposit/balance", R"({"customerId":1})", fails([](DepositService& s) { return s.getBalance(1); })},
      {"balance in a list", "/kivra/deposit/balance", R"([1250.5])", fails([](DepositService& s) { return s.getBalance(1); })},
      {"pending with elements that are no records", "/kivra/deposit/pending", R"([{"id":1,"amount":10.5},"x",{"id":"abc"}])",
       [](DepositService& s) {
         const auto list = ok(s.getPending());
         // The text "x" is dropped because it is no record, but the object with the id "abc" stays
         // and reads with id 0.
         ASSERT_EQ(list.size(), 2);
         EXPECT_EQ(list[0].id, 1);
         EXPECT_EQ(list[1].id, 0);
       }},
      {"pending as an object", "/kivra/deposit/pending", R"({"id":1})",
       [](DepositService& s) { EXPECT_TRUE(ok(s.getPending()).isEmpty()); }},
      {"members as an object", "/kivra/deposit/members", R"({"customerId":1})",
       fails([](DepositService& s) { return s.getMembers(); })},
      {"a group whose count is text", "/kivra/deposit/group-summary",
       R"([{"groupName":"ก","memberCount":"3"},{"groupName":"ข","memberCount":2,"totalAmount":5}])",
       [](DepositService& s) {
         const auto groups = ok(s.getGroupSummaries(std::nullopt));
         // The strict count "3" fails the first group alone; the list goes on without it.
         ASSERT_EQ(groups.size(), 1);
         EXPECT_EQ(groups[0].groupName, QStringLiteral("ข"));
         EXPECT_DOUBLE_EQ(groups[0].totalCarbonKg, 0.0);
       }},
      {"group summary as an object", "/kivra/deposit/group-summary", R"({})",
       fails([](DepositService& s) { return s.getGroupSummaries(std::nullopt); })},
      {"approved dates in three forms", "/kivra/deposit/withdraw/approved",
       R"({"items":[{"id":1,"createdAt":1741996800000},{"id":2,"createdAt":"1741996800000"},)"
       R"({"id":3,"createdAt":"2025-03-15T07:00:00+07:00"},{"id":4,"createdAt":9000000000000000}],"total":"4","hasMore":"true"})",
       [](DepositService& s) {
         const DepositTransactionPage page = ok(s.getApproved(std::nullopt));
         // The fourth item's date lies past the reader's limit of 8640000000000000 and makes that
         // record throw. The total is the server's own number, read from the text "4", and is not
         // lowered to the three items that were kept.
         ASSERT_EQ(page.items.size(), 3) << "the date beyond any calendar drops its element alone";
         for (const auto& t : page.items) EXPECT_EQ(t.createdAt->toMSecsSinceEpoch(), 1741996800000) << t.id;
         EXPECT_EQ(page.total, 4);
         EXPECT_FALSE(page.hasMore) << "only the boolean true";
       }},
      {"approved as a list", "/kivra/deposit/withdraw/approved", R"([])",
       fails([](DepositService& s) { return s.getApproved(std::nullopt); })},
      {"stats as a list", "/kivra/deposit/stats", R"([])", fails([](DepositService& s) { return s.getStats(std::nullopt); })},
      {"stats with a count as real", "/kivra/deposit/stats", R"({"totalMembers":3.0})",
       fails([](DepositService& s) { return s.getStats(std::nullopt); })},
      {"a 2xx that carries a message", "/kivra/deposit/pending", R"({"message":"ร้านนี้ยังไม่เปิดระบบสมาชิก"})",
       [this](DepositService& s) { EXPECT_EQ(failure(s.getPending()), QStringLiteral("ร้านนี้ยังไม่เปิดระบบสมาชิก")); }},
      {"a setting of the wrong kind", "/kivra/deposit/setting", R"({"withdrawMinAmount":"50"})",
       [](DepositService& s) { EXPECT_DOUBLE_EQ(await(s.getSetting()).withdrawMinAmount, 0.0); }},
  };
  // The cases share one simulator, and each replaces the answer of its own path just before its
  // call. The trace puts the case's name into a failure's report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serve(QString::fromUtf8(c.path), c.body);
    c.check(service);
  }
}

TEST_F(DepositServiceTest, RefusalsAndLostAnswersFailWithTheirTexts) {
  // Each outcome of a read: the status, the answer's code, the text shown and the server's own text apart.
  struct Outcome {
    const char* name;
    std::optional<Fault> planned;
    ResultStatus status;
    std::optional<int> code;
    QString shown;
    std::optional<QString> server;
  };
  const QString pending = QStringLiteral("/kivra/deposit/pending");
  // Plans a fault without adding it, so that the table can hold it until its turn. `count` is 1
  // unless the case has to outlast a resend.
  const auto planned = [&](Fault::Kind kind, int status, const QString& message, int count = 1) {
    Fault f;
    f.kind = kind;
    f.path = pending;
    f.status = status;
    f.message = message;
    f.count = count;
    return std::optional<Fault>(f);
  };
  const QString denied = QStringLiteral("ไม่มีสิทธิ์ดูรายการถอน");
  const QString closed = QStringLiteral("ระบบปิดปรับปรุง");
  // Two texts are kept apart: the one for the screen and the server's own. A 403 shows the
  // server's words, while a 500 with the same words shows the load text and still keeps them in
  // serverMessage(). A 200 with a message counts as a bad body. The dropped case needs two faults
  // because the client sends the request once more, and it has no status code, as no answer came.
  const Outcome outcomes[] = {
      {"answered", std::nullopt, ResultStatus::Ok, 200, QString(), std::nullopt},
      {"403 in the server's words", planned(Fault::Kind::Status, 403, denied), ResultStatus::HttpStatus, 403, denied, denied},
      {"only a 403 shows the server's word", planned(Fault::Kind::Status, 500, denied), ResultStatus::HttpStatus, 500,
       kLoadFailed, denied},
      {"a 2xx that carries a message", planned(Fault::Kind::Status, 200, closed), ResultStatus::BadBody, 200, closed, closed},
      {"dropped", planned(Fault::Kind::Drop, 0, {}, 2), ResultStatus::NoAnswer, std::nullopt, kLoadFailed, std::nullopt},
      {"malformed", planned(Fault::Kind::Malformed, 0, {}), ResultStatus::BadBody, std::nullopt, kLoadFailed, std::nullopt},
  };
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.name);
    // A fault that was not used up would otherwise hit the next case.
    sim().clearFaults();
    if (o.planned) sim().addFault(*o.planned);
    const Result<QList<DepositTransaction>> answer = await(service.getPending());
    EXPECT_EQ(answer.status(), o.status);
    EXPECT_EQ(answer.statusCode(), o.code);
    // The message is asked for after a failure only; the answered case stands for it with an empty
    // text.
    EXPECT_EQ(answer ? QString() : answer.message(), o.shown);
    EXPECT_EQ(answer.serverMessage(), o.server);
    if (answer) EXPECT_EQ(answer.value().size(), 3);
  }
  sim().clearFaults();

  ApiClient::instance().setBranchId(9);  // not a branch of the shop: the simulator's own 403
  EXPECT_EQ(failure(service.getMembers()), QStringLiteral("branch 9 is not a branch of this account"));
  // The branch is set back, since the calls that follow need one that belongs to the shop.
  ApiClient::instance().setBranchId(1);

  const QString setting = QStringLiteral("/kivra/deposit/setting");
  // The real minimum of 50 is read first, so the 0 in the loop below can only come from the
  // fallback.
  EXPECT_DOUBLE_EQ(await(service.getSetting()).withdrawMinAmount, 50.0);
  for (const Fault::Kind kind : {Fault::Kind::Status, Fault::Kind::Malformed, Fault::Kind::NonJson}) {
    // Two faults, so that a second request would not reach the real setting either; what is left
    // of them is cleared at the end of each round.
    fault(kind, setting, 0, {}, 2);
    const DepositSetting none = await(service.getSetting());
    // getSetting returns a plain record with no Result around it, so a failed read can be seen
    // only as the defaults: no minimum and not enabled.
    EXPECT_DOUBLE_EQ(none.withdrawMinAmount, 0.0);
    EXPECT_FALSE(none.enabled);
    sim().clearFaults();
  }
  // This has to stay last in the test, because from here on no call reaches the simulator. SetUp
  // points the client back for the next test.
  ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:1")));  // nothing listens there
  EXPECT_DOUBLE_EQ(await(service.getSetting()).withdrawMinAmount, 0.0);
  EXPECT_EQ(failure(service.getMembers()), kLoadFailed);
}

TEST_F(DepositServiceTest, TheCallsSendTheirQueriesAndPaths) {
  // The items are joined in the order they were sent, so the comparisons below check the order as
  // well as the values.
  auto query = [this](const QString& path) {
    QStringList items;
    for (const auto& [k, v] : lastCall(path).query) items << k + QLatin1Char('=') + v;
    return items.join(QLatin1Char('&'));
  };
  const QString approvedPath = QStringLiteral("/kivra/deposit/withdraw/approved");
  (void)ok(service.getApproved(std::nullopt, 2));
  // Without a date neither from nor to is sent, and the page size is 50.
  EXPECT_EQ(query(approvedPath), QStringLiteral("page=2&size=50"));
  (void)ok(service.getApproved(QDate(2025, 3, 15)));
  // The day runs from local midnight to the last millisecond before the next one, both ends
  // included.
  const qint64 from = QDateTime(QDate(2025, 3, 15), QTime(0, 0)).toMSecsSinceEpoch();
  const qint64 to = QDateTime(QDate(2025, 3, 16), QTime(0, 0)).toMSecsSinceEpoch() - 1;
  EXPECT_EQ(query(approvedPath), QStringLiteral("from=%1&to=%2&page=0&size=50").arg(from).arg(to));
  (void)ok(service.getApproved(QDate(2025, 3, 31)));
  // 31 March needs 1 April as its end. Going by the calendar also holds on days that are not 24
  // hours long, where adding a fixed span would miss midnight.
  EXPECT_EQ(lastCall(approvedPath).queryValue(QStringLiteral("to")).toLongLong(),
            QDateTime(QDate(2025, 4, 1), QTime(0, 0)).toMSecsSinceEpoch() - 1)
      << "the next day by the calendar";

  (void)ok(service.getStats(QDate(2024, 2, 17)));
  // Any day stands for its whole month: 17 February 2024 gives the 1st to the 29th in a leap year,
  // and 3 February 2025 below ends on the 28th.
  EXPECT_EQ(query(QStringLiteral("/kivra/deposit/stats")), QStringLiteral("dateFrom=2024-02-01&dateTo=2024-02-29"));
  (void)ok(service.getStats(std::nullopt));
  EXPECT_EQ(query(QStringLiteral("/kivra/deposit/stats")), QString());
  (void)ok(service.getGroupSummaries(QDate(2025, 2, 3)));
  EXPECT_EQ(query(QStringLiteral("/kivra/deposit/group-summary")), QStringLiteral("dateFrom=2025-02-01&dateTo=2025-02-28"));

  EXPECT_EQ(failure(service.getMemberDetail(42)), kLoadFailed) << "no such member";
  // The member's id travels in the path, whereas the balance call below sends it as a query item.
  EXPECT_EQ(lastCall(QStringLiteral("/kivra/deposit/members/42")).method, QByteArray("GET"));
  (void)ok(service.getBalance(3));
  EXPECT_EQ(query(QStringLiteral("/kivra/deposit/balance")), QStringLiteral("customerId=3"));
  // The header must equal the token source's text exactly, with nothing added by the service.
  EXPECT_EQ(lastCall(QStringLiteral("/kivra/deposit/balance")).header("Authorization"), tokens.token->toUtf8());
}

TEST_F(DepositServiceTest, TheDemoShopsMembersGroupsAndMonthsReadWhole) {
  const auto members = ok(service.getMembers());
  ASSERT_EQ(members.size(), 3);
  EXPECT_EQ(members[0].customerName, QStringLiteral("นายสมศักดิ์ เก็บของ"));
  EXPECT_EQ(members[0].groupName, QStringLiteral("กลุ่มชุมชนวัดใหม่"));
  // A date without a time reads as local midnight, so the expected value is built the same way.
  EXPECT_EQ(members[0].lastSaleDate, QDate(2024, 2, 10).startOfDay()) << "an ISO date";
  const DepositMember detail = ok(service.getMemberDetail(1));
  EXPECT_DOUBLE_EQ(detail.balance, 1250.5);
  ASSERT_TRUE(detail.recentSales);
  ASSERT_EQ(detail.recentSales->size(), 1);
  EXPECT_DOUBLE_EQ(detail.recentSales->at(0).amount, 124.0);

  // February 2024: two of the three members sold something, and their ids are listed in order.
  const DepositStats feb = ok(service.getStats(QDate(2024, 2, 1)));
  EXPECT_EQ(feb.totalMembers, 3);
  EXPECT_EQ(feb.soldMembers, 2);
  EXPECT_EQ(feb.soldCustomerIds, (QList<qint64>{1, 2}));
  EXPECT_DOUBLE_EQ(feb.totalBuyAmount, 166.5);
  // The balance is the sum over all three members and not just those who sold: 1250.5 + 80 + 12500
  // = 13830.5.
  EXPECT_DOUBLE_EQ(feb.depositBalance, 13830.5);
  ASSERT_EQ(feb.wasteSummary.size(), 2);
  EXPECT_EQ(feb.wasteSummary[0].name, QStringLiteral("กระดาษลัง"));
  EXPECT_DOUBLE_EQ(feb.wasteSummary[0].weightKg, 30.0);
  const auto groups = ok(service.getGroupSummaries(QDate(2024, 2, 1)));
  // A group without a sale in the month is still listed, with a total of zero, and the first
  // group's 166.5 is the whole month's amount.
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].memberCount, 2);
  EXPECT_DOUBLE_EQ(groups[0].totalAmount, 166.5);
  EXPECT_DOUBLE_EQ(groups[1].totalAmount, 0.0) << "no sale of the second group that month";
  EXPECT_EQ(ok(service.getStats(std::nullopt)).soldMembers, 3) << "every month";

  // Switched on after the regular checks, because it adds odd elements to the simulator's lists
  // from here on.
  control(R"({"oddElements":true})");
  EXPECT_EQ(ok(service.getPending()).size(), 4) << "the three requests and the odd object; the rest dropped";
  // Three members and the odd object, which reads as a record with defaults just as it does among
  // the pending requests.
  EXPECT_EQ(ok(service.getMembers()).size(), 4);
  EXPECT_EQ(ok(service.getGroupSummaries(std::nullopt)).size(), 2) << "the group counted in text is dropped";
}

TEST_F(DepositServiceTest, AnApprovalTakesTheManagersPinAndLowersTheBalanceOnce) {
  const auto pending = ok(service.getPending());
  ASSERT_EQ(pending.size(), 3);
  double sum = 0;
  for (const auto& t : pending) sum += t.amount;
  EXPECT_DOUBLE_EQ(sum, 1350.5);
  const DepositTransaction request = pending[0];
  EXPECT_EQ(request.customerId, 1);

  // The wrong PIN is tried first, while the request is still open; the balance check below shows
  // that the refusal moved no money.
  const Result<DepositTransaction> wrongPin = await(service.approve(request.id, QStringLiteral("000000")));
  // An approval's refusal gets the status appended in brackets for the screen, so the two texts
  // differ here.
  EXPECT_EQ(wrongPin.message(), QStringLiteral("รหัสผ่านไม่ถูกต้อง (400)")) << "the screen's text names the status";
  EXPECT_EQ(wrongPin.serverMessage(), QStringLiteral("รหัสผ่านไม่ถูกต้อง")) << "the server's own text apart";
  EXPECT_EQ(wrongPin.status(), ResultStatus::HttpStatus);
  EXPECT_DOUBLE_EQ(ok(service.getBalance(1)), 1250.5);

  // The answer is lost after the server stored the approval; Qt sends the request again, which is refused.
  fault(Fault::Kind::DropAfter, QStringLiteral("/kivra/deposit/withdraw/approve"));
  // The caller sees a failure although the approval was stored: the first request did the work and
  // lost its answer, and the second found the request already settled.
  EXPECT_EQ(failure(service.approve(request.id, kManagerPin)), QStringLiteral("รายการนี้ดำเนินการไปแล้ว (400)"));
  // One request with the wrong PIN, one whose answer was lost, and its resend.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/deposit/withdraw/approve")).size(), 3);
  // 1250.5 less the request's 300.5; a second deduction by the resend would have left 649.5.
  EXPECT_EQ(ok(service.getBalance(1)), 950.0) << "lowered once";
  EXPECT_EQ(ok(service.getPending()).size(), 2);
  // The stored approval appears in the day's list with its new balance, its reference and its
  // time, although the call that made it reported a failure.
  const DepositTransactionPage today = ok(service.getApproved(QDateTime::currentDateTime().date()));
  ASSERT_EQ(today.items.size(), 1);
  EXPECT_EQ(today.items[0].id, request.id);
  EXPECT_EQ(today.items[0].balanceAfter, 950.0);
  EXPECT_TRUE(today.items[0].refNum && today.items[0].approvedAt);
  EXPECT_EQ(failure(service.approve(request.id, kManagerPin)), QStringLiteral("รายการนี้ดำเนินการไปแล้ว (400)"));

  // The other request is still open and goes through with the same PIN, so the refusals above
  // belonged to the first request alone.
  const DepositTransaction second = ok(service.approve(pending[1].id, kManagerPin));
  EXPECT_EQ(second.status, QStringLiteral("APPROVED"));
  EXPECT_DOUBLE_EQ(*second.balanceAfter, 30.0);
  // The body is compared as text, which fixes the order of its fields and the id as a number, not
  // a string.
  EXPECT_EQ(dumpJson(*lastCall(QStringLiteral("/kivra/deposit/withdraw/approve")).json()),
            QStringLiteral(R"({"transactionId":%1,"passcode":"135790"})").arg(pending[1].id).toStdString());
}

TEST_F(DepositServiceTest, ARejectionSendsItsReasonOrNull) {
  const auto pending = ok(service.getPending());
  ASSERT_EQ(pending.size(), 3);
  // A reason of blanks alone counts as none and is sent as null, not as three spaces.
  ok(service.reject(pending[0].id, QStringLiteral("   ")));
  EXPECT_EQ(dumpJson(*lastCall(QStringLiteral("/kivra/deposit/withdraw/reject")).json()),
            QStringLiteral(R"({"transactionId":%1,"note":null})").arg(pending[0].id).toStdString());
  ok(service.reject(pending[1].id, QStringLiteral("ยอดไม่ตรง")));
  EXPECT_EQ(dumpJson(*lastCall(QStringLiteral("/kivra/deposit/withdraw/reject")).json()),
            QStringLiteral(R"({"transactionId":%1,"note":"ยอดไม่ตรง"})").arg(pending[1].id).toStdString());
  EXPECT_EQ(ok(service.getPending()).size(), 1);
  // A rejection shows the server's words without the status in brackets, unlike an approval.
  // Nothing is stored a second time.
  EXPECT_EQ(failure(service.reject(pending[0].id, std::nullopt)), QStringLiteral("รายการนี้ดำเนินการไปแล้ว"));
  // The fault carries no message of its own, so the text comes from the status 500 itself.
  fault(Fault::Kind::Status, QStringLiteral("/kivra/deposit/withdraw/reject"), 500, QString());
  EXPECT_EQ(failure(service.reject(pending[2].id, std::nullopt)), QStringLiteral("Internal Server Error"))
      << "the refusal's own message";
  // Two drops, one for the request and one for its resend; with no answer at all the service falls
  // back on its own text.
  fault(Fault::Kind::Drop, QStringLiteral("/kivra/deposit/withdraw/reject"), 0, {}, 2);
  EXPECT_EQ(failure(service.reject(pending[2].id, std::nullopt)), QStringLiteral("ทำรายการไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
  serve(QStringLiteral("/kivra/deposit/pending"), "[]");
  // A 200 is not enough for a rejection to count: the answer must carry the id. The route is
  // replaced last, as no real rejection can follow it.
  sim().routes().post(QStringLiteral("/kivra/deposit/withdraw/reject"),
                      [](const sim::Call&) { return sim::jsonResponse(200, Json::object()); });
  EXPECT_EQ(failure(service.reject(pending[2].id, std::nullopt)), QStringLiteral("ทำรายการไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"))
      << "an answer without id";
}

TEST_F(DepositServiceTest, AStaffWithdrawalSendsItsBodyInOrderAndPaysOnceForItsKey) {
  const QString key = QStringLiteral("2d3c8f55-6b9e-4c1e-9a53-5b7fcbc1a001");
  // Member 3 starts with 12500, so this first payment leaves 12400.
  const DepositTransaction paid = ok(service.staffWithdraw(3, 100.0, QStringLiteral("iVBORw0KGgo="), std::nullopt, key));
  EXPECT_GT(paid.id, 0);
  EXPECT_DOUBLE_EQ(paid.amount, 100.0);
  EXPECT_EQ(paid.balanceAfter, 12400.0);
  const sim::Request sent = lastCall(QStringLiteral("/kivra/deposit/withdraw/staff"));
  // The raw bytes are compared, so the order of the fields, the amount written as 100.0 and a note
  // that is sent as null rather than left out are all fixed here.
  EXPECT_EQ(sent.body, QByteArray(R"({"customerId":3,"amount":100.0,"staffSignature":"iVBORw0KGgo=","note":null})"));
  // The key travels as a header and is no part of the body, so a retry repeats the body unchanged.
  EXPECT_EQ(sent.header("Idempotency-Key"), key.toUtf8());

  // The answer of a second withdrawal is lost after it was stored; the resend with its key pays nothing again.
  const QString second = QStringLiteral("2d3c8f55-6b9e-4c1e-9a53-5b7fcbc1a002");
  fault(Fault::Kind::DropAfter, QStringLiteral("/kivra/deposit/withdraw/staff"));
  // Unlike the approval above, the resend succeeds: the server knows the key and answers with the
  // withdrawal it has already stored.
  const DepositTransaction resent =
      ok(service.staffWithdraw(3, 250.25, QStringLiteral("iVBORw0KGgo="), QStringLiteral("ค่าน้ำ"), second));
  // One request for the first withdrawal and two for the second.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/deposit/withdraw/staff")).size(), 3) << "the client sent it again";
  EXPECT_EQ(resent.staffNote, QStringLiteral("ค่าน้ำ"));
  // A new call with the old key, as when a user submits again, gives back the same transaction.
  const DepositTransaction retried =
      ok(service.staffWithdraw(3, 250.25, QStringLiteral("iVBORw0KGgo="), QStringLiteral("ค่าน้ำ"), second));
  EXPECT_EQ(retried.id, resent.id) << "a retry of the same submission";
  // Four requests have been sent by now, yet two rows are stored, one for each key.
  EXPECT_EQ(stored("SELECT COUNT(*) FROM sim_deposit_transactions WHERE source = 'STAFF'"), 2);
  EXPECT_DOUBLE_EQ(ok(service.getBalance(3)), 12500.0 - 100.0 - 250.25);

  struct Refused {
    qint64 customer;
    double amount;
    const char* signature;
    QString text;
  };
  // Member 2 holds 80 and the minimum is 50, so 81 is more than the balance and 20 is too little.
  // The amount of 80 would pass and fails for its empty signature. Member 42 does not exist; the
  // amount of 10 is below the minimum too, but the unknown member is what gets reported. An
  // error's status is part of its text, 404 as well as 400.
  const Refused refused[] = {
      {2, 81.0, "sig", QStringLiteral("ยอดเงินที่ถอนมากกว่ายอดคงเหลือ (400)")},
      {2, 20.0, "sig", QStringLiteral("ยอดถอนขั้นต่ำ 50.00 บาท (400)")},
      {2, 80.0, "", QStringLiteral("กรุณาเซ็นลายเซ็นผู้ถอน (400)")},
      {42, 10.0, "sig", QStringLiteral("ไม่พบสมาชิก (404)")},
  };
  for (const Refused& r : refused)
    EXPECT_EQ(failure(service.staffWithdraw(r.customer, r.amount, QString::fromUtf8(r.signature), std::nullopt, QString())), r.text);
  // The refusals above took nothing, so the full 80 is still there and the balance ends at exactly
  // zero.
  EXPECT_EQ(ok(service.staffWithdraw(2, 80.0, QStringLiteral("sig"), std::nullopt, QString())).balanceAfter, 0.0)
      << "below the minimum, the whole balance may go";

  // Replaced after the checks on stored rows and balances, since this handler stores nothing.
  sim().routes().post(QStringLiteral("/kivra/deposit/withdraw/staff"),
                      [](const sim::Call&) { return sim::jsonResponse(200, Json::object()); });
  // The amount of 10 is below the real minimum, but the new handler accepts anything. The call
  // fails because a 200 without an id is not taken as a payment.
  EXPECT_EQ(failure(service.staffWithdraw(1, 10.0, QStringLiteral("sig"), std::nullopt, QString())), QStringLiteral("ถอนไม่สำเร็จ"));
  sim().routes().post(QStringLiteral("/kivra/deposit/withdraw/approve"),
                      [](const sim::Call&) { return sim::messageResponse(200, QStringLiteral("ปิดระบบชั่วคราว")); });
  // A message in a 200 answer is a failure shown in the server's words, with no status in brackets
  // as a refused approval would have.
  EXPECT_EQ(failure(service.approve(1, kManagerPin)), QStringLiteral("ปิดระบบชั่วคราว"));
}

}  // namespace
}  // namespace vantora::test
