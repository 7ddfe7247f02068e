// What the weighing screen's views show and enable, and the actions of their taps and keys.
#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/modules/user/models/branch.h"
#include "app/modules/weighing/controllers/section_rules.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/utils/date_format.h"
#include "app/widget/input_guards.h"
#include "app/widget/kit_rules.h"
#include "app/widget/message_util.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

namespace vantora {

namespace {

// The list rows, the weigh-in text and the vehicle weight share this format. vehicleWeightText
// also relies on its form when it strips the zeros.
QString grouped(double value) { return CashDrawerHint::groupedAmount(value); }

// The shortest text that reads back as the same double, with at least one decimal ("12.0", "12.5").
QString plainDecimal(double value) {
  // Seventeen significant digits are enough to read back the same double, so this is the fallback.
  // The loop looks for less: 0.1 prints as 0.10000000000000001 here and as "0.1" at precision 1.
  QString text = QString::number(value, 'g', 17);
  // 'g' with 17 digits may print noise; take the shortest form that round-trips.
  for (int precision = 1; precision <= 17; ++precision) {
    const QString candidate = QString::number(value, 'g', precision);
    if (candidate.toDouble() == value) {
      text = candidate;
      break;
    }
  }
  if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 6);
  // A whole number comes out of 'g' without a point, so 12 gets its decimal here and becomes
  // "12.0".
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

// Text made of spaces counts as none.
bool hasText(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

}  // namespace

void WeighingController::wireViewPredicates() {
  // The derived values follow every observable they read. A scale reading (several a second) is not one of
  // them: it moves only the weight shown and the save button, never the rows of the lists.
  const auto notify = [this] { emit viewStateChanged(); };
  // Each of these signals is turned into viewStateChanged, which in turn rebuilds the rows,
  // updates the held bills and announces the shown weight. A new observable read by a getter in
  // this part of the class has to join the list, or the screen keeps the old value.
  for (auto signal : {&WeighingController::currentReportChanged,
                      &WeighingController::currentWeighingItemIndexChanged, &WeighingController::selectedCustomerChanged,
                      &WeighingController::selectedCarChanged, &WeighingController::isTruckModeChanged,
                      &WeighingController::selectedTruckChanged, &WeighingController::isDeductRequireChanged,
                      &WeighingController::isLoadingChanged, &WeighingController::isBillSubmittedChanged,
                      &WeighingController::isSellingModeChanged, &WeighingController::isCurrentlyOneTimedEditingModeChanged,
                      &WeighingController::weightDeductionsChanged,
                      &WeighingController::weightScaleConnectionStateChanged, &WeighingController::cameraConnectionStatusChanged,
                      &WeighingController::isCameraEnabledOnWeighSettingChanged, &WeighingController::userInputWeightChanged,
                      &WeighingController::inputWeightExpressionChanged, &WeighingController::selectedWeightScaleChanged,
                      &WeighingController::packTotalTextChanged, &WeighingController::isQcRequiredChanged,
                      &WeighingController::isHotMenuPanelVisibleChanged, &WeighingController::highlightScaleSectionChanged,
                      &WeighingController::isProductRequireChanged, &WeighingController::isCustomerRequireChanged,
                      &WeighingController::isCarNumberRequireChanged, &WeighingController::isContinuousChanged,
                      &WeighingController::isSubmittingChanged, &WeighingController::isErrorChanged,
                      &WeighingController::isPreventClosingPageChanged, &WeighingController::hasSavedWeighingItemChanged,
                      &WeighingController::hasAnyWeighingItemEditedChanged}) {
    connect(this, signal, this, notify);
  }
  // What the screen shows of a price follows the steps of the manager price and the flags they set.
  for (auto signal : {&UnitPrices::isEditPriceChanged, &UnitPrices::managerPriceStepEnded,
                      &UnitPrices::keepModifiedPriceForWeighingOutChanged, &UnitPrices::isPinCheckInProgressChanged,
                      &UnitPrices::isManagerPriceChangeChanged, &UnitPrices::currentItemUsesModifiedPriceChanged}) {
    connect(unitPrices_, signal, this, notify);
  }
  connect(weightDeductions_, &WeightDeductions::remainingWeightAfterDeductionChanged, this, notify);
  // The shown weight has its own signal because it changes for two reasons: a change of the view
  // state and a scale reading. Wiring the reading to viewStateChanged instead would rebuild the
  // rows several times a second.
  for (auto signal : {&WeighingController::viewStateChanged, &WeighingController::weightScaleValueChanged})
    connect(this, signal, this, &WeighingController::shownWeightChanged);
  connect(this, &WeighingController::viewStateChanged, this, &WeighingController::rebuildViewRows);
  // The held bills' panel marks the bill on the scale; their count decides the hold button.
  connect(this, &WeighingController::viewStateChanged, heldBills_, [this] {
    // A bill without an id is passed on as -1.
    heldBills_->setCurrentBillId(currentReport_.id.value_or(-1));
    heldBills_->setScreenBill(weighingItemCount(), isCurrentlyOneTimedEditingMode_);
  });
  // A changed count comes back through viewStateChanged to the two setters above. They must not
  // emit countChanged when nothing has changed, or the two connections would call each other
  // without end.
  connect(heldBills_, &HeldBills::countChanged, this, notify);
  // The system's back action goes to the exit handling while this screen is on top; the route never
  // closes by itself.
  const int interceptor = EscapeBackUtil::addInterceptor([guard = lifetimeGuard(), this] {
    // The interceptor is registered outside this object, so the guard is tested before a member is
    // touched.
    if (!guard) return false;
    const QString route = navigator().currentRoute();
    // The pack page counts as this screen too. On another route the answer false leaves the back
    // action unhandled here.
    if (route != kWeighingRoute && route != kPackWeighingRoute) return false;
    pressAppBarBack();
    return true;
  });
  connect(this, &Controller::closed, this, [interceptor] { EscapeBackUtil::removeInterceptor(interceptor); });
  // Two signals remove the same id, so the interceptor goes away even if closed was not emitted,
  // and the removal can run twice. The lambda holds only the id, because destroyed is emitted from
  // the QObject destructor, when the members of this class are already gone.
  connect(this, &QObject::destroyed, [interceptor] { EscapeBackUtil::removeInterceptor(interceptor); });
}

// ---- title and footer ---------------------------------------------------------------------------------

QString WeighingController::getTitle() const {
  const ReportWeighType type = weighingType();
  if (type == ReportWeighType::ONE_TIME) {
    if (isCurrentlyOneTimedEditingMode_)
      return tr3(QStringLiteral("รายการก่อนหน้า"), QStringLiteral("Previous item"), QStringLiteral("ယခင်ပစ္စည်း"));
    // The open line is part of the count, so its number equals the count. A report that has no
    // list yet shows 1.
    const int count = currentReport_.weighing ? weighingItemCount() : 1;
    return tr3(QStringLiteral("กำลังชั่งรายการที่"), QStringLiteral("Weighing item at"),
               QStringLiteral("ပစ္စည်းချိန်တွယ်ခြင်း")) +
           QLatin1Char(' ') + QString::number(count);
  }
  if (type == ReportWeighType::OUT)
    return tr3(QStringLiteral("ชั่งออก"), QStringLiteral("Weigh Out"), QStringLiteral("ထွက်ချိန်တင်"));
  // Continuous weighing has its own title only for IN; other types go on to titleText.
  if (type == ReportWeighType::IN && isContinuous_) return QStringLiteral("ชั่งต่อเนื่อง");
  return titleText(type);
}

// The last line is the one still being weighed, so a count of 1 means that nothing has been added
// before it. With more lines, the editing mode decides between the other two footers.
int WeighingController::footerState() const {
  if (weighingItemCount() <= 1) return FooterFirstLine;
  return isCurrentlyOneTimedEditingMode_ ? FooterEditing : FooterNewLine;
}

QString WeighingController::saveItemLabel() const {
  if (footerState() == FooterFirstLine)
    return tr3(QStringLiteral("บันทึกรายการ"), QStringLiteral("Save item"), QStringLiteral("ပစ္စည်းသိမ်းဆည်းမည်"));
  return tr3(QStringLiteral("บันทึกรายการที่"), QStringLiteral("Save the item at"),
             QStringLiteral("ပစ္စည်းကို မှာသိမ်းဆည်းပါ။")) +
         QLatin1Char(' ') + QString::number(currentWeighingItemIndex_);
}

QString WeighingController::generateBillLabel() const {
  // The open line is not part of the bill: four lines show "(3)". The lower bound keeps an empty
  // report at "(0)" instead of "(-1)".
  return tr3(QStringLiteral("ออกบิล"), QStringLiteral("Generate bill"), QStringLiteral("ဘေလ်ထုတ်ရန်")) +
         QStringLiteral(" (") + QString::number(std::max(0, weighingItemCount() - 1)) + QLatin1Char(')');
}

// Saving needs a material and the cameras first, then a positive weight from the source that
// applies to the line. A typed weight does not need a connected scale. pressFooterSave asks the
// same question again.
bool WeighingController::footerSaveEnabled() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || !item->materialId) return false;
  if (!isCameraConnectSuccess()) return false;
  if (useInputWeightInstead()) return userInputWeight_ > 0.0;
  return isWeightScaleConnected() && weightScaleValue_ > 0.0;
}

