/*
 * Runs the customer list, either as a register whose rows open the editor or as a picker that
 * hands the chosen customer back. Searches, filters and tab changes go through refreshData, which
 * empties the list, resets the paging and calls fetchData; loadMore calls fetchData directly for
 * the next page. Fetched customers land in pageCustomers_, pass the tab filter and join
 * customerList_ and rows_, which must keep the same order because rows are addressed by index.
 * Offline, the shop's own customers are filtered in memory and the service is not asked.
 */
#include "app/modules/customer/controllers/customer_add_controller.h"

#include "app/core/failures.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/customer/models/customer_kinds.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/shared/utils/label_utils.h"
#include "app/widget/kit_dialogs.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QLoggingCategory>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace vantora {

namespace {

Q_LOGGING_CATEGORY(lcCustomerList, "vantora.customer.list")

}  // namespace

// Accepts the typed arguments or a map with the same keys; a value of another type leaves the
// defaults. The typed form carries exactly one kind, while the map's "sellIndex" goes through a
// conversion that yields a list.
CustomerListArguments CustomerListArguments::fromVariant(const QVariant& value) {
  CustomerListArguments a;
  if (value.metaType() == QMetaType::fromType<CustomerAddArguments>()) {
    const CustomerAddArguments given = value.value<CustomerAddArguments>();
    a.previousRoute = given.previousRoute;
    a.sellIndexes = {given.sellIndex};
    a.searchText = given.searchText.value_or(QString());
    a.needFocusOnFirstEmptySearchResult = given.needFocusOnFirstEmptySearchResult;
    return a;
  }
  if (value.metaType().id() != QMetaType::QVariantMap) return a;
  const QVariantMap map = value.toMap();
  a.previousRoute = map.value(QStringLiteral("previousRoute")).toString();
  // A map without the key keeps the default kinds; converting the missing value would overwrite
  // them.
  if (map.contains(QStringLiteral("sellIndex"))) a.sellIndexes = customerKindsFromArgument(map.value(QStringLiteral("sellIndex")));
  a.searchText = map.value(QStringLiteral("searchText")).toString();
  a.needFocusOnFirstEmptySearchResult = map.value(QStringLiteral("needFocusOnFirstEmptySearchResult")).toBool();
  return a;
}

CustomerAddController::CustomerAddController(ICustomerService& customers, ICustomerTagService& tags, Shop shop,
                                             INavigator& navigator, IDialogs& dialogs, const QVariant& arguments,
                                             QObject* parent)
    : Controller(parent),
      customers_(customers),
      tags_(tags),
      shop_(std::move(shop)),
      navigator_(navigator),
      dialogs_(dialogs) {
  const CustomerListArguments opened = CustomerListArguments::fromVariant(arguments);
  previousRoute_ = opened.previousRoute;
  selectedTabIndexes_ = opened.sellIndexes;
  searchText_ = opened.searchText;
  focusOnEmptyResult_ = opened.needFocusOnFirstEmptySearchResult;
}

CustomerAddController::~CustomerAddController() = default;

void CustomerAddController::onInit() { launch(start()); }

// Drops both pending timers so that neither starts a refresh once the screen is closed.
void CustomerAddController::onClose() {
  debounceTimer_.reset();
  refreshTimer_.reset();
}

QStringList CustomerAddController::tabs() const {
  const AppLocalizations& l = LocalizationService::local();
  return {l.txtCustomerTabCustomer(), l.txtCustomerTabBuyer(), l.txtCustomerTabSupplier()};
}

// An unset reader counts as online, because calling an empty function would throw.
bool CustomerAddController::isOfflineModeEnabled() const {
  return shop_.isOfflineModeEnabled && shop_.isOfflineModeEnabled();
}

bool CustomerAddController::landscapeLayout() const {
  return shop_.isLandscapeImageEnabled && shop_.isLandscapeImageEnabled();
}

// Only these three openers are offered the choice of no customer; chooseNoCustomer tests it again
// before answering.
bool CustomerAddController::showsNoCustomerButton() const {
  return previousRoute_ == routes::kWeighing || previousRoute_ == routes::kWeighingManualProductSearch ||
         previousRoute_ == routes::kCarAddItem;
}

void CustomerAddController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

void CustomerAddController::setHasMore(bool value) {
  if (assign(hasMore_, value)) emit hasMoreChanged();
}

// The empty-result check has to wait for the first page: before that the list is empty whatever
// the search finds.
ControllerTask<> CustomerAddController::start() {
  co_await loadTags();
  co_await fetchData();
  if (focusOnEmptyResult_ && customerList_.isEmpty()) emit selectSearchTextRequested();
}

