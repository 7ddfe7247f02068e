// The bill list page of DocumentController: what it shows of the fetched days, bills and lines, and the
// actions of its search area and buttons.
#include "app/core/clock.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/date_time_util.h"

#include <algorithm>
#include <cmath>

namespace vantora {

namespace document_vat_list_partial {

// Resource folder shared by the three weighing icons below; the file name is appended directly, so
// the trailing slash is needed.
const QString kListImages = QStringLiteral("qrc:/Vantora/assets/images/");

// A missing weight type becomes an empty string and, like any value other than IN_OUT and MANUAL,
// falls through to the general weighing icon.
QString weighIcon(const std::optional<QString>& weightType) {
  const QString type = weightType.value_or(QString());
  if (type == QLatin1String("IN_OUT")) return kListImages + QStringLiteral("weigh_inout_icon.svg");
  if (type == QLatin1String("MANUAL")) return kListImages + QStringLiteral("weigh_manual_icon.svg");
  return kListImages + QStringLiteral("weighing_icon.svg");
}

// The key is made of positions in the fetched lists, not of ids: the third bill of the first day
// is "0/2". It identifies a bill only within the list it was made from, so vatListView and
// toggleBillExpanded must count the same way, over the unfiltered lists.
QString billKey(int day, int bill) { return QStringLiteral("%1/%2").arg(day).arg(bill); }

}  // namespace document_vat_list_partial

using namespace document_vat_list_partial;

// Both spellings of litre are accepted. A missing or unknown unit gets the general word for
// "unit", so the weight and price texts never end in a blank.
QString DocumentController::unitText(const std::optional<QString>& unit) {
  const QString u = unit.value_or(QString());
  if (u == QLatin1String("KG")) return QStringLiteral("กก.");
  if (u == QLatin1String("BOX")) return QStringLiteral("ลัง");
  if (u == QLatin1String("LITRE") || u == QLatin1String("LITER")) return QStringLiteral("ลิตร");
  return QStringLiteral("หน่วย");
}

// Resets the page before its first fetch. The collapsed keys go together with the old result
// because they are positions in it, and loadingTransaction_ is raised before the signal so that
// the view built from the cleared list does not report itself as empty.
void DocumentController::init() {
  documentVatList_ = DocumentVatListResultModel{};
  collapsedBills_.clear();
  loadingTransaction_ = true;
  selectedDay_ = 1;
  getDocumentTransWithDebounce(transactionKeyword_);
  checkIfAnyItemChecked();
  emit transactionsChanged();
}

// The keyword is cleared before the fetch, so a day window is asked for without the previous
// search text.
void DocumentController::chooseDayWindow(int days) {
  selectedDay_ = days;
  transactionKeyword_.clear();
  getDocumentTransWithDebounce(transactionKeyword_);
  emit transactionsChanged();
}

void DocumentController::searchTransactions(const QString& keyword) {
  // An unchanged keyword starts no new fetch; refreshTransactions is the way to ask again with the
  // same text.
  if (keyword == transactionKeyword_) return;
  transactionKeyword_ = keyword;
  getDocumentTransWithDebounce(transactionKeyword_);
}

void DocumentController::refreshTransactions() {
  // This return comes before items_ is cleared: offline, a refresh leaves the chosen lines as they
  // were instead of dropping them with no fetch to follow.
  if (s_.session.isOfflineModeEnabled()) return;
  items_.clear();
  getDocumentTransWithDebounce(transactionKeyword_);
  emit transactionsChanged();
}

void DocumentController::pickSearchDate() { launch(pickAndFetchSearchDay()); }

// A picked day is fetched at once, that day only and without keyword.
ControllerTask<> DocumentController::pickAndFetchSearchDay() {
  auto picking = selectedCalendar(false);
  const std::optional<QDate> day = co_await picking;
  // Without a picked day nothing is fetched, and the list on the page stays as it is.
  if (!day) co_return;
  auto fetching = getDocumentTransactionList(*day, *day, QString());
  co_await fetching;
}

// Only collapsed bills are stored, so a bill whose key is absent is shown open. That is why an
// empty collapsedBills_, as init leaves it, means every bill is expanded.
void DocumentController::toggleBillExpanded(int day, int bill) {
  const QString key = billKey(day, bill);
  if (collapsedBills_.contains(key)) collapsedBills_.removeAll(key);
  else collapsedBills_.push_back(key);
  emit transactionsChanged();
}

// Rebuilds the whole page map from the fetched result on each call and changes nothing in the
// controller. The day, bill and line numbers put in the map are indexes into the fetched lists, so
// they still point at the right entry after bills of the other flow have been left out.
QVariantMap DocumentController::vatListView() const {
  const bool sale = isSaleFlow();
  const bool offline = s_.session.isOfflineModeEnabled();
  QVariantMap m;
  m[QStringLiteral("title")] = sale ? QStringLiteral("เลือกรายการ") : QStringLiteral("เลือกรายการ VAT ซื้อ");
  m[QStringLiteral("saleFlow")] = sale;
  m[QStringLiteral("loading")] = loadingTransaction_;
  m[QStringLiteral("showDayWindows")] = !sale && !offline;
  m[QStringLiteral("refreshEnabled")] = !offline;
  m[QStringLiteral("selectedDay")] = selectedDay_;
  m[QStringLiteral("keyword")] = transactionKeyword_;
  m[QStringLiteral("searchDate")] = searchDateText_;

  QVariantList days;
  if (documentVatList_.data && documentVatList_.data->content) {
    const auto& content = *documentVatList_.data->content;
    for (int d = 0; d < content.size(); ++d) {
      const VatListContent& day = content[d];
      QVariantList bills;
      const auto list = day.weighingResponseList.value_or(QList<WeighingResponseList>{});
      for (int b = 0; b < list.size(); ++b) {
        const WeighingResponseList& bill = list[b];
        const bool sell = bill.type.value_or(QString()) == QLatin1String("SELL");
        // Only SELL bills belong to the sale flow. A bill of any other type, or with none, is
        // shown in the purchase flow. Skipping with continue leaves b counting, so the next bills
        // keep their fetched positions.
        if (sell != sale) continue;
        QVariantList lines;
        const auto items = bill.weighingItemResponseList.value_or(QList<WeighingItemResponseList>{});
        for (int l = 0; l < items.size(); ++l) {
          const WeighingItemResponseList& line = items[l];
          const QString unit = unitText(line.materialUnit);
          // Net weight is what came in, less what went out and the deduction. The absolute value
          // makes the sign of the outgoing weight irrelevant: 500 in, 120 or -120 out and 5
          // deducted both give 375.
          const double net = line.weighingIn.value_or(0) - std::abs(line.weighingOut.value_or(0)) - line.deductVolume;
          const bool checked = line.isActiveButton.value_or(false);
          lines.push_back(QVariantMap{
              {QStringLiteral("day"), d},
              {QStringLiteral("bill"), b},
              {QStringLiteral("line"), l},
              {QStringLiteral("name"), line.materialName.value_or(QStringLiteral("-"))},
              {QStringLiteral("image"), line.materialImage.value_or(QString())},
              {QStringLiteral("weight"), convertFormatPrice(net) + QLatin1Char(' ') + unit},
              {QStringLiteral("price"), QStringLiteral("@ %1 บาท/%2").arg(convertFormatPrice(line.price.value_or(0)), unit)},
              {QStringLiteral("checked"), checked},
              {QStringLiteral("enabled"), canCheckLine(bill, line)},
              {QStringLiteral("taxMark"), line.hasTaxDocument.value_or(false)},
          });
        }
        // The type is read again as text because the pill has three outcomes: BUY, SELL, and an
        // empty pill for a bill that is in the purchase flow only because it is not SELL.
        const QString type = bill.type.value_or(QString());
        bills.push_back(QVariantMap{
            {QStringLiteral("day"), d},
            {QStringLiteral("bill"), b},
            {QStringLiteral("code"), bill.code.value_or(QStringLiteral("-"))},
            {QStringLiteral("icon"), weighIcon(bill.weightType)},
            {QStringLiteral("pill"), type == QLatin1String("BUY") ? QStringLiteral("ซื้อ") : (sell ? QStringLiteral("ขาย") : QString())},
            {QStringLiteral("customer"), bill.customer ? bill.customer->name.value_or(QString()) : QString()},
            {QStringLiteral("expanded"), !collapsedBills_.contains(billKey(d, b))},
            {QStringLiteral("lines"), lines},
        });
      }
      // A day with no bill for this flow is left out entirely, so no date heading stands alone.
      // The remaining days still carry their original index d.
      if (bills.isEmpty()) continue;
      const QString date = day.date ? DateTimeUtil::convertDateToStringDate(*day.date) : QStringLiteral("-");
      days.push_back(QVariantMap{{QStringLiteral("title"), QStringLiteral("วันที่ ") + date}, {QStringLiteral("bills"), bills}});
    }
  }
  m[QStringLiteral("days")] = days;
  // During a fetch an empty list is not yet an answer, so the empty notice waits until loading has
  // ended.
  m[QStringLiteral("empty")] = days.isEmpty() && !loadingTransaction_;
  // The count is tested besides the amount so that checked lines adding up to 0 baht still bring
  // up the buttons.
  const bool anyChecked = checkedTotalAmount_ > 0 || checkedItemCount_ != 0;
  m[QStringLiteral("showPurchase")] = !sale && anyChecked;
  m[QStringLiteral("purchaseText")] = QStringLiteral("รับ VAT ซื้อ %1 บาท").arg(convertFormatPrice(checkedTotalAmount_));
  m[QStringLiteral("showSale")] = sale && anyChecked;
  // In the sale flow, skipping is offered as soon as loading is over, even with nothing checked;
  // while loading it needs a checked line.
  m[QStringLiteral("showSkip")] = sale && (anyChecked || !loadingTransaction_);
  return m;
}

}  // namespace vantora

