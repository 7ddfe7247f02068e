/*
 * Drives the list of vehicles waiting for their weigh-out. load() fills weighingInList_ from the
 * offline store when one is enabled, else from the server, and daySections() turns it into maps
 * for the cards; a card's day and row lead back to its bill through billAt(). Taps and swipes
 * launch coroutines: those that weigh go through openWeighing(), which sets the shop's weighing
 * types before the route opens, and a deletion passes the PIN and the confirmation first. The shop
 * session's next-page guard and deleting_ keep a second tap from starting the same thing twice.
 */
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_in_out/controllers/partials/offline_weighing_in_out.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/shared/utils/date_format.h"
#include "app/shared/utils/date_time_util.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <nlohmann/json.hpp>

#include <exception>

namespace vantora {

namespace {

QString trimmedUpper(const std::optional<QString>& text) { return text.value_or(QString()).trimmed().toUpper(); }

// Any non-blank result counts, whatever it says; without one the status must be COMPLETE after
// trimming and upper-casing, so " complete " passes too. mergeQcEntries falls back on such
// entries.
bool isFinished(const WeighingItemResponse& entry) {
  return !entry.qcResultStatus.value_or(QString()).trimmed().isEmpty() || trimmedUpper(entry.qcStatus) == "COMPLETE";
}

// A day's text as the server or the queue writes it ("yyyy-MM-dd", perhaps with a time after it).
QDate dayOf(const QString& text) {
  // "2024-05-01 13:20" is cut to "2024-05-01" and read as that day. The whole text is tried only
  // when its first ten characters are no date, and if that fails too the caller gets an invalid
  // date.
  QDate date = QDate::fromString(text.left(10), Qt::ISODate);
  if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate).date();
  return date;
}

QVariant dateValue(const Report& bill) {
  if (!bill.date || bill.date->is_null()) return {};
  if (bill.date->is_number_integer()) return QVariant::fromValue(bill.date->get<qint64>());
  if (bill.date->is_string()) return QString::fromStdString(bill.date->get<std::string>());
  return QVariant(0.5);  // a kind the time format does not read
}

// A card's "HH:mm", as DateTimeUtil writes it. A time in ms goes through the system zone read once for
// the whole list: a conversion through the C library's local time looks at the zone file again for every
// card, which was most of a rebuild's cost.
QString cardTimeOf(const Report& bill, const QTimeZone& zone, const QString& language) {
  // The quick path needs a time in whole ms, a valid zone and a language; all other cases go
  // through DateTimeUtil.
  if (zone.isValid() && !language.isEmpty() && bill.date && bill.date->is_number_integer())
    return formatBuddhistDate(QDateTime::fromMSecsSinceEpoch(bill.date->get<qint64>(), zone), u"HH:mm", language);
  return DateTimeUtil::convertTimeStampToStringTimeFormat(dateValue(bill), language);
}

}  // namespace

// Arguments of another type than a map are ignored. The search text is set directly, not through
// setSearchText, so it starts no timer and the first load in onInit already uses it. The shop's
// weighingChanged is passed on as shopChanged, which makes the three properties read from the shop
// update.
WeighingInOutController::WeighingInOutController(Services services, QVariant arguments, QObject* parent)
    : Controller(parent), services_(std::move(services)) {
  if (arguments.metaType() == QMetaType::fromType<QVariantMap>())
    searchText_ = arguments.toMap().value(QStringLiteral("searchText")).toString();
  connect(&services_.shop.changes(), &ShopChanges::weighingChanged, this, &WeighingInOutController::shopChanged);
}

WeighingInOutController::~WeighingInOutController() = default;

void WeighingInOutController::onInit() { launch(start()); }

void WeighingInOutController::onClose() {
  // From here load() returns before it reads anything, and dropping the timers cancels a search or
  // a pull still waiting.
  closed_ = true;
  searchTimer_.reset();
  refreshTimer_.reset();
}

ControllerTask<> WeighingInOutController::start() { co_await fetchData(); }

bool WeighingInOutController::isOfflineModeEnabled() const {
  return services_.shop.isOfflineModeEnabled();
}
bool WeighingInOutController::isOpeningNextPageDisabled() const {
  return services_.shop.isOpeningNextPageDisabled();
}
bool WeighingInOutController::landscapeLayout() const {
  return services_.shop.isLandscapeImageEnabled();
}

