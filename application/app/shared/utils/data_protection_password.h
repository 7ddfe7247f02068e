#pragma once
// The stored form of an offline sign-in password: salted PBKDF2-HMAC-SHA-256,
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>". Older installations hold the unsalted
// SHA-256 of the password as 64 lower-case hexadecimal digits; that form is still recognised.
#include <QString>

namespace vantora {

struct PasswordHashing {
  static constexpr int kIterations = 600000;
  static constexpr int kSaltSize = 16;
  static constexpr int kHashSize = 32;

  enum class Match { No, Yes, YesLegacy };

  // A fresh random salt on every call. Empty only when the random source fails.
  static QString hash(const QString& password, int iterations = kIterations);
  // Compares in constant time. YesLegacy: the stored form is the old unsalted digest and should be
  // replaced by hash(password).
  static Match verify(const QString& password, const QString& stored);
  static bool isLegacyDigest(const QString& stored);
};

}  // namespace vantora
