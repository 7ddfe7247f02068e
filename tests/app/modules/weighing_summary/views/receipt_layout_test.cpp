// The receipt of one bill as placed items: which sections, rows and texts a bill gives, checked on the
// layout list (no pixels here; the print test compares pictures).
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/enum/product_unit_type.h"

#include "app/modules/weighing_summary/views/receipt_painter.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vantora {
namespace {

// Derived figures are computed once at the end, so a test that changes a weight or deduction
// afterwards has to call calculateWeightAndPrice again if it wants them updated. With the default
// material id, two lines count as the same material and can be combined.
std::shared_ptr<Weighing> line(const QString& name, double in, double price, std::optional<qint64> materialId = 1) {
  auto w = std::make_shared<Weighing>();
  w->materialName = name;
  w->weighingIn = in;
  w->price = price;
  w->materialId = materialId;
  w->calculateWeightAndPrice();
  return w;
}

// Adds up the amounts as they stand at the time of the call, a missing amount counting as 0. Lines
// changed later leave the bill's total as it was, which some tests use on purpose.
Report oneTime(std::initializer_list<std::shared_ptr<Weighing>> lines, const char* type = "ONE_TIME") {
  Report bill;
  bill.weighingType = QString::fromUtf8(type);
  bill.code = QStringLiteral("KVRBK20240105A123XYZ");
  bill.weighing = std::make_shared<WeighingList>(lines);
  double total = 0;
  for (const auto& l : lines) total += l->totalPrice.value_or(0);
  bill.totalPrice = total;
  return bill;
}

// A bill with shop name, address and tracking addresses, and default settings otherwise. There is
// no tax number, telephone, e-mail or customer, so a test that expects such a row has to add it.
ReceiptInput inputFor(Report bill) {
  ReceiptInput input;
  input.bill = std::move(bill);
  input.branch = Branch{};
  input.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า");
  input.branch->address = QStringLiteral("1 ถนนสุขุมวิท");
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20240105A123XYZ");
  input.webPortal = QStringLiteral("https://portal.example.test");
  return input;
}

QString valueOf(const ReceiptLayout& layout, const QString& role) {
  const ReceiptItem* item = layout.find(role);
  return item ? item->text : QStringLiteral("<none>");
}

// MANUAL is laid out like ONE_TIME; the other types listed, and a bill without a type, take the
// in-out form. One label from each form serves as its marker, and exactly one of the two must
// appear.
TEST(ReceiptLayout, WeighTypeChoosesTheDetail) {
  struct Case {
    std::optional<QString> type;
    bool oneTime;
  };
  const std::vector<Case> cases = {{QStringLiteral("ONE_TIME"), true},   {QStringLiteral("MANUAL"), true},
                                   {QStringLiteral("CONTINUOUS"), false}, {QStringLiteral("IN_OUT"), false},
                                   {std::nullopt, false}};
  for (const Case& c : cases) {
    Report bill = oneTime({line(QStringLiteral("PET"), 10, 5)});
    bill.weighingType = c.type;
    const ReceiptLayout layout = layoutReceipt(inputFor(bill));
    EXPECT_EQ(layout.hasText(QStringLiteral("รวมสุทธิ")), c.oneTime) << c.type.value_or("none").toStdString();
    EXPECT_EQ(layout.hasText(QStringLiteral("ทะเบียนรถ")), !c.oneTime) << c.type.value_or("none").toStdString();
  }
}

// The strip is 229 wide with a margin of 12, so items lie between 12 and 217 and end 12 above the
// bottom. Optional sections are switched on first so that the whole order can be checked.
TEST(ReceiptLayout, EveryItemStaysInsideTheStripTopToBottom) {
  ReceiptInput input = inputFor(oneTime({line(QStringLiteral("ทองแดงปอกสายไฟเส้นใหญ่พิเศษยาวมาก"), 12.5, 210),
                                          line(QStringLiteral("PET"), 3, 8)}));
  input.settings.showCO2 = true;
  input.settings.totalWeight = true;
  input.bill.comment = QStringLiteral("ลูกค้าประจำ");
  input.settings.showComment = true;
  const ReceiptLayout layout = layoutReceipt(input);
  ASSERT_EQ(layout.width, 229);
  double lastTop = 0;
  for (const ReceiptItem& item : layout.items) {
    EXPECT_GE(item.rect.left(), 12 - 1e-9) << item.role.toStdString();
    EXPECT_LE(item.rect.right(), 217 + 1e-9) << item.role.toStdString();
    EXPECT_LE(item.rect.bottom(), layout.height - 12 + 1e-9) << item.role.toStdString();
    // Items of one row need not be listed strictly from top to bottom, so each may start up to 40
    // above the lowest start seen so far.
    EXPECT_GE(item.rect.top() + 1e-9, lastTop - 40) << "far out of order: " << item.role.toStdString();
    lastTop = std::max(lastTop, item.rect.top());
  }
  // The sections in their order.
  const QStringList order = {QStringLiteral("shop.name"), QStringLiteral("title"), QStringLiteral("value:วันที่"),
                             QStringLiteral("product.name"), QStringLiteral("quantity.label"),
                             QStringLiteral("total.amount"), QStringLiteral("co2"), QStringLiteral("qr"),
                             QStringLiteral("caption.track"), QStringLiteral("comment")};
  double previous = -1;
  for (const QString& role : order) {
    // Tops must grow strictly from one section to the next; two sections starting at the same
    // height would fail.
    const ReceiptItem* item = layout.find(role);
    ASSERT_NE(item, nullptr) << role.toStdString();
    EXPECT_GT(item->rect.top(), previous) << role.toStdString();
    previous = item->rect.top();
  }
  EXPECT_EQ(valueOf(layout, QStringLiteral("comment")), QStringLiteral("หมายเหตุ: ลูกค้าประจำ"));
}

// First the receipt without its shop section, then with it, reusing one input so that only the
// changed fields explain the difference.
TEST(ReceiptLayout, HeaderTitleAndShopSection) {
  ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5)}));
  input.settings.nameAndLogo = false;
  // An empty header text counts as none, and the default title is printed.
  input.headerText = QString();
  ReceiptLayout layout = layoutReceipt(input);
  EXPECT_EQ(layout.items.front().role, QStringLiteral("title"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("title")), QStringLiteral("ใบสำคัญจ่ายเงิน/ใบชั่งน้ำหนัก"));

  input.settings.nameAndLogo = true;
  input.headerText = QStringLiteral("ใบรับซื้อ");
  input.branch->taxId = QStringLiteral("0105551234567");
  // An empty telephone number must give no row at all, unlike the customer's name, which prints
  // "-" when missing.
  input.branch->tel = QString();
  input.branch->email = QStringLiteral("shop@example.test");
  input.branch->logo = QStringLiteral("https://portal.example.test/logo.png");
  // Scaled to a height of 50 with its proportions kept: 100 × 40 becomes 125 × 50, centred on the
  // strip at 229 / 2 = 114.5.
  input.logo = QImage(100, 40, QImage::Format_ARGB32);
  layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("title")), QStringLiteral("ใบรับซื้อ"));
  const ReceiptItem* logo = layout.find(QStringLiteral("logo"));
  ASSERT_NE(logo, nullptr);
  EXPECT_DOUBLE_EQ(logo->rect.height(), 50);
  EXPECT_DOUBLE_EQ(logo->rect.width(), 125);
  EXPECT_NEAR(logo->rect.center().x(), 229 / 2.0, 1e-9);
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:หมายเลขภาษี")), QStringLiteral("0105551234567"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:อีเมล")), QStringLiteral("shop@example.test"));
  EXPECT_EQ(layout.find(QStringLiteral("value:โทรศัพท์")), nullptr);
  EXPECT_LT(layout.find(QStringLiteral("shop.address"))->rect.top(), layout.find(QStringLiteral("title"))->rect.top());
}

