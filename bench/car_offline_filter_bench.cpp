// The car list's offline filter over BIGSHOP's 2,000 cars, once per keystroke of a typed plate (goal: under
// 4 ms a keystroke, well inside one 60 Hz frame). The cars are read once from the platform simulator on
// 127.0.0.1 (in process, on its own thread), as the home loads them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <qcoro/qcorotask.h>

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"
#include "app/modules/car_add/controllers/car_add_controller.h"
#include "app/modules/car_add/services/car_service.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"

namespace {

class Token : public vantora::ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return token; }
  QString token;
};

// The whole register in one page; none (with the failure's text) when the search fails.
QCoro::Task<std::optional<vantora::CarSearchResponse>> readAllCars(vantora::CarService& service, QString* error) {
  auto reading = service.searchCar(QString(), vantora::sim::large_shop::kCars);
  vantora::Result<vantora::CarSearchResponse> page = co_await reading;
  if (!page) {
    if (error) *error = page.message();
    co_return std::nullopt;
  }
  co_return std::move(page).value();
}

QList<vantora::Car> bigShopCars(QString* error) {
  QTemporaryDir dir;
  QThread serverThread;
  serverThread.start();
  vantora::sim::PlatformSimulator sim;
  sim.moveToThread(&serverThread);
  bool started = false;
  Token tokens;
  QMetaObject::invokeMethod(&sim, [&] {
    started = sim.start(0, dir.filePath(QStringLiteral("platform.sqlite")), error);
    if (started) tokens.token = sim.createSession(QString::fromLatin1(vantora::sim::large_shop::kUserName));
  }, Qt::BlockingQueuedConnection);
  const auto stopServer = qScopeGuard([&] {
    QMetaObject::invokeMethod(&sim, [&] { sim.stop(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
  });
  if (!started) return {};
  vantora::ApiClient::instance().setBaseUrl(sim.baseUrl());
  vantora::CarService service(tokens, vantora::ApiClient::instance());
  const std::optional<vantora::CarSearchResponse> page = QCoro::waitFor(readAllCars(service, error));
  if (!page) return {};
  return page->content.value_or(QList<vantora::Car>());
}

void BM_OfflineCarFilterPerKeystroke(benchmark::State& state) {
  QString error;
  static const QList<vantora::Car> cars = bigShopCars(&error);
  if (cars.size() != vantora::sim::large_shop::kCars) {
    state.SkipWithError(("the shop's cars did not load: " + error.toStdString()).c_str());
    return;
  }
  // What a cashier types, one keystroke at a time: a plate's letters and digits, then a province.
  const QStringList typed{QStringLiteral("1"), QStringLiteral("1ก"), QStringLiteral("1กข"), QStringLiteral("1กข 1"),
                          QStringLiteral("1กข 12"), QStringLiteral("ลูกค้า"), QStringLiteral("นนทบุรี")};
  // One iteration is one keystroke: the reported time is the time a keystroke takes.
  qsizetype shown = 0, keystroke = 0;
  for (auto _ : state) {
    const QString& text = typed.at(keystroke++ % typed.size());
    for (const vantora::Car& car : cars) shown += vantora::CarAddController::passesOfflineFilter(car, text);
    benchmark::DoNotOptimize(shown);
  }
  state.counters["cars"] = double(cars.size());
}
BENCHMARK(BM_OfflineCarFilterPerKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
