// The report download screen over the real service and the simulator: the range rule counted by dates
// (whatever the zone), the boxes each kind shows, the submit colour and its message, the file names, the
// files copied into the Downloads folder (read back by a standard reader), and every failure of a data
// call ending as the no-data notice with no file and no session dialog.
#include "app/modules/advance_download/controllers/advance_download_controller.h"

#include "app/core/json.h"
#include "app/core/number_format.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/advance_download/services/advance_download_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/advance_download/xlsx_read.h"
#include "app/shared/pdf/pdf_images.h"
#include "app/shared/pdf/pdf_read.h"
#include "app/shared/utils/desktop_platform.h"
#include "support/controller_run.h"
#include "support/fake_shop_session.h"
#include "support/simulator_controller_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>

namespace vantora::test {
namespace {

using sim::Fault;
using Kind = DownloadReportType;

// The paths serve both as the keys for reading the simulator's journal and, in the tap test, as
// the target of a fault. They have to equal the request path exactly, without the query, since the
// query is checked apart from it through the journal entry.
const QString kRows = QStringLiteral("/kivra/weighing/getAllTransactionKIVRA");
const QString kPayments = QStringLiteral("/kivra/weighing/getAllTransactionPaymentByDateOnKIVRA");
const QString kStock = QStringLiteral("/kivra/inventory/kivra");
const QString kCustomers = QStringLiteral("/kivra/customer/getAllCustomerKIVRA");

// Stands in for the desktop so that a test owns the folder the exports land in and no program is
// launched. It records the commands it is asked to start, which lets a test count how often a
// saved file was shown.
class FolderDesktop final : public DesktopPlatform {
 public:
  explicit FolderDesktop(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override {
    // mkpath also succeeds when the folder already exists, so repeated exports go to the same
    // place. A folder that cannot be made gives nullopt, which is how the save-failed test gets
    // its failure.
    if (!QDir().mkpath(folder_)) return std::nullopt;
    return folder_;
  }
  bool startDetached(const QString& program, const QStringList& arguments) override {
    // The program and its arguments are joined with spaces into one entry, so the size of the list
    // equals the number of launches. Returning true reports a successful start although nothing
    // runs.
    started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    return true;
  }
  // Gives the same launcher path whatever name is asked for, so the outcome does not depend on
  // what is installed on the machine running the tests.
  QString findExecutable(const QString&) override { return QStringLiteral("/usr/bin/xdg-open"); }
  QStringList started;

 private:
  QString folder_;
};

// The time zone of the process for one case; the previous one comes back after it.
class ScopedZone {
 public:
  // The old value is read in the initialiser list, before the body overwrites it. Whether the
  // variable was set is kept apart from its text, because qgetenv gives an empty array both for an
  // unset variable and for an empty one.
  explicit ScopedZone(const char* zone) : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    // The C library keeps its own copy of the zone rules; tzset makes it read TZ again. Without
    // this call a change of the variable could go unnoticed by local time conversions made later
    // in the process.
    tzset();
  }
  ~ScopedZone() {
    // A variable that was unset before is removed again instead of being left as an empty text,
    // which the C library treats differently from a missing one.
    if (had_) qputenv("TZ", previous_); else qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray previous_;
  bool had_;
};

// Joins the real service, the fake shop and a temporary Downloads folder into one screen. The
// order for a test is to adjust the shop and seed rows, call open(), choose a kind and a range,
// then run submit() and look at files(), the notices and the simulator's journal.
class DownloadTest : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    // An ASSERT, because without a usable temporary folder the checks on the written files would
    // mean nothing. It comes before the desktop is installed, so nothing is exported to a folder
    // that was not made.
    ASSERT_TRUE(downloads.isValid());
    DesktopPlatform::install(&desktop);
    ApiClient::instance().setBranchId(1);  // as the home sets it for the signed-in branch
    Branch main;
    main.id = 1;
    main.name = QStringLiteral("สาขาหลัก");
    Branch other;
    other.id = 2;
    other.name = QStringLiteral("สาขาสอง");
    // The signed-in branch is also the first of the two offered. The forecast box is later
    // expected to start on it, and the second one gives the tests a choice that differs from the
    // API client's branch id of 1.
    shop.branch = main;
    shop.branches = {main, other};
  }
  // Undoes SetUp in reverse. The controller is closed and destroyed first, while the service, the
  // dialogs and the simulator it uses still exist; the global desktop pointer and branch id are
  // cleared next so that they do not leak into another test; the base fixture goes last.
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    DesktopPlatform::install(nullptr);
    ApiClient::instance().unsetBranchId();
    SimulatorControllerFixture::TearDown();
  }
  AdvanceDownloadController& open() {
    // The fake shop is passed twice because it fills two of the service roles. The aggregate is
    // filled by position, so the order here has to follow the declaration of Services. The
    // reference returned stays valid until the next open() or TearDown.
    controller = std::make_unique<AdvanceDownloadController>(AdvanceDownloadController::Services{service, shop, dialogs, shop, products});
    LifecycleAccess::start(*controller);
    return *controller;
  }
  // Sorted by name, which makes the comparisons with literal lists repeatable. Plain character
  // order applies: a name continuing with a space comes before one continuing with a dot, so "x
  // (1).xlsx" precedes "x.xlsx".
  QStringList files() const { return QDir(downloads.path()).entryList(QDir::Files, QDir::Name); }
  void seed(const char* kind, const char* day, const char* body) {
    // Rows are stored under account 1 with a kind, an ISO day and the raw JSON the simulator is to
    // answer with. The values are bound as parameters, so quotes inside the JSON need no escaping.
    sim().storage().execute("INSERT INTO sim_report_rows (account_id, kind, day, body) VALUES (1, ?, ?, ?)", {kind, day, body});
  }
  // Builds what the range picker hands back: two ISO date texts under "start" and "end". The
  // controller has to parse them itself, which keeps that step inside the test.
  QVariantMap answerRange(const char* start, const char* end) {
    return {{QStringLiteral("start"), QString::fromLatin1(start)}, {QStringLiteral("end"), QString::fromLatin1(end)}};
  }
  QStringList noticeTexts() const { return dialogs.notices(); }

  AdvanceDownloadService service{tokens, ApiClient::instance()};
  ProductService products{tokens, ApiClient::instance()};
  FakeShopSession shop;
  QTemporaryDir downloads;
  // Built from downloads.path(), so it has to stay declared below the temporary folder: members
  // are initialised in order of declaration, whatever the order of use.
  FolderDesktop desktop{downloads.path()};
  std::unique_ptr<AdvanceDownloadController> controller;
};

// ---- the range, counted by dates ----------------------------------------------------------------------

struct RangeCase {
  const char* name;
  const char* zone;
  const char* start;
  const char* end;
  bool accepted;
};

