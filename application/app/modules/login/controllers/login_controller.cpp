/*
 * Carries a sign-in from the form to the next screen. The form's entry points validate the fields
 * and launch an online or an offline attempt, and a successful one launches loginProcess, which
 * stores the session, checks consent and navigates. A deleted account first passes a confirmation
 * and a manager's PIN, then joins the same hand-over. Failed online attempts and wrong offline
 * passwords share one failure count, which is stored on the device and sets the length of a lock
 * counted down in seconds. The loading, hand-over and lock flags together decide which attempts
 * may start.
 */
#include "app/modules/login/controllers/login_controller.h"

#include "app/core/async.h"
#include "app/core/caught.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/retire_timer.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/login/services/i_login_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/services/device_identity.h"
#include "app/widget/message_util.h"
#include "service/localization_service.h"

#include "app/shared/repositories/key_value_container.h"

#include <QDesktopServices>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantora {

namespace {
const AppLocalizations& texts() { return LocalizationService::local(); }
}  // namespace

// Clears the busy state when an attempt ends, however it ends, unless the controller closed meanwhile.
struct LoginController::Busy {
  LoginController* owner;
  LifetimeGuard guard;
  Busy(LoginController* c) : owner(c), guard(c->lifetimeGuard()) { owner->setLoading(true); }
  ~Busy() {
    if (guard.alive()) owner->setLoading(false);
  }
};

LoginController::LoginController(ILoginService& loginService, IUserService& users, IDeviceUserRepository& deviceUsers,
                                 IDialogs& dialogs, NotificationService& notifications, INavigator& navigator,
                                 QObject* parent)
    : Controller(parent),
      loginService_(loginService),
      users_(users),
      deviceUsers_(deviceUsers),
      dialogs_(dialogs),
      notifications_(notifications),
      navigator_(navigator),
      userRepository_(std::make_shared<UserRepository>(users)) {}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to delete it.
LoginController::~LoginController() = default;

void LoginController::onInit() {
  // Runs before the stateChanged below because restoreLoginCooldown emits nothing itself.
  restoreLoginCooldown();
  hasOfflineCredentials_ = UserSessionRepository::instance().hasOfflineCredentials();
  emit stateChanged();
  appVersion_ = DeviceIdentity::applicationVersion();
  emit appVersionChanged();
  launch(initPlatformState());
}

// Only the timer goes: the stored lock record stays, so the next controller can resume the lock in
// onInit.
void LoginController::onClose() { retireTimer(cooldownTimer_); }

ControllerTask<> LoginController::initPlatformState() {
  QString serial;
  auto reading = caught(DeviceIdentity::getDeviceSerial());
  Caught<QString> read = co_await reading;
  try {
    serial = std::move(read).get();
  } catch (...) {
    // A failed read does not block sign-in: this text becomes deviceSerial_ and is what login()
    // then sends.
    serial = QStringLiteral("Failed to get Unique Identifier");
  }
  deviceSerial_ = serial;
  deviceName_ = DeviceIdentity::deviceName();
}

QString LoginController::contactUrl() const {
  // Read afresh on each call; a missing, non-string or empty setting falls through to the default
  // page.
  const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kContactUrlKey));
  if (stored && stored->is_string() && !stored->get<std::string>().empty())
    return QString::fromStdString(stored->get<std::string>());
  return QString::fromLatin1(kDefaultContactUrl);
}

void LoginController::openContact() const { QDesktopServices::openUrl(QUrl(contactUrl())); }

void LoginController::setUserName(const QString& text) {
  if (assign(userName_, text)) emit userNameChanged();
}

void LoginController::setPassword(const QString& text) {
  if (assign(password_, text)) emit passwordChanged();
}

void LoginController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit stateChanged();
}

// Both fields are checked in one pass, so both messages can show at once, and a message left from
// an earlier attempt is cleared first.
bool LoginController::validate() {
  userNameError_.clear();
  passwordError_.clear();
  if (userName_.isEmpty()) userNameError_ = texts().txtLoginUserNameRequired();
  if (password_.isEmpty()) passwordError_ = texts().txtValidationPasswordRequired();
  emit validationChanged();
  return !userName_.isEmpty() && !password_.isEmpty();
}

void LoginController::clearUserNameErrorMessage() {
  if (userNameError_.isEmpty()) return;
  userNameError_.clear();
  emit validationChanged();
}

