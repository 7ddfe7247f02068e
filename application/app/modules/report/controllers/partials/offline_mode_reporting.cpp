/*
 * Serves the report list from the bills queued on the device and sends them to the server on
 * request. A preload lists the store's bills, filters them by the search text and publishes them
 * as groups_, which the row deletion and the synchronisation then work on. The store is looked up
 * again for each operation, since offline mode can be switched between them. Upload failures are
 * kept apart in uploadingStatuses_, so they survive a new listing.
 */
#include "app/modules/report/controllers/partials/offline_mode_reporting.h"

#include "app/core/i_dialogs.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace vantora {

namespace {

// The two fixed names a bill without a known customer is found by.
const QString kGeneralCustomer = QStringLiteral("ลูกค้าทั่วไป");

std::shared_ptr<IOfflineFunctionalitiesRepository> currentOfflineStore() {
  return OfflineFunctionalitiesRepository::getCurrentRepository();
}

// The result points into the caller's vector and is valid only while that lives. Without the early
// return, a missing id would equal the missing id of an unsaved customer.
const Customer* firstCustomerWithId(const std::vector<Customer>& customers, std::optional<qint64> id) {
  if (!id) return nullptr;
  const auto it = std::find_if(customers.begin(), customers.end(), [&](const Customer& c) { return c.id == id; });
  return it == customers.end() ? nullptr : &*it;
}

}  // namespace

OfflineModeReportingMixin::OfflineModeReportingMixin(Dependencies dependencies, QObject* parent)
    : OfflineModeReportingMixin(std::move(dependencies), Options{}, parent) {}

// An empty lookup or connectivity function is replaced by the real one here, so the rest of the
// class calls both without a check.
OfflineModeReportingMixin::OfflineModeReportingMixin(Dependencies dependencies, Options options, QObject* parent)
    : Controller(parent),
      service_(dependencies.service),
      dialogs_(dependencies.dialogs),
      mainController_(std::move(dependencies.mainController)),
      currentStore_(dependencies.currentStore ? std::move(dependencies.currentStore) : StoreLookup(currentOfflineStore)),
      connectivity_(dependencies.connectivity ? std::move(dependencies.connectivity)
                                              : ConnectivityCheck([] { return ConnectivityUtil::check(); })),
      options_(options) {}

OfflineModeReportingMixin::~OfflineModeReportingMixin() = default;

void OfflineModeReportingMixin::setOfflineSearchText(const QString& text) {
  // Setting the same text emits nothing. A new text does not filter by itself; the groups change
  // at the next preload.
  if (searchText_ == text) return;
  searchText_ = text;
  emit offlineSearchTextChanged();
}

// A missing store and a disabled one look the same to callers. The shared pointer they get keeps
// the store alive while they await it.
std::shared_ptr<IOfflineFunctionalitiesRepository> OfflineModeReportingMixin::enabledStore() const {
  auto store = currentStore_();
  if (!store || !store->isEnabled()) return nullptr;
  return store;
}

bool OfflineModeReportingMixin::isOfflineModeEnabled() const { return enabledStore() != nullptr; }

// Gives a copy, empty when there is no session, so callers may move from it.
std::vector<Customer> OfflineModeReportingMixin::customers() const {
  IShopSession* main = mainController_ ? mainController_() : nullptr;
  return main ? main->customers() : std::vector<Customer>{};
}

void OfflineModeReportingMixin::publishGroups(OfflineTransactionsByDate groups) {
  groups_ = std::move(groups);
  emit offlineWeighingTransactionGroupsChanged();
}