ControllerTask<> CustomerAddController::loadTags() {
  if (isOfflineModeEnabled()) {
    usableTags_.clear();
    co_return;
  }
  auto loading = tags_.getUsableTags();
  // A failure is logged and leaves no usable tags; the list itself still loads.
  const Result<std::vector<CustomerTag>> tags = co_await loading;
  if (!tags) qCWarning(lcCustomerList).noquote() << "customer tags unread:" << tags.message();
  usableTags_ = tags.valueOr({});
}

// The keyword must start the phone or the name, so "08" finds "081" but not "108". A customer with
// neither field set is left out, even for an empty keyword. A chosen grade or type must then match
// exactly.
bool CustomerAddController::passesOfflineFilter(const Customer& customer, const QString& keyword,
                                                const CustomerFilterSelection& filter) {
  // Literal prefixes: a "(" or "." in the keyword is that character, not a pattern.
  const bool byTel = customer.tel && customer.tel->startsWith(keyword);
  const bool byName = !byTel && customer.name && customer.name->startsWith(keyword);
  if (!byTel && !byName) return false;
  if (filter.grade && customer.grade != filter.grade) return false;
  if (filter.type && customer.type != filter.type) return false;
  return true;
}

// Loads one page and adds its matching rows. It does nothing while another load runs or once the
// last page is known, so a refresh has to reset both flags before calling it.
ControllerTask<> CustomerAddController::fetchData() {
  if (isClosed() || !hasMore_ || isLoading_) co_return;
  // Remembered before the wait and compared after it. An overtaken load returns without touching
  // the loading flag, the paging or the rows, since by then they belong to the newer load.
  const quint64 generation = generation_;
  setLoading(true);
  const QString keyword = searchText_;
  pageCustomers_.clear();
  if (isOfflineModeEnabled()) {
    const std::vector<Customer> all = shop_.customers ? shop_.customers() : std::vector<Customer>();
    for (const Customer& customer : all)
      if (passesOfflineFilter(customer, keyword, filterSelection_)) pageCustomers_ << customer;
    // The whole register was read in one go, so there is no next page to ask for.
    setHasMore(false);
  } else {
    CustomerSearchOptions options;
    options.size = kPageSize;
    options.page = page_;
    options.grade = filterSelection_.grade;
    options.type = filterSelection_.type;
    if (filterSelection_.tagId) options.tagIds = QList<qint64>{*filterSelection_.tagId};
    auto searching = customers_.searchCustomer(keyword, options);
    const Result<CustomerSearchResponse> read = co_await searching;
    // A refresh came while this page loaded: its answer belongs to the old search.
    if (generation != generation_) co_return;
    if (!read) {
      // No message: the rows shown stay, and scrolling does not retry until a refresh.
      qCWarning(lcCustomerList).noquote() << "customer search failed:" << read.message();
      setHasMore(false);
    } else if (const CustomerSearchResponse& answer = read.value(); answer.content && !answer.content->isEmpty()) {
      pageCustomers_ << *answer.content;
      ++page_;
      // A full page may have a successor, a short one is the last. Were the page size 20, 40
      // matches would take three requests: two full pages, then an empty one that ends the paging.
      // The size is taken before the tab filter, so hidden rows do not end it early.
      setHasMore(answer.content->size() == kPageSize);
    } else {
      setHasMore(false);
    }
  }
  // A page may hold no customer of the selected tabs; it then adds no rows although the paging has
  // moved on.
  if (!pageCustomers_.isEmpty()) appendRows(filterCustomersByType());
  // The flag falls before the signal because loadMore refuses while a load runs; a listener that
  // answers pageShown by asking for the next page would otherwise be turned away.
  setLoading(false);
  emit pageShown();
}

ControllerTask<> CustomerAddController::refreshData() {
  if (isClosed()) co_return;
  ++generation_;  // a load still running is overtaken: its answer is dropped
  customerList_.clear();
  pageCustomers_.clear();
  showRows();
  // The page number, hasMore_ and isLoading_ are all reset before fetchData, whose first check
  // would otherwise return at once after the last page or during an overtaken load.
  page_ = 0;
  setHasMore(true);
  setLoading(false);
  co_await fetchData();
}

