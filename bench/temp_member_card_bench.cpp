// The temporary member card's print job at 80 mm (576 dots): laid out, painted at 2.5, scaled, thresholded,
// trimmed and encoded as ESC/POS bands. Goal: under 100 ms per card. The GUI thread only lays the card out
// (BM_LayOutCard); the rest runs on a worker. The screen's own download (the card as PNG) and print (to a
// printer that takes every byte at once) through its controller, with the GUI thread's longest frame
// meanwhile ("longest_frame_ms"): goal at most one 60 Hz frame, 16.7 ms.
#include "app/modules/customer/controllers/temp_member_card_controller.h"

#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/i_dialogs.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/core/json.h"
#include <nlohmann/json.hpp>
#include "bench_navigator.h"
#include "gui_stall_meter.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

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

// The screen asks nothing here: the download's notice and the print's status are read off the controller.
class QuietCardDialogs final : public IDialogs {
 public:
  QCoro::Task<QVariant> open(const QString&, const QVariantMap&) override { co_return QVariant(); }
  void snack(const QString&) override {}
  void closeAll() override {}
};

// No printer is saved on this computer: the card is only shown.
class NoSavedPrinters final : public IPrinterToolsRepository {
 public:
  QCoro::Task<Json> getPrinterTools() override { co_return Json::array(); }
  QCoro::Task<> savePrinterTool(Json) override { co_return; }
};

struct CardScreen {
  QuietCardDialogs dialogs;
  bench::StayingNavigator navigator;
  PrinterState printer;
  NoSavedPrinters printerTools;
  int saved = 0;
  std::unique_ptr<TempMemberCardController> controller;

  CardScreen() {
    TempMemberCardController::Services s{dialogs, navigator, printer, printerTools,
                                         [this](QString, QByteArray png) -> QCoro::Task<QString> {
                                           if (!png.isEmpty()) ++saved;
                                           co_return QStringLiteral("member-card.png");
                                         },
                                         kTexts.downloadLink, kTexts.contactLine};
    s.link.connect = [](const BasePrinterInput&, PrinterType) -> QCoro::Task<bool> { co_return true; };
    s.link.send = [](QByteArray, PrinterType) -> QCoro::Task<bool> { co_return true; };
    s.link.disconnect = [](PrinterType) -> QCoro::Task<bool> { co_return true; };
    controller = std::make_unique<TempMemberCardController>(
        std::move(s), QVariant(QVariantMap{{QStringLiteral("tempMemberCard"), QVariant::fromValue(card())},
                                           {QStringLiteral("storeName"), kTexts.storeName}}));
    LifecycleAccess::start(*controller);
  }
  ~CardScreen() { LifecycleAccess::close(*controller); }
};

void BM_DownloadCardFrames(benchmark::State& state) {
  CardScreen screen;
  double longest = 0.0;
  for (auto _ : state) {
    const int before = screen.saved;
    const bench::GuiStall run = bench::measureGuiStall([&] { launch(screen.controller->downloadMemberCard()); },
                                                       [&] { return !screen.controller->isDownloading(); });
    state.SetIterationTime(run.wallMs / 1000.0);
    longest = std::max(longest, run.longestMs);
    if (screen.saved != before + 1) {
      state.SkipWithError("the card was not saved");
      break;
    }
  }
  state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_DownloadCardFrames)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PrintCardFrames(benchmark::State& state) {
  CardScreen screen;
  PrinterTool tool;
  tool.name = QStringLiteral("หน้าร้าน");
  tool.deviceName = tool.name;
  tool.connectionType = QStringLiteral("Ethernet");
  tool.address = QStringLiteral("127.0.0.1");
  tool.paperSize = QStringLiteral("80mm");
  double longest = 0.0;
  for (auto _ : state) {
    bool printed = false;
    const bench::GuiStall run = bench::measureGuiStallOf<bool>(
        [&]() -> QCoro::Task<bool> {
          co_await screen.controller->printByScreenshot(tool, screen.controller->printCard());
          co_return screen.printer.printStatus() == 3;
        },
        &printed);
    state.SetIterationTime(run.wallMs / 1000.0);
    longest = std::max(longest, run.longestMs);
    if (!printed) {
      state.SkipWithError("the card was not printed");
      break;
    }
  }
  state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_PrintCardFrames)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