ControllerTask<bool> OfflineModeReportingMixin::_preloadWeighingTransactionListForOfflineMode() {
  auto store = enabledStore();
  if (!store) co_return false;
  OfflineListOptions listing;
  // Newest first is more than a display choice: doCloudSynchronization walks the groups backwards
  // and relies on this order.
  listing.descending = true;
  listing.imagesIncluded = false;
  listing.onlyCompletedTransactions = true;
  auto listed = co_await store->listTransaction(listing);
  if (!listed) co_return false;

  // Read after the listing has come back, so a text typed in the meantime already counts.
  if (searchText_.isEmpty()) {
    publishGroups(std::move(*listed));
    co_return true;
  }

  // Later customers of one id replace earlier ones, as a map built from the list does.
  std::unordered_map<qint64, Customer> byId;
  for (Customer& customer : customers()) {
    if (customer.id) byId.insert_or_assign(*customer.id, std::move(customer));
  }
  // A bill whose customer has a name is judged by that name alone. Without an id, a known customer
  // or a name, the text is looked for in the two fixed names instead, and a part is enough:
  // "ทั่วไป" finds every such bill. The comparison is case-sensitive.
  const auto passes = [&](const OfflineWeighingTransactionListItem& bill) {
    QString name;
    if (const auto id = bill.customerId()) {
      if (const auto it = byId.find(*id); it != byId.end()) name = it->second.name.value_or(QString());
    }
    if (name.contains(searchText_)) return true;
    if (!name.isEmpty()) return false;
    return kGeneralCustomer.contains(searchText_) || Customer::kUnnamed.contains(searchText_);
  };
  OfflineTransactionsByDate filtered;
  for (auto& [day, bills] : *listed) {
    std::vector<OfflineWeighingTransactionListItem> kept;
    for (auto& bill : bills) {
      if (passes(bill)) kept.push_back(std::move(bill));
    }
    // A day with no bill left is dropped, so no empty heading is published; the order of days and
    // bills stays.
    if (!kept.empty()) filtered.emplace_back(day, std::move(kept));
  }
  publishGroups(std::move(filtered));
  co_return true;
}

QString OfflineModeReportingMixin::getOfflineCustomerNameByItem(const OfflineWeighingTransactionListItem& bill) const {
  // Kept in a local because the customer found below points into it.
  const auto all = customers();
  const Customer* customer = firstCustomerWithId(all, bill.customerId());
  if (!customer || !customer->name) return Customer::kUnnamed;
  return *customer->name;
}

QString OfflineModeReportingMixin::getOfflineUploadingStatus(const OfflineWeighingTransactionListItem& bill) const {
  std::optional<qint64> status;
  // A status recorded by a run of this screen wins over the one stored with the bill: a recorded 1
  // shows the failure text even if the bill still says 0. Unset and 0 both show "-".
  if (const auto it = uploadingStatuses_.find(bill.id()); it != uploadingStatuses_.end()) {
    status = it->second;
  } else {
    status = bill.uploadingStatus();
  }
  if (status && *status != 0) return LocalizationService::local().txtOfflineUploadFailed();
  return QStringLiteral("-");
}

