#pragma once
// Secrets at rest: passwords and PINs are kept as salted PBKDF2 digests, session tokens only as their
// SHA-256 digest, so that the database file gives none of them away.
#include <QByteArray>
#include <QString>

namespace vantora::sim {

// "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" with a fresh random salt.
QString hashSecret(const QString& secret);
// Constant-time comparison against a value made by hashSecret; false for anything malformed.
bool verifySecret(const QString& secret, const QString& stored);
// 32 random bytes from the system generator, as 64 lower-case hex digits.
QString newSessionToken();
// Lower-case hex SHA-256 of the token's UTF-8 bytes: the form a token is stored and looked up in.
QString tokenDigest(const QString& token);

}  // namespace vantora::sim