// Runs the same check under several zones. The rule counts calendar dates with both ends included,
// so 61 dates are two dates lying 60 days apart, which is the number the message names.
class RangeRule : public DownloadTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeRule, AtMost61CalendarDaysWhateverTheZoneAndItsClockChanges) {
  const RangeCase& c = GetParam();
  // Set before the controller exists, so everything it works out from local time already sees the
  // zone of the case. The previous zone returns when the test body ends, before TearDown.
  const ScopedZone zone(c.zone);
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายการชั่ง (.xls)"));
  // The answers are prepared before pickDateRange() runs, since the picker, and for a refused
  // range the message after it, is opened inside that task.
  dialogs.answer(QStringLiteral("DateRangePicker"), answerRange(c.start, c.end));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  runTask(d, d.pickDateRange());
  const QDate start = QDate::fromString(QString::fromLatin1(c.start), Qt::ISODate);
  const QDate end = QDate::fromString(QString::fromLatin1(c.end), Qt::ISODate);
  if (c.accepted) {
    EXPECT_EQ(d.startDate(), start);
    EXPECT_EQ(d.endDate(), end);
    EXPECT_EQ(d.dateRangeText(), AdvanceDownloadController::formatThaiDate(start) + QStringLiteral(" - ") +
                                     AdvanceDownloadController::formatThaiDate(end));
    EXPECT_TRUE(messages().isEmpty());
  } else {
    // A refused range must leave both the state and the screen usable: the start is still the
    // fixture's today, not the picked date and not an empty one.
    EXPECT_EQ(d.startDate(), QDate(2026, 1, 15)) << "the range stays as it was";
    ASSERT_EQ(messages(), QStringList{QStringLiteral("สามารถเลือกได้ไม่เกิน 60 วันเท่านั้น")});
    EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("ช่วงวันที่เกินกำหนด"));
  }
  // The bar judges the same range the same way, should one be set otherwise.
  d.setRange(start, end);
  EXPECT_EQ(d.canSubmit(), c.accepted);
  EXPECT_EQ(d.getSubmitButtonColor() == QColor(0x32, 0x4C, 0x7B), c.accepted);
}

