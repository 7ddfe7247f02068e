// The bill's lines on the manual bill: the sheet's rows and totals, the one open swipe row, the deduction
// pop-up, the edit of a saved line and its deletion on the platform or from the offline queue.
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/log/logger.h"
#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/core/route_names.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

// Looked for anywhere inside the message of a refused delete, so text around it does not matter.
const QString kAlreadyBilled = QStringLiteral("TRANSACTION_ALREADY_BILLED");

QString grouped(double value) { return formatNumber(value, NumberPattern::Grouped2); }

// The id a line is deleted by, on the platform and in the queue alike: the transaction item id
// wins, the plain id stands in, and empty means the line has neither.
std::optional<qint64> lineKey(const Weighing& line) { return line.transactionItemId ? line.transactionItemId : line.id; }

// The weight one deduction entry takes off, times its count. A 3 PERCENT entry counted twice on
// 200 gives 200 * 3 * 0.01 * 2 = 12; any other type is a fixed weight, so 1.5 counted twice gives
// 3. The absolute value keeps a percentage from turning negative with the weight.
double entryDeduction(const DeductWeight& entry, double weighed) {
  const double volume = entry.volume.value_or(0.0);
  const double one = entry.type == QStringLiteral("PERCENT") ? std::abs(weighed) * volume * 0.01 : volume;
  return one * static_cast<double>(entry.count);
}

// The type is compared in upper case, so "sell" matches as well; a bill without a type counts as
// buying.
bool billIsSelling(const Report& bill) {
  return bill.reportType.value_or(QString()).toUpper() == QStringLiteral("SELL");
}

}  // namespace

QVariantList WeighingManualProductSearchController::billLines() const {
  QVariantList rows;
  if (!currentReport_.weighing) return rows;
  for (const auto& entry : *currentReport_.weighing) {
    const Weighing& line = *entry;
    const double deducted = line.deductionWeight();
    // The product's unit is used only when the line has none at all; a unit that is present but
    // empty stays empty and is looked up as "-" below.
    const QString unit = line.unit.value_or(line.product ? line.product->unit.value_or(QString()) : QString());
    // Unlike the unit, an empty image text falls back to the product's image as well.
    QString image = line.materialImage.value_or(QString());
    if (image.isEmpty() && line.product) image = line.product->image.value_or(QString());
    rows.append(QVariantMap{
        {QStringLiteral("name"), line.materialName.value_or(QString())},
        {QStringLiteral("weightText"), grouped(line.weighingIn.value_or(0.0))},
        {QStringLiteral("unitText"), getShortTextOfUnitType(getUnitTypeByName(unit.isEmpty() ? QStringLiteral("-") : unit))},
        {QStringLiteral("deductionText"), deducted > 0 ? QStringLiteral("-") + grouped(deducted) : QString()},
        {QStringLiteral("categoryId"), line.product ? line.product->categoryId.value_or(0) : 0},
        {QStringLiteral("materialId"), line.materialId.value_or(0)},
        {QStringLiteral("image"), image}});
  }
  return rows;
}

double WeighingManualProductSearchController::billTotalWeight() const {
  double sum = 0.0;
  if (currentReport_.weighing)
    for (const auto& line : *currentReport_.weighing) sum += line->deductedNetWeight();
  return sum;
}

// Each line is floored at zero before it is added, so a line with a negative amount cannot lower
// the others: 100 and -20 sum to 100, not 80. The price side follows the bill's own type, not the
// page's mode.
double WeighingManualProductSearchController::billTotalPrice() const {
  double sum = 0.0;
  const bool selling = billIsSelling(currentReport_);
  if (currentReport_.weighing)
    for (const auto& line : *currentReport_.weighing)
      sum += std::max(0.0, getCurrentPricePerUnit(*line, selling) * line->deductedNetWeight());
  return sum;
}

QString WeighingManualProductSearchController::billTotalWeightText() const { return grouped(billTotalWeight()); }

QString WeighingManualProductSearchController::billTotalPriceText() const { return grouped(billTotalPrice()); }

void WeighingManualProductSearchController::onSlidableTap(int index) {
  const int n = itemCount();
  if (index < 0 || index >= n) return;
  // The stored index may lie outside the list, for example after lines were removed, so it is
  // pulled in first: a stored 4 with three lines counts as row 2, and a tap on row 2 then toggles
  // it. The range check above ensures n is at least 1, which the clamp needs.
  const int opened = std::clamp(openedSlidableIndex_, 0, n - 1);
  if (index == opened) {
    openedSlidableIndex_ = index;
    isSlidableOpen_ = !isSlidableOpen_;
  } else {
    // Only one index is stored, so opening another row closes the previous one.
    openedSlidableIndex_ = index;
    isSlidableOpen_ = true;
  }
  emit slidableChanged();
}

