// Scale lines: how many lines the framing and the weight token rule take per second; the delay from a line's
// last byte written into a pty to its weight in the reader's hands and on the scale service's weight stream;
// and from that byte to the swapped frame on which the weighing screen shows the new digits (a bill of 30
// saved lines, 10 held bills), beside a plain reader of a second pty that puts the number into a Text of a
// bare Material window of the same size, in pairs A B A B of the same run (goal: within one 60 Hz frame at
// p99 on a calm machine). Every wait runs the event loop, which sleeps in the dispatcher until the next
// event; nothing polls.
// The serial registry is set up once a process: run each screen case in a process of its own.
//   scripts/xvfb-test build/bench_scale_lines --benchmark_filter=Pty --benchmark_counters_tabular=true
//   scripts/xvfb-test build/bench_scale_lines --benchmark_filter=Screen.*/0 --benchmark_counters_tabular=true
//   scripts/xvfb-test build/bench_scale_lines --benchmark_filter=Screen.*/1 --benchmark_counters_tabular=true
#include "bench_waits.h"
#include "app/helper/size_helper.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_line_framing.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/scale/weight_value_token.h"
#include "bench_navigator.h"
#include "bench_scale_port.h"
#include "shown_watch.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vantora;
using vantora::bench::waitUntil;
using vantora::bench::idleFor;
using vantora::bench::percentile;
using vantora::bench::loadAverage;
using vantora::bench::ShownWatch;

void BM_FrameAndParseLines(benchmark::State& state) {
  std::string stream;
  for (int i = 0; i < 64; ++i) stream += "ST,GS,+  " + std::to_string(1000 + i) + ".250kg\r\n";
  SerialLineBuffer buffer;
  std::int64_t lines = 0;
  double sum = 0;
  for (auto _ : state) {
    const auto framed =
        splitSerialLines(buffer, reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size(), true, 0xFF, true);
    for (const auto& line : framed) sum += scale::convertWeight(line, scale::kDecimalAutomatic, false, false);
    lines += static_cast<std::int64_t>(framed.size());
  }
  benchmark::DoNotOptimize(sum);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameAndParseLines);