void WeighingInOutController::setLoading(bool value) {
  if (isLoading_ == value) return;
  isLoading_ = value;
  emit isLoadingChanged();
}

void WeighingInOutController::setSearchText(const QString& text) {
  // Writing the same text again must not restart the wait or cause another load.
  if (text == searchText_) return;
  searchText_ = text;
  emit searchTextChanged();
  // Assigning the new timer drops the one before it: changes at 0, 200 and 500 ms give a single
  // load at 1100 ms.
  searchTimer_ = Clock::instance().startTimer(kSearchDebounceMs, [this] { launch(fetchData()); }, this);
}

// A store that exists but is not enabled counts as none, so a non-null result is itself the test
// for working offline. The shared pointer keeps the store alive across the caller's awaits.
std::shared_ptr<IOfflineFunctionalitiesRepository> WeighingInOutController::enabledOfflineStore() const {
  auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
  return store && store->isEnabled() ? store : nullptr;
}

ControllerTask<> WeighingInOutController::fetchData() { co_await load(); }

ControllerTask<bool> WeighingInOutController::load() {
  if (closed_) co_return false;
  // Only the newest load may end the loading state. If load 1 finishes while load 2 runs, it finds
  // loadSerial_ at 2 and leaves isLoading_ on.
  const quint64 serial = ++loadSerial_;
  setLoading(true);
  bool loaded = false;
  // Stays without a value only when the server's answer failed, and then the shown list is kept;
  // an empty list, in contrast, replaces it.
  std::optional<QList<ReportSearchResponse::Day>> days;
  if (auto store = enabledOfflineStore()) {
    OfflineListOptions options;
    options.onlyIncompletedInOutTransactions = true;
    auto listing = store->listTransaction(options);
    const std::optional<OfflineTransactionsByDate> queued = co_await listing;
    // A listing without a value shows as an empty list and still counts as loaded.
    days = queued ? offlineWeighingInDays(*queued, services_.shop.customers(),
                                          searchText_)
                  : QList<ReportSearchResponse::Day>{};
    loaded = true;
  } else {
    // -1 is sent when the shop has no current branch.
    const qint64 branch = services_.shop.currentBranchId().value_or(-1);
    auto asking = services_.weighing.getAllWeighingIn(searchText_, branch);
    const Result<ReportSearchResponse> answer = co_await asking;
    if (answer) {
      days = answer.value().days.value_or(QList<ReportSearchResponse::Day>{});
      loaded = true;
    } else if (services_.recordFailure) {
      // Not this screen's to show: the list stays as it was and the crash log keeps the reason.
      services_.recordFailure(QStringLiteral("The pending weigh-ins did not load: ") + answer.message());
    }
  }
  // Overlapping loads: each sets what it read, so the last to finish holds.
  if (days) {
    weighingInList_ = std::move(*days);
    emit weighingInListChanged();
  }
  // Read again after a failed server load too, as it does not depend on the answer.
  weighingSummaryList_ = services_.summaryList ? services_.summaryList() : QVariantList{};
  emit weighingSummaryListChanged();
  if (serial == loadSerial_) setLoading(false);
  co_return loaded;
}

void WeighingInOutController::refresh() {
  // Another pull within the second replaces the timer, so the wait starts over and one load
  // follows.
  refreshTimer_ = Clock::instance().startTimer(kPullRefreshMs, [this] { launch(refreshAfterWait()); }, this);
}

ControllerTask<> WeighingInOutController::refreshAfterWait() {
  const bool loaded = co_await load();
  if (loaded) emit refreshed();
}

QList<Report> WeighingInOutController::pendingBills() const {
  QList<Report> bills;
  for (const auto& day : weighingInList_) bills << day.reports;
  return bills;
}

// Bills without a plate are skipped and repeated plates are kept, so positions here do not match
// those of pendingBills().
QStringList WeighingInOutController::pendingCarNumbers() const {
  QStringList numbers;
  for (const auto& day : weighingInList_)
    for (const Report& bill : day.reports)
      if (bill.carPlate && !bill.carPlate->isEmpty()) numbers << *bill.carPlate;
  return numbers;
}

