/*
 * Runs the manual bill screen: it keeps the bill being built, shows the material grid, and sends
 * the user to the item, customer and truck pages and back. A tap starts a coroutine that waits for
 * the opened page, then writes its answer into the controller's fields and emits the matching
 * signal. The grid is built from the shop session's catalogue, and its badges come from line
 * counts taken from the current bill, so a change to the bill has to be followed by
 * forceRefreshCurrentReport and, when lines come or go, initSlidableController. A free function
 * turns a bill into the record kept in the held-bill store. Work that resumes after a wait checks
 * a lifetime guard where the controller may have gone meanwhile.
 */
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"

#include "app/core/controller_task.h"
#include "app/core/json.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/report/models/vault_database/held_record.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing_manual_product_search/controllers/catalogue_grouping.h"
#include "app/modules/weighing_manual_product_search/controllers/manual_held_bills.h"
#include "app/modules/weighing_manual_product_search/controllers/manual_price_rules.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/utils/branch_price_rule.h"
#include "service/localization_service.h"

#include <QTimer>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// The line's own materialId wins over its product's; a line with neither gives nullopt, which
// callers must not take for a match.
std::optional<qint64> lineMaterialId(const Weighing& line) {
  if (line.materialId) return line.materialId;
  return line.product ? line.product->materialId : std::nullopt;
}

}  // namespace

// The held record of a manual bill: its stored lines, each with the deductions it carries.
ReportVault heldRecordOf(const Report& bill) {
  ReportVault record = heldRecordHeaderOf(bill, QStringLiteral("ไม่ระบุลูกค้า"));
  double sum = 0.0;
  std::vector<WeighingVault> lines;
  if (bill.weighing) {
    for (const auto& entry : *bill.weighing) {
      const Weighing& line = *entry;
      // A line with neither id is left out of the record, and its price is left out of the sum
      // below as well.
      if (!line.transactionItemId && !line.id) continue;
      WeighingVault held;
      held.id = line.id;
      held.transactionItemId = line.transactionItemId;
      held.deductName = line.deductName.value_or(QString());
      std::vector<DeductWeightVault> deductions;
      // A line without deductions still gets a list, an empty one.
      if (line.deductList)
        for (const DeductWeight& d : *line.deductList) deductions.push_back(DeductWeightVault::fromJson(d.toJson()));
      held.deductListVault = std::move(deductions);
      held.deductVolume = line.deductVolume.value_or(0.0);
      held.vantoMaterialId = line.vantoMaterialId;
      held.image = line.weighingInImage;
      held.weighingInImage = line.weighingInImage;
      // The two product types are bridged through JSON, so a field reaches the held copy only if
      // both sides use the same key for it.
      held.productVault = line.product ? ProductVault::fromJson(line.product->toJson()) : ProductVault{};
      held.price = line.price.value_or(0.0);
      // The choice depends on whether a product is there, not on its unit: the line's own unit
      // counts only for a line without a product.
      held.unit = line.product ? line.product->unit : line.unit;
      held.totalPrice = line.totalPrice.value_or(0.0);
      // An unweighed line holds weight 0 here, while weighingIn on the next line keeps the
      // difference between "not weighed" and zero.
      held.weight = line.weighingIn.value_or(0.0);
      held.weighingIn = line.weighingIn;
      held.weighingInAt = line.weighingInAt;
      // The id prefers the line and falls back to the product; the name below goes the other way,
      // and a product without a name gives empty text rather than the line's materialName.
      held.materialId = line.materialId ? line.materialId : (line.product ? line.product->materialId : std::nullopt);
      held.materialName = line.product ? line.product->name.value_or(QString()) : line.materialName.value_or(QString());
      held.materialImage = line.materialImage ? line.materialImage : (line.product ? line.product->image : std::nullopt);
      held.inputType = line.inputType;
      held.isEditPrice = line.isEditPrice;
      held.qcStatus = line.qcStatus;
      sum += line.totalPrice.value_or(0.0);
      lines.push_back(std::move(held));
    }
  }
  // The bill's own total wins when it has one, even if the lines add up differently. Without it
  // the kept lines are summed: 120.00 and 80.50 give 200.50, and a bill without lines gives 0.
  record.totalPrice = bill.totalPrice ? bill.totalPrice : std::optional<double>(sum);
  record.weighingVault = std::move(lines);
  return record;
}


