#include "app/shared/utils/data_protection.h"

#include "app/middleware/log/logger.h"
#include "app/middleware/worker/background_call.h"
#include "app/shared/utils/crypto_backend.h"
#include "app/shared/utils/data_protection_keyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantora {

namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Bound into every tag with the value's name: only this format and this name decrypt it.
constexpr char kAadPrefix[] = "vantora-data-protection/1/";

QByteArray associatedData(const QString& purpose) { return QByteArray(kAadPrefix) + purpose.toUtf8(); }

const unsigned char* unsignedBytes(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& plain, const QByteArray& aad) {
  const CryptoBackend* crypto = cryptoBackend();
  auto nonce = systemRandomBytes(kNonceSize);
  if (!crypto || !nonce) return std::nullopt;
  QByteArray out = *nonce;
  out.resize(kNonceSize + plain.size() + kTagSize);
  auto* cipher = reinterpret_cast<unsigned char*>(out.data()) + kNonceSize;
  if (!crypto->sealAes256Gcm(unsignedBytes(key), unsignedBytes(*nonce), kNonceSize, unsignedBytes(aad), int(aad.size()),
                             unsignedBytes(plain), int(plain.size()), cipher, cipher + plain.size(), kTagSize))
    return std::nullopt;
  return out;
}

std::optional<QByteArray> unseal(const QByteArray& key, const QByteArray& sealed, const QByteArray& aad) {
  const CryptoBackend* crypto = cryptoBackend();
  if (!crypto || sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  const unsigned char* bytes = unsignedBytes(sealed);
  const int cipherSize = int(sealed.size()) - kNonceSize - kTagSize;
  QByteArray plain(cipherSize, Qt::Uninitialized);
  if (!crypto->openAes256Gcm(unsignedBytes(key), bytes, kNonceSize, unsignedBytes(aad), int(aad.size()),
                             bytes + kNonceSize, cipherSize, bytes + kNonceSize + cipherSize, kTagSize,
                             reinterpret_cast<unsigned char*>(plain.data()))) {
    wipeSecret(plain);
    return std::nullopt;  // wrong key, wrong name or damaged
  }
  return plain;
}

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

void syncKeyFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A complete new key file beside `path`, written and synced under a temporary name. Empty on failure.
QString writeTemporaryKeyFile(const QString& path, const QByteArray& key) {
  QByteArray templ = QFile::encodeName(path) + ".XXXXXX";
  const int fd = ::mkostemp(templ.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return {};
  const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, key) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(templ.constData());
    return {};
  }
  return QFile::decodeName(templ);
}

enum class KeyFileState { Valid, Missing, Invalid, Unreadable };

// Records kept for the GUI thread when the key loads on a worker; null: logged at once.
using ProtectionNotes = std::vector<std::pair<Logger::Level, QString>>;

void tell(ProtectionNotes* notes, Logger::Level level, const QString& text) {
  if (notes) {
    notes->emplace_back(level, text);
    return;
  }
  switch (level) {
    case Logger::Level::Error: logger().e(text); break;
    case Logger::Level::Warning: logger().w(text); break;
    default: logger().d(text); break;
  }
}

KeyFileState loadKeyFile(const QString& path, QByteArray* key, ProtectionNotes* notes = nullptr) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? KeyFileState::Missing : KeyFileState::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return KeyFileState::Unreadable;
  }
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    tell(notes, Logger::Level::Warning, QStringLiteral("DataProtection: the key file was readable by others; made private"));
    ::fchmod(fd, S_IRUSR | S_IWUSR);
  }
  QByteArray bytes(DataProtection::kKeySize + 1, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (got != DataProtection::kKeySize) return KeyFileState::Invalid;
  bytes.resize(got);
  *key = bytes;
  return KeyFileState::Valid;
}

// One load of the current user's key, shared by preparation and forCurrentUser(): whoever comes first
// loads, the other waits. A reset makes a new slot; a load still running fills the old one.
struct ProtectionSlot {
  std::mutex mutex;
  std::condition_variable loaded;
  bool started = false;
  bool done = false;
  std::unique_ptr<DataProtection> protection;
  // What the load has to tell, logged on the GUI thread (the logger is not shared between threads).
  ProtectionNotes notes;
};

struct ProtectionEntry {
  DataProtection::Options options;
  std::shared_ptr<ProtectionSlot> slot = std::make_shared<ProtectionSlot>();
};

struct ProtectionState {
  std::mutex mutex;
  ProtectionEntry shipped;
  // The scopes alive, oldest first; the newest one serves.
  std::vector<std::pair<const DataProtection::CurrentUserScope*, ProtectionEntry>> scopes;
};

ProtectionState& protectionState() {
  static ProtectionState s;
  return s;
}

