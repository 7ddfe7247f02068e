/*
 * Loads customers into loaded_, narrows them to the indexes in visible_, and feeds the matching
 * rows to the list model. Online, refreshCustomers starts a new search, fetchNextPage adds each
 * answer to loaded_, and the server applies keyword, grade, type and tag. Offline, the host's list
 * is read once per refresh and filterCustomers applies keyword, grade and type. The tab is tested
 * on the device in both modes. searchGeneration_ ties each answer to the refresh that asked for
 * it, so a late one is dropped. The host calls start() after construction; picks leave through
 * inputs_.onSelected.
 */
#include "app/modules/customer_add/controllers/customer_search_menu.h"

#include "app/core/controller.h"
#include "app/core/i_dialogs.h"
#include "app/core/route_names.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/enum/enum_names.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/widget/kit_dialogs.h"

#include <QLoggingCategory>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace vantora {

namespace {

Q_LOGGING_CATEGORY(lcCustomerMenu, "vantora.customer.menu")

}  // namespace

CustomerSearchMenu::CustomerSearchMenu(Services services, Inputs inputs, QObject* parent)
    : Controller(parent), services_(std::move(services)), inputs_(std::move(inputs)) {
  // Reads inputs_, not the parameter, which has been moved from by now.
  selectedTab_ = inputs_.startOnBuyerTab ? BuyerTab : CustomerTab;
  searchText_ = inputs_.initialSearchText;
  // The host's close ends the menu's work too: nothing of it runs on a closed screen.
  if (auto* host = qobject_cast<Controller*>(parent)) {
    // A host that is already closed has sent its signal, so a connection made now would come too
    // late; the menu closes at once instead.
    if (host->isClosed())
      LifecycleAccess::close(*this);
    else
      connect(host, &Controller::closed, this, [this] { LifecycleAccess::close(*this); });
  }
}

CustomerSearchMenu::~CustomerSearchMenu() = default;

void CustomerSearchMenu::start() {
  launch(loadTags());
  launch(refreshCustomers());
}

// Without a callback the menu counts as online. The mode is asked afresh on each call, so it can
// differ before and after an await.
bool CustomerSearchMenu::isOnline() const {
  return !(services_.isOfflineModeEnabled && services_.isOfflineModeEnabled());
}

void CustomerSearchMenu::setFetching(bool value) {
  if (isFetching_ == value) return;
  isFetching_ = value;
  emit isFetchingChanged();
}

// Offline or without a tag service usableTags_ stays as it is. A failed read is logged and leaves
// no tags to offer, but does not disturb the customer search running beside it.
ControllerTask<> CustomerSearchMenu::loadTags() {
  if (!isOnline() || !services_.tags) co_return;
  auto loading = services_.tags->getUsableTags();
  const Result<std::vector<CustomerTag>> tags = co_await loading;
  if (!tags) qCWarning(lcCustomerMenu).noquote() << "customer tags unread:" << tags.message();
  usableTags_ = tags.valueOr({});
}

// Only an absent name becomes "-"; a name that is set but empty stays empty. canTag needs an id
// because setTagsOfCustomer addresses the customer by it.
CustomerSearchRow CustomerSearchMenu::rowOf(const Customer& customer, bool online) {
  CustomerSearchRow row;
  row.name = customer.name.value_or(QStringLiteral("-"));
  row.tel = customer.tel.value_or(QString());
  row.isMember = customer.appUserId.has_value();
  row.tagCount = static_cast<int>(customer.tags.size());
  row.canTag = online && customer.id.has_value();
  const QString grade = customer.grade.value_or(QString()).trimmed();
  if (!grade.isEmpty()) {
    // Any text that names no grade reads as the ordinary one.
    const CustomerGradeType parsed = parseCustomerGradeType(grade);
    row.gradeKey = enumName(parsed);
    row.gradeText = displayText(parsed);
  }
  return row;
}

// The search text comes from the record, not from the row, so typing "-" does not find the
// customers whose missing name is drawn as "-".
CustomerSearchMenu::Entry CustomerSearchMenu::entryOf(const Customer& customer, bool online) {
  Entry entry{customer, rowOf(customer, online), customer.name.value_or(QString()).toLower(),
              customer.tel.value_or(QString()).toLower()};
  return entry;
}

