/*
 * Runs the offline-mode screen: it mirrors the account's offline store into the screen's
 * properties, switches the mode and starts cloud synchronisations. onInit finds the store and
 * listens to it, and onRepositoryUpdated copies its state on each change. Switching on asks the
 * home controller for data that the snapshot writers put in the store; switching off goes through
 * a synchronisation whose callbacks clear the flag. busy_ keeps a toggle and a synchronisation
 * from overlapping. When the mode went from on to off, the home controller is told that a full
 * refetch is due.
 */
#include "app/modules/offline_mode_settings/controllers/offline_mode_settings_controller.h"

#include "app/core/async.h"
#include "app/core/caught.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/log/logger.h"
#include "app/modules/offline_mode_settings/models/offline_mode_settings_texts.h"
#include "app/modules/user/models/branch_data_response.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A missing answer, JSON null, {} and [] count as empty, so the snapshot writers leave the stored
// data alone for them. Scalars count as content, even 0 or false.
bool hasContent(const std::optional<Json>& value) {
  return value && !value->is_null() && !((value->is_object() || value->is_array()) && value->empty());
}

// The shop's branch in the home controller's branch answer: a list of branches (the one with the
// branch id, else the first) or one branch.
std::optional<Branch> shopBranch(const Json& answer, std::optional<qint64> branchId) {
  if (answer.is_object()) return Branch::fromJson(answer);
  // A scalar answer holds no branch; the caller then stores nothing.
  if (!answer.is_array()) return std::nullopt;
  BranchDataResponse response;
  QList<Branch> branches;
  for (const Json& element : answer) {
    // Elements that are not objects are skipped, so one stray null in the list does not spoil the
    // rest.
    if (element.is_object()) branches.append(Branch::fromJson(element));
  }
  response.branches = std::move(branches);
  return response.findBranch(branchId);
}

// A task that stands for a dialog's answer (true only for the confirm button).
QCoro::Task<bool> askConfirmation(IDialogs& dialogs, QVariantMap arguments) {
  // Closing the dialog by a tap outside or by the back key gives another reason than Ok, and so
  // counts as a refusal.
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("Message"), arguments);
  co_return outcome.reason == DismissReason::Ok && outcome.answer.toBool();
}

}  // namespace

OfflineModeSettingsController::OfflineModeSettingsController(IDialogs& dialogs, IUserService& users,
                                                             std::shared_ptr<IOfflineFunctionalitiesService> service,
                                                             ShopSessionLookup mainController, StoreResolver store,
                                                             QObject* parent)
    : Controller(parent),
      dialogs_(dialogs),
      users_(users),
      service_(std::move(service)),
      mainController_(std::move(mainController)),
      resolveStore_(std::move(store)) {
  // A missing lookup becomes one that returns null, so the code below can call it without first
  // testing for an empty function.
  if (!mainController_) mainController_ = [] { return static_cast<IShopSession*>(nullptr); };
  if (!resolveStore_) {
    // The default resolver takes the current repository if there is one, else the one keyed by the
    // signed-in account's id. With no session or no account it gives null, and the screen then
    // works without a store. It holds its own copy of the lookup, which is why the empty lookup is
    // replaced first.
    resolveStore_ = [lookup = mainController_]() -> std::shared_ptr<OfflineFunctionalitiesRepository> {
      if (auto current = OfflineFunctionalitiesRepository::getCurrentRepository()) return current;
      IShopSession* main = lookup();
      if (!main || !main->accountId()) return nullptr;
      return OfflineFunctionalitiesRepository::instance(QString::number(*main->accountId()));
    };
  }
}

OfflineModeSettingsController::~OfflineModeSettingsController() {
  // Covers a controller destroyed without onClose. After onClose the id is 0, so the listener is
  // not removed twice. The listener captures `this` and must not outlast it.
  if (repo_ && listenerId_) repo_->removeListener(listenerId_);
}

