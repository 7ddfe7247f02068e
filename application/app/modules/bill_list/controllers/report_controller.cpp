/*
 * Drives the bill list: it loads bills, turns them into rows and answers taps, searches, mode
 * changes, payments and merged prints. A load first tries the offline queue and asks the server
 * page by page only when that gives nothing. Both ways end in rebuild(), which fills the rows
 * together with the bills behind them; a row keeps the index of its bill, and taps find the bill
 * through it. Bills handed to other screens are copies, since a reload replaces the shown ones.
 * Returning from the detail screen reloads from the first page.
 */
#include "app/modules/bill_list/controllers/report_controller.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/core/money.h"
#include "app/core/route_names.h"
#include "app/modules/report/models/merging_bill_arguments.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/utils/date_format.h"
#include "app/shared/utils/receipt_items.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

const QString kImages = QStringLiteral("qrc:/Vantora/assets/images/");

// A missing name counts as ONE_TIME, but a name the parser does not know counts as IN_OUT.
ReportWeighType weighTypeOf(const std::optional<QString>& name) {
  if (!name) return ReportWeighType::ONE_TIME;
  return parseReportWeighType(*name).value_or(ReportWeighType::IN_OUT);
}

QString onlineIcon(const Report& bill) {
  switch (weighTypeOf(bill.weighingType)) {
    case ReportWeighType::ONE_TIME: return kImages + QStringLiteral("weighing_icon.svg");
    case ReportWeighType::MANUAL: return kImages + QStringLiteral("home_manual_icon.svg");
    default: return kImages + QStringLiteral("weigh_inout_icon.svg");
  }
}

// A name that is neither of the two gets the one-time icon, whereas onlineIcon() shows an unknown
// name as in-out.
QString offlineIcon(const QString& weightType) {
  if (weightType == QStringLiteral("IN_OUT")) return kImages + QStringLiteral("weigh_inout_icon.svg");
  if (weightType == QStringLiteral("MANUAL")) return kImages + QStringLiteral("home_manual_icon.svg");
  return kImages + QStringLiteral("weighing_icon.svg");
}

QString timeOf(const std::optional<QDateTime>& when) {
  return when ? when->toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

// One pending line is enough to mark the whole bill as waiting.
bool hasPendingQc(const Report& bill) {
  if (!bill.weighing) return false;
  return std::any_of(bill.weighing->begin(), bill.weighing->end(),
                     [](const auto& l) { return l && l->qcStatus == QStringLiteral("PENDING"); });
}

// Pending wins, so a bill is never both waiting and done. Lines without a status or with
// NOT_REQUIRED do not count: a bill holding just those is neither.
bool hasFinishedQc(const Report& bill) {
  if (!bill.weighing || hasPendingQc(bill)) return false;
  return std::any_of(bill.weighing->begin(), bill.weighing->end(), [](const auto& l) {
    return l && l->qcStatus && *l->qcStatus != QStringLiteral("NOT_REQUIRED");
  });
}

// In 1200, out 400 and a deduction of 20 give 780. A missing weighing counts as 0, so the result
// can be negative.
double offlineNet(const ItemOfOfflineWeighingTransactionListItem& line) {
  return line.weighingIn().value_or(0) - line.weighingOut().value_or(0) - line.deductVolume();
}

// A copy of the bill whose lines and their deductions are its own, so that the detail edits the copy only.
Report detachedCopy(const Report& bill) {
  Report copy = bill.copyWith();
  if (bill.weighing) {
    auto lines = std::make_shared<WeighingList>();
    for (const auto& line : *bill.weighing) {
      // Null lines are dropped, so a line's position in the copy can differ from its position in
      // the bill.
      if (!line) continue;
      auto own = std::make_shared<Weighing>(*line);
      lines->append(own);
    }
    copy.weighing = lines;
  }
  return copy;
}

}  // namespace

