#pragma once
// What the approval queue shows of one withdrawal, as texts ready for the view.
#include <QMetaType>
#include <QString>

namespace vantora {

struct ApprovalRow {
  Q_GADGET
  Q_PROPERTY(qint64 id MEMBER id)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString amountText MEMBER amountText)
  Q_PROPERTY(QString dateText MEMBER dateText)

 public:
  qint64 id = 0;
  QString name;
  QString amountText;  // "฿ 1,350.50"
  QString dateText;    // only in the all-days mode, and only when the withdrawal has a date

  bool operator==(const ApprovalRow&) const = default;
};

}  // namespace vantora
