#pragma once
// The held-bill store as the QC screens use it: it records each QC update of a line's copy.
#include "app/modules/report/services/vault_service/vault_service.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace vantora::test {

class QcTestVault final : public IVaultService {
 public:
  struct Update {
    QString name;
    qint64 line = 0;
    double volume = 0;
  };
  QCoro::Task<> saveReport(ReportVault) override { co_return; }
  QCoro::Task<std::vector<ReportVault>> getAllReport() override { co_return {}; }
  QCoro::Task<bool> deleteReport(qint64) override { co_return false; }
  QCoro::Task<bool> deleteWeighing(qint64) override { co_return false; }
  QCoro::Task<bool> updateWeighingImage(qint64, qint64, QString) override { co_return false; }
  QCoro::Task<bool> updateDeductAfterQc(QString name, qint64 line, double volume) override {
    updates.push_back({name, line, volume});
    co_return false;  // no held copy: the screens go on all the same
  }
  std::vector<Update> updates;
};

}  // namespace vantora::test
