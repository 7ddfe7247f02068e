// The quality check's calls over real HTTP against the simulator: the waiting list in both shapes, a bill
// by code (one with "/" in it), the multipart result with and without photos, the bill edit's refusal and
// its retry, the confirmation; and the records' JSON.
#include "app/modules/qc/services/qc_service.h"

#include "app/core/json.h"
#include "simulator/core/multipart.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/log_capture.h"
#include "support/simulator_controller_fixture.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Runs an event loop until the task has finished and hands back its value, so the tests can stay
// plain functions while the network replies are processed.
template <typename T>
T await(QCoro::Task<T> task) {
  return QCoro::waitFor(std::move(task));
}

// Whether the bill edit failed with a refusal (an error status).
QCoro::Task<bool> editRefused(IQcService& service, TransactionRequest edit) {
  // The task stays in a named local, and so in this coroutine's frame, until the answer has
  // arrived.
  auto sending = service.updateTransaction(std::move(edit));
  const Result<Done> edited = co_await std::move(sending);
  // HttpStatus sets a refusal by the platform apart from failures that brought no status at all,
  // so a lost connection would not pass for a refusal.
  co_return !edited && edited.status() == ResultStatus::HttpStatus;
}

// Whether the platform took the bill edit.
QCoro::Task<bool> editTaken(IQcService& service, TransactionRequest edit) {
  auto sending = service.updateTransaction(std::move(edit));
  const Result<Done> edited = co_await std::move(sending);
  // Only success matters here; the kind of failure is dropped.
  co_return edited.ok();
}

// Calls the service over HTTP against a seeded simulator and gathers the log, so a test can check
// the answer, the request as it arrived, the rows stored and the lines logged.
class QcServiceTest : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    // The callback captures this fixture and appends to `logged`, so it must be released before
    // the fixture goes; TearDown does that first.
    captureLog([this](Logger::Level, const QString& text) { logged += text + QLatin1Char('\n'); });
    ids = sim::seedBillHistory(sim().storage(), QDateTime::currentMSecsSinceEpoch());
    ASSERT_FALSE(ids.empty());
  }
  void TearDown() override {
    releaseLog();
    SimulatorControllerFixture::TearDown();
  }
  // The contents do not matter, only the size, by which an uploaded photo can be recognised.
  // EXPECT is used because ASSERT cannot return from a function with a value. The file is closed,
  // and so fully written, when `f` goes out of scope on return.
  QString writePhoto(const QString& name, int bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
    return path;
  }
  // The query's result is dereferenced unchecked, so the code and position must exist in the
  // seeded bills; after a test renames a bill, its old code no longer works here.
  qint64 lineOf(const char* code, int position = 0) {
    return *sim().storage().queryInteger(
        "SELECT l.id FROM sim_bill_lines l JOIN sim_bills b ON b.id = l.bill_id WHERE b.code = ? AND l.position = ?",
        {QString::fromLatin1(code), qint64(position)});
  }
  // Also used to read a single column. A missing value becomes -1, which cannot be mistaken for
  // the 0 or 1 the tests expect.
  qint64 count(const char* sql) { return sim().storage().queryInteger(sql).value_or(-1); }

  QcService service{tokens, [] { return std::optional<qint64>(1); }};
  std::vector<qint64> ids;
  QTemporaryDir dir;
  QString logged;
};

TEST_F(QcServiceTest, TheWaitingListReadsTheSameBareOrInsideData) {
  const QList<QcGroup> bare = await(service.getAllQcTransaction(1));
  // Switches the simulator to the wrapped shape for the second call; OR REPLACE works whether or
  // not the setting already has a row.
  sim().storage().execute("INSERT OR REPLACE INTO sim_weighing_settings (name, value) VALUES ('qc_list_wrapped', 1)");
  const QList<QcGroup> wrapped = await(service.getAllQcTransaction(1));
  ASSERT_EQ(bare.size(), 1);
  ASSERT_EQ(wrapped.size(), 1);
  // Compared as JSON, so every field the records write out takes part, not just the codes.
  EXPECT_EQ(bare[0].toJson(), wrapped[0].toJson());
  QStringList codes;
  for (const auto& bill : bare[0].bills()) codes << bill.code();
  EXPECT_EQ(codes, (QStringList{QStringLiteral("BL-0008"), QStringLiteral("BL-0007")}));
  const sim::Request& sent = sim().journalFor(QString::fromLatin1(QcService::kWaitingPath)).last();
  EXPECT_EQ(sent.header("branchId"), QByteArray("1"));
  EXPECT_EQ(sent.header("Authorization"), tokens.token->toUtf8());
  // The branch travels in the header alone, not in the query.
  EXPECT_TRUE(sent.query.isEmpty());

  // One bill whose line has no material id empties the whole list.
  sim().storage().execute("UPDATE sim_bill_lines SET vanto_material_id = NULL WHERE id = ?", {lineOf("BL-0008")});
  EXPECT_TRUE(await(service.getAllQcTransaction(1)).isEmpty());
}

