/*
 * Loads the OpenSSL module on the first call of cryptoBackend() and hands out its function table,
 * which systemRandomBytes() uses; wiping and comparing work without the module.
 */
#include "app/shared/utils/crypto_backend.h"

#include "app/core/application_modules.h"
#include "app/middleware/log/logger.h"

#include <cstring>

namespace vantora {

const CryptoBackend* cryptoBackend() {
  // Initialised once even with several threads calling; a failure is kept as well, so null stays
  // null until the process ends.
  static const CryptoBackend* const backend = [] {
    QString error;
    const auto entry = reinterpret_cast<CryptoBackendEntry>(
        resolveApplicationModule(QStringLiteral("crypto_openssl"), "vantora_crypto_backend", &error));
    const CryptoBackend* found = entry ? entry() : nullptr;
    if (!found) logger().e(QStringLiteral("the cryptography module cannot be opened: ") + error);
    return found;
  }();
  return backend;
}

std::optional<QByteArray> systemRandomBytes(int count) {
  const CryptoBackend* crypto = cryptoBackend();
  QByteArray bytes(count, Qt::Uninitialized);
  if (!crypto || !crypto->randomBytes(reinterpret_cast<unsigned char*>(bytes.data()), count)) return std::nullopt;
  return bytes;
}

void wipeSecret(void* bytes, std::size_t size) {
  if (bytes && size) explicit_bzero(bytes, size);
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char differs = 0;
  // No early exit: 0x41 against 0x43 gives 0x02, which stays set to the end.
  for (qsizetype i = 0; i < a.size(); ++i) differs |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differs == 0;
}

}  // namespace vantora
