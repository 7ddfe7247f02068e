// Saving the manual item page: a new line creates the bill or adds to it, an edited line sends the whole bill
// again; online through the platform, or into the offline queue. Every save works on a copy of the bill and
// changes the bill controller's bill only after a successful store; a failure leaves the page as it was.
#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/report/models/report.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/modules/weighing/services/i_weighing_photos.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing/services/photo_upload.h"
#include "app/modules/weighing/services/weighing_photo_uploader.h"
#include "app/modules/weighing_manual/controllers/manual_deductions.h"
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/manual_price_rules.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/repositories/offline_queue.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QUuid>

#include <map>

namespace vantora {

namespace {

// Compared with what statusText returns, which is upper case, so these must stay upper case.
// kPending is also written to lines as their qcStatus.
const QString kComplete = QStringLiteral("COMPLETE");
const QString kPending = QStringLiteral("PENDING");
const QString kReject = QStringLiteral("REJECT");

// A missing status becomes "", which matches none of the constants, and " complete " becomes
// "COMPLETE", so callers compare without handling null, case or spaces.
QString statusText(const std::optional<QString>& s) { return s.value_or(QString()).trimmed().toUpper(); }
QString freshRequestId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The key harmonisePrices groups lines by: the line's own material id first, then its product's.
// The second matters for a line built by doEditingManualWeighingTransaction, which sets no
// materialId. A line with neither joins no group.
std::optional<qint64> keyOf(const Weighing& line) {
  if (line.materialId) return line.materialId;
  return line.product ? line.product->materialId : std::nullopt;
}

// Each line is copied into a new object, so a price or deduction changed on the copy does not
// reach the bill before the store succeeds. A bill without lines gives an empty list, not null, so
// callers can loop or append at once.
std::shared_ptr<WeighingList> copiedLines(const Report& bill) {
  auto lines = std::make_shared<WeighingList>();
  if (bill.weighing)
    for (const auto& line : *bill.weighing) lines->append(std::make_shared<Weighing>(line->copyWith()));
  return lines;
}

// Finds the QC row whose id equals either of the line's two ids; the first match wins. The pointer
// leads into qc's own list, so it is valid only while that response lives.
const WeighingItemResponse* qcLineOf(const QcTransactionResponse* qc, const Weighing& line) {
  if (!qc || !qc->data || !qc->data->weighingItemResponseList) return nullptr;
  for (const WeighingItemResponse& row : *qc->data->weighingItemResponseList) {
    if (!row.id) continue;
    if ((line.transactionItemId && *row.id == *line.transactionItemId) || (line.id && *row.id == *line.id)) return &row;
  }
  return nullptr;
}

// An answer came but did not read: a fault of the save, not a lost connection.
void raiseIfUnreadable(const Result<ReportCreateResponse>& answer) {
  // Thrown before the bill is written. newWeighing catches it and shows its failure message;
  // doEditingManualWeighingTransaction lets it pass to its caller.
  if (answer.status() == ResultStatus::BadBody) throw std::runtime_error("the platform's answer to the save does not read");
}

// A known line as the offline queue changes it.
_ModifiedOfflineWeighingTransactionItem existingRow(const Weighing& line) {
  _ModifiedOfflineWeighingTransactionItem row;
  // -1 stands for a line with no id. The material id and name are read from the product alone, so
  // a line without a product is queued with 0 and an empty name.
  row.id = line.id.value_or(-1);
  row.deductName = line.deductName.value_or(QString());
  row.deductVolume = line.deductVolume.value_or(0);
  row.materialId = line.product ? line.product->materialId.value_or(0) : 0;
  row.materialName = line.product ? line.product->name.value_or(QString()) : QString();
  row.vantoMaterialId = line.vantoMaterialId.value_or(0);
  row.price = line.price.value_or(0);
  return row;
}

OfflineTransactionEdit queuedEditOf(const Report& copy, std::vector<OfflineWeighingTransactionItem> items) {
  OfflineTransactionEdit edit;
  edit.transactionId = copy.id.value_or(-1);
  edit.carNumber = copy.carPlate.value_or(QString());
  edit.customerId = copy.customer ? copy.customer->id : std::nullopt;
  edit.customerDetail = copy.customerDetail.value_or(QString());
  edit.weightType = copy.weighingType.value_or(QString());
  edit.type = copy.reportType.value_or(QString());
  edit.items = std::move(items);
  return edit;
}

// The header a stored save commits to the bill: the platform's ids, the page's customer and type.
void takeStoredHeader(Report& bill, const std::optional<Report>& stored, const Report& copy) {
  // These four fields are overwritten, not merged, so an answer without a report empties them.
  // Lines, staff and weighing type are left for the caller to set.
  bill.id = stored ? stored->id : std::nullopt;
  bill.code = stored ? stored->code : std::nullopt;
  bill.date = stored ? stored->date : nullptr;
  bill.status = stored ? stored->status : std::nullopt;
  bill.reportType = copy.reportType;
  bill.customer = copy.customer;
  bill.customerDetail = copy.customerDetail;
}

// Bytes already in memory win over the file. No photo and a file that does not open both give an
// empty array, so the offline row is queued without an image and the save goes on.
QByteArray photoBytes(const std::optional<WeighingPhoto>& photo) {
  if (!photo) return {};
  if (!photo->bytes.isEmpty()) return photo->bytes;
  QFile file(photo->filePath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs on after the page has gone: it touches only what it was handed and the bill controller, if still open.
// The uploader tries three times, tells the cashier once and keeps the photo when all failed, and sets the
// held copy's line.
QCoro::Task<> uploadSavedPhoto(QPointer<WeighingPhotoUploader> uploader, IWeighingPhotos* photos,
                               QPointer<WeighingManualProductSearchController> bill, WeighingPhoto photo,
                               qint64 weighingInId, std::shared_ptr<Weighing> line,
                               std::optional<qint64> transactionItemId, std::optional<qint64> billId) {
  auto collaging = photos->collageFor(photo);
  const QString file = co_await collaging;
  // The uploader may have been destroyed while the collage was made; its QPointer is then null and
  // the upload is not started.
  if (!uploader) co_return;
  // The callback shares ownership of the line, so the line is still there when the address
  // arrives, even if the page and the bill have let go of it. An unknown bill or item id is passed
  // as 0.
  auto uploading = uploader->upload(
      WeighingPhotoUploader::Job{file, weighingInId, false, billId.value_or(0), transactionItemId.value_or(0)},
      [line](const QString& address) { line->weighingInImage = address; });
  const std::optional<QString> url = co_await uploading;
  // The main photo is not needed once its collage went (or was kept).
  if (file != photo.filePath) QFile::remove(photo.filePath);
  if (!url) co_return;
  // The bill may by now hold other line objects than the one handed in, so the line is looked up
  // again by transactionItemId. The search starts at the end, where new lines are appended, and
  // stops at the first match.
  if (bill && transactionItemId && bill->currentReport().weighing) {
    const WeighingList& lines = *bill->currentReport().weighing;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if ((*it)->transactionItemId == transactionItemId) {
        (*it)->weighingInImage = *url;
        (*it)->image = *url;
        break;
      }
    }
  }
  if (bill) {
    auto reloading = bill->doHoldManualWeighingTransaction(true);
    co_await reloading;
  }
}

}  // namespace

// Made on first use and kept until an online save succeeds, so a retry after a failure carries the
// same clientRequestId. Both online paths reset it after a 200; without that the next new line
// would reuse the id of the one before.
QString WeighingManualController::_currentNewItemClientRequestId() {
  if (!_newItemClientRequestId) _newItemClientRequestId = freshRequestId();
  return *_newItemClientRequestId;
}

QString WeighingManualController::deviceUserName() const {
  const auto user = services_.shop.deviceUser();
  return user ? user->deviceUser().value_or(QString()) : QString();
}

// A missing factory, a factory that returns null and a disabled store all count as off.
bool WeighingManualController::isOfflineStoreEnabled() const {
  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  return store && store->isEnabled();
}

// The order decides: a branch without QC asks for none, then a request made on the page is enough
// even when selling, and only then does the product's rule count. With a threshold of 100, a
// bought weight of 100 needs no QC and 100.5 does. It reads copy.reportType, so fillHeader must
// have run before.
bool WeighingManualController::isQcRequiredFor(const Report& copy) const {
  const auto branch = services_.shop.currentBranch();
  if (!branch || branch->enableQC != true) return false;
  if (isQcRequested_) return true;
  return product_ && product_->requireQC && userInputWeight() > product_->quantityThreshold &&
         copy.reportType != QStringLiteral("SELL");
}

// Both branches write all three fields, so a request left from an earlier state is cleared when QC
// is not needed.
void WeighingManualController::applyQcRequest(Weighing& line, bool required) const {
  if (required) {
    line.qcStatus = kPending;
    line.qcRequestBy = deviceUserName();
    line.qcRequestReason = qcComment_;
  } else {
    line.qcStatus = QStringLiteral("NOT_REQUIRED");
    line.qcRequestBy.reset();
    line.qcRequestReason.reset();
  }
}

// Puts the page's customer, type and truck on the copy. newLine is false for an edited line, whose
// staff stays as it was. Only a bill without an id gets its weighing type here, so a stored bill
// keeps its own.
void WeighingManualController::fillHeader(Report& copy, bool newLine) const {
  const Customer& customer = services_.bill.selectedCustomer();
  copy.reportType = isSellingMode_ ? QStringLiteral("SELL") : QStringLiteral("BUY");
  copy.customer = std::make_shared<Customer>(customer);
  copy.customerDetail = customer.address.value_or(QString());
  // No truck is sent as none, not as id 0.
  const qint64 truck = services_.bill.truckId();
  copy.truckId = truck != 0 ? std::optional<qint64>(truck) : std::nullopt;
  copy.roundOff = saving_.roundedTotal ? saving_.roundedTotal().value_or(false) : false;
  // A manual bill names no car: the platform takes an empty plate, not none.
  if (!copy.carPlate) copy.carPlate = QString();
  if (newLine) copy.staff = deviceUserName();
  if (!copy.id) copy.weighingType = QStringLiteral("MANUAL");
}

// Builds the line from the page as it stands at the call. billExists only adds the material image.
// Online the line also carries the packs, the confirmed price flag and the request id that
// survives retries; offline it gets a fresh id each time.
std::shared_ptr<Weighing> WeighingManualController::buildNewLine(bool online, bool billExists) {
  auto line = std::make_shared<Weighing>();
  if (product_) {
    line->materialName = product_->name;
    line->materialId = product_->materialId;
    line->vantoMaterialId = product_->id;
    line->unit = product_->unit;
    line->product = product_;
    if (billExists) line->materialImage = product_->image;
  }
  line->deductList = std::make_shared<QList<DeductWeight>>(deductWeightList_);
  line->deductName = generateWeightDeductionText(deductWeightList_);
  // The deduction is worked out on the size of the weight, so -50 and 50 give the same volume.
  line->deductVolume = calculateDeductVolume(deductWeightList_, std::abs(userInputWeight()));
  const Report& bill = services_.bill.currentReport();
  const ManualPriceContext context{services_.shop.branchPricingType().isEmpty()
                                       ? std::nullopt
                                       : std::optional<QString>(services_.shop.branchPricingType()),
                                   services_.bill.selectedCustomer().grade,
                                   bill.customer ? bill.customer->grade : std::nullopt};
  // Offline the stored override is not forced: prices do not change without the platform.
  const bool forced = online && isConfirmedEditPrice_;
  line->price = itemPricePerUnit(services_.priceOverrides, context, product_, isSellingMode_, forced, userInputWeight(),
                                 forced ? arguments_.price : std::nullopt);
  line->weight = userInputWeight();
  line->weighingIn = userInputWeight();
  line->inputType = QStringLiteral("manual");
  if (online) {
    line->packProductIds = std::make_shared<QList<qint64>>(packs_.getCheckedPackProductIds());
    line->isEditPrice = isConfirmedEditPrice_;
    line->clientRequestId = _currentNewItemClientRequestId();
  } else {
    line->clientRequestId = freshRequestId();
  }
  // Comes after the price, weights and deduction are set, as the line's totals depend on them.
  // Code that changes a price later has to call it again, as harmonisePrices does.
  line->calculateWeightAndPrice();
  return line;
}

ControllerTask<std::optional<WeighingPhoto>> WeighingManualController::takeSavePhoto() {
  // Having no photo is a normal outcome: a camera that is off, no photo service or a capture that
  // returns none all let the save go on without one.
  if (!isCameraEnabledOnWeigh() || !saving_.photos) co_return std::nullopt;
  auto taking = saving_.photos->takePictures();
  std::optional<WeighingPhoto> photo = co_await taking;
  co_return photo;
}

void WeighingManualController::startPhotoUpload(const WeighingPhoto& photo, qint64 weighingInId,
                                                std::shared_ptr<Weighing> line,
                                                std::optional<qint64> transactionItemId, std::optional<qint64> billId) {
  WeighingPhotoUploader* uploader = photoUploader();
  if (!uploader || !saving_.photos) return;
  // Launched and not awaited, so the page can close while the upload runs. The uploader and the
  // bill controller go in as QPointers, which turn null if their object is destroyed meanwhile.
  vantora::launch(uploadSavedPhoto(QPointer<WeighingPhotoUploader>(uploader), saving_.photos,
                                   QPointer<WeighingManualProductSearchController>(&services_.bill), photo, weighingInId,
                                   std::move(line), transactionItemId, billId),
                  "ManualItemPhotoUpload");
}

// An uploader that was handed in comes first. Otherwise one is made for the first photo and reused
// for later ones. Without a weighing service the result is null, which startPhotoUpload takes as
// nothing to do.
WeighingPhotoUploader* WeighingManualController::photoUploader() {
  if (saving_.uploader) return saving_.uploader;
  if (!saving_.weighing) return nullptr;
  if (!ownPhotoUploader_) {
    WeighingPhotoUploader::Services s;
    IWeighingService* weighing = saving_.weighing;
    s.weighingService = [weighing] { return weighing; };
    s.vault = saving_.vault;
    s.dialogs = &services_.dialogs;
    ownPhotoUploader_ = new WeighingPhotoUploader(std::move(s), this);
  }
  return ownPhotoUploader_;
}

// The last step of a saved new line. It closes the page, so the bill must be updated and, online,
// the request id reset before it is called.
void WeighingManualController::finishSave(bool playSound) {
  if (playSound && saving_.playSaveSuccess) saving_.playSaveSuccess();
  services_.navigator.back();
}

// ---- a new line --------------------------------------------------------------------------------------

ControllerTask<> WeighingManualController::newWeighing() {
  if (!validate()) co_return;
  // The connection matters only when there is no offline store to save into. If confirmNoInternet
  // finds a connection after all, the save goes on.
  if (!services_.shop.hasInternetConnection() && !isOfflineStoreEnabled()) {
    auto confirming = services_.shop.confirmNoInternet();
    const bool none = co_await confirming;
    if (none) {
      auto showing = services_.dialogs.open(QStringLiteral("CheckInternetConnection"),
                                            {{QStringLiteral("landscape"), services_.shop.isLandscapeImageEnabled()},
                                             {QStringLiteral("title"), QStringLiteral("บันทึกล้มเหลว")},
                                             {QStringLiteral("message"),
                                              QStringLiteral("กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ")}});
      co_await showing;
      co_return;
    }
  }
  // Tested after the awaits above, and nothing suspends between this test and setIsSaving(true),
  // so of two presses that both waited on the connection check only the first goes on.
  if (isSaving_) co_return;
  isSubmitting_ = true;
  setIsSaving(true);
  // Clears the three flags on every way out, exceptions included. The object lives to the end of
  // the coroutine, so the page stays in its saving state until the failure message below has
  // finished.
  struct Clear {
    WeighingManualController* page;
    ~Clear() {
      page->isSubmitting_ = false;
      page->setIsSaving(false);
      page->setIsLoading(false);
    }
  };
  const Clear clear{this};
  std::optional<QString> failure;
  try {
    auto adding = _addWeighingItemProcess();
    co_await adding;
  } catch (const std::exception& e) {
    // co_await is not allowed inside a catch handler, so the text is kept here and the message is
    // shown after the block.
    failure = QString::fromUtf8(e.what());
  }
  if (failure) {
    logger().e(QStringLiteral("newWeighing failed: ") + *failure + QStringLiteral("\n"), *failure);
    auto showing = MessageUtil::showErrorMessage(services_.dialogs, QStringLiteral("บันทึกไม่สำเร็จ"));
    co_await showing;
  }
}

// The bill's id chooses the path. The first line finds none and creates the bill, which takes its
// id from the platform or the queue, so the next line is added through the edit path. The bool
// either path returns is not used: showAddFailure has already told the cashier of a platform
// refusal, and the page stays open.
ControllerTask<> WeighingManualController::_addWeighingItemProcess() {
  setIsLoading(true);
  if (!services_.bill.currentReport().id) {
    services_.bill.setIsBillStarted(true);
    auto creating = _createWeighingTransaction();
    co_await creating;
  } else {
    auto editing = _editWeighingTransaction();
    co_await editing;
  }
}

// Creates the bill with its first line. The photo is taken before the line is built and before the
// store is chosen, since the offline row carries the photo's bytes. An enabled offline store takes
// the whole save, and the platform is then not called.
ControllerTask<bool> WeighingManualController::_createWeighingTransaction() {
  Report copy = services_.bill.currentReport().copyWith();
  fillHeader(copy, true);
  auto taking = takeSavePhoto();
  const std::optional<WeighingPhoto> photo = co_await taking;

  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    const std::shared_ptr<Weighing> line = buildNewLine(false, false);
    applyQcRequest(*line, isQcRequiredFor(copy));
    OfflineNewTransaction queued;
    queued.carNumber = copy.carPlate.value_or(QString());
    queued.customerDetail = copy.customerDetail.value_or(QString());
    queued.customerId = copy.customer ? copy.customer->id : std::nullopt;
    queued.deductName = line->deductName.value_or(QString());
    queued.vantoMaterialId = line->vantoMaterialId.value_or(0);
    queued.deductVolume = line->deductVolume.value_or(0);
    queued.price = line->price.value_or(0);
    queued.weighingIn = line->weighingIn.value_or(0);
    queued.inputType = line->inputType.value_or(QString());
    queued.materialId = line->materialId.value_or(0);
    queued.materialName = line->materialName.value_or(QString());
    queued.qcRequestBy = line->qcRequestBy;
    queued.qcRequestReason = line->qcRequestReason;
    queued.qcStatus = line->qcStatus;
    queued.type = copy.reportType.value_or(QStringLiteral("BUY"));
    queued.weighingInImage = photoBytes(photo);
    queued.weightType = copy.weighingType.value_or(QString());
    auto queueing = store->createTransaction(std::move(queued));
    const std::optional<OfflineWeighingTransactionCreationResult> result = co_await queueing;
    if (!result) co_return false;  // a full queue or a failed write: nothing added, the page stays
    // Needs the item id the queue has just given, so it cannot come earlier. The queued row
    // already holds this photo's bytes.
    if (photo && saving_.photos) saving_.photos->replaceOfflineImageLater(*photo, false, result->transactionItemId);
    // Both ids take the queue's item id, for example 12 and 12: a later edit finds the line by
    // transactionItemId, while existingRow names the queued row by id.
    line->transactionItemId = result->transactionItemId;
    line->id = result->transactionItemId;
    Report& bill = services_.bill.currentReport();
    bill.id = result->transactionId;
    bill.customer = copy.customer;
    bill.customerDetail = copy.customerDetail;
    bill.reportType = copy.reportType;
    bill.weighingType = copy.weighingType;
    bill.truckId = copy.truckId;
    bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
    services_.bill.forceRefreshCurrentReport();
    finishSave(true);
    co_return true;
  }

