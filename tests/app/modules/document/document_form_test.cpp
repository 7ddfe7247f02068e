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

class DocumentForm : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    tokens.token = demoToken();
    ASSERT_TRUE(dir.isValid());
    evidence = dir.filePath(QStringLiteral("receipt.jpg"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(evidence, "JPG"));
  }
  DocumentController& open() {
    auto* c = deps.put(new DocumentController({service, shop, dialogs, navigation, &shop}));
    return *c;
  }
  // A form of `type` with the number the server gives for its series.
  DocumentController& form(DocumentType type) {
    DocumentController& c = open();
    c.setDocumentType(type, QStringLiteral("แบบ"));
    launch(c.getDocumentNumber(documentShortName(type)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.documentNumber().isEmpty(); }, 10000));
    return c;
  }
  QList<sim::Request> posts(const QString& path) {
    QList<sim::Request> list;
    for (const sim::Request& r : sim().journalFor(path))
      if (r.method == "POST") list << r;
    return list;
  }
  qint64 stored() { return sim().storage().queryInteger("SELECT COUNT(*) FROM sim_documents WHERE deleted = 0").value_or(-1); }
  QStringList messages() {
    QStringList list;
    for (const auto& o : dialogs.opened())
      if (o.name == QStringLiteral("Message")) list << o.arguments.value(QStringLiteral("message")).toString();
    return list;
  }
  // Runs the save and waits until its loading has ended.
  void save(DocumentController& c, bool vat = false) {
    if (vat) launch(c.createDocumentVat());
    else launch(c.createDocumentExpense());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading() && !c.isSaving(); }, 15000));
    Running<bool>::settle();
  }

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
  c.setDocumentNumber(r.failedNumber ? QStringLiteral("-") : QStringLiteral("X0001"));
  if (r.counterparty) c.setCustomer(7, QStringLiteral("ร้านสมชาย"));
  if (r.image) c.setEvidenceImagePath(evidence);
  c.setReferencedDocument(QStringLiteral("IT0001"), r.reference, 11);
  for (const Line& l : r.lines) c.addLine(l);
  if (!r.assetCosts.empty()) {
    ASSERT_EQ(c.assets().size(), 1);
    for (std::size_t k = 1; k < r.assetCosts.size(); ++k) c.addAssetCard();
    for (int k = 0; k < c.assets().size(); ++k) {
      c.setAssetName(k, QStringLiteral("ตาชั่ง"));
      c.setAssetUsefulLife(k, QStringLiteral("5"));
      c.setAssetSalvageValue(k, QStringLiteral("1"));
      c.setAssetPurchaseValue(k, QString::fromUtf8(r.assetCosts[static_cast<std::size_t>(k)]));
    }
  }
  c.checkScanImgVat();
  c.checkDocumentCreateButton();
  EXPECT_EQ(c.canCreateDocument(), r.ready);
  if (r.type == DocumentType::receiptVat) EXPECT_EQ(c.isScanRequirementMet(), r.image);
  if (r.type == DocumentType::creditNoteTax) EXPECT_EQ(c.isCTTypeAdjTotalValid(), r.ready);
}

const std::vector<Line> kOne{line("ค่าน้ำมัน", 1, "500")};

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
  EXPECT_EQ(DocumentController::convertToIsoDate(QStringLiteral("5 มกราคม 2568")), QStringLiteral("2025-01-05"));
  EXPECT_EQ(DocumentController::convertToIsoDate(QStringLiteral("31 ธันวาคม 2569")), QStringLiteral("2026-12-31"));
  EXPECT_EQ(DocumentController::convertToIsoDate(QString()), QString());
  EXPECT_EQ(DocumentController::convertToIsoDate(QStringLiteral("31 กุมภาพันธ์ 2568")), QString());
  EXPECT_EQ(receiptNumber(QStringLiteral("IT6700012")), QStringLiteral("RE6700012"));
  EXPECT_EQ(receiptNumber(QStringLiteral("ITIT5")), QStringLiteral("REIT5"));
  EXPECT_EQ(receiptNumber(QStringLiteral("RT1")), QStringLiteral("RT1"));
  struct Sent {
    double total, rate;
    int priceType;
    double value;
  };
  for (const Sent& s : {Sent{100, 7, 1, 93.46}, Sent{107, 7, 1, 100.00}, Sent{250, 7, 1, 233.64}, Sent{100, 0, 1, 100},
                        Sent{100.005, 7, 2, 100.01}, Sent{99.994, 7, 0, 99.99}})
    EXPECT_DOUBLE_EQ(sentVatValue(s.total, s.rate, s.priceType), s.value) << s.total << " " << s.priceType;
}

