/*
 * Runs the receipt print engine against simulated network printers on loopback, with a fake clock
 * in place of real time. A test registers print areas, selects a printer and lets the fixture
 * compose the job, connect and move the clock until the engine reports the end of the print. It
 * then compares the recorded status changes, the captured warnings and the pages the simulated
 * printer decoded. The fixture's members share one engine, store and log capture, so the order of
 * setup and teardown matters.
 */
#include "app/core/paths.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/modules/weighing_summary/controllers/partials/printing.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"
#include "support/log_capture.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace vantora {
namespace {

using printersim::PrinterStandIn;
using printersim::StandInOptions;

// Draws each area as a striped picture of its own height, as the receipt layout would at 2.5×.
class StripedAreas : public PrintAreaRenderer {
 public:
  int height = 600;
  // Keeps the last picture drawn for each key, so that a test can work out the raster it expects
  // from the very same pixels.
  std::map<QString, QImage> drawn;
  QImage renderPrintArea(const QString& key) override {
    QImage image(960, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory; the fill makes every pixel outside the stripes the
    // same on each run.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, 960, 8, Qt::black);
    // The left edge moves with y (y = 20 starts at x = 60, y = 57 at x = 97), so a lost or shifted
    // band of rows changes the picture. The dark grey is not pure black and has to pass the
    // threshold.
    for (int y = 20; y < height; y += 37) p.fillRect(40 + (y % 200), y, 300, 6, QColor(60, 60, 60));
    p.drawText(QRect(0, 0, 960, 40), key);
    p.end();
    drawn[key] = image;
    return image;
  }
};

class PrintingEngine : public ::testing::Test {
 protected:
  // The engine is built with references to the store and to areas_, so both have to exist before
  // it and outlast it.
  void SetUp() override {
    store_ = &KeyValueContainer::open(QStringLiteral("engine_store"), dir_.path());
    engine_ = std::make_unique<ReceiptPrintEngine>(PrinterManager::instance(), *store_, &areas_);
    QObject::connect(engine_.get(), &ReceiptPrintEngine::printStatusChanged, [this](int s) {
      statuses_.push_back(s);
      // Holds only the latest time of each status, in fake clock milliseconds; the order of the
      // changes is in statuses_.
      statusAt_[s] = clock_->msecsSinceEpoch();
    });
    engine_->stopCountdown = [this] { ++countdownStops_; };
    test::captureLog([this](Logger::Level level, const QString& text) {
      if (level == Logger::Level::Warning) warnings_ += text + QLatin1Char('\n');
    });
    logger().setLevel(Logger::Level::Warning);  // the capture's own level: released with it
  }
  // The log capture goes first because its callback writes to this fixture. The shared printer
  // manager is disconnected so that no connection reaches the next test, and the engine goes
  // before the container scope because it refers to the store.
  void TearDown() override {
    test::releaseLog();
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    engine_.reset();
    containers_.reset();
  }
  // Optional so that TearDown can end the scope at a chosen point, after the engine is gone.
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};

  // The port is set on the shared TCP connector and not in the tool, so each call replaces the
  // port of the printer selected before.
  void selectNetworkPrinter(const PrinterStandIn& printer, const char* paper = "80mm") {
    PrinterTool tool;
    tool.name = QStringLiteral("Counter");
    tool.connectionType = QStringLiteral("Ethernet");
    tool.address = printer.address().toString();
    tool.deviceName = printer.address().toString();
    tool.paperSize = QString::fromLatin1(paper);
    engine_->selectedPrinterTool = tool;
    PrinterManager::instance().tcp().setPrinterPort(printer.port());
  }

  // Prints and runs until the send has ended; the job's body (without the final cut) for checks.
  QByteArray printAndWait(bool cash = false) {
    bool finished = false;
    // Connected before the print starts, so that an end reported during connectPrinter is not
    // missed.
    auto c = QObject::connect(engine_.get(), &ReceiptPrintEngine::printFinished, [&] { finished = true; });
    // These bytes serve only the caller's checks; connectPrinter receives just the cash flag.
    QByteArray body = QCoro::waitFor(engine_->composeJob(cash));
    // True does not mean printed: the tests with refusing or broken printers pass here too and
    // then end in status 0.
    EXPECT_TRUE(QCoro::waitFor(engine_->connectPrinter(cash)));
    EXPECT_TRUE(test::pumpUntil(*clock_, [&] { return finished; }, 20, 4000));
    // The lambda refers to a local variable, so it must be detached before this function returns.
    QObject::disconnect(c);
    return body;
  }

  // Searches the whole history, so a status 3 that was later replaced by 0 is still found.
  bool everPrinted() const { return std::find(statuses_.begin(), statuses_.end(), 3) != statuses_.end(); }

