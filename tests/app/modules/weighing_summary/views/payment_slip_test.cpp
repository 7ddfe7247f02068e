// The payment slips under the receipts: which slips a bill gets, their amounts, references, dates, names
// and icons, checked on the layout lists.
#include "app/core/json.h"
#include "app/modules/weighing_summary/views/payment_slip_layout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// Builds PaymentSlipInput values from a few fixed methods and checks the slips that
// layoutPaymentSlips returns, each a name plus a layout whose items are found by role. Much of the
// checking concerns where an amount comes from: the selected payments, the bill's payment list or
// the bill amount, depending on the kind of method. The rest covers the helpers behind the slips,
// such as those for references, issue time, display names and number forms, which are called
// directly. The ids here are the ones that payments refer to by type.
const SlipPaymentMethod kCash{2, QStringLiteral("Cash"), QStringLiteral("เงินสด")};
const SlipPaymentMethod kTransfer{3, QStringLiteral("Transfer"), QStringLiteral("โอน")};
const SlipPaymentMethod kVoucher{1, QStringLiteral("Kestrel pay"), QStringLiteral("เคสเตรล")};
const SlipPaymentMethod kDeposit{5, QStringLiteral("Member Deposit"), QStringLiteral("ฝากเงิน")};

// The type uses the ids of the methods above, so payment(2, 30) is a cash payment of 30. Without a
// value, amount stays unset.
PaymentList payment(qint64 type, std::optional<double> amount) {
  PaymentList p;
  p.paymentTypeId = type;
  if (amount) p.amount = WireNumber{*amount, false};
  return p;
}

PaymentSlipInput paidWith(QList<SlipPaymentMethod> methods, QList<PaymentList> payments = {}) {
  PaymentSlipInput input;
  input.bill.code = QStringLiteral("KV-001");
  // Half a baht with rounding off, so an unwanted cut to whole baht would show as 350.
  input.bill.totalPrice = 350.5;
  input.bill.roundOff = false;
  input.bill.paymentList = std::make_shared<QList<PaymentList>>(payments);
  // An empty payment list alone would make the bill count as unpaid and give no slips. A
  // chosenMethodIds that is present, even with nothing in it, is enough for hasPaymentMethod. When
  // payments are given it stays unset, so that the payments themselves decide.
  if (payments.isEmpty()) input.chosenMethodIds = QList<qint64>{};
  input.currentMethods = std::move(methods);
  return input;
}

const PaymentSlip* slipNamed(const std::vector<PaymentSlip>& slips, const QString& name) {
  for (const PaymentSlip& slip : slips) {
    if (slip.name == name) return &slip;
  }
  return nullptr;
}

QString textOf(const PaymentSlip* slip, const QString& role) {
  if (!slip) return QStringLiteral("<no slip>");
  const ReceiptItem* item = slip->layout.find(role);
  return item ? item->text : QStringLiteral("<none>");
}

TEST(PaymentSlip, WhetherTheBillHasAPayment) {
  struct Case {
    const char* name;
    bool merging;
    bool billPaid;
    bool mergedPaid;
    bool idsPassed;
    bool has;
  };
  // The flags after the name are merging, billPaid, mergedPaid, idsPassed and the expected result.
  // When merging, payments on the summary bill do not count, but one paid merged bill is enough.
  // Passed ids count in both modes.
  const std::vector<Case> cases = {
      {"unpaid bill", false, false, false, false, false}, {"paid bill", false, true, false, false, true},
      {"ids passed", false, false, false, true, true},    {"merged paid", true, false, true, false, true},
      {"merged, only the summary bill paid", true, true, false, false, false},
      {"merged, ids passed", true, false, false, true, true}};
  for (const Case& c : cases) {
    PaymentSlipInput input;
    input.mergingMode = c.merging;
    if (c.billPaid) input.bill.paymentList = std::make_shared<QList<PaymentList>>(QList<PaymentList>{payment(2, 10)});
    Report merged;
    if (c.mergedPaid) merged.paymentList = std::make_shared<QList<PaymentList>>(QList<PaymentList>{payment(2, 10)});
    // The paid bill stands second, behind an unpaid one, so looking at the first merged bill alone
    // would fail the "merged paid" case.
    input.mergedBills = {Report(), merged};
    if (c.idsPassed) input.chosenMethodIds = QList<qint64>{};
    input.currentMethods = {kCash};
    EXPECT_EQ(hasPaymentMethod(input), c.has) << c.name;
    // An unpaid bill gets no slips even though currentMethods offers cash.
    EXPECT_EQ(layoutPaymentSlips(input).empty(), !c.has) << c.name;
  }
}

