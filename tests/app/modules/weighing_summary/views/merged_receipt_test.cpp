// The merged receipt of several bills: sections in weigh-type order with running item numbers, one grand
// total under the rounding rule, the portal's QR code and the codes of all bills; checked on the layout list.
#include "app/modules/weighing_summary/views/receipt_layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantora {
namespace {

// Builds bills in memory, passes them to layoutMergedReceipt and reads the result back from the
// layout's item list by role name, so nothing is painted or compared as an image. The helpers form
// a chain: weighed lines go into a Report, reports go into a MergedReceiptInput, and the texts of
// a role come out as a string list. Tests adjust the input after mergedOf and before the layout
// call. The last two tests leave the layout aside and check mergedSummaryReport and wholeBaht
// directly.
std::shared_ptr<Weighing> item(const QString& name, double in, double price, qint64 materialId) {
  auto w = std::make_shared<Weighing>();
  w->materialName = name;
  w->weighingIn = in;
  w->price = price;
  w->materialId = materialId;
  // Comes after the fields are filled in; billOf calls it again for a line whose weighingOut it
  // changes.
  w->calculateWeightAndPrice();
  return w;
}

// Line i is named M<i>, weighs in at 10 + i with price 5 and has material id 100 + i, so two lines
// get the ids 100 and 101 and count as different materials until a test makes the ids equal. A
// null code leaves bill.code untouched, which gives the tests a bill without a code.
Report billOf(const char* code, const char* type, int lines, double total = 0) {
  Report bill;
  if (code) bill.code = QString::fromUtf8(code);
  bill.weighingType = QString::fromUtf8(type);
  auto list = std::make_shared<WeighingList>();
  for (int i = 0; i < lines; ++i) list->push_back(item(QStringLiteral("M%1").arg(i), 10 + i, 5, 100 + i));
  // The prefix takes in both IN_OUT and IN_OUT_ONLY. The isEmpty check is needed because first()
  // must not be called on an empty list, which is what lines = 0 gives.
  if (QString::fromUtf8(type).startsWith(QStringLiteral("IN_OUT")) && !list->isEmpty()) {
    list->first()->weighingOut = 2;
    list->first()->calculateWeightAndPrice();
  }
  // The bill holds a shared pointer, so copies of the Report, such as those mergedOf stores, point
  // at the same lines.
  bill.weighing = list;
  bill.totalPrice = total;
  return bill;
}

// Each entry starts with empty texts and unset optionals; tests that need a header, a footer or
// combined lines set them on the returned input.
MergedReceiptInput mergedOf(const QList<Report>& bills) {
  MergedReceiptInput input;
  for (const Report& bill : bills) input.bills.push_back({bill, QString(), QString(), std::nullopt, std::nullopt});
  input.common.settings.nameAndLogo = false;
  input.transactionAddress = QStringLiteral("https://portal.example.test/transaction");
  return input;
}

// Keeps the order of layout.all, so comparing the result with a list checks sequence and count as
// well as wording.
QStringList textsOf(const ReceiptLayout& layout, const QString& role) {
  QStringList out;
  for (const ReceiptItem* item : layout.all(role)) out << item->text;
  return out;
}

TEST(MergedReceipt, NoBillsDrawNothing) {
  const ReceiptLayout layout = layoutMergedReceipt(mergedOf({}));
  EXPECT_TRUE(layout.items.empty());
  EXPECT_EQ(layout.height, 0);
}

TEST(MergedReceipt, OneTimeSectionsFirstWithRunningNumbers) {
  // The bills go in as C, A, B, so an order taken over from the input would fail: ONE_TIME comes
  // first, then MANUAL, then IN_OUT.
  const ReceiptLayout layout =
      layoutMergedReceipt(mergedOf({billOf("C", "IN_OUT", 1), billOf("A", "ONE_TIME", 3), billOf("B", "MANUAL", 2)}));
  EXPECT_EQ(textsOf(layout, QStringLiteral("section.label")),
            (QStringList{QStringLiteral("บิล A"), QStringLiteral("บิล B"), QStringLiteral("บิล C")}));
  QStringList numbers;
  // The name text starts with its running number, so the part before the first space is that
  // number. A's three lines give 1 to 3 and B's two give 4 and 5; C's in/out line has no
  // product.name item.
  for (const QString& name : textsOf(layout, QStringLiteral("product.name"))) numbers << name.section(QLatin1Char(' '), 0, 0);
  EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5"}));
  // The column header once, above the first section; the in/out section shows its vehicle.
  ASSERT_EQ(layout.all(QStringLiteral("header.item")).size(), 1u);
  EXPECT_LT(layout.find(QStringLiteral("header.item"))->rect.top(), layout.find(QStringLiteral("section.label"))->rect.top());
  EXPECT_TRUE(layout.hasText(QStringLiteral("ทะเบียนรถ")));
  // No per-bill totals or signatures inside the sections: one total line for all.
  EXPECT_FALSE(layout.hasText(QStringLiteral("รวมสุทธิ")));
  EXPECT_EQ(layout.find(QStringLiteral("grand.label"))->text, QStringLiteral("รวม 3 บิล"));
}

TEST(MergedReceipt, CombinedEntriesCountForTheNextSection) {
  MergedReceiptInput input = mergedOf({billOf("A", "ONE_TIME", 2), billOf("B", "ONE_TIME", 1)});
  input.common.settings.separateItems = false;
  // A's two lines are one material: one entry, so B starts at 2.
  (*input.bills[0].bill.weighing)[1]->materialId = 100;
  // Has to follow the id change, because the entries are worked out from the lines as they are
  // now. B keeps its unset combined value.
  input.bills[0].combined = combinedWeighings(input.bills[0].bill);
  const ReceiptLayout layout = layoutMergedReceipt(input);
  QStringList numbers;
  for (const QString& name : textsOf(layout, QStringLiteral("product.name"))) numbers << name.section(QLatin1Char(' '), 0, 0);
  EXPECT_EQ(numbers, (QStringList{"1", "2"}));
}

TEST(MergedReceipt, OnlyInOutBillsHaveNoColumnHeader) {
  const ReceiptLayout layout = layoutMergedReceipt(mergedOf({billOf("C1", "IN_OUT", 1), billOf("C2", "IN_OUT_ONLY", 1)}));
  EXPECT_EQ(layout.find(QStringLiteral("header.item")), nullptr);
  EXPECT_EQ(layout.all(QStringLiteral("inout.label")).size(), 4u);  // vehicle and material, per section
  // The price rows of merged in/out sections are labelled rows with the amount in bold.
  int priceRows = 0;
  for (const ReceiptItem& item : layout.items) {
    // The role carries a suffix after the @, so it is matched by prefix. Two bills with one line
    // each make two price rows.
    if (item.role.startsWith(QStringLiteral("list.value:@"))) {
      ++priceRows;
      EXPECT_EQ(item.face, ReceiptFace::Bold);
    }
  }
  EXPECT_EQ(priceRows, 2);
}

TEST(MergedReceipt, GrandTotalFollowsTheFirstBillsRounding) {
  struct Case {
    std::optional<bool> roundOff;
    bool roundedTotal;
    QString shown;
  };
  // The sum is 100.50 + 200.25 = 300.75. A roundOff set on the first bill decides even against
  // roundedTotal; the setting counts only when roundOff is unset. Rounding drops the satang, so
  // 300.75 shows as 300, not 301.
  const std::vector<Case> cases = {{true, false, QStringLiteral("300")},
                                   {false, true, QStringLiteral("300.75")},
                                   {std::nullopt, false, QStringLiteral("300.75")},
                                   {std::nullopt, true, QStringLiteral("300")}};
  for (const Case& c : cases) {
    Report first = billOf("A1", "ONE_TIME", 1, 100.50);
    first.roundOff = c.roundOff;
    MergedReceiptInput input = mergedOf({first, billOf("B2", "ONE_TIME", 1, 200.25)});
    input.common.settings.roundedTotal = c.roundedTotal;
    const ReceiptLayout layout = layoutMergedReceipt(input);
    EXPECT_EQ(layout.find(QStringLiteral("grand.amount"))->text, c.shown) << c.shown.toStdString();
    EXPECT_EQ(layout.find(QStringLiteral("grand.label"))->text, QStringLiteral("รวม 2 บิล"));
  }
}

TEST(MergedReceipt, TrackingCaptionListsTheCodesAndTheQrHoldsThePortal) {
  // The second bill has no code: it is left out of the TrackID list, but still gets a section,
  // labelled with a dash.
  const ReceiptLayout layout = layoutMergedReceipt(
      mergedOf({billOf("A1", "ONE_TIME", 1), billOf(nullptr, "ONE_TIME", 1), billOf("B2", "ONE_TIME", 1),
                billOf("C3", "IN_OUT", 1)}));
  const ReceiptItem* qr = layout.find(QStringLiteral("qr"));
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->text, QStringLiteral("https://portal.example.test/transaction"));
  EXPECT_EQ(qr->rect.width(), 110);
  EXPECT_EQ(layout.find(QStringLiteral("caption.merged"))->text,
            QStringLiteral("ดูบิล : portal.example.test/transaction\nTrackID : A1, B2, C3"));
  EXPECT_TRUE(layout.hasText(QStringLiteral("บิล -")));
}

