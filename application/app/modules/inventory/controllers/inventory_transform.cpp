// The stock controller's transform: the outputs and their fields, the check on every change (the arithmetic
// is stock_arithmetic), the output picker and the IN bill with the outputs' photos.
#include "app/modules/inventory/controllers/inventory_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/inventory/models/stock_arithmetic.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace vantora {

namespace {
// Digits, an optional point and at most two decimals: of "12.345" the matching start is "12.34". A
// text that begins with a point has no match.
const QString kFieldPattern = QStringLiteral("^\\d+\\.?\\d{0,2}");
}  // namespace

// The three lists run in parallel, one entry per output at the same index, so they are emptied
// together. No signal is sent here; the caller has to announce the change.
void InventoryController::clearTransform() {
  inventoryInList_.clear();
  inventoryInVolumes_.clear();
  inventoryInValues_.clear();
  isCustomTransformPrice_ = false;
  inventoryInValueTotal_ = 0.0;
  isSaveEnableTrans_ = false;
  savedTransformOutId_.reset();
}

QString InventoryController::inventoryOutValueText() const { return stock::convertFormatPrice(inventoryOutValueRounded()); }

// Goes to satang and back, so the result has no more than hundredths: 1250 satang give 12.5.
// inventoryOutValue_ itself keeps its full precision.
double InventoryController::inventoryOutValueRounded() const {
  return static_cast<double>(stock::toSatang(inventoryOutValue_)) / 100.0;
}

// value(i) gives an empty text when a list has no entry at that position, where an index operator
// would be out of range.
QVariantList InventoryController::inventoryInRows() const {
  QVariantList rows;
  for (qsizetype i = 0; i < inventoryInList_.size(); ++i) {
    const ProductSelectedModel& p = inventoryInList_[i];
    rows.push_back(QVariantMap{{QStringLiteral("name"), p.productName},
                               {QStringLiteral("image"), p.productImage},
                               {QStringLiteral("unit"), stock::unitLabel(p.unit)},
                               {QStringLiteral("volume"), inventoryInVolumes_.value(i)},
                               {QStringLiteral("value"), inventoryInValues_.value(i)},
                               {QStringLiteral("photo"), p.imageFilePath}});
  }
  return rows;
}

QString InventoryController::inventoryInValueSummaryText() const {
  return stock::transformSummaryText(inventoryInValueTotal_, inventoryOutValue_);
}

// Price times the typed volume: 8 times "12.5" gives 100. No stock result, no price or a text that
// is not a number gives 0. It emits nothing, so callers run checkSaveEnableTrans afterwards, which
// does.
void InventoryController::calPriceInventoryOut() {
  const double price = inventoryResult_ ? inventoryResult_->price.value_or(0.0) : 0.0;
  inventoryOutValue_ = price * stock::readNumber(inventoryOutVolume_).value_or(0.0);
}

// Gathers the fields for stock::checkTransform and takes its results over as a whole. The value
// texts are both input and result, so they may differ after the call, and callers should read them
// again afterwards.
void InventoryController::checkSaveEnableTrans() {
  stock::TransformInput in;
  in.stock = inventoryResult_ ? inventoryResult_->volume.value_or(0.0) : 0.0;
  in.unitCost = inventoryResult_ ? inventoryResult_->price.value_or(0.0) : 0.0;
  in.outVolumeText = inventoryOutVolume_;
  in.inVolumeTexts = inventoryInVolumes_;
  in.inValueTexts = inventoryInValues_;
  in.customPrice = isCustomTransformPrice_;
  const stock::TransformCheck check = stock::checkTransform(in);
  inventoryInValues_ = check.inValueTexts;
  inventoryInValueTotal_ = check.inValueTotal;
  isSaveEnableTrans_ = check.saveEnabled;
  warningMessage_ = check.warning;
  emit outChanged();
}

// The text is set first because both calls read it. The check comes last because its outChanged
// has to find the new value in place.
void InventoryController::fillInventoryOutWithAllVolume() {
  inventoryOutVolume_ = stock::wholeStockText(inventoryResult_ ? inventoryResult_->volume.value_or(0.0) : 0.0);
  calPriceInventoryOut();
  checkSaveEnableTrans();
}

