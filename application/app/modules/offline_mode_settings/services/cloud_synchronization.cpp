/*
 * Sends queued bills to the server one at a time and takes the accepted ones out of the local
 * queue. runSettingsEntry checks the connection and collects the bills, sendBills loops over them
 * and publishes progress, and sendBill carries one bill through its requests. The steps are tied
 * together by the upload state, which sendBill writes back to the store after each change that a
 * later run depends on. A failure ends only the bill it happens in, and the loop goes on with the
 * next one.
 */
#include "app/modules/offline_mode_settings/services/cloud_synchronization.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/log/logger.h"
#include "app/modules/offline_mode_settings/models/offline_mode_settings_texts.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/offline_functionalities_service.h"

#include <QUuid>
#include <nlohmann/json.hpp>

namespace vantora {

QString SyncProgress::percentText() const { return offlineSyncPercentText(processedCount_, total_); }

void SyncProgress::addProcessed() {
  ++processedCount_;
  emit processedCountChanged();
}
void SyncProgress::addUploaded() {
  ++uploadedCount_;
  emit uploadedCountChanged();
}
// Latches: however many bills fail in a run, the signal is emitted once.
void SyncProgress::markFailure() {
  if (hasFailure_) return;
  hasFailure_ = true;
  emit hasFailureChanged();
}
void SyncProgress::markDone() {
  if (isDone_) return;
  isDone_ = true;
  emit isDoneChanged();
}

// Only a stored boolean false turns rounding off; a missing value or one of another type counts as
// true.
bool isRoundedTotalEnabled() {
  const auto stored = KeyValueContainer::defaultContainer().read(QStringLiteral("rounded_total"));
  return !(stored && stored->is_boolean() && !stored->get<bool>());
}

namespace {

const QString kInOut = QStringLiteral("IN_OUT");

// An empty optional becomes an explicit JSON null, so the key stays in the map instead of being
// dropped.
Json syncOrNull(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
Json syncOrNull(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }

QString photoFileName() { return QString::number(Clock::instance().msecsSinceEpoch()) + QStringLiteral(".bin"); }

// "id" of the created bill and of the last line of its "weighingItemResponseList", where readable.
std::optional<qint64> integerAt(const Json& map, const char* key) {
  // The type is checked before get, so an id sent as text or a fraction gives none instead of a
  // converted value or an exception.
  if (!map.is_object()) return std::nullopt;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}
// Takes the last line because the completion is built from the last local line, so both ends speak
// of the same one. The empty check has to come before back(), which is undefined on an empty
// array.
std::optional<qint64> lastLineId(const Json& created) {
  const auto list = created.find("weighingItemResponseList");
  if (list == created.end() || !list->is_array() || list->empty() || !list->back().is_object()) return std::nullopt;
  return integerAt(list->back(), "id");
}

}  // namespace

struct CloudSynchronization::BillHeader {
  qint64 branchId = -1;
  std::optional<QString> staff;
  bool roundOff = true;
};

CloudSynchronization::CloudSynchronization(std::shared_ptr<IOfflineFunctionalitiesRepository> store,
                                           IOfflineFunctionalitiesService& service, ShopSessionLookup mainController)
    : CloudSynchronization(std::move(store), service, std::move(mainController), Options{}) {}

// The store is shared but the service is held by reference, so the caller must keep the service
// alive until the run has finished.
CloudSynchronization::CloudSynchronization(std::shared_ptr<IOfflineFunctionalitiesRepository> store,
                                           IOfflineFunctionalitiesService& service, ShopSessionLookup mainController,
                                           Options options)
    : store_(std::move(store)), service_(service), mainController_(std::move(mainController)), options_(options) {}

// Ends early in three cases: no session or connection reports onNoInternet, while a zero count or
// an empty listing reports onDoNothing. Only past these do onStart and later onComplete run, so a
// caller that opens a dialog in onStart has none to close after an early end.
QCoro::Task<> CloudSynchronization::runSettingsEntry(int queuedCount, SettingsCallbacks callbacks) {
  IShopSession* main = mainController_ ? mainController_() : nullptr;
  if (!main || !main->hasInternetConnection()) {
    if (callbacks.onNoInternet) callbacks.onNoInternet();
    co_return;
  }
  auto progress = std::make_shared<SyncProgress>(queuedCount);
  if (queuedCount <= 0) {
    if (callbacks.onDoNothing) callbacks.onDoNothing();
    co_return;
  }
  OfflineListOptions listing;
  listing.descending = false;
  // Goes together with the `true` passed to sendBills below, which makes uploadPhoto look at the
  // listed bytes first.
  listing.imagesIncluded = true;
  listing.onlyUploadableTransactions = true;
  const auto listed = co_await store_->listTransaction(listing);
  std::vector<OfflineWeighingTransactionListItem> bills;
  if (listed) {
    // Flattens the per-day groups into one list, keeping the order of the days and of the bills
    // within each day.
    for (const auto& [day, ofDay] : *listed) bills.insert(bills.end(), ofDay.begin(), ofDay.end());
  }
  if (bills.empty()) {
    if (callbacks.onDoNothing) callbacks.onDoNothing();
    co_return;
  }
  if (callbacks.onStart) callbacks.onStart(progress);
  co_await sendBills(std::move(bills), true, progress);
  if (callbacks.onComplete) callbacks.onComplete();
}

// The bills are taken by value so that they live in this coroutine's frame; sendBill receives
// references to a bill and its header and stays valid across its suspensions only because this
// frame waits for it.
QCoro::Task<> CloudSynchronization::sendBills(std::vector<OfflineWeighingTransactionListItem> bills, bool photosListed,
                                              std::shared_ptr<SyncProgress> progress, BillHooks hooks) {
  // Read once for the whole run. A bill without an entry starts with a default state, which sends
  // it down the creation path.
  auto states = co_await store_->uploadStates();
  for (const OfflineWeighingTransactionListItem& bill : bills) {
    const qint64 id = bill.id();
    // Starts as Failed, so a bill whose sending throws cannot be counted as uploaded, even if the
    // exception carries an empty message.
    Outcome outcome = Outcome::Failed;
    QString failure;
    try {
      BillHeader header;
      // Branch, staff and rounding are looked up again for each bill, so a change during the run
      // applies from the next bill on. Without a session the branch stays -1 and the staff empty.
      IShopSession* main = mainController_ ? mainController_() : nullptr;
      if (main) {
        header.branchId = main->currentBranchId().value_or(-1);
        if (const auto user = main->deviceUser()) header.staff = user->deviceUser();
      }
      header.roundOff = isRoundedTotalEnabled();
      OfflineUploadState state;
      if (states) {
        if (auto it = states->find(id); it != states->end()) state = it->second;
      }
      outcome = co_await sendBill(bill, photosListed, state, header);
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    } catch (...) {
      failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty()) {
      logger().e(QStringLiteral("Synchronising queued bill %1 failed").arg(id), failure);
      progress->markFailure();
    } else if (outcome == Outcome::Accepted) {
      progress->addUploaded();
      if (hooks.accepted) hooks.accepted(id);
    } else {
      progress->markFailure();
      if (hooks.failed) hooks.failed(id);
    }
    // Counted whatever the outcome: five bills of which two fail end with 5 processed and 3
    // uploaded.
    progress->addProcessed();
  }
  // The pause comes before markDone, so the final counts stand for a moment (500 ms by default)
  // before observers see isDone.
  co_await sleepFor(options_.endPauseMs);
  progress->markDone();
  store_->saveLatestSyncDateTime();
}

// An empty result has two meanings that `held` tells apart: the bill may go without this photo, or
// it must wait. `held` is only ever set to true here, so a caller can pass one flag through all
// its lines and find out whether any photo held the bill.
QCoro::Task<std::optional<QString>> CloudSynchronization::uploadPhoto(std::optional<QByteArray> listed, qint64 lineId,
                                                                      bool weighingOut, bool photosListed,
                                                                      OfflineUploadState* state, bool* held,
                                                                      bool* refusalsChanged) {
  const QString photo = QString::number(lineId) + (weighingOut ? QStringLiteral(":out") : QStringLiteral(":in"));
  if (const auto it = state->photoRefusals.find(photo); it != state->photoRefusals.end() && it->second >= kPhotoAttempts) {
    co_return std::nullopt;  // refused in every run it had: the bill goes without it
  }
  std::optional<QByteArray> bytes = photosListed ? std::move(listed) : std::nullopt;
  // Listed bytes that are missing or empty are not yet proof that there is no photo; the store is
  // asked for this line before giving up.
  if (!bytes || bytes->isEmpty()) {
    if (weighingOut) {
      bytes = co_await store_->getWeighingOutImageFromTransaction(lineId);
    } else {
      bytes = co_await store_->getWeighingInImageFromTransaction(lineId);
    }
  }
  if (!bytes || bytes->isEmpty()) co_return std::nullopt;  // no photo was taken
  const QString fileName = photoFileName();
  auto uploading = service_.uploadImageForWeighingTransaction(*bytes, fileName);
  const Result<QString> upload = co_await uploading;
  if (upload) co_return upload.value();
  // Only a final refusal is counted. Other failures go straight to holding the bill, so a long
  // outage does not use up the attempts.
  if (isPhotoRefusedForGood(upload)) {
    // A new key starts at 0. With kPhotoAttempts at 3, the refusals in runs one and two hold the
    // bill; the third returns without setting `held`, so the bill goes out in that same run.
    const int runs = ++state->photoRefusals[photo];
    *refusalsChanged = true;
    if (runs >= kPhotoAttempts) {
      logger().w(QStringLiteral("[OFFLINE] the server refused photo %1 in %2 runs; its bill is sent without it")
                     .arg(photo)
                     .arg(runs));
      co_return std::nullopt;
    }
  }
  *held = true;
  co_return std::nullopt;
}

// sendBill calls this before every Failed return; the bill itself stays in the queue because
// removal is not reached.
QCoro::Task<> CloudSynchronization::markFailed(qint64 transactionId) {
  OfflineTransactionEdit edit;
  edit.transactionId = transactionId;
  edit.uploadingStatus = 1;
  edit.forceNullable = false;
  co_await store_->editTransaction(std::move(edit));
}

QCoro::Task<bool> CloudSynchronization::removeAccepted(qint64 transactionId) {
  bool removed = co_await store_->removeTransaction(transactionId);
  // Once more at once; after that the stored state makes the next run delete it without sending it.
  if (!removed) removed = co_await store_->removeTransaction(transactionId);
  if (removed) co_return true;
  logger().w(QStringLiteral("[OFFLINE] bill %1 is on the server but could not leave the queue; the next run removes it")
                 .arg(transactionId));
  co_return false;
}

// `state` is a private copy, so a change counts for later runs only once saveUploadState has
// written it. A state that already has a server bill id skips creation altogether.
QCoro::Task<CloudSynchronization::Outcome> CloudSynchronization::sendBill(const OfflineWeighingTransactionListItem& bill,
                                                                          bool photosListed, OfflineUploadState state,
                                                                          const BillHeader& header) {
  const qint64 id = bill.id();
  const bool inOut = bill.weightType() == kInOut;
  const auto& lines = bill.weighing();

  // Describes only the bill's last line, with its outgoing weight and photo. It calls back(), so
  // both uses below first make sure that the bill has lines.
  const auto completionMap = [&](qint64 serverLineId, const std::optional<QString>& outPhoto) {
    const auto& last = lines.back();
    Json map = Json::object();
    map["transactionItemId"] = serverLineId;
    map["deductName"] = last.deductName().toStdString();
    map["deductVolume"] = last.deductVolume();
    map["vantoMaterialId"] = last.vantoMaterialId();
    map["image"] = syncOrNull(outPhoto);
    map["price"] = last.price();
    map["weight"] = syncOrNull(last.weighingOut());
    if (options_.withQcStatus) map["qcStatus"] = syncOrNull(last.qcStatus());
    return std::make_shared<const Json>(std::move(map));
  };
  // Captures sendBill's locals by reference, so it must be awaited before sendBill returns. A
  // refusal is logged and reported as false; marking the bill is left to the caller.
  const auto complete = [&](qint64 serverBillId, qint64 serverLineId,
                            std::optional<QString> outPhoto) -> QCoro::Task<bool> {
    InOutWeighingCompletion completion;
    completion.carNumber = bill.carNumber();
    completion.customerDetail = bill.customerDetail();
    completion.customerId = bill.customerId();
    completion.transactionId = serverBillId;
    completion.transactionItemRequest = completionMap(serverLineId, outPhoto);
    completion.roundOff = header.roundOff;
    completion.staff = header.staff;
    auto sending = service_.updateInOutWeighingTransaction(std::move(completion));
    const Result<Done> done = co_await sending;
    if (!done) logger().w(QStringLiteral("[OFFLINE] an in/out bill was not completed: ") + done.message());
    co_return done.ok();
  };

  if (state.serverTransactionId) {
    // Created by an earlier run: send only what is missing.
    if (inOut && !state.serverCompleted && state.serverTransactionItemId && !lines.empty()) {
      bool photoFailed = false;
      bool refusalsChanged = false;
      const auto outPhoto = co_await uploadPhoto(lines.back().weighingOutImage(), lines.back().id(), true, photosListed,
                                                 &state, &photoFailed, &refusalsChanged);
      if (refusalsChanged) co_await store_->saveUploadState(id, state);
      bool completed = false;
      if (!photoFailed) completed = co_await complete(*state.serverTransactionId, *state.serverTransactionItemId, outPhoto);
      if (!completed) {
        co_await markFailed(id);
        co_return Outcome::Failed;
      }
      // Saved before the removal: if the deletion fails, the next run goes straight to it without
      // completing the bill again.
      state.serverCompleted = true;
      co_await store_->saveUploadState(id, state);
    }
    co_await removeAccepted(id);
    co_return Outcome::Accepted;
  }

  if (!state.uploadKey) {
    state.uploadKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Kept before the first attempt, so that every later attempt names the same bill.
    co_await store_->saveUploadState(id, state);
  }

  // a. Photos, line by line: in, then out.
  std::vector<std::optional<QString>> inPhotos, outPhotos;
  bool photoFailed = false;
  bool refusalsChanged = false;
  // Each line adds exactly one entry to both lists, empty or not, so index i below means the same
  // line in all three. A held photo does not stop the loop, so the remaining photos still get
  // their attempt in this run.
  for (const auto& line : lines) {
    inPhotos.push_back(co_await uploadPhoto(line.weighingInImage(), line.id(), false, photosListed, &state, &photoFailed,
                                            &refusalsChanged));
    outPhotos.push_back(co_await uploadPhoto(line.weighingOutImage(), line.id(), true, photosListed, &state, &photoFailed,
                                             &refusalsChanged));
  }
  // Must come before the early return below; otherwise the refusal count would be lost with each
  // held bill and could not reach its limit.
  if (refusalsChanged) co_await store_->saveUploadState(id, state);
  if (photoFailed) {
    co_await markFailed(id);
    co_return Outcome::Failed;
  }

  // b. Line maps.
  Json maps = Json::array();
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    Json map = Json::object();
    map["deductName"] = line.deductName().toStdString();
    map["deductVolume"] = line.deductVolume();
    map["vantoMaterialId"] = line.vantoMaterialId();
    map["image"] = syncOrNull(inPhotos[i]);
    map["imageIn"] = syncOrNull(inPhotos[i]);
    map["imageOut"] = syncOrNull(outPhotos[i]);
    map["price"] = line.price();
    map["weightIn"] = syncOrNull(line.weighingIn());
    map["weightOut"] = syncOrNull(line.weighingOut());
    map["inputType"] = line.inputType().toStdString();
    // Without the option the key is left out entirely, which differs from a null status.
    if (options_.withQcStatus) map["qcStatus"] = syncOrNull(line.qcStatus());
    maps.push_back(std::move(map));
  }

