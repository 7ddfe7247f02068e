// Scale lines: how many lines the framing and the weight token rule take per second, and the delay from
// a line's last byte written into a pty to its weight in the reader's hands (goal: under one 60 Hz frame).
#include "app/middleware/serial/serial_line_framing.h"
#include "app/middleware/serial/serial_ports.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