bool WeighingController::isLandscapeLayout() const {
  // The session can be missing; the layout then counts as portrait. isOfflineMode treats a missing
  // session as online in the same way.
  IShopSession* home = main();
  return home && home->isLandscapeImageEnabled();
}

bool WeighingController::isOfflineMode() const {
  IShopSession* home = main();
  return home && home->isOfflineModeEnabled();
}

QString WeighingController::offlineBannerText() const {
  return tr3(QStringLiteral("โหมดออฟไลน์"), QStringLiteral("Offline Mode"), QStringLiteral("အော့ဖ်လိုင်းမုဒ်"));
}

// ---- held bills ---------------------------------------------------------------------------------------

bool WeighingController::holdBillButtonVisible() const {
  if (isOfflineMode() || !isOneTimeWeighing() || isCurrentlyOneTimedEditingMode_) return false;
  // The button has a use if bills are already held or if this bill has a line besides the open
  // one. One open line and no held bills hides it.
  return !(heldBills_->count() == 0 && weighingItemCount() < 2);
}

// ---- the rows of the lists ----------------------------------------------------------------------------

void WeighingController::rebuildViewRows() {
  // The new rows are built aside and compared with the shown ones below, so the view gets changes
  // for single rows and not a reset of the list.
  std::vector<ItemIndexRow> items;
  const int listed = itemIndexButtonCount();
  for (int i = 0; i < listed; ++i) {
    // The list is read without a check: itemIndexButtonCount must be 0 when the report has no
    // weighing list and must never exceed its size.
    const Weighing& w = *currentReport_.weighing->at(i);
    ItemIndexRow row;
    row.number = i + 1;
    row.isCurrent = currentWeighingItemIndex_ == i + 1;
    row.materialName = w.materialName.value_or(QStringLiteral("-"));
    // A volume above zero marks the row as deducted even without a name; the label then shows "-"
    // in place of the name.
    row.hasDeduction = hasText(w.deductName) || w.deductVolume.value_or(0.0) > 0.0;
    row.deductionLabel = QStringLiteral("หัก ") + w.deductName.value_or(QStringLiteral("-"));
    row.priceText = w.price ? QStringLiteral("@") + grouped(*w.price) : QStringLiteral("-");
    const double net = w.weighingIn.value_or(0.0);
    const double deducted = w.deductVolume.value_or(0.0);
    row.netText = w.weighingIn ? grouped(net) : QStringLiteral("-");
    row.deductedText = grouped(deducted);
    // With 120 weighed in and 5 deducted, the row shows 115. itemAmount starts from the same
    // difference unless a total is stored.
    row.remainderText = grouped(net - deducted);
    row.amountText = grouped(itemAmount(w));
    row.unitText = convertUnitType(w.unit);
    items.push_back(std::move(row));
  }
  // Only the rows that differ change: a tap or a selection elsewhere leaves the list's rows in place.
  const int kept = std::min(itemIndexRows_.count(), listed);
  // With five rows shown and three listed, three are compared and the last two removed. With three
  // shown and five listed, three are compared and two appended.
  for (int i = 0; i < kept; ++i) {
    if (!(itemIndexRows_.at(i) == items[static_cast<std::size_t>(i)]))
      itemIndexRows_.replace(i, std::move(items[static_cast<std::size_t>(i)]));
  }
  while (itemIndexRows_.count() > listed) itemIndexRows_.remove(itemIndexRows_.count() - 1);
  // The loop moved from entries below kept only, so the entries appended here are still intact.
  if (listed > kept) itemIndexRows_.appendAll(std::vector<ItemIndexRow>(std::make_move_iterator(items.begin() + kept),
                                                                       std::make_move_iterator(items.end())));
}

