// One keystroke in the manual bill's search over a 2,000-material catalogue (40 categories of 50, every fifth
// material uncategorised): the copy of the catalogue, its grouping and the name filter, per typed character.
// Typing "กระดาษ" a character at a time. Goal: under 4 ms, a quarter of a 60 Hz frame.
// The second figure goes through the bill screen's controller to the rows its grid binds (the badges' counts
// included), as the view receives them.
#include "app/core/controller.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/weighing_manual_product_search/controllers/catalogue_grouping.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "bench_navigator.h"
#include "support/fake_shop_session.h"
#include "support/memory_price_overrides.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vantora;

QList<ProductCategory> catalogue() {
  const QStringList words = {QStringLiteral("กระดาษ"), QStringLiteral("พลาสติก"), QStringLiteral("เหล็ก"),
                             QStringLiteral("อลูมิเนียม"), QStringLiteral("ทองแดง")};
  QList<ProductCategory> categories;
  for (int c = 0; c < 40; ++c) {
    QList<Product> materials;
    for (int m = 0; m < 50; ++m) {
      Product p;
      p.id = c * 1000 + m + 1;
      p.materialId = c * 100 + m;
      p.name = QStringLiteral("%1 เกรด %2 Type-%3").arg(words[(c + m) % words.size()]).arg(m).arg(c);
      p.image = QStringLiteral("http://127.0.0.1:9/m/%1.jpg").arg(c * 100 + m);
      p.categories = m % 5 == 0 ? ProductCategory::kUncategorisedShown : QStringLiteral("หมวด %1").arg(c);
      p.bookmark = m % 4 == 0;
      p.unit = QStringLiteral("KG");
      materials << p;
    }
    categories.append({QStringLiteral("หมวด %1").arg(c), c + 1, materials});
  }
  return categories;
}

void BM_ManualSearchKeystrokeOver2000Materials(benchmark::State& state) {
  const QList<ProductCategory> categories = catalogue();
  const ProductCategoryService search;
  const bool popular = state.range(0) != 0;
  const QString word = QStringLiteral("กระดาษ");
  int typed = 0;
  qsizetype shown = 0;
  for (auto _ : state) {
    typed = typed % word.size() + 1;
    const QList<ProductCategory> view = searchProductMaterial(popular, categories, word.left(typed), search);
    shown += view.size();
    benchmark::DoNotOptimize(view);
  }
  state.counters["categories_shown"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ManualSearchKeystrokeOver2000Materials)->Arg(0)->Arg(1)->ArgNames({"popular"})->Unit(benchmark::kMillisecond);

using NoOverrides = vantora::test::MemoryOverrides;

void BM_ManualSearchKeystrokeToTheGridRows(benchmark::State& state) {
  FakeShopSession shop;
  shop.categories = catalogue();
  ProductCategoryService search;
  NoOverrides overrides;
  bench::StayingNavigator navigator;
  WeighingManualProductSearchController bill(shop, search, overrides, navigator);
  bill.onToggleProductMode(false);
  const QString word = QStringLiteral("กระดาษ");
  int typed = 0;
  for (auto _ : state) {
    typed = typed % word.size() + 1;
    bill.searchProductMaterial(word.left(typed));
    const QVariantList rows = bill.productCategoryRows();
    benchmark::DoNotOptimize(rows);
  }
}

BENCHMARK(BM_ManualSearchKeystrokeToTheGridRows)->Unit(benchmark::kMillisecond);

}  // namespace
