// The document menus and the paths they start: which dialog opens with which choices, the kind and title
// each path sets, the number series asked of the simulator, and where the screen goes.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <QTest>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Runs a real DocumentService over HTTP against the simulator, with fakes for the shop, the
// dialogs and the navigation. Members are destroyed in reverse order of declaration, so deps,
// which holds the controller, goes before the fakes the controller was given.
class DocumentMenus : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    // ApiClient is one shared instance, so its base URL is set again for each test. The base SetUp
    // runs before baseUrl() is read.
    ApiClient::instance().setBaseUrl(baseUrl());
    tokens.token = demoToken();
  }
  DocumentController& open() {
    auto* c = deps.put(new DocumentController({service, shop, dialogs, navigation, shop}));
    return *c;
  }
  // The number series asked of the server so far.
  QStringList seriesAsked() {
    // The last path segment is the series, so /kivra/expenseDocument/CR yields CR. The cost
    // categories and the history share that prefix and are left out by their endings.
    QStringList series;
    for (const sim::Request& r : sim().journal())
      if (r.method == "GET" && r.path.startsWith(QStringLiteral("/kivra/expenseDocument/")) &&
          !r.path.endsWith(QStringLiteral("costCategory")) && !r.path.endsWith(QStringLiteral("history")))
        series << r.path.section(QLatin1Char('/'), -1);
    return series;
  }
  // Without a choices argument the result is an empty list, since an absent key reads as an
  // invalid QVariant.
  QStringList labels(const QVariantMap& arguments) {
    QStringList list;
    for (const QVariant& c : arguments.value(QStringLiteral("choices")).toList()) list << c.toMap().value(QStringLiteral("label")).toString();
    return list;
  }

  FixedTokenSource tokens;
  DocumentService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  Dependencies deps;
};

// The order is checked because the activate methods take a position: the index column of the path
// table below counts along these same lists.
TEST_F(DocumentMenus, MenusHoldTheirEntriesInOrderAndTheTwoChoiceListsAreWrittenOnce) {
  DocumentController& c = open();
  const auto names = [](const QVariantList& menu) {
    QStringList list;
    for (const QVariant& e : menu) list << e.toMap().value(QStringLiteral("name")).toString();
    return list;
  };
  EXPECT_EQ(names(c.menuMain()), (QStringList{QStringLiteral("บันทึกค่าใช้จ่าย"), QStringLiteral("ออก VAT ขาย"),
                                              QStringLiteral("บันทึก VAT\nสินค้าซื้อ"), QStringLiteral("สินทรัพย์")}));
  EXPECT_EQ(names(c.menuExpense()), (QStringList{QStringLiteral("สร้างเอกสาร"), QStringLiteral("บันทึกใบเสร็จ"),
                                                 QStringLiteral("ประวัติค่าใช้จ่าย")}));
  EXPECT_EQ(names(c.menuVatSale()), (QStringList{QStringLiteral("สร้างใบกำกับภาษีขาย"), QStringLiteral("สร้างใบลดหนี้/เพิ่มหนี้"),
                                                 QStringLiteral("ประวัติ")}));
  EXPECT_EQ(c.documentDate(), DocumentController::todayText());
  EXPECT_EQ(c.searchDateText(), DocumentController::todayText());
  // A setter that does not throw runs into ADD_FAILURE; one that throws must name its own list in
  // the error text.
  try {
    c.setDocumentVatSaleMenus({});
    ADD_FAILURE() << "a second write of the sale choices went through";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("documentVatSaleMenus"), std::string::npos);
  }
  try {
    c.setDocumentVatNoteMenus({});
    ADD_FAILURE() << "a second write of the note choices went through";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("documentVatNoteMenus"), std::string::npos);
  }
  // The refused writes carried empty lists, so the sizes 3 and 2 show that the first contents were
  // kept.
  EXPECT_EQ(c.documentVatSaleMenus().size(), 3u);
  EXPECT_EQ(c.documentVatNoteMenus().size(), 2u);
  // Orientation and width both count: 1280 gives 3 columns upright and 6 in landscape, while 360
  // in landscape stays at 3.
  shop.landscape = false;
  EXPECT_EQ(c.columnsFor(1280), 3);
  shop.landscape = true;
  EXPECT_EQ(c.columnsFor(1280), 6);
  EXPECT_EQ(c.columnsFor(360), 3);
}

