// The VAT side of DocumentController: the adjustment notes, the receipt of a tax invoice and the bills
// that sale documents are built from.
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/shared/utils/date_time_util.h"
#include "app/widget/message_util.h"

#include <QDebug>

#include <cmath>

namespace vantora {

namespace {
const QString kVatTryAgain = QStringLiteral("An error occurred. Please try again.");
}  // namespace

// Assembles the adjustment request from the form's current state without changing it. Both
// document totals come from one ExpenseFigures snapshot, so the amount before VAT and the VAT
// amount describe the same set of lines.
DocumentVatAdjRequestModel DocumentController::vatAdjBody() const {
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  DocumentVatAdjRequestModel body;
  // With no valid date picked, the note carries today's date from Clock.
  body.documentDate = (selectedDate_.isValid() ? selectedDate_ : Clock::instance().now()).date().toString(Qt::ISODate);
  body.documentId = documentNumber_;
  body.totalValueBeforeVat = a.calTotalBeforeVAT();
  body.type = serverCode(documentType_);
  body.vatAmount = a.documentVatAmount();
  body.vatDocumentId = refVatDocumentId_;
  for (const DocumentItem& line : items_) {
    VatItemAdj item;
    item.amount = line.quantity;
    item.note = line.description.value_or(QString());
    item.price = line.unitPrice;
    // The sent value depends on priceType_ as well as the line's total and rate, so the price type
    // must be settled before the body is built.
    item.value = sentVatValue(line.total, line.vat, priceType_);
    item.vatDocumentItemId = line.weighingTransactionItemId;
    body.vatItem.push_back(item);
  }
  return body;
}

// Wraps sendVatAdj with the re-entry checks. A call is refused while the guard runs or while
// saving_ is set, and both are raised before the first suspension, so a second tap during the
// request returns at once. Each setBusy(+1) needs its matching setBusy(-1).
ControllerTask<> DocumentController::createDocumentVatAdj() {
  if (guardRunning() || saving_) co_return;
  startGuard();
  saving_ = true;
  setBusy(+1);
  auto sending = sendVatAdj();
  co_await sending;
  saving_ = false;
  setBusy(-1);
}

ControllerTask<> DocumentController::sendVatAdj() {
  // The body lives for the whole coroutine: the document number and total passed on after the wait
  // are those that were sent, even if the form has changed meanwhile.
  const DocumentVatAdjRequestModel body = vatAdjBody();
  auto sending = s_.documents.createDocumentVatAdj(body, branch());
  const Result<ApiResponse> answer = co_await sending;
  double total = 0;
  // Adds up the sent line values, so lines of 100 and 50 report 150, and a note without lines
  // reports 0.
  for (const VatItemAdj& item : body.vatItem) total += item.value;
  auto handling = handleCreateAnswer(answer, body.documentId, total);
  co_await handling;
}

// Passing nullopt drops the selection; receiptBody then falls back to id 0 and an empty document
// number.
void DocumentController::setSelectedVatHistory(std::optional<DocumentVatHistoryResultModel> document) {
  selectedVatHistory_ = std::move(document);
}

DocumentReceiveModel DocumentController::receiptBody() const {
  DocumentReceiveModel body;
  body.vatDocumentId = selectedVatHistory_ ? selectedVatHistory_->id.value_or(0) : 0;
  body.receiveId = receiptNumber(selectedVatHistory_ ? selectedVatHistory_->documentId.value_or(QString()) : QString());
  // An unset receive date means today.
  body.documentDate = (receiveDate_ ? *receiveDate_ : Clock::instance().now().date()).toString(Qt::ISODate);
  return body;
}

// No 2 s guard here; a receipt already being sent refuses a second one.
ControllerTask<> DocumentController::createDocumentReceipt() {
  // saving_ is shared with createDocumentVatAdj, so a receipt and an adjustment note cannot be in
  // flight together.
  if (saving_) co_return;
  saving_ = true;
  setBusy(+1);
  auto sending = s_.documents.createReceipt(receiptBody(), branch());
  const Result<ApiResponse> answer = co_await sending;
  // Released before any dialog is shown, so the busy state covers the request alone and not the
  // time the user takes to read the message.
  saving_ = false;
  setBusy(-1);
  // Success needs both an answer and a statusCode of 200 inside it; an answer with another code
  // goes on to the error text below.
  if (answer && answer.value().statusCode == 200) {
    auto telling = MessageUtil::showErrorMessage(
        s_.dialogs, QStringLiteral("สร้างใบเสร็จชำระเงินสำเร็จ"),
        {.title = QString(), .titleColor = MessageUtil::primary(), .showOkButton = true, .dismissOnTouchOutside = false});
    // Awaited so that the screen is left only after the success message has finished.
    co_await telling;
    s_.navigator.back(true);
    co_return;
  }
  // The server's own text when it sent one, else the screen's.
  const QString message = answer ? answer.value().message().value_or(QString()) : answer.serverMessageOr(QString());
  co_await showError(message.isEmpty() ? kVatTryAgain : message);
}

// Turns the day filter into a date range with both ends included. For a base of 30 June, 7 gives
// 24 to 30 June and the default gives 1 to 30 June. searchDay matters only for the single-day
// case.
DocumentController::DayWindow DocumentController::transactionWindow(int selectedDay, QDate base,
                                                                    std::optional<QDate> searchDay) {
  switch (selectedDay) {
    case 1: {
      const QDate day = searchDay.value_or(base);
      return {day, day};
    }
    case 7: return {base.addDays(-6), base};
    default: return {base.addDays(-29), base};
  }
}

// Restarts a 500 ms timer on each call, so a burst of typing ends in one request with the last
// keyword. The running selection is cleared at once, not when the timer fires. The keyword is
// captured by value because the timer outlives this call.
void DocumentController::getDocumentTransWithDebounce(QString keyword) {
  transactionDebounce_.reset();
  checkedTotalAmount_ = 0;
  checkedItemCount_ = 0;
  selectedCustomerId_ = -1;
  transactionDebounce_ = Clock::instance().startTimer(
      500, [this, keyword] { launch(getDocumentTransactionList(std::nullopt, std::nullopt, keyword)); }, this);
}

// Reloads the bill list and drops the current selection, signalling once when loading starts and
// once when the result is in.
ControllerTask<> DocumentController::getDocumentTransactionList(std::optional<QDate> dateFrom, std::optional<QDate> dateTo,
                                                                QString keyword) {
  clearData();
  checkedTotalAmount_ = 0;
  checkedItemCount_ = 0;
  selectedCustomerId_ = -1;
  loadingTransaction_ = true;
  emit transactionsChanged();
  const QDate base = dateFrom.value_or(Clock::instance().now().date());
  DayWindow window{base, dateTo.value_or(base)};
  // An explicit dateTo wins over the day filter. Without one, the range is counted from dateFrom,
  // or from today if that is missing too.
  if (!dateTo) {
    std::optional<QDate> picked;
    if (searchDate_.isValid()) picked = searchDate_.date();
    window = transactionWindow(selectedDay_, base, picked);
  }
  auto asking = s_.documents.getDocumentVatList(keyword, branch(), window.from.toString(Qt::ISODate),
                                                window.to.toString(Qt::ISODate));
  const Result<DocumentVatListResultModel> list = co_await asking;
  // A failed request leaves an empty list in place of the previous bills.
  documentVatList_ = list.valueOr({});
  loadingTransaction_ = false;
  emit transactionsChanged();
}

// ---- checked bill lines ----

bool DocumentController::canCheckLine(const WeighingResponseList& bill, const WeighingItemResponseList& line) const {
  // A line that is already checked passes before the other tests, so it can be unchecked again.
  if (line.isActiveButton.value_or(false)) return true;
  if (line.hasTaxDocument.value_or(false)) return false;
  const bool sale = isSaleFlow();
  const std::optional<qint64> customer = bill.customer ? bill.customer->id : std::nullopt;
  if (!sale && bill.customer && bill.customer->name.value_or(QString()) == QStringLiteral("ลูกค้าทั่วไป")) return false;
  // Here -1 means no customer is chosen yet and -2 means a sale whose bill has no customer id.
  // Once customer 12 is chosen, only bills of customer 12 pass.
  const qint64 selected = selectedCustomerId_.value_or(-1);
  if (selected == -1) return true;
  if (sale && selected == -2) return !customer;
  return customer && *customer == selected;
}

// Checks every level of the nested list and returns null for a missing list or an index out of
// range; billOut is written only on success. Both pointers lead into documentVatList_, so they
// must not be kept across a reload.
WeighingItemResponseList* DocumentController::lineAt(int day, int bill, int line, WeighingResponseList** billOut) {
  if (!documentVatList_.data || !documentVatList_.data->content) return nullptr;
  auto& days = *documentVatList_.data->content;
  if (day < 0 || day >= days.size() || !days[day].weighingResponseList) return nullptr;
  auto& bills = *days[day].weighingResponseList;
  if (bill < 0 || bill >= bills.size() || !bills[bill].weighingItemResponseList) return nullptr;
  auto& lines = *bills[bill].weighingItemResponseList;
  if (line < 0 || line >= lines.size()) return nullptr;
  *billOut = &bills[bill];
  return &lines[line];
}

void DocumentController::toggleLine(int day, int bill, int line) {
  WeighingResponseList* owner = nullptr;
  WeighingItemResponseList* item = lineAt(day, bill, line, &owner);
  // The rule is applied here too, so a refused line changes no state.
  if (!item || !canCheckLine(*owner, *item)) return;
  const bool checked = !item->isActiveButton.value_or(false);
  item->isActiveButton = checked;
  const bool sale = isSaleFlow();
  const std::optional<qint64> customer = owner->customer ? owner->customer->id : std::nullopt;
  // Must come before addDocumentList, which copies selectedCustomerId_ into customerId_.
  if (sale) selectedCustomerId_ = customer.value_or(-2);
  else if (customer) selectedCustomerId_ = *customer;
  customerName_ = owner->customer && owner->customer->name ? *owner->customer->name : QStringLiteral("-");
  if (sale && !customer) customerName_.clear();
  const double amount = item->sumPriceItem.value_or(0);
  if (checked) {
    addDocumentList(*item);
    checkedTotalAmount_ += amount;
    ++checkedItemCount_;
  } else {
    checkedTotalAmount_ -= amount;
    // Removes the document line by the id that addDocumentList copied from the bill line.
    std::erase_if(items_, [&](const DocumentItem& d) { return d.id && item->id && *d.id == *item->id; });
    --checkedItemCount_;
  }
  // Rounding after each toggle keeps floating-point residue from building up over many additions
  // and subtractions.
  checkedTotalAmount_ = roundByFormatting(checkedTotalAmount_);
  // Runs after the count has changed, so unchecking the last line frees the choice of customer.
  checkIfAnyItemChecked();
  emit transactionsChanged();
  formTouched();
}

void DocumentController::addDocumentList(const WeighingItemResponseList& line) {
  DocumentItem::Calculated c;
  c.name = line.materialName.value_or(QStringLiteral("-"));
  // The net weight less the deduction: 1500 in, 500 out and 20 deducted give 980. Missing weights
  // count as 0.
  c.quantity = std::abs(line.weighingIn.value_or(0) - line.weighingOut.value_or(0) - line.deductVolume);
  c.unitPrice = line.price.value_or(0);
  c.vat = 7;
  c.description = QString();
  c.expenseCategory = QString();
  c.expenseType = QString();
  c.isAsset = false;
  c.id = line.id;
  // The same id is stored twice: toggleLine finds the line by id, while vatAdjBody sends
  // weighingTransactionItemId.
  c.weighingTransactionItemId = line.id;
  items_.push_back(DocumentItem::calculate(c));
  customerId_ = selectedCustomerId_;
}

// Resets the running totals and the customer only; the check marks in the list and items_ stay as
// they are.
void DocumentController::clearCalUser() {
  checkedTotalAmount_ = 0;
  checkedItemCount_ = 0;
  selectedCustomerId_ = -1;
}

// Unchecks every loaded line and then resets the totals, with a single signal at the end. items_
// is not touched.
void DocumentController::clearCheckButton() {
  if (documentVatList_.data && documentVatList_.data->content)
    for (VatListContent& day : *documentVatList_.data->content)
      if (day.weighingResponseList)
        for (WeighingResponseList& bill : *day.weighingResponseList)
          if (bill.weighingItemResponseList)
            for (WeighingItemResponseList& line : *bill.weighingItemResponseList) line.isActiveButton = false;
  clearCalUser();
  emit transactionsChanged();
}

void DocumentController::checkIfAnyItemChecked() {
  if (checkedItemCount_ == 0) selectedCustomerId_ = -1;
}

void DocumentController::initData() {
  clearData(false);
  documentType_ = DocumentType::receiptVat;
  launch(getDocumentNumber(QStringLiteral("RV")));
  customerId_ = selectedCustomerId_;
  documentTitle_ = QStringLiteral("บันทึกสินค้า VAT ซื้อ");
  emit documentChanged();
}

void DocumentController::recordPurchaseVat() {
  initData();
  // Purchases start with prices that exclude VAT, whereas startFromCheckedLines starts with prices
  // that include it.
  priceType_ = price_type::kNotIncludeVat;
  formTouched();
  launch(navigateToManagePageFromVatList());
}

void DocumentController::startFromCheckedLines() {
  clearData(false, false);
  skipTransaction_ = false;
  const QDateTime day = selectedDate_.isValid() ? selectedDate_ : Clock::instance().now();
  documentDate_ = DateTimeUtil::convertDateToStringDate(day.date().toString(Qt::ISODate));
  emit documentChanged();
  // The number request is launched, not awaited, so opening the manage page does not wait for it.
  launch(getDocumentVatNumber(shortCode()));
  priceType_ = price_type::kIncludedVat;
  formTouched();
  launch(navigateToManagePageFromVatList());
}

}  // namespace vantora
