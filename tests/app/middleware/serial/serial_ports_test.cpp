#include "app/core/clock.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/usb.h"
#include "app/middleware/serial/windows_port_rows.h"
#include "serial_test_support.h"
#include "scale_simulator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace vantora {
namespace {

using testing::FakeSysfs;
using tools::ScaleSimulator;

// Lets a plain test function wait for a coroutine: the wrapper stores the result while this thread
// keeps running Qt events. A task that throws leaves the result empty, so it shows up as "did not
// finish" after the time-out.
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 5000) {
  // Optional, so that a task that ended with false is told apart from one that has not ended.
  std::optional<T> result;
  // The closure needs a name: the coroutine reaches its captures through the closure object, and a
  // temporary one would be gone after its first suspension.
  auto runner = [&]() -> QCoro::Task<> { result = co_await task; };
  auto t = runner();
  QTest::qWaitFor([&] { return result.has_value(); }, timeoutMs);
  EXPECT_TRUE(result.has_value()) << "task did not finish";
  // After a time-out the caller gets T{}, for example false, so an ASSERT_TRUE around the call
  // stops the test there.
  return result.value_or(T{});
}

// --- Windows listing rows -------------------------------------------------------------------------------

TEST(WindowsPortRows, ListingDropsBluetoothPortsAndReadsIds) {
  // COM5 is dropped as a Bluetooth link, which shifts the rest: rows[0] is COM4, rows[1] is COM6
  // and rows[2] is COM7.
  const std::vector<WindowsSerialPortInfo> listing = {
      {"COM4", "USB-SERIAL CH340 (COM4)", "USB\\VID_1A86&PID_7523&REV_0264", " wch.cn ", "USB\\VID_1A86\\5&1"},
      {"COM5", "Standard Serial over Bluetooth link (COM5)", "BTHENUM\\{00001101}", "Microsoft", "BTHENUM\\X"},
      {"COM6", "Scale port", "ACPI\\PNP0501", "", ""},
      {"COM7", "", "USB\\vid_1a86", "", "inst"}};
  const auto rows = rowsFromWindowsListing(listing);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].productName, "USB-SERIAL CH340");
  EXPECT_EQ(rows[0].vendorId, 0x1A86);
  EXPECT_EQ(rows[0].productId, 0x7523);
  // The manufacturer arrives trimmed, " wch.cn " as "wch.cn", while the empty one of COM6 becomes
  // no value at all.
  EXPECT_EQ(rows[0].manufacturerName, std::optional<std::string>("wch.cn"));
  EXPECT_EQ(rows[1].productName, "Scale port");  // no (COMn) suffix: the whole friendly name
  EXPECT_FALSE(rows[1].vendorId.has_value());
  EXPECT_FALSE(rows[1].manufacturerName.has_value());
  EXPECT_EQ(rows[1].serialNumber, "COM6");       // no instance id: the port name
  EXPECT_EQ(rows[2].productName, "COM7");        // empty friendly name: the port name
  EXPECT_FALSE(rows[2].vendorId.has_value());    // the VID test is case-sensitive
}

TEST(WindowsPortRows, BusyTextIsWin32ErrorFiveOnly) {
  EXPECT_TRUE(isPortBusyErrorText("open failed, win32 error code is 5"));
  EXPECT_TRUE(isPortBusyErrorText("win32 error code is 5: access denied"));
  // 53 begins with the digit 5, so the match has to look at where the number ends and not just for
  // the text "code is 5".
  EXPECT_FALSE(isPortBusyErrorText("win32 error code is 53"));
  EXPECT_FALSE(isPortBusyErrorText("win32 error code is 2"));
}

// --- Linux listing from sysfs ---------------------------------------------------------------------------

