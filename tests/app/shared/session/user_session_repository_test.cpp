/*
 * Checks how the session token and the offline sign-in set are stored, read back, protected,
 * migrated and removed. Tests write either through repo() or, with putRaw, straight into the
 * default container behind its back, and then look at the raw value, its decrypted form, the bytes
 * on disk or the printed text. Writes are coroutines, so they are awaited before the stored result
 * matters, and restart() drops the open stores so that the next read starts from the files.
 * Reading can itself rewrite a value, so the order of repository calls and raw checks matters.
 */
#include "app/shared/repositories/user_session_repository.h"

#include "app/core/clock.h"
#include "app/shared/utils/cryptography.h"
#include "app/shared/utils/data_protection_password.h"

#include "session_fixture.h"

#include <QProcess>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace vantora {
namespace {

using test::SessionFixture;
using Repo = UserSessionRepository;

// The secrecy tests also search for the middle segment alone, as a literal of their own. Change
// both together, or that search would look for text that exists nowhere and pass.
const QString kToken = QStringLiteral("Bearer eyJhbGciOiJIUzI1NiJ9.c2Foj7kqak64g1cybi1sJfD1VDU8AVuc.sig");
const QString kOfflineToken = QStringLiteral("Bearer eyJhbGciOiJIUzI1NiJ9.b2ZmbGluZS10b2tlbi05ODc2NTQzMjE.sig");
// Needs lower-case letters, because the upper-cased form must be refused as a different password.
// The Thai letters carry non-ASCII text through hashing and through the byte search of the files.
const QString kPassword = QStringLiteral("Pa55-word-ลับ");
const QString kUser = QStringLiteral("STAFF01");

// A key added to the offline set belongs here too, or allOfflineKeysGone would not notice it being
// left behind. The session token is absent because clearing the offline set must keep it.
const char* const kOfflineKeys[] = {Repo::kOfflineUsername, Repo::kOfflinePasswordHash, Repo::kOfflineToken,
                                    Repo::kOfflineDate, Repo::kOfflineDeviceUser};

// Supplies one standard user, password, token and device, so a test names only the part it varies.
// Both helpers block until the coroutine ends, so stored values can be inspected on the next line.
class UserSessionTest : public SessionFixture {
 protected:
  // Passing std::nullopt means a sign-in without a device user, which is not the same as leaving
  // the argument out: the default is "device-7".
  void save(std::optional<QString> deviceUser = QStringLiteral("device-7"), QString token = kOfflineToken) {
    QCoro::waitFor(repo().saveOfflineCredentials(std::move(deviceUser), kPassword, std::move(token), kUser));
  }
  std::optional<Repo::OfflineSignIn> verify(const QString& password = kPassword, const QString& user = kUser) {
    return QCoro::waitFor(repo().verifyOfflineCredentials(password, user));
  }
  // The clear text of a protected stored value.
  static std::optional<QString> decrypted(const char* key) {
    const auto stored = raw(key);
    if (!stored) return std::nullopt;
    // The key name takes part in the protection, so it must be the name the value was protected
    // under. With any other name the value does not open.
    return DataProtection::forCurrentUser().unprotect(*stored, QString::fromLatin1(key));
  }
  static bool allOfflineKeysGone() {
    // Looks at presence alone, so a value that can no longer be decrypted still counts as left
    // behind.
    for (const char* key : kOfflineKeys)
      if (present(key)) return false;
    return true;
  }
};

TEST_F(UserSessionTest, TheTokenRoundTripsStoredProtectedAndIsRemovedByUnset) {
  EXPECT_FALSE(repo().get().has_value());
  // The task is kept instead of awaited at once, so that get() runs while the write may still be
  // pending. It must already return the new token.
  auto pending = repo().set(kToken);
  EXPECT_EQ(repo().get(), kToken) << "readable before the write reaches the file";
  QCoro::waitFor(pending);
  ASSERT_TRUE(raw(Repo::kAuthToken).has_value());
  EXPECT_TRUE(DataProtection::isProtected(*raw(Repo::kAuthToken)));
  // Both leading segments of the token begin with these letters, so they would show up if any of
  // it were stored as it is.
  EXPECT_FALSE(raw(Repo::kAuthToken)->contains(QStringLiteral("eyJ")));

  // Without the restart, get() could answer from memory and prove nothing about the file.
  restart();
  EXPECT_EQ(repo().get(), kToken);
  QCoro::waitFor(repo().unset());
  EXPECT_FALSE(repo().get().has_value());
  EXPECT_FALSE(present(Repo::kAuthToken));
}

TEST_F(UserSessionTest, NoFileUnderTheAppsFoldersHoldsASecretInClear) {
  QCoro::waitFor(repo().set(kToken));
  save();
  ASSERT_TRUE(verify().has_value());
  // A legacy installation's plain values, rewritten on first read.
  putRaw(Repo::kOfflinePasswordHash, sha256Hash(kPassword));
  putRaw(Repo::kOfflineToken, kOfflineToken);
  // This verify has to succeed on the plain values and replaces both: the token becomes protected,
  // and the unsalted hash becomes a protected salted one.
  ASSERT_TRUE(verify().has_value());
  // The search below reads files, so writes still pending must be out first, or a leftover clear
  // value could be missed or a key name not found.
  KeyValueContainer::flushAllNow();

  const auto hash = decrypted(Repo::kOfflinePasswordHash);
  ASSERT_TRUE(hash.has_value());
  ASSERT_TRUE(hash->startsWith(QStringLiteral("pbkdf2-sha256$")));
  // Pieces 2 and 3 are searched for on their own below, so the salted form must have at least four
  // pieces between the '$' signs.
  const QStringList hashParts = hash->split(QLatin1Char('$'));

  // The walk sees the stores: the key names are there, the values are not.
  ASSERT_FALSE(filesHolding(QString::fromLatin1(Repo::kAuthToken)).isEmpty());
  ASSERT_FALSE(filesHolding(QString::fromLatin1(Repo::kOfflineDate)).isEmpty());
  // Parts are listed beside whole values, because a file holding only a token segment or one piece
  // of the hash would not match the complete string.
  for (const QString& secret : {kToken, kOfflineToken, kPassword, *hash, hashParts[2], hashParts[3],
                                sha256Hash(kPassword), QStringLiteral("c2Foj7kqak64g1cybi1sJfD1VDU8AVuc")}) {
    EXPECT_EQ(filesHolding(secret), QStringList()) << secret.toStdString();
  }
}

struct LegacyPlain {
  // Also becomes the suffix of the test name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* key;
  const char* value;
};
// GoogleTest finds this by argument-dependent lookup, so a failure names the key instead of
// dumping the bytes of the struct.
void PrintTo(const LegacyPlain& p, std::ostream* os) { *os << p.key; }

class LegacyPlainValueTest : public UserSessionTest, public ::testing::WithParamInterface<LegacyPlain> {};

TEST_P(LegacyPlainValueTest, IsReadUnchangedAndRewrittenProtected) {
  const char* key = GetParam().key;
  const QString plain = QString::fromUtf8(GetParam().value);
  putRaw(key, plain);
  // A whole offline set around it, so that hasOfflineCredentials reads the protected values.
  for (const char* other : {Repo::kOfflineUsername, Repo::kOfflineDate}) putRaw(other, QStringLiteral("x"));
  // The key under test is skipped, since writing it here would replace the plain value with a
  // protected "v" and leave nothing to convert.
  for (const char* other : {Repo::kOfflinePasswordHash, Repo::kOfflineToken})
    if (qstrcmp(other, key) != 0) QCoro::waitFor(defaults().write(QString::fromLatin1(other),
        toJson(*DataProtection::forCurrentUser().protect(QStringLiteral("v"), QString::fromLatin1(other)))));
  restart();

  // get() reads only the session token. The other two keys are read by hasOfflineCredentials,
  // which is enough to trigger their rewrite without a password.
  if (qstrcmp(key, Repo::kAuthToken) == 0) {
    EXPECT_EQ(repo().get(), plain);
  } else {
    EXPECT_TRUE(repo().hasOfflineCredentials());
  }
  ASSERT_TRUE(raw(key).has_value());
  EXPECT_TRUE(DataProtection::isProtected(*raw(key)));
  // This holds for the password hash too: reading it only wraps it in protection. The change to
  // the salted form needs the password, so it happens in a successful verify and not here.
  EXPECT_EQ(decrypted(key), plain);
  KeyValueContainer::flushAllNow();
  EXPECT_EQ(filesHolding(plain), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LegacyPlainValueTest,
    ::testing::Values(LegacyPlain{Repo::kAuthToken, "Bearer legacy-plain-session-token"},
                      LegacyPlain{Repo::kOfflineToken, "Bearer legacy-plain-offline-token"},
                      LegacyPlain{Repo::kOfflinePasswordHash,
                                  "03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4"}),
    [](const auto& info) { return std::string(info.param.key); });

TEST_F(UserSessionTest, AValueProtectedWithAnotherKeyReadsAsAbsent) {
  // A second protector with a fixed key of the required length plays the other account. It is
  // built directly, so the current user's key file stays out of it.
  const DataProtection otherAccount(QByteArray(DataProtection::kKeySize, 'o'));
  auto foreign = [&](const char* key, const QString& plain) {
    putRaw(key, *otherAccount.protect(plain, QString::fromLatin1(key)));
  };
  foreign(Repo::kAuthToken, kToken);
  EXPECT_FALSE(repo().get().has_value());

  // Each half starts from a complete, valid set, so the single foreign value put in afterwards is
  // the only possible reason for the refusal.
  save();
  ASSERT_TRUE(repo().hasOfflineCredentials());
  foreign(Repo::kOfflineToken, kOfflineToken);
  EXPECT_FALSE(repo().hasOfflineCredentials());
  EXPECT_FALSE(verify().has_value());

  save();
  // The hash inside is a correct one for kPassword, so a refusal can only come from the value not
  // decrypting, not from a password mismatch.
  foreign(Repo::kOfflinePasswordHash, PasswordHashing::hash(kPassword, 10000));
  EXPECT_FALSE(repo().hasOfflineCredentials());
  EXPECT_FALSE(verify().has_value());

  // A value of this account moved under another key does not decrypt either.
  save();
  // The value was protected with the right key but under the name kOfflineToken, and the name is
  // part of what must match.
  putRaw(Repo::kAuthToken, *raw(Repo::kOfflineToken));
  EXPECT_FALSE(repo().get().has_value());
  EXPECT_FALSE(printed().contains(kOfflineToken));
}

// One starting state of the store and what must be there after the migration. An empty optional in
// auth or authToken means that key is not written at all.
struct Migration {
  const char* label;
  // A JSON string whose text is itself JSON is the legacy form. An object stored directly is a
  // different case, and the table has one of each.
  std::optional<Json> auth;
  std::optional<QString> authToken;
  std::optional<QString> expectedToken;
  // Whether the legacy key is still present afterwards. It is also false when there was none to
  // begin with.
  bool authStays;
};
void PrintTo(const Migration& m, std::ostream* os) { *os << m.label; }

class LegacyMigrationTest : public UserSessionTest, public ::testing::WithParamInterface<Migration> {};

TEST_P(LegacyMigrationTest, RunsOnceWhenTheStoreIsCreated) {
  const Migration& m = GetParam();
  if (m.auth) putRaw(Repo::kLegacyAuth, *m.auth);
  if (m.authToken)
    putRaw(Repo::kAuthToken, *DataProtection::forCurrentUser().protect(*m.authToken, QStringLiteral("authToken")));
  // The migration runs when the store is created, so the legacy value must be in place before the
  // restart and repo() must not be called until after it.
  restart();

  EXPECT_EQ(repo().get(), m.expectedToken);
  EXPECT_EQ(present(Repo::kLegacyAuth), m.authStays);
  if (m.expectedToken) {
    EXPECT_TRUE(DataProtection::isProtected(*raw(Repo::kAuthToken)));
  }
  KeyValueContainer::flushAllNow();
  // The second restart creates the store again from the files, so a result that lived only in
  // memory would be lost here. It also shows that a second run changes nothing.
  restart();
  EXPECT_EQ(repo().get(), m.expectedToken) << "the migration reached the file";
  EXPECT_EQ(present(Repo::kLegacyAuth), m.authStays);
}

// Legacy text is removed even when it yields no token: broken JSON, a number as token, no token or
// an array. It stays in two cases: when a current token exists, so "Bearer new" is kept and
// "Bearer old-token" ignored, and when the value is an object instead of text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyMigrationTest,
    ::testing::Values(
        Migration{"TokenMoves", Json(R"({"token":"Bearer old-token","user":1})"), {},
                  QStringLiteral("Bearer old-token"), false},
        Migration{"CurrentTokenWins", Json(R"({"token":"Bearer old-token"})"), QStringLiteral("Bearer new"),
                  QStringLiteral("Bearer new"), true},
        Migration{"NotJson", Json("{token: broken"), {}, {}, false},
        Migration{"NumberToken", Json(R"({"token":5})"), {}, {}, false},
        Migration{"NoToken", Json(R"({"name":"x"})"), {}, {}, false},
        Migration{"Array", Json(R"(["token"])"), {}, {}, false},
        Migration{"NotText", Json::parse(R"({"token":"Bearer old-token"})"), {}, {}, true},
        Migration{"Nothing", std::nullopt, {}, {}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UserSessionTest, TheMigrationRunsOnlyWhenTheStoreIsFirstCreated) {
  // Called only to create the store while no legacy value exists. The value written next comes too
  // late to be picked up.
  repo();
  putRaw(Repo::kLegacyAuth, Json(R"({"token":"Bearer late"})"));
  EXPECT_FALSE(repo().get().has_value());
  EXPECT_TRUE(present(Repo::kLegacyAuth));
}

TEST_F(UserSessionTest, SavedCredentialsVerifyOnlyWithTheRightPasswordAndExactUserName) {
  EXPECT_FALSE(repo().hasOfflineCredentials());
  EXPECT_FALSE(verify().has_value());
  save();
  EXPECT_TRUE(repo().hasOfflineCredentials());
  // User name, date and device user are stored readable and compared raw. Only the hash and the
  // token are protected.
  EXPECT_EQ(raw(Repo::kOfflineUsername), kUser);
  EXPECT_EQ(raw(Repo::kOfflineDate), Repo::todayUtcDate());
  EXPECT_EQ(raw(Repo::kOfflineDeviceUser), QStringLiteral("device-7"));
  for (const char* key : {Repo::kOfflinePasswordHash, Repo::kOfflineToken})
    EXPECT_TRUE(DataProtection::isProtected(raw(key).value_or(QString()))) << key;

  const auto ok = verify();
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->token, kOfflineToken);
  EXPECT_EQ(ok->deviceUser, QStringLiteral("device-7"));

  // One deviation per row: a trailing space, an empty password, changed case, the user name in
  // another case, another user, no user. Names are therefore compared exactly, so "staff01" is not
  // "STAFF01".
  const std::pair<QString, QString> refused[] = {
      {kPassword + QLatin1Char(' '), kUser}, {QString(), kUser}, {kPassword.toUpper(), kUser},
      {kPassword, QStringLiteral("staff01")}, {kPassword, QStringLiteral("STAFF02")}, {kPassword, QString()}};
  for (const auto& [password, user] : refused)
    EXPECT_FALSE(verify(password, user).has_value()) << password.toStdString() << " / " << user.toStdString();

  restart();
  EXPECT_EQ(verify()->token, kOfflineToken);
}

TEST_F(UserSessionTest, EachSaveHashesWithAFreshSalt) {
  save();
  const auto first = decrypted(Repo::kOfflinePasswordHash);
  save();
  const auto second = decrypted(Repo::kOfflinePasswordHash);
  ASSERT_TRUE(first && second);
  // The decrypted hashes are compared, because the difference has to come from the salt and not
  // from the protection around it.
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(verify().has_value());
}

TEST_F(UserSessionTest, AnEmptyTokenLeavesEarlierCredentialsUntouched) {
  save();
  // Keeps the stored value as it is, still protected, so the comparison would also notice the same
  // hash being written again in a different protected form.
  const auto before = defaults().read(QString::fromLatin1(Repo::kOfflinePasswordHash));
  QCoro::waitFor(repo().saveOfflineCredentials(QStringLiteral("other"), QStringLiteral("new-pass"), QString(),
                                               QStringLiteral("OTHER")));
  EXPECT_EQ(defaults().read(QString::fromLatin1(Repo::kOfflinePasswordHash)), before);
  EXPECT_EQ(raw(Repo::kOfflineUsername), kUser);
  EXPECT_EQ(raw(Repo::kOfflineDeviceUser), QStringLiteral("device-7"));
  EXPECT_EQ(verify()->token, kOfflineToken);
}

TEST_F(UserSessionTest, ASignInWithoutDeviceUserRemovesTheStoredOne) {
  save(QStringLiteral("device-7"));
  // Without the removal, the second sign-in would be handed "device-7" from the first.
  save(std::nullopt, QStringLiteral("Bearer second"));
  EXPECT_FALSE(present(Repo::kOfflineDeviceUser));
  const auto ok = verify();
  ASSERT_TRUE(ok.has_value());
  EXPECT_FALSE(ok->deviceUser.has_value());
  EXPECT_EQ(ok->token, QStringLiteral("Bearer second"));
}

TEST_F(UserSessionTest, CredentialsWithoutTheirDateAreVoidAndRemovedWhole) {
  save();
  // Removed directly in the container, which leaves the other four keys in place and only the date
  // missing.
  QCoro::waitFor(defaults().remove(QString::fromLatin1(Repo::kOfflineDate)));
  EXPECT_FALSE(verify().has_value());
  EXPECT_FALSE(repo().hasOfflineCredentials());
  // verify and hasOfflineCredentials answer before the removal is known to be finished. qWaitFor
  // keeps the event loop running while it polls, for at most 5000 ms.
  EXPECT_TRUE(QTest::qWaitFor([] { return allOfflineKeysGone(); }, 5000));
  EXPECT_FALSE(repo().hasOfflineCredentials());
}

TEST_F(UserSessionTest, AnyMissingPartMakesTheCredentialsAbsent) {
  for (const char* missing : {Repo::kOfflineUsername, Repo::kOfflinePasswordHash, Repo::kOfflineToken}) {
    SCOPED_TRACE(missing);
    // Saving again on each pass restores the part removed by the previous one, so exactly one part
    // is missing at a time.
    save();
    QCoro::waitFor(defaults().remove(QString::fromLatin1(missing)));
    EXPECT_FALSE(repo().hasOfflineCredentials());
    EXPECT_FALSE(verify().has_value());
    EXPECT_TRUE(present(Repo::kOfflineDate)) << "only a missing date voids the set";
  }
}

TEST_F(UserSessionTest, ClearRemovesTheFiveOfflineKeysAndKeepsTheSessionToken) {
  QCoro::waitFor(repo().set(kToken));
  save();
  QCoro::waitFor(repo().clearOfflineCredentials());
  EXPECT_TRUE(allOfflineKeysGone());
  EXPECT_FALSE(repo().hasOfflineCredentials());
  EXPECT_EQ(repo().get(), kToken);
  // Repeats the check from the files, so a removal that happened only in memory would fail here.
  restart();
  EXPECT_TRUE(allOfflineKeysGone());
}

TEST_F(UserSessionTest, AMatchingUnsaltedHashIsReplacedByTheSaltedFormAndAWrongOneStays) {
  save();
  putRaw(Repo::kOfflinePasswordHash, sha256Hash(kPassword));
  // A failed attempt still reads the plain hash and so protects it, but without the right password
  // it cannot be turned into the salted form.
  EXPECT_FALSE(verify(QStringLiteral("wrong")).has_value());
  EXPECT_EQ(decrypted(Repo::kOfflinePasswordHash), sha256Hash(kPassword)) << "kept, now protected";

  const auto ok = verify();
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->token, kOfflineToken);
  const auto upgraded = decrypted(Repo::kOfflinePasswordHash);
  ASSERT_TRUE(upgraded.has_value());
  EXPECT_TRUE(upgraded->startsWith(QStringLiteral("pbkdf2-sha256$")));
  // Checks the new hash directly against the password, so the upgrade is shown to have hashed the
  // password itself and not the old hash.
  EXPECT_EQ(PasswordHashing::verify(kPassword, *upgraded), PasswordHashing::Match::Yes);
  restart();
  EXPECT_TRUE(verify().has_value());
  EXPECT_FALSE(verify(QStringLiteral("wrong")).has_value());
}

// Sets TZ for the scope, as the shop computers in Thailand run.
class ScopedTimeZone {
 public:
  // The old value is read in the initializers, before qputenv replaces it. Whether TZ was set is
  // kept separately, because qgetenv gives an empty array both for an unset and for an empty
  // variable.
  explicit ScopedTimeZone(const char* tz) : saved_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // An unset TZ must be unset again: an empty TZ is a setting of its own and need not mean the
    // system's zone. tzset then makes the C library take up the change.
    if (had_) qputenv("TZ", saved_); else qunsetenv("TZ");
    ::tzset();
  }

