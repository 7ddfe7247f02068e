// The current line's material and unit price, and the bill's customer and vehicle.
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing_detail/controllers/bill_detail_rules.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QDebug>
#include <QPointer>

#include <cmath>

namespace vantora {

namespace {
// A price must be a number: an empty or unreadable text is refused, not taken as 0.
const QString kPriceNotANumber = QStringLiteral("กรุณาระบุราคาเป็นตัวเลข");

QString withStar(const QString& hint, bool required) { return required ? hint + QLatin1Char('*') : hint; }
}  // namespace

// The first product in catalogue order that matches either id wins, so an earlier match on
// materialId beats a later one on vantoMaterialId. The tests on the line's own ids keep a line
// without an id from matching a product that has none either.
std::optional<Product> WeighingDetailController::catalogueMaterialOf(const Weighing& line) const {
  const QList<Product> products = options_.allProducts ? options_.allProducts() : QList<Product>{};
  for (const Product& p : products) {
    if ((line.vantoMaterialId && p.id == line.vantoMaterialId) || (line.materialId && p.materialId == line.materialId)) return p;
  }
  return std::nullopt;
}

// Ties each line to its catalogue entry, which handleProductPriceAll later prefers over a fresh
// lookup. A line without a match has its product cleared.
void WeighingDetailController::fetchDataProduct() {
  setFlag(hotMenuLoading_, true);
  if (bill_->weighing) {
    for (const auto& line : *bill_->weighing)
      if (line) line->product = catalogueMaterialOf(*line);
  }
  setFlag(hotMenuLoading_, false);
}

// The index counts from 0, unlike currentIndex_, which counts from 1. Without an index the current
// line is priced; an index outside the list changes nothing.
void WeighingDetailController::handleProductPrice(const Product& material, const QString& billType, std::optional<int> index) {
  std::shared_ptr<Weighing> line;
  if (index) {
    if (bill_->weighing && *index >= 0 && *index < bill_->weighing->size()) line = bill_->weighing->at(*index);
  } else {
    line = currentWeighingItem();
  }
  if (!line) return;
  // The price depends on the customer's id and grade and on the line's net weight, so it has to be
  // worked out again when one of them changes. Without a selected customer both customer values
  // are passed as absent.
  line->price = bill_detail::unitPrice(material, billType, pricingType(), selectedCustomer_ ? selectedCustomer_->id : std::nullopt,
                                       selectedCustomer_ ? selectedCustomer_->grade : std::nullopt, line->netWeight());
  refreshReport();
}

// Prices each line whose material is known and leaves the price of the others alone. Each priced
// line refreshes the report by itself: three lines, one without a material, raise the revision by
// two.
void WeighingDetailController::handleProductPriceAll() {
  if (!bill_->weighing) return;
  const QString type = bill_->reportType.value_or(QStringLiteral("BUY"));
  for (int i = 0; i < bill_->weighing->size(); ++i) {
    const auto& line = bill_->weighing->at(i);
    if (!line) continue;
    const std::optional<Product> material = line->product ? line->product : catalogueMaterialOf(*line);
    if (material) handleProductPrice(*material, type, i);
  }
}

// Offered after a customer or a car has been taken, since under CUSTOMER pricing the price can
// follow the customer. Declining keeps the old prices but also keeps the new customer.
QCoro::Task<> WeighingDetailController::_handleCustomerPriceRefresh() {
  if (pricingType() != QLatin1String("CUSTOMER") || !options_.dialogs) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  ConfirmOptions o;
  o.message = QStringLiteral("คุณต้องการเปลี่ยนราคาสินค้าตามประเภทลูกค้าหรือไม่");
  o.cancelLabel = QStringLiteral("ไม่");
  o.confirmLabel = QStringLiteral("ใช่");
  auto asking = showCustomConfirmDialog(*options_.dialogs, o);
  const ConfirmOutcome outcome = co_await asking;
  if (!alive || !outcome.confirmed) co_return;
  handleProductPriceAll();
}

// Writes the material's ids, name and image into the line and fills the cache that
// getCurrentWeighingItemMaterial reads. The price is left as it was; handleProductPrice is the
// method that sets it.
void WeighingDetailController::setCurrentWeigingItemMaterial(const Product& material) {
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line) {
    qWarning() << "a material was chosen for a bill without a current line";
    return;
  }
  // The line is captured by reference, so the second call logs the values after the change.
  const auto describe = [&line](const char* when) {
    qDebug().noquote() << QStringLiteral("[setCurrentWeigingItemMaterial] %1: id=%2, materialId=%3, name=%4 price=%5")
                              .arg(QLatin1String(when), line->id ? QString::number(*line->id) : QStringLiteral("null"),
                                   line->materialId ? QString::number(*line->materialId) : QStringLiteral("null"),
                                   line->materialName.value_or(QStringLiteral("null")),
                                   line->price ? QString::number(*line->price) : QStringLiteral("null"));
  };
  describe("before");
  line->vantoMaterialId = material.id;
  line->materialName = material.name;
  line->materialImage = material.image;
  line->materialId = material.materialId;
  currentMaterial_ = material;
  describe("after");
  refreshReport();
}

