// The document form of the controller against the simulator: when the save is ready, the bodies that go
// out, and what the user sees for each answer and fault, with nothing lost or stored twice.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/controllers/partials/document_line_rules.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/product_add/models/product_category.h"
#include "service/localization_service.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;
using Line = DocumentController::LineInput;

// Builds a line as the line dialog would hand it over. The price stays text, grouping commas
// included, so the controller's own parsing is exercised. The expense type id 3 comes back as
// costCategoryId in the sent body, and the product id 0 as productGroupId.
Line line(const char* name, double quantity, const char* price, double vat = 0, bool asset = false) {
  Line l;
  l.name = QString::fromUtf8(name);
  l.quantity = quantity;
  l.unitPriceText = QString::fromUtf8(price);
  l.vat = vat;
  l.isAsset = asset;
  l.expenseType = QStringLiteral("ค่าขนส่ง");
  l.expenseTypeId = 3;
  l.expenseCategory = QStringLiteral("ทุกหมวดสินค้า");
  l.expenseProductId = 0;
  return l;
}

// Adds to the HTTP set-up a clock moved by hand, a temporary folder and a real picture file. deps
// is declared after the service and the fakes, so the controller it holds goes before they do.
class DocumentForm : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    tokens.token = demoToken();
    ASSERT_TRUE(dir.isValid());
    evidence = dir.filePath(QStringLiteral("receipt.jpg"));
    // A real JPEG is written because the upload and scan paths work on a file that exists; one
    // test points at an absent file on purpose.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(evidence, "JPG"));
  }
  DocumentController& open() {
    auto* c = deps.put(new DocumentController({service, shop, dialogs, navigation, shop}));
    return *c;
  }
  // A form of `type` with the number the server gives for its series.
  DocumentController& form(DocumentType type) {
    // The kind is set before the number is asked for, and documentShortName turns the same kind
    // into the series, so number and kind agree. EXPECT is used because ASSERT needs a function
    // returning void.
    DocumentController& c = open();
    c.setDocumentType(type, QStringLiteral("แบบ"));
    launch(c.getDocumentNumber(documentShortName(type)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.documentNumber().isEmpty(); }, 10000));
    return c;
  }
  // Filters by method because an edit goes to the same path as a PUT.
  QList<sim::Request> posts(const QString& path) {
    QList<sim::Request> list;
    for (const sim::Request& r : sim().journalFor(path))
      if (r.method == "POST") list << r;
    return list;
  }
  // Deleted rows are not counted. A query without a value gives -1, which no test expects, so it
  // cannot pass for an empty table.
  qint64 stored() { return sim().storage().queryInteger("SELECT COUNT(*) FROM sim_documents WHERE deleted = 0").value_or(-1); }
  // Collects the texts of the dialogs named Message in the order they opened. CustomConfirm,
  // DayPicker and other dialogs are left out, so a check on the whole list does not trip over the
  // questions asked on the way.
  QStringList messages() {
    QStringList list;
    for (const auto& o : dialogs.opened())
      if (o.name == QStringLiteral("Message")) list << o.arguments.value(QStringLiteral("message")).toString();
    return list;
  }
  // Runs the save and waits until its loading has ended.
  void save(DocumentController& c, bool vat = false) {
    // The flag chooses between the VAT route and the expense route. The ASSERT leaves this helper
    // alone and not the calling test, which goes on with its own checks.
    if (vat) launch(c.createDocumentVat());
    else launch(c.createDocumentExpense());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading() && !c.isSaving(); }, 15000));
    Running<bool>::settle();
  }

  // Starts at nine on the real current day, because the expected bodies and queries are written
  // with QDate::currentDate(). Guards, the debounce and the request timeout move when a test calls
  // advance.
  ScopedFakeClock clock{QDateTime(QDate::currentDate(), QTime(9, 0))};
  FixedTokenSource tokens;
  DocumentService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  Dependencies deps;
  QTemporaryDir dir;
  QString evidence;
};

// ---- readiness ----

struct Ready {
  // One form state and whether it may be saved. The rows come mostly in pairs that differ in a
  // single condition, so a wrong result points at the rule that broke.
  const char* name;
  DocumentType type;
  bool counterparty;
  bool image;
  std::vector<Line> lines;
  double reference;            // the referenced document's value before VAT (notes)
  std::vector<const char*> assetCosts;  // typed costs of the cards (empty: none typed)
  bool failedNumber;
  bool ready;
};
void PrintTo(const Ready& r, std::ostream* os) { *os << r.name; }

class Readiness : public DocumentForm, public ::testing::WithParamInterface<Ready> {};

TEST_P(Readiness, SaveIsReadyExactlyWhenTheKindsRulesHold) {
  const Ready& r = GetParam();
  DocumentController& c = open();
  c.setDocumentType(r.type, QStringLiteral("แบบ"));
  // The dash is what the controller shows for a number that could not be fetched. It is not empty,
  // so readiness has to refuse it by its value.
  c.setDocumentNumber(r.failedNumber ? QStringLiteral("-") : QStringLiteral("X0001"));
  if (r.counterparty) c.setCustomer(7, QStringLiteral("ร้านสมชาย"));
  if (r.image) c.setEvidenceImagePath(evidence);
  // Set for every row, also for kinds that are not notes; there the reference is 0 and must not
  // affect readiness.
  c.setReferencedDocument(QStringLiteral("IT0001"), r.reference, 11);
  for (const Line& l : r.lines) c.addLine(l);
  if (!r.assetCosts.empty()) {
    // Both asset rows add two asset lines but expect a single card at this point. The further
    // cards come from addAssetCard, which is why the loop starts at 1.
    ASSERT_EQ(c.assets().size(), 1);
    for (std::size_t k = 1; k < r.assetCosts.size(); ++k) c.addAssetCard();
    for (int k = 0; k < c.assets().size(); ++k) {
      c.setAssetName(k, QStringLiteral("ตาชั่ง"));
      c.setAssetUsefulLife(k, QStringLiteral("5"));
      c.setAssetSalvageValue(k, QStringLiteral("1"));
      // Overwrites the purchase value the card was opened with by the typed cost of the row.
      c.setAssetPurchaseValue(k, QString::fromUtf8(r.assetCosts[static_cast<std::size_t>(k)]));
    }
  }
  // Both checks are run by hand after the set-up, so the result rests on the final state and not
  // on which setter happened to run last.
  c.checkScanImgVat();
  c.checkDocumentCreateButton();
  EXPECT_EQ(c.canCreateDocument(), r.ready);
  if (r.type == DocumentType::receiptVat) EXPECT_EQ(c.isScanRequirementMet(), r.image);
  // For a credit note this total check must agree with the overall readiness, as its rows differ
  // in nothing but the amount.
  if (r.type == DocumentType::creditNoteTax) EXPECT_EQ(c.isCTTypeAdjTotalValid(), r.ready);
}

const std::vector<Line> kOne{line("ค่าน้ำมัน", 1, "500")};

