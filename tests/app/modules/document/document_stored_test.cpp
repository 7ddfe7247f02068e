// The stored documents' pages of the controller against the simulator: what the expense and VAT details
// show and offer by kind, the edit page's totals and the order of its calls (the header first, the removed
// lines after it was stored), the deletes, the receipt and the cancel.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/shared/utils/date_time_util.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"
#include "app/shared/pdf/pdf_read.h"
#include "app/shared/utils/desktop_platform.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

}  // namespace
}  // namespace vantora::test

// Lists of texts print as texts in failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join(QStringLiteral(" | ")).toStdString(); }
QT_END_NAMESPACE

namespace vantora::test {
namespace {

// Reads one field from each map of a view list, in row order. A map without the field adds an
// empty text, so the result has as many entries as the list, and a comparison also checks the
// order and number of rows.
QStringList texts(const QVariantList& list, const char* key) {
  QStringList out;
  for (const QVariant& v : list) out << v.toMap().value(QString::fromLatin1(key)).toString();
  return out;
}

QString valueOf(const QVariantList& list, const char* key, const char* wanted, const char* field) {
  for (const QVariant& v : list)
    if (v.toMap().value(QString::fromLatin1(key)).toString() == QString::fromUtf8(wanted))
      return v.toMap().value(QString::fromLatin1(field)).toString();
  return QStringLiteral("<none>");
}

// The answer that stands for "ยืนยัน" in a CustomConfirm dialog. Tests queue it before the action,
// because the dialog opens while the action runs.
const QVariantMap kYes{{QStringLiteral("confirmed"), true}};

// Shared ground of the tests here: documents are stored through the real service, and a controller
// is then driven over fake dialogs and a recording navigator. What the server kept is checked in
// the simulator's storage and request journal rather than in the controller alone.
class StoredDocuments : public SimulatorFixture {
 protected:
  // The base SetUp comes first, as the address and the token are asked from the simulator. The
  // service was already built with `tokens` as a member, so the token is filled in afterwards on
  // that same object.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    tokens.token = demoToken();
  }
  // Builds the page controller over this fixture's fakes; `shop` fills two of the five constructor
  // places. Tests store their documents before calling this, then load the lists through the
  // controller.
  DocumentController& open() { return *deps.put(new DocumentController({service, shop, dialogs, navigation, shop})); }

  // Stores one expense through the service, waits for the answer and returns the id the simulator
  // gave it. The seller gets an id but no name, which is why the details show "(ไม่ระบุ)" and the
  // edit page needs a name before it saves.
  qint64 storeExpense(const char* type, const char* vatType, QList<ExpenseItem> lines, double withholding = 0,
                      const QString& evidence = {}) {
    DocumentExpenseRequestModel d;
    d.documentDate = today;
    // The first two letters of the type and a running number, so the first UPLOAD_RECEIPT of a
    // test becomes "UP1" and no two documents of a test share a number.
    d.documentId = QString::fromLatin1(type).left(2) + QString::number(++numbers);
    d.customerId = 7;
    d.type = QString::fromLatin1(type);
    d.vatType = QString::fromLatin1(vatType);
    d.uploadFilePath = evidence;
    d.withHoldingTaxAmount = withholding;
    // The rate is 3 for any withholding amount, whether or not the amount is 3% of the lines.
    // Tests that pass an odd amount such as 45.678 rely on the amount being kept as given.
    d.withHoldingTaxPercent = withholding > 0 ? 3 : 0;
    // The VAT is a fixed 7, not worked out from the lines. It fits callers with a single 100 line
    // at 7%; a test with other taxed values would store a header that disagrees with its lines.
    d.vatAmount = QByteArray(vatType) == "NO_VAT" ? 0 : 7;
    d.expenseItem = std::move(lines);
    Running<Result<ApiResponse>> storing(service.createDocumentExpense(d, 1));
    const ApiResponse answer = storing.wait().value();
    EXPECT_EQ(answer.statusCode, 200);
    // The newest record is the one just stored, since the answer was awaited and tests store one
    // document at a time. -1 stands for a query without a result.
    return sim().storage().queryInteger("SELECT MAX(id) FROM sim_documents").value_or(-1);
  }
  // Stores a VAT document with one line of 2 x 500 = 1,000 at 7%, so VAT 70 and a total of 1,070,
  // with 30 withheld. A null `customer` leaves the name unset while "" sends an empty one; the VAT
  // detail test needs both cases.
  qint64 storeVat(const char* type, const char* customer = nullptr) {
    DocumentVatRequestModel d;
    d.documentDate = today;
    d.documentId = QStringLiteral("IT") + QString::number(++numbers);
    d.customerId = 3;
    if (customer) d.customerName = QString::fromUtf8(customer);
    d.type = QString::fromLatin1(type);
    d.vatType = QStringLiteral("NOT_INCLUDE_VAT");
    d.vatAmount = 70;
    d.withHoldingTaxAmount = 30;
    d.vatItem = {VatItem{.amount = 2, .name = QStringLiteral("ทองแดง"), .price = 500, .value = 1000, .vatRate = 7}};
    Running<Result<ApiResponse>> storing(service.createDocumentVat(d, 1));
    EXPECT_EQ(storing.wait().value().statusCode, 200);
    return sim().storage().queryInteger("SELECT MAX(id) FROM sim_documents").value_or(-1);
  }
  // The day's expense list read as the list page does, then row `index` opened.
  void openExpense(DocumentController& c, int index) {
    // The list has to be loaded before a row can be opened. The ASSERT below leaves only this
    // helper when the row is missing, so the test itself runs on and reports further failures
    // after the first.
    runTask(c, c.getDocumentHistory());
    ASSERT_GT(c.expenseHistory().size(), index);
    c.openExpenseHistory(index);
  }
  void openVat(DocumentController& c, int index) {
    // Same path as for the expenses, over the VAT list. Calling it again reloads the list, which a
    // test needs after a document changed on the server.
    runTask(c, c.getDocumentVatHistory());
    ASSERT_GT(c.vatHistory().size(), index);
    c.openVatHistory(index);
  }
  // The changes sent under `prefix` (the stores that set a case up left out).
  QStringList calls(const QString& prefix) {
    // Walks the whole journal of the test, so calls from earlier steps stay in the result and
    // expected lists grow from step to step. The prefix also takes in longer paths such as
    // /kivra/expenseDocument/item/5002.
    QStringList out;
    for (const sim::Request& r : sim().journal())
      if (r.path.startsWith(prefix) && r.method != "GET" && r.method != "POST") out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    return out;
  }
  qint64 storedLines(qint64 id) {
    // Counts the lines in the stored JSON body, which shows what the server holds whatever the
    // page displays. A document without a row gives -1, so it cannot be mistaken for one with no
    // lines.
    const auto row = sim().storage().queryRow("SELECT body FROM sim_documents WHERE id = ?", {id});
    return row ? static_cast<qint64>(nlohmann::json::parse((*row)["body"].get<std::string>())["expenseItem"].size()) : -1;
  }
  // A deleted document keeps its row and has its `deleted` flag set. An id without a row gives
  // false, the same as a document that is still there.
  bool deleted(qint64 id) { return sim().storage().queryInteger("SELECT deleted FROM sim_documents WHERE id = ?", {id}) == 1; }
  // Gathers the texts of the Message dialogs opened since the test began, oldest first.
  // Confirmations and pickers are left out, so a size of 1 means that the user was told one thing
  // in the whole test so far.
  QStringList messages() {
    QStringList list;
    for (const auto& o : dialogs.opened())
      if (o.name == QStringLiteral("Message")) list << o.arguments.value(QStringLiteral("message")).toString();
    return list;
  }
  void settle(DocumentController& c) {
    // Detail actions start work and return at once, so tests wait here before they look at
    // results. Loading, saving and waiting dialogs must all be over together; a dialog nobody
    // answers makes this fail after 15 seconds instead of hanging.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading() && !c.isSaving() && dialogs.waiting() == 0; }, 15000));
    Running<bool>::settle();
  }