double WeighingController::itemAmount(const Weighing& item) {
  // A stored total wins over the calculation, so later changes of price or deduction do not show
  // while it is set. Otherwise 120 in, 5 deducted and a price of 12.5 give 115 × 12.5 = 1437.5. A
  // missing price gives 0.
  if (item.totalPrice) return *item.totalPrice;
  const double remainder = item.weighingIn.value_or(0.0) - item.deductVolume.value_or(0.0);
  return roundDecimal(remainder * item.price.value_or(0.0));
}

QString WeighingController::itemIndexTotalLabel() const {
  return QStringLiteral("รวม ") + QString::number(itemIndexButtonCount()) + QStringLiteral(" รายการ");
}

QString WeighingController::itemIndexTotalAmount() const {
  double sum = 0.0;
  // The total uses the same function and the same count as the rows, so it covers exactly the
  // lines that are listed.
  for (int i = 0; i < itemIndexButtonCount(); ++i) sum += itemAmount(*currentReport_.weighing->at(i));
  return formatMoney(sum);
}

// ---- sections -----------------------------------------------------------------------------------------

bool WeighingController::isNewItem() const {
  const int count = weighingItemCount();
  // The index starts at 1 and the last line is the open one: of three lines, index 3 is new and
  // index 2 is an earlier line. An empty report counts as new.
  return count == 0 || currentWeighingItemIndex_ >= count;
}

bool WeighingController::weighingInVisible() const {
  return weighingType() == ReportWeighType::OUT && weighingItemCount() > 0;
}

QString WeighingController::weighingInText() const {
  // The first line holds the weigh-in that a weigh-out refers to. Without a line or a value the
  // text shows zero.
  const double in = weighingItemCount() > 0 ? currentReport_.weighing->at(0)->weighingIn.value_or(0.0) : 0.0;
  return grouped(in) + QLatin1Char(' ') + getTextOfUnitType(ProductUnitType::KG);
}

bool WeighingController::cameraBoxVisible() const { return !isWeighingNoProduct() && oneTimeType() != 3; }

bool WeighingController::productSectionVisible() const { return !isWeighingNoProduct() && isProductRequire_; }

bool WeighingController::vehicleToggleVisible() const {
  // Continuous weighing hides the toggle whatever the other conditions say.
  return (isSellingEnable() || isBuyEnable() || isWeighingNoProductOrOneTime()) && !isContinuous_;
}

QString WeighingController::vehicleWeightText() const {
  if (oneTimeType() == 3) return QString();
  double weight = 0.0;
  const Car& car = customerVehicle_->selectedCar();
  // A car with a weight above zero comes before the truck. A car weight of zero counts as unknown,
  // and with neither vehicle the text shows 0.
  if (car.weight && *car.weight > 0.0)
    weight = *car.weight;
  else if (const auto& truck = customerVehicle_->selectedTruck())
    weight = truck->weight;
  QString number = grouped(weight);
  // "#,##0.##": no trailing zeros after the point.
  while (number.endsWith(QLatin1Char('0'))) number.chop(1);
  // "1,500.00" loses its zeros, then its point, and becomes "1,500". The loop stops at the point,
  // so the grouped text must contain one; from a plain "1,500" it would eat into the number and
  // leave "1,5".
  if (number.endsWith(QLatin1Char('.'))) number.chop(1);
  return tr3(QStringLiteral("น้ำหนักรถเปล่า"), QStringLiteral("Vehicle weight"), QStringLiteral("ယာဉ်အလေးချိန်")) +
         QLatin1Char(' ') + number;
}

bool WeighingController::isBillCreated() const {
  // Any one sign is enough: a saved line, an id on the report, or a second line. From then on the
  // switch between buying and selling is hidden.
  return hasSavedWeighingItem_ || currentReport_.id.has_value() || weighingItemCount() > 1;
}

bool WeighingController::buySellSwitchVisible() const {
  return !isBillCreated() && isSellModeEnable() && !isWeighingNoProduct() && oneTimeType() != 3;
}

QString WeighingController::buySellLabel() const {
  return isSellingMode_ ? tr3(QStringLiteral("ขาย"), QStringLiteral("Sell"), QStringLiteral("ရောင်းရန်"))
                        : tr3(QStringLiteral("ซื้อ"), QStringLiteral("Buy"), QStringLiteral("ဝယ်ယူရန်"));
}

QString WeighingController::customerHint() const {
  if (isTruckMode() && isSellingMode_)
    return tr3(QStringLiteral("ระบุผู้ซื้อ"), QStringLiteral("Specify Buyer"), QStringLiteral("ဝယ်သူကိုသတ်မှတ်ပါ။")) +
           QLatin1Char('*');
  return hintTextCustomer();
}

