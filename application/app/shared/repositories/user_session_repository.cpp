/*
 * Keeps the session token and the offline sign-in data in the default container, and checks an
 * offline password against its stored hash. Tokens and the hash pass through DataProtection on the
 * way in and out, while names and the date are plain text. The single instance hangs on the
 * container as a companion, and making it first migrates the legacy token. Offline credentials are
 * saved and cleared as one set of five keys, and hashing runs on the thread pool while the
 * coroutine waits.
 */
#include "app/shared/repositories/user_session_repository.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/background_call.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/data_protection.h"
#include "app/shared/utils/data_protection_password.h"

#include <QThreadPool>
#include <nlohmann/json.hpp>

#include <memory>

namespace vantora {

namespace {

QString name(const char* key) { return QString::fromLatin1(key); }

// Password hashing is slow by design: it runs away from the GUI thread.
template <class R>
BackgroundCall<R> inBackground(std::function<R()> job) {
  return BackgroundCall<R>([](std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); },
                           std::move(job));
}

// Tells this companion of the default container apart from the others.
constexpr char kCompanionKey = 0;

}  // namespace

UserSessionRepository& UserSessionRepository::instance() {
  KeyValueContainer& container = store();
  // The key is the address of kCompanionKey, not its value. The cast holds only as long as nothing
  // but a UserSessionRepository is kept under that key.
  if (const auto& kept = container.companion(&kCompanionKey)) return *static_cast<UserSessionRepository*>(kept.get());
  // Made before it is kept: its migration writes to the container (never to the companions).
  std::shared_ptr<UserSessionRepository> created(new UserSessionRepository());
  container.companion(&kCompanionKey) = created;
  return *created;
}

UserSessionRepository::UserSessionRepository() { migrateLegacyToken(); }

KeyValueContainer& UserSessionRepository::store() { return KeyValueContainer::defaultContainer(); }

// The legacy value is a string that itself holds JSON text, so it is parsed a second time:
// {"token":"abc"} yields abc, which is then protected and stored under kAuthToken.
void UserSessionRepository::migrateLegacyToken() {
  const auto legacy = store().read(name(kLegacyAuth));
  if (!legacy || !legacy->is_string()) return;
  if (readText(kAuthToken)) return;  // a current token wins; the legacy key stays
  // Text that is not JSON counts like an object without a token: dropped.
  const auto decoded = parseJson(legacy->get<std::string>());
  if (decoded && decoded->is_object()) {
    const auto token = decoded->find("token");
    if (token != decoded->end() && token->is_string()) {
      if (auto stored = DataProtection::forCurrentUser().protect(QString::fromStdString(token->get<std::string>()),
                                                                 name(kAuthToken))) {
        // Visible at once, on disk when it is done.
        launch(store().write(name(kAuthToken), toJson(*stored)), "UserSessionRepository");
      } else {
        logger().e(QStringLiteral("UserSessionRepository: cannot protect the migrated session token"));
      }
    }
  }
  launch(store().remove(name(kLegacyAuth)), "UserSessionRepository");
}

std::optional<QString> UserSessionRepository::readText(const char* key) const {
  const auto value = store().read(name(key));
  if (!value || !value->is_string()) return std::nullopt;
  return QString::fromStdString(value->get<std::string>());
}

// A read that may also write: a plain value is returned and rewritten in protected form. The key
// name goes to protect() and unprotect() alike, so a value is read under the name it was stored
// with. One that does not decrypt gives none, and its entry is left in place.
std::optional<QString> UserSessionRepository::readProtected(const char* key) const {
  const auto raw = readText(key);
  if (!raw) return std::nullopt;
  DataProtection& protection = DataProtection::forCurrentUser();
  if (DataProtection::isProtected(*raw)) {
    auto plain = protection.unprotect(*raw, name(key));
    if (!plain) {
      logger().w(QStringLiteral("UserSessionRepository: \"%1\" does not decrypt on this account; read as absent")
                     .arg(name(key)));
    }
    return plain;
  }
  // An older installation's plain value: used as it is, and stored protected from now on.
  if (auto stored = protection.protect(*raw, name(key))) {
    launch(store().write(name(key), toJson(*stored)), "UserSessionRepository");
  } else {
    logger().e(QStringLiteral("UserSessionRepository: cannot protect \"%1\"").arg(name(key)));
  }
  return raw;
}

// False means nothing was written, so an earlier value under the key remains. The plain text comes
// by reference and is used only before the first suspension; keep it that way, as the caller's
// string may be gone afterwards.
QCoro::Task<bool> UserSessionRepository::writeProtected(const char* key, const QString& plain) {
  const auto stored = DataProtection::forCurrentUser().protect(plain, name(key));
  if (!stored) {
    // Never stored in clear: the value is not kept.
    logger().e(QStringLiteral("UserSessionRepository: cannot protect \"%1\"; not stored").arg(name(key)));
    co_return false;
  }
  co_await store().write(name(key), toJson(*stored));
  co_return true;
}

std::optional<QString> UserSessionRepository::get() const { return readProtected(kAuthToken); }

QCoro::Task<> UserSessionRepository::set(QString token) { co_await writeProtected(kAuthToken, token); }

