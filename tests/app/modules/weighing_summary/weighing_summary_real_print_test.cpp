// One summary printed for real: the receipt laid out from the bill, drawn, encoded by the print engine
// and sent over TCP to the printer stand-in on loopback, with the drawer pulse of a cash bill and the
// status moving 1 → 2 → 3 on the shared state.
#include "summary_fixture.h"

#include "app/modules/weighing_summary/controllers/engine_receipt_printer.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"

#include <QVariantMap>

#include <algorithm>

namespace vantora::test {
namespace {

using printersim::PrinterStandIn;

// Lets a test drive the process-wide PrinterManager over a real socket. The guard member notes
// where connections go, and TearDown undoes the one that was opened.
class SummaryRealPrint : public SummaryFixture {
 public:
  void TearDown() override {
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    SummaryFixture::TearDown();
  }
  LoopbackOnlyGuard guard;
};

TEST_F(SummaryRealPrint, TheReceiptReachesThePrinterStandInAsOnePageWithTheDrawerPulse) {
  PrinterStandIn standIn;
  ASSERT_TRUE(standIn.listen(QHostAddress(QStringLiteral("127.0.0.41"))));
  PrinterManager::instance().tcp().setPrinterPort(standIn.port());
  PrinterTool tool = printer("Counter", true);
  tool.address = standIn.address().toString();
  tool.deviceName = standIn.address().toString();
  savePrinters({tool});
  QCoro::waitFor(printerSettings->setBillCountPrintType(QStringLiteral("NO_COPY")));
  QCoro::waitFor(printerSettings->setAutoPrint(true));
  Json cash = Json::object();
  cash["id"] = 1;
  cash["nameEn"] = "Cash";
  cash["nameTh"] = "เงินสด";
  cash["status"] = "ACTIVE";
  host->methods = {cash};

  Report bill;
  bill.id = storeBill(701);
  bill.code = QStringLiteral("KVR-701");
  bill.reportType = QStringLiteral("BUY");
  bill.weighingType = QStringLiteral("ONE_TIME");
  bill.paymentTypeId = 1;
  auto w = std::make_shared<Weighing>();
  w->materialId = 3;
  w->materialName = QStringLiteral("กระดาษลัง");
  w->weighingIn = 25;
  w->price = 4.5;
  // Fills the derived amounts, among them the totalPrice that the bill takes over below, so it
  // must come after weighingIn and price are set.
  w->calculateWeightAndPrice();
  bill.weighing = std::make_shared<WeighingList>(WeighingList{w});
  bill.totalPrice = w->totalPrice;

  std::vector<int> statuses;
  // Keeps changes only: a signal that repeats the last status adds nothing, so 1, 1, 2, 3 is
  // recorded as 1, 2, 3 and the exact comparison below holds however often the host signals.
  QObject::connect(host.get(), &SummaryHost::printStateChanged, [&] {
    if (statuses.empty() || statuses.back() != host->printStatus()) statuses.push_back(host->printStatus());
  });
  // The last argument replaces the receipt printer among the summary's services with the real
  // engine, which is handed the areas to print from and the host whose status the test follows.
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}}, true, [this](WeighingSummaryServices& s) {
    s.receiptPrinter = [this](PrintAreaRenderer& areas) -> std::unique_ptr<IReceiptPrinter> {
      return std::make_unique<EngineReceiptPrinter>(PrinterManager::instance(), *store, areas, host);
    };
  });
  ASSERT_TRUE(c.statusDialogOpen());
  ASSERT_TRUE(waitFor([&] { return host->printStatus() == 3; }, 20, 2000));
  EXPECT_EQ(statuses, (std::vector<int>{1, 2, 3}));
  EXPECT_GE(host->countdownStops, 1);
  ASSERT_TRUE(waitFor([&] { return !standIn.pages().empty(); }, 20, 2000));
  EXPECT_EQ(standIn.pages().size(), 1u);  // no copy
  EXPECT_EQ(standIn.drawerPulses(), 1);
  EXPECT_FALSE(standIn.decodeFailed());
  EXPECT_GT(standIn.pages().front().height(), 200);
  // printCounts can be empty until the count is stored, so it is tested before it is dereferenced.
  ASSERT_TRUE(waitFor([&] { return printCounts(701) && printCounts(701)->first == 1; }));
  EXPECT_EQ(printCounts(701)->second, 0);
  // A single connection carried both the receipt and the drawer pulse.
  ASSERT_EQ(guard.connects().size(), 1u);
  EXPECT_EQ(guard.connects().front().address, QStringLiteral("127.0.0.41"));
}

