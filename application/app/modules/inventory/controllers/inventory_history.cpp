// The stock controller's history: today or every loaded day, the search by OUT or IN code, and the stock
// card of an entry built from the history record.
#include "app/modules/inventory/controllers/inventory_controller.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/shared/utils/date_time_util.h"

#include <QDateTime>
#include <QTimeZone>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A missing bill and a bill without a product list both give an empty list, so callers may pass
// either side of a transaction unchecked. A product without a name or image still gets a row, with
// empty strings in place of the missing values.
QVariantList productRows(const std::optional<OutTransaction>& bill) {
  QVariantList rows;
  if (!bill || !bill->products) return rows;
  for (const Products& p : *bill->products)
    rows.push_back(QVariantMap{{QStringLiteral("name"), p.productName.value_or(QString())},
                               {QStringLiteral("image"), p.productImage.value_or(QString())}});
  return rows;
}

// A missing bill and a bill without a code both read as an empty string, so the search can test
// both sides of a transaction without checking which one exists.
QString codeOf(const std::optional<OutTransaction>& bill) { return bill ? bill->code.value_or(QString()) : QString(); }

// Rebuilds a report from the history record alone, without a request. The bill's type fills both
// type fields, and the passed day replaces any time of the bill itself.
Report stockReport(const OutTransaction& bill, qint64 dayMs, bool withComment) {
  Report r;
  r.id = bill.id;
  r.code = bill.code;
  r.date = std::make_shared<const Json>(dayMs);
  r.reportType = bill.type;
  r.weighingType = bill.type;
  if (withComment) r.comment = bill.comment;
  r.success = true;
  // Without products the weighing list stays unset instead of becoming an empty list.
  if (bill.products && !bill.products->isEmpty()) {
    r.weighing = std::make_shared<WeighingList>();
    for (const Products& p : *bill.products) {
      auto line = std::make_shared<Weighing>();
      line->materialName = p.productName;
      line->weight = p.weight;
      line->weighingIn = p.weight;
      r.weighing->append(line);
    }
  }
  return r;
}

}  // namespace

// Drops the shown list together with both source lists, so a later search cannot bring old days
// back. It emits no historyChanged, so telling the view is left to the caller.
void InventoryController::_clearHistory() {
  inventoryHistoryList_ = {};
  inventoryHistory30Days_ = {};
  inventoryHistoryToday_ = {};
}

// Days and entries keep the order and positions of inventoryHistoryList_ with none skipped,
// because openHistoryEntry takes those same positions back as indices. Leaving a row out here
// would open the wrong card.
QVariantList InventoryController::historyDays() const {
  QVariantList days;
  for (const InventoryHistoryResultModel& day : inventoryHistoryList_) {
    QVariantList entries;
    for (const Transactions& t : day.transactions.value_or(QList<Transactions>{}))
      entries.push_back(QVariantMap{{QStringLiteral("outCode"), codeOf(t.outTransaction)},
                                    {QStringLiteral("inCode"), codeOf(t.inTransaction)},
                                    {QStringLiteral("transform"), t.inTransaction.has_value()},
                                    {QStringLiteral("outProducts"), productRows(t.outTransaction)},
                                    {QStringLiteral("inProducts"), productRows(t.inTransaction)}});
    days.push_back(QVariantMap{{QStringLiteral("date"), QStringLiteral("วันที่ ") + DateTimeUtil::convertDateToStringDate(day.date)},
                               {QStringLiteral("entries"), entries}});
  }
  return days;
}

// A search without a hit leaves the list itself empty, while each day a search keeps carries a
// transactions list, so testing the first day is enough after a search.
bool InventoryController::historyEmpty() const {
  return inventoryHistoryList_.isEmpty() || !inventoryHistoryList_.front().transactions.has_value();
}

void InventoryController::setHistorySearch(const QString& text) {
  if (!assign(historySearch_, text)) return;
  searchHistoryByCode();
}