// Fields that are missing are treated in two ways here: date and customer name keep their row and
// print "-", while the staff row disappears.
TEST(ReceiptLayout, CustomerRowsFollowTheSettings) {
  ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5)}));
  input.bill.customer = std::make_shared<Customer>();
  input.bill.customer->address = QStringLiteral("99 หมู่ 1");
  input.bill.customer->tax = QStringLiteral("3100500000001");
  input.settings.showStaff = true;
  input.settings.fullBillCode = false;
  ReceiptLayout layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:วันที่")), QStringLiteral("-"));
  // The short form of KVRBK20240105A123XYZ keeps BK and A123, leaving out the first three letters,
  // the eight digits and the last three letters. The tracking caption still prints the whole code.
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:หมายเลขบิล")), QStringLiteral("BKA123"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("caption.track")), QStringLiteral("TrackID : KVRBK20240105A123XYZ"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("caption.portal")), QStringLiteral("ดูบิล : portal.example.test/transaction  "));
  EXPECT_EQ(layout.find(QStringLiteral("value:พนักงาน")), nullptr) << "no staff and no user name";
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:ลูกค้า")), QStringLiteral("-"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:ที่อยู่")), QStringLiteral("99 หมู่ 1"));
  // The shop uses the same role for its own tax number; inputFor sets none, so this can only be
  // the customer's.
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:หมายเลขภาษี")), QStringLiteral("3100500000001"));

  // A code that does not have the long form is printed unchanged even with the short form chosen.
  input.bill.code = QStringLiteral("SHORT-1");
  // Used in place of the bill's staff, which is not set.
  input.defaultStaffName = QStringLiteral("สมชาย");
  input.settings.showCustomerAddress = false;
  input.settings.showCustomerTax = false;
  input.bill.customer->name = QStringLiteral("ลูกค้าทั่วไป");
  layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:หมายเลขบิล")), QStringLiteral("SHORT-1"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:พนักงาน")), QStringLiteral("สมชาย"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("value:ลูกค้า")), QStringLiteral("ลูกค้าทั่วไป"));
  EXPECT_EQ(layout.find(QStringLiteral("value:ที่อยู่")), nullptr);
  EXPECT_EQ(layout.find(QStringLiteral("value:หมายเลขภาษี")), nullptr);
}

// The carbon line belongs to the tracking section: with qrTracking off it is missing even though
// showCO2 is on.
TEST(ReceiptLayout, TrackingSectionAndCarbonLine) {
  auto a = line(QStringLiteral("PET"), 10, 5);
  a->co2 = 1.5;
  ReceiptInput input = inputFor(oneTime({a}));
  input.settings.qrTracking = false;
  input.settings.showCO2 = true;
  ReceiptLayout layout = layoutReceipt(input);
  EXPECT_EQ(layout.find(QStringLiteral("co2")), nullptr);
  EXPECT_EQ(layout.find(QStringLiteral("qr")), nullptr);

  input.settings.qrTracking = true;
  // The bill's stored total takes precedence over the 1.5 on its line, and 12.345 prints as 12.35.
  input.bill.totalCo2 = 12.345;
  layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("co2")), QStringLiteral("บิลนี้ลดคาร์บอนฯ ได้ 12.35 kgCO₂eq"));
  const ReceiptItem* qr = layout.find(QStringLiteral("qr"));
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->rect.size(), QSizeF(110, 110));
  EXPECT_EQ(qr->text, *input.trackingUrl);

  // With neither a stored total nor a value on the line, the carbon line stays and shows 0.00.
  input.bill.totalCo2.reset();
  input.bill.weighing = std::make_shared<WeighingList>(WeighingList{line(QStringLiteral("PET"), 10, 5)});
  layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("co2")), QStringLiteral("บิลนี้ลดคาร์บอนฯ ได้ 0.00 kgCO₂eq"));
}

// In the multi-line form the header is a single Thai label with no columns or rule, whatever the
// language. The single-line form adds three columns and translates the item and quantity headings;
// the price and money headings stay Thai.
TEST(ReceiptLayout, ItemHeaderByLineModeAndLanguage) {
  ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5)}));
  input.languageCode = QStringLiteral("en");
  ReceiptLayout layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("header.item")), QStringLiteral("รายการ"));
  EXPECT_EQ(layout.find(QStringLiteral("header.rule")), nullptr);
  EXPECT_TRUE(layout.all(QStringLiteral("header.column")).empty());

  input.settings.multipleLines = false;
  struct Case {
    const char* language;
    const char* item;
    const char* quantity;
  };
  for (const Case& c : {Case{"th", "รายการ", "ปริมาณ"}, Case{"my", "ပစ္စည်း", "ပမာဏ"}, Case{"en", "Item", "Quantity"}}) {
    input.languageCode = QString::fromUtf8(c.language);
    layout = layoutReceipt(input);
    EXPECT_EQ(valueOf(layout, QStringLiteral("header.item")), QString::fromUtf8(c.item));
    const auto columns = layout.all(QStringLiteral("header.column"));
    // Stops here on a wrong count, since the lines below index the list.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0]->text, QString::fromUtf8(c.quantity));
    EXPECT_EQ(columns[1]->text, QStringLiteral("ราคา"));
    EXPECT_EQ(columns[2]->text, QStringLiteral("เงิน"));
    const ReceiptItem* rule = layout.find(QStringLiteral("header.rule"));
    ASSERT_NE(rule, nullptr);
    EXPECT_DOUBLE_EQ(rule->rect.height(), 1);
  }
}