// Each change of text replaces the waiting timer, so the search runs once the typing has paused
// for kSearchDebounceMs. The text itself is stored at once, so any load that starts in between
// already uses it.
void CustomerAddController::debounceRefreshData(const QString& text) {
  debounceTimer_.reset();
  if (isClosed()) return;
  if (assign(searchText_, text)) emit searchTextChanged();
  debounceTimer_ = Clock::instance().startTimer(kSearchDebounceMs, [this] { launch(refreshData()); }, this);
}

// Keeps the customers of the last fetched page that have at least one selected kind. Someone who
// is both customer and supplier appears once, and with no tab selected the result is empty. An
// unset kind counts as false.
QList<Customer> CustomerAddController::filterCustomersByType() const {
  const bool customers = selectedTabIndexes_.contains(0);
  const bool buyers = selectedTabIndexes_.contains(1);
  const bool suppliers = selectedTabIndexes_.contains(2);
  QList<Customer> shown;
  for (const Customer& c : pageCustomers_)
    if ((customers && c.isCustomer.value_or(false)) || (buyers && c.isBuyer.value_or(false)) ||
        (suppliers && c.isSupplier.value_or(false)))
      shown << c;
  return shown;
}

// Lists the kinds of one row by tab number: a customer who is also a supplier gives 0 and 2. An
// index outside the list gives none.
QList<int> CustomerAddController::convertCustomerIndex(int index) const {
  QList<int> kinds;
  if (index < 0 || index >= customerList_.size()) return kinds;
  const Customer& c = customerList_.at(index);
  if (c.isCustomer.value_or(false)) kinds << 0;
  if (c.isBuyer.value_or(false)) kinds << 1;
  if (c.isSupplier.value_or(false)) kinds << 2;
  return kinds;
}

CustomerRow CustomerAddController::rowOf(const Customer& customer) const {
  CustomerRow row;
  row.name = customer.name.value_or(QString());
  row.isMember = customer.appUserId.has_value();
  row.tagCount = static_cast<int>(customer.tags.size());
  // Tags are saved under the customer's id, so a record without one cannot be tagged.
  row.canTag = customer.id.has_value() && canUseTags();
  if (customer.grade) {
    const CustomerGradeType grade = parseCustomerGradeType(*customer.grade);
    row.gradeKey = enumName(grade);
    row.gradeText = CustomerUtil::getCustomerGradeDisplayText(row.gradeKey);
  } else {
    row.gradeText = LocalizationService::local().txtCustomerNoGrade();
  }
  return row;
}

// Rebuilds every row from customerList_; appendRows builds only the new ones and leaves the rows
// already shown in place.
void CustomerAddController::showRows() {
  std::vector<CustomerRow> rows;
  rows.reserve(static_cast<std::size_t>(customerList_.size()));
  for (const Customer& c : customerList_) rows.push_back(rowOf(c));
  rows_.setValues(std::move(rows));
  emit customerListChanged();
}

void CustomerAddController::appendRows(const QList<Customer>& customers) {
  if (customers.isEmpty()) return;
  std::vector<CustomerRow> rows;
  rows.reserve(static_cast<std::size_t>(customers.size()));
  for (const Customer& c : customers) rows.push_back(rowOf(c));
  // The records and their rows grow together: openRow and openTagDialog use a row number as an
  // index into customerList_.
  customerList_ << customers;
  rows_.appendAll(std::move(rows));
  emit customerListChanged();
}

void CustomerAddController::loadMore() {
  if (hasMore_ && !isLoading_) launch(fetchData());
}

// A list too short to scroll would never ask for its next page by scrolling, so the page is
// requested here.
void CustomerAddController::loadMoreIfNotScrollable(bool scrollable) {
  if (!scrollable) loadMore();
}

// A second pull within the delay replaces the waiting timer, so the two lead to one refresh.
void CustomerAddController::pullToRefresh() {
  refreshTimer_ = Clock::instance().startTimer(kPullRefreshMs, [this] { launch(refreshData()); }, this);
}

void CustomerAddController::toggleTab(int index) {
  if (index < 0 || index > 2) return;
  if (selectedTabIndexes_.contains(index))
    selectedTabIndexes_.removeAll(index);
  else
    selectedTabIndexes_ << index;
  emit selectedTabIndexesChanged();
  launch(refreshData());
  // Offline the refresh has already run; online it emptied the page and the first page comes later.
  QList<Customer> shown;
  // After the refresh pageCustomers_ holds nothing beyond the first page, so the list can be
  // replaced from it without losing later pages. The equality test drops repeated records.
  for (const Customer& c : filterCustomersByType())
    if (!shown.contains(c)) shown << c;
  customerList_ = std::move(shown);
  showRows();
}