TEST(LinuxSerialListing, SkipsPhantomAndVirtualPortsAndGivesStableIds) {
  // Five entries give three rows: ttyS1 goes because its type is 0, tty0 because it has no device
  // entry. ttyS0 with type 4 stays.
  FakeSysfs sys;
  sys.addPlatformPort("ttyS0", 4);
  sys.addPlatformPort("ttyS1", 0);
  sys.addVirtualTerminal("tty0");
  sys.addUsbPort("ttyUSB0", "1a86", "7523", "USB Serial", "", "", "1-1.2");
  sys.addUsbPort("ttyACM0", "0403", "6001", "FT232R USB UART", "FTDI", "A50285BI", "1-1.3");
  LinuxSerialBackend backend(sys.sysRoot(), sys.devRoot());
  const auto rows = backend.listPorts();
  ASSERT_EQ(rows.size(), 3u);
  // The expected order is ttyACM0, ttyS0, ttyUSB0, which is by name and not the order in which the
  // ports were added.
  EXPECT_EQ(rows[0].portName, sys.devPath("ttyACM0").toStdString());
  // With a USB serial the id is built from it and the interface, so the socket 1-1.3 does not
  // appear. Without one, as for ttyUSB0 below, the id falls back to the socket and interface,
  // "path-1-1.2:1.0".
  EXPECT_EQ(rows[0].serialNumber, "usb-A50285BI-if0");
  EXPECT_EQ(rows[0].manufacturerName, std::optional<std::string>("FTDI"));
  EXPECT_EQ(rows[1].productName, "ttyS0");
  EXPECT_FALSE(rows[1].vendorId.has_value());
  EXPECT_EQ(rows[2].vendorId, 0x1a86);
  EXPECT_EQ(rows[2].productId, 0x7523);
  EXPECT_EQ(rows[2].serialNumber, "path-1-1.2:1.0");

  // Re-plugged into the same socket under another tty name: the same id.
  sys.remove("ttyUSB0");
  sys.addUsbPort("ttyUSB1", "1a86", "7523", "USB Serial", "", "", "1-1.2");
  // A new backend object, so the id must come from the tree and not from anything the first object
  // remembered.
  const auto again = LinuxSerialBackend(sys.sysRoot(), sys.devRoot()).listPorts();
  EXPECT_EQ(again.back().portName, sys.devPath("ttyUSB1").toStdString());
  EXPECT_EQ(again.back().serialNumber, "path-1-1.2:1.0");
}

TEST(LinuxSerialListing, CameraAdaptersAreNoScaleCandidates) {
  SerialUsbDevice webcam;
  webcam.productName = QStringLiteral("HD WebCam C270");
  EXPECT_FALSE(isLikelyWeightScaleUsbDevice(webcam));
  SerialUsbDevice blank;
  // A device that tells nothing about itself stays a candidate: the filter rules devices out and
  // does not ask for proof of a scale.
  EXPECT_TRUE(isLikelyWeightScaleUsbDevice(blank));
  SerialUsbDevice maker;
  maker.productName = QStringLiteral("Serial");
  // The product name gives no hint of a camera here, so the refusal has to come from the maker's
  // name, in spite of the spaces around it.
  maker.manufacturerName = QStringLiteral("  Imaging Source ");
  EXPECT_FALSE(isLikelyWeightScaleUsbDevice(maker));
  SerialUsbDevice composite;
  // Differs from the blank device in the interface count alone, which is enough to refuse it.
  composite.interfaceCount = 2;
  EXPECT_FALSE(isLikelyWeightScaleUsbDevice(composite));
}

// --- Stand-in ports: the links of the development folder ------------------------------------------