// A credit note may bring the referenced value down to zero but not below: 1000 - 1000 = 0 is
// ready, 1000 - 1200 = -200 is not. A debit note of 0 is refused. The asset costs may miss the
// asset lines by 0.01: 600 + 399.99 against 1000 passes, 600 + 399.98 does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Readiness,
    ::testing::Values(
        Ready{"certificateWithoutCounterparty", DocumentType::certificateInReceipt, false, false, kOne, 0, {}, false, true},
        Ready{"voucherWithoutCounterparty", DocumentType::paymentVoucher, false, false, kOne, 0, {}, false, false},
        Ready{"voucher", DocumentType::paymentVoucher, true, false, kOne, 0, {}, false, true},
        Ready{"voucherWithoutLines", DocumentType::paymentVoucher, true, false, {}, 0, {}, false, false},
        Ready{"receiptWithoutImage", DocumentType::uploadReceipt, true, false, kOne, 0, {}, false, false},
        Ready{"receiptWithImage", DocumentType::uploadReceipt, true, true, kOne, 0, {}, false, true},
        Ready{"purchaseVatWithoutImage", DocumentType::receiptVat, true, false, kOne, 0, {}, false, false},
        Ready{"purchaseVatWithImage", DocumentType::receiptVat, true, true, kOne, 0, {}, false, true},
        Ready{"debitNoteOfZero", DocumentType::debitNoteTax, true, false, {line("แก้ราคา", 1, "0", 7)}, 1000, {}, false, false},
        Ready{"creditNoteBelowZero", DocumentType::creditNoteTax, true, false, {line("คืนของ", 1, "1,200", 0)}, 1000, {}, false, false},
        Ready{"creditNoteOfZero", DocumentType::creditNoteTax, true, false, {line("คืนของ", 1, "1,000", 0)}, 1000, {}, false, true},
        Ready{"assetsJustWithin", DocumentType::paymentVoucher, true, false, {line("ตาชั่ง", 1, "1,000", 0, true), line("ตาชั่ง 2", 1, "0", 0, true)}, 0, {"600", "399.99"}, false, true},
        Ready{"assetsOneCentShort", DocumentType::paymentVoucher, true, false, {line("ตาชั่ง", 1, "1,000", 0, true), line("ตาชั่ง 2", 1, "0", 0, true)}, 0, {"600", "399.98"}, false, false},
        Ready{"dashNumber", DocumentType::certificateInReceipt, false, false, kOne, 0, {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pure rules ----

TEST(DocumentFormRules, DatesReceiptNumbersAndSentValues) {
  // The year is Buddhist, 543 ahead: 2568 - 543 = 2025. An empty text and a day that does not
  // exist, such as 31 February, both give an empty text and no neighbouring date.
  EXPECT_EQ(DocumentController::convertToIsoDate(QStringLiteral("5 มกราคม 2568")), QStringLiteral("2025-01-05"));
  EXPECT_EQ(DocumentController::convertToIsoDate(QStringLiteral("31 ธันวาคม 2569")), QStringLiteral("2026-12-31"));
  EXPECT_EQ(DocumentController::convertToIsoDate(QString()), QString());
  EXPECT_EQ(DocumentController::convertToIsoDate(QStringLiteral("31 กุมภาพันธ์ 2568")), QString());
  // Only a leading IT is exchanged for RE: in ITIT5 the second pair stays, and RT1 passes through
  // unchanged.
  EXPECT_EQ(receiptNumber(QStringLiteral("IT6700012")), QStringLiteral("RE6700012"));
  EXPECT_EQ(receiptNumber(QStringLiteral("ITIT5")), QStringLiteral("REIT5"));
  EXPECT_EQ(receiptNumber(QStringLiteral("RT1")), QStringLiteral("RT1"));
  struct Sent {
    double total, rate;
    int priceType;
    double value;
  };
  // With price type 1 the VAT is taken out before rounding to two places: 100 / 1.07 = 93.457
  // becomes 93.46 and 250 / 1.07 = 233.645 becomes 233.64. A rate of 0 leaves the value alone.
  // Types 2 and 0 are merely rounded, so 100.005 becomes 100.01 and 99.994 becomes 99.99.
  for (const Sent& s : {Sent{100, 7, 1, 93.46}, Sent{107, 7, 1, 100.00}, Sent{250, 7, 1, 233.64}, Sent{100, 0, 1, 100},
                        Sent{100.005, 7, 2, 100.01}, Sent{99.994, 7, 0, 99.99}})
    EXPECT_DOUBLE_EQ(sentVatValue(s.total, s.rate, s.priceType), s.value) << s.total << " " << s.priceType;
}

TEST(DocumentFormRules, LineDialogMessagesSaveStateAndChoices) {
  // An empty quantity is told only when the second argument is true, and a blank counts as empty.
  // A lone point is told even when it is false, since there is text but no number in it.
  EXPECT_EQ(DocumentLineRules::quantityMessage(QString(), false), QString());
  EXPECT_EQ(DocumentLineRules::quantityMessage(QStringLiteral(" "), true), QStringLiteral("กรุณากรอกจำนวน"));
  EXPECT_EQ(DocumentLineRules::quantityMessage(QStringLiteral("."), false), QStringLiteral("จำนวนต้องห้ามน้อยกว่า 0"));
  EXPECT_EQ(DocumentLineRules::quantityMessage(QStringLiteral("2.5"), true), QString());
  // The second argument decides whether the empty field is told at all; the third picks the
  // wording, details for an ordinary line and name for an asset.
  EXPECT_EQ(DocumentLineRules::nameMessage(QString(), true, false), QStringLiteral("กรุณากรอกรายละเอียด"));
  EXPECT_EQ(DocumentLineRules::nameMessage(QString(), true, true), QStringLiteral("กรุณากรอกชื่อ"));
  EXPECT_EQ(DocumentLineRules::nameMessage(QString(), false, true), QString());
  // The expense kinds need an expense type; the sale side does not. Filled fields count from the opening.
  EXPECT_FALSE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1,500"), false, false, false));
  EXPECT_TRUE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1,500"), false, true, false));
  EXPECT_TRUE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1"), true, false, false));
  // A lone point keeps the save off even where no expense type is needed, so the quantity has to
  // read as a number and not just be filled.
  EXPECT_FALSE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("."), QStringLiteral("1"), true, false, false));
  EXPECT_EQ(DocumentLineRules::cut(QString(31, QLatin1Char('x'))).size(), 30);
  // The second argument is the text before the keystroke. Old commas are dropped and set anew, so
  // 1,2345 becomes 12,345; a text that is no number, such as 12a, falls back to the earlier 12.
  EXPECT_EQ(DocumentLineRules::groupPrice(QStringLiteral("1500.5"), {}), QStringLiteral("1,500.5"));
  EXPECT_EQ(DocumentLineRules::groupPrice(QStringLiteral("1,2345"), {}), QStringLiteral("12,345"));
  EXPECT_EQ(DocumentLineRules::groupPrice(QStringLiteral("12a"), QStringLiteral("12")), QStringLiteral("12"));
  EXPECT_EQ(DocumentLineRules::plainDecimal(2), QStringLiteral("2.0"));
  EXPECT_EQ(DocumentLineRules::plainDecimal(1500.5), QStringLiteral("1500.5"));

  const auto cost = [](qint64 id, const char* name, std::optional<QString> group) {
    return DocumentCostResultModel{id, QString::fromUtf8(name), std::move(group)};
  };
  // Four costs give three groups, because both ADMIN costs share one header. A cost without a
  // group lands under the header for others and is not dropped.
  const QVariantList groups = DocumentLineRules::groupCosts(
      {cost(1, "เงินเดือน", QStringLiteral("ADMIN")), cost(2, "ค่าวัตถุดิบ", QStringLiteral("COGS")), cost(3, "ค่าเบ็ดเตล็ด", std::nullopt),
       cost(4, "เงินเดือน", QStringLiteral("ADMIN"))});
  QStringList headers;
  for (const QVariant& g : groups) headers << g.toMap().value(QStringLiteral("header")).toString();
  EXPECT_EQ(headers, (QStringList{QStringLiteral("ค่าใช้จ่ายในการบริหาร"), QStringLiteral("ต้นทุนขาย"), QStringLiteral("อื่นๆ")}));
  EXPECT_EQ(DocumentLineRules::costIdOf(groups, QStringLiteral("เงินเดือน")), 4) << "the later of one name wins";
  // A name that is not in the groups gives the id 0.
  EXPECT_EQ(DocumentLineRules::costIdOf(groups, QStringLiteral("ไม่มี")), 0);

  // The uncategorised entry is offered as all product categories and loses its own id 9 for 0. An
  // ordinary category keeps its name and its id 5.
  ProductCategory none{ProductCategory::kUncategorised, 9, std::nullopt};
  ProductCategory metal{QStringLiteral("โลหะ"), 5, std::nullopt};
  const QVariantList categories = DocumentLineRules::categoryChoices({none, metal});
  ASSERT_EQ(categories.size(), 2);
  EXPECT_EQ(categories[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("ทุกหมวดสินค้า"));
  EXPECT_EQ(categories[0].toMap().value(QStringLiteral("id")).toLongLong(), 0);
  EXPECT_EQ(categories[1].toMap().value(QStringLiteral("id")).toLongLong(), 5);
}

// ---- bodies over HTTP ----

TEST_F(DocumentForm, AVoucherGoesOutWithItsLinesAssetsAndWithholding) {
  // The series number comes from the simulator and differs from run to run, so it is kept here and
  // put into the expected body later.
  DocumentController& c = form(DocumentType::paymentVoucher);
  const QString number = c.documentNumber();
  ASSERT_TRUE(number.startsWith(QStringLiteral("PV")));
  c.setCustomer(12, QStringLiteral("ร้านสมชาย"));
  c.addLine(line("ค่าขนส่ง", 2, "1,250.50"));
  // An asset line opens a card that already carries the line's value: the purchase value is never
  // typed below, yet the body must hold 3000.
  c.addLine(line("ตาชั่ง", 1, "3,000", 0, true));
  c.setAssetName(0, QStringLiteral("ตาชั่งดิจิทัล"));
  c.setAssetUsefulLife(0, QStringLiteral("5"));
  c.setAssetSalvageValue(0, QStringLiteral("100"));
  // The lines come to 2 x 1,250.50 + 3,000 = 5,501, of which 3 percent is the 165.03 expected as
  // withholding.
  c.chooseWithholding(3);
  ASSERT_TRUE(c.canCreateDocument());
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  const auto sent = posts(QStringLiteral("/kivra/expenseDocument"));
  ASSERT_EQ(sent.size(), 1);
  const Json body = Json::parse(sent[0].body.toStdString());
  // The day fills both the document date and the purchase date of the asset. The two texts go in
  // through one arg call, so a percent sign in the first could not be taken for the place of the
  // second.
  const Json expected = Json::parse(QStringLiteral(R"({
    "asset": [{"name": "ตาชั่งดิจิทัล", "picture": null, "purchaseDate": "%1", "purchaseValue": 3000.0,
               "salvageValue": 100.0, "usefulLife": 5}],
    "cashierName": "", "customerId": 12, "documentDate": "%1", "documentId": "%2",
    "expenseItem": [
      {"amount": 2.0, "costCategoryId": 3, "isAsset": false, "name": "ค่าขนส่ง", "note": "", "productGroupId": 0,
       "unitPriceByUser": 1250.5, "value": 2501.0, "vatRate": 0.0, "weighingTransactionItemId": null},
      {"amount": 1.0, "costCategoryId": 3, "isAsset": true, "name": "ตาชั่ง", "note": "", "productGroupId": 0,
       "unitPriceByUser": 3000.0, "value": 3000.0, "vatRate": 0.0, "weighingTransactionItemId": null}],
    "type": "PAYMENT_VOCHER", "uploadFilePath": "", "vatAmount": 0.0, "vatType": "NO_VAT",
    "withHoldingTaxAmount": 165.03, "withHoldingTaxPercent": 3.0})")
                                             .arg(QDate::currentDate().toString(Qt::ISODate), number)
                                             .toStdString());
  // Key order aside, the very body.
  EXPECT_EQ(nlohmann::json::parse(body.dump()), nlohmann::json::parse(expected.dump())) << body.dump(2);
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});
  // ASSERT guards the index on the next line, which would read past the end if the form had not
  // closed.
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_EQ(navigation.argumentsOf(Nav::Back)[0], QVariant(true)) << "the form closes with true";
}

TEST_F(DocumentForm, AnInvoiceWithoutBillsSendsItsLinesWithoutTheVatTheyHold) {
  DocumentController& c = open();
  c.setDocumentType(DocumentType::invoiceVat, QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"));
  // The form page returns an invalid value, as when it is left without a save, so opening it does
  // not set off the move to the history.
  navigation.results[routes::kDocumentManage] = QVariant();
  c.startWithoutBills();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.documentNumber().isEmpty(); }, 10000));
  EXPECT_TRUE(c.documentNumber().startsWith(QStringLiteral("IT")));
  EXPECT_TRUE(c.isSkipTransaction());
  // Price type 1 means the typed prices hold VAT. It is what makes the body say INCLUDED_VAT and
  // the values be divided.
  EXPECT_EQ(c.priceType(), 1);
  // Only a name is given and no customer is picked, which is why the body is expected to carry the
  // customer id -1.
  c.setCustomerName(QStringLiteral("บริษัท ก"));
  // The three prices add up to 457. Without VAT they are sent as 93.46, 100.00 and 233.64,
  // together 427.10, which leaves 29.90 as the VAT.
  for (const char* price : {"100", "107", "250"}) c.addLine(line("ทองแดง", 1, price, 7));
  ASSERT_TRUE(c.canCreateDocument());
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c, true);
  const auto sent = posts(QStringLiteral("/kivra/vatDocument"));
  ASSERT_EQ(sent.size(), 1);
  const Json body = Json::parse(sent[0].body.toStdString());
  EXPECT_EQ(body["customerId"], -1);
  EXPECT_EQ(body["type"], "INVOICE_VAT");
  EXPECT_EQ(body["vatType"], "INCLUDED_VAT");
  std::vector<double> values;
  for (const Json& item : body["vatItem"]) values.push_back(item["value"].get<double>());
  EXPECT_EQ(values, (std::vector<double>{93.46, 100.00, 233.64}));
  EXPECT_NEAR(body["totalValueBeforeVat"].get<double>(), 427.10, 0.005);
  EXPECT_NEAR(body["vatAmount"].get<double>(), 29.90, 0.005);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});
}

// ---- faults ----