ReportController::ReportController(ReportControllerServices services, QVariant arguments, QObject* parent)
    : Controller(parent), s_(std::move(services)), arguments_(std::move(arguments)) {
  offline_ = std::make_unique<OfflineModeReportingMixin>(OfflineModeReportingMixin::Dependencies{
      *s_.offlineService, s_.dialogs, [&main = s_.main] { return &main; }, s_.currentStore, s_.connectivity});
  // Changes in the queue redraw the list only while the queue is what it shows; an online list is
  // left alone.
  connect(offline_.get(), &OfflineModeReportingMixin::offlineWeighingTransactionGroupsChanged, this, [this] {
    if (showingOffline_) rebuild();
  });
  connect(offline_.get(), &OfflineModeReportingMixin::offlineUploadingStatusesChanged, this, [this] {
    if (showingOffline_) rebuild();
  });
  // Selecting bills does not rebuild the rows: isRowSelected() and isRowAvailable() read the
  // merging state when asked.
  connect(&merging_, &MergingBills::changed, this, &ReportController::buttonsChanged);
}

ReportController::~ReportController() = default;

QString ReportController::language() const {
  return s_.languageCode ? s_.languageCode() : LocalizationService::currentLanguageCode();
}

bool ReportController::isOfflineModeEnabled() const { return offline_->isOfflineModeEnabled(); }
bool ReportController::cloudButtonVisible() const {
  return isOfflineModeEnabled() && !offline_->offlineWeighingTransactionGroups().empty();
}
bool ReportController::emptyVisible() const {
  if (isLoading_) return false;
  return showingOffline_ ? offline_->offlineWeighingTransactionGroups().empty() : reportGroups_.isEmpty();
}
bool ReportController::landscape() const { return s_.main.isLandscapeImageEnabled(); }
bool ReportController::isPaymentFeatureEnabled() const { return s_.main.isPaymentFeatureEnabled(); }
// Without a source for the setting, offline amounts are cut to whole numbers.
bool ReportController::isRoundOff() const { return s_.roundedTotal ? s_.roundedTotal() : true; }

// ---- start and close

void ReportController::onInit() {
  startTitle(false);
  if (arguments_.typeId() == QMetaType::QVariantMap) {
    const QString text = arguments_.toMap().value(QStringLiteral("searchText")).toString();
    // Stores the text before the first load below, which therefore already searches for it. The
    // edit also starts the pause timer, so a second load follows.
    if (!text.isEmpty()) searchFieldEdited(text);
  }
  launch(fetchData());
}

// Drops a search still waiting for its pause, so that it does not start a load after the close.
void ReportController::onClose() {
  searchDebounce_.reset();
}

void ReportController::startTitle(bool twoBlanks) {
  const AppLocalizations& l = LocalizationService::local();
  const auto branch = s_.main.currentBranch();
  // Without a branch or a branch name the title simply ends in the blanks.
  const QString name = branch && branch->name ? *branch->name : QString();
  title_ = l.txtReportTitle() + QLatin1Char(' ') + l.txtReportBranch() +
           (twoBlanks ? QStringLiteral("  ") : QStringLiteral(" ")) + name;
  emit titleChanged();
}

void ReportController::setLoading(bool value) {
  if (isLoading_ == value) return;
  isLoading_ = value;
  emit loadingChanged();
  // emptyVisible() depends on the loading flag, so the list's state changes together with it.
  emit listChanged();
}

void ReportController::setNextPageLoading(bool value) {
  if (isNextPageLoading_ == value) return;
  isNextPageLoading_ = value;
  emit loadingChanged();
}

// ---- loading

ControllerTask<> ReportController::fetchData() {
  setLoading(true);
  // Restarts paging; _fetchData() takes the number and raises it, so this load asks for page 0 and
  // the next one for page 1.
  pageCounter_ = 0;
  // The selection belongs to the list that is about to be replaced.
  merging_._clearMergingBillsSelection();
  try {
    co_await _fetchData(false);
  } catch (...) {
    // Without this a failed load would leave the loading state on; the error still goes on to the
    // caller.
    setLoading(false);
    throw;
  }
  setLoading(false);
}

