#pragma once
// A held bill as the store keeps it: one customer, `lines` lines of one material, each with one deduction.
#include <QString>

#include <vector>

#include "app/modules/report/models/vault_database/report_vault.h"

#include <optional>

namespace vantora::bench {

struct HeldBillMaterial {
  qint64 productId = 11;
  QString name;
  double price = 0.0;
  double firstWeight = 0.0;  // line i weighs firstWeight + i
  double lineTotal = 0.0;
  qint64 lineIdsPerBill = 100;  // a line's transaction item id: key × this + its index
  std::optional<bool> requireQc;
};

inline ReportVault heldBill(qint64 key, const QString& code, const QString& weighType, int lines,
                            const HeldBillMaterial& material) {
  ReportVault r;
  r.id = key;
  r.code = code;
  r.reportType = QStringLiteral("BUY");
  r.weighingType = weighType;
  CustomerVault c;
  c.id = 5;
  c.name = QStringLiteral("นาย ก");
  r.customerVault = c;
  r.weighingVault.emplace();
  for (int i = 0; i < lines; ++i) {
    WeighingVault w;
    w.id = i;
    w.transactionItemId = key * material.lineIdsPerBill + i;
    w.materialName = material.name;
    w.price = material.price;
    w.weighingIn = material.firstWeight + i;
    w.totalPrice = material.lineTotal;
    ProductVault p;
    p.id = material.productId;
    p.name = material.name;
    p.price = material.price;
    p.requireQC = material.requireQc;
    w.productVault = p;
    DeductWeightVault d;
    d.id = 1;
    d.volume = 0.5;
    d.count = 1;
    w.deductListVault = std::vector<DeductWeightVault>{d};
    r.weighingVault->push_back(w);
  }
  return r;
}

}  // namespace vantora::bench
