// The landscape manual bill screen as its sections and its footer see the landscape controller: which
// cards show and take taps, the texts of the weight and price boxes, and the footer's layouts and actions
// (save, step back into earlier items, leave them saving or reverting, delete one, issue the bill).
#include "app/core/dependencies.h"
#include "app/core/money.h"
#include "app/modules/weighing/controllers/product_search_menu.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <QColor>

#include <cmath>

namespace vantora {

namespace {

// The -1 covers both a null item and an item without a material id, so callers can pass the result
// straight to checkEditPriceExist.
qint64 materialIdOf(const std::shared_ptr<Weighing>& item) { return item && item->materialId ? *item->materialId : -1; }

// The material menu of the manual bill: the shop's catalogue, the unit rule of a saved item, and a pick
// that moves on to the weight menu.
class ManualProductSearchHost final : public QObject, public ProductSearchHost {
 public:
  // The controller is both the QObject parent and owner_, so the host is destroyed along with it
  // at the latest and owner_ is used without a null check.
  explicit ManualProductSearchHost(WeighingManualProductSearchLandscapeController* owner) : QObject(owner), owner_(owner) {}
  QList<ProductCategory> productSearchCatalogue() const override {
    // Without a session the menu gets an empty catalogue instead of a null dereference.
    IShopSession* home = owner_->main();
    return home ? home->productCategories() : QList<ProductCategory>();
  }
  bool isProductSearchSelectable(const Product& material) const override {
    return owner_->isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(material);
  }
  void onProductSearchSelected(const Product& material) override { owner_->selectManualMaterial(material); }
  // A pick of an unavailable material takes the same path as a normal one: selectManualMaterial
  // repeats the availability check itself and answers with the dialog, so the line stays
  // unchanged.
  void onProductSearchUnavailableSelected(const Product& material) override { owner_->selectManualMaterial(material); }

