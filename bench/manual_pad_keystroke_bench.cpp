// A key of the manual bill's weight pad, in landscape at 1280 x 720: from the tap on the key (it acts on the
// press) to the swapped frame on which the pad's display shows the new text (a bill of 29 saved lines and the
// new one, its material chosen), beside a plain Qt Quick window of the same size whose key writes into a
// Label, in pairs A B A B of the same run. The keys alternate "1" and backspace, so each tap changes the text.
// Every wait runs the event loop, which sleeps in the dispatcher until the next event; nothing polls.
// Goal: within one 60 Hz frame (16.7 ms), the median of the taps; the p99 is printed beside it.
//   scripts/xvfb-test build/bench_manual_pad_keystroke --benchmark_counters_tabular=true
#include "bench_waits.h"
#include "app/helper/size_helper.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "bench_navigator.h"
#include "shown_watch.h"
#include "support/fake_shop_session.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace vantora;
using vantora::bench::waitUntil;
using vantora::bench::idleFor;
using vantora::bench::percentile;
using vantora::bench::loadAverage;
using vantora::bench::ShownWatch;

QQuickItem* named(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = named(child, name)) return found;
  return nullptr;
}

const char kAppPage[] = R"(
import QtQuick
import QtQuick.Controls.Material
import Vantora
Page {
    id: page
    required property WeighingManualProductSearchLandscapeController screen
    WeighingManualProductSearchLandscapeView {
        anchors.fill: parent
        controller: page.screen
        screen: page.screen
    }
}
)";

// The anchor's window: plain Qt Quick, a display and two keys at the pad's places, acting on press.
const char kPlainPage[] = R"(
import QtQuick
import QtQuick.Controls.Material
Page {
    id: page
    Label {
        id: display
        objectName: "display"
        x: page.width / 2
        width: page.width / 2
        height: page.height / 4
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 48
        font.bold: true
    }
    Rectangle {
        x: page.width / 2
        y: page.height / 3
        width: page.width / 2
        height: page.height * 2 / 3
        color: "#324C7B"
        MouseArea {
            objectName: "key1"
            width: parent.width / 3
            height: parent.height / 4
            onPressed: display.text = display.text + "1"
        }
        MouseArea {
            objectName: "keyDelete"
            x: parent.width * 4 / 6
            y: parent.height * 3 / 4
            width: parent.width / 6
            height: parent.height / 4
            onPressed: display.text = display.text.slice(0, -1)
        }
    }
}
)";

// A bill of 29 saved lines and the new one, whose material is chosen.
Report twentyNineLineBill() {
  Report bill;
  bill.id = 77;
  bill.weighingType = QStringLiteral("MANUAL");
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
    line->materialName = p.name;
    line->unit = p.unit;
    line->price = p.normalPrice;
    if (i < 29) {
      line->transactionItemId = 1000 + i;
      line->weighingIn = 10.0 + i;
      line->calculateWeightAndPrice();
    }
    bill.weighing->append(line);
  }
  return bill;
}

struct Side {
  QQuickView view;
  QQuickItem* display = nullptr;
  QQuickItem* keys[2] = {nullptr, nullptr};  // "1", then backspace
  std::unique_ptr<ShownWatch> watch;
};

// `presses` presses alternating the two keys, one every `gapMs`: the time from each press to the frame that
// shows its text (a press not shown within a second counts as a second).
std::vector<double> pressesToScreen(Side& side, const QElapsedTimer& clock, int presses, int gapMs, int& missed) {
  missed = 0;
  // The other window is idle meanwhile: it draws nothing while nothing on it changes.
  side.view.raise();
  idleFor(300);
  std::vector<double> ms;
  for (int i = 0; i < presses; ++i) {
    QQuickItem* key = side.keys[i % 2];
    const QPoint at = key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint();
    side.watch->arm();
    const qint64 pressed = clock.nsecsElapsed();
    // Press and release at once, as a quick finger does; the key acts on the press.
    QTest::mouseClick(&side.view, Qt::LeftButton, Qt::NoModifier, at);
    if (waitUntil([&] { return side.watch->shown(); }, 1000)) {
      ms.push_back(static_cast<double>(side.watch->shownAt() - pressed) / 1e6);
    } else {
      side.watch->disarm();
      ms.push_back(1000.0);
      ++missed;
    }

    idleFor(gapMs);
  }
  return ms;
}