// Builds the pop-up's content for one line; an index outside the bill gives an empty map. The
// amounts are worked out again from the single entries, so that each can be shown on its own row.
QVariantMap WeighingManualProductSearchController::deductionDetail(int index) const {
  if (index < 0 || index >= itemCount()) return {};
  const Weighing& line = *currentReport_.weighing->at(index);
  const double weighed = line.weighingIn.value_or(0.0);
  QVariantList rows;
  double total = 0.0;
  bool first = true;
  const QList<DeductWeight> entries = line.deductList ? *line.deductList : QList<DeductWeight>{};
  for (const DeductWeight& entry : entries) {
    const double value = entryDeduction(entry, weighed);
    total += value;
    QString name = entry.name.value_or(QString());
    // The row's value already includes the count, so the name shows it: an entry counted twice
    // reads "name * 2".
    if (entry.count >= 2) name += QStringLiteral(" * ") + QString::number(entry.count);
    rows.append(QVariantMap{{QStringLiteral("label"), first ? QStringLiteral("หัก") : QString()},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("valueText"), grouped(value)}});
    first = false;
  }
  // The sum is rounded once, after all entries are added: 100 less 3.333 becomes 100 - 3.33 =
  // 96.67. Deductions above the weight give 0, never a negative net.
  const double net = std::max(0.0, weighed - roundDecimal(total, 2));
  const double price = getCurrentPricePerUnit(line, isSellingMode_);
  const QString productName = line.product ? line.product->name.value_or(QString()) : QString();
  // The queue keeps the photo offline; only a line the platform holds shows its address here.
  const bool queued = [this] {
    const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
    return store && store->isEnabled();
  }();
  return QVariantMap{
      {QStringLiteral("title"), productName.isEmpty() ? QStringLiteral("รายละเอียดการหักน้ำหนัก") : productName},
      {QStringLiteral("photo"), queued || shop_.isOfflineModeEnabled() ? QString() : line.weighingInImage.value_or(QString())},
      {QStringLiteral("weighedText"), grouped(weighed)},
      {QStringLiteral("rows"), rows},
      {QStringLiteral("netText"), grouped(net)},
      {QStringLiteral("priceText"), QStringLiteral("@ ") + grouped(price)},
      {QStringLiteral("amountText"), grouped(std::max(0.0, net * price))}};
}

void WeighingManualProductSearchController::tapEditLine(int index) { launch(editLine(index)); }

void WeighingManualProductSearchController::tapViewLines() { launch(openLineList()); }

ControllerTask<> WeighingManualProductSearchController::openLineList() {
  // The swipe rows are reset and the bill refreshed before the sheet opens, so it does not open on
  // the older lines. The signal goes out only when the flag really changes.
  initSlidableController();
  auto refreshing = refreshCurrentReportFromQc();
  co_await refreshing;
  if (assign(isLineListOpen_, true)) emit lineListChanged();
}

void WeighingManualProductSearchController::closeLineList() {
  if (assign(isLineListOpen_, false)) emit lineListChanged();
}

void WeighingManualProductSearchController::tapDeleteLine(int index) { launch(deleteLineAsked(index)); }

ControllerTask<> WeighingManualProductSearchController::editLine(int index) {
  if (shop_.isOpeningNextPageDisabled()) co_return;
  if (index < 0 || index >= itemCount()) co_return;
  // Copied before the wait, because the refresh may change the bill's lines. From here on the line
  // is found by its ids, not by the index.
  const Weighing row = *currentReport_.weighing->at(index);
  auto refreshing = refreshCurrentReportFromQc();
  co_await refreshing;
  // The copy remains the fallback when the refreshed bill has no line with a matching id.
  Weighing line = row;
  for (const auto& entry : *currentReport_.weighing) {
    // Each id must be present before it is compared: two missing ids are equal as optionals and
    // would match an unrelated line.
    if ((row.transactionItemId && entry->transactionItemId == row.transactionItemId) || (row.id && entry->id == row.id)) {
      line = *entry;
      break;
    }
  }
  QVariantMap arguments{{QStringLiteral("isEditPrice"), line.isEditPrice.value_or(false)},
                        {QStringLiteral("price"), line.price.value_or(0.0)},
                        {QStringLiteral("isEdit"), true},
                        {QStringLiteral("currentWeighingItem"), QVariant::fromValue(line)},
                        {QStringLiteral("isSellingMode"), isSellingMode_}};
  // The key is left out when the line has no product, so the item page opens without a material.
  if (line.product) arguments.insert(QStringLiteral("product"), QVariant::fromValue(*line.product));
  auto opening = navigator_.toNamed(routes::kWeighingManual, arguments);
  // Set before the wait, so it already holds while the item page is open.
  isEditingItem_ = true;
  co_await opening;
  // The item page writes into this bill directly, so the views here have to be told to read it
  // again on return.
  forceRefreshCurrentReport();
  closeLineList();  // back from the item page: the sheet over the bill closes too
}

