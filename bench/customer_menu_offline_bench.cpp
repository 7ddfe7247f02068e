// One keystroke in the landscape customer menu offline, over 50,000 customers of the home's list: the
// filter by name or phone (case ignored) and the list model's update, as the view sees it. Goal: within
// one 60 Hz frame (16.7 ms) on the GUI thread.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "app/modules/customer_add/controllers/customer_search_menu.h"

#include <vector>

namespace {

std::vector<vantora::Customer> customers(int n) {
  static const char* const grades[] = {"NORMAL", "RECURRING", "VIP", ""};
  std::vector<vantora::Customer> all;
  all.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    vantora::Customer c;
    c.id = i;
    c.name = i % 5 == 0 ? QStringLiteral("Somchai Customer %1").arg(i) : QStringLiteral("ลูกค้า %1").arg(i);
    c.tel = QStringLiteral("08%1").arg(i, 8, 10, QLatin1Char('0'));
    c.grade = QString::fromLatin1(grades[i % 4]);
    c.type = QStringLiteral("ORDIRADY");
    c.isCustomer = i % 4 != 3;
    c.isBuyer = i % 3 == 0;
    all.push_back(std::move(c));
  }
  return all;
}

void BM_CustomerMenuOfflineKeystroke(benchmark::State& state) {
  static const std::vector<vantora::Customer> all = customers(50000);
  vantora::CustomerSearchMenu::Services services;
  services.isOfflineModeEnabled = [] { return true; };
  services.shopCustomers = [] { return all; };
  vantora::CustomerSearchMenu menu(std::move(services), {});
  menu.start();
  // Typing a phone number and a name, then clearing: short keywords match most of the list.
  const QStringList typed{QStringLiteral("0"),   QStringLiteral("08"),  QStringLiteral("080"), QStringLiteral("0800"),
                          QStringLiteral("SOM"), QStringLiteral("som"), QStringLiteral("ลูก"), QStringLiteral("ลูกค้า 1"),
                          QString()};
  qsizetype keystroke = 0;
  qint64 shown = 0;
  for (auto _ : state) {
    menu.setSearchText(typed.at(keystroke++ % typed.size()));
    shown += menu.visibleCount();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["customers"] = double(all.size());
  state.counters["shownPerKeystroke"] = double(shown) / double(keystroke);
}
BENCHMARK(BM_CustomerMenuOfflineKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
