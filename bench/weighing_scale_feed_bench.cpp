// The weighing screen's live weight: from a line's last byte written into a pty to the controller's
// weightScaleValue notification, with a 30-item bill on the screen. Median and 99th percentile.
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "bench_navigator.h"
#include "bench_scale_port.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <nlohmann/json.hpp>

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
    // Runs once the line's price and both weights are set.
    line->calculateWeightAndPrice();
    bill.weighing->append(line);
  }
  bill.weighing->append(std::make_shared<Weighing>());  // the item on the scale
  return bill;
}

void BM_PtyLineEndToWeighingScaleValue(benchmark::State& state) {
  QString name;
  const int master = vantora::bench::openRawPty(name);
  if (master < 0) {
    state.SkipWithError("no pty");
    return;
  }
  const bench::ScalePort scalePort(name);

  DigitalWeightScaleUtils utils(Usb::instance(), MockBluetooth::instance());
  // This is no coroutine, so the task is held in a local while the loop below turns events until
  // the port is subscribed.
  auto init = utils.initializeWeightScaleUtilities();
  while (!Usb::instance().isSubscribed()) QCoreApplication::processEvents();

  WeighingControllerServices services;
  services.scale = &utils;
  services.savedScales = bench::savedCounterScale;
  bench::StayingNavigator navigator;  // the screen refuses to start without one
  services.navigator = &navigator;
  // Declared after utils and navigator, whose addresses it is given, so it is destroyed before
  // them.
  WeighingController controller(services);
  LifecycleAccess::start(controller);
  controller.setCurrentReport(thirtyItemBill());
  // 31 is the number of entries in the bill, the blank one included.
  controller.setCurrentWeighingItemIndex(31);
  int notified = 0;
  QObject::connect(&controller, &WeighingController::weightScaleValueChanged, [&] { ++notified; });

  QElapsedTimer warm;
  warm.start();
  // Feeds whole 18-byte lines until the controller reports a connection, for at most 8 s, so that
  // connecting stays out of the samples.
  while (!controller.isWeightScaleConnected() && warm.elapsed() < 8000) {
    (void)::write(master, "ST,GS,+  1.000kg\r\n", 18);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!controller.isWeightScaleConnected()) {
    state.SkipWithError("the scale did not connect");
    LifecycleAccess::close(controller);
    ::close(master);
    return;
  }
  std::vector<double> micros;
  bool high = false;
  for (auto _ : state) {
    // Alternate weights, so that every line changes the value.
    high = !high;
    // The body stops at the carriage return; the newline that completes the line is written after
    // the timer starts. The first sample sends 1.250, which also differs from the 1.000 of the
    // warm-up.
    const QByteArray body = high ? QByteArrayLiteral("ST,GS,+  1.250kg\r") : QByteArrayLiteral("ST,GS,+  1.500kg\r");
    (void)::write(master, body.constData(), body.size());
    // Taken before the newline goes out, so the wait below ends at the first notification after
    // it. Without one it gives up after 1000 ms, and the sample is then about 1000000 us.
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
    // With 300 sorted samples the median is index 150 and the 99th percentile index 300 * 99 / 100
    // = 297.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
  // The controller holds a pointer to utils, so it closes first; the event turns below let the
  // closing of utils proceed before the pty goes.
  LifecycleAccess::close(controller);
  auto closing = utils.closeWeightScaleUtilities();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  ::close(master);
}
BENCHMARK(BM_PtyLineEndToWeighingScaleValue)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize takes the flags it knows out of argv; anything left over ends the run with 1 before
  // a measurement.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
