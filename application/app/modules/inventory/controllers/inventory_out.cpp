// The stock controller's material picker and the loss: the regrouping per keystroke, the tap that loads a
// material's stock, the loss check and the OUT bill.
#include "app/modules/inventory/controllers/inventory_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/inventory/models/stock_arithmetic.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/product_add/models/catalogue_grid.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

namespace vantora {

namespace {


// The home's catalogue as a working copy: every category keeps a material list, empty when it had none.
QList<ProductCategory> workingCopy(const QList<ProductCategory>& catalogue) {
  QList<ProductCategory> copy;
  for (const ProductCategory& c : catalogue)
    copy.append(ProductCategory{c.categoryName, c.categoryId, c.materialList.value_or(QList<Product>{})});
  return copy;
}

}  // namespace

// ---- the picker --------------------------------------------------------------------------------------------

void InventoryController::setSearchText(const QString& text) {
  // The regrouping runs even when the text is unchanged; only the signal depends on a change.
  if (assign(searchText_, text)) emit searchTextChanged();
  searchProductMaterial();
}

// The predicate accepts every product, so nothing is filtered here: the search and the popular
// grouping have already shaped productCategoryList_.
QVariantList InventoryController::categories() const {
  return catalogueGrid(productCategoryList_, offline(), QStringLiteral("enabled"), [](const Product&) { return true; });
}

bool InventoryController::imageIconEnabled() const { return s_.shop.isProductImageIconEnabled(); }

// Without an offline service the controller counts as online.
bool InventoryController::offline() const { return s_.offline && s_.offline->isOfflineModeEnabled(); }

// Starts again from the shop's catalogue on each call, then groups, then searches. Searching the
// previous result instead would lose materials for good as soon as one query had hidden them.
void InventoryController::searchProductMaterial() {
  const QList<ProductCategory> grouped = groupPopularProductCategory(isPopularMode_, workingCopy(s_.catalogue.productCategories()));
  productCategoryList_ = ProductCategoryService().searchProductCategory(searchText_, grouped);
  emit catalogueChanged();
}

// With a search text the full search runs, so the filter survives the change of mode. A blank text
// needs only the regrouping.
void InventoryController::onToggleProductMode(bool value) {
  isPopularMode_ = value;
  if (!searchText_.trimmed().isEmpty()) {
    searchProductMaterial();
    return;
  }
  productCategoryList_ = groupPopularProductCategory(value, workingCopy(s_.catalogue.productCategories()));
  emit catalogueChanged();
}

void InventoryController::refreshPicker() { launch(refreshAfterPause()); }

ControllerTask<> InventoryController::refreshAfterPause() {
  co_await sleepFor(1000);
  launch(fetchDataBookmark());
  if (assign(searchText_, QString())) emit searchTextChanged();
}

// The indices refer to the grouped and searched list on screen, not to the shop's catalogue. The
// materials are copied out, so the chosen product stays valid while chooseProduct resets the
// controller.
void InventoryController::chooseMaterial(int category, int material) {
  if (category < 0 || category >= productCategoryList_.size()) return;
  const QList<Product> materials = productCategoryList_[category].materialList.value_or(QList<Product>{});
  if (material < 0 || material >= materials.size()) return;
  chooseProduct(materials[material]);
}

// The order matters: clearData empties selectedProduct_, so it has to run before
// onProductInSelected fills it. A product without an id is selected with id 0 and loads no stock,
// which leaves the zero price and value set by clearData.
void InventoryController::chooseProduct(const Product& product) {
  clearData();
  const QString dash = QStringLiteral("-");
  onProductInSelected(product.name.value_or(dash), product.image.value_or(dash), product.unit.value_or(dash),
                      product.id.value_or(0), product.price);
  if (product.id) launch(getInventoryByID(*product.id));
  s_.navigator.push(selectedMenuIndex_ == 1 ? routes::kInventoryTransform : routes::kInventoryOut);
}

// Brings the loss and the transform back to a blank entry, but leaves selectedMenuIndex_ alone,
// since chooseProduct reads it afterwards to pick the screen. The stock result becomes a present
// value with zero price and value but no volume or product id.
void InventoryController::clearData() {
  setIsLoading(false);
  inventoryOutResponse_ = ReportCreateResponse{};
  inventoryInResponse_ = ReportCreateResponse{};
  inventoryOutVolume_.clear();
  inventoryOutValue_ = 0.0;
  inventoryOutImagePath_.clear();
  isSaveEnable_ = false;
  inventoryOutUnitCost_.reset();
  warningMessage_.clear();
  remark_.clear();
  selectedProduct_ = ProductSelectedModel{};
  InventoryResultModel empty;
  empty.price = 0.0;
  empty.value = 0.0;
  inventoryResult_ = empty;
  clearTransform();
  layOutStockCards();
  emit outChanged();
}

void InventoryController::onProductInSelected(QString name, QString image, QString unit, qint64 productId, double price) {
  selectedProduct_ = ProductSelectedModel{};
  selectedProduct_.productName = std::move(name);
  selectedProduct_.productImage = std::move(image);
  selectedProduct_.unit = std::move(unit);
  selectedProduct_.productId = productId;
  selectedProduct_.price = price;
  emit outChanged();
}

// Ends in one of three ways: a wordless HTTP refusal leads to the offline offer, a result with
// volume and product id runs the save check of the current screen, and anything else shows its
// message, if it has one.
ControllerTask<> InventoryController::getInventoryByID(qint64 productId) {
  setIsLoading(true);
  auto loading = s_.inventory.getInventoryById(productId);
  const Result<InventoryResultModel> answer = co_await loading;
  setIsLoading(false);
  if (!answer) logger().d(QStringLiteral("The stock of a material could not be read: ") + answer.message());
  if (!answer && answer.status() == ResultStatus::HttpStatus && !answer.serverMessage()) {
    // A refusal without words of the server's: the stock cannot be read at all.
    InventoryResultModel empty;
    empty.price = 0.0;
    empty.value = 0.0;
    inventoryResult_ = empty;
    emit outChanged();
    auto offering = offerOfflineMode();
    co_await offering;
    co_return;
  }
  if (answer) {
    inventoryResult_ = answer.value();
  } else {
    // A refusal in the server's words is shown below; no answer, or one that does not read, shows no stock.
    InventoryResultModel refused;
    refused.message = answer.serverMessage();
    inventoryResult_ = refused;
  }
  // Both fields are needed before a save check makes sense. The result built for a refusal has
  // neither, so it falls through to the message below.
  if (inventoryResult_->volume && inventoryResult_->productId) {
    if (selectedMenuIndex_ == 1) {
      calPriceInventoryOut();
      checkSaveEnableTrans();
    } else {
      checkSaveEnable();
    }
    co_return;
  }
  emit outChanged();
  const QString message = inventoryResult_->message.value_or(QString());
  if (!message.isEmpty()) {
    auto showing = MessageUtil::showErrorMessage(s_.dialogs, message);
    co_await showing;
  }
}

// ---- the loss ----------------------------------------------------------------------------------------------

void InventoryController::setIsLoading(bool loading) {
  isLoading_ = loading;
  emit loadingChanged();
}

void InventoryController::openStockCard() {
  layOutStockCards();
  // The saved screen gives way to its card, once.
  if (s_.navigator.currentRoute() != routes::kInventoryOutBill) s_.navigator.replace(routes::kInventoryOutBill);
}

QString InventoryController::unitLabel() const { return stock::unitLabel(selectedProduct_.unit); }

// A stock not yet loaded and one without a volume both show as a formatted zero.
QString InventoryController::stockVolumeText() const {
  return stock::convertFormatPrice(inventoryResult_ ? inventoryResult_->volume.value_or(0.0) : 0.0);
}

QString InventoryController::stockValueText() const {
  return stock::convertFormatPrice(inventoryResult_ ? inventoryResult_->value.value_or(0.0) : 0.0);
}

QString InventoryController::setInventoryOutVolume(const QString& text) {
  // The pattern takes at least one digit, an optional point and up to two decimals: in "12.345" it
  // matches "12.34". The kept text is returned so that the field can show what was really stored.
  const QString kept = InputFilter::leadingMatch(QStringLiteral("^\\d+\\.?\\d{0,2}"), inventoryOutVolume_, text);
  inventoryOutVolume_ = kept;
  // The loss and the transform share the field and the warning; each screen runs its own check.
  if (selectedMenuIndex_ == 1) {
    calPriceInventoryOut();
    checkSaveEnableTrans();
  } else {
    checkSaveEnable();
  }
  return kept;
}

void InventoryController::setInventoryOutImagePath(const QString& path) {
  if (offline()) return;  // a photo cannot be uploaded offline
  if (assign(inventoryOutImagePath_, path)) emit outChanged();
}

QString InventoryController::inventoryOutUnitCostText() const {
  return stock::unitCostText(inventoryResult_ ? inventoryResult_->price.value_or(0.0) : 0.0, inventoryOutUnitCost_);
}

// Save flag, unit cost and warning come from one check and are replaced together, so they cannot
// describe different volumes. A missing stock is checked as volume 0 at price 0.
void InventoryController::checkSaveEnable() {
  const double stockVolume = inventoryResult_ ? inventoryResult_->volume.value_or(0.0) : 0.0;
  const double price = inventoryResult_ ? inventoryResult_->price.value_or(0.0) : 0.0;
  const stock::LossCheck check = stock::checkLoss(stockVolume, price, inventoryOutVolume_);
  isSaveEnable_ = check.saveEnabled;
  inventoryOutUnitCost_ = check.unitCost;
  warningMessage_ = check.warning;
  emit outChanged();
}

// The loading test stops a second tap from opening another remark dialog while a save is running.
void InventoryController::saveInventoryOut() {
  if (isLoading_ || !isSaveEnable_) return;
  launch(showRemarkDialog());
}

ControllerTask<> InventoryController::showRemarkDialog() {
  auto asking = s_.dialogs.open(QStringLiteral("InventoryRemark"),
                                {{QStringLiteral("title"), QStringLiteral("สินค้าสูญเสีย")},
                                 {QStringLiteral("remark"), remark_},
                                 {QStringLiteral("hint"), QStringLiteral("หมายเหตุ(ถ้ามี)")},
                                 {QStringLiteral("maxLength"), 50},
                                 {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await asking;
  // Cancel answers the typed remark too, so that it stays for the next attempt.
  const QVariantMap map = answer.toMap();
  // The cut at 50 repeats the dialog's maxLength, so the limit holds whatever the dialog returns.
  // An answer without a remark key leaves the stored remark untouched.
  if (map.contains(QStringLiteral("remark"))) remark_ = map.value(QStringLiteral("remark")).toString().left(50);
  emit outChanged();
  // A missing "confirmed" key reads as false, so a dialog closed without an answer saves nothing.
  if (!map.value(QStringLiteral("confirmed")).toBool()) co_return;
  auto saving = createInventoryOut(false);
  co_await saving;
}

// Saves the OUT bill for both screens. With sendOut false it is a plain loss and ends on the stock
// card; with sendOut true it is the first half of a transform, and the saved bill's id is handed
// to createInventoryIn. When takeSaveGuard refuses, nothing has been changed yet.
ControllerTask<> InventoryController::createInventoryOut(bool sendOut) {
  if (!takeSaveGuard()) co_return;
  setIsLoading(true);
  // This is the retry path: when the OUT bill was accepted but the IN bill was not completed, the
  // next save goes straight to the IN bill with the remembered id, without uploading the photo
  // again.
  if (sendOut && savedTransformOutId_ && !inventoryInList_.isEmpty()) {
    // The OUT bill of this transform is already saved: posting it again would book the loss twice.
    auto in = createInventoryIn(*savedTransformOutId_);
    co_await in;
    setIsLoading(false);
    co_return;
  }
  QString imageIn;
  const QString photo = inventoryOutImagePath_.trimmed();
  if (!photo.isEmpty()) {
    auto uploading = s_.inventory.uploadInventoryImage(photo);
    const Result<UploadImageResultModel> uploaded = co_await uploading;
    // An upload that succeeds without returning a URL is treated like a failed one. Either way the
    // save stops before a bill is posted, so no bill is booked without its chosen photo.
    const QString url = uploaded ? uploaded.value().url.value_or(QString()) : QString();
    if (url.isEmpty()) {
      setIsLoading(false);
      auto showing = MessageUtil::showErrorMessage(s_.dialogs, QString::fromUtf8(stock::kImageUploadFailed));
      co_await showing;
      co_return;
    }
    imageIn = url;
  }
  WeighingRequest line;
  // The id comes from the loaded stock and not from the tapped product; without a loaded stock it
  // is 0.
  line.vantoMaterialId = inventoryResult_ ? inventoryResult_->productId.value_or(0) : 0;
  line.imageIn = imageIn;
  // A transform sends the stock's unit price, while a plain loss sends a price of 0.
  line.price = sendOut ? stock::formatDecimal10(inventoryResult_ ? inventoryResult_->price.value_or(0.0) : 0.0)
                       : WeighingRequest::priceText(0);
  // A volume text that does not read as a number is sent as 0.
  line.weightIn = stock::readNumber(inventoryOutVolume_).value_or(0.0);
  line.inputType = QStringLiteral("OUT");
  InventoryRequestModel request;
  request.type = QStringLiteral("OUT");
  request.weightType = QStringLiteral("OUT");
  request.staff = getDefaultStaffName().value_or(QString());
  request.comment = remark_;
  request.success = true;
  request.weighingRequestsList = {line};
  // A shop without a current branch sends -1 as the branch id.
  auto sending = s_.inventory.createWeighingInventory(request, s_.shop.currentBranchId().value_or(-1));
  const Result<ReportCreateResponse> answer = co_await sending;
  const std::optional<int> status = answeredStatus(answer);
  // Both conditions are needed: a readable answer with a status other than 200 is still a refusal
  // and ends in showRefusal.
  if (answer && status == 200) {
    const ReportCreateResponse& response = answer.value();
    inventoryOutResponse_ = response;
    const std::optional<qint64> outId = response.report ? response.report->id : std::nullopt;
    // The IN bill needs the id of the saved OUT bill. Without an id, or with no IN lines, the save
    // ends on the stock card as a plain loss does.
    if (sendOut && outId && !inventoryInList_.isEmpty()) {
      // The id is stored before the IN bill is attempted; stored afterwards, it would be missing
      // in just the case where the IN bill fails and the user saves again.
      savedTransformOutId_ = outId;
      auto in = createInventoryIn(*outId);
      co_await in;
    } else {
      openStockCard();
    }
    // Loading stays on until the IN bill is finished too, so saveInventoryOut refuses a tap
    // between the two halves.
    setIsLoading(false);
    co_return;
  }
  // Loading ends before either dialog is awaited, otherwise the screen would stay busy until the
  // user closed the message.
  setIsLoading(false);
  // No answer at all: the screen's own words ("บันทึกไม่สำเร็จ (...)") say more than the offline offer.
  if (!answer && answer.status() != ResultStatus::HttpStatus) {
    auto showing = MessageUtil::showErrorMessage(s_.dialogs, answer.message());
    co_await showing;
    co_return;
  }
  auto telling = showRefusal(s_.dialogs, s_.navigator, status);
  co_await telling;
}

}  // namespace vantora
