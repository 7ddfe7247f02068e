// The report spreadsheets. BM_WriterAgainstPlainLibrary: 100,000 rows of 10 text columns through our
// writer and through plain libxlsxwriter in constant-memory mode, alternating in one loop (goal: ours
// within 1.2× of the library's time, and the writing's peak memory under 20 MB above the process's
// baseline). BM_WeighingReportFromTheServer: BIGSHOP's 10,000 bill lines from the simulator's answer
// to the file in the Downloads folder through the screen's own submit (goal: under 2 s, the overlay on
// meanwhile, and no turn of the GUI thread longer than one 60 Hz frame). Its anchor is the longest turn
// of the same loop left idle for a second before each run: what the machine's load alone gives.
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"
#include "app/modules/advance_download/controllers/advance_download_controller.h"
#include "app/modules/advance_download/services/advance_download_service.h"
#include "app/modules/advance_download/services/xlsx_writer.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/shared/utils/desktop_platform.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <array>
#include <cstdio>

namespace {

using namespace vantora;

constexpr int kRows = 100000;
constexpr int kColumns = 10;

// The process's peak resident memory so far, in kB.
long peakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// The texts of a cell: Thai and Latin, of shop-like lengths.
QString cellText(int row, int column) {
  static const std::array<QString, 4> words = {QStringLiteral("ทองแดงเส้นใหญ่"), QStringLiteral("B2612%1"),
                                               QStringLiteral("1,234.50"), QStringLiteral("ลูกค้า %1")};
  const QString& w = words[static_cast<size_t>(column % 4)];
  return w.contains(QLatin1String("%1")) ? w.arg(row) : w;
}

double ours(const QString& path) {
  QElapsedTimer t;
  t.start();
  XlsxWriter w(path);
  w.addSheet(QStringLiteral("รายงาน"));
  const auto f = w.format(XlsxStyle{.horizontal = XlsxStyle::Align::Center});
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) w.text(r, c, cellText(r, c), f);
  QString error;
  if (!w.close(&error)) throw std::runtime_error(error.toStdString());
  return t.nsecsElapsed() / 1e6;
}

double plain(const QString& path) {
  QElapsedTimer t;
  t.start();
  QByteArray tmp = QDir::tempPath().toLocal8Bit();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmp.data();
  lxw_workbook* book = workbook_new_opt(path.toLocal8Bit().constData(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "รายงาน");
  lxw_format* f = workbook_add_format(book);
  format_set_align(f, LXW_ALIGN_CENTER);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const QByteArray utf8 = cellText(r, c).toUtf8();  // the same texts, made the same way
      worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), utf8.constData(), f);
    }
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("plain libxlsxwriter failed");
  return t.nsecsElapsed() / 1e6;
}

