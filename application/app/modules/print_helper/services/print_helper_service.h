#pragma once
// The preset texts offered as chips: deduction reasons in the custom deduction dialog, and under the bill
// remark and the QC request remark fields. Kept as JSON lists of texts in a key-value container (the
// default one in the app). A missing list is seeded once; an emptied list stays empty.
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace vantora {

class KeyValueContainer;

class PrintHelperService {
 public:
  static constexpr char kDeductWeightKey[] = "print_helper_deduct_weight";
  static constexpr char kBillRemarkKey[] = "print_helper_bill_remark";
  static constexpr char kQcRemarkKey[] = "print_helper_qc_remark";
  static constexpr int kMaxEntries = 15;

  explicit PrintHelperService(KeyValueContainer& container);
  PrintHelperService();  // the default container

  static QStringList deductWeightSeeds();
  static QStringList billRemarkSeeds();
  static QStringList qcRemarkSeeds();

  // Raises JsonTypeError when the stored value is not a list of texts.
  QStringList getDeductWeight();
  QStringList getBillRemark();
  QStringList getQcRemark();
  QCoro::Task<bool> setDeductWeight(QStringList list);
  QCoro::Task<bool> setBillRemark(QStringList list);
  QCoro::Task<bool> setQcRemark(QStringList list);

 private:
  QStringList readOrSeed(const QString& key, const QStringList& seeds);
  QCoro::Task<bool> writeList(QString key, QStringList list);

  KeyValueContainer& container_;
};

}  // namespace vantora