TEST_F(DocumentForm, ANumberThatNeverComesKeepsTheSaveOffAndSaysSo) {
  DocumentController& c = open();
  c.setDocumentType(DocumentType::certificateInReceipt, QStringLiteral("แบบ"));
  // The answer is held back for an hour, so within the test the request can end by nothing but the
  // timeout that the fake clock drives.
  sim().addFault(Fault{.kind = Fault::Kind::Delay, .path = QStringLiteral("/kivra/expenseDocument/CR"), .ms = 3600 * 1000});
  launch(c.getDocumentNumber(QStringLiteral("CR")));
  // The request has to be under way before the clock moves. A jump made earlier could pass before
  // the timeout is armed, and the wait below would then run out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/expenseDocument/CR")).isEmpty(); }, 10000));
  Running<bool>::settle();
  // One millisecond beyond sixty seconds, the point by which the request must have been given up.
  clock->advance(60001);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.documentNumber().isEmpty(); }, 10000));
  // A certificate needs no counterparty, so this line would make the form ready; the dash in place
  // of the number is what keeps the save off.
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  EXPECT_EQ(c.documentNumber(), QStringLiteral("-"));
  EXPECT_FALSE(c.canCreateDocument());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("An error occurred. Please try again.")});
}

// A refused number is no number either: before, a refusal's body read as a number record without one, so
// the form got an empty number and no word.
TEST_F(DocumentForm, ARefusedNumberKeepsTheSaveOffAndSaysSo) {
  // Both statuses must end alike. The 401 shows the general message here and not the sign-in
  // dialog, and the server's own text is not shown either.
  for (const int status : {401, 500}) {
    SCOPED_TRACE(status);
    DocumentController& c = open();
    c.setDocumentType(DocumentType::certificateInReceipt, QStringLiteral("แบบ"));
    sim().addFault(Fault{.kind = Fault::Kind::Status, .path = QStringLiteral("/kivra/expenseDocument/CR"), .status = status,
                         .message = QStringLiteral("ไม่มีสิทธิ์")});
    // The fake dialogs keep what earlier rounds opened, so the round looks only at messages beyond
    // this count.
    const auto before = messages().size();
    launch(c.getDocumentNumber(QStringLiteral("CR")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.documentNumber().isEmpty() && messages().size() > before; }, 10000));
    c.addLine(line("ค่าน้ำมัน", 1, "500"));
    EXPECT_EQ(c.documentNumber(), QStringLiteral("-"));
    EXPECT_FALSE(c.canCreateDocument());
    EXPECT_EQ(messages().mid(before), QStringList{QStringLiteral("An error occurred. Please try again.")});
    // Takes the controller of this round out of deps so that open() starts the next round with an
    // empty form.
    deps.remove<DocumentController>();
  }
}

TEST_F(DocumentForm, RefusalsShowTheirDialogsAndKeepTheForm) {
  struct Case {
    const char* name;
    Fault fault;
    QString dialogTitle;  // of the one dialog shown
    QString message;
  };
  const QString path = QStringLiteral("/kivra/expenseDocument");
  // The faults are limited to POST on the save route, so the number request made by form() gets
  // its normal answer and the refusal hits the save itself.
  for (const Case& k : {Case{"session", Fault{.kind = Fault::Kind::Status, .path = path, .method = "POST", .status = 401}, {}, {}},
                        Case{"server", Fault{.kind = Fault::Kind::Status, .path = path, .method = "POST", .status = 503}, {}, {}}}) {
    SCOPED_TRACE(k.name);
    dialogs.answer(QStringLiteral("Message"), QVariant());
    DocumentController& c = form(DocumentType::certificateInReceipt);
    c.addLine(line("ค่าน้ำมัน", 1, "500"));
    sim().addFault(k.fault);
    // Counted after the form has been prepared, so exactly one dialog may come from the save.
    const auto before = dialogs.opened().size();
    save(c);
    ASSERT_EQ(dialogs.opened().size(), before + 1);
    const auto& shown = dialogs.opened().back();
    if (k.fault.status == 401) {
      EXPECT_EQ(shown.arguments.value(QStringLiteral("title")).toString(), LocalizationService::local().txtSessionExpiredTitle());
    } else {
      // The status may appear in the title or in the text; either tells the user which failure it
      // was.
      EXPECT_TRUE(shown.arguments.value(QStringLiteral("message")).toString().contains(QStringLiteral("503")) ||
                  shown.arguments.value(QStringLiteral("title")).toString().contains(QStringLiteral("503")));
    }
    EXPECT_EQ(navigation.count(Nav::Back), 0);
    EXPECT_EQ(c.documentItems().size(), 1u) << "the form stays filled";
    EXPECT_EQ(stored(), 0);
    deps.remove<DocumentController>();
    // Moves past the two-second tap guard, so the save of the next round is not taken for a second
    // tap.
    clock->advance(2500);
  }
}

TEST_F(DocumentForm, ANumberUsedByAnotherDocumentIsReportedAsADuplicate) {
  DocumentController& c = form(DocumentType::certificateInReceipt);
  // Another document takes the number first.
  DocumentExpenseRequestModel other;
  // The rival document goes through the service directly, without the controller. The form thus
  // keeps a number that was free when it was given out and is taken by the time of the save.
  other.documentDate = QDate::currentDate().toString(Qt::ISODate);
  other.documentId = c.documentNumber();
  other.type = QStringLiteral("CERTIFICATE_IN_RECEIPT");
  other.vatType = QStringLiteral("NO_VAT");
  other.expenseItem = {ExpenseItem{.amount = 1, .name = QStringLiteral("อื่น"), .unitPriceByUser = 20, .value = 20}};
  Running<Result<ApiResponse>> taking(service.createDocumentExpense(other, 1));
  ASSERT_EQ(taking.wait().value().statusCode, 200);
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("เลขที่เอกสารซ้ำกรุณาตรวจสอบ"));
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("แจ้งเตือน"));
  // The one stored document is the rival; the form's own was refused, and the form stays open for
  // another number.
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(navigation.count(Nav::Back), 0);
}

TEST_F(DocumentForm, AnAnswerLostAfterTheDocumentWasStoredCountsAsSaved) {
  DocumentController& c = form(DocumentType::certificateInReceipt);
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  // DropAfter lets the server store the document and then loses the answer, so the client cannot
  // tell whether the save took place.
  sim().addFault(Fault{.kind = Fault::Kind::DropAfter, .path = QStringLiteral("/kivra/expenseDocument"), .method = "POST"});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  EXPECT_EQ(stored(), 1);
  EXPECT_FALSE(messages().contains(QStringLiteral("เลขที่เอกสารซ้ำกรุณาตรวจสอบ")));
  // The client resends the request whose answer was lost; the second is refused as a used number.
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument")).size(), 2);
  // The same refusal that is reported as a duplicate on a first try is read as success on a
  // resend: the document holding the number is the one this save stored. Without that distinction
  // the user would be told to change the number and could store the expense twice.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

TEST_F(DocumentForm, ASecondTapDuringASlowUploadStoresOneDocument) {
  DocumentController& c = form(DocumentType::certificateInReceipt);
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  c.setEvidenceImagePath(evidence);
  // Holds the upload open long enough for a second tap to fall into it.
  sim().addFault(Fault{.kind = Fault::Kind::Delay, .path = QStringLiteral("/kivra/expenseDocument/image"), .ms = 1500});
  const QVariantMap noWatermark{{QStringLiteral("confirmed"), true}, {QStringLiteral("watermark"), false}};
  dialogs.answer(QStringLiteral("CustomConfirm"), noWatermark);
  // A second answer is queued although one question is expected. If the second tap got through, it
  // would be answered and go on to a second upload, which the counts below would catch.
  dialogs.answer(QStringLiteral("CustomConfirm"), noWatermark);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  launch(c.createDocumentExpense());
  // The first save must have reached the upload before the clock moves, so the second tap really
  // meets a running save.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/expenseDocument/image")).isEmpty(); }, 10000));
  clock->advance(2500);  // the 2 s guard has run out; the upload has not answered
  // With the time guard over, the saving state alone has to turn this tap away.
  launch(c.createDocumentExpense());
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == 1 && !c.isSaving(); }, 15000));
  // The wait above ends with the first stored document; this pause gives a stray second request
  // time to reach the journal before the counts.
  QTest::qWait(100);
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument")).size(), 1);
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument/image")).size(), 1);
  const Json body = Json::parse(posts(QStringLiteral("/kivra/expenseDocument"))[0].body.toStdString());
  // The body must carry the address the upload answered with, not the local path of the picture.
  EXPECT_TRUE(QString::fromStdString(body["uploadFilePath"].get<std::string>()).startsWith(QStringLiteral("http")));
}

TEST_F(DocumentForm, AnUploadAnsweredWithoutUrlSavesNothing) {
  DocumentController& c = form(DocumentType::uploadReceipt);
  c.setCustomerName(QStringLiteral("ร้านเอ"));
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  c.setEvidenceImagePath(evidence);
  // The upload is answered with an empty object, so it succeeds as a request but brings no
  // address. Saving on would store a receipt without its evidence.
  sim().addFault(Fault{.kind = Fault::Kind::Malformed, .path = QStringLiteral("/kivra/expenseDocument/image"), .body = "{}"});
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}, {QStringLiteral("watermark"), true}});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Image upload fail")});
  EXPECT_TRUE(posts(QStringLiteral("/kivra/expenseDocument")).isEmpty());
  EXPECT_EQ(stored(), 0);
  // Dismissing the watermark question saves nothing either, and the guard still runs.
  clock->advance(2500);
  // The question is dismissed this time. The image count stays at the 1 of the first attempt, so
  // no upload starts before the question is answered.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant());
  save(c);
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument/image")).size(), 1);
}

// ---- VAT notes, receipts and the bill list ----

