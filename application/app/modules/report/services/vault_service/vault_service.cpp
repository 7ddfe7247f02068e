/*
 * Keeps held bills as documents in a local store and edits them there. Each VaultService operation
 * awaits openDB and passes a closure to DocumentStore::write, so reading, changing and putting
 * back a bill happen within one transaction. Bills are decoded into ReportVault, altered in memory
 * and written back whole under their key. deleteWeighing and updateDeductAfterQc log exceptions
 * and return false, while the other operations let them reach the caller. removeHeldLine builds on
 * the service interface to drop a bill once its last line is gone.
 */
#include "app/modules/report/services/vault_service/vault_service.h"

#include "app/middleware/local_database/document_store.h"
#include "app/middleware/log/logger.h"
#include "app/shared/utils/platform_support.h"

#include <QDir>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const QString kReports = QString::fromLatin1(VaultService::kCollection);

// The store's key overrides the id inside the document, so a bill changed and passed to store goes
// back under the key it was read from.
std::vector<ReportVault> reportsOf(const KeyedDocuments& documents) {
  std::vector<ReportVault> reports;
  reports.reserve(documents.size());
  for (const auto& [key, document] : documents) {
    ReportVault report = reportVaultFromDocument(*document);
    report.id = key;
    reports.push_back(std::move(report));
  }
  return reports;
}

void store(DocumentTransaction& t, const ReportVault& report) { t.put(kReports, report.id, reportVaultDocument(report)); }

}  // namespace

VaultService::VaultService(QString folder) : folder_(std::move(folder)) {
  // Opening starts with the service; every operation awaits the same open.
  auto opening = openDB();
}

// Stores are shared by full file path, so services on the same folder get the same one, and the
// static map keeps it alive after they are gone. An empty folder_ selects storageFolder().
QCoro::Task<std::shared_ptr<DocumentStore>> VaultService::openDB() {
  // Open until the process ends, whoever opened it first.
  static std::map<QString, std::shared_ptr<DocumentStore>> kept;
  const QString folder = folder_.isEmpty() ? storageFolder() : folder_;
  const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
  std::shared_ptr<DocumentStore> opened;
  const auto it = kept.find(path);
  if (it != kept.end()) {
    opened = it->second;
  } else {
    opened = co_await DocumentStore::open(path);
    // Recorded only after the open has succeeded; one that throws leaves no entry, so a later call
    // tries again.
    kept[path] = opened;
  }
  co_return opened;
}

QCoro::Task<> VaultService::saveReport(ReportVault report) {
  auto db = co_await openDB();
  // The closure owns the bill, because it runs on the store's side and must not refer to the
  // caller's object.
  std::function<void(DocumentTransaction&)> body = [report = std::move(report)](DocumentTransaction& t) { store(t, report); };
  co_await db->write<void>(std::move(body));
}

QCoro::Task<std::vector<ReportVault>> VaultService::getAllReport() {
  auto db = co_await openDB();
  // Read and decoded on the store's thread: the documents of a few held bills of fifty lines take the GUI
  // thread longer than a frame to decode and to free. Behind the writes before it, as every write is.
  std::function<std::vector<ReportVault>(DocumentTransaction&)> body = [](DocumentTransaction& t) {
    return reportsOf(t.all(kReports));
  };
  co_return co_await db->write<std::vector<ReportVault>>(std::move(body));
}

QCoro::Task<bool> VaultService::deleteReport(qint64 key) {
  auto db = co_await openDB();
  std::function<bool(DocumentTransaction&)> body = [key](DocumentTransaction& t) { return t.remove(kReports, key); };
  co_return co_await db->write<bool>(std::move(body));
}

