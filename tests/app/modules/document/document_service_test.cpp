// The document calls against the simulator: paths, queries, headers and bodies as they arrive, the round
// trips of the stored documents, and each call's failure value under every fault.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/document/services/document_service.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <QTcpServer>

#include <functional>

namespace vantora::test {
namespace {

using sim::Fault;

// Must stay 1: the header check and the rows inserted straight into the simulator's tables spell
// the branch out as a literal.
constexpr qint64 kBranch = 1;

// Tests for the dash first, because a dash is also a present number and would otherwise be
// reported as "number".
QString summary(const DocumentNumberResultModel& m) {
  if (m.documentId == QStringLiteral("-")) return QStringLiteral("dash");
  if (m.documentId) return QStringLiteral("number");
  return QStringLiteral("refused:") + m.message.value_or(QStringLiteral("?"));
}
// Keeps a missing message, an empty one and a text apart, since an absent optional and an empty
// string are different answers.
QString summary(const ApiResponse& r) {
  return QStringLiteral("status:%1 message:%2")
      .arg(r.statusCode ? QString::number(*r.statusCode) : QStringLiteral("none"),
           r.message() ? (r.message()->isEmpty() ? QStringLiteral("empty") : QStringLiteral("text")) : QStringLiteral("none"));
}
// Only the size goes into the text; the elements are not compared.
template <typename T>
QString summary(const QList<T>& list) { return QStringLiteral("n:%1").arg(list.size()); }
QString summary(const DocumentVatListResultModel& m) { return m.data ? QStringLiteral("page") : QStringLiteral("empty"); }
QString summary(const UploadImageResponse& r) { return r.url ? QStringLiteral("url") : QStringLiteral("no url"); }
QString summary(const ScanReceiptResult&) { return QStringLiteral("scanned"); }
// A failure: its status, the answer's code and the server's own text.
template <typename T>
QString summary(const Result<T>& r) {
  // Picks the overload for the value's type. A call with a new result type needs its own summary
  // declared above this template, where the lookup can find it.
  if (r) return summary(r.value());
  return QStringLiteral("%1 code:%2 server:%3")
      .arg(QString::fromLatin1(resultStatusName(r.status())),
           r.statusCode() ? QString::number(*r.statusCode()) : QStringLiteral("none"),
           r.serverMessage().value_or(QStringLiteral("none")));
}

// The value of a call that must not fail.
template <class T>
T ok(QCoro::Task<Result<T>> task) {
  // The task is moved in, as a coroutine task has one owner, and await gives back its finished
  // result.
  Result<T> answer = await(std::move(task));
  EXPECT_TRUE(answer) << answer.message().toStdString();
  return std::move(answer).value();  // a failure throws, and the case fails there
}

// Runs the real service and HTTP client against the simulator. The client is one shared instance
// for the whole process, so what a test sets on it has to be cleared around each test.
class DocumentServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    // Goes first, because the address given to the client below is that of the simulator.
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    // Drops any default branch and authorization, so that the headers seen by the simulator are
    // the ones the call itself sets.
    ApiClient::instance().unsetBranchId();
    ApiClient::instance().unsetAuthorization();
    tokens.token = demoToken();
    ASSERT_TRUE(dir.isValid());
    // The upper-case extension is on purpose: the scan test checks that the content type does not
    // depend on case.
    image = dir.filePath(QStringLiteral("a.PNG"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The PNG signature followed by plain text: enough for an upload, but not a picture that could
    // be decoded.
    file.write("\x89PNG\r\n\x1a\nfake");
  }
  void TearDown() override {
    // The shared client is cleaned before the base class tears down its part, the reverse of the
    // order in SetUp.
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  // A price with the VAT inside: 107 paid by the user is 100 of value plus 7 of VAT at 7 percent.
  // It is dated today so that the history of today() finds it.
  DocumentExpenseRequestModel expense(const QString& number) {
    DocumentExpenseRequestModel m;
    m.documentDate = QDate::currentDate().toString(Qt::ISODate);
    m.documentId = number;
    ExpenseItem item;
    item.amount = 1;
    item.name = QStringLiteral("น้ำมัน");
    item.unitPriceByUser = 107;
    item.value = 100;
    item.vatRate = 7;
    m.expenseItem = {item};
    m.type = QStringLiteral("PAYMENT_VOCHER");
    m.vatAmount = 7;
    m.vatType = QStringLiteral("INCLUDED_VAT");
    return m;
  }
  // A price with the VAT on top: 2 at 10 gives 20, and 7 percent of that is the 1.4 set below.
  DocumentVatRequestModel vat(const QString& number) {
    DocumentVatRequestModel m;
    m.documentDate = QDate::currentDate().toString(Qt::ISODate);
    m.documentId = number;
    m.type = QStringLiteral("INVOICE_VAT");
    m.vatType = QStringLiteral("NOT_INCLUDE_VAT");
    VatItem item;
    item.amount = 2;
    item.name = QStringLiteral("เหล็ก");
    item.price = 10;
    item.value = 20;
    item.vatRate = 7;
    m.vatItem = {item};
    m.vatAmount = 1.4;
    m.totalValueBeforeVat = 20;
    return m;
  }
  QString today() const { return QDate::currentDate().toString(Qt::ISODate); }
  // Gives the newest request on a path. The journal list is a local, so the request is copied into
  // a member and the reference points there. The next call overwrites it: finish reading one
  // request before asking for another.
  const sim::Request& last(const QString& path) {
    const auto found = sim().journalFor(path);
    // Throws since there is no request to refer to; the exception fails the test with the path in
    // its text.
    if (found.isEmpty()) throw std::runtime_error("no request on " + path.toStdString());
    lastRequest = found.last();
    return lastRequest;
  }

  // Lets a test move the client's time forward by hand instead of waiting out a time-out.
  ScopedFakeClock clock;
  FixedTokenSource tokens;
  // Members are built in the order they are declared, so the token source must stay above the
  // service that is constructed with it.
  DocumentService service{tokens, ApiClient::instance()};
  QTemporaryDir dir;
  QString image;
  sim::Request lastRequest;
};

TEST_F(DocumentServiceTest, StoredDocumentsComeBackInTheirDaysHistoryAndTakeTheNextNumber) {
  // Runs one expense through its whole life: number, store, read, edit, delete. Each step uses
  // what the one before it returned.
  const DocumentNumberResultModel first = ok(service.getDocumentNumber(kBranch, QStringLiteral("PV")));
  ASSERT_TRUE(first.documentId);
  EXPECT_TRUE(first.documentId->startsWith(QStringLiteral("PV")));
  EXPECT_EQ(ok(service.createDocumentExpense(expense(*first.documentId), kBranch)).statusCode, 200);
  const DocumentNumberResultModel second = ok(service.getDocumentNumber(kBranch, QStringLiteral("PV")));
  EXPECT_NE(second.documentId, first.documentId) << "one more per stored document";
  // Sends the number that is already stored. It uses await and not ok(), because here the failure
  // is the expected result.
  const Result<ApiResponse> taken = await(service.createDocumentExpense(expense(*first.documentId), kBranch));
  EXPECT_EQ(taken.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(taken.statusCode(), 400);
  EXPECT_EQ(taken.serverMessage(), QStringLiteral("DOCUMENT_ID_ALREADY_EXISTS"));

  const QList<ExpenseHistoryData> day = ok(service.getDocumentExpenseHistory(kBranch, today()));
  ASSERT_EQ(day.size(), 1);
  EXPECT_EQ(day[0].documentId, *first.documentId);
  ASSERT_EQ(day[0].expenseItem.size(), 1);
  EXPECT_EQ(day[0].expenseItem[0].name, QStringLiteral("น้ำมัน"));

  DocumentExpenseEditModel edit;
  // The edit names the stored record by the id read back from the history; the id is not known
  // when the document is created.
  edit.id = day[0].id;
  edit.documentId = day[0].documentId;
  edit.customerName = QStringLiteral("ร้านใหม่");
  edit.vatType = QStringLiteral("INCLUDED_VAT");
  EXPECT_EQ(ok(service.editDocumentExpense(edit, kBranch)).statusCode, 200);
  // Reads the day again, so the new name is shown to be stored and not just accepted.
  EXPECT_EQ(ok(service.getDocumentExpenseHistory(kBranch, today()))[0].customerName, QStringLiteral("ร้านใหม่"));

  EXPECT_EQ(ok(service.deleteExpenseHistory(kBranch, QString::number(day[0].id))).statusCode, 200);
  EXPECT_TRUE(ok(service.getDocumentExpenseHistory(kBranch, today())).isEmpty());
}

TEST_F(DocumentServiceTest, VatDocumentsMarkTheirBillLinesAndTakeAReceipt) {
  ASSERT_EQ(ok(service.createDocumentVat(vat(QStringLiteral("IT0001")), kBranch)).statusCode, 200);
  const QList<DocumentVatHistoryResultModel> day = ok(service.getDocumentVatHistory(kBranch, today()));
  ASSERT_EQ(day.size(), 1);
  EXPECT_EQ(day[0].isReceive, false);
  ASSERT_TRUE(day[0].vatDocumentItems);
  EXPECT_EQ(day[0].vatDocumentItems->size(), 1);

  DocumentReceiveModel receipt;
  receipt.documentDate = today();
  receipt.receiveId = QStringLiteral("RT0001");
  // The receipt and the note below both point at the stored invoice through its id.
  receipt.vatDocumentId = *day[0].id;
  EXPECT_EQ(ok(service.createReceipt(receipt, kBranch)).statusCode, 200);
  EXPECT_EQ(ok(service.getDocumentVatHistory(kBranch, today()))[0].isReceive, true);
  // The test sets no createdAt on the receipt, so finding it in the body shows that it is filled
  // in on the way out.
  const Json sent = *last(QStringLiteral("/kivra/vatDocument/receive")).json();
  EXPECT_TRUE(sent.contains("createdAt"));

  DocumentVatAdjRequestModel note;
  note.documentDate = today();
  note.documentId = QStringLiteral("CT0001");
  note.type = QStringLiteral("CREDIT_NOTE_TAX");
  note.vatDocumentId = *day[0].id;
  EXPECT_EQ(ok(service.createDocumentVatAdj(note, kBranch)).statusCode, 200);
  // Two entries are the invoice and its note: the receipt marked the invoice and did not add an
  // entry of its own.
  EXPECT_EQ(ok(service.getDocumentVatHistory(kBranch, today())).size(), 2);

  EXPECT_EQ(ok(service.deleteVatHistory(kBranch, QString::number(*day[0].id))).statusCode, 200);
  // Deleting the invoice removes one entry and leaves the note standing.
  EXPECT_EQ(ok(service.getDocumentVatHistory(kBranch, today())).size(), 1);
}

TEST_F(DocumentServiceTest, BillLinesOnAVatDocumentComeBackMarked) {
  // 01:00 UTC of today: the same day on this machine's clock and in the shop's time, by which the list groups.
  const qint64 now = QDateTime(QDate::currentDate(), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
  // Written straight into the simulator's storage, the bill before the line that names it. Each
  // statement must report one changed row, so a failed insert stops the test here.
  ASSERT_EQ(sim().storage().execute("INSERT INTO sim_bills (id, account_id, branch_id, code, type, weight_type, round_off,"
                                    " created_at, body) VALUES (900, 1, 1, 'B-900', 'BUY', 'MANUAL', 0, ?, '{}')",
                                    {now}),
            1);
  ASSERT_EQ(sim().storage().execute("INSERT INTO sim_bill_lines (id, bill_id, position, vanto_material_id, price, weight, body)"
                                    " VALUES (9001, 900, 0, 101, 15.0, 2.0, '{}')"),
            1);
  // Walks down the optional layers of the answer, page, bills and lines, and gives nothing as soon
  // as one is missing or empty. It looks at the first bill's first line, which is enough for the
  // single bill inserted above.
  const auto lineOf = [](const DocumentVatListResultModel& page) -> std::optional<WeighingItemResponseList> {
    if (!page.data || !page.data->content || page.data->content->isEmpty()) return std::nullopt;
    const auto& bills = page.data->content->at(0).weighingResponseList;
    if (!bills || bills->isEmpty() || !bills->at(0).weighingItemResponseList) return std::nullopt;
    return bills->at(0).weighingItemResponseList->at(0);
  };
  const auto before = lineOf(ok(service.getDocumentVatList(QString(), kBranch, today(), today())));
  ASSERT_TRUE(before);
  EXPECT_EQ(before->id, 9001);
  EXPECT_EQ(before->price, 15.0);
  EXPECT_EQ(before->hasTaxDocument, false);

  DocumentVatRequestModel document = vat(QStringLiteral("IT0003"));
  // This id ties the document to the bill line; it is the 9001 inserted above, and the mark
  // checked below follows from it.
  document.vatItem[0].weighingTransactionItemId = 9001;
  ASSERT_EQ(ok(service.createDocumentVat(document, kBranch)).statusCode, 200);
  // Searches by the bill's code this time, while the first read passed an empty keyword.
  const auto after = lineOf(ok(service.getDocumentVatList(QStringLiteral("B-900"), kBranch, today(), today())));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->hasTaxDocument, true);
}

TEST_F(DocumentServiceTest, OneUnreadableDocumentFailsTheDay) {
  ASSERT_EQ(ok(service.createDocumentExpense(expense(QStringLiteral("PV0001")), kBranch)).statusCode, 200);
  ASSERT_EQ(ok(service.createDocumentExpense(expense(QStringLiteral("PV0002")), kBranch)).statusCode, 200);
  ASSERT_EQ(ok(service.getDocumentExpenseHistory(kBranch, today())).size(), 2);
  // The stored day as the server gives it, with the second document's line note made null.
  const auto answer = sim().routes().find("GET", QStringLiteral("/kivra/expenseDocument/history"));
  ASSERT_NE(answer.route, nullptr);
  // Copied before the route is registered again, so the new handler can still call the stored one
  // for the real answer.
  const sim::Handler stored = answer.route->handler;
  sim().routes().get(QStringLiteral("/kivra/expenseDocument/history"), [stored](const sim::Call& call) {
    sim::Response r = stored(call);
    Json body = *parseJson(r.body);
    // Index 1 is the second of the two documents. The first stays readable, which is what shows
    // that a single bad entry is enough to fail the list.
    body[1]["expenseItem"][0]["note"] = nullptr;
    return sim::jsonResponse(200, body);
  });
  const Result<QList<ExpenseHistoryData>> unreadable = await(service.getDocumentExpenseHistory(kBranch, today()));
  EXPECT_EQ(unreadable.status(), ResultStatus::BadBody) << "the day fails whole: no half of it shows";
}

TEST_F(DocumentServiceTest, EveryCallCarriesItsOwnHeadersAndLeavesNoneBehind) {
  // A default of 5 against a call for branch 1: the header check below would show 5 if the default
  // won over the call's own value.
  ApiClient::instance().setBranchId(5);  // another module's default: each document call names its own
  (void)await(service.getDocumentNumber(kBranch, QStringLiteral("CR")));
  const sim::Request& number = last(QStringLiteral("/kivra/expenseDocument/CR"));
  EXPECT_EQ(number.header("Authorization"), tokens.token->toUtf8());
  EXPECT_EQ(number.header("branchId"), "1");
  // Cleared here because the last check of this test expects a request without any branch header.
  ApiClient::instance().unsetBranchId();

  (void)await(service.getDocumentVatList(QStringLiteral("ก & ข"), kBranch, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-15")));
  const sim::Request& list = last(QStringLiteral("/kivra/weighing/getAllTransaction"));
  // The keyword holds a space, an ampersand and a Thai letter. An ampersand sent unescaped would
  // split the query in two, so getting it back whole shows that it was encoded. The list
  // comparison also fixes the order of the parameters.
  const sim::QueryList expected{{QStringLiteral("keyword"), QStringLiteral("ก & ข")},
                                {QStringLiteral("size"), QStringLiteral("60")},
                                {QStringLiteral("dateFrom"), QStringLiteral("2026-01-01")},
                                {QStringLiteral("dateTo"), QStringLiteral("2026-01-15")}};
  EXPECT_EQ(list.query, expected);

  (void)await(service.getDocumentVatHistory(kBranch, QStringLiteral("2026-01-15")));
  const sim::Request& history = last(QStringLiteral("/kivra/vatDocument/history"));
  // The history call sends its branch in the query, where the number call above sent it as a
  // header.
  EXPECT_EQ(history.queryValue(QStringLiteral("branchId")), QStringLiteral("1"));
  EXPECT_EQ(history.queryValue(QStringLiteral("date")), QStringLiteral("2026-01-15"));
  EXPECT_EQ(history.header("Authorization"), tokens.token->toUtf8());

  // A call of another module, on the client's plain defaults, after the document calls.
  await(ApiClient::instance().get(QStringLiteral("/kivra/payment/all")));
  const sim::Request& other = last(QStringLiteral("/kivra/payment/all"));
  // Had the document calls stored their headers on the shared client, they would show up on this
  // plain request.
  EXPECT_FALSE(other.hasHeader("branchId"));
  EXPECT_FALSE(other.hasHeader("Authorization"));
}

TEST_F(DocumentServiceTest, ScanSendsThePngTypeForAnyCaseAndDeletesEncodeTheirId) {
  const Result<ScanReceiptResult> scanned = await(service.scanReceipt(image));
  ASSERT_TRUE(scanned);
  EXPECT_EQ(scanned.value().items.size(), 1);
  const QByteArray body = last(QStringLiteral("/v1/ai/scan-receipt")).body;
  EXPECT_TRUE(body.contains("filename=\"a.PNG\"")) << body.left(300).toStdString();
  EXPECT_TRUE(body.contains("Content-Type: image/png"));
  // A name without an extension is sent as JPEG, as is .jpg; the upper-case PNG was covered by the
  // request above.
  for (const auto& [name, type] : {std::pair{"b.jpg", "image/jpeg"}, std::pair{"c", "image/jpeg"}, std::pair{"d.png", "image/png"}})
    EXPECT_EQ(DocumentService::scanContentType(QString::fromLatin1(name)), QByteArray(type)) << name;
  // Counted before the failing call, so that the comparison after it shows that no further request
  // was sent.
  const qsizetype scans = sim().journalFor(QStringLiteral("/v1/ai/scan-receipt")).size();
  const Result<ScanReceiptResult> missing = await(service.scanReceipt(dir.filePath(QStringLiteral("missing.png"))));
  EXPECT_EQ(missing.status(), ResultStatus::NoAnswer) << "a file that cannot be read fails";
  EXPECT_EQ(sim().journalFor(QStringLiteral("/v1/ai/scan-receipt")).size(), scans) << "and is not sent";

  const Result<UploadImageResponse> uploaded = await(service.uploadDocumentImage(image));
  ASSERT_TRUE(uploaded && uploaded.value().url);
  EXPECT_TRUE(last(QStringLiteral("/kivra/expenseDocument/image")).body.contains("filename=\"a.PNG\""));

  // The slash in the id is the point: left as it is, it would read as one more path segment.
  const Result<ApiResponse> removed = await(service.deleteExpenseHistory(kBranch, QStringLiteral("A/1")));
  const auto sent = sim().journal().last();
  // The raw path keeps the encoding as sent, so the slash shows as %2F, while the id in the JSON
  // body below stays A/1.
  EXPECT_EQ(sent.rawPath, QStringLiteral("/kivra/expenseDocument/A%2F1"));
  EXPECT_EQ(dumpJson(*sent.json()), R"({"branchId":1,"expenseDocumentId":"A/1"})");
  EXPECT_FALSE(removed) << "no such document";
}

TEST_F(DocumentServiceTest, DeleteAnswersTwoHundredOrNoContentAndOtherSuccessFails) {
  // Tells the simulator which status its deletes answer with, through a control path of its own.
  // Fatal assertions need a function returning void, and one failing here leaves this lambda, not
  // the test.
  const auto control = [&](int status) {
    ASSERT_EQ(await(ApiClient::instance().post(QStringLiteral("/__sim/documents/delete-status"),
                                               parseJson(QStringLiteral("{\"status\":%1}").arg(status).toStdString()).value()))
                  .statusCode,
              200);
  };
  ASSERT_EQ(ok(service.createDocumentVat(vat(QStringLiteral("IT0002")), kBranch)).statusCode, 200);
  const qint64 id = *ok(service.getDocumentVatHistory(kBranch, today()))[0].id;
  // 204 carries no content and still counts as a successful delete.
  control(204);
  EXPECT_EQ(ok(service.deleteVatHistory(kBranch, QString::number(id))).statusCode, 204);
  ASSERT_EQ(ok(service.createDocumentExpense(expense(QStringLiteral("PV0009")), kBranch)).statusCode, 200);
  const qint64 expenseId = ok(service.getDocumentExpenseHistory(kBranch, today()))[0].id;
  // 201 is a success in HTTP terms, but the service takes only 200 and 204 for a delete. It
  // reports a bad body and keeps the status code and a message that names it.
  control(201);
  const Result<ApiResponse> refused = await(service.deleteExpenseHistory(kBranch, QString::number(expenseId)));
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.status(), ResultStatus::BadBody);
  EXPECT_EQ(refused.statusCode(), 201);
  EXPECT_EQ(refused.message(), QStringLiteral("Exception: Failed to delete expense history. Status Code: 201"));
}

// ---- each call under each fault ---------------------------------------------------------------------------

enum FaultColumn { kUnauthorized, kServerError, kDrop, kDelay, kMalformed, kColumns };

// Turns tasks of different result types into tasks of a text, so that one Run type fits every row
// of the table below. The task is taken by value, which keeps it alive in the coroutine while it
// is suspended.
template <typename T>
QCoro::Task<QString> summarised(QCoro::Task<T> task) {
  const T value = co_await std::move(task);
  co_return summary(value);
}

using Run = std::function<QCoro::Task<QString>(DocumentService&, QString image)>;

// Every call fails alike: a refusal with its code and the server's text, no answer, a success that does
// not read.
const char* const kFailures[kColumns] = {"error status code:401 server:planned failure",
                                         "error status code:500 server:planned failure",
                                         "no answer code:none server:none", "no answer code:none server:none",
                                         "bad body code:none server:none"};

// One row of the fault table. The path selects both the requests to spoil and the journal entries
// to count, so it must be the one the call really uses, ids included.
struct CallCase {
  const char* name;
  const char* path;  // as the journal has it
  Run run;
  // Indexed by FaultColumn, so the texts must keep the order of that enum. A call that fails
  // differently can point to its own array.
  const char* const* expected = kFailures;  // 401, 500, drop, delay past the time-out, malformed body
};

// GoogleTest finds this by its name and prints the case's name in messages; without it a struct
// like this is shown as raw bytes.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class CallFaults : public DocumentServiceTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallFaults, EachFaultEndsInTheCallsFailure) {
  const CallCase& c = GetParam();
  const QString path = QString::fromLatin1(c.path);
  for (int column = 0; column < kColumns; ++column) {
    SCOPED_TRACE(column);
    // Removes the fault of the column before, so that each round meets just its own.
    sim().clearFaults();
    Fault fault;
    fault.path = path;
    switch (column) {
      case kUnauthorized: fault.kind = Fault::Kind::Status; fault.status = 401; fault.message = QStringLiteral("planned failure"); break;
      case kServerError: fault.kind = Fault::Kind::Status; fault.status = 500; fault.message = QStringLiteral("planned failure"); break;
      // Two drops cover the first send and the resend; with a single one the second attempt would
      // get through and the call would succeed.
      case kDrop: fault.kind = Fault::Kind::Drop; fault.count = 2; break;  // the client resends once
      // 3600 * 1000 milliseconds is one hour, far longer than the clock is moved below, so the
      // answer cannot arrive before the time-out.
      case kDelay: fault.kind = Fault::Kind::Delay; fault.ms = 3600 * 1000; break;
      case kMalformed: fault.kind = Fault::Kind::Malformed; break;
    }
    sim().addFault(fault);
    // The journal keeps growing from column to column, so arrival is judged against the count
    // taken just before the call.
    const qsizetype before = sim().journalFor(path).size();
    // Starts the call without waiting for its end, which the delay column needs in order to move
    // the clock while the request is open.
    Running<QString> running(c.run(service, image));
    if (column == kDelay) {
      // Waits until the request has reached the simulator. Moving the clock earlier could end the
      // call before anything was sent, and the arrival check below would fail.
      ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(path).size() > before; }, 10000));
      Running<QString>::settle();
      // One millisecond more than a minute of fake time, so the time-out passes without the test
      // waiting for it.
      clock->advance(60001);
    }
    // Both silent columns, drop and delay, end in the same text: no answer, no code and no server
    // message.
    EXPECT_EQ(running.wait(), QString::fromUtf8(c.expected[column]));
    EXPECT_GT(sim().journalFor(path).size(), before) << "the call reached the server";
  }
}

// Builds the run for the three number calls, which share their parameters and differ in the member
// function and the series. The series is kept as a pointer, so pass a string literal, which
// outlives the lambda.
template <typename M>
Run numberCall(M method, const char* series) {
  return [method, series](DocumentService& s, QString) { return summarised((s.*method)(kBranch, QString::fromLatin1(series))); };
}

// Carries little more than a number; the fault decides the outcome, so the content of the document
// does not matter.
DocumentExpenseRequestModel plainExpense() {
  DocumentExpenseRequestModel m;
  m.documentId = QStringLiteral("PV1");
  return m;
}


// One row for each call to be tried under the five faults; a new service call joins by adding its
// row. Creating and editing an expense share a path, which does no harm because each case runs one
// call by itself. The row names become part of the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallFaults,
    ::testing::Values(
        CallCase{"number", "/kivra/expenseDocument/PV", numberCall(&DocumentService::getDocumentNumber, "PV")},
        CallCase{"vatNumber", "/kivra/vatDocument/IT", numberCall(&DocumentService::getDocumentVatNumber, "IT")},
        CallCase{"vatAdjNumber", "/kivra/vatDocument/adj/CT", numberCall(&DocumentService::getDocumentVatAdjNumber, "CT")},
        CallCase{"cost", "/kivra/expenseDocument/costCategory",
                 [](DocumentService& s, QString) { return summarised(s.getDocumentCost()); }},
        CallCase{"createExpense", "/kivra/expenseDocument",
                 [](DocumentService& s, QString) { return summarised(s.createDocumentExpense(plainExpense(), kBranch)); }},
        CallCase{"editExpense", "/kivra/expenseDocument",
                 [](DocumentService& s, QString) { return summarised(s.editDocumentExpense(DocumentExpenseEditModel{}, kBranch)); }},
        CallCase{"upload", "/kivra/expenseDocument/image",
                 [](DocumentService& s, QString image) { return summarised(s.uploadDocumentImage(image)); }},
        CallCase{"createVat", "/kivra/vatDocument",
                 [](DocumentService& s, QString) { return summarised(s.createDocumentVat(DocumentVatRequestModel{}, kBranch)); }},
        CallCase{"createVatAdj", "/kivra/vatDocument/adj",
                 [](DocumentService& s, QString) { return summarised(s.createDocumentVatAdj(DocumentVatAdjRequestModel{}, kBranch)); }},
        CallCase{"receipt", "/kivra/vatDocument/receive",
                 [](DocumentService& s, QString) { return summarised(s.createReceipt(DocumentReceiveModel{}, kBranch)); }},
        CallCase{"vatList", "/kivra/weighing/getAllTransaction",
                 [](DocumentService& s, QString) {
                   // The dates travel in the query, which is not part of the row's path.
                   return summarised(s.getDocumentVatList(QString(), kBranch, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-15")));
                 }},
        CallCase{"expenseHistory", "/kivra/expenseDocument/history",
                 [](DocumentService& s, QString) { return summarised(s.getDocumentExpenseHistory(kBranch, QStringLiteral("2026-01-15"))); }},
        CallCase{"vatHistory", "/kivra/vatDocument/history",
                 [](DocumentService& s, QString) { return summarised(s.getDocumentVatHistory(kBranch, QStringLiteral("2026-01-15"))); }},
        CallCase{"deleteExpense", "/kivra/expenseDocument/7",
                 [](DocumentService& s, QString) { return summarised(s.deleteExpenseHistory(kBranch, QStringLiteral("7"))); }},
        CallCase{"deleteExpenseItem", "/kivra/expenseDocument/item/7",
                 [](DocumentService& s, QString) { return summarised(s.deleteExpenseHistoryItem(kBranch, QStringLiteral("7"))); }},
        CallCase{"deleteVat", "/kivra/vatDocument/7",
                 [](DocumentService& s, QString) { return summarised(s.deleteVatHistory(kBranch, QStringLiteral("7"))); }},
        CallCase{"scan", "/v1/ai/scan-receipt",
                 [](DocumentService& s, QString image) { return summarised(s.scanReceipt(image)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
