#pragma once
// The signed-in session of this computer, kept in the default key-value container: the session token, and
// the credentials of the last online sign-in that allow an offline sign-in later. The token, the offline
// token and the password hash are stored protected for this user account; they never reach a log.
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class KeyValueContainer;

class UserSessionRepository {
 public:
  static constexpr char kAuthToken[] = "authToken";
  static constexpr char kLegacyAuth[] = "auth";
  static constexpr char kOfflineUsername[] = "offline_login_username";
  static constexpr char kOfflinePasswordHash[] = "offline_login_password_hash";
  static constexpr char kOfflineToken[] = "offline_login_token";
  static constexpr char kOfflineDate[] = "offline_login_date";
  static constexpr char kOfflineDeviceUser[] = "offline_login_device_user";

  // What a matching offline sign-in gets back.
  struct OfflineSignIn {
    std::optional<QString> deviceUser;
    QString token;
  };

  // The one instance for the default container, kept with it; the first call migrates the legacy token
  // key. A container opened anew (a new run) gets a new one.
  static UserSessionRepository& instance();

  UserSessionRepository(const UserSessionRepository&) = delete;
  UserSessionRepository& operator=(const UserSessionRepository&) = delete;

  // The session token, none when absent or not readable on this account.
  std::optional<QString> get() const;
  QCoro::Task<> set(QString token);
  QCoro::Task<> unset();

  // Answered at once. A set without its date is void and is removed (not waited for).
  bool hasOfflineCredentials();
  // Does nothing for an empty token. `deviceUser` none removes the stored device user.
  QCoro::Task<> saveOfflineCredentials(std::optional<QString> deviceUser, QString password, QString token,
                                       QString username);
  // None when the credentials are absent or do not match. An old unsalted hash that matches is replaced
  // by the salted form before this completes.
  QCoro::Task<std::optional<OfflineSignIn>> verifyOfflineCredentials(QString password, QString username);
  QCoro::Task<> clearOfflineCredentials();

  // Whether the stored sign-in date is an earlier (or later) UTC day than today; no date: false.
  bool isLoginDateStale() const;
  // Today's UTC date as "yyyy-MM-dd" (Clock time).
  static QString todayUtcDate();

 private:
  UserSessionRepository();
  static KeyValueContainer& store();
  void migrateLegacyToken();
  std::optional<QString> readText(const char* key) const;
  // A protected value in clear; a plain (legacy) one as it is, written back protected.
  std::optional<QString> readProtected(const char* key) const;
  QCoro::Task<bool> writeProtected(const char* key, const QString& plain);
};

}  // namespace vantora