TEST(PaymentSlip, SelectedPaymentsGiveOneSlipPerMethodInTheShopsOrder) {
  PaymentSlipInput input = paidWith({kCash, kTransfer});
  // The keys are the English method names. Each slip shows its own share with two decimals, not
  // the bill's total of 350.5.
  input.selectedPayments = QMap<QString, double>{{QStringLiteral("Cash"), 100}, {QStringLiteral("Transfer"), 250.5}};
  const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
  // ASSERT stops the test here, because the lines below index both slips.
  ASSERT_EQ(slips.size(), 2u);
  EXPECT_EQ(slips[0].name, QStringLiteral("Cash"));
  EXPECT_EQ(textOf(&slips[0], QStringLiteral("method")), QStringLiteral("เงินสด"));
  EXPECT_EQ(textOf(&slips[0], QStringLiteral("amount")), QStringLiteral("100.00"));
  EXPECT_EQ(slips[1].name, QStringLiteral("Transfer"));
  // A transfer shows a fixed longer text instead of the Thai name that kTransfer carries.
  EXPECT_EQ(textOf(&slips[1], QStringLiteral("method")), QStringLiteral("โอนผ่านบัญชีธนาคาร"));
  EXPECT_EQ(textOf(&slips[1], QStringLiteral("amount")), QStringLiteral("250.50"));
  EXPECT_EQ(textOf(&slips[1], QStringLiteral("title")), QStringLiteral("ใบจ่ายเงิน"));
}

TEST(PaymentSlip, VoucherSlipFirstWithItsWholeBahtAmount) {
  PaymentSlipInput input = paidWith({kVoucher, kCash});
  input.voucherCode = QStringLiteral("998877");
  input.selectedPayments = QMap<QString, double>{{QStringLiteral("Kestrel pay"), 150.9}, {QStringLiteral("Cash"), 20}};
  const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
  ASSERT_EQ(slips.size(), 2u);
  EXPECT_EQ(slips[0].name, QStringLiteral("Kestrel pay"));
  // 150.9 is cut to 150 first and then written with two decimals, so the satang are always shown
  // as zeros.
  EXPECT_EQ(textOf(&slips[0], QStringLiteral("amount")), QStringLiteral("150.00"));
  EXPECT_EQ(textOf(&slips[0], QStringLiteral("brand")), QStringLiteral("Kestrel Pay"));
  // The code holds the bare voucher code with no address around it, and the same item carries the
  // picture.
  const ReceiptItem* qr = slips[0].layout.find(QStringLiteral("qr"));
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->text, QStringLiteral("998877"));
  EXPECT_EQ(qr->qrLevel, 2);
  EXPECT_EQ(qr->qrQuiet, 0);
  EXPECT_EQ(qr->rect.width(), 100);
  EXPECT_FALSE(qr->picture.isNull());
  EXPECT_EQ(slips[1].name, QStringLiteral("Cash"));
}

TEST(PaymentSlip, SelectedAmountsFoundWhateverTheLetterCase) {
  struct Case {
    QString key;
    QString voucher;
  };
  // Keys match the whole name with letter case ignored, so "Kestrel Pay" finds the method named
  // "Kestrel pay". A part of the name is no match, and the voucher slip then shows 0.00 instead of
  // falling back to the bill amount.
  for (const Case& c : std::vector<Case>{{QStringLiteral("Kestrel pay"), QStringLiteral("150.00")},
                                         {QStringLiteral("Kestrel Pay"), QStringLiteral("150.00")},
                                         {QStringLiteral("Kestrel"), QStringLiteral("0.00")}}) {
    PaymentSlipInput input = paidWith({kVoucher, kCash});
    input.voucherCode = QStringLiteral("1");
    input.selectedPayments = QMap<QString, double>{{c.key, 150.9}, {QStringLiteral("CASH"), 5}};
    const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
    ASSERT_EQ(slips.size(), 2u);
    EXPECT_EQ(textOf(&slips[0], QStringLiteral("amount")), c.voucher) << c.key.toStdString();
    EXPECT_EQ(textOf(&slips[1], QStringLiteral("amount")), QStringLiteral("5.00")) << c.key.toStdString();
  }
}

