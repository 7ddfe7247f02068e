#pragma once
// What the weighing screen's controller may do to the manual bill screen's own bill controller when both
// serve the manual bill in the landscape layout. The weighing module sees only this; the manual bill
// controller implements it and registers itself under it for as long as its route lives.
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/report/models/report.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class IManualBillLink {
 public:
  virtual ~IManualBillLink() = default;

  // The bill that is held, submitted and paid.
  virtual Report& manualReport() = 0;
  virtual bool manualIsSellingMode() const = 0;
  // The sell flag and the accent colour that follows it.
  virtual void setManualSellingMode(bool selling) = 0;
  virtual void setManualTruck(qint64 truckId, const QString& truckNumber) = 0;
  virtual void setManualCustomer(const Customer& customer) = 0;
  // One swipe-row controller per line, then the views are told.
  virtual void initSlidableController() = 0;
  virtual void forceRefreshCurrentReport() = 0;
  virtual QCoro::Task<> getAllReportFromVault() = 0;
  virtual QCoro::Task<> removeAlreadyBilledReport(std::optional<qint64> billId) = 0;
  virtual QCoro::Task<> doHoldManualWeighingTransaction(bool backupMode, bool isNewBill,
                                                        std::optional<Report> target) = 0;
};

}  // namespace vantora
