// The customer list's offline filter over 10,000 customers, once per keystroke of a typed phone number
// and a name, with a grade chosen in the filter (goal: well inside one 60 Hz frame, 16.7 ms, on the GUI
// thread).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "app/modules/customer/controllers/customer_add_controller.h"
#include "app/widget/customer_filter.h"

#include <vector>

namespace {

std::vector<vantora::Customer> customers(int n) {
  static const char* const grades[] = {"NORMAL", "RECURRING", "VIP"};
  std::vector<vantora::Customer> all;
  all.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    vantora::Customer c;
    c.id = i;
    c.name = QStringLiteral("ลูกค้า %1").arg(i);
    c.tel = QStringLiteral("08%1").arg(i, 8, 10, QLatin1Char('0'));
    c.grade = QString::fromLatin1(grades[i % 3]);
    c.type = QStringLiteral("ORDIRADY");
    c.isCustomer = i % 2 == 0;
    c.isBuyer = i % 3 == 0;
    all.push_back(std::move(c));
  }
  return all;
}

void BM_OfflineCustomerFilterPerKeystroke(benchmark::State& state) {
  static const std::vector<vantora::Customer> all = customers(10000);
  const QStringList typed{QStringLiteral("0"), QStringLiteral("08"), QStringLiteral("080"), QStringLiteral("0800"),
                          QStringLiteral("08000"), QStringLiteral("ลูก"), QStringLiteral("ลูกค้า 1")};
  vantora::CustomerFilterSelection filter;
  filter.grade = QStringLiteral("VIP");
  qsizetype shown = 0, keystroke = 0;
  for (auto _ : state) {
    const QString& text = typed.at(keystroke++ % typed.size());
    for (const vantora::Customer& c : all)
      shown += vantora::CustomerAddController::passesOfflineFilter(c, text, filter);
    benchmark::DoNotOptimize(shown);
  }
  state.counters["customers"] = double(all.size());
}
BENCHMARK(BM_OfflineCustomerFilterPerKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