namespace vantora {

// ---- the history lists ----

QVariantMap DocumentController::expenseHistoryView() const {
  QVariantList rows;
  for (const ExpenseHistoryData& d : expenseHistory_)
    rows.push_back(QVariantMap{{QStringLiteral("title"), displayText(documentTypeFromString(d.type))},
                               {QStringLiteral("number"), d.documentId},
                               {QStringLiteral("amount"), convertFormatPrice(d.payAmount.value) + QStringLiteral(" บาท")}});
  // The same rule as on the bill list: no rows counts as empty only when nothing is loading.
  return {{QStringLiteral("date"), documentDate_},
          {QStringLiteral("rows"), rows},
          {QStringLiteral("empty"), rows.isEmpty() && !loading()}};
}

// The amount shown here is the document's totalAmount, while vatNoteView shows payAmount; a
// missing one is written as 0.00.
QVariantMap DocumentController::vatHistoryView() const {
  QVariantList rows;
  for (const DocumentVatHistoryResultModel& d : vatHistory_)
    rows.push_back(QVariantMap{
        {QStringLiteral("title"), displayText(documentTypeFromString(d.type.value_or(QString())))},
        {QStringLiteral("number"), d.documentId.value_or(QString())},
        {QStringLiteral("amount"), convertFormatPrice(d.totalAmount ? d.totalAmount->value : 0) + QStringLiteral(" บาท")}});
  return {{QStringLiteral("date"), documentDate_},
          {QStringLiteral("rows"), rows},
          {QStringLiteral("empty"), rows.isEmpty() && !loading()}};
}

// Turns a saved expense into form lines. A line id seen before is skipped, so the first of several
// equal ids wins. keepIds and keepNotes decide whether the stored id and note come along;
// openExpenseHistory asks for neither.
std::vector<DocumentItem> DocumentController::expenseLines(const ExpenseHistoryData& document, bool keepIds, bool keepNotes) {
  std::vector<DocumentItem> lines;
  QList<qint64> seen;
  for (const ExpenseHistoryItem& line : document.expenseItem) {
    if (seen.contains(line.id)) continue;
    seen.push_back(line.id);
    DocumentItem::Calculated c;
    if (keepIds) c.id = line.id;
    c.name = line.name;
    c.quantity = line.amount.value;
    c.unitPrice = line.unitPriceByUser.value;
    c.vat = line.vatRate.value;
    c.expenseTypeId = line.costCategoryId.value_or(0);
    c.expenseProductId = line.productGroupId.value_or(0);
    c.isAsset = line.isAsset;
    c.expenseType = QString();
    c.expenseCategory = QString();
    c.description = keepNotes ? line.note : QString();
    // calculate() sets total to quantity x price, so the stored value has to be written after it.
    // With 3 x 10.70 and a stored 30.00, the line must end at 30.00 and not at 32.10.
    DocumentItem item = DocumentItem::calculate(c);
    item.total = line.value.value;  // the stored value, not quantity x price
    lines.push_back(item);
  }
  return lines;
}

// An index outside the list is ignored. The selection, type, lines and price type are all set and
// announced before the detail page is pushed, so it opens on the chosen document.
void DocumentController::openExpenseHistory(int index) {
  if (index < 0 || index >= expenseHistory_.size()) return;
  const ExpenseHistoryData& d = expenseHistory_[index];
  selectedExpenseHistory_ = d;
  documentType_ = documentTypeFromString(d.type);
  items_ = expenseLines(d, false, false);
  priceType_ = priceTypeToNumber(d.vatType);
  emit documentChanged();
  emit formChanged();
  s_.navigator.push(routes::kDocumentExpenseHistoryDetail);
}

void DocumentController::openVatHistory(int index) {
  if (index < 0 || index >= vatHistory_.size()) return;
  const DocumentVatHistoryResultModel& d = vatHistory_[index];
  selectedVatHistory_ = d;
  documentType_ = documentTypeFromString(d.type.value_or(QString()));
  // The lines are appended below, so those of the previously opened document must go first.
  vatHistoryItems_.clear();
  QList<qint64> seen;
  for (const VatDocumentItems& line : d.vatDocumentItems.value_or(QList<VatDocumentItems>{})) {
    // Only lines with an id can be recognised as repeats. Lines without one are all kept, since
    // nothing shows that two of them are the same.
    if (line.id) {
      if (seen.contains(*line.id)) continue;
      seen.push_back(*line.id);
    }
    vatHistoryItems_.push_back(VatHistoryItem::from(line));
  }
  priceType_ = priceTypeToNumber(d.vatType.value_or(QString()));
  emit documentChanged();
  emit formChanged();
  s_.navigator.push(routes::kDocumentVatHistoryDetail);
}

// Puts the date back to now and empties only the list of the history being left, chosen by vat;
// the other list keeps its rows. The signals go out before the page is closed.
void DocumentController::leaveHistory(bool vat) {
  selectedDate_ = Clock::instance().now();
  if (vat) vatHistory_.clear();
  else expenseHistory_.clear();
  documentDate_ = todayText();
  emit documentChanged();
  emit historyChanged();
  s_.navigator.back();
}

}  // namespace vantora