  // The fake clock starts at nine on the real current day, so it agrees with `today` and with the
  // dates the tests derive from QDate::currentDate().
  ScopedFakeClock clock{QDateTime(QDate::currentDate(), QTime(9, 0))};
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // Counts the documents stored by the helpers within one test; the fixture is built anew for each
  // test, so numbering starts again at 1.
  int numbers = 0;
  FixedTokenSource tokens;
  // Members are built in this order and destroyed in reverse. The service therefore follows the
  // token source it is given, and `deps` comes last so that it goes before the service, shop,
  // dialogs and navigator handed to the controller.
  DocumentService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  Dependencies deps;
};

// ---- the expense detail ----

struct DetailCase {
  // Becomes the last part of the test's name, so it may hold only letters and digits and must
  // differ between cases.
  const char* name;
  const char* type;
  const char* vatType;
  // Marks the first of the two stored lines as an asset. It is an input; whether the page then
  // shows a note is `assetNote`, and the two differ for the RECEIVE_VAT_ABB case.
  bool asset;
  // The stored upload path. Its scheme decides whether the evidence button can open anything.
  const char* evidence;
  // The expected `name` of each sum row, from top to bottom.
  QStringList sums;
  QStringList buttons;
  bool assetNote;
  // The expected look of the evidence button. The test also derives from it whether a press opens
  // the preview, so look and behaviour are checked against each other.
  const char* evidenceLook;
};
// Failures then show the case by name instead of as raw bytes.
void PrintTo(const DetailCase& k, std::ostream* os) { *os << k.name; }

// Adds the case parameter to the common fixture, so each kind runs as a test of its own with a
// fresh fixture.
class ExpenseDetail : public StoredDocuments, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(ExpenseDetail, ShowsTheStoredSumsAndTheButtonsOfItsKind) {
  const DetailCase& k = GetParam();
  // Two lines of 100 and 2 x 25 = 50 make 150, and 4.5 is the 3% withholding on it. Only the first
  // line carries the asset flag and a VAT rate.
  storeExpense(k.type, k.vatType,
               {ExpenseItem{.amount = 1, .isAsset = k.asset, .name = QStringLiteral("ตาชั่ง"), .unitPriceByUser = 100, .value = 100, .vatRate = 7},
                ExpenseItem{.amount = 2, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 25, .value = 50}},
               4.5, QString::fromLatin1(k.evidence));
  DocumentController& c = open();
  openExpense(c, 0);
  const QVariantMap d = c.expenseDetailView();
  // The whole list is compared, so an extra row, a missing one or a changed order fails, not just
  // a wrong name.
  EXPECT_EQ(texts(d.value(QStringLiteral("sums")).toList(), "name"), k.sums);
  EXPECT_EQ(texts(d.value(QStringLiteral("buttons")).toList(), "action"), k.buttons);
  EXPECT_EQ(d.value(QStringLiteral("assetNote")).toBool(), k.assetNote);
  EXPECT_EQ(valueOf(d.value(QStringLiteral("buttons")).toList(), "action", "evidence", "look"), QString::fromLatin1(k.evidenceLook));
  // The record was stored with a seller id and no name, so the row shows the placeholder instead
  // of an empty text.
  EXPECT_EQ(valueOf(d.value(QStringLiteral("info")).toList(), "label", "ผู้ขาย", "value"), QStringLiteral("(ไม่ระบุ)"));
  EXPECT_EQ(d.value(QStringLiteral("lines")).toList().size(), 2);
  // The evidence button opens the preview only for a web address.
  c.expenseDetailAction(QStringLiteral("evidence"));
  // Wrapping one side in std::string compares the letters; two char pointers would compare
  // addresses. The count is 0 for a grey button, so a press on it must not navigate.
  EXPECT_EQ(navigation.routesOf(Nav::Push).count(routes::kDocumentExpensePreview), k.evidenceLook == std::string("primary") ? 1 : 0);
}

// The full button row in display order. It is compared as a list, so moving a button on the page
// means moving it here too.
const QStringList kAll{QStringLiteral("print"), QStringLiteral("certificate"), QStringLiteral("evidence"), QStringLiteral("edit"),
                       QStringLiteral("delete")};

// The kinds differ in their rows: the certificate shows only the net, NO_VAT receipts drop the two
// VAT rows, and RECEIVE_VAT_ABB keeps two buttons. The addresses cover http, ftp, an upper-case
// HTTPS and a local path, of which the first and third count as web addresses.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExpenseDetail,
    ::testing::Values(
        DetailCase{"CertificateShowsOnlyTheNet", "CERTIFICATE_IN_RECEIPT", "NO_VAT", true, "http://127.0.0.1/x.png",
                   {QStringLiteral("net")}, kAll, true, "primary"},
        DetailCase{"ReceiptWithoutVatHasNoVatRows", "UPLOAD_RECEIPT", "NO_VAT", false, "ftp://127.0.0.1/x.png",
                   {QStringLiteral("total"), QStringLiteral("withholding"), QStringLiteral("net")}, kAll, false, "grey"},
        DetailCase{"ReceiptWithVatShowsThem", "UPLOAD_RECEIPT", "INCLUDED_VAT", false, "HTTPS://127.0.0.1/x.png",
                   {QStringLiteral("beforeVat"), QStringLiteral("vat"), QStringLiteral("total"), QStringLiteral("withholding"),
                    QStringLiteral("net")},
                   kAll, false, "primary"},
        DetailCase{"AbbreviatedReceiptOffersOnlyEvidenceAndDelete", "RECEIVE_VAT_ABB", "NO_VAT", true, "/tmp/local.png",
                   {QStringLiteral("total"), QStringLiteral("withholding"), QStringLiteral("net")},
                   {QStringLiteral("evidence"), QStringLiteral("delete")}, false, "grey"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredDocuments, TheDetailShowsTheRecordsOwnFiguresAndWithholdingUnrounded) {
  // A withholding with three decimals and a line with an empty name: the first checks how stored
  // figures are shown, the second how a line title copes without a name.
  storeExpense("PAYMENT_VOCHER", "NO_VAT", {ExpenseItem{.amount = 1, .name = QString(), .unitPriceByUser = 1234.5, .value = 1234.5}}, 45.678);
  DocumentController& c = open();
  openExpense(c, 0);
  const QVariantMap d = c.expenseDetailView();
  const QVariantList sums = d.value(QStringLiteral("sums")).toList();
  EXPECT_EQ(valueOf(sums, "name", "total", "amount"), QStringLiteral("1,234.50"));
  // The figure is cut to two decimals for display only, 45.678 to 45.68. The net below comes from
  // the record: 1234.5 - 45.678 = 1188.822, shown as 1,188.82.
  EXPECT_EQ(valueOf(sums, "name", "withholding", "amount"), QStringLiteral("45.68"));
  EXPECT_EQ(valueOf(sums, "name", "net", "amount"), QStringLiteral("1,188.82")) << "the stored payAmount 1234.5 - 45.678";
  EXPECT_EQ(valueOf(d.value(QStringLiteral("buttons")).toList(), "action", "print", "text"), QStringLiteral("พิมพ์ใบสำคัญจ่าย"));
  // The position number and its dot stay even when the line has no name. The row is found by its
  // quantity, which is formatted with two decimals.
  EXPECT_EQ(valueOf(d.value(QStringLiteral("lines")).toList(), "quantity", "1.00", "title"), QStringLiteral("1. "));
  // The scheme is matched whatever its case and has to be present: a bare host and an empty text
  // are both refused.
  EXPECT_TRUE(DocumentController::isHttpUrl(QStringLiteral("Http://127.0.0.1/a")));
  EXPECT_FALSE(DocumentController::isHttpUrl(QStringLiteral("127.0.0.1/a")));
  EXPECT_FALSE(DocumentController::isHttpUrl(QString()));
}

TEST_F(StoredDocuments, ADeleteFromTheDetailThatFailsIsToldAndTheListStillHasIt) {
  const qint64 id = storeExpense("PAYMENT_VOCHER", "NO_VAT", {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 300, .value = 300}});
  DocumentController& c = open();
  openExpense(c, 0);
  // The fault is tied to the DELETE of this one document. It applies to a single request, as the
  // same delete goes through later in this test without the fault being taken away.
  sim().addFault(Fault{.kind = Fault::Kind::Status, .path = QStringLiteral("/kivra/expenseDocument/%1").arg(id), .method = "DELETE",
                       .status = 500, .message = QStringLiteral("ลบไม่ได้")});
  // Both answers are queued before the action: the confirmation comes first, and the refusal then
  // opens a Message that also has to be answered before the page can settle.
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  c.expenseDetailAction(QStringLiteral("delete"));
  settle(c);
  EXPECT_EQ(messages().size(), 1) << "the refusal is told";
  EXPECT_EQ(navigation.count(Nav::Back), 1) << "the detail closes";
  EXPECT_EQ(c.expenseHistory().size(), 1) << "the reloaded list still shows it";
  // "กลับ" deletes nothing; "ยืนยัน" deletes it and the list reloads without it.
  c.openExpenseHistory(0);
  // The confirmation closes with `confirmed` false. The document's flag in storage is checked
  // afterwards, which would catch a delete sent in spite of that.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}});
  c.expenseDetailAction(QStringLiteral("delete"));
  settle(c);
  EXPECT_FALSE(deleted(id));
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  c.expenseDetailAction(QStringLiteral("delete"));
  settle(c);
  EXPECT_TRUE(deleted(id));
  EXPECT_TRUE(c.expenseHistory().isEmpty());
  // The first dialog opened in the test is the confirmation of the first delete, so its title can
  // be read from the front of the list.
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("ลบเอกสารนี้"));
}

