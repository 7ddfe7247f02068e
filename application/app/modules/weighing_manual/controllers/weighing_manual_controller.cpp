/*
 * Drives a page that weighs one bill line by hand, either typed on a keypad or taken as the total
 * of ticked inventory packs, for a new line or for editing a saved one. onInit turns the page
 * arguments into state, and in edit mode it also takes a snapshot that later decides whether Save
 * has anything to store. Weight, product, deductions and price are the shared state; their signals
 * are chained in the constructor, so a change in one refreshes the price and the save rule. The
 * price is worked out on each read from shop, bill and overrides instead of being stored. Dialogs,
 * the PIN check and saving run as coroutines started with launch, so state can change while one is
 * waiting.
 */
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"

#include "app/modules/weighing/controllers/weighing_cameras.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/report/models/report.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing_manual/controllers/manual_deductions.h"
#include "app/modules/weighing_manual_product_search/controllers/manual_price_rules.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QTimer>

#include <cmath>

namespace vantora {

namespace {

// Compared with the status text of WeighingCameras in isCameraConnectSuccess; a different spelling
// or case would keep Save disabled for new lines whenever the camera is required.
const QString kConnected = QStringLiteral("Connected");

// Gives nothing for a missing key, a null value or a type that cannot convert, so callers choose
// their own default with value_or or keep the difference between absent and false.
template <class T>
std::optional<T> optionalOf(const QVariantMap& map, const char* key) {
  const QVariant value = map.value(QString::fromLatin1(key));
  if (!value.isValid() || value.isNull() || !value.canConvert<T>()) return std::nullopt;
  return value.value<T>();
}

// A missing text becomes empty and therefore matches no status; " pending " becomes "PENDING".
QString upperTrimmed(const std::optional<QString>& text) { return text.value_or(QString()).trimmed().toUpper(); }

}  // namespace

// Tolerates a partial or empty map: flags fall back to false, while product, line, price and
// isExistProduct stay unset.
WeighingManualArguments WeighingManualArguments::fromVariant(const QVariant& value) {
  const QVariantMap map = value.toMap();
  WeighingManualArguments arguments;
  // The exact type is checked because value<Product>() on something else would give a default
  // Product, which would then count as a chosen one.
  if (map.value(QStringLiteral("product")).metaType() == QMetaType::fromType<Product>())
    arguments.product = map.value(QStringLiteral("product")).value<Product>();
  arguments.isSellingMode = optionalOf<bool>(map, "isSellingMode").value_or(false);
  arguments.isEdit = optionalOf<bool>(map, "isEdit").value_or(false);
  if (map.value(QStringLiteral("currentWeighingItem")).metaType() == QMetaType::fromType<Weighing>())
    arguments.currentWeighingItem = map.value(QStringLiteral("currentWeighingItem")).value<Weighing>();
  // Presence matters here: setManualEditingMode takes over isEditPrice whenever this key was sent,
  // even with the value false.
  if (map.contains(QStringLiteral("isExistProduct")))
    arguments.isExistProduct = optionalOf<bool>(map, "isExistProduct").value_or(false);
  arguments.isEditPrice = optionalOf<bool>(map, "isEditPrice").value_or(false);
  arguments.price = optionalOf<double>(map, "price");
  return arguments;
}

// Counterpart of fromVariant. Unset optionals and a false isEdit are left out, which reads back as
// the same state.
QVariantMap WeighingManualArguments::toVariant() const {
  QVariantMap map{{QStringLiteral("isSellingMode"), isSellingMode}};
  if (product) map.insert(QStringLiteral("product"), QVariant::fromValue(*product));
  if (isEdit) map.insert(QStringLiteral("isEdit"), true);
  if (currentWeighingItem) map.insert(QStringLiteral("currentWeighingItem"), QVariant::fromValue(*currentWeighingItem));
  if (isExistProduct) map.insert(QStringLiteral("isExistProduct"), *isExistProduct);
  // Leaving isEditPrice out is harmless for the round trip, since fromVariant reads a missing one
  // as false.
  if (isEditPrice || isExistProduct || isEdit) map.insert(QStringLiteral("isEditPrice"), isEditPrice);
  if (price) map.insert(QStringLiteral("price"), *price);
  return map;
}

// packs_ gets the edit mode and the unit as lambdas because both are settled only later, in
// onInit. Members are built in declaration order, so services_ has to be declared before packs_,
// which takes its inventory from it.
WeighingManualController::WeighingManualController(WeighingManualServices services,
                                                   WeighingManualArguments arguments, QObject* parent)
    : Controller(parent),
      services_(std::move(services)),
      arguments_(std::move(arguments)),
      packs_({services_.inventory, checkedPackProductIds_, [this] { return isEditMode_; },
              [this] { return product_ && product_->unit ? *product_->unit : QString(); }},
             this) {
  WeighingCameras::Dependencies cameras{.navigator = services_.navigator};
  IShopSession* shop = &services_.shop;
  cameras.main = [shop] { return shop; };
  cameras.dialogs = &services_.dialogs;
  cameras.managerPin = &services_.managerPin;
  cameras.settings = services_.settings;
  cameras.storedCameras = services_.storedCameras;
  cameras.deviceCameras = services_.deviceCameras;
  cameras.savePhotos = [this] { return saving_.photos; };
  cameras.uploader = [this] { return photoUploader(); };
  cameras.shownItem = [this] {
    // The page weighs one line: an edited line shows its saved photo, a new one the live camera.
    WeighingCameras::ShownItem item;
    item.type = isEditMode_ ? ReportWeighType::MANUAL : ReportWeighType::IN;
    // The cameras get a copy of the line, so they do not share the page's own object.
    if (isEditMode_ && currentWeighingItem_) item.current = std::make_shared<Weighing>(*currentWeighingItem_);
    return item;
  };
  cameras.isLandscape = [shop] { return shop->isLandscapeImageEnabled(); };
  cameras.isSelling = [this] { return isSellingMode_; };
  cameras.setLoading = [this](bool on) { setIsLoading(on); };
  cameras.launch = [this](QCoro::Task<> task) { launch(std::move(task)); };
  cameras_ = new WeighingCameras(std::move(cameras), this);
  // validate depends on the camera connection, so a camera that connects or drops must refresh the
  // Save button.
  for (auto signal : {&WeighingCameras::cameraConnectionStatusChanged, &WeighingCameras::isCameraEnabledOnWeighSettingChanged})
    connect(cameras_, signal, this, &WeighingManualController::saveRuleChanged);
  // In pack mode the weight is the total of the ticked packs.
  connect(&packs_, &WeighingInventoryPack::choiceChanged, this, &WeighingManualController::followPackTotal);
  connect(this, &WeighingManualController::pageChanged, this, &WeighingManualController::qcChanged);
  ShopChanges& changes = services_.shop.changes();
  // Going offline or a changed shop setting affects the price box, the icons and whether a camera
  // is required, hence all three signals.
  for (auto signal : {&ShopChanges::shopChanged, &ShopChanges::offlineChanged}) {
    connect(&changes, signal, this, &WeighingManualController::pageChanged);
    connect(&changes, signal, this, &WeighingManualController::priceChanged);
    connect(&changes, signal, this, &WeighingManualController::saveRuleChanged);
  }
  // The save rule and the price follow the weight, the material and the deductions.
  for (auto signal : {&WeighingManualController::weightChanged, &WeighingManualController::productChanged,
                      &WeighingManualController::deductionsChanged, &WeighingManualController::priceChanged})
    connect(this, signal, this, &WeighingManualController::saveRuleChanged);
  // One weight change therefore raises saveRuleChanged twice, directly and through priceChanged,
  // so its receivers should only read state again and not count calls.
  for (auto signal : {&WeighingManualController::weightChanged, &WeighingManualController::productChanged})
    connect(this, signal, this, &WeighingManualController::priceChanged);
}

WeighingManualController::~WeighingManualController() = default;

// The values are ARGB; the leading FF byte keeps both colours opaque.
QColor WeighingManualController::colorFor(bool selling) {
  return QColor::fromRgba(selling ? 0xFF77A1C7u : 0xFF324C7Bu);
}

// ---- lifecycle ----------------------------------------------------------------------------------------

void WeighingManualController::onInit() {
  setIsLoading(true);
  // The keypad is reset before setManualEditingMode, which fills in the saved weight when a line
  // is edited.
  keypad_ = ManualKeypad{};
  launch(readCameraSetting());
  // Only a first choice: in edit mode the product stored on the line replaces it.
  product_ = arguments_.product;
  setSellingMode(arguments_.isSellingMode);
  setManualEditingMode();
  // Needs the selling mode set above, and the edit mode and ticked pack ids from
  // setManualEditingMode, so it cannot move up.
  if (checkInventoryAccess()) {
    const std::optional<qint64> material = product_ ? product_->id : std::nullopt;
    // A new line loads the packs of its material; an edited one loads them only when it was saved
    // with packs.
    if (!isEditMode_ && material) launch(packs_.getInventoryPackByID(*material, true));
    if (isEditMode_ && material && !checkedPackProductIds_.isEmpty()) launch(loadEditPacks(*material));
  }
  getResolvedCurrentQcResultStatus();
  launch(_syncCurrentWeighingQcResultIfNeeded());
  setIsLoading(false);
  // The steps above write the fields directly, so the views are told once here, when the state is
  // complete.
  emit productChanged();
  emit weightChanged();
  emit deductionsChanged();
}

// Runs after saveInitEdit has already stored the saved ids; an empty result leaves those ids as
// the basis for comparison. The signal is needed because replacing them can change hasEditChanges.
ControllerTask<> WeighingManualController::loadEditPacks(qint64 materialId) {
  auto loading = packs_.loadEditPackData(materialId);
  const QList<qint64> loaded = co_await loading;
  // The edit snapshot compares against the packs as loaded.
  if (!loaded.isEmpty()) initEdit_.packProductIds = loaded;
  emit saveRuleChanged();
}

void WeighingManualController::followPackTotal() {
  // Writes only the weight and leaves the typed term alone. It bypasses setKeypad, so the signal
  // goes out even when the total is the same.
  keypad_.weight = setInputWeight(packs_.packTotalWeight());
  emit weightChanged();
}

// Switches between typing and packs. Ticks, total and typed weight are dropped in both directions,
// so nothing entered in one mode counts in the other.
void WeighingManualController::togglePackMode() {
  if (!isPackSwitchShown()) return;
  isNumpadMode_ = !isNumpadMode_;
  packs_.uncheckAllPack();
  packs_.resetTotal();
  clearText();
  ManualKeypad pad = keypad_;
  // Comes last, after the pack reset and clearText, so that the display ends on 0.00 whatever they
  // left there.
  pad.term = QStringLiteral("0.00");
  setKeypad(pad);
  emit pageChanged();
}

QString WeighingManualController::titleText() const {
  if (!isNumpadMode_) return currentLocalizations().txtWeighingManualPackTitle() + (product_ ? product_->name.value_or(QString()) : QString());
  return currentLocalizations().txtWeighTypeManual();
}

ControllerTask<> WeighingManualController::readCameraSetting() {
  // Without a reader for the setting the cameras are not started from here.
  if (!services_.cameraEnabledOnWeigh) co_return;
  auto reading = services_.cameraEnabledOnWeigh();
  const bool enabled = co_await reading;
  if (assign(cameraEnabledOnWeigh_, enabled)) emit saveRuleChanged();
  // The value is kept twice: validate reads the page's copy, while WeighingCameras works from its
  // own. Both must be updated together.
  cameras_->setIsCameraEnabledOnWeighSetting(enabled);
  // Built-in, the saved network cameras, then USB; the set-up dialog when none is saved yet.
  if (cameras_->isCameraEnabledOnWeigh()) cameras_->setCameras();
}

// Splits the page into new and edit mode. For an edited line the order counts: line, keypad,
// product, deductions and price flag are filled first, since the snapshot at the end is computed
// from them.
void WeighingManualController::setManualEditingMode() {
  isEditMode_ = arguments_.isEdit;
  if (!isEditMode_) {
    editProductUnit_.reset();
    isQcRequested_ = false;
    // Tests whether the argument was given, not whether it is true; without it the price flag
    // keeps its current value.
    if (arguments_.isExistProduct) isConfirmedEditPrice_ = arguments_.isEditPrice;
    return;
  }
  currentWeighingItem_ = arguments_.currentWeighingItem;
  const Weighing line = currentWeighingItem_.value_or(Weighing{});
  isQcRequested_ = upperTrimmed(line.qcStatus) == QLatin1String("PENDING");
  checkedPackProductIds_ = line.packProductIds ? *line.packProductIds : QList<qint64>{};
  // The edited weight stands as the term; every key is inert from here on.
  keypad_.term = formatDecimal(line.weighingIn.value_or(0.0), 2);
  // The weight is read back from the two-decimal term, so display, weight and snapshot agree: a
  // saved 12.5 shows as 12.50 and counts as 12.5. Otherwise a third decimal could look like an
  // edit.
  keypad_.weight = readTypedNumber(keypad_.term).value_or(0.0);
  keypad_.editMode = true;
  if (line.product) product_ = *line.product;
  editProductUnit_ = product_ ? product_->unit : std::nullopt;
  // Appends instead of replacing, so the list has to be empty when editing starts.
  if (line.deductList) deductWeightList_.append(*line.deductList);
  // A line saved with packs opens in pack mode, any other on the keypad.
  isNumpadMode_ = checkedPackProductIds_.isEmpty();
  isConfirmedEditPrice_ = line.isEditPrice.value_or(false);
  // Must stay the last step: a field filled after it would show up as a change and enable Save on
  // an untouched line.
  saveInitEdit();
}

void WeighingManualController::onClose() {
  // The players go with the page; one that fails to dispose is logged, the page closes anyway.
  cameras_->close();
  // The delayed call below captures this reference and uses the shop's change object as timer
  // context, not the controller, because the page may be gone when the timer fires. The shop has
  // to outlive it.
  IShopSession& shop = services_.shop;
  shop.removeLastNavigatorKey();
  // A double tap must not open another page on the frame the page leaves.
  QTimer::singleShot(0, &shop.changes(), [&shop] { shop.preventOpeningNextPage(); });
}

// The signal goes out only when the value really changes, so repeated calls cost the views
// nothing.
void WeighingManualController::setIsLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

void WeighingManualController::setIsSaving(bool value) {
  if (assign(isSaving_, value)) emit isSavingChanged();
}

// The price signal is sent even when the mode stays the same, so the first call from onInit also
// refreshes the price.
void WeighingManualController::setSellingMode(bool selling) {
  if (assign(isSellingMode_, selling)) emit pageChanged();
  emit priceChanged();
}

void WeighingManualController::setFocusAction(FocusActionType focus) {
  if (assign(focusAction_, focus)) emit pageChanged();
}

bool WeighingManualController::isOfflineMode() const { return services_.shop.isOfflineModeEnabled(); }

QString WeighingManualController::productName() const {
  return product_ ? product_->name.value_or(QString()) : QString();
}

// The view reads by position: name, category id, material id. A missing id is sent as a null value
// so that the others keep their places; no product gives an empty list.
QVariantList WeighingManualController::productTile() const {
  if (!product_) return {};
  const auto number = [](const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); };
  return {productName(), number(product_->categoryId), number(product_->materialId)};
}