struct PathCase {
  const char* name;
  int menu;  // 0 main, 1 expense, 2 VAT sale
  int index;
  // A dismissed dialog is written as QVariant::fromValue(nullptr), which is null but still valid,
  // so the row expects the dialog to open. An int is the position of the picked choice.
  QVariant dialogAnswer;  // invalid: no dialog
  QStringList dialogChoices;
  DocumentType type;
  const char* title;
  QStringList series;       // number series asked
  QStringList toNamed;      // the form
  QStringList pushed;
};

// GoogleTest finds this overload by the argument's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class DocumentPaths : public DocumentMenus, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DocumentPaths, SetTheKindAndTitleAndOpenTheirPage) {
  const PathCase& c = GetParam();
  DocumentController& controller = open();
  const QString dialog = QStringLiteral("DocumentTypeDialog");
  // The answer has to be queued before the menu entry is activated, since the activation may open
  // the dialog at once.
  if (c.dialogAnswer.isValid()) dialogs.answer(dialog, c.dialogAnswer);
  switch (c.menu) {
    case 0: controller.activateMain(c.index); break;
    case 1: controller.activateExpense(c.index); break;
    default: controller.activateVatSale(c.index); break;
  }
  // The number arrives over HTTP after the activation has returned. A row without a series has
  // nothing to wait for and goes straight to the checks.
  if (!c.series.isEmpty()) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.documentNumber().isEmpty(); }, 10000));
  }
  if (c.dialogAnswer.isValid()) {
    ASSERT_EQ(dialogs.opened().size(), 1u);
    EXPECT_EQ(dialogs.opened()[0].name, dialog);
    EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("title")).toString(), QStringLiteral("เลือกประเภทเอกสาร"));
    EXPECT_EQ(labels(dialogs.opened()[0].arguments), c.dialogChoices);
  } else {
    EXPECT_TRUE(dialogs.opened().empty());
  }
  EXPECT_EQ(controller.documentType(), c.type);
  EXPECT_EQ(controller.documentTitle(), QString::fromUtf8(c.title));
  EXPECT_EQ(seriesAsked(), c.series);
  EXPECT_EQ(navigation.routesOf(Nav::ToNamed), c.toNamed);
  EXPECT_EQ(navigation.routesOf(Nav::Push), c.pushed);
  if (!c.series.isEmpty()) {
    EXPECT_TRUE(controller.documentNumber().startsWith(c.series.front()));
  }
}

// A dialog answer counts along this list: 0 leads to certificateInReceipt with series CR, 1 to
// paymentVoucher with PV.
const QStringList kExpenseChoices{QStringLiteral("ใบรับรองแทนใบเสร็จ"), QStringLiteral("ใบสำคัญจ่ายเงิน")};
const QStringList kSaleChoices{QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"), QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษี"),
                               QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ")};
const QStringList kNoteChoices{QStringLiteral("ใบลดหนี้ / ใบกำกับภาษี"), QStringLiteral("ใบเพิ่มหนี้ / ใบกำกับภาษี")};

