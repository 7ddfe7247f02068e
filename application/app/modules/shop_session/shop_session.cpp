/*
 * Answers reads of the signed-in shop from one shared state block and passes actions to the home
 * that opened it. `open` makes a fresh block and hands it to the home, so both sides see the same
 * data; `close` drops block and home together. Without a block the getters fall back to empty,
 * zero or false values, with few exceptions. `replace` edits the block and signals the change,
 * while writes the home makes into the block are not signalled from here.
 */
#include "app/modules/shop_session/shop_session.h"

#include "app/config/app_info.h"
#include "app/core/dependencies.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <algorithm>

namespace vantora {

namespace {

// Puts `record` in place of the row with its id, or adds it; false for a record without an id.
template <typename T>
bool replaceById(QList<T>& rows, const T& record) {
  // Two missing ids would compare equal, so a record without one could overwrite an unrelated row.
  if (!record.id) return false;
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const T& row) { return row.id == record.id; });
  if (it == rows.end()) rows.append(record);
  else *it = record;
  return true;
}

// Announces a change of the whole block. The printer signal is left out, as the printer state
// reports through its own connection.
void emitAll(ShopChanges& changes) {
  emit changes.shopChanged();
  emit changes.rightsChanged();
  emit changes.masterDataChanged();
  emit changes.offlineChanged();
  emit changes.layoutChanged();
  emit changes.weighingChanged();
}

}  // namespace

DeviceRights shopRights(const ShopState& shop) {
  // This local owns the record while the input only points to it, so it must live until
  // `deviceRights` returns.
  std::optional<KivraUsersInfoResponse> record;
  if (shop.deviceUserRecord) record.emplace(shop.deviceUserRecord);
  DeviceRightsInput in;
  in.record = record ? &*record : nullptr;
  in.refused = shop.rightsRefused;
  in.offlineModeEnabled = shop.offlineModeEnabled;
  in.offlineWeighingAvailable = shop.offlineWeighingAvailable;
  in.forcePayment = AppInfo::forceEnablePayment();
  return deviceRights(in);
}

ShopSession::ShopSession() {
  // The printer state belongs to the session and not to the block, so it outlives a change of home
  // and is connected once.
  QObject::connect(&printer_, &IPrinterState::changed, &changes_, &ShopChanges::printerChanged);
}

ShopSession::~ShopSession() = default;

std::shared_ptr<ShopState> ShopSession::open(IShopActions& home) {
  // Whoever still holds the block before this one keeps it alive through the shared pointer, but
  // the getters no longer read it.
  state_ = std::make_shared<ShopState>();
  home_ = &home;
  // A new signed-in run starts from the printer state of a fresh home.
  printer_.reset();
  emitAll(changes_);
  return state_;
}

void ShopSession::close(const IShopActions& home) {
  // When a new home opens before the old one closes, the late close finds another address here and
  // leaves the new shop in place.
  if (home_ != &home) return;
  home_ = nullptr;
  state_.reset();
  emitAll(changes_);
}

// ---- IShopContext

std::optional<qint64> ShopSession::currentBranchId() const { return state_ ? state_->branchId : std::nullopt; }

std::optional<Branch> ShopSession::currentBranch() const { return state_ ? state_->branch : std::nullopt; }

QList<Branch> ShopSession::branchList() const {
  if (!state_ || !state_->branchData || !state_->branchData->branches) return {};
  return *state_->branchData->branches;
}

std::optional<qint64> ShopSession::accountId() const { return state_ ? state_->kivraUserId : std::nullopt; }

// An unknown flag counts as false, which also keeps deposit methods out of the selectable list.
bool ShopSession::isWasteBankShop() const { return state_ && state_->isWasteBank.value_or(false); }

std::optional<qint64> ShopSession::vantoId() const { return state_ ? state_->vantoId : std::nullopt; }

std::optional<QString> ShopSession::vantoName() const { return state_ ? state_->vantoName : std::nullopt; }

QString ShopSession::branchPricingType() const { return state_ ? state_->branchPricingType : QString(); }

std::optional<KivraUsersInfoResponse> ShopSession::deviceUser() const {
  if (!state_ || !state_->deviceUserRecord) return std::nullopt;
  return KivraUsersInfoResponse(state_->deviceUserRecord);
}

DeviceRights ShopSession::rights() const {
  // No shop loaded grants nothing (no record would grant everything).
  return state_ ? shopRights(*state_) : DeviceRights{};
}