TEST_F(DocumentForm, ACreditNoteAndAReceiptGoOutWithTheirReferencesAndNumbers) {
  DocumentController& c = open();
  c.setDocumentType(DocumentType::creditNoteTax, QStringLiteral("ใบลดหนี้ / ใบกำกับภาษี"));
  c.setDocumentNumber(QStringLiteral("CT0001"));
  // Price type 2 means the VAT comes on top, so the 200 of the line is sent undivided and the VAT
  // of 14 is added to it.
  c.setPriceType(2);
  c.setCustomerName(QStringLiteral("บริษัท ก"));
  // The value before VAT is the base of the adjusted total, 1000 - 2 x 100 = 800, and the id 41
  // goes out as vatDocumentId.
  c.setReferencedDocument(QStringLiteral("IT0001"), 1000.00, 41);
  c.addLine(line("คืนทองแดง", 2, "100", 7));
  EXPECT_DOUBLE_EQ(c.calculateVatAdjustedTotal(), 800.00);
  ASSERT_TRUE(c.canCreateDocument());
  dialogs.answer(QStringLiteral("Message"), QVariant());
  launch(c.createDocumentVatAdj());
  launch(c.createDocumentVatAdj());  // a second tap within 2 s
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isSaving() && !posts(QStringLiteral("/kivra/vatDocument/adj")).isEmpty(); }, 15000));
  Running<bool>::settle();
  const auto sent = posts(QStringLiteral("/kivra/vatDocument/adj"));
  ASSERT_EQ(sent.size(), 1);
  const Json expected = Json::parse(QStringLiteral(R"({"documentDate": "%1", "documentId": "CT0001", "totalValueBeforeVat": 200.0,
    "type": "CREDIT_NOTE_TAX", "vatAmount": 14.0, "vatDocumentId": 41,
    "vatItem": [{"amount": 2.0, "note": "", "price": 100.0, "value": 200.0, "vatDocumentItemId": null}]})")
                                        .arg(QDate::currentDate().toString(Qt::ISODate))
                                        .toStdString());
  nlohmann::json got = nlohmann::json::parse(sent[0].body.toStdString());
  nlohmann::json want = nlohmann::json::parse(expected.dump());
  // 7 percent of 200 is a floating-point product and may miss 14 by a tiny amount. It is compared
  // with a tolerance and then taken out of both bodies, so the rest can be compared exactly.
  EXPECT_NEAR(got["vatAmount"].get<double>(), 14.0, 1e-9);
  got.erase("vatAmount");
  want.erase("vatAmount");
  EXPECT_EQ(got, want) << got.dump(2);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});

  DocumentVatHistoryResultModel invoice;
  invoice.id = 41;
  invoice.documentId = QStringLiteral("IT6700012");
  // The receipt is made from the selected invoice: its number IT6700012 becomes RE6700012, its id
  // is the reference, and the receive date goes out as the document date in place of today.
  c.setSelectedVatHistory(invoice);
  c.setReceiveDate(QDate(2026, 3, 2));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  // The clock is not advanced after the note, so the two-second guard that stopped its second tap
  // must not hold back the receipt.
  launch(c.createDocumentReceipt());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !posts(QStringLiteral("/kivra/vatDocument/receive")).isEmpty() && !c.isSaving(); }, 15000));
  Running<bool>::settle();
  const Json receipt = Json::parse(posts(QStringLiteral("/kivra/vatDocument/receive"))[0].body.toStdString());
  EXPECT_EQ(receipt["receiveId"], "RE6700012");
  EXPECT_EQ(receipt["vatDocumentId"], 41);
  EXPECT_EQ(receipt["documentDate"], "2026-03-02");
}

TEST_F(DocumentForm, TheBillListAsksForItsDayWindowOnceAfterABurst) {
  // Both ends of a window count: 7 days up to 15 March start on the 9th, and 30 days on 14
  // February. A picked day is used as the end for a window of 1. A length of 5 is not offered and
  // is treated as 30.
  EXPECT_EQ(DocumentController::transactionWindow(7, QDate(2026, 3, 15), std::nullopt).from, QDate(2026, 3, 9));
  EXPECT_EQ(DocumentController::transactionWindow(30, QDate(2026, 3, 15), std::nullopt).from, QDate(2026, 2, 14));
  EXPECT_EQ(DocumentController::transactionWindow(1, QDate(2026, 3, 15), QDate(2026, 3, 1)).to, QDate(2026, 3, 1));
  EXPECT_EQ(DocumentController::transactionWindow(5, QDate(2026, 3, 15), std::nullopt).from, QDate(2026, 2, 14));
  DocumentController& c = open();
  c.setSelectedDay(7);
  const QString path = QStringLiteral("/kivra/weighing/getAllTransaction");
  c.getDocumentTransWithDebounce(QStringLiteral("ท"));
  clock->advance(300);
  // The second keystroke comes after 300 ms and starts the wait of 500 ms anew, so the first text
  // is never sent.
  c.getDocumentTransWithDebounce(QStringLiteral("ทอ"));
  clock->advance(499);
  // The fake clock stands at 499 ms. The short real pause lets a request sent too early reach the
  // simulator, where the next line would find it.
  QTest::qWait(50);
  EXPECT_TRUE(sim().journalFor(path).isEmpty());
  clock->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(path).isEmpty(); }, 10000));
  // Another real pause, so that a second request for the first text would be seen before the
  // count.
  QTest::qWait(50);
  const auto asked = sim().journalFor(path);
  ASSERT_EQ(asked.size(), 1);
  const QDate today = Clock::instance().now().date();
  EXPECT_EQ(asked[0].queryValue(QStringLiteral("dateFrom")), today.addDays(-6).toString(Qt::ISODate));
  EXPECT_EQ(asked[0].queryValue(QStringLiteral("dateTo")), today.toString(Qt::ISODate));
  EXPECT_EQ(asked[0].queryValue(QStringLiteral("keyword")), QStringLiteral("ทอ"));
}

// ---- the receipt scan ----

// A scan answer of our own, served by the scan route as its body.
Fault scanAnswer(const char* json) {
  // The Malformed fault replaces the body of the answer, which here serves to deliver a readable
  // answer with chosen content.
  return Fault{.kind = Fault::Kind::Malformed, .path = QStringLiteral("/v1/ai/scan-receipt"), .body = QByteArray(json)};
}

TEST_F(DocumentForm, AScannedReceiptFillsTheFormAndTellsWhatDoesNotAddUp) {
  DocumentController& c = form(DocumentType::uploadReceipt);
  // The cost list has to be loaded before the scan, because the scanned expense is matched to a
  // type and its id from that list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.documentCosts().isEmpty(); }, 10000));
  launch(c.scanReceiptAndFill(evidence));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.documentItems().empty(); }, 10000));
  Running<bool>::settle();
  ASSERT_EQ(c.documentItems().size(), 1u);
  // Refers to an element inside the controller's list, so it may be read only until the next scan
  // replaces the lines.
  const DocumentItem& scanned = c.documentItems()[0];
  EXPECT_EQ(scanned.name, QStringLiteral("ค่าน้ำมัน"));
  EXPECT_DOUBLE_EQ(scanned.total, 107.0);
  EXPECT_EQ(scanned.vat, 7);
  EXPECT_EQ(scanned.expenseTypeId, 1);
  EXPECT_EQ(scanned.expenseType, QStringLiteral("ค่าน้ำมัน"));
  EXPECT_EQ(scanned.expenseCategory, QStringLiteral("ทุกหมวดสินค้า"));
  // The number read from the receipt takes the place of the one given by the server's series.
  EXPECT_EQ(c.documentNumber(), QStringLiteral("INV-001"));
  EXPECT_EQ(c.priceType(), 1) << "a tax invoice with VAT inside";
  EXPECT_EQ(c.evidenceImagePath(), evidence);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

  // The price type the answer gives, and the total warning only above half a satang.
  struct Case {
    const char* body;
    int priceType;
    bool warned;
  };
  // The price type is 2 for a tax invoice without VAT inside and 0 without a tax invoice, even if
  // the prices are said to include VAT. Against a computed 100.00 the total 100.004 is off by less
  // than 0.005 and passes; 100.01 is off by more and is told.
  const Case cases[] = {
      {R"({"validDocument": true, "taxInvoice": true, "vatInclusive": false, "totalAmount": 100.004,
           "items": [{"name": "a", "quantity": 1.0, "unitPrice": 100.0, "hasVat": false}]})", 2, false},
      {R"({"validDocument": true, "taxInvoice": false, "vatInclusive": true, "totalAmount": 100.01,
           "items": [{"name": "a", "quantity": 1.0, "unitPrice": 100.0, "hasVat": false}]})", 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.body);
    const auto before = messages().size();
    sim().addFault(scanAnswer(k.body));
    // The form already holds lines, so the scan first asks whether to replace them and needs this
    // answer to go on.
    dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}});
    dialogs.answer(QStringLiteral("Message"), QVariant());
    launch(c.scanReceiptAndFill(evidence));
    // Both conditions are needed. In the first round there is one line already and the name tells
    // the new state; in the second the first line is already named a, and the count falling from 2
    // to 1 tells it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.documentItems().size() == 1 && c.documentItems()[0].name == QStringLiteral("a"); }, 10000));
    Running<bool>::settle();
    EXPECT_EQ(c.priceType(), k.priceType);
    EXPECT_EQ(messages().size(), before + (k.warned ? 1 : 0));
    if (k.warned)
      EXPECT_EQ(messages().back(), QStringLiteral("เงินสุทธิที่ AI ดึงได้ 100.01 ไม่ตรงกับที่คำนวณ 100.00 กรุณาตรวจสอบอีกครั้ง"));
    c.addLine(line("ค่าน้ำมัน", 1, "5"));  // the next scan must ask before it replaces
  }
  // Declining the replacement keeps the form as it was.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), false}});
  launch(c.scanReceiptAndFill(evidence));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.opened().back().arguments.value(QStringLiteral("title")) == QStringLiteral("แทนที่รายการเดิม?"); }, 10000));
  Running<bool>::settle();
  // The two lines are the scanned one and the one added by hand at the end of the last round.
  EXPECT_EQ(c.documentItems().size(), 2u);
}

TEST_F(DocumentForm, AScanThatFailsOrReadsNoExpenseSaysSo) {
  struct Case {
    const char* name;
    Fault fault;
    QString message;
  };
  const QString path = QStringLiteral("/v1/ai/scan-receipt");
  // The second answer does hold a readable item but says it is no valid document, and that alone
  // must stop the form from being filled. A valid document without items gets the same message.
  const Case cases[] = {
      {"server", Fault{.kind = Fault::Kind::Status, .path = path, .status = 500}, QStringLiteral("ระบบ AI ไม่พร้อมใช้งาน กรุณาลองใหม่ภายหลัง")},
      {"not a document", scanAnswer(R"({"validDocument": false, "items": [{"name": "a", "quantity": 1.0, "unitPrice": 1.0}]})"),
       QStringLiteral("อาจไม่ใช่เอกสารค่าใช้จ่าย หรือ ภาพชัดไม่เพียงพอ")},
      {"no items", scanAnswer(R"({"validDocument": true, "items": []})"), QStringLiteral("อาจไม่ใช่เอกสารค่าใช้จ่าย หรือ ภาพชัดไม่เพียงพอ")},
  };
  // One form serves all the cases: as no failed scan adds a line, the question about replacing
  // never comes up in between.
  DocumentController& c = form(DocumentType::uploadReceipt);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto before = messages().size();
    sim().addFault(k.fault);
    dialogs.answer(QStringLiteral("Message"), QVariant());
    launch(c.scanReceiptAndFill(evidence));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() == before + 1; }, 10000));
    EXPECT_EQ(messages().back(), k.message);
    EXPECT_TRUE(c.documentItems().empty());
    // A failed scan has to end the loading state too, or the page would stay blocked.
    EXPECT_FALSE(c.loading());
  }
}