// Worked by dates: 1 January to 2 March 2025 is 31 + 28 + 2 = 61, accepted, and one day more is
// 62. 1 September to 1 November is 30 + 31 + 1 = 62, but with the lost hour only 1463 hours lie
// between the midnights; whole 24-hour days would give 60 and let it through. 10 March to 10 May
// is 22 + 30 + 10 = 62, with an hour gained instead.
INSTANTIATE_TEST_SUITE_P(
    Zones, RangeRule,
    ::testing::Values(RangeCase{"utc_61_days", "UTC", "2025-01-01", "2025-03-02", true},
                      RangeCase{"utc_62_days", "UTC", "2025-01-01", "2025-03-03", false},
                      RangeCase{"auckland_61_days", "Pacific/Auckland", "2025-01-01", "2025-03-02", true},
                      RangeCase{"auckland_62_days", "Pacific/Auckland", "2025-01-01", "2025-03-03", false},
                      // The clocks go forward on 28 September: an hour short of 61 whole days is still 62 dates.
                      RangeCase{"auckland_over_the_spring_change", "Pacific/Auckland", "2025-09-01", "2025-11-01", false},
                      RangeCase{"auckland_61_days_over_the_change", "Pacific/Auckland", "2025-09-01", "2025-10-31", true},
                      RangeCase{"auckland_autumn_change", "Pacific/Auckland", "2025-03-10", "2025-05-10", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the boxes and the bar ------------------------------------------------------------------------------

TEST_F(DownloadTest, StartsOnTodayAndAsksForAKindBeforeAnything) {
  AdvanceDownloadController& d = open();
  EXPECT_EQ(d.startDate(), QDate(2026, 1, 15));
  EXPECT_EQ(d.endDate(), QDate(2026, 1, 15));
  // The year is written in the Buddhist era, 543 more than the Gregorian one: 2026 becomes 2569.
  // The range text repeats the date even when both ends are the same day.
  EXPECT_EQ(d.dateRangeText(), QStringLiteral("15 มกราคม 2569 - 15 มกราคม 2569"));
  EXPECT_EQ(d.dateText(), QStringLiteral("15 มกราคม 2569"));
  EXPECT_EQ(d.reportLabels(), (QStringList{QStringLiteral("รายการชั่ง (.xls)"), QStringLiteral("รายการจ่ายเงิน (.xls)"),
                                           QStringLiteral("คลังสินค้าปัจจุบัน (.xls)"), QStringLiteral("รายชื่อลูกค้า (.xls)"),
                                           QStringLiteral("รายงานซื้อ/ขาย (.pdf)"), QStringLiteral("รายงานเปรียบเทียบซื้อ-ขาย (.pdf)"),
                                           QStringLiteral("รายงานสมุดบัญชีค้าของเก่า (.pdf)"), QStringLiteral("รายงานภาพรวม (.pdf)"),
                                           QStringLiteral("รายงานยอดเงินประจำวัน (.pdf)")}));
  // The one-day range is valid from the start, so it is the missing kind alone that keeps the bar
  // grey.
  EXPECT_FALSE(d.canSubmit());
  EXPECT_EQ(d.getSubmitButtonColor(), QColor(0x9E, 0x9E, 0x9E));
  dialogs.answer(QStringLiteral("Message"), QVariant());
  // The grey bar still reacts to a tap: submit() checks the same conditions and explains the
  // refusal in a message, returning before a request is made.
  runTask(d, d.submit());
  ASSERT_EQ(messages(), QStringList{QStringLiteral("กรุณาเลือกประเภทเอกสารและช่วงวันที่ให้ถูกต้อง")});
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("title")).toString(), QStringLiteral("ข้อมูลไม่ครบ"));
  EXPECT_TRUE(sim().journal().isEmpty()) << "nothing is sent";
  // An unknown label changes nothing.
  d.selectReportType(QStringLiteral("รายงานอื่น"));
  // The label is looked up among the known ones, and a miss leaves the selection empty instead of
  // falling back to some default kind.
  EXPECT_FALSE(d.selectedReportType().has_value());
}

// The four flags are filled by position in the table below: date range, single date, zero-item
// option, profit mode. Swapping two fields here would change the meaning of the rows without a
// compile error.
struct BoxCase {
  const char* name;
  Kind kind;
  bool range, date, zero, profit;
};

// A kind may show none of the boxes, as the customer list does, and still be ready to send,
// because the dates have defaults.
class Boxes : public DownloadTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(Boxes, EachKindShowsItsOwnBoxesAndTheDefaultRangeMaySendAtOnce) {
  const BoxCase& c = GetParam();
  AdvanceDownloadController& d = open();
  d.selectReportKind(c.kind);
  EXPECT_EQ(d.showsDateRange(), c.range);
  EXPECT_EQ(d.showsDate(), c.date);
  EXPECT_EQ(d.showsZeroItemOption(), c.zero);
  EXPECT_EQ(d.showsProfitMode(), c.profit);
  EXPECT_FALSE(d.showsForecastBranch());
  EXPECT_TRUE(d.canSubmit());
  // The forecast branch depends on two choices, a kind with a profit mode and the forecast mode
  // itself. Going back to the profit of the day hides the box again, so its visibility follows the
  // current mode and not the branch chosen earlier.
  if (c.profit) {
    d.selectProfitMode(QStringLiteral("กำไรคาดการณ์"));
    EXPECT_TRUE(d.showsForecastBranch());
    EXPECT_EQ(d.branchOptionNames(), (QStringList{QStringLiteral("สาขาหลัก"), QStringLiteral("สาขาสอง")}));
    EXPECT_EQ(d.selectedForecastBranchName(), QStringLiteral("สาขาหลัก"));
    // The box works with names while the controller keeps the branch itself, so the name has to
    // lead back to id 2. That id is what the forecast report later sends.
    d.selectForecastBranch(QStringLiteral("สาขาสอง"));
    EXPECT_EQ(d.selectedForecastBranch()->id, 2);
    d.selectZeroItemOption(QStringLiteral("ไม่"));
    EXPECT_EQ(d.currentPdfOptions().zeroItemOption, ReportZeroItemOption::skip);
    EXPECT_EQ(d.currentPdfOptions().profitMode, ReportProfitMode::forecast);
    d.selectProfitMode(QStringLiteral("กำไรในวัน"));
    EXPECT_FALSE(d.showsForecastBranch());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Boxes,
                         ::testing::Values(BoxCase{"weighing", Kind::weighing, true, false, false, false},
                                           BoxCase{"inventory", Kind::inventory, false, true, false, false},
                                           BoxCase{"customer", Kind::customer, false, false, false, false},
                                           BoxCase{"trade", Kind::trade, true, false, true, false},
                                           BoxCase{"compare", Kind::compareTrading, true, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// fileNameOf() is static and works from its arguments alone, so no screen is opened. The
// spreadsheet names spell dates out with the Buddhist year, the PDF names use day, month and two
// digits of the Gregorian year: 5 January 2025 is 2568 in the first and 050125 in the second. The
// customer list carries no date.
TEST(DownloadFileNames, EachKindNamesItsFileWithItsDates) {
  const QDate s(2025, 1, 5), e(2025, 1, 6);
  const QString day = QStringLiteral("5 มกราคม 2568");
  const std::pair<Kind, const char*> cases[] = {
      {Kind::weighing, "รายงานการชั่ง_5 มกราคม 2568_ถึง_6 มกราคม 2568.xlsx"},
      {Kind::payment, "รายงานการจ่ายเงิน 5 มกราคม 2568 - 6 มกราคม 2568.xlsx"},
      {Kind::inventory, "รายงานคลังสินค้า_5 มกราคม 2568.xlsx"},
      {Kind::customer, "รายชื่อลูกค้า.xlsx"},
      {Kind::trade, "รายงานซื้อขาย_050125_060125.pdf"},
      {Kind::compareTrading, "รายงานเปรียบเทียบซื้อขาย_050125_060125.pdf"},
      {Kind::seller, "รายงานสมุดบัญชีค้าของเก่า_050125_060125.pdf"},
      {Kind::wasteBank, "รายงานภาพรวม_050125_060125.pdf"},
      {Kind::dailyPayment, "รายงานยอดเงินประจำวัน_050125_060125.pdf"},
  };
  for (const auto& [kind, name] : cases)
    EXPECT_EQ(AdvanceDownloadController::fileNameOf(kind, s, e, day), QString::fromUtf8(name)) << name;
}

// ---- the exports over HTTP ------------------------------------------------------------------------------

TEST_F(DownloadTest, TheCustomerListTwiceLeavesTwoFilesAndNeitherOverwritesTheOther) {
  // The same export runs twice on one screen without selecting again, so a finished run has to
  // leave the kind chosen and the overlay down. The second file finds its name taken and gets "
  // (1)" before the extension.
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายชื่อลูกค้า (.xls)"));
  runTask(d, d.submit());
  runTask(d, d.submit());
  EXPECT_FALSE(d.isLoading());
  ASSERT_EQ(files(), (QStringList{QStringLiteral("รายชื่อลูกค้า (1).xlsx"), QStringLiteral("รายชื่อลูกค้า.xlsx")}));
  EXPECT_EQ(desktop.started.size(), 2) << "the file manager shows each saved file";
  // Row 1 holds the title with its date and the customers start at row 4, so the rows looked at
  // below are the first, second and third customer.
  const auto book = readXlsx(QDir(downloads.path()).filePath(QStringLiteral("รายชื่อลูกค้า.xlsx")));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->text("A1"), QStringLiteral("ข้อมูลรายชื่อลูกค้า ณ วันที่ 15 มกราคม 2569"));
  EXPECT_EQ(book->text("A4"), QStringLiteral("นายสมศักดิ์ เก็บของ"));  // the simulator's first customer
  EXPECT_EQ(book->text("B5"), QStringLiteral("มาลี ขายดี"));             // its linked member's name
  EXPECT_EQ(book->text("F6"), QStringLiteral("ลูกค้าพิเศษ"));
  EXPECT_EQ(book->text("G6"), QStringLiteral("นิติบุคคล"));
  EXPECT_TRUE(noticeTexts().isEmpty());
  ASSERT_EQ(sim().journalFor(kCustomers).size(), 2);
  // Compared byte for byte with the stored token, so anything put before or after it in the header
  // would fail here.
  EXPECT_EQ(sim().journalFor(kCustomers).first().header("Authorization"), tokens.token->toUtf8());
}

TEST_F(DownloadTest, TheWeighingReportAsksForItsRowsLiterallyAndWritesThem) {
  seed("weighing", "2025-01-05", R"({"code":"A","branchName":"X","type":"BUY","amount":12,"netWeight":3,"materialName":"ทองแดง"})");
  seed("weighing", "2025-01-06", R"({"code":"A","branchName":"Y","type":"SELL","amount":5,"netWeight":1})");
  // Lies outside the range asked for below. It would show up as a third row and a third branch
  // name if the dates were not sent or not respected.
  seed("weighing", "2025-03-01", R"({"code":"Z","branchName":"Z"})");
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายการชั่ง (.xls)"));
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 6));
  runTask(d, d.submit());
  const auto asked = sim().journalFor(kRows);
  ASSERT_EQ(asked.size(), 1);
  QStringList query;
  // The query is rebuilt from the received pairs in their order, so the comparison covers the
  // names, the values, the order and the absence of further parameters in one go.
  for (const auto& [key, value] : asked.first().query) query << key + QLatin1Char('=') + value;
  EXPECT_EQ(query.join(QLatin1Char('&')), QStringLiteral("size=10000&dateFrom=2025-01-05&dateTo=2025-01-06&isActive=true&success=true"));
  EXPECT_EQ(d.weighingReportList().size(), 2u);
  const QString name = QStringLiteral("รายงานการชั่ง_5 มกราคม 2568_ถึง_6 มกราคม 2568.xlsx");
  ASSERT_EQ(files(), QStringList{name});
  const auto book = readXlsx(QDir(downloads.path()).filePath(name));
  ASSERT_TRUE(book);
  // The heading gives both ends of the range at 00:00, with an unpadded day, a two-digit month and
  // the Buddhist year. The line under it joins the branch names found in the rows.
  EXPECT_EQ(book->text("B1"), QStringLiteral("5/01/2568 00:00 - 6/01/2568 00:00"));
  EXPECT_EQ(book->text("B2"), QStringLiteral("X, Y"));
  EXPECT_EQ(book->text("F8"), QStringLiteral("2"));
  EXPECT_EQ(book->text("I7"), QStringLiteral("ทองแดง"));
  // The data begins at row 7, so two rows fill 7 and 8, and row 9 has to be empty. This catches
  // both an extra row and the one seeded outside the range.
  EXPECT_FALSE(book->has("A9"));
}

TEST_F(DownloadTest, ThePaymentAndStockReportsComeFromTheirCalls) {
  seed("payment", "2025-01-05",
       R"({"date":"2025-01-05T10:00:00","billCodes":["A","B"],"paymentTypeId":100,"payAmount":1234.5,"totalBillAmount":1234.5,"success":true})");
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายการจ่ายเงิน (.xls)"));
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 5));
  runTask(d, d.submit());
  // A second kind is exported from the same screen, so what the payment run left behind must not
  // disturb the stock run.
  d.selectReportType(QStringLiteral("คลังสินค้าปัจจุบัน (.xls)"));
  runTask(d, d.submit());
  const QString payments = QStringLiteral("รายงานการจ่ายเงิน 5 มกราคม 2568 - 5 มกราคม 2568.xlsx");
  // The stock file carries today's date although the range was moved to January 2025: this kind
  // follows the single date box and ignores the range.
  const QString stock = QStringLiteral("รายงานคลังสินค้า_15 มกราคม 2569.xlsx");
  ASSERT_EQ(files(), (QStringList{payments, stock})) << files().join(QLatin1Char('|')).toStdString();
  const auto p = readXlsx(QDir(downloads.path()).filePath(payments));
  ASSERT_TRUE(p);
  // Several bill codes share one cell, parted by line breaks. The payment type arrives as a
  // number, here 100, and has to be written as its Thai name.
  EXPECT_EQ(p->text("B2"), QStringLiteral("A\nB"));
  EXPECT_EQ(p->text("D2"), QStringLiteral("เงินสด"));
  EXPECT_EQ(p->text("E2"), QStringLiteral("1,234.50"));
  const auto s = readXlsx(QDir(downloads.path()).filePath(stock));
  ASSERT_TRUE(s);
  ASSERT_TRUE(d.inventoryResponse().has_value());
  // The expected cells are computed from the answer the controller kept, so the test does not
  // depend on which stock the simulator starts with. Row 6 is the first product, and column H is
  // its volume times its price, multiplied before the rounding to two decimals.
  const auto& first = d.inventoryResponse()->productList->front();
  EXPECT_EQ(s->text("A6"), *first.productName);
  EXPECT_EQ(s->text("C6"), formatNumber(*first.currentVolume, NumberPattern::Grouped2));
  EXPECT_EQ(s->text("H6"), formatNumber(*first.currentVolume * *first.currentPrice, NumberPattern::Grouped2));
  EXPECT_EQ(sim().journalFor(kStock).first().header("branchId"), QByteArray("1"));
}

