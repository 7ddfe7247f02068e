// Scale lines: how many lines the framing and the weight token rule take per second, and the delay from
// a line's last byte written into a pty to its weight in the reader's hands and on the scale service's
// weight stream (goal: under one 60 Hz frame).
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_line_framing.h"
#include "app/middleware/serial/usb.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/scale/weight_value_token.h"
#include "bench_scale_port.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <unistd.h>

namespace {

void BM_FrameAndParseLines(benchmark::State& state) {
  std::string stream;
  for (int i = 0; i < 64; ++i) stream += "ST,GS,+  " + std::to_string(1000 + i) + ".250kg\r\n";
  vantora::SerialLineBuffer buffer;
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
  QString name;
  const int master = vantora::bench::openRawPty(name);
  if (master < 0) {
    state.SkipWithError("no pty");
    return;
  }
  vantora::SerialPort port(name);
  bool opened = false;
  auto openTask = [&]() -> QCoro::Task<> { opened = co_await port.open(); };
  auto t = openTask();
  while (!opened) QCoreApplication::processEvents();
  vantora::SerialLineBuffer buffer;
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
  QString name;
  const int master = vantora::bench::openRawPty(name);
  if (master < 0) {
    state.SkipWithError("no pty");
    return;
  }
  const vantora::bench::ScalePort scalePort(name);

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