bool WeighingController::customerFieldError() const {
  const QString text = customerController_ ? customerController_->text() : QString();
  // Text in the field without a customer id means that it was typed but no customer was chosen. An
  // empty field is not an error here.
  return oneTimeType() != 2 && storedOneTimeType() != 3 && !text.isEmpty() && !selectedCustomer().id;
}

bool WeighingController::carNumberFieldError() const {
  const QString text = carNumberController_ ? carNumberController_->text() : QString();
  // The id tested is the customer's, not the car's: a typed number stays marked until a customer
  // is selected.
  return !text.isEmpty() && oneTimeType() != 2 && storedOneTimeType() != 3 && !selectedCustomer().id;
}

QString WeighingController::customerAvatarSource() const {
  const QString image = selectedCustomer().img.value_or(QString()).trimmed();
  // The missing image is handled before the offline case, so a customer without a picture has the
  // same icon in both modes. Offline, a stored picture gives way to the bundled placeholder.
  if (image.isEmpty()) return QStringLiteral("qrc:/Vantora/assets/images/customer_icon.svg");
  if (isOfflineMode()) return QStringLiteral("qrc:/Vantora/assets/images/default_placeholder.svg");
  return image;
}

QString WeighingController::customerGradeText() const { return customerVehicle_->gradeText(); }

QString WeighingController::customerGradeColor() const { return customerVehicle_->gradeColor(); }

QString WeighingController::truckHint() const {
  return tr3(QStringLiteral("เลือกรถบรรทุก*"), QStringLiteral("Select a truck"), QStringLiteral("ကားကို ရွေးချယ်ပါ*"));
}

QString WeighingController::currentMaterialName() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item ? item->materialName.value_or(QString()) : QString();
}

namespace {
// Statuses are compared after trimming and in upper case, so " complete " matches "COMPLETE". A
// missing status becomes an empty text and matches none of them.
QString upperTrimmed(const std::optional<QString>& text) { return text ? text->trimmed().toUpper() : QString(); }
}  // namespace

bool WeighingController::deductionFieldEnabled() const {
  // Weigh-in has no deduction field, whatever the QC state is.
  if (!weightDeductions_->isWeightDeductionAvailable() || weighingType() == ReportWeighType::IN) return false;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const QString qcStatus = item ? upperTrimmed(item->qcStatus) : QString();
  const QString result = item ? upperTrimmed(item->qcResultStatus) : QString();
  IShopSession* home = main();
  const std::optional<Branch> branch = home ? home->currentBranch() : std::nullopt;
  const bool qcDeduction = branch && branch->enableQCDeduction.value_or(false);
  // Fixed by QC: the check is complete and the branch deducts by QC, or the lot was rejected (without a
  // branch only the result counts).
  const bool fixedByQc = qcStatus == QLatin1String("COMPLETE") && (qcDeduction || result == QLatin1String("REJECT"));
  // A weigh-out under QC deduction keeps the deduction of the check.
  const bool outRule = weighingType() == ReportWeighType::OUT && qcDeduction &&
                       (isQcRequired_ || qcStatus == QLatin1String("PENDING") || qcStatus == QLatin1String("COMPLETE"));
  // Either rule locks the field. A one-time line with status PENDING stays editable, while a
  // weigh-out with the same status is locked if the branch deducts by QC. A COMPLETE line that was
  // not rejected stays editable in a branch without QC deduction.
  return !fixedByQc && !outRule;
}

bool WeighingController::deductionQcFlagVisible() const {
  IShopSession* home = main();
  const std::optional<Branch> branch = home ? home->currentBranch() : std::nullopt;
  return branch && branch->enableQC.value_or(false) && !isSellingMode_;
}

bool WeighingController::deductionQcRequested() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const QString status = item ? upperTrimmed(item->qcStatus) : QString();
  // The flag on the screen or the status of the line is enough, so a line whose check is pending
  // or complete still counts as requested when the flag is off.
  return isQcRequired_ || status == QLatin1String("PENDING") || status == QLatin1String("COMPLETE");
}

QString WeighingController::currentQcResult() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item ? item->qcResultStatus.value_or(QString()) : QString();
}

QString WeighingController::currentQcRequestReason() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item ? item->qcRequestReason.value_or(QString()) : QString();
}

QString WeighingController::deductionText() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  // After a complete check the name stored on the line is shown, not the deductions picked on this
  // screen.
  if (item && upperTrimmed(item->qcStatus) == QLatin1String("COMPLETE")) return item->deductName.value_or(QString());
  return weightDeductions_->getCurrentWeightDeductionText();
}

QString WeighingController::deductionHint() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const QString saved = item ? item->deductName.value_or(QString()) : QString();
  // "0.0" as a saved name means no deduction. The saved name is also passed over while the list of
  // chosen deductions is empty; then the current text applies and, if that is empty too, the
  // general hint.
  if (!saved.isEmpty() && saved != QLatin1String("0.0") && !weightDeductions_->getCurrentWeightDeductionList().isEmpty()) return saved;
  const QString current = weightDeductions_->getCurrentWeightDeductionText();
  return current.isEmpty() ? weightDeductions_->hintTextDeductWeigh() : current;
}

QString WeighingController::shownWeightText() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  double weight = 0.0;
  if (weighingTypeContinuous())
    weight = item ? item->weighingOut.value_or(item->weighingIn.value_or(0.0)) : 0.0;
  else if (isNewItem())
    weight = weightScaleValue_;
  else
    weight = item ? item->weighingIn.value_or(0.0) : 0.0;
  return formatMoney(weight);
}