TEST_F(DownloadTest, APaymentWithoutItsAmountMakesTheWholeAnswerUnreadable) {
  // The first row is complete and the second lacks payAmount. Both are needed: a reader that
  // skipped bad rows would still write a file with the first one, while the list has to stay empty
  // as a whole.
  seed("payment", "2025-01-05", R"({"date":"2025-01-05T10:00:00","payAmount":1,"totalBillAmount":1})");
  seed("payment", "2025-01-05", R"({"date":"2025-01-05T11:00:00","totalBillAmount":1})");
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายการจ่ายเงิน (.xls)"));
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 5));
  runTask(d, d.submit());
  EXPECT_TRUE(d.paymentReportList().empty());
  EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("ไม่พบข้อมูล\nกรุณาลองใหม่อีกครั้ง")});
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(DownloadTest, ADayWithoutRowsShowsNoDataAndWritesNoFile) {
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายการชั่ง (.xls)"));
  d.setRange(QDate(2024, 6, 1), QDate(2024, 6, 2));
  runTask(d, d.submit());
  EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("ไม่พบข้อมูล\nกรุณาลองใหม่อีกครั้ง")});
  EXPECT_TRUE(files().isEmpty());
  // An empty answer is told through a passing notice and not through a dialog, so the user has
  // nothing to close.
  EXPECT_TRUE(dialogs.opened().empty());
}

TEST_F(DownloadTest, AFolderThatCannotBeWrittenEndsInSaveFailed) {
  // /proc is kept by the Linux kernel and takes no new folders, not even from root, so mkpath
  // fails there whatever rights the tests run with. The desktop then has no Downloads folder to
  // give.
  FolderDesktop nowhere(QStringLiteral("/proc/no-downloads-here"));
  DesktopPlatform::install(&nowhere);
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายชื่อลูกค้า (.xls)"));
  runTask(d, d.submit());
  EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("บันทึกล้มเหลว\nไม่สามารถสร้างไฟล์ได้")});
  EXPECT_FALSE(d.isLoading());
  // The fixture's desktop has to come back before the local one goes out of scope, or the global
  // pointer would refer to a destroyed object until TearDown. The checks above are EXPECTs so that
  // a failing one does not jump over this line.
  DesktopPlatform::install(&desktop);
}

TEST_F(DownloadTest, TapsWhileTheOverlayShowsDoNothing) {
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายชื่อลูกค้า (.xls)"));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = kCustomers;
  slow.ms = 300;
  sim().addFault(slow);
  // RunningTask starts the submit without waiting for it, which leaves room for a second tap.
  // Waiting for isLoading() makes sure that tap falls inside the first run and not ahead of it.
  RunningTask<> first(d, d.submit());
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.isLoading(); }, 5000));
  runTask(d, d.submit());  // ignored at once
  first.wait();
  // One request and one file together show that the second tap was dropped and not queued: a
  // queued one would have left a numbered copy.
  EXPECT_EQ(sim().journalFor(kCustomers).size(), 1);
  EXPECT_EQ(files().size(), 1);
}

// ---- the PDF reports --------------------------------------------------------------------------------

class PdfDownloadTest : public DownloadTest {
 protected:
  void SetUp() override {
    // Has to run first, because it sets the branch that is dereferenced on the next line.
    DownloadTest::SetUp();
    shop.branch->billName = QStringLiteral("ร้านทดสอบ");
    // Points the logo at the simulator, so its journal shows whether the picture was asked for and
    // with which headers.
    shop.branch->logo = url(kLogo).toString();
    Product copper;
    copper.name = QStringLiteral("ทองแดง");
    copper.categories = QStringLiteral("โลหะ");
    shop.bookmarked = {copper};
    // Both rows name the same material and category as the bookmarked product, so the report can
    // put them on one line: 10 + 30 = 40 in weight and 50 + 90 = 140 in money.
    seed("weighing", "2025-01-05", R"({"type":"BUY","categoryName":"โลหะ","materialName":"ทองแดง","netWeight":10,"amount":50})");
    seed("weighing", "2025-01-05", R"({"type":"BUY","categoryName":"โลหะ","materialName":"ทองแดง","netWeight":30,"amount":90})");
  }
  QString pdfPath(const QString& name) const { return QDir(downloads.path()).filePath(name); }
  static inline const QString kLogo = QStringLiteral("/files/branch-logo/1");
};