void LoginController::unsetFirstTimeLogin() { isFirstTimeLogin_ = false; }

void LoginController::submit() {
  // Tested before validate(), so a press during a lock or a running attempt leaves the field
  // messages as they are.
  if (!canSubmitLogin()) return;
  if (validate()) launch(login());
}

void LoginController::submitOffline() {
  if (!canSubmitOfflineLogin()) return;
  if (validate()) launch(loginOffline());
}

void LoginController::passwordEdited(const QString& text) {
  setPassword(text);
  if (text.size() < kPasswordLength || !isFirstTimeLogin_) return;
  // Cleared before validation, so the automatic attempt is used up even when the user name is
  // still empty; after that only the buttons sign in.
  unsetFirstTimeLogin();
  if (validate()) launch(login());
}

void LoginController::userNameEdited(const QString& text) {
  setUserName(text);
  if (!text.isEmpty()) clearUserNameErrorMessage();
}

bool LoginController::isServerUnavailable(const std::optional<AuthResponse>& response) {
  if (!response) return true;
  if (response->status() == 0 && !response->message()) return true;
  // A 503 counts as unavailable, while a 401 is a real answer and returns false.
  return response->status() >= 500;
}

ControllerTask<> LoginController::login() {
  // Checked again here because passwordEdited launches this without testing the lock.
  if (!canSubmitLogin()) co_return;
  // Both values are copied before the first co_await, so edits to the form during the request
  // change neither what is sent nor what is saved afterwards. loginOffline normalises the same
  // way, so " somchai " becomes "SOMCHAI" on both paths and matches the saved name.
  const QString password = password_.trimmed();
  const QString userName = userName_.toUpper().trimmed();
  // Set before the first co_await, so a second press during the request finds canSubmitLogin()
  // false.
  Busy busy(this);
  const std::optional<QString> pushToken = notifications_.getFreshToken();

  std::optional<AuthResponse> response;
  // Every temporary of an awaited call is named: GCC 12 destroys some of them twice otherwise.
  auto call = loginService_.login(userName, password, deviceSerial_, deviceName_, appVersion_, pushToken);
  // An attempt can end in three ways: an answer, an empty optional at the time limit, or an
  // exception that get() rethrows. The last two both leave response empty and are handled as an
  // unavailable server.
  auto bounded = caught(withTimeout(std::move(call), kLoginTimeoutMs));
  Caught<std::optional<AuthResponse>> answered = co_await bounded;
  try {
    response = std::move(answered).get();
    if (!response) logger().w(QStringLiteral("LOGIN REQUEST FAILED: no answer within 5 s"));
  } catch (const std::exception& error) {
    logger().w(QStringLiteral("LOGIN REQUEST FAILED: ") + QString::fromUtf8(error.what()));
    response.reset();
  }

  if (response && response->status() == 200 && !response->isDelete) {
    resetLoginCooldown();
    const std::optional<QString> deviceUser = response->deviceUser;
    const QString token = response->token.value_or(QString());
    // Saved from the local copies and awaited before the hand-over is launched, since loginProcess
    // clears the form's fields.
    auto saving = UserSessionRepository::instance().saveOfflineCredentials(deviceUser, password, token, userName);
    co_await saving;
    // Launched rather than awaited, so this attempt ends here and Busy is released; handingOver_
    // then keeps both buttons off.
    launch(loginProcess(response->token, response->deviceUser));
    co_return;
  }
  if (response && response->status() == 200 && response->isDelete) {
    [[maybe_unused]] auto stored = UserSessionRepository::instance().set(response->token.value_or(QString()));
    // Also launched, so the screen is not busy while the question is open; the PIN step creates
    // its own Busy.
    launch(showAskDeleteUserAccount(response->token, response->deviceUser));
    co_return;
  }
  if (isServerUnavailable(response)) {
    // Passing false leaves offlineLock_ unset, so the offline button still works while the online
    // lock runs, just when the server cannot be reached.
    startLoginFailCooldown(false);
    const QString text = UserSessionRepository::instance().hasOfflineCredentials() ? texts().txtLoginServerNotResponding()
                                                                                     : texts().txtLoginConnectToSignIn();
    {
      auto showing = showError(text);
      co_await showing;
    }
    co_return;
  }
  startLoginFailCooldown(false);
  // A rejected attempt empties the password, whereas the unavailable-server branch above keeps it
  // for another try or for offline sign-in.
  setPassword(QString());
  // response is never empty here: isServerUnavailable returns true for an empty one, and that
  // branch has already returned.
  const QString message = response->message().value_or(QString());
  const QString text = message.isEmpty() ? texts().txtLoginCheckInternet() : message;
  {
    auto showing = showError(text);
    co_await showing;
  }
}