bool WeighingController::inputWeightEditable() const {
  const int i = currentWeighingItemIndex_;
  const int count = weighingItemCount();
  // The box is locked once the selected line has a weigh-in. An index outside the list has no line
  // to protect and counts as editable. The range test comes first because at() must not see such
  // an index.
  return !(i >= 1 && i <= count && currentReport_.weighing->at(i - 1)->weighingIn);
}

bool WeighingController::inputWeightBoxWhite() const { return currentWeighingItemIndex_ == weighingItemCount(); }

QString WeighingController::inputWeightShownText() const {
  const int i = currentWeighingItemIndex_;
  if (i < 1 || i > weighingItemCount()) return QString();
  const std::optional<double> in = currentReport_.weighing->at(i - 1)->weighingIn;
  return in ? plainDecimal(*in) : QString();
}

// One rule for both layouts: no picker on any weighing of a vehicle.
bool WeighingController::scalePickerVisible() const { return isScalePickerShown(); }

// ---- pickers ------------------------------------------------------------------------------------------

QList<DeductWeight> WeighingController::shopDeductions() const {
  IShopSession* home = main();
  // Without a session the list is empty, so the range check in tapDeduction turns down every
  // index.
  return home ? home->weighingDeductions() : QList<DeductWeight>();
}

QList<Product> WeighingController::bookmarkedMaterials() const {
  IShopSession* home = main();
  return home ? home->bookmarkedProducts() : QList<Product>();
}

QStringList WeighingController::materialPickerNames() const {
  QStringList names;
  // One entry per material, in the list's order and with "-" for a missing name. Skipping an entry
  // would shift the index that tapMaterial receives, and materialPickerEnabled has to stay in step
  // as well.
  for (const Product& p : bookmarkedMaterials()) names << p.name.value_or(QStringLiteral("-"));
  return names;
}

QStringList WeighingController::deductionPickerNames() const {
  QStringList names;
  for (const DeductWeight& d : shopDeductions()) names << d.name.value_or(QStringLiteral("-"));
  return names;
}

QList<int> WeighingController::deductionPickerCounts() const {
  QList<int> counts;
  for (const DeductWeight& d : shopDeductions()) {
    int count = 0;
    if (d.id) {
      // Chosen deductions are matched by id. A preset without an id shows 0, and custom
      // deductions, which are added without an id, are not counted for any preset.
      for (const DeductWeight& chosen : weightDeductions_->getCurrentWeightDeductionList())
        if (chosen.id && *chosen.id == *d.id) count = static_cast<int>(chosen.count);
    }
    counts << count;
  }
  return counts;
}

bool WeighingController::isMaterialPickable(const Product& material) const {
  // The unit restricts the choice only while an earlier line is edited; a new line takes any
  // material.
  if (!isCurrentlyOneTimedEditingMode_ || isNewItem()) return true;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || !item->unit) return true;
  // A material without a unit compares as empty text, so it is refused for a line in KG.
  return material.unit.value_or(QString()) == *item->unit;
}

QList<bool> WeighingController::materialPickerEnabled() const {
  QList<bool> flags;
  for (const Product& p : bookmarkedMaterials()) flags << isMaterialPickable(p);
  return flags;
}

QCoro::Task<> WeighingController::showDialogOnDisabledMaterialButtonTap() {
  if (!dialogs()) co_return;
  QVariantMap arguments =
      MessageUtil::frame(MessageUtil::Kind::None, QString(), QStringLiteral("สินค้ามีหน่วยไม่ตรงกัน ไม่สามารถแก้ไขได้"));
  arguments.insert(QStringLiteral("okText"), QString());
  arguments.insert(QStringLiteral("cancelText"), QStringLiteral("ปิด"));
  arguments.insert(QStringLiteral("cancelStyle"), QStringLiteral("outline"));
  arguments.insert(QStringLiteral("dismissOnOutside"), true);
  arguments.insert(QStringLiteral("landscape"), isLandscapeLayout());
  auto asking = dialogs()->ask(QStringLiteral("Message"), arguments);
  // The answer is not read: the message informs and changes nothing.
  co_await asking;
}

QCoro::Task<std::optional<bool>> WeighingController::commonModal(bool isLandscape) {
  if (!dialogs()) co_return std::nullopt;
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, QString(),
                                             QStringLiteral("น้ำหนักชั่งออก มากกว่า ชั่งเข้า \n ยืนยันการทำรายการต่อ ?"));
  arguments.insert(QStringLiteral("okText"), QStringLiteral("ยืนยัน"));
  arguments.insert(QStringLiteral("cancelText"), QStringLiteral("ยกเลิก"));
  arguments.insert(QStringLiteral("cancelStyle"), QStringLiteral("outline"));
  arguments.insert(QStringLiteral("dismissOnOutside"), true);
  arguments.insert(QStringLiteral("landscape"), isLandscape);
  auto asking = dialogs()->ask(QStringLiteral("Message"), arguments);
  const DialogOutcome outcome = co_await asking;
  // Three results: true for confirm, false for cancel, and no value when the dialog is closed in
  // another way or cannot be shown. Callers have to treat the missing value as a case of its own.
  if (outcome.reason == DismissReason::Ok) co_return true;
  if (outcome.reason == DismissReason::Cancel) co_return false;
  co_return std::nullopt;
}

void WeighingController::tapMaterial(int index) {
  const QList<Product> materials = bookmarkedMaterials();
  // The list is read anew at the tap and may be shorter than the one on the screen, so the index
  // is checked against it.
  if (index < 0 || index >= materials.size()) return;
  if (!isMaterialPickable(materials.at(index))) {
    runAtUiEdge(showDialogOnDisabledMaterialButtonTap(), "unit mismatch");
    return;
  }
  setSelectedMaterialForCurrentWeighingItem(materials.at(index));
  unitPrices_->turnOfPricePerUnitForOutWeighingModificationState();
  auto packs = fetchPackIfSellingEnabled();
  // The pack fetch runs on its own and is not awaited, so the price check after it must not depend
  // on its result.
  launch(std::move(packs));
  // A material without an id is checked as -1.
  unitPrices_->checkEditPriceExist(materials.at(index).materialId.value_or(-1));
}