WeighingManualProductSearchController::WeighingManualProductSearchController(
    IShopSession& shop, IProductCategoryService& search, IPricePerUnitMaterialsModificationRepository& priceOverrides,
    INavigator& navigator, QObject* parent)
    : Controller(parent), shop_(shop), search_(search), priceOverrides_(priceOverrides), navigator_(navigator) {
  selectedCustomer_.name = QString();
  // The callbacks read the members when they are called, not now. The vault pointer in particular
  // is still null here and arrives later through setSavingServices, so it must not be captured by
  // value.
  heldBills_ = new HeldBills(HeldBills::Dependencies{[this]() -> IShopSession* { return &shop_; },
                                                     [this] { return saving_.vault; },
                                                     [] { return LocalizationService::currentLanguageCode(); },
                                                     [this] {
                                                       // A running submission refuses the request and
                                                       // leaves the flag alone. Otherwise the page is kept
                                                       // from closing until the next callback clears the
                                                       // flag again.
                                                       if (isSubmitting_) return false;
                                                       isClosingPagePrevented_ = true;
                                                       return true;
                                                     },
                                                     [this] { isClosingPagePrevented_ = false; }},
                             this);
  ShopChanges& changes = shop_.changes();
  // Three kinds of shop change end in one shopChanged signal, the NOTIFY of the properties that
  // read the session directly.
  for (auto signal : {&ShopChanges::shopChanged, &ShopChanges::offlineChanged, &ShopChanges::layoutChanged})
    connect(&changes, signal, this, &WeighingManualProductSearchController::shopChanged);
}

bool WeighingManualProductSearchController::isSellModeEnable() const {
  const auto user = shop_.deviceUser();
  return user && user->saleStaff();
}

bool WeighingManualProductSearchController::isOfflineMode() const { return shop_.isOfflineModeEnabled(); }

bool WeighingManualProductSearchController::isProductImageIconEnabled() const {
  return shop_.isProductImageIconEnabled();
}

QString WeighingManualProductSearchController::customerGradeText() const {
  // A missing or blank grade gives empty text and so no badge, whereas a grade that is present
  // goes through customerGradeOf.
  if (!selectedCustomer_.grade || selectedCustomer_.grade->trimmed().isEmpty()) return {};
  return displayText(customerGradeOf(selectedCustomer_.grade));
}

QColor WeighingManualProductSearchController::customerGradeColor() const {
  switch (customerGradeOf(selectedCustomer_.grade)) {
    case CustomerGradeType::RECURRING: return QColor::fromRgba(0xFFE2B40Au);
    case CustomerGradeType::VIP: return QColor::fromRgba(0xFF8282C8u);
    // NORMAL leaves the switch for the grey below, which also covers a value outside the three
    // cases.
    case CustomerGradeType::NORMAL: break;
  }
  return QColor::fromRgba(0xFF707070u);
}

bool WeighingManualProductSearchController::isLandscapeLayout() const { return shop_.isLandscapeImageEnabled(); }

WeighingManualProductSearchController::~WeighingManualProductSearchController() = default;

QColor WeighingManualProductSearchController::primaryColor() const { return manualPrimaryColor(isSellingMode_); }

int WeighingManualProductSearchController::itemCount() const {
  return currentReport_.weighing ? static_cast<int>(currentReport_.weighing->size()) : 0;
}

QString WeighingManualProductSearchController::customerName() const { return selectedCustomer_.name.value_or(QString()); }

QVariantList WeighingManualProductSearchController::productCategoryRows() const {
  QVariantList rows;
  for (const ProductCategory& category : productCategories_) {
    QVariantList materials;
    for (const Product& material : category.materialList.value_or(QList<Product>{})) {
      // A material without a materialId is sent to the view as -1. QHash::value returns 0 for an
      // id with no counted line and does not insert it.
      const qint64 id = material.materialId.value_or(-1);
      materials.append(QVariantMap{{QStringLiteral("name"), material.name.value_or(QString())},
                                   {QStringLiteral("materialId"), id},
                                   {QStringLiteral("categoryId"), material.categoryId.value_or(0)},
                                   {QStringLiteral("image"), material.image.value_or(QString())},
                                   {QStringLiteral("count"), lineCounts_.value(id)}});
    }
    rows.append(QVariantMap{{QStringLiteral("categoryName"), category.categoryName.value_or(QString())},
                            {QStringLiteral("categoryId"), category.categoryId.value_or(0)},
                            {QStringLiteral("materials"), materials}});
  }
  return rows;
}