TEST(PaymentSlip, VoucherMethodWithoutACodeGetsNoSlip) {
  PaymentSlipInput input = paidWith({kVoucher}, {payment(1, 100)});
  // The payment of type 1 belongs to the voucher method, but without a voucherCode the method is
  // skipped. An empty slip list therefore does not mean that the bill is unpaid, as the next check
  // shows.
  EXPECT_TRUE(layoutPaymentSlips(input).empty());
  EXPECT_TRUE(hasPaymentMethod(input));
}

TEST(PaymentSlip, VoucherAmountFromThePaymentListOrTheBill) {
  // No selected payments: the first payment of type 1, cut to whole baht.
  PaymentSlipInput input = paidWith({kVoucher}, {payment(2, 40), payment(1, 99.99)});
  // What counts is that voucherCode is set, not what it says: a null QString is still a value in
  // the optional, and the slip is drawn.
  input.voucherCode = QString();
  // The temporary vector lives until the end of the full expression and textOf returns a QString
  // by value, so the address is valid for as long as it is used.
  EXPECT_EQ(textOf(&layoutPaymentSlips(input)[0], QStringLiteral("amount")), QStringLiteral("99.00"));
  // Without such a payment: the bill amount from `amount`, never from the total, without decimals.
  input.bill.paymentList = std::make_shared<QList<PaymentList>>(QList<PaymentList>{payment(2, 40)});
  // The amount is text and has to be parsed. 1234.75 is cut to 1234 and grouped, without the ".00"
  // that amounts from the payment list get.
  input.bill.amount = QStringLiteral("1234.75");
  EXPECT_EQ(slipBillAmountText(input), QStringLiteral("1,234"));
  EXPECT_EQ(textOf(&layoutPaymentSlips(input)[0], QStringLiteral("amount")), QStringLiteral("1,234"));
  input.bill.amount = QStringLiteral("abc");
  // Text that is no number counts as 0; the bill's total of 350.5 does not step in for it.
  EXPECT_EQ(slipBillAmount(input), 0);
}

TEST(PaymentSlip, BillAmountRules) {
  struct Case {
    const char* name;
    std::optional<double> voucherAmount;
    bool voucherCode;
    std::optional<QString> amount;
    std::optional<bool> roundOff;
    double expected;
    QString text;
  };
  // The sources in order: voucherAmount if set; without a voucher code the total under roundOff;
  // with a code the amount text, and failing that the lines, which add up to 0 here because
  // paidWith adds none. The "5" in the first two rows must not be picked up. With a code the text
  // drops the satang while the value keeps them: 80.25 stays 80.25 but reads "80".
  const std::vector<Case> cases = {
      {"voucher amount wins", 77.7, false, QStringLiteral("5"), false, 77.7, QStringLiteral("77.7")},
      {"total without a code", std::nullopt, false, QStringLiteral("5"), false, 350.5, QStringLiteral("350.5")},
      {"total rounded", std::nullopt, false, std::nullopt, true, 350, QStringLiteral("350")},
      {"code: amount text", std::nullopt, true, QStringLiteral("80.25"), false, 80.25, QStringLiteral("80")},
      {"code, no amount: the lines", std::nullopt, true, std::nullopt, false, 0, QStringLiteral("0")}};
  for (const Case& c : cases) {
    PaymentSlipInput input = paidWith({kCash});
    input.voucherAmount = c.voucherAmount;
    if (c.voucherCode) input.voucherCode = QStringLiteral("1");
    input.bill.amount = c.amount;
    input.bill.roundOff = c.roundOff;
    EXPECT_DOUBLE_EQ(slipBillAmount(input), c.expected) << c.name;
    EXPECT_EQ(slipBillAmountText(input), c.text) << c.name;
  }
}