// Two lines of material 7 become one row: weight 10 + 20 = 30, amount 50 + 120 = 170, and the
// price is the average 170 / 30 = 5.67, not one of the two given. The underline marks the weight.
TEST(ReceiptLayout, CombinedSingleLineRowSumsOneMaterial) {
  ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5, 7), line(QStringLiteral("PET"), 20, 6, 7)}));
  input.settings.multipleLines = false;
  input.settings.separateItems = false;
  const ReceiptLayout layout = layoutReceipt(input);
  ASSERT_EQ(layout.all(QStringLiteral("line.name")).size(), 1u);
  const ReceiptItem* weight = layout.find(QStringLiteral("line.weight"));
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->text, QStringLiteral("30.00"));
  EXPECT_TRUE(weight->underline);
  EXPECT_EQ(valueOf(layout, QStringLiteral("line.price")), QStringLiteral("5.67"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("line.amount")), QStringLiteral("170.00"));
  EXPECT_EQ(layout.find(QStringLiteral("product.name")), nullptr) << "single-line rows carry no number";
}

// The same two lines in the multi-line form: a numbered block with the gross weight, the single
// weights in brackets and a price row. The average price is part of that row's role, so a
// different price would also make the lookup fail.
TEST(ReceiptLayout, CombinedMultiLineBlockShowsTheWeightsAndThePriceRow) {
  ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5, 7), line(QStringLiteral("PET"), 20, 6, 7)}));
  input.settings.separateItems = false;
  const ReceiptLayout layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("product.name")), QStringLiteral("1 PET"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("product.gross")), QStringLiteral("30.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("combined.weights")), QStringLiteral("   (10.0 + 20.0)"));
  EXPECT_TRUE(layout.hasText(QStringLiteral("   @ 5.67")));
  const ReceiptItem* amount = layout.find(QStringLiteral("list.value:@ 5.67"));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->text, QStringLiteral("170.00"));
  EXPECT_EQ(amount->face, ReceiptFace::Bold);
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.unit:@ 5.67")), QStringLiteral("บาท"));
}

// Follows one deducted line through its rows: 100 less 2.5 leaves 97.50, and 97.50 × 200 =
// 19,500.00. The second line shows that numbering and units go by line.
TEST(ReceiptLayout, MultiLineNumbersAndDeductionRows) {
  auto a = line(QStringLiteral("ทองแดง"), 100, 200, 1);
  a->deductVolume = 2.5;
  a->deductName = QStringLiteral("ความชื้น");
  a->inputType = QStringLiteral("manual");
  // The deduction was set after line() had done its sums, so the weight and amount have to be
  // computed again before oneTime adds up the total.
  a->calculateWeightAndPrice();
  ReceiptInput input = inputFor(oneTime({a, line(QStringLiteral("PET"), 3, 8, 2)}));
  // Without the symbol the price row is labelled with a word instead of "@", which changes the
  // role looked up below.
  input.settings.unitPriceSymbol = false;
  input.materialUnits.insert(1, QStringLiteral("KG"));
  input.materialUnits.insert(2, QStringLiteral("PIECE"));
  const ReceiptLayout layout = layoutReceipt(input);
  const auto names = layout.all(QStringLiteral("product.name"));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]->text, QStringLiteral("1 ทองแดง"));
  EXPECT_EQ(names[1]->text, QStringLiteral("2 PET"));
  EXPECT_NE(layout.find(QStringLiteral("product.manualMark")), nullptr);
  const auto units = layout.all(QStringLiteral("product.unit"));
  // The unit texts come from materialUnits by material id, hence the two different ids given to
  // the lines.
  EXPECT_EQ(units[0]->text, QStringLiteral("กก."));
  EXPECT_EQ(units[1]->text, QStringLiteral("ชิ้น"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("deduct.name")), QStringLiteral("   หัก ความชื้น"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:รวมหัก")), QStringLiteral("-2.50"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:คงเหลือ")), QStringLiteral("97.50"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:ราคา 200.00")), QStringLiteral("19,500.00"));
  // Multi-line lists never show the deduction mark; the manual mark shows.
  EXPECT_EQ(layout.find(QStringLiteral("note.deduction")), nullptr);
  EXPECT_EQ(valueOf(layout, QStringLiteral("note.manual")), QStringLiteral("*จดมือ"));
}

// A name is cut to 15 characters: the one of 16 loses its last letter, the one of exactly 15 stays
// whole, so both rows read the same.
TEST(ReceiptLayout, SingleLineRowsMarkDeductionsAndCutLongNames) {
  auto a = line(QStringLiteral("ABCDEFGHIJKLMNOP"), 10, 5);  // 16 characters
  a->deductVolume = 1;
  a->calculateWeightAndPrice();
  ReceiptInput input = inputFor(oneTime({a, line(QStringLiteral("ABCDEFGHIJKLMNO"), 10, 5)}));
  input.settings.multipleLines = false;
  const ReceiptLayout layout = layoutReceipt(input);
  const auto names = layout.all(QStringLiteral("line.name"));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]->text, QStringLiteral("ABCDEFGHIJKLMNO"));
  EXPECT_EQ(names[1]->text, QStringLiteral("ABCDEFGHIJKLMNO"));
  // The mark belongs to the row of the deducted line alone, while the note explaining it is
  // printed once for the receipt.
  ASSERT_EQ(layout.all(QStringLiteral("line.deductMark")).size(), 1u);
  EXPECT_EQ(layout.find(QStringLiteral("line.deductMark"))->text, QStringLiteral("▾"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("note.deduction")), QStringLiteral("▾มีการหัก"));
  EXPECT_EQ(layout.find(QStringLiteral("note.manual")), nullptr);
  // The row shows the weight after deduction, 10 - 1.
  EXPECT_EQ(layout.all(QStringLiteral("line.weight"))[0]->text, QStringLiteral("9.00"));
}

// The second line has no material id, so the combined list has nothing to group it by and drops
// it. Its 4 × 10 still counts: 50 + 40 = 90.00.
TEST(ReceiptLayout, CombinedListLeavesOutLinesWithoutMaterialButTheTotalKeepsThem) {
  ReceiptInput input =
      inputFor(oneTime({line(QStringLiteral("PET"), 10, 5, 7), line(QStringLiteral("ไม่ระบุ"), 4, 10, std::nullopt)}));
  input.settings.separateItems = false;
  input.settings.multipleLines = false;
  input.offlineMode = true;
  input.settings.roundedTotal = false;
  const ReceiptLayout layout = layoutReceipt(input);
  ASSERT_EQ(layout.all(QStringLiteral("line.name")).size(), 1u);
  EXPECT_EQ(valueOf(layout, QStringLiteral("line.name")), QStringLiteral("PET"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("total.amount")), QStringLiteral("90.00"));
}