QString WeighingManualController::unitShortText() const {
  if (!product_ || !product_->unit) return QStringLiteral("-");
  return getShortTextOfUnitType(getUnitTypeByName(*product_->unit));
}

QString WeighingManualController::unitText() const {
  if (!product_ || !product_->unit) return QStringLiteral("-");
  return getTextOfUnitType(getUnitTypeByName(*product_->unit));
}

bool WeighingManualController::isProductImageIconEnabled() const { return services_.shop.isProductImageIconEnabled(); }

// ---- keypad -------------------------------------------------------------------------------------------

void WeighingManualController::setKeypad(ManualKeypad pad) {
  // A key that changes nothing, such as one pressed while editing, raises no signal and so no
  // recalculation.
  if (pad == keypad_) return;
  keypad_ = std::move(pad);
  emit weightChanged();
}

// The vantora:: prefix is needed in these three: a plain appendNumber would find the member
// itself. The free functions return a new keypad, and setKeypad decides whether it differs.
void WeighingManualController::appendNumber(const QString& key) { setKeypad(vantora::appendNumber(keypad_, key)); }
void WeighingManualController::deleteLast() { setKeypad(vantora::deleteLast(keypad_)); }
void WeighingManualController::clearText() { setKeypad(vantora::clearText(keypad_)); }

