// The landscape weighing layout on screen while a serial scale sends 10 lines a second (the scale
// stand-in on a pty): the render time of each frame, and the time from a line's end on the pty to the
// frame that shows its new digits. Median and 99th percentile of each.
//   build/bench_weighing_landscape_frames --benchmark_counters_tabular=true   (under xvfb-run)
#include "bench_waits.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/helper/size_helper.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "scale_simulator.h"
#include "bench_navigator.h"
#include "bench_scale_port.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using namespace vantora;
using vantora::bench::percentile;

// Written to a temporary file and loaded by the view. The controller is a required property, so
// the page can only be created when the view already holds it as an initial property.
const char kPage[] = R"(
import QtQuick
import Vantora
Item {
    id: page
    required property WeighingController controller
    WeighingLandscapeView { anchors.fill: parent; controller: page.controller }
}
)";

// Two priced lines, of 50 and 51 at 10.0 each, followed by an empty one.
Report billOnTheScale() {
  Report bill;
  bill.weighing = std::make_shared<WeighingList>();
  for (int i = 0; i < 2; ++i) {
    auto line = std::make_shared<Weighing>();
    Product p;
    p.materialId = i + 1;
    p.name = QStringLiteral("วัสดุ %1").arg(i);
    p.unit = QStringLiteral("KG");
    line->product = p;
    line->materialId = p.materialId;
    line->materialName = p.name;
    line->price = 10.0;
    line->weighingIn = 50.0 + i;
    bill.weighing->append(line);
  }
  bill.weighing->append(std::make_shared<Weighing>());
  return bill;
}

// Everything is driven by turning the event loop on this thread: the scale's lines reach the
// controller, the view repaints, and the handlers connected below gather the times. The samples
// pile up over all iterations and become counters only after the loop.
void BM_LandscapeLayoutWhileTheScaleSends(benchmark::State& state) {
  tools::ScaleSimulator::Options options;
  options.intervalMs = 100;  // 10 lines a second
  options.noise = 0.5;
  options.stable = false;     // every line a new weight
  tools::ScaleSimulator scale(options);
  if (!scale.open()) {
    state.SkipWithError("no pty");
    return;
  }
  const bench::ScalePort scalePort(scale.slavePath());

  DigitalWeightScaleUtils utils(Usb::instance(), MockBluetooth::instance());
  // The start is not awaited here. The loop below turns the event loop until the port is
  // subscribed, and only then is the controller built.
  auto init = utils.initializeWeightScaleUtilities();
  while (!Usb::instance().isSubscribed()) QCoreApplication::processEvents();

  WeighingControllerServices services;
  services.scale = &utils;
  services.savedScales = bench::savedCounterScale;
  bench::StayingNavigator navigator;  // the screen refuses to start without one
  services.navigator = &navigator;
  WeighingController controller(services);
  LifecycleAccess::start(controller);
  controller.setCurrentReport(billOnTheScale());
  controller.setCurrentWeighingItemIndex(3);

  QTemporaryDir dir;
  QFile qml(dir.path() + QStringLiteral("/Page.qml"));
  qml.open(QIODevice::WriteOnly);
  qml.write(kPage);
  qml.close();
  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  // Has to come before setSource, which creates the page and needs the required property by then.
  view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue<QObject*>(&controller)}});
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(1280, 720);
  SizeHelper::setWindow(&view);  // the views' design units follow this window, as in the app
  view.setSource(QUrl::fromLocalFile(qml.fileName()));
  if (view.status() != QQuickView::Ready) {
    state.SkipWithError("the layout did not load");
    return;
  }
  view.show();

  // Connecting is kept out of the figures: the handlers are attached only once the controller
  // reports the scale connected, with 8 seconds allowed for it.
  QElapsedTimer warm;
  warm.start();
  while (!controller.isWeightScaleConnected() && warm.elapsed() < 8000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QQuickItem* digits = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("scaleDigits"));
  if (!controller.isWeightScaleConnected() || !digits) {
    state.SkipWithError("the scale did not connect");
    LifecycleAccess::close(controller);
    return;
  }

  // One clock stamps lines, frame starts and swaps, so that their differences are meaningful.
  QElapsedTimer clock;
  clock.start();
  std::vector<double> frameMs;
  std::vector<double> lineToScreenMs;
  qint64 frameStart = -1;
  // The line still waiting to be shown, or -1 when there is none.
  qint64 lineAt = -1;
  QString shownAtLine;
  bool digitsChanged = false;
  // Direct, so the stamp is taken at the moment synchronising begins, even when a render thread
  // emits the signal.
  QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &view, [&] { frameStart = clock.nsecsElapsed(); },
                   Qt::DirectConnection);
  // Each line replaces the one before. A line not yet shown when the next ends gives no sample,
  // and the text on screen now becomes the one to differ from.
  QObject::connect(&scale, &tools::ScaleSimulator::lineEnded, &view, [&] {
    lineAt = clock.nsecsElapsed();
    shownAtLine = digits->property("text").toString();
    digitsChanged = false;
  });
  const auto digitsWatch = QObject::connect(&controller, &WeighingController::scaleBoxWeightChanged, &view, [&] {
    if (lineAt >= 0 && controller.scaleBoxWeightText() != shownAtLine) digitsChanged = true;
  });
  // Without a direct connection this runs on the view's own thread, where the item's text can be
  // read; a frame's time therefore includes any wait for that thread.
  QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (frameStart >= 0) frameMs.push_back(static_cast<double>(now - frameStart) / 1e6);
    // Both the controller's text and the item's must have moved off the old one. A line ended at
    // 200 ms and seen here at 216 ms gives 16 ms; clearing lineAt then keeps later frames from
    // counting it again.
    if (digitsChanged && lineAt >= 0 && digits->property("text").toString() != shownAtLine) {
      lineToScreenMs.push_back(static_cast<double>(now - lineAt) / 1e6);
      lineAt = -1;
      digitsChanged = false;
    }
  });

  for (auto _ : state) {
    // Five seconds of readings: about 50 lines.
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QObject::disconnect(digitsWatch);
  state.counters["frames"] = static_cast<double>(frameMs.size());
  state.counters["frame_median_ms"] = percentile(frameMs, 50);
  state.counters["frame_p99_ms"] = percentile(frameMs, 99);
  // To be held against about 100 lines sent, 50 in each of the two iterations.
  state.counters["lines_shown"] = static_cast<double>(lineToScreenMs.size());
  state.counters["line_to_digits_median_ms"] = percentile(lineToScreenMs, 50);
  state.counters["line_to_digits_p99_ms"] = percentile(lineToScreenMs, 99);
  LifecycleAccess::close(controller);
  auto closing = utils.closeWeightScaleUtilities();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}
// An iteration lasts about five seconds by design, so the counters are the result, not the
// reported time.
BENCHMARK(BM_LandscapeLayoutWhileTheScaleSends)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
  QQuickStyle::setStyle(QStringLiteral("Material"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows, so a mistyped one is still there and ends the run
  // with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