TEST(DocumentFormRules, LineDialogMessagesSaveStateAndChoices) {
  EXPECT_EQ(DocumentLineRules::quantityMessage(QString(), false), QString());
  EXPECT_EQ(DocumentLineRules::quantityMessage(QStringLiteral(" "), true), QStringLiteral("กรุณากรอกจำนวน"));
  EXPECT_EQ(DocumentLineRules::quantityMessage(QStringLiteral("."), false), QStringLiteral("จำนวนต้องห้ามน้อยกว่า 0"));
  EXPECT_EQ(DocumentLineRules::quantityMessage(QStringLiteral("2.5"), true), QString());
  EXPECT_EQ(DocumentLineRules::nameMessage(QString(), true, false), QStringLiteral("กรุณากรอกรายละเอียด"));
  EXPECT_EQ(DocumentLineRules::nameMessage(QString(), true, true), QStringLiteral("กรุณากรอกชื่อ"));
  EXPECT_EQ(DocumentLineRules::nameMessage(QString(), false, true), QString());
  // The expense kinds need an expense type; the sale side does not. Filled fields count from the opening.
  EXPECT_FALSE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1,500"), false, false, false));
  EXPECT_TRUE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1,500"), false, true, false));
  EXPECT_TRUE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1"), true, false, false));
  EXPECT_FALSE(DocumentLineRules::saveEnabled(QStringLiteral("a"), QStringLiteral("."), QStringLiteral("1"), true, false, false));
  EXPECT_EQ(DocumentLineRules::cut(QString(31, QLatin1Char('x'))).size(), 30);
  EXPECT_EQ(DocumentLineRules::groupPrice(QStringLiteral("1500.5"), {}), QStringLiteral("1,500.5"));
  EXPECT_EQ(DocumentLineRules::groupPrice(QStringLiteral("1,2345"), {}), QStringLiteral("12,345"));
  EXPECT_EQ(DocumentLineRules::groupPrice(QStringLiteral("12a"), QStringLiteral("12")), QStringLiteral("12"));
  EXPECT_EQ(DocumentLineRules::plainDecimal(2), QStringLiteral("2.0"));
  EXPECT_EQ(DocumentLineRules::plainDecimal(1500.5), QStringLiteral("1500.5"));

  const auto cost = [](qint64 id, const char* name, std::optional<QString> group) {
    return DocumentCostResultModel{id, QString::fromUtf8(name), std::move(group)};
  };
  const QVariantList groups = DocumentLineRules::groupCosts(
      {cost(1, "เงินเดือน", QStringLiteral("ADMIN")), cost(2, "ค่าวัตถุดิบ", QStringLiteral("COGS")), cost(3, "ค่าเบ็ดเตล็ด", std::nullopt),
       cost(4, "เงินเดือน", QStringLiteral("ADMIN"))});
  QStringList headers;
  for (const QVariant& g : groups) headers << g.toMap().value(QStringLiteral("header")).toString();
  EXPECT_EQ(headers, (QStringList{QStringLiteral("ค่าใช้จ่ายในการบริหาร"), QStringLiteral("ต้นทุนขาย"), QStringLiteral("อื่นๆ")}));
  EXPECT_EQ(DocumentLineRules::costIdOf(groups, QStringLiteral("เงินเดือน")), 4) << "the later of one name wins";
  EXPECT_EQ(DocumentLineRules::costIdOf(groups, QStringLiteral("ไม่มี")), 0);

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
  DocumentController& c = form(DocumentType::paymentVoucher);
  const QString number = c.documentNumber();
  ASSERT_TRUE(number.startsWith(QStringLiteral("PV")));
  c.setCustomer(12, QStringLiteral("ร้านสมชาย"));
  c.addLine(line("ค่าขนส่ง", 2, "1,250.50"));
  c.addLine(line("ตาชั่ง", 1, "3,000", 0, true));
  c.setAssetName(0, QStringLiteral("ตาชั่งดิจิทัล"));
  c.setAssetUsefulLife(0, QStringLiteral("5"));
  c.setAssetSalvageValue(0, QStringLiteral("100"));
  c.chooseWithholding(3);
  ASSERT_TRUE(c.canCreateDocument());
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  const auto sent = posts(QStringLiteral("/kivra/expenseDocument"));
  ASSERT_EQ(sent.size(), 1);
  const Json body = Json::parse(sent[0].body.toStdString());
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
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_EQ(navigation.argumentsOf(Nav::Back)[0], QVariant(true)) << "the form closes with true";
}