TEST_F(QcServiceTest, ABillByCodeTravelsEncodedAndReadsFromItsData) {
  const auto bill = await(service.getQcTransactionByCode(1, QStringLiteral("BL-0007")));
  ASSERT_TRUE(bill);
  EXPECT_EQ(bill->code(), QStringLiteral("BL-0007"));
  ASSERT_EQ(bill->items().size(), 2);
  EXPECT_EQ(bill->items()[0].qcRequestReason(), QString::fromUtf8("สีไม่สม่ำเสมอ"));
  EXPECT_EQ(bill->items()[0].weighingIn(), 80.0);

  // The new code holds the characters that would break a path: a bare "/" would start another
  // segment and a bare "?" would begin the query.
  sim().storage().execute("UPDATE sim_bills SET code = 'QC/01 ?x' WHERE code = 'BL-0008'");
  const auto slashed = await(service.getQcTransactionByCode(1, QStringLiteral("QC/01 ?x")));
  const QList<sim::Request> asked = sim().journalFor(QStringLiteral("/kivra/weighing/getQcTransaction/QC/01 ?x"));
  ASSERT_EQ(asked.size(), 1);
  // The journal is searched by the decoded path, while rawPath shows what was on the wire: "/"
  // became %2F, the space %20 and "?" %3F.
  EXPECT_EQ(asked[0].rawPath, QStringLiteral("/kivra/weighing/getQcTransaction/QC%2F01%20%3Fx"));
  EXPECT_TRUE(asked[0].query.isEmpty()) << "the \"?\" stayed in the path";
  ASSERT_TRUE(slashed);
  EXPECT_EQ(slashed->code(), QStringLiteral("QC/01 ?x"));

  // A code the platform does not know gives an empty optional rather than an exception.
  EXPECT_FALSE(await(service.getQcTransactionByCode(1, QStringLiteral("NONE-1")))) << "404";
}

// How many photos go with the result; the name becomes the test's suffix.
struct PhotoCase {
  const char* name;
  int photos;
};

class QcSubmit : public QcServiceTest, public ::testing::WithParamInterface<PhotoCase> {};

TEST_P(QcSubmit, TheResultGoesAsDataJsonAndOneImagesPartPerPhoto) {
  QStringList photos;
  // Each photo gets its own size, 100, 101 and 102 bytes for three, so a swapped or repeated photo
  // shows up in the size check below.
  for (int i = 0; i < GetParam().photos; ++i) photos << writePhoto(QStringLiteral("p%1.jpg").arg(i), 100 + i);
  QcSubmitModel model;
  model.transactionItemId = lineOf("BL-0007");
  model.qcResultStatus = QStringLiteral("OBSERVE");
  model.inspector = QString::fromUtf8("สมหญิง ตรวจดี");
  model.qcComment = QString::fromUtf8("มีสนิมเล็กน้อย");
  ASSERT_TRUE(await(service.submitQc(photos, model)));

  const sim::Request& sent = sim().journalFor(QString::fromLatin1(QcService::kSubmitPath)).last();
  EXPECT_EQ(sent.header("branchId"), QByteArray("1"));
  const std::vector<sim::FormPart> parts = sim::parseMultipart(sent);
  // One data part plus one per photo: 1 without photos, 4 with three.
  ASSERT_EQ(parts.size(), std::size_t(1 + GetParam().photos));
  EXPECT_EQ(parts[0].name, QByteArray("data"));
  EXPECT_EQ(parts[0].fileName, QByteArray("data.json"));
  EXPECT_EQ(parts[0].contentType, QByteArray("application/json; charset=utf-8"));
  // Compared as text and not as parsed JSON, so the key order and the unescaped Thai letters are
  // checked too. The line's id fills %1, and imageUrls goes out as an empty list even though
  // photos are attached.
  EXPECT_EQ(QString::fromUtf8(parts[0].bytes),
            QString::fromUtf8("{\"transactionItemId\":%1,\"qcResultStatus\":\"OBSERVE\",\"inspector\":\"สมหญิง ตรวจดี\","
                              "\"qcComment\":\"มีสนิมเล็กน้อย\",\"imageUrls\":[]}")
                .arg(model.transactionItemId));
  for (int i = 0; i < GetParam().photos; ++i) {
    // Part 0 is the JSON, so photo i sits at 1 + i; the parts must keep the order of the list.
    const sim::FormPart& p = parts[std::size_t(1 + i)];
    EXPECT_EQ(p.name, QByteArray("images"));
    EXPECT_EQ(p.fileName, QStringLiteral("p%1.jpg").arg(i).toUtf8());
    EXPECT_EQ(p.contentType, QByteArray("application/octet-stream"));
    EXPECT_EQ(p.bytes.size(), 100 + i);
  }
  const auto stored = sim().storage().queryRow("SELECT qc_status, qc_result_status, inspector FROM sim_bill_lines WHERE id = ?",
                                               {model.transactionItemId});
  ASSERT_TRUE(stored);
  // Storing a result also completes the line's check, whatever the result was.
  EXPECT_EQ((*stored)["qc_status"], "COMPLETE");
  EXPECT_EQ((*stored)["qc_result_status"], "OBSERVE");
  // One submit makes one stored result, however many photos came with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sim_qc_results"), 1);
}