// Each case is checked twice, through oneTimeTotalText and through the placed total, so the layout
// cannot drift from the function. Rounding online leaves off empty decimals, 1500 giving "1,500",
// but keeps 1,500.50; offline it cuts 1,500.75 down to 1,500.
TEST(ReceiptLayout, TotalLineTable) {
  struct Case {
    double stored;      // the server's total
    double lineAmount;  // one line's weight × price, as recomputed
    bool offline;
    bool rounded;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1500, 1500, false, true, "1,500"},       {1500.5, 1500.5, false, true, "1,500.50"},
      {1500.75, 1500.75, false, true, "1,500.75"},  // online the server's total prints unchanged
      {1500.75, 1500.75, true, true, "1,500"},  {1500, 1500, true, false, "1,500.00"},
      // The stored total already holds the lines: offline prints the recomputed lines, never their double.
      {300, 300, true, false, "300.00"},
  };
  for (const Case& c : cases) {
    // A weight of 100 at a hundredth of the amount gives a line worth lineAmount. The stored total
    // is then set separately, so the two sources can be told apart.
    Report bill = oneTime({line(QStringLiteral("PET"), 100, c.lineAmount / 100)});
    bill.totalPrice = c.stored;
    EXPECT_EQ(oneTimeTotalText(bill, c.offline, c.rounded), QString::fromUtf8(c.text)) << c.text;
    ReceiptInput input = inputFor(bill);
    input.offlineMode = c.offline;
    input.settings.roundedTotal = c.rounded;
    EXPECT_EQ(valueOf(layoutReceipt(input), QStringLiteral("total.amount")), QString::fromUtf8(c.text)) << c.text;
  }
}

// Offline totals are first rounded to two decimals and then cut to whole baht. Cutting the raw sum
// would turn ten lines of 0.10 into 0 instead of 1.
TEST(ReceiptLayout, WholeBahtAreCutFromTheRoundedSatang) {
  struct Case {
    int lines;
    double price;  // per line of 1 kg
    const char* rounded;
    const char* exact;
  };
  // Ten lines of 0.10 sum to 0.99999… in binary; 3 × 33.33 is 99.99, cut to 99.
  const std::vector<Case> cases = {{10, 0.1, "1", "1.00"}, {3, 33.33, "99", "99.99"}, {7, 0.7, "4", "4.90"}};
  for (const Case& c : cases) {
    // The lines are pushed after the bill is made, so its stored total stays 0 and the expected
    // texts can come only from the lines.
    Report bill = oneTime({});
    for (int i = 0; i < c.lines; ++i) bill.weighing->push_back(line(QStringLiteral("PET"), 1, c.price));
    EXPECT_EQ(oneTimeTotalText(bill, true, true), QString::fromUtf8(c.rounded)) << c.rounded;
    EXPECT_EQ(oneTimeTotalText(bill, true, false), QString::fromUtf8(c.exact)) << c.exact;
  }
}

// The font starts at round(18 × 1.5) = 27 and gives way in whole steps, not below 8, until the
// amount fits its line. A short amount such as 5 keeps the full 27.
TEST(ReceiptLayout, TotalAmountShrinksToFitOneLine) {
  ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5)}));
  input.fontScale = 1.5;
  input.bill.totalPrice = 12345678901.25;
  const ReceiptLayout layout = layoutReceipt(input);
  const ReceiptItem* amount = layout.find(QStringLiteral("total.amount"));
  ASSERT_NE(amount, nullptr);
  EXPECT_LT(amount->fontSize, 27);
  EXPECT_GE(amount->fontSize, 8);
  EXPECT_EQ(amount->fontSize, std::floor(amount->fontSize));
  input.bill.totalPrice = 5;
  EXPECT_EQ(layoutReceipt(input).find(QStringLiteral("total.amount"))->fontSize, 27);  // round(18 × 1.5)
  EXPECT_DOUBLE_EQ(layoutReceipt(input).find(QStringLiteral("total.label"))->fontSize, 18);
}

TEST(ReceiptLayout, TotalQuantityLine) {
  auto a = line(QStringLiteral("PET"), 10, 5);
  auto b = line(QStringLiteral("PET"), 5.5, 5);
  // Set without computing the line again, so its stored net weight is still 10. The expected 15.00
  // is 10 - 0.5 + 5.5, which shows that the quantity takes the deduction from deductVolume; the
  // stored weights would give 15.50.
  a->deductVolume = 0.5;
  ReceiptInput input = inputFor(oneTime({a, b}));
  // Documents the default: the quantity line is absent until the setting is switched on.
  EXPECT_EQ(input.settings.totalWeight, false);
  EXPECT_EQ(layoutReceipt(input).find(QStringLiteral("quantity.amount")), nullptr);
  input.settings.totalWeight = true;
  ReceiptLayout layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("quantity.label")), QStringLiteral("รวมปริมาณสุทธิ "));
  EXPECT_EQ(valueOf(layout, QStringLiteral("quantity.amount")), QStringLiteral("15.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("quantity.unit")), QStringLiteral(" หน่วย"));
  EXPECT_EQ(layout.find(QStringLiteral("quantity.amount"))->face, ReceiptFace::Bold);
  // The unit ends exactly at the right margin, 229 - 12 = 217.
  EXPECT_NEAR(layout.find(QStringLiteral("quantity.unit"))->rect.right(), 217, 1e-9);
  EXPECT_LT(layout.find(QStringLiteral("quantity.amount"))->rect.top(), layout.find(QStringLiteral("total.amount"))->rect.top());
  input.bill.weighing = std::make_shared<WeighingList>(WeighingList{line(QStringLiteral("PET"), 1234.5, 1)});
  EXPECT_EQ(valueOf(layoutReceipt(input), QStringLiteral("quantity.amount")), QStringLiteral("1,234.50"));
}

// Builds on line() and computes again once the second weighing is in. The missing time makes the
// row labels read "-" where the hour would stand, so tests can look the rows up without depending
// on a clock.
std::shared_ptr<Weighing> inOutLine(double in, double out, double price) {
  auto w = line(QStringLiteral("เหล็กหนา"), in, price);
  w->weighingOut = out;
  w->weighingInAt = std::nullopt;
  w->calculateWeightAndPrice();
  return w;
}

// The in-out form reads the first line and ignores the rest; the second gets another name so that
// any trace of it would be noticed. The amount is 15000 - 5000 = 10000 at 8, so 80,000.
TEST(ReceiptLayout, InOutPrintsTheFirstLineOnly) {
  Report bill = oneTime({inOutLine(15000, 5000, 8), inOutLine(1, 0, 1), inOutLine(2, 0, 1)}, "IN_OUT");
  bill.weighing->at(1)->materialName = QStringLiteral("อลูมิเนียม");
  bill.carPlate = QStringLiteral("1กข 1234");
  ReceiptLayout layout = layoutReceipt(inputFor(bill));
  EXPECT_EQ(valueOf(layout, QStringLiteral("inout.value:ทะเบียนรถ")), QStringLiteral("1กข 1234"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("inout.value:สินค้า")), QStringLiteral("เหล็กหนา"));
  EXPECT_FALSE(layout.hasText(QStringLiteral("อลูมิเนียม")));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:เข้า -")), QStringLiteral("15000.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:ออก -")), QStringLiteral("5000.00"));
  // Weights of this form have two decimals and no thousands separators, unlike the amount.
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:สุทธิ")), QStringLiteral("10000.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.unit:สุทธิ")), getShortTextOfUnitType(ProductUnitType::KG));
  EXPECT_EQ(valueOf(layout, QStringLiteral("inout.price")), QStringLiteral("@ 8.0"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("inout.amount")), QStringLiteral("80,000"));
  EXPECT_DOUBLE_EQ(layout.find(QStringLiteral("inout.amount"))->fontSize, 18);
  EXPECT_EQ(layout.find(QStringLiteral("list.value:รวมหัก")), nullptr);

  // With this type the out row is labelled as the recorded weight of the empty truck, though its
  // figure is the same 5000.00.
  bill.weighingType = QStringLiteral("IN_OUT_ONLY");
  // A truck id of 0 with an empty number falls back on the car plate; further down, a truck that
  // has a number shows that number.
  bill.truckId = 0;
  bill.truckNumber = QStringLiteral("");
  layout = layoutReceipt(inputFor(bill));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:ใช้น้ำหนักรถเบาที่บันทึก")), QStringLiteral("5000.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("inout.value:ทะเบียนรถ")), QStringLiteral("1กข 1234"));
  bill.truckId = 12;
  bill.truckNumber = QStringLiteral("70-1234");
  EXPECT_EQ(valueOf(layoutReceipt(inputFor(bill)), QStringLiteral("inout.value:ทะเบียนรถ")), QStringLiteral("70-1234"));
}