void WeighingController::tapDeduction(int index) {
  const QList<DeductWeight> deductions = shopDeductions();
  if (index < 0 || index >= deductions.size()) return;
  const DeductWeight& tapped = deductions.at(index);
  // The custom entry of the list has no volume to add. It opens the dialog, and addCustomDeduction
  // adds what was entered there.
  if (tapped.name == DeductWeight::kCustomType) {
    runAtUiEdge(addCustomDeduction(), "custom deduction");
    return;
  }
  // Only the four fields that describe the preset are copied, and each tap stands for a count of
  // one, whatever count the shop's entry carries.
  DeductWeight copy;
  copy.id = tapped.id;
  copy.name = tapped.name;
  copy.type = tapped.type;
  copy.volume = tapped.volume;
  copy.count = 1;
  weightDeductions_->addCurrentWeightDeduction(copy);
  // After the frame, as the deduction text and amount follow the list.
  QTimer::singleShot(0, this, [guard = lifetimeGuard(), this] {
    if (guard) weightDeductions_->updateCurrentWeightDeductionToWeighingList();
  });
  // The picker's counts are read from the chosen list, so the views are told at once and do not
  // wait for the deferred update.
  emit viewStateChanged();
}

QCoro::Task<> WeighingController::addCustomDeduction() {
  // Taken before the first wait, because the screen can close while the dialog is open. The
  // members used after the wait may then be gone.
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return;
  auto asking = MessageUtil::showCustomWeighingDialog(*dialogs(), deductionPresets(), getCurrentMaterialUnitTypeText(),
                                                      isLandscapeLayout(), deductCustomTextController_->text(),
                                                      deductCustomVolumeController_->text());
  const std::optional<MessageUtil::CustomDeduction> answer = co_await asking;
  if (!guard) co_return;
  if (answer) {
    bool ok = false;
    const double volume = answer->amount.toDouble(&ok);
    // The amount filter lets "." through; only a text that reads as a number adds a deduction.
    if (ok && std::isfinite(volume)) {
      DeductWeight custom;
      custom.name = answer->description;
      custom.type = DeductWeight::kCustomType;
      custom.volume = volume;
      custom.count = 1;
      weightDeductions_->addCurrentWeightDeduction(custom);
      weightDeductions_->updateCurrentWeightDeductionToWeighingList();
    }
  }
  // The fields are emptied after a cancel or an unreadable amount too, so the next dialog starts
  // blank.
  deductCustomTextController_->clear();
  deductCustomVolumeController_->clear();
  emit viewStateChanged();
}

void WeighingController::tapItemIndex(int number) {
  const int index = setCurrentWeighingItemIndex(number);
  // The line is read after the index has changed, so the price check concerns the line just
  // tapped. Without a line or material it gets -1.
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  unitPrices_->checkEditPriceExist(item && item->materialId ? *item->materialId : -1);
  Q_UNUSED(index);
}

void WeighingController::toggleBuySellSwitch() {
  // Deductions, customer and vehicle belong to the old direction and are cleared before the mode
  // changes. The pack fetch follows the toggle so that it starts in the new mode.
  weightDeductions_->clearCurrentWeightDeduction();
  if (carNumberController_) carNumberController_->clear();
  clearSelectedCustomer();
  if (customerController_) customerController_->clear();
  clearSelectedCarOrTruck();
  toggleBuyingAndSellingMode(currentReport_);
  setIsTruckMode(true);
  auto packs = fetchPackIfSellingEnabled();
  launch(std::move(packs));
  selectSection(static_cast<int>(Section::Product));
}

void WeighingController::toggleInputSectionBuySell() {
  // Unlike toggleBuySellSwitch, this makes no calls to clear the customer, the vehicle or the
  // deductions.
  toggleBuyingAndSellingMode(currentReport_);
  selectSection(static_cast<int>(Section::Product));
}

void WeighingController::toggleVehicleMode() { clearSelectedCarOrTruck(); }

void WeighingController::navigateToTruckList() { runAtUiEdge(chooseTruckFromList(), "truck list"); }

QCoro::Task<> WeighingController::chooseTruckFromList() {
  const LifetimeGuard guard = lifetimeGuard();
  const QVariantMap arguments{{QStringLiteral("fromSetting"), false},
                              {QStringLiteral("pendingTruckNumbers"), customerVehicle_->getPendingTruckNumbers()}};
  auto opening = navigator().toNamed(routes::kTruckList, arguments);
  const QVariant result = co_await opening;
  // Leaving the list without a choice gives no map, and the selection stays as it was.
  if (!guard || result.metaType().id() != QMetaType::QVariantMap) co_return;
  const QVariantMap map = result.toMap();
  const QVariant truck = map.value(QStringLiteral("truckData"));
  // A result without truck data is applied with an empty model. Its id and licence are still read
  // from the map.
  const TruckResultModel truckData = truck.canConvert<TruckResultModel>() ? truck.value<TruckResultModel>() : TruckResultModel();
  applyTruckSelection(map.value(QStringLiteral("id")).toLongLong(), map.value(QStringLiteral("fullLicense")).toString(),
                      truckData);
}

void WeighingController::openDeductionDetails() { runAtUiEdge(weightDeductions_->showDeductWeighingDetail(), "deduction details"); }