INSTANTIATE_TEST_SUITE_P(Photos, QcSubmit, ::testing::Values(PhotoCase{"None", 0}, PhotoCase{"Three", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three ways to fail, each answered with false: a server error, a result the simulator does not
// accept and a photo file that cannot be read. The fault serves only the first call, so the later
// two fail for their own reasons.
TEST_F(QcServiceTest, ARefusedOrLostSubmitAnswersFalse) {
  QcSubmitModel model;
  model.transactionItemId = lineOf("BL-0007");
  model.qcResultStatus = QStringLiteral("APPROVE");
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.status = 500;
  refused.path = QString::fromLatin1(QcService::kSubmitPath);
  sim().addFault(refused);
  EXPECT_FALSE(await(service.submitQc({}, model)));
  EXPECT_TRUE(logged.contains(QStringLiteral("[QC][ERROR] data="))) << logged.toStdString();
  model.qcResultStatus = QStringLiteral("MAYBE");
  EXPECT_FALSE(await(service.submitQc({}, model))) << "the simulator refuses an unknown result";
  model.qcResultStatus = QStringLiteral("APPROVE");
  // The path lies in the temporary directory, but no file was ever written there. The result is
  // valid again, so the photo alone makes this call fail.
  EXPECT_FALSE(await(service.submitQc({dir.filePath(QStringLiteral("missing.jpg"))}, model))) << "a photo that is gone";
  // None of the three attempts may leave a stored result behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sim_qc_results"), 0);
}

TEST_F(QcServiceTest, TheBillEditRaisesARefusalAndARetryStoresIt) {
  const auto bill = await(service.getQcTransactionByCode(1, QStringLiteral("BL-0007")));
  ASSERT_TRUE(bill);
  // The edit repeats the loaded bill's own ids, type, price and check status and adds a deduction,
  // so the stored deduction below can only come from this request.
  TransactionRequest edit;
  edit.transactionId = bill->id();
  edit.customerId = bill->customer().id();
  edit.type = bill->type();
  TransactionItemRequest line;
  line.transactionItemId = bill->items()[0].id();
  line.vantoMaterialId = bill->items()[0].vantoMaterialId();
  line.price = bill->items()[0].price();
  line.qcStatus = bill->items()[0].qcStatus();
  line.deductName = QStringLiteral("80.0");
  line.deductVolume = 80.0;
  line.weight = 80.0;
  edit.transactionItemRequest = QList<TransactionItemRequest>{line};

  // The simulator applies the fault to one request only: the first edit meets status 500, the
  // second passes.
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.status = 500;
  refused.message = QStringLiteral("busy");
  refused.path = QString::fromLatin1(QcService::kEditPath);
  sim().addFault(refused);
  // The edit is passed by copy, so the retry below sends exactly the same request.
  EXPECT_TRUE(await(editRefused(service, edit)));
  // Status and body are logged as separate entries, hence the two checks.
  EXPECT_TRUE(logged.contains(QStringLiteral("[UPDATE_TX] status=500"))) << logged.toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("[UPDATE_TX] data="))) << logged.toStdString();

  EXPECT_TRUE(await(editTaken(service, edit)));
  const sim::Request& sent = sim().journalFor(QString::fromLatin1(QcService::kEditPath)).last();
  EXPECT_EQ(sent.method, QByteArray("PUT"));
  // Edit mode is announced twice, in the query and in a header, and both must be there.
  EXPECT_EQ(sent.queryValue(QStringLiteral("editMode")), QStringLiteral("true"));
  EXPECT_EQ(sent.header("X-Support-EditMode"), QByteArray("true"));
  const auto stored = sim().storage().queryRow("SELECT deduct_volume, deduct_name FROM sim_bill_lines WHERE id = ?", {line.transactionItemId});
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["deduct_volume"], 80.0);
  // The refused attempt must not count, so two requests leave one edit.
  EXPECT_EQ(count("SELECT edits FROM sim_bills WHERE code = 'BL-0007'"), 1) << "one stored edit";
}