// A customer without a grade or type fails as soon as the filter sets one, since an empty optional
// never equals a filled one. filterCustomers makes the same tests on the prepared lower-case
// texts, so a change to the rule belongs in both places.
bool CustomerSearchMenu::passesOfflineFilter(const Customer& customer, const QString& keyword,
                                             const CustomerFilterSelection& filter) {
  if (filter.grade && customer.grade != filter.grade) return false;
  if (filter.type && customer.type != filter.type) return false;
  if (keyword.isEmpty()) return true;
  return customer.name.value_or(QString()).toLower().contains(keyword) ||
         customer.tel.value_or(QString()).toLower().contains(keyword);
}

// An unset flag counts as false: a record with none of the three flags appears under no tab, and
// one with several appears under each of them.
bool CustomerSearchMenu::passesTab(const Customer& customer) const {
  switch (selectedTab_) {
    case BuyerTab: return customer.isBuyer.value_or(false);
    case SupplierTab: return customer.isSupplier.value_or(false);
    default: return customer.isCustomer.value_or(false);
  }
}

// Works out the new index list first, then compares it with the old one to choose between
// appending rows, resetting the model and leaving it alone.
void CustomerSearchMenu::filterCustomers() {
  const bool online = isOnline();
  const QString keyword = searchText_.trimmed().toLower();
  std::vector<std::size_t> next;
  next.reserve(loaded_.size());
  for (std::size_t i = 0; i < loaded_.size(); ++i) {
    const Entry& entry = loaded_[i];
    if (!passesTab(entry.customer)) continue;
    // Online the server has applied the keyword and the filter already.
    if (!online) {
      const CustomerFilterSelection& f = filterSelection_;
      if (f.grade && entry.customer.grade != f.grade) continue;
      if (f.type && entry.customer.type != f.type) continue;
      if (!keyword.isEmpty() && !entry.nameLower.contains(keyword) && !entry.telLower.contains(keyword)) continue;
    }
    next.push_back(i);
  }
  // A page that only adds rows at the end keeps the list where it was scrolled.
  const bool grows = next.size() > visible_.size() && std::equal(visible_.begin(), visible_.end(), next.begin());
  std::vector<CustomerSearchRow> rows;
  const std::size_t from = grows ? visible_.size() : 0;
  rows.reserve(next.size() - from);
  for (std::size_t k = from; k < next.size(); ++k) rows.push_back(loaded_[next[k]].row);
  const bool changed = next != visible_;
  visible_ = std::move(next);
  if (grows)
    rows_.appendAll(std::move(rows));
  else if (changed || rows_.rowCount() != static_cast<int>(visible_.size()))
    rows_.setValues(std::move(rows));
  emit visibleChanged();
  // Sent even when the tab lets no row through: the view's answer is what asks for the next page,
  // so a full page without a single supplier does not end the search on the supplier tab.
  if (online) emit pageShown();
}

std::vector<Customer> CustomerSearchMenu::visibleCustomers() const {
  std::vector<Customer> shown;
  shown.reserve(visible_.size());
  for (std::size_t i : visible_) shown.push_back(loaded_[i].customer);
  return shown;
}

// Starts the search over from page 0 and is the one place that raises the generation. Callers set
// the search text and filter beforehand, as both are read from the members here and in
// fetchNextPage.
ControllerTask<> CustomerSearchMenu::refreshCustomers() {
  // Raised before anything else, so a fetch still waiting for its answer finds itself overtaken
  // and cannot add old customers to the new list.
  ++searchGeneration_;
  loaded_.clear();
  nextPage_ = 0;
  hasMorePages_ = true;
  if (isOnline()) {
    visible_.clear();
    rows_.setValues({});
    emit visibleChanged();
    auto fetching = fetchNextPage();
    co_await fetching;
    co_return;
  }
  // An online fetch overtaken by this refresh returns without touching the flag, so it would stay
  // true if it were not reset here.
  setFetching(false);
  visible_.clear();  // the home's list may hold other customers at the same places now
  // The home's list is taken once per refresh, with its lower-case texts, so a keystroke only compares.
  if (services_.shopCustomers)
    for (const Customer& customer : services_.shopCustomers()) loaded_.push_back(entryOf(customer, false));
  filterCustomers();
}

