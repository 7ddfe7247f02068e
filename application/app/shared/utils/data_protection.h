#pragma once
// Per-user protection of stored secrets (session token, offline sign-in credentials): AES-256-GCM with a
// random 256-bit key of this user account. The key file (0600, in the user's config folder) is the one
// source of the key and is always written; a keyring, when one answers, only keeps a copy. A keyring that
// is locked or gone in a later run therefore changes nothing. A value protected elsewhere (another
// account, another computer, a lost key) does not decrypt and reads as absent.
#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace vantora {

namespace keyring {
class Keyring;
}

class DataProtection {
 public:
  // Every protected value starts with this marker; anything else is a plain (legacy) value.
  static constexpr char kMarker[] = "vantora-protected:v1:";
  static constexpr int kKeySize = 32;

  enum class KeySource { SecretService, KeyFile, Ephemeral, Fixed };

  struct Options {
    bool useSecretService = true;
    int secretServiceTimeoutMs = 3000;
    QString keyFilePath;  // empty: defaultKeyFilePath()
    // The keyring to keep a copy of the key in; null: the Secret Service when useSecretService.
    std::shared_ptr<keyring::Keyring> keyring;
  };

  // The current user's protection. The key is loaded (or made) on first use; when preparation is still
  // loading it, this waits for that load instead of starting a second one.
  static DataProtection& forCurrentUser();
  // Loads the current user's key on a worker thread (keyring look-ups may take seconds); completes on the
  // GUI thread once forCurrentUser() answers without waiting. Start it early in start-up.
  static QCoro::Task<> prepareForCurrentUser();
  // While one lives, forCurrentUser() is the protection loaded (anew, on first use) with its options;
  // at its end the one before it comes back. Without one the shipped options serve.
  class CurrentUserScope {
   public:
    CurrentUserScope();  // the shipped options, loaded anew
    explicit CurrentUserScope(Options options);
    ~CurrentUserScope();
    CurrentUserScope(const CurrentUserScope&) = delete;
    CurrentUserScope& operator=(const CurrentUserScope&) = delete;
  };
  // <AppConfigLocation>/user_data.key
  static QString defaultKeyFilePath();

  // A protection with one fixed key (tests, tools). `key` must be kKeySize bytes.
  explicit DataProtection(QByteArray key);

  static bool isProtected(const QString& stored);

  // The stored form of `plain`: marker + base64(nonce | ciphertext | tag). `purpose` (the name the value
  // is stored under) is bound into the tag, so a value copied under another name does not decrypt.
  // None only when the cipher itself fails.
  std::optional<QString> protect(const QString& plain, const QString& purpose) const;
  // The plain text of a protected value; none when it is not protected, damaged, or under another key.
  std::optional<QString> unprotect(const QString& stored, const QString& purpose) const;

  KeySource keySource() const { return source_; }

 private:
  friend struct DataKeyLoader;
  DataProtection(std::vector<QByteArray> keys, KeySource source);

  // The first key protects; every key is tried when reading (a keyring's other key from an older version).
  std::vector<QByteArray> keys_;
  KeySource source_;
};

// The key file: read it, or create it atomically with a fresh random key (mode 0600, folder 0700).
// A file that holds no valid key is replaced. None when the file can neither be read nor created.
std::optional<QByteArray> readKeyFile(const QString& path);
std::optional<QByteArray> readOrCreateKeyFile(const QString& path);

}  // namespace vantora
