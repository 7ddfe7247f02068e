#pragma once
// Named JSON key-value containers, one file per container. The in-memory map is the truth for reads;
// the file "<name>.gs" (and its copy "<name>.bak") follows it, rewritten whole and atomically on a worker
// thread, so that a crash at any moment leaves either the old or the new state on disk.
#include "app/core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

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

  std::optional<Json> read(const QString& key) const;  // none when absent
  bool contains(const QString& key) const;
  QCoro::Task<> write(const QString& key, Json value);  // visible to reads at once; done when on disk
  QCoro::Task<> remove(const QString& key);             // likewise
  // Completes when every change made so far is on disk.
  QCoro::Task<> waitForPendingWrites();

  class Subscription {
   public:
    virtual ~Subscription() = default;  // ends the listening
  };
  // `handler` runs after every write or removal in this container (after the in-memory change).
  [[nodiscard]] std::unique_ptr<Subscription> listen(std::function<void()> handler);

  // Writes every container's pending changes synchronously (quit, tests).
  static void flushAllNow();
  // Tests: flushes, then forgets every open container, so the next open() reads from disk again as a
  // new process would. References obtained earlier become invalid.
  static void closeAllForTesting();

  struct Impl;

 private:
  explicit KeyValueContainer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> d_;
};

}  // namespace vantora