ControllerTask<> ReportController::_fetchData(bool append) {
  // When the offline queue takes over, the server is not asked, and the request to append has no
  // meaning: the rows are rebuilt from the whole queue.
  const bool preloaded = co_await offline_->_preloadWeighingTransactionListForOfflineMode();
  if (preloaded) {
    showingOffline_ = true;
    rebuild();
    co_return;
  }
  showingOffline_ = false;
  // Remembered before the wait, because the user can switch the mode while the request is under
  // way.
  const bool askedIn7Days = is7Days_;
  const QString keyword = is7Days_ ? searchText7Days_ : searchText_;
  const bool flag = is7Days_ || isWeighing_;
  // The in-progress list asks for page 0 each time and leaves the counter alone.
  const qint64 page = isWeighing_ ? 0 : pageCounter_++;
  const qint64 branchId = s_.main.currentBranchId().value_or(-1);
  // The session dialog is shown beside the load, which goes on to its empty page.
  IDialogs* dialogs = &s_.dialogs;
  auto onUnauthorized = [dialogs]() -> QCoro::Task<> {
    vantora::launch(MessageUtil::showSessionExpireNeedLoginDialog(*dialogs), "ReportController");
    co_return;
  };
  auto asking = s_.weighing.getAllWeighingTransaction(keyword, branchId, flag, std::move(onUnauthorized), page);
  ReportSearchResponse answer = co_await std::move(asking);
  // The answer belongs to the mode that was left, so it must not replace or extend the list of the
  // current one.
  if (is7Days_ != askedIn7Days) co_return;
  QList<ReportSearchResponse::Day> days = answer.days.value_or(QList<ReportSearchResponse::Day>{});
  // A fresh load may bring changed bills under known ids, so their rows are built anew. When a
  // page is appended, the rows already built are reused.
  if (!append) onlineRowCache_.clear();
  reportGroups_ = append ? _getAddedReports(std::move(reportGroups_), days) : std::move(days);
  rebuild();
  // Started without waiting: the rows are already in place, and the check can only add a dialog
  // over them.
  launch(checkConnectivity());
}

ControllerTask<> ReportController::checkConnectivity() {
  auto checking = s_.connectivity ? s_.connectivity() : ConnectivityUtil::check();
  const ConnectivityKind kind = co_await std::move(checking);
  if (kind != ConnectivityKind::None) co_return;
  // No connection at all: the offer to work offline, as after a call that got no answer.
  auto offering = showRefusal(s_.dialogs, s_.navigator, std::nullopt);
  // The missing status stands for a call that got no answer.
  co_await offering;
}

QList<ReportSearchResponse::Day> ReportController::_getAddedReports(QList<ReportSearchResponse::Day> present,
                                                                    const QList<ReportSearchResponse::Day>& page) {
  // Merges by date: with A under 2 May, a page holding B under 2 May and C under 1 May gives A, B
  // and then a new day with C. Repeated bills are kept here and dropped in rebuild().
  for (const auto& day : page) {
    auto it = std::find_if(present.begin(), present.end(), [&](const auto& d) { return d.date == day.date; });
    if (it == present.end()) {
      present.append(ReportSearchResponse::Day{day.date, {}});
      // Taken again after the append, which may move the elements and leave the old iterator
      // invalid.
      it = present.end() - 1;
    }
    it->reports.append(day.reports);
  }
  return present;
}

// ---- search, modes, paging

void ReportController::searchFieldEdited(const QString& text) {
  if (field_ != text) {
    field_ = text;
    emit searchFieldTextChanged();
  }
  // The 7-day mode keeps its own search text, so _fetchData() picks the keyword by the same flag.
  if (is7Days_)
    searchText7Days_ = text;
  else
    searchText_ = text;
  // Loading shows from the keystroke on, through the pause; the fetchData() that the timer starts
  // ends it.
  setLoading(true);
  // A newer keystroke cancels the waiting search; the last one of a burst reloads.
  searchDebounce_ = Clock::instance().startTimer(
      kSearchPauseMs,
      [this] {
        searchDebounce_.reset();
        launch(fetchData());
        offline_->setOfflineSearchText(field_);
      },
      this);
}

void ReportController::setStatus(bool is7Days, bool isWeighing) {
  // Choosing the current mode again must not reload the list or reset its title.
  if (is7Days == is7Days_ && isWeighing == isWeighing_) return;
  is7Days_ = is7Days;
  isWeighing_ = isWeighing;
  if (is7Days) {
    // The text in the field carries over into the mode being entered, so the load below searches
    // for what the user sees.
    searchText7Days_ = field_;
    startTitle(false);
  } else if (isWeighing) {
    title_ = LocalizationService::local().txtReportInProgress();
    emit titleChanged();
    // Both buttons that control merging are hidden in this mode, so the user could not leave
    // merging by them.
    merging_.switchOff();
  } else {
    searchText_ = field_;
    startTitle(true);
  }
  emit modeChanged();
  emit buttonsChanged();
  // The load below covers a search still waiting for its pause.
  searchDebounce_.reset();
  launch(fetchData());
}

