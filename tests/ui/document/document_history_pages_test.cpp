// The stored documents' pages on their real routes, reached from the accounting menus of the demo shop in
// both layouts: the expense detail with its evidence preview and edit page, and the VAT detail with its
// receipt dialog, each pictured and audited.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/desktop_platform.h"
#include "simulator/platform_simulator.h"
#include "support/ui_harness.h"
#include "ui/document/document_screens.h"
#include "ui/screen_geometry.h"

namespace vantora::test::document_history_pages_test {
namespace {

// Downloads in a test folder; the file manager is never started.
class HistoryPagesDesktop final : public DesktopPlatform {
 public:
  // The folder is fixed at construction, so the tests know exactly where a download must land.
  explicit HistoryPagesDesktop(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override { return folder_; }
  // Reports success without launching anything, so code that opens a folder after saving carries
  // on as if it had worked.
  bool startDetached(const QString&, const QStringList&) override { return true; }
  // Any program name resolves to a path, so a lookup never fails here, whatever is installed on
  // the machine.
  QString findExecutable(const QString& name) override { return QStringLiteral("/usr/bin/") + name; }

 private:
  QString folder_;
};

class DocumentHistoryPages : public DocumentScreens {
 protected:
  void SetUp() override {
    DocumentScreens::SetUp();
    ASSERT_TRUE(folder.isValid());
    // Only a pointer to the fixture's member is handed over, so the fixture must take it back
    // before it is destroyed.
    DesktopPlatform::install(&desktop);
  }
  // The desktop is uninstalled first, while the member still exists. The base teardown then runs
  // without the test's desktop in place.
  void TearDown() override {
    DesktopPlatform::install(nullptr);
    DocumentScreens::TearDown();
  }
  // Switches on the account flags for the demo users, since the tests enter through the accounting
  // menus. At least one row must change, so an empty table or a renamed user set fails here
  // instead of later as a missing menu.
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      ASSERT_GE(s.storage().execute("UPDATE device_users SET account_enable = 1, account_staff = 1"), 1);
    };
  }
  // Falls back to -1 when no branch is selected, so a missing session turns into a refused request
  // and not a dereference of an empty optional.
  qint64 branch() { return require<IShopSession>().currentBranchId().value_or(-1); }
  // A receipt record of today with VAT inside, three lines (the first an asset) and an uploaded evidence image.
  void storeReceipt() {
    QImage picture(120, 160, QImage::Format_RGB32);
    picture.fill(QColor(0x32, 0x4C, 0x7B));
    const QString file = folder.filePath(QStringLiteral("evidence.png"));
    ASSERT_TRUE(picture.save(file));
    // The image goes up before the record is built, because the record stores the address that the
    // upload answers with.
    const Result<UploadImageResponse> uploaded = await(require<IDocumentService>().uploadDocumentImage(file));
    ASSERT_TRUE(uploaded && uploaded.value().url);
    DocumentExpenseRequestModel d;
    // Dated today so that the record is in the list the history page opens with.
    d.documentDate = QDate::currentDate().toString(Qt::ISODate);
    d.documentId = QStringLiteral("UR2026120007");
    d.customerId = 3;
    d.type = QStringLiteral("UPLOAD_RECEIPT");
    d.vatType = QStringLiteral("INCLUDED_VAT");
    d.uploadFilePath = *uploaded.value().url;
    // 7 % of the first line's value of 200 is 14, and 200 + 14 gives the 214 typed as its price
    // with VAT inside. The other two lines carry no VAT.
    d.vatAmount = 14;
    d.withHoldingTaxPercent = 3;
    d.withHoldingTaxAmount = 6.3;
    d.expenseItem = {ExpenseItem{.amount = 1, .isAsset = true, .name = QStringLiteral("ตาชั่งดิจิทัล"), .unitPriceByUser = 214, .value = 200, .vatRate = 7},
                     ExpenseItem{.amount = 2, .name = QStringLiteral("ค่าขนส่ง"), .unitPriceByUser = 5, .value = 10},
                     ExpenseItem{.amount = 1, .name = QStringLiteral("ค่าแรงติดตั้ง"), .unitPriceByUser = 20, .value = 20}};
    ASSERT_EQ(await(require<IDocumentService>().createDocumentExpense(d, branch())).value().statusCode, 200);
  }
  // Scrolls a page's Flickable to its end.
  static void scrollToEnd(UiHarness& ui, const QString& objectName) {
    QQuickItem* scroll = ui.lastShown(objectName);
    if (!scroll) return;
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    (void)ui.waitUntilSettled();
  }
  // A finger's swipe over `row` from its right end towards its left.
  static void swipeLeft(UiHarness& ui, QQuickItem* row) {
    const QPoint from = row->mapToScene(QPointF(row->width() - 10, row->height() / 2)).toPoint();
    const int distance = int(row->width() * 0.7);
    QTest::mousePress(&ui.view(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(&ui.view(), from - QPoint(step * distance / 10, 0), 16);
    QTest::mouseRelease(&ui.view(), Qt::LeftButton, {}, from - QPoint(distance, 0), 16);
  }

  // Must be declared before the desktop, whose initialiser reads this folder's path; members are
  // built in order of declaration.
  QTemporaryDir folder;
  HistoryPagesDesktop desktop{folder.path()};
};

TEST_P(DocumentHistoryPages, AStoredReceiptIsOpenedPreviewedAndEditedFromTheExpenseHistory) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("document-expense-history-detail-start"), GetParam().width, GetParam().height));
  shop.showHome(ui);
  // Comes after the home page is shown, because the record is stored for the session's current
  // branch.
  storeReceipt();
  DocumentController* c = enterDocumentMenu(ui, 0, QStringLiteral("/document_expense_menu"));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(tapEntry(ui, 2, QStringLiteral("/document_expense_history")));
  ASSERT_NE(ui.waitShown(QStringLiteral("historyRow0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("historyRow0"))));

  // The detail: the record's data, lines and sums, and the buttons of a receipt record.
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_history_detail")));
  ASSERT_NE(ui.waitShown(QStringLiteral("storedButton_delete")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("UR2026120007")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("1. ตาชั่งดิจิทัล")), nullptr);
  // The lines split by VAT: 200 for the scale, and 10 + 20 = 30 for the two lines without it.
  EXPECT_NE(ui.findText(QStringLiteral("(รายการมี VAT: 200.00 รายการไม่มี VAT: 30.00)")), nullptr);
  // 230 for the three lines plus 14 VAT. The withholding of 6.30 is shown separately and is not
  // taken off this sum.
  EXPECT_NE(ui.findText(QStringLiteral("244.00")), nullptr) << "the stored total";
  EXPECT_NE(ui.findText(QStringLiteral("6.30")), nullptr) << "the withholding";
  EXPECT_NE(ui.findText(QStringLiteral("(ไม่ระบุ)")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("แก้ไขเอกสาร")), nullptr);
  ui.capture(png("document-expense-history-detail"));
  scrollToEnd(ui, QStringLiteral("storedScroll"));
  EXPECT_NE(ui.findText(QStringLiteral("รายการนี้เป็นสินทรัพย์")), nullptr);

  // The certificate: the record withholds 6.30, so its button works; the filled form goes to Documents and
  // a copy to Downloads.
  const QString certificate = QDir(folder.path()).filePath(QStringLiteral("filled_tax_form.pdf"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("storedButton_certificate"))));
  // Waits for the file and for the controller to stop loading, since the file can exist while the
  // operation is still running.
  ASSERT_TRUE(ui.waitUntil([&] { return QFile::exists(certificate) && !c->loading(); }, 15000)) << "the certificate lands in Downloads";
  EXPECT_TRUE(QFile::exists(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("filled_tax_form.pdf"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(openedRoute(QStringLiteral("/document_expense_history_detail")));

  // The evidence: the image at half the width, saved as a picture into Downloads.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("storedButton_evidence"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_preview")));
  // A guarded pointer, because the item could be destroyed while the event loop runs in the wait
  // below; it then reads as null and the condition stays false.
  QPointer<QQuickItem> image = ui.waitShown(QStringLiteral("previewImage"));
  ASSERT_NE(image, nullptr);
  // Status 1 is Ready for a QML Image, so the capture below cannot picture an empty frame.
  ASSERT_TRUE(ui.waitUntil([&] { return image && image->property("status").toInt() == 1; }, 15000)) << "the image loads";
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NEAR(ui.lastShown(QStringLiteral("previewArea"))->width(), GetParam().width / 2.0, 1);
  ui.capture(png("document-expense-preview"));
  const QString saved = QDir(folder.path()).filePath(QStringLiteral("captured_image.png"));
  // Clears the plain name so that the first capture must take it and the second must move on to
  // "(1)".
  QFile::remove(saved);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("previewDownload"))));
  // Decodes the file and does not just test that it exists, so a picture that is only partly
  // written does not end the wait.
  ASSERT_TRUE(ui.waitUntil([&] { return !QImage(saved).isNull(); }, 15000)) << "a picture lands in Downloads";
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("previewDownload"))));
  ASSERT_TRUE(ui.waitUntil([&] { return QFile::exists(QDir(folder.path()).filePath(QStringLiteral("captured_image (1).png"))); }, 15000))
      << "a second capture takes a free name";
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_history_detail")));
  ASSERT_TRUE(ui.waitUntilSettled());

  // The edit page: grey Save until a line goes by its swipe and question.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("storedButton_edit"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_edit")));
  ASSERT_NE(ui.waitShown(QStringLiteral("storedLine2")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // Nothing has been changed yet, so saving is off. The same flag is read again after the removal
  // and must have turned on.
  EXPECT_FALSE(c->editView().value(QStringLiteral("canSave")).toBool());
  EXPECT_EQ(textOf(ui, QStringLiteral("editNumberInput")), QStringLiteral("UR2026120007"));
  EXPECT_NE(ui.findText(QStringLiteral("ประเภทราคา")), nullptr);
  // Index 2 is the last of the three lines, so its removal leaves the others' names as they were.
  QPointer<QQuickItem> row = ui.lastShown(QStringLiteral("storedLine2"));
  swipeLeft(ui, row);
  ASSERT_NE(ui.waitShown(QStringLiteral("storedLineDelete2")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("storedLineDelete2"))));
  // The delete button behind the swipe only asks; the line goes after the dialog is confirmed.
  ASSERT_NE(ui.waitShown(QStringLiteral("dialogOk")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("สินทรัพย์ที่อ้างอิงรายการนี้ จะไม่ถูกลบออกจากฐานข้อมูล")), nullptr);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(ui.waitUntil([&] { return c->documentItems().size() == 2; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(c->editView().value(QStringLiteral("canSave")).toBool());
  // Two lines are left, named 0 and 1, so no row may still answer to index 2.
  EXPECT_EQ(ui.lastShown(QStringLiteral("storedLine2")), nullptr);
  ui.capture(png("document-expense-edit"));
  scrollToEnd(ui, QStringLiteral("editScroll"));
  EXPECT_NE(ui.findText(QStringLiteral("สแกนเอกสารหลักฐาน")), nullptr);
  // Back drops the removal: nothing was sent.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_history_detail")));
  // The removal lived in the controller only. A PUT or DELETE on an expense document anywhere in
  // the journal would mean that the edit page sent it before Save.
  for (const sim::Request& r : sim.journal())
    EXPECT_FALSE(r.path.startsWith(QStringLiteral("/kivra/expenseDocument")) && (r.method == "PUT" || r.method == "DELETE"))
        << r.path.toStdString();
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Follows one invoice through its whole life on the history pages: stored, opened, receipt
// declined, receipt issued, then opened again with different buttons.
TEST_P(DocumentHistoryPages, ATaxInvoiceGetsItsReceiptFromTheVatHistoryDetail) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("document-vat-history-detail-start"), GetParam().width, GetParam().height));
  shop.showHome(ui);
  DocumentVatRequestModel invoice;
  invoice.documentDate = QDate::currentDate().toString(Qt::ISODate);
  invoice.documentId = QStringLiteral("IT2026120031");
  invoice.customerId = 3;
  invoice.customerName = QStringLiteral("บริษัท ทองดี จำกัด");
  invoice.type = QStringLiteral("INVOICE_VAT");
  invoice.vatType = QStringLiteral("NOT_INCLUDE_VAT");
  // 4 × 250 makes the line's 1000, and 7 % on top of it is 70. The page therefore shows 1,070.00;
  // the withholding of 30 does not lower that figure.
  invoice.vatAmount = 70;
  invoice.withHoldingTaxAmount = 30;
  invoice.vatItem = {VatItem{.amount = 4, .name = QStringLiteral("ทองแดงปอกสาย"), .price = 250, .value = 1000, .vatRate = 7}};
  ASSERT_EQ(await(require<IDocumentService>().createDocumentVat(invoice, branch())).value().statusCode, 200);
  DocumentController* c = enterDocumentMenu(ui, 1, QStringLiteral("/document_vat_sale"));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(tapEntry(ui, 2, QStringLiteral("/document_vat_history")));
  ASSERT_NE(ui.waitShown(QStringLiteral("historyRow0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("historyRow0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_history_detail")));
  ASSERT_NE(ui.waitShown(QStringLiteral("storedButton_cancel")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("บริษัท ทองดี จำกัด")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral(" สร้าง ใบเสร็จรับเงิน")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("1,070.00")), nullptr);
  ui.capture(png("document-vat-history-detail"));

  // The receipt dialog: "กลับ" closes it; "ยืนยัน" issues the receipt and the list follows.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("storedButton_receipt"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("receiptTitle")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(DocumentController::todayText()), nullptr);
  ui.capture(png("document-vat-history-receipt"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogCancel"))));
  // The dialog has to be gone before its button is pressed again, otherwise the second wait for
  // the title would be met by the closing one.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("receiptTitle")) == nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Cancelling must send nothing. The check sits between the two openings so that a request from
  // the first cannot be mistaken for the confirmed one.
  EXPECT_TRUE(sim.journalFor(QStringLiteral("/kivra/vatDocument/receive")).isEmpty());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("storedButton_receipt"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("receiptTitle")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
  // The question and the success message both name their button "dialogOk". Waiting for the
  // success text makes sure that the next click lands on the message and not on the question.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("สร้างใบเสร็จชำระเงินสำเร็จ")) != nullptr; }, 15000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_history")));
  // Exactly one request, so a confirmation that was sent twice would fail here.
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/vatDocument/receive")).size(), 1);
  // Opened again, the invoice offers its receipt's PDF and no cancel.
  ASSERT_TRUE(ui.waitUntil([&] { return c->vatHistory().size() == 1 && c->vatHistory()[0].isReceive == true; }, 15000));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Waits for the row again, since the list may have been rebuilt when the receipt flag arrived.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("historyRow0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_history_detail")));
  ASSERT_NE(ui.waitShown(QStringLiteral("storedButton_receiptPdf")), nullptr);
  // An invoice with a receipt can no longer be cancelled, so the button seen on the first visit
  // must be missing.
  EXPECT_EQ(ui.lastShown(QStringLiteral("storedButton_cancel")), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Runs each test once per layout and uses the layout's name as the suffix, so a failure tells
// which orientation broke.
INSTANTIATE_TEST_SUITE_P(Layouts, DocumentHistoryPages, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::document_history_pages_test
