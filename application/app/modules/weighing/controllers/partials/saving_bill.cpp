// Saving the bill: the first item creates it, every later item (or the whole bill when it is issued)
// edits it, on the server or in the offline queue. Every save works on a deep copy of the bill and
// brings the bill on screen in line only after a successful store.
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/bill_saving.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/line_preparation.h"
#include "app/modules/weighing/controllers/qc_submission.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing/services/photo_upload.h"
#include "app/modules/weighing/services/weighing_photo_uploader.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/message_util.h"

#include <QDebug>
#include <QFile>
#include <QPointer>

namespace vantora {

namespace saving_bill_detail {

// Works out what one weighing becomes on the bill (deductions, QC state, price, weights), hands it
// to BillSaving, and writes the stored result back to currentReport_. The one-time bill on screen
// ends in an empty line for the next weighing, so the first save and each later one append a new
// line, while issuing leaves the trailing one out of what the server gets. Creating and editing
// follow the same order: deep copy, header, line values, store, commit. The server and the queue
// both answer with one Outcome, and a refusal goes to _showSaveFailure before any line on screen
// has changed.
const QString kComplete = QStringLiteral("COMPLETE");
const QString kPending = QStringLiteral("PENDING");

// A missing status becomes an empty string and so matches neither constant, while " complete "
// becomes "COMPLETE" and matches.
QString statusText(const std::optional<QString>& status) { return status.value_or(QString()).trimmed().toUpper(); }

// The product's material id wins over the line's own. Lines with neither share the key -1, both in
// the deduction maps and when an edit looks for lines of the same material.
qint64 materialIdOf(const Weighing& item) {
  if (item.product && item.product->materialId) return *item.product->materialId;
  return item.materialId.value_or(-1);
}

// The product's unit is preferred to the line's. The match is exact, so a missing unit or "kg" in
// lower case counts as not weighed in kilograms.
bool isKg(const Weighing& item) {
  const std::optional<QString>& unit = item.product && item.product->unit ? item.product->unit : item.unit;
  return unit == QStringLiteral("KG");
}

// A copy of the header holding a copy of every item; nothing is shared with the bill on screen but the
// lists inside the items, which the saves replace and never change in place.
Report deepCopy(const Report& bill) {
  Report copy = bill.copyWith();
  // The bill must have a customer here, because the pointer is dereferenced to make the copy its
  // own object.
  copy.customer = std::make_shared<Customer>(*bill.customer);
  copy.weighing = std::make_shared<WeighingList>();
  // A bill without a list still gets an empty one in the copy, so copy.weighing is never null for
  // the code that follows.
  if (bill.weighing)
    for (const auto& item : *bill.weighing) copy.weighing->append(std::make_shared<Weighing>(item->copyWith()));
  return copy;
}

// The fields a stored line takes back from the copy that was sent.
void takeStoredFields(Weighing& target, const Weighing& from, bool withImages) {
  // The line id, the plain weight and the pack ids are not among these fields; callers set them
  // themselves where the line needs them.
  target.weighingIn = from.weighingIn;
  target.weighingOut = from.weighingOut;
  // Without images the target keeps its own photo records and times, which is what a queued save
  // needs, since its copy has no records from the server.
  if (withImages) {
    target.weighingInImage = from.weighingInImage;
    target.weighingInAt = from.weighingInAt;
    target.weighingOutImage = from.weighingOutImage;
    target.weighingOutAt = from.weighingOutAt;
  }
  // Both lines now point to the same list. That holds up because a save gives a line a new list
  // instead of editing the old one.
  target.deductList = from.deductList;
  target.deductName = from.deductName;
  target.deductVolume = from.deductVolume;
  target.inputType = from.inputType;
  target.price = from.price;
  target.vantoMaterialId = from.vantoMaterialId;
  target.isEditPrice = from.isEditPrice;
  target.qcStatus = from.qcStatus;
  target.qcRequestBy = from.qcRequestBy;
  target.qcRequestReason = from.qcRequestReason;
  target.qcResultStatus = from.qcResultStatus;
  target.qcComment = from.qcComment;
  target.inspector = from.inspector;
}

// Finds the counterpart of a line in another copy of the bill, or null. The caller must handle
// null, since a line that is still empty has no id to match.
std::shared_ptr<Weighing> findByLineId(const Report& bill, const Weighing& item) {
  if (!bill.weighing) return nullptr;
  for (const auto& other : *bill.weighing) {
    // A line id, once present, is the only key tried. An item with transactionItemId 7 and id 3
    // does not match a line that shares only the id 3.
    if (item.transactionItemId) {
      if (other->transactionItemId == item.transactionItemId) return other;
    } else if (item.id && other->id == item.id) {
      return other;
    }
  }
  return nullptr;
}

// The result points into the list held by qc, so it may be used only while that transaction stays
// alive and is not replaced by another refresh.
const WeighingItemResponse* qcLineOf(const std::optional<QcTransactionResponse>& qc, const Weighing& item) {
  if (!qc || !qc->data || !qc->data->weighingItemResponseList) return nullptr;
  for (const WeighingItemResponse& line : *qc->data->weighingItemResponseList) {
    if (!line.id) continue;
    // Either id of the item may match the QC line's id, unlike findByLineId, where the line id
    // shuts out the other one.
    if ((item.transactionItemId && *line.id == *item.transactionItemId) || (item.id && *line.id == *item.id)) return &line;
  }
  return nullptr;
}

}  // namespace saving_bill_detail
using namespace saving_bill_detail;

// Gives an empty string when there is no session, no rights record or no name in it, so callers
// need no check of their own.
QString WeighingController::deviceUserName() const {
  IShopSession* home = main();
  const auto rights = home ? home->deviceUser() : std::nullopt;
  return rights ? rights->deviceUser().value_or(QString()) : QString();
}

// QC counts as on only when a current branch exists and its flag is true; no session or no branch
// means off.
bool WeighingController::isQcOn() const {
  IShopSession* home = main();
  const auto branch = home ? home->currentBranch() : std::nullopt;
  return branch && branch->enableQC == true;
}

void WeighingController::clearOfflineWeighingTransaction() { billSaving_->forgetQueuedBill(); }


void WeighingController::_fillReportHeader(Report& copy, bool create, bool finalize) {
  linePreparation_->fillHeader(copy, create, finalize);
}

void WeighingController::_applyQcRequest(Weighing& item, bool overThreshold, bool inOutMaterial) {
  linePreparation_->applyQcRequest(item, overThreshold, inOutMaterial);
}

QCoro::Task<> WeighingController::_refreshQcTransactionForSave() {
  // The controller may be destroyed while a request is pending, so the guard is taken before the
  // first wait and asked before members are touched again.
  const LifetimeGuard guard = lifetimeGuard();
  IWeighingService* service = weighingService();
  if (!service) co_return;
  IShopSession* home = main();
  auto asking = service->getQcStatusTransactionByCode(home ? home->currentBranchId().value_or(-1) : -1,
                                                      currentReport_.code.value_or(QString()));
  Result<QcTransactionResponse> read = co_await asking;
  if (!guard.alive()) co_return;
  // A failed read stores an empty transaction rather than keeping the previous one. qcLineOf then
  // finds nothing and each line falls back on its own QC status.
  std::optional<QcTransactionResponse> answer;
  if (read) answer = std::move(read).value();
  qcSubmission_->setTransaction(std::move(answer));
}

// ---- the first item ------------------------------------------------------------------------------------

QCoro::Task<bool> WeighingController::_createWeighingTransaction(double weight) {
  // Returns true only when the first line is stored and committed. On false the lines on screen
  // are as they were, because every value is worked out on the copy's last line until the outcome
  // is known.
  const LifetimeGuard guard = lifetimeGuard();
  const ReportWeighType type = weighingType();
  Report copy = deepCopy(currentReport_);
  if (!copy.hasLines()) co_return false;
  _fillReportHeader(copy, true, false);
  std::shared_ptr<Weighing> item = copy.weighing->last();

  std::optional<WeighingPhoto> photo;
  if (weighingTypeContinuous()) {
    // In continuous weighing the previous weigh-out is the new weigh-in, so its photo moves over.
    // The move has to come before the weigh-out fields are cleared below.
    item->weighingInImage = item->weighingOutImage;
    item->weighingOut.reset();
    item->weighingOutImage.reset();
  } else if (cameras_->isCameraEnabledOnWeigh()) {
    auto taking = cameras_->takeSavePhoto(true);
    photo = co_await taking;
    // With the camera in use, a missing photo ends the save here, before anything is sent or
    // queued.
    if (!guard.alive() || !photo) co_return false;
  }

  item->weighingIn = weight;
  // This type has no second weighing, so the weigh-out is the selected car's weight, else the
  // selected truck's, else 0.
  if (type == ReportWeighType::IN_OUT_ONLY)
    item->weighingOut = selectedCar().weight ? *selectedCar().weight : (selectedTruck() ? selectedTruck()->weight : 0.0);
  item->weight = weight;
  const qint64 materialId = materialIdOf(*item);
  // A material with no working deductions gets an empty list rather than null, because the text
  // below is generated by dereferencing the list.
  const auto working = weightDeductions_->workingWeightDeductions().find(materialId);
  item->deductList = std::make_shared<QList<DeductWeight>>(working != weightDeductions_->workingWeightDeductions().end() ? working->second
                                                                                                    : DeductionList{});
  // A line whose QC is complete keeps the deduction text and volume it already carries.
  if (statusText(item->qcStatus) != kComplete) {
    item->deductName = WeightDeductions::_generateWeightDeductionText(*item->deductList);
    item->deductVolume = item->netDeductVolume();
  }
  item->inputType = isKg(*item) || type == ReportWeighType::IN ? QStringLiteral("weighing") : QStringLiteral("manual");
  // The price is asked for the line's net weight, so the weights and the deductions must be in
  // place before this call.
  item->price = unitPrices_->_getPricePerUnit(item->product, isSellingMode_, unitPrices_->isEditPrice(), item->netWeight());
  if (item->product) item->vantoMaterialId = item->product->id;
  item->packProductIds = std::make_shared<QList<qint64>>(_tickedPackIds());
  item->isEditPrice = unitPrices_->isEditPrice();
  const bool sell = copy.reportType == QStringLiteral("SELL");
  // Selling and plain weigh-in are exempt from the threshold check. The in-and-out requirement
  // below is a separate reason for QC, exempting selling and one-time weighing instead.
  const bool overThreshold = LinePreparation::overQcThreshold(*item, weight) && !sell && type != ReportWeighType::IN;
  const bool inOutMaterial = item->product && item->product->requireWeighInOut && type != ReportWeighType::ONE_TIME && !sell;
  _applyQcRequest(*item, overThreshold, inOutMaterial);
  // Runs last because the totals depend on the weights, deductions and price set above.
  item->calculateWeightAndPrice();

  // Taken before the save suspends, so the commit reaches the line that was weighed even if the
  // list on screen changes while the answer is pending.
  std::shared_ptr<Weighing> onScreen = lastWeighingItem();
  IShopSession* home = main();
  BillSaving::Outcome outcome;
  if (!billSaving_->isQueueing()) {
    auto creating = billSaving_->createOnServer(copy);
    outcome = co_await creating;
  } else {
    OfflineNewTransaction bill = linePreparation_->queuedBill(copy, *item);
    auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
    if (photo) {
      bill.weighingInImage = photo->bytes;
    } else if (weighingTypeContinuous() && store) {
      // The continuous weigh-in took no new photo, so its image is read from the queue, where it
      // was stored as the weigh-out of this item. If none is found, empty bytes are queued.
      auto reading = store->getWeighingOutImageFromTransaction(WeightDeductions::itemKey(*item));
      const std::optional<QByteArray> previous = co_await reading;
      if (!guard.alive()) co_return false;
      bill.weighingInImage = previous.value_or(QByteArray());
    } else {
      bill.weighingInImage = QByteArray();
    }
    auto queueing = billSaving_->createInQueue(std::move(bill));
    outcome = co_await queueing;
  }
  if (!guard.alive()) co_return false;
  if (!outcome) {
    // An outcome with neither a stored result nor a refusal ends the save without a message from
    // here.
    if (outcome.refusal) {
      setIsError(true);
      auto failing = _showSaveFailure(*outcome.refusal, copy, true);
      co_await failing;
    }
    co_return false;
  }

  // One commit for the server's answer and the queue's alike; the photo goes its own way.
  const BillSaving::Stored& stored = *outcome.stored;
  if (stored.queued) {
    // A queued photo is replaced under the row the queue has just given the line.
    if (photo && saving_.photos) saving_.photos->replaceOfflineImageLater(*photo, false, stored.lineKey.value_or(0));
  } else {
    const Report& record = *stored.record;
    // A newly created bill has this one line, so the server's first line is the one that was sent.
    const std::shared_ptr<Weighing> line = record.hasLines() ? record.weighing->first() : nullptr;
    // The upload is started but not awaited, so a slow photo does not hold up the commit. It needs
    // a weigh-in id above 0 from the server to attach to.
    if (!(home && home->isOfflineModeEnabled()) && photo && line && line->weighingInId.value_or(0) > 0)
      launch(cameras_->uploadSavedItemPhoto(*photo, *line->weighingInId, onScreen, record.id.value_or(0), stored.lineKey.value_or(0), false,
                                            type == ReportWeighType::IN_OUT_ONLY));
    currentReport_.code = record.code;
    currentReport_.date = record.date;
    currentReport_.totalPrice = record.totalPrice;
    currentReport_.updatedAt = record.updatedAt;
  }
  currentReport_.id = stored.billId;
  // Must come before the queued branch below, which replaces the weighing type taken here when the
  // bill is in-and-out only.
  _takeSavedHeader(copy);
  currentReport_.truckId = copy.truckId;
  currentReport_.truckNumber = copy.truckNumber;
  if (stored.queued) {
    currentReport_.weighingType = type == ReportWeighType::IN_OUT_ONLY ? QStringLiteral("IN_OUT_ONLY") : copy.weighingType;
    // There is no server record to read the state from. An in-and-out-only bill already has both
    // weights and counts as done; the other types stay undecided.
    currentReport_.success = type == ReportWeighType::IN_OUT_ONLY ? std::optional<bool>(true) : std::nullopt;
  }
  onScreen->transactionItemId = stored.lineKey;
  // A queued line keeps its photo in the queue: the screen's line keeps its own.
  takeStoredFields(*onScreen, *item, !stored.queued);
  if (!stored.queued && type == ReportWeighType::IN_OUT_ONLY) {
    onScreen->weighingOut = item->weighingOut;
    // One clock reading serves both times, so they are equal. This has to follow takeStoredFields,
    // which would otherwise overwrite them with the copy's times.
    onScreen->weighingOutAt = onScreen->weighingInAt = Clock::instance().msecsSinceEpoch();
  }
  // The key is computed only after the line on screen has received its line id and stored fields.
  _commitFirstLine(*onScreen, *item, WeightDeductions::itemKey(*onScreen));
  emit currentReportChanged();
  // Moves on only after _commitFirstLine has appended the empty line that the new index refers to.
  setCurrentWeighingItemIndex(currentWeighingItemIndex_ + 1);
  co_return true;
}

// ---- later items and the issued bill ----------------------------------------------------------------------

QCoro::Task<bool> WeighingController::_editWeighingTransaction(double weight, bool finalize, bool isQcPending) {
  // Handles three kinds of save: the next one-time item, the issued one-time bill, and the
  // weigh-out. Other types skip the line calculations and mainly send the header. Returns true
  // once stored; false leaves the lines on screen untouched.
  const LifetimeGuard guard = lifetimeGuard();
  const ReportWeighType type = weighingType();
  const bool oneTime = type == ReportWeighType::ONE_TIME || type == ReportWeighType::MANUAL;
  Report copy = deepCopy(currentReport_);
  if (!copy.hasLines()) co_return false;

  std::optional<WeighingPhoto> photo;
  // Issuing takes a photo only for a one-time bill; a manual bill is issued without one.
  if (cameras_->isCameraEnabledOnWeigh() && (!finalize || type == ReportWeighType::ONE_TIME)) {
    auto taking = cameras_->takeSavePhoto(type != ReportWeighType::OUT);
    photo = co_await taking;
    if (!guard.alive()) co_return false;
    // Only a weigh-out goes on without a photo; for the other types its absence stops the save.
    if (!photo && type != ReportWeighType::OUT) co_return false;
  }
  _fillReportHeader(copy, false, finalize);
  const bool sell = copy.reportType == QStringLiteral("SELL");
  WeighingList& items = *copy.weighing;
  const std::shared_ptr<Weighing> first = items.first();
  const std::shared_ptr<Weighing> last = items.last();
  // Looks up deductions by item key and then by material, so those saved under another material
  // are not picked up. Returns null when there are none, and otherwise a fresh list that is not
  // shared with the map.
  auto savedFor = [this](const Weighing& item) -> SharedList<DeductWeight> {
    const auto byKey = weightDeductions_->savedWeightDeductions().find(WeightDeductions::itemKey(item));
    if (byKey == weightDeductions_->savedWeightDeductions().end()) return nullptr;
    const auto byMaterial = byKey->second.find(materialIdOf(item));
    if (byMaterial == byKey->second.end()) return nullptr;
    return std::make_shared<QList<DeductWeight>>(byMaterial->second);
  };
  // Unlike the first save, a material without working deductions falls back on the current
  // deductions here, not on an empty list.
  auto workingFor = [this](const Weighing& item) {
    const auto working = weightDeductions_->workingWeightDeductions().find(materialIdOf(item));
    return working != weightDeductions_->workingWeightDeductions().end() ? working->second : weightDeductions_->currentWeightDeductions();
  };
  const QList<qint64> packs = _tickedPackIds();
  IShopSession* home = main();
  const auto branch = home ? home->currentBranch() : std::nullopt;

  if (oneTime && !finalize) {
    auto refreshing = _refreshQcTransactionForSave();
    co_await refreshing;
    if (!guard.alive()) co_return false;
    // Stops before the last item, which is the one being weighed and is handled after the loop.
    // With three items, only indexes 0 and 1 are visited.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
      Weighing& item = *items[i];
      item.deductList = savedFor(item);
      const WeighingItemResponse* line = qcLineOf(qcTransaction(), item);
      // The status just read from the QC service wins over the one the line carries.
      const QString status = statusText(line && line->qcStatus ? line->qcStatus : item.qcStatus);
      if (status == kComplete || status == kPending) {
        if (line && status == kComplete) item.qcStatus = line->qcStatus;
        // While QC is pending or complete, the earlier line is sent without deduction text and
        // volume, though its deduction list stays on it.
        item.deductName.reset();
        item.deductVolume.reset();
      } else {
        item.deductName = WeightDeductions::_generateWeightDeductionText(item.deductList ? *item.deductList : DeductionList{});
        item.deductVolume = item.netDeductVolume();
      }
      // Priced by its own flag: the flag of the item being weighed would put another material's lines on
      // that material's manager price, which they do not have (0).
      if (!unitPrices_->isUsingModifiedPricePerUnitForMaterial(item.product))
        item.price = unitPrices_->_getPricePerUnit(item.product, isSellingMode_, item.isEditPrice.value_or(false), item.netWeight());
      item.inputType = isKg(item) ? QStringLiteral("weighing") : QStringLiteral("manual");
      if (item.product) item.vantoMaterialId = item.product->id;
      item.packProductIds = std::make_shared<QList<qint64>>(packs);
      item.calculateWeightAndPrice();
    }
    Weighing& item = *last;
    const DeductionList deductions = workingFor(item);
    item.weighingIn = weight;
    item.weight = weight;
    item.deductList = std::make_shared<QList<DeductWeight>>(deductions);
    if (statusText(item.qcStatus) == kComplete) {
      // For a completed line the deduction weight serves as both text and volume, in place of the
      // generated text.
      item.deductName = QString::number(item.deductionWeight());
      item.deductVolume = item.deductionWeight();
    } else {
      item.deductName = WeightDeductions::_generateWeightDeductionText(deductions);
      item.deductVolume = item.netDeductVolume();
    }
    const bool overThreshold = LinePreparation::overQcThreshold(item, weight) && !sell;
    // The last argument is false because one-time weighing has no separate in and out weighings;
    // only the threshold can call for QC.
    _applyQcRequest(item, overThreshold, false);
    item.inputType = isKg(item) ? QStringLiteral("weighing") : QStringLiteral("manual");
    if (item.product) item.vantoMaterialId = item.product->id;
    item.packProductIds = std::make_shared<QList<qint64>>(packs);
    // The manager price flag must be set before the price is worked out, as the next line passes
    // it on.
    item.isEditPrice = unitPrices_->isEditPrice();
    item.price = unitPrices_->_getPricePerUnit(item.product, isSellingMode_, item.isEditPrice.value_or(false), item.netWeight());
    item.calculateWeightAndPrice();
    // One material, one price. The deductions stay each line's own: they were weighed with it.
    const qint64 materialId = materialIdOf(item);
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
      Weighing& earlier = *items[i];
      if (materialIdOf(earlier) != materialId) continue;
      // Normally the new line's price and flag overwrite the earlier ones, so a new price of 12
      // replaces an earlier 10. In a low-price branch without a manager price on the new line,
      // each earlier line is priced again by its own net weight and flag.
      if (!unitPrices_->_isLowPriceBranch() || item.isEditPrice == true) {
        earlier.price = item.price;
        earlier.isEditPrice = item.isEditPrice;
      } else {
        earlier.price = unitPrices_->_getPricePerUnit(earlier.product, isSellingMode_, earlier.isEditPrice.value_or(false), earlier.netWeight());
      }
      earlier.calculateWeightAndPrice();
    }
  } else if (oneTime && finalize) {
    auto refreshing = _refreshQcTransactionForSave();
    co_await refreshing;
    if (!guard.alive()) co_return false;
    // Kept as an optional because an unset value counts as on in the comparison with false below;
    // only an explicit false lets the line's own deductions win over those from QC.
    const std::optional<bool> qcDeduction = branch ? branch->enableQCDeduction : std::nullopt;
    // Runs over every item, the trailing empty one included; that one is cut off later, just
    // before the bill goes to the server.
    for (const auto& entry : items) {
      Weighing& item = *entry;
      const SharedList<DeductWeight> saved = savedFor(item);
      item.deductList = saved;
      item.inputType = isKg(item) ? QStringLiteral("weighing") : QStringLiteral("manual");
      if (item.product) item.vantoMaterialId = item.product->id;
      item.packProductIds = std::make_shared<QList<qint64>>(packs);
      const WeighingItemResponse* line = qcLineOf(qcTransaction(), item);
      // This also proves that line is not null, and the branches for a completed line below rely
      // on it.
      const bool lineComplete = line && statusText(line->qcStatus) == kComplete;
      if (lineComplete) item.qcStatus = line->qcStatus;
      item.price = unitPrices_->_getPricePerUnit(item.product, isSellingMode_, item.isEditPrice.value_or(false), item.netWeight());
      if (!lineComplete) {
        if (isQcPending) {
          // With QC still pending for the bill, no deduction is stated yet for a line that QC has
          // not finished.
          item.deductName.reset();
          item.deductVolume.reset();
        } else {
          item.deductName = WeightDeductions::_generateWeightDeductionText(saved ? *saved : DeductionList{});
          item.deductVolume = item.netDeductVolume();
        }
      } else if (qcDeduction != false || statusText(item.qcResultStatus) == QStringLiteral("REJECT")) {
        // The figures from QC replace the line's own, field by field; a field QC left empty keeps
        // the value the line had.
        item.deductName = line->deductName ? line->deductName : item.deductName;
        item.deductVolume = line->deductVolume ? line->deductVolume : item.deductVolume;
      } else {
        if (saved) {
          const QString generated = WeightDeductions::_generateWeightDeductionText(*saved);
          // When the saved deductions give no text, the QC volume is shown with two decimals: 2.5
          // becomes "2.50".
          item.deductName = generated.isEmpty() ? QString::number(line->deductVolume.value_or(0.0), 'f', 2) : generated;
        }
        const double own = item.netDeductVolume();
        // The line's own volume wins unless it is zero. Own 3 and QC 1.5 give 3; own 0 and QC 1.5
        // give 1.5.
        item.deductVolume = own != 0.0 ? own : line->deductVolume.value_or(0.0);
      }
      item.calculateWeightAndPrice();
    }
  } else if (type == ReportWeighType::OUT) {
    Weighing& item = *last;
    const bool completed = item.qcStatus == kComplete;
    const DeductionList deductions = workingFor(item);
    item.weighingOut = weight;
    item.weight = weight;
    // Read before the deductions change the net weight.
    const bool overThreshold = LinePreparation::overQcThreshold(item, item.netWeight()) && !sell;
    const bool inOutMaterial = item.product && item.product->requireWeighInOut && !sell;
    const bool qcNeeded = linePreparation_->needsQc(overThreshold, inOutMaterial);
    // The first item holds the weigh-in and the last one the weigh-out. Sharing the line id makes
    // both refer to the same stored line.
    item.transactionItemId = first->transactionItemId;
    item.deductList = std::make_shared<QList<DeductWeight>>(deductions);
    item.price = unitPrices_->_getPricePerUnit(item.product, isSellingMode_, item.isEditPrice.value_or(false), item.netWeight());
    const bool qcDeduction = branch && branch->enableQCDeduction == true;
    const bool rejected = statusText(item.qcResultStatus) == QStringLiteral("REJECT");
    // The operator's deductions apply while QC is not complete, and also afterwards if the branch
    // does not use QC deductions and the result was not a rejection. Otherwise the figures on the
    // weigh-in line are used.
    if (!completed || (!qcDeduction && !rejected)) {
      if (!completed && qcNeeded && qcDeduction) {
        // QC is about to decide the deduction, so none is stated yet.
        item.deductName.reset();
        item.deductVolume.reset();
      } else {
        item.deductName = WeightDeductions::_generateWeightDeductionText(deductions);
        item.deductVolume = item.netDeductVolume();
      }
    } else {
      item.deductName = first->deductName ? first->deductName : item.deductName;
      item.deductVolume = first->deductVolume ? first->deductVolume : item.deductVolume;
    }
    item.calculateWeightAndPrice();
    // Packs ticked now win; with none ticked, the packs recorded at weigh-in are kept.
    item.packProductIds = std::make_shared<QList<qint64>>(!packs.isEmpty() ? packs
                                                          : first->packProductIds ? *first->packProductIds
                                                                                  : QList<qint64>{});
    // A completed QC is not requested a second time.
    if (!completed) _applyQcRequest(item, overThreshold, inOutMaterial);
  }
  if (home) {
    const QList<Product> products = home->allProducts();
    for (const auto& entry : items) {
      for (const Product& product : products) {
        // The line's id is tested first because two empty ids would compare equal and give the
        // line the first product without a material. The first matching product wins.
        if (entry->materialId && product.materialId == entry->materialId) {
          entry->vantoMaterialId = product.id;
          break;
        }
      }
    }
  }

  std::shared_ptr<Weighing> onScreenLast = lastWeighingItem();
  BillSaving::Outcome outcome;
  if (!billSaving_->isQueueing()) {
    Report sent = copy;
    if (finalize && oneTime) {
      // The empty item that waited for the next weighing is not part of the issued bill.
      sent.weighing = std::make_shared<WeighingList>(items.mid(0, items.size() - 1));
    }
    auto editing = billSaving_->editOnServer(std::move(sent), oneTime, !finalize);
    outcome = co_await editing;
  } else {
    const std::optional<QByteArray> image = photo ? std::optional<QByteArray>(photo->bytes) : std::nullopt;
    // Without a queued bill id the edit is addressed to the bill's own id, and to -1 if it has
    // none.
    OfflineTransactionEdit edit = LinePreparation::queuedEdit(copy, billSaving_->queuedBillId().value_or(copy.id.value_or(-1)),
                                                              linePreparation_->queuedLines(items, billSaving_->queuedRows(), finalize, image));
    auto queueing = billSaving_->editInQueue(std::move(edit));
    outcome = co_await queueing;
  }
  if (!guard.alive()) co_return false;
  if (!outcome) {
    if (outcome.refusal) {
      setIsError(true);
      auto failing = _showSaveFailure(*outcome.refusal, copy, false);
      co_await failing;
    }
    co_return false;
  }

  // One commit for the server's answer and the queue's alike. What only the server gives (the bill's code
  // and totals, the line photos' records, the held copy to drop) is taken from its record.
  const BillSaving::Stored& stored = *outcome.stored;
  const bool queued = stored.queued;
  const std::optional<Report>& record = stored.record;
  if (queued) {
    if (photo && saving_.photos) {
      // A weigh-out updates a row that already exists, so its photo goes by the item's id; a new
      // line's photo goes by the key just returned.
      const qint64 row = type == ReportWeighType::OUT ? last->id.value_or(0) : stored.lineKey.value_or(0);
      saving_.photos->replaceOfflineImageLater(*photo, type == ReportWeighType::OUT, row);
    }
  } else if (record) {
    Report printing = *record;
    // The printed bill takes the truck chosen on screen, not the one in the server's record.
    printing.truckId = truckId();
    printing.truckNumber = truckNumber();
    _cachedReportForPrintingBill_ = printing;
    currentReport_.code = record->code;
    currentReport_.date = record->date;
    currentReport_.totalPrice = record->totalPrice;
    currentReport_.updatedAt = record->updatedAt;
  } else {
    // Without a record there is nothing new to print, and an earlier save's bill must not be left
    // in the cache.
    _cachedReportForPrintingBill_.reset();
  }
  _takeSavedHeader(copy);
  if (queued) {
    currentReport_.truckId = copy.truckId;
    currentReport_.truckNumber = copy.truckNumber;
  } else {
    currentReport_.truckId = truckId();
    currentReport_.truckNumber = truckNumber();
  }
  // Null for a queued save as well as for a record without lines, so the code below that may run
  // in those cases has to test it.
  const std::shared_ptr<Weighing> storedLast = record && record->hasLines() ? record->weighing->last() : nullptr;
  const bool offlineMode = home && home->isOfflineModeEnabled();
  // The saved lines take back what was stored for them (with their photos' records from the server).
  // The server's issued bill also reads back the line on screen; only the server's next line matches a
  // line without its line id.
  auto takeBackSavedLines = [&](bool issuing) {
    // A queued save skips the line on screen and lines without a line id. The server's issued bill
    // skips only those without an id, and the server's next line skips only the line on screen.
    const bool skipOnScreen = queued || !issuing;
    const bool needsLineId = queued || issuing;
    for (const auto& entry : *currentReport_.weighing) {
      if (skipOnScreen && entry == onScreenLast) continue;
      if (needsLineId && !entry->transactionItemId) continue;
      if (const auto from = findByLineId(copy, *entry)) takeStoredFields(*entry, *from, !queued);
      entry->calculateWeightAndPrice();
    }
  };

  // For types that are neither one-time nor weigh-out, only the header and the bill's own fields
  // are committed; the lines on screen stay as they are.
  if (!oneTime && type != ReportWeighType::OUT) {
    emit currentReportChanged();
    co_return true;
  }
  if (type == ReportWeighType::OUT) {
    // The weigh-in line is dropped so that one line is left, carrying both weights.
    if (currentReport_.weighing->size() > 1) currentReport_.weighing->removeFirst();
    Weighing& out = *currentReport_.weighing->last();
    out.transactionItemId = last->transactionItemId;
    // Images are left out here because the server branch below sets them from its own record, and
    // a queued line keeps those on screen.
    takeStoredFields(out, *last, false);
    out.packProductIds = last->packProductIds;
    if (!queued) {
      out.weighingInImage = storedLast ? storedLast->weighingInImage : std::nullopt;
      out.weighingInAt = storedLast ? storedLast->weighingInAt : std::nullopt;
      out.weighingOutImage = storedLast ? storedLast->weighingOutImage : std::nullopt;
      out.weighingOutAt = storedLast ? storedLast->weighingOutAt : std::nullopt;
      // The server's weights replace the ones just copied, so this must come before the
      // recalculation.
      out.weighingIn = storedLast ? storedLast->weighingIn : std::nullopt;
      out.weighingOut = storedLast ? storedLast->weighingOut : std::nullopt;
    }
    out.calculateWeightAndPrice();
    // On this path a cached printing bill exists only if the server gave a record, which is why
    // the record is read below without a test of its own.
    if (!queued && !offlineMode && photo && storedLast && _cachedReportForPrintingBill_ && _cachedReportForPrintingBill_->hasLines())
      launch(cameras_->uploadSavedItemPhoto(*photo, storedLast->weighingOutId.value_or(0), _cachedReportForPrintingBill_->weighing->last(),
                                            record->id.value_or(0), out.transactionItemId.value_or(0), true, true));
    emit currentReportChanged();
    // Only a bill stored on the server gives up its held copy; a queued one keeps it.
    if (!queued) {
      auto removing = _onDeleteReportItemConfirmButtonPressed(currentReport_.id);
      co_await removing;
    }
    co_return true;
  }
  if (finalize) {
    currentReport_.success = copy.success;
    takeBackSavedLines(true);
    emit currentReportChanged();
    if (!queued) {
      auto removing = _onDeleteReportItemConfirmButtonPressed(currentReport_.id);
      co_await removing;
    }
    co_return true;
  }
  const std::optional<qint64> key = stored.lineKey;
  // Without a key no next line is opened, and the line on screen stays the current one.
  if (!key) {
    if (queued) takeBackSavedLines(false);
    emit currentReportChanged();
    co_return true;
  }
  // The next queued edit passes these rows to queuedLines, so each new row has to be added before
  // another save.
  if (queued) billSaving_->addQueuedRow(*key);
  last->transactionItemId = key;
  takeBackSavedLines(false);
  if (!queued && !offlineMode && photo && storedLast->weighingInId.value_or(0) > 0)
    launch(cameras_->uploadSavedItemPhoto(*photo, *storedLast->weighingInId, onScreenLast, record->id.value_or(0), *key, false));
  onScreenLast->transactionItemId = key;
  takeStoredFields(*onScreenLast, *last, !queued);
  _startNextLine(*onScreenLast, *last, *key);
  co_return true;
}