// ---- the edit page ----

QList<ExpenseItem> threeLines() {
  return {ExpenseItem{.amount = 2, .name = QStringLiteral("ค่าไฟ"), .note = QStringLiteral("หมายเหตุ"), .unitPriceByUser = 50, .value = 100, .vatRate = 7},
          ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าน้ำ"), .unitPriceByUser = 30, .value = 30},
          ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 20, .value = 20}};
}

// Follows a removal through a declined question, a refused save and a stored save. The order
// matters for the data: lines deleted before a refused header would be lost on the server while
// the document still counted them.
TEST_F(StoredDocuments, TheEditPageSendsTheHeaderFirstAndDeletesTheRemovedLinesAfterIt) {
  const qint64 id = storeExpense("UPLOAD_RECEIPT", "NOT_INCLUDE_VAT", threeLines());
  DocumentController& c = open();
  openExpense(c, 0);
  c.expenseDetailAction(QStringLiteral("edit"));
  ASSERT_EQ(navigation.routesOf(Nav::Push).back(), routes::kDocumentExpenseEdit);
  // Opening the page must not count as a change by itself; otherwise Save could be pressed on an
  // untouched document.
  EXPECT_FALSE(c.editView().value(QStringLiteral("canSave")).toBool()) << "no change: grey Save";
  ASSERT_EQ(c.documentItems().size(), 3u);
  EXPECT_TRUE(c.documentItems()[0].description.value_or(QString()).isEmpty()) << "the edit carries no line notes";
  c.setCustomerName(QStringLiteral("ร้านไฟฟ้า"));  // stored without a seller's name, which the save needs
  // A removal asks first; "กลับ" keeps the line.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}});
  // The index is the place on the page, counted from 0, so 1 is the second line, "ค่าน้ำ".
  runTask(c, c.removeEditLine(1));
  EXPECT_EQ(c.documentItems().size(), 3u);
  // A declined removal leaves no trace, although the name was set just before: isEdited() is still
  // false here.
  EXPECT_FALSE(c.isEdited());
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  runTask(c, c.removeEditLine(1));
  ASSERT_EQ(c.documentItems().size(), 2u);
  // The simulator numbers a line as document id x 1000 plus its place from 1: for document 5 the
  // second line is 5002. Removed ids are kept until a save needs them.
  EXPECT_EQ(c.removedItemIds(), QList<qint64>{id * 1000 + 2});
  EXPECT_TRUE(c.editView().value(QStringLiteral("canSave")).toBool());
  EXPECT_TRUE(calls(QStringLiteral("/kivra/expenseDocument")).filter(QStringLiteral("DELETE")).isEmpty()) << "nothing sent before a save";

  // The PUT refused: nothing is deleted, the removal stays pending and Save stays on.
  sim().addFault(Fault{.kind = Fault::Kind::Status, .path = QStringLiteral("/kivra/expenseDocument"), .method = "PUT", .status = 500});
  // The save asks first and then tells of the refusal, so one answer of each kind is queued.
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  c.editSave();
  settle(c);
  // One PUT and nothing after it: the pending line delete is held back because the header was not
  // stored. The page keeps the removal, so the user can press Save again.
  EXPECT_EQ(calls(QStringLiteral("/kivra/expenseDocument")), QStringList{QStringLiteral("PUT /kivra/expenseDocument")});
  EXPECT_EQ(storedLines(id), 3);
  EXPECT_EQ(c.removedItemIds().size(), 1);
  EXPECT_TRUE(c.isEdited());

  // A second removal, then a save that is stored: the PUT, then one DELETE per removed line.
  clock->advance(2500);
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  // Two lines are left on the page, so index 1 now means the third stored line, id x 1000 + 3. Ids
  // follow the stored place and do not shift when a line is taken out.
  runTask(c, c.removeEditLine(1));
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  c.editSave();
  settle(c);
  // The first PUT in this list is the refused one from before, as the journal covers the whole
  // test. The deletes follow in the order the lines were removed.
  EXPECT_EQ(calls(QStringLiteral("/kivra/expenseDocument")),
            (QStringList{QStringLiteral("PUT /kivra/expenseDocument"), QStringLiteral("PUT /kivra/expenseDocument"),
                         QStringLiteral("DELETE /kivra/expenseDocument/item/%1").arg(id * 1000 + 2),
                         QStringLiteral("DELETE /kivra/expenseDocument/item/%1").arg(id * 1000 + 3)}));
  EXPECT_EQ(storedLines(id), 1);
  // The pending ids are cleared after the stored save; if they stayed, the next save would ask for
  // the same lines to be deleted again.
  EXPECT_TRUE(c.removedItemIds().isEmpty());
  EXPECT_FALSE(c.isEdited());
  EXPECT_EQ(messages().back(), QStringLiteral("บันทึกสำเร็จ"));
  // The count is for the whole test, so it also shows that the refused save closed no page.
  EXPECT_EQ(navigation.count(Nav::Back), 3) << "the edit, detail and list pages close";
}