 private:
  QByteArray saved_;
  bool had_;
};

TEST_F(UserSessionTest, TheSignInDateIsTheUtcDayAndGoesStaleWithTheUtcDay) {
  ScopedTimeZone bangkok("Asia/Bangkok");
  // The local and the UTC day differ at this moment: 06:30 on 2 May in Bangkok is 23:30 on 1 May
  // in UTC, so storing the local day would give the wrong date.
  const QDateTime early(QDate(2025, 5, 2), QTime(6, 30));  // local time, UTC+7
  ASSERT_EQ(early.toUTC(), QDateTime(QDate(2025, 5, 1), QTime(23, 30), QTimeZone::utc())) << "TZ not in effect";

  ScopedFakeClock clock(early);
  EXPECT_FALSE(repo().isLoginDateStale()) << "no date stored";
  save();
  EXPECT_EQ(raw(Repo::kOfflineDate), QStringLiteral("2025-05-01"));
  EXPECT_FALSE(repo().isLoginDateStale());

  // 06:59 local is 23:59 UTC, still 1 May, so the stored date holds in the last minute of the day.
  clock->setNow(QDateTime(QDate(2025, 5, 2), QTime(6, 59)));
  EXPECT_FALSE(repo().isLoginDateStale());
  // 08:00 local is 01:00 UTC on 2 May. The local date has not changed since the sign-in, only the
  // UTC one has.
  clock->setNow(QDateTime(QDate(2025, 5, 2), QTime(8, 0)));
  EXPECT_EQ(Repo::todayUtcDate(), QStringLiteral("2025-05-02"));
  EXPECT_TRUE(repo().isLoginDateStale());
  EXPECT_TRUE(repo().hasOfflineCredentials()) << "an old date does not void the credentials";
  EXPECT_TRUE(verify().has_value());
}

