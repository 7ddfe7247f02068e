#pragma once
// IWeighingService over the shared API client. It keeps no state: "Authorization" is set from the
// session store before every call, and a call given a branch leaves it as the client's "branchId".
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/services/i_weighing_service.h"

namespace vantora {

class ApiClient;
class HttpError;
class ITokenSource;

class WeighingService : public IWeighingService {
 public:
  // `tokens` must outlive the service.
  WeighingService(const ITokenSource& tokens, ShopSessionLookup mainController);
  WeighingService(const ITokenSource& tokens, ShopSessionLookup mainController, ApiClient& client);

  QCoro::Task<Result<ReportCreateResponse>> createWeighing(Report bill, qint64 branchId) override;
  QCoro::Task<Result<ReportCreateResponse>> editWeighing(Report bill) override;
  QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report bill, bool editMode = false) override;
  QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report bill, bool lastLineIsNew, bool editMode) override;
  QCoro::Task<Result<ApiResponse>> deleteTransaction(qint64 billId) override;
  QCoro::Task<Result<ApiResponse>> deleteTransactionItem(qint64 itemId, bool editMode = false) override;
  QCoro::Task<std::optional<UploadWeighingImageResponse>> uploadWeighingImageById(QString filePath, qint64 itemId) override;
  QCoro::Task<UploadAnswer> uploadWeighingImageAnswer(QString filePath, qint64 itemId) override;
  QCoro::Task<Result<QcTransactionResponse>> getQcStatusTransactionByCode(qint64 branchId, QString code) override;
  QCoro::Task<Result<HoldBillResponse>> getHoldBill() override;
  QCoro::Task<ReportSearchResponse> getAllWeighingTransaction(QString keyword, qint64 branchId, bool sevenDays,
                                                              UnauthorizedCallback onUnauthorized, qint64 page) override;
  QCoro::Task<Result<ReportSearchResponse>> getAllWeighingIn(QString keyword, qint64 branchId) override;
  QCoro::Task<Result<ApiResponse>> saveWeighingPrintCount(bool copy, qint64 billId) override;
  QCoro::Task<std::optional<QString>> cancelKestrelPay(QString voucherCode) override;
  QCoro::Task<ApiResponse> changeTransactionType(qint64 billId, QString type) override;
  QCoro::Task<ApiResponse> confirmBill(qint64 billId, std::optional<QString> comment) override;
  QCoro::Task<Result<QList<ActivityResultModel>>> getActivity(QList<qint64> materialIds) override;

  QCoro::Task<Result<Json>> getEnabledPaymentMethods() override;
  QCoro::Task<Result<Json>> getAllPaymentMethods() override;
  QCoro::Task<Result<CashDrawerStatus>> getCashDrawerStatus() override;
  QCoro::Task<Result<Json>> bindPayment(PaymentRequest payment) override;
  QCoro::Task<Result<Json>> createKestrelPayVoucher(PaymentRequest payment) override;
  // The payment service's own: a refusal counts as an answer, not as an unknown outcome.
  QCoro::Task<PaymentAnswer> sendPayment(PaymentRequest payment, bool voucher) override;

  // The kind of a client error as named in messages ("connectionError", "receiveTimeout", ...).
  static QString errorKindName(const HttpError& error);

 private:
  void authorize();
  // Sends a bill writer's request; `kindInMessage`: a failure without the body's "message" names its kind.
  QCoro::Task<Result<ReportCreateResponse>> sendWrite(HttpRequest request, bool kindInMessage);
  QCoro::Task<ApiResponse> sendAnswered(HttpRequest request);
  // The same as a Result: a 2xx answer, or the failure.
  QCoro::Task<Result<ApiResponse>> sendForAnswer(HttpRequest request);

  const ITokenSource& tokens_;
  ApiClient& client_;
  PaymentService payments_;
};

}  // namespace vantora