TEST_F(StoredDocuments, RemovingTheOnlyLineDeletesTheDocumentAndGoesBackToTheList) {
  // With a single line the removal is not held back until Save: it goes to the server as soon as
  // it is confirmed, and the empty document is deleted after it.
  const qint64 id = storeExpense("PAYMENT_VOCHER", "NO_VAT", {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 300, .value = 300}});
  DocumentController& c = open();
  openExpense(c, 0);
  c.expenseDetailAction(QStringLiteral("edit"));
  // A refused line delete is told and the page keeps its line.
  sim().addFault(Fault{.kind = Fault::Kind::Status, .path = QStringLiteral("/kivra/expenseDocument/item/%1").arg(id * 1000 + 1),
                       .method = "DELETE", .status = 500, .message = QStringLiteral("ลบไม่ได้")});
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  runTask(c, c.removeEditLine(0));
  settle(c);
  // The page is changed only after the server agreed, so a refused delete leaves the line in place
  // and no page closes.
  EXPECT_EQ(c.documentItems().size(), 1u);
  EXPECT_FALSE(deleted(id));
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  // The same removal again, this time without a fault. It needs its own confirmation, since the
  // earlier answer was used up.
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  runTask(c, c.removeEditLine(0));
  settle(c);
  // The refused attempt is the first entry. The document itself is deleted only behind a line
  // delete that succeeded, which is why its path appears once, at the end.
  EXPECT_EQ(calls(QStringLiteral("/kivra/expenseDocument")),
            (QStringList{QStringLiteral("DELETE /kivra/expenseDocument/item/%1").arg(id * 1000 + 1),
                         QStringLiteral("DELETE /kivra/expenseDocument/item/%1").arg(id * 1000 + 1),
                         QStringLiteral("DELETE /kivra/expenseDocument/%1").arg(id)}));
  EXPECT_TRUE(deleted(id));
  EXPECT_EQ(navigation.count(Nav::Back), 2) << "the edit and detail pages close";
  EXPECT_TRUE(c.expenseHistory().isEmpty());
}