// ---- deductions ---------------------------------------------------------------------------------------

void WeighingManualController::setDeductions(QList<DeductWeight> list) {
  // The single place where taps change the list, which ensures that the save rule is refreshed
  // with it.
  deductWeightList_ = std::move(list);
  emit deductionsChanged();
}

QString WeighingManualController::deductionText() const { return generateWeightDeductionText(deductWeightList_); }

void WeighingManualController::addCurrentWeightDeduction(const DeductWeight& deduction) {
  setDeductions(vantora::addCurrentWeightDeduction(deductWeightList_, deduction));
}

QVariantList WeighingManualController::deductionTiles() const {
  // The shop's list, which holds the custom entry ("กำหนดเอง") first.
  QVariantList tiles;
  // Tiles keep the order of the shop's list because tapDeductionTile looks the entry up again by
  // index. The count comes from the page's own list, not from the shop's entry.
  for (const DeductWeight& shopDeduction : services_.shop.weighingDeductions()) {
    tiles.append(QVariantMap{{QStringLiteral("name"), shopDeduction.name.value_or(QString())},
                             {QStringLiteral("type"), shopDeduction.type.value_or(QString())},
                             {QStringLiteral("count"), getCurrentDeductWeightCount(deductWeightList_, shopDeduction)}});
  }
  return tiles;
}

