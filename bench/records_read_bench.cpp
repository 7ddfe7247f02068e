// Reading the start-up master data: 1,000 customers, 2,000 cars and 500 materials from their JSON text.
#include "app/core/json.h"
#include "app/modules/car_add/models/car_search_response.h"
#include "app/modules/customer_add/models/customer_search_response.h"
#include "app/modules/product_add/models/product_category.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

using vantora::Json;

// Builds one page object around an array of 1,000 records. It runs before the timed loop, so its
// cost stays out of the measurement.
std::string customersText() {
  Json content = Json::array();
  // Ids run from 0 to 999. The bank name is filled when i % 3 is 0 (0, 3, 6, up to 999), so 334
  // records carry Thai text there and 666 an empty string.
  for (int i = 0; i < 1000; ++i)
    content.push_back({{"id", i}, {"type", "ORDIRADY"}, {"name", "ลูกค้า " + std::to_string(i)}, {"tel", "0812345678"},
                       {"grade", "NORMAL"}, {"customerNumber", "C" + std::to_string(i)}, {"isCustomer", true},
                       {"bankName", i % 3 ? "" : "กสิกรไทย"}, {"tags", Json::array()}});
  return vantora::dumpJson(Json{{"content", content}, {"size", 1000}, {"number", 0}});
}

std::string carsText() {
  Json content = Json::array();
  // Plate digits run from "1000" to "2999". With i % 50 the owner ids repeat, 40 cars to each of
  // the ids 0 to 49.
  for (int i = 0; i < 2000; ++i)
    content.push_back({{"id", i}, {"prefix", "กข"}, {"digit", std::to_string(1000 + i)}, {"province", "กรุงเทพมหานคร"},
                       {"type", "WHEEL_4"}, {"weight", 1500.5}, {"customerName", "เจ้าของ"}, {"customerId", i % 50},
                       {"kivrauser", nullptr}});
  return vantora::dumpJson(Json{{"content", content}, {"size", 2000}});
}

// Unlike the other two texts, the top level here is a bare array of categories, with no page
// object around it.
std::string materialsText() {
  Json list = Json::array();
  for (int c = 0; c < 10; ++c) {
    Json materials = Json::array();
    // c * 50 + i keeps ids unique across categories: c = 9, i = 49 gives 499. The names restart in
    // each category.
    for (int i = 0; i < 50; ++i)
      materials.push_back({{"id", c * 50 + i}, {"materialName", "วัสดุ " + std::to_string(i)}, {"materialPrice", 12.5},
                           {"unit", "KG"}, {"normalPrice", 12.5}, {"lowPrice", 11.0}, {"highPrice", 13.0},
                           {"sellPrice", 14.25}, {"minimumVolume", 5.0}, {"quantityThreshold", 100.0}, {"CO2", 1.2}});
    list.push_back({{"categoryName", c == 0 ? "No Categories" : "หมวด " + std::to_string(c)}, {"categoryId", c},
                    {"materialList", materials}});
  }
  return vantora::dumpJson(list);
}

void BM_Customers1000(benchmark::State& state) {
  const std::string text = customersText();
  // Each pass parses the text afresh and converts it; freeing the parsed document and the records
  // also falls inside the timed loop.
  for (auto _ : state) benchmark::DoNotOptimize(vantora::CustomerSearchResponse::fromJson(*vantora::parseJson(text)));
}
BENCHMARK(BM_Customers1000)->Unit(benchmark::kMillisecond);

void BM_Cars2000(benchmark::State& state) {
  const std::string text = carsText();
  for (auto _ : state) benchmark::DoNotOptimize(vantora::CarSearchResponse::fromJson(*vantora::parseJson(text)));
}
BENCHMARK(BM_Cars2000)->Unit(benchmark::kMillisecond);

void BM_Materials500(benchmark::State& state) {
  const std::string text = materialsText();
  // DoNotOptimize keeps the compiler from dropping the otherwise unused result.
  for (auto _ : state) benchmark::DoNotOptimize(vantora::ProductCategoriesResponse::fromJson(*vantora::parseJson(text)));
}
BENCHMARK(BM_Materials500)->Unit(benchmark::kMillisecond);

}  // namespace