TEST_F(DocumentForm, AnInvoiceWithoutBillsSendsItsLinesWithoutTheVatTheyHold) {
  DocumentController& c = open();
  c.setDocumentType(DocumentType::invoiceVat, QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"));
  navigation.results[routes::kDocumentManage] = QVariant();
  c.startWithoutBills();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.documentNumber().isEmpty(); }, 10000));
  EXPECT_TRUE(c.documentNumber().startsWith(QStringLiteral("IT")));
  EXPECT_TRUE(c.isSkipTransaction());
  EXPECT_EQ(c.priceType(), 1);
  c.setCustomerName(QStringLiteral("บริษัท ก"));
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
  sim().addFault(Fault{.kind = Fault::Kind::Delay, .path = QStringLiteral("/kivra/expenseDocument/CR"), .ms = 3600 * 1000});
  launch(c.getDocumentNumber(QStringLiteral("CR")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/expenseDocument/CR")).isEmpty(); }, 10000));
  Running<bool>::settle();
  clock->advance(60001);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.documentNumber().isEmpty(); }, 10000));
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  EXPECT_EQ(c.documentNumber(), QStringLiteral("-"));
  EXPECT_FALSE(c.canCreateDocument());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("An error occurred. Please try again.")});
}

TEST_F(DocumentForm, RefusalsShowTheirDialogsAndKeepTheForm) {
  struct Case {
    const char* name;
    Fault fault;
    QString dialogTitle;  // of the one dialog shown
    QString message;
  };
  const QString path = QStringLiteral("/kivra/expenseDocument");
  for (const Case& k : {Case{"session", Fault{.kind = Fault::Kind::Status, .path = path, .method = "POST", .status = 401}, {}, {}},
                        Case{"server", Fault{.kind = Fault::Kind::Status, .path = path, .method = "POST", .status = 503}, {}, {}}}) {
    SCOPED_TRACE(k.name);
    dialogs.answer(QStringLiteral("Message"), QVariant());
    DocumentController& c = form(DocumentType::certificateInReceipt);
    c.addLine(line("ค่าน้ำมัน", 1, "500"));
    sim().addFault(k.fault);
    const auto before = dialogs.opened().size();
    save(c);
    ASSERT_EQ(dialogs.opened().size(), before + 1);
    const auto& shown = dialogs.opened().back();
    if (k.fault.status == 401) {
      EXPECT_EQ(shown.arguments.value(QStringLiteral("title")).toString(), LocalizationService::local().txtSessionExpiredTitle());
    } else {
      EXPECT_TRUE(shown.arguments.value(QStringLiteral("message")).toString().contains(QStringLiteral("503")) ||
                  shown.arguments.value(QStringLiteral("title")).toString().contains(QStringLiteral("503")));
    }
    EXPECT_EQ(navigation.count(Nav::Back), 0);
    EXPECT_EQ(c.documentItems().size(), 1u) << "the form stays filled";
    EXPECT_EQ(stored(), 0);
    deps.remove<DocumentController>();
    clock->advance(2500);
  }
}

