/*
 * Derives and checks salted password digests, and makes random session tokens with their lookup
 * digests. hashSecret packs the scheme, iteration count, salt and digest into one text, and
 * verifySecret takes that text apart and repeats the derivation with the values found in it. Both
 * go through the same pbkdf2 helper, so a change there invalidates digests already stored.
 */
#include "simulator/core/credentials.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace vantora::sim {

namespace {

// Enough to make a stolen file costly to search, small enough to keep each test's seeding quick.
constexpr int kIterations = 20000;
constexpr int kDigestBytes = 32;

// The generator fills whole 32-bit words, so count must be a multiple of 4; the callers use 16 and
// 32.
QByteArray randomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                       reinterpret_cast<quint32*>(bytes.data() + count));
  return bytes;
}

// Gives an empty array when OpenSSL reports failure, which the size comparison in verifySecret
// turns into a mismatch.
QByteArray pbkdf2(const QByteArray& secret, const QByteArray& salt, int iterations) {
  QByteArray out(kDigestBytes, Qt::Uninitialized);
  const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()),
                                   static_cast<int>(salt.size()), iterations, EVP_sha256(), kDigestBytes,
                                   reinterpret_cast<unsigned char*>(out.data()));
  return ok == 1 ? out : QByteArray();
}

}  // namespace

QString hashSecret(const QString& secret) {
  const QByteArray salt = randomBytes(16);
  const QByteArray digest = pbkdf2(secret.toUtf8(), salt, kIterations);
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
}

bool verifySecret(const QString& secret, const QString& stored) {
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  // The count comes from the stored text, not from kIterations, so digests made with another count
  // still verify. The upper limit bounds the time one check can take.
  if (!ok || iterations < 1 || iterations > 10'000'000) return false;
  const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
  // Checked before deriving, so that a cut-off digest is never compared over a shorter length.
  if (salt.isEmpty() || expected.size() != kDigestBytes) return false;
  const QByteArray actual = pbkdf2(secret.toUtf8(), salt, iterations);
  // The sizes must agree first, as CRYPTO_memcmp reads the given length from both buffers; its
  // running time does not depend on where they differ.
  return actual.size() == expected.size() &&
         CRYPTO_memcmp(actual.constData(), expected.constData(), static_cast<size_t>(actual.size())) == 0;
}

QString newSessionToken() { return QString::fromLatin1(randomBytes(32).toHex()); }

QString tokenDigest(const QString& token) {
  return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace vantora::sim