// ---- failures -------------------------------------------------------------------------------------------

QCoro::Task<> WeighingController::_showSaveFailure(const Result<ReportCreateResponse>& answer, const Report& copy, bool create) {
  // Both arguments are references used across a wait, so the caller must await this task while
  // they are alive, as both saves do.
  const LifetimeGuard guard = lifetimeGuard();
  // A refused edit leaves the manager price it was sent with.
  if (!create) unitPrices_->setCurrentItemUsesModifiedPrice(false);
  auto telling = billSaving_->showFailure(answer, create);
  const BillSaving::AfterFailure next = co_await telling;
  if (!guard.alive()) co_return;
  auto clearFlags = [this] {
    isError_ = false;
    unitPrices_->setIsPinCheckInProgress(false);
  };
  switch (next) {
    case BillSaving::AfterFailure::Nothing: co_return;
    case BillSaving::AfterFailure::ClearFlags: clearFlags(); co_return;
    // Only this case goes on past the switch to clear the bill from the screen.
    case BillSaving::AfterFailure::StartNewBill: break;
  }
  auto dropping = _dropHeldCopy(copy.id);
  // A false answer ends here and leaves the bill on screen and its flags as they are.
  if (!co_await dropping) co_return;
  // The bill is gone on the server: the screen starts a new one.
  Report fresh;
  // A new bill starts with one empty line, and the index set below counts from 1 and points to it.
  fresh.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
  setCurrentReport(std::move(fresh));
  setCurrentWeighingItemIndex(1);
  // The queued bill has to be forgotten along with the old one, or its id would outlive the bill
  // it belongs to.
  clearOfflineWeighingTransaction();
  hasSavedWeighingItem_ = false;
  _resetInputWeight();
  clearFlags();
}