void BM_PadKeyToScreenBesideAPlainWindow(benchmark::State& state) {
  const QSize size(1280, 720);
  constexpr int kPairs = 3;
  constexpr int kPresses = 60;
  constexpr int kGapMs = 120;  // a cashier's quick typing

  FakeShopSession home;
  home.landscape = true;
  home.weighType = ReportWeighType::MANUAL;
  WeighingControllerServices services;
  services.main = [&home]() -> IShopSession* { return &home; };
  bench::StayingNavigator navigator;
  services.navigator = &navigator;
  WeighingManualProductSearchLandscapeController controller(services);
  LifecycleAccess::start(controller);
  Side app;
  Side plain;
  // The views go before the controller they bind, however the case ends.
  struct ViewsFirst {
    Side& a;
    Side& b;
    WeighingController& c;
    ~ViewsFirst() {
      a.watch.reset();
      b.watch.reset();
      a.view.setSource(QUrl());
      b.view.setSource(QUrl());
      if (!c.isClosed()) LifecycleAccess::close(c);
    }
  } viewsFirst{app, plain, controller};
  controller.setCurrentReport(twentyNineLineBill());
  controller.setCurrentWeighingItemIndex(30);
  controller.tapManualSection(WeighingManualProductSearchLandscapeController::ManualSection::Weight);

  QTemporaryDir dir;
  QFile appQml(dir.path() + QStringLiteral("/AppPage.qml"));
  appQml.open(QIODevice::WriteOnly);
  appQml.write(kAppPage);
  appQml.close();
  app.view.engine()->addImportPath(QStringLiteral("qrc:/"));
  app.view.setInitialProperties({{QStringLiteral("screen"), QVariant::fromValue<QObject*>(&controller)}});
  app.view.setResizeMode(QQuickView::SizeRootObjectToView);
  app.view.resize(size);
  SizeHelper::setWindow(&app.view);  // the views' design units follow this window, as in the app
  app.view.setSource(QUrl::fromLocalFile(appQml.fileName()));
  if (app.view.status() != QQuickView::Ready) {
    state.SkipWithError("the manual bill's landscape view did not load");
    return;
  }
  // The manual weight menu's own display and keys (the weighing screen's menus below have items of the same names).
  QQuickItem* weightMenu = named(app.view.rootObject(), QStringLiteral("weightHotMenu"));
  app.display = named(weightMenu, QStringLiteral("weightDisplay"));
  app.keys[0] = named(weightMenu, QStringLiteral("weightKey_1"));
  app.keys[1] = named(weightMenu, QStringLiteral("weightKeyDelete"));

  QFile plainQml(dir.path() + QStringLiteral("/PlainPage.qml"));
  plainQml.open(QIODevice::WriteOnly);
  plainQml.write(kPlainPage);
  plainQml.close();
  plain.view.setResizeMode(QQuickView::SizeRootObjectToView);
  plain.view.resize(size);
  plain.view.setSource(QUrl::fromLocalFile(plainQml.fileName()));
  plain.display = named(plain.view.rootObject(), QStringLiteral("display"));
  plain.keys[0] = named(plain.view.rootObject(), QStringLiteral("key1"));
  plain.keys[1] = named(plain.view.rootObject(), QStringLiteral("keyDelete"));
  if (!app.display || !app.keys[0] || !app.keys[1] || !plain.display || !plain.keys[0] || !plain.keys[1]) {
    state.SkipWithError("a display or a key is missing");
    return;
  }

  // Both windows are shown once and stay: under Xvfb without a window manager, a window hidden and shown
  // again takes no more presses.
  plain.view.setPosition(0, 0);
  app.view.setPosition(0, 0);
  for (Side* side : {&plain, &app}) {
    side->view.show();
    waitUntil([&] { return side->view.isExposed(); }, 3000);
  }
  idleFor(300);  // the first frames and any start-up animation

  QElapsedTimer clock;
  clock.start();
  app.watch = std::make_unique<ShownWatch>(&app.view, app.display, clock);
  plain.watch = std::make_unique<ShownWatch>(&plain.view, plain.display, clock);
  const double loadBefore = loadAverage();
  std::vector<double> appAll, plainAll, medianRatios;
  int appMissed = 0, plainMissed = 0;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs; ++pair) {
      int missed = 0;
      const std::vector<double> a = pressesToScreen(app, clock, kPresses, kGapMs, missed);
      appMissed += missed;
      const std::vector<double> b = pressesToScreen(plain, clock, kPresses, kGapMs, missed);
      plainMissed += missed;
      appAll.insert(appAll.end(), a.begin(), a.end());
      plainAll.insert(plainAll.end(), b.begin(), b.end());
      medianRatios.push_back(percentile(a, 50) / std::max(percentile(b, 50), 1e-6));
    }
  }
  // The presses reached the controller: the display ends as it began, the weight with it.
  if (controller.userInputWeight() != 0.0) state.SkipWithError("the presses left a typed weight behind");
  const double load = (loadBefore + loadAverage()) / 2.0;
  state.counters["app_median_ms"] = percentile(appAll, 50);
  state.counters["app_p99_ms"] = percentile(appAll, 99);
  state.counters["plain_median_ms"] = percentile(plainAll, 50);
  state.counters["plain_p99_ms"] = percentile(plainAll, 99);
  state.counters["median_ratio"] = percentile(medianRatios, 50);
  state.counters["over_16.7ms"] = static_cast<double>(
      std::count_if(appAll.begin(), appAll.end(), [](double v) { return v > 1000.0 / 60.0; }));
  state.counters["presses"] = static_cast<double>(appAll.size());
  state.counters["app_missed"] = appMissed;
  state.counters["plain_missed"] = plainMissed;
  state.counters["load1"] = load;
  std::fprintf(stderr, "pad key to screen: app median %.1f / p99 %.1f ms, plain median %.1f / p99 %.1f ms, median ratio %.2f, load %.1f\n",
               percentile(appAll, 50), percentile(appAll, 99), percentile(plainAll, 50), percentile(plainAll, 99),
               percentile(medianRatios, 50), load);
  if (appMissed > 0) state.SkipWithError("a press never reached the screen");
  else if (percentile(appAll, 50) > 1000.0 / 60.0) state.SkipWithError("the median press took longer than one 60 Hz frame");
}
BENCHMARK(BM_PadKeyToScreenBesideAPlainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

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
