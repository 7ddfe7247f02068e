// The four report spreadsheets as a standard reader (openpyxl) reads them back: cell texts, the summary,
// the line numbers within a bill, merges, fills, alignments and widths; and the report records' reading
// rules that the sheets rely on.
#include "app/modules/advance_download/services/report_workbooks.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/advance_download/xlsx_read.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Text that does not parse is recorded as a failure that shows the text, and a null Json comes
// back, so the calling test runs on with that value instead of stopping here.
Json json(const char* text) {
  auto parsed = parseJson(std::string(text));
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(Json());
}

// Wraps the bare array in the object the server sends, so the tests go through the real reading of
// the whole response. The list is dereferenced unchecked: pass an array, since null would leave
// nothing to dereference. A JsonFormatError from a bad member passes through to the caller.
std::vector<WeighingReportResponseList> weighingRows(const char* list) {
  return *TransactionModel::fromJson(json((std::string(R"({"weighingReportResponseList":)") + list + "}").c_str()))
              .weighingReportResponseList;
}

// Bill A has four lines, and the last of them comes after bill B's only line, so the numbering
// must be kept per code and not per run of equal codes. The third row has an empty type and counts
// as neither buy nor sell. The sixth has no code and the fifth no branch. Changing an amount,
// weight or type here changes the summary expected in rows 3 and 4 of the sheet.
const char* const kBillLines = R"([
  {"code":"A","branchName":"X","type":"BUY","amount":100,"netWeight":10,"weighIn":-3.5,"customerName":"ลูกค้าทั่วไป",
   "categoryName":"No Categories","weightType":"ONE_TIME","isPaid":true,"date":"2025-01-05T14:03:07","materialName":"ทองแดง",
   "staff":"สมชาย","carNumber":"กข 1234","price":10,"deductVolume":0.5,"weighOut":2},
  {"code":"A","branchName":"Y","type":"SELL","amount":50,"netWeight":5,"customerName":"ลูกค้าทั่วไปของร้าน","weightType":"CONTINUOUS"},
  {"code":"A","branchName":"X","type":"","amount":7,"netWeight":7,"weightType":"IN_OUT"},
  {"code":"B","branchName":"X","type":"BUY","amount":1000,"netWeight":20,"weightType":"WHATEVER","carNumber":""},
  {"code":"A","type":"BUY","amount":0.5,"netWeight":1234,"weighIn":1234.5},
  {"branchName":"Y","type":"BUY","amount":234,"netWeight":11,"weightType":"MANUAL"}
])";

// Each test gets its own temporary directory, which is removed with the fixture, so the workbooks
// of different tests cannot meet. The writers put their message into error, which the assertions
// print.
class Workbooks : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
  QString error;
};

// The first row holds values that reading overrides, the second only two numbers, so both the
// corrections and the defaults show.
TEST(WeighingRows, ReadTheServersRowWithItsDefaults) {
  const auto rows = weighingRows(R"([{"weighIn":-3.5,"isActive":false,"success":false,"weighOut":0},{"netWeight":2.5,"price":3}])");
  // An assertion that stops the test, because the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  // The row sent -3.5: a negative weight is raised to zero on reading, before a sheet is written.
  EXPECT_EQ(rows[0].weighIn, 0.0);
  EXPECT_EQ(rows[0].netWeight, 0.0);
  // An absent price stays absent, while an absent net weight reads as 0. The sheet turns the
  // missing price into 0.00 itself, as cell O9 shows further down.
  EXPECT_FALSE(rows[0].price.has_value());
  EXPECT_EQ(rows[0].categoryName, QStringLiteral("-"));
  EXPECT_EQ(rows[0].materialName, QStringLiteral("-"));
  EXPECT_EQ(rows[0].carNumber, QStringLiteral("-"));
  EXPECT_FALSE(rows[0].customerName.has_value());
  // The row says false for both isActive and success, yet both read as true: what is sent for them
  // does not reach the record.
  EXPECT_TRUE(rows[0].isActive);
  EXPECT_TRUE(rows[0].success);
  EXPECT_EQ(rows[1].netWeight, 2.5);
  EXPECT_EQ(rows[1].price, 3.0);
  // Written back: all 23 keys in order, nulls where nothing was read.
  const Json back = rows[1].toJson();
  ASSERT_EQ(back.size(), 23u);
  // The first and last keys prove the order: an object that sorted its keys would put carNumber
  // before id.
  EXPECT_EQ(back.begin().key(), "id");
  EXPECT_EQ((--back.end()).key(), "carNumber");
  EXPECT_TRUE(back["code"].is_null());
}