TEST_F(StoredDocuments, TheEditTotalsFollowTheStoredValuesUntilAChange) {
  // 2 x 50 stored as 100 with VAT outside, and a line without VAT; the withholding typed by hand.
  storeExpense("UPLOAD_RECEIPT", "NOT_INCLUDE_VAT", threeLines(), 6);
  // The line has a rate of 7 although the document is NO_VAT. Adding VAT by the line's rate would
  // give 160.50, so the expected 150.00 shows that the document's kind decides.
  storeExpense("UPLOAD_RECEIPT", "NO_VAT", {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าไฟ"), .unitPriceByUser = 150, .value = 150, .vatRate = 7}});
  DocumentController& c = open();
  openExpense(c, 0);
  c.expenseDetailAction(QStringLiteral("edit"));
  QVariantMap v = c.editView();
  EXPECT_TRUE(v.value(QStringLiteral("showVatRows")).toBool());
  // The lines give 100 + 30 + 20 = 150; VAT falls on the 100 alone, so 7, and the total is 157.
  // The figures appear before anything was edited.
  EXPECT_EQ(v.value(QStringLiteral("beforeVat")).toString(), QStringLiteral("150.00"));
  EXPECT_EQ(v.value(QStringLiteral("vat")).toString(), QStringLiteral("7.00"));
  EXPECT_EQ(v.value(QStringLiteral("total")).toString(), QStringLiteral("157.00"));
  EXPECT_EQ(texts(v.value(QStringLiteral("withholdingChoices")).toList(), "label"),
            (QStringList{QStringLiteral("ไม่มี"), QStringLiteral("0.75%"), QStringLiteral("1.0%"), QStringLiteral("1.5%"),
                         QStringLiteral("2.0%"), QStringLiteral("3.0%"), QStringLiteral("5.0%"), QStringLiteral("10.0%"),
                         QStringLiteral("15.0%"), QStringLiteral("กำหนดเอง")}));
  // A typed amount above the total is cut back to it.
  c.editWithholding(-1);
  // The call returns the text to put back into the field: 500 is above the total of 157 and comes
  // back as "157.0". The view then shows the amount with two decimals.
  EXPECT_EQ(c.editTypedWithholding(QStringLiteral("500")), QStringLiteral("157.0"));
  v = c.editView();
  EXPECT_EQ(v.value(QStringLiteral("withholding")).toString(), QStringLiteral("157.00"));
  // With the withholding held at the total, 157 - 157 = 0, so the net cannot fall below zero.
  EXPECT_EQ(v.value(QStringLiteral("net")).toString(), QStringLiteral("0.00"));
  // A refused text gives back the last accepted amount, so the field returns to 157.0 rather than
  // to empty or a rounded 1.23.
  EXPECT_EQ(c.editTypedWithholding(QStringLiteral("1.234")), QStringLiteral("157.0")) << "three decimals are refused";
  // The number: required, and not editable offline.
  c.editNumber(QStringLiteral("  "));
  // The number was set to two blanks, and a text of blanks only counts as empty.
  EXPECT_EQ(c.editView().value(QStringLiteral("numberMessage")).toString(), QStringLiteral("กรุณากรอกเลขที่เอกสาร"));
  runTask(c, c.saveEdit());
  EXPECT_TRUE(calls(QStringLiteral("/kivra/expenseDocument")).isEmpty()) << "an empty number saves nothing";
  // The list covers the whole test so far, so it shows that the number is checked before the
  // confirmation is opened.
  EXPECT_TRUE(dialogs.opened().empty()) << "not even the question";
  // The view reads the offline state each time it is built, so switching the fake shop is enough.
  // It is switched back because the steps below go on online.
  shop.offlineMode = true;
  EXPECT_FALSE(c.editView().value(QStringLiteral("numberEditable")).toBool());
  shop.offlineMode = false;

  // A NO_VAT document's totals carry no VAT on top of the stored 150.
  c.editBack();
  // Going back drops the typed withholding and the blank number, so the next document starts
  // without changes from this one.
  EXPECT_FALSE(c.isEdited());
  // The list is in the order the documents were stored, so row 1 is the NO_VAT one.
  openExpense(c, 1);
  c.expenseDetailAction(QStringLiteral("edit"));
  v = c.editView();
  EXPECT_FALSE(v.value(QStringLiteral("showVatRows")).toBool());
  EXPECT_EQ(v.value(QStringLiteral("total")).toString(), QStringLiteral("150.00"));
  EXPECT_EQ(v.value(QStringLiteral("net")).toString(), QStringLiteral("150.00"));
  // A change of the price type makes the page work out the totals from the lines instead of
  // showing the stored ones. The amount happens to stay 150, so canSave is checked too, as proof
  // that the change was taken.
  c.editPriceType(1);
  EXPECT_TRUE(c.editView().value(QStringLiteral("canSave")).toBool());
  EXPECT_EQ(c.editView().value(QStringLiteral("total")).toString(), QStringLiteral("150.00")) << "after a change: 1 x 150 with VAT inside";
}

// ---- the VAT detail ----

TEST_F(StoredDocuments, TheVatDetailOffersTheReceiptAndCancelOnlyToAnOpenInvoice) {
  // Two documents with the same figures but different kinds: an invoice without a customer name
  // and a receipt with an empty one. Both names have to end in the same placeholder.
  storeVat("INVOICE_VAT");
  storeVat("RECEIVE_VAT_RT", "");
  DocumentController& c = open();
  openVat(c, 0);
  QVariantMap d = c.vatDetailView();
  EXPECT_EQ(texts(d.value(QStringLiteral("buttons")).toList(), "text"),
            (QStringList{QStringLiteral("ดู ใบแจ้งหนี้ / ใบกำกับภาษี"), QStringLiteral(" สร้าง ใบเสร็จรับเงิน"), QStringLiteral("ยกเลิกเอกสาร")}));
  const QVariantList sums = d.value(QStringLiteral("sums")).toList();
  EXPECT_EQ(texts(sums, "label"), (QStringList{QStringLiteral("รวมมูลค่าก่อน VAT"), QStringLiteral("VAT"), QStringLiteral("รวมเงินทั้งสิ้น"),
                                               QStringLiteral("หัก ณ ที่จ่าย"), QStringLiteral("จำนวนเงินสุทธิ")}));
  // 2 x 500 = 1,000 plus 70 VAT. The 30 withheld has a row of its own and is not taken off the
  // net.
  EXPECT_EQ(valueOf(sums, "name", "total", "amount"), QStringLiteral("1,070.00"));
  EXPECT_EQ(valueOf(sums, "name", "net", "amount"), QStringLiteral("1,070.00")) << "the net row repeats the total";
  EXPECT_EQ(valueOf(sums, "name", "withholding", "amount"), QStringLiteral("30.00"));
  EXPECT_EQ(valueOf(d.value(QStringLiteral("info")).toList(), "label", "ผู้ขาย", "value"), QStringLiteral("(ไม่ระบุ)"));
  c.openVatHistory(1);
  d = c.vatDetailView();
  EXPECT_EQ(texts(d.value(QStringLiteral("buttons")).toList(), "action"), QStringList{QStringLiteral("print")});
  EXPECT_EQ(valueOf(d.value(QStringLiteral("info")).toList(), "label", "ผู้ขาย", "value"), QStringLiteral("(ไม่ระบุ)")) << "an empty name";

  // The receipt: the dialog starts on today; a picked day moves the history behind it and dates the receipt.
  c.openVatHistory(0);
  // Three days back, so that the picked day cannot be confused with the default of today in the
  // checks below.
  const QDate picked = QDate::currentDate().addDays(-3);
  // Answers are taken per dialog name in the order queued. "pick" leads to the day picker, after
  // which the receipt dialog opens a second time with the new day; the answer after next confirms
  // that one.
  dialogs.answer(QStringLiteral("DocumentReceipt"), QVariantMap{{QStringLiteral("action"), QStringLiteral("pick")}});
  dialogs.answer(QStringLiteral("DayPicker"), picked.toString(Qt::ISODate));
  dialogs.answer(QStringLiteral("DocumentReceipt"), QVariantMap{{QStringLiteral("action"), QStringLiteral("confirm")}});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  c.vatDetailAction(QStringLiteral("receipt"));
  settle(c);
  QStringList shownDays;
  for (const auto& o : dialogs.opened())
    if (o.name == QStringLiteral("DocumentReceipt")) shownDays << o.arguments.value(QStringLiteral("date")).toString();
  // The dialog is given the day in display form, once for today and once for the picked day. The
  // request below carries the same day in ISO form, so the two must not be swapped.
  EXPECT_EQ(shownDays, (QStringList{DocumentController::todayText(),
                                    DateTimeUtil::convertDateToStringDate(picked.toString(Qt::ISODate))}));
  const auto receipts = sim().journalFor(QStringLiteral("/kivra/vatDocument/receive"));
  // Stops the test unless there is exactly one receipt, because its body is read by index next.
  ASSERT_EQ(receipts.size(), 1);
  EXPECT_EQ(nlohmann::json::parse(receipts[0].body.toStdString())["documentDate"], picked.toString(Qt::ISODate).toStdString());
  // The last history request asked for the picked day, so the list behind the dialog has moved
  // there and is no longer on today.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/vatDocument/history")).back().queryValue(QStringLiteral("date")),
            picked.toString(Qt::ISODate));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("สร้างใบเสร็จชำระเงินสำเร็จ")});
  EXPECT_EQ(navigation.count(Nav::Back), 1);

  // Received: "ดู", no cancel.
  dialogs.answer(QStringLiteral("DayPicker"), QDate::currentDate().toString(Qt::ISODate));
  // The receipt left the list on the picked day, where the invoice is not found. Picking today
  // brings it back, now marked as received.
  runTask(c, c.selectedVatHistoryDate());
  c.openVatHistory(0);
  EXPECT_EQ(texts(c.vatDetailView().value(QStringLiteral("buttons")).toList(), "text"),
            (QStringList{QStringLiteral("ดู ใบแจ้งหนี้ / ใบกำกับภาษี"), QStringLiteral(" ดู ใบเสร็จรับเงิน")}));
  // The action is sent although the page no longer has such a button. No confirmation was queued,
  // so one that opened would be left waiting and counted in the next check.
  c.vatDetailAction(QStringLiteral("cancel"));
  EXPECT_EQ(dialogs.waiting(), 0) << "no cancel of a received invoice";
}