TEST_F(UserSessionTest, NoSecretReachesTheConsoleOrTheLog) {
  // Every path, including the ones that print: legacy values, undecryptable values, mismatches.
  putRaw(Repo::kLegacyAuth, Json(QStringLiteral(R"({"token":"%1"})").arg(kToken).toStdString()));
  restart();
  EXPECT_EQ(repo().get(), kToken);
  save();
  // The wrong password contains the right one, so printing the failed attempt would also be caught
  // below.
  EXPECT_FALSE(verify(QStringLiteral("wrong-") + kPassword).has_value());
  putRaw(Repo::kOfflinePasswordHash, sha256Hash(kPassword));
  EXPECT_TRUE(verify().has_value());
  const DataProtection otherAccount(QByteArray(DataProtection::kKeySize, 'o'));
  putRaw(Repo::kOfflineToken, *otherAccount.protect(kOfflineToken, QString::fromLatin1(Repo::kOfflineToken)));
  EXPECT_FALSE(repo().hasOfflineCredentials());
  // The marker makes the value look protected while the rest cannot be opened, so it takes the
  // undecryptable path and not the one for legacy plain text.
  putRaw(Repo::kAuthToken, QStringLiteral("%1garbage").arg(QLatin1String(DataProtection::kMarker)));
  EXPECT_FALSE(repo().get().has_value());
  QCoro::waitFor(repo().unset());
  QCoro::waitFor(repo().clearOfflineCredentials());
  KeyValueContainer::flushAllNow();

  const QString out = printed();
  ASSERT_TRUE(out.contains(QStringLiteral("read as absent"))) << "the capture sees the store's messages";
  for (const QString& secret : {kToken, kOfflineToken, kPassword, sha256Hash(kPassword),
                                QStringLiteral("c2Foj7kqak64g1cybi1sJfD1VDU8AVuc")})
    EXPECT_FALSE(out.contains(secret)) << secret.toStdString();
}