// The cached material counts only while its materialId equals the line's. With 7 cached and a line
// holding 9, the shop's categories are searched for 9; a hit replaces the cache and a miss empties
// it, so that a stale material is not kept.
std::optional<Product> WeighingDetailController::getCurrentWeighingItemMaterial() {
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line || !line->materialId) return std::nullopt;
  if (currentMaterial_ && currentMaterial_->materialId == line->materialId) return currentMaterial_;
  if (options_.master) {
    for (const ProductCategory& category : options_.master->productCategories()) {
      // value_or returns a copy of the list that lives only as long as the loop, so the product
      // found is copied out before returning.
      for (const Product& p : category.materialList.value_or(QList<Product>{})) {
        if (p.materialId == line->materialId) {
          currentMaterial_ = p;
          return p;
        }
      }
    }
  }
  currentMaterial_.reset();
  return std::nullopt;
}

// Kilograms win whenever the line was weighed or either unit says KG: a line with input type
// "weighing" shows กก. even if its material is sold in another unit. Otherwise the material's unit
// comes before the line's, and "-" stands in when neither has one.
QString WeighingDetailController::getProductUnitType() {
  const std::optional<Product> material = getCurrentWeighingItemMaterial();
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  const std::optional<QString> materialUnit = material ? material->unit : std::nullopt;
  if (line && (line->weighingOut || line->inputType == QLatin1String("weighing") || materialUnit == QLatin1String("KG") ||
               line->unit == QLatin1String("KG")))
    return QStringLiteral("กก.");
  const QString unit = materialUnit ? *materialUnit : (line && line->unit ? *line->unit : QStringLiteral("-"));
  return getShortTextOfUnitType(getUnitTypeByName(unit));
}

QCoro::Task<> WeighingDetailController::showChangeProductPriceDialog() {
  if (!options_.dialogs) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  auto asking = MessageUtil::showChangeProductPriceDialog(*options_.dialogs, productPriceController_->text());
  const std::optional<QString> typed = co_await asking;
  if (!alive) co_return;
  // Released before the answer is examined, so that each exit below leaves the controller free
  // again.
  busy_ = false;
  productPriceController_->clear();
  if (!typed) co_return;
  bool ok = false;
  const double price = typed->trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(price)) {
    auto showing = showMessage(kPriceNotANumber);
    co_await showing;
    co_return;
  }
  // Looked up only after the dialog, because the current line may have changed while it was open.
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line) co_return;
  line->price = price;
  line->isEditPrice = true;
  closeDialogsAbove();
  refreshReport();
}

QString WeighingDetailController::hintTextProduct() const {
  return withStar(tr3(QStringLiteral("ระบุสินค้า"), QStringLiteral("Specify product"), QStringLiteral("ထုတ်ကုန်ဖော်ပြပါ။")),
                  options_.arguments.isProductRequire);
}

QString WeighingDetailController::hintTextCustomer() const {
  return withStar(tr3(QStringLiteral("ระบุลูกค้า"), QStringLiteral("Specify customer"), QStringLiteral("ဖောက်သည်ကို ဖော်ထုတ်ပါ။")),
                  options_.arguments.isCustomerRequire);
}

QString WeighingDetailController::hintTextCarNumber() const {
  return withStar(tr3(QStringLiteral("ระบุทะเบียนรถ"), QStringLiteral("Specify Vehicle"), QStringLiteral("ယာဉ်မှတ်ပုံတင်သတ်မှတ်ပါ။")),
                  options_.arguments.isCarNumberRequire);
}

// Looks for the typed text anywhere in the phone numbers of the shop's customers. Exactly one hit
// is taken at once; none or several lead to the search panel in landscape, or to the customer page
// otherwise. Typing 081 with two numbers containing it therefore opens the search.
QCoro::Task<> WeighingDetailController::fetchDataSearchCustomer() {
  const LifetimeGuard alive = lifetimeGuard();
  setFlag(hotMenuLoading_, true);
  const QString typed = customerController_->text();
  std::vector<Customer> matches;
  if (options_.master) {
    for (const Customer& c : options_.master->customers())
      if (c.tel && c.tel->contains(typed)) matches.push_back(c);
  }
  setFlag(hotMenuLoading_, false);
  if (matches.size() == 1) {
    takeCustomer(matches.front());
    auto offering = _handleCustomerPriceRefresh();
    co_await offering;
    co_return;
  }
  if (isLandscapeImageEnabled()) {
    // The signal from setFlag runs syncCustomerSearchMenu, which creates the panel's menu if the
    // customer field is highlighted.
    setFlag(customerSearchVisible_, true);
    co_return;
  }
  auto opening = goToCustomerPage(typed);
  co_await opening;
}