TEST_F(StoredDocuments, ACreditNoteShowsItsReferenceAndNoteSumsAndACancelDeletesTheInvoice) {
  const qint64 invoice = storeVat("INVOICE_VAT", "บริษัท ก");
  // storeVat() has no place for a reference, so the note is filled in by hand and linked to the
  // invoice through its id. The invoice has to be stored first for that id to exist.
  DocumentVatAdjRequestModel note;
  note.documentDate = today;
  note.documentId = QStringLiteral("CT0001");
  note.type = QStringLiteral("CREDIT_NOTE_TAX");
  note.vatDocumentId = invoice;
  Running<Result<ApiResponse>> storing(service.createDocumentVatAdj(note, 1));
  ASSERT_EQ(storing.wait().value().statusCode, 200);
  DocumentController& c = open();
  // The invoice was stored first and is row 0, so the note is row 1.
  openVat(c, 1);
  const QVariantMap d = c.vatDetailView();
  // A credit note has its own set of rows: the reduction, the value of the original document and
  // the corrected value take the place of the plain sum, and there is no withholding row.
  EXPECT_EQ(texts(d.value(QStringLiteral("sums")).toList(), "label"),
            (QStringList{QStringLiteral("รวมมูลค่าหนี้ที่ลด(คำนวณภาษี)"), QStringLiteral("มูลค่าตามเอกสารเดิม"), QStringLiteral("มูลค่าที่ถูกต้อง"),
                         QStringLiteral("VAT"), QStringLiteral("จำนวนเงินสุทธิ")}));
  // The note was sent with the invoice's id but without any text for the reference, and the row
  // falls back to the placeholder.
  EXPECT_EQ(valueOf(d.value(QStringLiteral("info")).toList(), "label", "เอกสารอ้างอ้าง", "value"), QStringLiteral("(ไม่ระบุ)"));
  EXPECT_EQ(texts(d.value(QStringLiteral("buttons")).toList(), "action"), QStringList{QStringLiteral("print")});

  // The invoice's cancel asks, deletes it, reloads the list and closes the page.
  c.openVatHistory(0);
  EXPECT_EQ(valueOf(c.vatDetailView().value(QStringLiteral("info")).toList(), "label", "ผู้ขาย", "value"), QStringLiteral("บริษัท ก"));
  dialogs.answer(QStringLiteral("CustomConfirm"), kYes);
  c.vatDetailAction(QStringLiteral("cancel"));
  settle(c);
  EXPECT_TRUE(deleted(invoice));
  // The confirmation is still the last dialog after everything settled, so a cancel that worked
  // opens no Message.
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("ยกเลิกเอกสารนี้ถาวร"));
  // The credit note stays: only the invoice was deleted, so one of the two rows is left.
  EXPECT_EQ(c.vatHistory().size(), 1);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

// ---- the simulator's seeds ----

