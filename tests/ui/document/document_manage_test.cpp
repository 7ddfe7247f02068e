// The document form on its real route, reached from the accounting menus of the demo shop, in both
// layouts: a voucher and an invoice filled and saved as a user does, the other kinds' forms, the asset
// cards and the line dialog, each pictured and audited.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "simulator/core/faults.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/document/document_screens.h"

namespace vantora::test::document_manage_test {
namespace {

// Holds the steps a user repeats on the document form, such as typing, scrolling, choosing, adding
// a line and saving, so that the tests read as a sequence of actions. Each helper waits for the
// window to catch up before it returns. A fatal failure inside a helper ends only that helper, and
// the test goes on to its next line.
class DocumentManage : public DocumentScreens {
 protected:
  // The demo users start from the simulator's own data, so the accounting flags are set there. The
  // count of changed rows guards against an update that matches nobody.
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      ASSERT_GE(s.storage().execute("UPDATE device_users SET account_enable = 1, account_staff = 1"), 1);
    };
  }
  // Types any text (Thai too) into the focused field, key by key.
  static void typeText(UiHarness& ui, const QString& objectName, const QString& text) {
    QQuickItem* field = ui.waitShown(objectName);
    ASSERT_NE(field, nullptr) << objectName.toStdString();
    // The key events below are sent to the window, which passes them to the item with active
    // focus; without this they would reach another field or none.
    field->forceActiveFocus();
    for (const QChar c : text) {
      // The character travels in the event's text and the key code stays unknown, because Thai
      // letters have no Qt key of their own. Input handling and validators still run for each
      // character, unlike when the text property is set.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QGuiApplication::sendEvent(&ui.view(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QGuiApplication::sendEvent(&ui.view(), &release);
    }
    ASSERT_TRUE(ui.waitForFrame());
  }
  // Scrolls the form so that `objectName` is in view, and answers it.
  static QQuickItem* reveal(UiHarness& ui, const QString& objectName) {
    // Answers the item even when the form has no scroll area, and null when the item never shows,
    // so callers can pass the result straight to a click and let that fail.
    QQuickItem* item = ui.waitShown(objectName);
    QQuickItem* scroll = ui.lastShown(QStringLiteral("documentManageScroll"));
    if (!item || !scroll) return item;
    auto* content = scroll->property("contentItem").value<QQuickItem*>();
    // Measured against the scrolled content and not the window, so the result does not depend on
    // where the form is scrolled now.
    const double top = item->mapToItem(content, QPointF(0, 0)).y();
    const double most = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
    // Leaves 40 units above the item and stays within the scroll range. With content 1000 high in
    // a view of 600 the range ends at 400: an item at 300 scrolls to 260, and one at 700 stops at
    // 400.
    scroll->setProperty("contentY", std::clamp(top - 40, 0.0, most));
    (void)ui.waitForFrame();
    return item;
  }
  // Chooses entry `index` of a combo box as a tap in its list does.
  static void choose(UiHarness& ui, const QString& objectName, int index) {
    QQuickItem* box = ui.waitShown(objectName);
    ASSERT_NE(box, nullptr) << objectName.toStdString();
    box->setProperty("currentIndex", index);
    // A combo box emits "activated" only for a user's choice, not when currentIndex is set from
    // code. Without this call the list would show the entry but the form's handler would not run.
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
    ASSERT_TRUE(ui.waitForFrame());
  }
  // Entry 0 of the accounting menu leads to the expense side; the sale side is entry 1 in the
  // tests below.
  DocumentController* enterExpenseMenu(UiHarness& ui) { return enterDocumentMenu(ui, 0, QStringLiteral("/document_expense_menu")); }
  // Checks in order and stops at the first failure: the route, then a document number of the
  // expected series, then a still window. The number is waited for because it can arrive after the
  // page, and its prefix, such as "PV" or "IT", shows which kind of form really opened.
  bool formOpened(UiHarness& ui, DocumentController* c, const char* series) {
    return openedRoute(QStringLiteral("/document_manage")) &&
           QTest::qWaitFor([&] { return c->documentNumber().startsWith(QString::fromLatin1(series)); }, 15000) &&
           ui.waitUntilSettled();
  }
  // Adds a line through the dialog; the picture of the dialog is taken once.
  void addLine(UiHarness& ui, const QString& name, const QString& price, bool expense, bool asset, const char* picture) {
    // The add button moves down as lines are added, so it is scrolled into view each time before
    // it is clicked.
    ASSERT_TRUE(ui.click(reveal(ui, QStringLiteral("documentAddLine"))));
    ASSERT_NE(ui.waitShown(QStringLiteral("lineDialogTitle")), nullptr) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(ui.waitUntilSettled());
    // An empty name leaves the field as the dialog filled it.
    if (!name.isEmpty()) typeText(ui, QStringLiteral("lineName"), name);
    typeText(ui, QStringLiteral("linePrice"), price);
    // Only this price has a known grouped form here. It shows that the field adds the separator
    // while the text is being typed.
    if (price == QStringLiteral("1500")) EXPECT_EQ(textOf(ui, QStringLiteral("linePrice")), QStringLiteral("1,500"));
    // Only the expense side has this box, so sale lines must pass false or the wait for it fails.
    if (expense) choose(ui, QStringLiteral("lineExpenseType"), 1);
    if (asset) ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("lineAsset"))));
    // Pass null to skip the picture. The window is settled first so that the capture shows the
    // finished fields.
    if (picture) {
      ASSERT_TRUE(ui.waitUntilSettled());
      ui.capture(png(picture));
    }
    ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("lineSave"))));
    // The next call looks for the same title, so returning while this dialog is still closing
    // could make it type into the old one.
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.lastShown(QStringLiteral("lineDialogTitle")) == nullptr; }, 5000));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // The save as a user does it: the button, "ยืนยัน", then the success message's button.
  void saveAndConfirm(UiHarness& ui) {
    ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentSave"))));
    ASSERT_NE(ui.waitShown(QStringLiteral("dialogOk")), nullptr);
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
    // Both dialogs name their button "dialogOk", so the success text is what tells the second from
    // the first.
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("บันทึกสำเร็จ")) != nullptr; }, 15000));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
  }
  // Counts what the simulated server holds and not what the controller believes. Deleted records
  // are left out, and a failed query gives -1, which no expected count can match.
  qint64 stored(const char* type) {
    return sim.storage()
        .queryInteger("SELECT COUNT(*) FROM sim_documents WHERE type = ? AND deleted = 0", {QString::fromLatin1(type)})
        .value_or(-1);
  }
};