bool ShopSession::hasInternetConnection() const {
  // A missing connectivity result counts as no connection.
  return state_ && state_->connectivity && *state_->connectivity != ConnectivityKind::None;
}

bool ShopSession::isLandscapeImageEnabled() const { return state_ && state_->landscape; }

// Unlike the landscape flag, this one is true without a shop.
bool ShopSession::isProductImageIconEnabled() const { return !state_ || state_->productImageIconEnabled; }

// ---- IMasterData

const QList<ProductCategory>& ShopSession::productCategories() const {
  // A returned reference needs an object that outlives the call, hence the static empty list. A
  // reference into the block is valid only as long as the block: copy the list before anything
  // that may close or reopen the shop.
  static const QList<ProductCategory> none;
  return state_ ? state_->productCategories : none;
}

QList<Product> ShopSession::allProducts() const {
  QList<Product> all;
  for (const ProductCategory& category : productCategories())
    if (category.materialList) all.append(*category.materialList);
  // The sort runs across all categories, and being stable it keeps category order for equal
  // values. Materials A (sort 2) and B (1) of one category and C (1) of the next come out as B, C,
  // A.
  std::stable_sort(all.begin(), all.end(), [](const Product& a, const Product& b) { return a.sort < b.sort; });
  return all;
}

QList<Product> ShopSession::bookmarkedProducts() const {
  QList<Product> marked;
  for (const Product& p : allProducts())
    if (p.bookmark) marked.append(p);
  return marked;
}

const QList<Car>& ShopSession::cars() const {
  static const QList<Car> none;
  return state_ ? state_->cars : none;
}

std::vector<Customer> ShopSession::customers() const {
  if (!state_) return {};
  // The block keeps a QList and the interface returns a vector, so each call copies the rows.
  return {state_->customers.begin(), state_->customers.end()};
}

QList<DeductWeight> ShopSession::weighingDeductions() const { return state_ ? state_->deductWeights : QList<DeductWeight>{}; }

std::vector<PaymentMethod> ShopSession::allPaymentMethods() const {
  // The block holds the JSON maps, and each call wraps them in new model objects.
  std::vector<PaymentMethod> list;
  if (state_)
    for (const JsonRef& map : state_->allPaymentMethodMaps) list.emplace_back(map);
  return list;
}

std::vector<PaymentMethod> ShopSession::selectablePaymentMethods() const {
  std::vector<PaymentMethod> list;
  for (const PaymentMethod& method : allPaymentMethods())
    if (isWasteBankShop() || !method.isDeposit()) list.push_back(method);
  return list;
}

std::vector<PaymentMethodStatus> ShopSession::kivraUserPaymentMethods() const {
  std::vector<PaymentMethodStatus> list;
  if (state_)
    for (const JsonRef& map : state_->kivraUserPaymentMethodMaps) list.emplace_back(map);
  return list;
}

// Tells why a deposit is refused: no customer with an id, or one not flagged as a customer. Other
// methods are never locked here, and none means the method can be used.
std::optional<QString> depositLockReason(const PaymentMethod& method, const std::optional<Customer>& customer,
                                         const std::vector<Customer>& customers) {
  if (!method.isDeposit()) return std::nullopt;
  const AppLocalizations& l = LocalizationService::local();
  if (!customer || !customer->id) return l.txtDepositNoCustomer();
  // The bill's copy of the customer may lack the flag: the shop's own record has it.
  std::optional<bool> flag = customer->isCustomer;
  // Only an absent flag leads to the lookup: a copy that says false stays locked even if the
  // shop's list says true. Without a matching row the flag stays absent, which locks too.
  if (!flag) {
    for (const Customer& c : customers)
      if (c.id == customer->id) flag = c.isCustomer;
  }
  if (!flag.value_or(false)) return l.txtDepositNotCustomer();
  return std::nullopt;
}

std::optional<QString> ShopSession::paymentMethodLockReason(const PaymentMethod& method,
                                                            const std::optional<Customer>& customer) const {
  return depositLockReason(method, customer, customers());
}