ControllerTask<> CustomerSearchMenu::fetchNextPage() {
  // Copied before the await, to be compared with the member once the answer is in.
  const quint64 generation = searchGeneration_;
  setFetching(true);
  CustomerSearchOptions options;
  options.size = kPageSize;
  options.page = nextPage_;
  options.grade = filterSelection_.grade;
  options.type = filterSelection_.type;
  if (filterSelection_.tagId) options.tagIds = QList<qint64>{*filterSelection_.tagId};
  bool failed = false;
  CustomerSearchResponse answer;
  if (!services_.customers) {
    qCWarning(lcCustomerMenu).noquote() << "customer search failed: no customer service";
    failed = true;
  } else {
    auto searching = services_.customers->searchCustomer(searchText_.trimmed(), options);
    Result<CustomerSearchResponse> read = co_await searching;
    if (read) {
      answer = std::move(read).value();
    } else {
      qCWarning(lcCustomerMenu).noquote() << "customer search failed:" << read.message();
      failed = true;
    }
  }
  // Overtaken by a newer refresh: the answer belongs to an old search.
  if (generation != searchGeneration_) co_return;
  if (failed) {
    // A failure stops the paging until the next refresh, so the view's request for more cannot
    // repeat it endlessly. Customers of earlier pages stay.
    hasMorePages_ = false;
  } else {
    const QList<Customer> content = answer.content.value_or(QList<Customer>());
    for (const Customer& customer : content) loaded_.push_back(entryOf(customer, true));
    ++nextPage_;
    // Only a full page suggests another. 999 customers end the search; with exactly 2000, pages 0
    // and 1 are full and an empty page 2 ends it.
    hasMorePages_ = content.size() == kPageSize;
  }
  setFetching(false);
  filterCustomers();
}

// Online a change waits 600 ms before a new search; offline the loaded customers are filtered at
// once, without reading the home's list again.
void CustomerSearchMenu::setSearchText(const QString& text) {
  if (searchText_ == text) return;
  searchText_ = text;
  emit searchTextChanged();
  if (isOnline()) {
    // Storing the new timer destroys the one of the previous keystroke.
    searchDebounce_ = Clock::instance().startTimer(kSearchDebounceMs, [this] { launch(refreshCustomers()); }, this);
    return;
  }
  // A timer left from online typing is dropped, as the shop may have gone offline since.
  searchDebounce_.reset();
  filterCustomers();
}

// Needs no new search: the request carries no tab, so loaded_ holds customers of all kinds. Values
// outside the three tabs are ignored.
void CustomerSearchMenu::selectTab(int tab) {
  if (tab < CustomerTab || tab > SupplierTab || tab == selectedTab_) return;
  selectedTab_ = tab;
  emit selectedTabChanged();
  filterCustomers();
}

void CustomerSearchMenu::choose(int row) {
  if (row < 0 || row >= visibleCount()) return;
  // A copy, so the customer outlives any change to loaded_ that the host's callback brings about.
  const Customer chosen = loaded_[visible_[static_cast<std::size_t>(row)]].customer;
  if (inputs_.onSelected) inputs_.onSelected(chosen);
}

// Reports through the same callback as a real pick, with a record that has no id and a name that
// is set but empty.
void CustomerSearchMenu::chooseNoCustomer() {
  Customer none;
  none.name = QString();
  if (inputs_.onSelected) inputs_.onSelected(none);
}

// nextPage_ moves on only after an answer, so a second call during a fetch would load the same
// page twice; isFetching_ prevents that.
void CustomerSearchMenu::loadMore() {
  if (isOnline() && hasMorePages_ && !isFetching_) launch(fetchNextPage());
}

void CustomerSearchMenu::loadMoreIfNotScrollable(bool scrollable) {
  if (!scrollable) loadMore();
}

void CustomerSearchMenu::openFilter() { launch(openFilterDialog()); }