// A folder of links as scripts/run makes it: one to a live pty, one whose pty has gone, and a plain file.
struct LinkFolder {
  // Starts empty, and each test puts in the entries it needs. The folder and its links are deleted
  // with this object.
  QTemporaryDir dir;
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST(LinuxSerialListing, LinksOfTheStandInFolderAreListedAfterTheRealPortsWithFixedSerials) {
  FakeSysfs sys;
  sys.addUsbPort("ttyUSB0", "1a86", "7523", "USB Serial", "", "", "1-1.2");
  ScaleSimulator scale({});
  ASSERT_TRUE(scale.open());
  LinkFolder links;
  ASSERT_TRUE(QFile::link(scale.slavePath(), links.path("scale")));
  // The target was never created, so this link dangles as it does after a pty has closed.
  ASSERT_TRUE(QFile::link(links.path("no-such-pty"), links.path("gone")));
  QFile plain(links.path("notes"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();

  const auto real = LinuxSerialBackend(sys.sysRoot(), sys.devRoot()).listPorts();
  const auto rows = LinuxSerialBackend(sys.sysRoot(), sys.devRoot(), links.dir.path().toStdString()).listPorts();
  // Three entries lie in the folder but one row is added: the dangling link and the plain file are
  // passed over.
  ASSERT_EQ(rows.size(), real.size() + 1);
  for (std::size_t i = 0; i < real.size(); ++i) EXPECT_EQ(rows[i].portName, real[i].portName);
  const SerialPortRow& link = rows.back();
  EXPECT_EQ(link.portName, links.path("scale").toStdString()) << "opened by the link, which outlives a pty's number";
  // The id is "link-" plus the link's file name, so it stays the same when the pty behind it gets
  // another number.
  EXPECT_EQ(link.serialNumber, "link-scale");
  EXPECT_EQ(link.productName, "scale");
  EXPECT_EQ(link.interfaceCount, 1);
  EXPECT_TRUE(isLikelyWeightScaleUsbDevice(SerialUsbDevice::fromRow(link)));

  // A missing folder adds nothing.
  EXPECT_EQ(LinuxSerialBackend(sys.sysRoot(), sys.devRoot(), links.path("missing").toStdString()).listPorts().size(), real.size());
}

// The platform backend takes the folder from the environment only; without it the listing is the system's.
TEST(LinuxSerialListing, ThePlatformBackendListsTheFolderOnlyWhenTheSettingIsSet) {
  ScaleSimulator scale({});
  ASSERT_TRUE(scale.open());
  LinkFolder links;
  ASSERT_TRUE(QFile::link(scale.slavePath(), links.path("counter")));
  // The environment of the test run may already hold the setting, and the first listing must be
  // without it.
  qunsetenv(kSerialLinkFolderVariable);
  // This lists the ports of the machine running the test, so their number is unknown and the later
  // check compares the two sizes. The ports must not change between the two listings.
  const auto system = createPlatformSerialBackend()->listPorts();
  // rfind with position 0 looks at the start of the text alone and gives 0 on a match, so this is
  // a prefix test.
  for (const auto& row : system) EXPECT_NE(row.serialNumber.rfind("link-", 0), 0u) << row.portName;
  qputenv(kSerialLinkFolderVariable, links.dir.path().toLocal8Bit());
  const auto withLinks = createPlatformSerialBackend()->listPorts();
  // Cleared before the assertions, because a failing ASSERT leaves the function and would pass the
  // setting on to later tests in this process.
  qunsetenv(kSerialLinkFolderVariable);
  ASSERT_EQ(withLinks.size(), system.size() + 1);
  EXPECT_EQ(withLinks.back().serialNumber, "link-counter");
}

// --- Registry with hot-plug, on the fake clock ------------------------------------------------------

class RegistryTest : public ::testing::Test {
 protected:
  // Ownership of the backend moves to SerialPorts. backendPtr is borrowed and may be used only as
  // long as this backend stays installed.
  void SetUp() override {
    sys.addUsbPort("ttyUSB0", "1a86", "7523", "USB Serial", "", "", "1-1.2");
    auto backend = std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot());
    backendPtr = backend.get();
    SerialPorts::setBackend(std::move(backend));
  }
  // The registry unsubscribes and goes before the backend is taken away, so it never polls or
  // closes through a missing backend. Tests that already unsubscribed come through here a second
  // time.
  void TearDown() override {
    runTask(registry->unsubscribe());
    registry.reset();
    SerialPorts::setBackend(nullptr);
  }
  FakeSysfs sys;
  std::unique_ptr<Usb> registry = std::make_unique<Usb>();  // this computer's, with no handle yet
  LinuxSerialBackend* backendPtr = nullptr;
};

TEST_F(RegistryTest, PortRemovedAndAddedBackIsSeenWithinOneTick) {
  // Installed before subscribe(), so that the poll started there runs on this clock and moves only
  // with advance().
  ScopedFakeClock clock;
  auto& usb = *registry;
  int changes = 0;
  const auto id = usb.addListener([&] { ++changes; });
  ASSERT_TRUE(runTask(usb.subscribe()));
  ASSERT_EQ(usb.detectedDevices().size(), 1);
  UsbXDevice* handle = usb.detectedDevices().front();
  int handleChanges = 0;
  handle->addListener([&] { ++handleChanges; });
  EXPECT_TRUE(SerialPorts::isPolling());

  sys.remove("ttyUSB0");
  // The poll interval is 2000 ms: 1999 must change nothing, and the one extra millisecond brings
  // the tick.
  clock->advance(1999);
  EXPECT_EQ(usb.detectedDevices().size(), 1);  // not before the tick
  clock->advance(1);
  EXPECT_TRUE(usb.detectedDevices().isEmpty());
  // The handle outlives its entry in detectedDevices(): the list is empty, yet the pointer stays
  // usable and reports the loss through its own listener.
  EXPECT_FALSE(handle->isAttached());
  EXPECT_EQ(handleChanges, 1);

  // Same socket and no USB serial, so the id is "path-1-1.2:1.0" again and leads back to the same
  // handle.
  sys.addUsbPort("ttyUSB0", "1a86", "7523", "USB Serial", "", "", "1-1.2");
  clock->advance(2000);
  ASSERT_EQ(usb.detectedDevices().size(), 1);
  EXPECT_EQ(usb.detectedDevices().front(), handle);  // one handle per identity for the whole run
  EXPECT_TRUE(handle->isAttached());
  EXPECT_FALSE(handle->isConnected());  // an attach never reconnects
  // A lower bound: the first listing, the removal and the return make three, and further
  // notifications are allowed.
  EXPECT_GE(changes, 3);

  runTask(usb.unsubscribe());
  EXPECT_FALSE(SerialPorts::isPolling());
  usb.removeListener(id);
}

TEST_F(RegistryTest, ListingFailureInThePollIsReportedAndRetried) {
  ScopedFakeClock clock;
  auto& usb = *registry;
  std::vector<std::string> errors;
  // An exception_ptr cannot be read directly, so it is rethrown here to get at its text.
  const auto id = usb.addPlatformErrorListener([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      errors.push_back(ex.what());
    }
  });
  ASSERT_TRUE(runTask(usb.subscribe()));
  // A missing class folder makes the listing fail. That differs from an empty folder, which is a
  // good listing with no ports, as the second half shows.
  QDir(sys.root() + "/sys/class/tty").removeRecursively();
  clock->advance(2000);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(usb.detectedDevices().size(), 1);  // the old snapshot stays
  QDir().mkpath(sys.root() + "/sys/class/tty");
  clock->advance(2000);
  // The failed poll did not stop the polling, and the empty but readable folder now clears the old
  // snapshot.
  EXPECT_TRUE(usb.detectedDevices().isEmpty());
  usb.removePlatformErrorListener(id);
}

// --- Real ports: pty pairs written by the scale simulator -------------------------------------------

struct FramingCase {
  // Ends up in the test's name, so it must be unique in the suite and hold only letters, digits
  // and underscores.
  const char* name;
  int baud;
  ScaleSimulator::Format format;
  QByteArray lineEnd;
  bool markParity;
  int dataBits;
  // The line as readString() gives it, without its line end.
  QString expected;
};
// The row's name in the test's name, not the bytes of the row (which held addresses).
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

// RegistryTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class PtyFraming : public RegistryTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(PtyFraming, LinesArriveWholeAtTheScalesRate) {
  const auto& c = GetParam();
  ScaleSimulator::Options options;
  options.baudRate = c.baud;
  options.format = c.format;
  options.lineEnd = c.lineEnd;
  options.markParity = c.markParity;
  // At 2400 baud the 16 characters of the status line plus CR LF take 18 x 10 bits / 2400 = 75 ms
  // on a wire, which fits into this interval.
  options.intervalMs = 120;
  ScaleSimulator sim(options);
  ASSERT_TRUE(sim.open());
  // The last argument makes the node ttyUSB5 a link to the simulator's pty, so opening the listed
  // port reaches the simulator. The serial S1 gives the id searched for below.
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "", "S1", "1-1.5", sim.slavePath());
  auto& usb = *registry;
  ASSERT_TRUE(runTask(usb.subscribe()));
  UsbXDevice* scale = nullptr;
  for (auto* d : usb.detectedDevices()) {
    if (d->serialUuid() == QLatin1String("usb-S1-if0")) scale = d;
  }
  ASSERT_NE(scale, nullptr);
  QStringList lines;
  scale->addListener([&] {
    if (scale->readString()) lines.append(*scale->readString());
  });
  // True for "\r\n" as well as for "\r", so all the cases in the table connect with the same flag.
  const bool cr = c.lineEnd.contains('\r');
  // Parity is passed as a number: 3 for the mark parity case, 0 for the others.
  ASSERT_TRUE(runTask(scale->connect(c.baud, cr, c.dataBits, true, c.markParity ? 3 : 0, 1)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lines.size() >= 3; }, 5000)) << lines.size();
  // All lines are compared, the first included, so a line cut short at connecting or two lines run
  // together would fail.
  for (const auto& line : lines) EXPECT_EQ(line, c.expected);
  EXPECT_TRUE(runTask(scale->disconnect()));
  EXPECT_FALSE(scale->isConnected());
  EXPECT_FALSE(scale->readString().has_value());
}