 private:
  WeighingManualProductSearchLandscapeController* owner_;
};

}  // namespace

// Swaps in the manual material host, then ties the base controller's signals to the save state,
// the pack rows and manualScreenChanged. Nothing here guards against a repeat, so a second call
// would connect everything again and each handler would run twice per signal.
void WeighingManualProductSearchLandscapeController::_connectManualScreen() {
  // The weighing screen's material host made in the base constructor gives way to the manual one.
  if (productSearchHost_) productSearchHost_->deleteLater();
  productSearchHost_ = new ManualProductSearchHost(this);
  // A truck picked in the panel while selling reaches the manual bill too.
  for (auto signal : {&WeighingController::selectedTruckChanged, &WeighingController::truckNumberChanged}) {
    connect(this, signal, this, [this] {
      // The mode is tested when the signal arrives, not when it is connected, so switching between
      // buying and selling needs no reconnecting.
      if (isSellingMode()) _syncSellingStateToManualController();
    });
  }
  // The save state is refreshed before the signal goes out, so whoever reads manualSaveEnabled_ in
  // response sees the new value. When the value flips, manualScreenChanged is emitted twice, once
  // from _refreshManualSave and once here.
  const auto changed = [this] {
    _refreshManualSave();
    emit manualScreenChanged();
  };
  for (auto signal : {&WeighingController::landscapeChanged, &WeighingController::viewStateChanged,
                      &WeighingController::userInputWeightChanged,
                      &WeighingController::isPackSelectionEnabledChanged, &WeighingController::highlightScaleSectionChanged,
                      &WeighingController::cameraConnectionStatusChanged, &WeighingController::currentReportChanged,
                      &WeighingController::currentWeighingItemIndexChanged,
                      &WeighingController::isCurrentlyOneTimedEditingModeChanged}) {
    connect(this, signal, this, changed);
  }
  // Once the edit ends the new line is current again (queued: the index moves after the flag), and the
  // packs and weight of the last item chosen in the switcher must not stay with it.
  connect(
      this, &WeighingController::isCurrentlyOneTimedEditingModeChanged, this,
      [this] {
        // The signal also fires when editing starts, which the first test filters out. The flag is
        // set by chooseManualItemRow while selling, so an edit that never switched items restores
        // nothing.
        if (isCurrentlyOneTimedEditingMode() || !packsRestoredWhileEditing_ || isClosed()) return;
        // Cleared before the launch, so a second queued call finds nothing left to do.
        packsRestoredWhileEditing_ = false;
        launch(restorePackSelectionForCurrentItem());
      },
      Qt::QueuedConnection);
  // The pack rows follow the list, the editing (which shows pending packs) and the item (its unit).
  for (auto signal : {&WeighingController::packListsChanged, &WeighingController::isCurrentlyOneTimedEditingModeChanged,
                      &WeighingController::currentWeighingItemIndexChanged, &WeighingController::currentReportChanged}) {
    connect(this, signal, this, &WeighingManualProductSearchLandscapeController::_rebuildManualPackRows);
  }
  for (auto signal : {&UnitPrices::isEditPriceChanged, &UnitPrices::managerPriceStepEnded,
                      &UnitPrices::isCustomPriceShownChanged}) {
    // The price signals are forwarded directly to manualScreenChanged: the texts are read again,
    // but validateManual does not run for them.
    connect(unitPrices(), signal, this, &WeighingManualProductSearchLandscapeController::manualScreenChanged);
  }
  // The connections above report later changes only, so the rows and the save state get their
  // first values here.
  _rebuildManualPackRows();
  _refreshManualSave();
}

void WeighingManualProductSearchLandscapeController::_refreshManualSave() {
  if (isClosed()) return;
  // The check awaits nothing: its answer is there when launch returns.
  launch(validateManual(), [this](bool valid) {
    // Only a real change is announced, so refreshing on every base signal stays quiet while the
    // answer is the same.
    if (valid == manualSaveEnabled_) return;
    manualSaveEnabled_ = valid;
    emit manualScreenChanged();
  });
}

// ---- the sections ------------------------------------------------------------------------------------------

bool WeighingManualProductSearchLandscapeController::isManualBuySellSwitchShown() const {
  // The side can be switched only at the start of a bill: index 0 or 1 shows the switch, index 2
  // and up hides it, as does editing.
  return isSellModeEnable() && currentWeighingItemIndex() <= 1 && !isCurrentlyOneTimedEditingMode();
}

QString WeighingManualProductSearchLandscapeController::manualWeightBoxText() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  // A saved item shows its own weighingIn. The last line, and a saved item that has no weighingIn,
  // show the typed weight.
  const double weight = item && !isCurrentItemTheLast() && item->weighingIn ? *item->weighingIn : userInputWeight();
  // Whole weights lose their decimals: 12.0 becomes "12", while 12.5 goes through formatDecimal
  // with two places. The finite test and the 1e15 bound come before the cast because converting
  // NaN, infinity or a value outside the qint64 range is undefined behaviour.
  if (std::isfinite(weight) && weight == std::trunc(weight) && std::fabs(weight) < 1e15)
    return QString::number(static_cast<qint64>(weight));
  return formatDecimal(weight, 2);
}

QString WeighingManualProductSearchLandscapeController::manualProductImage() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item && item->materialImage ? *item->materialImage : QString();
}

QString WeighingManualProductSearchLandscapeController::manualPriceText() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return formatDecimal(0.0, 2);
  // The new line and an item being edited follow the live price in UnitPrices. An earlier item
  // that is only being looked at is priced from its own data instead.
  if (isCurrentItemTheLast() || isCurrentlyOneTimedEditingMode())
    return formatDecimal(unitPrices()->getCurrentPricePerUnit(), 2);
  return formatDecimal(unitPrices()->getPricePerUnitFor(*item), 2);
}

bool WeighingManualProductSearchLandscapeController::isManualPriceEdited() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return false;
  // Either flag is enough, the item's or its product's. tapManualPriceBox uses this answer to
  // decide whether the manager PIN dialog comes first.
  return item->isEditPrice.value_or(false) || (item->product && item->product->isEditPrice.value_or(false));
}

QString WeighingManualProductSearchLandscapeController::manualCustomerAvatar() const {
  const std::optional<QString>& img = selectedCustomer().img;
  // The order matters: a customer without a picture gets the customer icon even offline, and the
  // offline placeholder only replaces a picture that exists.
  if (!img || img->isEmpty()) return QStringLiteral("qrc:/Vantora/assets/images/customer_icon.svg");
  if (isOfflineModeEnabled()) return QStringLiteral("qrc:/Vantora/assets/images/default_placeholder.svg");
  return *img;
}

bool WeighingManualProductSearchLandscapeController::isManualCustomerMember() const {
  return selectedCustomer().appUserId.has_value();
}