  test::LoopbackOnlyGuard guard_;
  ScopedFakeClock clock_;
  QTemporaryDir dir_;
  KeyValueContainer* store_ = nullptr;
  StripedAreas areas_;
  std::unique_ptr<ReceiptPrintEngine> engine_;
  std::vector<int> statuses_;
  std::map<int, qint64> statusAt_;
  int countdownStops_ = 0;
  QString warnings_;  // the console's warnings: where a failed print leaves its reason
};

TEST_F(PrintingEngine, PrintsEveryAreaAsTheThresholdedImageAndDisconnectsAfterTheWait) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.31"))));
  selectNetworkPrinter(printer, "58mm");
  const QString a = engine_->getPrintingAreaWidgetKey(QStringLiteral("101"));
  const QString b = engine_->getPrintingAreaWidgetKey(QStringLiteral("102"));
  // Asking again for the same id returns the same key and adds no area, which is why two pages are
  // expected below.
  EXPECT_EQ(engine_->getPrintingAreaWidgetKey(QStringLiteral("101")), a);
  qint64 closedAt = -1;
  QObject::connect(&printer, &PrinterStandIn::connectionClosed, [&] { closedAt = clock_->msecsSinceEpoch(); });
  const QByteArray body = printAndWait(true);
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3}));
  EXPECT_GE(countdownStops_, 1);
  ASSERT_TRUE(test::pumpUntil(*clock_, [&] { return closedAt >= 0; }, 20, 400));
  // The connection stays open for 2000 ms plus one millisecond per 50 bytes of body: a body of
  // 10,000 bytes gives at least 2200 ms.
  EXPECT_GE(closedAt - statusAt_[3], 2000 + body.size() / 50);
  ASSERT_EQ(printer.connectionCount(), 1);
  // The cut and one status request follow the body, and nothing else may be on the wire.
  EXPECT_EQ(printer.connection(0).received,
            body + escpos::cutSequence() + QByteArray(TcpPrinterConnector::kStatusRequest));
  EXPECT_FALSE(printer.decodeFailed());
  EXPECT_EQ(printer.drawerPulses(), 1);
  ASSERT_EQ(printer.pages().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // At 58 mm the 960 pixel picture becomes 384 dots wide. The page is cropped to the expected
    // height, so rows fed after the picture are not compared.
    const QImage expected = PrinterUtil::toRaster(areas_.drawn[i == 0 ? a : b], 384);
    EXPECT_EQ(printer.pages()[i].copy(0, 0, 384, expected.height()), expected) << "area " << i;
  }
}

TEST_F(PrintingEngine, StoredPlusCopyPrintsTheReceiptsTwiceAndThePaymentBillOnce) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.32"))));
  selectNetworkPrinter(printer);
  // The engine's own value contradicts the stored one on purpose: three pages (the receipt twice,
  // the bill once) show that the stored mode wins.
  engine_->countPrint = QStringLiteral("NO_COPY");
  QCoro::waitFor(store_->write(QStringLiteral("countPrintType"), Json("PLUS_COPY")));
  areas_.height = 100;
  engine_->getPrintingAreaWidgetKey(QStringLiteral("1"));
  engine_->getPaymentBillPrintingAreaWidgetKeyList(QStringLiteral("Kestrel pay"));
  printAndWait();
  EXPECT_EQ(printer.pages().size(), 3u);
  EXPECT_EQ(printer.drawerPulses(), 0);
  EXPECT_EQ(engine_->printStatus(), 3);
}

TEST_F(PrintingEngine, WronglyTypedCopyModeReadsAsNoCopy) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.33"))));
  selectNetworkPrinter(printer);
  // A number where a text is expected; the print still succeeds, with a single page.
  QCoro::waitFor(store_->write(QStringLiteral("countPrintType"), Json(1)));
  areas_.height = 50;
  engine_->getPrintingAreaWidgetKey(QStringLiteral("1"));
  printAndWait();
  EXPECT_EQ(printer.pages().size(), 1u);
}

TEST_F(PrintingEngine, RefusedPrinterIsTriedTwiceTwoSecondsApartAndFails) {
  StandInOptions options;
  options.mode = StandInOptions::Mode::Refuse;
  PrinterStandIn printer(options);
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.34"))));
  selectNetworkPrinter(printer);
  engine_->getPrintingAreaWidgetKey(QStringLiteral("1"));
  printAndWait();
  const auto tries = guard_.connectsTo(QStringLiteral("127.0.0.34"));
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_GE(tries[1].atMs - tries[0].atMs, 2000);
  // Both tries belong to one print: status 1 appears once, and status 2 is not reached without a
  // connection.
  EXPECT_EQ(statuses_, (std::vector<int>{1, 0}));
  EXPECT_EQ(printer.connectionCount(), 0);
  EXPECT_TRUE(printer.pages().empty());
  EXPECT_TRUE(warnings_.contains(QStringLiteral("Printing failed: Failed to connect printer"))) << warnings_.toStdString();
  EXPECT_FALSE(warnings_.contains(QStringLiteral("No response"))) << "nothing was sent";
}