// One member of the wrong kind rejects the whole list, including the good row before it. A missing
// list and a null one are no error and leave the optional empty, which differs from an empty list.
TEST(WeighingRows, AMemberOfTheWrongKindOrNoListLeavesNoRows) {
  EXPECT_THROW(weighingRows(R"([{"code":"A"},{"weighIn":"heavy"}])"), JsonFormatError);
  EXPECT_FALSE(TransactionModel::fromJson(json(R"({"other":[]})")).weighingReportResponseList.has_value());
  EXPECT_FALSE(TransactionModel::fromJson(json(R"({"weighingReportResponseList":null})")).weighingReportResponseList.has_value());
}

// Rows 1 to 4 hold the title, branches and totals, row 6 the header, and the bill lines start in
// row 7, so the row at index i of kBillLines is read back from sheet row 7 + i.
TEST_F(Workbooks, TheWeighingSheetNumbersTheLinesOfEachBillAndSumsBuyAndSell) {
  const auto rows = weighingRows(kBillLines);
  // Stops the test on failure, since there would be no workbook for the reader to open.
  ASSERT_TRUE(writeWeighingWorkbook(path("w.xlsx"), rows, QStringLiteral("5/01/2568 00:00 - 6/01/2568 00:00"), &error))
      << error.toStdString();
  const auto book = readXlsx(path("w.xlsx"));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheet(), "รายงานการชั่ง");
  EXPECT_EQ(book->text("A1"), QStringLiteral("รายงานซื้อขายประจำวัน"));
  EXPECT_EQ(book->text("B1"), QStringLiteral("5/01/2568 00:00 - 6/01/2568 00:00"));
  EXPECT_EQ(book->text("A2"), QStringLiteral("สาขา"));
  EXPECT_EQ(book->text("B2"), QStringLiteral("X, Y"));  // first-seen order; the row without a branch left out
  // The count is of BUY lines, not of different codes: two lines of A, one of B and the one
  // without a code make 4.
  EXPECT_EQ(book->text("A3"), QStringLiteral("จำนวนบิลซื้อ 4 รายการ"));
  // The BUY amounts: 100 + 1000 + 0.5 + 234 = 1334.5. The 7 of the line with the empty type is
  // left out.
  EXPECT_EQ(book->text("B3"), QStringLiteral("1,334.50"));
  EXPECT_EQ(book->text("C3"), QStringLiteral("ปริมาณรับซื้อสุทธิ"));
  // The BUY net weights: 10 + 20 + 1234 + 11 = 1275.
  EXPECT_EQ(book->text("D3"), QStringLiteral("1,275.00"));
  EXPECT_EQ(book->text("A4"), QStringLiteral("จำนวนบิลขาย 1 รายการ"));
  EXPECT_EQ(book->text("B4"), QStringLiteral("50.00"));
  EXPECT_EQ(book->text("D4"), QStringLiteral("5.00"));
  // Row 5 stays empty and parts the summary from the header in row 6.
  EXPECT_FALSE(book->has("A5"));
  for (const char* bold : {"B1", "B2", "B3", "B4", "D3", "D4"}) EXPECT_TRUE(book->style(bold)["bold"].get<bool>()) << bold;
  EXPECT_EQ(book->style("A3")["h"], "left");
  EXPECT_EQ(book->style("B3")["h"], "center");

  // Every cell is text.
  EXPECT_EQ(book->style("K7")["type"], "s");
  // Column F: the n-th line of its bill down the whole list; "-" without a code.
  const char* fColumn[] = {"F7", "F8", "F9", "F10", "F11", "F12"};
  // Bill A counts 1, 2, 3, then B starts at 1, and A goes on with 4 where it returns in row 11.
  // The line without a code gets no number.
  const char* expected[] = {"1", "2", "3", "1", "4", "-"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(book->text(fColumn[i]), QString::fromLatin1(expected[i])) << fColumn[i];
  EXPECT_EQ(book->text("C12"), QStringLiteral("-"));
  EXPECT_EQ(book->text("G11"), QStringLiteral("-"));

  // The first line, cell by cell.
  EXPECT_EQ(book->text("A7"), QStringLiteral("05/01/2568 14:03:07"));
  EXPECT_EQ(book->text("B7"), QStringLiteral("-"));
  EXPECT_EQ(book->text("C7"), QStringLiteral("A"));
  EXPECT_EQ(book->text("D7"), QStringLiteral("ซื้อ"));
  EXPECT_EQ(book->text("E7"), QStringLiteral("ชั่งครั้งเดียว"));
  EXPECT_EQ(book->text("G7"), QStringLiteral("X"));
  EXPECT_EQ(book->text("H7"), QStringLiteral("-"));  // "No Categories"
  EXPECT_EQ(book->text("I7"), QStringLiteral("ทองแดง"));
  // A customer name that is exactly the walk-in wording is replaced by "customer not given". J8
  // below shows that a longer name with the same beginning is kept.
  EXPECT_EQ(book->text("J7"), QStringLiteral("ไม่ระบุลูกค้า"));
  EXPECT_EQ(book->text("K7"), QStringLiteral("0.00"));  // -3.5 kg reads as nothing weighed
  EXPECT_EQ(book->text("L7"), QStringLiteral("2.00"));
  EXPECT_EQ(book->text("M7"), QStringLiteral("0.50"));
  EXPECT_EQ(book->text("N7"), QStringLiteral("10.00"));
  EXPECT_EQ(book->text("O7"), QStringLiteral("10.00"));
  EXPECT_EQ(book->text("P7"), QStringLiteral("100.00"));
  // Only the first line carries isPaid. Where it is absent, as in Q9, the cell shows a dash and
  // not an unpaid state.
  EXPECT_EQ(book->text("Q7"), QStringLiteral("จ่ายแล้ว"));
  EXPECT_EQ(book->text("R7"), QStringLiteral("สมชาย"));
  EXPECT_EQ(book->text("S7"), QStringLiteral("กข 1234"));
  // The others: sell, a name that only begins with the walk-in words, the weigh types, the defaults.
  EXPECT_EQ(book->text("D8"), QStringLiteral("ขาย"));
  EXPECT_EQ(book->text("J8"), QStringLiteral("ลูกค้าทั่วไปของร้าน"));
  EXPECT_FALSE(book->has("E8"));  // CONTINUOUS has an empty label
  EXPECT_EQ(book->text("D9"), QStringLiteral("-"));
  EXPECT_EQ(book->text("E9"), QStringLiteral("ชั่งเข้า-ออก"));
  EXPECT_EQ(book->text("I9"), QStringLiteral("-"));
  EXPECT_EQ(book->text("J9"), QStringLiteral("-"));
  // A missing number prints as 0.00, while the missing texts around it print as a dash.
  EXPECT_EQ(book->text("O9"), QStringLiteral("0.00"));
  EXPECT_EQ(book->text("Q9"), QStringLiteral("-"));
  EXPECT_EQ(book->text("R9"), QStringLiteral("-"));
  EXPECT_EQ(book->text("S9"), QStringLiteral("-"));
  EXPECT_EQ(book->text("E10"), QStringLiteral("-"));  // a weigh type of no name
  // This row sends an empty car number, where S9's row sends none; both end as a dash.
  EXPECT_EQ(book->text("S10"), QStringLiteral("-"));
  EXPECT_EQ(book->text("K11"), QStringLiteral("1,234.50"));
  EXPECT_EQ(book->text("E12"), QStringLiteral("ชั่งจดมือ"));

  // The header row: text, height, fill, white bold font, borders, centred both ways.
  EXPECT_EQ(book->text("A6"), QStringLiteral("วันที่ชั่ง"));
  EXPECT_EQ(book->text("O6"), QStringLiteral("ราคา(บาท/หน่วย)"));
  EXPECT_EQ(book->text("S6"), QStringLiteral("รถ"));
  // The first, a middle and the last header cell stand for the whole row, so a style that stops
  // short of column S is noticed.
  for (const char* h : {"A6", "J6", "S6"}) {
    const Json& s = book->style(h);
    EXPECT_EQ(s["fill"], "FF324C7B") << h;
    EXPECT_EQ(s["color"], "FFFFFFFF") << h;
    EXPECT_TRUE(s["bold"].get<bool>()) << h;
    EXPECT_TRUE(s["border"].get<bool>()) << h;
    EXPECT_EQ(s["h"], "center") << h;
    EXPECT_EQ(s["v"], "center") << h;
  }
  // The reader's JSON keys the row heights by row number as text.
  EXPECT_EQ(book->book["heights"]["6"].get<double>(), 23.0);
  EXPECT_EQ(book->style("P9")["h"], "center");
  // The tolerance allows for the small difference between a width as set and as stored in the
  // file. A column with no width of its own reads as -1 and fails.
  for (const char* c : {"A", "C", "S"}) EXPECT_NEAR(book->width(c), 25.7, 0.5) << c;
  for (const char* c : {"D", "E"}) EXPECT_NEAR(book->width(c), 17.7, 0.5) << c;
}