// Clearing the flag is enough: the check then runs with customPrice off, and the value texts it
// returns replace the typed ones.
void InventoryController::distributeInventoryInValueByVolume() {
  isCustomTransformPrice_ = false;
  checkSaveEnableTrans();
}

// Takes the same index out of all three lists; missing one would shift the volumes and values of
// the outputs after it.
void InventoryController::removeInventoryInAt(int index) {
  if (index < 0 || index >= inventoryInList_.size()) return;
  inventoryInList_.removeAt(index);
  inventoryInVolumes_.removeAt(index);
  inventoryInValues_.removeAt(index);
  // With no output left there are no typed values to protect, so the next output starts with
  // values filled by volume again.
  if (inventoryInList_.isEmpty()) isCustomTransformPrice_ = false;
  checkSaveEnableTrans();
}

// Returns the text that was kept, which can be shorter than what was typed, so that the field can
// show it. An index out of range gives an empty text and changes nothing.
QString InventoryController::setInventoryInVolume(int index, const QString& text) {
  if (index < 0 || index >= inventoryInVolumes_.size()) return {};
  inventoryInVolumes_[index] = InputFilter::leadingMatch(kFieldPattern, inventoryInVolumes_[index], text);
  calPriceInventoryOut();
  checkSaveEnableTrans();
  return inventoryInVolumes_[index];
}

QString InventoryController::setInventoryInValue(int index, const QString& text) {
  if (index < 0 || index >= inventoryInValues_.size()) return {};
  const QString kept = InputFilter::leadingMatch(kFieldPattern, inventoryInValues_[index], text);
  // A refill by volume writes the same text back: only a change the user made switches to typed values.
  if (kept == inventoryInValues_[index]) return kept;
  inventoryInValues_[index] = kept;
  // Has to be set before the check: with the flag still off, the check could fill the values by
  // volume and overwrite the text just typed.
  isCustomTransformPrice_ = true;
  checkSaveEnableTrans();
  return kept;
}

// Offline, or with an index out of range, the new path is dropped and the output keeps the photo
// it had. Only the path is stored here; the upload waits for the save.
void InventoryController::setInventoryInImagePath(int index, const QString& path) {
  if (offline() || index < 0 || index >= inventoryInList_.size()) return;
  inventoryInList_[index].imageFilePath = path;
  emit outChanged();
}

void InventoryController::openOutputPicker() {
  searchProductMaterial();
  s_.navigator.push(routes::kInventoryTransformSearch);
}

void InventoryController::chooseOutputMaterial(int category, int material) {
  if (category < 0 || category >= productCategoryList_.size()) return;
  const QList<Product> materials = productCategoryList_[category].materialList.value_or(QList<Product>{});
  if (material < 0 || material >= materials.size()) return;
  // Refers into the local copy of the list and not into productCategoryList_, so it stays valid
  // whatever the calls below do to the categories.
  const Product& p = materials[material];
  onProductOutSelected(p.image.value_or(QString()), p.name.value_or(QStringLiteral("-")), p.id.value_or(0),
                       p.unit.value_or(QString()), p.price);
  checkSaveEnableTrans();
  s_.navigator.back();
}

// Appends to the three parallel lists in step, with volume and value still empty. Choosing the
// same material twice gives two separate outputs. It does not run the check; chooseOutputMaterial
// does that after it.
void InventoryController::onProductOutSelected(QString image, QString name, qint64 productId, QString unit, double price) {
  ProductSelectedModel output;
  output.productImage = std::move(image);
  output.productName = std::move(name);
  output.productId = productId;
  output.unit = std::move(unit);
  output.price = price;
  inventoryInList_.append(output);
  inventoryInVolumes_.append(QString());
  inventoryInValues_.append(QString());
  emit outChanged();
}