double WeighingManualProductSearchController::getCurrentPricePerUnit(
    const Weighing& line, bool selling, const std::optional<QString>& customerGradeOverride) const {
  const QString pricing = shop_.branchPricingType();
  // A bill read back without its customer prices as one without a customer's grade.
  const std::optional<QString> billGrade =
      currentReport_.customer ? currentReport_.customer->grade : std::optional<QString>();
  // An empty pricing type is passed as nullopt, so the price rules see that there is none instead
  // of an empty name.
  const ManualPriceContext context{pricing.isEmpty() ? std::nullopt : std::optional<QString>(pricing),
                                   selectedCustomer_.grade, billGrade};
  return billLinePricePerUnit(priceOverrides_, context, line, selling, customerGradeOverride);
}

void WeighingManualProductSearchController::onInit() {
  // The key index must be stored before the sync check below, which passes it on.
  navigatorKeyIndex_ = shop_.pushNewNavigatorKey();
  initSlidableController();
  fetchDataBookmark();
  launch(getAllReportFromVault());
  // The last-sync check waits for the first frame: its dialogs need the page on screen.
  QTimer::singleShot(0, this, [this] {
    // Using this as the timer's context covers a destroyed controller; this test covers one that
    // is closed but still exists.
    if (isClosed()) return;
    const LifetimeGuard guard = lifetimeGuard();
    launch(shop_.checkLastSyncStateWhenOpenningWeighingPage([guard] { return guard.alive(); }, navigatorKeyIndex_,
                                                            [this, guard](bool) {
                                                              // The result is ignored: the grid is built again
                                                              // from the session's catalogue whichever way the
                                                              // check ended.
                                                              if (guard.alive()) fetchDataBookmark();
                                                            }));
  });
}

void WeighingManualProductSearchController::onClose() {
  slidableCount_ = 0;
  // The tap that closed the screen must not open another page at once.
  QTimer::singleShot(0, &shop_.changes(), [shop = &shop_] { shop->preventOpeningNextPage(); });
}

void WeighingManualProductSearchController::setIsLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

void WeighingManualProductSearchController::setPopularMode(bool value) {
  if (assign(isPopularMode_, value)) emit isPopularModeChanged();
}

void WeighingManualProductSearchController::setSellingMode(bool value) {
  if (assign(isSellingMode_, value)) emit sellingModeChanged();
}

void WeighingManualProductSearchController::setProductCategories(QList<ProductCategory> categories) {
  productCategories_ = std::move(categories);
  // Emitted on each call without comparing the lists, unlike the setters above, which emit only
  // when assign reports a change.
  emit productCategoriesChanged();
}

void WeighingManualProductSearchController::fetchDataBookmark() {
  setIsLoading(true);
  setProductCategories({});
  // The qualifier is needed because the member of the same name hides the free function. The
  // result also carries the mode that applies, which may differ from the one passed in and is
  // taken over before the list is set.
  GroupedCatalogue view = vantora::fetchDataBookmark(isPopularMode_, shop_.productCategories());
  setPopularMode(view.popular);
  setProductCategories(std::move(view.categories));
  setIsLoading(false);
}

void WeighingManualProductSearchController::searchProductMaterial(const QString& text) {
  if (assign(searchText_, text)) emit searchTextChanged();
  // The search starts from the session's full catalogue, not from the rows on screen, so deleting
  // a letter can bring materials back.
  setProductCategories(vantora::searchProductMaterial(isPopularMode_, shop_.productCategories(), text, search_));
}

void WeighingManualProductSearchController::onToggleProductMode(bool popular) {
  setPopularMode(popular);
  // The text already typed is applied again, so switching the mode does not drop the search.
  setProductCategories(vantora::onToggleProductMode(popular, shop_.productCategories(), searchText_, search_));
}

void WeighingManualProductSearchController::onToggleSellingMode() {
  setSellingMode(nextSellingMode(currentReport_, isSellingMode_));
}

void WeighingManualProductSearchController::setCurrentReport(Report bill) {
  currentReport_ = std::move(bill);
  forceRefreshCurrentReport();
}

void WeighingManualProductSearchController::forceRefreshCurrentReport() {
  // The counts come first because the signals below make the view read them. Code that edits the
  // bill through the currentReport() reference must call this method, or the badges and totals
  // stay old.
  lineCounts_ = materialLineCounts(currentReport_);
  emit reportChanged();
  emit productCategoriesChanged();  // the badges
}