  const std::shared_ptr<Weighing> line = buildNewLine(true, false);
  applyQcRequest(*line, isQcRequiredFor(copy));
  copy.weighing = std::make_shared<WeighingList>(WeighingList{line});
  qDebug().noquote() << "🔑 [CREATE dispatch] clientRequestId=" + line->clientRequestId +
                            " reportClientRequestId=" + copy.clientRequestId;
  auto creating = saving_.weighing->createWeighing(copy, services_.shop.currentBranchId().value_or(-1));
  const Result<ReportCreateResponse> answer = co_await creating;
  raiseIfUnreadable(answer);
  // An answer without a status is not 200 either and is reported as status 0. No message is
  // passed, because showAddFailure goes by the status alone for a create.
  if (writeStatusOf(answer) != 200) {
    auto showing = showAddFailure(writeStatusOf(answer).value_or(0), QString(), std::nullopt, true);
    co_await showing;
    co_return false;
  }
  const std::optional<Report>& stored = answer.value().report;
  const std::shared_ptr<Weighing> storedLast = stored && stored->hasLines() ? stored->weighing->last() : nullptr;
  line->transactionItemId = storedLast ? storedLast->transactionItemId : std::nullopt;
  if (storedLast) {
    // Falls back to the stored line's id: a stored line with id 7 and no transactionItemId gives 7
    // for both.
    if (!line->transactionItemId) line->transactionItemId = storedLast->id;
    line->id = storedLast->id;
    line->weighingInId = storedLast->weighingInId;
    line->weighingInAt = storedLast->weighingInAt;
  }
  Report& bill = services_.bill.currentReport();
  takeStoredHeader(bill, stored, copy);
  bill.weighingType = copy.weighingType;
  bill.staff = copy.staff;
  bill.truckId = copy.truckId;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
  // Follows the assignment of the lines, because uploadSavedPhoto looks for the line on the bill.
  // The upload is filed under the weighingInId, so without one above 0 no photo is sent.
  if (!services_.shop.isOfflineModeEnabled() && photo && storedLast && storedLast->weighingInId.value_or(0) > 0)
    startPhotoUpload(*photo, *storedLast->weighingInId, line, line->transactionItemId, bill.id);
  auto fetching = services_.shop.fetchHoldBill();
  co_await fetching;
  services_.bill.forceRefreshCurrentReport();
  // Launched here but awaited in _editWeighingTransaction, so after a create the page closes
  // without waiting for it.
  vantora::launch(services_.bill.doHoldManualWeighingTransaction(true), "ManualBillBackup");
  _newItemClientRequestId.reset();
  finishSave(true);
  co_return true;
}

// Adds a line to a bill that already has an id, by queueing or sending all its lines again. The
// reference to the current bill is used only before the first await; afterwards the bill is asked
// for anew, as it may have changed during the wait.
ControllerTask<bool> WeighingManualController::_editWeighingTransaction() {
  const Report& current = services_.bill.currentReport();
  Report copy = current.copyWith();
  copy.weighing = copiedLines(current);
  fillHeader(copy, true);
  auto taking = takeSavePhoto();
  const std::optional<WeighingPhoto> photo = co_await taking;
  if (photo) qDebug().noquote() << "📸 Captured image: " + photo->filePath;

  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    const std::shared_ptr<Weighing> line = buildNewLine(false, true);
    auto lines = copy.weighing;
    std::vector<OfflineWeighingTransactionItem> items;
    // The queue takes the whole bill: each known line goes as a modified row, and the new line
    // follows as the only created one.
    for (const auto& existing : *lines) items.push_back(OfflineWeighingTransactionItem::modified(existingRow(*existing)));
    _CreatedOfflineWeighingTransactionItem added;
    added.deductName = line->deductName.value_or(QString());
    added.vantoMaterialId = line->vantoMaterialId.value_or(0);
    added.inputType = line->inputType.value_or(QString());
    added.materialId = line->materialId.value_or(0);
    added.materialName = line->materialName.value_or(QString());
    added.deductVolume = line->deductVolume.value_or(0);
    added.price = line->price.value_or(0);
    added.weighingIn = line->weighingIn.value_or(0);
    added.weighingInImage = photoBytes(photo);
    items.push_back(OfflineWeighingTransactionItem::created(std::move(added)));
    auto queueing = store->editTransaction(queuedEditOf(copy, std::move(items)));
    const std::optional<OfflineWeighingTransactionMofifcationResult> result = co_await queueing;
    if (!result) co_return false;
    // One row was created, so the second value of the first pair is the new item's id. An empty
    // list leaves the line without ids and skips the photo replacement.
    const std::optional<qint64> row =
        result->createdItemIds.empty() ? std::nullopt : std::optional<qint64>(result->createdItemIds.front().second);
    if (photo && saving_.photos && row) saving_.photos->replaceOfflineImageLater(*photo, false, *row);
    line->transactionItemId = row;
    line->id = row;
    // Appended only after the rows were built from the known lines; any earlier and the new line
    // would be queued twice, once as modified and once as created.
    lines->append(line);
    services_.bill.currentReport().weighing = lines;
    services_.bill.forceRefreshCurrentReport();
    finishSave(true);
    co_return true;
  }