// Five payments cover five type ids, both values of success and its absence, and a present, an
// empty and a multi-channel case. The header is in row 1 here, so the first payment is in row 2.
TEST_F(Workbooks, ThePaymentSheetMapsTypesListsCancelledPaymentsAndCutsItsNameTo31Characters) {
  std::vector<PaymentReportModel> payments;
  for (const char* p : {
           R"({"date":"2025-01-05T14:03:00","billCodes":["A1","A22"],"customerName":"มาลี","paymentTypeId":100,"payAmount":1234.5,"totalBillAmount":1234.5,"success":true,"multiChannel":false})",
           R"({"date":"2025-01-06T08:00:00","billCodes":["B1"],"paymentTypeId":4,"payAmount":12,"totalBillAmount":20,"success":false,"multiChannel":true})",
           R"({"date":"2025-01-06T09:30:00","paymentTypeId":1,"payAmount":5,"totalBillAmount":5})",
           R"({"date":"2025-01-06T09:31:00","paymentTypeId":3,"payAmount":5,"totalBillAmount":5,"success":true})",
           R"({"date":"2025-01-06T09:32:00","paymentTypeId":2,"payAmount":5,"totalBillAmount":5,"success":true})",
       })
    payments.push_back(PaymentReportModel::fromJson(json(p)));
  const QString title = QStringLiteral("รายงานการจ่ายเงิน 1 มกราคม 2568 - 2 มีนาคม 2568");
  // Guards the test itself: with a title of 31 characters or fewer the cut below would prove
  // nothing.
  ASSERT_GT(title.size(), 31);
  ASSERT_TRUE(writePaymentWorkbook(path("p.xlsx"), payments, title, &error)) << error.toStdString();
  const auto book = readXlsx(path("p.xlsx"));
  ASSERT_TRUE(book);
  // Spreadsheet programs accept at most 31 characters in a sheet name. The cut counts QString
  // characters; counted in UTF-8 bytes, where a Thai letter takes three, it would fall much
  // earlier.
  EXPECT_EQ(QString::fromStdString(book->sheet()), title.left(31));
  EXPECT_EQ(QString::fromStdString(book->sheet()).size(), 31);
  EXPECT_EQ(book->text("A1"), QStringLiteral("วันที่จ่าย"));
  EXPECT_EQ(book->text("H1"), QStringLiteral("สถานะ"));
  EXPECT_EQ(book->style("A1")["fill"], "FF324C7B");
  EXPECT_EQ(book->text("A2"), QStringLiteral("05/01/2568 14:03"));
  EXPECT_EQ(book->text("B2"), QStringLiteral("A1\nA22"));  // two codes, two lines of one cell
  // Without wrapping, a spreadsheet program shows the line break inside the cell as one run of
  // text.
  EXPECT_TRUE(book->style("B2")["wrap"].get<bool>());
  EXPECT_EQ(book->text("D2"), QStringLiteral("เงินสด"));
  EXPECT_EQ(book->text("E2"), QStringLiteral("1,234.50"));
  // multiChannel false shows as a dash, and true as "yes" in F3.
  EXPECT_EQ(book->text("F2"), QStringLiteral("-"));
  EXPECT_EQ(book->text("H2"), QStringLiteral("สำเร็จ"));
  EXPECT_EQ(book->text("C3"), QStringLiteral("-"));
  EXPECT_EQ(book->text("D3"), QStringLiteral("อื่นๆ"));
  EXPECT_EQ(book->text("E3"), QStringLiteral("12.00"));  // a cancelled payment keeps its amount
  EXPECT_EQ(book->text("F3"), QStringLiteral("ใช่"));
  EXPECT_EQ(book->text("G3"), QStringLiteral("20.00"));
  EXPECT_EQ(book->text("H3"), QStringLiteral("ยกเลิก"));
  EXPECT_EQ(book->text("D4"), QStringLiteral("Kestrel Pay"));
  // This payment has no success member at all, and absence counts as cancelled, just like false in
  // H3.
  EXPECT_EQ(book->text("H4"), QStringLiteral("ยกเลิก"));
  EXPECT_EQ(book->text("D5"), QStringLiteral("โอน"));
  // Type ids 2 and 100 both read as cash: this is id 2, and D2 was id 100.
  EXPECT_EQ(book->text("D6"), QStringLiteral("เงินสด"));
  EXPECT_EQ(book->style("E2")["h"], "right");
  EXPECT_EQ(book->style("G2")["h"], "right");
  EXPECT_EQ(book->style("A2")["h"], "center");
  EXPECT_EQ(book->style("A2")["v"], "center");
  // Fitted: "05/01/2568 14:03" is 16 characters; a code column as wide as its longest line, not both.
  EXPECT_GT(book->width("A"), 17.0);
  EXPECT_LT(book->width("A"), 20.0);
  EXPECT_LT(book->width("B"), 12.0);
}