QVariantMap WeighingController::qcResultArguments(const QString& status) const {
  const SectionRules rules;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  QStringList photos;
  if (item && item->qcImageUrls) photos = *item->qcImageUrls;
  // A missing text becomes "-"; an empty text that is present stays empty.
  const auto orDash = [](const std::optional<QString>& text) { return text ? *text : QStringLiteral("-"); };
  // The shortest decimals that read back as the volume, at least one ("10.0", "2.5", "2.25").
  QString deduction;
  if (item && item->deductVolume) {
    // 2.25 does not read back from one decimal, so two are used. A volume that needs more than six
    // decimals stays rounded to six.
    for (int decimals = 1; decimals <= 6; ++decimals) {
      deduction = QString::number(*item->deductVolume, 'f', decimals);
      if (deduction.toDouble() == *item->deductVolume) break;
    }
  }
  return {{QStringLiteral("title"), rules.qcResultTitle(status)},
          {QStringLiteral("color"), rules.qcResultColor(status)},
          {QStringLiteral("imageUrls"), photos},
          {QStringLiteral("inspector"), orDash(item ? item->inspector : std::nullopt)},
          {QStringLiteral("comment"), orDash(item ? item->qcComment : std::nullopt)},
          {QStringLiteral("deduction"), deduction.isEmpty() ? QStringLiteral("-") : deduction + QStringLiteral(" กก.")},
          {QStringLiteral("landscape"), main() && main()->isLandscapeImageEnabled()}};
}

void WeighingController::openQcResult(const QString& status) {
  // A status that the section rules do not recognise as a result opens nothing.
  if (!dialogs() || !SectionRules().qcHasStatus(status, false)) return;
  launch(dialogs()->open(QStringLiteral("QcResult"), qcResultArguments(status)));
}

void WeighingController::materialPickerAll() {
  // The controller is passed as a parameter, not captured. The lambda object is gone at the end of
  // this statement while the coroutine may still be waiting, and parameters are kept in the
  // coroutine's frame where captures are not.
  auto opening = [](WeighingController* self) -> QCoro::Task<> {
    const LifetimeGuard guard = self->lifetimeGuard();
    auto pushed = self->navigator().toNamed(routes::kProductBookmarkSearch, QVariant());
    const QVariant result = co_await pushed;
    if (!guard) co_return;
    const QVariant product = result.toMap().value(QStringLiteral("product"));
    // Closing the search without a choice leaves no product to convert, so the line is not
    // touched.
    if (!product.canConvert<Product>()) co_return;
    // The search can return any material, so the unit rule of tapMaterial is applied here again.
    if (!self->isMaterialPickable(product.value<Product>())) {
      auto message = self->showDialogOnDisabledMaterialButtonTap();
      co_await message;
      co_return;
    }
    self->setSelectedMaterialForCurrentWeighingItem(product.value<Product>());
    self->unitPrices_->turnOfPricePerUnitForOutWeighingModificationState();
    self->unitPrices_->checkEditPriceExist(product.value<Product>().materialId.value_or(-1));
  }(this);
  runAtUiEdge(std::move(opening), "material search");
}

void WeighingController::deductionPickerAll() {
  auto opening = [](WeighingController* self) -> QCoro::Task<> {
    auto pushed = self->navigator().toNamed(routes::kDeductWeightAdd, QVariant());
    co_await pushed;
  }(this);
  runAtUiEdge(std::move(opening), "deduction list");
}

void WeighingController::tapPackRow() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const bool hasMaterial = item && item->product && item->product->id;
  // The pack page needs a material that is linked to a product with an id, and a row that is not
  // locked.
  if (!hasMaterial || packRowLocked()) return;
  auto opening = [](WeighingController* self) -> QCoro::Task<> {
    auto pushed = self->navigator().toNamed(kPackWeighingRoute, QVariant());
    co_await pushed;
  }(this);
  runAtUiEdge(std::move(opening), "pack page");
  // This runs without waiting for the page to close, so the section is already highlighted when
  // the user returns.
  selectSection(static_cast<int>(Section::Pack));
}

bool WeighingController::packRowLocked() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  // A weigh-out whose line already carries pack ids keeps them; the lock does not apply to other
  // weighing types.
  return weighingType() == ReportWeighType::OUT && item && item->packProductIds && !item->packProductIds->isEmpty();
}

QString WeighingController::packRowText() const {
  // An empty total, "0" and "0.00" all mean that no packs were weighed, and the row shows no text.
  if (!packTotalText_.value().isEmpty() && packTotalText_ != QLatin1String("0") && packTotalText_ != QLatin1String("0.00"))
    return packTotalText_ + QLatin1Char(' ') + getTextOfUnitType(ProductUnitType::KG);
  return QString();
}

// ---- keypads ------------------------------------------------------------------------------------------

QString WeighingController::keypadDigit(int index) { return QString::number((index + 1) % 10); }

bool WeighingController::customerKeypadDigit(int index) {
  if (index < 0 || index > 9 || !customerController_) return true;
  // A digit starts a new search, so the selected customer is dropped before the text is read and
  // extended.
  if (isCustomerSelected()) unsetCustomer();
  bool typed = true;
  // Ten characters are the limit. The eleventh digit brings the message and the result false,
  // which tells the caller that the digit was refused.
  if (customerController_->text().size() >= 10) {
    if (dialogs()) dialogs()->snack(QStringLiteral("กรุณาตรวจสอบเบอร์โทรศัพท์\nรูปแบบเบอร์โทรศัพท์ไม่ถูกต้อง"));
    typed = false;
  } else {
    customerController_->setText(customerController_->text() + keypadDigit(index));
  }
  refreshIsLoading();
  return typed;
}

void WeighingController::customerKeypadDelete() { unsetCustomer(); }

void WeighingController::customerKeypadSearch() { runAtUiEdge(fetchDataSearchCustomer(), "customer search"); }

void WeighingController::customerKeypadAll() { runAtUiEdge(goToCustomerPage(), "customer page"); }

void WeighingController::carKeypadDigit(int index) {
  if (index < 0 || index > 9 || !carNumberController_) return;
  carNumberController_->setText(carNumberController_->text() + keypadDigit(index));
  if (isCustomerSelected()) unsetCustomer();
  refreshIsLoading();
}

void WeighingController::carKeypadDelete() {
  unsetCustomer();
  unsetCarNumber();
}

