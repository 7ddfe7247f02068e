#pragma once
// The platform client of bills: creation and edits, deletions, line photos, QC state, held bills, the
// bill list and the pending weigh-ins, print counts, voucher cancellation, type changes, confirmation
// and activities; with the payment calls of IPaymentService.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/shared/models/upload_weighing_image_response.h"
#include "app/shared/services/payment_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vantora {

// What a screen reads of a bill writer's answer: its status and message, the answer's own or the
// failure's (no status when no answer came).
inline std::optional<int> writeStatusOf(const Result<ReportCreateResponse>& answer) {
  return answer ? answer.value().statusCode : answer.statusCode();
}
inline QString writeMessageOf(const Result<ReportCreateResponse>& answer) {
  return answer ? answer.value().message().value_or(QString()) : answer.message();
}
// The same of a deletion or a print count: the answer's status and "message", or the failure's status and
// the server's own text (none when it sent none or no answer came).
inline std::optional<int> answerStatusOf(const Result<ApiResponse>& answer) {
  return answer ? answer.value().statusCode : answer.statusCode();
}
inline std::optional<QString> answerMessageOf(const Result<ApiResponse>& answer) {
  return answer ? answer.value().message() : answer.serverMessage();
}

class IWeighingService : public IPaymentService {
 public:
  static constexpr char kWeighingPath[] = "/kivra/weighing";
  static constexpr char kTransactionPath[] = "/kivra/weighing/transaction";
  static constexpr char kBackTransactionPath[] = "/kivra/weighing/backTransaction/";          // + bill id
  static constexpr char kBackTransactionItemPath[] = "/kivra/weighing/backTransactionItem/";  // + line id
  static constexpr char kImagePath[] = "/kivra/weighing/image/";                              // + line id
  static constexpr char kQcPath[] = "/kivra/weighing/getQcTransactionKIVRA/";                 // + bill code
  static constexpr char kHoldBillPath[] = "/kivra/weighing/getHoldBill";
  static constexpr char kBillPagePath[] = "/kivra/weighing/getAllTransactionPage";
  static constexpr char kWeighingInPath[] = "/kivra/weighing/getAllWeighingIn";
  static constexpr char kPrintCountPath[] = "/kivra/weighing/printCount";
  static constexpr char kCancelVoucherPath[] = "/kivra/payment/kestrelPay/cancelVoucher";
  static constexpr char kActivityPath[] = "/v1/recycle/kivra/activity";
  static constexpr char kEditModeHeader[] = "X-Support-EditMode";
  static constexpr char kCancelFailedMessage[] =
      "ไม่สามารถยืนยันการยกเลิกการจ่ายเงินได้ กรุณาตรวจสอบรายการจ่ายเงินของบิลนี้";

  using UnauthorizedCallback = std::function<QCoro::Task<>()>;

  // The three bill writers: the 2xx answer, or the failure with the answer's status (none without one)
  // and the message the screens show: the body's "message", else for a create "บันทึกไม่สำเร็จ (" + kind
  // + ")" and for an edit nothing. A bill that does not read fails as BadBody ("บันทึกไม่สำเร็จ").
  virtual QCoro::Task<Result<ReportCreateResponse>> createWeighing(Report bill, qint64 branchId) = 0;
  virtual QCoro::Task<Result<ReportCreateResponse>> editWeighing(Report bill) = 0;
  virtual QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report bill, bool editMode = false) = 0;
  // The same PUT with the last line as new only when `lastLineIsNew`, and the query editMode=true only when
  // `editMode`: a save of a finished bill in edit mode sends every line as an existing one.
  virtual QCoro::Task<Result<ReportCreateResponse>> editWeighingAllTransaction(Report bill, bool lastLineIsNew, bool editMode) = 0;
  // A 2xx answer is the value; an error status fails with it and the server's "message", no answer and a
  // body that does not read with their own status.
  virtual QCoro::Task<Result<ApiResponse>> deleteTransaction(qint64 billId) = 0;
  virtual QCoro::Task<Result<ApiResponse>> deleteTransactionItem(qint64 itemId, bool editMode = false) = 0;
  // None for any failure.
  virtual QCoro::Task<std::optional<UploadWeighingImageResponse>> uploadWeighingImageById(QString filePath, qint64 itemId) = 0;
  // The same upload with the server's status beside the answer (none when no answer came), so that a photo
  // kept for later can tell a weighing the server no longer has (404) from a failed attempt.
  struct UploadAnswer {
    std::optional<UploadWeighingImageResponse> response;
    std::optional<int> status;
  };
  virtual QCoro::Task<UploadAnswer> uploadWeighingImageAnswer(QString filePath, qint64 itemId) = 0;
  // The bill's QC record (the body, or the first record of a list); an answer without one fails as BadBody.
  virtual QCoro::Task<Result<QcTransactionResponse>> getQcStatusTransactionByCode(qint64 branchId, QString code) = 0;
  // A 401 fails as HttpStatus 401 (the caller shows the session-expired dialog); another 2xx than 200 fails
  // as HttpStatus with its status.
  virtual QCoro::Task<Result<HoldBillResponse>> getHoldBill() = 0;
  // Never raises: an empty list of days on any failure; a 401 first runs `onUnauthorized`.
  virtual QCoro::Task<ReportSearchResponse> getAllWeighingTransaction(QString keyword, qint64 branchId, bool sevenDays,
                                                                      UnauthorizedCallback onUnauthorized, qint64 page) = 0;
  // An answer without a list in "data" fails as BadBody.
  virtual QCoro::Task<Result<ReportSearchResponse>> getAllWeighingIn(QString keyword, qint64 branchId) = 0;
  // As the deletions.
  virtual QCoro::Task<Result<ApiResponse>> saveWeighingPrintCount(bool copy, qint64 billId) = 0;
  // None when cancelled (or nothing to cancel); else the text to show.
  virtual QCoro::Task<std::optional<QString>> cancelKestrelPay(QString voucherCode) = 0;
  virtual QCoro::Task<ApiResponse> changeTransactionType(qint64 billId, QString type) = 0;
  virtual QCoro::Task<ApiResponse> confirmBill(qint64 billId, std::optional<QString> comment) = 0;
  // The list of a 200 answer; another 2xx fails as HttpStatus with its status, a body that is not a list as
  // BadBody.
  virtual QCoro::Task<Result<QList<ActivityResultModel>>> getActivity(QList<qint64> materialIds) = 0;
};

}  // namespace vantora