// Sections and bills keep the order of weighingInList_ and none is left out, because billAt()
// looks a card's day and row up in that list. Skipping or sorting entries here would make a tap
// reach another bill.
QVariantList WeighingInOutController::daySections() const {
  const QString language = services_.languageCode ? services_.languageCode() : QStringLiteral("th");
  const bool offline = isOfflineModeEnabled();
  const QTimeZone zone = QTimeZone::systemTimeZone();
  QVariantList sections;
  sections.reserve(weighingInList_.size());
  for (const auto& day : weighingInList_) {
    // When the day's text cannot be read as a date, the text itself becomes the title.
    const QDate date = dayOf(day.date);
    // The group's own year: a day of last December stays in last year after New Year.
    QString title = date.isValid() ? formatBuddhistDate(date, u"d MMMM", language) + QLatin1Char(' ') +
                                         QString::number(buddhistYear(date.year()))
                                   : day.date;
    if (language == QLatin1String("th")) title.prepend(QStringLiteral("วันที่ "));
    QVariantList bills;
    bills.reserve(day.reports.size());
    for (const Report& bill : day.reports) {
      // A truck id makes the bill a truck's, but its number may still be missing; the car plate is
      // then shown instead.
      const bool truck = bill.truckId.has_value();
      // A line without a weigh-in image adds an empty text, so there is one entry for each
      // non-null line.
      QStringList photos;
      if (bill.weighing)
        for (const auto& item : *bill.weighing)
          if (item) photos << item->weighingInImage.value_or(QString());
      bills << QVariantMap{
          {QStringLiteral("id"), bill.id ? QVariant(*bill.id) : QVariant()},
          {QStringLiteral("isTruck"), truck},
          {QStringLiteral("time"), cardTimeOf(bill, zone, language)},
          {QStringLiteral("number"), truck && bill.truckNumber ? *bill.truckNumber : bill.carPlate.value_or(QString())},
          {QStringLiteral("customerName"), bill.customer ? bill.customer->name.value_or(QString()) : QString()},
          {QStringLiteral("isMember"), bill.customer && bill.customer->appUserId.has_value()},
          {QStringLiteral("photos"), photos},
          {QStringLiteral("isBuy"), bill.reportType.value_or(QString()) == QLatin1String("BUY")},
          {QStringLiteral("offline"), offline},
      };
    }
    sections << QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("bills"), bills}};
  }
  return sections;
}

void WeighingInOutController::mergeQcEntries(Report& bill, const QList<WeighingItemResponse>& entries) {
  if (!bill.weighing) return;
  for (auto& item : *bill.weighing) {
    if (!item) continue;
    const WeighingItemResponse* entry = nullptr;
    for (const auto& e : entries) {
      if (e.id && ((item->transactionItemId && *e.id == *item->transactionItemId) || (item->id && *e.id == *item->id))) {
        entry = &e;
        break;
      }
    }
    if (!entry)
      for (const auto& e : entries)
        if (isFinished(e)) {
          entry = &e;
          break;
        }
    if (!entry) continue;
    // These are overwritten even where the entry has no value, so older QC data does not linger on
    // the line. The image list is set to an empty one rather than null.
    item->qcStatus = entry->qcStatus;
    item->qcResultStatus = entry->qcResultStatus;
    item->qcComment = entry->qcComment;
    item->inspector = entry->inspector;
    item->qcImageUrls = std::make_shared<QList<QString>>(entry->qcImageUrls.value_or(QList<QString>{}));
    // Until the check is complete the line keeps the deduction it was weighed in with.
    if (trimmedUpper(entry->qcStatus) == "COMPLETE") {
      item->deductName = entry->deductName;
      item->deductVolume = entry->deductVolume;
    }
  }
}

ControllerTask<Report> WeighingInOutController::prepareOutReportArguments(Report bill) {
  Report copy = bill.copyWith();
  // Own line records: the merge below must not change the bill the list shows.
  if (bill.weighing) {
    auto lines = std::make_shared<WeighingList>();
    for (const auto& item : *bill.weighing) lines->append(item ? std::make_shared<Weighing>(*item) : item);
    copy.weighing = lines;
  }
  if (enabledOfflineStore()) co_return copy;
  const std::optional<qint64> branch = services_.shop.currentBranchId();
  if (!copy.code || copy.code->isEmpty() || !branch) co_return copy;
  std::optional<QcTransactionResponse> answer;
  // A failed Result and a thrown exception end the same way, with `answer` empty and the copy
  // returned unmerged.
  try {
    auto asking = services_.weighing.getQcStatusTransactionByCode(*branch, *copy.code);
    Result<QcTransactionResponse> read = co_await asking;
    if (read) answer = std::move(read).value();
  } catch (const std::exception&) {
    answer.reset();  // the weigh-out goes on without the QC results
  }
  if (answer && answer->data && answer->data->weighingItemResponseList &&
      !answer->data->weighingItemResponseList->isEmpty())
    mergeQcEntries(copy, *answer->data->weighingItemResponseList);
  co_return copy;
}

