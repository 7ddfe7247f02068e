/*
 * Carries the application from process preparation to the answers that pick the first page. run()
 * awaits its steps one after another, announces them through step() and gathers the answers in a
 * StartupResult, whose flags firstRoute() can turn into a route. prepare() comes first because
 * later steps read from the storage it sets up; its two clean-up jobs go to the background and are
 * not awaited. The session and consent checks are time-limited and catch standard exceptions, so a
 * silent server delays the start without stopping it.
 */
#include "startup_sequence.h"

#include <QGuiApplication>
#include <QLocale>
#include <QThreadPool>

#include <map>

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/widget/input_guards.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/modules/pdpa/services/user_repository.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/utils/temporary_pictures.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/force_update/i_force_update_service.h"
#include "app/shared/services/camera_migration_service.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/services/windows_updater/windows_app_updater_service.h"
#include "app/shared/utils/platform_support.h"
#include "error_hooks.h"
#include "initialize_bindings.h"
#include "service/localization_service.h"

namespace vantora {

namespace {

// The registered user service; until one is registered app-wide, one of the session's own.
IUserService& userService() {
  // The registry is asked on each call, so a service registered later takes over from the
  // fallback, which is built only when first needed.
  auto& deps = Dependencies::instance();
  if (deps.isRegistered<IUserService>()) return deps.require<IUserService>();
  static UserService fallback(SessionTokenSource::instance());
  return fallback;
}

}  // namespace

// Sign-in outranks consent: (false, true) gives "/login", and needsPdpa counts only once
// isLoggedIn is true.
QString firstRoute(bool isLoggedIn, bool needsPdpa) {
  if (!isLoggedIn) return QStringLiteral("/login");
  if (needsPdpa) return QStringLiteral("/pdpa");
  return QStringLiteral("/main");
}

StartupSequence::StartupSequence(Options options) : options_(std::move(options)) {}

void StartupSequence::step(const char* name) {
  const QString text = QString::fromLatin1(name);
  logger().d(QStringLiteral("start-up: ") + text);
  if (options_.trace) options_.trace(text);
}

QCoro::Task<> StartupSequence::prepare() {
  step("pointer-guard");
  installZeroOffsetPointerGuard();
  step("storage");
  // Storage goes before the code that reads saved values: the origin applied below, then the
  // language in run().
  PlatformSupportUtil::initializeStorageDirectory();
  (void)databasesFolder();
  KeyValueContainer::defaultContainer();
  // The stored origin, before the sign-in screen's first connectivity check.
  ApiBaseUrlSetting::applyTo(ApiClient::instance());
  step("media");  // the media player's library is loaded by the camera screens on first use
  {
    // Picture copies a crash or a killed run left in the temporary folder (ID-card photos among them).
    std::function<void()> sweep = [] { TemporaryPictures::sweep(); };
    // The hook and the thread pool are alternatives, so the job is moved into just one of them,
    // and nothing here waits for it to end.
    if (options_.background) options_.background(std::move(sweep));
    else QThreadPool::globalInstance()->start(std::move(sweep));
  }
  step("escape-back");
  EscapeBackUtil::install();
  step("installer-cleanup");
  {
    // Runs beside the later steps, off the UI thread: a large or locked installer must not hold the start.
    static WindowsAppUpdaterService updater;
    // The updater is static, so the lambda needs no capture and the object still exists if the job
    // runs after prepare() has returned.
    std::function<void()> cleanup = [] { updater.deleteDownloadedInstallers(); };
    if (options_.background) options_.background(std::move(cleanup));
    else QThreadPool::globalInstance()->start(std::move(cleanup));
  }
  // Nothing above is awaited; this statement makes the function a coroutine, so an exception from
  // a step reaches run() through the task.
  co_return;
}

QCoro::Task<StartupResult> StartupSequence::run() {
  StartupResult result;
  if (options_.prepareProcess) co_await prepare();
  step("language");
  result.languageCode = LocalizationService::currentLanguageCode();
  if (options_.prepareProcess) {
    // The default QLocale is set to Thai whatever language was just read; it does not follow
    // result.languageCode.
    QLocale::setDefault(QLocale(QStringLiteral("th")));
    step("services");
    initializeBindings(Dependencies::instance());
  }
  step("inbox");
  // With prepareProcess off, run() binds no services itself, so the inbox may be absent and is
  // then skipped.
  if (auto* inbox = Dependencies::instance().find<NotificationService>()) co_await inbox->init();
  step("error-hooks");
  if (options_.prepareProcess) installErrorHooks(options_.engine);
  step("camera-migration");
  // C++ does not allow co_await inside a catch handler, so the handler only keeps the text and the
  // recording is awaited after it.
  QString migrationError;
  try {
    auto migrating = CameraMigrationService::migrate();
    co_await migrating;
  } catch (const std::exception& e) {
    migrationError = QStringLiteral("camera migration: ") + QString::fromUtf8(e.what());
  }
  if (!migrationError.isEmpty()) {
    // Settings of an earlier version that cannot be read must not stop the start.
    logger().e(migrationError);
    auto recording = CrashReportService::recordError(migrationError);
    co_await recording;
  }

  step("stores");
  // A store with no current repository is skipped. These waits run in turn and get no time limit
  // here, unlike the session and consent checks.
  if (auto offline = OfflineFunctionalitiesRepository::getCurrentRepository()) co_await offline->waitUntilDataStoresReady();
  if (auto settings = SettingsRepository::getCurrentRepository()) co_await settings->waitUntilDataStoresReady();
  if (auto payment = PaymentRepository::getCurrentRepository()) co_await payment->waitUntilReady();

  step("session");
  result.isLoggedIn = co_await checkSession();
  step("pdpa");
  // checkPdpa() tells whether consent was given, hence the negation. It is asked even after a
  // refused session, when firstRoute() ignores the answer.
  result.needsPdpa = !(co_await checkPdpa());
  step("version");
  // A service given in the options wins over the registered one; with neither, updateResponse
  // stays empty.
  IForceUpdateService* forceUpdate =
      options_.forceUpdate ? options_.forceUpdate : Dependencies::instance().find<IForceUpdateService>();
  if (forceUpdate) result.updateResponse = co_await forceUpdate->check();
  step("root-view");
  co_return result;
}

QCoro::Task<bool> StartupSequence::checkSession() {
  auto& session = UserSessionRepository::instance();
  // A stale login date settles the answer before the server is asked.
  if (session.isLoginDateStale()) {
    logger().i(QStringLiteral("LOGIN DATE STALE → force LOGIN"));
    co_return false;
  }
  IUserService* users = options_.users ? options_.users : &userService();
  // Starts false and only status 200 makes it true: a 401, a 500, a timeout or a standard
  // exception all count as not signed in.
  bool valid = false;
  try {
    auto call = users->checkSession();
    auto bounded = withTimeout(std::move(call), kSessionCheckMs);
    const std::optional<ApiResponse> answer = co_await bounded;
    if (!answer) {
      logger().w(QStringLiteral("SESSION CHECK FAILED: no answer within 5 s"));
    } else {
      valid = answer->statusCode == 200;
    }
  } catch (const std::exception& error) {
    logger().w(QStringLiteral("SESSION CHECK FAILED: ") + QString::fromUtf8(error.what()));
  }
  if (!valid) {
    // The task is not awaited, so the answer does not wait for the clearing to complete.
    [[maybe_unused]] auto unsetting = session.unset();
  }
  co_return valid;
}

QCoro::Task<bool> StartupSequence::checkPdpa() {
  IUserService* users = options_.users ? options_.users : &userService();
  // Kept for the process: a check abandoned at its time limit finishes on it harmlessly.
  static std::map<IUserService*, std::unique_ptr<UserRepository>> repositories;
  // The look-up inserts a null entry for a service seen for the first time and the next line fills
  // it; later checks on that service reuse it.
  auto& repository = repositories[users];
  if (!repository) repository = std::make_unique<UserRepository>(*users);
  // Starts true, the reverse of checkSession(): after a timeout or a standard exception consent
  // counts as given, so needsPdpa becomes false and a signed-in user gets "/main".
  bool accepted = true;
  try {
    auto call = repository->isPdpaAccepted();
    auto bounded = withTimeout(std::move(call), kPdpaCheckMs);
    const std::optional<bool> answer = co_await bounded;
    if (!answer) {
      logger().w(QStringLiteral("PDPA CHECK FAILED: no answer within 5 s"));
    } else {
      accepted = *answer;
    }
  } catch (const std::exception& error) {
    logger().w(QStringLiteral("PDPA CHECK FAILED: ") + QString::fromUtf8(error.what()));
  }
  logger().d(QStringLiteral("-----PDPA--------: ") + (accepted ? QStringLiteral("true") : QStringLiteral("false")));
  co_return accepted;
}

}  // namespace vantora
