// The bill summary of a 100-line one-time bill, from the push of "/weighing-summary" to the first frame
// that shows it, in the real root view: the binding, the controller's start (settings, lines joined by
// material, the tracking text), the receipt form laid out and every area painted. Goal on the counter PC:
// under 400 ms, so the cashier sees the receipt right after paying. The second figure is the route's
// page settled (its push transition ended).
#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/report/models/report.h"
#include "main.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

vantora::Report hundredLines() {
  using namespace vantora;
  Report bill;
  bill.id = 100;
  bill.code = QStringLiteral("KVRBK20261215A100XYZ");
  bill.weighingType = QStringLiteral("ONE_TIME");
  bill.reportType = QStringLiteral("BUY");
  bill.date = std::make_shared<const Json>(Json(1765800000000LL));
  bill.customer->name = QStringLiteral("นายวิชัย ใจดี");
  bill.weighing = std::make_shared<WeighingList>();
  for (int i = 0; i < 100; ++i) {
    auto w = std::make_shared<Weighing>();
    w->materialName = i % 3 ? QStringLiteral("เหล็กหนา") : QStringLiteral("กระดาษลังสีน้ำตาล");
    w->materialId = i;
    w->weighingIn = 3.5 + i;
    w->price = 4.25 + i % 9;
    if (i % 7 == 0) {
      w->deductName = QStringLiteral("ความชื้น");
      w->deductVolume = 0.5;
    }
    w->calculateWeightAndPrice();
    bill.weighing->push_back(w);
  }
  bill.calculateWeightAndPrice();
  return bill;
}

bool stackSettled(QQuickItem* item) {
  if (!item) return true;
  if (item->inherits("QQuickStackView")) return !item->property("busy").toBool();
  for (QQuickItem* child : item->childItems()) {
    if (!stackSettled(child)) return false;
  }
  return true;
}

void BM_SummaryPushToFirstFrame(benchmark::State& state) {
  QQuickView view;
  view.resize(1280, 720);
  const QStringList arguments;
  if (vantora_app_main(&view, &arguments) != 0) {
    state.SkipWithError("the application did not start");
    return;
  }
  view.show();
  if (!QTest::qWaitForWindowExposed(&view, 15000)) {
    state.SkipWithError("no window");
    return;
  }
  const QVariantMap route{{QStringLiteral("report"), QVariant::fromValue(hundredLines())},
                          {QStringLiteral("autoPrint"), false}};
  auto& router = vantora::Router::instance();
  const int depth = router.depth();
  double settledMs = 0;
  for (auto _ : state) {
    QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
    QElapsedTimer timer;
    timer.start();
    router.push(QStringLiteral("/weighing-summary"), route);
    if (!frames.wait(15000)) {
      state.SkipWithError("no frame after the push");
      break;
    }
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    QTest::qWaitFor([&] { return stackSettled(view.rootObject()); }, 15000);
    settledMs = timer.nsecsElapsed() / 1e6;
    state.PauseTiming();
    router.back();
    QTest::qWaitFor([&] { return router.depth() == depth && stackSettled(view.rootObject()); }, 15000);
    state.ResumeTiming();
  }
  state.counters["settled_ms"] = settledMs;
  router.closeAll();
  vantora::Dependencies::instance().reset();
}
BENCHMARK(BM_SummaryPushToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
