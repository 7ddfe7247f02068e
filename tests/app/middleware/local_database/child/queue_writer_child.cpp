// Writes bills into an offline queue without end, printing "done <id>" after each whole bill, until it is
// killed. The kill test starts it, kills it mid-run and checks what is left on disk.
#include <QCoreApplication>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <cstdio>

#include "app/shared/repositories/offline_queue.h"

namespace {

QCoro::Task<> writeBills(QString folder, QString name) {
  vantora::OfflineQueue queue;
  if (!co_await queue.open(name, folder)) {
    std::printf("open failed\n");
    std::fflush(stdout);
    QCoreApplication::exit(2);
    co_return;
  }
  for (int i = 0;; ++i) {
    if (queue.transactionCount() >= vantora::OfflineQueue::maximumQueuedTransactions - 1) {
      // Make room so that the run goes on until the kill.
      auto listed = co_await queue.listTransaction({.descending = false});
      if (listed && !listed->empty()) co_await queue.removeTransaction(listed->front().second.front().id());
    }
    vantora::OfflineNewTransaction bill;
    bill.carNumber = QStringLiteral("car %1").arg(i);
    bill.weightType = QStringLiteral("ONE_TIME");
    bill.type = QStringLiteral("BUY");
    bill.materialName = QStringLiteral("copper");
    bill.inputType = QStringLiteral("weighing");
    bill.weighingInImage = QByteArray(4096, char(i));
    auto created = co_await queue.createTransaction(bill);
    if (!created) continue;
    vantora::OfflineTransactionEdit edit;
    edit.transactionId = created->transactionId;
    edit.forceNullable = false;
    edit.uploadingStatus = 0;
    for (int line = 0; line < 4; ++line) {
      vantora::_CreatedOfflineWeighingTransactionItem item;
      item.materialId = line;
      item.materialName = QStringLiteral("line %1").arg(line);
      item.inputType = QStringLiteral("manual");
      item.weighingInImage = QByteArray(4096, char(line));
      edit.items.push_back(vantora::OfflineWeighingTransactionItem::created(item));
    }
    if (co_await queue.editTransaction(edit)) {
      std::printf("done %lld\n", static_cast<long long>(created->transactionId));
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 1;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  QTimer::singleShot(0, [folder, name] { writeBills(folder, name); });
  return app.exec();
}