TEST_F(PdfDownloadTest, TheTradeReportIsWrittenFromTheRowsOfTheRangeWithTheShopsLogo) {
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายงานซื้อ/ขาย (.pdf)"));
  EXPECT_TRUE(d.showsZeroItemOption());
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 5));
  runTask(d, d.submit());
  EXPECT_FALSE(d.isLoading());
  const QString name = QStringLiteral("รายงานซื้อขาย_050125_050125.pdf");
  ASSERT_EQ(files(), QStringList{name});
  const PdfText text = squeezed(pdfText(pdfPath(name)));
  // Weight, average price and amount of the two rows together. The price is 140 / 40 = 3.50,
  // weighted by the quantity; the plain mean of the two row prices, 5 and 3, would give 4.00.
  EXPECT_TRUE(text.contains(QStringLiteral("ทองแดง 40.00 3.50 140.00"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("ร้านทดสอบ")));
  // The line break right after the date is part of the check: a one-day range prints a single
  // date, and a second date following it would break the match.
  EXPECT_TRUE(text.contains(QStringLiteral("ประจำวันที่ 5 มกราคม 2568\n")));
  EXPECT_EQ(desktop.started.size(), 1);
  // The logo came from its host by a plain GET: no API header goes with it.
  const auto logo = sim().journalFor(kLogo);
  ASSERT_EQ(logo.size(), 1);
  EXPECT_TRUE(logo.first().header("Authorization").isEmpty());
  EXPECT_TRUE(logo.first().header("branchId").isEmpty());
  // The counterpart of the two empty headers: the data call in the same run does carry the token,
  // so it is missing from the picture request because of how that request is made, not because the
  // session has none.
  EXPECT_EQ(sim().journalFor(kRows).first().header("Authorization"), tokens.token->toUtf8());
  EXPECT_TRUE(noticeTexts().isEmpty());
}

TEST_F(PdfDownloadTest, ALogoHostThatNeverAnswersDelaysTheFileByTenSecondsAndNoMore) {
  Fault hang;
  hang.kind = Fault::Kind::Delay;
  hang.path = kLogo;
  // Ten minutes, far beyond the bound under test, so the run can only end through the bound and
  // not through a late answer.
  hang.ms = 600000;
  sim().addFault(hang);
  AdvanceDownloadController& d = open();
  d.selectReportKind(Kind::trade);
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 5));
  RunningTask<> run(d, d.submit());
  // The test clock may move only after the logo request has reached the simulator. Advanced
  // earlier, the time could pass before the wait for the picture had begun, and the run would then
  // hang.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(kLogo).isEmpty(); }, 10000));
  QTest::qWait(50);
  EXPECT_TRUE(d.isLoading()) << "the overlay shows while the logo is awaited";
  EXPECT_TRUE(files().isEmpty());
  // 9000 ms stays below the bound and the further 1001 ms brings the total to 10001, one past ten
  // seconds. The short real waits let the event loop deliver what the clock has set off before the
  // folder is checked.
  clock->advance(9000);
  QTest::qWait(50);
  EXPECT_TRUE(files().isEmpty()) << "still within the bound";
  clock->advance(1001);
  run.wait();
  ASSERT_EQ(files(), QStringList{QStringLiteral("รายงานซื้อขาย_050125_050125.pdf")});
  EXPECT_FALSE(d.isLoading());
  // The file is complete except for the picture: the shop's name is text and does not depend on
  // the logo.
  EXPECT_TRUE(squeezed(pdfText(pdfPath(files().first()))).contains(QStringLiteral("ร้านทดสอบ")));
}

TEST_F(PdfDownloadTest, ABranchWithoutALogoAsksForNoneAndALogoOf404LeavesItOut) {
  // Two different cases on one screen: no address means no request at all, while an address
  // answering 404 is asked once and then left out. Both end in a file, and the second gets a
  // numbered name because the range is the same.
  shop.branch->logo = std::nullopt;
  AdvanceDownloadController& d = open();
  d.selectReportKind(Kind::trade);
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 5));
  runTask(d, d.submit());
  EXPECT_TRUE(sim().journalFor(kLogo).isEmpty());
  shop.branch->logo = url(QStringLiteral("/files/branch-logo/999")).toString();
  runTask(d, d.submit());
  EXPECT_EQ(sim().journalFor(QStringLiteral("/files/branch-logo/999")).size(), 1);
  EXPECT_EQ(files().size(), 2) << files().join(QLatin1Char('|')).toStdString();
}

TEST_F(PdfDownloadTest, TheForecastComparisonReadsTheChosenBranchsSellPrices) {
  Product copper;
  copper.name = QStringLiteral("ทองแดงเส้นใหญ่");
  copper.categories = QStringLiteral("โลหะ");
  shop.bookmarked = {copper};
  // Dated a day later than the rows of SetUp, so the range below leaves those out and the line
  // rests on this row alone.
  seed("weighing", "2025-01-06", R"({"type":"BUY","categoryName":"โลหะ","materialName":"ทองแดงเส้นใหญ่","netWeight":100,"amount":800})");
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายงานเปรียบเทียบซื้อ-ขาย (.pdf)"));
  d.selectProfitMode(QStringLiteral("กำไรคาดการณ์"));
  d.selectForecastBranch(QStringLiteral("สาขาสอง"));
  d.setRange(QDate(2025, 1, 6), QDate(2025, 1, 6));
  runTask(d, d.submit());
  const QString name = QStringLiteral("รายงานเปรียบเทียบซื้อขาย_060125_060125.pdf");
  ASSERT_EQ(files(), QStringList{name});
  const auto asked = sim().journalFor(QStringLiteral("/kivra/bookmark/myBookmark"));
  ASSERT_EQ(asked.size(), 1);
  // The prices are asked for under the chosen branch's id, although the API client itself is set
  // to branch 1. The override has to reach this one request.
  EXPECT_EQ(asked.first().header("branchId"), QByteArray("2"));
  // Branch 2 sells it at 309.50: 309.50 × 100 − 800.
  const PdfText text = squeezed(pdfText(pdfPath(name)));
  // The bought side is 100 at 800 / 100 = 8.00, the sold side is empty, and the forecast profit is
  // 30,950 − 800 = 30,150.
  EXPECT_TRUE(text.contains(QStringLiteral("100.00 8.00 800.00 0.00 0.00 0.00 30,150.00"))) << text.toStdString();

  // The prices answered 500: no file, the no-data notice.
  Fault broken;
  broken.kind = Fault::Kind::Status;
  broken.status = 500;
  broken.path = QStringLiteral("/kivra/bookmark/myBookmark");
  sim().addFault(broken);
  // Unlike a logo, the prices are part of the result, so their failure gives up the report. The
  // file list still holds just the first export, which shows that no partial or numbered file was
  // added.
  runTask(d, d.submit());
  EXPECT_EQ(files(), QStringList{name});
  EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("ไม่พบข้อมูล\nกรุณาลองใหม่อีกครั้ง")});
  EXPECT_FALSE(d.isLoading());
}

TEST_F(PdfDownloadTest, TheLedgerIsWrittenWithoutAskingForTheLogo) {
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายงานสมุดบัญชีค้าของเก่า (.pdf)"));
  EXPECT_FALSE(d.showsZeroItemOption());
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 6));
  runTask(d, d.submit());
  const QString name = QStringLiteral("รายงานสมุดบัญชีค้าของเก่า_050125_060125.pdf");
  ASSERT_EQ(files(), QStringList{name});
  // The branch does have a logo here, so the missing request comes from the kind of report and not
  // from a missing address.
  EXPECT_TRUE(sim().journalFor(kLogo).isEmpty());
  EXPECT_TRUE(squeezed(pdfText(pdfPath(name))).contains(QStringLiteral("วันที่ 5 มกราคม 2568 ถึง 6 มกราคม 2568")));
}