std::pair<std::shared_ptr<ProtectionSlot>, DataProtection::Options> currentSlot() {
  ProtectionState& s = protectionState();
  std::pair<std::shared_ptr<ProtectionSlot>, DataProtection::Options> current;
  {
    std::lock_guard lock(s.mutex);
    const ProtectionEntry& entry = s.scopes.empty() ? s.shipped : s.scopes.back().second;
    current = {entry.slot, entry.options};
  }
  // Resolved here, on the caller's thread: the application object is not for the worker to read.
  if (current.second.keyFilePath.isEmpty()) current.second.keyFilePath = DataProtection::defaultKeyFilePath();
  return current;
}

void logNotes(ProtectionSlot& slot) {
  ProtectionNotes notes;
  {
    std::lock_guard lock(slot.mutex);
    notes.swap(slot.notes);
  }
  for (const auto& [level, text] : notes) tell(nullptr, level, text);
}

}  // namespace

// Runs on whichever thread comes first; touches nothing of the GUI thread.
struct DataKeyLoader {
  ProtectionNotes notes;

  void note(Logger::Level level, const QString& text) { notes.emplace_back(level, text); }

  DataProtection load(const DataProtection::Options& options) {
    const QString keyFile = options.keyFilePath.isEmpty() ? DataProtection::defaultKeyFilePath() : options.keyFilePath;
    std::shared_ptr<keyring::Keyring> ring = options.keyring;
    if (!ring && options.useSecretService) ring = keyring::secretService(options.secretServiceTimeoutMs);

    keyring::Lookup lookup{keyring::Status::Unavailable, {}, QStringLiteral("not used")};
    if (ring) {
      lookup = ring->lookupDataKey();
      if (lookup.status == keyring::Status::Found && lookup.key.size() != DataProtection::kKeySize) {
        note(Logger::Level::Warning, QStringLiteral("DataProtection: the keyring's data key is damaged; not used"));
        lookup = {keyring::Status::Unavailable, {}, QStringLiteral("damaged key")};
      } else if (lookup.status == keyring::Status::Unavailable) {
        note(Logger::Level::Debug, QStringLiteral("DataProtection: no keyring (") + lookup.error +
                                       QStringLiteral("); the key file serves alone"));
      }
    }
    const std::optional<QByteArray> ringKey =
        lookup.status == keyring::Status::Found ? std::optional<QByteArray>(lookup.key) : std::nullopt;

    QByteArray fileKey;
    const KeyFileState fileState = loadKeyFile(keyFile, &fileKey, &notes);
    std::optional<QByteArray> key;
    if (fileState == KeyFileState::Valid) {
      key = fileKey;
    } else if (fileState != KeyFileState::Unreadable) {
      // No usable file: an older version kept the key in the keyring only; the file takes that key, so
      // what it protected stays readable when the keyring is gone later.
      key = installKeyFile(keyFile, fileState, ringKey, &notes);
    }

    if (!key) {
      if (ringKey) {
        note(Logger::Level::Error, QStringLiteral("DataProtection: the key file cannot be used; the keyring's key "
                                                  "serves this run"));
        return DataProtection({*ringKey}, DataProtection::KeySource::SecretService);
      }
      // Nowhere to keep a key: values stay readable for this run only, and are never stored in clear.
      note(Logger::Level::Error,
           QStringLiteral("DataProtection: no place for the data key; protected values last this run only"));
      return DataProtection({systemRandomBytes(DataProtection::kKeySize).value_or(QByteArray(DataProtection::kKeySize, '\0'))},
                            DataProtection::KeySource::Ephemeral);
    }

    std::vector<QByteArray> keys{*key};
    if (ringKey && *ringKey != *key) {
      // The file wins: it is there in every run, the keyring is not. The keyring's key still opens what an
      // older version protected with it while the keyring answers; it is not overwritten for that reason.
      note(Logger::Level::Warning, QStringLiteral("DataProtection: the keyring holds another data key; the key "
                                                  "file's key protects, the keyring's only reads older values"));
      keys.push_back(*ringKey);
    } else if (lookup.status == keyring::Status::NotFound) {
      QString error;
      if (!ring->storeDataKey(*key, &error)) {
        note(Logger::Level::Debug,
             QStringLiteral("DataProtection: the keyring did not take a copy of the data key (") + error +
                 QStringLiteral(")"));
      }
    }
    return DataProtection(std::move(keys), DataProtection::KeySource::KeyFile);
  }

  // The key file made from `seed` (else a fresh key). When another process made the file meanwhile, its key
  // wins. None when the file cannot be written.
  static std::optional<QByteArray> installKeyFile(const QString& path, KeyFileState existing,
                                                  const std::optional<QByteArray>& seed, ProtectionNotes* notes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return std::nullopt;
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    auto key = seed ? seed : systemRandomBytes(DataProtection::kKeySize);
    if (!key) return std::nullopt;
    const QString temporary = writeTemporaryKeyFile(path, *key);
    if (temporary.isEmpty()) return std::nullopt;
    const QByteArray tmp = QFile::encodeName(temporary);
    const QByteArray target = QFile::encodeName(path);
    if (existing == KeyFileState::Missing) {
      // link() does not replace.
      const bool linked = ::link(tmp.constData(), target.constData()) == 0;
      const int linkError = errno;
      ::unlink(tmp.constData());
      if (!linked) {
        if (linkError != EEXIST) return std::nullopt;
        QByteArray theirs;
        if (loadKeyFile(path, &theirs, notes) != KeyFileState::Valid) return std::nullopt;
        return theirs;
      }
    } else {
      tell(notes, Logger::Level::Warning,
           seed ? QStringLiteral("DataProtection: the key file held no valid key; the keyring's key replaces it")
                : QStringLiteral("DataProtection: the key file held no valid key; a new key replaces it"));
      if (::rename(tmp.constData(), target.constData()) != 0) {
        ::unlink(tmp.constData());
        return std::nullopt;
      }
    }
    syncKeyFolder(folder);
    return key;
  }