  qDebug().noquote() << "✅ Checked IDs: " << checkedPackProductIds_;
  const bool qcRequired = isQcRequiredFor(copy);
  // Loaded before the lines are prepared, because the whole bill is sent again and should carry
  // the latest inspection results.
  auto loadingQc = services_.bill.getQcTransactionByCode(copy.code.value_or(QString()));
  co_await loadingQc;
  // Held in a variable while the loop runs, because qcLineOf returns pointers into it.
  const std::shared_ptr<const QcTransactionResponse> qc = services_.bill.qcTransaction();
  auto lines = copy.weighing;
  for (const auto& existing : *lines) {
    const WeighingItemResponse* result = qcLineOf(qc.get(), *existing);
    const QString resultStatus = result ? statusText(result->qcStatus) : QString();
    if (result && resultStatus == kComplete) {
      existing->deductName = result->deductName;
      existing->deductVolume = result->deductVolume;
      existing->qcStatus = result->qcStatus;
      existing->qcResultStatus = result->qcResultStatus;
      existing->qcComment = result->qcComment;
      existing->inspector = result->inspector;
      if (result->qcImageUrls) existing->qcImageUrls = std::make_shared<QList<QString>>(*result->qcImageUrls);
    }
    // Read after the copy above, so for a completed result it is the result's status. Either
    // source is enough: a line marked PENDING with no QC row loses its deduction, and so does a
    // line whose row is pending while its own status is still unset.
    const QString own = statusText(existing->qcStatus);
    // Lines under QC are sent without a deduction: the inspector decides it.
    if (resultStatus == kPending || resultStatus == kComplete || own == kPending || own == kComplete) {
      existing->deductName.reset();
      existing->deductVolume.reset();
    }
  }
  const std::shared_ptr<Weighing> line = buildNewLine(true, true);
  applyQcRequest(*line, qcRequired);
  // The new line must be last before the prices are evened out, because harmonisePrices takes the
  // price of a material's last line. An earlier line at 10.00 and a new one at 12.00 both go out
  // at 12.00.
  lines->append(line);
  harmonisePrices(*lines);
  for (qsizetype i = 0; i < lines->size(); ++i) {
    const Weighing& l = *lines->at(i);
    qDebug().noquote() << i << l.id.value_or(0) << l.materialId.value_or(0) << l.materialName.value_or(QString())
                       << l.weight.value_or(0) << l.price.value_or(0) << l.isEditPrice.value_or(false)
                       << l.inputType.value_or(QString());
  }
  qDebug().noquote() << "🔑 [ADD-ITEM dispatch] clientRequestId=" + line->clientRequestId +
                            " reportClientRequestId=" + copy.clientRequestId;
  auto sending = saving_.weighing->editWeighingAllTransaction(copy, true, false);
  const Result<ReportCreateResponse> answer = co_await sending;
  raiseIfUnreadable(answer);
  qDebug().noquote() << "reportCreateResponse: " + writeMessageOf(answer);
  if (writeStatusOf(answer) != 200) {
    auto showing = showAddFailure(writeStatusOf(answer).value_or(0), writeMessageOf(answer), copy.id, false);
    co_await showing;
    co_return false;
  }
  const std::optional<Report>& stored = answer.value().report;
  _syncSubmittedWeighingIds(*lines, stored && stored->weighing ? stored->weighing.get() : nullptr);
  const std::shared_ptr<Weighing> storedLast = stored && stored->hasLines() ? stored->weighing->last() : nullptr;
  if (storedLast) {
    if (!line->transactionItemId) line->transactionItemId = storedLast->transactionItemId ? storedLast->transactionItemId : storedLast->id;
    if (!line->id) line->id = storedLast->id;
  }
  Report& bill = services_.bill.currentReport();
  takeStoredHeader(bill, stored, copy);
  bill.weighing = lines;
  if (!services_.shop.isOfflineModeEnabled() && photo && storedLast && storedLast->weighingInId.value_or(0) > 0)
    startPhotoUpload(*photo, *storedLast->weighingInId, line, line->transactionItemId, bill.id);
  auto fetching = services_.shop.fetchHoldBill();
  co_await fetching;
  services_.bill.forceRefreshCurrentReport();
  auto holding = services_.bill.doHoldManualWeighingTransaction(true);
  co_await holding;
  _newItemClientRequestId.reset();
  finishSave(true);
  co_return true;
}