// In the seven-bit case the parity bit after the data is always 1: '+' (0x2B) looks like 0xAB when
// read as eight bits, and the expected text demands the plain character.
INSTANTIATE_TEST_SUITE_P(
    Rates, PtyFraming,
    ::testing::Values(
        FramingCase{"StatusGross9600CrLf", 9600, ScaleSimulator::Format::StatusGross, "\r\n", false, 8, "ST,GS,+  1.250kg"},
        FramingCase{"StatusGross2400CrLf", 2400, ScaleSimulator::Format::StatusGross, "\r\n", false, 8, "ST,GS,+  1.250kg"},
        FramingCase{"Plain2400Cr", 2400, ScaleSimulator::Format::Plain, "\r", false, 8, "+  1.250 kg"},
        FramingCase{"Plain9600CrSevenBitsMarkParity", 9600, ScaleSimulator::Format::Plain, "\r", true, 7, "+  1.250 kg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Connects `scale`, waits for the scale simulator's line and disconnects it again.
void expectTheSimulatorsLine(UsbXDevice& scale) {
  // The ASSERTs below leave this helper only; the calling test goes on after a failure.
  std::optional<QString> line;
  // The listener goes with this frame, also when an assertion leaves it early.
  struct Listening {
    UsbXDevice& scale;
    ChangeNotifier::ListenerId id;
    ~Listening() { scale.removeListener(id); }
  } listening{scale, scale.addListener([&] {
                // Overwrites only when there is a line, so the change at disconnect, which empties
                // readString(), does not wipe the one received.
                if (scale.readString()) line = scale.readString();
              })};
  ASSERT_TRUE(runTask(scale.connect(9600, true, 8, true, 0, 1)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return line.has_value(); }, 5000));
  EXPECT_EQ(*line, QStringLiteral("ST,GS,+  1.250kg"));
  EXPECT_TRUE(runTask(scale.disconnect()));
}

// The registry treats a stand-in link like a USB port: a scale candidate that connects and gives lines.
TEST_F(RegistryTest, AStandInLinkConnectsAndReadsLikeAUsbPort) {
  ScaleSimulator sim({});
  ASSERT_TRUE(sim.open());
  LinkFolder links;
  ASSERT_TRUE(QFile::link(sim.slavePath(), links.path("scale")));
  // Replaces the fixture's backend before the registry subscribes. From here on backendPtr must
  // not be used.
  SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot(), links.dir.path().toStdString()));
  auto& usb = *registry;
  ASSERT_TRUE(runTask(usb.subscribe()));
  UsbXDevice* scale = nullptr;
  for (auto* d : usb.detectedDevices()) {
    if (d->serialUuid() == QLatin1String("link-scale")) scale = d;
  }
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(scale->isLikelyWeightScaleCandidate());
  // The handle carries the path of the link and not the pty it leads to.
  EXPECT_EQ(scale->deviceName(), links.path("scale"));
  expectTheSimulatorsLine(*scale);
}