// The OUT side is saved first, since the IN bill has to name an OUT transaction. A tap during a
// running save, or while the last check does not allow saving, is ignored.
void InventoryController::saveTransform() {
  if (isLoading_ || !isSaveEnableTrans_) return;
  launch(createInventoryOut(true));
}

// Starts all uploads before waiting for the first. rows remembers which output each belongs to:
// with photos on outputs 0 and 2 it holds 0 and 2, so uploads[1] belongs to output 2.
ControllerTask<> InventoryController::uploadProductImageList() {
  std::vector<QCoro::Task<Result<UploadImageResultModel>>> uploads;
  std::vector<qsizetype> rows;
  for (qsizetype i = 0; i < inventoryInList_.size(); ++i) {
    const QString path = inventoryInList_[i].imageFilePath.trimmed();
    if (path.isEmpty()) continue;
    uploads.push_back(s_.inventory.uploadInventoryImage(path));  // they all run from here on
    rows.push_back(i);
  }
  for (std::size_t k = 0; k < uploads.size(); ++k) {
    // Awaited in the order they were started. A slow first photo delays only the reading of the
    // others, not their upload.
    const Result<UploadImageResultModel> uploaded = co_await std::move(uploads[k]);
    if (!uploaded) logger().d(QStringLiteral("An output photo was not uploaded: ") + uploaded.message());
    // A failed photo leaves its output without one; the save goes on.
    const QString url = uploaded ? uploaded.value().url.value_or(QString()) : QString();
    // The position is checked again because the list may have become shorter during the wait.
    if (!url.isEmpty() && rows[k] < inventoryInList_.size()) inventoryInList_[rows[k]].uploadedImageUrl = url;
  }
}

// The photos go first, because the lines of the bill carry the URLs the upload writes into the
// list. outId ties this bill to the OUT transaction it was made from.
ControllerTask<> InventoryController::createInventoryIn(qint64 outId) {
  setIsLoading(true);
  auto uploading = uploadProductImageList();
  co_await uploading;
  // Both lists get one number per output, with 0 for a text that does not read, so the index i
  // used below fits them as long as the list is unchanged.
  QList<double> volumes;
  QList<double> values;
  for (qsizetype i = 0; i < inventoryInList_.size(); ++i) {
    volumes.append(stock::readNumber(inventoryInVolumes_.value(i)).value_or(0.0));
    values.append(stock::readNumber(inventoryInValues_.value(i)).value_or(0.0));
  }
  const QList<double> prices = stock::calculateTransformInPrices(values, volumes, inventoryOutValue_);
  InventoryRequestModel request;
  request.type = QStringLiteral("IN");
  request.weightType = QStringLiteral("IN");
  request.staff = getDefaultStaffName().value_or(QString());
  request.outWeighingTransactionId = outId;
  request.customTransformPrice = isCustomTransformPrice_;
  request.success = true;
  for (qsizetype i = 0; i < inventoryInList_.size(); ++i) {
    WeighingRequest line;
    line.vantoMaterialId = inventoryInList_[i].productId;
    line.imageIn = inventoryInList_[i].uploadedImageUrl;
    // Sent as text in plain notation with ten decimals, so a price such as 3.3333333333 is not cut
    // to two places. A position missing from prices goes out as 0.
    line.price = QString::number(prices.value(i), 'f', 10);
    line.weightIn = volumes[i];
    line.inputType = QStringLiteral("IN");
    request.weighingRequestsList.append(line);
  }
  // Without a current branch, -1 is sent as the branch id.
  auto sending = s_.inventory.createWeighingInventory(request, s_.shop.currentBranchId().value_or(-1));
  const Result<ReportCreateResponse> answer = co_await sending;
  const std::optional<int> status = answeredStatus(answer);
  if (answer && status == 200) {
    // Within this method the id is cleared only on success; after a refusal it stays as it was.
    savedTransformOutId_.reset();
    inventoryInResponse_ = answer.value();
    openStockCard();
    setIsLoading(false);
    co_return;
  }
  setIsLoading(false);
  auto telling = showRefusal(s_.dialogs, s_.navigator, status);
  co_await telling;
}

}  // namespace vantora
