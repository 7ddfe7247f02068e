/*
 * Loads the bills of one day, shows them as expandable rows and deletes single lines on the
 * server. fetchAllTransaction fills bills_, from which showBills builds the rows; ensureDetails
 * copies a bill's lines into details_ the first time they are asked for. The screen reads and
 * edits that copy, and a new fetch alone does not refresh it, so deleteItem drops it before
 * fetching. A deletion runs from confirmDelete through the dialog to deleteDetail, which removes
 * the line on screen at once, and then to deleteItem, which asks the server.
 */
#include "app/modules/advance_delete/controllers/advance_delete_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/number_format.h"
#include "app/modules/advance_delete/services/advance_delete_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/enum/enum_names.h"
#include "app/shared/utils/date_time_util.h"
#include "app/widget/date_pickers.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QCoro/QCoroTask>
#include <QLocale>

namespace vantora {

namespace {

const AppLocalizations& texts() { return LocalizationService::local(); }

// Any weight type other than IN_OUT and MANUAL, an unknown or empty one included, gets the general
// weighing icon.
QString kindIconOf(const QString& weightType) {
  if (weightType == enumName(ReportWeighType::IN_OUT)) return QStringLiteral("qrc:/Vantora/assets/images/weigh_inout_icon.svg");
  if (weightType == enumName(ReportWeighType::MANUAL)) return QStringLiteral("qrc:/Vantora/assets/images/home_manual_icon.svg");
  return QStringLiteral("qrc:/Vantora/assets/images/weighing_icon.svg");
}

}  // namespace

// Services holds references, so the four services must outlive the controller; copying the struct
// copies only the references.
AdvanceDeleteController::AdvanceDeleteController(Services services, QObject* parent) : Controller(parent), s_(services) {}

QString AdvanceDeleteController::formatThaiDate(const QDate& date) {
  return DateTimeUtil::convertDateToStringDate(date.toString(Qt::ISODate));
}

QDate AdvanceDeleteController::today() const { return Clock::instance().now().date(); }
bool AdvanceDeleteController::landscape() const { return s_.shop.isLandscapeImageEnabled(); }
QString AdvanceDeleteController::dayBandText() const { return texts().txtDeleteDayBand(dateText_); }

void AdvanceDeleteController::onInit() {
  dateText_ = formatThaiDate(today());
  emit changed();
  launch(fetchAllTransaction());
}

void AdvanceDeleteController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit changed();
}

// items and isExpanded are plain calls without a notify signal, so a QML binding on them needs to
// read revision as well to be evaluated again after a change.
void AdvanceDeleteController::bump() {
  ++revision_;
  emit changed();
}

ControllerTask<> AdvanceDeleteController::fetchAllTransaction() {
  setLoading(true);
  // Without a current branch the request goes out with -1; without a chosen day it asks for today.
  const qint64 branchId = s_.shop.currentBranchId().value_or(-1);
  auto asking = s_.service.getAllTransaction(branchId, selectedDate_.value_or(today()));
  std::optional<advance_delete::TransactionListResponseModel> answer = co_await asking;
  // With no answer the bills and rows of the last successful fetch stay as they are.
  if (answer) {
    std::vector<advance_delete::WeighingResponse> bills;
    for (const advance_delete::DayGroup& day : answer->data.content)
      for (const advance_delete::WeighingResponse& bill : day.weighingResponseList)
        if (bill.success) bills.push_back(bill);
    transactionList_ = std::move(answer);
    bills_ = std::move(bills);
    showBills();
  }
  setLoading(false);
}

void AdvanceDeleteController::showBills() {
  std::vector<AdvanceDeleteBill> rows;
  for (const advance_delete::WeighingResponse& b : bills_) {
    // Bills without lines get no row but stay in bills_.
    if (b.weighingItemResponseList.empty()) continue;
    AdvanceDeleteBill row;
    row.code = b.code;
    row.type = b.type;
    row.kindIcon = kindIconOf(b.weightType);
    row.customerName = b.customer.name;
    for (const auto& l : b.weighingItemResponseList) row.lineImages << l.materialImage;
    rows.push_back(std::move(row));
  }
  billRows_.setValues(std::move(rows));
  bump();
}

void AdvanceDeleteController::onSelectedDate() {
  if (!isClosed()) launch(pickDay());
}

ControllerTask<> AdvanceDeleteController::pickDay() {
  const QDate now = today();
  auto picking = showDayPicker(s_.dialogs, DayPickerOptions{selectedDate_.value_or(now), now.addYears(-20), now});
  const std::optional<QDate> day = co_await picking;
  if (!day) co_return;
  // Set before the fetch, which reads selectedDate_ to know the day to ask for.
  selectedDate_ = *day;
  dateText_ = formatThaiDate(*day);
  emit changed();
  auto fetching = fetchAllTransaction();
  co_await fetching;
}