ControllerTask<> LoginController::loginOffline() {
  if (!canSubmitOfflineLogin()) co_return;
  const QString userName = userName_.toUpper().trimmed();
  const QString password = password_.trimmed();
  Busy busy(this);
  auto trying = tryOfflineLogin(userName, password);
  const OfflineLoginResult result = co_await trying;
  const QString wrong = texts().txtLoginWrongCredentials();
  const QString connect = texts().txtLoginConnectToSignIn();
  switch (result) {
    case OfflineLoginResult::success:
      // tryOfflineLogin has already launched the hand-over, so only the lock is left to clear.
      resetLoginCooldown();
      break;
    case OfflineLoginResult::wrongPassword:
      // Passing true makes this lock hold back the offline button as well as the online one.
      startLoginFailCooldown(true);
      {
        auto showing = showError(wrong);
        co_await showing;
      }
      break;
    // No password was tested in this case, so no failure is counted and no lock starts.
    case OfflineLoginResult::noCredentials:
      {
        auto showing = showError(connect);
        co_await showing;
      }
      break;
  }
}

// Tells missing credentials from a failed verification, because only the latter may lock. The
// strings are taken by value so that the coroutine owns them across its awaits.
ControllerTask<LoginController::OfflineLoginResult> LoginController::tryOfflineLogin(QString userName, QString password) {
  auto& session = UserSessionRepository::instance();
  if (!session.hasOfflineCredentials()) co_return OfflineLoginResult::noCredentials;
  auto verifying = session.verifyOfflineCredentials(password, userName);
  const auto signIn = co_await verifying;
  if (!signIn) co_return OfflineLoginResult::wrongPassword;
  // Awaited before the hand-over is launched, so the switch to offline mode has been made before
  // the next screen opens.
  co_await enableOfflineMode();
  launch(loginProcess(signIn->token, signIn->deviceUser));
  co_return OfflineLoginResult::success;
}

// The steps are awaited in turn: the stores must be ready before the repository is made current,
// and the mode is enabled last. Without a current repository it returns at once and the sign-in
// carries on.
QCoro::Task<> LoginController::enableOfflineMode() {
  const auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  if (!store) co_return;
  co_await store->waitUntilDataStoresReady();
  co_await store->setAsCurrentRepository();
  co_await store->setOfflineModeEnabledAndWait();
}

ControllerTask<> LoginController::loginProcess(std::optional<QString> token, std::optional<QString> deviceUser) {
  // A second press meanwhile is ignored: one sign-in opens one screen.
  if (handingOver_) co_return;
  handingOver_ = true;
  emit stateChanged();
  // Releases the hand-over flag on every way out, an exception included, and touches the
  // controller only if it is still alive.
  struct HandOver {
    LoginController* owner;
    LifetimeGuard guard;
    ~HandOver() {
      if (!guard.alive()) return;
      owner->handingOver_ = false;
      emit owner->stateChanged();
    }
  } handOver{this, lifetimeGuard()};
  setUserName(QString());
  setPassword(QString());
  [[maybe_unused]] auto stored = UserSessionRepository::instance().set(token.value_or(QString()));
  // Without a device user nothing is saved, and the hand-over continues.
  if (deviceUser) {
    const QString name = *deviceUser;
    auto saving = deviceUsers_.save(name);
    co_await saving;
  }
  const bool accepted = co_await checkPdpa();
  if (accepted) {
    navigator_.replaceAll(routes::kMain);
  } else {
    navigator_.push(routes::kPdpa);
  }
}

