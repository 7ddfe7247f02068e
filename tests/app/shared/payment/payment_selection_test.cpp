// The payment dialog's rows and buttons over the split: titles, lock reasons, paid rows, the confirm
// label and when confirm and skip reach the paying screen.
#include <gtest/gtest.h>

#include "app/core/json.h"
#include "app/shared/widgets/payment/payment_selection.h"

#include <QSignalSpy>
#include <nlohmann/json.hpp>

#include <string>

namespace vantora::test {
namespace {

// Checks what PaymentSelection offers the payment dialog: row maps, labels and the confirm signal.
// The tests act through toggle, setBusy, setPaid and confirm, then call rows() again, since a map
// taken earlier is a copy that does not follow later changes. Rows are addressed by position but
// payments by method id, so in this list the deposit is row 1 with id 3.
std::vector<PaymentMethod> methods() {
  const JsonRef root = shareJson(parseJson(std::string(R"([
    {"id":1,"nameEn":"Cash","nameTh":"เงินสด","status":"active"},
    {"id":3,"nameEn":"Member Deposit","nameTh":"ฝากเงินสมาชิก","status":"active"}])")).value());
  std::vector<PaymentMethod> out;
  for (const Json& m : *root) out.emplace_back(jsonPart(root, m));
  return out;
}

const QString kReason = QStringLiteral("บิลนี้ไม่ระบุลูกค้า ไม่สามารถฝากเงินได้");

TEST(PaymentSelectionRows, ALockedDepositShowsItsReasonAndStaysUntickedAfterATap) {
  // The second list holds one lock reason for each row, in row order; an empty string leaves cash
  // free to tick, while the deposit is locked.
  PaymentSelection selection(methods(), {QString(), kReason}, 50000, false, QStringLiteral("th"), true);
  selection.toggle(1);
  const QVariantMap deposit = selection.rows().at(1).toMap();
  EXPECT_TRUE(deposit.value(QStringLiteral("locked")).toBool());
  EXPECT_EQ(deposit.value(QStringLiteral("lockReason")).toString(), kReason);
  EXPECT_FALSE(deposit.value(QStringLiteral("ticked")).toBool());
  EXPECT_EQ(deposit.value(QStringLiteral("title")).toString(), QStringLiteral("ฝากเงินสมาชิก"));
  EXPECT_FALSE(selection.submitEnabled());
}

TEST(PaymentSelectionRows, APaidRowShowsItsAmountAndConfirmOnlyGoesOutWhenEnabled) {
  PaymentSelection selection(methods(), {QString(), QString()}, 30000, false, QStringLiteral("th"), false);
  QSignalSpy confirms(&selection, &PaymentSelection::confirmRequested);
  // confirm() is called directly, as a tap on a disabled button would be, so the object itself has
  // to hold the signal back.
  selection.confirm();
  EXPECT_EQ(confirms.count(), 0) << "nothing ticked";
  selection.toggle(0);
  selection.toggle(1);
  EXPECT_EQ(selection.confirmLabel(), QStringLiteral("ยืนยันจ่ายเงิน 300.00 บาท"));
  ASSERT_TRUE(selection.submitEnabled());
  selection.setBusy(true);
  selection.confirm();
  EXPECT_EQ(confirms.count(), 0) << "not while the payments run";
  selection.setBusy(false);
  selection.confirm();
  EXPECT_EQ(confirms.count(), 1);

  // Paid amounts are in baht and keyed by method id, whereas the constructor takes satang: 30000
  // shows as 300.00 and 150.0 as 150.00.
  selection.setPaid({{1, 150.0}});
  const QVariantMap cash = selection.rows().at(0).toMap();
  EXPECT_TRUE(cash.value(QStringLiteral("paid")).toBool());
  EXPECT_EQ(cash.value(QStringLiteral("paidText")).toString(), QStringLiteral("ชำระแล้ว 150.00 บาท"));
  selection.toggle(0);
  EXPECT_TRUE(selection.rows().at(0).toMap().value(QStringLiteral("ticked")).toBool()) << "a paid method stays ticked";
  EXPECT_TRUE(cash.value(QStringLiteral("cash")).toBool());
}

TEST(PaymentSelectionRows, EnglishTexts) {
  // An empty reason list locks no row here. With rounding on, 100075 satang loses its 75 satang
  // and the label reads 1,000.00, even though nothing is ticked.
  PaymentSelection selection(methods(), {}, 100075, true, QStringLiteral("en"), false);
  EXPECT_EQ(selection.title(), QStringLiteral("Select payment method"));
  EXPECT_EQ(selection.skipLabel(), QStringLiteral("Skip payment"));
  EXPECT_EQ(selection.confirmLabel(), QStringLiteral("Confirm payment 1,000.00 Baht"));
  EXPECT_EQ(selection.rows().at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Cash"));
}

}  // namespace
}  // namespace vantora::test