// Tells the cashier why a save was refused, from the most specific cause down to the general
// refusal by status. The bill is left alone, except that one already billed can be removed here.
ControllerTask<> WeighingManualController::showAddFailure(int status, QString message, std::optional<qint64> billId,
                                                          bool create) {
  // A 401 ends the session whatever the answer says.
  if (status == 401) {
    auto refusing = showRefusal(services_.dialogs, services_.navigator, status);
    co_await refusing;
    co_return;
  }
  // The edit of a saved line names only the already-billed case; a further line also the missing records.
  const bool furtherLine = !create && !isEditMode_;
  if (!create && message.contains(QStringLiteral("TRANSACTION_ALREADY_BILLED"))) {
    auto showing = MessageUtil::showErrorMessageDialog(services_.dialogs, QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
    const DismissReason reason = co_await showing;
    // Only Ok removes the billed report and closes the page; any other way out of the dialog
    // leaves both as they are.
    if (reason != DismissReason::Ok) co_return;
    auto removing = services_.bill.removeAlreadyBilledReport(billId);
    co_await removing;
    services_.navigator.back();
    co_return;
  }
  MessageUtil::ErrorOptions titled;
  titled.title = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
  if (furtherLine && message.contains(QStringLiteral("CUSTOMER_NOT_FOUND"))) {
    auto showing = MessageUtil::showErrorMessage(services_.dialogs,
                                                 QStringLiteral("กรุณาตรวจสอบ เนื่องจากไม่มี ลูกค้า ในระบบ"), titled);
    co_await showing;
    co_return;
  }
  if (furtherLine && (message.contains(QStringLiteral("MATERIAL_NOT_FOUND")) ||
                  message.contains(QStringLiteral("VANTO_MATERIAL_ID_IS_NULL")))) {
    auto showing = MessageUtil::showErrorMessage(services_.dialogs,
                                                 QStringLiteral("กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ"), titled);
    co_await showing;
    co_return;
  }
  auto refusing = showRefusal(services_.dialogs, services_.navigator, status);
  co_await refusing;
}

// ---- the ids and prices of a sent bill -------------------------------------------------------------------

void WeighingManualController::_syncSubmittedWeighingIds(WeighingList& local, const WeighingList* returned) {
  if (!returned || returned->isEmpty()) return;
  // Lines are paired by position, so their order must not change between sending and this call.
  // With 3 local and 2 returned lines the third stays untouched.
  const qsizetype common = std::min(local.size(), returned->size());
  for (qsizetype i = 0; i < common; ++i) {
    Weighing& mine = *local[i];
    const Weighing& theirs = *(*returned)[i];
    // Only gaps are filled: an id or time the local line already has is kept, even if the answer
    // differs.
    if (!mine.id) mine.id = theirs.id;
    if (!mine.transactionItemId) mine.transactionItemId = theirs.transactionItemId ? theirs.transactionItemId : theirs.id;
    if (!mine.weighingInId) mine.weighingInId = theirs.weighingInId;
    if (!mine.weighingOutId) mine.weighingOutId = theirs.weighingOutId;
    if (!mine.weighingInAt) mine.weighingInAt = theirs.weighingInAt;
    if (!mine.weighingOutAt) mine.weighingOutAt = theirs.weighingOutAt;
  }
}

// Gives all lines of one material the same price and edit flag, taken from the last such line, so
// a new price also reaches the earlier lines. It takes two passes: the first, from the end, notes
// one price per material and the second writes it.
void WeighingManualController::harmonisePrices(WeighingList& lines) {
  std::map<qint64, std::pair<double, bool>> byMaterial;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const auto key = keyOf(**it);
    // The first line met from the end is the last on the bill, and earlier ones must not replace
    // it. With 10, 11 and 12 for one material, 12 is kept.
    if (key && !byMaterial.count(*key))
      byMaterial[*key] = {(*it)->price.value_or(0.0), (*it)->isEditPrice.value_or(false)};
  }
  for (const auto& line : lines) {
    const auto key = keyOf(*line);
    if (!key) continue;
    const auto& [price, edited] = byMaterial[*key];
    // An unset optional differs from the plain value, so a line without a price or flag is filled
    // in too. Lines that already agree are not recalculated.
    if (line->price != price || line->isEditPrice != edited) {
      line->price = price;
      line->isEditPrice = edited;
      line->calculateWeightAndPrice();
    }
  }
}

