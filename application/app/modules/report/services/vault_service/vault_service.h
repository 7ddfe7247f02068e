#pragma once
// The store of held (parked) bills: the ReportVault collection of the process's one held-bill database in
// the storage folder. Every operation waits for the database first; writes run one after another.
#include "app/core/controller.h"
#include "app/modules/report/models/vault_database/report_vault.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class DocumentStore;

class IVaultService {
 public:
  virtual ~IVaultService() = default;
  // Inserts, or replaces whole the stored bill with the same key (a bill without one gets the next free
  // key). Completes after the commit; errors reach the caller.
  virtual QCoro::Task<> saveReport(ReportVault report) = 0;
  // Every held bill in ascending key order.
  virtual QCoro::Task<std::vector<ReportVault>> getAllReport() = 0;
  virtual QCoro::Task<bool> deleteReport(qint64 key) = 0;
  // Removes the lines whose server id or line id is `id` from the first bill that has one, and recomputes
  // its totals. False (and a console line) on any error.
  virtual QCoro::Task<bool> deleteWeighing(qint64 id) = 0;
  virtual QCoro::Task<bool> updateWeighingImage(qint64 key, qint64 transactionItemId, QString address) = 0;
  // False (and a console line) on any error.
  virtual QCoro::Task<bool> updateDeductAfterQc(QString deductName, qint64 transactionItemId, double deductVolume) = 0;
};

// A saved line leaves the held copies; the bill's copy goes too once it holds no line. Whether the line was
// found, and whether the emptied copy was dropped. `owner` is the screen whose route registered `vault`:
// once it has closed, the vault may be gone, so no further step touches it.
struct HeldLineRemoval {
  bool removed = false;
  bool billDropped = false;
};
QCoro::Task<HeldLineRemoval> removeHeldLine(IVaultService& vault, LifetimeGuard owner, std::optional<qint64> billId,
                                            qint64 itemId);

class VaultService : public IVaultService {
 public:
  static constexpr char kCollection[] = "ReportVault";
  static constexpr char kFileName[] = "held_bills.db";

  // Starts opening the database (in `folder`; empty: the storage folder).
  explicit VaultService(QString folder = {});

  // The process's database, opened once; later calls (also overlapping ones) give the same.
  QCoro::Task<std::shared_ptr<DocumentStore>> openDB();

  QCoro::Task<> saveReport(ReportVault report) override;
  QCoro::Task<std::vector<ReportVault>> getAllReport() override;
  QCoro::Task<bool> deleteReport(qint64 key) override;
  QCoro::Task<bool> deleteWeighing(qint64 id) override;
  QCoro::Task<bool> updateWeighingImage(qint64 key, qint64 transactionItemId, QString address) override;
  QCoro::Task<bool> updateDeductAfterQc(QString deductName, qint64 transactionItemId, double deductVolume) override;

 private:
  QString folder_;
};

}  // namespace vantora