void WeighingManualProductSearchController::setDeletingLine(bool value) {
  if (assign(isDeletingLine_, value)) emit deletingLineChanged();
}

ControllerTask<> WeighingManualProductSearchController::deleteLineAsked(int index) {
  if (!saving_.dialogs || index < 0 || index >= itemCount()) co_return;
  // The shared pointer keeps the line alive through the dialog and the requests, and names it even
  // if its position changes meanwhile.
  const std::shared_ptr<Weighing> item = currentReport_.weighing->at(index);
  ConfirmOptions options;
  options.message = QStringLiteral("ลบรายการนี้");
  options.confirmLabel = QStringLiteral("ยืนยัน");
  options.cancelLabel = QStringLiteral("กลับ");
  options.confirmColor = MessageUtil::red();
  auto asking = showCustomConfirmDialog(*saving_.dialogs, options);
  const ConfirmOutcome outcome = co_await asking;
  if (!outcome.confirmed) co_return;
  const std::optional<qint64> key = lineKey(*item);
  if (!key) co_return;  // a line the platform never stored has nothing to delete
  // Raised only after the confirmation and the id check, so cancelling never shows a deletion in
  // progress.
  setDeletingLine(true);
  try {
    auto deleting = _deleteManualWeighingItem(item, *key);
    co_await deleting;
  } catch (...) {
    // The flag is lowered before the exception travels on; otherwise the page would stay in its
    // deleting state.
    setDeletingLine(false);
    throw;
  }
  setDeletingLine(false);
}

void WeighingManualProductSearchController::_removeLine(const std::shared_ptr<Weighing>& item) {
  // Shared pointers compare by address, so this takes out that very line and not another with the
  // same content.
  if (currentReport_.weighing) currentReport_.weighing->removeOne(item);
  forceRefreshCurrentReport();
  initSlidableController();
}

// Leaves an empty, not yet started buy bill. The type "BUY" and the selling mode false are set
// together, so the bill and the page agree.
void WeighingManualProductSearchController::_resetToNewBill() {
  closeLineList();
  Report fresh;
  fresh.reportType = QStringLiteral("BUY");
  setCurrentReport(std::move(fresh));
  setSellingMode(false);
  setIsBillStarted(false);
  initSlidableController();
}

// Answers true only when the platform returned the bill with its line list and the key is not in
// it. A missing code, a failed request or an answer without lines gives false, so a doubtful case
// is not taken for a deletion.
QCoro::Task<bool> WeighingManualProductSearchController::_isLineGoneFromBill(qint64 key) {
  const LifetimeGuard guard = lifetimeGuard();
  if (!saving_.weighing || !currentReport_.code) co_return false;
  auto reading = saving_.weighing->getQcStatusTransactionByCode(currentBranchId(), *currentReport_.code);
  const Result<QcTransactionResponse> answer = co_await reading;
  if (!guard.alive() || !answer || !answer.value().data || !answer.value().data->weighingItemResponseList) co_return false;
  for (const WeighingItemResponse& line : *answer.value().data->weighingItemResponseList)
    if (line.id == key) co_return false;
  co_return true;
}