void WeighingManualController::tapDeductionTile(int index) {
  const QList<DeductWeight> shopList = services_.shop.weighingDeductions();
  // The list is fetched anew on each tap and may be shorter than the one the view drew, so an
  // index outside it is ignored.
  if (index < 0 || index >= shopList.size()) return;
  DeductWeight applied = shopList[index];
  // The custom entry is recognised by having the custom type and no id; it opens a dialog, since
  // its name and amount are typed.
  if (!applied.id && applied.type == DeductWeight::kCustomType) {
    launch(addCustomDeduction());
    return;
  }
  // One tap adds one, whatever count the shop's entry carries.
  applied.count = 1;
  addCurrentWeightDeduction(applied);
}

ControllerTask<> WeighingManualController::addCustomDeduction() {
  // Falls back to KG when there is no product or it has no unit, so the dialog still has a unit to
  // show.
  const QString unit = getShortTextOfUnitType(
      getUnitTypeByName(product_ && product_->unit ? *product_->unit : QStringLiteral("KG")));
  QStringList presets;
  // Entries without an id, among them the custom one, are not offered as presets.
  for (const DeductWeight& d : services_.shop.weighingDeductions())
    if (d.id) presets << d.name.value_or(QString());
  auto asking = MessageUtil::showCustomWeighingDialog(services_.dialogs, presets, unit,
                                                      services_.shop.isLandscapeImageEnabled());
  const std::optional<MessageUtil::CustomDeduction> typed = co_await asking;
  // No answer means the dialog was cancelled, and the list stays as it was.
  if (!typed) co_return;
  // An amount that does not read (a lone ".") adds nothing, as an empty one.
  if (const auto custom = customDeduction(typed->description, typed->amount)) addCurrentWeightDeduction(*custom);
}

