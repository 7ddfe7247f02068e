#pragma once
// The vehicle weighing ticket of a weighing without material: the 229-unit strip the screen shows and the
// printer prints (title, date, staff, address, customer, the plate, the weigh-in, the weigh-out or the
// saved empty weight, the net, and the two signature boxes).
#include "app/shared/utils/receipt_items.h"

#include <QDateTime>
#include <QImage>
#include <QString>

namespace vantora {

struct VehicleTicketInput {
  QDate today;
  QString staff;     // already "ไม่ระบุ" without one
  QString address;   // already "-" without one
  QString customer;  // already "ไม่ระบุลูกค้า" without one
  QString plate;
  QDateTime weighInTime;
  double weighingIn = 0;
  // One-time type 3: the weigh-out at `now`; otherwise the vehicle's saved empty weight.
  bool weighOut = false;
  QDateTime now;
  double weighingOut = 0;
  double weighingCar = 0;
  double fontScale = 1.0;
  QImage staffSignature;
  QImage customerSignature;
};

// |weigh-in − the third row| as "#,##0.00".
QString vehicleTicketNet(double weighingIn, double other);
ReceiptLayout layoutVehicleTicket(const VehicleTicketInput& input);

}  // namespace vantora