// ---- an edited line --------------------------------------------------------------------------------------

ControllerTask<> WeighingManualController::doEditingManualWeighingTransaction() {
  // Replaces one saved line and stores the whole bill again. The replacement is built from the
  // edited line and the page, put into the copy, then queued or sent. No photo is taken: the line
  // keeps its image.
  isSubmitting_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  };
  const Clear clear{isSubmitting_};
  services_.bill.setIsEditingItem(false);
  if (!currentWeighingItem_) co_return;
  const Report& current = services_.bill.currentReport();
  Report copy = current.copyWith();
  copy.weighing = copiedLines(current);
  fillHeader(copy, false);
  copy.staff = current.staff;
  // fillHeader marks a bill without an id as MANUAL, so the bill's own weighing type is put back.
  copy.weighingType = current.weighingType;
  const Weighing& edited = *currentWeighingItem_;
  const QList<qint64> packs = checkedPackProductIds_.isEmpty() ? packs_.getCheckedPackProductIds() : checkedPackProductIds_;
  const double price = currentPricePerUnit();
  const QString qcStatus = statusText(edited.qcStatus);
  // A scratch line that only carries the QC fields, so that applyQcRequest can fill them. A line
  // already pending or complete keeps its request; any other is judged again with the weight now
  // typed.
  Weighing qcFields;
  if (qcStatus == kComplete || qcStatus == kPending) {
    qcFields.qcStatus = edited.qcStatus;
    qcFields.qcRequestBy = edited.qcRequestBy;
    qcFields.qcRequestReason = edited.qcRequestReason;
  } else {
    applyQcRequest(qcFields, isQcRequiredFor(copy));
  }
  const double typed = userInputWeight();
  std::optional<QString> deductName;
  std::optional<double> deductVolume;
  SharedList<DeductWeight> deductList;
  const auto branch = services_.shop.currentBranch();
  // The QC state decides the deduction. A complete line takes the inspector's if the branch lets
  // QC deduct or the result was a reject, and otherwise goes by the branch below. A pending line
  // gets none, and any other line takes the page's deduction for the typed weight.
  if (qcStatus == kComplete && ((branch && branch->enableQCDeduction == true) || statusText(edited.qcResultStatus) == kReject)) {
    const WeighingItemResponse* result = qcLineOf(services_.bill.qcTransaction().get(), edited);
    // Name and volume fall back separately: a result with volume 5 and no name gives 5 with the
    // edited line's name. Without a matching row both come from the edited line.
    deductName = result && result->deductName ? result->deductName : edited.deductName;
    deductVolume = result && result->deductVolume ? result->deductVolume : edited.deductVolume;
  } else if (qcStatus == kComplete) {
    deductName = generateWeightDeductionText(deductWeightList_);
    // A volume already in effect is kept together with its list; only at a net of 0 is it worked
    // out from the page's list and the typed weight.
    if (edited.netDeductVolume() != 0) {
      deductVolume = edited.deductVolume;
      deductList = edited.deductList;
    } else {
      deductVolume = calculateDeductVolume(deductWeightList_, std::abs(typed));
      deductList = std::make_shared<QList<DeductWeight>>(deductWeightList_);
    }
  } else if (qcStatus != kPending) {
    deductName = generateWeightDeductionText(deductWeightList_);
    deductVolume = calculateDeductVolume(deductWeightList_, std::abs(typed));
    deductList = std::make_shared<QList<DeductWeight>>(deductWeightList_);
  }
  auto replacement = std::make_shared<Weighing>();  // a fresh clientRequestId
  // The ids carry over because existingRow names the queued row by id and the next edit finds the
  // line by transactionItemId.
  replacement->id = edited.id;
  replacement->transactionItemId = edited.transactionItemId;
  replacement->materialName = product_ ? product_->name : std::nullopt;
  replacement->vantoMaterialId = product_ ? product_->id : std::nullopt;
  replacement->deductName = deductName;
  replacement->deductVolume = deductVolume;
  replacement->deductList = deductList;
  replacement->image = edited.weighingInImage;
  replacement->weighingInImage = edited.weighingInImage;
  replacement->price = price;
  replacement->weight = typed;
  replacement->weighingIn = typed;
  replacement->inputType = QStringLiteral("manual");
  replacement->product = product_;
  replacement->packProductIds = std::make_shared<QList<qint64>>(packs);
  replacement->isEditPrice = isConfirmedEditPrice_;
  replacement->qcStatus = qcFields.qcStatus;
  replacement->qcRequestBy = qcFields.qcRequestBy;
  replacement->qcRequestReason = qcFields.qcRequestReason;
  replacement->qcResultStatus = edited.qcResultStatus;
  replacement->qcComment = edited.qcComment;
  replacement->qcImageUrls = edited.qcImageUrls ? edited.qcImageUrls : std::make_shared<QList<QString>>();
  replacement->inspector = edited.inspector;
  replacement->calculateWeightAndPrice();
  auto lines = copy.weighing;
  const std::optional<qint64> material = product_ ? product_->materialId : std::nullopt;
  // The replacement takes the old line's slot, which keeps the order _syncSubmittedWeighingIds
  // relies on. Other lines with the same materialId follow the new price: with two such lines at
  // 10, editing one to 12 sends both at 12.
  for (auto& line : *lines) {
    if (line->transactionItemId == edited.transactionItemId) {
      line = replacement;
    } else if (material && line->materialId == material) {
      line->price = price;
      line->isEditPrice = isConfirmedEditPrice_;
      line->calculateWeightAndPrice();
    }
  }

  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    std::vector<OfflineWeighingTransactionItem> items;
    for (const auto& line : *lines) {
      _ModifiedOfflineWeighingTransactionItem row = existingRow(*line);
      row.qcStatus = line->qcStatus;
      row.packProductIds = std::vector<qint64>(line->packProductIds->begin(), line->packProductIds->end());
      items.push_back(OfflineWeighingTransactionItem::modified(std::move(row)));
    }
    auto queueing = store->editTransaction(queuedEditOf(copy, std::move(items)));
    const std::optional<OfflineWeighingTransactionMofifcationResult> result = co_await queueing;
    // Nothing was queued, so the bill keeps its old lines and the page stays open.
    if (!result) co_return;
    Report& bill = services_.bill.currentReport();
    bill.reportType = copy.reportType;
    bill.customer = copy.customer;
    bill.customerDetail = copy.customerDetail;
    bill.weighing = lines;
    services_.bill.forceRefreshCurrentReport();
    services_.navigator.back();
    co_return;
  }

  auto sending = saving_.weighing->editWeighingAllTransaction(copy, false, false);
  const Result<ReportCreateResponse> answer = co_await sending;
  raiseIfUnreadable(answer);
  if (writeStatusOf(answer) != 200) {
    auto showing = showAddFailure(writeStatusOf(answer).value_or(0), writeMessageOf(answer), copy.id, false);
    co_await showing;
    co_return;
  }
  const std::optional<Report>& stored = answer.value().report;
  // The replacement was built without a weighingInId or weighingInAt, so both come from the answer
  // where it has them. The ids carried over from the edited line stay.
  _syncSubmittedWeighingIds(*lines, stored && stored->weighing ? stored->weighing.get() : nullptr);
  Report& bill = services_.bill.currentReport();
  takeStoredHeader(bill, stored, copy);
  bill.weighing = lines;
  bill.staff = deviceUserName();
  auto fetching = services_.shop.fetchHoldBill();
  co_await fetching;
  services_.bill.forceRefreshCurrentReport();
  auto holding = services_.bill.doHoldManualWeighingTransaction(true);
  co_await holding;
  services_.navigator.back();
}

}  // namespace vantora