TEST_P(DocumentManage, AVoucherIsFilledAndSavedFromTheExpenseMenu) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("document-manage-start"), GetParam().width, GetParam().height));
  DocumentController* c = enterExpenseMenu(ui);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("documentTypeChoice1"))));
  ASSERT_TRUE(formOpened(ui, c, "PV"));
  EXPECT_NE(ui.findText(QStringLiteral("จัดการเอกสาร")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ผู้ขาย")), nullptr);

  addLine(ui, QStringLiteral("ค่าขนส่ง"), QStringLiteral("1500"), true, false, "document-manage-dialog-item-expense");
  EXPECT_EQ(c->documentItems().size(), 1u);
  // The field showed "1,500", so this proves that the separator is removed when the text becomes a
  // number.
  EXPECT_DOUBLE_EQ(c->documentItems()[0].unitPrice, 1500);
  // The counterparty comes from the customer page.
  ASSERT_TRUE(ui.click(reveal(ui, QStringLiteral("documentCounterpartyField"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The customer page itself is not operated. A result is built by hand and returned through the
  // router, the same way the page would hand back a choice, so only the form's side of the
  // exchange is tested.
  Customer seller;
  seller.id = 3;
  seller.name = QStringLiteral("ร้านรับซื้อ");
  CustomerAddResult picked;
  picked.customer = seller;
  Router::instance().back(picked.toVariant());
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_manage")));
  // The form takes the result after the route has changed back, so the name is waited for and not
  // read at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return c->customerName() == QStringLiteral("ร้านรับซื้อ"); }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  // With one line and a counterparty in place the form is complete; both were missing when it
  // opened.
  EXPECT_TRUE(c->canCreateDocument());
  ui.capture(png("document-manage-pv"));

  saveAndConfirm(ui);
  // Leaving the form is the sign that the save is over, so the stored count is read only after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().currentRoute() != QStringLiteral("/document_manage"); }, 15000));
  EXPECT_EQ(stored("PAYMENT_VOCHER"), 1);
  // The expense history of the saved document's day follows.
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_history")));
  ASSERT_NE(ui.waitShown(QStringLiteral("historyRow0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ใบสำคัญจ่าย")), nullptr);
  // The single line of 1500 with no VAT added, read back from the stored document.
  EXPECT_NE(ui.findText(QStringLiteral("1,500.00 บาท")), nullptr);
  ui.capture(png("document-expense-history"));
  // Back starts the next visit on today; the menu entry shows the list again.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_menu")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The list is opened from the menu this time and must find the same document without the save
  // flow's help.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem2"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_history")));
  ASSERT_NE(ui.waitShown(QStringLiteral("historyRow0")), nullptr);
}

TEST_P(DocumentManage, AnInvoiceStartedWithoutBillsIsSavedFromTheVatSaleMenu) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("document-manage-it-start"), GetParam().width, GetParam().height));
  DocumentController* c = enterDocumentMenu(ui, 1, QStringLiteral("/document_vat_sale"));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("documentTypeChoice0"))));
  // The type has to reach the controller before the list opens, because the same list page serves
  // both the sale and the purchase flow.
  ASSERT_TRUE(QTest::qWaitFor([&] { return c->documentType() == DocumentType::invoiceVat; }, 5000));
  // Waits for the chooser to close, so that it neither covers the skip button nor shows in the
  // picture.
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.lastShown(QStringLiteral("documentTypeTitle")) == nullptr; }, 5000));
  // The bill list of the sale flow; its skip button starts the invoice without bills.
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_list")));
  ASSERT_NE(ui.waitShown(QStringLiteral("vatListSkip")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("เลือกรายการ")), nullptr);
  ui.capture(png("document-vat-list-sale"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("vatListSkip"))));
  ASSERT_TRUE(formOpened(ui, c, "IT"));
  EXPECT_NE(ui.findText(QStringLiteral("ผู้ซื้อ")), nullptr);
  // Sets the buyer directly on the controller; picking one on the customer page is covered by the
  // voucher test.
  c->setCustomerName(QStringLiteral("บริษัท ก"));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The price is typed with VAT inside: 107 / 1.07 = 100 before VAT, which is the figure checked
  // further down.
  addLine(ui, QStringLiteral("ทองแดง"), QStringLiteral("107"), false, false, nullptr);
  // A second line starts with the name of the last one.
  ASSERT_TRUE(ui.click(reveal(ui, QStringLiteral("documentAddLine"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("lineDialogTitle")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("lineName")), QStringLiteral("ทองแดง"));
  EXPECT_EQ(ui.lastShown(QStringLiteral("lineVat"))->property("displayText").toString(), QStringLiteral("VAT 7%"));
  EXPECT_EQ(ui.lastShown(QStringLiteral("lineExpenseType")), nullptr) << "no expense type on the sale side";
  ui.capture(png("document-manage-dialog-item-vat"));
  // Closed without saving, so the invoice keeps its one line and the sums below still come from
  // 107 alone.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("lineDialogClose"))));
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.lastShown(QStringLiteral("lineDialogTitle")) == nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("คำเตือน: การออก VAT ขาย ไม่อ้างอิงกับสินค้าจะทำให้คลังสินค้าผิดพลาด")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("100.00")), nullptr) << "the value before VAT of 107 with VAT inside";
  ui.capture(png("document-manage-it"));
  saveAndConfirm(ui);
  // Polls the server's count, since the request may still be on its way when the message is
  // dismissed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored("INVOICE_VAT") == 1; }, 15000));
  // The bill list closes and the VAT history of the day opens.
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_history")));
  ASSERT_NE(ui.waitShown(QStringLiteral("historyRow0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี")), nullptr);
  // The history shows the amount with VAT, 107.00, and not the 100.00 seen on the form.
  EXPECT_NE(ui.findText(QStringLiteral("107.00 บาท")), nullptr);
  ui.capture(png("document-vat-history"));
}