void WeighingManualController::clearDeductions() {
  if (deductWeightList_.isEmpty()) return;
  setDeductions({});
}

// Returns true without asking when the deductions fit the weight. Otherwise it tells the user they
// exceed it and returns false however the message is closed, which stops checkBeforeSave.
ControllerTask<bool> WeighingManualController::showDeductDialog() {
  if (deductionsFitWeight(deductWeightList_, userInputWeight())) co_return true;
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, QString(),
                                             QStringLiteral("หักน้ำหนักมากว่าน้ำหนักชั่ง กรุณาแก้ไขการหักน้ำหนัก"));
  arguments.insert(QStringLiteral("okText"), QStringLiteral("ตกลง"));
  arguments.insert(QStringLiteral("landscape"), services_.shop.isLandscapeImageEnabled());
  auto asking = services_.dialogs.ask(QStringLiteral("Message"), arguments);
  co_await asking;
  co_return false;
}

// Turns the calculated breakdown into plain maps for the view; the calculation itself is left to
// the free function of the same name.
QVariantMap WeighingManualController::deductionDetail() const {
  const DeductionDetail detail = vantora::deductionDetail(deductWeightList_, userInputWeight());
  QVariantList rows;
  for (const DeductionDetailRow& row : detail.rows)
    rows.append(QVariantMap{{QStringLiteral("name"), row.name}, {QStringLiteral("amount"), row.amount}});
  return {{QStringLiteral("weighed"), detail.weighed}, {QStringLiteral("rows"), rows},
          {QStringLiteral("net"), detail.net}};
}

// ---- price per unit -----------------------------------------------------------------------------------