// Anything but "SELL" takes the buyer texts and anything but "IN_OUT" the one-time ones, so an
// unknown value still picks a text once the bill is loaded. A header for "SELL" and "IN_OUT" gives
// `topBillInOutSeller`.
std::optional<QString> billText(const std::optional<BillTexts>& bill, bool header, const QString& type,
                                const QString& weighType) {
  if (!bill) return std::nullopt;
  const bool sell = type == QLatin1String("SELL");
  const bool inOut = weighType == QLatin1String("IN_OUT");
  if (header) {
    if (sell) return inOut ? bill->topBillInOutSeller : bill->topBillOneTimeSeller;
    return inOut ? bill->topBillInOutBuyer : bill->topBillOneTimeBuyer;
  }
  if (sell) return inOut ? bill->bottomBillInOutSeller : bill->bottomBillOneTimeSeller;
  // The two buyer footers differ in type, so the plain string is wrapped to give both arms of the
  // conditional an optional.
  return inOut ? bill->bottomBillInOutBuyer : std::optional<QString>(bill->bottomBillOneTimeBuyer);
}

std::optional<BillTexts> ShopSession::billTexts() const { return state_ ? state_->billTexts : std::nullopt; }

std::optional<QString> ShopSession::billHeaderText(const QString& type, const QString& weighType) const {
  return billText(billTexts(), true, type, weighType);
}

std::optional<QString> ShopSession::billFooterText(const QString& type, const QString& weighType) const {
  return billText(billTexts(), false, type, weighType);
}

void ShopSession::replace(const Customer& customer) {
  // A record without an id changes and signals nothing; one equal to its row still signals, as
  // contents are not compared.
  if (state_ && replaceById(state_->customers, customer)) emit changes_.masterDataChanged();
}

void ShopSession::replace(const Car& car) {
  if (state_ && replaceById(state_->cars, car)) emit changes_.masterDataChanged();
}

// Looks for the id in all categories first and replaces the row where it stands. A changed
// category id does not move it: a material listed under category 1 and saved with category id 2
// stays in the first list.
void ShopSession::replace(const Product& product) {
  if (!state_ || !product.id) return;
  // A material lives in its category's list; an unknown one joins the category of its category id.
  for (ProductCategory& category : state_->productCategories) {
    if (!category.materialList) continue;
    for (Product& row : *category.materialList) {
      if (row.id == product.id) {
        row = product;
        emit changes_.masterDataChanged();
        // The search stops at the first match, so a second row with this id would keep its old
        // data.
        return;
      }
    }
  }
  // Reached only when no row has the id. Categories without an id are passed over, as two missing
  // ids would compare equal. If no category matches, the record is dropped without a signal.
  for (ProductCategory& category : state_->productCategories) {
    if (category.categoryId && category.categoryId == product.categoryId) {
      if (!category.materialList) category.materialList = QList<Product>{};
      category.materialList->append(product);
      emit changes_.masterDataChanged();
      return;
    }
  }
}

// ---- IOfflineState

bool ShopSession::isOfflineModeEnabled() const { return state_ && state_->offlineModeEnabled; }

bool ShopSession::isOfflineWeighingAvailable() const { return state_ && state_->offlineWeighingAvailable; }

// ---- IWeighingContext

ReportWeighType ShopSession::weighingType() const { return state_ ? state_->weighingType : ReportWeighType::ONE_TIME; }

// Without a shop the value is dropped; with one it is stored without a signal.
void ShopSession::setWeighingType(ReportWeighType type) {
  if (state_) state_->weighingType = type;
}

int ShopSession::storedOneTimeType() const { return state_ ? state_->oneTimeType : 0; }

void ShopSession::setStoredOneTimeType(int type) {
  if (state_) state_->oneTimeType = type;
}

bool ShopSession::isHoldBillFetched() const { return state_ && state_->holdBillFetched; }

bool ShopSession::isOpeningNextPageDisabled() const { return state_ && state_->openingDisabled; }

std::optional<QList<QString>> ShopSession::holdBillCodes() const {
  return state_ ? state_->holdBillCodes : std::nullopt;
}

// Returns the count before the increment: the first call gives 0 and leaves 1, the next gives 1
// and leaves 2.
int ShopSession::pushNewNavigatorKey() { return state_ ? state_->navigatorKeys++ : -1; }

void ShopSession::removeLastNavigatorKey() {
  // The test keeps the count from falling below zero when removals outnumber pushes, so a later
  // index cannot be negative.
  if (state_ && state_->navigatorKeys > 0) --state_->navigatorKeys;
}

int ShopSession::navigatorKeyCount() const { return state_ ? state_->navigatorKeys : 0; }

// ---- IShopActions

void ShopSession::doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) {
  if (home_) home_->doFetchingAllDataForOfflineFunctionalities(callbacks);
}