// The first product carries a server value that disagrees with price times volume, so the test can
// tell which of the two is written. The second leaves most members out to show the defaults.
TEST_F(Workbooks, TheInventorySheetComputesTheValueOnTheClient) {
  const InventoryResponse stock = InventoryResponse::fromJson(json(R"({"totalVolume":120,"productList":[
      {"productName":"ทองแดง","currentPrice":12.5,"currentVolume":4,"value":999,"packCount":3,"totalPackVolume":7.6,"subVolume":1.25},
      {"productName":"เหล็ก","categories":"โลหะ","currentPrice":2.675,"currentVolume":1}]})"));
  // The totals come from the response and the table rows from the list passed beside it, so the
  // two are separate arguments.
  ASSERT_TRUE(writeInventoryWorkbook(path("i.xlsx"), &stock, *stock.productList, QStringLiteral("5 มกราคม 2568"), &error))
      << error.toStdString();
  const auto book = readXlsx(path("i.xlsx"));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheet(), "รายงานคลังสินค้า");
  EXPECT_TRUE(book->merged("A1:B1"));
  EXPECT_EQ(book->text("A1"), QStringLiteral("ข้อมูลคลังสินค้า ณ วันที่ 5 มกราคม 2568"));
  EXPECT_EQ(book->text("A2"), QStringLiteral("ปริมาณสินค้าทั้งหมดในคลัง"));
  EXPECT_EQ(book->text("B2"), QStringLiteral("120.00"));
  // The response holds only totalVolume; the total it lacks prints as 0.00.
  EXPECT_EQ(book->text("B3"), QStringLiteral("0.00"));
  EXPECT_EQ(book->style("B2")["h"], "right");
  EXPECT_EQ(book->text("H5"), QStringLiteral("มูลค่าปัจจุบัน"));
  EXPECT_EQ(book->style("C5")["fill"], "FF324C7B");
  EXPECT_EQ(book->text("A6"), QStringLiteral("ทองแดง"));
  EXPECT_EQ(book->text("B6"), QStringLiteral("-"));
  EXPECT_EQ(book->text("C6"), QStringLiteral("4.00"));
  EXPECT_EQ(book->text("D6"), QStringLiteral("1.25"));
  // The 7.6 is rounded to a whole number in this column, while the neighbouring columns keep two
  // decimals.
  EXPECT_EQ(book->text("E6"), QStringLiteral("8"));
  EXPECT_EQ(book->text("F6"), QStringLiteral("3.00"));
  EXPECT_EQ(book->text("G6"), QStringLiteral("12.50"));
  EXPECT_EQ(book->text("H6"), QStringLiteral("50.00"));  // 12.5 × 4, not the server's 999
  EXPECT_EQ(book->text("H7"), QStringLiteral("2.67"));   // 2.675 as stored lies below the half
  EXPECT_EQ(book->text("F7"), QStringLiteral("0.00"));
  EXPECT_EQ(book->style("A6")["h"], "center");
  EXPECT_EQ(book->style("H6")["h"], "right");
  EXPECT_EQ(book->style("C6")["v"], "center");
  EXPECT_NEAR(book->width("A"), 40.7, 0.5);
  EXPECT_NEAR(book->width("H"), 20.7, 0.5);
}