void ReportController::listStopped(double distance) {
  // Only a stop less than 1 away, in either direction, asks for the next page.
  if (std::abs(distance) >= 1.0) return;
  // One page at a time; the offline queue is shown whole and has no further pages.
  if (nextPageLoad_ || showingOffline_) return;
  launch(nextPage());
}

ControllerTask<> ReportController::nextPage() {
  nextPageLoad_ = true;
  setNextPageLoading(true);
  try {
    co_await _fetchData(true);
  } catch (...) {
    // Cleared on failure too, or listStopped() would refuse each later page.
    nextPageLoad_ = false;
    setNextPageLoading(false);
    throw;
  }
  nextPageLoad_ = false;
  setNextPageLoading(false);
}

void ReportController::refresh() { launch(refreshAfterPause()); }

ControllerTask<> ReportController::refreshAfterPause() {
  // The pause comes before fetchData(), so the loading state starts after it.
  co_await sleepFor(kRefreshPauseMs);
  co_await fetchData();
}

// ---- rows

QString ReportController::dayHeader(const QString& day, const QString& languageCode) {
  // Only the date part is parsed: "2024-05-01T08:30:00" is read as 2024-05-01. A text that is no
  // date becomes the header unchanged.
  const QDate date = QDate::fromString(day.left(10), Qt::ISODate);
  if (!date.isValid()) return day;
  if (languageCode == QStringLiteral("th"))
    return QStringLiteral("วันที่ ") + formatBuddhistDate(date, u"d MMMM yyyy", languageCode);
  return formatBuddhistDate(date, u"MMMM d yyyy", languageCode);
}

// Sums KG lines only: 10.5 KG and a line of 3 in another unit give 10.5.
QString ReportController::billWeightText(const Report& bill) {
  double weight = 0;
  if (bill.weighing) {
    for (const auto& line : *bill.weighing)
      if (line && line->unit == QStringLiteral("KG")) weight += line->totalWeight.value_or(0);
  }
  return receiptGroupedTwo(weight);
}

QString ReportController::billAmountText(const Report& bill) {
  double amount = bill.totalPrice.value_or(0);
  // Cuts and does not round: 150.75 becomes 150. A bill without the flag keeps its decimals.
  if (bill.roundOff == true) amount = std::trunc(amount);
  return receiptGroupedTwo(amount);
}

QString ReportController::offlineWeightText(const OfflineWeighingTransactionListItem& bill) {
  double weight = 0;
  // Negative nets count here but not in offlineAmountText(): nets of 10 and -2 give a weight of 8,
  // while at a price of 5 the amount is 50.
  for (const auto& line : bill.weighing()) weight += offlineNet(line);
  return receiptGroupedTwo(weight);
}

QString ReportController::offlineAmountText(const OfflineWeighingTransactionListItem& bill, bool roundOff) {
  double amount = 0;
  for (const auto& line : bill.weighing()) {
    const double product = offlineNet(line) * line.price();
    if (product > 0) amount += product;
  }
  // Cut once on the sum, not per line: two lines of 10.6 give 21.2 and then 21, where cutting each
  // would give 20.
  if (roundOff) amount = std::trunc(amount);
  return receiptGroupedTwo(amount);
}