ControllerTask<> CustomerSearchMenu::openFilterDialog() {
  if (!services_.dialogs) co_return;
  auto asking = showCustomerFilterDialog(*services_.dialogs, usableTags_, filterSelection_, isOnline());
  const std::optional<CustomerFilterSelection> chosen = co_await asking;
  if (!chosen) co_return;
  // Set before the refresh, which reads it for the request. A cancelled dialog has returned above
  // and changes nothing.
  filterSelection_ = *chosen;
  emit filterSelectionChanged();
  auto refreshing = refreshCustomers();
  co_await refreshing;
}

void CustomerSearchMenu::openTags(int row) { launch(openTagDialog(row)); }

ControllerTask<> CustomerSearchMenu::openTagDialog(int row) {
  if (row < 0 || row >= visibleCount() || !services_.dialogs || !services_.tags) co_return;
  // Copied before the dialog opens, because the row number may point to another customer by the
  // time it is answered.
  const Customer customer = loaded_[visible_[static_cast<std::size_t>(row)]].customer;
  if (!customer.id || !isOnline()) co_return;
  IDialogs* dialogs = services_.dialogs;
  ICustomerTagService* tags = services_.tags;
  QSet<qint64> chosen;
  for (const CustomerTag& tag : customer.tags) chosen.insert(tag.id);
  auto asking = showCustomerTagDialog(*dialogs, usableTags_, chosen);
  const std::optional<QSet<qint64>> picked = co_await asking;
  if (!picked) co_return;
  std::vector<qint64> ids(picked->begin(), picked->end());
  // A QSet has no fixed order; sorting sends the same choice as the same list each time.
  std::sort(ids.begin(), ids.end());
  auto sending = tags->setTagsOfCustomer(*customer.id, std::move(ids));
  const Result<std::vector<CustomerTag>> answer = co_await sending;
  if (!answer) {
    dialogs->notice(kTagNoticeTitle, answer.message().isEmpty() ? kTagSaveFailed : answer.message());
    co_return;
  }
  // The entry is found again by its id: pages may have come meanwhile.
  for (std::size_t i = 0; i < loaded_.size(); ++i) {
    if (loaded_[i].customer.id != customer.id) continue;
    loaded_[i].customer.tags = answer.value();
    loaded_[i].row = rowOf(loaded_[i].customer, true);
  }
  // Rows are replaced in place and nothing is searched again, so a customer who no longer has the
  // filtered tag stays listed until the next refresh.
  for (std::size_t k = 0; k < visible_.size(); ++k)
    if (loaded_[visible_[k]].customer.id == customer.id) rows_.replace(static_cast<int>(k), loaded_[visible_[k]].row);
  emit visibleChanged();
}

void CustomerSearchMenu::addCustomer() { launch(goToCustomerAddView()); }

// The order matters: the home's list is reloaded first because an offline refresh reads it, and
// the new customer is handed to the host last. Reload and refresh run even when the form returns
// no customer.
ControllerTask<> CustomerSearchMenu::goToCustomerAddView() {
  if (!services_.openRoute) co_return;
  // These keys are the ones CustomerAddArguments::fromVariant reads. sellIndex follows the tab the
  // menu started on, not the one selected now.
  QVariantMap arguments{{QStringLiteral("previousRoute"), inputs_.previousRoute},
                        {QStringLiteral("sellIndex"), inputs_.startOnBuyerTab ? 1 : 0}};
  const QString typed = searchText_.trimmed();
  if (!typed.isEmpty()) {
    arguments.insert(QStringLiteral("searchText"), typed);
    arguments.insert(QStringLiteral("needFocusOnFirstEmptySearchResult"), true);
  }
  auto opening = services_.openRoute(routes::kCustomerAddItem, arguments);
  const QVariant answer = co_await opening;
  if (services_.fetchDataCustomer) {
    auto reloading = services_.fetchDataCustomer();
    co_await reloading;
  }
  auto refreshing = refreshCustomers();
  co_await refreshing;
  const CustomerAddResult result = CustomerAddResult::fromVariant(answer);
  if (result.customer && inputs_.onSelected) inputs_.onSelected(*result.customer);
}

}  // namespace vantora