// A bill without lines must still lay out: the weights print as 0.0, the amount as 0 and the
// vehicle as "-", with no first line to read from.
TEST(ReceiptLayout, InOutWithoutLines) {
  Report bill = oneTime({}, "IN_OUT");
  const ReceiptLayout layout = layoutReceipt(inputFor(bill));
  EXPECT_EQ(valueOf(layout, QStringLiteral("inout.value:ทะเบียนรถ")), QStringLiteral("-"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:เข้า -")), QStringLiteral("0.0"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:ออก -")), QStringLiteral("0.0"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:สุทธิ")), QStringLiteral("0.0"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("inout.amount")), QStringLiteral("0"));
}

// The bill's own roundOff decides when it is set, in either direction; only when it is unset does
// the receipt's setting count. Rounding here means cutting: 1,234.56 becomes 1,234, not 1,235.
TEST(ReceiptLayout, InOutAmountRoundingTable) {
  struct Case {
    std::optional<bool> roundOff;
    bool rounded;
    const char* text;
  };
  for (const Case& c : {Case{true, false, "1,234"}, Case{false, true, "1,234.56"}, Case{std::nullopt, true, "1,234"},
                        Case{std::nullopt, false, "1,234.56"}}) {
    auto l = inOutLine(12345.5, 0, 1);
    // Written over the computed amount, so the rounding is tested on a figure with decimals that
    // does not depend on the weight.
    l->totalPrice = 1234.56;
    Report bill = oneTime({l}, "IN_OUT");
    bill.roundOff = c.roundOff;
    ReceiptInput input = inputFor(bill);
    input.settings.roundedTotal = c.rounded;
    const ReceiptLayout layout = layoutReceipt(input);
    EXPECT_EQ(valueOf(layout, QStringLiteral("inout.amount")), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:เข้า -")), QStringLiteral("12345.50"));
  }
}

// CONTINUOUS takes the in-out form too. The rows run 1000 - 200 = 800.00, less 20.00, net 780.00,
// and a deduction without a name is labelled with "-".
TEST(ReceiptLayout, InOutDeductionRows) {
  auto l = inOutLine(1000, 200, 10);
  l->deductVolume = 20;
  l->calculateWeightAndPrice();
  Report bill = oneTime({l}, "CONTINUOUS");
  const ReceiptLayout layout = layoutReceipt(inputFor(bill));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:คงเหลือ")), QStringLiteral("800.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("deduct.name")), QStringLiteral("หัก -"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:รวมหัก")), QStringLiteral("-20.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:สุทธิ")), QStringLiteral("780.00"));
}

// For a missing item it records a failure and returns NaN. Each comparison with NaN is false, so
// the caller's check fails as well instead of passing on an invented position.
double topOf(const ReceiptLayout& layout, const QString& role) {
  const ReceiptItem* item = layout.find(role);
  if (!item) ADD_FAILURE() << "no " << role.toStdString();
  return item ? item->rect.top() : std::nan("");
}

// Receipt measurements are 96 dots per inch, as the layout's.
const QPaintDevice& receiptDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(ReceiptLayout::kDotsPerMeter);
    image.setDotsPerMeterY(ReceiptLayout::kDotsPerMeter);
    return image;
  }();
  return device;
}

// Takes the line apart from the item, so that one line of a wrapped text can be measured in the
// item's font. Blanks at the end are left out, as they take no room when lines are broken.
double inkWidth(const ReceiptItem& item, QString line) {
  while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
  return QFontMetricsF(receiptFont(item.face, item.fontSize), const_cast<QPaintDevice*>(&receiptDevice()))
      .horizontalAdvance(line);
}

// Counts pixels darker than mid-grey inside an area given in layout units, scaled by the capture
// ratio. The box is limited to the picture, so an area at its edge cannot read outside it.
int darkPixels(const QImage& image, const QRectF& units) {
  const QRect box = QRectF(units.topLeft() * kReceiptCaptureRatio, units.size() * kReceiptCaptureRatio).toRect();
  int dark = 0;
  for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y) {
    for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x) {
      dark += qGray(image.pixel(x, y)) < 128;
    }
  }
  return dark;
}

