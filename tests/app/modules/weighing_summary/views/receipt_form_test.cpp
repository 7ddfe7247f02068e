// The summary's receipt form: which receipts and slips a merging state gives, their print-area keys in
// drawing order, the receipt customer the slips read and the list of shown bills.
#include "app/modules/weighing_summary/controllers/partials/printing.h"
#include "app/modules/weighing_summary/views/receipt_form.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/repositories/key_value_container.h"
#include "printer_connection/printer_manager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantora {
namespace {

// One line of 10 at price 5, so the computed amount agrees with the total of 50 set below. A bill
// without an id is allowed, and its print area is then named nullReportId.
Report bill(std::optional<qint64> id, const char* code, const char* customer) {
  Report b;
  b.id = id;
  b.code = QString::fromUtf8(code);
  b.weighingType = QStringLiteral("ONE_TIME");
  b.customer = std::make_shared<Customer>();
  b.customer->name = QString::fromUtf8(customer);
  // The bank lines of the transfer slip come from these fields, so each test customer has them.
  b.customer->bankName = QStringLiteral("ธนาคาร");
  b.customer->bankNumber = QStringLiteral("1");
  b.customer->bankAccount = QStringLiteral("เจ้าของ");
  auto line = std::make_shared<Weighing>();
  line->materialName = QStringLiteral("PET");
  line->weighingIn = 10;
  line->price = 5;
  line->calculateWeightAndPrice();
  b.weighing = std::make_shared<WeighingList>(WeighingList{line});
  b.totalPrice = 50;
  return b;
}

class ReceiptFormTest : public ::testing::Test {
 protected:
  // The engine is built on the store and on areas_, the same renderer the tests pass to
  // buildReceiptForm, so the areas can be looked up by the keys it gave.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    store_ = &KeyValueContainer::open(QStringLiteral("receipt_form_store"), dir_.path());
    engine_ = std::make_unique<ReceiptPrintEngine>(PrinterManager::instance(), *store_, &areas_);
  }
  // The engine goes before the containers its store was opened in. Both must go here: dir_ is
  // declared after containers_, so plain member destruction would remove the directory first.
  void TearDown() override {
    engine_.reset();
    containers_.reset();
  }
  // Constructed with the fixture, so it is in place before SetUp opens the store.
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};

  // An empty mode stands for the single bill outside merging. It still sets the printing mode to
  // FULL, so mergingMode is what tells the two apart.
  ReceiptFormInput input(const QString& mode) {
    ReceiptFormInput in;
    in.single.bill = bill(7, "S7", "ลูกค้าเดี่ยว");
    in.single.settings.nameAndLogo = false;
    in.mergingMode = !mode.isEmpty();
    in.printingMode = mode.isEmpty() ? QStringLiteral("FULL") : mode;
    // The first bill brings its own title and tracking address; the second has neither, nor an id,
    // to show what takes their place.
    in.merged = {{bill(1, "A1", "คนแรก"), QStringLiteral("หัวบิลหนึ่ง"), {}, std::nullopt, QStringLiteral("https://p/t/search/A1")},
                 {bill(std::nullopt, "B2", "คนที่สอง"), {}, {}, std::nullopt, std::nullopt}};
    in.transactionAddress = QStringLiteral("https://p/transaction");
    in.paymentShown = true;
    in.slips.bill = in.single.bill;
    // Present but empty, which is not the same as missing: with the list reset, no slips are drawn
    // at all.
    in.slips.chosenMethodIds = QList<qint64>{};
    in.slips.voucherCode = QStringLiteral("123");
    in.slips.currentMethods = {{1, QStringLiteral("Kestrel pay"), {}}, {3, QStringLiteral("Transfer"), {}}, {9, {}, QStringLiteral("คูปอง")}};
    return in;
  }

  // The lambdas call into engine_, so the result is valid only while the fixture's engine exists.
  ReceiptAreaKeys keys() {
    return {[this](const QString& n) { return engine_->getPrintingAreaWidgetKey(n); },
            [this](const QString& n) { return engine_->getPaymentBillPrintingAreaWidgetKeyList(n); }};
  }

  static QStringList names(const ReceiptForm& form) {
    QStringList out;
    for (const ReceiptFormArea& area : form.areas) out << area.name;
    return out;
  }

  QTemporaryDir dir_;
  KeyValueContainer* store_ = nullptr;
  ReceiptAreaRenderer areas_;
  std::unique_ptr<ReceiptPrintEngine> engine_;
};

