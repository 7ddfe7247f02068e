#include "app/shared/repositories/key_value_container.h"

#include "app/middleware/log/logger.h"
#include "app/shared/utils/platform_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThreadPool>
#include <nlohmann/json.hpp>

#include <atomic>
#include <coroutine>
#include <map>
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

std::map<QString, std::unique_ptr<KeyValueContainer>>& registry() {
  static std::map<QString, std::unique_ptr<KeyValueContainer>> open;
  return open;
}

QString resolveFolder(const QString& folder) {
  return QDir::cleanPath(QDir(folder.isEmpty() ? storageFolder() : folder).absolutePath());
}

QString registryKey(const QString& folder, const QString& name) { return folder + QChar(0) + name; }

Json decodeObjectFile(const QString& path, bool* present) {
  QFile file(path);
  *present = file.exists();
  if (!file.open(QIODevice::ReadOnly)) return Json();
  auto value = parseJson(file.readAll());
  if (!value || !value->is_object()) return Json();
  return std::move(*value);
}

// The stored entries: the main file, else its copy, else nothing. May run on a worker: a problem is handed
// back in `note` for the GUI thread to log.
Json loadEntries(const QString& mainPath, const QString& backupPath, QString* note) {
  bool mainPresent = false;
  Json entries = decodeObjectFile(mainPath, &mainPresent);
  if (entries.is_object()) return entries;
  bool backupPresent = false;
  entries = decodeObjectFile(backupPath, &backupPresent);
  if (mainPresent) {
    *note = QStringLiteral("key-value container %1 does not decode; %2")
                .arg(mainPath, entries.is_object() ? QStringLiteral("using its backup") : QStringLiteral("starting empty"));
  }
  if (entries.is_object()) return entries;
  return Json::object();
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

// Empty on success, else what went wrong (the caller logs it on the GUI thread).
QString writeContainerFiles(const QString& folder, const QString& mainPath, const QString& backupPath,
                            const Json& entries) {
  const QByteArray bytes = dumpJsonBytes(entries);
  QDir().mkpath(folder);
  QString error;
  bool ok = replaceFile(mainPath, bytes, &error) && replaceFile(backupPath, bytes, &error);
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
  std::shared_ptr<const Json> snapshot;
  QString error;  // set by the worker before `finished`
  std::atomic<bool> finished{false};
};

bool quitHookInstalled = false;

}  // namespace

struct KeyValueContainer::Impl {
  QString name;
  QString folder;
  QString mainPath;
  QString backupPath;
  Json entries = Json::object();
  qint64 version = 0;         // of the in-memory state
  qint64 flushedVersion = 0;  // of the last state whose rewrite has ended
  bool flushScheduled = false;
  std::shared_ptr<FlushJob> runningJob;
  std::vector<std::pair<qint64, std::coroutine_handle<>>> waiters;
  std::shared_ptr<ListenerList> listeners = std::make_shared<ListenerList>();
  std::unique_ptr<QObject> context = std::make_unique<QObject>();  // bounds queued callbacks

  ~Impl() {
    // Nobody waits for a container that is gone.
    flushedVersion = version;
    releaseWaiters();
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
    job->snapshot = std::make_shared<const Json>(entries);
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
            if (!job->error.isEmpty()) logger().e(job->error);
            flushedVersion = std::max(flushedVersion, job->version);
            releaseWaiters();
            if (version > flushedVersion) startFlush();
          },
          Qt::QueuedConnection);
      job->finished.store(true);
      job->finished.notify_all();
    });
  }

  // Synchronous: waits for a running job, then writes what is newer.
  void flushNow() {
    flushScheduled = false;
    if (runningJob) {
      runningJob->finished.wait(false);
      if (!runningJob->error.isEmpty()) logger().e(runningJob->error);
      flushedVersion = std::max(flushedVersion, runningJob->version);
      runningJob.reset();
    }
    if (version > flushedVersion) {
      const QString error = writeContainerFiles(folder, mainPath, backupPath, entries);
      if (!error.isEmpty()) logger().e(error);
      flushedVersion = version;
    }
    releaseWaiters();
  }

  void releaseWaiters() {
    std::vector<std::coroutine_handle<>> ready;
    std::erase_if(waiters, [&](const auto& w) {
      if (w.first > flushedVersion) return false;
      ready.push_back(w.second);
      return true;
    });
    for (auto handle : ready) handle.resume();
  }
};

namespace {

struct FlushAwaiter {
  KeyValueContainer::Impl* impl;
  qint64 version;
  bool await_ready() const noexcept { return impl->flushedVersion >= version; }
  void await_suspend(std::coroutine_handle<> handle) { impl->waiters.emplace_back(version, handle); }
  void await_resume() const noexcept {}
};

// Runs `work` on the file pool and resumes the awaiting coroutine on the GUI thread.
struct LoadAwaiter {
  QString mainPath;
  QString backupPath;
  struct Result {
    Json entries;
    QString note;
  };
  std::shared_ptr<Result> result = std::make_shared<Result>();
  bool await_ready() const noexcept { return QCoreApplication::instance() == nullptr; }
  void await_suspend(std::coroutine_handle<> handle) {
    ioPool().start([handle, result = result, mainPath = mainPath, backupPath = backupPath] {
      result->entries = loadEntries(mainPath, backupPath, &result->note);
      QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    });
  }
  Json await_resume() {
    if (!result->entries.is_object()) result->entries = loadEntries(mainPath, backupPath, &result->note);  // no event loop
    if (!result->note.isEmpty()) logger().w(result->note);
    return std::move(result->entries);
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
  impl->entries = loadEntries(impl->mainPath, impl->backupPath, &note);
  if (!note.isEmpty()) logger().w(note);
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
  Json entries = co_await loading;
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

std::optional<Json> KeyValueContainer::read(const QString& key) const {
  auto it = d_->entries.find(key.toStdString());
  if (it == d_->entries.end()) return std::nullopt;
  return *it;
}

bool KeyValueContainer::contains(const QString& key) const { return d_->entries.contains(key.toStdString()); }

QCoro::Task<> KeyValueContainer::write(const QString& key, Json value) {
  Impl* impl = d_.get();
  impl->entries[key.toStdString()] = std::move(value);
  impl->changed();
  co_await FlushAwaiter{impl, impl->version};
}

QCoro::Task<> KeyValueContainer::remove(const QString& key) {
  Impl* impl = d_.get();
  if (impl->entries.erase(key.toStdString()) > 0) {
    impl->changed();
  } else {
    impl->notify();  // nothing to rewrite, but listeners hear of every removal
  }
  co_await FlushAwaiter{impl, impl->version};
}

QCoro::Task<> KeyValueContainer::waitForPendingWrites() {
  Impl* impl = d_.get();
  co_await FlushAwaiter{impl, impl->version};
}

std::unique_ptr<KeyValueContainer::Subscription> KeyValueContainer::listen(std::function<void()> handler) {
  auto listener = std::make_shared<Listener>();
  listener->handler = std::move(handler);
  d_->listeners->push_back(listener);
  return std::make_unique<SubscriptionImpl>(d_->listeners, listener);
}

void KeyValueContainer::flushAllNow() {
  for (auto& [key, container] : registry()) container->d_->flushNow();
}

void KeyValueContainer::closeAllForTesting() {
  flushAllNow();
  registry().clear();
}

}  // namespace vantora