double WeighingManualController::currentPricePerUnit() const {
  // Collects what itemPricePerUnit needs: pricing type, the grades of the selected customer and of
  // the bill's customer, and the weight. An empty pricing type is passed as unset. Since nothing
  // is cached, a caller gets the price for the present state.
  const QString pricing = services_.shop.branchPricingType();
  const Report& bill = services_.bill.currentReport();
  const ManualPriceContext context{pricing.isEmpty() ? std::nullopt : std::optional<QString>(pricing),
                                   services_.bill.selectedCustomer().grade,
                                   bill.customer ? bill.customer->grade : std::nullopt};
  // An edited line whose override is gone keeps its own price rather than 0.
  const std::optional<double> opened =
      isEditMode_ && currentWeighingItem_ ? currentWeighingItem_->price : arguments_.price;
  // The opened price is handed over only while an edited price is confirmed; once that flag is
  // cleared, the ordinary price rule applies again.
  return itemPricePerUnit(services_.priceOverrides, context, product_, isSellingMode_, isConfirmedEditPrice_,
                          userInputWeight(), isConfirmedEditPrice_ ? opened : std::nullopt);
}

QString WeighingManualController::pricePerUnitText() const { return formatDecimal(currentPricePerUnit(), 2); }

bool WeighingManualController::isPriceOverridden() const {
  return product_ && getUseModifiedPricePerUnitForMaterials(services_.priceOverrides, *product_, isConfirmedEditPrice_);
}

bool WeighingManualController::isPriceBoxGrey() const { return isPriceOverridden() || isOfflineMode(); }

// The icon announces what onTapPriceBox will do: a lock offers to cancel the override, a pencil
// leads to the PIN and a new price. Offline a tap does nothing, so no icon is shown.
QString WeighingManualController::priceIcon() const {
  if (isOfflineMode()) return {};
  return isPriceOverridden() ? QStringLiteral("lock") : QStringLiteral("pencil");
}

// Passes the entered weight and the current unit price; the deduction list is not part of this
// call.
QString WeighingManualController::totalPriceByWeight() const {
  return vantora::totalPriceByWeight(userInputWeight(), currentPricePerUnit(), currentLocalizations().txtBaht());
}

QString WeighingManualController::totalByWeight() const {
  return formatNumber(userInputWeight(), NumberPattern::Grouped2);
}

void WeighingManualController::tapPriceBox() { launch(onTapPriceBox()); }

ControllerTask<> WeighingManualController::onTapPriceBox() {
  if (!product_ || isOfflineMode()) co_return;  // prices do not change offline
  // Setting a price needs the manager PIN, while dropping an existing override below needs only a
  // confirmation.
  if (!isPriceOverridden()) {
    auto asking = askManagerPin();
    co_await asking;
    co_return;
  }
  auto asking = MessageUtil::showCancelLogMaterialPriceDialog(services_.dialogs);
  const bool cancelOverride = co_await asking;
  if (!cancelOverride) co_return;
  // Stores the entry with both flags off. The page's own flag must be cleared as well, because the
  // price lookup and isPriceOverridden read it alongside the stored entry.
  services_.priceOverrides.put(priceOverrideKey(*product_), false, false, 0.0);
  isConfirmedEditPrice_ = false;
  emit priceChanged();
}

ControllerTask<> WeighingManualController::askManagerPin() {
  // A second complete PIN while one is checked is ignored; the PIN itself goes only to the check.
  if (isCheckingManagerPin_) co_return;
  isCheckingManagerPin_ = true;
  // A destructor does the reset so that it happens on each way out, including an exception. It
  // also stays in force during the price dialog, so no second PIN request can start behind that
  // dialog.
  struct Clear {
    WeighingManualController* page;
    ~Clear() {
      page->isCheckingManagerPin_ = false;
      page->setIsLoading(false);
    }
  };
  const Clear clear{this};
  auto checking = vantora::askManagerPin(services_.dialogs, services_.managerPin,
                                         services_.shop.isLandscapeImageEnabled());
  const bool allowed = co_await checking;
  if (!allowed) co_return;
  auto changing = showChangeProductPriceDialog();
  co_await changing;
}

ControllerTask<> WeighingManualController::showChangeProductPriceDialog() {
  if (!product_) co_return;
  QString typed;
  // Repeats until a readable price is entered or the dialog is cancelled. Rejected text is handed
  // back to the next dialog, so the user corrects it instead of starting over.
  for (;;) {
    auto asking = MessageUtil::showChangeProductPriceDialog(services_.dialogs, typed);
    const std::optional<QString> answer = co_await asking;
    if (!answer) co_return;
    // An empty or unreadable price asks again instead of storing 0.
    const auto price = readTypedNumber(*answer);
    // Tests whether a number was read, not how large it is.
    if (price) {
      services_.priceOverrides.put(priceOverrideKey(*product_), true, true, *price);
      // Set together with the stored override, so the price and the lock icon agree before the
      // signal goes out.
      isConfirmedEditPrice_ = true;
      emit priceChanged();
      co_return;
    }
    typed = *answer;
    services_.dialogs.snack(currentLocalizations().txtWeighingManualPriceRequired());
  }
}

