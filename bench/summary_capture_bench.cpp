// Capturing the summary's receipt of a 100-line one-time bill: the picture the print engine takes at
// 2.5 pixels per strip unit, beside the image save's 3× picture with its PNG encoding (the download
// button's work before the copy). Goal on the counter PC: the 2.5× capture under 40 ms (it runs on the UI
// thread before a print); the save's picture and PNG under 500 ms, the encoding on a worker so the UI
// thread holds only the painting. The ratio of the two shows what the larger picture and the PNG add.
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

vantora::ReceiptInput hundredLines() {
  using namespace vantora;
  ReceiptInput input;
  input.bill.weighingType = QStringLiteral("ONE_TIME");
  input.bill.code = QStringLiteral("KVRBK20261215A100XYZ");
  input.bill.weighing = std::make_shared<WeighingList>();
  double total = 0;
  for (int i = 0; i < 100; ++i) {
    auto w = std::make_shared<Weighing>();
    w->materialName = i % 3 ? QStringLiteral("เหล็กหนา") : QStringLiteral("กระดาษลังสีน้ำตาล");
    w->materialId = i;  // one line per material: nothing joins
    w->weighingIn = 3.5 + i;
    w->price = 4.25 + i % 9;
    w->calculateWeightAndPrice();
    total += *w->totalPrice;
    input.bill.weighing->push_back(w);
  }
  input.bill.totalPrice = total;
  input.settings.separateItems = false;
  input.settings.totalWeight = true;
  input.branch = Branch{};
  input.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า");
  input.branch->address = QStringLiteral("12 ถนนพหลโยธิน ลำลูกกา ปทุมธานี");
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20261215A100XYZ");
  input.combined = combinedWeighings(input.bill);
  return input;
}

void BM_CaptureForPrint(benchmark::State& state) {
  const vantora::ReceiptLayout layout = vantora::layoutReceipt(hundredLines());
  int height = 0;
  for (auto _ : state) {
    const QImage image = vantora::paintReceipt(layout, 2.5);
    height = image.height();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["pixel_rows"] = height;
}
BENCHMARK(BM_CaptureForPrint)->Unit(benchmark::kMillisecond);

void BM_CaptureAndEncodeForSave(benchmark::State& state) {
  const vantora::ReceiptLayout layout = vantora::layoutReceipt(hundredLines());
  qint64 bytes = 0;
  for (auto _ : state) {
    const QImage image = vantora::paintReceipt(layout, 3.0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CaptureAndEncodeForSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