void WeighingManualProductSearchController::setIsBillStarted(bool started) {
  if (assign(isBillStarted_, started)) emit reportChanged();
}

void WeighingManualProductSearchController::setOpenedSlidableIndex(int index) {
  if (assign(openedSlidableIndex_, index)) emit slidableChanged();
}

void WeighingManualProductSearchController::initSlidableController() {
  // One swipe row per bill line, matched by position; the opened one stays within the rows.
  slidableCount_ = itemCount();
  // Keeps the opened index inside the rows: with index 2 open and three lines cut to two, it
  // becomes 1; with no lines it becomes 0.
  if (openedSlidableIndex_ >= slidableCount_) openedSlidableIndex_ = std::max(slidableCount_ - 1, 0);
  emit slidableChanged();
}

QVariantMap WeighingManualProductSearchController::itemPageArguments(const Product& product,
                                                                    bool withExistingLine) const {
  QVariantMap arguments{{QStringLiteral("product"), QVariant::fromValue(product)},
                        {QStringLiteral("isSellingMode"), isSellingMode_}};
  // Without the lookup the isExistProduct key is absent altogether, which is not the same as
  // false.
  if (!withExistingLine) return arguments;
  std::shared_ptr<Weighing> existing;
  if (currentReport_.weighing) {
    for (const auto& line : *currentReport_.weighing) {
      // There is no break, so the last matching line wins: lines of one material priced 10 and
      // then 12 hand over 12. The test on product.materialId matters because two empty optionals
      // compare equal, and a material without an id would otherwise match lines without one.
      if (line && product.materialId && lineMaterialId(*line) == product.materialId) existing = line;
    }
  }
  arguments.insert(QStringLiteral("isExistProduct"), existing != nullptr);
  if (existing) {
    arguments.insert(QStringLiteral("isEditPrice"), existing->isEditPrice.value_or(false));
    arguments.insert(QStringLiteral("price"), existing->price.value_or(0.0));
  }
  return arguments;
}

void WeighingManualProductSearchController::tapMaterial(int categoryIndex, int materialIndex) {
  launch(openMaterial(categoryIndex, materialIndex));
}

void WeighingManualProductSearchController::tapCustomer() { launch(goToCustomerPage()); }

void WeighingManualProductSearchController::tapTruck() { launch(navigateToTruckList()); }

ControllerTask<> WeighingManualProductSearchController::openMaterial(int categoryIndex, int materialIndex) {
  if (shop_.isOpeningNextPageDisabled()) co_return;
  // The indices come from the view and may refer to a grid that has since been replaced, so both
  // are checked against the current lists.
  if (categoryIndex < 0 || categoryIndex >= productCategories_.size()) co_return;
  const auto& materials = productCategories_[categoryIndex].materialList;
  if (!materials || materialIndex < 0 || materialIndex >= materials->size()) co_return;
  // A copy, because the list behind the materials reference can be replaced while the coroutine
  // waits below.
  const Product tapped = (*materials)[materialIndex];
  // Offline the sync check is skipped and the page opens straight away with the tapped material.
  if (shop_.isOfflineModeEnabled()) {
    co_await openItemPage(itemPageArguments(tapped, true));
    co_return;
  }
  // The check may end without calling back (session expired, no answer): then nothing opens, and a late
  // call after the check ended is ignored.
  struct Answer {
    bool waiting = true;
    std::optional<bool> reloaded;
  };
  // Shared with the callback, which may outlive this coroutine's frame; a plain local would then
  // be written after its end.
  auto answer = std::make_shared<Answer>();
  const LifetimeGuard guard = lifetimeGuard();
  auto checking = shop_.checkLastSyncStateWhenOpenningWeighingPage(
      [guard] { return guard.alive(); }, navigatorKeyIndex_, [answer](bool status) {
        // Only the first call counts, and only while the check is being awaited.
        if (answer->waiting && !answer->reloaded) answer->reloaded = status;
      });
  co_await checking;
  answer->waiting = false;
  if (!answer->reloaded) co_return;
  // False means the catalogue was not loaded again, so the copy taken before the wait still
  // applies.
  if (!*answer->reloaded) {
    co_await openItemPage(itemPageArguments(tapped, true));
    co_return;
  }
  // The catalogue was loaded again: the tapped material is found by its id, wherever it sits now (a
  // material the platform sends without "materialId" by its own id).
  fetchDataBookmark();
  const qint64 key = priceOverrideKey(tapped);
  for (const ProductCategory& category : productCategories_) {
    for (const Product& material : category.materialList.value_or(QList<Product>{})) {
      // Key 0 means no id at all and must not match. The key alone is not enough, since it can
      // fall back to the material's own id: one with materialId 7 and one without a materialId but
      // with own id 7 both have key 7, and comparing materialId tells them apart.
      if (key != 0 && priceOverrideKey(material) == key && material.materialId == tapped.materialId) {
        co_await openItemPage(itemPageArguments(material, false));
        // Returning here opens one page at most and avoids walking on through categories that may
        // have changed during the wait. If no material matches, nothing opens.
        co_return;
      }
    }
  }
}