void WeighingController::carKeypadSearch() { runAtUiEdge(fetchDataSearchCar(), "car search"); }

void WeighingController::carKeypadAll() { runAtUiEdge(goToCarPage(), "car page"); }

// ---- selection ----------------------------------------------------------------------------------------

void WeighingController::selectSection(int which) {
  // The number is cast without a check. A value outside the enum matches no case below and leaves
  // every section without a highlight.
  const auto section = static_cast<Section>(which);
  // An earlier line under edit already has its weight and pictures, so scale and camera lead back
  // to the section that fits the line.
  const bool redirect = isOneTimeWeighing() && isCurrentlyOneTimedEditingMode_ &&
                        (section == Section::Scale || section == Section::Camera);
  // The old highlight is cleared before a new one is set, so that no two sections stay marked
  // together.
  clearHighlight();
  setIsHotMenuPanelVisible(true);
  if (redirect) {
    highlightToCurrentIndexSelectionSection();
    return;
  }
  switch (section) {
    case Section::Scale: setHighlightScaleSection(true); break;
    case Section::Camera:
      setHighlightCameraSection(true);
      // Continuous weighing keeps the camera picker closed.
      if (weighingTypeContinuous()) setIsHotMenuPanelVisible(false);
      break;
    case Section::Product: setHighlightProductSection(true); break;
    case Section::CarNumber: setHighlightCarNumberSection(true); break;
    case Section::Customer: setHighlightCustomerSection(true); break;
    case Section::Deduction: setHighlightDeductionSection(true); break;
    case Section::ItemIndex: setHighlightItemIndexSection(true); break;
    case Section::Pack: setHighlightPackSection(true); break;
    case Section::Truck: setHighlightTruckSection(true); break;
  }
}

void WeighingController::tapSectionsBackground() {
  if (isOneTimeWeighing() && isCurrentlyOneTimedEditingMode_) highlightToCurrentIndexSelectionSection();
}

// ---- footer -------------------------------------------------------------------------------------------

bool WeighingController::callByName(const char* name, QGenericArgument argument) {
  // A default QGenericArgument has no name, which marks a call without an argument. invokeMethod
  // finds only signals, slots and invokable methods and returns false for anything else.
  const bool ok = argument.name() ? QMetaObject::invokeMethod(this, name, argument) : QMetaObject::invokeMethod(this, name);
  if (!ok) qWarning().noquote() << "weighing screen:" << name << "is not available yet";
  return ok;
}

QCoro::Task<> WeighingController::footerSave() {
  const LifetimeGuard guard = lifetimeGuard();
  auto check = weightDeductions_->showDeductDialog();
  // The deduction is checked against the weight before saving. If the check fails, or the screen
  // closes while it waits, no line is written.
  const bool fits = co_await check;
  if (!guard || !fits) co_return;
  auto saving = newWeighing();
  co_await saving;
}

QCoro::Task<> WeighingController::footerGenerateBill() {
  auto submitting = submitBill(true);
  co_await submitting;
}

QCoro::Task<> WeighingController::footerPreviousItem() {
  unitPrices_->setIsManagerPriceChange(true);
  setOneTimedEditingMode(true);
  // The line is read after the editing mode is set, so the material id passed on belongs to the
  // line that is current in that mode.
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  auto entering = enterPreviousItemEditingMode(currentReport_.code.value_or(QString()),
                                               item && item->materialId ? *item->materialId : -1);
  co_await entering;
}

void WeighingController::pressFooterSave() {
  // The press can arrive after the state has changed, so the condition of the button is tested
  // again here.
  if (!footerSaveEnabled()) return;
  runAtUiEdge(footerSave(), "save item");
}

void WeighingController::pressGenerateBill() { runAtUiEdge(footerGenerateBill(), "generate bill"); }

void WeighingController::pressPreviousItem() { runAtUiEdge(footerPreviousItem(), "previous item"); }

// The app bar's button and the system's back action both end here, so exitPage decides for both
// whether the screen may close.
void WeighingController::pressAppBarBack() {
  auto leaving = [](WeighingController* self) -> QCoro::Task<> {
    auto exiting = self->exitPage();
    co_await exiting;
  }(this);
  runAtUiEdge(std::move(leaving), "exit page");
}

// Coroutines started from a tap have no caller to catch their exceptions. This wrapper awaits
// them, and a failure ends in the log, a message to the user and a crash report.
void WeighingController::runAtUiEdge(QCoro::Task<> work, const char* what) {
  // Everything the coroutine needs is passed by value as a parameter, since the lambda object does
  // not outlive the statement. The name is copied into a QString for the same reason.
  auto guarded = [](WeighingController* self, LifetimeGuard guard, QCoro::Task<> task, QString name) -> QCoro::Task<> {
    QString error;
    try {
      co_await task;
    } catch (const std::exception& e) {
      // Only the text is kept here, because C++ does not allow co_await inside a catch block; the
      // message and the report follow below.
      error = QString::fromUtf8(e.what());
    } catch (...) {
      error = QStringLiteral("an unknown exception");
    }
    // Null means success. An exception with an empty text gives an empty but not null string and
    // is still reported.
    if (error.isNull()) co_return;
    const QString entry = QStringLiteral("weighing screen: %1 failed: %2").arg(name, error);
    qWarning().noquote() << entry;
    // The screen may have closed while the work ran. The message is then left out, but the log
    // entry above and the report below do not depend on the controller.
    if (guard && self->dialogs()) {
      auto message = MessageUtil::showErrorMessage(*self->dialogs(), QStringLiteral("เกิดข้อผิดพลาด กรุณาลองใหม่อีกครั้ง"));
      co_await message;
    }
    auto recording = CrashReportService::recordError(entry, {}, false, name);
    co_await recording;
  }(this, lifetimeGuard(), std::move(work), QString::fromUtf8(what));
  launch(std::move(guarded));
}

}  // namespace vantora