// Only the session token goes; the offline credentials stay until clearOfflineCredentials().
QCoro::Task<> UserSessionRepository::unset() { co_await store().remove(name(kAuthToken)); }

QString UserSessionRepository::todayUtcDate() {
  // ISO text starts with yyyy-MM-dd, so the first ten characters are the date without the time.
  return Clock::instance().nowUtc().toString(Qt::ISODate).left(10);
}

bool UserSessionRepository::isLoginDateStale() const {
  const auto date = readText(kOfflineDate);
  // No stored date is not stale. Any other day than today counts, a later one too, and the day
  // changes at midnight UTC, not local time.
  return date && *date != todayUtcDate();
}

bool UserSessionRepository::hasOfflineCredentials() {
  // The date marks a complete set: without it, whatever other offline keys remain are cleared. The
  // device user is not asked for below because it is optional.
  if (!readText(kOfflineDate)) {
    launch(clearOfflineCredentials(), "UserSessionRepository");
    return false;
  }
  return readText(kOfflineUsername) && readProtected(kOfflinePasswordHash) && readProtected(kOfflineToken);
}

QCoro::Task<> UserSessionRepository::saveOfflineCredentials(std::optional<QString> deviceUser, QString password,
                                                            QString token, QString username) {
  // Without a token there is nothing to sign in with offline, and credentials saved earlier are
  // left as they are.
  if (token.isEmpty()) co_return;
  auto hashing = inBackground<QString>([password] { return PasswordHashing::hash(password); });
  const QString hash = co_await hashing;
  if (hash.isEmpty()) {
    logger().e(QStringLiteral("UserSessionRepository: cannot hash the offline password; credentials not saved"));
    co_return;
  }
  // One unit: a save cut short must never pair this user's name with the previous user's password and
  // token, so the five keys reach the file in one rewrite.
  DataProtection& protection = DataProtection::forCurrentUser();
  const auto storedHash = protection.protect(hash, name(kOfflinePasswordHash));
  const auto storedToken = protection.protect(token, name(kOfflineToken));
  // Both values are protected before any change is queued, so a failure here leaves the previous
  // set whole.
  if (!storedHash || !storedToken) {
    logger().e(QStringLiteral("UserSessionRepository: cannot protect the offline credentials; not stored"));
    co_return;
  }
  std::vector<std::pair<QString, std::optional<Json>>> changes;
  changes.emplace_back(name(kOfflineUsername), toJson(username));
  changes.emplace_back(name(kOfflinePasswordHash), toJson(*storedHash));
  changes.emplace_back(name(kOfflineToken), toJson(*storedToken));
  changes.emplace_back(name(kOfflineDate), toJson(todayUtcDate()));
  // With no device user the key is removed, so the one from an earlier save does not linger.
  changes.emplace_back(name(kOfflineDeviceUser), deviceUser ? std::optional<Json>(toJson(*deviceUser)) : std::nullopt);
  co_await store().writeAll(std::move(changes));
}

QCoro::Task<std::optional<UserSessionRepository::OfflineSignIn>> UserSessionRepository::verifyOfflineCredentials(
    QString password, QString username) {
  // These are read together before the first suspension, so the token returned belongs to the hash
  // that was checked, even if a save lands meanwhile. The date must merely be present; its age is
  // the business of isLoginDateStale().
  const auto storedUser = readText(kOfflineUsername);
  const auto storedHash = readProtected(kOfflinePasswordHash);
  const auto storedToken = readProtected(kOfflineToken);
  const auto storedDate = readText(kOfflineDate);
  if (!storedUser || !storedHash || !storedToken || !storedDate) co_return std::nullopt;
  if (*storedUser != username) co_return std::nullopt;

  // Named locals, not temporaries, live across the suspensions below (GCC 12 coroutine frames).
  const QString hash = *storedHash;
  auto verifying =
      inBackground<PasswordHashing::Match>([password, hash] { return PasswordHashing::verify(password, hash); });
  const PasswordHashing::Match match = co_await verifying;
  if (match == PasswordHashing::Match::No) co_return std::nullopt;
  // The password matched an older form of hash. As its plain text is at hand only now, a fresh
  // hash replaces the old one; if that fails, the sign-in still succeeds.
  if (match == PasswordHashing::Match::YesLegacy) {
    auto hashing = inBackground<QString>([password] { return PasswordHashing::hash(password); });
    const QString salted = co_await hashing;
    if (!salted.isEmpty()) {
      const bool stored = co_await writeProtected(kOfflinePasswordHash, salted);
      Q_UNUSED(stored);
    }
  }
  std::optional<OfflineSignIn> result(std::in_place);
  result->deviceUser = readText(kOfflineDeviceUser);
  result->token = *storedToken;
  co_return result;
}

QCoro::Task<> UserSessionRepository::clearOfflineCredentials() {
  // These must stay the same five keys that saveOfflineCredentials() writes; one added there and
  // not here would outlive the clearing.
  static constexpr const char* kKeys[] = {kOfflineUsername, kOfflinePasswordHash, kOfflineToken, kOfflineDate,
                                          kOfflineDeviceUser};
  std::vector<std::pair<QString, std::optional<Json>>> changes;
  for (const char* key : kKeys) changes.emplace_back(name(key), std::nullopt);
  co_await store().writeAll(std::move(changes));
}

}  // namespace vantora