// The receipt customer differs by mode: the bill's own without merging, the last bill's under
// FULL, the first bill's under MERGED, and none when only payments print. The slips follow the
// receipts unchanged in each mode.
TEST_F(ReceiptFormTest, AreasByMergingState) {
  struct Case {
    QString mode;
    QStringList names;
    QString customer;  // empty: no receipt customer
  };
  const QStringList slips = {QStringLiteral("Kestrel pay"), QStringLiteral("Transfer"), QStringLiteral("nullReportId")};
  const std::vector<Case> cases = {
      {QString(), QStringList{QStringLiteral("7")} + slips, QStringLiteral("ลูกค้าเดี่ยว")},
      {QStringLiteral("FULL"), QStringList{QStringLiteral("1"), QStringLiteral("nullReportId")} + slips, QStringLiteral("คนที่สอง")},
      {QStringLiteral("MERGED"), QStringList{QStringLiteral("merged_bill")} + slips, QStringLiteral("คนแรก")},
      {QStringLiteral("ONLY_PAYMENT"), slips, QString()}};
  for (const Case& c : cases) {
    const ReceiptForm form = buildReceiptForm(input(c.mode), keys(), areas_);
    EXPECT_EQ(names(form), c.names) << c.mode.toStdString();
    EXPECT_EQ(form.receiptCustomer ? form.receiptCustomer->name.value_or(QString()) : QString(), c.customer)
        << c.mode.toStdString();
    for (const ReceiptFormArea& area : form.areas) {
      ASSERT_TRUE(areas_.hasArea(area.key)) << area.name.toStdString();
      // Shows that the renderer holds the area as laid out in this round, since the cases reuse
      // one engine and one renderer.
      EXPECT_EQ(areas_.area(area.key)->height, area.layout.height);
    }
  }
}

TEST_F(ReceiptFormTest, SlipsReadTheReceiptCustomersBank) {
  // Only a receipt gives the transfer slip a customer: ONLY_PAYMENT has no bank lines.
  for (const QString& mode : {QStringLiteral("FULL"), QStringLiteral("ONLY_PAYMENT")}) {
    const ReceiptForm form = buildReceiptForm(input(mode), keys(), areas_);
    const ReceiptFormArea* transfer = nullptr;
    for (const ReceiptFormArea& area : form.areas) {
      if (area.name == QStringLiteral("Transfer")) transfer = &area;
    }
    ASSERT_NE(transfer, nullptr);
    // The bank item must be there under FULL and absent otherwise.
    EXPECT_EQ(transfer->layout.find(QStringLiteral("bank")) != nullptr, mode == QStringLiteral("FULL")) << mode.toStdString();
  }
}

// Bill A1 prints the title and address given with it. For B2 the default title appears, and its qr
// item is still placed but with an empty text.
TEST_F(ReceiptFormTest, FullModeGivesEachBillItsOwnTexts) {
  const ReceiptForm form = buildReceiptForm(input(QStringLiteral("FULL")), keys(), areas_);
  ASSERT_EQ(form.shownBills.size(), 2);
  EXPECT_EQ(form.areas[0].layout.find(QStringLiteral("title"))->text, QStringLiteral("หัวบิลหนึ่ง"));
  EXPECT_EQ(form.areas[0].layout.find(QStringLiteral("qr"))->text, QStringLiteral("https://p/t/search/A1"));
  EXPECT_EQ(form.areas[1].layout.find(QStringLiteral("title"))->text, QStringLiteral("ใบสำคัญจ่ายเงิน/ใบชั่งน้ำหนัก"));
  EXPECT_EQ(form.areas[1].layout.find(QStringLiteral("qr"))->text, QString());
}

TEST_F(ReceiptFormTest, KeysKeepTheirFirstDrawnOrder) {
  // The slip-area keys are made on first drawing and reused: the voucher slip stays first.
  ReceiptFormInput first = input(QString());
  // Without a voucher code the slip of method 1 is not drawn, so the first round makes keys for
  // the other two. The second round appends the missing one: third in key order, though drawn
  // right after the receipt.
  first.slips.voucherCode.reset();
  buildReceiptForm(first, keys(), areas_);
  const ReceiptForm again = buildReceiptForm(input(QString()), keys(), areas_);
  QStringList order;
  for (const auto& [name, key] : engine_->paymentBillPrintingAreaWidgetKeys()) order << name;
  EXPECT_EQ(order, (QStringList{QStringLiteral("Transfer"), QStringLiteral("nullReportId"), QStringLiteral("Kestrel pay")}));
  EXPECT_EQ(again.areas[1].name, QStringLiteral("Kestrel pay"));
  EXPECT_EQ(again.areas[1].key, engine_->paymentBillPrintingAreaWidgetKeys()[2].second);
}

// Either condition alone suppresses the slips: payment not shown, or no list of chosen methods.
TEST_F(ReceiptFormTest, NoPaymentShownNoSlips) {
  ReceiptFormInput in = input(QString());
  in.paymentShown = false;
  EXPECT_EQ(names(buildReceiptForm(in, keys(), areas_)), QStringList{QStringLiteral("7")});
  in.paymentShown = true;
  in.slips.chosenMethodIds.reset();
  EXPECT_EQ(names(buildReceiptForm(in, keys(), areas_)), QStringList{QStringLiteral("7")});
}

// With no merged bills there is no receipt area and hence no receipt customer, yet the slips still
// print.
TEST_F(ReceiptFormTest, MergedWithoutBillsDrawsOnlyTheSlips) {
  ReceiptFormInput in = input(QStringLiteral("MERGED"));
  in.merged.clear();
  const ReceiptForm form = buildReceiptForm(in, keys(), areas_);
  EXPECT_EQ(form.areas.front().kind, ReceiptFormArea::Kind::Slip);
  EXPECT_FALSE(form.receiptCustomer);
}

}  // namespace
}  // namespace vantora