void OfflineModeSettingsController::onInit() {
  repo_ = resolveStore_();
  if (!repo_) {
    logger().w(QStringLiteral("offline mode settings: no offline store (no signed-in account)"));
    return;
  }
  // The state on opening is the baseline for markRefetchIfSwitchedOff, so it has to be read before
  // the user can toggle anything.
  initialOfflineModeEnabled_ = repo_->isEnabled();
  if (IShopSession* main = mainController_()) {
    if (assign(isLandscapeImageEnabled_, main->isLandscapeImageEnabled())) emit isLandscapeImageEnabledChanged();
  }
  // The screen is filled at once from what the store has, then on each change, and once more when
  // the data stores are ready or have failed to get ready.
  onRepositoryUpdated();
  listenerId_ = repo_->addListener([this] { onRepositoryUpdated(); });
  launch(fireAndCatchReady(repo_), [this] { onRepositoryUpdated(); });
}

void OfflineModeSettingsController::onClose() {
  if (repo_ && listenerId_) {
    repo_->removeListener(listenerId_);
    listenerId_ = 0;
  }
  // The mark comes before the check. Without a frame hook the check runs immediately, and in the
  // other order it would ask the home controller before the refetch was marked.
  markRefetchIfSwitchedOff();
  checkRefetchOnTheNextFrame();
}

// The store is taken by value, so the coroutine's frame keeps it alive while it waits, whatever
// happens to the controller's own reference.
QCoro::Task<> OfflineModeSettingsController::fireAndCatchReady(std::shared_ptr<OfflineFunctionalitiesRepository> store) {
  try {
    co_await store->waitUntilDataStoresReady();
  } catch (const std::exception& error) {
    // Readiness that failed still refreshes the screen from what there is.
    logger().w(QStringLiteral("offline mode settings: the offline stores did not get ready: ") + QString::fromUtf8(error.what()));
  }
}

void OfflineModeSettingsController::onRepositoryUpdated() {
  if (!repo_) return;
  // Each property signals only when assign reports a change, so an update that touches one value
  // does not refresh the others.
  if (assign(isOfflineModeEnabled_, repo_->isEnabled())) emit isOfflineModeEnabledChanged();
  if (assign(latestSyncDateTime_, repo_->getLatestSyncDateTime())) emit latestSyncDateTimeChanged();
  if (assign(currentWeighingTransactionCount_, repo_->transactionCount())) emit currentWeighingTransactionCountChanged();
  // The cast makes this a floating-point division, so a database smaller than one megabyte does
  // not show as 0.
  const double megabytes = static_cast<double>(repo_->databaseFileSize()) / kBytesPerMegabyte;
  if (assign(databaseSizeInMegabytes_, megabytes)) emit databaseSizeInMegabytesChanged();
}

void OfflineModeSettingsController::markRefetchIfSwitchedOff() {
  IShopSession* main = mainController_();
  // Only a change from on to off counts. Opened on and now off marks a refetch; opened off,
  // switched on and then off again marks nothing, as the baseline was off.
  if (main && repo_ && initialOfflineModeEnabled_ && !repo_->isEnabled()) main->markFetchingAllDataRequired();
}

void OfflineModeSettingsController::checkRefetchOnTheNextFrame() {
  // Whoever opened the screen (the settings menu, the home badge, an offline prompt), the home controller
  // is asked here. It is looked up again then, as it may be gone by that frame.
  auto check = [lookup = mainController_] {
    // The lambda uses its own copy of the lookup and nothing of this controller, so it can run
    // after the controller has been deleted.
    IShopSession* main = lookup ? lookup() : nullptr;
    if (!main) return;
    vantora::launch(main->doFetchingAllDataIfRequired(), "OfflineModeSettingsController");
  };
  if (afterNextFrame_) {
    afterNextFrame_(std::move(check));
  } else {
    // Without a hook the check is made directly, inside the caller.
    check();
  }
}

QString OfflineModeSettingsController::latestSyncText() const { return offlineLatestSyncText(latestSyncDateTime_); }

int OfflineModeSettingsController::transactionLimit() const {
  return OfflineFunctionalitiesRepository::maximumQueuedTransactions;
}

QString OfflineModeSettingsController::transactionCountText() const {
  return QStringLiteral("%1/%2").arg(currentWeighingTransactionCount_).arg(transactionLimit());
}

QString OfflineModeSettingsController::databaseSizeText() const { return offlineDatabaseSizeText(databaseSizeInMegabytes_); }

OfflineModeSettingsController::ToggleCallbacks OfflineModeSettingsController::screenCallbacks() {
  ToggleCallbacks callbacks;
  callbacks.onDone = [] {};  // the end of a run needs nothing more here
  callbacks.onStart = [this](std::shared_ptr<SyncProgress> progress) { showSyncProgress(std::move(progress)); };
  callbacks.confirm = [this](bool presentFlag) { return confirmToggle(presentFlag); };
  callbacks.onNoInternet = [this] { showNoInternet(); };
  return callbacks;
}

