// The stock calls against the simulator: the stock moves with the bills, the history pairs the halves of
// a transform, packs and photos round-trip, the branch of a stock bill stays on that bill, and each call
// ends in its failure (status, the server's text apart, the screen's own words) under every fault.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace vantora::test {
namespace {

using sim::Fault;

// The branch test further down expects this value as the header text "1", so the two change
// together.
constexpr qint64 kBranch = 1;
// The id is also spelled out in request paths such as /kivra/inventory/101; changing it here means
// changing those too.
constexpr qint64 kCopper = 101;  // a material of the demo shop's first branch

// The API client is one shared instance that outlives each test. SetUp therefore points it at the
// simulator and gives it a branch, and TearDown takes the authorization and branch away again so
// that they do not reach the next test.
class InventoryServiceTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    // Runs first, because the address used on the next line comes from the base fixture.
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().setBranchId(kBranch);  // the signed-in branch
    tokens.token = demoToken();
    // The photo's path is built inside this folder, so an unusable folder ends the test here.
    ASSERT_TRUE(dir.isValid());
    image = dir.filePath(QStringLiteral("stock.jpg"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The space after \xe0 is needed: a hex escape runs on over every hex digit that follows, and
    // the f of "fake" is one. The file is closed when `file` goes out of scope at the end of
    // SetUp, so its content is on disk before a test uploads it.
    file.write("\xff\xd8\xff\xe0 fake jpeg");
  }
  // Undoes SetUp in reverse: the shared client is cleared before the base fixture is taken down.
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  // Builds a bill with one line and puts the same type on the bill, its weightType and the line.
  // The price comes in as finished text, not as a number, so that a test can also send one with
  // the wrong number of decimals.
  static InventoryRequestModel bill(const QString& type, qint64 material, double weight, const QString& price) {
    InventoryRequestModel b;
    b.type = type;
    b.weightType = type;
    b.staff = QStringLiteral("สมชาย");
    // IN bills leave the comment unset.
    if (type == QLatin1String("OUT")) b.comment = QStringLiteral("ของเสีย");
    WeighingRequest line;
    line.vantoMaterialId = material;
    line.weightIn = weight;
    line.price = price;
    line.inputType = type;
    b.weighingRequestsList = {line};
    return b;
  }
  // Switches a behaviour of the simulator by an ordinary post through the same client. A failed
  // ASSERT leaves this helper alone: the calling test is marked as failed but runs on.
  void control(const char* body) {
    ASSERT_EQ(await(ApiClient::instance().post(QStringLiteral("/__sim/inventory/controls"), parseJson(std::string(body)).value()))
                  .statusCode,
              200);
  }
  // Sends a real request on each call, which counts in the simulator's journal. It dereferences
  // the volume unchecked, relying on a record that was read always having one, and it needs the
  // call itself to succeed.
  double stock(qint64 material) { return *await(service.getInventoryById(material)).value().volume; }

  // Time stands under the test's control; the delay column of the fault test moves it past the
  // time-out.
  ScopedFakeClock clock;
  FixedTokenSource tokens;
  // Members are built in the order they are declared, so `tokens` has to stand above the service
  // that is given it.
  InventoryService service{tokens, ApiClient::instance()};
  // Removes the folder and the photo in it when the fixture goes.
  QTemporaryDir dir;
  QString image;
};

// Three bills are saved: a loss of 10, then the OUT and IN halves of a transform of 5. Copper ends
// 15 lower, and the history shows two entries, not three, because the halves are joined.
TEST_F(InventoryServiceTest, ALossAndATransformMoveTheStockOnceAndComeBackAsOneDayOfHistory) {
  const InventoryResultModel before = await(service.getInventoryById(kCopper)).value();
  ASSERT_EQ(before.productId, kCopper);
  // Both are needed: the stock checks below dereference the volume.
  ASSERT_TRUE(before.volume && before.price);
  EXPECT_EQ(before.productName, QStringLiteral("ทองแดงเส้นใหญ่"));

  const InventoryRequestModel loss = bill(QStringLiteral("OUT"), kCopper, 10, WeighingRequest::priceText(0));
  const Result<ReportCreateResponse> saved = await(service.createWeighingInventory(loss, kBranch));
  ASSERT_TRUE(saved) << saved.message().toStdString();
  const ReportCreateResponse& lost = saved.value();
  ASSERT_EQ(lost.statusCode, 200) << lost.message().value_or(QString()).toStdString();
  ASSERT_TRUE(lost.report && lost.report->id);
  // Looks up the journal by path, so requests to other paths cannot be mistaken for the bill.
  const auto sent = sim().journalFor(QStringLiteral("/kivra/weighing")).last();
  EXPECT_EQ(dumpJson(*sent.json()), dumpJson(loss.toJsonCreate())) << "the body as written, keys in order";
  // A bill booked twice would show as 20 less instead of 10.
  EXPECT_DOUBLE_EQ(stock(kCopper), *before.volume - 10) << "lowered once";
  // The saved bill comes back with its lines, named and in the catalogue's unit, as the stock card shows it.
  ASSERT_TRUE(lost.report->weighing);
  ASSERT_EQ(lost.report->weighing->size(), 1);
  EXPECT_EQ(lost.report->weighing->first()->materialName, QStringLiteral("ทองแดงเส้นใหญ่"));
  EXPECT_EQ(lost.report->weighing->first()->unit, QStringLiteral("KG"));
  EXPECT_EQ(lost.report->weighing->first()->weighingIn, 10.0);
  // The date is kept as the JSON value that came in, so its kind is checked and not a particular
  // moment.
  EXPECT_TRUE(lost.report->date && lost.report->date->is_number_integer());

  // The OUT half has to be saved first, because the IN half needs the id it is given.
  const ReportCreateResponse out =
      await(service.createWeighingInventory(bill(QStringLiteral("OUT"), kCopper, 5, WeighingRequest::priceText(285)), kBranch)).value();
  ASSERT_EQ(out.statusCode, 200);
  // The IN half books another material, 102, so the copper stock is not raised again by it.
  InventoryRequestModel in = bill(QStringLiteral("IN"), 102, 5, WeighingRequest::priceText(262.5));
  // This link is what makes the two bills a transform; an IN bill without it is refused, as the
  // next test shows.
  in.outWeighingTransactionId = *out.report->id;
  in.customTransformPrice = false;
  ASSERT_EQ(await(service.createWeighingInventory(in, kBranch)).value().statusCode, 200);
  // 10 from the loss and 5 from the transform; the IN bill leaves copper alone.
  EXPECT_DOUBLE_EQ(stock(kCopper), *before.volume - 15);

  const QList<InventoryHistoryResultModel> days = await(service.getInventoryHistory()).value();
  ASSERT_EQ(days.size(), 1);
  ASSERT_TRUE(days[0].date && days[0].transactions);
  // Checked before the at(0) and at(1) below, which need two entries.
  ASSERT_EQ(days[0].transactions->size(), 2);
  const Transactions& transform = days[0].transactions->at(0);  // newest first
  ASSERT_TRUE(transform.inTransaction);
  EXPECT_EQ(transform.outTransaction->id, *out.report->id);
  EXPECT_EQ(transform.inTransaction->products->at(0).productName, QStringLiteral("ทองแดงช็อต"));
  EXPECT_DOUBLE_EQ(transform.inTransaction->products->at(0).weight, 5.0);
  EXPECT_FALSE(days[0].transactions->at(1).inTransaction) << "a loss has no IN side";
  EXPECT_EQ(days[0].transactions->at(1).outTransaction->comment, QStringLiteral("ของเสีย"));
}

// Each row breaks one rule, so a refusal can be traced to that rule. The stock is read before and
// after the whole set, which shows that none of the four was booked in part.
TEST_F(InventoryServiceTest, ABadStockBillIsRefusedWithItsMessageAndMovesNothing) {
  const double before = stock(kCopper);
  struct Bad {
    const char* name;
    InventoryRequestModel body;
  };
  // Unlinked simply because bill() never sets outWeighingTransactionId.
  InventoryRequestModel unlinked = bill(QStringLiteral("IN"), kCopper, 1, WeighingRequest::priceText(1));
  // Built from the stock just read, so it is one over whatever the simulator starts with.
  InventoryRequestModel tooMuch = bill(QStringLiteral("OUT"), kCopper, before + 1, WeighingRequest::priceText(0));
  // The price "1.5" is a proper number but lacks the ten decimals that priceText writes.
  const Bad bad[] = {{"price", bill(QStringLiteral("OUT"), kCopper, 1, QStringLiteral("1.5"))},
                     {"unknown material", bill(QStringLiteral("OUT"), 999, 1, WeighingRequest::priceText(0))},
                     {"in without its out bill", unlinked},
                     {"more than in stock", tooMuch}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const Result<ReportCreateResponse> refused = await(service.createWeighingInventory(b.body, kBranch));
    EXPECT_FALSE(refused) << "no stored bill";
    EXPECT_EQ(refused.status(), ResultStatus::HttpStatus);
    EXPECT_EQ(refused.statusCode(), 400);
    ASSERT_TRUE(refused.serverMessage());
    EXPECT_FALSE(refused.serverMessage()->isEmpty());
    // The two texts must not be blended: serverMessage() carries what the server said, message()
    // what the screen shows.
    EXPECT_FALSE(refused.serverMessage()->startsWith(QStringLiteral("บันทึกไม่สำเร็จ"))) << "the server's own message";
    EXPECT_EQ(refused.message(), QStringLiteral("บันทึกไม่สำเร็จ (badResponse)")) << "the screen's words, apart";
  }
  EXPECT_DOUBLE_EQ(stock(kCopper), before);
}

TEST_F(InventoryServiceTest, TheStockOfAMaterialReadsItsVolumeAlsoAsTextAndAnUnknownOneOnlyItsMessage) {
  const double volume = stock(kCopper);
  // Switched on after the first reading, so the same stock is read once in each form and the two
  // can be compared.
  control(R"({"volumeAsText": true})");
  // A lambda and not a number, because the count has to be taken afresh before and after the call.
  const auto sent = [&] { return sim().journalFor(QStringLiteral("/kivra/inventory/101")).size(); };
  const qsizetype before = sent();
  EXPECT_DOUBLE_EQ(stock(kCopper), volume);
  // Exactly one more request: reading the volume from text must not cost a second call.
  EXPECT_EQ(sent(), before + 1);

  // The record alone could be read from a body with just a message, as the model tests show; the
  // service still reports the refusal as a failure and hands over its text.
  const Result<InventoryResultModel> unknown = await(service.getInventoryById(999));
  EXPECT_FALSE(unknown) << "no stock record";
  EXPECT_EQ(unknown.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(unknown.serverMessage(), QStringLiteral("ไม่พบสินค้า"));
}

// The bill goes out for branch 7 while the client stays signed in to branch 1. Were the 7 set on
// the shared client and left there, the later calls would carry it too. The bill's own answer is
// ignored, since the header is what counts.
TEST_F(InventoryServiceTest, AStockBillsBranchStaysOnThatBillAndTheNextCallCarriesTheSignedInBranch) {
  (void)await(service.createWeighingInventory(bill(QStringLiteral("OUT"), kCopper, 1, WeighingRequest::priceText(0)), 7));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/weighing")).last().header("branchId"), QByteArray("7"));
  // A second service on the same client, to show that a leftover branch would not stay within the
  // stock calls.
  DeductWeightService deductions(tokens, ApiClient::instance());
  (void)await(deductions.getDeductWeight());
  // journal() holds requests to every path, so this first makes sure that the last one is the
  // deduction call whose header is read next.
  EXPECT_EQ(sim().journal().last().path, QStringLiteral("/kivra/deduction/getAllDeduction"));
  EXPECT_EQ(sim().journal().last().header("branchId"), QByteArray("1"));
  (void)await(service.getInventoryById(kCopper));
  EXPECT_EQ(sim().journal().last().header("branchId"), QByteArray("1"));
}

TEST_F(InventoryServiceTest, AStockPhotoUploadsAsOnePartAndAnAnswerWithoutAddressHasNoUrl) {
  const Result<UploadImageResultModel> uploaded = await(service.uploadInventoryImage(image));
  ASSERT_TRUE(uploaded && uploaded.value().url);
  const auto sent = sim().journalFor(QStringLiteral("/kivra/weighing/image/inventory")).last();
  // The part carries the bare file name, without the temporary folder it was read from.
  EXPECT_TRUE(sent.body.contains("name=\"image\"; filename=\"stock.jpg\""));
  EXPECT_TRUE(sent.body.contains("application/octet-stream"));

  // Comes after the first upload, which still had to get its address.
  control(R"({"uploadWithoutUrl": true})");
  const Result<UploadImageResultModel> without = await(service.uploadInventoryImage(image));
  ASSERT_TRUE(without);
  // An answer without an address counts as a success, so a caller has to test `url` before using
  // it.
  EXPECT_FALSE(without.value().url);
  // Counted before the attempt with the missing file, so that an unchanged count proves nothing
  // went out.
  const qsizetype posted = sim().journalFor(QStringLiteral("/kivra/weighing/image/inventory")).size();
  const Result<UploadImageResultModel> gone = await(service.uploadInventoryImage(dir.filePath(QStringLiteral("gone.jpg"))));
  // A file that cannot be found ends in the same status as a lost connection, though no request
  // was made.
  EXPECT_EQ(gone.status(), ResultStatus::NoAnswer);
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/weighing/image/inventory")).size(), posted) << "a photo that is not there is not sent";
}

// Follows one pack from creation to deletion. Packing takes nothing off totalVolume; it splits it,
// so that subVolume is what is left after packVolume. With 5.5 packed, subVolume is the total less
// 5.5.
TEST_F(InventoryServiceTest, APackHoldsPartOfTheStockUntilItIsDeleted) {
  InventoryPackRequestModel pack;
  pack.image = QString();
  pack.productId = kCopper;
  pack.remark = QStringLiteral("กระสอบแรก");
  pack.type = QStringLiteral("BAG");
  pack.volume = 5.5;
  ASSERT_EQ(await(service.createPack(pack)).value().statusCode, 200);

  const InventoryPackDetailResultModel detail = await(service.getInventoryPackById(kCopper)).value();
  // All three are dereferenced in the sums below.
  ASSERT_TRUE(detail.totalVolume && detail.packVolume && detail.subVolume);
  EXPECT_DOUBLE_EQ(*detail.packVolume, 5.5);
  EXPECT_DOUBLE_EQ(*detail.subVolume, *detail.totalVolume - 5.5);
  ASSERT_TRUE(detail.packProductDetailResponses);
  ASSERT_EQ(detail.packProductDetailResponses->size(), 1);
  const PackProductDetailResponses& made = detail.packProductDetailResponses->at(0);
  EXPECT_EQ(made.type, QStringLiteral("BAG"));
  EXPECT_EQ(made.remark, QStringLiteral("กระสอบแรก"));

  const QList<InventoryPackResultModel> history = await(service.getInventoryPack()).value();
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(history[0].category, QStringLiteral("โลหะ"));
  // The pack history groups by category, and its product entry carries the material's id, not the
  // id of the pack.
  EXPECT_EQ(history[0].products->at(0).id, kCopper);

  EXPECT_EQ(await(service.deletePackById(*made.id)).value().statusCode, 200);
  // Deleting is not repeatable: the same id gives 404 the second time, with a message from the
  // server.
  const Result<ApiResponse> again = await(service.deletePackById(*made.id));
  EXPECT_EQ(again.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(again.statusCode(), 404);
  EXPECT_TRUE(again.serverMessage());
  // With the last pack gone the packed volume is 0.0, still present, and the history drops the
  // whole category instead of keeping it empty.
  EXPECT_DOUBLE_EQ(*await(service.getInventoryPackById(kCopper)).value().packVolume, 0.0);
  EXPECT_TRUE(await(service.getInventoryPack()).value().isEmpty());
}

// ---- each call under each fault ---------------------------------------------------------------------------

enum FaultColumn { kUnauthorized, kServerError, kDrop, kDelay, kMalformed, kColumns };

// Spells out an absent text, so that it differs from an empty one in the compared strings.
QString opt(const std::optional<QString>& text) { return text ? *text : QStringLiteral("none"); }
// These overloads describe a success. Every row of the fault table expects a failure, so their
// texts turn up when a call wrongly succeeds, and say what it returned. They stand above the
// templates that call them, because ordinary name lookup in a template sees what was declared
// before it.
QString summary(const InventoryResultModel& m) {
  return m.productId ? QStringLiteral("found") : QStringLiteral("message:") + opt(m.message);
}
QString summary(const InventoryPackDetailResultModel& m) {
  return m.totalVolume ? QStringLiteral("found") : QStringLiteral("message:") + opt(m.message);
}
QString summary(const ApiResponse& r) {
  return QStringLiteral("status:%1 message:%2").arg(r.statusCode ? QString::number(*r.statusCode) : QStringLiteral("none"),
                                                     opt(r.message()));
}
QString summary(const QList<InventoryHistoryResultModel>& days) {
  // Names the shape that an error body takes when it is read as a day of history.
  return days.size() == 1 && !days[0].date ? QStringLiteral("one day without date") : QStringLiteral("n:%1").arg(days.size());
}
QString summary(const QList<InventoryPackResultModel>& list) { return QStringLiteral("n:%1").arg(list.size()); }
QString summary(const UploadImageResultModel& r) { return QStringLiteral("record url:") + opt(r.url); }
QString summary(const ReportCreateResponse& r) { return QStringLiteral("saved status:%1").arg(r.statusCode.value_or(0)); }
// A failure: its status, the answer's code, the server's own text and, with `text`, the screen's words.
template <typename T>
QString summary(const Result<T>& r, bool text = false) {
  // A success is handed to the overload for the record inside; what follows describes a failure.
  if (r) return summary(r.value());
  QString s = QStringLiteral("%1 code:%2 server:%3")
                  .arg(QString::fromLatin1(resultStatusName(r.status())),
                       r.statusCode() ? QString::number(*r.statusCode()) : QStringLiteral("none"), opt(r.serverMessage()));
  // Used for the stock bill, whose row checks the screen's words as well.
  if (text) s += QStringLiteral(" text:") + r.message();
  return s;
}

template <typename T>
QCoro::Task<QString> summarised(QCoro::Task<T> task) {
  // The task is taken by value and so lives in this coroutine's own frame. Taken by reference, it
  // could be gone by the time the coroutine resumes, because the lambdas in the table pass a
  // temporary and return at once.
  const T value = co_await std::move(task);
  co_return summary(value);
}
template <typename T>
QCoro::Task<QString> summarisedWithText(QCoro::Task<Result<T>> task) {
  // Takes a task of Result<T>, not of any T, because the flag for the screen's words exists in the
  // Result overload alone.
  const Result<T> value = co_await std::move(task);
  co_return summary(value, true);
}

using Run = std::function<QCoro::Task<QString>(InventoryService&, QString image)>;

// One service call with its outcome under each fault. `path` is used both to plant the fault and
// to count requests, so it must be the path the call really asks for, ids included.
struct CallCase {
  const char* name;
  const char* path;
  Run run;
  // The positions follow FaultColumn, which indexes this array; reordering one means reordering
  // the other in every row.
  const char* expected[kColumns];  // 401, 500, drop, delay past the time-out, malformed success body
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from GoogleTest's Test class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CallFaults : public InventoryServiceTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallFaults, EachFaultEndsInTheCallsFailure) {
  const CallCase& c = GetParam();
  const QString path = QString::fromLatin1(c.path);
  // All columns run in one test on one fixture, so each round first clears the faults of the round
  // before.
  for (int column = 0; column < kColumns; ++column) {
    SCOPED_TRACE(column);
    sim().clearFaults();
    Fault fault;
    fault.path = path;
    switch (column) {
      case kUnauthorized: fault.kind = Fault::Kind::Status; fault.status = 401; fault.message = QStringLiteral("planned failure"); break;
      case kServerError: fault.kind = Fault::Kind::Status; fault.status = 500; fault.message = QStringLiteral("planned failure"); break;
      // Two drops cover the first attempt and the resend. With one, the resend would get through
      // and the call would succeed.
      case kDrop: fault.kind = Fault::Kind::Drop; fault.count = 2; break;  // the client resends once
      // An hour, far beyond the time-out, so the time-out has to end the call.
      case kDelay: fault.kind = Fault::Kind::Delay; fault.ms = 3600 * 1000; break;
      case kMalformed: fault.kind = Fault::Kind::Malformed; break;
    }
    sim().addFault(fault);
    // The journal keeps growing over the rounds, so each round compares with its own starting
    // count.
    const qsizetype before = sim().journalFor(path).size();
    // Starts the call and keeps hold of it, so that the clock can be moved while the call is still
    // open.
    Running<QString> running(c.run(service, image));
    if (column == kDelay) {
      // Waits in real time until the request has arrived. Moving the clock earlier could time out
      // a call that was never sent.
      ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(path).size() > before; }, 10000));
      Running<QString>::settle();
      // One millisecond past sixty seconds, on the fake clock, so the test does not wait a minute.
      clock->advance(60001);
    }
    EXPECT_EQ(running.wait(), QString::fromUtf8(c.expected[column]));
    // Needed beside the text check: a call that never left would also report "no answer", as the
    // missing photo does.
    EXPECT_GT(sim().journalFor(path).size(), before) << "the call reached the server";
  }
}

