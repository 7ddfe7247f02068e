/*
 * Answers the weighing service interface without a server: each override is a coroutine that
 * awaits nothing and ends at its first co_return. Methods that return a Result go through one
 * template, which builds the same failure for whatever payload type is asked. The others have no
 * Result to carry a failure, so they give std::nullopt or a default-made object. The class keeps
 * no state, so calls may come in any order and none affects a later one.
 */
#pragma once
// A weighing service that answers every call with nothing: a fake overrides only what its cases script.
#include "app/modules/weighing/services/i_weighing_service.h"

namespace vantora::test {

class IdleWeighingService : public IWeighingService {
 public:
  // The answer of a call the cases do not script: no answer.
  template <typename T>
  static Result<T> unscripted() {
    // The failure carries no payload, so a case that reaches an unscripted call sends its caller
    // down the failure path instead of letting it work on empty data.
    return Result<T>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("not scripted"));
  }

  QCoro::Task<Result<ReportCreateResponse>> createWeighing(Report, qint64) override { co_return unscripted<ReportCreateResponse>(); }
  QCoro::Task<Result<ReportCreateResponse>> editWeighing(Report) override { co_return unscripted<ReportCreateResponse>(); }
  QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report, bool) override {
    co_return unscripted<ReportCreateResponse>();
  }
  // This overload differs from the one above only by its second bool. A derived fake that
  // overrides one of them hides the other for calls made on the fake's own type, though not for
  // calls through IWeighingService.
  QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report, bool, bool) override {
    co_return unscripted<ReportCreateResponse>();
  }
  QCoro::Task<Result<ApiResponse>> deleteTransaction(qint64) override { co_return unscripted<ApiResponse>(); }
  QCoro::Task<Result<ApiResponse>> deleteTransactionItem(qint64, bool) override { co_return unscripted<ApiResponse>(); }
  QCoro::Task<std::optional<UploadWeighingImageResponse>> uploadWeighingImageById(QString, qint64) override { co_return std::nullopt; }
  QCoro::Task<UploadAnswer> uploadWeighingImageAnswer(QString, qint64) override { co_return {}; }
  QCoro::Task<Result<QcTransactionResponse>> getQcStatusTransactionByCode(qint64, QString) override {
    co_return unscripted<QcTransactionResponse>();
  }
  QCoro::Task<Result<HoldBillResponse>> getHoldBill() override { co_return unscripted<HoldBillResponse>(); }
  // The response is bare here, while getAllWeighingIn wraps the same type in a Result: this call
  // yields a default response and that one a failure.
  QCoro::Task<ReportSearchResponse> getAllWeighingTransaction(QString, qint64, bool, UnauthorizedCallback, qint64) override {
    co_return {};
  }
  QCoro::Task<Result<ReportSearchResponse>> getAllWeighingIn(QString, qint64) override { co_return unscripted<ReportSearchResponse>(); }
  QCoro::Task<Result<ApiResponse>> saveWeighingPrintCount(bool, qint64) override { co_return unscripted<ApiResponse>(); }
  QCoro::Task<std::optional<QString>> cancelKestrelPay(QString) override { co_return std::nullopt; }
  QCoro::Task<ApiResponse> changeTransactionType(qint64, QString) override { co_return {}; }
  QCoro::Task<ApiResponse> confirmBill(qint64, std::optional<QString>) override { co_return {}; }
  QCoro::Task<Result<QList<ActivityResultModel>>> getActivity(QList<qint64>) override {
    co_return unscripted<QList<ActivityResultModel>>();
  }
  QCoro::Task<Result<Json>> getEnabledPaymentMethods() override { co_return unscripted<Json>(); }
  QCoro::Task<Result<Json>> getAllPaymentMethods() override { co_return unscripted<Json>(); }
  QCoro::Task<Result<CashDrawerStatus>> getCashDrawerStatus() override { co_return unscripted<CashDrawerStatus>(); }
  QCoro::Task<Result<Json>> bindPayment(PaymentRequest) override { co_return unscripted<Json>(); }
  QCoro::Task<Result<Json>> createKestrelPayVoucher(PaymentRequest) override { co_return unscripted<Json>(); }
};

}  // namespace vantora::test