TEST_F(StoredDocuments, TheSeedsGiveEveryKindOnTwoDaysAndEachDetailReadsThem) {
  // The seed is asked for branch 1, the same number the history reads below pass. It has to finish
  // before anything is read, hence the blocking wait and the check of its status.
  ASSERT_EQ(QCoro::waitFor(ApiClient::instance().post(QStringLiteral("/__sim/documents/seed"),
                                                      parseJson(std::string(R"({"branchId": 1})")).value()))
                .statusCode,
            200);
  DocumentController& c = open();
  for (const QDate day : {QDate::currentDate().addDays(-1), QDate::currentDate()}) {
    // Adds the day to each failure inside the loop, since both passes run the same checks.
    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
    // Read straight from the service, so a wrong list here points to the seeds or the service and
    // not to the controller.
    Running<Result<QList<ExpenseHistoryData>>> expenses(service.getDocumentExpenseHistory(1, day.toString(Qt::ISODate)));
    const QList<ExpenseHistoryData> expenseDay = expenses.wait().value();
    QStringList expenseTypes;
    // The type alone would not do: UPLOAD_RECEIPT comes twice and differs only in its VAT type.
    for (const ExpenseHistoryData& d : expenseDay) expenseTypes << d.type + QLatin1Char('/') + d.vatType;
    EXPECT_EQ(expenseTypes, (QStringList{QStringLiteral("CERTIFICATE_IN_RECEIPT/NO_VAT"), QStringLiteral("PAYMENT_VOCHER/NO_VAT"),
                                         QStringLiteral("UPLOAD_RECEIPT/NO_VAT"), QStringLiteral("UPLOAD_RECEIPT/INCLUDED_VAT"),
                                         QStringLiteral("RECEIVE_VAT/NOT_INCLUDE_VAT")}));
    Running<Result<QList<DocumentVatHistoryResultModel>>> vats(service.getDocumentVatHistory(1, day.toString(Qt::ISODate)));
    const QList<DocumentVatHistoryResultModel> vat = vats.wait().value();
    QStringList vatTypes;
    for (const DocumentVatHistoryResultModel& d : vat) vatTypes << d.type.value_or(QString());
    EXPECT_EQ(vatTypes, (QStringList{QStringLiteral("INVOICE_VAT"), QStringLiteral("INVOICE_VAT"), QStringLiteral("RECEIVE_VAT_RT"),
                                     QStringLiteral("RECEIVE_VAT_ABB"), QStringLiteral("CREDIT_NOTE_TAX"), QStringLiteral("DEBIT_NOTE_TAX")}));
    // The rows are read by index next, so a short list has to stop the test here.
    ASSERT_EQ(vat.size(), 6);
    // The two INVOICE_VAT rows look alike by type; one is still open and the other has its
    // receipt. The button counts at the end of the test depend on this difference.
    EXPECT_EQ(vat[0].isReceive, false);
    EXPECT_EQ(vat[1].isReceive, true);
  }
  // Each of today's documents opens in its detail with the buttons of its kind.
  runTask(c, c.getDocumentHistory());
  // Counts are enough here, as the exact buttons are checked by the detail tests. Each row is
  // opened before its view is read, because the view describes the opened document.
  QList<int> expenseButtons;
  for (int i = 0; i < c.expenseHistory().size(); ++i) {
    c.openExpenseHistory(i);
    expenseButtons << c.expenseDetailView().value(QStringLiteral("buttons")).toList().size();
  }
  EXPECT_EQ(expenseButtons, (QList<int>{5, 5, 5, 5, 2})) << "a purchase-VAT record: evidence and delete only";
  runTask(c, c.getDocumentVatHistory());
  QList<int> vatButtons;
  for (int i = 0; i < c.vatHistory().size(); ++i) {
    c.openVatHistory(i);
    vatButtons << c.vatDetailView().value(QStringLiteral("buttons")).toList().size();
  }
  // The open invoice has print, receipt and cancel; the received one has print and its receipt;
  // the other four kinds have print alone.
  EXPECT_EQ(vatButtons, (QList<int>{3, 2, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace vantora::test

namespace vantora::test {
namespace {

// Downloads in a test folder; the file manager is never started.
class StoredPdfDownloads final : public DesktopPlatform {
 public:
  // The folder is fixed when the object is built, so it has to exist by then.
  explicit StoredPdfDownloads(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override { return folder_; }
  // Reports success without starting anything, so code that opens a file after saving it goes on
  // as if that had worked.
  bool startDetached(const QString&, const QStringList&) override { return true; }
  // Gives a path for any name without looking at the disk, so a lookup does not depend on what is
  // installed on the machine.
  QString findExecutable(const QString& name) override { return QStringLiteral("/usr/bin/") + name; }

 private:
  QString folder_;
};

// Adds what printing needs to the stored documents: a Downloads folder that is removed after the
// test, and the shop and staff names that appear on the paper.
class StoredDocumentPdfs : public StoredDocuments {
 protected:
  void SetUp() override {
    StoredDocuments::SetUp();
    ASSERT_TRUE(downloads.isValid());
    // Installed for the whole process through a plain pointer to a member of this fixture, so it
    // must be taken out again before the fixture is destroyed.
    DesktopPlatform::install(&desktop);
    Branch b;
    b.id = 1;
    // This name and the staff name below are printed on the documents, and the tests look for both
    // in the text of the PDF.
    b.billName = QStringLiteral("ร้านทดสอบ");
    shop.branch = b;
    shop.staff = QStringLiteral("Somsak");
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the process is not left with a pointer to a
    // `desktop` that no longer exists.
    DesktopPlatform::install(nullptr);
    StoredDocuments::TearDown();
  }
  // Sorted by name, not by age. The first entry is the file just printed only while there is a
  // single one.
  QStringList saved() const { return QDir(downloads.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }
  QString savedPath(const QString& name) const { return QDir(downloads.path()).filePath(name); }

  QTemporaryDir downloads;
  // Declared after `downloads` because it takes the folder's path when it is built.
  StoredPdfDownloads desktop{downloads.path()};
};

TEST_F(StoredDocumentPdfs, TheExpenseDetailPrintsEveryStoredLineToDownloadsUnderATimeName) {
  storeExpense("CERTIFICATE_IN_RECEIPT", "NO_VAT",
               {ExpenseItem{.amount = 1, .name = QStringLiteral("Cleaning"), .note = QStringLiteral("March"), .unitPriceByUser = 300, .value = 300},
                ExpenseItem{.amount = 1, .name = QStringLiteral("Cleaning"), .unitPriceByUser = 200, .value = 200}});
  DocumentController& c = open();
  openExpense(c, 0);
  EXPECT_EQ(valueOf(c.expenseDetailView().value(QStringLiteral("buttons")).toList(), "action", "print", "look"), QStringLiteral("primary"));
  c.expenseDetailAction(QStringLiteral("print"));
  // Printing goes on after the action returned, so the test waits for the file itself, up to 20
  // seconds, and then for the page to settle before reading it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() == 1; }, 20000)) << saved().join(u',').toStdString();
  settle(c);
  const QString name = saved().front();
  // The shape is checked and not the value: eight digits for the day and six for the time.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^kivra-\\d{8}-\\d{6}\\.pdf$")).match(name).hasMatch()) << name.toStdString();
  const QString pdf = savedPath(name);
  // An original and a copy are printed with the same number of pages, so the count has to be even.
  EXPECT_EQ(pdfPages(pdf) % 2, 0);
  const PdfText text = squeezed(pdfText(pdf));
  EXPECT_TRUE(text.contains(QStringLiteral("ใบรับรองแทนใบเสร็จรับเงิน"))) << text.toStdString();
  // Both lines of the same name: every stored line prints, the first with its note.
  EXPECT_LT(text.indexOf(QStringLiteral("Cleaning")), text.indexOf(QStringLiteral("(March)"))) << text.toStdString();
  // One note, printed on the original and on the copy. Lines merged by their equal name would
  // change this count or the one below.
  EXPECT_EQ(QString(text.text).count(QStringLiteral("(March)")), 2);
  EXPECT_EQ(QString(text.text).count(QStringLiteral("Cleaning")), 4) << "two lines, original and copy";
  EXPECT_TRUE(text.contains(QStringLiteral("ในงานของทาง ร้านทดสอบ โดยแท้"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("(Somsak)")));
  // A second print within the same second gets " (1)"; two prints never overwrite each other.
  c.expenseDetailAction(QStringLiteral("print"));
  // Two files in the folder show that the second print got a name of its own instead of replacing
  // the first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() == 2; }, 20000));
  settle(c);
}

TEST_F(StoredDocumentPdfs, TheVatDetailPrintsTheDocumentAndTheReceiptOfAnIssuedInvoice) {
  storeVat("INVOICE_VAT", "Buyer Co");
  DocumentController& c = open();
  openVat(c, 0);
  c.vatDetailAction(QStringLiteral("print"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() == 1; }, 20000));
  settle(c);
  PdfText text = squeezed(pdfText(savedPath(saved().front())));
  EXPECT_TRUE(text.contains(QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"))) << text.toStdString();
  // An invoice has no reference row. Further down this word is what tells the receipt's file from
  // the invoice's.
  EXPECT_FALSE(text.contains(QStringLiteral("อ้างอิง")));
  EXPECT_TRUE(text.contains(QStringLiteral("Buyer Co")));

  // Once its receipt is issued the invoice's receipt button prints the receipt.
  dialogs.answer(QStringLiteral("DocumentReceipt"), QVariantMap{{QStringLiteral("action"), QStringLiteral("confirm")}});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  c.vatDetailAction(QStringLiteral("receipt"));
  settle(c);
  // The list is loaded again because the row on the page still dates from before the receipt was
  // issued.
  openVat(c, 0);
  const QVariantList buttons = c.vatDetailView().value(QStringLiteral("buttons")).toList();
  ASSERT_EQ(texts(buttons, "action"), (QStringList{QStringLiteral("print"), QStringLiteral("receiptPdf")}));
  c.vatDetailAction(QStringLiteral("receiptPdf"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() == 2; }, 20000));
  settle(c);
  // The file names hold only a time and do not say which document is inside, so the receipt is
  // found by its text.
  QString receipt;
  for (const QString& n : saved())
    if (squeezed(pdfText(savedPath(n))).contains(QStringLiteral("อ้างอิง"))) receipt = n;
  ASSERT_FALSE(receipt.isEmpty()) << "the receipt has its reference row";
  text = squeezed(pdfText(savedPath(receipt)));
  EXPECT_TRUE(text.contains(QStringLiteral("ใบเสร็จรับเงิน")));
  // The receipt is made from the invoice's record, and this makes sure that it does not carry the
  // invoice's heading.
  EXPECT_FALSE(text.contains(QStringLiteral("ใบแจ้งหนี้"))) << text.toStdString();
  // The single line of 2 x 500 is taxed at 7%, so all 1,000 is on the taxed side and nothing on
  // the other.
  EXPECT_TRUE(text.contains(QStringLiteral("รายการมีภาษี: 1,000.00 รายการไม่มีภาษี: 0.00")));
}

// The certificate: grey and idle without a withholding; with one, the filled form in Documents (replaced
// on each run) and a copy in Downloads under a free name; a failure is told and saves nothing.
TEST_F(StoredDocumentPdfs, TheCertificateGoesToDocumentsAndACopyToDownloadsAndAFailureIsTold) {
  // 45 is 3% of 1,500, so the rate and the amount on the form agree. The second expense has no
  // withholding and serves for the grey button.
  storeExpense("PAYMENT_VOCHER", "NO_VAT", {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าขนส่ง"), .unitPriceByUser = 1500, .value = 1500}}, 45);
  storeExpense("PAYMENT_VOCHER", "NO_VAT", {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 300, .value = 300}});
  DocumentController& c = open();
  runTask(c, c.getDocumentHistory());
  // Opens the first expense with exactly this withholding, so the test does not depend on the
  // order of the list. Comparing doubles with == works here because 0 and 45 are held exactly.
  // False means that no row matched and nothing was opened.
  const auto openWithholding = [&](double withheld) {
    for (int i = 0; i < c.expenseHistory().size(); ++i)
      if (c.expenseHistory()[i].withHoldingTaxAmount.value == withheld) {
        c.openExpenseHistory(i);
        return true;
      }
    return false;
  };
  // Builds the view anew on each call, so it gives the look for the expense opened last.
  const auto certificateLook = [&] { return valueOf(c.expenseDetailView().value(QStringLiteral("buttons")).toList(), "action", "certificate", "look"); };
  // The form goes to the platform's own Documents location, not into the temporary folder that
  // stands in for Downloads.
  const QString documents = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("filled_tax_form.pdf"));

  ASSERT_TRUE(openWithholding(0));
  EXPECT_EQ(certificateLook(), QStringLiteral("grey"));
  c.expenseDetailAction(QStringLiteral("certificate"));
  EXPECT_FALSE(c.loading()) << "nothing starts";
  // Moves the clock past the start of a run, so a run begun by mistake would have had its time
  // before the file is looked for. The check also needs the file to be absent when the test
  // begins.
  clock->advance(1000);
  EXPECT_FALSE(QFile::exists(documents));

  ASSERT_TRUE(openWithholding(45));
  EXPECT_EQ(certificateLook(), QStringLiteral("primary"));
  c.expenseDetailAction(QStringLiteral("certificate"));
  EXPECT_TRUE(c.loading()) << "the progress veil covers the page";
  // Each certificate run in this test is given this step of the fake clock after its start and
  // before its result is awaited.
  clock->advance(500);
  // The copy in Downloads is awaited, and the file in Documents is checked once the page has
  // settled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved().contains(QStringLiteral("filled_tax_form.pdf")); }, 20000)) << saved().join(u',').toStdString();
  settle(c);
  ASSERT_TRUE(QFile::exists(documents));
  const PdfText text = squeezed(pdfText(documents));
  EXPECT_TRUE(text.contains(QStringLiteral("ร้านทดสอบ"))) << "the shop as payer: " << text.toStdString();
  // The withheld 45 written out in Thai words, as the form states the amount in letters too.
  EXPECT_TRUE(text.contains(QStringLiteral("สี่สิบห้าบาทถ้วน"))) << text.toStdString();
  // Whole baht and the decimals stand apart on the form, so the extracted text has a gap between
  // them. The spaces are part of the match.
  EXPECT_TRUE(text.contains(QStringLiteral("1,500   .00")));

  // A second run replaces the Documents file and adds a second copy.
  RunningTask<std::optional<QString>> again(c, c.fillPdfForm());
  clock->advance(500);
  // The task's result is the path in Documents, not that of the copy.
  EXPECT_EQ(again.wait(), std::optional<QString>(documents));
  // The list is sorted by name, and a blank comes before a dot, so the second copy is listed
  // first.
  EXPECT_EQ(saved(), (QStringList{QStringLiteral("filled_tax_form (1).pdf"), QStringLiteral("filled_tax_form.pdf")}));
  EXPECT_EQ(QDir(QFileInfo(documents).absolutePath()).entryList({QStringLiteral("filled_tax_form*")}, QDir::Files).size(), 1);

  // A date that cannot be read ends the run: told, logged, nothing new saved.
  ExpenseHistoryData broken = *c.selectedExpenseHistory();
  // Day first, with slashes and the year 2568, where the other documents here carry ISO dates. A
  // copy of the selected record is changed and set back, so the stored expense itself stays as it
  // was.
  broken.documentDate = QStringLiteral("05/01/2568");
  c.setSelectedExpenseHistory(broken);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  RunningTask<std::optional<QString>> failing(c, c.fillPdfForm());
  clock->advance(500);
  EXPECT_FALSE(failing.wait().has_value());
  // The only Message of the whole test, so the two successful runs before opened none.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().front().startsWith(QStringLiteral("พิมพ์หนังสือรับรองการหัก ณ ที่จ่ายไม่สำเร็จ"))) << messages().front().toStdString();
  // The message repeats the text that could not be read, so the user can see which date is meant.
  EXPECT_TRUE(messages().front().contains(QStringLiteral("05/01/2568")));
  // Still the two copies from the successful runs.
  EXPECT_EQ(saved().size(), 2);
  // The veil has to go after a failure as well; if it stayed, the page could not be used any more.
  EXPECT_FALSE(c.loading());
}

}  // namespace
}  // namespace vantora::test