void ReportController::rebuild() {
  const AppLocalizations& l = LocalizationService::local();
  const QString kg = QLatin1Char(' ') + l.txtUnitShortKg();
  const QString baht = QLatin1Char(' ') + l.txtBaht();
  std::vector<ReportRow> rows;
  // Both lists are refilled in step with the rows, since a row's bill index points into one of
  // them.
  shownBills_.clear();
  shownOffline_.clear();
  if (showingOffline_) {
    const bool roundOff = isRoundOff();
    for (const auto& [day, bills] : offline_->offlineWeighingTransactionGroups()) {
      ReportRow header;
      header.header = true;
      header.offline = true;
      header.headerText = dayHeader(day, QStringLiteral("th"));
      rows.push_back(std::move(header));
      for (const auto& bill : bills) {
        ReportRow row;
        row.offline = true;
        row.offlineId = bill.id();
        // The size before the push below is the index this bill will get. Headers take a row but
        // no index, so the first bill is in row 1 with index 0.
        row.bill = static_cast<int>(shownOffline_.size());
        row.icon = offlineIcon(bill.weightType());
        row.timeText = QDateTime::fromMSecsSinceEpoch(bill.createdAt()).toString(QStringLiteral("HH:mm"));
        row.sell = bill.type() == QStringLiteral("SELL");
        const QString name = offline_->getOfflineCustomerNameByItem(bill);
        row.customerName = name.isEmpty() ? QStringLiteral("ไม่ระบุลูกค้า") : name;
        row.uploadText = offline_->getOfflineUploadingStatus(bill);
        row.weightText = offlineWeightText(bill) + kg;
        row.amountText = offlineAmountText(bill, roundOff) + QStringLiteral(" บาท");
        for (std::size_t i = 0; i < bill.weighing().size(); ++i) row.images << kImages + QStringLiteral("default_placeholder.svg");
        shownOffline_.push_back(bill);
        rows.push_back(std::move(row));
      }
    }
  } else {
    const QString lang = language();
    // Cached rows hold the translated units, so a change of language makes them stale.
    if (lang != rowCacheLanguage_) {
      onlineRowCache_.clear();
      rowCacheLanguage_ = lang;
    }
    for (const auto& day : reportGroups_) {
      std::vector<const Report*> kept;
      for (const Report& bill : day.reports) {
        // The in-progress mode keeps bills whose success is false, the other modes those where it
        // is true. A bill without the flag is not shown in either.
        if (!bill.success || *bill.success == isWeighing_) continue;
        // Equal bills of a day are shown once. Repeats do occur: the in-progress list appends page
        // 0 again at each further load.
        if (std::any_of(kept.begin(), kept.end(), [&](const Report* k) { return *k == bill; })) continue;
        kept.push_back(&bill);
      }
      // A day whose bills were all filtered out gets no header.
      if (kept.empty()) continue;
      ReportRow header;
      header.header = true;
      header.headerText = dayHeader(day.date, lang);
      rows.push_back(std::move(header));
      for (const Report* bill : kept) {
        // Found by id alone, without comparing contents, so whatever changes a row's texts must
        // clear the cache first. Bills without an id are built each time.
        const auto cached = bill->id ? onlineRowCache_.find(*bill->id) : onlineRowCache_.end();
        if (cached != onlineRowCache_.end()) {
          ReportRow row = cached->second;
          // The cached index comes from an earlier rebuild and may now belong to another bill.
          row.bill = static_cast<int>(shownBills_.size());
          shownBills_.push_back(*bill);
          rows.push_back(std::move(row));
          continue;
        }
        ReportRow row;
        row.bill = static_cast<int>(shownBills_.size());
        row.icon = onlineIcon(*bill);
        row.timeText = timeOf(MergingBills::_convertReportDate(*bill));
        row.code = bill->code.value_or(QString());
        row.customerName = bill->customer && bill->customer->name ? *bill->customer->name : QString();
        row.member = bill->customer && bill->customer->appUserId.has_value();
        row.weightText = billWeightText(*bill) + kg;
        row.amountText = billAmountText(*bill) + baht;
        row.sell = bill->reportType == QStringLiteral("SELL");
        row.paid = bill->paymentTypeId.has_value();
        row.qcWaiting = hasPendingQc(*bill);
        row.qcDone = hasFinishedQc(*bill);
        // A line that is null or has no image still adds an empty entry, so the images match the
        // lines in number and order.
        if (bill->weighing)
          for (const auto& line : *bill->weighing) row.images << (line ? line->materialImage.value_or(QString()) : QString());
        if (bill->id) onlineRowCache_.emplace(*bill->id, row);
        shownBills_.push_back(*bill);
        rows.push_back(std::move(row));
      }
    }
  }
  rows_.setValues(std::move(rows));
  emit listChanged();
  emit buttonsChanged();
}

// Returns null for a header, an offline row or a row out of range. The pointer holds only until
// the next rebuild(), which clears the list it points into.
const Report* ReportController::billOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.values().size())) return nullptr;
  const ReportRow& r = rows_.at(row);
  if (r.header || r.offline || r.bill < 0 || r.bill >= static_cast<int>(shownBills_.size())) return nullptr;
  return &shownBills_[static_cast<std::size_t>(r.bill)];
}