#ifdef VANTORA_SESSION_SAVE_CHILD
// A save of another user's credentials killed as soon as the new name reached the disk must not let that
// user sign in offline with the previous user's password (and get the previous user's token).
TEST_F(UserSessionTest, ASaveKilledAfterTheNameReachedTheDiskNeverMixesTwoUsers) {
  save();  // STAFF01 with kPassword and kOfflineToken
  // Closes this process's stores before the child works on the same files, so no state held here
  // mixes with what the child writes.
  restart();
  const QString otherUser = QStringLiteral("STAFF02");
  const QString otherPassword = QStringLiteral("other-Pa55");
  const QString otherToken = QStringLiteral("Bearer other-offline-token");

  QProcess child;
  child.start(QStringLiteral(VANTORA_SESSION_SAVE_CHILD), {otherUser, otherPassword, otherToken});
  ASSERT_TRUE(child.waitForFinished(60000));
  // The crash exit and the missing "saved" together show that the child ended inside the save. If
  // it finished normally, the checks below would say nothing about an interrupted save.
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was to be killed mid-save";
  EXPECT_FALSE(child.readAllStandardOutput().contains("saved"));

  // Drops what this process holds, so the checks see the files as the child left them.
  restart();
  const auto mixed = verify(kPassword, otherUser);
  EXPECT_FALSE(mixed.has_value()) << "the new user signed in with the previous user's password";
  const auto previous = verify(kPassword, kUser);
  const auto saved = verify(otherPassword, otherUser);
  // Comparing the two flags for inequality means exactly one user can sign in. Both would be a
  // mix, and neither would mean the old set was lost without a new one.
  EXPECT_NE(previous.has_value(), saved.has_value()) << "one whole set is stored, the old or the new";
  if (saved) {
    EXPECT_EQ(saved->token, otherToken);
    // The child is given no device user, so one appearing here would be left over from the
    // previous set.
    EXPECT_FALSE(saved->deviceUser.has_value());
  }
  if (previous) {
    EXPECT_EQ(previous->token, kOfflineToken);
  }
}
#endif

}  // namespace
}  // namespace vantora