// ---- editing, leaving and the save rule ---------------------------------------------------------------

std::optional<qint64> WeighingManualController::currentMatId() const {
  // Falls through from the current product to the line's product and then to the line's own id, so
  // a product without a material id still yields one where the line has it.
  if (product_ && product_->materialId) return product_->materialId;
  if (currentWeighingItem_) {
    if (currentWeighingItem_->product && currentWeighingItem_->product->materialId)
      return currentWeighingItem_->product->materialId;
    return currentWeighingItem_->materialId;
  }
  return std::nullopt;
}

// Without a product there is nothing to price, so the line's saved price is used, or 0 when there
// is none.
double WeighingManualController::currentPrice() const {
  if (!product_) return currentWeighingItem_ ? currentWeighingItem_->price.value_or(0.0) : 0.0;
  return currentPricePerUnit();
}

ManualEditSnapshot WeighingManualController::snapshotNow() const {
  // The values are filled by position and must keep the order used in saveInitEdit, or unlike
  // fields would be compared.
  return {currentMatId(),    userInputWeight(), currentPrice(), isConfirmedEditPrice_,
          deductWeightList_, _currentPackIds(initEdit_.packProductIds)};
}

// Records the line as opened. For lines with packs, loadEditPacks later replaces the pack ids with
// those actually loaded.
void WeighingManualController::saveInitEdit() {
  isInitEditSaved_ = true;
  initEdit_ = ManualEditSnapshot{currentMatId(),    userInputWeight(),     currentPrice(),
                                 isConfirmedEditPrice_, deductWeightList_, checkedPackProductIds_};
}

// A new line always counts as changed. An edited one without a snapshot does not, which keeps Save
// disabled until there is something to compare with.
bool WeighingManualController::hasEditChanges() const {
  if (!isEditMode_) return true;
  if (!isInitEditSaved_) return false;
  return vantora::hasEditChanges(initEdit_, snapshotNow());
}

// Decides whether leaving asks for confirmation. While editing, only the deductions are compared
// with the snapshot; for a new line, a deduction or a weight above 0 is enough.
bool WeighingManualController::hasDeductWeightChanges() const {
  if (isEditMode_) return !isDeductWeightListEqual(deductWeightList_, initEdit_.deductions);
  return !deductWeightList_.isEmpty() || userInputWeight() > 0;
}

// Packs are loaded only when selling, online, with the staff right and with the shop's inventory
// feature on; all four must hold.
bool WeighingManualController::checkInventoryAccess() const {
  const IShopSession& shop = services_.shop;
  return isSellingMode_ && !shop.isOfflineModeEnabled() && shop.rights().inventoryFeatureStaff &&
         shop.isInventoryFeatureEnabled();
}

QString WeighingManualController::cameraStatus() const { return cameras_->cameraConnectionStatus(); }

void WeighingManualController::setCameraStatus(const QString& status) { cameras_->setCameraConnectionStatus(status); }

// The shop can lock the camera on, which outweighs the setting read on opening.
bool WeighingManualController::isCameraEnabledOnWeigh() const {
  return cameraEnabledOnWeigh_ || services_.shop.isCameraOnWeighLocked();
}

bool WeighingManualController::isCameraConnectSuccess() const {
  // A camera that is not required counts as connected, so it cannot block saving.
  return !isCameraEnabledOnWeigh() || cameras_->cameraConnectionStatus() == kConnected;
}

bool WeighingManualController::validate() const {
  if (!isInputWeightValid()) return false;
  // Editing does not take a new photo, so a missing camera blocks only new lines.
  if (!isCameraConnectSuccess() && !isEditMode_) return false;
  return true;
}

bool WeighingManualController::isManualWeighingSaveButtonEnabled() const {
  return validate() && (!isEditMode_ || hasEditChanges());
}

QString WeighingManualController::saveButtonText() const {
  const AppLocalizations& l = currentLocalizations();
  if (isEditMode_) return l.txtWeighingManualEditItem();
  // The label names the position the new line will take: with 2 lines on the bill it shows 3. An
  // empty bill gets the label without a number.
  const int lines = services_.bill.itemCount();
  if (lines == 0) return l.txtWeighingManualSaveItem();
  return l.txtWeighingManualSaveItemAt(QString::number(lines + 1));
}