// Expense forms open by ToNamed and ask for a number at once; the VAT sale kinds push a list or
// note page and ask for none yet. Both dismissed rows keep the kind at others, with an empty title
// and no page.
INSTANTIATE_TEST_SUITE_P(
    Menus, DocumentPaths,
    ::testing::Values(
        PathCase{"expenseMenu", 0, 0, {}, {}, DocumentType::others, "", {}, {}, {routes::kDocumentExpenseMenu}},
        PathCase{"vatSaleMenu", 0, 1, {}, {}, DocumentType::others, "", {}, {}, {routes::kDocumentVatSale}},
        PathCase{"purchaseVat", 0, 2, {}, {}, DocumentType::receiptVat, "", {}, {}, {routes::kDocumentVatList}},
        PathCase{"assets", 0, 3, {}, {}, DocumentType::others, "", {}, {}, {routes::kAsset}},
        PathCase{"certificate", 1, 0, 0, kExpenseChoices, DocumentType::certificateInReceipt, "ใบรับรองแทนใบเสร็จ",
                 {QStringLiteral("CR")}, {routes::kDocumentManage}, {}},
        PathCase{"paymentVoucher", 1, 0, 1, kExpenseChoices, DocumentType::paymentVoucher, "ใบสำคัญจ่ายเงิน",
                 {QStringLiteral("PV")}, {routes::kDocumentManage}, {}},
        PathCase{"createDismissed", 1, 0, QVariant::fromValue(nullptr), kExpenseChoices, DocumentType::others, "", {}, {}, {}},
        PathCase{"receipt", 1, 1, {}, {}, DocumentType::uploadReceipt, "บันทึกใบเสร็จที่ได้มา", {QStringLiteral("UR")},
                 {routes::kDocumentManage}, {}},
        PathCase{"expenseHistory", 1, 2, {}, {}, DocumentType::others, "", {}, {}, {routes::kDocumentExpenseHistory}},
        PathCase{"invoice", 2, 0, 0, kSaleChoices, DocumentType::invoiceVat, "ใบแจ้งหนี้ / ใบกำกับภาษี", {}, {},
                 {routes::kDocumentVatList}},
        PathCase{"abbreviated", 2, 0, 2, kSaleChoices, DocumentType::receiptVatABB, "ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ", {},
                 {}, {routes::kDocumentVatList}},
        PathCase{"creditNote", 2, 1, 0, kNoteChoices, DocumentType::creditNoteTax, "ใบลดหนี้ / ใบกำกับภาษี", {}, {},
                 {routes::kDocumentVatNote}},
        PathCase{"debitNote", 2, 1, 1, kNoteChoices, DocumentType::debitNoteTax, "ใบเพิ่มหนี้ / ใบกำกับภาษี", {}, {},
                 {routes::kDocumentVatNote}},
        PathCase{"noteDismissed", 2, 1, QVariant::fromValue(nullptr), kNoteChoices, DocumentType::others, "", {}, {}, {}},
        PathCase{"vatHistory", 2, 2, {}, {}, DocumentType::others, "", {}, {}, {routes::kDocumentVatHistory}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SaveCase {
  const char* name;
  DocumentType type;
  // What the form page returns when it closes. Just the bool true counts as a save: the text
  // "true" would convert to true through toBool(), yet its row expects no move.
  QVariant formResult;
  QStringList pushed;
  int backs;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class FormResults : public DocumentMenus, public ::testing::WithParamInterface<SaveCase> {};

// The form opened from the transaction list: a save closes the list and opens the matching history.
TEST_P(FormResults, OnlyASaveMovesOnToTheMatchingHistory) {
  const SaveCase& c = GetParam();
  DocumentController& controller = open();
  // The navigator hands this value back as the result of the manage page, so it must be in place
  // before that page is opened.
  navigation.results[routes::kDocumentManage] = c.formResult;
  // Answer 0 picks the invoice for the sale rows. The receiptVat row goes through activateMain(2),
  // which opens no dialog.
  dialogs.answer(QStringLiteral("DocumentTypeDialog"), 0);
  if (c.type == DocumentType::receiptVat) controller.activateMain(2);
  else controller.activateVatSale(0);
  // Reaching the list has already pushed kDocumentVatList; without the clear that push would be
  // counted with the history page.
  navigation.calls.clear();
  launch(controller.navigateToManagePageFromVatList());
  // A row that expects a save also waits for the Push. The others can wait just for the form to
  // open, because nothing should follow it.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return navigation.count(Nav::ToNamed) == 1 && (c.backs == 0 || navigation.count(Nav::Push) > 0); }, 5000));
  // For a row without a save the wait ends as soon as the form has opened, so pending work is
  // given a chance to run before the counts; a wrong Push or Back would show here.
  Running<bool>::settle();
  EXPECT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kDocumentManage});
  EXPECT_EQ(navigation.routesOf(Nav::Push), c.pushed);
  EXPECT_EQ(navigation.count(Nav::Back), c.backs);
}

// The kind decides the history: purchase VAT leads to the expense history, an invoice to the VAT
// history.
INSTANTIATE_TEST_SUITE_P(
    Results, FormResults,
    ::testing::Values(SaveCase{"purchaseVatSaved", DocumentType::receiptVat, true, {routes::kDocumentExpenseHistory}, 1},
                      SaveCase{"invoiceSaved", DocumentType::invoiceVat, true, {routes::kDocumentVatHistory}, 1},
                      SaveCase{"invoiceLeft", DocumentType::invoiceVat, QVariant(), {}, 0},
                      SaveCase{"invoiceFalse", DocumentType::invoiceVat, false, {}, 0},
                      SaveCase{"invoiceTextTrue", DocumentType::invoiceVat, QStringLiteral("true"), {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