TEST(MergedReceipt, CommentsPerBillOnlyWithTheSetting) {
  Report a = billOf("A1", "ONE_TIME", 1);
  a.comment = QStringLiteral("ส่งของบ่าย");
  Report b = billOf(nullptr, "ONE_TIME", 1);
  b.comment = QStringLiteral("ไม่มีรหัส");
  Report c = billOf("C3", "ONE_TIME", 1);
  // The three bills cover the cases: a has a code and a comment, b a comment but no code, so a
  // dash stands in for it, and c has no comment and gets no line.
  MergedReceiptInput input = mergedOf({a, b, c});
  EXPECT_TRUE(layoutMergedReceipt(input).all(QStringLiteral("comment")).empty());
  input.common.settings.showComment = true;
  EXPECT_EQ(textsOf(layoutMergedReceipt(input), QStringLiteral("comment")),
            (QStringList{QStringLiteral("หมายเหตุ (A1): ส่งของบ่าย"), QStringLiteral("หมายเหตุ (-): ไม่มีรหัส")}));
}

TEST(MergedReceipt, CustomerOfTheFirstBillWithoutABillNumber) {
  Report a = billOf("A1", "ONE_TIME", 1);
  a.customer = std::make_shared<Customer>();
  a.customer->name = QStringLiteral("นายหนึ่ง");
  Report b = billOf("B2", "ONE_TIME", 1);
  b.customer = std::make_shared<Customer>();
  b.customer->name = QStringLiteral("นายสอง");
  MergedReceiptInput input = mergedOf({a, b});
  // The second bill's footer is set too, so the whole-list comparison below fails if it is drawn
  // as well.
  input.bills[0].headerText = QStringLiteral("ใบรวมบิล");
  input.bills[0].footerText = QStringLiteral("ขอบคุณ");
  input.bills[1].footerText = QStringLiteral("ไม่ใช่ท้ายนี้");
  const ReceiptLayout layout = layoutMergedReceipt(input);
  EXPECT_EQ(layout.find(QStringLiteral("value:ลูกค้า"))->text, QStringLiteral("นายหนึ่ง"));
  EXPECT_EQ(layout.find(QStringLiteral("value:หมายเลขบิล")), nullptr);
  EXPECT_EQ(layout.find(QStringLiteral("title"))->text, QStringLiteral("ใบรวมบิล"));
  EXPECT_EQ(textsOf(layout, QStringLiteral("footer")), QStringList{QStringLiteral("ขอบคุณ")});
}

