// The screen's side of the quality checks: the QC feature object's operations under the names the
// submission chain and a subclass call.
#include "app/modules/weighing/controllers/qc_submission.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"

namespace vantora {

namespace qc_dialogs_detail {

// A missing service and a failed request both come back as empty, so the caller cannot tell them
// apart. The code is taken by value because the coroutine may outlast the caller's string.
QCoro::Task<std::optional<QcTransactionResponse>> qcLookupThrough(IWeighingService* service, qint64 branch, QString code) {
  if (!service) co_return std::nullopt;
  auto asking = service->getQcStatusTransactionByCode(branch, std::move(code));
  Result<QcTransactionResponse> answer = co_await asking;
  if (!answer) co_return std::nullopt;
  co_return std::move(answer).value();
}

}  // namespace qc_dialogs_detail

// State that changes during weighing goes in as functions, so the QC object sees the value at the
// time of each call. These functions hold a bare pointer to the controller, so the object must not
// be used after the controller is gone.
QcSubmission* WeighingController::makeQcSubmission() {
  QcSubmission::Dependencies d(currentReport_);
  d.currentItem = [this] { return currentWeighingItem(); };
  d.isWeighOut = [this] { return weighingType() == ReportWeighType::OUT; };
  d.isOneTime = [this] { return weighingType() == ReportWeighType::ONE_TIME; };
  d.session = services_.main;
  d.lookUp = [this](qint64 branch, QString code) {
    // The service is looked up anew for each request instead of being kept from construction.
    return qc_dialogs_detail::qcLookupThrough(weighingService(), branch, std::move(code));
  };
  d.offlineQueueEnabled = [this] { return offlineRepositoryEnabled(); };
  d.setLoading = [this](bool on) { setIsLoading(on); };
  d.billChanged = [this] { refreshCurrentReport(); };
  d.dialogs = services_.dialogs;
  d.reason = [this] { return qcCommentController_; };
  d.remarks = [this] { return qcRemarks(); };
  d.languageCode = services_.languageCode;
  // The hold flag stays in the controller and is read and set through this pair, so both sides see
  // the same running submission.
  d.isSubmissionHeld = [this] { return submitCompleter_; };
  d.holdSubmission = [this](bool on) { submitCompleter_ = on; };
  d.setBillSubmitted = [this](bool on) { setIsBillSubmitted(on); };
  d.screenAlive = [this] { return lifetimeGuard(); };
  return new QcSubmission(std::move(d), this);
}

bool WeighingController::isQcStatus(const std::optional<QString>& status, const char* wanted) {
  return QcSubmission::isStatus(status, wanted);
}

// The store comes from a factory. An unset factory and a null store both mean that the offline
// queue is off.
bool WeighingController::offlineRepositoryEnabled() const {
  auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
  return store && store->isEnabled();
}

// This and the forwards below use qcSubmission_ without a check, so it must be set before the
// first call.
const std::optional<QcTransactionResponse>& WeighingController::qcTransaction() const { return qcSubmission_->transaction(); }

// Not a coroutine itself: it hands on the QC object's task, and the caller has to await that.
QCoro::Task<> WeighingController::getQcTransactionByCode(QString code, bool showLoading) {
  return qcSubmission_->fetchByCode(std::move(code), showLoading);
}

std::optional<QString> WeighingController::_currentQcResultStatus() const { return qcSubmission_->currentResultStatus(); }
std::optional<QString> WeighingController::_currentQcComment() const { return qcSubmission_->currentComment(); }
std::optional<QList<QString>> WeighingController::_currentQcImageUrls() const { return qcSubmission_->currentImageUrls(); }
Report WeighingController::_reportWithCurrentQc(const Report& given) const { return qcSubmission_->withCurrentResults(given); }

QCoro::Task<> WeighingController::showQcPendingDialog(std::function<QCoro::Task<>()> onOk,
                                                     std::function<QCoro::Task<>()> onContinue) {
  return qcSubmission_->showPendingDialog(std::move(onOk), std::move(onContinue));
}

// The flag is passed through unchanged; whether the submission is held is decided in the QC
// object.
QCoro::Task<> WeighingController::_showQcConfirmedDialog(std::function<QCoro::Task<>(QString)> continuation,
                                                        bool holdSubmission) {
  return qcSubmission_->showRequestReasonDialog(std::move(continuation), holdSubmission);
}

}  // namespace vantora