void OfflineModeSettingsController::onOfflineModeEnabledSwitchPressed() {
  // Presses during a run are dropped, not queued.
  if (busy_ || isClosed()) return;
  launch(toggleOfflineMode(screenCallbacks()));
}

void OfflineModeSettingsController::onCloudSynchronizingButtonPressed() {
  if (busy_ || isClosed() || !canSynchronize()) return;
  const ToggleCallbacks screen = screenCallbacks();
  CloudSynchronization::SettingsCallbacks callbacks;
  callbacks.onComplete = screen.onDone;
  callbacks.onStart = screen.onStart;
  callbacks.onNoInternet = screen.onNoInternet;
  launch(doCloudSynchronization(std::move(callbacks)));
}

ControllerTask<> OfflineModeSettingsController::doCloudSynchronization(CloudSynchronization::SettingsCallbacks callbacks) {
  // The test and the setting of busy_ have no suspension between them, so two calls cannot both
  // get past this point.
  if (!repo_ || busy_) co_return;
  busy_ = true;
  // The run keeps its store and service, also when the screen closes meanwhile.
  auto store = repo_;
  auto service = service_;
  CloudSynchronization synchronization(store, *service, mainController_);
  try {
    co_await synchronization.runSettingsEntry(currentWeighingTransactionCount_, std::move(callbacks));
  } catch (...) {
    // Released before the exception travels on; otherwise both the switch and the synchronise
    // button would stay dead after one failed run.
    busy_ = false;
    throw;
  }
  busy_ = false;
}

ControllerTask<> OfflineModeSettingsController::toggleOfflineMode(ToggleCallbacks callbacks) {
  if (!repo_ || busy_) co_return;
  // A reference of the coroutine's own, since the dialog, the session check and the
  // synchronisation all suspend it and the screen may close meanwhile.
  auto store = repo_;
  busy_ = true;
  // Clears busy_ on each way out: refusal, expired session, exception or normal end. The guard is
  // tested because the coroutine's frame may be torn down after the controller.
  struct Release {
    OfflineModeSettingsController* self;
    LifetimeGuard guard;
    ~Release() {
      if (guard) self->busy_ = false;
    }
  } release{this, lifetimeGuard()};

  // Also when the user then cancels.
  vantora::launch(store->setAsCurrentRepository(), "OfflineModeSettingsController (setAsCurrentRepository)");

  // Read once before the dialog. The rest follows the state the user was asked about, even if the
  // store changes while the dialog is open.
  const bool wasOn = store->isEnabled();
  bool confirmed = false;
  // With no confirm callback the answer stays false, and the toggle ends here.
  if (callbacks.confirm) confirmed = co_await callbacks.confirm(wasOn);
  if (!confirmed) co_return;

  // Any answer but 401, a time-out or a failure counts as a valid session.
  std::optional<ApiResponse> session;
  // The outcome of the call, a time-out included, is held as a value and rethrown by get() inside
  // the try below. A failure there leaves `session` empty, which lets the toggle go on, so a
  // device without a connection can still switch.
  auto checking = caught(withTimeout(users_.checkSession(), kSessionCheckTimeoutMs));
  Caught<std::optional<ApiResponse>> checked = co_await checking;
  try {
    session = std::move(checked).get();
  } catch (...) {
    // A failed call or an unreadable answer; any other exception is a fault of ours and passes on.
    const ServiceFault fault = serviceFaultOf(std::current_exception());
    logger().w(QStringLiteral("offline mode settings: session check failed, going on: ") + fault.message);
  }
  // A 401 ends the toggle with the mode unchanged and asks the user to sign in again.
  if (session && session->statusCode == 401) {
    vantora::launch(MessageUtil::showSessionExpireNeedLoginDialog(dialogs_), "OfflineModeSettingsController");
    co_return;
  }

  IShopSession* main = mainController_();
  if (!wasOn) {
    // Nothing here waits for the fetched data: each writer stores its answer when it comes, and
    // the flag is set regardless. Without a home controller the mode still goes on, but with no
    // fetch and no listener.
    if (main) main->doFetchingAllDataForOfflineFunctionalities(snapshotWriters(store, *main));
    vantora::launch(store->setOfflineModeEnabled(true), "OfflineModeSettingsController (setOfflineModeEnabled)");
    if (main) main->prepareOfflineModeListener(store);
    co_return;
  }

  CloudSynchronization::SettingsCallbacks run;
  // The flag is cleared only from the callbacks for a completed run and for a run with nothing to
  // do. The no-internet callback leaves it alone, so queued transactions are not left behind by a
  // switch-off. These lambdas hold the store, not the controller.
  run.onComplete = [store, done = callbacks.onDone] {
    vantora::launch(store->setOfflineModeEnabled(false), "OfflineModeSettingsController (setOfflineModeEnabled)");
    if (done) done();
  };
  run.onStart = callbacks.onStart;
  run.onNoInternet = callbacks.onNoInternet;
  run.onDoNothing = [store] { vantora::launch(store->setOfflineModeEnabled(false), "OfflineModeSettingsController (setOfflineModeEnabled)"); };
  // The synchronisation gets the service by reference, so this local copy has to keep it alive
  // until the run ends.
  auto service = service_;
  CloudSynchronization synchronization(store, *service, mainController_);
  co_await synchronization.runSettingsEntry(currentWeighingTransactionCount_, std::move(run));
  // This marks a refetch only if the store already reads as off. onClose makes the same two calls,
  // so a switch-off that shows a little later is picked up when the screen is left.
  markRefetchIfSwitchedOff();
  checkRefetchOnTheNextFrame();
}

