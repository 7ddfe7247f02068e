/*
 * Implements the report-data interface over the shared API client. The public calls run through
 * the private fetch, which settles transport failures, so what is left to them is the parsing. The
 * HTTP types are only declared ahead here, which keeps their headers out of the files that include
 * this one.
 */
#pragma once
#include "app/modules/advance_download/services/i_advance_download_service.h"

#include <memory>

namespace vantora {

class ApiClient;
class ITokenSource;
struct HttpAnswer;
struct HttpRequest;

class AdvanceDownloadService final : public IAdvanceDownloadService {
 public:
  AdvanceDownloadService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<TransactionModel> getAllTransactionKIVRA(QString dateFrom, QString dateTo) override;
  QCoro::Task<std::vector<PaymentReportModel>> getAllTransactionPaymentByDate(QString dateFrom, QString dateTo) override;
  QCoro::Task<std::optional<InventoryResponse>> getInventory() override;
  QCoro::Task<CustomerItemResponse> getCustomerListItem() override;
  QCoro::Task<std::optional<DailyPaymentReportModel>> getDailyPaymentReport(QString dateFrom, QString dateTo) override;
  QCoro::Task<std::optional<ProfileModel>> getVantoDetail(qint64 id) override;
  QCoro::Task<std::optional<WasteBankReportModel>> getWasteBankReport(QString dateFrom, QString dateTo) override;

  // The size value sent with the bill-line and waste-bank requests.
  static constexpr int kReportRows = 10000;

 private:
  // The answer's JSON body for a 200, shared as the client decoded it (never copied); null for every
  // failure (logged, never raised).
  QCoro::Task<std::shared_ptr<const Json>> fetch(QString path, QString query);

  // Neither is owned; both must live as long as the service and its unfinished tasks.
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