// The figures add up, which allows the totals to be checked: 7 + 2 + 3 = 12 bills and 30,000 +
// 5,000.25 + 10,678.25 = 45,678.50. The empty crossDay object tests absent figures. The line
// breaks and the leading space inside the literal matter, because a later test cuts out one entry
// by its exact text.
const char kDaily[] = R"({"summary":{"totalBillBuy":{"billCount":12,"amount":45678.5},"billNotPaidYet":{"billCount":0,"amount":0},
 "singleChannelPayment":{"inDay":{"billCount":7,"amount":30000},"crossDay":{"billCount":2,"amount":5000.25}},
 "multiChannelPayment":{"inDay":{"billCount":3,"amount":10678.25},"crossDay":{}},
 "cancelPayment":{"cancelBillList":["A1","B2"]}},
 "paymentMethod":{"kestrelPay":{"singleChannel":1,"coPayChannel":0,"amount":1000},"cash":{"singleChannel":2,"coPayChannel":1,"amount":2500.5},
 "transfer":{"singleChannel":0,"coPayChannel":3,"amount":300}}})";

TEST_F(PdfDownloadTest, TheDailyPaymentReportSetsTheServersFiguresInTwoSections) {
  sim().storage().execute("INSERT INTO sim_report_rows (account_id, kind, day, body) VALUES (1, 'daily', '2025-01-05', ?)",
                          {QString::fromUtf8(kDaily)});
  AdvanceDownloadController& d = open();
  d.selectReportType(QStringLiteral("รายงานยอดเงินประจำวัน (.pdf)"));
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 5));
  runTask(d, d.submit());
  const QString name = QStringLiteral("รายงานยอดเงินประจำวัน_050125_050125.pdf");
  ASSERT_EQ(files(), QStringList{name});
  const auto asked = sim().journalFor(QStringLiteral("/kivra/weighing/getAllTransactionPaymentReportOnKIVRA"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.first().header("Authorization"), tokens.token->toUtf8());
  const QString pdf = pdfPath(name);
  EXPECT_EQ(pdfPages(pdf), 2) << "each section from a new page";
  // The pages are read apart, so a line printed in the wrong section fails although it is
  // somewhere in the document.
  const PdfText bills = squeezed(pdfText(pdf, 1)), slips = squeezed(pdfText(pdf, 2));
  // A zero count and a missing one both print as a dash in this section, with 0.00 as the amount.
  // The cancelled bills are listed by code on the line below their label.
  for (const char* line : {"รายงานการจ่ายเงินตามบิลซื้อ", "ประจำวันที่ 5 มกราคม 2568\n", "จำนวนบิล รวมเงิน", "บิลยังไม่ได้จ่ายเงิน - 0.00",
                           "จ่ายภายในวัน 7 30,000.00", "จ่ายข้ามวัน 2 5,000.25", "จ่ายภายในวัน 3 10,678.25", "จ่ายข้ามวัน - 0.00",
                           "บิลซื้อทั้งหมด 12 45,678.50", "การจ่ายเงิน:\nA1, B2", "ร้านทดสอบ"})
    EXPECT_TRUE(bills.contains(QString::fromUtf8(line))) << line << "\n" << bills.toStdString();
  // Here a zero count is printed as 0. The closing line adds up the methods: (1 + 0) + (2 + 1) +
  // (0 + 3) = 7 slips and 1,000 + 2,500.50 + 300 = 3,800.50.
  for (const char* line : {"รายงานใบจ่ายเงิน", "วิธีการจ่ายเงิน", "จำนวนใบจ่ายเงิน", "ช่องทางเดียว หลายช่องทาง", "Kestrel Pay 1 0 1,000.00",
                           "เงินสด 2 1 2,500.50", "โอน 0 3 300.00", "ใบจ่ายเงินทั้งหมด 7 3,800.50"})
    EXPECT_TRUE(slips.contains(QString::fromUtf8(line))) << line << "\n" << slips.toStdString();
  EXPECT_FALSE(bills.contains(QStringLiteral("หน้า")));
  EXPECT_FALSE(pdfPicture(pdf, 1, QStringLiteral("report-daily-payment-p1.png")).isNull());
  pdfPicture(pdf, 2, QStringLiteral("report-daily-payment-p2.png"));
}

TEST_F(PdfDownloadTest, ADailyReportOfTheWrongShapeWritesNoFile) {
  QString noTransfer = QString::fromUtf8(kDaily);
  noTransfer.replace(QStringLiteral(",\n \"transfer\":{\"singleChannel\":0,\"coPayChannel\":3,\"amount\":300}"), QString());
  // Guards the cut above: if the layout of the literal changed, nothing would be replaced, and the
  // case would be tested with a perfectly valid body.
  ASSERT_NE(noTransfer, QString::fromUtf8(kDaily));
  QString realCount = QString::fromUtf8(kDaily);
  // Only the notation changes the type: 3.0 is a whole number in value but a real in JSON, and
  // this report accepts integers alone as counts. The day page reads its numbers loosely, so the
  // two must not share a reader unchecked.
  realCount.replace(QStringLiteral("\"billCount\":12"), QStringLiteral("\"billCount\":3.0"));
  AdvanceDownloadController& d = open();
  d.selectReportKind(Kind::dailyPayment);
  // Each body gets a day of its own, 10 and then 11, and the range is set to that day, so one
  // answer cannot be mixed with the other. Two-digit days also keep the text built below a valid
  // ISO date.
  int day = 10;
  for (const QString& body : {noTransfer, realCount}) {
    sim().storage().execute("INSERT INTO sim_report_rows (account_id, kind, day, body) VALUES (1, 'daily', ?, ?)",
                            {QStringLiteral("2025-01-%1").arg(day), body});
    d.setRange(QDate(2025, 1, day), QDate(2025, 1, day));
    runTask(d, d.submit());
    // The failed reading must leave no report in the controller. The run ends with the same notice
    // as a failed call, once for each body.
    EXPECT_FALSE(d.dailyPaymentReport().has_value()) << day;
    ++day;
  }
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(noticeTexts(), (QStringList{QStringLiteral("ไม่พบข้อมูล\nกรุณาลองใหม่อีกครั้ง"), QStringLiteral("ไม่พบข้อมูล\nกรุณาลองใหม่อีกครั้ง")}));
}

// ---- the waste-bank overview ---------------------------------------------------------------------------------

QString wasteBankBody(int shares, int spenders, double percent = 10) {
  QStringList list, top;
  for (int i = 0; i < shares; ++i)
    list << QStringLiteral(R"({"name":"วัสดุ%1","weight":%2,"percent":%3})").arg(i + 1).arg(1234.5 + i).arg(percent);
  // The second member gets a weight of zero, to show how an empty figure prints; the others have
  // 50.25 plus their index, so the tenth has 59.25. The rank follows the order in the list.
  for (int i = 0; i < spenders; ++i)
    top << QStringLiteral(R"({"appUserId":"U%1","customerName":"สมาชิก%1","totalAmount":100,"totalNetWeight":%2,"rank":%1})")
               .arg(i + 1)
               .arg(i == 1 ? 0.0 : 50.25 + i);
  return QStringLiteral(R"({"volumeWeight":1234.5,"totalAmount":5000,"totalReduceCarbon":61.3,"materialShares":[%1],)"
                        R"("totalMembers":1200,"sellingMembers":3,"topSpenders":[%2]})")
      .arg(list.join(QLatin1Char(',')), top.join(QLatin1Char(',')));
}

