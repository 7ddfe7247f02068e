#pragma once
// AES-256-GCM, PBKDF2-SHA-256 and the system's random bytes come from OpenSSL's libcrypto, which lives in a
// module beside app.so (crypto_openssl.so) opened at the first use (crypto_backend.cpp): the sign-in screen
// neither protects nor reads a value, so no start loads libcrypto.
#include <QByteArray>

#include <cstddef>
#include <optional>

namespace vantora {

// What the module serves; every call is safe from any thread. Each returns false when OpenSSL failed.
struct CryptoBackend {
  bool (*randomBytes)(unsigned char* out, int count);
  // `cipher` gets plainSize bytes, `tag` tagSize bytes.
  bool (*sealAes256Gcm)(const unsigned char* key, const unsigned char* nonce, int nonceSize, const unsigned char* aad,
                        int aadSize, const unsigned char* plain, int plainSize, unsigned char* cipher, unsigned char* tag,
                        int tagSize);
  // `plain` gets cipherSize bytes; false as well when the tag does not match (wrong key, name or damage).
  bool (*openAes256Gcm)(const unsigned char* key, const unsigned char* nonce, int nonceSize, const unsigned char* aad,
                        int aadSize, const unsigned char* cipher, int cipherSize, const unsigned char* tag, int tagSize,
                        unsigned char* plain);
  bool (*pbkdf2Sha256)(const char* password, int passwordSize, const unsigned char* salt, int saltSize, int iterations,
                       unsigned char* out, int outSize);
};

// The module's functions, opened once; null (and logged once) when it cannot be opened.
const CryptoBackend* cryptoBackend();

// `count` bytes of the system's random source; none when the module or the source fails.
std::optional<QByteArray> systemRandomBytes(int count);

// Overwrites a secret's bytes in a way the compiler keeps.
void wipeSecret(void* bytes, std::size_t size);
inline void wipeSecret(QByteArray& bytes) { wipeSecret(bytes.data(), std::size_t(bytes.size())); }

// Equal bytes, in a time that does not depend on where they differ.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b);

// The module's entry, "vantora_crypto_backend".
using CryptoBackendEntry = const CryptoBackend* (*)();

}  // namespace vantora