TEST_F(DocumentForm, ANumberUsedByAnotherDocumentIsReportedAsADuplicate) {
  DocumentController& c = form(DocumentType::certificateInReceipt);
  // Another document takes the number first.
  DocumentExpenseRequestModel other;
  other.documentDate = QDate::currentDate().toString(Qt::ISODate);
  other.documentId = c.documentNumber();
  other.type = QStringLiteral("CERTIFICATE_IN_RECEIPT");
  other.vatType = QStringLiteral("NO_VAT");
  other.expenseItem = {ExpenseItem{.amount = 1, .name = QStringLiteral("อื่น"), .unitPriceByUser = 20, .value = 20}};
  Running<ApiResponse> taking(service.createDocumentExpense(other, 1));
  ASSERT_EQ(taking.wait().statusCode, 200);
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("เลขที่เอกสารซ้ำกรุณาตรวจสอบ"));
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("แจ้งเตือน"));
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(navigation.count(Nav::Back), 0);
}

TEST_F(DocumentForm, AnAnswerLostAfterTheDocumentWasStoredCountsAsSaved) {
  DocumentController& c = form(DocumentType::certificateInReceipt);
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  sim().addFault(Fault{.kind = Fault::Kind::DropAfter, .path = QStringLiteral("/kivra/expenseDocument"), .method = "POST"});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  EXPECT_EQ(stored(), 1);
  EXPECT_FALSE(messages().contains(QStringLiteral("เลขที่เอกสารซ้ำกรุณาตรวจสอบ")));
  // The client resends the request whose answer was lost; the second is refused as a used number.
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument")).size(), 2);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

TEST_F(DocumentForm, ASecondTapDuringASlowUploadStoresOneDocument) {
  DocumentController& c = form(DocumentType::certificateInReceipt);
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  c.setEvidenceImagePath(evidence);
  sim().addFault(Fault{.kind = Fault::Kind::Delay, .path = QStringLiteral("/kivra/expenseDocument/image"), .ms = 1500});
  const QVariantMap noWatermark{{QStringLiteral("confirmed"), true}, {QStringLiteral("watermark"), false}};
  dialogs.answer(QStringLiteral("CustomConfirm"), noWatermark);
  dialogs.answer(QStringLiteral("CustomConfirm"), noWatermark);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  launch(c.createDocumentExpense());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/expenseDocument/image")).isEmpty(); }, 10000));
  clock->advance(2500);  // the 2 s guard has run out; the upload has not answered
  launch(c.createDocumentExpense());
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == 1 && !c.isSaving(); }, 15000));
  QTest::qWait(100);
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument")).size(), 1);
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument/image")).size(), 1);
  const Json body = Json::parse(posts(QStringLiteral("/kivra/expenseDocument"))[0].body.toStdString());
  EXPECT_TRUE(QString::fromStdString(body["uploadFilePath"].get<std::string>()).startsWith(QStringLiteral("http")));
}

TEST_F(DocumentForm, AnUploadAnsweredWithoutUrlSavesNothing) {
  DocumentController& c = form(DocumentType::uploadReceipt);
  c.setCustomerName(QStringLiteral("ร้านเอ"));
  c.addLine(line("ค่าน้ำมัน", 1, "500"));
  c.setEvidenceImagePath(evidence);
  sim().addFault(Fault{.kind = Fault::Kind::Malformed, .path = QStringLiteral("/kivra/expenseDocument/image"), .body = "{}"});
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}, {QStringLiteral("watermark"), true}});
  dialogs.answer(QStringLiteral("Message"), QVariant());
  save(c);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Image upload fail")});
  EXPECT_TRUE(posts(QStringLiteral("/kivra/expenseDocument")).isEmpty());
  EXPECT_EQ(stored(), 0);
  // Dismissing the watermark question saves nothing either, and the guard still runs.
  clock->advance(2500);
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant());
  save(c);
  EXPECT_EQ(posts(QStringLiteral("/kivra/expenseDocument/image")).size(), 1);
}

