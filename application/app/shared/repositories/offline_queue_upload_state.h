#pragma once
// What the synchronisation remembers of a queued bill between runs: the key it sends with the bill's
// creation (so that a repeated creation is recognised by the server), the server's ids once the creation
// was accepted, whether the in/out completion was accepted, and the runs in which a photo was refused. Kept in nullable columns of the bill
// table, added to existing files without a rebuild; a bill that never took part in a run has none.
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace vantora {

class LocalDatabaseInterface;
class SqlSession;

struct OfflineUploadState {
  std::optional<QString> uploadKey;
  std::optional<qint64> serverTransactionId;
  std::optional<qint64> serverTransactionItemId;
  bool serverCompleted = false;
  // How many runs the server refused a line's photo for good, by "<line id>:in" or "<line id>:out".
  std::map<QString, int> photoRefusals;

  bool operator==(const OfflineUploadState&) const = default;
};

// Adds the five columns where missing (one transaction); gives the debug lines it printed.
QStringList migrateOfflineUploadColumns(SqlSession& session);

// Bill id -> its state, for every queued bill; none on any failure.
QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> readOfflineUploadStates(
    std::shared_ptr<LocalDatabaseInterface> db);
// Writes the whole state of one bill; false when it failed or the bill is not queued.
QCoro::Task<bool> writeOfflineUploadState(std::shared_ptr<LocalDatabaseInterface> db, qint64 transactionId,
                                          OfflineUploadState state);

}  // namespace vantora
