#pragma once
// The sign-in screen ("/login"): online sign-in with a 5 s bound, the growing lock after failures, the
// offline sign-in against the credentials of the last online one, the restore of a deleted account with a
// manager's PIN, and the hand-over to "/main" or, while privacy consent is pending, "/pdpa".
// A wrong offline password counts towards the same lock as a failed online attempt: the offline password
// guards a stored session token, so guessing it must be slowed down just as much.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/controller_task.h"
#include "app/modules/login/models/auth_response.h"
#include "app/modules/pdpa/services/user_repository.h"

namespace vantora {

class ClockTimer;
class IDeviceUserRepository;
class IDialogs;
class INavigator;
class ILoginService;
class IUserService;
class NotificationService;

class LoginController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  Q_PROPERTY(QString validateUserNameErrorMsg READ validateUserNameErrorMsg NOTIFY validationChanged)
  Q_PROPERTY(QString validatePasswordErrorMsg READ validatePasswordErrorMsg NOTIFY validationChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
  Q_PROPERTY(bool isLoginCoolingDown READ isLoginCoolingDown NOTIFY stateChanged)
  Q_PROPERTY(int cooldownRemaining READ cooldownRemaining NOTIFY stateChanged)
  Q_PROPERTY(bool canSubmitLogin READ canSubmitLogin NOTIFY stateChanged)
  Q_PROPERTY(bool canSubmitOfflineLogin READ canSubmitOfflineLogin NOTIFY stateChanged)
  Q_PROPERTY(bool showOfflineLogin READ showOfflineLogin NOTIFY stateChanged)
  Q_PROPERTY(bool hasOfflineCredentials READ hasOfflineCredentials NOTIFY stateChanged)
  Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
  Q_PROPERTY(QString contactUrl READ contactUrl CONSTANT)

 public:
  static constexpr qint64 kLoginTimeoutMs = 5000;
  static constexpr qint64 kPdpaCheckTimeoutMs = 5000;
  static constexpr int kPasswordLength = 6;
  // The default container's setting of the contact page, and the page used without it.
  static constexpr char kContactUrlKey[] = "contactSupportUrl";
  static constexpr char kDefaultContactUrl[] = "https://line.me/R/ti/p/@vantora";
  // Seconds of the lock after the 1st, 2nd, 3rd and every later failure.
  static constexpr int kLockSeconds[] = {3, 5, 10, 30};
  // The default container's record of the lock: the failures so far and when the lock ends, so that a
  // restart neither forgets the count nor ends a running lock.
  static constexpr char kLoginLockKey[] = "loginLock";

  enum class OfflineLoginResult { success, wrongPassword, noCredentials };

  LoginController(ILoginService& loginService, IUserService& users, IDeviceUserRepository& deviceUsers,
                  IDialogs& dialogs, NotificationService& notifications, INavigator& navigator,
                  QObject* parent = nullptr);
  ~LoginController() override;

  QString userName() const { return userName_; }
  void setUserName(const QString& text);
  QString password() const { return password_; }
  void setPassword(const QString& text);
  QString pin() const { return pin_; }
  QString validateUserNameErrorMsg() const { return userNameError_; }
  QString validatePasswordErrorMsg() const { return passwordError_; }
  bool isLoading() const { return isLoading_; }
  bool isLoginCoolingDown() const { return coolingDown_; }
  int cooldownRemaining() const { return cooldownRemaining_; }
  int loginFailCount() const { return loginFailCount_; }
  // Not while a sign-in runs, its hand-over to the next screen included.
  bool canSubmitLogin() const { return !isLoading_ && !handingOver_ && !coolingDown_; }
  // The offline button: not while a sign-in runs, nor while a lock that a wrong offline password started runs.
  bool canSubmitOfflineLogin() const { return !isLoading_ && !handingOver_ && !(coolingDown_ && offlineLock_); }
  bool showOfflineLogin() const { return !isLoading_ && hasOfflineCredentials_; }
  bool hasOfflineCredentials() const { return hasOfflineCredentials_; }
  bool isFirstTimeLogin() const { return isFirstTimeLogin_; }
  bool isCheckingManagerPin() const { return isCheckingManagerPin_; }
  QString appVersion() const { return appVersion_; }
  QString deviceSerial() const { return deviceSerial_; }
  QString deviceName() const { return deviceName_; }
  QString contactUrl() const;
  // The contact link: the page opens in an external application.
  Q_INVOKABLE void openContact() const;

  Q_INVOKABLE bool validate();
  Q_INVOKABLE void clearUserNameErrorMessage();
  Q_INVOKABLE void unsetFirstTimeLogin();
  // The sign-in button: validate, then sign in online.
  Q_INVOKABLE void submit();
  // The offline button: validate, then sign in offline.
  Q_INVOKABLE void submitOffline();
  // The password boxes changed: the first time all six are filled, the screen signs in by itself.
  Q_INVOKABLE void passwordEdited(const QString& text);
  // The user name field changed: an error under it goes as soon as it holds text.
  Q_INVOKABLE void userNameEdited(const QString& text);

  // Each completes when its sign-in attempt has ended (the hand-over runs on after it).
  ControllerTask<> login();
  ControllerTask<> loginOffline();
  ControllerTask<> loginProcess(std::optional<QString> token, std::optional<QString> deviceUser);
  ControllerTask<bool> checkPdpa();
  ControllerTask<> showAskDeleteUserAccount(std::optional<QString> token, std::optional<QString> deviceUser);
  ControllerTask<> showAskManagerPinDialog(std::optional<QString> token, std::optional<QString> deviceUser);
  ControllerTask<> initPlatformState();

  // No answer, status 0 without a message, or a server error (500 and above).
  static bool isServerUnavailable(const std::optional<AuthResponse>& response);

 signals:
  void userNameChanged();
  void passwordChanged();
  void validationChanged();
  void stateChanged();
  void appVersionChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  struct Busy;
  void setLoading(bool loading);
  void startLoginFailCooldown(bool offline);
  void resetLoginCooldown();
  void restoreLoginCooldown();
  void storeLoginCooldown();
  void tick();
  void armTick();
  ControllerTask<OfflineLoginResult> tryOfflineLogin(QString userName, QString password);
  QCoro::Task<> enableOfflineMode();
  ControllerTask<> showError(QString message);

  ILoginService& loginService_;
  IUserService& users_;
  IDeviceUserRepository& deviceUsers_;
  IDialogs& dialogs_;
  NotificationService& notifications_;
  INavigator& navigator_;
  // Shared with a consent look-up abandoned at its time limit, which may finish after this controller.
  std::shared_ptr<UserRepository> userRepository_;
  bool handingOver_ = false;

  QString userName_;
  QString password_;
  QString pin_;
  QString userNameError_;
  QString passwordError_;
  bool isLoading_ = false;
  int loginFailCount_ = 0;
  bool coolingDown_ = false;
  bool offlineLock_ = false;
  int cooldownRemaining_ = 0;
  std::unique_ptr<ClockTimer> cooldownTimer_;
  bool isFirstTimeLogin_ = true;
  QString deviceSerial_;
  QString deviceName_;
  bool isCheckingManagerPin_ = false;
  bool hasOfflineCredentials_ = false;
  QString appVersion_;
};

}  // namespace vantora
