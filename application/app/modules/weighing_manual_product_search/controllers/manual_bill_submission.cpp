// Issuing the manual bill: the checks, the activities and the confirmation, the save of the whole bill (to
// the platform or the offline queue), the payment and the summary. Every guard set here is cleared on
// every way out.
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"

#include "app/core/async.h"
#include "app/core/money.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/bill_payment_dialog.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/enum/enum_names.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/repositories/offline_queue.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/repositories/support_contact_setting.h"
#include "app/shared/utils/share_file_util.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QDateTime>
#include <QDebug>

#include <exception>

namespace vantora {

namespace {

// Used twice: as the limit given to the confirmation dialog and to cut the note it returns.
constexpr int kNoteMaxLength = 50;
// Waited in _confirmSubmission after the cashier has confirmed and before the QC results are read
// again.
constexpr qint64 kConfirmCloseMs = 350;
// Waited in _confirmSubmission after the QC questions are settled and before the save starts.
constexpr qint64 kSubmitSettleMs = 500;
const QString kSaveFailed = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง");

// Spaces around the status and its case do not matter, so " pending " matches "PENDING". The
// wanted text must itself be upper case, because only the status is converted. A missing status
// matches nothing.
bool hasStatus(const std::optional<QString>& status, const char* wanted) {
  return status && status->trimmed().toUpper() == QLatin1String(wanted);
}

// One pending line is enough to hold back the whole bill. A bill without lines counts as not
// pending.
bool anyLinePending(const Report& bill) {
  if (!bill.weighing) return false;
  for (const auto& line : *bill.weighing)
    if (hasStatus(line->qcStatus, "PENDING")) return true;
  return false;
}

// Matches a result to a line by transactionItemId or by id and returns the first hit. The pointer
// belongs to the response in qc, so use it before qcTransaction_ is replaced.
const WeighingItemResponse* qcResultOf(const QcTransactionResponse* qc, const Weighing& line) {
  if (!qc || !qc->data || !qc->data->weighingItemResponseList) return nullptr;
  for (const WeighingItemResponse& item : *qc->data->weighingItemResponseList) {
    if (!item.id) continue;
    if ((line.transactionItemId && *item.id == *line.transactionItemId) || (line.id && *item.id == *line.id))
      return &item;
  }
  return nullptr;
}

// Presets that cannot be read give an empty list, so the confirmation dialog still opens and a
// note can be typed.
QStringList billRemarks() {
  try {
    PrintHelperService store;
    return store.getBillRemark();
  } catch (const std::exception& e) {
    qWarning().noquote() << "The bill remark presets could not be read:" << e.what();
    return {};
  }
}

// The text of the language in use (Myanmar falls back to English).
QString text3(const char* thai, const char* english, const char* myanmar) {
  const QString code = LocalizationService::currentLanguageCode();
  if (code == QLatin1String("en")) return QString::fromUtf8(english);
  if (code == QLatin1String("my")) return QString::fromUtf8(myanmar);
  // Any code other than the two above gets Thai, including an empty or unknown one.
  return QString::fromUtf8(thai);
}

// A missing time becomes an invalid QVariant; a present one is read as milliseconds since the
// epoch and given in local time.
QVariant dateArgument(const std::optional<qint64>& ms) {
  return ms ? QVariant(QDateTime::fromMSecsSinceEpoch(*ms)) : QVariant();
}

// A copy of the bill whose lines and customer are copies too.
Report deepCopy(const Report& bill) {
  // _submitWeighingProcess changes prices and clears deductions on the result. With shared line
  // pointers those changes would show on the open bill even if the save failed. The copy's line
  // list is never null, which later code relies on when it dereferences it.
  Report copy = bill.copyWith();
  if (bill.customer) copy.customer = std::make_shared<Customer>(*bill.customer);
  auto lines = std::make_shared<WeighingList>();
  if (bill.weighing)
    for (const auto& line : *bill.weighing) lines->append(std::make_shared<Weighing>(line->copyWith()));
  copy.weighing = lines;
  return copy;
}

// The queue's row uses fixed values for what a line lacks: -1 for the id, 0 for numbers and empty
// text for names. Only the QC status keeps the difference between missing and empty. The
// material's id and name come from the product, not from the line.
OfflineWeighingTransactionItem queuedRowOf(const Weighing& line) {
  _ModifiedOfflineWeighingTransactionItem row;
  row.id = line.id.value_or(-1);
  row.deductName = line.deductName.value_or(QString());
  row.deductVolume = line.deductVolume.value_or(0.0);
  row.materialId = line.product ? line.product->materialId.value_or(0) : 0;
  row.materialName = line.product ? line.product->name.value_or(QString()) : QString();
  row.vantoMaterialId = line.vantoMaterialId.value_or(0);
  row.price = line.price.value_or(0.0);
  row.qcStatus = line.qcStatus;
  return OfflineWeighingTransactionItem::modified(std::move(row));
}

}  // namespace

// Takes the flag by reference so that all submission flags share one signal, which is emitted only
// when assign reports a change.
void WeighingManualProductSearchController::setSubmissionFlag(bool& flag, bool value) {
  if (assign(flag, value)) emit submissionChanged();
}

// The deletion is launched and not awaited, so it may still be running when this returns.
void WeighingManualProductSearchController::clearRepo() { launch(priceOverrides_.deleteList()); }

// Starts submitBill from a plain call and turns its exceptions into one message for the cashier.
// The controller is passed as a parameter and not captured: the lambda object is gone after this
// statement, while parameters are kept in the coroutine's own frame.
void WeighingManualProductSearchController::tapIssueBill() {
  auto running = [](WeighingManualProductSearchController* self) -> QCoro::Task<> {
    const LifetimeGuard guard = self->lifetimeGuard();
    // A handler cannot contain co_await, so the handlers below only note the reason and the dialog
    // is shown after them.
    QString failure;
    try {
      auto submitting = self->submitBill();
      co_await submitting;
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    } catch (...) {
      failure = QStringLiteral("an unknown error");
    }
    if (failure.isEmpty() || !guard.alive()) co_return;
    qWarning().noquote() << "issuing the manual bill failed:" << failure;
    if (!self->saving_.dialogs) co_return;
    auto telling = MessageUtil::showErrorMessage(*self->saving_.dialogs, kSaveFailed);
    co_await telling;
  }(this);
  launch(std::move(running));
}

// Runs the steps in a fixed order: connection, differing prices, activities, confirmation. Each
// step can stop the issue before anything is saved, and after each wait the guard is checked
// because the page may have been closed meanwhile.
QCoro::Task<> WeighingManualProductSearchController::submitBill() {
  // getActivity keeps isActivityLoading_ raised while it reads, so a second tap during that time
  // ends here.
  if (itemCount() == 0 || isActivityLoading_ || !saving_.dialogs) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  // With the offline queue enabled no connection is needed, so the question is skipped.
  if (!shop_.hasInternetConnection() && !(store && store->isEnabled())) {
    auto confirming = shop_.confirmNoInternet();
    const bool noConnection = co_await confirming;
    if (!guard.alive()) co_return;
    // A false answer means the connection is there after all, and the submission goes on.
    if (noConnection) {
      auto showing = saving_.dialogs->open(QStringLiteral("CheckInternetConnection"),
                                           {{QStringLiteral("landscape"), shop_.isLandscapeImageEnabled()},
                                            {QStringLiteral("title"), QStringLiteral("บันทึกล้มเหลว")},
                                            {QStringLiteral("message"), QStringLiteral("กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ")}});
      co_await showing;
      co_return;
    }
  }
  auto checking = checkMismatchedPricesBeforeSubmit();
  const bool goOn = co_await checking;
  if (!guard.alive() || !goOn) co_return;
  // Rebuilt for each attempt, so lines removed since the last one no longer count. A line without
  // a material id adds 0.
  activityMaterialIds_.clear();
  if (currentReport_.weighing)
    for (const auto& line : *currentReport_.weighing) activityMaterialIds_.append(line->materialId.value_or(0));
  auto loading = getActivity();
  co_await loading;
  if (!guard.alive() || isActivityLoading_) co_return;
  auto confirming = showPopUpSummitWeighing();
  co_await confirming;
}

// The result answers whether to go on. It is true without any question when there are no lines, no
// dialogs or no differing prices.
QCoro::Task<bool> WeighingManualProductSearchController::checkMismatchedPricesBeforeSubmit() {
  if (!currentReport_.weighing || currentReport_.weighing->isEmpty() || !saving_.dialogs) co_return true;
  // An empty pricing type is passed on as a missing one, not as empty text.
  const QString pricing = shop_.branchPricingType();
  const QList<WeighingController::MismatchedPrice> groups = WeighingController::findMismatchedPriceProducts(
      *currentReport_.weighing, pricing.isEmpty() ? std::nullopt : std::optional<QString>(pricing),
      selectedCustomer_.grade, isSellingMode_);
  if (groups.isEmpty()) co_return true;
  QVariantList rows;
  for (const auto& m : groups)
    rows << QVariantMap{{QStringLiteral("name"), m.name},
                        {QStringLiteral("line"), WeighingController::mismatchedPriceLine(m.prices)}};
  auto warning = saving_.dialogs->open(QStringLiteral("MismatchedPriceWarning"),
                                       {{QStringLiteral("landscape"), shop_.isLandscapeImageEnabled()},
                                        {QStringLiteral("title"), QStringLiteral("พบราคาสินค้าต่างกัน ต้องการดำเนินการต่อหรือไม่?")},
                                        {QStringLiteral("entries"), rows},
                                        {QStringLiteral("cancelText"), QStringLiteral("ยกเลิก")},
                                        {QStringLiteral("confirmText"), QStringLiteral("ยืนยัน")}});
  const QVariant answer = co_await warning;
  // Only a real boolean true counts as consent. The type is checked first because toBool would
  // also turn most texts into true.
  co_return answer.metaType() == QMetaType::fromType<bool>() && answer.toBool();
}

// Fills activities_ for the materials gathered by submitBill. A refused read, or one that fails
// with a standard exception, gives an empty list, so the bill can still be issued without an
// activity.
QCoro::Task<> WeighingManualProductSearchController::getActivity() {
  const LifetimeGuard guard = lifetimeGuard();
  setSubmissionFlag(isActivityLoading_, true);
  // Collected apart from activities_, so activities found for an earlier attempt never remain
  // after a failed read.
  QList<ActivityResultModel> found;
  // With the offline queue in use nothing is asked of the platform: a bill issued offline joins none.
  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  try {
    if (saving_.weighing && !(store && store->isEnabled())) {
      auto asking = saving_.weighing->getActivity(activityMaterialIds_);
      Result<QList<ActivityResultModel>> answer = co_await asking;
      if (answer) found = std::move(answer).value();
    }
  } catch (const std::exception& e) {
    qDebug().noquote() << "the activities could not be read:" << e.what();
    found.clear();
  }
  if (!guard.alive()) co_return;
  // The list is stored before the flag is lowered, so whoever reacts to submissionChanged finds
  // the new activities.
  activities_ = std::move(found);
  setSubmissionFlag(isActivityLoading_, false);
}

// Shows the confirmation until the cashier leaves it or a submission has run. Note and chosen
// activity live in members, so each reopening starts from the last answer. A failure is kept aside
// and thrown again once the page may be closed.
QCoro::Task<> WeighingManualProductSearchController::showPopUpSummitWeighing() {
  if (!saving_.dialogs) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  // Raised before the dialog opens. After a confirmation _confirmSubmission lowers it; on the
  // other ways out it is lowered at the end of this method.
  isClosingPagePrevented_ = true;
  const bool member = selectedCustomer_.appUserId.has_value();
  // The first activity is preselected for a customer with an appUserId. For others, or with no
  // activities, the index is -1, which means that none is joined.
  selectedActivityIndex_ = !activities_.isEmpty() && member ? 0 : -1;
  const bool landscape = shop_.isLandscapeImageEnabled();
  const std::optional<QString> contact = SupportContactSetting::configured();
  bool confirmed = false;
  std::exception_ptr failure;
  try {
    // Each pass opens the dialog anew: continue shows it again, break leaves it.
    for (;;) {
      QVariantList rows;
      for (const ActivityResultModel& a : activities_)
        rows << QVariantMap{{QStringLiteral("name"), a.activityName.value_or(QStringLiteral("-"))},
                            {QStringLiteral("image"), a.image.value_or(QString())},
                            {QStringLiteral("logo"), a.logo.value_or(QString())}};
      const QVariantMap arguments{
          {QStringLiteral("landscape"), landscape},
          {QStringLiteral("activities"), rows},
          {QStringLiteral("activitiesSelectable"), member},
          {QStringLiteral("selectedIndex"), selectedActivityIndex_},
          {QStringLiteral("activityHeading"), member ? text3("กิจกรรมที่ผู้ขายเข้าร่วม", "Events joined by the seller", "ရောင်းသူ ပါဝင်သော ပွဲများ") : text3("ลูกค้าและคุณอาจพลาดรางวัลกิจกรรม", "You and your customers may miss event rewards", "သင်နှင့် သင့်ဖောက်သည်များ ပွဲဆုလာဘ်များ လွတ်သွားနိုင်သည်")},
          {QStringLiteral("sponsorText"), text3("สนับสนุนภารกิจ โดย", "Mission supported by", "မစ်ရှင်ကို ပံ့ပိုးသူ")},
          {QStringLiteral("contactText"), contact ? text3("ติดต่อ แอดมิน", "Contact admin", "အက်ဒမင်ကို ဆက်သွယ်ပါ") : QString()},
          {QStringLiteral("title"), text3("ยืนยันออกบิล", "Confirm to generate bill", "ဘောင်ချာထုတ်ရန် အတည်ပြုပါ") + QStringLiteral(" %1 ").arg(itemCount()) + text3("รายการ", "Item", "ခု") + QStringLiteral(" ?")},
          {QStringLiteral("remarks"), billRemarks()},
          {QStringLiteral("comment"), comment_},
          {QStringLiteral("noteLabel"), text3("หมายเหตุ(ถ้ามี)", "Note (if any)", "မှတ်ချက် (ရှိလျှင်)")},
          {QStringLiteral("maxLength"), kNoteMaxLength},
          {QStringLiteral("noteLines"), 3},
          {QStringLiteral("cancelText"), text3("ยกเลิก", "Cancel", "မလုပ်တော့ပါ")},
          {QStringLiteral("confirmText"), text3("ยืนยัน", "Confirm", "အတည်ပြုပါ")},
      };
      auto asking = saving_.dialogs->ask(QStringLiteral("SubmitConfirmation"), arguments);
      const DialogOutcome outcome = co_await asking;
      if (!guard.alive()) co_return;
      // Cancel is the one way out that also throws the note away.
      if (outcome.reason == DismissReason::Cancel) {
        comment_.clear();
        break;
      }
      if (outcome.answer.metaType() != QMetaType::fromType<QVariantMap>()) break;  // a tap beside it: the note stays
      const QVariantMap answer = outcome.answer.toMap();
      // Cut here as well, whatever limit the dialog applied: a note of 60 characters keeps its
      // first 50.
      comment_ = answer.value(QStringLiteral("comment")).toString().left(kNoteMaxLength);
      const int index = answer.value(QStringLiteral("selectedIndex"), -1).toInt();
      // With three activities the indexes 0 to 2 are kept, while 3 or a missing value becomes -1.
      // For a customer who cannot join, the index stays at the -1 set above.
      if (member) selectedActivityIndex_ = index >= 0 && index < activities_.size() ? index : -1;
      const QString action = answer.value(QStringLiteral("action")).toString();
      if (action == QLatin1String("contact")) {
        // The dialog comes back after the chat, whether or not it could be opened, with the note
        // still in it.
        if (contact && !UrlLauncherUtil::launchExternalApp(*contact)) qDebug() << "the support chat could not be opened";
        continue;
      }
      if (action != QLatin1String("confirm")) break;
      if (submitCompleter_) continue;  // a submission runs: Confirm does nothing
      // The second question names the activity about to be joined, or says that none is, so it is
      // asked only when there was something to choose.
      if (!activities_.isEmpty()) {
        const std::optional<QString> name =
            selectedActivityIndex_ >= 0 ? activities_[selectedActivityIndex_].activityName : std::nullopt;
        auto checking = saving_.dialogs->open(
            QStringLiteral("BillDoubleCheck"),
            {{QStringLiteral("landscape"), landscape},
             {QStringLiteral("question"), text3("ยืนยันการออกบิลใช่หรือไม่?", "Confirm issuing this bill?", "ဤဘောင်ချာကို ထုတ်ရန် အတည်ပြုပါသလား?")},
             {QStringLiteral("joined"), name.has_value()},
             {QStringLiteral("activityText"), name ? text3("เข้าร่วมกิจกรรม: ", "Joining event: ", "ပါဝင်သည့်ပွဲ: ") + *name : text3("ไม่เข้าร่วมกิจกรรม", "Not joining any event", "မည်သည့်ပွဲမှ မပါဝင်ပါ")},
             {QStringLiteral("cancelText"), text3("ยกเลิก", "Cancel", "မလုပ်တော့ပါ")},
             {QStringLiteral("confirmText"), text3("ยืนยัน", "Confirm", "အတည်ပြုပါ")}});
        const QVariant sure = co_await checking;
        if (!guard.alive()) co_return;
        if (!(sure.metaType() == QMetaType::fromType<bool>() && sure.toBool())) continue;  // stays open
      }
      // Set before the wait, because from here on _confirmSubmission is in charge of
      // isClosingPagePrevented_.
      confirmed = true;
      auto submitting = _confirmSubmission();
      co_await submitting;
      if (!guard.alive()) co_return;
      break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  // Covers leaving without a confirmation and any exception; otherwise the page could no longer be
  // closed.
  if (!confirmed || failure) isClosingPagePrevented_ = false;
  if (failure) std::rethrow_exception(failure);
}

// Takes the bill from the confirmed dialog to the save: it reads the QC results once more, lays
// finished ones over pending lines, asks about lines still pending and then calls
// _submitWeighingProcess.
QCoro::Task<> WeighingManualProductSearchController::_confirmSubmission() {
  const LifetimeGuard guard = lifetimeGuard();
  setSubmissionFlag(isSubmitting_, true);
  // While this is set, a second Confirm in showPopUpSummitWeighing does nothing.
  submitCompleter_ = true;
  // Touches members through this, so it may run only after the guard has shown that the controller
  // is alive.
  auto finish = [this] {
    submitCompleter_ = false;
    setSubmissionFlag(isSubmitting_, false);
    isClosingPagePrevented_ = false;
  };
  std::exception_ptr failure;
  try {
    auto closing = sleepFor(kConfirmCloseMs);
    co_await std::move(closing);
    if (!guard.alive()) co_return;
    // An inspection may have finished while the bill was on screen, so the results are read again
    // just before the decision.
    auto loading = getQcTransactionByCode(currentReport_.code.value_or(QString()));
    co_await loading;
    if (!guard.alive()) co_return;
    if (currentReport_.weighing) {
      for (const auto& line : *currentReport_.weighing) {
        const WeighingItemResponse* result = qcResultOf(qcTransaction_.get(), *line);
        // Only the step from PENDING to COMPLETE is taken over, with its deduction. A line that
        // has any other status keeps what it shows.
        if (result && hasStatus(result->qcStatus, "COMPLETE") && hasStatus(line->qcStatus, "PENDING")) {
          line->qcStatus = result->qcStatus;
          line->deductVolume = result->deductVolume;
          line->deductName = result->deductName;
        }
      }
      forceRefreshCurrentReport();
    }
    // Judged after the results are laid over, so a line completed just now no longer holds the
    // bill back.
    const bool pending = anyLinePending(currentReport_);
    // The bill's own type comes first; the page's mode decides only when the bill has none.
    const QString type = currentReport_.reportType.value_or(isSellingMode_ ? QStringLiteral("SELL") : QStringLiteral("BUY"));
    // Only bills that are not sales stop for this question. A pending sale goes straight on, but
    // pending is still handed to the save.
    if (pending && type != QLatin1String("SELL")) {
      auto asking = saving_.dialogs->open(QStringLiteral("QcPending"),
                                          {{QStringLiteral("landscape"), shop_.isLandscapeImageEnabled()},
                                           {QStringLiteral("message"), QStringLiteral("มีรายการต้องตรวจคุณภาพสินค้า")},
                                           {QStringLiteral("detail"), QStringLiteral("กรุณารอการตรวจเพื่อดำเนินการต่อจากหน้ารายงาน")},
                                           {QStringLiteral("okText"), QStringLiteral("ตกลง")},
                                           {QStringLiteral("continueText"), QStringLiteral("ตกลง + ชั่งต่อเนื่อง")},
                                           {QStringLiteral("showContinue"), false}});
      const QVariant answer = co_await asking;
      if (!guard.alive()) co_return;
      // Any answer other than "ok", including a dismissed dialog, ends here with the flags cleared
      // and nothing saved.
      if (answer.toString() != QLatin1String("ok")) {
        finish();
        co_return;
      }
    }
    auto settling = sleepFor(kSubmitSettleMs);
    co_await std::move(settling);
    if (!guard.alive()) co_return;
    auto saving = _submitWeighingProcess(pending);
    co_await saving;
  } catch (...) {
    failure = std::current_exception();
  }
  // Without the controller there are no flags left to clear, and a stored failure is dropped with
  // it.
  if (!guard.alive()) co_return;
  finish();
  if (failure) std::rethrow_exception(failure);
}

// Builds the final bill as a copy, sends it to the offline queue or the platform, and moves it
// into currentReport_ only after it was accepted. A refused save therefore leaves the lines on
// screen unchanged. pendingQc says that at least one line still waits for the inspector.
QCoro::Task<> WeighingManualProductSearchController::_submitWeighingProcess(bool pendingQc) {
  if (isSavingBill_) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  setSubmissionFlag(isSavingBill_, true);
  setIsLoading(true);
  qDebug().noquote() << "----submitWeighingProcess----";
  // Called before the refusal messages as well as at the end, so the loading state is not left up
  // while the cashier reads them.
  auto end = [this] {
    setSubmissionFlag(isSavingBill_, false);
    setIsLoading(false);
  };
  std::exception_ptr failure;
  try {
    Report copy = deepCopy(currentReport_);
    // The page's mode decides the type, even if the bill carried another one.
    copy.reportType = isSellingMode_ ? QStringLiteral("SELL") : QStringLiteral("BUY");
    copy.customer = std::make_shared<Customer>(selectedCustomer_);
    // A truck id of 0 stands for no truck and is sent as missing.
    copy.truckId = truckId_ ? std::optional<qint64>(truckId_) : std::nullopt;
    copy.customerDetail = selectedCustomer_.address.value_or(QString());
    const auto user = shop_.deviceUser();
    copy.staff = user ? user->deviceUser() : std::nullopt;
    copy.comment = comment_;
    // An index of -1, or one beyond the list, gives null, and both activity fields of the bill are
    // then emptied.
    const ActivityResultModel* activity =
        selectedActivityIndex_ >= 0 && selectedActivityIndex_ < activities_.size() ? &activities_[selectedActivityIndex_] : nullptr;
    copy.brandActivityId = activity ? activity->id : std::nullopt;
    copy.brandActivityName = activity ? activity->activityName : std::nullopt;
    copy.roundOff = saving_.roundedTotal ? saving_.roundedTotal().value_or(false) : false;
    copy.success = true;
    const bool sale = copy.reportType == QLatin1String("SELL");
    const auto branch = shop_.currentBranch();
    const bool qcDeduction = branch && branch->enableQCDeduction.value_or(false);
    for (const auto& line : *copy.weighing) {
      // Only a line whose vantoMaterialId is its product's id gets the current price for the mode
      // and the customer's grade. Other lines keep the price they have. The first checks stop two
      // missing ids from counting as equal.
      if (line->product && line->vantoMaterialId && line->vantoMaterialId == line->product->id)
        line->price = getCurrentPricePerUnit(*line, sale, copy.customer->grade);
      // Runs after the price is settled, and before the deduction fields are cleared below.
      line->calculateWeightAndPrice();
      // A pending bill loses the deductions on all its lines, even those without a QC status.
      // Otherwise, in a branch with QC deduction, only PENDING and COMPLETE lines lose them: a
      // COMPLETE line is cleared, while a line with no status keeps its deduction.
      if (pendingQc || (qcDeduction && (hasStatus(line->qcStatus, "PENDING") || hasStatus(line->qcStatus, "COMPLETE")))) {
        line->deductName.reset();
        line->deductVolume.reset();
        line->deductList.reset();
      }
    }

    const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
    // The queue takes the place of the platform here: this branch ends the method, so no payment
    // is asked for and the bill goes straight to _leaveAfterIssue.
    if (store && store->isEnabled()) {
      OfflineTransactionEdit edit;
      edit.transactionId = copy.id.value_or(-1);
      edit.carNumber = copy.carPlate.value_or(QString());
      edit.customerId = copy.customer->id;
      edit.customerDetail = copy.customerDetail.value_or(QString());
      edit.weightType = copy.weighingType.value_or(QString());
      edit.type = copy.reportType.value_or(QString());
      for (const auto& line : *copy.weighing) edit.items.push_back(queuedRowOf(*line));
      auto queueing = store->editTransaction(std::move(edit));
      const auto result = co_await queueing;
      if (!guard.alive()) co_return;
      // Nothing was written to currentReport_ yet, so the cashier can simply try again.
      if (!result) {
        // The queue refused or failed: the bill stays on the page, and the cashier is told.
        end();
        auto telling = MessageUtil::showErrorMessage(*saving_.dialogs, kSaveFailed);
        co_await telling;
        co_return;
      }
      // Id, code, date and status are not touched, since the queue's result is used only to tell
      // success from failure.
      currentReport_.reportType = copy.reportType;
      currentReport_.customer = copy.customer;
      currentReport_.customerDetail = copy.customerDetail;
      currentReport_.staff = copy.staff;
      currentReport_.comment = copy.comment;
      currentReport_.success = true;
      currentReport_.weighing = copy.weighing;
      forceRefreshCurrentReport();
      _leaveAfterIssue(anyLinePending(currentReport_), true);
      end();
      co_return;
    }

    if (!saving_.weighing) {
      end();
      co_return;
    }
    auto sending = saving_.weighing->editWeighingAllTransaction(copy, false, false);
    const Result<ReportCreateResponse> answer = co_await sending;
    if (!guard.alive()) co_return;
    const QString message = writeMessageOf(answer);
    // Both must hold: an answer and a status of 200. A missing status differs from 200 and so
    // counts as a refusal.
    if (!answer || writeStatusOf(answer) != 200) {
      qDebug().noquote() << "reportCreateResponse: " + message;
      qDebug().noquote() << "reportCreateResponse: " + message + QStringLiteral(" (status %1)").arg(writeStatusOf(answer).value_or(0));
      end();
      auto telling = _showSaveRefusal(writeStatusOf(answer), message, copy.id);
      co_await telling;
      co_return;
    }
    // Kept beside currentReport_ because _payIssuedBill takes its total and _leaveAfterIssue shows
    // it in the summary.
    submittedReport_ = answer.value().report;
    const std::optional<Report>& storedAnswer = answer.value().report;
    const Report* stored = storedAnswer ? &*storedAnswer : nullptr;
    // Id, code, date and status belong to the platform. If it accepted the bill without sending it
    // back, they are emptied and the old ones are not kept.
    currentReport_.id = stored ? stored->id : std::nullopt;
    currentReport_.code = stored ? stored->code : std::nullopt;
    currentReport_.date = stored ? stored->date : nullptr;
    currentReport_.status = stored ? stored->status : std::nullopt;
    currentReport_.reportType = copy.reportType;
    currentReport_.customer = copy.customer;
    currentReport_.customerDetail = copy.customerDetail;
    currentReport_.staff = copy.staff;
    currentReport_.comment = copy.comment;
    currentReport_.brandActivityId = copy.brandActivityId;
    currentReport_.brandActivityName = copy.brandActivityName;
    currentReport_.success = true;
    // From here the screen shares the copy's lines, with the prices and deductions that were sent.
    currentReport_.weighing = copy.weighing;
    currentReport_.updatedAt = stored ? stored->updatedAt : std::nullopt;
    // Payments of an earlier bill must not reach this one's summary; _payIssuedBill fills this
    // again.
    payment_.reset();
    // The issued bill is no longer held.
    const std::optional<qint64> heldId = stored && stored->id ? stored->id : copy.id;
    launch(_onDeleteReportItemConfirmButtonPressed(heldId));
    if (currentReport_.weighing) {
      // The copied lines are checked once more against the loaded results. Only the status is
      // taken over here, and it decides below whether the bill can be paid now.
      for (const auto& line : *currentReport_.weighing) {
        const WeighingItemResponse* result = qcResultOf(qcTransaction_.get(), *line);
        if (result && hasStatus(result->qcStatus, "COMPLETE") && hasStatus(line->qcStatus, "PENDING"))
          line->qcStatus = result->qcStatus;
      }
    }
    forceRefreshCurrentReport();
    const bool pending = anyLinePending(currentReport_);
    qDebug().noquote() << "[QC cross-check] hasPending=" + QString(pending ? "true" : "false") + " (from currentReport.weighing)";
    // A bill with a pending line is not paid now; it skips the payment and leaves the page by the
    // other route.
    if (!pending) {
      auto paying = _payIssuedBill();
      co_await paying;
      if (!guard.alive()) co_return;
    }
    _leaveAfterIssue(pending, false);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  // The online path reaches this after success and after an exception; the earlier returns have
  // called end themselves.
  end();
  if (failure) std::rethrow_exception(failure);
}

// Runs the payment dialog for the bill just issued and gathers its results in payment_ for the
// summary. The request holds pointers to this controller's shop and bill, so the guard is handed
// to the dialog together with it.
QCoro::Task<> WeighingManualProductSearchController::_payIssuedBill() {
  const LifetimeGuard guard = lifetimeGuard();
  BillPaymentRequest request;
  request.home = [this]() -> IShopSession* { return &shop_; };
  request.dialogs = saving_.dialogs;
  request.service = saving_.weighing;
  request.bill = &currentReport_;
  // The platform's bill, not the lines on screen: a deduction the inspector added is in its amounts.
  request.billTotal = submittedReport_ && submittedReport_->totalPrice ? roundScaled(*submittedReport_->totalPrice, 2)
                                                                       : savedLinesTotal(currentReport_);
  request.roundedTotal = saving_.roundedTotal ? saving_.roundedTotal().value_or(false) : false;
  // A customer without an id is left out of the request, so the dialog gets no customer at all.
  if (selectedCustomer_.id) request.customer = selectedCustomer_;
  request.category = enumName(ReportWeighType::MANUAL);
  request.offline = shop_.isOfflineModeEnabled();
  request.sellingMode = isSellingMode_;
  request.language = LocalizationService::currentLanguageCode();
  // May be called more than once. The first call creates payment_ and later ones update it. The
  // outstanding amount is replaced only when a new one is given: 120 followed by none stays 120,
  // while the other fields take the latest values.
  auto hand = [this](const BillPaymentHandOver& out) {
    PaymentOutcome& state = payment_ ? *payment_ : payment_.emplace();
    state.run = out.run;
    if (out.outstanding) state.outstanding = out.outstanding;
    state.selectedPayments = out.selectedPayments;
    state.paymentMethodIds = out.paymentMethodIds;
  };
  // Lowered before the payment dialog opens, because _submitWeighingProcess raised it and clears
  // it only after the payment.
  setIsLoading(false);
  auto paying = runBillPaymentDialog(std::move(request), guard, [this](QCoro::Task<> task) { launch(std::move(task)); }, hand);
  co_await paying;
}

// A bill with pending lines opens this page afresh for the next weighing; a finished one is
// replaced by its summary.
void WeighingManualProductSearchController::_leaveAfterIssue(bool pending, bool offline) {
  if (pending) {
    shop_.setWeighingType(ReportWeighType::MANUAL);
    navigator_.removeUntilAndPush({routes::kMain, routes::kRoot}, routes::kWeighingManualProductSearch);
  } else {
    // Online, the platform's bill is shown with its gaps in the QC fields filled from the screen
    // and the inspector's results. Offline, or without such a bill, the one on screen is used.
    const Report shown = _reportWithQc(!offline && submittedReport_ ? *submittedReport_ : currentReport_);
    navigator_.replace(routes::kWeighingSummary, summaryArguments(shown, offline));
  }
  // The price overrides are cleared on both routes, so they do not carry over to the next bill.
  clearRepo();
}

// Keys are added only for values that exist, so the summary can tell a missing amount from zero.
QVariantMap WeighingManualProductSearchController::summaryArguments(const Report& bill, bool offline) const {
  QVariantMap a{{QStringLiteral("mode"), QStringLiteral("summary")},
                {QStringLiteral("report"), QVariant::fromValue(bill)},
                {QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(ReportWeighType::MANUAL)}};
  // Offline bills have had no payment step, so none of the payment keys are given.
  if (offline) return a;
  // Without a payment the defaults apply: the optional keys stay away, while selectedPayments and
  // paymentMethodIds are still inserted.
  const PaymentOutcome state = payment_.value_or(PaymentOutcome{});
  const PaymentRunState& run = state.run;
  if (run.paymentMethodId) a.insert(QStringLiteral("paymentMethodId"), *run.paymentMethodId);
  if (run.paymentVoucherCode) a.insert(QStringLiteral("paymentVoucherCode"), *run.paymentVoucherCode);
  if (run.paymentVoucherExpiredDate) a.insert(QStringLiteral("paymentVoucherExpiredDate"), dateArgument(run.paymentVoucherExpiredDate));
  if (run.paymentVoucherIssueAt) a.insert(QStringLiteral("paymentVoucherIssueAt"), dateArgument(run.paymentVoucherIssueAt));
  if (run.paymentVoucherAmount) a.insert(QStringLiteral("paymentVoucherAmount"), *run.paymentVoucherAmount);
  if (run.recordedCashDrawerBalance) a.insert(QStringLiteral("cashDrawerBalance"), *run.recordedCashDrawerBalance);
  a.insert(QStringLiteral("selectedPayments"), state.selectedPayments);
  if (state.outstanding) a.insert(QStringLiteral("paymentOutstandingAmount"), *state.outstanding);
  a.insert(QStringLiteral("paymentMethodIds"), state.paymentMethodIds);
  return a;
}

// Chooses what the cashier is told after a refused save. The tests run in order and the first that
// fits ends the method. The reasons are searched for inside the message, so text around them does
// no harm.
QCoro::Task<> WeighingManualProductSearchController::_showSaveRefusal(std::optional<int> status, QString message,
                                                                     std::optional<qint64> billId) {
  const LifetimeGuard guard = lifetimeGuard();
  // Dereferenced without a check, because submitBill does not start a submission without dialogs.
  IDialogs& dialogs = *saving_.dialogs;
  // A 401 ends the session whatever the answer says.
  if (status == 401) {
    auto refusing = showRefusal(dialogs, navigator_, status);
    co_await refusing;
    co_return;
  }
  // The bill is already issued, so trying again cannot help: the cashier is told first and then
  // the bill is removed here too.
  if (message.contains(QStringLiteral("TRANSACTION_ALREADY_BILLED"))) {
    auto telling = MessageUtil::showErrorMessageDialog(dialogs, QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
    co_await telling;
    // Needed before the removal, which is a method of this controller, since the page may be gone
    // by the time the message is closed.
    if (!guard.alive()) co_return;
    auto removing = removeAlreadyBilledReport(billId);
    co_await removing;
    co_return;
  }
  // The title is shared by the two messages about missing data; the other branches do not use it.
  MessageUtil::ErrorOptions titled;
  titled.title = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
  if (message.contains(QStringLiteral("CUSTOMER_NOT_FOUND"))) {
    auto telling = MessageUtil::showErrorMessage(dialogs, QStringLiteral("กรุณาตรวจสอบ เนื่องจากไม่มี ลูกค้า ในระบบ"), titled);
    co_await telling;
    co_return;
  }
  // Two different reasons lead to the same advice, to check the material.
  if (message.contains(QStringLiteral("MATERIAL_NOT_FOUND")) || message.contains(QStringLiteral("VANTO_MATERIAL_ID_IS_NULL"))) {
    auto telling = MessageUtil::showErrorMessage(dialogs, QStringLiteral("กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ"), titled);
    co_await telling;
    co_return;
  }
  // For any other reason only the status is passed on, so the platform's raw message is not handed
  // to this dialog.
  auto refusing = showRefusal(dialogs, navigator_, status);
  co_await refusing;
}

}  // namespace vantora