class WasteBankTest : public PdfDownloadTest {
 protected:
  void SetUp() override {
    PdfDownloadTest::SetUp();
    // The id decides whether a shop profile is fetched; it appears again at the end of the profile
    // path. Tests without a profile reset it before exporting.
    shop.vanto = 4101;
  }
  void store(const QString& day, const QString& body) {
    sim().storage().execute("INSERT INTO sim_report_rows (account_id, kind, day, body) VALUES (1, 'wastebank', ?, ?)", {day, body});
  }
  QString exportOf(const QDate& from, const QDate& to) {
    // Reuses an open screen, so a test may export several days in a row and see what one run
    // leaves for the next.
    AdvanceDownloadController& d = controller ? *controller : open();
    d.selectReportKind(Kind::wasteBank);
    d.setRange(from, to);
    runTask(d, d.submit());
    EXPECT_FALSE(d.isLoading());
    // The name is computed from the arguments and says nothing about success; callers have to
    // compare it with files(). The day text may be empty because this kind does not use it.
    return AdvanceDownloadController::fileNameOf(Kind::wasteBank, from, to, QString());
  }
};

TEST_F(WasteBankTest, TheOverviewNamesTheShopByItsProfileAndShowsTotalsSharesMembersAndTheTopTen) {
  store(QStringLiteral("2025-01-05"), wasteBankBody(11, 3));
  AdvanceDownloadController& d = open();
  EXPECT_TRUE(d.reportLabels().contains(QStringLiteral("รายงานภาพรวม (.pdf)"))) << d.reportLabels().join(QLatin1Char('|')).toStdString();
  const QString name = exportOf(QDate(2025, 1, 5), QDate(2025, 1, 5));
  EXPECT_EQ(name, QStringLiteral("รายงานภาพรวม_050125_050125.pdf"));
  ASSERT_EQ(files(), QStringList{name});
  // The calls in the Part's order, each with the session; the picture without any API header.
  const auto profile = sim().journalFor(QStringLiteral("/v1/vanto/detail/4101"));
  const auto report = sim().journalFor(QStringLiteral("/kivra/weighing/getWasteBankReportKIVRA"));
  // Both calls are expected exactly once, so neither the profile nor the report may be repeated
  // within one export.
  ASSERT_EQ(profile.size(), 1);
  ASSERT_EQ(report.size(), 1);
  EXPECT_EQ(report.first().header("Authorization"), tokens.token->toUtf8());
  EXPECT_EQ(report.first().queryValue(QStringLiteral("size")), QStringLiteral("10000"));
  EXPECT_EQ(report.first().queryValue(QStringLiteral("dateFrom")), QStringLiteral("2025-01-05"));
  const auto picture = sim().journalFor(QStringLiteral("/images/profile.png"));
  ASSERT_EQ(picture.size(), 1);
  EXPECT_TRUE(picture.first().header("Authorization").isEmpty());
  EXPECT_TRUE(picture.first().header("branchId").isEmpty());
  ASSERT_TRUE(d.shopProfile().has_value());
  EXPECT_EQ(d.shopProfile()->name, QStringLiteral("วันทองรีไซเคิล"));

  const QString pdf = pdfPath(name);
  EXPECT_EQ(pdfPages(pdf), 2) << "eleven legend lines push the top ten onto a second page, with no page number";
  const PdfText text = squeezed(pdfText(pdf));
  // The eleventh material weighs 1234.5 + 10 = 1,244.50. The member with zero weight keeps the
  // name and gets a dash, while places 4 to 10, for which no member was received, are filled with
  // dashes so that the list has ten lines.
  for (const char* line : {"รายงานภาพรวม", "วันทองรีไซเคิล", "ประจำวันที่ 5 มกราคม 2568\n", "ซื้อขยะรีไซเคิล", "1,234.50",
                           "5,000.00", "61.30", "กิโลกรัมคาร์บอน", "สัดส่วนสินค้าตามปริมาณ", "วัสดุ11 1,244.50 กก. (10.00%)",
                           "สมาชิกทั้งหมด: 1200 ราย", "สมาชิกที่ขาย: 3 ราย", "สมาชิกยอดขายสูงสุด 10 อันดับ", "1 สมาชิก1 50.25 กิโลกรัม",
                           "2 สมาชิก2 -", "3 สมาชิก3 52.25 กิโลกรัม", "4 - -", "10 - -"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  pdfPicture(pdf, 2, QStringLiteral("report-waste-bank-p2.png"), 72);
  // A one-day range prints neither the word for "to" nor, as the next line checks, a page label.
  EXPECT_FALSE(text.contains(QStringLiteral("ถึง")));
  EXPECT_FALSE(text.contains(QStringLiteral("หน้า")));
  const QImage page = pdfPicture(pdf, 1, QStringLiteral("report-waste-bank-p1.png"), 72);
  ASSERT_FALSE(page.isNull());
  // The eleventh legend square takes the first colour again: two squares of #EA8683 in the legend.
  int firstColour = 0;
  // Searches the right half of the page, where the legend stands, for the exact colour. Blended
  // pixels at the edges do not count, which is why the limit is a modest 25 for each of the two
  // squares.
  for (int y = 0; y < page.height(); ++y)
    for (int x = page.width() / 2; x < page.width(); ++x)
      if (page.pixelColor(x, y) == QColor(0xEA, 0x86, 0x83)) ++firstColour;
  EXPECT_GE(firstColour, 2 * 25) << "the first and the eleventh legend squares";
}

TEST_F(WasteBankTest, PercentsSummingToZeroDrawAnEmptyRingAndEmptySharesTheNoDataLine) {
  // Zero percents leave no total to divide the ring by, and an empty list leaves nothing to draw
  // at all. They are different cases: the first keeps the legend with its weights, the second
  // replaces the whole section with a line of text.
  store(QStringLiteral("2025-01-06"), wasteBankBody(3, 0, 0));
  store(QStringLiteral("2025-01-07"), wasteBankBody(0, 12));
  exportOf(QDate(2025, 1, 6), QDate(2025, 1, 6));
  const QString zero = QStringLiteral("รายงานภาพรวม_060125_060125.pdf");
  ASSERT_EQ(files(), QStringList{zero});
  const QImage ring = pdfPicture(pdfPath(zero), 1, QStringLiteral("report-waste-bank-empty-ring.png"), 72);
  ASSERT_FALSE(ring.isNull());
  EXPECT_TRUE(squeezed(pdfText(pdfPath(zero))).contains(QStringLiteral("วัสดุ3 1,236.50 กก. (0.00%)")));
  exportOf(QDate(2025, 1, 7), QDate(2025, 1, 7));
  const QString none = QStringLiteral("รายงานภาพรวม_070125_070125.pdf");
  // Asks for contains and not equality, because the file of the first export is still in the
  // folder.
  ASSERT_TRUE(files().contains(none));
  const PdfText text = squeezed(pdfText(pdfPath(none)));
  EXPECT_TRUE(text.contains(QStringLiteral("ไม่มีข้อมูลสัดส่วนสินค้า")));
  EXPECT_FALSE(text.contains(QStringLiteral("สัดส่วนสินค้าตามปริมาณ")));
  EXPECT_TRUE(text.contains(QStringLiteral("10 สมาชิก10 59.25 กิโลกรัม"))) << text.toStdString();
  // Twelve members were sent, so the eleventh would appear if the list were not cut at ten.
  EXPECT_FALSE(text.contains(QStringLiteral("สมาชิก11"))) << "only the first ten received";
  EXPECT_TRUE(noticeTexts().isEmpty());
}

TEST_F(WasteBankTest, WithoutAVantoIdOrAProfileTheReportStillPrintsAndAWrongKindWritesNoFile) {
  // Without the id there is no profile request, and without a profile no picture address, so both
  // journals have to stay empty.
  shop.vanto.reset();
  store(QStringLiteral("2025-01-08"), wasteBankBody(1, 1));
  store(QStringLiteral("2025-01-09"), QStringLiteral(R"({"totalMembers":"many"})"));
  exportOf(QDate(2025, 1, 8), QDate(2025, 1, 8));
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/v1/vanto/detail/4101")).isEmpty());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/images/profile.png")).isEmpty());
  ASSERT_EQ(files(), QStringList{QStringLiteral("รายงานภาพรวม_080125_080125.pdf")});
  exportOf(QDate(2025, 1, 9), QDate(2025, 1, 9));
  EXPECT_EQ(files().size(), 1);
  // The export of the 8th succeeded on this same controller. Its report must not remain after the
  // unreadable answer of the 9th, or old figures could be printed under the new date.
  EXPECT_FALSE(controller->wasteBankReport().has_value());
  EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("ไม่พบข้อมูล\nกรุณาลองใหม่อีกครั้ง")});
}