// Puts each text into the field behind its role and checks the broken lines by rules instead of
// against fixed lines, so fonts with other widths do not break the test as long as enough lines
// result.
TEST(ReceiptWrap, LongTextsBreakBetweenClustersAndKeepEveryLetter) {
  struct Case {
    const char* what;
    const char* role;
    const char* text;
    int minLines;
    bool atWords;  // every break where Qt's line breaking allows one (the words fit a line)
  };
  const std::vector<Case> cases = {
      {"Thai without blanks", "value:ที่อยู่", "ตำบลบางพลีใหญ่อำเภอบางพลีจังหวัดสมุทรปราการประเทศไทย", 2, false},
      {"Myanmar with stacked letters", "value:ลูกค้า", "မင်္ဂလာဒုံမြို့နယ်သိမ်ကြီးဈေးအနီးကုမ္ပဏီလီမိတက်ရန်ကုန်", 2, false},
      {"one word longer than the line", "value:อีเมล", "recyclingcounterbangnabranch@exampleshop.test", 2, false},
      {"a word wider than the line in Thai", "value:หมายเลขบิล", "KVRBK20240105A123XYZKVRBK20240105A123XYZ", 3, false},
      {"several words", "footer", "ขอบคุณที่ใช้บริการ แล้วพบกันใหม่ ร้านเปิดทุกวัน เวลา 08:00 ถึง 18:00 น. โทร 02-123-4567", 2,
       true},
      {"given line ends", "comment", "บรรทัดหนึ่ง\n\nบรรทัดสาม", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = QString::fromUtf8(c.text);
    ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5)}));
    input.bill.customer = std::make_shared<Customer>();
    // Short values keep these rows present in each case; the text under test then replaces the one
    // its role belongs to.
    input.bill.customer->name = QStringLiteral("-");
    input.bill.customer->address = QStringLiteral("-");
    input.branch->email = QStringLiteral("-");
    input.settings.showComment = true;
    const QString role = QString::fromUtf8(c.role);
    if (role == QStringLiteral("value:ที่อยู่")) input.bill.customer->address = text;
    if (role == QStringLiteral("value:ลูกค้า")) input.bill.customer->name = text;
    if (role == QStringLiteral("value:อีเมล")) input.branch->email = text;
    if (role == QStringLiteral("value:หมายเลขบิล")) input.bill.code = text;
    if (role == QStringLiteral("footer")) input.footerText = text;
    if (role == QStringLiteral("comment")) input.bill.comment = text;
    const ReceiptLayout layout = layoutReceipt(input);
    const ReceiptItem* item = layout.find(role);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->wrap);
    // The comment prints behind a prefix, which takes part in the line breaking and so must be
    // part of the expected text.
    const QString shown = role == QStringLiteral("comment") ? QStringLiteral("หมายเหตุ: ") + text : text;
    ASSERT_EQ(item->text, shown);
    ASSERT_GE(item->lines.size(), c.minLines) << item->lines.join(QLatin1Char('|')).toStdString();
    // Every letter once, in order.
    EXPECT_EQ(item->lines.join(QString()), QString(shown).remove(QLatin1Char('\n')));
    // Each line as high as a one-line row of the same size, the rect holding all of them.
    ASSERT_NE(layout.find(QStringLiteral("value:วันที่")), nullptr);
    // The date row holds just "-" and so gives the height of one line at this size; a text on
    // three lines has to be exactly three times as high.
    const double oneLine = layout.find(QStringLiteral("value:วันที่"))->rect.height();
    EXPECT_NEAR(item->rect.height(), oneLine * item->lines.size(), 1e-9);
    // Breaks between grapheme clusters, never after a stacking sign, at words where words fit.
    qsizetype paragraphStart = 0;
    // Counts the letters used up by the lines so far, leaving out the line ends, which the layout
    // drops. Less paragraphStart it gives the position within the current paragraph.
    qsizetype at = 0;
    const QStringList paragraphs = shown.split(QLatin1Char('\n'));
    qsizetype paragraph = 0;
    for (qsizetype i = 0; i < item->lines.size(); ++i) {
      const QString& l = item->lines.at(i);
      EXPECT_LE(inkWidth(*item, l), item->rect.width() + 1e-6) << l.toStdString();
      // An empty line is right only where the text itself has an empty paragraph, as between the
      // two line ends of the comment case.
      EXPECT_TRUE(!l.isEmpty() || paragraphs.at(paragraph).isEmpty());
      at += l.size();
      const QString& p = paragraphs.at(paragraph);
      // A break at the end of a paragraph was given by the text, so the rules below do not apply.
      // For the comment case the empty middle paragraph ends at once, as 0 letters equal its size
      // of 0, and the count moves on.
      if (at - paragraphStart == p.size()) {  // the paragraph's end
        paragraphStart = at;
        ++paragraph;
        continue;
      }
      // The break lies inside the paragraph, so there is a letter on each side of it and both
      // lookups with p.at() below are in range.
      const qsizetype local = at - paragraphStart;
      QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, p);
      clusters.setPosition(local);
      EXPECT_TRUE(clusters.isAtBoundary()) << "inside a cluster: " << l.toStdString();
      // Checked besides the cluster boundary: U+1039 joins the next consonant beneath the one
      // before it, so a break there would tear the stack apart.
      EXPECT_NE(p.at(local - 1), QChar(0x1039)) << "after a stacking sign: " << l.toStdString();
      EXPECT_FALSE(p.at(local).isMark()) << "a mark cut from its letter: " << l.toStdString();
      if (c.atWords) {
        QTextBoundaryFinder words(QTextBoundaryFinder::Line, p);
        words.setPosition(local);
        // Asked only of texts whose words fit a line; a longer word has to be broken inside.
        EXPECT_TRUE(words.isAtBoundary()) << "inside a word: " << l.toStdString();
      }
    }
    // Each paragraph must have been used up, so text missing at the end cannot go unnoticed.
    EXPECT_EQ(paragraph, paragraphs.size());
    // Nothing placed later starts inside the wrapped text.
    for (const ReceiptItem& other : layout.items) {
      // Items that start at the same height, such as the label beside a value, are left out;
      // whatever starts lower must begin below the last wrapped line.
      if (other.rect.top() > item->rect.top() + 1e-9) {
        EXPECT_GE(other.rect.top(), item->rect.bottom() - 1e-9) << other.role.toStdString();
      }
    }
    // The painter draws every line where the layout put it.
    const QImage picture = paintReceipt(layout);
    EXPECT_EQ(picture.height(), int(std::ceil(layout.height * kReceiptCaptureRatio)));
    const double lineHeight = item->rect.height() / item->lines.size();
    for (qsizetype i = 0; i < item->lines.size(); ++i) {
      // The empty paragraph has nothing to paint, so looking for dark pixels there would fail
      // wrongly.
      if (item->lines.at(i).trimmed().isEmpty()) continue;
      const QRectF band(item->rect.x(), item->rect.y() + i * lineHeight, item->rect.width(), lineHeight);
      EXPECT_GT(darkPixels(picture, band), 0) << "line " << i << " not painted";
    }
  }
}