// The table's lambdas stand outside the fixture and cannot reach its protected bill(), so this
// builds a small OUT bill for them. Price and comment keep their defaults.
InventoryRequestModel lossOfOne() {
  InventoryRequestModel b;
  b.type = QStringLiteral("OUT");
  b.weightType = QStringLiteral("OUT");
  b.staff = QString();
  WeighingRequest line;
  line.vantoMaterialId = kCopper;
  line.weightIn = 1;
  line.inputType = QStringLiteral("OUT");
  b.weighingRequestsList = {line};
  return b;
}

// The Result calls: 401, 500, drop, delay and a malformed success.
#define REFUSED(code) "error status code:" #code " server:planned failure"
// Shared by the drop and delay columns, which differ in the screen's words alone: (unknown)
// against (receiveTimeout) in the stock bill's row.
const char* const kNoAnswer = "no answer code:none server:none";
const char* const kBadBody = "bad body code:none server:none";  // the client keeps no answer it cannot read

// REFUSED is a macro so that its literal can join the one beside it: REFUSED(401) " text:..."
// becomes a single string starting with "error status code:401 server:planned failure". kNoAnswer
// and kBadBody are pointers and cannot be joined that way, so the stock bill's row writes those
// texts out in full.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallFaults,
    ::testing::Values(
        CallCase{"stock", "/kivra/inventory/101",
                 [](InventoryService& s, QString) { return summarised(s.getInventoryById(kCopper)); },
                 {REFUSED(401), REFUSED(500), kNoAnswer, kNoAnswer, kBadBody}},
        CallCase{"history", "/kivra/inventory/getInventoryHistory",
                 [](InventoryService& s, QString) { return summarised(s.getInventoryHistory()); },
                 {REFUSED(401), REFUSED(500), kNoAnswer, kNoAnswer, kBadBody}},
        CallCase{"stockBill", "/kivra/weighing",
                 [](InventoryService& s, QString) { return summarisedWithText(s.createWeighingInventory(lossOfOne(), kBranch)); },
                 {REFUSED(401) " text:บันทึกไม่สำเร็จ (badResponse)", REFUSED(500) " text:บันทึกไม่สำเร็จ (badResponse)",
                  "no answer code:none server:none text:บันทึกไม่สำเร็จ (unknown)",
                  "no answer code:none server:none text:บันทึกไม่สำเร็จ (receiveTimeout)",
                  "bad body code:none server:none text:บันทึกไม่สำเร็จ"}},
        CallCase{"upload", "/kivra/weighing/image/inventory",
                 [](InventoryService& s, QString image) { return summarised(s.uploadInventoryImage(image)); },
                 {REFUSED(401), REFUSED(500), kNoAnswer, kNoAnswer, kBadBody}},
        CallCase{"packHistory", "/kivra/inventory/packProduct/history",
                 [](InventoryService& s, QString) { return summarised(s.getInventoryPack()); },
                 {REFUSED(401), REFUSED(500), kNoAnswer, kNoAnswer, kBadBody}},
        CallCase{"packDetail", "/kivra/inventory/packProduct/101",
                 [](InventoryService& s, QString) { return summarised(s.getInventoryPackById(kCopper)); },
                 {REFUSED(401), REFUSED(500), kNoAnswer, kNoAnswer, kBadBody}},
        CallCase{"createPack", "/kivra/inventory/packProduct",
                 [](InventoryService& s, QString) {
                   // Built inside the lambda, so each column sends a new pack.
                   InventoryPackRequestModel pack;
                   pack.productId = kCopper;
                   pack.type = QStringLiteral("BAG");
                   pack.volume = 1;
                   return summarised(s.createPack(pack));
                 },
                 {REFUSED(401), REFUSED(500), kNoAnswer, kNoAnswer, kBadBody}},
        CallCase{"deletePack", "/kivra/inventory/packProduct/7",
                 [](InventoryService& s, QString) { return summarised(s.deletePackById(7)); },
                 {REFUSED(401), REFUSED(500), kNoAnswer, kNoAnswer, kBadBody}}),
    [](const auto& info) { return std::string(info.param.name); });

