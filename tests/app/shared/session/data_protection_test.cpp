/*
 * Checks how values are sealed with a data key, how that key is kept in a file, and how passwords
 * are hashed. The cipher tests build a protection straight from a key, so they need no stored
 * state. The key file tests go through the current user's protection and call restart() to begin a
 * new run, in which the key has to be read from disk again. The password tests check the stored
 * text itself and that verify() takes its parameters from that text. Throughout, input that is
 * damaged or does not belong must give none or No, not a wrong value.
 */
#include "app/shared/utils/data_protection.h"
#include "app/shared/utils/data_protection_password.h"
#include "app/shared/utils/cryptography.h"

#include "session_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace vantora {
namespace {

using test::SessionFixture;

// Keys with different fill characters differ, which is enough for tests that need a second key
// that must not work.
QByteArray keyOf(char fill) { return QByteArray(DataProtection::kKeySize, fill); }

// Returns -1 when the path cannot be read, so a missing file fails the comparison with any
// expected mode.
int modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

TEST(DataProtectionCipher, RoundTripsAndMarksTheStoredForm) {
  const DataProtection protection(keyOf('k'));
  // The empty text must come back as an empty value, not as none, and the last text shows that
  // characters outside Latin-1 survive.
  const QString plains[] = {QString(), QStringLiteral("Bearer eyJhbGciOi.tok"), QStringLiteral("ไทย ဗမာ ✓")};
  for (const QString& plain : plains) {
    const auto stored = protection.protect(plain, QStringLiteral("authToken"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->startsWith(QLatin1String(DataProtection::kMarker)));
    EXPECT_TRUE(DataProtection::isProtected(*stored));
    // Every string contains the empty one, so this check would fail for the empty text without
    // saying anything about the cipher.
    if (!plain.isEmpty()) {
      EXPECT_FALSE(stored->contains(plain));
    }
    EXPECT_EQ(protection.unprotect(*stored, QStringLiteral("authToken")), plain);
  }
}

TEST(DataProtectionCipher, EveryValueGetsItsOwnNonce) {
  const DataProtection protection(keyOf('k'));
  const auto a = protection.protect(QStringLiteral("same"), QStringLiteral("authToken"));
  const auto b = protection.protect(QStringLiteral("same"), QStringLiteral("authToken"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  // The nonce is the first 12 bytes after the marker once the base64 is decoded. Comparing it by
  // itself shows that the two texts differ from their very beginning, not only in the cipher text.
  const QByteArray na = QByteArray::fromBase64(a->mid(int(strlen(DataProtection::kMarker))).toLatin1()).left(12);
  const QByteArray nb = QByteArray::fromBase64(b->mid(int(strlen(DataProtection::kMarker))).toLatin1()).left(12);
  EXPECT_NE(na, nb);
}

TEST(DataProtectionCipher, WhatDoesNotDecryptReadsAsNone) {
  const DataProtection mine(keyOf('k'));
  const DataProtection other(keyOf('x'));
  const QString stored = *mine.protect(QStringLiteral("secret-token"), QStringLiteral("authToken"));

  // The name given to protect() is part of the seal, so a value moved under another name does not
  // open. The cut takes eight base64 characters, at most six bytes, so it falls within the 16-byte
  // tag and leaves the cipher text whole.
  const std::pair<const char*, std::optional<QString>> cases[] = {
      {"another key", other.unprotect(stored, QStringLiteral("authToken"))},
      {"another name", mine.unprotect(stored, QStringLiteral("offline_login_token"))},
      {"cut short", mine.unprotect(stored.left(stored.size() - 8), QStringLiteral("authToken"))},
      {"marker only", mine.unprotect(QLatin1String(DataProtection::kMarker), QStringLiteral("authToken"))},
      {"not base64", mine.unprotect(QLatin1String(DataProtection::kMarker) + QStringLiteral("%%%%"),
                                    QStringLiteral("authToken"))},
      {"plain text", mine.unprotect(QStringLiteral("secret-token"), QStringLiteral("authToken"))},
  };
  for (const auto& [what, result] : cases) EXPECT_FALSE(result.has_value()) << what;

  // Every byte of the sealed data counts: nonce, cipher text and tag. The change is made to the decoded
  // bytes, since a base64 decoder ignores the padding bits of the text's last character.
  const QString marker = QLatin1String(DataProtection::kMarker);
  const QByteArray sealed = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
  // With the 12 characters of "secret-token" this is 12 + 12 + 16 = 40 bytes. The size is checked
  // first so that the loop below is known to cover all three parts.
  ASSERT_EQ(sealed.size(), 12 + QByteArray("secret-token").size() + 16);
  for (qsizetype i = 0; i < sealed.size(); ++i) {
    QByteArray changed = sealed;
    // Flips the lowest bit of one byte: 0 to 11 change the nonce, 12 to 23 the cipher text and 24
    // to 39 the tag.
    changed[i] = char(changed[i] ^ 0x01);
    const auto opened = mine.unprotect(marker + QString::fromLatin1(changed.toBase64()), QStringLiteral("authToken"));
    EXPECT_FALSE(opened.has_value()) << "changed byte " << i;
  }
  // Shows that decoding and encoding again does no harm by itself, so the failures above come from
  // the changed bit.
  EXPECT_EQ(mine.unprotect(marker + QString::fromLatin1(sealed.toBase64()), QStringLiteral("authToken")),
            QStringLiteral("secret-token"))
      << "the unchanged bytes still decrypt";
}

class KeyStoreTest : public SessionFixture {};

TEST_F(KeyStoreTest, TheKeyFileIsPrivateAndServesTheNextRun) {
  auto& protection = DataProtection::forCurrentUser();
  EXPECT_EQ(protection.keySource(), DataProtection::KeySource::KeyFile);
  // Sealed in the first run and opened after the restart, so that the last check needs the same
  // key to be read back from the file.
  const QString stored = *protection.protect(QStringLiteral("tok"), QStringLiteral("authToken"));

  const QString path = DataProtection::defaultKeyFilePath();
  EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
  // The file holds the bare key bytes and nothing else, so its size alone tells a whole key from a
  // damaged one.
  EXPECT_EQ(QFileInfo(path).size(), DataProtection::kKeySize);
  EXPECT_EQ(modeOf(path), 0600);
  EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700);
  // Hidden files are counted as well; the one entry allowed is the key file itself.
  EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1)
      << "no temporary file is left behind";

  restart();
  EXPECT_EQ(DataProtection::forCurrentUser().unprotect(stored, QStringLiteral("authToken")), QStringLiteral("tok"));
}

TEST_F(KeyStoreTest, ALostKeyFileMakesOldValuesUnreadableNotWrong) {
  const QString stored = *DataProtection::forCurrentUser().protect(QStringLiteral("tok"), QStringLiteral("authToken"));
  // Removed after the value is sealed and before the restart, so the next run finds no key and has
  // to make one.
  ASSERT_TRUE(QFile::remove(DataProtection::defaultKeyFilePath()));
  restart();
  // The new key does not match the value's tag, so the result is none and not a garbled text.
  EXPECT_FALSE(DataProtection::forCurrentUser().unprotect(stored, QStringLiteral("authToken")).has_value());
  EXPECT_TRUE(QFileInfo::exists(DataProtection::defaultKeyFilePath())) << "a new key is made for new values";
}

TEST_F(KeyStoreTest, AKeyFileWithoutAValidKeyIsReplacedAndAnOpenOneMadePrivate) {
  QTemporaryDir dir;
  // The cfg folder does not exist yet, so the first call must make the folder as well as the file.
  const QString path = dir.filePath(QStringLiteral("cfg/user_data.key"));
  const auto first = readOrCreateKeyFile(path);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(readOrCreateKeyFile(path), first) << "an existing key is kept";

  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
  // Reading an open file is enough to make it private: the key is returned unchanged and the mode
  // goes from 0644 back to 0600.
  EXPECT_EQ(readKeyFile(path), first);
  EXPECT_EQ(modeOf(path), 0600);

  // Empty, one byte short and one byte too long: the length must match exactly, and a longer file
  // is not cut down to a key.
  for (const QByteArray& damaged : {QByteArray(), QByteArray(31, 'a'), QByteArray(33, 'a')}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(damaged);
    // Closed here so that the bytes are written out before the file is read by its path below.
    f.close();
    // readKeyFile() only reports that there is no key; making a new one is left to
    // readOrCreateKeyFile().
    EXPECT_FALSE(readKeyFile(path).has_value());
    const auto replaced = readOrCreateKeyFile(path);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->size(), DataProtection::kKeySize);
    // The replacement is a new key, so values sealed with the first one stay unreadable.
    EXPECT_NE(replaced, first);
    EXPECT_EQ(readKeyFile(path), replaced);
    EXPECT_EQ(modeOf(path), 0600);
  }
}

// A scope's protection is loaded with its own options; at its end the one before it serves again.
TEST_F(KeyStoreTest, AScopeServesItsOwnKeyAndTheOneBeforeComesBack) {
  // Kept as a reference because its address is compared later: the same object must come back, not
  // a second one loaded from the same file.
  DataProtection& outer = DataProtection::forCurrentUser();
  const QString stored = *outer.protect(QStringLiteral("tok"), QStringLiteral("authToken"));
  QTemporaryDir dir;
  {
    DataProtection::Options other = fileKeyOnly();
    // A path of its own is what gives the inner scope another key; with the default path it would
    // read the outer one's file.
    other.keyFilePath = dir.filePath(QStringLiteral("other/user_data.key"));
    const DataProtection::CurrentUserScope inner(other);
    DataProtection& p = DataProtection::forCurrentUser();
    EXPECT_NE(&p, &outer);
    // Checked after forCurrentUser(), the call that needs the key, so the file must have been made
    // in the scope's own place by then.
    EXPECT_TRUE(QFileInfo::exists(other.keyFilePath));
    EXPECT_FALSE(p.unprotect(stored, QStringLiteral("authToken")).has_value()) << "another key";
  }
  // The inner scope ended at the brace above, so the outer protection must serve again without a
  // restart.
  EXPECT_EQ(&DataProtection::forCurrentUser(), &outer);
  EXPECT_EQ(DataProtection::forCurrentUser().unprotect(stored, QStringLiteral("authToken")), QStringLiteral("tok"));
}

TEST_F(KeyStoreTest, WithoutAReachableKeyringTheKeyFileServesQuickly) {
  // A session bus address that leads nowhere: the keyring lookup fails and the key file is used.
  QTemporaryDir dir;
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  // Must be set before forCurrentUser() below, which loads the key and tries the keyring on the
  // way. Once that call returns, the variable is put back for the tests that follow.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("no-bus"))));
  protection_.emplace();  // the shipped options, Secret Service first
  auto& protection = DataProtection::forCurrentUser();
  if (saved.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS"); else qputenv("DBUS_SESSION_BUS_ADDRESS", saved);

  EXPECT_EQ(protection.keySource(), DataProtection::KeySource::KeyFile);
  EXPECT_TRUE(QFileInfo::exists(DataProtection::defaultKeyFilePath()));
  const auto stored = protection.protect(QStringLiteral("tok"), QStringLiteral("authToken"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(protection.unprotect(*stored, QStringLiteral("authToken")), QStringLiteral("tok"));
}

TEST(PasswordHashing, VerifiesTheRightPasswordOnlyAndSaltsEveryHash) {
  const QString a = PasswordHashing::hash(QStringLiteral("s3cret-ผ่าน"));
  // The same password is hashed twice, so any difference between the two results comes from the
  // salt.
  const QString b = PasswordHashing::hash(QStringLiteral("s3cret-ผ่าน"));
  ASSERT_FALSE(a.isEmpty());
  const QStringList parts = a.split(QLatin1Char('$'));
  // The four parts are the scheme, the iteration count, the salt and the hash. The base64 alphabet
  // has no dollar sign, so splitting there cannot break a part.
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
  EXPECT_EQ(parts[1].toInt(), PasswordHashing::kIterations);
  EXPECT_GE(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
  // 32 bytes is the full length of a SHA-256 output, so the hash is stored uncut.
  EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
  EXPECT_NE(a.split(QLatin1Char('$'))[2], b.split(QLatin1Char('$'))[2]) << "salts differ";
  EXPECT_NE(a, b);

  using M = PasswordHashing::Match;
  EXPECT_EQ(PasswordHashing::verify(QStringLiteral("s3cret-ผ่าน"), a), M::Yes);
  EXPECT_EQ(PasswordHashing::verify(QStringLiteral("s3cret-ผ่าน"), b), M::Yes);
  // One character short, the same letters in another case, and nothing at all: each must give a
  // plain No.
  for (const QString& wrong : {QStringLiteral("s3cret-ผ่า"), QStringLiteral("S3CRET-ผ่าน"), QString()})
    EXPECT_EQ(PasswordHashing::verify(wrong, a), M::No) << wrong.toStdString();
}

TEST(PasswordHashing, StoredFormsOfPublishedParametersVerify) {
  // Derived independently (Python's hashlib.pbkdf2_hmac with SHA-256).
  const struct {
    const char* password;
    QByteArray salt;
    int iterations;
    const char* hashHex;
  } vectors[] = {
      {"Password", "NaClNaClNaClNaCl", 10000, "861aa72635e6d84fbee3ea47e0924bf53d4308f71ce7b191337c1703bc7960ae"},
      {"ผ่าน", "0123456789abcdef", 20000, "6698bf977371b2f8de085cc92a32de64d250342bc64662936a948d8bcae2e4f7"},
  };
  for (const auto& v : vectors) {
    // The two vectors use different counts, 10000 and 20000, so verify() has to read the count and
    // the salt from the stored text to match both.
    const QString stored = QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                               .arg(v.iterations)
                               .arg(QString::fromLatin1(v.salt.toBase64()),
                                    QString::fromLatin1(QByteArray::fromHex(v.hashHex).toBase64()));
    EXPECT_EQ(PasswordHashing::verify(QString::fromUtf8(v.password), stored), PasswordHashing::Match::Yes)
        << v.password;
    // One added character must turn the answer to No, so the Yes above is not given to just any
    // password.
    EXPECT_EQ(PasswordHashing::verify(QString::fromUtf8(v.password) + QLatin1Char('x'), stored),
              PasswordHashing::Match::No);
  }
}

TEST(PasswordHashing, TheOldUnsaltedDigestIsRecognisedAndOddFormsAreRefused) {
  // This form is the bare digest with no salt and no scheme name. A match is reported as YesLegacy
  // and not Yes, so a caller can tell that the stored form is the old one.
  const QString legacy = sha256Hash(QStringLiteral("1234"));
  EXPECT_TRUE(PasswordHashing::isLegacyDigest(legacy));
  EXPECT_EQ(PasswordHashing::verify(QStringLiteral("1234"), legacy), PasswordHashing::Match::YesLegacy);
  EXPECT_EQ(PasswordHashing::verify(QStringLiteral("12345"), legacy), PasswordHashing::Match::No);

  // Hashed with an explicit count of 10000; its parts are taken over below so that an altered form
  // keeps the rest of a valid one.
  const QString good = PasswordHashing::hash(QStringLiteral("1234"), 10000);
  const QStringList p = good.split(QLatin1Char('$'));
  // The altered forms include an upper-case digest, another scheme name, a count of 1, a count too
  // large for a 32-bit int (99999999999 against 2147483647), a four-byte salt, a shortened hash,
  // an extra empty part and a salt that is not base64.
  const QString odd[] = {
      QString(),
      legacy.toUpper(),
      QStringLiteral("pbkdf2-sha1$%1$%2$%3").arg(p[1], p[2], p[3]),
      QStringLiteral("pbkdf2-sha256$1$%1$%2").arg(p[2], p[3]),
      QStringLiteral("pbkdf2-sha256$99999999999$%1$%2").arg(p[2], p[3]),
      QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(p[1], QStringLiteral("c2FsdA=="), p[3]),
      QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(p[1], p[2], p[3].left(10)),
      QStringLiteral("pbkdf2-sha256$%1$%2$%3$").arg(p[1], p[2], p[3]),
      QStringLiteral("pbkdf2-sha256$%1$!!$%2").arg(p[1], p[3]),
  };
  // The unaltered form must match the same password, so the parts reused in the forms below are
  // known to be good.
  EXPECT_EQ(PasswordHashing::verify(QStringLiteral("1234"), good), PasswordHashing::Match::Yes);
  for (const QString& stored : odd)
    EXPECT_EQ(PasswordHashing::verify(QStringLiteral("1234"), stored), PasswordHashing::Match::No)
        << stored.toStdString();
}

}  // namespace
}  // namespace vantora