TEST(ReceiptWrap, ShortAndEmptyTextsKeepOneLine) {
  const QFont font = receiptFont(ReceiptFace::Regular, 10);
  EXPECT_EQ(breakReceiptText(QStringLiteral("ขอบคุณ"), font, 200), QStringList{QStringLiteral("ขอบคุณ")});
  EXPECT_EQ(breakReceiptText(QString(), font, 200), QStringList{QString()});
  // Blanks at a line's end take no width: a text that fits but for its blanks stays on one line.
  EXPECT_EQ(breakReceiptText(QStringLiteral("ดูบิล  "), font, 30).size(), 1);
  // A line narrower than one cluster still takes one cluster per line, and ends.
  const QStringList narrow = breakReceiptText(QStringLiteral("กี่ที่"), font, 0.5);
  // Each Thai cluster is a consonant with a vowel and a tone mark, three characters that must stay
  // together even when the line is far too narrow for them.
  EXPECT_EQ(narrow, (QStringList{QStringLiteral("กี่"), QStringLiteral("ที่")}));
  // The kinzi's virama stacks the next consonant under it: they stay on one line.
  EXPECT_EQ(breakReceiptText(QStringLiteral("မင်္ဂလာ"), font, 0.5),
            (QStringList{QStringLiteral("မ"), QStringLiteral("င်္ဂ"), QStringLiteral("လာ")}));
}

// An empty comment counts as no comment, and a comment with text still needs the setting. Where it
// does show, it is aligned left and starts at least 5 below the tracking caption.
TEST(ReceiptLayout, CommentShowsOnlyWhenItHasTextAndTheSettingIsOn) {
  struct Case {
    std::optional<QString> comment;
    bool setting;
    bool shown;
  };
  for (const Case& c : {Case{QStringLiteral("ส่งพรุ่งนี้"), true, true}, Case{QStringLiteral("ส่งพรุ่งนี้"), false, false},
                        Case{QString(), true, false}, Case{std::nullopt, true, false}}) {
    ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5)}));
    input.bill.comment = c.comment;
    input.settings.showComment = c.setting;
    const ReceiptLayout layout = layoutReceipt(input);
    const ReceiptItem* comment = layout.find(QStringLiteral("comment"));
    ASSERT_EQ(comment != nullptr, c.shown) << c.comment.value_or("none").toStdString() << " " << c.setting;
    if (!comment) continue;
    EXPECT_EQ(comment->text, QStringLiteral("หมายเหตุ: ส่งพรุ่งนี้"));
    EXPECT_EQ(comment->align, Qt::AlignLeft);
    const ReceiptItem* caption = layout.find(QStringLiteral("caption.track"));
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(comment->rect.top(), caption->rect.bottom() + 5 - 1e-9);
  }
}

// With a truck id, its number is shown if there is one; without a number, id 0 falls back on the
// plate but another id gives "-". Without a truck id the plate counts and the truck number is
// ignored, and an empty plate prints as "-".
TEST(ReceiptLayout, InOutVehicleTable) {
  struct Case {
    const char* what;
    std::optional<qint64> truckId;
    std::optional<QString> truckNumber;
    std::optional<QString> plate;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"truck with a number", 12, QStringLiteral("70-1234"), QStringLiteral("1กข 1234"), "70-1234"},
      {"truck id 0 with a number", 0, QStringLiteral("70-1234"), QStringLiteral("1กข 1234"), "70-1234"},
      {"truck id 0 without a number", 0, QString(), QStringLiteral("1กข 1234"), "1กข 1234"},
      {"truck id without a number or plate", 0, std::nullopt, std::nullopt, "-"},
      {"truck id, number missing", 5, std::nullopt, QStringLiteral("1กข 1234"), "-"},
      {"no truck id", std::nullopt, QStringLiteral("70-1234"), QStringLiteral("1กข 1234"), "1กข 1234"},
      {"no truck id, empty plate", std::nullopt, std::nullopt, QString(), "-"},
  };
  for (const Case& c : cases) {
    Report bill = oneTime({inOutLine(1000, 200, 10)}, "IN_OUT");
    bill.truckId = c.truckId;
    bill.truckNumber = c.truckNumber;
    bill.carPlate = c.plate;
    const ReceiptLayout layout = layoutReceipt(inputFor(bill));
    EXPECT_EQ(valueOf(layout, QStringLiteral("inout.value:ทะเบียนรถ")), QString::fromUtf8(c.shown)) << c.what;
    ASSERT_NE(layout.find(QStringLiteral("inout.label")), nullptr);
    EXPECT_EQ(layout.find(QStringLiteral("inout.label"))->face, ReceiptFace::Medium) << c.what;
  }
}

// Three lines of one material: gross 35, deductions 1 + 2 + 0.5 = 3.5, remainder 31.5. The amounts
// are 45 + 108 + 27 = 180, so the average price is 180 / 31.5 = 5.71.
TEST(ReceiptLayout, CombinedMultiLineDeductionRowsPerNamedLine) {
  auto a = line(QStringLiteral("PET"), 10, 5, 7);
  a->deductVolume = 1;
  a->deductName = QStringLiteral("ความชื้น");
  a->calculateWeightAndPrice();
  auto b = line(QStringLiteral("PET"), 20, 6, 7);
  b->deductVolume = 2;
  b->deductName = QStringLiteral("ฝา");
  b->calculateWeightAndPrice();
  auto c = line(QStringLiteral("PET"), 5, 6, 7);
  c->deductVolume = 0.5;  // deducted without a name: in the sum, no row of its own
  c->calculateWeightAndPrice();
  // The copper line is a different material, so it forms a second entry, numbered 2, and being
  // without a deduction it adds no deduction rows.
  ReceiptInput input = inputFor(oneTime({a, b, c, line(QStringLiteral("ทองแดง"), 3, 200, 9)}));
  input.settings.separateItems = false;
  input.materialUnits.insert(7, QStringLiteral("KG"));
  const ReceiptLayout layout = layoutReceipt(input);
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:หัก ความชื้น")), QStringLiteral("1.00"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:หัก ฝา")), QStringLiteral("2.00"));
  EXPECT_EQ(layout.all(QStringLiteral("list.value:รวมหัก")).size(), 1u) << "the copper entry has no deduction";
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:รวมหัก")), QStringLiteral("3.50"));  // no minus sign
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:คงเหลือ")), QStringLiteral("31.50"));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.unit:รวมหัก")), getShortTextOfUnitType(ProductUnitType::KG));
  EXPECT_EQ(valueOf(layout, QStringLiteral("combined.weights")), QStringLiteral("   (10.0 + 20.0 + 5.0)"));
  const auto names = layout.all(QStringLiteral("product.name"));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1]->text, QStringLiteral("2 ทองแดง"));
  // The rows of one entry keep their order: deductions, then the remainder, then the price row.
  EXPECT_LT(topOf(layout, QStringLiteral("list.value:หัก ฝา")), topOf(layout, QStringLiteral("list.value:รวมหัก")));
  EXPECT_LT(topOf(layout, QStringLiteral("list.value:คงเหลือ")), topOf(layout, QStringLiteral("list.value:@ 5.71")));
  EXPECT_EQ(valueOf(layout, QStringLiteral("list.value:@ 5.71")), QStringLiteral("180.00"));
}