TEST_P(DocumentManage, APurchaseVatRecordIsMadeFromCheckedBillLines) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("document-vat-list-purchase-start"), GetParam().width, GetParam().height));
  shop.showHome(ui);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/document_menu"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_menu")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Two sellers' bills: once one's line is checked, the other's greys.
  sim.addFault(sim::Fault{.kind = sim::Fault::Kind::Malformed, .path = QStringLiteral("/kivra/weighing/getAllTransaction"),
                          .count = 100,
                          .body = QStringLiteral(R"({"message": null, "data": {"content": [{"date": "%1", "weighingResponseList": [
    {"id": 1, "code": "BU-0001", "type": "BUY", "weightType": "IN_OUT", "customer": {"id": 15, "name": "ร้านทองดี"},
     "weighingItemResponseList": [
      {"id": 11, "materialName": "ทองแดงปอกสาย", "materialUnit": "KG", "price": 250.0, "weighingIn": 1200.0, "weighingOut": 500.0,
       "deductVolume": 20, "sumPriceItem": 170000.0},
      {"id": 12, "materialName": "ทองเหลือง", "materialUnit": "KG", "price": 150.0, "weighingIn": 10.0, "hasTaxDocument": true,
       "sumPriceItem": 1500.0}]},
    {"id": 2, "code": "BU-0002", "type": "BUY", "customer": {"id": 16, "name": "ร้านเหล็กงาม"},
     "weighingItemResponseList": [{"id": 21, "materialName": "เหล็กหนา", "materialUnit": "KG", "price": 8.5, "weighingIn": 300.0,
       "sumPriceItem": 2550.0}]}]}]}})")
                                      .arg(QDate::currentDate().toString(Qt::ISODate))
                                      .toUtf8()});
  // The canned answer has to be in place before this tap, because opening the list is what asks
  // for the bills. It is set for 100 requests so that reloads during the test get the same two
  // bills.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem2"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_list")));
  // The controller is looked up only after the page has opened, and a null result means that
  // nothing has registered it.
  auto* c = Dependencies::instance().find<DocumentController>();
  ASSERT_NE(c, nullptr);
  // The three indexes are the day, the bill within it and the line within the bill, so 0_0_0 is
  // the first seller's copper and 0_1_0 belongs to the second seller.
  ASSERT_NE(ui.waitShown(QStringLiteral("vatListLine0_0_0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("เลือกรายการ VAT ซื้อ")), nullptr);
  // Net weight of the first line: 1200 in, less 500 out, less 20 deducted, leaves 680.
  EXPECT_NE(ui.findText(QStringLiteral("680.00 กก.")), nullptr);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("vatListLine0_0_0"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("vatListPurchase")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // 680 kg at 250.00 makes 170,000.00. The button's sum covers the checked line only, not the
  // bill's second line.
  EXPECT_NE(ui.findText(QStringLiteral("รับ VAT ซื้อ 170,000.00 บาท")), nullptr);
  // The other seller's line ignores a tap.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("vatListLine0_1_0"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The count is still 1, so the tap neither added the other seller's line nor cleared the first
  // choice.
  EXPECT_EQ(c->checkedItemCount(), 1);
  // The last day can scroll clear of the button over the list (a bound footer was never made: no room at all).
  QQuickItem* days = ui.lastShown(QStringLiteral("vatListDaysList"));
  QQuickItem* bar = ui.lastShown(QStringLiteral("vatListPurchase"));
  ASSERT_TRUE(days && bar);
  // The footer is optional: a list without one gives null here and counts as no height.
  const auto* footer = days->property("footerItem").value<QQuickItem*>();
  // The free room under the last day is the margin plus the footer. With no margin and a footer of
  // 72, a button 60 high is cleared.
  EXPECT_GE(days->property("bottomMargin").toReal() + (footer ? footer->height() : 0.0), bar->height());
  ui.capture(png("document-vat-list-purchase"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("vatListPurchase"))));
  ASSERT_TRUE(formOpened(ui, c, "RV"));
  EXPECT_EQ(c->documentType(), DocumentType::receiptVat);
  // The counterparty is taken from the checked bill, which is why lines of two sellers cannot be
  // mixed.
  EXPECT_EQ(c->customerName(), QStringLiteral("ร้านทองดี"));
  // The bill has two lines but only the checked one becomes a document line.
  EXPECT_EQ(c->documentItems().size(), 1u);
  EXPECT_EQ(ui.lastShown(QStringLiteral("documentAddLine")), nullptr) << "no add band on a purchase-VAT record";
  ui.capture(png("document-manage-rv"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Walks through several kinds of document in one window. Each part leaves the form or clears the
// controller before the next, so the order of the parts matters.
TEST_P(DocumentManage, EachKindShowsItsOwnFormAndAssetLinesGetCards) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("document-manage-kinds-start"), GetParam().width, GetParam().height));
  DocumentController* c = enterExpenseMenu(ui);
  ASSERT_NE(c, nullptr);
  // The receipt record: the price type and the evidence box, both required to scan.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem1"))));
  ASSERT_TRUE(formOpened(ui, c, "UR"));
  EXPECT_NE(ui.findText(QStringLiteral("ประเภทราคา")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("สแกนเอกสารหลักฐาน")), nullptr);
  ui.capture(png("document-manage-ur"));
  // A save without lines says so; back asks first, "ยืนยัน" leaves.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("documentSave"))));
  // The message comes from the form's own check, before any question about saving.
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("กรุณาเพิ่มรายการ")) != nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
  // The back button's question uses the same button name, so the first message has to be gone or
  // the next wait would find the old button.
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.lastShown(QStringLiteral("dialogOk")) == nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("dialogOk")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("คุณต้องการออกจากหน้าจัดการเอกสารหรือไม่ ?")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_menu")));
  ASSERT_TRUE(ui.waitUntilSettled());

  // The certificate: no counterparty, only the net row.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("documentTypeChoice0"))));
  ASSERT_TRUE(formOpened(ui, c, "CR"));
  // A certificate has no seller, so the label that the voucher form shows must be absent.
  EXPECT_EQ(ui.findText(QStringLiteral("ผู้ขาย")), nullptr);
  addLine(ui, QStringLiteral("ตาชั่ง"), QStringLiteral("1500"), true, true, nullptr);
  addLine(ui, QStringLiteral("ชั้นวาง"), QStringLiteral("600"), true, true, nullptr);
  ASSERT_EQ(c->assets().size(), 1);
  // Both asset lines share one card at first, and its purchase value is their sum: 1500 + 600 =
  // 2100.
  EXPECT_DOUBLE_EQ(c->assets()[0].purchaseValue.value_or(0), 2100);
  // A second card is offered because there are two asset lines to divide between the cards.
  EXPECT_NE(ui.lastShown(QStringLiteral("documentAddAsset")), nullptr) << "two asset lines allow a second card";
  EXPECT_EQ(ui.lastShown(QStringLiteral("documentTotalRow")), nullptr);
  // A save marks the empty card fields.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentSave"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_FALSE(c->canCreateDocument());
  QQuickItem* scroll = ui.lastShown(QStringLiteral("documentManageScroll"));
  ASSERT_NE(scroll, nullptr);
  // The card sits at the end of the form, so it is scrolled into view for the picture of its error
  // texts.
  scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("กรุณากรอกชื่อสินทรัพย์")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("กรุณาเลือกอายุการใช้งาน")), nullptr);
  ui.capture(png("document-manage-assets"));
  // The card's information icon explains the depreciation; a tap outside closes it.
  ASSERT_TRUE(ui.click(reveal(ui, QStringLiteral("assetInfo0"))));
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("โปรดอ่าน")) != nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* ok = ui.lastShown(QStringLiteral("dialogOk"));
  // The button may be missing or just hidden, depending on how the dialog leaves it out; both
  // count as not offered.
  EXPECT_TRUE(ok == nullptr || !ok->isVisible()) << "no OK button";
  ui.capture(png("document-manage-asset-info"));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("โปรดอ่าน")) == nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Returns to the top so that the next picture shows the head of the form.
  scroll->setProperty("contentY", 0);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("document-manage-cr"));

  // A credit note on a document of 1000.00 whose lines come to more: the negative warning.
  c->clearData();
  c->setDocumentType(DocumentType::creditNoteTax, QStringLiteral("ใบลดหนี้ / ใบกำกับภาษี"));
  c->setDocumentNumber(QStringLiteral("CT0001"));
  c->setPriceType(2);
  c->setCustomerName(QStringLiteral("บริษัท ก"));
  // The referenced document is worth 1000, which is the ceiling the note's lines are measured
  // against.
  c->setReferencedDocument(QStringLiteral("IT202601-0001"), 1000, 1);
  DocumentController::LineInput back;
  back.name = QStringLiteral("คืนทองแดง");
  // Given as text with its separator, as the dialog's field would hold it.
  back.unitPriceText = QStringLiteral("1,200");
  back.vat = 7;
  c->addLine(back);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("มูลค่าติดลบ จะไม่สามารถบันทึกรายการได้")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("เอกสารอ้างอิง")), nullptr);
  // 1000 for the reference less 1200 for the line leaves -200.
  EXPECT_NE(ui.findText(QStringLiteral("-200.00")), nullptr);
  // A negative remainder alone must block saving; the number, the customer and the line are all
  // filled in.
  EXPECT_FALSE(c->canCreateDocument());
  ui.capture(png("document-manage-ct"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Stores an invoice first and then makes the credit note from it, so the note's lines come from
// the server's record and not from the test's own input.
TEST_P(DocumentManage, ACreditNoteStartsFromTheNotePageAndShowsItsLinesVat) {
  // A tax invoice of today with a 7 % line and a line without VAT.
  DocumentVatRequestModel invoice;
  invoice.documentDate = QDate::currentDate().toString(Qt::ISODate);
  invoice.documentId = QStringLiteral("IT2026120099");
  invoice.customerId = 3;
  invoice.customerName = QStringLiteral("บริษัท ทองดี จำกัด");
  invoice.type = QStringLiteral("INVOICE_VAT");
  invoice.vatType = QStringLiteral("NOT_INCLUDE_VAT");
  // 100 for the copper plus 30 for the transport. The VAT of 7 comes from the copper alone, as the
  // transport has a rate of 0.
  invoice.totalValueBeforeVat = 130;
  invoice.vatAmount = 7;
  invoice.vatItem = {VatItem{.amount = 2, .name = QStringLiteral("ทองแดงปอกสาย"), .price = 50, .value = 100, .vatRate = 7},
                     VatItem{.amount = 1, .name = QStringLiteral("ค่าขนส่ง"), .price = 30, .value = 30, .vatRate = 0}};
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("document-vat-note-start"), GetParam().width, GetParam().height));
  shop.showHome(ui);
  // Stored through the app's own document service, as the signed-in shop.
  const qint64 branch = require<IShopSession>().currentBranchId().value_or(-1);
  // Waits for the server's answer before the menu is opened, so the note page's list already
  // includes the invoice.
  const ApiResponse stored = await(require<IDocumentService>().createDocumentVat(invoice, branch)).value();
  ASSERT_EQ(stored.statusCode, 200);
  DocumentController* c = enterDocumentMenu(ui, 1, QStringLiteral("/document_vat_sale"));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem1"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("documentTypeChoice0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_note")));
  ASSERT_NE(ui.waitShown(QStringLiteral("historyRow0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("เลือกใบกำกับภาษีที่อ้างอิง")), nullptr);
  ui.capture(png("document-vat-note"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("historyRow0"))));
  // The "CT" series shows that choosing an invoice opened a credit note and did not reopen the
  // invoice itself.
  ASSERT_TRUE(formOpened(ui, c, "CT"));
  // Both lines of the invoice are carried over, including the one without VAT.
  EXPECT_EQ(c->documentItems().size(), 2u);
  EXPECT_NE(ui.findText(QStringLiteral("IT2026120099")), nullptr) << "the reference";
  // A tap on a line shows the VAT of the note's lines.
  ASSERT_TRUE(ui.click(reveal(ui, QStringLiteral("documentLine1"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("vatLinesRow1")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // A rate of 0 is written as words and not as "0%", while the copper's rate keeps its number.
  EXPECT_NE(ui.findText(QStringLiteral("ไม่มี VAT")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("7%")), nullptr);
  ui.capture(png("document-manage-dialog-vat-lines"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Each test gets a portrait and a landscape run, named after the layout, with the size passed in
// through GetParam.
INSTANTIATE_TEST_SUITE_P(Layouts, DocumentManage, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::document_manage_test
