// Signatures drawn on the summary: a tap on a receipt's open side opens the pad for that bill, and the
// drawing is saved against the simulator: on every merged bill of a merged receipt, on the tapped bill
// of a full print, or through the bill detail's save for one bill; refusals are named on the card.
#include "summary_fixture.h"

#include <QBuffer>
#include <QImage>

namespace vantora::test {
namespace {

// A black line on white, drawn the same way at each call. Cases rely on this: they compare the
// stored text with the base64 of a second call.
QByteArray drawing() {
  QImage image(120, 40, QImage::Format_ARGB32);
  image.fill(Qt::white);
  for (int x = 5; x < 115; ++x) image.setPixel(x, 20, qRgb(0, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class SummarySignatures : public SummaryFixture {
 protected:
  // Sends a bill to the simulator and returns the server's version, which carries the id and code
  // that a later save needs. If the request is refused, the expectation fails and an empty bill
  // comes back.
  Report created(double in) {
    Report b;
    b.reportType = QStringLiteral("BUY");
    b.weighingType = QStringLiteral("ONE_TIME");
    b.carPlate = QStringLiteral("1กข 1234");
    b.customerDetail = QString();
    b.customer->id = 1;
    b.roundOff = true;
    auto line = std::make_shared<Weighing>();
    line->vantoMaterialId = 101;
    line->price = 5.0;
    line->weighingIn = in;
    b.weighing = std::make_shared<WeighingList>(WeighingList{line});
    const Result<ReportCreateResponse> answerAnswer = await(weighing.createWeighing(b, 1));
    EXPECT_EQ(writeStatusOf(answerAnswer), 200) << writeMessageOf(answerAnswer).toStdString();
    const ReportCreateResponse answer = answerAnswer.valueOr(ReportCreateResponse());
    return answer.report.value_or(Report());
  }
  // In the cases below, "MERGED" gives one receipt area for all the bills and "FULL" one area for
  // each bill.
  WeighingSummaryController& openMerged(const QList<Report>& bills, const char* mode) {
    return open(QVariantMap{{"mergingBillMode", true},
                            {"mergingBillPrintingMode", QString::fromUtf8(mode)},
                            {"mergingBillReportList", QVariant::fromValue(bills)}});
  }
  // Taps the middle of the `side` field of the `index`-th receipt area; false when it has none.
  static bool tap(WeighingSummaryController& c, int index, const QString& side) {
    // The lookup goes through the laid-out form instead of fixed coordinates, so it holds when the
    // layout changes. A side that cannot be signed has no target item, and the false returned for
    // it is what cases check.
    const ReceiptForm& form = c.receiptForm();
    if (index >= int(form.areas.size())) return false;
    const ReceiptFormArea& area = form.areas[index];
    for (const ReceiptItem& item : area.layout.items) {
      if (item.kind == ReceiptItem::Kind::Target && item.text == side) {
        c.tapReceipt(area.key, item.rect.center().x(), item.rect.center().y());
        return true;
      }
    }
    return false;
  }
  std::optional<QString> storedStaffSignature(qint64 id) {
    const auto row = sim().storage().queryRow("SELECT staff_signature FROM sim_bills WHERE id = ?", {id});
    // A missing bill and a bill without a signature both give no value.
    if (!row || (*row)["staff_signature"].is_null()) return std::nullopt;
    return QString::fromStdString((*row)["staff_signature"].get<std::string>());
  }
  // Counts requests since the journal was last cleared. Creating bills uses the same service, so
  // cases clear the journal before the saves they want to count.
  int transactionEdits() { return int(sim().journalFor(QString::fromLatin1(IWeighingService::kTransactionPath)).size()); }
  // Hands the drawing over as the signature pad would and waits for the save. The side is the
  // staff's; the customer's side is done by hand in the cases that need it.
  void sign(WeighingSummaryController& c) {
    c.setStaffSignatureImage(drawing());
    QCoro::waitFor(c.editSignature());
    settle();
  }
  void SetUp() override {
    SummaryFixture::SetUp();
    // Comes after the base SetUp, which creates the repository, and before any case opens a
    // summary, so the receipt is laid out with the staff field.
    QCoro::waitFor(billSettings->setShowWeigherSignature(true));
  }
};

TEST_F(SummarySignatures, MergedReceiptSignsEveryBillOneByOne) {
  const QList<Report> bills = {created(10), created(20), created(30)};
  auto& c = openMerged(bills, "MERGED");
  ASSERT_TRUE(tap(c, 0, QStringLiteral("staff")));
  settle();
  EXPECT_EQ(opened(), QStringList{QStringLiteral("/signature")});
  ASSERT_TRUE(c.billBeingSigned());
  // One tap stands for all the bills here, and the first in the list is the one named as being
  // signed.
  EXPECT_EQ(c.billBeingSigned()->id, bills[0].id);
  sim().clearJournal();
  sign(c);
  // One request for each of the three bills, not one for the whole group.
  EXPECT_EQ(transactionEdits(), 3);
  const QString expected = QString::fromLatin1(drawing().toBase64());
  for (const Report& bill : bills) {
    EXPECT_EQ(storedStaffSignature(*bill.id), expected) << *bill.id;
    // The key is the bill's id and the side, such as "12_staff" for id 12, so the two sides of one
    // bill are tracked apart.
    EXPECT_TRUE(c.signedFields().contains(QString::number(*bill.id) + QStringLiteral("_staff")));
  }
  // The pictures are dropped after a merged save; the saved side stays open to sign again.
  EXPECT_FALSE(c.staffSignatureImage);
  EXPECT_FALSE(c.billBeingSigned());
  EXPECT_FALSE(c.isLoading());
  EXPECT_FALSE(c.snackVisible());
  EXPECT_TRUE(tap(c, 0, QStringLiteral("staff")));
}

TEST_F(SummarySignatures, FullPrintSignsOnlyTheTappedBill) {
  const QList<Report> bills = {created(10), created(20)};
  auto& c = openMerged(bills, "FULL");
  // Area 1 is the second bill's receipt, since a full print has an area for each bill in the order
  // of the list.
  ASSERT_TRUE(tap(c, 1, QStringLiteral("staff")));
  ASSERT_TRUE(c.billBeingSigned());
  EXPECT_EQ(c.billBeingSigned()->id, bills[1].id);
  sim().clearJournal();
  sign(c);
  EXPECT_EQ(transactionEdits(), 1);
  EXPECT_FALSE(storedStaffSignature(*bills[0].id));
  EXPECT_TRUE(storedStaffSignature(*bills[1].id));
  // Comparing the whole set also shows that nothing was marked for the bill that was not tapped.
  EXPECT_EQ(c.signedFields(), QSet<QString>{QString::number(*bills[1].id) + QStringLiteral("_staff")});
  // Signed here, so not locked although the bill now carries a signature.
  const ReceiptFormArea& second = c.receiptForm().areas[1];
  // Both items are there at once: the picture just drawn and the field to draw it again.
  EXPECT_NE(second.layout.find(QStringLiteral("signature.staff.edit")), nullptr);
  EXPECT_NE(second.layout.find(QStringLiteral("signature.staff.picture")), nullptr);
}

TEST_F(SummarySignatures, RefusedMergedSavesAreNamedOnTheCard) {
  Report first = created(10);
  Report second = created(20);
  Report third;  // never stored: the server refuses a bill without id
  third.code = QStringLiteral("C3");
  third.weighingType = QStringLiteral("ONE_TIME");
  auto& c = openMerged({first, second, third}, "MERGED");
  ASSERT_TRUE(tap(c, 0, QStringLiteral("customer")));
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Status;
  fault.path = QString::fromLatin1(IWeighingService::kTransactionPath);
  fault.status = 500;
  fault.message = QStringLiteral("BILL_LOCKED");
  // The fault meets the first save. The second then goes through, and the third is refused by the
  // server itself because it has no id, so failures stand on both sides of a success.
  sim().addFault(fault);
  c.setCustomerSignatureImage(drawing());
  QCoro::waitFor(c.editSignature());
  settle();
  ASSERT_TRUE(c.snackVisible());
  EXPECT_EQ(c.snackTitle(), QStringLiteral("บันทึกลายเซ็นไม่ครบ"));
  // The refused bills are listed by code in the order they were tried, followed by a single reason
  // in brackets. That reason is the one of the first refusal.
  EXPECT_EQ(c.snackMessage(), QStringLiteral("บิลที่บันทึกไม่สำเร็จ: ") + *first.code + QStringLiteral(", C3 (BILL_LOCKED)"));
  // The bill between was saved; the texts stay on the bills in memory.
  const auto row = sim().storage().queryRow("SELECT customer_signature FROM sim_bills WHERE id = ?", {*second.id});
  ASSERT_TRUE(row);
  EXPECT_FALSE((*row)["customer_signature"].is_null());
  // Holds for all three bills, including the two that the server refused.
  for (const Report& bill : c.mergingBillReports()) EXPECT_TRUE(bill.customerSignature) << bill.code->toStdString();
}

TEST_F(SummarySignatures, OneBillSendsBothSidesOnTheSecondSave) {
  const Report bill = created(10);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}});
  ASSERT_TRUE(tap(c, 0, QStringLiteral("staff")));
  // Cleared after the bill was created, so the two saves below are the only entries.
  sim().clearJournal();
  sign(c);
  c.setCustomerSignatureImage(drawing());
  QCoro::waitFor(c.editSignature());
  settle();
  const auto edits = sim().journalFor(QString::fromLatin1(IWeighingService::kTransactionPath));
  ASSERT_EQ(edits.size(), 2);
  // The second save was started for the customer's side, but the staff picture is still held and
  // goes along with it. Looking at the last request alone therefore shows both.
  const Json last = *edits.last().json();
  EXPECT_TRUE(last["staffSignature"].is_string());
  EXPECT_TRUE(last["customerSignature"].is_string());
  EXPECT_EQ(edits.last().queryValue(QStringLiteral("editMode")), QStringLiteral("true"));
  // The held pictures stay for the life of the screen.
  EXPECT_TRUE(c.staffSignatureImage);
  EXPECT_TRUE(c.customerSignatureImage);
  EXPECT_FALSE(c.snackVisible());
}

TEST_F(SummarySignatures, RefusedOneBillSaveIsSaidToo) {
  const Report bill = created(10);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}});
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Status;
  fault.path = QString::fromLatin1(IWeighingService::kTransactionPath);
  fault.status = 500;
  sim().addFault(fault);
  // There is no tap before this: with a single bill the save knows which one is meant.
  sign(c);
  ASSERT_TRUE(c.snackVisible());
  EXPECT_EQ(c.snackTitle(), QStringLiteral("บันทึกลายเซ็นไม่ครบ"));
  // Only the beginning is compared, because the fault was given no message and the reason that may
  // follow is not fixed here.
  EXPECT_TRUE(c.snackMessage().startsWith(QStringLiteral("บิลที่บันทึกไม่สำเร็จ: ") + *bill.code)) << c.snackMessage().toStdString();
}

TEST_F(SummarySignatures, NoSignatureSettingsNoFields) {
  // SetUp switched the weigher's field on, so it has to be switched off again. Both settings are
  // off because either one alone would leave a side to sign.
  QCoro::waitFor(billSettings->setShowWeigherSignature(false));
  QCoro::waitFor(billSettings->setShowReceiverSignature(false));
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(created(10))}});
  EXPECT_FALSE(c.isShowAnySignature());
  // With the settings off, the receipt has no target item for either side, so there is nothing to
  // tap.
  EXPECT_FALSE(tap(c, 0, QStringLiteral("staff")));
  EXPECT_FALSE(tap(c, 0, QStringLiteral("customer")));
}

}  // namespace
}  // namespace vantora::test