ControllerTask<bool> LoginController::checkPdpa() {
  // Starts as true, so a timeout or a caught exception leads to the main screen; only an explicit
  // answer of false opens the consent screen.
  bool accepted = true;
  try {
    // The repository is passed as a parameter, not captured, so the coroutine frame holds its own
    // shared_ptr. A look-up abandoned at the time limit can then finish after the controller is
    // gone.
    auto asking = [](std::shared_ptr<UserRepository> repository) -> QCoro::Task<bool> {
      auto reading = repository->isPdpaAccepted();
      co_return co_await reading;
    }(userRepository_);
    auto bounded = caught(withTimeout(std::move(asking), kPdpaCheckTimeoutMs));
    Caught<std::optional<bool>> answered = co_await bounded;
    const std::optional<bool> answer = std::move(answered).get();
    if (answer) accepted = *answer;
    else logger().w(QStringLiteral("PDPA CHECK FAILED: no answer within 5 s"));
  } catch (const std::exception& error) {
    logger().w(QStringLiteral("PDPA CHECK FAILED: ") + QString::fromUtf8(error.what()));
  }
  logger().d(QStringLiteral("-----PDPA--------: ") + (accepted ? QStringLiteral("true") : QStringLiteral("false")));
  co_return accepted;
}

ControllerTask<> LoginController::showAskDeleteUserAccount(std::optional<QString> token, std::optional<QString> deviceUser) {
  const QString question = texts().txtLoginAccountDeletedQuestion();
  auto asking = MessageUtil::question(dialogs_, question);
  const bool confirmed = co_await asking;
  // Declining ends the flow here, with no PIN request and no hand-over.
  if (!confirmed) co_return;
  auto pinEntry = showAskManagerPinDialog(std::move(token), std::move(deviceUser));
  co_await pinEntry;
}

ControllerTask<> LoginController::showAskManagerPinDialog(std::optional<QString> token, std::optional<QString> deviceUser) {
  const std::optional<bool> landscape = MessageUtil::isLandscapeImageEnabled();
  auto asking = MessageUtil::showAskManagerPinDialog(dialogs_, landscape);
  const std::optional<QString> pin = co_await asking;
  pin_.clear();
  // A dismissed dialog yields no PIN and ends the flow; the flag stops a second check from running
  // beside the first.
  if (!pin || isCheckingManagerPin_) co_return;
  isCheckingManagerPin_ = true;
  logger().d(QStringLiteral("Completed"));
  Busy busy(this);
  // Declared after busy and therefore destroyed first, so isCheckingManagerPin_ is already false
  // when Busy emits stateChanged.
  struct Checking {
    LoginController* owner;
    LifetimeGuard guard;
    ~Checking() {
      if (guard.alive()) owner->isCheckingManagerPin_ = false;
    }
  } checking{this, lifetimeGuard()};
  try {
    const QString entered = *pin;
    auto checking = users_.checkManagerPin(entered);
    const Result<ApiResponse> pinAnswer = co_await checking;
    // HttpStatus means the server did answer, with an error status; that case goes on to the next
    // test, where its message is shown.
    if (!pinAnswer && pinAnswer.status() != ResultStatus::HttpStatus) {
      // No answer: the flow ends quietly. The failure text is not logged: the request carried the PIN.
      logger().w(QStringLiteral("manager PIN check got no answer"));
      co_return;
    }
    if (!pinAnswer || pinAnswer.value().statusCode != 200) {
      const QString wrong = texts().txtManagerPinWrong();
      // The server's own message wins; the localized wrong-PIN text appears only when the answer
      // carries none.
      const QString text =
          pinAnswer ? pinAnswer.value().message().value_or(wrong) : pinAnswer.serverMessageOr(wrong);
      {
        auto showing = showError(text);
        co_await showing;
      }
      co_return;
    }
    // Reached only after the PIN check returned 200, so a refused PIN never triggers the restore.
    auto restoring = users_.restatesUserData();
    const Result<ApiResponse> restored = co_await restoring;
    if (!restored && restored.status() != ResultStatus::HttpStatus) {
      // No answer: the flow ends quietly. The failure text is not logged: the request carried the PIN.
      logger().w(QStringLiteral("account restore got no answer"));
      co_return;
    }
    if (!restored || restored.value().statusCode != 200) {
      const QString fallback = texts().txtLoginCheckInternet();
      const QString text =
          restored ? restored.value().message().value_or(fallback) : restored.serverMessageOr(fallback);
      {
        auto showing = showError(text);
        co_await showing;
      }
      co_return;
    }
  } catch (const std::exception&) {
    // No answer: the flow ends quietly. The failure text is not logged: the request carried the PIN.
    logger().w(QStringLiteral("account restore got no answer"));
    co_return;
  }
  // Both calls returned 200 by now; the hand-over uses the token and device user from the original
  // sign-in answer.
  launch(loginProcess(std::move(token), std::move(deviceUser)));
}