OfflineDataCallbacks OfflineModeSettingsController::snapshotWriters(std::shared_ptr<OfflineFunctionalitiesRepository> store,
                                                                    IShopSession& main) const {
  OfflineDataCallbacks writers;
  // Branch id and bill name are read now and captured by value, because the answers may arrive
  // when `main` can no longer be relied on. A missing or empty bill name becomes "-".
  const std::optional<qint64> branchId = main.currentBranchId();
  const std::optional<Branch> current = main.currentBranch();
  const QString billName = current && current->billName && !current->billName->isEmpty() ? *current->billName
                                                                                         : QStringLiteral("-");
  // Each writer shares ownership of the store, so an answer that arrives after the screen has
  // closed is still saved.
  writers.billSettings = [store](std::optional<Json> answer) {
    if (hasContent(answer)) vantora::launch(store->setBillData(std::move(*answer)), "OfflineModeSettingsController (setBillData)");
  };
  writers.branch = [store, branchId, billName](std::optional<Json> answer) {
    if (!hasContent(answer)) return;
    std::optional<Branch> branch;
    try {
      branch = shopBranch(*answer, branchId);
    } catch (const std::exception& error) {
      // An unreadable branch answer is logged and dropped; the branch already stored stays as it
      // is.
      logger().e(QStringLiteral("offline mode settings: the branch answer cannot be read"), QString::fromUtf8(error.what()));
      return;
    }
    if (!branch) return;
    // The bill name comes from the session's branch as it was when the writers were made, not from
    // this answer.
    vantora::launch(store->setBranchData(branch->toJson(), billName), "OfflineModeSettingsController (setBranchData)");
    // An answer without a logo makes no call, so an image stored earlier is not replaced.
    if (branch->logo && !branch->logo->isEmpty()) vantora::launch(store->setBillLogoImage(QUrl(*branch->logo)), "OfflineModeSettingsController (setBillLogoImage)");
  };
  writers.bookmarkedMaterials = [store](std::optional<Json> answer) {
    if (hasContent(answer)) vantora::launch(store->setBookmarkedMaterial(std::move(*answer)), "OfflineModeSettingsController (setBookmarkedMaterial)");
  };
  writers.cars = [store](std::optional<Json> answer) {
    if (hasContent(answer)) vantora::launch(store->setCarData(std::move(*answer)), "OfflineModeSettingsController (setCarData)");
  };
  writers.deductions = [store](std::optional<Json> answer) {
    if (hasContent(answer)) vantora::launch(store->setWeightDeductionData(std::move(*answer)), "OfflineModeSettingsController (setWeightDeductionData)");
  };
  writers.userData = [store](std::optional<Json> answer) {
    if (hasContent(answer)) vantora::launch(store->setUserData(std::move(*answer)), "OfflineModeSettingsController (setUserData)");
  };
  writers.customers = [store](std::optional<Json> answer) {
    if (hasContent(answer)) vantora::launch(store->setCustomerData(std::move(*answer)), "OfflineModeSettingsController (setCustomerData)");
  };
  writers.basicData = [store](std::optional<Json> answer) {
    if (hasContent(answer)) vantora::launch(store->setKivraUserBasicData(std::move(*answer)), "OfflineModeSettingsController (setKivraUserBasicData)");
  };
  writers.paymentMethods = [store](std::optional<Json> all, std::optional<Json> mine) {
    // The two lists are judged separately: if one is empty, the other is still stored.
    if (hasContent(all)) vantora::launch(store->setAllPaymentMethods(std::move(*all)), "OfflineModeSettingsController (setAllPaymentMethods)");
    if (hasContent(mine)) vantora::launch(store->setKivraUserPaymentMethods(std::move(*mine)), "OfflineModeSettingsController (setKivraUserPaymentMethods)");
  };
  return writers;
}