// A scale plugged into another socket while nobody listened (signed out: the scale service closed) keeps its
// identity but not its port: the handle opens the port it is at now.
TEST_F(RegistryTest, AScaleMovedWhileUnsubscribedIsOpenedAtItsNewPort) {
  ScaleSimulator first({});
  ScaleSimulator moved({});
  ASSERT_TRUE(first.open());
  ASSERT_TRUE(moved.open());
  sys.addUsbPort("ttyUSB3", "0403", "6001", "Scale", "", "B1", "1-1.5", first.slavePath());
  auto& usb = *registry;
  const auto scaleOf = [&]() -> UsbXDevice* {
    for (auto* d : usb.detectedDevices()) {
      if (d->productName() == QLatin1String("Scale")) return d;
    }
    return nullptr;
  };
  ASSERT_TRUE(runTask(usb.subscribe()));
  UsbXDevice* scale = scaleOf();
  ASSERT_NE(scale, nullptr);
  const QString before = scale->deviceName();
  // Opens the old port once, so that a port object kept from this connection would be caught after
  // the move.
  ASSERT_TRUE(runTask(scale->connect(9600, true, 8, true, 0, 1)));
  EXPECT_TRUE(runTask(scale->disconnect()));
  // Without a subscription no poll sees the move; the listing of the next subscribe() has to bring
  // the new port.
  EXPECT_TRUE(runTask(usb.unsubscribe()));

  sys.remove("ttyUSB3");
  // The serial B1 is unchanged, so the identity holds although the socket goes from 1-1.5 to
  // 1-1.6. A port without a serial would get a new id here.
  sys.addUsbPort("ttyUSB4", "0403", "6001", "Scale", "", "B1", "1-1.6", moved.slavePath());
  ASSERT_TRUE(runTask(usb.subscribe()));
  ASSERT_EQ(scaleOf(), scale);  // still one handle per identity
  EXPECT_NE(scale->deviceName().toStdString(), before.toStdString());
  EXPECT_TRUE(scale->deviceName().endsWith(QStringLiteral("ttyUSB4"))) << scale->deviceName().toStdString();
  // Both simulators send the same text, so the line alone does not tell them apart; the device
  // name checks above do that.
  expectTheSimulatorsLine(*scale);
}