std::optional<Report> OfflineModeReportingMixin::getOfflineReportData(const OfflineWeighingTransactionListItem& bill) const {
  const auto all = customers();
  const Customer* customer = firstCustomerWithId(all, bill.customerId());
  try {
    Report report = Report::fromJson(bill.toMap());
    // The report gets its own copy, since the list it was found in ends with this call. With no
    // match, the customer stays as the bill's own data gave it.
    if (customer) report.customer = std::make_shared<Customer>(*customer);
    return report;
  } catch (const std::exception& e) {
    logger().e(QStringLiteral("[OFFLINE] queued bill %1 does not read as a bill").arg(bill.id()), QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

ControllerTask<bool> OfflineModeReportingMixin::removeOfflineWeighingTransactions(std::function<QCoro::Task<bool>()> confirm,
                                                                                 OfflineWeighingTransactionListItem bill) {
  // A missing confirm function counts as a refusal, so nothing is deleted unasked.
  const bool confirmed = confirm ? co_await confirm() : false;
  if (!confirmed) co_return false;
  // Looked up only after the dialog, as offline mode may have been switched off while it was open.
  auto store = enabledStore();
  if (!store) co_return false;
  const qint64 id = bill.id();
  const bool removed = co_await store->removeTransaction(id);
  // The store goes first: if it keeps the bill, the row stays in the list too.
  if (!removed) co_return false;

  // The bill is searched by id in the groups as they are now, because a preload may have replaced
  // them during the awaits. If it is no longer there, nothing is published and the result is still
  // true.
  for (auto day = groups_.begin(); day != groups_.end(); ++day) {
    auto& bills = day->second;
    const auto it = std::find_if(bills.begin(), bills.end(), [&](const auto& b) { return b.id() == id; });
    if (it == bills.end()) continue;
    bills.erase(it);
    // Erasing the day invalidates the iterator and the reference to its bills, so the loop must
    // end right after, as the break does.
    if (bills.empty()) groups_.erase(day);
    // Published also when the day stays: the row must leave the list now, not at the next fetch.
    emit offlineWeighingTransactionGroupsChanged();
    break;
  }
  co_return true;
}

ControllerTask<bool> OfflineModeReportingMixin::removeOfflineWeighingTransactions(OfflineWeighingTransactionListItem bill) {
  // The lambda is stored in the other overload's own parameter and so lives on while the dialog is
  // open.
  return removeOfflineWeighingTransactions([this]() { return confirmRemoval(); }, std::move(bill));
}

// Builds new groups without the bill, leaves out a day that becomes empty and publishes the
// result, even when the id was not in the list.
void OfflineModeReportingMixin::dropAccepted(qint64 transactionId) {
  OfflineTransactionsByDate next;
  next.reserve(groups_.size());
  for (const auto& [day, bills] : groups_) {
    std::vector<OfflineWeighingTransactionListItem> kept;
    for (const auto& bill : bills) {
      if (bill.id() != transactionId) kept.push_back(bill);
    }
    if (!kept.empty()) next.emplace_back(day, std::move(kept));
  }
  publishGroups(std::move(next));
}

ControllerTask<> OfflineModeReportingMixin::doCloudSynchronization(std::function<void()> onNothingToDo,
                                                                  std::function<void()> onDone,
                                                                  std::function<void(std::shared_ptr<SyncProgress>)> onStart,
                                                                  std::function<void()> onNoInternet) {
  Q_UNUSED(onDone);  // the report list's run ends without it
  // The connection is checked before the store, so without one the caller hears onNoInternet even
  // when offline mode is off.
  const ConnectivityKind connection = co_await connectivity_();
  if (connection == ConnectivityKind::None) {
    if (onNoInternet) onNoInternet();
    co_return;
  }
  auto store = enabledStore();
  if (!store) {
    if (onNothingToDo) onNothingToDo();
    co_return;
  }

  // The list shows newest first: from its last day to its first, each day backwards, is oldest first.
  std::vector<OfflineWeighingTransactionListItem> bills;
  // With 2 May holding 9, 8 and 1 May holding 7, 6, the order becomes 6, 7, 8, 9. These are
  // copies, because dropAccepted replaces groups_ while the run is still going.
  for (auto day = groups_.rbegin(); day != groups_.rend(); ++day) {
    bills.insert(bills.end(), day->second.rbegin(), day->second.rend());
  }
  // The total is taken here, before the bills are moved into the run.
  auto progress = std::make_shared<SyncProgress>(static_cast<int>(bills.size()));
  if (onStart) onStart(progress);

  CloudSynchronization::Options options;
  options.endPauseMs = options_.endPauseMs;
  options.withQcStatus = false;
  // Owned by this frame: the run may outlive the list.
  auto synchronization = std::make_shared<CloudSynchronization>(store, service_, mainController_, options);
  CloudSynchronization::BillHooks hooks;
  // The run goes on after the list closed; its reports reach the list only while it is open.
  hooks.failed = [this, guard = lifetimeGuard()](qint64 id) {
    if (!guard) return;
    // Any value but 0 makes getOfflineUploadingStatus show the failure text for this bill.
    uploadingStatuses_[id] = 1;
    emit offlineUploadingStatusesChanged();
  };
  hooks.accepted = [this, guard = lifetimeGuard()](qint64 id) {
    if (guard) dropAccepted(id);
  };
  co_await synchronization->sendBills(std::move(bills), false, progress, std::move(hooks));
}

QCoro::Task<bool> OfflineModeReportingMixin::confirmRemoval() {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, {}, l.txtOfflineRemoveThisItem());
  arguments[QStringLiteral("okText")] = l.txtConfirm();
  arguments[QStringLiteral("okColor")] = MessageUtil::red().name();
  arguments[QStringLiteral("cancelText")] = l.txtDialogBack();
  arguments[QStringLiteral("cancelStyle")] = QStringLiteral("outline");
  const DialogOutcome outcome = co_await dialogs_.ask(QStringLiteral("Message"), arguments);
  // Only the confirm button counts; every other way of closing the dialog leaves the bill in the
  // queue.
  co_return outcome.reason == DismissReason::Ok;
}

QCoro::Task<> OfflineModeReportingMixin::showNoInternetDialog() {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments =
      MessageUtil::frame(MessageUtil::Kind::None, l.txtCloudSyncFailedTitle(), l.txtDialogSaveFailedDesc());
  // Set after frame(), so these entries replace whatever it put under the same keys.
  arguments[QStringLiteral("icon")] = QStringLiteral("wifiOff");
  arguments[QStringLiteral("centred")] = true;
  // The outcome is ignored; awaiting it makes the task last until the dialog is closed.
  co_await dialogs_.ask(QStringLiteral("Message"), arguments);
}

}  // namespace vantora