// Coming back without a customer leaves the selection and the prices untouched.
QCoro::Task<> WeighingDetailController::goToCustomerPage(std::optional<QString> searchText) {
  if (!options_.navigator) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  CustomerAddArguments arguments;
  arguments.previousRoute = routes::kWeighing;
  arguments.needFocusOnFirstEmptySearchResult = true;
  arguments.searchText = searchText;
  auto opening = options_.navigator->toNamed(routes::kCustomerAdd, arguments.toVariant());
  const QVariant answer = co_await opening;
  if (!alive) co_return;
  const CustomerAddResult result = CustomerAddResult::fromVariant(answer);
  if (!result.customer) co_return;
  takeCustomer(*result.customer);
  auto offering = _handleCustomerPriceRefresh();
  co_await offering;
}

// Selects a copy, so the bill's own customer object stays as it is until prepareBill puts the
// selection into the bill. The price question is left to the callers, because it has to be awaited
// and this method does not suspend.
void WeighingDetailController::takeCustomer(const Customer& customer) {
  selectedCustomer_ = std::make_shared<Customer>(customer);
  customerController_->setText(customer.name.value_or(QString()));
  customerSelected_ = true;
  emit stateChanged();
}

// The customer is taken by value: the coroutine can outlive the caller's object, and its frame
// keeps this copy.
QCoro::Task<> WeighingDetailController::setCustomer(Customer customer) {
  takeCustomer(customer);
  auto offering = _handleCustomerPriceRefresh();
  co_await offering;
}

// Runs on each stateChanged and brings the menu's existence in line with the flags. When both
// agree already it returns at once, so repeated signals neither rebuild the menu nor lose its
// contents.
void WeighingDetailController::syncCustomerSearchMenu() {
  const bool shown = customerHighlighted_ && customerSearchVisible_ && isLandscapeImageEnabled() && !isClosed();
  if (shown == (customerSearchMenu_ != nullptr)) return;
  if (!shown) {
    // The panel has let go of the list already (it follows the flags); the menu goes after this turn of
    // the event loop, so that no view reads it half gone.
    QPointer<CustomerSearchMenu> old = customerSearchMenu_;
    // Cleared before the signal, so that a listener reading the menu finds none.
    customerSearchMenu_ = nullptr;
    emit customerSearchMenuChanged();
    // A listener may have destroyed the menu in the meantime; the QPointer is null in that case.
    if (old) old->deleteLater();
    return;
  }
  // The callbacks below hold a bare pointer to this controller. The menu is created as its child,
  // so it is destroyed along with it at the latest.
  CustomerSearchMenu::Services services;
  services.customers = options_.customers ? options_.customers() : nullptr;
  services.tags = options_.customerTags ? options_.customerTags() : nullptr;
  services.dialogs = options_.dialogs;
  services.isOfflineModeEnabled = [this] { return isOfflineModeEnabled(); };
  services.shopCustomers = [this] { return options_.master ? options_.master->customers() : std::vector<Customer>(); };
  services.fetchDataCustomer = [this]() -> QCoro::Task<> {
    if (options_.actions) return options_.actions->fetchDataCustomer();
    // Gives the caller a task that finishes at once. The lambda captures nothing, so the coroutine
    // does not depend on the temporary lambda object.
    return []() -> QCoro::Task<> { co_return; }();
  };
  services.openRoute = [this](QString route, QVariant arguments) -> QCoro::Task<QVariant> {
    if (!options_.navigator) return []() -> QCoro::Task<QVariant> { co_return QVariant(); }();
    return options_.navigator->toNamed(route, arguments);
  };
  CustomerSearchMenu::Inputs inputs;
  inputs.startOnBuyerTab = isSellingMode();
  inputs.initialSearchText = customerController_->text();
  inputs.previousRoute = routes::kWeighingDetail;
  inputs.onSelected = [this](const Customer& customer) {
    // Hiding the panel makes syncCustomerSearchMenu let go of the very menu that is calling here.
    // Because that menu is deleted later through the event loop, the customer reference is still
    // good when setCustomer copies it.
    setFlag(customerSearchVisible_, false);
    launch(setCustomer(customer));
  };
  // The pointer is set before the signal and before start, so listeners find the menu and a
  // stateChanged raised meanwhile does not build a second one.
  customerSearchMenu_ = new CustomerSearchMenu(std::move(services), std::move(inputs), this);
  emit customerSearchMenuChanged();
  customerSearchMenu_->start();
}