TEST_F(RegistryTest, SecondOpenOfAHeldPortIsBusyAndDeniedOpenIsPermission) {
  ScaleSimulator sim({});
  ASSERT_TRUE(sim.open());
  const std::string path = sim.slavePath().toStdString();
  auto first = backendPtr->open(path);
  ASSERT_NE(first, nullptr);
  EXPECT_THROW(backendPtr->open(path), SerialPortBusyError);
  first->close();
  EXPECT_NO_THROW(backendPtr->open(path)->close());  // free again once closed

  // Stands in for the system's open and returns a negative errno, which the backend has to turn
  // into the permission error.
  backendPtr->setOpenFunction([](const std::string&) { return -EACCES; });
  try {
    backendPtr->open(path);
    ADD_FAILURE() << "open passed";
  } catch (const SerialPortPermissionError& e) {
    EXPECT_EQ(e.portName(), path);
    // Asked inside the handler, the one place where current_exception() still gives this error.
    EXPECT_FALSE(SerialPorts::isPortBusyError(std::current_exception()));
  }
}

TEST_F(RegistryTest, PortObjectReportsBusyAfterTheOpenFailureDelay) {
  ScaleSimulator sim({});
  ASSERT_TRUE(sim.open());
  auto holder = backendPtr->open(sim.slavePath().toStdString());
  auto& usb = *registry;
  std::vector<bool> busy;
  const auto id = usb.addPlatformErrorListener([&](std::exception_ptr e) { busy.push_back(SerialPorts::isPortBusyError(e)); });
  ScopedFakeClock clock;
  SerialPort port(sim.slavePath());
  std::optional<bool> opened;
  // Not runTask: the test has to look at the task while it is suspended, and that helper would
  // wait in real time for a clock that stands still.
  auto runner = [&]() -> QCoro::Task<> { opened = co_await port.open(); };
  auto t = runner();
  EXPECT_FALSE(opened.has_value());  // waits the open-failure delay
  // The error reaches the listener at once, before the delay is over, and without any subscription
  // to the registry.
  ASSERT_EQ(busy, std::vector<bool>{true});
  clock->advance(1000);
  QCoreApplication::processEvents();
  ASSERT_TRUE(opened.has_value());
  // A busy port makes open() end with false and not with an exception; the cause travels through
  // the error listener alone.
  EXPECT_FALSE(*opened);
  usb.removePlatformErrorListener(id);
}

}  // namespace
}  // namespace vantora