void ShopSession::prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) {
  if (home_) home_->prepareOfflineModeListener(std::move(store));
}

void ShopSession::markFetchingAllDataRequired() {
  if (home_) home_->markFetchingAllDataRequired();
}

QCoro::Task<> ShopSession::doFetchingAllDataIfRequired() {
  // The task runs on the home read here; a close or a new home during the await does not redirect
  // it.
  if (IShopActions* home = home_) co_await home->doFetchingAllDataIfRequired();
}

QCoro::Task<> ShopSession::checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen,
                                                                      int navigatorKeyIndex,
                                                                      std::function<void(bool)> onDone) {
  if (IShopActions* home = home_) {
    // The task is held in a local, so it lives in this coroutine's frame for the whole await.
    auto checking =
        home->checkLastSyncStateWhenOpenningWeighingPage(std::move(isPageOpen), navigatorKeyIndex, std::move(onDone));
    co_await checking;
    co_return;
  }
  // Runs only without a home, because the branch above has handed `onDone` over and returned. The
  // test is needed since calling an empty std::function throws.
  if (onDone) onDone(false);
}

void ShopSession::preventOpeningNextPage() {
  if (home_) home_->preventOpeningNextPage();
}

QCoro::Task<bool> ShopSession::showOfflineModeDialogIfNoInternet() {
  if (IShopActions* home = home_) {
    auto asking = home->showOfflineModeDialogIfNoInternet();
    co_return co_await asking;
  }
  co_return false;
}

QCoro::Task<bool> ShopSession::confirmNoInternet() {
  if (IShopActions* home = home_) {
    auto asking = home->confirmNoInternet();
    co_return co_await asking;
  }
  // `close` clears home and block together, so after it no connectivity is known and the answer is
  // true.
  co_return !hasInternetConnection();
}

// Without a home the coroutine finishes normally, so callers can await it without a check of their
// own. The reloads below follow the same pattern.
QCoro::Task<> ShopSession::fetchHoldBill() {
  if (IShopActions* home = home_) {
    auto loading = home->fetchHoldBill();
    co_await loading;
  }
}

QCoro::Task<> ShopSession::fetchPayment() {
  if (IShopActions* home = home_) {
    auto loading = home->fetchPayment();
    co_await loading;
  }
}

QCoro::Task<> ShopSession::fetchBranchData() {
  if (IShopActions* home = home_) {
    auto loading = home->fetchBranchData();
    co_await loading;
  }
}

QCoro::Task<> ShopSession::fetchDataCar() {
  if (IShopActions* home = home_) {
    auto loading = home->fetchDataCar();
    co_await loading;
  }
}

QCoro::Task<> ShopSession::fetchDataCustomer() {
  if (IShopActions* home = home_) {
    auto loading = home->fetchDataCustomer();
    co_await loading;
  }
}

QCoro::Task<> ShopSession::fetchDataProduct() {
  if (IShopActions* home = home_) {
    auto loading = home->fetchDataProduct();
    co_await loading;
  }
}

QCoro::Task<> ShopSession::fetchWeightDeductionItems() {
  if (IShopActions* home = home_) {
    auto loading = home->fetchWeightDeductionItems();
    co_await loading;
  }
}

// Leaves the block untouched here, so the getter shows a new value only once the block has it.
void ShopSession::setLandscapeImageEnabled(bool value) {
  if (home_) home_->setLandscapeImageEnabled(value);
}

void ShopSession::setProductImageIconEnabled(bool value) {
  if (home_) home_->setProductImageIconEnabled(value);
}

// Without a home this is false, the same answer as for an unknown branch.
bool ShopSession::setCurrentBranch(const Branch& branch) { return home_ && home_->setCurrentBranch(branch); }

ShopSessionLookup registeredShopSession() {
  // The registry is asked at each call of the returned function, so the function can be made
  // before the session is registered.
  return []() -> IShopSession* {
    auto& registry = Dependencies::instance();
    return registry.isRegistered<IShopSession>() ? registry.find<IShopSession>() : nullptr;
  };
}

std::function<std::optional<qint64>()> registeredShopBranch() {
  // Captures the lookup and not a session, so a session registered later is still found.
  return [lookup = registeredShopSession()]() -> std::optional<qint64> {
    const IShopSession* session = lookup();
    return session ? session->currentBranchId() : std::nullopt;
  };
}

}  // namespace vantora
