// Scale lines: how many lines the framing and the weight token rule take per second, and the delay from
// a line's last byte written into a pty to its weight in the reader's hands and on the scale service's
// weight stream (goal: under one 60 Hz frame).
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_line_framing.h"
#include "app/middleware/serial/serial_ports.h"
#include "app/middleware/serial/usb.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

void BM_FrameAndParseLines(benchmark::State& state) {
  std::string stream;
  for (int i = 0; i < 64; ++i) stream += "ST,GS,+  " + std::to_string(1000 + i) + ".250kg\r\n";
  std::vector<std::uint8_t> buffer;
  std::int64_t lines = 0;
  double sum = 0;
  for (auto _ : state) {
    const auto framed = vantora::splitSerialLines(buffer, reinterpret_cast<const std::uint8_t*>(stream.data()),
                                                  stream.size(), true, 0xFF, true);
    for (const auto& line : framed) sum += vantora::scale::convertWeight(line, vantora::scale::kDecimalAutomatic, false, false);
    lines += static_cast<std::int64_t>(framed.size());
  }
  benchmark::DoNotOptimize(sum);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameAndParseLines);

// Line end on the pty master -> bytes through the port's reader -> framed -> weight.
void BM_PtyLineEndToWeight(benchmark::State& state) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pty");
    return;
  }
  termios tio {};
  tcgetattr(slave, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  ::close(slave);
  vantora::SerialPort port(QString::fromLocal8Bit(name));
  bool opened = false;
  auto openTask = [&]() -> QCoro::Task<> { opened = co_await port.open(); };
  auto t = openTask();
  while (!opened) QCoreApplication::processEvents();
  std::vector<std::uint8_t> buffer;
  double weight = 0;
  bool got = false;
  port.listenInput([&](const std::uint8_t* data, std::size_t size) {
    for (const auto& line : vantora::splitSerialLines(buffer, data, size, true, 0xFF, true)) {
      weight = vantora::scale::convertWeight(line, vantora::scale::kDecimalAutomatic, false, false);
      got = true;
    }
  });
  // Past the reader's start-up drain and the partial first line.
  QElapsedTimer warm;
  warm.start();
  while (warm.elapsed() < 700) {
    (void)::write(master, "\r\n", 2);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const char body[] = "ST,GS,+  1.250kg\r";
  for (auto _ : state) {
    (void)::write(master, body, sizeof body - 2);
    got = false;
    QElapsedTimer timer;
    timer.start();
    (void)::write(master, "\r", 1);
    while (!got && timer.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  benchmark::DoNotOptimize(weight);
  ::close(master);
}
BENCHMARK(BM_PtyLineEndToWeight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// Line end on the pty master -> serial registry -> scale service -> weight stream listener.
void BM_PtyLineEndToServiceWeight(benchmark::State& state) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pty");
    return;
  }
  termios tio {};
  tcgetattr(slave, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  ::close(slave);
  // A one-port sysfs tree whose device node links to the pty.
  QTemporaryDir root;
  const QString usbDir = root.path() + "/sys/devices/pci0000:00/usb1/1-1.5";
  const QString ttyDir = usbDir + "/1-1.5:1.0/ttyUSB5";
  QDir().mkpath(ttyDir);
  QDir().mkpath(root.path() + "/sys/class/tty/ttyUSB5");
  QDir().mkpath(root.path() + "/dev");
  const auto put = [](const QString& path, const QByteArray& text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text + "\n");
  };
  put(usbDir + "/idVendor", "0403");
  put(usbDir + "/idProduct", "6001");
  put(usbDir + "/product", "Scale");
  put(usbDir + "/serial", "B1");
  QFile::link(ttyDir, root.path() + "/sys/class/tty/ttyUSB5/device");
  QFile::link(QString::fromLocal8Bit(name), root.path() + "/dev/ttyUSB5");
  vantora::SerialPorts::setBackend(std::make_unique<vantora::LinuxSerialBackend>(
      (root.path() + "/sys").toStdString(), (root.path() + "/dev").toStdString()));
  QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));  // no per-line log in the figure

  vantora::DigitalWeightScaleUtils utils(vantora::Usb::instance(), vantora::MockBluetooth::instance());
  bool got = false;
  double weight = 0;
  auto sub = utils.listenNotifyingValueStream([&](double w) {
    weight = w;
    got = true;
  });
  auto init = utils.initializeWeightScaleUtilities();
  while (!vantora::Usb::instance().isSubscribed()) QCoreApplication::processEvents();
  vantora::UsbSerialConnectRequest request;
  request.serialNumbers = QStringLiteral("usb-B1-if0");
  vantora::UsbXDevice* device = nullptr;
  auto connect = [&]() -> QCoro::Task<> { device = co_await utils.connectWithUsbSerialIdentifier(request); };
  auto t = connect();
  QElapsedTimer warm;
  warm.start();
  while (!device && warm.elapsed() < 5000) {
    (void)::write(master, "ST,GS,+  1.000kg\r\n", 18);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!device) {
    state.SkipWithError("the service did not connect");
    ::close(master);
    return;
  }
  QCoreApplication::processEvents();
  const char body[] = "ST,GS,+  1.250kg\r";
  for (auto _ : state) {
    (void)::write(master, body, sizeof body - 2);
    got = false;
    QElapsedTimer timer;
    timer.start();
    (void)::write(master, "\n", 1);
    while (!got && timer.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  benchmark::DoNotOptimize(weight);
  auto closing = utils.closeWeightScaleUtilities();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  ::close(master);
  vantora::SerialPorts::setBackend(nullptr);
}
BENCHMARK(BM_PtyLineEndToServiceWeight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