// The four customers between them cover both kinds and no kind, two named grades, an unknown grade
// and no grade, and flags that are set or absent. The header is in row 3, so the first customer is
// in row 4.
TEST_F(Workbooks, TheCustomerSheetNamesGradesKindsAndFlags) {
  const CustomerItemResponse list = CustomerItemResponse::fromJson(json(R"([
      {"name":"สมศักดิ์","type":"ORDIRADY","isCustomer":true,"bankName":"  "},
      {"name":"บริษัท ก","type":"JURISTIC","grade":"VIP","isBuyer":true,"isSupplier":true,"appUserName":"kor","tel":"021","tax":"0105","address":"1 ถนน"},
      {"name":"มาลี","grade":"RECURRING","bankNumber":"123"},
      {"name":"ใหม่","grade":"GOLD"}])"));
  EXPECT_FALSE(list.list[0].isBankActive);  // a blank bank name is no bank
  // A bank number alone is enough to make the bank active, with no bank name given.
  EXPECT_TRUE(list.list[2].isBankActive);
  ASSERT_TRUE(writeCustomerWorkbook(path("c.xlsx"), list.list, QStringLiteral("5 มกราคม 2568"), &error)) << error.toStdString();
  const auto book = readXlsx(path("c.xlsx"));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheet(), "รายชื่อลูกค้า");
  EXPECT_TRUE(book->merged("A1:B1"));
  EXPECT_EQ(book->text("A1"), QStringLiteral("ข้อมูลรายชื่อลูกค้า ณ วันที่ 5 มกราคม 2568"));
  // Row 2 stays empty between the merged title and the header.
  EXPECT_FALSE(book->has("A2"));
  EXPECT_EQ(book->text("B3"), QStringLiteral("ชื่อผู้ใช้งาน Moravel"));
  EXPECT_EQ(book->style("J3")["fill"], "FF324C7B");
  EXPECT_EQ(book->text("A4"), QStringLiteral("สมศักดิ์"));
  EXPECT_EQ(book->text("B4"), QStringLiteral("-"));
  EXPECT_EQ(book->text("F4"), QStringLiteral("ลูกค้าทั่วไป"));  // no grade
  EXPECT_EQ(book->text("G4"), QStringLiteral("บุคคลธรรมดา"));
  EXPECT_EQ(book->text("H4"), QStringLiteral("yes"));
  // Absent flags read as "no" rather than as the dash that absent texts get.
  EXPECT_EQ(book->text("I4"), QStringLiteral("no"));  // isBuyer absent
  EXPECT_EQ(book->text("J4"), QStringLiteral("no"));
  EXPECT_EQ(book->text("B5"), QStringLiteral("kor"));
  EXPECT_EQ(book->text("D5"), QStringLiteral("0105"));
  EXPECT_EQ(book->text("F5"), QStringLiteral("ลูกค้าพิเศษ"));
  EXPECT_EQ(book->text("G5"), QStringLiteral("นิติบุคคล"));
  EXPECT_EQ(book->text("I5"), QStringLiteral("yes"));
  EXPECT_EQ(book->text("F6"), QStringLiteral("ลูกค้าประจำ"));
  EXPECT_EQ(book->text("G6"), QStringLiteral("-"));   // no kind
  EXPECT_EQ(book->text("F7"), QStringLiteral("ลูกค้าทั่วไป"));  // a grade of no name
  // Alignment goes by column here: D is set to the left while its neighbour E is centred.
  EXPECT_EQ(book->style("D5")["h"], "left");
  EXPECT_EQ(book->style("E5")["h"], "center");
  EXPECT_NEAR(book->width("A"), 40.7, 0.5);
  EXPECT_NEAR(book->width("D"), 50.7, 0.5);
  EXPECT_NEAR(book->width("G"), 16.7, 0.5);
  EXPECT_NEAR(book->width("J"), 20.7, 0.5);
}

// The rows are the valid ones used above, so only the path can cause the failure: its folders do
// not exist and the writer does not create them. The caller must get both false and a message.
TEST_F(Workbooks, AFileThatCannotBeMadeIsAFailureNotAnEmptySuccess) {
  const auto rows = weighingRows(kBillLines);
  EXPECT_FALSE(writeWeighingWorkbook(dir.filePath(QStringLiteral("missing/folder/w.xlsx")), rows, QString(), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace vantora::test