TEST_F(WasteBankTest, AProfilePictureHostThatNeverAnswersDelaysTheFileByTenSeconds) {
  store(QStringLiteral("2025-01-05"), wasteBankBody(2, 1));
  Fault hang;
  hang.kind = Fault::Kind::Delay;
  hang.path = QStringLiteral("/images/profile.png");
  hang.ms = 600000;
  sim().addFault(hang);
  AdvanceDownloadController& d = open();
  d.selectReportKind(Kind::wasteBank);
  d.setRange(QDate(2025, 1, 5), QDate(2025, 1, 5));
  RunningTask<> run(d, d.submit());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(hang.path).isEmpty(); }, 10000));
  QTest::qWait(50);
  EXPECT_TRUE(files().isEmpty());
  // Uses the bound from the PDF code plus one millisecond, so the test follows if that constant
  // changes. The profile itself has answered, which is why the shop's name is still printed below.
  clock->advance(pdf::kImageTimeoutMs + 1);
  run.wait();
  ASSERT_EQ(files(), QStringList{QStringLiteral("รายงานภาพรวม_050125_050125.pdf")});
  EXPECT_TRUE(squeezed(pdfText(pdfPath(files().first()))).contains(QStringLiteral("วันทองรีไซเคิล")));
}

// ---- failures of each data call ---------------------------------------------------------------------------

struct FailureCase {
  const char* name;
  Kind kind;
  const char* path;
  Fault::Kind fault;
  // Has a meaning for the Status faults alone; the dropped and the delayed ones carry 0.
  int status;
  int count;
};

// Crosses the data calls with the ways they can fail. A failure of any kind has to look the same
// to the user, a 401 included, which here must not open the session dialog.
class DataFailures : public DownloadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DataFailures, EndAsNoDataWithoutAFileOrASessionDialog) {
  const FailureCase& c = GetParam();
  // Dated today, the default range, so the weighing and payment calls would have rows to give. The
  // no-data notice then comes from the fault and not from an empty day.
  seed("weighing", "2026-01-15", R"({"code":"A"})");
  seed("payment", "2026-01-15", R"({"date":"2026-01-15T10:00:00","payAmount":1,"totalBillAmount":1})");
  AdvanceDownloadController& d = open();
  d.selectReportKind(c.kind);
  Fault f;
  f.kind = c.fault;
  f.path = QString::fromLatin1(c.path);
  f.status = c.status;
  f.count = c.count;
  f.ms = 600000;
  sim().addFault(f);
  RunningTask<> run(d, d.submit());
  // A delayed answer ends only when the test clock passes the receive limit, so the clock is moved
  // once the request has arrived. The other faults come to an end by themselves.
  if (c.fault == Fault::Kind::Delay) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(f.path).isEmpty(); }, 10000));
    QTest::qWait(50);
    clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1);
  }
  run.wait();
  EXPECT_FALSE(d.isLoading());
  // Comparing the whole list also checks that the notice is shown once, not once per failed
  // attempt.
  EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("ไม่พบข้อมูล\nกรุณาลองใหม่อีกครั้ง")});
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(dialogs.opened().empty()) << "no dialog, the session one included";
}

std::vector<FailureCase> failureCases() {
  std::vector<FailureCase> cases;
  const std::tuple<const char*, Kind, const char*> calls[] = {
      {"weighing", Kind::weighing, "/kivra/weighing/getAllTransactionKIVRA"},
      {"payment", Kind::payment, "/kivra/weighing/getAllTransactionPaymentByDateOnKIVRA"},
      {"inventory", Kind::inventory, "/kivra/inventory/kivra"},
      {"customer", Kind::customer, "/kivra/customer/getAllCustomerKIVRA"},
      {"trade", Kind::trade, "/kivra/weighing/getAllTransactionKIVRA"},
      {"compare", Kind::compareTrading, "/kivra/weighing/getAllTransactionKIVRA"},
      {"seller", Kind::seller, "/kivra/weighing/getAllTransactionKIVRA"},
      {"daily_payment", Kind::dailyPayment, "/kivra/weighing/getAllTransactionPaymentReportOnKIVRA"},
      {"waste_bank", Kind::wasteBank, "/kivra/weighing/getWasteBankReportKIVRA"}};
  // The cases hold bare pointers into these strings, and the test framework reads them after this
  // function has returned, so the strings have to be static.
  static std::vector<std::string> names;
  // Keeps the vector from growing while pointers are taken: a reallocation would move the strings,
  // and the text of a short one lives inside the string object itself. 9 calls times 4 faults give
  // 36 names; a table growing past 64 needs a larger number here.
  names.reserve(64);
  for (const auto& [call, kind, path] : calls) {
    const std::tuple<const char*, Fault::Kind, int, int> faults[] = {{"unauthorized", Fault::Kind::Status, 401, 1},
                                                                     {"server_error", Fault::Kind::Status, 500, 1},
                                                                     {"dropped", Fault::Kind::Drop, 0, 2},
                                                                     {"past_the_time_out", Fault::Kind::Delay, 0, 1}};
    for (const auto& [fault, kindOfFault, status, count] : faults) {
      // The name has to be stored before its pointer goes into the case on the next line. Call and
      // fault together make it unique, and it keeps to letters, digits and underscores, as the
      // framework demands of parameter names.
      names.push_back(std::string(call) + "_" + fault);
      cases.push_back({names.back().c_str(), kind, path, kindOfFault, status, count});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Calls, DataFailures, ::testing::ValuesIn(failureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