// The pointer leads into weighingInList_ and dangles once a load replaces the list, so take what
// is needed from it before any co_await. Indexes out of range give null, as a card may be tapped
// after the list has shrunk.
const Report* WeighingInOutController::billAt(int day, int row) const {
  if (day < 0 || day >= weighingInList_.size()) return nullptr;
  const auto& bills = weighingInList_[day].reports;
  return row >= 0 && row < bills.size() ? &bills[row] : nullptr;
}

void WeighingInOutController::setNoProductTypeAndWeighingType() {
  services_.shop.setStoredOneTimeType(0);
  services_.shop.setWeighingType(ReportWeighType::IN);
}

void WeighingInOutController::addInOutWeighing(bool landscape) { launch(startAddInOutWeighing(landscape)); }

ControllerTask<> WeighingInOutController::startAddInOutWeighing(bool landscape) {
  // In landscape both types are stored even when the guard then stops the opening; otherwise only
  // the one-time type is, and the weighing type waits until the guard has let the tap through.
  if (landscape) {
    setNoProductTypeAndWeighingType();
    if (isOpeningNextPageDisabled()) co_return;
  } else {
    services_.shop.setStoredOneTimeType(0);
    if (isOpeningNextPageDisabled()) co_return;
    services_.shop.setWeighingType(ReportWeighType::IN);
  }
  services_.shop.preventOpeningNextPage();
  QVariantMap arguments{{QStringLiteral("isDeductRequire"), true}};
  co_await openWeighing(ReportWeighType::IN, 0, std::move(arguments), true);
}

void WeighingInOutController::showWeighingCarDialog() { launch(chooseWeighingCar()); }

ControllerTask<> WeighingInOutController::chooseWeighingCar() {
  std::vector<DocumentButton> choices;
  // A label's position in carMenus becomes the index startCarWeighing switches on, so the labels
  // must keep the order of its cases.
  for (const QString& label : services_.carMenus) choices.push_back({label, QString()});
  auto asking = showTypeDialog(services_.dialogs, services_.typeDialogTitle, services_.typeDialogNote, choices);
  const std::optional<int> chosen = co_await asking;
  if (chosen) co_await startCarWeighing(*chosen);
}

ControllerTask<> WeighingInOutController::startCarWeighing(int index) {
  // The choices are not guarded: the dialog itself stands between two taps.
  switch (index) {
    case 0: {
      QVariantMap arguments{{QStringLiteral("isDeductRequire"), true}};
      co_await openWeighing(ReportWeighType::IN_OUT_ONLY, 1, std::move(arguments), true);
      break;
    }
    case 1: {
      QVariantMap arguments{{QStringLiteral("isDeductRequire"), false}};
      co_await openWeighing(ReportWeighType::IN, 2, std::move(arguments), true);
      break;
    }
    case 2: {
      QVariantMap arguments{{QStringLiteral("isDeductRequire"), false}};
      co_await openWeighing(ReportWeighType::IN, 3, std::move(arguments), true);
      break;
    }
    default:
      break;
  }
}

void WeighingInOutController::weighOut(int day, int row) { launch(startWeighOut(day, row)); }

ControllerTask<> WeighingInOutController::startWeighOut(int day, int row) {
  if (isOpeningNextPageDisabled()) co_return;
  const Report* listed = billAt(day, row);
  if (!listed) co_return;
  // Raised before the QC lookup, so a second tap during that wait stops at the check above.
  services_.shop.preventOpeningNextPage();
  // The bill is copied into the by-value parameter as the call is made, before anything can
  // suspend, so a load that replaces the list meanwhile does no harm.
  const Report bill = co_await prepareOutReportArguments(*listed);
  QVariantMap arguments{{QStringLiteral("report"), QVariant::fromValue(bill)}};
  co_await openWeighing(ReportWeighType::OUT, 0, std::move(arguments), false);
}