// ---- a saved expense document: edit and delete ----

TEST_F(DocumentForm, AnEditSendsTheHeaderWithTheStoredEvidenceAndUploadsNothing) {
  const QString day = QDate::currentDate().toString(Qt::ISODate);
  DocumentExpenseRequestModel stored;
  stored.documentDate = day;
  stored.documentId = QStringLiteral("UR0009");
  stored.customerId = 7;
  stored.type = QStringLiteral("UPLOAD_RECEIPT");
  stored.vatType = QStringLiteral("NOT_INCLUDE_VAT");
  stored.uploadFilePath = QStringLiteral("http://127.0.0.1/document-images/5");
  stored.withHoldingTaxPercent = 3;
  stored.withHoldingTaxAmount = 6;
  // The two lines share a name but differ in amount and rate, so a form keyed by name would lose
  // one. The first bears 7 percent on 100, which is the VAT of 7 expected later; together they
  // make 200, and 3 percent of that is the 6 withheld.
  stored.expenseItem = {ExpenseItem{.amount = 2, .name = QStringLiteral("ค่าไฟ"), .unitPriceByUser = 50, .value = 100, .vatRate = 7},
                        ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าไฟ"), .unitPriceByUser = 100, .value = 100}};
  Running<Result<ApiResponse>> storing(service.createDocumentExpense(stored, 1));
  ASSERT_EQ(storing.wait().value().statusCode, 200);
  // The history is read back to get the id given by the server, which the edit has to send.
  Running<Result<QList<ExpenseHistoryData>>> reading(service.getDocumentExpenseHistory(1, day));
  const QList<ExpenseHistoryData> history = reading.wait().value();
  ASSERT_EQ(history.size(), 1);

  DocumentController& c = open();
  c.setSelectedExpenseHistory(history[0]);
  c.prepareExpenseEdit();
  EXPECT_EQ(c.documentType(), DocumentType::uploadReceipt);
  EXPECT_EQ(c.documentNumber(), QStringLiteral("UR0009"));
  EXPECT_EQ(c.priceType(), 2);
  EXPECT_EQ(c.documentItems().size(), 2u) << "two stored lines of one name are two lines";
  EXPECT_EQ(c.evidenceImagePath(), stored.uploadFilePath);
  // The evidence is the address of a stored picture and not a new local file; this is what lets
  // the edit pass it on without an upload.
  EXPECT_FALSE(c.hasNewScanImage());
  // Changes the name without picking a customer, so the name in the body must be new while the id
  // remains the stored 7.
  c.setCustomerName(QStringLiteral("ร้านใหม่"));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  launch(c.editDocumentExpense());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/expenseDocument")).isEmpty() && !c.isSaving(); }, 15000));
  Running<bool>::settle();
  QList<sim::Request> puts;
  // The POST that stored the document went to the same path, so the edits are picked out by their
  // method.
  for (const sim::Request& r : sim().journalFor(QStringLiteral("/kivra/expenseDocument")))
    if (r.method == "PUT") puts << r;
  ASSERT_EQ(puts.size(), 1);
  const nlohmann::json body = nlohmann::json::parse(puts[0].body.toStdString());
  EXPECT_EQ(body["id"], history[0].id);
  EXPECT_EQ(body["customerId"], 7) << "no counterparty picked: the stored one";
  EXPECT_EQ(body["customerName"], "ร้านใหม่");
  EXPECT_EQ(body["documentId"], "UR0009");
  EXPECT_EQ(body["uploadFilePath"], "http://127.0.0.1/document-images/5");
  EXPECT_EQ(body["vatType"], "NOT_INCLUDE_VAT");
  EXPECT_NEAR(body["vatAmount"].get<double>(), 7.0, 1e-9);
  EXPECT_EQ(body["withHoldingTaxPercent"], 3.0);
  EXPECT_TRUE(posts(QStringLiteral("/kivra/expenseDocument/image")).isEmpty());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});
  EXPECT_EQ(navigation.count(Nav::Back), 3) << "the edit, detail and list pages close";
  // Reads the simulator's table to see that the change was stored, not just sent.
  const auto row = sim().storage().queryRow("SELECT body FROM sim_documents WHERE id = ?", {history[0].id});
  ASSERT_TRUE(row);
  EXPECT_EQ(nlohmann::json::parse((*row)["body"].get<std::string>())["customerName"], "ร้านใหม่");

  // A local evidence file that is gone is told, and nothing is sent.
  clock->advance(2500);
  c.setSelectedExpenseHistory(history[0]);
  c.prepareExpenseEdit();
  c.setEvidenceImagePath(dir.filePath(QStringLiteral("gone.jpg")));
  // The question about the watermark comes before the absent file is noticed, so it needs an
  // answer.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}, {QStringLiteral("watermark"), false}});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  launch(c.editDocumentExpense());
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() == 2; }, 10000));
  EXPECT_EQ(messages().back(), QStringLiteral("Selected file does not exist. Please try again."));
  // The one PUT is that of the first edit; the attempt with the absent file must add none.
  int putCount = 0;
  for (const sim::Request& r : sim().journalFor(QStringLiteral("/kivra/expenseDocument"))) putCount += r.method == "PUT" ? 1 : 0;
  EXPECT_EQ(putCount, 1);
}

TEST_F(DocumentForm, AFailedDeleteIsToldAndTheDocumentStays) {
  const QString day = QDate::currentDate().toString(Qt::ISODate);
  DocumentExpenseRequestModel stored;
  stored.documentDate = day;
  stored.documentId = QStringLiteral("PV0001");
  stored.type = QStringLiteral("PAYMENT_VOCHER");
  stored.vatType = QStringLiteral("NO_VAT");
  stored.expenseItem = {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 300, .value = 300}};
  Running<Result<ApiResponse>> storing(service.createDocumentExpense(stored, 1));
  ASSERT_EQ(storing.wait().value().statusCode, 200);
  Running<Result<QList<ExpenseHistoryData>>> reading(service.getDocumentExpenseHistory(1, day));
  const QList<ExpenseHistoryData> history = reading.wait().value();
  ASSERT_EQ(history.size(), 1);
  DocumentController& c = open();
  c.setSelectedExpenseHistory(history[0]);
  const QString path = QStringLiteral("/kivra/expenseDocument/%1").arg(history[0].id);
  // The fault strikes a single request, so the same call made again further down reaches the
  // server and succeeds.
  sim().addFault(Fault{.kind = Fault::Kind::Status, .path = path, .method = "DELETE", .status = 500, .message = QStringLiteral("ลบไม่ได้")});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  EXPECT_FALSE(runTask(c, c.deleteDocumentHistoryById()));
  EXPECT_EQ(messages().size(), 1);
  // The local variable named stored hides the method of the fixture, hence the explicit this.
  EXPECT_EQ(this->stored(), 1);
  EXPECT_TRUE(runTask(c, c.deleteDocumentHistoryById()));
  EXPECT_EQ(this->stored(), 0);
  // The count stays at the one message of the failure: a successful delete says nothing.
  EXPECT_EQ(messages().size(), 1);
  EXPECT_FALSE(c.loading());
}

// What a delete shows for each outcome: nothing after a success, the server's own text of a refusal, the
// sign-in dialog for a 401, the failure's text when nothing came back or the answer does not read.
TEST_F(DocumentForm, EachOutcomeOfADeleteShowsItsText) {
  struct Case {
    const char* name;
    std::optional<Fault> fault;
    bool deleted;
    // An asterisk stands for any text that is not empty, used where the wording belongs to the
    // client and is not checked.
    QString message;  // of the Message dialog; empty: none
    bool signIn;
  };
  const QString day = QDate::currentDate().toString(Qt::ISODate);
  const QString refused = QStringLiteral("ลบไม่ได้ เอกสารถูกใช้แล้ว");
  int number = 0;
  // The dropped case strikes twice because the client resends a request whose answer was lost; a
  // single drop would be made good by the second try. The paths are left open here, as the id is
  // not known until the document is stored.
  for (const Case& k : {Case{"refusedInTheServersWords", Fault{.kind = Fault::Kind::Status, .method = "DELETE", .status = 409, .message = refused},
                             false, refused, false},
                        Case{"sessionExpired", Fault{.kind = Fault::Kind::Status, .method = "DELETE", .status = 401}, false, {}, true},
                        Case{"dropped", Fault{.kind = Fault::Kind::Drop, .method = "DELETE", .count = 2}, false, QStringLiteral("*"), false},
                        Case{"malformed", Fault{.kind = Fault::Kind::Malformed, .method = "DELETE"}, false, QStringLiteral("*"), false},
                        Case{"deleted", std::nullopt, true, {}, false}}) {
    SCOPED_TRACE(k.name);
    DocumentExpenseRequestModel document;
    document.documentDate = day;
    // Documents whose delete failed stay in the simulator, so each round needs a number of its own
    // to avoid the refusal for a used one.
    document.documentId = QStringLiteral("PV10%1").arg(++number);
    document.type = QStringLiteral("PAYMENT_VOCHER");
    document.vatType = QStringLiteral("NO_VAT");
    document.expenseItem = {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 300, .value = 300}};
    Running<Result<ApiResponse>> storing(service.createDocumentExpense(document, 1));
    ASSERT_EQ(storing.wait().value().statusCode, 200);
    Running<Result<QList<ExpenseHistoryData>>> reading(service.getDocumentExpenseHistory(1, day));
    const QList<ExpenseHistoryData> history = reading.wait().value();
    ASSERT_FALSE(history.isEmpty());
    DocumentController& c = open();
    // The history also lists what earlier rounds left behind; the last entry is taken as the
    // document just stored.
    c.setSelectedExpenseHistory(history.back());
    if (k.fault) {
      Fault f = *k.fault;
      // Completes a copy of the fault with the path of this document, since the table row itself
      // is const.
      f.path = QStringLiteral("/kivra/expenseDocument/%1").arg(history.back().id);
      sim().addFault(f);
    }
    const qint64 before = stored();
    const auto shownBefore = dialogs.opened().size();
    dialogs.answer(QStringLiteral("Message"), QVariant());
    EXPECT_EQ(runTask(c, c.deleteDocumentHistoryById()), k.deleted);
    EXPECT_EQ(stored(), k.deleted ? before - 1 : before);
    const auto shown = dialogs.opened().size() - shownBefore;
    if (k.deleted) {
      EXPECT_EQ(shown, 0u);
    } else {
      ASSERT_EQ(shown, 1u);
      const auto& dialog = dialogs.opened().back();
      if (k.signIn) {
        EXPECT_EQ(dialog.arguments.value(QStringLiteral("title")).toString(), LocalizationService::local().txtSessionExpiredTitle());
      } else if (k.message == QLatin1String("*")) {
        EXPECT_FALSE(dialog.arguments.value(QStringLiteral("message")).toString().isEmpty()) << "the failure is told in words";
      } else {
        EXPECT_EQ(dialog.arguments.value(QStringLiteral("message")).toString(), k.message);
      }
    }
    deps.remove<DocumentController>();
    // Removes a fault that was not used up, so it cannot strike a request of the next round.
    sim().clearFaults();
  }
}