QCoro::Task<> WeighingController::_onDeleteReportItemConfirmButtonPressed(std::optional<qint64> billId) {
  const LifetimeGuard guard = lifetimeGuard();
  if (!billId || !saving_.vault) co_return;
  // A bill that was never held needs neither the delete nor the reload.
  if (!heldBills_->isHeld(billId)) co_return;
  auto deleting = saving_.vault->deleteReport(*billId);
  co_await deleting;
  if (!guard.alive()) co_return;
  // The list is read again whatever the delete answered, so it shows what the vault really holds.
  auto listing = heldBills_->reload();
  co_await listing;
}

// The header fields a stored save commits to the bill on screen (the truck is each path's own).
void WeighingController::_takeSavedHeader(const Report& copy) {
  currentReport_.reportType = copy.reportType;
  // The screen takes over the copy's customer object; the next save makes a new one in deepCopy,
  // so the two do not stay tied.
  currentReport_.customer = copy.customer;
  currentReport_.customerDetail = copy.customerDetail;
  currentReport_.staff = copy.staff;
  currentReport_.comment = copy.comment;
  currentReport_.carPlate = copy.carPlate;
  currentReport_.weighingType = copy.weighingType;
}

// The first line stored, on the server or in the offline queue alike: it takes the weight it was saved
// with, its deductions are kept under its row id, the cashier's QC request and manager price were for it
// alone, and an empty line follows it on screen.
void WeighingController::_commitFirstLine(Weighing& onScreen, const Weighing& stored, qint64 rowId) {
  onScreen.weight = stored.weight;
  onScreen.calculateWeightAndPrice();
  // Filed under the row id and material, which is where savedFor looks during later edits. This
  // has to come before the cached deductions are cleared.
  weightDeductions_->_saveCurrentWeightDeduction(rowId, materialIdOf(stored));
  weightDeductions_->_clearCachedWeightDeduction();
  unitPrices_->setCurrentItemUsesModifiedPrice(false);
  setIsQcRequired(false);
  // The signal and the index change are left to the caller, unlike in _startNextLine, which does
  // both itself.
  currentReport_.weighing->append(std::make_shared<Weighing>());
}

// The stored line takes the weight it was saved with; its deductions are kept under its row id, and an
// empty line follows it on screen.
void WeighingController::_startNextLine(Weighing& onScreen, const Weighing& stored, qint64 rowId) {
  // The weight is set before the recalculation, which then brings the line's totals in step with
  // what was stored.
  onScreen.weight = stored.weight;
  onScreen.calculateWeightAndPrice();
  // Saving comes before clearing, as with the first line, so that the next weighing starts without
  // these deductions while this line keeps them.
  weightDeductions_->_saveCurrentWeightDeduction(rowId, materialIdOf(stored));
  weightDeductions_->_clearCachedWeightDeduction();
  setIsQcRequired(false);
  currentReport_.weighing->append(std::make_shared<Weighing>());
  emit currentReportChanged();
  // The index moves only after the new line is in the list and the change has been announced, so
  // it refers to a line that exists.
  setCurrentWeighingItemIndex(currentWeighingItemIndex_ + 1);
}

}  // namespace vantora
