/*
 * Holds one bill while its detail page is open and readies it for saving. The constructor creates
 * the text fields, onInit fills them from the route's arguments, and user actions then change the
 * shared bill or the selected customer and car. prepareBill folds those selections into the bill
 * before it is sent, and copyAnswer takes over what the server returned. stateChanged announces
 * flags and selections, while reportChanged announces the bill's content. onClose undoes the
 * registration made in onInit.
 */
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"

#include "app/core/dependencies.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_screen.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QLoggingCategory>

namespace vantora {

Q_LOGGING_CATEGORY(lcBillDetail, "vantora.billdetail")

WeighingDetailController::WeighingDetailController(std::shared_ptr<Report> bill, IWeighingService& service,
                                                   IBillSetttingRepository& billSettings, Options options, QObject* parent)
    : Controller(parent),
      bill_(bill ? std::move(bill) : std::make_shared<Report>()),
      service_(service),
      billSettings_(billSettings),
      options_(std::move(options)),
      selectedCustomer_(bill_->customer) {
  // Made here rather than at the start: the summary's signature save uses an instance that never starts.
  customerController_ = new TextFieldModel({}, this);
  // Filled here and not only in onInit, because prepareBill writes this text back as the plate. An
  // instance that saves a signature without being started would otherwise blank it.
  carNumberController_ = new TextFieldModel(bill_->carPlate.value_or(QString()), this);
  productPriceController_ = new TextFieldModel({}, this);
  pinController_ = new TextFieldModel({}, this);
  deductCustomTextController_ = new TextFieldModel({}, this);
  deductCustomVolumeController_ = new TextFieldModel({}, this);
  screen_ = new WeighingDetailScreen(*this, this);
  // Each state change re-examines whether the customer search menu should exist, so code that
  // alters the flags need not handle the menu itself.
  connect(this, &WeighingDetailController::stateChanged, this, &WeighingDetailController::syncCustomerSearchMenu);
}

WeighingDetailController::~WeighingDetailController() = default;

void WeighingDetailController::onInit() {
  const WeighingDetailArguments& a = options_.arguments;
  if (a.isMap) {
    voucherCode_ = a.paymentVoucherCode;
    voucherIssueAt_ = a.paymentVoucherIssueAt;
    voucherExpiredDate_ = a.paymentVoucherExpiredDate;
    voucherAmount_ = a.paymentVoucherAmount;
    if (a.report) {
      const Report& r = *bill_;
      // A stored plate comes before the truck number. This also replaces the text set in the
      // constructor.
      carNumberController_->setText(r.carPlate ? *r.carPlate : r.truckNumber.value_or(QString()));
      // The offline name affects only the displayed text; the selected customer still comes from
      // the bill.
      customerController_->setText(a.offlineDisplayCustomerName
                                       ? *a.offlineDisplayCustomerName
                                       : (r.customer ? r.customer->name.value_or(QString()) : QString()));
      selectedCustomer_ = r.customer ? r.customer : std::make_shared<Customer>();
      if (r.hasLines() && r.weighing->first()) {
        const auto& price = r.weighing->first()->price;
        if (price) productPriceController_->setText(DigitalWeightScaleUtils::doubleText(*price));
      }
      // A truck needs both an id and a number that is not empty.
      hasTruck_ = r.truckId && r.truckNumber && !r.truckNumber->isEmpty();
      truckNumber_ = r.truckNumber.value_or(QString());
      // Summary mode alone is not enough: either the bill or the page it was opened from must say
      // IN_OUT.
      inOutSummaryMode_ = a.mode == QLatin1String("summary") &&
                          (r.weighingType == QLatin1String("IN_OUT") ||
                           a.openFromPageWithWeighingMode == ReportWeighType::IN_OUT);
      canEditCustomer_ = a.canEditCustomer && r.truckId.has_value();
    }
  }
  // One line needs no menu for switching between lines, so the menus start visible from two lines
  // on.
  if (bill_->weighing && bill_->weighing->size() > 1) {
    hotMenuVisible_ = true;
    indexMenuVisible_ = true;
  }
  if (a.isMap) {
    const std::shared_ptr<Weighing> line = currentWeighingItem();
    // A status stored on the line comes before the one in the arguments. The comment and images
    // work the other way round: when passed in, they replace the line's own.
    qcResultStatus_ = line && line->qcResultStatus ? *line->qcResultStatus : a.qcResultStatus.value_or(QString());
    if (line && a.qcComment) line->qcComment = a.qcComment;
    if (line && a.qcImageUrls) line->qcImageUrls = std::make_shared<QList<QString>>(*a.qcImageUrls);
  }
  emit stateChanged();
  emit reportChanged();
  fetchDataProduct();
  if (options_.actions) launch(options_.actions->fetchBranchData());
  if (options_.registry) {
    // One bill detail is open at a time; a newer one takes the photos.
    if (options_.registry->isRegistered<IOpenBillDetail>()) options_.registry->remove<IOpenBillDetail>(QString(), true);
    // The registry is handed this object itself, so onClose has to take it out again.
    options_.registry->putBorrowed<IOpenBillDetail>(this);
    registered_ = true;
  }
}

void WeighingDetailController::onClose() {
  // The member is emptied before the signal so that views let go first; the menu itself is deleted
  // later by the event loop.
  if (CustomerSearchMenu* menu = std::exchange(customerSearchMenu_, nullptr)) {
    emit customerSearchMenuChanged();
    menu->deleteLater();
  }
  if (registered_ && options_.registry) {
    // A newer bill detail may have taken the entry over. Only an entry that still points here is
    // removed, or closing the old page would unregister the new one.
    if (options_.registry->isRegistered<IOpenBillDetail>() && options_.registry->find<IOpenBillDetail>() == this) options_.registry->remove<IOpenBillDetail>(QString(), true);
    registered_ = false;
  }
}

// currentIndex_ counts from 1: with three lines, 1 gives the first and 3 the last, while 0 or 4
// logs a warning and gives null. An empty bill gives null without a warning, so callers must test
// the result.
std::shared_ptr<Weighing> WeighingDetailController::currentWeighingItem() const {
  if (!bill_->weighing || bill_->weighing->isEmpty()) return nullptr;
  if (currentIndex_ < 1 || currentIndex_ > bill_->weighing->size()) {
    qCWarning(lcBillDetail) << "current line" << currentIndex_ << "outside the bill's" << bill_->weighing->size() << "lines";
    return nullptr;
  }
  return bill_->weighing->at(currentIndex_ - 1);
}

void WeighingDetailController::setCurrentIndex(int index) {
  if (!assign(currentIndex_, index)) return;
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (line && line->qcResultStatus) qcResultStatus_ = *line->qcResultStatus;
  // The cached material belongs to the line just left; getCurrentWeighingItemMaterial looks it up
  // anew.
  currentMaterial_.reset();
  emit stateChanged();
  emit reportChanged();
}

bool WeighingDetailController::isOfflineModeEnabled() const {
  return options_.offline && options_.offline->isOfflineModeEnabled();
}

bool WeighingDetailController::isLandscapeImageEnabled() const {
  return options_.shop && options_.shop->isLandscapeImageEnabled();
}

bool WeighingDetailController::isWeighingInProgress() const {
  if (isOfflineModeEnabled()) return false;
  return bill_->success == false && bill_->weighingType != QLatin1String("IN_OUT");
}

bool WeighingDetailController::isEditable() const {
  if (isOfflineModeEnabled()) return false;
  return bill_->success == true;
}

bool WeighingDetailController::isSellingMode() const { return bill_->reportType == QLatin1String("SELL"); }

// Needs a sale staff user on the device, a connection and a finished bill without either payment
// mark.
bool WeighingDetailController::canChangeTransactionType() const {
  if (!options_.shop) return false;
  const std::optional<KivraUsersInfoResponse> user = options_.shop->deviceUser();
  return user && user->saleStaff() && !isOfflineModeEnabled() && bill_->success == true && !bill_->paymentTypeId &&
         !bill_->paymentCode;
}

// The hot menu gives way while one of the four fields is highlighted, and a bill without lines has
// nothing to show in it.
bool WeighingDetailController::isShowHotMenu() const {
  if (productHighlighted_ || customerHighlighted_ || carNumberHighlighted_ || deductHighlighted_) return false;
  return bill_->hasLines();
}

void WeighingDetailController::clearHighlight() {
  productHighlighted_ = false;
  carNumberHighlighted_ = false;
  customerHighlighted_ = false;
  deductHighlighted_ = false;
  indexMenuVisible_ = false;
  emit stateChanged();
}

// The counter rises even if the image addresses are the same, which lets a view notice that the
// section is to be drawn again.
void WeighingDetailController::refreshImageSection() {
  ++imageSectionRevision_;
  emit imageSectionChanged();
}

// An absent address keeps the picture the line already has, so one photo can be replaced without
// losing the other.
void WeighingDetailController::takeUploadedPhoto(const std::optional<QString>& weighingInUrl,
                                                 const std::optional<QString>& weighingOutUrl) {
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (line) {
    if (weighingInUrl) line->weighingInImage = weighingInUrl;
    if (weighingOutUrl) line->weighingOutImage = weighingOutUrl;
  }
  refreshImageSection();
}

// The bill and its lines are changed in place through shared pointers, and that raises no signal
// by itself. Code that alters them has to call this afterwards.
void WeighingDetailController::refreshReport() {
  ++reportRevision_;
  emit reportChanged();
}

// Signals only on a real change, which also keeps syncCustomerSearchMenu from running needlessly.
void WeighingDetailController::setFlag(bool& field, bool value) {
  if (assign(field, value)) emit stateChanged();
}

QString WeighingDetailController::pricingType() const { return options_.shop ? options_.shop->branchPricingType() : QString(); }

// Any code other than en or my falls back to Thai.
QString WeighingDetailController::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = storedLanguageCode();
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar;
  return thai;
}