// ---- the bills a VAT document is built from ----

// A bill list of our own, served by the bill route as its body: customer 15's two bills, customer 16's,
// the walk-in customer's, one without customer and a line already on a tax document.
const char* const kBills = R"({"message": null, "data": {"content": [{"date": "2026-03-15", "weighingResponseList": [
  {"id": 1, "code": "B1", "type": "%1", "customer": {"id": 15, "name": "ร้าน 15"}, "weighingItemResponseList": [
    {"id": 11, "materialName": "ทองแดง", "price": 10.0, "weighingIn": 500.0, "weighingOut": 1200.0, "deductVolume": 20, "sumPriceItem": 0.1},
    {"id": 12, "materialName": "เหล็ก", "price": 5.0, "weighingIn": 100.0, "weighingOut": 0.0, "sumPriceItem": 0.2},
    {"id": 13, "materialName": "ทองเหลือง", "price": 5.0, "weighingIn": 10.0, "hasTaxDocument": true, "sumPriceItem": 50.0}]},
  {"id": 2, "code": "B2", "type": "%1", "customer": {"id": 16, "name": "ร้าน 16"}, "weighingItemResponseList": [
    {"id": 21, "materialName": "กระดาษ", "price": 2.0, "weighingIn": 30.0, "sumPriceItem": 60.0}]},
  {"id": 3, "code": "B3", "type": "%1", "customer": {"id": 1, "name": "ลูกค้าทั่วไป"}, "weighingItemResponseList": [
    {"id": 31, "materialName": "ขวด", "price": 1.0, "weighingIn": 10.0, "sumPriceItem": 10.0}]},
  {"id": 4, "code": "B4", "type": "%1", "weighingItemResponseList": [
    {"id": 41, "materialName": "อลูมิเนียม", "price": 40.0, "weighingIn": 2.0, "sumPriceItem": 80.0}]},
  {"id": 5, "code": "B5", "type": "%1", "customer": {"name": "ไม่มีรหัส"}, "weighingItemResponseList": [
    {"id": 51, "materialName": "สังกะสี", "price": 3.0, "weighingIn": 4.0}]},
  {"id": 6, "code": "B6", "type": "%1", "customer": {"id": 15, "name": "ร้าน 15"}, "weighingItemResponseList": [
    {"id": 61, "materialName": "ตะกั่ว", "price": 30.0, "weighingIn": 10.0, "sumPriceItem": 300.0}]}]}]}})";

// Serves a chosen bill list in place of the simulator's own, so customers, sums and marks are
// known. The tests address a line by day, bill and position, all counted from 0.
class BillLines : public DocumentForm {
 protected:
  // The controller on `type` with the bill list loaded from the simulator.
  DocumentController& loaded(DocumentType type, const char* billType) {
    DocumentController& c = open();
    c.setDocumentType(type, QStringLiteral("แบบ"));
    // The bill type replaces every %1 of the text, so all six bills are either purchases or sales.
    sim().addFault(Fault{.kind = Fault::Kind::Malformed, .path = QStringLiteral("/kivra/weighing/getAllTransaction"),
                         .body = QString::fromUtf8(kBills).arg(QString::fromLatin1(billType)).toUtf8()});
    launch(c.getDocumentTransactionList(std::nullopt, std::nullopt, QString()));
    // Waits for the data itself, because bill() below reads the list without a check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.documentVatList().data.has_value(); }, 10000));
    return c;
  }
  static const WeighingResponseList& bill(const DocumentController& c, int b) {
    // Valid only after loaded(): the optionals are dereferenced unchecked, and the first day is
    // the one looked at.
    return (*(*c.documentVatList().data->content)[0].weighingResponseList)[b];
  }
  static bool may(const DocumentController& c, int b, int l) {
    return c.canCheckLine(bill(c, b), (*bill(c, b).weighingItemResponseList)[l]);
  }
};

TEST_F(BillLines, APurchaseKeepsToOneSellerAndSumsInSatang) {
  DocumentController& c = loaded(DocumentType::receiptVat, "BUY");
  EXPECT_TRUE(may(c, 0, 0));
  EXPECT_FALSE(may(c, 0, 2)) << "already on a tax document";
  EXPECT_FALSE(may(c, 2, 0)) << "the walk-in customer";
  // A line that may not be checked is also refused when it is toggled directly, not just shown
  // grey.
  c.toggleLine(0, 2, 0);
  EXPECT_EQ(c.checkedItemCount(), 0);
  c.toggleLine(0, 0, 0);
  // The sums 0.1 and 0.2 cannot be held exactly in binary and would add up to slightly more than
  // 0.3. Adding whole satang gives 10 + 20 = 30, shown as 0.30.
  c.toggleLine(0, 0, 1);
  EXPECT_EQ(c.selectedCustomerId(), 15);
  EXPECT_EQ(c.customerName(), QStringLiteral("ร้าน 15"));
  EXPECT_EQ(convertFormatPrice(c.checkedTotalAmount()), QStringLiteral("0.30"));
  EXPECT_EQ(c.checkedItemCount(), 2);
  EXPECT_FALSE(may(c, 1, 0)) << "customer 16 greys once 15 is checked";
  EXPECT_FALSE(may(c, 3, 0)) << "a bill without customer too";
  ASSERT_EQ(c.documentItems().size(), 2u);
  EXPECT_DOUBLE_EQ(c.documentItems()[0].quantity, 720) << "|500 - 1200 - 20|";
  // The value is worked out anew as 720 x 10 and does not come from the sumPriceItem of the bill,
  // which is 0.1 for this line.
  EXPECT_DOUBLE_EQ(c.documentItems()[0].total, 7200);
  EXPECT_EQ(c.documentItems()[0].vat, 7);
  EXPECT_EQ(c.documentItems()[0].weighingTransactionItemId, 11);
  // Unchecking the last line frees the others again.
  c.toggleLine(0, 0, 0);
  c.toggleLine(0, 0, 1);
  // The id -1 means that no customer is chosen yet. It has to return with the last unchecked line,
  // or the other sellers would stay grey.
  EXPECT_EQ(c.selectedCustomerId(), -1);
  EXPECT_EQ(c.checkedItemCount(), 0);
  EXPECT_TRUE(c.documentItems().empty());
  EXPECT_TRUE(may(c, 1, 0));
  // A line without customer, then a seller's: the first greys but can still be unchecked.
  c.toggleLine(0, 3, 0);
  // On the purchase side a line without customer leaves the choice open, so a seller can still be
  // checked after it and then sets the customer.
  EXPECT_EQ(c.selectedCustomerId(), -1);
  c.toggleLine(0, 1, 0);
  EXPECT_EQ(c.selectedCustomerId(), 16);
  c.toggleLine(0, 3, 0);
  EXPECT_EQ(c.checkedItemCount(), 1);
  EXPECT_EQ(c.documentItems().size(), 1u);

  // "รับ VAT ซื้อ": the purchase-VAT record of the checked line.
  navigation.results[routes::kDocumentManage] = QVariant();
  c.recordPurchaseVat();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.documentNumber().startsWith(QStringLiteral("RV")); }, 10000));
  EXPECT_EQ(c.documentType(), DocumentType::receiptVat);
  EXPECT_EQ(c.documentTitle(), QStringLiteral("บันทึกสินค้า VAT ซื้อ"));
  // The bill prices are taken as without VAT on a purchase, unlike the invoice made from bills,
  // which uses price type 1.
  EXPECT_EQ(c.priceType(), 2);
  EXPECT_EQ(c.customerId(), 16);
  EXPECT_EQ(c.documentItems().size(), 1u) << "the checked lines stay";
  // The lines come from the bills, so the form offers no band for adding others.
  EXPECT_FALSE(c.formView().value(QStringLiteral("showAddBand")).toBool());
}

TEST_F(BillLines, ASaleTakesBillsWithoutCustomerTogetherAndSendsMinusTwo) {
  DocumentController& c = loaded(DocumentType::invoiceVat, "SELL");
  EXPECT_TRUE(may(c, 2, 0)) << "the walk-in customer is a buyer like any other";
  c.toggleLine(0, 3, 0);
  // The id -2 marks buyers without an id. It differs from -1, so the bills of a named customer are
  // greyed from here on.
  EXPECT_EQ(c.selectedCustomerId(), -2);
  EXPECT_TRUE(c.customerName().isEmpty());
  EXPECT_TRUE(may(c, 4, 0)) << "a customer without id goes with a bill without customer";
  EXPECT_FALSE(may(c, 0, 0));
  c.toggleLine(0, 4, 0);
  EXPECT_EQ(c.checkedItemCount(), 2);
  EXPECT_EQ(convertFormatPrice(c.checkedTotalAmount()), QStringLiteral("80.00")) << "a line without sum adds 0";

  navigation.results[routes::kDocumentManage] = QVariant();
  c.startFromCheckedLines();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.documentNumber().startsWith(QStringLiteral("IT")); }, 10000));
  EXPECT_EQ(c.priceType(), 1);
  EXPECT_FALSE(c.isSkipTransaction());
  EXPECT_TRUE(c.formView().value(QStringLiteral("counterpartyPickable")).toBool()) << "bills without customer leave the buyer open";
  EXPECT_EQ(c.vatBody().customerId, -2);
  // The lines keep the order in which they were checked here, so the first one carries the id 41
  // of the fourth bill.
  EXPECT_EQ(c.vatBody().vatItem.size(), 2);
  EXPECT_EQ(c.vatBody().vatItem[0].weighingTransactionItemId, 41);

  // The skip path: every line unchecked, no lines, customer -1.
  c.startWithoutBills();
  EXPECT_EQ(c.checkedItemCount(), 0);
  EXPECT_TRUE(c.documentItems().empty());
  EXPECT_FALSE((*bill(c, 3).weighingItemResponseList)[0].isActiveButton.value_or(false));
  // Without bills the customer id goes back to -1. A leftover -2 would still claim that the
  // invoice rests on bills without a customer.
  EXPECT_EQ(c.vatBody().customerId, -1);
}