// A success whose body has the wrong shape fails as a bad body (the pack detail: the empty record).
TEST_F(InventoryServiceTest, ASuccessOfTheWrongShapeFailsAsABadBody) {
  // Plants the answer for the call that follows it. Unlike the malformed column above, the body
  // parses as JSON, so it is the reading of the record that has to fail.
  const auto answer = [&](const char* path, const QByteArray& body) {
    Fault fault;
    fault.path = QString::fromLatin1(path);
    fault.kind = Fault::Kind::Malformed;  // with a body of our own: valid JSON of the wrong shape
    fault.status = 200;
    fault.body = body;
    sim().addFault(fault);
  };
  answer("/kivra/inventory/getInventoryHistory", R"({"date":"2026-12-16","transactions":[]})");
  EXPECT_EQ(await(service.getInventoryHistory()).status(), ResultStatus::BadBody) << "an object where a list belongs";
  // The first day is fine and the second has a number for its date; the list is not shortened to
  // the readable day.
  answer("/kivra/inventory/getInventoryHistory", R"([{"date":"2026-12-16"},{"date":5}])");
  EXPECT_EQ(await(service.getInventoryHistory()).status(), ResultStatus::BadBody) << "one unreadable day fails the list";
  answer("/kivra/inventory/packProduct/history", R"({"category":"โลหะ"})");
  EXPECT_EQ(await(service.getInventoryPack()).status(), ResultStatus::BadBody);
  // The volume could be read, but productId is strict and here is text, so the whole record fails.
  answer("/kivra/inventory/101", R"({"productId":"101","volume":5})");
  const Result<InventoryResultModel> stockRecord = await(service.getInventoryById(kCopper));
  EXPECT_EQ(stockRecord.status(), ResultStatus::BadBody);
  EXPECT_FALSE(stockRecord.serverMessage());
  // The total is readable, yet an object in place of the pack list fails the record; no
  // half-filled detail comes back.
  answer("/kivra/inventory/packProduct/101", R"({"totalVolume":5,"packProductDetailResponses":{}})");
  const Result<InventoryPackDetailResultModel> packs = await(service.getInventoryPackById(kCopper));
  EXPECT_EQ(packs.status(), ResultStatus::BadBody);
  // The code is kept here, while a body that is not readable at all leaves none in the table
  // above. isUnreadablePackRefusal gives different answers for this 200 and for the 502 in the
  // next test.
  EXPECT_EQ(packs.statusCode(), 200);
  EXPECT_FALSE(isUnreadablePackRefusal(packs)) << "a success that does not read shows the material's own weight";
  // The message says success, but the id is text, and without a usable id the bill counts as not
  // saved.
  answer("/kivra/weighing", R"({"message":"success","data":{"id":"x"}})");
  const Result<ReportCreateResponse> unreadable = await(service.createWeighingInventory(lossOfOne(), kBranch));
  EXPECT_FALSE(unreadable) << "no stored bill that the screens could link to";
  EXPECT_EQ(unreadable.status(), ResultStatus::BadBody);
  // No reason in brackets follows, unlike after a refusal or a lost answer.
  EXPECT_EQ(unreadable.message(), QStringLiteral("บันทึกไม่สำเร็จ"));
  answer("/kivra/inventory/packProduct", R"({"message":5})");
  // An empty request is enough, since the planted answer does not depend on what is sent.
  EXPECT_EQ(await(service.createPack(InventoryPackRequestModel{})).status(), ResultStatus::BadBody);
}