TEST(PaymentSlip, MergedBillAmount) {
  PaymentSlipInput input = paidWith({kCash});
  input.mergingMode = true;
  Report a;
  a.code = QStringLiteral("A1");
  a.totalPrice = 100.5;
  Report b;
  b.code = QStringLiteral("B2");
  b.totalPrice = 200.25;
  input.mergedBills = {a, b};
  // In plain merging mode the summary bill's roundOff applies to each merged bill: 100.5 gives 100
  // and 200.25 gives 200, together 300.
  input.bill.roundOff = true;
  // Each bill cut by itself, the sum not again.
  EXPECT_DOUBLE_EQ(slipBillAmount(input), 300);
  input.bill.roundOff = false;
  EXPECT_DOUBLE_EQ(slipBillAmount(input), 300.75);
  // As with a single bill, a voucher amount takes precedence over the sum.
  input.voucherAmount = 55;
  EXPECT_DOUBLE_EQ(slipBillAmount(input), 55);
  // Printing mode MERGED: the grand total under the first merged bill's rule.
  input.printingMode = QStringLiteral("MERGED");
  // Neither merged bill sets roundOff, so this setting decides and 300.75 becomes 300. The
  // voucherAmount of 55 and the summary bill's roundOff of false are still set, and neither
  // affects the result in this mode.
  input.roundedTotal = true;
  EXPECT_DOUBLE_EQ(slipBillAmount(input), 300);
  // Merged bills give one reference each, in place of the summary bill's own code.
  EXPECT_EQ(slipReferences(input), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
}

TEST(PaymentSlip, References) {
  struct Case {
    std::optional<QString> refNum;
    std::optional<QString> code;
    QStringList refs;
  };
  // A refNum that is set takes precedence over the code, even when it is empty. It is split at
  // commas and each part loses its hyphens, slashes, spaces and Thai letters: "A-1, B/2" gives A1
  // and B2. Empty parts are kept, so ",," leaves a blank reference in the middle. Without a refNum
  // the code is used, and without either a dash.
  const std::vector<Case> cases = {{QStringLiteral("A-1, B/2"), QStringLiteral("X"), {QStringLiteral("A1"), QStringLiteral("B2")}},
                                   {QString(), QStringLiteral("X"), {QString()}},
                                   {QStringLiteral("ก1,,2"), QStringLiteral("X"), {QStringLiteral("1"), QString(), QStringLiteral("2")}},
                                   {std::nullopt, QStringLiteral("KV9"), {QStringLiteral("KV9")}},
                                   {std::nullopt, std::nullopt, {QStringLiteral("-")}}};
  for (const Case& c : cases) {
    PaymentSlipInput input = paidWith({kCash});
    input.bill.refNum = c.refNum;
    input.bill.code = c.code;
    EXPECT_EQ(slipReferences(input), c.refs) << c.refNum.value_or("none").toStdString();
  }
  PaymentSlipInput input = paidWith({kCash});
  input.bill.refNum = QString();
  // An empty reference still draws its line, with the label alone.
  EXPECT_EQ(layoutPaymentSlips(input)[0].layout.find(QStringLiteral("ref"))->text, QStringLiteral("Ref: "));
}

TEST(PaymentSlip, OutstandingLineOnMethodSlipsOnly) {
  // Zero is the case without a line, 12.5 the case with one, written with two decimals.
  for (double outstanding : {0.0, 12.5}) {
    PaymentSlipInput input = paidWith({kVoucher, kCash, kTransfer});
    input.voucherCode = QStringLiteral("1");
    input.outstandingAmount = outstanding;
    const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
    ASSERT_EQ(slips.size(), 3u);
    // With a voucher code set, the voucher slip comes first; it leaves the outstanding line out
    // for both amounts.
    EXPECT_EQ(slips[0].layout.find(QStringLiteral("outstanding")), nullptr);
    for (size_t i = 1; i < slips.size(); ++i) {
      EXPECT_EQ(textOf(&slips[i], QStringLiteral("outstanding")),
                outstanding > 0 ? QStringLiteral("ค้างชำระ 12.50 บาท") : QStringLiteral("<none>"));
    }
  }
}

TEST(PaymentSlip, BankLinesOnlyForTransferWithAFullAccount) {
  struct Case {
    const char* name;
    QString nameEn;
    bool holder;
    bool lines;
  };
  // Only the exact spelling "Transfer" brings the bank lines, while the icon and the method text
  // ignore letter case, as the checks in the loop show. The account holder is required too: a bank
  // name and number alone give no lines.
  const std::vector<Case> cases = {{"Transfer", QStringLiteral("Transfer"), true, true},
                                   {"lower case", QStringLiteral("transfer"), true, false},
                                   {"upper case", QStringLiteral("TRANSFER"), true, false},
                                   {"no holder", QStringLiteral("Transfer"), false, false}};
  for (const Case& c : cases) {
    PaymentSlipInput input = paidWith({SlipPaymentMethod{3, c.nameEn, QStringLiteral("โอน")}});
    auto customer = std::make_shared<Customer>();
    customer->bankName = QStringLiteral("ธนาคารกรุงไทย");
    customer->bankNumber = QStringLiteral("123-4-56789-0");
    if (c.holder) customer->bankAccount = QStringLiteral("นายวิชัย ใจดี");
    input.customer = customer;
    const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
  // The reference points into the vector, so the vector is kept in a named variable; taken from a
  // temporary, the reference would dangle after this statement.
  const PaymentSlip& slip = slips.at(0);
    EXPECT_TRUE(slip.layout.find(QStringLiteral("icon.transfer"))) << c.name;
    EXPECT_EQ(textOf(&slip, QStringLiteral("method")), QStringLiteral("โอนผ่านบัญชีธนาคาร")) << c.name;
    EXPECT_EQ(slip.layout.find(QStringLiteral("bank")) != nullptr, c.lines) << c.name;
    if (c.lines) {
      EXPECT_EQ(textOf(&slip, QStringLiteral("bank")), QStringLiteral("บัญชีธนาคาร ธนาคารกรุงไทย เลขที่ 123-4-56789-0"));
      EXPECT_EQ(textOf(&slip, QStringLiteral("bank.holder")), QStringLiteral("ชื่อบัญชี นายวิชัย ใจดี"));
    }
  }
  // No receipt customer (printing mode ONLY_PAYMENT): no bank lines.
  PaymentSlipInput input = paidWith({kTransfer});
  EXPECT_EQ(layoutPaymentSlips(input).at(0).layout.find(QStringLiteral("bank")), nullptr);
}

TEST(PaymentSlip, DepositMethodsGetABlueConfirmation) {
  // The cash payment of 10 stands at position 0, the position of the only method, so a lookup by
  // position would show 10.00.
  PaymentSlipInput input = paidWith({kDeposit}, {payment(2, 10), payment(5, 80)});
  const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
  const PaymentSlip& slip = slips.at(0);
  EXPECT_EQ(slip.name, QStringLiteral("Member Deposit"));
  EXPECT_EQ(textOf(&slip, QStringLiteral("title")), QStringLiteral("ใบยืนยันการฝากเงิน"));
  // The deposit title takes over the role of the method line, which is left out.
  EXPECT_EQ(slip.layout.find(QStringLiteral("method")), nullptr);
  EXPECT_TRUE(slip.layout.find(QStringLiteral("icon.pig")));
  // The payment of the method's own id, not the one at its position.
  EXPECT_EQ(textOf(&slip, QStringLiteral("amount")), QStringLiteral("80.00"));
  // Deposit slips write this label in lower case with a space before the colon, unlike the "Ref: "
  // of the other slips.
  EXPECT_EQ(textOf(&slip, QStringLiteral("ref")), QStringLiteral("ref : KV-001"));
  // Only text items are held to the blue; icons and other kinds of item are not checked for
  // colour.
  for (const ReceiptItem& item : slip.layout.items) {
    if (item.kind == ReceiptItem::Kind::Text) EXPECT_EQ(item.color, QColor(0x32, 0x4C, 0x7B)) << item.role.toStdString();
  }
}

TEST(PaymentSlip, DepositNamesAndDisplayNames) {
  struct Case {
    QString en;
    QString th;
    bool deposit;
    QString display;
    QString icon;
  };
  // For deposits, letter case, underscores and hyphens in the English name do not matter, and the
  // Thai name alone is enough. Known English names bring a fixed display text, so CASH shows
  // "เงินสด" and not the "สด" it was given. Unknown names such as Credit keep their Thai name and
  // get the cash icon.
  const std::vector<Case> cases = {
      {QStringLiteral("Member Deposit"), QString(), true, QStringLiteral("เงินฝาก"), QStringLiteral("pig")},
      {QStringLiteral("member_de-posit"), QString(), true, QStringLiteral("เงินฝาก"), QStringLiteral("pig")},
      {QString(), QStringLiteral("เงินฝากสมาชิก"), true, QStringLiteral("เงินฝาก"), QStringLiteral("pig")},
      {QStringLiteral("CASH"), QStringLiteral("สด"), false, QStringLiteral("เงินสด"), QStringLiteral("cash")},
      {QStringLiteral("Kestrel Pay"), QString(), false, QStringLiteral("เคสเตรลเพย์"), QStringLiteral("kestrel")},
      {QStringLiteral("transfer"), QString(), false, QStringLiteral("โอนผ่านบัญชีธนาคาร"), QStringLiteral("transfer")},
      {QStringLiteral("Credit"), QStringLiteral("เครดิต"), false, QStringLiteral("เครดิต"), QStringLiteral("cash")}};
  for (const Case& c : cases) {
    // The check takes one name at a time, so both are tried; an empty name must not count as a
    // deposit.
    EXPECT_EQ(isDepositPaymentMethodName(c.en) || isDepositPaymentMethodName(c.th), c.deposit) << c.en.toStdString();
    EXPECT_EQ(paymentMethodDisplayName(c.en, c.th), c.display) << c.en.toStdString();
    EXPECT_EQ(paymentMethodIconKind(c.en, c.th), c.icon) << c.en.toStdString();
  }
}

TEST(PaymentSlip, MethodWithoutAnEnglishName) {
  PaymentSlipInput input = paidWith({SlipPaymentMethod{9, std::nullopt, QStringLiteral("คูปองร้าน")}});
  // Without an English name the Thai name serves as the key to the selected amounts.
  input.selectedPayments = QMap<QString, double>{{QStringLiteral("คูปองร้าน"), 42}};
  const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
  const PaymentSlip& slip = slips.at(0);
  // The slip's name does not fall back to the Thai name; a missing English name gives this fixed
  // text, while the method line below does show the Thai one.
  EXPECT_EQ(slip.name, QStringLiteral("nullReportId"));
  EXPECT_EQ(textOf(&slip, QStringLiteral("method")), QStringLiteral("คูปองร้าน"));
  EXPECT_EQ(textOf(&slip, QStringLiteral("amount")), QStringLiteral("42.00"));
  EXPECT_TRUE(slip.layout.find(QStringLiteral("icon.cash")));
}

TEST(PaymentSlip, MethodAmountFromThePaymentAtItsPosition) {
  // Ordinary methods take the payment at their own index in currentMethods, unlike voucher and
  // deposit methods, which look for their type id. Cash is at index 0 and finds the 30; transfer
  // is at index 1, past the end of the list.
  PaymentSlipInput input = paidWith({kCash, kTransfer}, {payment(2, 30)});
  input.bill.roundOff = false;
  const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
  EXPECT_EQ(textOf(&slips[0], QStringLiteral("amount")), QStringLiteral("30.00"));
  // No payment at the second position: the bill amount text.
  EXPECT_EQ(textOf(&slips[1], QStringLiteral("amount")), QStringLiteral("350.5"));
}

TEST(PaymentSlip, IssueTimeAndDeadline) {
  PaymentSlipInput input = paidWith({kVoucher});
  input.voucherCode = QStringLiteral("77");
  // The odd seconds and milliseconds show which parts of the time the deadline replaces.
  const QDateTime issue(QDate(2026, 3, 15), QTime(14, 30, 15, 250));
  input.issueAt = issue;
  const std::optional<QDateTime> deadline = kestrelPayVoucherExpiredDate(input);
  ASSERT_TRUE(deadline);
  // The default deadline is the end of the issue day: hour, minute and second are replaced, while
  // the 250 milliseconds carry over from the issue time.
  EXPECT_EQ(*deadline, QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59, 250)));
  const std::vector<PaymentSlip> slips = layoutPaymentSlips(input);
  const PaymentSlip& slip = slips.at(0);
  // Years are written in the Buddhist era, 543 ahead: 2026 becomes 2569. The deadline shows the
  // date alone, the issue line also the clock time.
  EXPECT_EQ(textOf(&slip, QStringLiteral("deadline")), QStringLiteral("รับเงินภายในวันที่ 15 มีนาคม 2569"));
  EXPECT_EQ(textOf(&slip, QStringLiteral("issued")), QStringLiteral("ออก ณ วันที่ 15 มีนาคม 2569 14:30 น."));
  // An expiry of the route wins.
  input.voucherExpiry = QDateTime(QDate(2026, 3, 20), QTime(12, 0));
  EXPECT_EQ(textOf(&layoutPaymentSlips(input).at(0), QStringLiteral("deadline")),
            QStringLiteral("รับเงินภายในวันที่ 20 มีนาคม 2569"));
}