// Each case hands _selectSection the setter of the section to highlight. Weight is locked during
// editing, while Product and Deduction ask their own enabled checks; a refused tap returns without
// changing the highlight. Camera, Truck and Customer are not restricted here.
void WeighingManualProductSearchLandscapeController::tapManualSection(ManualSection section) {
  switch (section) {
    case ManualSection::Weight:
      if (isCurrentlyOneTimedEditingMode()) return;
      _selectSection(&WeighingController::setHighlightScaleSection);
      break;
    case ManualSection::Camera:
      _selectSection(&WeighingController::setHighlightCameraSection);
      break;
    case ManualSection::Product:
      if (!isManualProductSectionEnabled()) return;
      _selectSection(&WeighingController::setHighlightProductSection);
      break;
    case ManualSection::Truck:
      _selectSection(&WeighingController::setHighlightTruckSection);
      break;
    case ManualSection::Customer:
      _selectSection(&WeighingController::setHighlightCustomerSection);
      break;
    case ManualSection::Deduction:
      if (!isDeductionSectionEnabled()) return;
      _selectSection(&WeighingController::setHighlightDeductionSection);
      break;
  }
}

void WeighingManualProductSearchLandscapeController::tapManualPriceBox() {
  if (!isManualProductSectionEnabled() || isOfflineModeEnabled()) return;
  // A price that is already edited opens the change dialog at once; an untouched one goes through
  // the manager PIN dialog.
  if (isManualPriceEdited()) {
    runAtUiEdge(unitPrices()->showChangeProductPriceDialog(), "change price");
    return;
  }
  // The controller is passed as a parameter rather than captured. Parameters are kept in the
  // coroutine frame, but captures live in the lambda object, which is gone once this function
  // returns while the dialog may still be open.
  auto asking = [](WeighingManualProductSearchLandscapeController* self) -> QCoro::Task<> {
    auto pin = self->unitPrices()->showAskManagerPinDialog();
    co_await pin;
  };
  runAtUiEdge(asking(this), "manager price");
}

QString WeighingManualProductSearchLandscapeController::_formatAmountNumber(double value) {
  QString text = formatDecimal(value, 2);
  // The ".00" case must be tested first, since chopping a single zero would leave "12.0". So 12.00
  // becomes "12", 12.50 becomes "12.5" and 12.34 stays as it is.
  if (text.endsWith(QLatin1String(".00")))
    text.chop(3);
  else if (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
    text.chop(1);
  return text;
}

QString WeighingManualProductSearchLandscapeController::manualQuantityText() {
  const double weight = userInputWeight();
  const double price = unitPrices()->getCurrentPricePerUnit();
  // A weight of 12.5 at a price of 3 reads "12.5 x 3 = 37.5". The total comes from the full values
  // and is rounded afterwards, so with more than two decimals in a factor it can differ slightly
  // from the product of the two numbers shown.
  return _formatAmountNumber(weight) + QStringLiteral(" x ") + _formatAmountNumber(price) + QStringLiteral(" = ") +
         _formatAmountNumber(roundDecimal(weight * price, 2));
}

// The product's unit wins, then the item's own, then "-". manualPackUnitName skips the middle step
// and looks at the product only.
QString WeighingManualProductSearchLandscapeController::manualUnitFullName() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  QString unit;
  if (item && item->product && item->product->unit)
    unit = *item->product->unit;
  else if (item && item->unit)
    unit = *item->unit;
  else
    unit = QStringLiteral("-");
  return convertUnitType(getUnitTypeByName(unit), true);
}

void WeighingManualProductSearchLandscapeController::selectManualMaterial(const Product& material) {
  // The availability check and the assignment both work on the current item, so one has to exist
  // before either runs.
  ensureCurrentWeighingItem();
  if (!isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(material)) {
    runAtUiEdge(showDialogOnDisabledMaterialButtonTap(), "material of another unit");
    return;
  }
  setSelectedMaterialForCurrentWeighingItem(material);
  unitPrices()->turnOfPricePerUnitForOutWeighingModificationState();
  // Packs are loaded by the inventory id, and only for a positive one, while the price check below
  // uses materialId. The two ids are separate fields and must not be swapped.
  if (isSellingMode() && material.id.value_or(0) > 0) launch(getInventoryPackByID(*material.id));
  unitPrices()->checkEditPriceExist(material.materialId.value_or(-1));
  // The typed weight comes next: the number pad (or the pack list) takes the material menu's place.
  _selectSection(&WeighingController::setHighlightScaleSection);
}