void WeighingDetailController::unsetCustomer() {
  customerSelected_ = false;
  customerController_->clear();
  // An empty customer, not a null pointer: prepareBill skips a null selection and would leave the
  // old customer on the bill, whereas an empty one overwrites it.
  selectedCustomer_ = std::make_shared<Customer>();
  emit stateChanged();
}

// A selected customer without a picture is looked up by id in the shop's list, which may hold one.
// The first entry with that id decides, even if it has no picture.
std::optional<QString> WeighingDetailController::getCustomerImageUrl() const {
  if (selectedCustomer_ && selectedCustomer_->img) return selectedCustomer_->img;
  if (selectedCustomer_ && selectedCustomer_->id && options_.master) {
    for (const Customer& c : options_.master->customers())
      if (c.id == selectedCustomer_->id) return c.img;
  }
  return std::nullopt;
}

// Takes the car and its owner together, so the owner replaces a customer chosen before. The text
// has the form prepareBill uses for the plate: prefix AB, digit 1234 and province X give "AB -
// 1234 X".
void WeighingDetailController::pickCar(const Car& car) {
  selectedCar_ = car;
  carNumberController_->setText(car.prefix.value_or(QString()) + QStringLiteral(" - ") + car.digit.value_or(QString()) +
                                QLatin1Char(' ') + car.province.value_or(QString()));
  auto owner = std::make_shared<Customer>();
  owner->id = car.customerId;
  owner->type = car.customerType;
  owner->name = car.customerName;
  owner->tel = car.customerTel;
  owner->grade = car.customerGrade;
  owner->appUserId = car.appUserId;
  selectedCustomer_ = owner;
  customerController_->setText(car.customerName.value_or(QString()));
  emit stateChanged();
}

// Compares only the digit part of the plate, so 123 finds 1234, but a typed prefix finds nothing.
// Unless exactly one car matches, the car page opens with the typed text.
QCoro::Task<> WeighingDetailController::fetchDataSearchCar() {
  const LifetimeGuard alive = lifetimeGuard();
  setFlag(hotMenuLoading_, true);
  const QString typed = carNumberController_->text();
  QList<Car> matches;
  if (options_.master) {
    for (const Car& c : options_.master->cars())
      if (c.digit && c.digit->contains(typed)) matches.append(c);
  }
  setFlag(hotMenuLoading_, false);
  if (matches.size() == 1) {
    pickCar(matches.front());
    auto offering = _handleCustomerPriceRefresh();
    co_await offering;
    co_return;
  }
  auto opening = goToCarPage(typed);
  co_await opening;
}

// The page's answer is used only if it carries a car. The owner who comes with it may change
// prices, hence the offer at the end.
QCoro::Task<> WeighingDetailController::goToCarPage(std::optional<QString> searchText) {
  if (!options_.navigator) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  CarAddArguments arguments;
  arguments.previousRoute = routes::kWeighing;
  arguments.needFocusOnFirstEmptySearchResult = true;
  arguments.searchText = searchText;
  auto opening = options_.navigator->toNamed(routes::kCarAdd, arguments.toVariant());
  const QVariant answer = co_await opening;
  if (!alive) co_return;
  const CarAddResult result = CarAddResult::fromVariant(answer);
  if (!result.car) co_return;
  pickCar(*result.car);
  auto offering = _handleCustomerPriceRefresh();
  co_await offering;
}

// Answers nothing unless the offline store is present and enabled and the current line has a
// transactionItemId. The local pointer keeps the store alive during the read, and no member is
// touched afterwards, so no lifetime guard is needed.
QCoro::Task<std::optional<QByteArray>> WeighingDetailController::getOfflineWeighingInImageBytes() {
  const std::shared_ptr<IOfflineFunctionalitiesRepository> store = options_.offlineStore ? options_.offlineStore() : nullptr;
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!store || !store->isEnabled() || !line || !line->transactionItemId) co_return std::nullopt;
  auto reading = store->getWeighingInImageFromTransaction(*line->transactionItemId);
  co_return co_await reading;
}

QCoro::Task<std::optional<QByteArray>> WeighingDetailController::getOfflineWeighingOutImageBytes() {
  const std::shared_ptr<IOfflineFunctionalitiesRepository> store = options_.offlineStore ? options_.offlineStore() : nullptr;
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!store || !store->isEnabled() || !line || !line->transactionItemId) co_return std::nullopt;
  auto reading = store->getWeighingOutImageFromTransaction(*line->transactionItemId);
  co_return co_await reading;
}

}  // namespace vantora