// Starts the next lock, its length picked by the failures before this one. With the count at 0 the
// lock is 3 s, at 1 it is 5 s, at 2 it is 10 s, and a count of 7 is clamped to index 3, giving 30
// s. A wrong offline password during an online lock replaces that lock, its kind and its remaining
// time.
void LoginController::startLoginFailCooldown(bool offline) {
  const int index = std::clamp(loginFailCount_, 0, 3);
  const int seconds = kLockSeconds[index];
  ++loginFailCount_;
  coolingDown_ = true;
  offlineLock_ = offline;
  cooldownRemaining_ = seconds;
  armTick();
  // Must follow the assignments above, because the record is built from those fields.
  storeLoginCooldown();
  emit stateChanged();
}

void LoginController::storeLoginCooldown() {
  Json record = Json::object();
  record["failCount"] = loginFailCount_;
  // Stores the end as a clock time, not a duration, so time spent with the application closed
  // counts too: a 10 s lock started at 1,000,000 ms ends at 1,010,000.
  record["lockedUntil"] = Clock::instance().msecsSinceEpoch() + qint64(cooldownRemaining_) * 1000;
  record["offline"] = offlineLock_;
  auto writing = KeyValueContainer::defaultContainer().write(QString::fromLatin1(kLoginLockKey), std::move(record));
}

// Resumes a stored lock. A record that is missing, is not an object or lacks an integer count or
// end time is ignored, leaving the controller unlocked with a count of 0.
void LoginController::restoreLoginCooldown() {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kLoginLockKey));
  if (!stored || !stored->is_object()) return;
  const Json& record = *stored;
  const auto count = record.find("failCount");
  const auto until = record.find("lockedUntil");
  if (count == record.end() || !count->is_number_integer() || until == record.end() || !until->is_number_integer())
    return;
  loginFailCount_ = std::clamp(count->get<int>(), 0, 1000);
  if (loginFailCount_ == 0) return;
  // What is left of the lock, never more than the lock that was started (a clock set back stretches nothing).
  const int started = kLockSeconds[std::clamp(loginFailCount_ - 1, 0, 3)];
  const qint64 leftMs = until->get<qint64>() - Clock::instance().msecsSinceEpoch();
  // An expired lock still leaves the count restored, so with 2 failures on record the next one
  // locks for 10 s.
  if (leftMs <= 0) return;
  // Rounds up to whole seconds so the lock does not end early: 4,200 ms left gives 5,199 / 1000 =
  // 5, then capped at the started length.
  cooldownRemaining_ = int(std::min<qint64>((leftMs + 999) / 1000, started));
  coolingDown_ = true;
  const auto offline = record.find("offline");
  offlineLock_ = offline != record.end() && offline->is_boolean() && offline->get<bool>();
  armTick();
}

void LoginController::resetLoginCooldown() {
  // Taken before the count is zeroed; a record is written only after a failure, so at 0 there is
  // none to remove.
  const bool recorded = loginFailCount_ > 0;
  if (recorded) auto removing = KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kLoginLockKey));
  loginFailCount_ = 0;
  retireTimer(cooldownTimer_);
  coolingDown_ = false;
  offlineLock_ = false;
  cooldownRemaining_ = 0;
  emit stateChanged();
}

// Retires the current timer before starting another, so a new lock or the next tick never leaves
// two countdowns running.
void LoginController::armTick() {
  retireTimer(cooldownTimer_);
  cooldownTimer_ = Clock::instance().startTimer(1000, [this] { tick(); }, this);
}

// Counts one second and re-arms itself until the lock ends: a 3 s lock goes to 2, 1, then 0 on the
// third tick. loginFailCount_ and the stored record stay, so the next failure still locks for
// longer; only a successful sign-in resets them.
void LoginController::tick() {
  const int next = cooldownRemaining_ - 1;
  if (next <= 0) {
    cooldownRemaining_ = 0;
    coolingDown_ = false;
    offlineLock_ = false;
    retireTimer(cooldownTimer_);
  } else {
    cooldownRemaining_ = next;
    armTick();
  }
  emit stateChanged();
}

// The message is taken by value so that it lives in the coroutine frame while the dialog is open.
ControllerTask<> LoginController::showError(QString message) {
  auto showing = MessageUtil::showErrorMessage(dialogs_, message);
  co_await showing;
}

}  // namespace vantora
