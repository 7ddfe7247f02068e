// The in/out list rebuilt from 1,000 pending bills on 60 days: the offline queue's bills grouped into day
// sections with their customers, and the rows the view reads (day bar texts, card values) made again from
// the list, as on every change of the list. Goal: each under 10 ms, so that no frame of the GUI thread
// passes 16.7 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTest>

#include "app/core/controller.h"
#include "app/core/router.h"
#include "app/widget/dialog_host.h"
#include "app/shared/services/i_manager_pin_check.h"
#include <nlohmann/json.hpp>
#include "app/modules/weighing/controllers/idle_weighing_service.h"
#include "app/modules/weighing_in_out/controllers/partials/offline_weighing_in_out.h"
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"
#include "support/fake_shop_session.h"
#include "support/recording_offline_store.h"

#include <memory>
#include <vector>

namespace {

using namespace vantora;

constexpr int kBills = 1000;
constexpr int kDays = 60;

std::vector<Customer> inOutCustomers() {
  std::vector<Customer> all;
  for (int i = 1; i <= 500; ++i) {
    Customer c;
    c.id = i;
    c.name = QStringLiteral("ลูกค้า %1").arg(i);
    all.push_back(std::move(c));
  }
  return all;
}

// Newest day first, as the queue lists them; each bill with one weighed-in line.
OfflineTransactionsByDate inOutQueue() {
  OfflineTransactionsByDate days;
  const QDate last(2026, 1, 15);
  qint64 id = 1;
  for (int d = 0; d < kDays; ++d) {
    const QDate date = last.addDays(-d);
    std::vector<OfflineWeighingTransactionListItem> bills;
    const int count = kBills / kDays + (d < kBills % kDays ? 1 : 0);
    for (int b = 0; b < count; ++b, ++id) {
      SqlRow bill;
      bill[QStringLiteral("id")] = id;
      bill[QStringLiteral("carNumber")] = QStringLiteral("กข %1").arg(1000 + id);
      bill[QStringLiteral("customerDetail")] = QString();
      if (id % 3) bill[QStringLiteral("customerId")] = qint64(id % 600);  // some unknown to the shop
      bill[QStringLiteral("weightType")] = QStringLiteral("IN_OUT");
      bill[QStringLiteral("type")] = id % 2 ? QStringLiteral("BUY") : QStringLiteral("SELL");
      bill[QStringLiteral("createdAt")] = QDateTime(date, QTime(8, 0).addSecs(b * 300)).toMSecsSinceEpoch();
      SqlRow line;
      line[QStringLiteral("id")] = id * 10;
      line[QStringLiteral("transactionId")] = id;
      line[QStringLiteral("materialId")] = qint64(11);
      line[QStringLiteral("vantoMaterialId")] = qint64(501);
      line[QStringLiteral("materialName")] = QStringLiteral("ทองแดง");
      line[QStringLiteral("price")] = 12.5;
      line[QStringLiteral("weighingIn")] = 100.0 + double(b);
      line[QStringLiteral("inputType")] = QStringLiteral("weighing");
      bills.emplace_back(bill, std::vector<ItemOfOfflineWeighingTransactionListItem>{ItemOfOfflineWeighingTransactionListItem(line)});
    }
    days.emplace_back(date.toString(Qt::ISODate), std::move(bills));
  }
  return days;
}

void BM_InOutOfflineDayGroups(benchmark::State& state) {
  static const OfflineTransactionsByDate queue = inOutQueue();
  static const std::vector<Customer> customers = inOutCustomers();
  const QString search = state.range(0) ? QStringLiteral("กข 1") : QString();
  qint64 listed = 0;
  for (auto _ : state) {
    const QList<ReportSearchResponse::Day> days = offlineWeighingInDays(queue, customers, search);
    for (const auto& day : days) listed += day.reports.size();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["bills"] = kBills;
  state.counters["days"] = kDays;
}
BENCHMARK(BM_InOutOfflineDayGroups)->Arg(0)->Arg(1)->ArgName("search")->Unit(benchmark::kMillisecond);

// No manager PIN is asked while the list is read.
class NoPinCheck final : public IManagerPinCheck {
 public:
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString) override {
    co_return Result<ApiResponse>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("not asked"));
  }
};

// The queue above as the current offline store answers it.
class QueueStore final : public test::RecordingOfflineStore {
 public:
  QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions) override { co_return inOutQueue(); }
};

void BM_InOutDaySections(benchmark::State& state) {
  FakeShopSession shop;
  shop.offlineMode = true;
  shop.customerList = inOutCustomers();
  auto store = std::make_shared<QueueStore>();
  // The online services are never asked: the list reads the offline queue.
  test::IdleWeighingService weighing;
  NoPinCheck pins;
  QmlDialogs dialogs;
  WeighingInOutController::Services s{
      .weighing = weighing, .users = pins, .dialogs = dialogs, .navigator = Router::instance(), .shop = shop};
  s.offlineStore = [store]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return store; };
  s.languageCode = [] { return QStringLiteral("th"); };
  WeighingInOutController list(std::move(s), QVariant());
  LifecycleAccess::start(list);
  if (!QTest::qWaitFor([&] { return !list.isLoading() && !list.pendingBills().isEmpty(); }, 10000)) {
    state.SkipWithError("the list never loaded");
    return;
  }
  qint64 cards = 0;
  for (auto _ : state) {
    const QVariantList sections = list.daySections();
    for (const QVariant& day : sections) cards += day.toMap().value(QStringLiteral("bills")).toList().size();
    benchmark::DoNotOptimize(cards);
  }
  state.counters["bills"] = double(list.pendingBills().size());
  LifecycleAccess::close(list);
}
BENCHMARK(BM_InOutDaySections)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