// Deletes one line, then settles what depends on it. An enabled offline queue handles the whole
// deletion itself. Otherwise the platform is asked first, and the local line goes only once that
// succeeded; if it was the last one, the bill is dropped as well.
QCoro::Task<> WeighingManualProductSearchController::_deleteManualWeighingItem(std::shared_ptr<Weighing> item,
                                                                               qint64 key) {
  // The controller may be gone after any wait, so the guard is asked before members are touched
  // again.
  const LifetimeGuard guard = lifetimeGuard();
  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    auto queued = _deleteQueuedLine(*store, item, key);
    co_await queued;
    co_return;
  }
  if (!saving_.weighing) co_return;
  auto deleting = saving_.weighing->deleteTransactionItem(key);
  const Result<ApiResponse> answer = co_await deleting;
  if (!guard.alive()) co_return;
  bool deleted = answerStatusOf(answer) == 200;
  if (!deleted && answerStatusOf(answer) == 404) {
    // A resent delete (its first answer lost) finds the line gone: the bill as the platform has it tells.
    auto checking = _isLineGoneFromBill(key);
    deleted = co_await checking;
    if (!guard.alive()) co_return;
  }
  // Copied because the steps below still need the id after a dialog, or after the current bill was
  // replaced by a new one.
  const std::optional<qint64> billId = currentReport_.id;
  if (!deleted) {
    const QString message = answerMessageOf(answer).value_or(QString());
    if (!saving_.dialogs) co_return;
    if (message.contains(kAlreadyBilled)) {
      auto showing = MessageUtil::showErrorMessageDialog(*saving_.dialogs, QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
      const DismissReason reason = co_await showing;
      // The billed bill is removed only after an explicit OK; closing the dialog another way
      // leaves it on the page.
      if (!guard.alive() || reason != DismissReason::Ok) co_return;
      auto removing = removeAlreadyBilledReport(billId);
      co_await removing;
      co_return;
    }
    auto showing = MessageUtil::showErrorMessage(
        *saving_.dialogs, message.isEmpty() ? QStringLiteral("ลบรายการไม่สำเร็จ") : message);
    co_await showing;
    co_return;
  }
  _removeLine(item);
  // Counted after the local removal: with lines left, only this line has to leave the held copy,
  // and the bill stays open.
  if (itemCount() > 0) {
    launch(onDeleteWeighingFromBillHold(billId, key));
    co_return;
  }
  // A bill without an id has nothing to delete on the platform, so it counts as dropped from the
  // start.
  bool billDropped = !billId;
  if (billId) {
    auto dropping = saving_.weighing->deleteTransaction(*billId);
    const Result<ApiResponse> dropped = co_await dropping;
    if (!guard.alive()) co_return;
    billDropped = answerStatusOf(dropped) == 200;
    // A bill the platform kept stays held there: its copy stays for the held list to settle.
    if (!billDropped)
      logger().w(QStringLiteral("[deleteTransaction] the emptied manual bill %1 was kept, status %2 %3")
                     .arg(*billId)
                     .arg(answerStatusOf(dropped).value_or(0))
                     .arg(answerMessageOf(dropped).value_or(QString())));
  }
  if (billDropped) launch(onDeleteWeighingFromBillHold(billId, key));
  // The page starts a new bill in both cases, even when the platform kept the emptied one.
  _resetToNewBill();
}

// The queue's counterpart of the platform delete: the line leaves the store first and the shown
// bill after it. When that was the last line, the stored bill goes too and the page starts a new
// one.
QCoro::Task<> WeighingManualProductSearchController::_deleteQueuedLine(IOfflineFunctionalitiesRepository& store,
                                                                       std::shared_ptr<Weighing> item, qint64 key) {
  const LifetimeGuard guard = lifetimeGuard();
  // A bill without an id is passed as -1.
  const qint64 billRow = currentReport_.id.value_or(-1);
  bool done = false;
  try {
    auto removing = store.removeTransactionItem(billRow, key);
    done = co_await removing;
    if (!guard.alive()) co_return;
    if (done) {
      if (currentReport_.weighing) currentReport_.weighing->removeOne(item);
      if (itemCount() == 0) {
        auto dropping = store.removeTransaction(billRow);
        co_await dropping;
        if (!guard.alive()) co_return;
        _resetToNewBill();
      } else {
        forceRefreshCurrentReport();
        initSlidableController();
      }
    }
  } catch (const std::exception& e) {
    logger().d(QStringLiteral("[deleteManualWeighingItem] queue error: ") + QString::fromUtf8(e.what()));
    // The exception may come from dropping the bill, when done is already true from the line's
    // removal; resetting it makes the error message below appear for that case too.
    done = false;
  }
  if (!guard.alive() || done || !saving_.dialogs) co_return;
  auto showing = MessageUtil::showErrorMessage(*saving_.dialogs, QStringLiteral("ลบรายการไม่สำเร็จ"));
  co_await showing;
}

// Takes the line out of the bill's held copy, then reloads the shop's held bills. Nothing happens
// in offline mode or without a vault.
QCoro::Task<> WeighingManualProductSearchController::onDeleteWeighingFromBillHold(std::optional<qint64> billId,
                                                                                  qint64 itemId) {
  const LifetimeGuard guard = lifetimeGuard();
  if (shop_.isOfflineModeEnabled() || !saving_.vault) co_return;
  auto removing = removeHeldLine(*saving_.vault, guard, billId, itemId);
  co_await removing;
  if (!guard.alive()) co_return;
  // Reloaded only after the removal has finished, so the list is not read while the held copy is
  // still being changed.
  auto reloading = shop_.fetchHoldBill();
  co_await reloading;
}

}  // namespace vantora
