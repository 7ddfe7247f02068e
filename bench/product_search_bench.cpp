// One keystroke in the landscape material picker over a 500-material catalogue (20 categories of 25):
// the filter and the rows the view draws, per typed character. Typing "กระดาษ" a character at a time.
#include "app/modules/weighing/controllers/product_search_menu.h"

#include <benchmark/benchmark.h>

#include <QObject>

namespace {

using namespace vantora;

class Catalogue : public ProductSearchHost {
 public:
  Catalogue() {
    const QStringList words = {QStringLiteral("กระดาษ"), QStringLiteral("พลาสติก"), QStringLiteral("เหล็ก"),
                               QStringLiteral("อลูมิเนียม"), QStringLiteral("ทองแดง")};
    for (int c = 0; c < 20; ++c) {
      ProductCategory category;
      category.categoryId = c + 1;
      category.categoryName = QStringLiteral("หมวด %1").arg(c);
      QList<Product> materials;
      for (int m = 0; m < 25; ++m) {
        Product p;
        p.materialId = c * 100 + m;
        p.name = QStringLiteral("%1 เกรด %2 Type-%3").arg(words[(c + m) % words.size()]).arg(m).arg(c);
        p.image = QStringLiteral("http://127.0.0.1:9/m/%1.jpg").arg(c * 100 + m);
        p.bookmark = m % 4 == 0;
        p.unit = QStringLiteral("KG");
        materials << p;
      }
      category.materialList = materials;
      categories << category;
    }
  }
  QList<ProductCategory> productSearchCatalogue() const override { return categories; }
  void onProductSearchSelected(const Product&) override {}

  QList<ProductCategory> categories;
};

void BM_OneKeystrokeOver500Materials(benchmark::State& state) {
  Catalogue host;
  ProductSearchMenu menu;
  menu.setHost(&host);
  menu.setPopularOnly(state.range(0) != 0);
  const QString word = QStringLiteral("กระดาษ");
  int typed = 0;
  for (auto _ : state) {
    // Each iteration is one more character (then back to empty once the word is complete).
    typed = (typed % word.size()) + 1;
    menu.setSearchText(word.left(typed));
    benchmark::DoNotOptimize(menu.materialCount());
  }
  state.counters["shown_at_end"] = menu.materialCount();
}
BENCHMARK(BM_OneKeystrokeOver500Materials)->Arg(0)->Arg(1)->ArgName("popular")->Unit(benchmark::kMicrosecond);

// The peer: the filter alone, without building the rows.
void BM_FilterAloneOver500Materials(benchmark::State& state) {
  Catalogue host;
  const QString word = QStringLiteral("กระดาษ");
  int typed = 0;
  for (auto _ : state) {
    typed = (typed % word.size()) + 1;
    benchmark::DoNotOptimize(ProductSearchMenu::filterCategories(host.categories, false, word.left(typed)));
  }
}
BENCHMARK(BM_FilterAloneOver500Materials)->Unit(benchmark::kMicrosecond);

}  // namespace