// ---- the footer --------------------------------------------------------------------------------------------

int WeighingManualProductSearchLandscapeController::manualFooterLayout() const {
  // The count includes the new, unsaved line. A manual bill holding only that line has count 1 and
  // gets layout C; with a second line it gets B, and editing turns either into A. Other weighing
  // types fall through to C.
  if (weighingType() == ReportWeighType::MANUAL) {
    const int count = weighingItemCount();
    if (count >= 1 && isCurrentlyOneTimedEditingMode()) return ManualFooterA;
    if (count > 1 && !isCurrentlyOneTimedEditingMode()) return ManualFooterB;
  }
  return ManualFooterC;
}

QString WeighingManualProductSearchLandscapeController::manualSaveLabel() const {
  // Only layout B has several lines to tell apart, so only there does the label end with the
  // current item's index.
  if (manualFooterLayout() == ManualFooterB)
    return tr3(QStringLiteral("บันทึกรายการที่"), QStringLiteral("Save the item at"),
               QStringLiteral("ပစ္စည်းကို မှာသိမ်းဆည်းပါ။")) +
           QLatin1Char(' ') + QString::number(currentWeighingItemIndex());
  return tr3(QStringLiteral("บันทึกรายการ"), QStringLiteral("Save item"), QStringLiteral("ပစ္စည်းသိမ်းဆည်းမည်"));
}

bool WeighingManualProductSearchLandscapeController::isManualPackSwitchShown() const {
  if (manualFooterLayout() == ManualFooterA) return false;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  // A product id that is missing or 0 counts as no product, and the pack switch then stays hidden
  // even while selling with the weight section open.
  const bool withProduct = item && item->product && item->product->id.value_or(0) > 0;
  return isSellingMode() && !isCurrentlyOneTimedEditingMode() && highlightScaleSection() && withProduct;
}

void WeighingManualProductSearchLandscapeController::pressManualSave() {
  // This is the last answer stored by _refreshManualSave, so a press on a greyed button does
  // nothing.
  if (!manualSaveEnabled_) return;
  runAtUiEdge(manualSave(), "save item");
}

// Splits by weighing type: anything but MANUAL is submitted through onSavePressed and returns
// there, so footerSave runs for manual bills only.
QCoro::Task<> WeighingManualProductSearchLandscapeController::manualSave() {
  if (weighingType() != ReportWeighType::MANUAL) {
    // The vehicle submissions of the one-time types, shared with the weighing screen.
    auto submitting = onSavePressed();
    co_await submitting;
    co_return;
  }
  // The deduction check, then the add (which checks validateManual again and refuses a second run).
  auto saving = footerSave();
  co_await saving;
}

void WeighingManualProductSearchLandscapeController::pressManualPreviousItem() { manualPreviousItem(); }

void WeighingManualProductSearchLandscapeController::manualPreviousItem() {
  unitPrices()->setIsManagerPriceChange(true);
  setOneTimedEditingMode(true);
  // The current item is read only after editing mode is on, so the price check uses whichever item
  // is current by then.
  unitPrices()->checkEditPriceExist(materialIdOf(currentWeighingItem()));
}

void WeighingManualProductSearchLandscapeController::pressManualBack() { runAtUiEdge(manualBack(), "back from editing"); }

// With nothing edited this goes straight to _leaveEditing. With edits, confirming runs the
// deduction check and the save before leaving, and declining reverts the changes before leaving.
QCoro::Task<> WeighingManualProductSearchLandscapeController::manualBack() {
  // The controller can be closed while a dialog or a save is pending, so the guard is asked after
  // every co_await before a member is touched again.
  const LifetimeGuard guard = lifetimeGuard();
  if (hasAnyWeighingItemEdited() && dialogs()) {
    ConfirmOptions options;
    options.message = tr3(QStringLiteral("ยืนยันการแก้ไข"), QStringLiteral("Confirm the changes"),
                          QStringLiteral("ပြင်ဆင်မှုကို အတည်ပြုပါ"));
    options.confirmLabel = tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုသည်"));
    options.cancelLabel = tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"), QStringLiteral("မလုပ်တော့ပါ"));
    auto asking = showCustomConfirmDialog(*dialogs(), options);
    const ConfirmOutcome outcome = co_await asking;
    if (!guard.alive()) co_return;
    if (outcome.confirmed) {
      auto check = weightDeductions()->showDeductDialog();
      const bool fits = co_await check;
      // Deductions above the weight: the edit stays open as it is.
      if (!guard.alive() || !fits) co_return;
      auto saving = _saveCorrectionUnderOverlay();
      co_await saving;
      if (!guard.alive()) co_return;
    } else {
      // Cancel in the dialog does not mean staying in the edit: the changes are dropped and the
      // screen still leaves editing.
      revertEditingOneTimedWeighingTransactionProperties();
    }
  }
  _leaveEditing();
}