void BM_WriterAgainstPlainLibrary(benchmark::State& state) {
  QTemporaryDir dir;
  const long before = peakKb();
  double oursMs = 0, plainMs = 0;
  int runs = 0;
  for (auto _ : state) {
    plainMs += plain(dir.filePath(QStringLiteral("plain.xlsx")));
    oursMs += ours(dir.filePath(QStringLiteral("ours.xlsx")));
    ++runs;
  }
  const double ratio = oursMs / plainMs;
  const double peakMb = static_cast<double>(peakKb() - before) / 1024.0;
  state.counters["ours_ms"] = oursMs / runs;
  state.counters["plain_ms"] = plainMs / runs;
  state.counters["ratio"] = ratio;
  state.counters["peak_above_baseline_mb"] = peakMb;
  std::fprintf(stderr, "ours %.0f ms, plain %.0f ms, ratio %.2f, peak +%.1f MB\n", oursMs / runs, plainMs / runs, ratio, peakMb);
  if (ratio > 1.2) state.SkipWithError("our writer is slower than 1.2x the plain library");
  else if (peakMb > 20) state.SkipWithError("the writing took more than 20 MB");
}
BENCHMARK(BM_WriterAgainstPlainLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

class FolderDesktop final : public DesktopPlatform {
 public:
  explicit FolderDesktop(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override { return QDir().mkpath(folder_) ? std::optional(folder_) : std::nullopt; }
  bool startDetached(const QString&, const QStringList&) override { return true; }
  QString findExecutable(const QString&) override { return QStringLiteral("/usr/bin/xdg-open"); }

 private:
  QString folder_;
};

struct Token final : ITokenSource {
  std::optional<QString> sessionToken() const override { return token; }
  std::optional<QString> token;
};

void BM_WeighingReportFromTheServer(benchmark::State& state) {
  QTemporaryDir dir;
  // The platform answers from its own thread, as a server in another place would: only the app's work
  // counts on this GUI thread.
  QThread server;
  server.start();
  QObject context;
  context.moveToThread(&server);
  sim::PlatformSimulator* simulator = nullptr;
  QString error;
  Token token;
  QUrl base;
  QMetaObject::invokeMethod(&context, [&] {
    simulator = new sim::PlatformSimulator;
    if (simulator->start(0, dir.filePath(QStringLiteral("platform.sqlite")), &error)) {
      token.token = simulator->createSession(QString::fromLatin1(sim::large_shop::kUserName));
      base = simulator->baseUrl();
    }
  }, Qt::BlockingQueuedConnection);
  const auto stopServer = qScopeGuard([&] {
    QMetaObject::invokeMethod(&context, [&] { delete simulator; }, Qt::BlockingQueuedConnection);
    server.quit();
    server.wait();
  });
  if (base.isEmpty()) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  ApiClient::instance().setBaseUrl(base);
  ApiClient::instance().setBranchId(sim::large_shop::kBranchId);
  FolderDesktop desktop(dir.filePath(QStringLiteral("Downloads")));
  DesktopPlatform::install(&desktop);
  AdvanceDownloadService service(token, ApiClient::instance());
  ProductService products(token, ApiClient::instance());  // asked only by the forecast report
  FakeShopSession shop;
  test::FakeDialogs dialogs;
  double worstWall = 0, worstGap = 0, worstIdleGap = 0;
  bool overlayShown = true;
  const QString downloads = desktop.downloadsFolder().value();
  const auto downloaded = [&downloads] { return !QDir(downloads).isEmpty(QDir::Files); };
  for (auto _ : state) {
    // The anchor: the same timer and the same loop for a second with nothing else to do, what the
    // machine's load alone does to the GUI thread's turns.
    {
      QTimer idleTick;
      idleTick.setInterval(1);
      QElapsedTimer idleSince;
      qint64 idleLongest = 0;
      QObject::connect(&idleTick, &QTimer::timeout, [&] {
        idleLongest = std::max(idleLongest, idleSince.nsecsElapsed());
        idleSince.restart();
      });
      QElapsedTimer idleWall;
      idleWall.start();
      idleSince.start();
      idleTick.start();
      while (idleWall.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      worstIdleGap = std::max(worstIdleGap, idleLongest / 1e6);
    }
    AdvanceDownloadController controller({service, shop, dialogs, shop, products});
    LifecycleAccess::start(controller);
    controller.selectReportKind(DownloadReportType::weighing);
    bool sawOverlay = false;
    QTimer tick;
    tick.setInterval(1);
    QElapsedTimer since;
    qint64 longest = 0;
    QString where;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (since.nsecsElapsed() > longest)
        where = QStringLiteral("rows %1, files %2").arg(controller.weighingReportList().size())
                    .arg(QDir(downloads).count() - 2);
      longest = std::max(longest, since.nsecsElapsed());
      since.restart();
      sawOverlay = sawOverlay || controller.isLoading();
    });
    QElapsedTimer wall;
    wall.start();
    since.start();
    tick.start();
    controller.onSubmit();
    // The event loop turns until the file is in the Downloads folder.
    while (!(downloaded() && !controller.isLoading()) && wall.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worstWall = std::max(worstWall, wall.nsecsElapsed() / 1e6);
    tick.stop();
    worstGap = std::max(worstGap, longest / 1e6);
    std::fprintf(stderr, "longest gap %.1f ms ended at: %s\n", longest / 1e6, qPrintable(where));
    overlayShown = overlayShown && sawOverlay;
    if (controller.weighingReportList().size() != 10000u) state.SkipWithError("not 10,000 rows");
    LifecycleAccess::close(controller);
    for (const QString& f : QDir(desktop.downloadsFolder().value()).entryList(QDir::Files))
      QFile::remove(QDir(desktop.downloadsFolder().value()).filePath(f));
  }
  DesktopPlatform::install(nullptr);
  state.counters["wall_ms"] = worstWall;
  state.counters["gui_longest_gap_ms"] = worstGap;
  state.counters["idle_longest_gap_ms"] = worstIdleGap;
  std::fprintf(stderr, "10,000 lines: worst wall %.0f ms, longest GUI gap %.1f ms (idle loop %.1f ms), overlay %s\n",
               worstWall, worstGap, worstIdleGap, overlayShown ? "shown" : "missing");
  if (!overlayShown) state.SkipWithError("the overlay did not show");
  else if (worstWall > 2000) state.SkipWithError("slower than 2 s");
  else if (worstGap > 16.7) state.SkipWithError("the GUI thread stalled longer than one 60 Hz frame");
}
BENCHMARK(BM_WeighingReportFromTheServer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