  // The slot's protection, loading it here when nobody has started yet.
  static DataProtection& awaitLoad(ProtectionSlot& slot, const DataProtection::Options& options) {
    std::unique_lock lock(slot.mutex);
    if (!slot.started) {
      slot.started = true;
      lock.unlock();
      DataKeyLoader loader;
      auto loaded = std::make_unique<DataProtection>(loader.load(options));
      lock.lock();
      slot.protection = std::move(loaded);
      for (auto& n : loader.notes) slot.notes.push_back(std::move(n));
      slot.done = true;
      slot.loaded.notify_all();
    } else {
      slot.loaded.wait(lock, [&] { return slot.done; });
    }
    return *slot.protection;
  }
};


std::optional<QByteArray> readKeyFile(const QString& path) {
  QByteArray key;
  if (loadKeyFile(path, &key) == KeyFileState::Valid) return key;
  return std::nullopt;
}

std::optional<QByteArray> readOrCreateKeyFile(const QString& path) {
  QByteArray key;
  const KeyFileState existing = loadKeyFile(path, &key);
  if (existing == KeyFileState::Valid) return key;
  if (existing == KeyFileState::Unreadable) return std::nullopt;
  return DataKeyLoader::installKeyFile(path, existing, std::nullopt, nullptr);
}

QString DataProtection::defaultKeyFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/user_data.key");
}

DataProtection& DataProtection::forCurrentUser() {
  auto [slot, options] = currentSlot();
  DataProtection& protection = DataKeyLoader::awaitLoad(*slot, options);
  logNotes(*slot);
  return protection;
}

QCoro::Task<> DataProtection::prepareForCurrentUser() {
  // Named locals, no structured bindings or temporaries across the suspension (GCC 12 coroutine frames).
  const auto current = currentSlot();
  const std::shared_ptr<ProtectionSlot> slot = current.first;
  const Options options = current.second;
  auto loading = BackgroundCall<void>(
      [](std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); },
      [slot, options] { DataKeyLoader::awaitLoad(*slot, options); });
  co_await loading;
  logNotes(*slot);
}

DataProtection::CurrentUserScope::CurrentUserScope(Options options) {
  ProtectionState& s = protectionState();
  std::lock_guard lock(s.mutex);
  ProtectionEntry entry;
  entry.options = std::move(options);
  s.scopes.emplace_back(this, std::move(entry));
}

DataProtection::CurrentUserScope::CurrentUserScope() : CurrentUserScope(Options()) {}

DataProtection::CurrentUserScope::~CurrentUserScope() {
  ProtectionState& s = protectionState();
  std::lock_guard lock(s.mutex);
  // A load still running on a worker keeps its slot alive by itself.
  std::erase_if(s.scopes, [this](const auto& scope) { return scope.first == this; });
}

DataProtection::DataProtection(QByteArray key) : keys_{std::move(key)}, source_(KeySource::Fixed) {
  Q_ASSERT(keys_.front().size() == kKeySize);
}

DataProtection::DataProtection(std::vector<QByteArray> keys, KeySource source)
    : keys_(std::move(keys)), source_(source) {}

bool DataProtection::isProtected(const QString& stored) { return stored.startsWith(QLatin1String(kMarker)); }

std::optional<QString> DataProtection::protect(const QString& plain, const QString& purpose) const {
  if (keys_.empty() || keys_.front().size() != kKeySize) return std::nullopt;
  QByteArray bytes = plain.toUtf8();
  auto sealed = seal(keys_.front(), bytes, associatedData(purpose));
  wipeSecret(bytes);
  if (!sealed) return std::nullopt;
  return QLatin1String(kMarker) + QString::fromLatin1(sealed->toBase64());
}

std::optional<QString> DataProtection::unprotect(const QString& stored, const QString& purpose) const {
  if (!isProtected(stored)) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(std::strlen(kMarker))).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const QByteArray aad = associatedData(purpose);
  for (const QByteArray& key : keys_) {
    if (key.size() != kKeySize) continue;
    if (auto plain = unseal(key, *decoded, aad)) {
      QString text = QString::fromUtf8(*plain);
      wipeSecret(*plain);
      return text;
    }
  }
  return std::nullopt;
}

}  // namespace vantora