namespace vantora {

// ---- the note page ----

QVariantMap DocumentController::vatNoteView() const {
  QVariantList rows;
  for (const DocumentVatHistoryResultModel& d : filteredVatSaleHistory_)
    rows.push_back(QVariantMap{
        {QStringLiteral("title"), displayText(documentTypeFromString(d.type.value_or(QString())))},
        {QStringLiteral("number"), d.documentId.value_or(QString())},
        {QStringLiteral("amount"), convertFormatPrice(d.payAmount ? d.payAmount->value : 0) + QStringLiteral(" บาท")}});
  return {{QStringLiteral("date"), documentDate_},
          {QStringLiteral("rows"), rows},
          {QStringLiteral("empty"), rows.isEmpty() && !loading()}};
}

// shortCode is taken by value so that the coroutine owns its text while it is suspended. The busy
// count is raised before the request and lowered right after it, before takeNumber handles the
// result.
ControllerTask<> DocumentController::getDocumentVatAdjNumber(QString shortCode) {
  setBusy(+1);
  auto asking = s_.documents.getDocumentVatAdjNumber(branch(), shortCode);
  const Result<DocumentNumberResultModel> number = co_await asking;
  setBusy(-1);
  takeNumber(number);
}

// The note is dated the day the page shows, and sent with that day.
void DocumentController::startNote(int index) {
  if (index < 0 || index >= filteredVatSaleHistory_.size()) return;
  // Copied rather than referenced, because clearData and the assignments below change the
  // controller's state while e is still being read.
  const DocumentVatHistoryResultModel e = filteredVatSaleHistory_[index];
  clearData(true, false);
  skipTransaction_ = false;
  // Without a valid selected date the note falls back to the current day.
  const QDateTime day = selectedDate_.isValid() ? selectedDate_ : Clock::instance().now();
  documentDate_ = DateTimeUtil::convertDateToStringDate(day.date().toString(Qt::ISODate));
  // The number is asked for without holding up the rest: the lines are filled in below, and the
  // answer reaches the form through takeNumber.
  launch(getDocumentVatAdjNumber(shortCode()));
  const bool debit = documentType_ == DocumentType::debitNoteTax;
  for (const VatDocumentItems& line : e.vatDocumentItems.value_or(QList<VatDocumentItems>{})) {
    // Every stored line is its own line: only the same source line is skipped.
    const bool taken = line.id && std::any_of(items_.begin(), items_.end(), [&](const DocumentItem& d) {
                         // The source line's id is the only thing compared, so two lines with
                         // equal name and price both stay. A line without an id is never treated
                         // as taken.
                         return d.weighingTransactionItemId == line.id;
                       });
    if (taken) continue;
    DocumentItem::Calculated c;
    c.name = line.name.value_or(QStringLiteral("-"));
    c.description = line.note.value_or(QString());
    c.expenseCategory = QString();
    c.expenseType = QString();
    c.expenseTypeId = 0;
    c.expenseProductId = 0;
    c.isAsset = false;
    c.weighingTransactionItemId = line.id;
    // A debit note starts each line at 0 x 0, to be filled in by the user. Other notes start from
    // the source figures: 10 at 25 gives a line total of 250 through calculate().
    c.quantity = debit ? 0 : (line.amount ? line.amount->value : 0);
    c.unitPrice = debit ? 0 : (line.price ? line.price->value : 0);
    c.vat = line.vatRate ? line.vatRate->value : 0;
    items_.push_back(DocumentItem::calculate(c));
  }
  // A missing VAT type is taken as VAT included. It has to be tested here, because
  // priceTypeToNumber would turn an empty text into NO_VAT.
  priceType_ = e.vatType ? priceTypeToNumber(*e.vatType) : price_type::kIncludedVat;
  // For a received document the note refers to documentRef, otherwise to documentId; "-" stands in
  // when the chosen one is missing.
  const std::optional<QString> reference = e.isReceive.value_or(false) ? e.documentRef : e.documentId;
  refDocument_ = reference.value_or(QStringLiteral("-"));
  refTotalBeforeVat_ = e.totalValueBeforeVat ? e.totalValueBeforeVat->value : 0;
  refVatDocumentId_ = e.id.value_or(0);
  selectedCustomerId_ = e.customerId;
  customerName_ = e.customerName.value_or(QStringLiteral("-"));
  emit documentChanged();
  formTouched();
  launch(navigateToManagePageFromVatList());
}

// Drops the list the note page was showing and sets the date text to today before going back.
void DocumentController::leaveNotePage() {
  filteredVatSaleHistory_.clear();
  documentDate_ = todayText();
  emit documentChanged();
  emit historyChanged();
  s_.navigator.back();
}

}  // namespace vantora