ControllerTask<> WeighingManualProductSearchController::openItemPage(QVariantMap arguments) {
  auto opening = navigator_.toNamed(routes::kWeighingManual, arguments);
  co_await opening;
  // The item page writes into this controller's bill, so the swipe rows and then the badges are
  // worked out again once it returns.
  initSlidableController();
  forceRefreshCurrentReport();
}

ControllerTask<> WeighingManualProductSearchController::goToCustomerPage() {
  CustomerAddArguments arguments;
  arguments.previousRoute = routes::kWeighingManualProductSearch;
  arguments.sellIndex = isSellingMode_ ? 1 : 0;
  auto opening = navigator_.toNamed(routes::kCustomerAdd, arguments.toVariant());
  const QVariant answer = co_await opening;
  const CustomerAddResult result = CustomerAddResult::fromVariant(answer);
  // Leaving the picker without a choice keeps the customer selected before.
  if (!result.customer) co_return;
  selectedCustomer_ = *result.customer;
  emit customerChanged();
}

ControllerTask<> WeighingManualProductSearchController::navigateToTruckList() {
  auto opening = navigator_.toNamed(routes::kTruckList, QVariantMap{{QStringLiteral("fromSetting"), false}});
  const QVariant answer = co_await opening;
  // An answer that is not a map, such as that of a page closed without a choice, keeps the present
  // truck.
  if (answer.isNull() || answer.metaType().id() != QMetaType::QVariantMap) co_return;
  const QVariantMap truck = answer.toMap();
  // A map without an id gives 0, the same value the field starts with, and a missing licence gives
  // empty text.
  truckId_ = truck.value(QStringLiteral("id")).toLongLong();
  truckNumber_ = truck.value(QStringLiteral("fullLicense")).toString();
  emit truckChanged();
}

qint64 WeighingManualProductSearchController::currentBranchId() const { return shop_.currentBranchId().value_or(-1); }

QCoro::Task<> WeighingManualProductSearchController::removeAlreadyBilledReport(std::optional<qint64> billId) {
  // Taken before the first wait and tested after each one, because the lines that follow touch
  // members.
  const LifetimeGuard guard = lifetimeGuard();
  // Without an id or a store there is no copy to delete, but the list is still read again and the
  // bill still starts afresh.
  if (billId && saving_.vault) {
    auto deleting = saving_.vault->deleteReport(*billId);
    co_await deleting;
    if (!guard.alive()) co_return;
  }
  auto reloading = getAllReportFromVault();
  co_await reloading;
  if (!guard.alive()) co_return;
  Report fresh;
  // The bill's type and the selling mode set below must agree, so both go back to buying.
  fresh.reportType = QStringLiteral("BUY");
  setCurrentReport(std::move(fresh));
  setSellingMode(false);
  selectedCustomer_ = Customer();
  selectedCustomer_.name = QString();
  emit customerChanged();
  comment_.clear();
  // Lifts a block on closing that may still be set from work on the old bill.
  isClosingPagePrevented_ = false;
  setIsBillStarted(false);
  // Must come after setCurrentReport, as it counts the rows of the bill in place at that moment.
  initSlidableController();
}

}  // namespace vantora

namespace vantora {

void WeighingManualProductSearchController::setManualTruck(qint64 truckId, const QString& truckNumber) {
  truckId_ = truckId;
  truckNumber_ = truckNumber;
  // Sent once both fields are set, so a listener does not see the new number with the old id.
  emit truckChanged();
}

}  // namespace vantora
