// Saves one held bill of 30 lines over and over, every line stamped with the save's number, printing
// "done <n>" after each commit, until it is killed.
#include <QCoreApplication>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <cstdio>

#include "app/modules/report/services/vault_service/vault_service.h"

namespace {

QCoro::Task<> saveForever(QString folder) {
  static vantora::VaultService vault(folder);
  for (qint64 n = 1;; ++n) {
    vantora::ReportVault report;
    report.id = 1;
    report.code = QStringLiteral("HOLD-%1").arg(n);
    report.weighingVault.emplace();
    for (int i = 0; i < 30; ++i) {
      vantora::WeighingVault line;
      line.id = i;
      line.deductionId = n;
      line.materialName = QString(200, QLatin1Char('m'));
      line.price = 12.5;
      report.weighingVault->push_back(line);
    }
    co_await vault.saveReport(report);
    std::printf("done %lld\n", static_cast<long long>(n));
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 1;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QTimer::singleShot(0, [folder] { saveForever(folder); });
  return app.exec();
}
