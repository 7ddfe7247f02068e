// The stock screens' figures: one keystroke in the stock picker over 500 materials (20 categories of 25:
// the working copy, the regrouping by the popular mode and the filter, as every keystroke does), and a
// 2,000-row stock card at 576 dots turned into its print job (scale, trim, threshold, slices). Run beside
// bench_product_search and bench_receipt_render, which give the anchors of the same machine and load.
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/stock_card_printer.h"
#include "app/modules/inventory/views/inventory_bill_layout.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/shared/utils/receipt_paint.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

using namespace vantora;

QList<ProductCategory> catalogue() {
  const QStringList words = {QStringLiteral("กระดาษ"), QStringLiteral("พลาสติก"), QStringLiteral("เหล็ก"),
                             QStringLiteral("อลูมิเนียม"), QStringLiteral("ทองแดง")};
  QList<ProductCategory> categories;
  for (int c = 0; c < 20; ++c) {
    QList<Product> materials;
    for (int m = 0; m < 25; ++m) {
      Product p;
      p.id = c * 100 + m;
      p.name = QStringLiteral("%1 เกรด %2 Type-%3").arg(words[(c + m) % words.size()]).arg(m).arg(c);
      p.bookmark = m % 4 == 0;
      p.categories = QStringLiteral("หมวด %1").arg(c);
      materials << p;
    }
    categories << ProductCategory{QStringLiteral("หมวด %1").arg(c), c + 1, materials};
  }
  return categories;
}

// What searchProductMaterial does per keystroke: copy, regroup, filter.
void BM_StockPickerKeystrokeOver500Materials(benchmark::State& state) {
  const QList<ProductCategory> home = catalogue();
  const ProductCategoryService search;
  const bool popular = state.range(0) != 0;
  const QString word = QStringLiteral("กระดาษ");
  int typed = 0;
  qsizetype shown = 0;
  for (auto _ : state) {
    typed = (typed % word.size()) + 1;
    QList<ProductCategory> copy;
    for (const ProductCategory& c : home) copy.append(ProductCategory{c.categoryName, c.categoryId, c.materialList.value_or(QList<Product>{})});
    const QList<ProductCategory> grouped = InventoryController::groupPopularProductCategory(popular, copy);
    const QList<ProductCategory> found = search.searchProductCategory(word.left(typed), grouped);
    shown = found.size();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["categories_at_end"] = static_cast<double>(shown);
}
BENCHMARK(BM_StockPickerKeystrokeOver500Materials)->Arg(0)->Arg(1)->ArgName("popular")->Unit(benchmark::kMicrosecond);

// A stock card laid out with lines until it paints 2,000 rows or more at 2.5×, then per iteration what one
// print does on its worker: paint, scale to 576 dots, trim, threshold and slice into the job.
ReceiptLayout tallCard() {
  InventoryBillInput in;
  in.outCard = true;
  in.forPrint = true;
  in.record.id = 40;
  in.record.code = QStringLiteral("INV-0040");
  in.record.staff = QStringLiteral("สมชาย");
  in.record.weighing = std::make_shared<WeighingList>();
  ReceiptLayout card = layoutInventoryBill(in);
  for (int i = 0; card.height * kReceiptCaptureRatio < 2000 && i < 500; ++i) {
    auto w = std::make_shared<Weighing>();
    w->materialName = i % 2 ? QStringLiteral("ทองแดงปอกสายไฟ") : QStringLiteral("ขวดพลาสติกใส PET");
    w->materialId = i;
    w->weighingIn = 10.25 + i;
    w->unit = QStringLiteral("KG");
    in.record.weighing->push_back(w);
    card = layoutInventoryBill(in);
  }
  return card;
}

void BM_StockCardJob2000Rows(benchmark::State& state) {
  const ReceiptLayout card = tallCard();
  qsizetype size = 0;
  int rows = 0;
  for (auto _ : state) {
    const QImage raster = stock_print::cardRaster(paintReceipt(card), QStringLiteral("80mm"));
    rows = raster.height();
    const QByteArray job = stock_print::cardJob(raster);
    size = job.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["rows"] = rows;
  state.counters["job_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_StockCardJob2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