TEST_F(QcServiceTest, TheConfirmationIsFalseForAnUnknownCode) {
  EXPECT_TRUE(await(service.confirmQcByCode(1, QStringLiteral("BL-0007"))));
  const sim::Request& sent = sim().journalFor(QString::fromLatin1(QcService::kConfirmPath)).last();
  EXPECT_EQ(sent.queryValue(QStringLiteral("branchId")), QStringLiteral("1"));
  EXPECT_EQ(sent.queryValue(QStringLiteral("code")), QStringLiteral("BL-0007"));
  // Code and branch travel in the query, and nothing is put in the body.
  EXPECT_TRUE(sent.body.isEmpty());
  EXPECT_EQ(count("SELECT qc_confirmed FROM sim_bills WHERE code = 'BL-0007'"), 1);
  // A refusal with status 404 becomes false, and the status is found only in the log.
  EXPECT_FALSE(await(service.confirmQcByCode(1, QStringLiteral("NONE-1"))));
  EXPECT_TRUE(logged.contains(QStringLiteral("[QC_CONFIRM] status=404"))) << logged.toStdString();
}

TEST(QcRecords, DefaultsNullsAndKeyOrder) {
  // Holds little more than the two required ids, so the checks below show the defaults. The price
  // is written as an integer and must still be read as a floating-point number.
  const auto item = QcWeighingItem::fromJson(*parseJson(std::string(R"({"id": 5, "materialId": 9, "price": 12})")));
  EXPECT_EQ(item.vantoMaterialId(), 0);
  EXPECT_FALSE(item.qcImageUrls()) << "absent stays null, not an empty list";
  EXPECT_EQ(item.materialName(), QString());
  EXPECT_EQ(item.price(), 12.0);
  // A line without a material id is rejected by an exception instead of getting a default.
  EXPECT_THROW(QcWeighingItem::fromJson(*parseJson(std::string(R"({"id": 5})"))), JsonTypeError);
  // Pack product ids are strict about their element type: a number in the list is an error.
  EXPECT_THROW(QcWeighingItem::fromJson(*parseJson(std::string(R"({"id": 5, "materialId": 9, "packProductIds": [1]})"))),
               JsonTypeError);
  const auto urls = QcWeighingItem::fromJson(*parseJson(std::string(R"({"id": 1, "materialId": 2, "qcImageUrls": ["a", 7]})")));
  // Photo addresses are lenient instead: the number 7 is turned into the text "7".
  EXPECT_EQ(urls.qcImageUrls(), (QStringList{QStringLiteral("a"), QStringLiteral("7")}));

  TransactionRequest edit;
  edit.transactionId = 3;
  const Json j = edit.toJson();
  // Unset fields are written as null and not left out, so even a nearly empty edit has all 16
  // keys. The fatal check also keeps the loop below from running past the end of `keys`.
  ASSERT_EQ(j.size(), 16u);
  const char* keys[] = {"brandActivityId", "carNumber", "comment", "customerDetail", "customerId", "customerSignature",
                        "netPrice", "qcStatus", "roundOff", "staff", "staffSignature", "success", "transactionId",
                        "transactionItemRequest", "truckId", "type"};
  int i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    // Checks the order as well as the names, as the keys are walked in the order they are written.
    EXPECT_EQ(it.key(), keys[i]);
    if (it.key() != "transactionId") EXPECT_TRUE(it.value().is_null()) << it.key();
  }
  // Unlike the edit, an untouched result writes plain defaults and no nulls, with "-" for the
  // inspector. The keys keep the order in which they were added and are not sorted.
  EXPECT_EQ(dumpJson(QcSubmitModel{}.toJson()),
            R"({"transactionItemId":0,"qcResultStatus":"","inspector":"-","qcComment":"","imageUrls":[]})");
}

}  // namespace
}  // namespace vantora::test