TEST(PaymentSlip, IssueTimeFromTheBill) {
  struct Case {
    const char* name;
    Json value;
    std::optional<QString> clock;  // "HH:mm" of the result, none: absent
  };
  // Made from a local date and time, so reading it back as local time gives 09:05 in whatever time
  // zone the test runs.
  const qint64 ms = QDateTime(QDate(2026, 1, 2), QTime(9, 5)).toMSecsSinceEpoch();
  // A whole number is read as epoch milliseconds and a string as an ISO date. The zoned string
  // must show 14:30 as written, not converted to the machine's zone. An unreadable string or a
  // fractional number gives no time at all instead of a made-up one.
  const std::vector<Case> cases = {{"epoch ms", Json(ms), QStringLiteral("09:05")},
                                   {"ISO with a zone keeps its clock", Json("2026-01-02T14:30:00+07:00"), QStringLiteral("14:30")},
                                   {"not a date", Json("yesterday"), std::nullopt},
                                   {"a real number", Json(1.5), std::nullopt}};
  for (const Case& c : cases) {
    PaymentSlipInput input = paidWith({kCash});
    input.bill.createPaymentAt = std::make_shared<const Json>(c.value);
    const std::optional<QDateTime> at = paymentVoucherIssueAt(input);
    EXPECT_EQ(at.has_value(), c.clock.has_value()) << c.name;
    if (at && c.clock) EXPECT_EQ(at->time().toString(QStringLiteral("HH:mm")), *c.clock) << c.name;
    // The issue line depends on the same time: where none could be read, the slip is still drawn
    // but without that line.
    EXPECT_EQ(layoutPaymentSlips(input).at(0).layout.find(QStringLiteral("issued")) != nullptr, c.clock.has_value()) << c.name;
  }
  // Merging with no merged bills: no issue time.
  PaymentSlipInput input = paidWith({kCash});
  // In merging mode the summary bill's own createPaymentAt does not step in, although it holds a
  // readable time.
  input.mergingMode = true;
  input.bill.createPaymentAt = std::make_shared<const Json>(Json(ms));
  EXPECT_FALSE(paymentVoucherIssueAt(input));
}

TEST(PaymentSlip, NumberForms) {
  struct Case {
    double value;
    QString text;
  };
  // Thousands are grouped and at most two decimals are shown, without trailing zeros, so 1234.5
  // stays "1,234.5". In doubles 0.1 + 0.2 is slightly more than 0.3, and rounding to two decimals
  // removes the excess.
  const std::vector<Case> cases = {{1234, QStringLiteral("1,234")},   {1234.5, QStringLiteral("1,234.5")},
                                   {1234.56, QStringLiteral("1,234.56")}, {0.1 + 0.2, QStringLiteral("0.3")},
                                   {1000000.1, QStringLiteral("1,000,000.1")}};
  for (const Case& c : cases) EXPECT_EQ(slipGroupedUpToTwo(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace vantora
