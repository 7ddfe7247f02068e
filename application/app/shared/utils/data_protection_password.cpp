/*
 * Turns an offline sign-in password into a self-describing text and checks a password against such
 * a text. Hashing and checking share one derivation helper, and the cost and salt travel inside
 * the stored text, so a later change of the default cost leaves older entries verifiable. Checking
 * first sorts out the legacy digest by its shape, then validates every field before it spends time
 * on the derivation. Failures of the crypto backend surface as empty results, which never count as
 * a match.
 */
#include "app/shared/utils/data_protection_password.h"

#include "app/shared/utils/crypto_backend.h"
#include "app/shared/utils/cryptography.h"

#include <QByteArray>
#include <QStringList>

namespace vantora {

namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
// Bounds for a stored cost: below is no protection, above would stall the sign-in.
constexpr qint64 kMinIterations = 10000;
// Also keeps the later narrowing to int lossless.
constexpr qint64 kMaxIterations = 10000000;

// An empty result means no backend or a failed derivation; callers must test for it before using
// the bytes.
QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations) {
  const CryptoBackend* crypto = cryptoBackend();
  QByteArray out(PasswordHashing::kHashSize, Qt::Uninitialized);
  if (!crypto || !crypto->pbkdf2Sha256(password.constData(), int(password.size()),
                                       reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                       iterations, reinterpret_cast<unsigned char*>(out.data()), int(out.size())))
    return {};
  return out;
}

}  // namespace

// Upper-case digits are refused. The current form cannot be mistaken for a digest, because it
// contains '$'.
bool PasswordHashing::isLegacyDigest(const QString& stored) {
  if (stored.size() != 64) return false;
  for (QChar c : stored) {
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
      return false;
  }
  return true;
}

// A cost outside the bounds above still gives a text, but verify() answers No to it.
QString PasswordHashing::hash(const QString& password, int iterations) {
  const std::optional<QByteArray> salt = systemRandomBytes(kSaltSize);
  if (!salt) return {};
  QByteArray secret = password.toUtf8();
  const QByteArray derived = derive(secret, *salt, iterations);
  // Wiped before the result is looked at, so the failure path clears the UTF-8 copy too.
  wipeSecret(secret);
  if (derived.isEmpty()) return {};
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(iterations)
      .arg(QString::fromLatin1(salt->toBase64()), QString::fromLatin1(derived.toBase64()));
}

PasswordHashing::Match PasswordHashing::verify(const QString& password, const QString& stored) {
  if (isLegacyDigest(stored)) {
    return equalInConstantTime(sha256Hash(password).toLatin1(), stored.toLatin1()) ? Match::YesLegacy : Match::No;
  }
  const QStringList parts = stored.split(QLatin1Char('$'));
  // Base64 has no '$', so a well-formed value splits into exactly four parts.
  if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) return Match::No;
  bool ok = false;
  const qint64 iterations = parts[1].toLongLong(&ok);
  if (!ok || iterations < kMinIterations || iterations > kMaxIterations) return Match::No;
  // Strict decoding: the default mode would skip invalid characters and accept a damaged field.
  const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto expected = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // A longer salt is accepted, but the hash must be exactly 32 bytes, the length derive()
  // produces.
  if (!salt || !expected || salt.decoded.size() < kSaltSize || expected.decoded.size() != kHashSize) return Match::No;
  QByteArray secret = password.toUtf8();
  const QByteArray derived = derive(secret, salt.decoded, int(iterations));
  wipeSecret(secret);
  return !derived.isEmpty() && equalInConstantTime(derived, expected.decoded) ? Match::Yes : Match::No;
}

}  // namespace vantora
