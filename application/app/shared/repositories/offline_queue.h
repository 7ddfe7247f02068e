#pragma once
// The offline queue of bills: one SQLite file per offline scope, holding the bills weighed while offline
// mode is on until the synchronisation sends them. Every operation gives a failure value (none or false)
// instead of raising; without an open database every operation fails that way.
#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/middleware/local_database/table_definition.h"
#include "app/shared/repositories/offline_queue_records.h"

namespace vantora {

class LocalDatabaseInterface;
class SqlSession;

// A bill with its first line.
struct OfflineNewTransaction {
  QString carNumber;
  QString customerDetail;
  QString weightType;
  QString type;
  std::optional<qint64> customerId;
  qint64 materialId = 0;
  qint64 vantoMaterialId = 0;
  QString materialName;
  QString deductName;
  QString inputType;
  double price = 0;
  double deductVolume = 0;
  double weighingIn = 0;
  std::optional<QByteArray> weighingInImage;
  std::optional<QString> qcStatus;
  std::optional<QString> qcRequestBy;
  std::optional<QString> qcRequestReason;
  // Lines after the first, written in the same transaction: a bill weighed with all its lines costs one
  // commit instead of a creation and an edit.
  std::vector<_CreatedOfflineWeighingTransactionItem> furtherLines;
};

struct OfflineTransactionEdit {
  qint64 transactionId = 0;
  std::optional<QString> carNumber;
  std::optional<QString> customerDetail;
  std::optional<QString> weightType;
  std::optional<QString> type;
  std::optional<qint64> customerId;
  std::optional<qint64> uploadingStatus;
  std::vector<OfflineWeighingTransactionItem> items;
  // Writes the four texts even when absent (as NULL, which the table refuses).
  bool forceNullable = true;
};

struct OfflineListOptions {
  bool descending = true;
  bool imagesIncluded = false;
  bool onlyCompletedTransactions = false;
  bool onlyIncompletedInOutTransactions = false;
  bool onlyUploadableTransactions = false;
};

// The two tables of the queue, "weighingTransaction" then "weighingTransactionItem".
TableDefinitions offlineQueueTables();
// "weighingTransaction" -> ["isUploaded"].
ColumnsNotCarried offlineQueueColumnsNotCarried();

// Adds the columns that older files lack, all in one transaction. Gives the debug lines it printed.
QStringList migrateOfflineDbSchema(SqlSession& session);
bool hasColumn(SqlSession& session, const QString& table, const QString& column);
void addColumnIfMissing(SqlSession& session, const QString& declaration, const QString& column, const QString& table,
                        QStringList& printed);

class OfflineQueue {
 public:
  static constexpr int maximumQueuedTransactions = 100;

  OfflineQueue();
  ~OfflineQueue();
  OfflineQueue(const OfflineQueue&) = delete;
  OfflineQueue& operator=(const OfflineQueue&) = delete;

  // Opens "<hashedName>.db" in `folder` (empty: the databases folder), migrates it and counts the bills.
  // A database that cannot be opened is recorded in the crash log; the queue then stays without one.
  QCoro::Task<bool> open(QString hashedName, QString folder = {});
  bool isOpen() const;
  // Closes the database; errors are ignored.
  QCoro::Task<> close();

  // The number of bills and the database's size in bytes at the last count (0 before the first).
  int transactionCount() const;
  qint64 databaseFileSize() const;
  // True from a write that found no room on the disk until a write goes through again; bills are refused
  // (none) meanwhile, and what was queued before stays as it was.
  bool isStorageFull() const;
  // Called on the GUI thread after every successful count and when the storage fills or gets room again.
  void setChangeHandler(std::function<void()> handler);
  std::shared_ptr<LocalDatabaseInterface> database() const;

  // Recounts. False when the database's size could not be read; a failed count changes nothing.
  QCoro::Task<bool> obtainCountableData();

  // Refused (none, with a warning) while 100 bills are queued: nothing is written then. The bill, its
  // first line and its further lines are one transaction.
  QCoro::Task<std::optional<OfflineWeighingTransactionCreationResult>> createTransaction(OfflineNewTransaction bill);
  QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(OfflineTransactionEdit edit);
  // Bills with at least one line, by local day. Newest first when descending, else in queue order; bills of
  // one millisecond keep the order in which they were queued.
  QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions options = {});
  QCoro::Task<bool> removeTransaction(qint64 transactionId);
  QCoro::Task<bool> clearCurrentTransaction(qint64 transactionId);
  // Removes a line, and the bill too when it was its last line.
  QCoro::Task<bool> removeTransactionItem(qint64 transactionId, qint64 transactionItemId);
  QCoro::Task<bool> replaceWeighingImage(QByteArray image, bool forWeighingOut, qint64 transactionItemId);
  // These take a line's id.
  QCoro::Task<std::optional<QByteArray>> getWeighingInImageFromTransaction(qint64 transactionItemId);
  QCoro::Task<std::optional<QByteArray>> getWeighingOutImageFromTransaction(qint64 transactionItemId);

  struct State;

 private:
  std::shared_ptr<State> state_;  // shared with running operations, so they may outlive the queue object
};

}  // namespace vantora
