#pragma once
// The report data of the download screen. No operation fails towards its caller: a lost connection, an
// error status, an expired session or a body of another shape all give the empty result named here.
#include <QCoro/QCoroFwd>
#include <QString>

#include <optional>

#include "app/modules/advance_download/models/customer_item.h"
#include "app/modules/advance_download/models/daily_payment_report_model.h"
#include "app/modules/advance_download/models/inventory_model.h"
#include "app/modules/advance_download/models/payment_report_model.h"
#include "app/modules/advance_download/models/profile_model.h"
#include "app/modules/advance_download/models/transaction_model.h"
#include "app/modules/advance_download/models/waste_bank_report_model.h"

namespace vantora {

class IAdvanceDownloadService {
 public:
  virtual ~IAdvanceDownloadService() = default;
  // Dates are "yyyy-MM-dd". A model without a list on failure.
  virtual QCoro::Task<TransactionModel> getAllTransactionKIVRA(QString dateFrom, QString dateTo) = 0;
  // Empty on failure.
  virtual QCoro::Task<std::vector<PaymentReportModel>> getAllTransactionPaymentByDate(QString dateFrom, QString dateTo) = 0;
  // None on failure.
  virtual QCoro::Task<std::optional<InventoryResponse>> getInventory() = 0;
  // An empty list on failure.
  virtual QCoro::Task<CustomerItemResponse> getCustomerListItem() = 0;
  // None on failure, a count that is not a JSON integer or a missing block included.
  virtual QCoro::Task<std::optional<DailyPaymentReportModel>> getDailyPaymentReport(QString dateFrom, QString dateTo) = 0;
  // The shop's member-platform profile; none on failure.
  virtual QCoro::Task<std::optional<ProfileModel>> getVantoDetail(qint64 id) = 0;
  // None on failure, a value of the wrong kind included.
  virtual QCoro::Task<std::optional<WasteBankReportModel>> getWasteBankReport(QString dateFrom, QString dateTo) = 0;
};

}  // namespace vantora
