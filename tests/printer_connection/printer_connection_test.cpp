#include "printer_connection/usb/linux_usb_printer_plugin.h"
#include "app/shared/utils/esc_pos_job.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace vantora {
namespace {

using printersim::PrinterStandIn;
using printersim::StandInOptions;

class PrinterConnection : public ::testing::Test {
 protected:
  void TearDown() override {
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    PrinterManager::instance().usb().setPlugin(nullptr);
    PrinterManager::instance().bluetooth().setSink(nullptr);
  }
  test::LoopbackOnlyGuard guard_;
};

TEST_F(PrinterConnection, InputOfTheWrongClassThrowsItsMessage) {
  auto& m = PrinterManager::instance();
  UsbPrinterInput usb;
  TcpPrinterInput tcp(QStringLiteral("127.0.0.1"), 9100, 1000);
  try {
    auto t = m.connect(usb, PrinterType::network);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "model must be type of TcpPrinterInput");
  }
  EXPECT_THROW({ auto t = m.connect(tcp, PrinterType::usb); }, std::invalid_argument);
  EXPECT_THROW({ auto t = m.connect(tcp, PrinterType::bluetooth); }, std::invalid_argument);
}

TEST_F(PrinterConnection, NetworkSendWithoutASocketFails) {
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().send(QByteArray("x"), PrinterType::network)));
}

TEST_F(PrinterConnection, AConnectToAnotherAddressOpensItsOwnSocket) {
  PrinterStandIn a, b;
  ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.21"))));
  ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.22")), a.port()));
  auto& tcp = PrinterManager::instance().tcp();
  tcp.setPrinterPort(a.port());
  EXPECT_TRUE(QCoro::waitFor(tcp.connectAndKeep(TcpPrinterInput(QStringLiteral("127.0.0.21"), 9100, 2000))));
  EXPECT_TRUE(QCoro::waitFor(tcp.connectAndKeep(TcpPrinterInput(QStringLiteral("127.0.0.21"), 9100, 2000))));
  EXPECT_TRUE(QCoro::waitFor(tcp.connectAndKeep(TcpPrinterInput(QStringLiteral("127.0.0.22"), 9100, 2000))));
  const QByteArray job = escpos::cutSequence();
  EXPECT_TRUE(QCoro::waitFor(tcp.send(job)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.bytesReceived() == job.size(); }, 5000));
  EXPECT_EQ(a.connectionCount(), 1);  // the second connect to A reused its socket
  EXPECT_EQ(a.bytesReceived(), 0);
  EXPECT_EQ(b.pages().size(), 1u);
}

class FakePlugin : public PrinterPlugin {
 public:
  QStringList calls;
  bool throwOnPrint = false;
  QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override {
    calls << method + QLatin1Char('(') + arguments.value(QStringLiteral("name")).toString() + QLatin1Char(')');
    if (method == QLatin1String("printBytes") && throwOnPrint) throw std::runtime_error("device gone");
    if (method == QLatin1String("getList")) co_return QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("XP-80")}}};
    co_return method == QLatin1String("connectPrinter") ? QVariant(2) : QVariant(1);
  }
};

TEST_F(PrinterConnection, UsbSendThatThrowsClosesAndFails) {
  auto plugin = std::make_shared<FakePlugin>();
  plugin->throwOnPrint = true;
  PrinterManager::instance().usb().setPlugin(plugin);
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().send(QByteArray("job"), PrinterType::usb)));
  EXPECT_EQ(plugin->calls, (QStringList{QStringLiteral("printBytes()"), QStringLiteral("close()")}));
  UsbPrinterInput input;  // no name: the empty default; an answer other than 1 is a failure
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().connect(input, PrinterType::usb)));
  EXPECT_EQ(plugin->calls.last(), QStringLiteral("connectPrinter()"));
  auto* stream = PrinterManager::instance().discovery(false, PrinterType::usb);
  const auto devices = QCoro::waitFor(stream->collect());
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, QStringLiteral("XP-80"));
}

TEST_F(PrinterConnection, LinuxPluginPrintsToItsOwnDevicesOnly) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("lp0"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QFile other(dir.filePath(QStringLiteral("lp1; rm -rf x")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  auto plugin = std::make_shared<LinuxUsbPrinterPlugin>(dir.path());
  EXPECT_EQ(plugin->deviceNames(), QStringList{QStringLiteral("lp0")});
  PrinterManager::instance().usb().setPlugin(plugin);
  UsbPrinterInput outside;
  outside.name = QStringLiteral("../lp0");
  EXPECT_FALSE(QCoro::waitFor(PrinterManager::instance().connect(outside, PrinterType::usb)));
  PrinterStandIn printer;
  ASSERT_TRUE(printer.readDevice(fifo));
  UsbPrinterInput input;
  input.name = QStringLiteral("lp0");
  ASSERT_TRUE(QCoro::waitFor(PrinterManager::instance().connect(input, PrinterType::usb)));
  escpos::JobBuilder job;
  QImage raster(384, 30, QImage::Format_Grayscale8);
  raster.fill(0);
  job.appendImage(raster);
  job.setDrawerPulse(true);
  EXPECT_TRUE(QCoro::waitFor(PrinterManager::instance().send(job.withFinalCut(), PrinterType::usb)));
  EXPECT_TRUE(QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::usb)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !printer.pages().empty(); }, 5000));
  EXPECT_FALSE(printer.decodeFailed());
  EXPECT_EQ(printer.drawerPulses(), 1);
  EXPECT_EQ(printer.pages().front().copy(0, 0, 384, 30), raster);
}

class FakeSerial : public SerialPortSink {
 public:
  QStringList registry{QStringLiteral("COM3"), QStringLiteral("COM5")};
  std::vector<PortInfo> ports;
  QList<QPair<QString, QByteArray>> written;
  QStringList registryPortNames() override { return registry; }
  std::vector<PortInfo> detailedPorts() override { return ports; }
  QCoro::Task<bool> write(QString port, QByteArray bytes) override {
    written.append({port, bytes});
    co_return true;
  }
};

TEST_F(PrinterConnection, BluetoothConnectsOnlyToListedSerialPorts) {
  auto serial = std::make_shared<FakeSerial>();
  auto& bt = PrinterManager::instance().bluetooth();
  bt.setSink(serial);
  QCoro::waitFor(bt.disconnect());
  EXPECT_FALSE(QCoro::waitFor(bt.connect(BluetoothPrinterInput(QStringLiteral("COM7"), QStringLiteral("P"), false))));
  EXPECT_FALSE(QCoro::waitFor(bt.connect(BluetoothPrinterInput(QStringLiteral("COM5"), QStringLiteral("P"), true))));
  EXPECT_EQ(bt.status(), BTStatus::none);
  EXPECT_TRUE(QCoro::waitFor(bt.connect(BluetoothPrinterInput(QStringLiteral("COM5"), QStringLiteral("P"), false))));
  EXPECT_EQ(PrinterManager::instance().currentStatusBT(), BTStatus::connected);
  EXPECT_TRUE(QCoro::waitFor(bt.send(QByteArray("\x1b\x32", 2))));
  ASSERT_EQ(serial->written.size(), 1);
  EXPECT_EQ(serial->written[0].first, QStringLiteral("COM5"));
  int events = 0;
  QObject::connect(&bt, &BluetoothPrinterConnector::stateChanged, [&] { ++events; });
  EXPECT_FALSE(QCoro::waitFor(bt.disconnect()));
  EXPECT_EQ(bt.status(), BTStatus::none);
  EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace vantora