QCoro::Task<bool> OfflineModeSettingsController::confirmToggle(bool presentFlag) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments;
  // The flag is the state before the switch: true means the mode is on, so the switch-off texts
  // are shown.
  arguments[QStringLiteral("title")] = presentFlag ? l.txtOfflineSwitchOffTitle() : l.txtOfflineSwitchOnTitle();
  arguments[QStringLiteral("message")] = presentFlag ? l.txtOfflineSwitchOffMessage() : l.txtOfflineSwitchOnMessage();
  arguments[QStringLiteral("okText")] = presentFlag ? l.txtOfflineSwitchOffConfirm() : l.txtOfflineSwitchOnConfirm();
  arguments[QStringLiteral("cancelText")] = l.txtOfflineSwitchCancel();
  arguments[QStringLiteral("centred")] = true;
  arguments[QStringLiteral("dismissOnOutside")] = true;
  arguments[QStringLiteral("dismissOnBack")] = true;
  arguments[QStringLiteral("landscape")] = isLandscapeImageEnabled_;
  return askConfirmation(dialogs_, std::move(arguments));
}

void OfflineModeSettingsController::showSyncProgress(std::shared_ptr<SyncProgress> progress) {
  if (!progress) return;
  QVariantMap arguments;
  // The dialog receives a bare QObject pointer that owns nothing, so the progress object needs the
  // shared pointer held by the task below.
  arguments[QStringLiteral("progress")] = QVariant::fromValue(static_cast<QObject*>(progress.get()));
  arguments[QStringLiteral("landscape")] = isLandscapeImageEnabled_;
  // The dialog's task keeps the progress alive for as long as the dialog is open.
  auto showing = [](IDialogs* dialogs, QVariantMap args, std::shared_ptr<SyncProgress> keep) -> QCoro::Task<> {
    co_await dialogs->open(QStringLiteral("CloudSyncProgress"), args);
    Q_UNUSED(keep);
  }(&dialogs_, std::move(arguments), std::move(progress));
  // The dialog runs as a task of its own, so the synchronisation that reported its start does not
  // wait for it to close.
  vantora::launch(std::move(showing), "OfflineModeSettingsController");
}

void OfflineModeSettingsController::showNoInternet() {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments;
  arguments[QStringLiteral("icon")] = QStringLiteral("wifiOff");
  arguments[QStringLiteral("title")] = l.txtOfflineSyncFailedTitle();
  arguments[QStringLiteral("message")] = l.txtOfflineSyncFailedMessage();
  arguments[QStringLiteral("centred")] = true;
  arguments[QStringLiteral("okText")] = QString();
  arguments[QStringLiteral("showClose")] = true;
  arguments[QStringLiteral("dismissOnOutside")] = true;
  arguments[QStringLiteral("dismissOnBack")] = true;
  arguments[QStringLiteral("landscape")] = isLandscapeImageEnabled_;
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine's frame. Captures would live in the temporary lambda, which is gone after
  // this statement while the dialog is still open.
  auto showing = [](IDialogs* dialogs, QVariantMap args) -> QCoro::Task<> {
    co_await dialogs->open(QStringLiteral("Message"), args);
  }(&dialogs_, std::move(arguments));
  vantora::launch(std::move(showing), "OfflineModeSettingsController");
}

}  // namespace vantora