// The branch's logo setting decides, not the picture: without a logo the default drawing is used
// even when a picture is handed in, and with a logo but no picture the place stays empty.
TEST(ReceiptLayout, LogoOfTheShopHeader) {
  struct Case {
    const char* what;
    std::optional<QString> branchLogo;
    bool picture;  // a resolved picture is given
    const char* role;  // the placed picture, or none
  };
  const std::vector<Case> cases = {
      {"branch logo, picture at hand", QStringLiteral("https://portal.example.test/logo.png"), true, "logo"},
      {"branch logo, none saved offline", QStringLiteral("https://portal.example.test/logo.png"), false, nullptr},
      {"no branch logo", std::nullopt, true, "logo.default"},
      {"empty branch logo", QString(), false, "logo.default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReceiptInput input = inputFor(oneTime({line(QStringLiteral("PET"), 10, 5)}));
    input.branch->logo = c.branchLogo;
    if (c.picture) {
      input.logo = QImage(60, 30, QImage::Format_ARGB32);
      input.logo.fill(Qt::black);
    }
    const ReceiptLayout layout = layoutReceipt(input);
    const ReceiptItem* logo = nullptr;
    for (const ReceiptItem& item : layout.items) {
      // Looks for pictures by kind and not by role, so that a drawing placed under an unexpected
      // role is found too.
      if (item.kind == ReceiptItem::Kind::Picture) logo = &item;
    }
    // Whatever is drawn, the logo's place is 50 high: the shop name starts below it.
    const ReceiptItem* name = layout.find(QStringLiteral("shop.name"));
    ASSERT_NE(name, nullptr);
    // The top margin of 12 plus the logo's 50, so the text below does not move when no picture can
    // be drawn.
    EXPECT_DOUBLE_EQ(name->rect.top(), 12 + 50);
    if (!c.role) {
      EXPECT_EQ(logo, nullptr);
      continue;
    }
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->role, QString::fromUtf8(c.role));
    EXPECT_DOUBLE_EQ(logo->rect.height(), 50);
    EXPECT_DOUBLE_EQ(logo->rect.top(), 12);
    EXPECT_NEAR(logo->rect.center().x(), 229 / 2.0, 1e-9);
    ASSERT_FALSE(logo->picture.isNull());
    if (logo->role == QStringLiteral("logo")) {
      // The given picture is 60 × 30, so at a height of 50 it is 100 wide.
      EXPECT_DOUBLE_EQ(logo->rect.width(), 100);
    } else {
      // The stand-in drawing, read from its SVG at the capture's scale, prints dark dots.
      EXPECT_EQ(logo->picture.height(), 125);
      // The expected width follows from the drawing's own proportions, so the test does not fix
      // them.
      EXPECT_NEAR(logo->rect.width(), 50.0 * logo->picture.width() / logo->picture.height(), 1e-9);
      EXPECT_GT(darkPixels(paintReceipt(layout), logo->rect), 500);
    }
  }
}

// Checks the number forms that the receipts print and then the entries that the combined lists are
// built from.
TEST(ReceiptNumbers, FormsAndCombinedEntries) {
  EXPECT_EQ(receiptGroupedTwo(1234.5), QStringLiteral("1,234.50"));
  // 0.125 is exact in binary, a true half, and rounds away from zero; 2.675 is stored slightly
  // below its written value and so gives 2.67. Negative halves also go away from zero, as in
  // -1,234,567.13.
  EXPECT_EQ(receiptGroupedTwo(0.125), QStringLiteral("0.13"));
  EXPECT_EQ(receiptGroupedTwo(2.675), QStringLiteral("2.67"));
  EXPECT_EQ(receiptGroupedTwo(-1234567.125), QStringLiteral("-1,234,567.13"));
  // A value that rounds to zero must lose its minus sign.
  EXPECT_EQ(receiptGroupedTwo(-0.001), QStringLiteral("0.00"));
  EXPECT_EQ(receiptGroupedWhole(1234), QStringLiteral("1,234"));
  EXPECT_EQ(receiptGroupedWhole(999), QStringLiteral("999"));
  // The plain form has no separators and keeps at least one decimal, so 12 prints as 12.0.
  EXPECT_EQ(receiptPlain(12), QStringLiteral("12.0"));
  EXPECT_EQ(receiptPlain(1200.5), QStringLiteral("1200.5"));

  auto a = line(QStringLiteral("PET"), 10, 5, 7);
  // Leaves deductVolume as the only source of the deduction; the entry must still come out with a
  // total of 1.
  a->totalDeductWeigh.reset();
  a->deductVolume = 1;
  Report bill = oneTime({a, line(QStringLiteral("ทองแดง"), 2, 100, std::nullopt), line(QStringLiteral("PET"), 20, 6, 7)});
  // The copper line has no materialId, but this second id is enough to keep it in the list; a line
  // with neither is left out.
  bill.weighing->at(1)->vantoMaterialId = 3;
  const QList<Weighing> entries = combinedWeighings(bill);
  ASSERT_EQ(entries.size(), 2);
  // Entries follow the first appearance of each material, so PET stays first although its second
  // line comes after the copper.
  EXPECT_EQ(entries[0].materialName, QStringLiteral("PET"));
  EXPECT_EQ(entries[0].weighingInString, QStringLiteral("10.0 + 20.0"));
  EXPECT_DOUBLE_EQ(*entries[0].totalDeductWeigh, 1);
  EXPECT_DOUBLE_EQ(*entries[0].weighingIn, 30);
  // The joined weights exist only for an entry made of several lines.
  EXPECT_FALSE(entries[1].weighingInString.has_value());
  EXPECT_DOUBLE_EQ(*entries[1].price, 100);
}

}  // namespace
}  // namespace vantora
