// The home's close ends the shared printer state it leaves behind: the running discovery is cancelled
// first, then the printer in use is disconnected by its type through the printer facade, and the close is
// not over before the disconnect answered.
#include "main_controller_fixture.h"

#include "app/core/completion.h"
#include "printer_connection/printer_manager.h"

namespace vantora::test {
namespace {

// The USB printer plugin: records each call in one log with the discovery's end; "getList" and "close" answer
// only when the test lets them.
class RecordingPlugin : public PrinterPlugin {
 public:
  explicit RecordingPlugin(std::shared_ptr<QStringList> log) : log_(std::move(log)) {}
  QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap) override {
    *log_ << method;
    if (method == QLatin1String("getList")) {
      co_await Completion::wait(listAnswer);
      co_return QVariantList{};
    }
    if (method == QLatin1String("close")) co_await Completion::wait(closeAnswer);
    co_return 1;
  }
  std::shared_ptr<Completion> listAnswer = Completion::create();
  std::shared_ptr<Completion> closeAnswer = Completion::create();

 private:
  std::shared_ptr<QStringList> log_;
};

struct CloseCase {
  const char* name;
  bool discovery;
  bool printer;
  QStringList expected;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class PrinterAtClose : public MainControllerFixture, public ::testing::WithParamInterface<CloseCase> {
 protected:
  void SetUp() override {
    MainControllerFixture::SetUp();
    session = &shop;
    UsbPrinterConnector::instance().setPlugin(plugin);
  }
  void TearDown() override {
    plugin->listAnswer->complete();
    plugin->closeAnswer->complete();
    settle();
    UsbPrinterConnector::instance().setPlugin(nullptr);
    MainControllerFixture::TearDown();
  }
  // Outlives the home: what the close left is read after it.
  ShopSession shop;
  std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
  std::shared_ptr<RecordingPlugin> plugin = std::make_shared<RecordingPlugin>(log);
};

TEST_P(PrinterAtClose, TheDiscoveryIsCancelledThenThePrinterDisconnectedBeforeTheCloseEnds) {
  const CloseCase& c = GetParam();
  // With offline sign-in kept, the close leaves nothing else running than its own printer work.
  offlineCredentials = true;
  MainController* home = start();
  IPrinterState& state = home->session().printer();
  ASSERT_EQ(&state, &shop.printer());
  if (c.discovery) {
    PrinterDeviceStream* discovery = PrinterManager::instance().discovery(false, PrinterType::usb);
    QObject::connect(discovery, &PrinterDeviceStream::finished, [this] { *log << QStringLiteral("discovery ended"); });
    state.startPrinterScan(discovery);
    ASSERT_TRUE(QTest::qWaitFor([this] { return log->contains(QStringLiteral("getList")); }, 5000));
    ASSERT_TRUE(state.isScanning());
  }
  if (c.printer) {
    BluetoothPrinter usb;
    usb.deviceName = QStringLiteral("USB receipt printer");
    usb.printerType = PrinterType::usb;
    state.setCurrentPrinter(usb);
  }
  // The start's offline snapshot is written first, so that what the close leaves running is the close's own.
  ASSERT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
  ASSERT_TRUE(registry.remove<MainController>());
  if (c.printer) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return log->contains(QStringLiteral("close")); }, 5000));
    settle();
    EXPECT_EQ(MainController::backgroundWorkInProgress(), 1) << "the close waits for the disconnect";
    plugin->closeAnswer->complete();
  }
  EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
  EXPECT_EQ(*log, c.expected);
  EXPECT_FALSE(state.isScanning());
  EXPECT_FALSE(state.currentPrinter()) << "the next signed-in run starts without a printer";
}

INSTANTIATE_TEST_SUITE_P(
    Close, PrinterAtClose,
    ::testing::Values(CloseCase{"DiscoveryAndPrinter", true, true, {"getList", "discovery ended", "close"}},
                      CloseCase{"PrinterOnly", false, true, {"close"}},
                      CloseCase{"DiscoveryOnly", true, false, {"getList", "discovery ended"}},
                      CloseCase{"Neither", false, false, {}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
