#include "app/shared/repositories/key_value_container.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/shared/utils/platform_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThreadPool>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <coroutine>
#include <map>
#include <unordered_map>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantora {

namespace {

// File work of all containers; one job per container at a time keeps each container's writes in order.
QThreadPool& ioPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(2);
    p->setExpiryTimeout(5000);
    return p;
  }();
  return *pool;
}

// Set while the open containers are destroyed with the process's statics.
bool registryClosingAtExit = false;

struct OpenContainers {
  std::map<QString, std::unique_ptr<KeyValueContainer>> open;
  ~OpenContainers() { registryClosingAtExit = true; }  // before `open` is destroyed
};

std::map<QString, std::unique_ptr<KeyValueContainer>>& registry() {
  static OpenContainers containers;
  return containers.open;
}

QString resolveFolder(const QString& folder) {
  return QDir::cleanPath(QDir(folder.isEmpty() ? storageFolder() : folder).absolutePath());
}

QString registryKey(const QString& folder, const QString& name) { return folder + QChar(0) + name; }

// The decoded entries, each value shared: a read hands out the value itself, a write replaces it whole.
struct EntryTable {
  struct Entry {
    JsonRef value;
    quint64 order = 0;  // key order as first written, kept in the file
  };
  std::unordered_map<std::string, Entry> map;
  quint64 nextOrder = 0;

  void put(const std::string& key, JsonRef value) {
    auto [it, inserted] = map.try_emplace(key);
    if (inserted) it->second.order = nextOrder++;
    it->second.value = std::move(value);
  }
};

// What a rewrite writes: the entries in key order, sharing their values (cheap to take on the GUI thread).
using Snapshot = std::vector<std::pair<std::string, JsonRef>>;

Snapshot snapshotOf(const EntryTable& table) {
  std::vector<std::pair<quint64, Snapshot::value_type>> ordered;
  ordered.reserve(table.map.size());
  for (const auto& [key, entry] : table.map) ordered.push_back({entry.order, {key, entry.value}});
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Snapshot snapshot;
  snapshot.reserve(ordered.size());
  for (auto& [order, item] : ordered) snapshot.push_back(std::move(item));
  return snapshot;
}

// The same bytes as dumping the whole object, without building it.
QByteArray encodeSnapshot(const Snapshot& snapshot) {
  QByteArray bytes("{");
  bool first = true;
  for (const auto& [key, value] : snapshot) {
    if (!first) bytes += ',';
    first = false;
    bytes += dumpJsonBytes(Json(key));
    bytes += ':';
    bytes += dumpJsonBytes(*value);
  }
  bytes += '}';
  return bytes;
}

std::optional<Json> decodeObjectFile(const QString& path, bool* present) {
  QFile file(path);
  *present = file.exists();
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  auto value = parseJson(file.readAll());
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

EntryTable tableOf(Json object) {
  EntryTable table;
  for (auto it = object.begin(); it != object.end(); ++it) table.put(it.key(), shareJson(std::move(it.value())));
  return table;
}

// The stored entries: the main file, else its copy, else nothing. May run on a worker: a problem is handed
// back in `note` for the GUI thread to log.
// `lost`: a file was there but neither it nor its copy decodes, so what it held is gone.
EntryTable loadEntries(const QString& mainPath, const QString& backupPath, QString* note, bool* lost) {
  bool mainPresent = false;
  std::optional<Json> entries = decodeObjectFile(mainPath, &mainPresent);
  if (entries) return tableOf(std::move(*entries));
  bool backupPresent = false;
  entries = decodeObjectFile(backupPath, &backupPresent);
  if (mainPresent) {
    *note = QStringLiteral("key-value container %1 does not decode; %2")
                .arg(mainPath, entries ? QStringLiteral("using its backup") : QStringLiteral("starting empty"));
  }
  if (entries) return tableOf(std::move(*entries));
  *lost = mainPresent || backupPresent;
  return {};
}

QString lostText(const QString& mainPath, const QString& backupPath) {
  return QStringLiteral("key-value container lost: neither %1 nor its backup %2 decodes; its settings start empty")
      .arg(mainPath, backupPath);
}

#ifdef Q_OS_UNIX
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
#endif

// Temporary file in the same folder, flushed to the device, then renamed over the old one: a reader (or a
// crash) sees the whole old or the whole new file.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    *error = file.errorString();
    file.cancelWriting();
    return false;
  }
