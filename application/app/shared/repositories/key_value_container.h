#pragma once
// Named JSON key-value containers, one file per container. The in-memory map is the truth for reads;
// the file "<name>.gs" (and its copy "<name>.bak") follows it, rewritten whole and atomically on a worker
// thread, so that a crash at any moment leaves either the old or the new state on disk.
#include "app/core/json.h"
#include "app/shared/models/json_object.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantora {

// A value read from a container. It shares the decoded value with the container instead of copying it; a
// later write replaces the container's value and leaves this one as it was read.
class StoredJson {
 public:
  StoredJson() = default;
  StoredJson(std::nullopt_t) {}  // NOLINT: reads like std::optional
  explicit StoredJson(JsonRef value) : value_(std::move(value)) {}

  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const Json& operator*() const { return *value_; }
  const Json* operator->() const { return value_.get(); }
  const JsonRef& ref() const { return value_; }
  // A copy of its own, for a caller that keeps a std::optional.
  operator std::optional<Json>() const;  // NOLINT: keeps std::optional callers as they are

  // As std::optional compares: both absent, or equal values.
  friend bool operator==(const StoredJson& a, const StoredJson& b);
  friend bool operator==(const StoredJson& a, const Json& b);
  friend bool operator==(const StoredJson& a, std::nullopt_t) { return !a.has_value(); }

 private:
  JsonRef value_;
};

class KeyValueContainer {
 public:
  // Opens, or returns the one already open in this process, the container `name` in `folder`
  // (empty folder = the storage folder). Never fails: an unreadable file gives an empty container.
  static KeyValueContainer& open(const QString& name, const QString& folder = {});
  // As open(), but reads and decodes the file on a worker thread (large containers at start-up).
  static QCoro::Task<KeyValueContainer*> openAsync(const QString& name, const QString& folder = {});
  // The application's default container "vantora_store" in the storage folder.
  static KeyValueContainer& defaultContainer();
  static QString defaultContainerName();

  ~KeyValueContainer();
  KeyValueContainer(const KeyValueContainer&) = delete;
  KeyValueContainer& operator=(const KeyValueContainer&) = delete;

  const QString& name() const;
  const QString& folder() const;
  QString filePath() const;    // <folder>/<name>.gs
  QString backupPath() const;  // <folder>/<name>.bak

  StoredJson read(const QString& key) const;  // none when absent; shares the value, no copy
  bool contains(const QString& key) const;
  // Visible to reads at once. Completes with true once on disk, with false when the rewrite failed: the
  // change then stays pending and is retried (Clock time) until it lands; the failure is in the crash log.
  QCoro::Task<bool> write(QString key, Json value);
  QCoro::Task<bool> remove(const QString& key);  // likewise
  // Several keys as one unit: one change for the listeners and one rewrite, so the file holds all of them
  // or none. A value of none removes its key.
  QCoro::Task<bool> writeAll(std::vector<std::pair<QString, std::optional<Json>>> changes);
  // Completes when every change made so far is on disk (true), or the next rewrite of them failed (false).
  QCoro::Task<bool> waitForPendingWrites();
  // Whether changes are waiting for the disk (after a failed rewrite, until a retry lands).
  bool hasPendingWrites() const;

  class Subscription {
   public:
    virtual ~Subscription() = default;  // ends the listening
  };
  // `handler` runs after every write or removal in this container (after the in-memory change).
  [[nodiscard]] std::unique_ptr<Subscription> listen(std::function<void()> handler);

  // Writes every container's pending changes synchronously (quit, tests). False when any did not land.
  static bool flushAllNow();
  // The first wait before a failed rewrite is tried again; it doubles up to kMaxRetryDelayMs.
  static constexpr qint64 kFirstRetryDelayMs = 1000;
  static constexpr qint64 kMaxRetryDelayMs = 60000;

  // State kept for this container (the session read from it, ...), dropped when the container closes.
  // `key` tells the owners apart; the slot is empty until its owner fills it.
  std::shared_ptr<void>& companion(const void* key);

  // A stretch of the run with containers of its own. Its start and its end write every open container's
  // changes and close it, so that the next open() reads the file again as a new run would. References
  // and companions obtained before either become invalid.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  struct Impl;

 private:
  explicit KeyValueContainer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> d_;
};

}  // namespace vantora
