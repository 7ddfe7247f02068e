#pragma once
// The bill list's merging part: the cashier picks unpaid, finished buy bills of one customer and one day,
// to pay them with one payment or to print them as one receipt. The picks keep their order.
#include "app/modules/report/models/report.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

namespace MergingBillsPurposeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(MergingBillsPurpose)
enum class MergingBillsPurpose { payment, print };
Q_ENUM_NS(MergingBillsPurpose)
}  // namespace MergingBillsPurposeNs
using MergingBillsPurposeNs::MergingBillsPurpose;

class MergingBills : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of the bill list")
  Q_PROPERTY(bool isMergingBillsModeEnabled READ isMergingBillsModeEnabled NOTIFY changed)
  Q_PROPERTY(bool isMergedPrintMode READ isMergedPrintMode NOTIFY changed)
  Q_PROPERTY(bool hasAnySelectedMergingBill READ hasAnySelectedMergingBill NOTIFY changed)
  Q_PROPERTY(bool canSubmitMergingBills READ canSubmitMergingBills NOTIFY changed)
  Q_PROPERTY(double totalPriceSum READ totalPriceSum NOTIFY changed)
  // Bumped on every change of the mode or the picks, so that the boxes rebind without the pages.
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  explicit MergingBills(QObject* parent = nullptr);

  bool isMergingBillsModeEnabled() const { return enabled_; }
  MergingBillsPurpose mergingBillsPurpose() const { return purpose_; }
  bool isMergedPrintMode() const { return enabled_ && purpose_ == MergingBillsPurpose::print; }
  bool hasAnySelectedMergingBill() const { return !selected_.isEmpty(); }
  bool canSubmitMergingBills() const { return selected_.size() >= (isMergedPrintMode() ? 2 : 1); }
  double totalPriceSum() const { return totalPriceSum_; }
  int revision() const { return revision_; }
  const QList<Report>& selectedMergingBills() const { return selected_; }
  std::optional<qint64> selectedMergingCustomerId() const { return customerId_; }
  std::optional<QDateTime> selectedMergingDate() const { return date_; }

  void toggleMergingBillsMode(MergingBillsPurpose purpose = MergingBillsPurpose::payment);
  void exitMergingBillsMode();
  // The leaving of the in-progress mode's entry: off and cleared, the purpose kept.
  void switchOff();
  bool isMergingBillAvailable(const Report& bill) const;
  bool isMergingBillSelected(const Report& bill) const;
  // Callers check availability first. The sum follows at once.
  void toggleMergingBill(const Report& bill);
  void calculateTotalPriceSum();
  void _clearMergingBillsSelection();

  // The bill's creation time: an ISO text (a zone gives UTC), epoch ms in local time; none otherwise.
  static std::optional<QDateTime> _convertReportDate(const Report& bill);

 signals:
  void changed();

 private:
  void bump();

  bool enabled_ = false;
  MergingBillsPurpose purpose_ = MergingBillsPurpose::payment;
  std::optional<qint64> customerId_;
  std::optional<QDateTime> date_;
  QList<Report> selected_;
  double totalPriceSum_ = 0;
  int revision_ = 0;
};

}  // namespace vantora