// Drops the matching lines of the first bill that has one, by transactionItemId or by id, and
// leaves later bills alone. False means either that no line matched or that an exception was
// logged.
QCoro::Task<bool> VaultService::deleteWeighing(qint64 id) {
  QString failure;
  try {
    auto db = co_await openDB();
    std::function<bool(DocumentTransaction&)> body = [id](DocumentTransaction& t) {
      const auto matches = [id](const WeighingVault& line) { return line.transactionItemId == id || line.id == id; };
      for (ReportVault report : reportsOf(t.all(kReports))) {
        // Also guards the dereference below: a bill without lines never matches.
        if (!weighingVaultElement(matches)(report)) continue;
        std::vector<WeighingVault> kept;
        for (const auto& line : *report.weighingVault) {
          if (!matches(line)) kept.push_back(line);
        }
        // An emptied bill stays stored with its lines and totals absent, not zero. Deleting the
        // record is left to the caller, as removeHeldLine does.
        if (kept.empty()) {
          report.weighingVault.reset();
          report.totalWeighing.reset();
          report.totalPrice.reset();
        } else {
          // Totals are summed afresh from the remaining lines, a missing one counting as 0:
          // removing 100 from lines of 100, 250 and one without a total leaves 250.
          double weight = 0.0, price = 0.0;
          for (const auto& line : kept) {
            weight += line.totalWeight.value_or(0.0);
            price += line.totalPrice.value_or(0.0);
          }
          report.totalWeighing = weight;
          report.totalPrice = price;
          report.weighingVault = std::move(kept);
        }
        store(t, report);
        return true;
      }
      return false;
    };
    co_return co_await db->write<bool>(std::move(body));
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  logger().e(QStringLiteral("Error deleting weighing: ") + failure);
  co_return false;
}

// Updates the first line with this transactionItemId in the bill under key. Returns false, writing
// nothing, when the bill, its lines or the line is missing.
QCoro::Task<bool> VaultService::updateWeighingImage(qint64 key, qint64 transactionItemId, QString address) {
  auto db = co_await openDB();
  std::function<bool(DocumentTransaction&)> body = [=](DocumentTransaction& t) {
    const auto document = t.get(kReports, key);
    if (!document) return false;
    ReportVault report = reportVaultFromDocument(*document);
    report.id = key;
    if (!report.weighingVault || report.weighingVault->empty()) return false;
    for (auto& line : *report.weighingVault) {
      if (line.transactionItemId != transactionItemId) continue;
      // An empty address leaves both image fields as they are, yet the bill is still stored and
      // the result is true.
      if (!address.isEmpty()) {
        line.weighingInImage = address;
        line.imageIn = address;
      }
      store(t, report);
      return true;
    }
    return false;
  };
  co_return co_await db->write<bool>(std::move(body));
}

// Searches all bills, since the caller passes no bill key, and changes the first matching line
// only. Unlike deleteWeighing, it does not compare the line's own id.
QCoro::Task<bool> VaultService::updateDeductAfterQc(QString deductName, qint64 transactionItemId, double deductVolume) {
  QString failure;
  try {
    auto db = co_await openDB();
    std::function<bool(DocumentTransaction&)> body = [=](DocumentTransaction& t) {
      // A match implies that weighingVault is present, so the inner loop may dereference it.
      const auto condition = weighingVaultElement(transactionItemIdEqualTo(transactionItemId));
      for (ReportVault report : reportsOf(t.all(kReports))) {
        if (!condition(report)) continue;
        for (auto& line : *report.weighingVault) {
          if (line.transactionItemId != transactionItemId) continue;
          line.deductVolume = deductVolume;
          line.deductName = deductName;
          line.qcStatus = QStringLiteral("COMPLETE");
          store(t, report);
          return true;
        }
        return false;
      }
      return false;
    };
    co_return co_await db->write<bool>(std::move(body));
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  logger().e(QStringLiteral("[VAULT][UPDATE_DEDUCT] error=") + failure);
  co_return false;
}

// The line is removed from whichever bill deleteWeighing finds it in; billId serves only to decide
// which record to drop if empty. The owner may be gone after a suspension, so it is checked before
// the vault is used again.
QCoro::Task<HeldLineRemoval> removeHeldLine(IVaultService& vault, LifetimeGuard owner, std::optional<qint64> billId,
                                            qint64 itemId) {
  HeldLineRemoval result;
  result.removed = co_await vault.deleteWeighing(itemId);
  // Without a billId the line is still removed, but an emptied bill stays in the store.
  if (!owner.alive() || !result.removed || !billId) co_return result;
  const std::vector<ReportVault> records = co_await vault.getAllReport();
  if (!owner.alive()) co_return result;
  for (const ReportVault& record : records) {
    if (record.id != billId) continue;
    // The bill is judged as reread after the removal: of two lines, removing one keeps the record,
    // removing the second deletes it. billDropped reports what deleteReport returned.
    if (!record.weighingVault || record.weighingVault->empty()) result.billDropped = co_await vault.deleteReport(*billId);
    break;
  }
  co_return result;
}

}  // namespace vantora