TEST_F(PrintingEngine, FailsWhenThePrinterDoesNotTakeTheWholeJob) {
  struct Fault {
    const char* name;
    StandInOptions::Mode mode;
  };
  int n = 40;
  areas_.height = 3000;  // about 130 kB at 80 mm, far more than the printer buffers
  for (const Fault f : {Fault{"close at once", StandInOptions::Mode::CloseAtOnce},
                        Fault{"reset mid-job", StandInOptions::Mode::ResetAfter},
                        Fault{"never read", StandInOptions::Mode::NeverRead}}) {
    SCOPED_TRACE(f.name);
    // The three faults share one fixture, so the records of the round before must be emptied or
    // they would satisfy or break these checks.
    statuses_.clear();
    warnings_.clear();
    StandInOptions options;
    options.mode = f.mode;
    options.resetAfterBytes = 1000;
    PrinterStandIn printer(options);
    ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(n++))));
    selectNetworkPrinter(printer);
    engine_->getPrintingAreaWidgetKey(QStringLiteral("big"));
    printAndWait();
    EXPECT_EQ(engine_->printStatus(), 0);
    EXPECT_FALSE(everPrinted());
    EXPECT_TRUE(printer.pages().empty());
    // The reason, with the prefix twice as the engine words it.
    EXPECT_EQ(warnings_.count(QStringLiteral("Printing failed: Printing failed: No response from printer")), 1)
        << warnings_.toStdString();
    // The connection itself succeeded here, so the reason must differ from that of a refused
    // printer.
    EXPECT_FALSE(warnings_.contains(QStringLiteral("Failed to connect printer")));
  }
}

TEST_F(PrintingEngine, AnotherPrinterGetsItsOwnJob) {
  PrinterStandIn a, b;
  ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.51"))));
  // Both printers use the same port, so only the address tells them apart. A connection kept from
  // the first print would send the second page to the wrong one.
  ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.52")), a.port()));
  areas_.height = 60;
  // Registered once but printed twice: an area stays registered after a print.
  engine_->getPrintingAreaWidgetKey(QStringLiteral("1"));
  selectNetworkPrinter(a);
  printAndWait();
  selectNetworkPrinter(b);
  printAndWait();
  EXPECT_EQ(a.pages().size(), 1u);
  EXPECT_EQ(b.pages().size(), 1u);
  EXPECT_EQ(engine_->currentPrinter()->address, QStringLiteral("127.0.0.52"));
}

class ThrowingAreas : public PrintAreaRenderer {
 public:
  QImage renderPrintArea(const QString&) override { throw std::runtime_error("area not laid out"); }
};

TEST_F(PrintingEngine, AnAreaThatCannotBeDrawnFailsThePrintWithoutSending) {
  ThrowingAreas broken;
  ReceiptPrintEngine engine(PrinterManager::instance(), *store_, &broken);
  engine.getPrintingAreaWidgetKey(QStringLiteral("1"));
  // Set by hand so that the 0 checked below is a real change made by the failed print.
  engine.setPrintStatus(1);
  EXPECT_FALSE(QCoro::waitFor(engine.connectPrinter(false)));
  EXPECT_EQ(engine.printStatus(), 0);
  // The job is built before any connection is opened, so a drawing error leaves the network
  // untouched.
  EXPECT_TRUE(guard_.connects().empty());
  // The failure is on record in the crash log, as a non-fatal error of the printing.
  QCoro::waitFor(CrashReportService::waitForPendingWrites());
  // The file name comes from the fake clock's date, and the pending writes must have ended before
  // it is read.
  QFile log(applicationSupportFolder() + QStringLiteral("/logs/") + CrashReportService::fileName(clock_->now()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(
      CrashReportService::recordedErrorText(QStringLiteral("Receipt job not built: area not laid out"), {}, false,
                                            QStringLiteral("printing"))));
}

// The match is exact and case-sensitive: "ethernet" in lower case falls back to USB, as does a
// missing type.
TEST(PrintingEngineRules, ConnectionTypeGivesThePrinterType) {
  EXPECT_EQ(ReceiptPrintEngine::printerTypeOf(QStringLiteral("Ethernet")), PrinterType::network);
  EXPECT_EQ(ReceiptPrintEngine::printerTypeOf(QStringLiteral("Bluetooth")), PrinterType::bluetooth);
  EXPECT_EQ(ReceiptPrintEngine::printerTypeOf(QStringLiteral("Usb")), PrinterType::usb);
  EXPECT_EQ(ReceiptPrintEngine::printerTypeOf(QStringLiteral("ethernet")), PrinterType::usb);
  EXPECT_EQ(ReceiptPrintEngine::printerTypeOf(std::nullopt), PrinterType::usb);
}

}  // namespace
}  // namespace vantora