#ifdef Q_OS_UNIX
  if (::fsync(file.handle()) != 0) {
    *error = QStringLiteral("fsync failed");
    file.cancelWriting();
    return false;
  }
#endif
  if (!file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

// Empty on success, else what went wrong (the caller reports it on the GUI thread).
QString writeContainerFiles(const QString& folder, const QString& mainPath, const QString& backupPath,
                            const Snapshot& entries) {
  const QByteArray bytes = encodeSnapshot(entries);
  QString error;
  if (!QDir().mkpath(folder)) error = QStringLiteral("cannot create the folder");
  bool ok = error.isEmpty() && replaceFile(mainPath, bytes, &error) && replaceFile(backupPath, bytes, &error);
#ifdef Q_OS_UNIX
  syncFolder(folder);
#endif
  if (ok) return {};
  return QStringLiteral("key-value container %1 not written: %2").arg(mainPath, error.isEmpty() ? QStringLiteral("unknown error") : error);
}

struct Listener {
  std::function<void()> handler;
  bool active = true;
};
using ListenerList = std::vector<std::shared_ptr<Listener>>;

class SubscriptionImpl final : public KeyValueContainer::Subscription {
 public:
  SubscriptionImpl(std::weak_ptr<ListenerList> list, std::shared_ptr<Listener> listener)
      : list_(std::move(list)), listener_(std::move(listener)) {}
  ~SubscriptionImpl() override {
    listener_->active = false;
    if (auto list = list_.lock()) std::erase(*list, listener_);
  }

 private:
  std::weak_ptr<ListenerList> list_;
  std::shared_ptr<Listener> listener_;
};

// One background rewrite of a container's files.
struct FlushJob {
  qint64 version = 0;
  std::shared_ptr<const Snapshot> snapshot;
  QString error;  // set by the worker before `finished`
  std::atomic<bool> finished{false};
};

bool quitHookInstalled = false;

// The text lives in this frame until the crash log has it.
QCoro::Task<> recordInCrashLogNow(QString error) { co_await CrashReportService::recordError(error); }
void recordInCrashLog(QString error) { launch(recordInCrashLogNow(std::move(error)), "KeyValueContainer"); }

// Someone waiting for a version to reach the disk, and where the answer goes.
struct FlushWaiter {
  qint64 version;
  std::coroutine_handle<> handle;
  bool* landed;
};

}  // namespace

struct KeyValueContainer::Impl {
  QString name;
  QString folder;
  QString mainPath;
  QString backupPath;
  EntryTable entries;
  qint64 version = 0;         // of the in-memory state
  qint64 flushedVersion = 0;  // of the last state known to be on disk
  bool flushScheduled = false;
  std::shared_ptr<FlushJob> runningJob;
  std::vector<FlushWaiter> waiters;
  std::shared_ptr<ListenerList> listeners = std::make_shared<ListenerList>();
  std::unique_ptr<QObject> context = std::make_unique<QObject>();  // bounds queued callbacks
  // While rewrites fail: the error reported for this run of failures, and the retry.
  QString failure;
  qint64 retryDelayMs = kFirstRetryDelayMs;
  std::unique_ptr<ClockTimer> retryTimer;
  // Last, so that they go first: state derived from the entries above.
  std::map<const void*, std::shared_ptr<void>> companions;

  ~Impl() {
    if (registryClosingAtExit) {
      // The process is ending: whoever waits belongs to objects already destroyed (or about to be), and
      // resuming them now would run their code among half-destroyed statics. The running rewrite still
      // posts to `context`, so it must be over first.
      if (runningJob) runningJob->finished.wait(false);
      waiters.clear();
      return;
    }
    // Nobody waits for a container that is gone; what did not land is reported as such.
    settleWaiters(version);
  }

