// The temporary member card's print job at 80 mm (576 dots): laid out, painted at 2.5, scaled, thresholded,
// trimmed and encoded as ESC/POS bands. Goal: under 100 ms per card. The GUI thread only lays the card out
// (BM_LayOutCard); the rest runs on a worker, so the GUI frame goal is the layout's time.
#include "app/modules/customer/controllers/temp_member_card_controller.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace vantora;

TempMemberCard card() {
  TempMemberCard c;
  c.id = 1;
  c.code = QStringLiteral("T009123");
  c.name = QStringLiteral("สมหญิง ใจดี ไม่มีโทรศัพท์");
  c.refCode = QStringLiteral("R12345678");
  c.userId = 9123;
  c.createdAt = QDateTime(QDate(2024, 12, 31), QTime(23, 59));
  c.updatedAt = c.createdAt;
  return c;
}

const TempMemberCardTexts kTexts{QStringLiteral("ร้านรับซื้อของเก่า สาขาบางนา"), QStringLiteral("https://www.moravel.invalid/app"),
                                 QStringLiteral("สอบถามเพิ่มเติม โทร 02-000-0000")};

void BM_CardJobAt576(benchmark::State& state) {
  const ReceiptLayout layout = layoutTempMemberCard(card(), kTexts, true);
  for (auto _ : state) benchmark::DoNotOptimize(tempMemberCardJob(tempMemberCardRaster(layout, QStringLiteral("80mm"))).size());
}
BENCHMARK(BM_CardJobAt576)->Unit(benchmark::kMillisecond);

void BM_LayOutCard(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(layoutTempMemberCard(card(), kTexts, true).items.size());
}
BENCHMARK(BM_LayOutCard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