// ---- taps

void ReportController::openRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.values().size())) return;
  const ReportRow& r = rows_.at(row);
  if (r.header) return;
  if (r.offline) {
    if (r.bill < 0 || r.bill >= static_cast<int>(shownOffline_.size())) return;
    const auto& queued = shownOffline_[static_cast<std::size_t>(r.bill)];
    const auto bill = offline_->getOfflineReportData(queued);
    if (!bill) return;
    QVariantMap extra{{QStringLiteral("offlineDisplayCustomerName"), r.customerName}};
    // Set before the detail opens, from the queued bill's own type.
    s_.main.setWeighingType(weighTypeOf(queued.weightType()));
    launch(openBill(detachedCopy(*bill), false, std::move(extra)));
    return;
  }
  const Report* bill = billOfRow(row);
  if (!bill) return;
  // While merging, a tap selects or deselects and never opens the detail; a bill that cannot join
  // the selection ignores it.
  if (merging_.isMergingBillsModeEnabled()) {
    if (merging_.isMergingBillAvailable(*bill)) merging_.toggleMergingBill(*bill);
    return;
  }
  s_.main.setWeighingType(weighTypeOf(bill->weighingType));
  // The copy also outlives a rebuild that happens while the detail is open. Only online bills get
  // the leave to edit the customer.
  launch(openBill(detachedCopy(*bill), false, QVariantMap{{QStringLiteral("canEditCustomer"), true}}));
}

ControllerTask<> ReportController::openBill(Report bill, bool, QVariantMap extra) {
  const ReportWeighType type = weighTypeOf(bill.weighingType);
  QVariantMap arguments = std::move(extra);
  // Written after the caller's extras, so these three keys win over entries of the same name.
  arguments[QStringLiteral("report")] = QVariant::fromValue(bill);
  // In-out bills need a car number, and so do those of an unknown type, because weighTypeOf()
  // reads them as in-out.
  arguments[QStringLiteral("isCarNumberRequire")] = !(type == ReportWeighType::ONE_TIME || type == ReportWeighType::MANUAL);
  arguments[QStringLiteral("autoPrint")] = false;
  auto opening = s_.navigator.toNamed(routes::kWeighingDetail, arguments);
  co_await std::move(opening);
  // Runs once the detail has closed, whatever it returned, so that edits made there reach the
  // list.
  co_await fetchData();
}

bool ReportController::isRowAvailable(int row) const {
  const Report* bill = billOfRow(row);
  return bill && merging_.isMergingBillAvailable(*bill);
}

bool ReportController::isRowSelected(int row) const {
  const Report* bill = billOfRow(row);
  return bill && merging_.isMergingBillSelected(*bill);
}

// ---- merging

bool ReportController::payButtonVisible() const {
  // Stays visible in payment mode, where it turns into the cancel button, and gives way while a
  // merged print is being selected.
  return isPaymentFeatureEnabled() && !isWeighing_ && !merging_.isMergedPrintMode();
}
bool ReportController::mergePrintButtonVisible() const {
  // The mirror of the pay button: hidden during a payment selection, and also whenever offline
  // mode is enabled.
  return !isOfflineModeEnabled() && !isWeighing_ &&
         (!merging_.isMergingBillsModeEnabled() || merging_.isMergedPrintMode());
}
QString ReportController::payButtonText() const {
  const AppLocalizations& l = LocalizationService::local();
  return merging_.isMergingBillsModeEnabled() ? l.txtCancel() : l.txtReportMakePayment();
}
QString ReportController::mergePrintButtonText() const {
  const AppLocalizations& l = LocalizationService::local();
  return merging_.isMergedPrintMode() ? l.txtCancel() : l.txtReportMergePrint();
}
bool ReportController::bottomButtonVisible() const {
  return merging_.isMergingBillsModeEnabled() && merging_.hasAnySelectedMergingBill();
}
QString ReportController::bottomButtonText() const {
  const AppLocalizations& l = LocalizationService::local();
  // A print selection that cannot be submitted yet turns the label into a prompt to select two.
  if (merging_.isMergedPrintMode())
    return merging_.canSubmitMergingBills() ? l.txtReportPrintAsOne() : l.txtReportSelectTwo();
  const double sum = merging_.totalPriceSum();
  // A sum of 0 shows the plain label without an amount.
  if (sum == 0) return l.txtReportPay();
  return l.txtReportPay() + QLatin1Char(' ') + receiptGroupedTwo(sum) + QLatin1Char(' ') + l.txtBaht();
}