TEST_F(BillLines, TheListPageAsksForEachWindowAndShowsOnlyItsFlow) {
  DocumentController& c = open();
  c.setDocumentType(DocumentType::receiptVat, QStringLiteral("บันทึกสินค้า VAT ซื้อ"));
  c.navigateToDocumentVatList();
  const QString path = QStringLiteral("/kivra/weighing/getAllTransaction");
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  struct Window {
    int days;
    QString from;
  };
  // No window follows itself, so each round is a real change. The start counts today as a day: 30
  // days begin 29 days back, 7 days begin 6 back.
  const Window windows[] = {{1, today}, {30, QDate::currentDate().addDays(-29).toString(Qt::ISODate)},
                            {7, QDate::currentDate().addDays(-6).toString(Qt::ISODate)}};
  for (const Window& w : windows) {
    SCOPED_TRACE(w.days);
    const auto before = sim().journalFor(path).size();
    // The first window is not chosen but is what init() sets, so this round checks the default of
    // the page.
    if (w.days == 1) c.init();
    else c.chooseDayWindow(w.days);
    // The list request waits for the same 500 ms as typing does, so without this step nothing
    // would be sent.
    clock->advance(500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(path).size() == before + 1; }, 10000));
    EXPECT_EQ(sim().journalFor(path).back().queryValue(QStringLiteral("dateFrom")), w.from);
    EXPECT_EQ(sim().journalFor(path).back().queryValue(QStringLiteral("dateTo")), today);
    EXPECT_EQ(c.vatListView().value(QStringLiteral("selectedDay")).toInt(), w.days);
  }
  // The last answer has to be in before the controller is removed and the served bill list takes
  // the route over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.vatListView().value(QStringLiteral("loading")).toBool(); }, 10000));

  deps.remove<DocumentController>();
  DocumentController& purchase = loaded(DocumentType::receiptVat, "BUY");
  const QVariantMap view = purchase.vatListView();
  EXPECT_EQ(view.value(QStringLiteral("title")).toString(), QStringLiteral("เลือกรายการ VAT ซื้อ"));
  const QVariantList days = view.value(QStringLiteral("days")).toList();
  ASSERT_EQ(days.size(), 1);
  const QVariantList bills = days[0].toMap().value(QStringLiteral("bills")).toList();
  ASSERT_EQ(bills.size(), 6);
  EXPECT_EQ(bills[0].toMap().value(QStringLiteral("pill")).toString(), QStringLiteral("ซื้อ"));
  const QVariantMap first = bills[0].toMap().value(QStringLiteral("lines")).toList()[0].toMap();
  // The list shows the signed weight, 500 - 1200 - 20 = -720, while the document line made from it
  // takes the absolute value.
  EXPECT_EQ(first.value(QStringLiteral("weight")).toString(), QStringLiteral("-720.00 หน่วย"));
  EXPECT_EQ(first.value(QStringLiteral("price")).toString(), QStringLiteral("@ 10.00 บาท/หน่วย"));
  const QVariantMap taxed = bills[0].toMap().value(QStringLiteral("lines")).toList()[2].toMap();
  EXPECT_FALSE(taxed.value(QStringLiteral("enabled")).toBool());
  EXPECT_TRUE(taxed.value(QStringLiteral("taxMark")).toBool());
  EXPECT_FALSE(view.value(QStringLiteral("showPurchase")).toBool());
  // Checks the second line of the first bill; the button then appears and shows the bill's own sum
  // of 0.2 as 0.20.
  purchase.tapLine(0, 0, 1);
  EXPECT_EQ(purchase.vatListView().value(QStringLiteral("purchaseText")).toString(), QStringLiteral("รับ VAT ซื้อ 0.20 บาท"));
  EXPECT_TRUE(purchase.vatListView().value(QStringLiteral("showPurchase")).toBool());
  EXPECT_EQ(DocumentController::unitText(QStringLiteral("LITER")), QStringLiteral("ลิตร"));
  EXPECT_EQ(DocumentController::unitText(QStringLiteral("BOX")), QStringLiteral("ลัง"));

  // Purchase bills on a sale document's list: nothing to show but the skip button.
  deps.remove<DocumentController>();
  DocumentController& sale = loaded(DocumentType::invoiceVat, "BUY");
  // All six bills are purchases, so the sale list filters them out and counts as empty although
  // data has arrived.
  EXPECT_TRUE(sale.vatListView().value(QStringLiteral("empty")).toBool());
  EXPECT_TRUE(sale.vatListView().value(QStringLiteral("showSkip")).toBool());
  EXPECT_FALSE(sale.vatListView().value(QStringLiteral("showSale")).toBool());
}

TEST_F(BillLines, AnInvoiceOfThreeBillLinesGoesOutWithoutTheVatTheyHold) {
  DocumentController& c = loaded(DocumentType::invoiceVat, "SELL");
  c.toggleLine(0, 0, 0);
  c.toggleLine(0, 0, 1);
  // The third line comes from another bill of the same customer 15, which is allowed: the limit is
  // one buyer, not one bill.
  c.toggleLine(0, 5, 0);
  ASSERT_EQ(c.checkedItemCount(), 3);
  navigation.results[routes::kDocumentManage] = QVariant();
  c.startFromCheckedLines();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.documentNumber().startsWith(QStringLiteral("IT")); }, 10000));
  // With customer 15 given by the bills the buyer cannot be changed, unlike for bills without a
  // customer.
  EXPECT_FALSE(c.formView().value(QStringLiteral("counterpartyPickable")).toBool()) << "the buyer comes from the bills";
  EXPECT_FALSE(c.formView().value(QStringLiteral("showAddBand")).toBool());
  ASSERT_TRUE(c.canCreateDocument());
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c, true);
  const auto sent = posts(QStringLiteral("/kivra/vatDocument"));
  ASSERT_EQ(sent.size(), 1);
  nlohmann::json body = nlohmann::json::parse(sent[0].body.toStdString());
  const nlohmann::json expected = nlohmann::json::parse(QStringLiteral(R"({
    "customerId": 15, "customerName": "ร้าน 15", "documentDate": "%1",
    "documentId": "%2", "type": "INVOICE_VAT", "vatType": "INCLUDED_VAT", "withHoldingTaxAmount": 0.0, "withHoldingTaxPercent": 0.0,
    "vatItem": [
      {"amount": 720.0, "name": "ทองแดง", "note": "", "price": 10.0, "value": 6728.97, "vatRate": 7.0, "weighingTransactionItemId": 11},
      {"amount": 100.0, "name": "เหล็ก", "note": "", "price": 5.0, "value": 467.29, "vatRate": 7.0, "weighingTransactionItemId": 12},
      {"amount": 10.0, "name": "ตะกั่ว", "note": "", "price": 30.0, "value": 280.37, "vatRate": 7.0, "weighingTransactionItemId": 61}]})")
                                                         .arg(QDate::currentDate().toString(Qt::ISODate), c.documentNumber())
                                                         .toStdString());
  // The lines make 7,200 + 500 + 300 = 8,000, and 8,000 / 1.07 = 7,476.64. The rounded line values
  // add up to only 7,476.63, so the tolerance of 0.005 shows that the header is not their sum. The
  // VAT is the rest, 523.36.
  EXPECT_NEAR(body["totalValueBeforeVat"].get<double>(), 7476.64, 0.005);
  EXPECT_NEAR(body["vatAmount"].get<double>(), 523.36, 0.005);
  // Both totals were compared with a tolerance above and are absent from the expected body, so
  // they are taken out before the exact comparison.
  body.erase("totalValueBeforeVat");
  body.erase("vatAmount");
  EXPECT_EQ(body, expected) << body.dump(2);
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sim_tax_document_lines WHERE line_id IN (11, 12, 61)").value_or(0), 3)
      << "the bill lines are marked as on a tax document";
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});
}

// ---- histories, their days and the opened document ----