  // c, d. Header and creation.
  WeighingTransactionCreation creation;
  creation.branchId = header.branchId;
  creation.carNumber = bill.carNumber();
  creation.customerDetail = bill.customerDetail();
  creation.customerId = bill.customerId();
  creation.roundOff = header.roundOff;
  creation.staff = header.staff;
  // In/out bills leave this unset, since their completion follows as a request of its own.
  if (!inOut) creation.success = true;
  creation.type = bill.type();
  creation.weighingRequestsList = std::make_shared<const Json>(std::move(maps));
  creation.weightType = bill.weightType();
  creation.uploadKey = state.uploadKey;
  auto creating = service_.createWeighingTransaction(std::move(creation));
  const Result<Json> created = co_await creating;
  // No server id is stored on this path, so the next run creates the bill again under the same
  // upload key.
  if (!created) {
    logger().w(QStringLiteral("[OFFLINE] bill %1 was not created: ").arg(id) + created.message());
    co_await markFailed(id);
    co_return Outcome::Failed;
  }

  // f. The in/out completion, remembered so that a failed one is sent alone by the next run.
  state.serverTransactionId = integerAt(created.value(), "id");
  state.serverTransactionItemId = lastLineId(created.value());
  // The check for lines also covers outPhotos.back() below, as that list is as long as the bill's
  // lines.
  const bool needsCompletion = inOut && state.serverTransactionId && state.serverTransactionItemId && !lines.empty();
  // A bill with nothing to complete counts as completed at once, so a later run would only have to
  // delete it.
  state.serverCompleted = !needsCompletion;
  // Written before the completion is tried: if that fails, the next run finds the server ids and
  // does not create the bill a second time.
  co_await store_->saveUploadState(id, state);
  if (needsCompletion) {
    const bool completed = co_await complete(*state.serverTransactionId, *state.serverTransactionItemId, outPhotos.back());
    if (!completed) {
      co_await markFailed(id);
      co_return Outcome::Failed;
    }
    state.serverCompleted = true;
    co_await store_->saveUploadState(id, state);
  }

  // g. Out of the queue.
  co_await removeAccepted(id);
  // Accepted even when the local removal failed, because the server already has the bill.
  co_return Outcome::Accepted;
}

}  // namespace vantora