TEST(MergedReceipt, SummaryBillJoinsCodesLinesAndTotals) {
  Report a = billOf("A1", "ONE_TIME", 2, 100.5);
  a.totalWeighing = 12;
  Report b = billOf("B2", "IN_OUT", 1, 200.25);
  b.totalWeighing = 3;
  Report summary = mergedSummaryReport({a, b});
  EXPECT_EQ(summary.code, QStringLiteral("A1\nB2"));
  ASSERT_TRUE(summary.weighing);
  EXPECT_EQ(summary.weighing->size(), 3);
  EXPECT_DOUBLE_EQ(*summary.totalPrice, 300.75);
  EXPECT_DOUBLE_EQ(*summary.totalWeighing, 15);
  // The sum stays unset while no bill has a CO2 value. Once b alone has 1.5, the sum is 1.5, so a
  // missing value neither blocks the total nor turns it into zero.
  EXPECT_FALSE(summary.totalCo2.has_value());
  b.totalCo2 = 1.5;
  EXPECT_EQ(mergedSummaryReport({a, b}).totalCo2, 1.5);
  // The merged bills keep their own lines.
  EXPECT_EQ(a.weighing->size(), 2);
}

TEST(MergedReceipt, WholeBahtCutsTheRoundedSatang) {
  struct Case {
    double amount;
    double whole;
  };
  // In doubles 0.29 * 100 lies just below 29, so a bare cut would give 28. Rounding to satang
  // first yields 29.00, and likewise turns 1500.9999999 into 1501.00. The cut goes towards zero,
  // as -2.5 to -2 shows.
  const std::vector<Case> cases = {{0.29 * 100, 29}, {1500.75, 1500}, {1500.9999999, 1501},
                                   {1234.56, 1234}, {-2.5, -2},       {0.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(wholeBaht(c.amount), c.whole) << c.amount;
}

}  // namespace
}  // namespace vantora