  void changed() {
    ++version;
    scheduleFlush();
    notify();
  }

  void notify() {
    const ListenerList snapshot = *listeners;
    for (const auto& listener : snapshot) {
      if (!listener->active) continue;
      try {
        listener->handler();
      } catch (const std::exception& e) {
        logger().e(QStringLiteral("key-value container %1: a listener failed").arg(name), QString::fromUtf8(e.what()));
      }
    }
  }

  void scheduleFlush() {
    if (flushScheduled || runningJob) return;  // a running job checks for newer changes when it ends
    flushScheduled = true;
    // Queued, so that a burst of changes in one turn of the event loop is written once.
    QMetaObject::invokeMethod(
        context.get(),
        [this] {
          flushScheduled = false;
          startFlush();
        },
        Qt::QueuedConnection);
  }

  void startFlush() {
    if (runningJob || version <= flushedVersion) return;
    auto job = std::make_shared<FlushJob>();
    job->version = version;
    job->snapshot = std::make_shared<const Snapshot>(snapshotOf(entries));
    runningJob = job;
    QObject* guard = context.get();
    ioPool().start([job, guard, folder = folder, mainPath = mainPath, backupPath = backupPath, this] {
      job->error = writeContainerFiles(folder, mainPath, backupPath, *job->snapshot);
      // The context outlives the job: flushNow() waits for `finished` before any container is dropped, and
      // Qt discards a queued call whose context is gone.
      QMetaObject::invokeMethod(
          guard,
          [this, job] {
            if (runningJob != job) return;  // already settled by flushNow()
            runningJob.reset();
            finished(job->version, job->error);
            // Changes made while it ran get their own attempt; after a failure, the retry takes over.
            if (version > flushedVersion && (failure.isEmpty() || version > job->version)) startFlush();
          },
          Qt::QueuedConnection);
      job->finished.store(true);
      job->finished.notify_all();
    });
  }

  // The end of a rewrite of `written`: on disk, or failed with `error` (the changes stay pending).
  void finished(qint64 written, const QString& error) {
    if (error.isEmpty()) {
      flushedVersion = std::max(flushedVersion, written);
      if (!failure.isEmpty()) {
        logger().w(QStringLiteral("key-value container %1 written again after a failure").arg(mainPath));
        failure.clear();
      }
      retryDelayMs = kFirstRetryDelayMs;
      retryTimer.reset();
      releaseWaiters();
      return;
    }
    // One report per run of failures (a retry every minute must not fill the crash log), and another
    // when the reason changes.
    if (error != failure) {
      logger().e(error);
      recordInCrashLog(error);
      failure = error;
    }
    settleWaiters(written);
    scheduleRetry();
  }

  void scheduleRetry() {
    if (retryTimer && retryTimer->isActive()) return;
    const qint64 delay = retryDelayMs;
    retryDelayMs = std::min(retryDelayMs * 2, kMaxRetryDelayMs);
    retryTimer = Clock::instance().startTimer(
        delay, [this] { startFlush(); }, context.get());
  }

  // A change after a failure, or someone waiting: try now rather than at the next retry.
  void retrySoon() {
    if (!failure.isEmpty() && version > flushedVersion) scheduleFlush();
  }

  // Synchronous: waits for a running job, then writes what is newer. False when something did not land.
  bool flushNow() {
    flushScheduled = false;
    if (runningJob) {
      runningJob->finished.wait(false);
      auto job = std::move(runningJob);
      finished(job->version, job->error);
    }
    if (version > flushedVersion) {
      const qint64 writing = version;
      finished(writing, writeContainerFiles(folder, mainPath, backupPath, snapshotOf(entries)));
    }
    return version <= flushedVersion;
  }

  void releaseWaiters() { settleWaiters(0); }

