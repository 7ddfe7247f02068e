/*
 * Stands in for the held-bill store with a std::map keyed by bill id, so tests can fill and
 * inspect the records directly. Saves and image updates are also noted apart from the records, and
 * failWrites makes saving fail.
 */
#pragma once
#include "app/modules/report/services/vault_service/vault_service.h"

#include <QCoro/QCoroTask>

#include <map>
#include <stdexcept>
#include <vector>

namespace vantora::test {

// The held-bill store in memory: a put by id, in key order.
class MemoryVault final : public IVaultService {
 public:
  QCoro::Task<> saveReport(ReportVault report) override {
    // Counted before the failure check, so a refused save counts too. The exception reaches the
    // caller when it awaits the task.
    ++saves;
    if (failWrites) throw std::runtime_error("the held-bill store is read-only");
    // A bill without id is kept under 0, and the next such bill replaces it.
    records[report.id.value_or(0)] = std::move(report);
    co_return;
  }
  QCoro::Task<std::vector<ReportVault>> getAllReport() override {
    std::vector<ReportVault> all;
    for (const auto& [key, record] : records) all.push_back(record);
    co_return all;
  }
  QCoro::Task<bool> deleteReport(qint64 key) override { co_return records.erase(key) > 0; }
  // As the store does: the lines of that id leave the first bill that has one.
  QCoro::Task<bool> deleteWeighing(qint64 id) override {
    for (auto& [key, record] : records) {
      if (!record.weighingVault) continue;
      auto& lines = *record.weighingVault;
      const auto before = lines.size();
      std::erase_if(lines, [id](const WeighingVault& line) { return line.transactionItemId == id || line.id == id; });
      // A changed size means a line was removed; later bills are then left alone.
      if (lines.size() != before) co_return true;
    }
    co_return false;
  }
  QCoro::Task<bool> updateWeighingImage(qint64 key, qint64 line, QString address) override {
    imageUpdates.push_back({key, line, address});
    co_return true;
  }
  QCoro::Task<bool> updateDeductAfterQc(QString, qint64, double) override { co_return false; }

  struct ImageUpdate {
    qint64 key, line;
    QString address;
  };
  std::map<qint64, ReportVault> records;
  std::vector<ImageUpdate> imageUpdates;
  int saves = 0;
  bool failWrites = false;
};

}  // namespace vantora::test
