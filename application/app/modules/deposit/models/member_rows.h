#pragma once
// What the member screens show of a member and of a sale, as texts ready for the view.
#include <QMetaType>
#include <QString>

namespace vantora {

struct MemberRow {
  Q_GADGET
  Q_PROPERTY(qint64 customerId MEMBER customerId)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString groupName MEMBER groupName)
  Q_PROPERTY(QString lastSaleText MEMBER lastSaleText)
  Q_PROPERTY(QString balanceText MEMBER balanceText)

 public:
  qint64 customerId = 0;
  QString name;
  QString groupName;
  QString lastSaleText;
  QString balanceText;

  bool operator==(const MemberRow&) const = default;
};

struct SaleRow {
  Q_GADGET
  Q_PROPERTY(QString dateText MEMBER dateText)
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString amountText MEMBER amountText)

 public:
  QString dateText;
  QString code;
  QString amountText;

  bool operator==(const SaleRow&) const = default;
};

}  // namespace vantora