void ReportController::togglePaymentMode() { merging_.toggleMergingBillsMode(MergingBillsPurpose::payment); }
void ReportController::togglePrintMode() { merging_.toggleMergingBillsMode(MergingBillsPurpose::print); }

void ReportController::submitMerging() {
  // Checked again at the tap, since the button is also visible with a selection too small to
  // submit.
  if (!bottomButtonVisible() || !merging_.canSubmitMergingBills()) return;
  if (merging_.isMergedPrintMode())
    launch(printMerged(merging_.selectedMergingBills()));
  else
    launch(pay(merging_.selectedMergingBills()));
}

ControllerTask<> ReportController::pay(QList<Report> bills) {
  MergingBillArguments arguments;
  arguments.selectedReports = std::move(bills);
  auto opening = s_.navigator.toNamed(routes::kReportMergingPayment, arguments.toVariant());
  const QVariant answer = co_await std::move(opening);
  // Only the answer "refresh" reloads, which also clears the selection; after another answer both
  // the list and the selection stay.
  if (answer.toString() == QStringLiteral("refresh")) co_await fetchData();
}

ControllerTask<> ReportController::printMerged(QList<Report> bills) {
  const QVariantMap arguments{{QStringLiteral("mode"), QStringLiteral("summary")},
                              {QStringLiteral("mergingBillMode"), true},
                              {QStringLiteral("mergingBillReportList"), QVariant::fromValue(bills)},
                              {QStringLiteral("mergingBillPrintingMode"), QStringLiteral("MERGED")},
                              {QStringLiteral("mergedPrintWithoutPayment"), true}};
  auto opening = s_.navigator.toNamed(routes::kWeighingSummary, arguments);
  co_await std::move(opening);
  // Merging ends when the summary closes, whether or not anything was printed, and the list is not
  // reloaded.
  merging_.exitMergingBillsMode();
}

// ---- offline rows

void ReportController::removeOfflineRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.values().size())) return;
  const ReportRow& r = rows_.at(row);
  if (!r.offline || r.header || r.bill < 0 || r.bill >= static_cast<int>(shownOffline_.size())) return;
  // The task takes the bill by value, because a rebuild during the removal clears the list it came
  // from.
  launch(removeOffline(shownOffline_[static_cast<std::size_t>(r.bill)]));
}

ControllerTask<> ReportController::removeOffline(OfflineWeighingTransactionListItem bill) {
  co_await offline_->removeOfflineWeighingTransactions(std::move(bill));
}

void ReportController::synchronize() {
  if (!isOfflineModeEnabled()) return;
  // The callbacks may run after the controller is gone; the pointer then reads null and they do
  // nothing.
  QPointer<ReportController> self(this);
  launch(offline_->doCloudSynchronization(
      [] {}, [] {},
      [self](std::shared_ptr<SyncProgress> progress) {
        if (!self || !progress) return;
        QVariantMap arguments;
        // The arguments carry a bare pointer that does not keep the progress alive, so the shared
        // pointer travels beside them.
        arguments[QStringLiteral("progress")] = QVariant::fromValue(static_cast<QObject*>(progress.get()));
        arguments[QStringLiteral("landscape")] = self->landscape();
        // Everything is passed as a parameter, not captured: parameters live in the coroutine's
        // frame, while captures would die with this temporary lambda at the first suspension.
        auto showing = [](IDialogs* dialogs, QVariantMap args, std::shared_ptr<SyncProgress> keep) -> QCoro::Task<> {
          co_await dialogs->open(QStringLiteral("CloudSyncProgress"), args);
          // Holding this parameter keeps the progress object alive until the dialog has closed.
          Q_UNUSED(keep);
        }(&self->s_.dialogs, std::move(arguments), std::move(progress));
        vantora::launch(std::move(showing), "ReportController");
      },
      [self] {
        if (self) vantora::launch(self->offline_->showNoInternetDialog(), "ReportController");
      }));
}

}  // namespace vantora