  // Resumes the waiters whose version is on disk (landed) or at most `failedUpTo` (did not land).
  void settleWaiters(qint64 failedUpTo) {
    std::vector<std::coroutine_handle<>> ready;
    std::erase_if(waiters, [&](const FlushWaiter& w) {
      if (w.version <= flushedVersion) {
        *w.landed = true;
      } else if (w.version <= failedUpTo) {
        *w.landed = false;
      } else {
        return false;
      }
      ready.push_back(w.handle);
      return true;
    });
    for (auto handle : ready) handle.resume();
  }
};

namespace {

struct FlushAwaiter {
  KeyValueContainer::Impl* impl;
  qint64 version;
  bool landed = true;
  bool await_ready() const noexcept { return impl->flushedVersion >= version; }
  void await_suspend(std::coroutine_handle<> handle) { impl->waiters.push_back({version, handle, &landed}); }
  bool await_resume() const noexcept { return landed; }
};

// Runs `work` on the file pool and resumes the awaiting coroutine on the GUI thread.
struct LoadAwaiter {
  QString mainPath;
  QString backupPath;
  struct Result {
    std::optional<EntryTable> entries;
    QString note;
    bool lost = false;
  };
  std::shared_ptr<Result> result = std::make_shared<Result>();
  bool await_ready() const noexcept { return QCoreApplication::instance() == nullptr; }
  void await_suspend(std::coroutine_handle<> handle) {
    ioPool().start([handle, result = result, mainPath = mainPath, backupPath = backupPath] {
      result->entries = loadEntries(mainPath, backupPath, &result->note, &result->lost);
      QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    });
  }
  EntryTable await_resume() {
    if (!result->entries) result->entries = loadEntries(mainPath, backupPath, &result->note, &result->lost);  // no event loop
    if (!result->note.isEmpty()) logger().w(result->note);
    if (result->lost) recordInCrashLog(lostText(mainPath, backupPath));
    return std::move(*result->entries);
  }
};

void installQuitHook() {
  if (quitHookInstalled || !QCoreApplication::instance()) return;
  quitHookInstalled = true;
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { KeyValueContainer::flushAllNow(); });
}

std::unique_ptr<KeyValueContainer::Impl> makeImpl(const QString& name, const QString& folder) {
  auto impl = std::make_unique<KeyValueContainer::Impl>();
  impl->name = name;
  impl->folder = folder;
  impl->mainPath = folder + QLatin1Char('/') + name + QStringLiteral(".gs");
  impl->backupPath = folder + QLatin1Char('/') + name + QStringLiteral(".bak");
  return impl;
}

}  // namespace

