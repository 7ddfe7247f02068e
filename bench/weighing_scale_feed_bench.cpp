// The weighing screen's live weight: from a line's last byte written into a pty to the controller's
// weightScaleValue notification, with a 30-item bill on the screen. Median and 99th percentile.
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_ports.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace vantora;

Report thirtyItemBill() {
  Report bill;
  bill.weighing = std::make_shared<WeighingList>();
  for (int i = 0; i < 30; ++i) {
    auto line = std::make_shared<Weighing>();
    Product p;
    p.id = 500 + i;
    p.materialId = i + 1;
    p.name = QStringLiteral("วัสดุ %1").arg(i);
    p.unit = QStringLiteral("KG");
    p.normalPrice = 10.0 + i;
    line->product = p;
    line->materialId = p.materialId;
    line->price = p.normalPrice;
    line->weighingIn = 100.0 + i;
    line->weighingOut = 10.0;
    line->calculateWeightAndPrice();
    bill.weighing->append(line);
  }
  bill.weighing->append(std::make_shared<Weighing>());  // the item on the scale
  return bill;
}

void BM_PtyLineEndToWeighingScaleValue(benchmark::State& state) {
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
  SerialPorts::setBackend(
      std::make_unique<LinuxSerialBackend>((root.path() + "/sys").toStdString(), (root.path() + "/dev").toStdString()));
  QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

  DigitalWeightScaleUtils utils(Usb::instance(), MockBluetooth::instance());
  auto init = utils.initializeWeightScaleUtilities();
  while (!Usb::instance().isSubscribed()) QCoreApplication::processEvents();

  WeighingControllerServices services;
  services.scale = &utils;
  services.savedScales = [] {
    return std::optional<std::vector<Json>>(std::vector<Json>{Json::parse(
        R"({"name":"Counter","connectionType":"Serial","serialNumbers":"usb-B1-if0","productName":"Scale",
            "baudRate":9600,"dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF"})")});
  };
  WeighingController controller(services);
  LifecycleAccess::start(controller);
  controller.setCurrentReport(thirtyItemBill());
  controller.setCurrentWeighingItemIndex(31);
  int notified = 0;
  QObject::connect(&controller, &WeighingController::weightScaleValueChanged, [&] { ++notified; });

  QElapsedTimer warm;
  warm.start();
  while (!controller.isWeightScaleConnected() && warm.elapsed() < 8000) {
    (void)::write(master, "ST,GS,+  1.000kg\r\n", 18);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!controller.isWeightScaleConnected()) {
    state.SkipWithError("the scale did not connect");
    LifecycleAccess::close(controller);
    ::close(master);
    SerialPorts::setBackend(nullptr);
    return;
  }
  std::vector<double> micros;
  bool high = false;
  for (auto _ : state) {
    // Alternate weights, so that every line changes the value.
    high = !high;
    const QByteArray body = high ? QByteArrayLiteral("ST,GS,+  1.250kg\r") : QByteArrayLiteral("ST,GS,+  1.500kg\r");
    (void)::write(master, body.constData(), body.size());
    const int before = notified;
    QElapsedTimer timer;
    timer.start();
    (void)::write(master, "\n", 1);
    while (notified == before && timer.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    micros.push_back(seconds * 1e6);
    state.SetIterationTime(seconds);
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
  LifecycleAccess::close(controller);
  auto closing = utils.closeWeightScaleUtilities();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  ::close(master);
  SerialPorts::setBackend(nullptr);
}
BENCHMARK(BM_PtyLineEndToWeighingScaleValue)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