// Line end on the pty master -> bytes through the port's reader -> framed -> weight.
void BM_PtyLineEndToWeight(benchmark::State& state) {
  QString name;
  const int master = bench::openRawPty(name);
  if (master < 0) {
    state.SkipWithError("no pty");
    return;
  }
  SerialPort port(name);
  bool opened = false;
  auto openTask = [&]() -> QCoro::Task<> { opened = co_await port.open(); };
  auto t = openTask();
  waitUntil([&] { return opened; }, 5000);
  SerialLineBuffer buffer;
  double weight = 0;
  bool got = false;
  port.listenInput([&](const std::uint8_t* data, std::size_t size) {
    for (const auto& line : splitSerialLines(buffer, data, size, true, 0xFF, true)) {
      weight = scale::convertWeight(line, scale::kDecimalAutomatic, false, false);
      got = true;
    }
  });
  // Past the reader's start-up drain and the partial first line.
  QElapsedTimer warm;
  warm.start();
  while (warm.elapsed() < 700) {
    (void)::write(master, "\r\n", 2);
    idleFor(10);
  }
  const char body[] = "ST,GS,+  1.250kg\r";
  for (auto _ : state) {
    (void)::write(master, body, sizeof body - 2);
    got = false;
    QElapsedTimer timer;
    timer.start();
    (void)::write(master, "\r", 1);
    waitUntil([&] { return got; }, 1000);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  benchmark::DoNotOptimize(weight);
  ::close(master);
}
BENCHMARK(BM_PtyLineEndToWeight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// Line end on the pty master -> serial registry -> scale service -> weight stream listener.
void BM_PtyLineEndToServiceWeight(benchmark::State& state) {
  QString name;
  const int master = bench::openRawPty(name);
  if (master < 0) {
    state.SkipWithError("no pty");
    return;
  }
  const bench::ScalePort scalePort(name);

  DigitalWeightScaleUtils utils(Usb::instance(), MockBluetooth::instance());
  bool got = false;
  double weight = 0;
  auto sub = utils.listenNotifyingValueStream([&](double w) {
    weight = w;
    got = true;
  });
  auto init = utils.initializeWeightScaleUtilities();
  waitUntil([] { return Usb::instance().isSubscribed(); }, 5000);
  UsbSerialConnectRequest request;
  request.serialNumbers = QStringLiteral("usb-B1-if0");
  UsbXDevice* device = nullptr;
  auto connect = [&]() -> QCoro::Task<> { device = co_await utils.connectWithUsbSerialIdentifier(request); };
  auto t = connect();
  QElapsedTimer warm;
  warm.start();
  while (!device && warm.elapsed() < 5000) {
    (void)::write(master, "ST,GS,+  1.000kg\r\n", 18);
    waitUntil([&] { return device != nullptr; }, 10);
  }
  if (!device) {
    state.SkipWithError("the service did not connect");
    ::close(master);
    return;
  }
  idleFor(20);
  const char body[] = "ST,GS,+  1.250kg\r";
  for (auto _ : state) {
    (void)::write(master, body, sizeof body - 2);
    got = false;
    QElapsedTimer timer;
    timer.start();
    (void)::write(master, "\n", 1);
    waitUntil([&] { return got; }, 1000);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  benchmark::DoNotOptimize(weight);
  auto closing = utils.closeWeightScaleUtilities();
  idleFor(20);
  ::close(master);
}
BENCHMARK(BM_PtyLineEndToServiceWeight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// ---- line to screen ------------------------------------------------------------------------------------

// One side of a pair: a pty it reads, a window, the item whose text shows the weight.
struct ScreenSide {
  int master = -1;
  // The app's serial reading gives a silent scale up after a while: its scale is fed for a second before its
  // lines are timed, as a shop's scale never stops sending.
  int warmMs = 0;
  QQuickView view;
  QQuickItem* digits = nullptr;
  std::unique_ptr<ShownWatch> watch;
};

// `lines` lines of alternating weights into `side`'s pty, a reading every `gapMs` at most: the time from each
// line's last byte to the frame that shows it (a line not shown within a second counts as a second).
std::vector<double> linesToScreen(ScreenSide& side, const QElapsedTimer& clock, int lines, int gapMs, int& missed) {
  missed = 0;
  side.view.show();
  waitUntil([&] { return side.view.isExposed(); }, 3000);
  idleFor(300);  // the first frames and any start-up animation
  for (QElapsedTimer warm; !warm.isValid() || warm.elapsed() < side.warmMs;) {
    if (!warm.isValid()) warm.start();
    (void)::write(side.master, "ST,GS,+  1.000kg\r\n", 18);
    idleFor(40);
  }
  std::vector<double> ms;
  bool high = false;
  for (int i = 0; i < lines; ++i) {
    high = !high;
    const QByteArray body = high ? QByteArrayLiteral("ST,GS,+  1.250kg\r") : QByteArrayLiteral("ST,GS,+  1.500kg\r");
    (void)::write(side.master, body.constData(), body.size());
    side.watch->arm();
    const qint64 lineEnd = clock.nsecsElapsed();
    (void)::write(side.master, "\n", 1);
    if (waitUntil([&] { return side.watch->shown(); }, 1000)) {
      ms.push_back(static_cast<double>(side.watch->shownAt() - lineEnd) / 1e6);
    } else {
      side.watch->disarm();
      ms.push_back(1000.0);
      ++missed;
    }
    idleFor(gapMs);
  }
  side.view.hide();
  idleFor(50);
  return ms;
}

const char kAppPage[] = R"(
import QtQuick
import QtQuick.Controls.Material
import Vantora
Page {
    id: page
    required property WeighingController controller
    required property bool landscape
    Loader {
        anchors.fill: parent
        sourceComponent: page.landscape ? landscapeView : portraitView
    }
    Component { id: landscapeView; WeighingLandscapeView { controller: page.controller } }
    Component { id: portraitView; WeighingPortraitView { controller: page.controller } }
}
)";

// The anchor's window: plain Qt Quick, one label for the weight.
const char kPlainPage[] = R"(
import QtQuick
import QtQuick.Controls.Material
Page {
    Label {
        objectName: "digits"
        anchors.centerIn: parent
        text: "0.00"
        font.pixelSize: 64
        font.bold: true
    }
}
)";

// A bill of 30 saved lines and the line on the scale (its material chosen).
Report thirtyLineBill() {
  Report bill;
  bill.id = 77;
  bill.weighing = std::make_shared<WeighingList>();
  for (int i = 0; i <= 30; ++i) {
    auto line = std::make_shared<Weighing>();
    Product p;
    p.id = 500 + i;
    p.materialId = i + 1;
    p.name = QStringLiteral("วัสดุ %1").arg(i);
    p.unit = QStringLiteral("KG");
    p.normalPrice = 10.0 + i;
    line->product = p;
    line->materialId = p.materialId;
    line->materialName = p.name;
    line->unit = p.unit;
    line->price = p.normalPrice;
    if (i < 30) {
      line->weighingIn = 100.0 + i;
      line->weighingOut = 10.0;
      line->calculateWeightAndPrice();
    }
    bill.weighing->append(line);
  }
  return bill;
}

QList<HeldBillSummary> tenHeldBills() {
  QList<HeldBillSummary> bills;
  for (int i = 0; i < 10; ++i) {
    HeldBillSummary bill;
    bill.id = 100 + i;
    bill.code = QStringLiteral("HB-%1").arg(i);
    bill.date = QString::number(1765900000000LL + i * 3600000LL);
    bill.reportType = QStringLiteral("BUY");
    bill.totalPrice = 100.0 * (i + 1);
    bill.customerName = QStringLiteral("ลูกค้า %1").arg(i);
    bill.materialNames = {QStringLiteral("ทองแดง"), QStringLiteral("เหล็ก")};
    bill.materialImages = {QString(), QString()};
    bills << bill;
  }
  return bills;
}

// Pairs of the weighing screen (A) and the plain reader (B), `lines` lines each: median and p99 of each side
// over all its lines, and the medians of the pairs' own medians and p99s as ratios.
void BM_LineToScreenBesideAPlainReader(benchmark::State& state) {
  const bool landscape = state.range(0) == 0;
  const QSize size = landscape ? QSize(1280, 720) : QSize(360, 690);
  constexpr int kPairs = 3;
  constexpr int kLines = 50;
  constexpr int kGapMs = 40;  // a busy scale sends 10-25 lines a second

  // A: the serial registry on a pty of its own, the scale service, the weighing screen's controller and view.
  ScreenSide app;
  QString appPort;
  app.master = bench::openRawPty(appPort);
  app.warmMs = 1000;
  // B: a second pty, read as plain Qt reads a file descriptor.
  ScreenSide plain;
  QString plainPort;
  plain.master = bench::openRawPty(plainPort);
  if (app.master < 0 || plain.master < 0) {
    state.SkipWithError("no pty");
    return;
  }
  const bench::ScalePort scalePort(appPort);
  DigitalWeightScaleUtils utils(Usb::instance(), MockBluetooth::instance());
  auto init = utils.initializeWeightScaleUtilities();
  waitUntil([] { return Usb::instance().isSubscribed(); }, 5000);

  WeighingControllerServices services;
  services.scale = &utils;
  services.savedScales = bench::savedCounterScale;
  bench::StayingNavigator navigator;
  services.navigator = &navigator;
  WeighingController controller(services);
  LifecycleAccess::start(controller);
  // The views go before the controller they bind, however the case ends.
  struct ViewsFirst {
    ScreenSide& a;
    ScreenSide& b;
    WeighingController& c;
    ~ViewsFirst() {
      a.watch.reset();
      b.watch.reset();
      a.view.setSource(QUrl());
      b.view.setSource(QUrl());
      if (!c.isClosed()) LifecycleAccess::close(c);
    }
  } viewsFirst{app, plain, controller};
  controller.setCurrentReport(thirtyLineBill());
  controller.setCurrentWeighingItemIndex(31);
  controller.heldBills()->setSummaries(tenHeldBills());

  QTemporaryDir dir;
  QFile appQml(dir.path() + QStringLiteral("/AppPage.qml"));
  appQml.open(QIODevice::WriteOnly);
  appQml.write(kAppPage);
  appQml.close();
  app.view.engine()->addImportPath(QStringLiteral("qrc:/"));
  app.view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue<QObject*>(&controller)},
                                 {QStringLiteral("landscape"), landscape}});
  app.view.setResizeMode(QQuickView::SizeRootObjectToView);
  app.view.resize(size);
  SizeHelper::setWindow(&app.view);  // the views' design units follow this window, as in the app
  app.view.setSource(QUrl::fromLocalFile(appQml.fileName()));
  if (app.view.status() != QQuickView::Ready) {
    state.SkipWithError("the weighing screen did not load");
    return;
  }
  QElapsedTimer warm;
  warm.start();
  while (!controller.isWeightScaleConnected() && warm.elapsed() < 8000) {
    (void)::write(app.master, "ST,GS,+  1.000kg\r\n", 18);
    waitUntil([&] { return controller.isWeightScaleConnected(); }, 10);
  }
  app.digits = app.view.rootObject()->findChild<QQuickItem*>(landscape ? QStringLiteral("scaleDigits")
                                                                        : QStringLiteral("scaleWeightText"));
  if (!controller.isWeightScaleConnected() || !app.digits) {
    state.SkipWithError("the scale did not connect");
    return;
  }

  QFile plainQml(dir.path() + QStringLiteral("/PlainPage.qml"));
  plainQml.open(QIODevice::WriteOnly);
  plainQml.write(kPlainPage);
  plainQml.close();
  plain.view.setResizeMode(QQuickView::SizeRootObjectToView);
  plain.view.resize(size);
  plain.view.setSource(QUrl::fromLocalFile(plainQml.fileName()));
  plain.digits = plain.view.rootObject()->findChild<QQuickItem*>(QStringLiteral("digits"));
  const int fd = ::open(plainPort.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (!plain.digits || fd < 0) {
    state.SkipWithError("the plain reader did not start");
    return;
  }
  QByteArray pending;
  const QRegularExpression number(QStringLiteral("[-+]?\\s*(\\d+(?:\\.\\d+)?)"));
  QSocketNotifier notifier(fd, QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [&] {
    char chunk[256];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) pending.append(chunk, n);
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
      const QString line = QString::fromLatin1(pending.left(end)).trimmed();
      pending.remove(0, end + 1);
      const QRegularExpressionMatch m = number.match(line);
      if (m.hasMatch()) plain.digits->setProperty("text", QString::number(m.captured(1).toDouble(), 'f', 2));
    }
  });

  QElapsedTimer clock;
  clock.start();
  app.watch = std::make_unique<ShownWatch>(&app.view, app.digits, clock);
  plain.watch = std::make_unique<ShownWatch>(&plain.view, plain.digits, clock);
  const double loadBefore = loadAverage();
  std::vector<double> appAll, plainAll, medianRatios, p99Ratios;
  int appMissed = 0;
  int plainMissed = 0;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs; ++pair) {
      int missed = 0;
      const std::vector<double> a = linesToScreen(app, clock, kLines, kGapMs, missed);
      appMissed += missed;
      const std::vector<double> b = linesToScreen(plain, clock, kLines, kGapMs, missed);
      plainMissed += missed;
      appAll.insert(appAll.end(), a.begin(), a.end());
      plainAll.insert(plainAll.end(), b.begin(), b.end());
      medianRatios.push_back(percentile(a, 50) / std::max(percentile(b, 50), 1e-6));
      p99Ratios.push_back(percentile(a, 99) / std::max(percentile(b, 99), 1e-6));
    }
  }
  state.counters["app_median_ms"] = percentile(appAll, 50);
  state.counters["app_p99_ms"] = percentile(appAll, 99);
  state.counters["plain_median_ms"] = percentile(plainAll, 50);
  state.counters["plain_p99_ms"] = percentile(plainAll, 99);
  state.counters["median_ratio"] = percentile(medianRatios, 50);
  state.counters["p99_ratio"] = percentile(p99Ratios, 50);
  state.counters["over_16.7ms"] = static_cast<double>(
      std::count_if(appAll.begin(), appAll.end(), [](double v) { return v > 1000.0 / 60.0; }));
  state.counters["lines"] = static_cast<double>(appAll.size());
  state.counters["app_missed"] = appMissed;
  state.counters["plain_missed"] = plainMissed;
  state.counters["load1"] = (loadBefore + loadAverage()) / 2.0;
  state.SetLabel(landscape ? "landscape" : "portrait");

  app.watch.reset();
  plain.watch.reset();
  ::close(fd);
  LifecycleAccess::close(controller);
  auto closing = utils.closeWeightScaleUtilities();
  idleFor(20);
  ::close(app.master);
  ::close(plain.master);
}
BENCHMARK(BM_LineToScreenBesideAPlainReader)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