KeyValueContainer::KeyValueContainer(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
KeyValueContainer::~KeyValueContainer() = default;

KeyValueContainer& KeyValueContainer::open(const QString& name, const QString& folder) {
  const QString dir = resolveFolder(folder);
  auto& open = registry();
  const QString key = registryKey(dir, name);
  if (auto it = open.find(key); it != open.end()) return *it->second;
  installQuitHook();
  auto impl = makeImpl(name, dir);
  QString note;
  bool lost = false;
  impl->entries = loadEntries(impl->mainPath, impl->backupPath, &note, &lost);
  if (!note.isEmpty()) logger().w(note);
  if (lost) recordInCrashLog(lostText(impl->mainPath, impl->backupPath));
  auto& slot = open[key];
  slot.reset(new KeyValueContainer(std::move(impl)));
  return *slot;
}

QCoro::Task<KeyValueContainer*> KeyValueContainer::openAsync(const QString& name, const QString& folder) {
  const QString dir = resolveFolder(folder);
  const QString key = registryKey(dir, name);
  if (auto it = registry().find(key); it != registry().end()) co_return it->second.get();
  const QString mainPath = dir + QLatin1Char('/') + name + QStringLiteral(".gs");
  // A named awaiter: GCC 12 destroys a temporary with members twice across the suspension.
  LoadAwaiter loading{mainPath, dir + QLatin1Char('/') + name + QStringLiteral(".bak")};
  EntryTable entries = co_await loading;
  // Someone may have opened it meanwhile: theirs is the one, with whatever they already changed.
  if (auto it = registry().find(key); it != registry().end()) co_return it->second.get();
  installQuitHook();
  auto impl = makeImpl(name, dir);
  impl->entries = std::move(entries);
  auto& slot = registry()[key];
  slot.reset(new KeyValueContainer(std::move(impl)));
  co_return slot.get();
}

QString KeyValueContainer::defaultContainerName() { return QStringLiteral("vantora_store"); }

KeyValueContainer& KeyValueContainer::defaultContainer() { return open(defaultContainerName()); }

const QString& KeyValueContainer::name() const { return d_->name; }
const QString& KeyValueContainer::folder() const { return d_->folder; }
QString KeyValueContainer::filePath() const { return d_->mainPath; }
QString KeyValueContainer::backupPath() const { return d_->backupPath; }

StoredJson::operator std::optional<Json>() const {
  if (!value_) return std::nullopt;
  return *value_;
}

bool operator==(const StoredJson& a, const StoredJson& b) {
  if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
  return a.ref() == b.ref() || *a == *b;
}

bool operator==(const StoredJson& a, const Json& b) { return a.has_value() && *a == b; }

StoredJson KeyValueContainer::read(const QString& key) const {
  auto it = d_->entries.map.find(key.toStdString());
  if (it == d_->entries.map.end()) return std::nullopt;
  return StoredJson(it->second.value);
}

bool KeyValueContainer::contains(const QString& key) const { return d_->entries.map.contains(key.toStdString()); }

bool KeyValueContainer::hasPendingWrites() const { return d_->version > d_->flushedVersion; }

QCoro::Task<bool> KeyValueContainer::write(QString key, Json value) {
  Impl* impl = d_.get();
  impl->entries.put(key.toStdString(), shareJson(std::move(value)));
  impl->changed();
  FlushAwaiter flushed{impl, impl->version};
  co_return co_await flushed;
}

QCoro::Task<bool> KeyValueContainer::remove(const QString& key) {
  Impl* impl = d_.get();
  if (impl->entries.map.erase(key.toStdString()) > 0) {
    impl->changed();
  } else {
    impl->notify();  // nothing to rewrite, but listeners hear of every removal
    impl->retrySoon();
  }
  FlushAwaiter flushed{impl, impl->version};
  co_return co_await flushed;
}

QCoro::Task<bool> KeyValueContainer::writeAll(std::vector<std::pair<QString, std::optional<Json>>> changes) {
  Impl* impl = d_.get();
  for (auto& [key, value] : changes) {
    if (value) {
      impl->entries.put(key.toStdString(), shareJson(std::move(*value)));
    } else {
      impl->entries.map.erase(key.toStdString());
    }
  }
  impl->changed();
  FlushAwaiter flushed{impl, impl->version};
  co_return co_await flushed;
}

QCoro::Task<bool> KeyValueContainer::waitForPendingWrites() {
  Impl* impl = d_.get();
  impl->retrySoon();
  FlushAwaiter flushed{impl, impl->version};
  co_return co_await flushed;
}

std::unique_ptr<KeyValueContainer::Subscription> KeyValueContainer::listen(std::function<void()> handler) {
  auto listener = std::make_shared<Listener>();
  listener->handler = std::move(handler);
  d_->listeners->push_back(listener);
  return std::make_unique<SubscriptionImpl>(d_->listeners, listener);
}

bool KeyValueContainer::flushAllNow() {
  bool all = true;
  for (auto& [key, container] : registry()) all = container->d_->flushNow() && all;
  return all;
}

std::shared_ptr<void>& KeyValueContainer::companion(const void* key) { return d_->companions[key]; }

namespace {
void closeAllContainers() {
  KeyValueContainer::flushAllNow();
  // Taken out first: a container's companions may still open containers while they go.
  auto closing = std::move(registry());
  registry().clear();
  closing.clear();
}
}  // namespace

KeyValueContainer::Scope::Scope() { closeAllContainers(); }
KeyValueContainer::Scope::~Scope() { closeAllContainers(); }

}  // namespace vantora
