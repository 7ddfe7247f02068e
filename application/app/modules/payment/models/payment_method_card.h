#pragma once
// One card of the payment-method screen: the icon, the name, and either the device switch or the
// administrator's note.
#include <QMetaType>
#include <QString>

namespace vantora {

struct PaymentMethodCard {
  Q_GADGET
  Q_PROPERTY(qint64 methodId MEMBER methodId)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString networkLogo MEMBER networkLogo)
  Q_PROPERTY(QString assetIcon MEMBER assetIcon)
  Q_PROPERTY(bool hasSwitch MEMBER hasSwitch)
  Q_PROPERTY(bool switchedOn MEMBER switchedOn)

 public:
  qint64 methodId = 0;
  QString name;
  QString networkLogo;  // an "https:" address, else empty
  QString assetIcon;    // the asset shown when there is no network logo
  bool hasSwitch = false;
  bool switchedOn = false;

  bool operator==(const PaymentMethodCard&) const = default;
};

}  // namespace vantora