void AdvanceDeleteController::toggle(const QString& code) {
  // A code not seen before counts as closed, so its first toggle opens it. The state is kept by
  // code and survives a new fetch.
  expanded_[code] = !expanded_.value(code, false);
  bump();
}

void AdvanceDeleteController::ensureDetails(const QString& code) {
  if (details_.contains(code)) return;
  for (const advance_delete::WeighingResponse& b : bills_) {
    if (b.code == code) {
      details_.insert(code, b.weighingItemResponseList);
      return;
    }
  }
}

// The pointer leads into details_ and holds only until that hash or the list changes, so it must
// not be kept across a co_await.
const std::vector<advance_delete::WeighingItemResponse>* AdvanceDeleteController::details(const QString& code) const {
  const auto it = details_.constFind(code);
  return it == details_.constEnd() ? nullptr : &*it;
}

QVariantList AdvanceDeleteController::items(const QString& code) {
  ensureDetails(code);
  QVariantList list;
  const auto* lines = details(code);
  if (!lines) return list;
  int index = 0;
  for (const advance_delete::WeighingItemResponse& l : *lines) {
    AdvanceDeleteLine row;
    row.id = l.id;
    row.index = index++;
    row.materialName = l.materialName;
    row.materialImage = l.materialImage;
    row.weightText = formatNumber(l.weighingIn.value_or(0.0), NumberPattern::Grouped2) + QLatin1Char(' ') +
                     getTextOfUnitType(getUnitTypeByName(l.materialUnit));
    row.amountText = texts().txtDeleteAmount(formatNumber(l.sumPriceItem.value_or(0.0), NumberPattern::Grouped2));
    list << QVariant::fromValue(row);
  }
  return list;
}

void AdvanceDeleteController::deleteDetail(const QString& code, int index) {
  auto it = details_.find(code);
  // The index is checked again because the copy may have changed while the dialog was open.
  if (it == details_.end() || index < 0 || index >= static_cast<int>(it->size())) return;
  it->erase(it->begin() + index);
  if (it->empty()) details_.erase(it);
  bump();
}

void AdvanceDeleteController::confirmDelete(const QString& code, int index) {
  if (!isClosed()) launch(confirmDeleteDialog(code, index));
}

ControllerTask<> AdvanceDeleteController::confirmDeleteDialog(QString code, int index) {
  const auto* lines = details(code);
  if (!lines || index < 0 || index >= static_cast<int>(lines->size())) co_return;
  // The id is read before the dialog: afterwards the pointer may be stale, and the server deletion
  // must not depend on a position that can shift.
  const qint64 lineId = (*lines)[static_cast<size_t>(index)].id;
  bool paid = false;
  for (const advance_delete::WeighingResponse& b : bills_)
    if (b.code == code) paid = b.isPaid();
  ConfirmOptions options;
  options.title = paid ? texts().txtDeletePaidTitle() : texts().txtDeleteConfirmTitle();
  options.message = paid ? texts().txtDeletePaidText() : texts().txtDeleteConfirmText();
  options.cancelLabel = texts().txtDeleteBack();
  options.confirmLabel = texts().txtDeleteConfirm();
  options.confirmColor = MessageUtil::red();
  auto asking = showCustomConfirmDialog(s_.dialogs, options);
  const ConfirmOutcome outcome = co_await asking;
  if (!outcome.confirmed) {
    bump();  // the slid row closes again
    co_return;
  }
  deleteDetail(code, index);
  auto deleting = deleteItem(code, lineId);
  co_await deleting;
}

ControllerTask<> AdvanceDeleteController::deleteItem(QString code, qint64 lineId) {
  setLoading(true);
  auto deleting = s_.weighing.deleteTransactionItem(lineId, true);
  const Result<ApiResponse> answer = co_await deleting;
  const std::optional<int> status = answerStatusOf(answer);
  // The server's lines from now on: a refused deletion's line comes back, a lost answer's truth shows.
  details_.remove(code);
  auto fetching = fetchAllTransaction();
  co_await fetching;
  setLoading(false);
  const std::optional<QString> message = answerMessageOf(answer);
  // A 200 can still carry something to tell: any message other than exactly "success" is shown.
  if (status == 200) {
    if (message && *message != QLatin1String("success")) {
      auto telling = MessageUtil::showErrorMessageDialog(s_.dialogs, *message);
      co_await telling;
    }
    co_return;
  }
  // A line the server no longer has (an earlier try that went through) needs no word: the list shows it.
  if (status == 404) co_return;
  // The server's own words come first, then its status number, then a general text when no status
  // came at all. An empty message with status 500 gives the server error text with "500".
  const QString text = message && !message->isEmpty() ? *message
                       : status                     ? texts().txtServerErrorMessage(QString::number(*status))
                                                    : texts().txtDialogSaveFailedDesc();
  auto telling = MessageUtil::showErrorMessageDialog(s_.dialogs, text);
  co_await telling;
}

}  // namespace vantora