// Offers materials with the unit of the opened line, since its weight was recorded in that unit,
// and leaves out the one already chosen. Two missing units count as equal.
bool WeighingManualController::canPickProduct(const Product& material) const {
  return material.unit == editProductUnit_ && material.id != (product_ ? product_->id : std::nullopt);
}

// Checks the unit again, so a pick that did not go through canPickProduct cannot change it.
// Outside edit mode editProductUnit_ is empty, and a material with a unit is turned away.
void WeighingManualController::changeProduct(const Product& material) {
  if (material.unit != editProductUnit_) return;
  // Keeps product and packs for restoreOriginalProduct before they are cleared below. The ids are
  // then empty, so changing A to B and B to C without ticking packs saves only A, and restoring
  // returns to A.
  if (!checkedPackProductIds_.isEmpty()) {
    previousProduct_ = product_;
    previousPackProductIds_ = checkedPackProductIds_;
    previousPacks_ = packs_.packProductList();
    isProductChangedWithPacks_ = true;
  }
  product_ = material;
  isConfirmedEditPrice_ = false;  // the new material's own rule
  // Packs belong to the former material, so ids and loaded list are emptied together and the page
  // goes back to the keypad.
  checkedPackProductIds_.clear();
  packs_.clear();
  isNumpadMode_ = true;
  focusAction_ = FocusActionType::PRODUCT;
  emit pageChanged();
  emit productChanged();
}

// Undoes changeProduct for a line that had packs; without a saved product it does nothing. The
// saved copy is used up, so a second call has no effect.
void WeighingManualController::restoreOriginalProduct() {
  if (!previousProduct_) return;
  product_ = previousProduct_;
  checkedPackProductIds_ = previousPackProductIds_;
  packs_.restore(std::move(previousPacks_));
  // A moved-from list has no guaranteed content; clearing it makes it surely empty.
  previousPacks_.clear();
  // A saved copy exists only when packs were ticked, so pack mode is the state to return to.
  isNumpadMode_ = false;
  isProductChangedWithPacks_ = false;
  previousProduct_.reset();
  previousPackProductIds_.clear();
  emit pageChanged();
  emit productChanged();
}

ControllerTask<bool> WeighingManualController::confirmExitPage() {
  // The order matters: a running submit blocks leaving, a page without changes closes without a
  // question, and a second request is refused while the first dialog is open.
  if (isSubmitting_) co_return false;
  if (!hasDeductWeightChanges()) co_return true;
  if (isExitDialogShowing_) co_return false;
  isExitDialogShowing_ = true;
  // Resets the flag when the coroutine ends, even through an exception; left set, it would refuse
  // each later attempt to leave a changed page.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  };
  const Reset reset{isExitDialogShowing_};
  ConfirmOptions options;
  options.message = currentLocalizations().txtWeighingManualExitQuestion();
  options.cancelLabel = currentLocalizations().txtCancel();
  options.confirmLabel = currentLocalizations().txtConfirm();
  options.confirmColor = primaryColor();
  auto asking = showCustomConfirmDialog(services_.dialogs, options);
  const ConfirmOutcome outcome = co_await asking;
  co_return outcome.confirmed;
}

void WeighingManualController::tapSave() { launch(checkBeforeSave()); }

ControllerTask<> WeighingManualController::checkBeforeSave() {
  // The button's rule is checked again, because the state may have changed between drawing the
  // button and the tap.
  if (!isManualWeighingSaveButtonEnabled()) co_return;
  // Deductions are checked for new and edited lines alike, before the paths split.
  auto checking = showDeductDialog();
  const bool fits = co_await checking;
  if (!fits) co_return;
  if (isEditMode_) {
    auto editing = doEditingManualWeighingTransaction();
    co_await editing;
  } else {
    // The QC question belongs to new lines only; declining it ends the save with the entered data
    // still in place.
    if (isQcRequested_) {
      auto asking = showQcConfirmedDialog();
      const bool confirmed = co_await asking;
      if (!confirmed) co_return;
    }
    auto saving = newWeighing();
    co_await saving;
  }
}

void WeighingManualController::tapBack() { launch(leavePage()); }

ControllerTask<> WeighingManualController::leavePage() {
  auto asking = confirmExitPage();
  const bool leave = co_await asking;
  // confirmExitPage only answers whether leaving is allowed; the navigation happens here.
  if (leave) services_.navigator.back();
}

}  // namespace vantora