TEST_F(DocumentForm, HistoriesAskForTheDayShownAndANewFormSavesToday) {
  DocumentController& c = open();
  const QString day = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
  dialogs.answer(QStringLiteral("DayPicker"), day);
  // The picker's answer sets the day shown, and the same call asks for that day's history.
  launch(c.selectedDateHistory());
  const QString path = QStringLiteral("/kivra/expenseDocument/history");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(path).isEmpty(); }, 10000));
  EXPECT_EQ(sim().journalFor(path).back().queryValue(QStringLiteral("date")), day);
  // The menu's entry shows today again.
  c.openExpenseHistoryToday();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(path).size() == 2; }, 10000));
  EXPECT_EQ(sim().journalFor(path).back().queryValue(QStringLiteral("date")), QDate::currentDate().toString(Qt::ISODate));
  // Only the menu's entry opens a page; picking another day reloads the list in place.
  EXPECT_EQ(navigation.count(Nav::Push), 1);
  // After another day's history a new form is dated and saved today.
  dialogs.answer(QStringLiteral("DayPicker"), day);
  launch(c.selectedDateHistory());
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(path).size() == 3; }, 10000));
  // The history and the form share one document date. Without the reset a new document would be
  // saved under the day last looked at.
  c.clearData();
  EXPECT_EQ(c.convertToIsoDate(), QDate::currentDate().toString(Qt::ISODate));
  EXPECT_EQ(c.expenseBody(QString()).documentDate, QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(DocumentForm, TheNotePageOffersOnlySaleDocumentsAndStoredTotalsAreNotDivided) {
  const QString day = QDate::currentDate().toString(Qt::ISODate);
  const std::pair<const char*, const char*> documents[] = {
      {"INVOICE_VAT", "IT0001"}, {"CREDIT_NOTE_TAX", "CT0001"}, {"RECEIVE_VAT_ABB", "TB0001"}};
  for (const auto& [type, number] : documents) {
    DocumentVatRequestModel d;
    d.documentDate = day;
    d.documentId = QString::fromLatin1(number);
    d.type = QString::fromLatin1(type);
    d.vatType = QStringLiteral("INCLUDED_VAT");
    d.vatItem = {VatItem{.amount = 1, .name = QStringLiteral("ทองแดง"), .price = 100, .value = 100, .vatRate = 7}};
    Running<Result<ApiResponse>> storing(service.createDocumentVat(d, 1));
    ASSERT_EQ(storing.wait().value().statusCode, 200) << type;
  }
  DocumentController& c = open();
  runTask(c, c.getDocumentVatSaleHistory());
  QStringList offered;
  for (const auto& d : c.filteredVatSaleHistory()) offered << d.type.value_or(QString());
  // The credit note is missing, since a note may refer to a sale document but not to another note.
  EXPECT_EQ(offered, (QStringList{QStringLiteral("INVOICE_VAT"), QStringLiteral("RECEIVE_VAT_ABB")}));
  EXPECT_FALSE(DocumentController::isVatTypeByType(QString()));

  // Stored values are already without VAT, so the sums by rate must be 100 and 50 under each price
  // type. Dividing again under type 1 would turn the 100 into 93.46.
  c.setVatHistoryItems({VatHistoryItem{.id = 1, .value = 100.00, .vatRate = 7}, VatHistoryItem{.id = 2, .value = 50.00, .vatRate = 0}});
  for (int type : {0, 1, 2}) {
    c.setPriceType(type);
    EXPECT_DOUBLE_EQ(c.getTotalAmountWithVATHistory(), 100.00) << type;
    EXPECT_DOUBLE_EQ(c.getTotalAmountWithoutVATHistory(), 50.00) << type;
  }
}

TEST_F(DocumentForm, HistoryListsShowTitlesAndAmountsAndFaultsReadAsEmpty) {
  const QString day = QDate::currentDate().toString(Qt::ISODate);
  // The second type is unknown to the app on purpose: it has to appear in the list under the title
  // for other documents and not vanish.
  for (const char* type : {"PAYMENT_VOCHER", "SOMETHING_NEW"}) {
    DocumentExpenseRequestModel d;
    d.documentDate = day;
    d.documentId = QString::fromLatin1(type).left(2) + QStringLiteral("0001");
    d.type = QString::fromLatin1(type);
    d.vatType = QStringLiteral("NO_VAT");
    d.expenseItem = {ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรง"), .unitPriceByUser = 1234.5, .value = 1234.5}};
    Running<Result<ApiResponse>> storing(service.createDocumentExpense(d, 1));
    ASSERT_EQ(storing.wait().value().statusCode, 200) << type;
  }
  DocumentVatRequestModel vat;
  vat.documentDate = day;
  vat.documentId = QStringLiteral("TB0001");
  vat.type = QStringLiteral("RECEIVE_VAT_ABB");
  vat.vatItem = {VatItem{.amount = 1, .name = QStringLiteral("ทองแดง"), .value = 100, .vatRate = 7}};
  Running<Result<ApiResponse>> storingVat(service.createDocumentVat(vat, 1));
  ASSERT_EQ(storingVat.wait().value().statusCode, 200);

  DocumentController& c = open();
  // The tasks are run to their end here, so the rows can be read directly afterwards without a
  // wait.
  runTask(c, c.getDocumentHistory());
  const QVariantList rows = c.expenseHistoryView().value(QStringLiteral("rows")).toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("ใบสำคัญจ่าย"));
  EXPECT_EQ(rows[0].toMap().value(QStringLiteral("amount")).toString(), QStringLiteral("1,234.50 บาท"));
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("เอกสารอื่นๆ"));
  runTask(c, c.getDocumentVatHistory());
  const QVariantList vatRows = c.vatHistoryView().value(QStringLiteral("rows")).toList();
  ASSERT_EQ(vatRows.size(), 1);
  EXPECT_EQ(vatRows[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ"));
  // A tap opens the document into the controller and its detail page.
  c.openVatHistory(0);
  EXPECT_EQ(c.documentType(), DocumentType::receiptVatABB);
  EXPECT_EQ(c.vatHistoryItems().size(), 1);
  EXPECT_EQ(c.priceType(), 0) << "no vatType sent: 0";
  c.openExpenseHistory(0);
  EXPECT_EQ(c.documentType(), DocumentType::paymentVoucher);
  ASSERT_EQ(c.documentItems().size(), 1u);
  EXPECT_DOUBLE_EQ(c.documentItems()[0].total, 1234.5);
  EXPECT_EQ(navigation.routesOf(Nav::Push), (QStringList{routes::kDocumentVatHistoryDetail, routes::kDocumentExpenseHistoryDetail}));

  // Each fault of the history calls reads as a day without documents.
  struct Case {
    const char* name;
    Fault::Kind kind;
    int count;
  };
  // The drop strikes twice to cover the resend as well. Rows were loaded before, so an empty view
  // shows that a fault clears the old list and does not leave it standing.
  for (const Case& k : {Case{"500", Fault::Kind::Status, 1}, Case{"malformed", Fault::Kind::Malformed, 1},
                        Case{"drop", Fault::Kind::Drop, 2}}) {
    SCOPED_TRACE(k.name);
    for (const char* path : {"/kivra/expenseDocument/history", "/kivra/vatDocument/history"})
      sim().addFault(Fault{.kind = k.kind, .path = QString::fromLatin1(path), .count = k.count});
    runTask(c, c.getDocumentHistory());
    runTask(c, c.getDocumentVatHistory());
    EXPECT_TRUE(c.expenseHistoryView().value(QStringLiteral("empty")).toBool());
    EXPECT_TRUE(c.vatHistoryView().value(QStringLiteral("empty")).toBool());
  }
  // The app bar's back empties the list and starts the next visit on today.
  dialogs.answer(QStringLiteral("DayPicker"), QDate::currentDate().addDays(-1).toString(Qt::ISODate));
  runTask(c, c.selectedVatHistoryDate());
  // Makes sure the picker did move the date; otherwise the return to today below would prove
  // nothing.
  EXPECT_NE(c.documentDate(), DocumentController::todayText());
  c.leaveHistory(true);
  EXPECT_EQ(c.documentDate(), DocumentController::todayText());
}

TEST_F(DocumentForm, ANoteStartsFromTheReferencedDocumentsLines) {
  const QString day = QDate::currentDate().toString(Qt::ISODate);
  DocumentVatRequestModel invoice;
  invoice.documentDate = day;
  invoice.documentId = QStringLiteral("IT0007");
  invoice.customerId = 15;
  invoice.customerName = QStringLiteral("ร้าน 15");
  invoice.type = QStringLiteral("INVOICE_VAT");
  invoice.vatItem = {VatItem{.amount = 2, .name = QStringLiteral("ทองแดง"), .price = 50, .value = 100, .vatRate = 7},
                     VatItem{.amount = 1, .name = QStringLiteral("ทองแดง"), .price = 30, .value = 30, .vatRate = 0}};
  Running<Result<ApiResponse>> storing(service.createDocumentVat(invoice, 1));
  ASSERT_EQ(storing.wait().value().statusCode, 200);
  struct Case {
    DocumentType type;
    bool received;
    std::vector<std::pair<double, double>> amountsAndPrices;
    QString reference;
  };
  // A credit note starts with the amounts and prices of the invoice, a debit note with zeros to be
  // filled in. Once the invoice has a receipt, the reference shown is RE0007 in place of IT0007.
  const Case cases[] = {{DocumentType::creditNoteTax, false, {{2, 50}, {1, 30}}, QStringLiteral("IT0007")},
                        {DocumentType::debitNoteTax, true, {{0, 0}, {0, 0}}, QStringLiteral("RE0007")}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.type));
    // Issues the receipt with a controller of its own and removes it, so the note is made by one
    // that has to learn of the receipt from the server.
    if (k.received) {
      DocumentController& r = open();
      Running<Result<QList<DocumentVatHistoryResultModel>>> reading(service.getDocumentVatHistory(1, day));
      r.setSelectedVatHistory(reading.wait().value().value(0));
      dialogs.answer(QStringLiteral("Message"), QVariant());
      runTask(r, r.createDocumentReceipt());
      deps.remove<DocumentController>();
    }
    DocumentController& c = open();
    c.setDocumentType(k.type, QStringLiteral("แบบ"));
    runTask(c, c.getDocumentVatSaleHistory());
    // The receipt does not appear as a further sale document, so index 0 below still means the
    // invoice.
    ASSERT_EQ(c.filteredVatSaleHistory().size(), 1);
    navigation.results[routes::kDocumentManage] = QVariant();
    c.startNote(0);
    // Waits for more than two characters, so the series letters alone would not count as a number.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.documentNumber().size() > 2; }, 10000));
    EXPECT_EQ(c.documentNumber().left(2), documentShortName(k.type));
    ASSERT_EQ(c.documentItems().size(), 2u) << "two lines of one name are both kept";
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(c.documentItems()[i].quantity, k.amountsAndPrices[i].first);
      EXPECT_DOUBLE_EQ(c.documentItems()[i].unitPrice, k.amountsAndPrices[i].second);
    }
    EXPECT_EQ(c.documentItems()[0].vat, 7);
    EXPECT_EQ(c.documentItems()[1].vat, 0);
    EXPECT_EQ(c.priceType(), 1) << "no vatType: VAT inside";
    EXPECT_EQ(c.formView().value(QStringLiteral("reference")).toString(), k.reference);
    EXPECT_EQ(c.customerName(), QStringLiteral("ร้าน 15"));
    EXPECT_EQ(c.customerId(), 15);
    EXPECT_EQ(c.vatAdjBody().vatDocumentId, c.filteredVatSaleHistory()[0].id.value_or(-1));
    // Each note line keeps the id of the invoice line it adjusts, which a line typed in by hand
    // does not have.
    EXPECT_EQ(c.vatAdjBody().vatItem[0].vatDocumentItemId, c.filteredVatSaleHistory()[0].vatDocumentItems->value(0).id);
    deps.remove<DocumentController>();
  }
}

// ---- the small dialogs of the form ----

TEST_F(DocumentForm, ANoteShowsTheVatOfItsLinesAndTheAssetCardExplainsDepreciation) {
  DocumentController& c = open();
  c.setDocumentType(DocumentType::debitNoteTax, QStringLiteral("ใบเพิ่มหนี้ / ใบกำกับภาษี"));
  c.addLine(line("ทองแดง", 1, "10", 7));
  c.addLine(line("ค่าขนส่ง", 1, "5", 0));
  dialogs.answer(QStringLiteral("DocumentVatLines"), QVariant());
  // The second line is tapped, yet the dialog lists both lines: for a note the tap asks about the
  // VAT of the whole document.
  c.lineTapped(1);
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("DocumentVatLines"));
  const QVariantList rows = dialogs.opened().back().arguments.value(QStringLiteral("rows")).toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap(), (QVariantMap{{QStringLiteral("name"), QStringLiteral("1. ทองแดง")},
                                          {QStringLiteral("vat"), QStringLiteral("มี VAT")},
                                          {QStringLiteral("rate"), QStringLiteral("7%")}}));
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("vat")), QStringLiteral("ไม่มี VAT"));
  // A rate of 0 is shown as a dash and not as 0%, in step with the text that the line has no VAT.
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("rate")), QStringLiteral("-"));
  // An expense line's tap shows nothing.
  const auto before = dialogs.opened().size();
  c.setDocumentType(DocumentType::paymentVoucher, QStringLiteral("ใบสำคัญจ่ายเงิน"));
  c.lineTapped(0);
  EXPECT_EQ(dialogs.opened().size(), before);

  dialogs.answer(QStringLiteral("Message"), QVariant());
  c.showAssetInfo();
  // The count before the expense tap still holds, so the one new dialog is the explanation.
  ASSERT_EQ(dialogs.opened().size(), before + 1);
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("โปรดอ่าน"));
  EXPECT_TRUE(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString().startsWith(QStringLiteral("การตัดค่าเสื่อม")));
}

}  // namespace
}  // namespace vantora::test
