// Reading JSON objects with many keys through the app's JSON layer, beside nlohmann's own ordered object
// (a vector searched per key, which the layer used before): 1,000 to 100,000 keys of one record each.
//   build/bench_json_parse --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/core/json.h"

namespace {

std::string objectOfKeys(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) {
    if (i) text += ',';
    text += "\"id" + std::to_string(i) + R"(":{"name":"ทองแดง","price":250.5})";
  }
  return text + "}";
}

void setCounters(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["keys"] = double(state.range(0));
}

void BM_ParseJsonLayer(benchmark::State& state) {
  const std::string text = objectOfKeys(int(state.range(0)));
  for (auto _ : state) {
    auto value = vantora::parseJson(text);
    if (!value || value->size() != size_t(state.range(0))) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(value);
  }
  setCounters(state, text);
}

void BM_ParseVectorOrderedJson(benchmark::State& state) {
  const std::string text = objectOfKeys(int(state.range(0)));
  for (auto _ : state) {
    auto value = nlohmann::ordered_json::parse(text, nullptr, false);
    if (value.is_discarded() || value.size() != size_t(state.range(0))) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(value);
  }
  setCounters(state, text);
}

// Looking a key up in a parsed object of that size: what every reader of a big record does.
void BM_FindJsonLayer(benchmark::State& state) {
  const auto value = vantora::parseJson(objectOfKeys(int(state.range(0))));
  const std::string key = "id" + std::to_string(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(value->find(key));
  state.counters["keys"] = double(state.range(0));
}

void BM_FindVectorOrderedJson(benchmark::State& state) {
  const auto value = nlohmann::ordered_json::parse(objectOfKeys(int(state.range(0))));
  const std::string key = "id" + std::to_string(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(value.find(key));
  state.counters["keys"] = double(state.range(0));
}

BENCHMARK(BM_ParseJsonLayer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseVectorOrderedJson)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindJsonLayer)->Arg(100000);
BENCHMARK(BM_FindVectorOrderedJson)->Arg(100000);

}  // namespace