ControllerTask<> WeighingInOutController::openWeighing(ReportWeighType type, int oneTimeType, QVariantMap arguments,
                                                       bool reload) {
  // Both types are set before navigating, so the session already holds them when the weighing
  // screen opens.
  services_.shop.setWeighingType(type);
  services_.shop.setStoredOneTimeType(oneTimeType);
  auto opening = services_.navigator.toNamed(routes::kWeighing, arguments);
  co_await opening;
  // Runs once the opened route's task has ended, so the list includes what was weighed there. The
  // weigh-out passes false and does not reload from here.
  if (reload) co_await fetchData();
}

void WeighingInOutController::deleteBill(int day, int row) {
  // The id is taken before the questions start, so a reload in the meantime cannot turn the
  // deletion to another row. A missing bill or id gives -1.
  const Report* bill = billAt(day, row);
  launch(askManagerPinForDelete(bill && bill->id ? *bill->id : -1));
}

ControllerTask<> WeighingInOutController::askManagerPinForDelete(qint64 billId) {
  // One question at a time: a second swipe while the PIN is asked or checked is ignored.
  if (deleting_) co_return;
  deleting_ = true;
  emit deletingChanged();
  // Its destructor runs on each way out, an exception included, so deleting_ cannot stay set and
  // the card gets its signal to slide back. It is declared after the check of deleting_, so an
  // ignored swipe neither clears the flag nor emits anything.
  struct Done {
    WeighingInOutController* self;
    ~Done() {
      self->deleting_ = false;
      emit self->deletingChanged();
      emit self->deleteFinished();
    }
  } done{this};
  const bool landscape = landscapeLayout();
  // A refused PIN shows its message and asks again. The loop ends with an accepted PIN, a
  // cancelled dialog or a check that got no answer.
  for (;;) {
    auto asking = MessageUtil::showAskManagerPinDialog(services_.dialogs, landscape);
    const std::optional<QString> pin = co_await asking;
    if (!pin) co_return;
    auto checking = services_.users.checkManagerPin(*pin);
    const Result<ApiResponse> answer = co_await checking;
    // A failure with an HTTP status is still an answer from the server, so it counts as a refusal
    // and leads to another try. Other failures say nothing about the PIN, and asking again would
    // not help.
    if (!answer && answer.status() != ResultStatus::HttpStatus) {
      // The delete ends; logged without the failure's text, which may carry the request.
      qWarning() << "bill delete: the manager PIN check got no answer";
      co_return;
    }
    // The call succeeding is not enough: the status code inside the answer must be 200 as well.
    if (answer && answer.value().statusCode == 200) break;
    const QString message =
        answer ? answer.value().message().value_or(QString()) : answer.serverMessageOr(QString());
    auto showing = MessageUtil::showErrorMessage(services_.dialogs,
                                                 message.isEmpty() ? QStringLiteral("รหัสผ่านไม่ถูกต้อง") : message);
    co_await showing;
  }
  ConfirmOptions options;
  options.title = QStringLiteral("คำเตือน");
  options.message = QStringLiteral("คุณต้องการลบรายการชั่งหรือไม่?");
  options.cancelLabel = QStringLiteral("ยกเลิก");
  options.confirmLabel = QStringLiteral("ตกลง");
  auto confirming = showCustomConfirmDialog(services_.dialogs, options);
  const ConfirmOutcome outcome = co_await confirming;
  if (!outcome.confirmed) co_return;
  // Looked up only now, after the dialogs, so the mode in force at the confirmation decides where
  // the bill is deleted.
  if (auto store = enabledOfflineStore()) {
    // Offline the ids are the queue's: the queued bill goes, and nothing reaches the server.
    auto removing = store->removeTransaction(billId);
    const bool removed = co_await removing;
    if (removed) co_await fetchData();
    co_return;
  }
  auto deleting = services_.weighing.deleteTransaction(billId);
  const Result<ApiResponse> answer = co_await deleting;
  // Any other status leaves the list as it is, with the bill still in it.
  if (answerStatusOf(answer) != 200) co_return;
  co_await fetchData();
}

}  // namespace vantora
