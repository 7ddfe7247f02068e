// The bill list as the cashier scrolls to the end again and again: 1,000 bills of one shop arrive in 17
// pages (100, then 60 each), and every page is merged into its days, repeated bills are dropped at display
// and the list model is reset. Goal: the whole run under 10 ms of work per page on average, and no single
// page's rebuild above one frame (16.7 ms); "worst_page_ms" is the longest.
#include <benchmark/benchmark.h>

#include "app/core/controller.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/middleware/api/token_source.h"
#include "app/modules/bill_list/controllers/report_controller.h"
#include "app/modules/shop_session/shop_session.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/shared/services/offline_functionalities_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantora {
namespace {

constexpr int kBills = 1000;

class NoToken final : public ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return std::nullopt; }
};

// The server's pages from memory: newest first, 100 on page 0 and 60 after, each page overlapping the one
// before by its first bill (a bill stored between two loads).
class MemoryPages final : public WeighingService {
 public:
  explicit MemoryPages(const ITokenSource& tokens) : WeighingService(tokens, [] { return nullptr; }) {
    const qint64 start = QDateTime(QDate(2026, 1, 15), QTime(18, 0)).toMSecsSinceEpoch();
    for (int i = 0; i < kBills; ++i) {
      Json bill = Json::object();
      bill["id"] = kBills - i;
      bill["code"] = QStringLiteral("B-%1").arg(kBills - i, 5, 10, QLatin1Char('0')).toStdString();
      bill["createdAt"] = start - qint64(i) * 23 * 60 * 1000;  // about 60 bills a day
      bill["type"] = i % 9 == 0 ? "SELL" : "BUY";
      bill["weightType"] = i % 4 == 0 ? "IN_OUT" : "ONE_TIME";
      bill["success"] = i % 13 != 0;
      bill["sumPrice"] = 100.25 * (i % 50);
      bill["roundOff"] = i % 2 == 0;
      bill["customer"] = Json::object({{"id", i % 40}, {"name", "ลูกค้า " + std::to_string(i % 40)}});
      Json lines = Json::array();
      for (int l = 0; l < 3; ++l)
        lines.push_back(Json::object({{"id", i * 3 + l}, {"materialId", 501 + l}, {"materialName", "ทองแดง"},
                                      {"price", 12.5}, {"weighingIn", 10.0 + l}, {"unit", l == 2 ? "PIECE" : "KG"},
                                      {"materialImage", "https://files.vantora-platform.invalid/m.png"}}));
      bill["weighingItemResponseList"] = std::move(lines);
      bills_.push_back(Report::fromJson(bill));
    }
  }
  QCoro::Task<ReportSearchResponse> getAllWeighingTransaction(QString, qint64, bool, UnauthorizedCallback, qint64 page) override {
    const int from = page == 0 ? 0 : std::max(0, 100 + int(page - 1) * 60 - 1);
    const int to = std::min(kBills, page == 0 ? 100 : 100 + int(page) * 60);
    ReportSearchResponse answer;
    QList<ReportSearchResponse::Day> days;
    for (int i = from; i < to; ++i) {
      const QString day = MergingBills::_convertReportDate(bills_[std::size_t(i)])->date().toString(Qt::ISODate);
      if (days.isEmpty() || days.last().date != day) days.append({day, {}});
      days.last().reports.append(bills_[std::size_t(i)]);
    }
    answer.days = days;
    co_return answer;
  }

 private:
  std::vector<Report> bills_;
};

class NoDialogs final : public IDialogs {
 public:
  QCoro::Task<QVariant> open(const QString&, const QVariantMap&) override { co_return QVariant(); }
  QCoro::Task<DialogOutcome> ask(const QString&, const QVariantMap&) override { co_return DialogOutcome{}; }
  void snack(const QString&) override {}
  void closeAll() override {}
};

class NoNavigator final : public INavigator {
 public:
  QCoro::Task<QVariant> toNamed(const QString&, const QVariant&) override { co_return QVariant(); }
  void push(const QString&, const QVariant&) override {}
  void replace(const QString&, const QVariant&) override {}
  void replaceAll(const QString&, const QVariant&) override {}
  void back(const QVariant&) override {}
  void popUntil(const QStringList&) override {}
  void removeUntilAndPush(const QStringList&, const QString&, const QVariant&) override {}
  bool hasRoute(const QString&) const override { return true; }
  QVariant arguments() const override { return {}; }
  QString currentRoute() const override { return {}; }
  QStringList stack() const override { return {}; }
};

void BM_BillListSeventeenPages(benchmark::State& state) {
  NoToken tokens;
  MemoryPages pages(tokens);
  NoDialogs dialogs;
  NoNavigator navigator;
  ShopSession shop;  // a shop that loaded nothing: no branch, the portrait rows
  double worstMs = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    Dependencies deps;
    ReportControllerServices s{pages, shop, dialogs, navigator};
    s.offlineService = std::make_shared<ReportService>(tokens);
    s.roundedTotal = [] { return true; };
    s.languageCode = [] { return QStringLiteral("th"); };
    s.currentStore = [] { return std::shared_ptr<IOfflineFunctionalitiesRepository>(); };
    s.connectivity = []() -> QCoro::Task<ConnectivityKind> { co_return ConnectivityKind::Ethernet; };
    ReportController* c = deps.put(new ReportController(std::move(s), {}));
    QCoreApplication::processEvents();
    for (int page = 1; page < 17; ++page) {
      QElapsedTimer t;
      t.start();
      c->listStopped(0);
      while (c->isNextPageLoading()) QCoreApplication::processEvents();
      worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
    }
    rows = c->rowValues().size();
  }
  state.counters["worst_page_ms"] = worstMs;
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BillListSeventeenPages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