// With a previous route the tap answers that route with the customer and closes the list; without
// one it opens the editor on the row.
void CustomerAddController::openRow(int row) {
  if (row < 0 || row >= customerList_.size()) return;
  if (!previousRoute_.isEmpty()) {
    CustomerAddResult result;
    result.customer = customerList_.at(row);
    navigator_.back(result.toVariant());
    return;
  }
  QVariantList kinds;
  // The editor gets the kinds of this customer, not the selected tabs, which addFlow passes for a
  // new one.
  for (int kind : convertCustomerIndex(row)) kinds << kind;
  launch(openEditor(QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")},
                                {QStringLiteral("data"), QVariant::fromValue(customerList_.at(row))},
                                {QStringLiteral("index"), row},
                                {QStringLiteral("sellIndex"), kinds}}));
}

ControllerTask<> CustomerAddController::openEditor(QVariantMap arguments) {
  // The form refreshes the list itself after a save or a delete.
  auto opening = navigator_.toNamed(routes::kCustomerAddItem, arguments);
  co_await opening;
}

void CustomerAddController::addCustomer() { launch(addFlow()); }

ControllerTask<> CustomerAddController::addFlow() {
  QVariantList kinds;
  for (int kind : selectedTabIndexes_) kinds << kind;
  auto opening = navigator_.toNamed(routes::kCustomerAddItem,
                                    QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")},
                                                {QStringLiteral("previousRoute"), previousRoute_},
                                                {QStringLiteral("sellIndex"), kinds}});
  const QVariant answer = co_await opening;
  // A customer made from a picker goes on to the screen that opened the picker.
  const CustomerAddResult result = CustomerAddResult::fromVariant(answer);
  // A form closed without a customer in its answer leaves the list open.
  if (result.customer) navigator_.back(result.toVariant());
}

void CustomerAddController::chooseNoCustomer() {
  if (!showsNoCustomerButton()) return;
  CustomerAddResult result;
  Customer none;
  // "No customer" is sent as a record with an empty name and no id. Leaving result.customer unset
  // would instead look like a screen closed without a choice, which is how addFlow reads it.
  none.name = QString();
  result.customer = none;
  navigator_.back(result.toVariant());
}

void CustomerAddController::openFilter() { launch(openFilterDialog()); }

ControllerTask<> CustomerAddController::openFilterDialog() {
  auto asking = showCustomerFilterDialog(dialogs_, usableTags_, filterSelection_, canUseTags());
  const std::optional<CustomerFilterSelection> chosen = co_await asking;
  // A dismissed dialog keeps the current filter and the loaded rows.
  if (!chosen) co_return;
  filterSelection_ = *chosen;
  emit filterSelectionChanged();
  co_await refreshData();
}

void CustomerAddController::openTags(int row) { launch(openTagDialog(row)); }

ControllerTask<> CustomerAddController::openTagDialog(int row) {
  if (row < 0 || row >= customerList_.size()) co_return;
  // A copy, because the list may be refreshed while the dialog or the request is pending; after
  // this line the row number is not used again.
  const Customer customer = customerList_.at(row);
  if (!customer.id || !canUseTags()) co_return;
  QSet<qint64> chosen;
  for (const CustomerTag& tag : customer.tags) chosen.insert(tag.id);
  auto asking = showCustomerTagDialog(dialogs_, usableTags_, chosen);
  const std::optional<QSet<qint64>> picked = co_await asking;
  if (!picked) co_return;
  std::vector<qint64> ids(picked->begin(), picked->end());
  // A QSet has no fixed order; sorting makes the same choice send the same list.
  std::sort(ids.begin(), ids.end());
  auto sending = tags_.setTagsOfCustomer(*customer.id, std::move(ids));
  const Result<std::vector<CustomerTag>> answer = co_await sending;
  if (answer) {
    // The row may have moved while the answer came: find the record by its id.
    for (int i = 0; i < customerList_.size(); ++i) {
      // The search goes on after a match, so a customer listed twice gets the new tags in both
      // rows. If a refresh has removed the record, nothing is changed.
      if (customerList_.at(i).id != customer.id) continue;
      customerList_[i].tags = answer.value();
      rows_.replace(i, rowOf(customerList_.at(i)));
    }
    emit customerListChanged();
    co_return;
  }
  // Reached only when saving failed: the row keeps its old tags, and a fixed text stands in for an
  // empty message.
  dialogs_.notice(kTagSnackTitle, answer.message().isEmpty() ? kTagSaveFailed : answer.message());
}

}  // namespace vantora
