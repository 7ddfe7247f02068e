// Reading a large value out of a key-value container: the offline master-data snapshots hold about 20,000
// records under one key, and the screens read them on the GUI thread.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "app/shared/repositories/key_value_container.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kRecords = 20000;

vantora::Json records(int count) {
  vantora::Json list = vantora::Json::array();
  for (int i = 0; i < count; ++i) {
    vantora::Json r = vantora::Json::object();
    r["id"] = i;
    r["code"] = "M" + std::to_string(100000 + i);
    r["name"] = "ทองแดงปอกสาย " + std::to_string(i);
    r["unit"] = "kg";
    r["price"] = 250.5 + i % 100;
    r["active"] = i % 7 != 0;
    list.push_back(std::move(r));
  }
  return list;
}

struct Fixture {
  QTemporaryDir folder;
  vantora::KeyValueContainer::Scope containers;  // closed before the folder goes
  vantora::KeyValueContainer* box = nullptr;
  Fixture() {
    box = &vantora::KeyValueContainer::open(QStringLiteral("bench"), folder.path());
    QCoro::waitFor(box->write(QStringLiteral("materials"), records(kRecords)));
    QCoro::waitFor(box->write(QStringLiteral("small"), vantora::Json("th")));
  }
};

std::unique_ptr<Fixture>& fixtureSlot() {
  static std::unique_ptr<Fixture> f;
  return f;
}

Fixture& fixture() {
  auto& f = fixtureSlot();
  if (!f) f = std::make_unique<Fixture>();
  return *f;
}

// One read of the whole 20,000-record value, then a look at its last record.
void BM_ReadLargeValue(benchmark::State& state) {
  auto& box = *fixture().box;
  const QString key = QStringLiteral("materials");
  for (auto _ : state) {
    auto value = box.read(key);
    if (!value) throw std::runtime_error("value missing");
    benchmark::DoNotOptimize((*value)[kRecords - 1]["id"].get<int>());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_ReadLargeValue)->Unit(benchmark::kMicrosecond);

// The common small read, for comparison.
void BM_ReadSmallValue(benchmark::State& state) {
  auto& box = *fixture().box;
  const QString key = QStringLiteral("small");
  for (auto _ : state) {
    auto value = box.read(key);
    if (!value) throw std::runtime_error("value missing");
    benchmark::DoNotOptimize(value->is_string());
  }
}
BENCHMARK(BM_ReadSmallValue)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Writes complete through the event loop of the application object.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixtureSlot().reset();
  return 0;
}