QCoro::Task<> WeighingDetailController::showMessage(QString message) {
  if (!options_.dialogs) co_return;
  auto showing = MessageUtil::showErrorMessageDialog(*options_.dialogs, message);
  co_await showing;
}

QCoro::Task<> WeighingDetailController::showError(QString message) {
  if (!options_.dialogs) co_return;
  auto showing = MessageUtil::showErrorMessage(*options_.dialogs, message);
  co_await showing;
}

void WeighingDetailController::closeDialogsAbove() {
  if (options_.navigator) options_.navigator->popUntil({routes::kWeighingDetail});
}

// Brings the bill up to date with the screen before a save. It changes the shared bill itself, so
// the values stay there even if the save is refused.
void WeighingDetailController::prepareBill() {
  Report& bill = *bill_;
  // A null selection keeps the bill's customer. The detail text is rewritten either way and
  // becomes empty when no address is known.
  if (selectedCustomer_) bill.customer = selectedCustomer_;
  bill.customerDetail = selectedCustomer_ ? selectedCustomer_->address.value_or(QString()) : QString();
  bill.roundOff = billSettings_.getRoundedTotal();
  // A selected car with no prefix, digit or province counts as no car, so the typed text is used
  // instead of a bare " - ".
  const bool noCar = !selectedCar_ || (!selectedCar_->prefix && !selectedCar_->digit && !selectedCar_->province);
  if (noCar) {
    bill.carPlate = carNumberController_->text();
  } else {
    bill.carPlate = selectedCar_->prefix.value_or(QString()) + QStringLiteral(" - ") + selectedCar_->digit.value_or(QString()) +
                    QLatin1Char(' ') + selectedCar_->province.value_or(QString());
  }
  // Ensures there is a list for the loop below, which dereferences it.
  if (!bill.weighing) bill.weighing = std::make_shared<WeighingList>();
  const QList<Product> products = options_.allProducts ? options_.allProducts() : QList<Product>{};
  for (const auto& line : *bill.weighing) {
    if (!line) continue;
    for (const Product& product : products) {
      // Renews vantoMaterialId from the catalogue by materialId. A line without a match keeps its
      // id and is still recalculated below.
      if (line->materialId && product.materialId == line->materialId) {
        line->vantoMaterialId = product.id;
        break;
      }
    }
    line->calculateWeightAndPrice();
  }
}