// ---- VAT notes, receipts and the bill list ----

TEST_F(DocumentForm, ACreditNoteAndAReceiptGoOutWithTheirReferencesAndNumbers) {
  DocumentController& c = open();
  c.setDocumentType(DocumentType::creditNoteTax, QStringLiteral("ใบลดหนี้ / ใบกำกับภาษี"));
  c.setDocumentNumber(QStringLiteral("CT0001"));
  c.setPriceType(2);
  c.setCustomerName(QStringLiteral("บริษัท ก"));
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
  EXPECT_NEAR(got["vatAmount"].get<double>(), 14.0, 1e-9);
  got.erase("vatAmount");
  want.erase("vatAmount");
  EXPECT_EQ(got, want) << got.dump(2);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("บันทึกสำเร็จ")});

  DocumentVatHistoryResultModel invoice;
  invoice.id = 41;
  invoice.documentId = QStringLiteral("IT6700012");
  c.setSelectedVatHistory(invoice);
  c.setReceiveDate(QDate(2026, 3, 2));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  launch(c.createDocumentReceipt());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !posts(QStringLiteral("/kivra/vatDocument/receive")).isEmpty() && !c.isSaving(); }, 15000));
  Running<bool>::settle();
  const Json receipt = Json::parse(posts(QStringLiteral("/kivra/vatDocument/receive"))[0].body.toStdString());
  EXPECT_EQ(receipt["receiveId"], "RE6700012");
  EXPECT_EQ(receipt["vatDocumentId"], 41);
  EXPECT_EQ(receipt["documentDate"], "2026-03-02");
}

TEST_F(DocumentForm, TheBillListAsksForItsDayWindowOnceAfterABurst) {
  EXPECT_EQ(DocumentController::transactionWindow(7, QDate(2026, 3, 15), std::nullopt).from, QDate(2026, 3, 9));
  EXPECT_EQ(DocumentController::transactionWindow(30, QDate(2026, 3, 15), std::nullopt).from, QDate(2026, 2, 14));
  EXPECT_EQ(DocumentController::transactionWindow(1, QDate(2026, 3, 15), QDate(2026, 3, 1)).to, QDate(2026, 3, 1));
  EXPECT_EQ(DocumentController::transactionWindow(5, QDate(2026, 3, 15), std::nullopt).from, QDate(2026, 2, 14));
  DocumentController& c = open();
  c.setSelectedDay(7);
  const QString path = QStringLiteral("/kivra/weighing/getAllTransaction");
  c.getDocumentTransWithDebounce(QStringLiteral("ท"));
  clock->advance(300);
  c.getDocumentTransWithDebounce(QStringLiteral("ทอ"));
  clock->advance(499);
  QTest::qWait(50);
  EXPECT_TRUE(sim().journalFor(path).isEmpty());
  clock->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(path).isEmpty(); }, 10000));
  QTest::qWait(50);
  const auto asked = sim().journalFor(path);
  ASSERT_EQ(asked.size(), 1);
  const QDate today = Clock::instance().now().date();
  EXPECT_EQ(asked[0].queryValue(QStringLiteral("dateFrom")), today.addDays(-6).toString(Qt::ISODate));
  EXPECT_EQ(asked[0].queryValue(QStringLiteral("dateTo")), today.toString(Qt::ISODate));
  EXPECT_EQ(asked[0].queryValue(QStringLiteral("keyword")), QStringLiteral("ทอ"));
}

}  // namespace
}  // namespace vantora::test