struct StandInCase {
  const char* name;
  printersim::StandInOptions::Mode mode;
  bool printed;
};
void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.name; }

class SummaryPrintsTo : public SummaryRealPrint, public ::testing::WithParamInterface<StandInCase> {};

// A printer that takes its time but takes everything is reported printed; one that accepts the connection
// and reads nothing (a small receive buffer) is reported failed before the countdown runs out, never
// printed, so the cashier does not print twice.
TEST_P(SummaryPrintsTo, TheSummarySaysWhatThePrinterTook) {
  printersim::StandInOptions options;
  options.mode = GetParam().mode;
  options.receiveBuffer = 4096;
  PrinterStandIn standIn(options);
  ASSERT_TRUE(standIn.listen(QHostAddress(QStringLiteral("127.0.0.42"))));
  PrinterManager::instance().tcp().setPrinterPort(standIn.port());
  PrinterTool tool = printer("Counter", true);
  tool.address = standIn.address().toString();
  savePrinters({tool});
  QCoro::waitFor(printerSettings->setBillCountPrintType(QStringLiteral("NO_COPY")));
  QCoro::waitFor(printerSettings->setAutoPrint(true));

  // Its receipt is far more than the printer buffers.
  Report bill;
  bill.id = storeBill(702);
  bill.code = QStringLiteral("KVR-702");
  bill.reportType = QStringLiteral("BUY");
  bill.weighingType = QStringLiteral("ONE_TIME");
  WeighingList lines;
  // Five different materials, ids 3 to 7 with 25 to 29 weighed in, so no two lines share a
  // material and the receipt stays long.
  for (int i = 0; i < 5; ++i) {
    auto w = std::make_shared<Weighing>();
    w->materialId = 3 + i;
    w->materialName = QStringLiteral("กระดาษลัง %1").arg(i + 1);
    w->weighingIn = 25 + i;
    w->price = 4.5;
    w->calculateWeightAndPrice();
    lines.push_back(w);
  }
  bill.weighing = std::make_shared<WeighingList>(lines);

  std::vector<int> statuses;
  QObject::connect(host.get(), &SummaryHost::printStateChanged, [&] {
    if (statuses.empty() || statuses.back() != host->printStatus()) statuses.push_back(host->printStatus());
  });
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}}, true, [this](WeighingSummaryServices& s) {
    s.receiptPrinter = [this](PrintAreaRenderer& areas) -> std::unique_ptr<IReceiptPrinter> {
      return std::make_unique<EngineReceiptPrinter>(PrinterManager::instance(), *store, areas, host);
    };
  });
  ASSERT_TRUE(c.statusDialogOpen());
  const int end = GetParam().printed ? 3 : 0;
  // Asks for more than two recorded changes, so a final 0 counts only after the print has gone
  // through two other states, as in 1, 2, 0.
  ASSERT_TRUE(waitFor([&] { return statuses.size() > 2 && statuses.back() == end; }, 10, 20000))
      << ::testing::PrintToString(statuses);
  if (GetParam().printed) {
    // However long it took (the countdown may have run out meanwhile), it is never reported failed.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 0) << ::testing::PrintToString(statuses);
    ASSERT_TRUE(waitFor([&] { return !standIn.pages().empty(); }, 10, 20000));
    EXPECT_FALSE(standIn.decodeFailed());
    EXPECT_EQ(c.printStatusText(), QStringLiteral("พิมพ์สำเร็จ"));
  } else {
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 0})) << "failed before the countdown ran out";
    EXPECT_TRUE(standIn.pages().empty());
    EXPECT_EQ(c.printStatusText(), QStringLiteral("พิมพ์ล้มเหลว"));
    // Time goes on after the failure, so that a success arriving late would get its chance to turn
    // the status to 3.
    advance(15000);
    EXPECT_NE(host->printStatus(), 3) << "no late success";
  }
}

INSTANTIATE_TEST_SUITE_P(StandIns, SummaryPrintsTo,
                         ::testing::Values(StandInCase{"slow_reader", printersim::StandInOptions::Mode::SlowReader, true},
                                           StandInCase{"never_reads", printersim::StandInOptions::Mode::NeverRead, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