// A refusal whose body is not the record fails without words of the server's; the pack detail tells it
// apart, since its screens then show no figures at all.
TEST_F(InventoryServiceTest, ARefusalWhoseBodyIsNoRecordFailsWithoutServerText) {
  // Both faults can be planted up front because their paths differ, so neither call uses up the
  // other's.
  for (const char* path : {"/kivra/inventory/101", "/kivra/inventory/packProduct/101"}) {
    Fault fault;
    fault.path = QString::fromLatin1(path);
    fault.kind = Fault::Kind::Malformed;
    fault.status = 502;
    sim().addFault(fault);
  }
  // Running is used in place of await so that error() can be looked at as well as the result. The
  // local name hides the fixture's stock() for the rest of this test.
  Running<Result<InventoryResultModel>> stock(service.getInventoryById(kCopper));
  EXPECT_EQ(stock.error(), nullptr) << "nothing is raised";
  const Result<InventoryResultModel> refused = stock.wait();
  EXPECT_EQ(refused.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(refused.statusCode(), 502);
  EXPECT_FALSE(refused.serverMessage());
  const Result<InventoryPackDetailResultModel> pack = await(service.getInventoryPackById(kCopper));
  // The same 502 ends differently in the two calls: HttpStatus for the stock record, BadBody with
  // the code kept for the pack detail. Status and code together are what set this refusal apart
  // from the unreadable 200 above.
  EXPECT_EQ(pack.status(), ResultStatus::BadBody);
  EXPECT_EQ(pack.statusCode(), 502);
  EXPECT_FALSE(pack.serverMessage());
  EXPECT_TRUE(isUnreadablePackRefusal(pack));
}

}  // namespace
}  // namespace vantora::test
