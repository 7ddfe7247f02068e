// OpenSSL's libcrypto behind CryptoBackend, a module beside app.so (crypto_openssl.so) opened at the first
// value protected or read (crypto_backend.cpp), so that no start loads libcrypto.
#include "app/shared/utils/crypto_backend.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// RAND_bytes reports failure as 0 or -1, so only 1 counts as success.
bool randomBytes(unsigned char* out, int count) { return RAND_bytes(out, count) == 1; }

// The key must hold 32 bytes, as no length is passed for it. Every early return frees the context
// through its unique_ptr.
bool sealAes256Gcm(const unsigned char* key, const unsigned char* nonce, int nonceSize, const unsigned char* aad,
                   int aadSize, const unsigned char* plain, int plainSize, unsigned char* cipher, unsigned char* tag,
                   int tagSize) {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  // Picks the cipher alone: the nonce length has to be set before the nonce itself is given in the
  // second init call.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return false;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1) return false;
  if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key, nonce) != 1) return false;
  int len = 0;
  // A null output marks the input as associated data: covered by the tag, but not encrypted.
  if (EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad, aadSize) != 1) return false;
  int written = 0;
  // An empty plain text gives no cipher bytes, only a tag.
  if (plainSize > 0) {
    if (EVP_EncryptUpdate(ctx.get(), cipher, &len, plain, plainSize) != 1) return false;
    written = len;
  }
  if (EVP_EncryptFinal_ex(ctx.get(), cipher + written, &len) != 1) return false;
  written += len;
  // GCM is a stream mode: the cipher text is as long as the plain text.
  if (written != plainSize) return false;
  // The tag can be read only after the final call.
  return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;
}

bool openAes256Gcm(const unsigned char* key, const unsigned char* nonce, int nonceSize, const unsigned char* aad,
                   int aadSize, const unsigned char* cipher, int cipherSize, const unsigned char* tag, int tagSize,
                   unsigned char* plain) {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return false;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1) return false;
  if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key, nonce) != 1) return false;
  int len = 0;
  if (EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad, aadSize) != 1) return false;
  int written = 0;
  if (cipherSize > 0) {
    // These plain bytes are not verified yet: the tag is checked in the final call below, so the
    // caller must discard them when this function returns false.
    if (EVP_DecryptUpdate(ctx.get(), plain, &len, cipher, cipherSize) != 1) return false;
    written = len;
  }
  // OpenSSL takes the expected tag through a non-const pointer; it only reads it.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, const_cast<unsigned char*>(tag)) != 1) return false;
  if (EVP_DecryptFinal_ex(ctx.get(), plain + written, &len) != 1) return false;
  return written + len == cipherSize;
}

bool pbkdf2Sha256(const char* password, int passwordSize, const unsigned char* salt, int saltSize, int iterations,
                  unsigned char* out, int outSize) {
  // outSize need not be SHA-256's 32 bytes: PBKDF2 derives as many blocks as it takes, two for 64
  // bytes.
  return PKCS5_PBKDF2_HMAC(password, passwordSize, salt, saltSize, iterations, EVP_sha256(), outSize, out) == 1;
}

// The order follows the fields of CryptoBackend.
const vantora::CryptoBackend kBackend{&randomBytes, &sealAes256Gcm, &openAes256Gcm, &pbkdf2Sha256};

}  // namespace

// C linkage keeps the name unmangled, so that cryptoBackend() can look it up by its text. The
// table is static: the caller must not free it.
extern "C" __attribute__((visibility("default"))) const vantora::CryptoBackend* vantora_crypto_backend() {
  return &kBackend;
}