void WeighingManualProductSearchLandscapeController::pressManualDelete() { runAtUiEdge(manualDeleteItem(), "delete item"); }

// Asks for confirmation, deletes under the loading overlay, then acts on the outcome the callbacks
// recorded. A bill that was issued already is explained to the user first and removed from this
// screen afterwards.
QCoro::Task<> WeighingManualProductSearchLandscapeController::manualDeleteItem() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return;
  ConfirmOptions options;
  options.message = deleteItemLabel();
  options.confirmLabel = tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုသည်"));
  options.cancelLabel = backLabel();
  options.confirmColor = QColor(QStringLiteral("#FF6C6C"));
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive() || !outcome.confirmed) co_return;
  // The bill as it was when the delete was confirmed: the delete may start a new one.
  const std::optional<qint64> billId = currentReport().id;
  setIsLoading(true);
  // Starts as Failed, so a delete that returns without calling any callback is not taken for a
  // success.
  enum class Outcome { AlreadyBilled, Failed, Deleted } result = Outcome::Failed;
  try {
    // The callbacks write to a local by reference. That works because the co_await keeps this
    // frame, and result with it, in place until the delete is done.
    auto deleting = deleteManualCurrentWeighingItem([&result] { result = Outcome::AlreadyBilled; },
                                                    [&result] { result = Outcome::Failed; },
                                                    [&result] { result = Outcome::Deleted; });
    co_await deleting;
  } catch (...) {
    // The overlay is lifted before the exception travels on to runAtUiEdge; otherwise the screen
    // would stay blocked.
    if (guard.alive()) setIsLoading(false);
    throw;
  }
  if (!guard.alive()) co_return;
  setIsLoading(false);
  if (result == Outcome::Deleted) {
    // After the delete another item may be current, so the manager price state is reset and the
    // price check runs again for that item's material.
    unitPrices()->setIsManagerPriceChange(false);
    unitPrices()->checkEditPriceExist(materialIdOf(currentWeighingItem()));
  } else if (result == Outcome::AlreadyBilled) {
    auto telling = MessageUtil::showErrorMessageDialog(*dialogs(), QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
    co_await telling;
    if (!guard.alive()) co_return;
    // Uses the id saved before the delete, because currentReport() may be a different bill by now.
    auto removing = removeAlreadyBilledManualLandscapeReport(billId);
    co_await removing;
  }
}

void WeighingManualProductSearchLandscapeController::pressManualGenerateBill() {
  runAtUiEdge(manualGenerateBill(), "generate bill");
}

// The submission belongs to WeighingManualProductSearchController, fetched from the registry. If
// it is not registered the press ends quietly, before the overlay is raised.
QCoro::Task<> WeighingManualProductSearchLandscapeController::manualGenerateBill() {
  const LifetimeGuard guard = lifetimeGuard();
  Dependencies& registry = Dependencies::instance();
  if (!registry.isRegistered<WeighingManualProductSearchController>()) co_return;
  WeighingManualProductSearchController* bill = registry.find<WeighingManualProductSearchController>();
  if (!bill) co_return;
  // The overlay stays until the submission returns, whatever way it ends.
  setIsLoading(true);
  try {
    auto submitting = bill->submitBill();
    co_await submitting;
  } catch (...) {
    if (guard.alive()) setIsLoading(false);
    throw;
  }
  // The controller may be gone once the submission returns, hence the guard before the overlay is
  // lifted.
  if (guard.alive()) setIsLoading(false);
}

void WeighingManualProductSearchLandscapeController::pressManualPackSwitch() {
  setIsPackSelectionEnabled(!isPackSelectionEnabled());
  // The selection is cleared whichever way the switch flips, so packs chosen earlier do not carry
  // over into the other way of entering weight.
  clearPackSelectionState();
}

}  // namespace vantora