// Derives today's list from the loaded days by comparing ISO date text with the app clock, so
// inventoryHistory30Days_ must be filled first. It shows the result without applying
// historySearch_.
void InventoryController::filterToday() {
  const QString today = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd"));
  inventoryHistoryToday_.clear();
  for (const InventoryHistoryResultModel& day : inventoryHistory30Days_)
    if (day.date == today) inventoryHistoryToday_.append(day);
  inventoryHistoryList_ = inventoryHistoryToday_;
  emit historyChanged();
}

void InventoryController::searchHistoryByCode() {
  const QString query = historySearch_.trimmed().toLower();
  // Searches the full list of the current mode and not the shown one, so deleting a letter from
  // the query brings back entries that the longer query had hidden.
  const QList<InventoryHistoryResultModel>& source = isShow30Days_ ? inventoryHistory30Days_ : inventoryHistoryToday_;
  if (query.isEmpty()) {
    inventoryHistoryList_ = source;
    emit historyChanged();
    return;
  }
  // An entry stays when either of its codes contains the query, whatever the case. For a day with
  // the codes A12 and B7, the query "a1" keeps only A12; the query "c" drops the whole day,
  // leaving no empty date heading.
  QList<InventoryHistoryResultModel> found;
  for (const InventoryHistoryResultModel& day : source) {
    QList<Transactions> matching;
    for (const Transactions& t : day.transactions.value_or(QList<Transactions>{}))
      if (codeOf(t.outTransaction).toLower().contains(query) || codeOf(t.inTransaction).toLower().contains(query)) matching.append(t);
    if (!matching.isEmpty()) found.append(InventoryHistoryResultModel{day.date, matching});
  }
  inventoryHistoryList_ = std::move(found);
  emit historyChanged();
}

// The flag is set before filtering so that later searches read today's list, and the search text
// is cleared because filterToday ignores it.
void InventoryController::showHistoryToday() {
  isShow30Days_ = false;
  historySearch_.clear();
  filterToday();
}

void InventoryController::showHistory30Days() {
  isShow30Days_ = true;
  historySearch_.clear();
  inventoryHistoryList_ = inventoryHistory30Days_;
  emit historyChanged();
}

void InventoryController::refreshHistory() { launch(refreshHistoryAfterPause()); }

// The load is launched and not awaited, so this task ends after the one-second pause while the
// load runs on.
ControllerTask<> InventoryController::refreshHistoryAfterPause() {
  co_await sleepFor(1000);
  launch(getInventoryHistory());
}

// The indices refer to the list as shown, after any search. Indices outside it are ignored, which
// covers a tap that arrives after the list has shrunk.
void InventoryController::openHistoryEntry(int day, int entry) {
  if (day < 0 || day >= inventoryHistoryList_.size()) return;
  const InventoryHistoryResultModel& group = inventoryHistoryList_[day];
  const QList<Transactions> entries = group.transactions.value_or(QList<Transactions>{});
  if (entry < 0 || entry >= entries.size()) return;
  // The day's local midnight dates every card of the day; a day without a readable date opens nothing.
  const QDate date = QDate::fromString(group.date.value_or(QString()), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return;
  const qint64 dayMs = date.startOfDay().toMSecsSinceEpoch();
  const Transactions& t = entries[entry];
  ReportCreateResponse out;
  ReportCreateResponse in;
  // Only the OUT side carries the comment. A side missing from the transaction keeps a default
  // response without a report.
  if (t.outTransaction) out.report = stockReport(*t.outTransaction, dayMs, true);
  if (t.inTransaction) in.report = stockReport(*t.inTransaction, dayMs, false);
  // The responses are set before the push, so the bill screen opens on this entry's data.
  setInventoryResponses(std::move(out), std::move(in));
  s_.navigator.push(routes::kInventoryOutBill);
}

}  // namespace vantora