// Takes over only the fields listed; the type and payment marks on the bill stay as they were. The
// lines are replaced as a whole, so a line pointer fetched before this call no longer belongs to
// the bill.
void WeighingDetailController::copyAnswer(const Report& returned) {
  Report& bill = *bill_;
  bill.id = returned.id;
  bill.code = returned.code;
  bill.date = returned.date;
  bill.status = returned.status;
  bill.weighing = returned.weighing;
  bill.carPlate = returned.carPlate;
  bill.customer = returned.customer;
  saved_ = returned;
}

// Saves without dialogs, type change or payment cancellation. nullopt means that the bill has no
// code and nothing was sent; otherwise the caller gets the server's answer, failed or not.
QCoro::Task<std::optional<Result<ReportCreateResponse>>> WeighingDetailController::editWeighingTransactionSignatureOnly() {
  const LifetimeGuard alive = lifetimeGuard();
  prepareBill();
  editMode_ = false;
  if (!bill_->code) co_return std::nullopt;
  const std::shared_ptr<Report> bill = bill_;
  auto save = service_.editWeighingAllTransaction(*bill, false, true);
  Result<ReportCreateResponse> answer = co_await save;
  // With the controller gone the answer is still handed back, but there is no bill left here to
  // copy it into.
  if (!alive) co_return answer;
  if (answer && answer.value().statusCode == 200 && answer.value().report) copyAnswer(*answer.value().report);
  co_return answer;
}

}  // namespace vantora
