#pragma once
// The pattern shared by the per-account stores (settings, payment, offline): one instance per scope id and
// kind, a key-value container named by the SHA-256 of the kind's prefix and the scope id, the current
// instance's scope id kept in the default container, a one-shot readiness wait and change listeners.
// ScopedRepositoryCore holds all of it; ScopedRepository<Derived> only adds the typed instance cache.
#include "app/shared/repositories/key_value_container.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <algorithm>
#include <vector>

namespace vantora {

// Where the kinds differ in the shared part.
struct ScopedRepositoryKind {
  enum class ReadyNotification { None, BeforeReady, AfterReady };
  enum class Equality { Identity, ScopeId };

  QString prefix;        // of the hashed container name, e.g. "settings_"
  QString currentIdKey;  // in the default container, e.g. "settings_repository"
  bool notifyOnContainerChange = true;
  ReadyNotification readyNotification = ReadyNotification::None;
  Equality equality = Equality::Identity;
};

class ScopedRepositoryCore : public std::enable_shared_from_this<ScopedRepositoryCore> {
 public:
  using ListenerId = quint64;

  virtual ~ScopedRepositoryCore();
  ScopedRepositoryCore(const ScopedRepositoryCore&) = delete;
  ScopedRepositoryCore& operator=(const ScopedRepositoryCore&) = delete;

  const QString& scopeId() const { return scopeId_; }
  const ScopedRepositoryKind& kind() const { return kind_; }
  // sha256Hash(prefix + scope id): 64 lower-case hexadecimal digits.
  const QString& containerName() const { return containerName_; }
  // The scope container once preparation has opened it (else null).
  KeyValueContainer* storage() const { return storage_; }
  // The scope container by name, opening it when needed.
  KeyValueContainer& container() const;

  bool isReady() const;
  // Returns at once when ready, else when readiness completes; any number of waiters.
  QCoro::Task<> waitUntilReady();

  ListenerId addListener(std::function<void()> callback);
  void removeListener(ListenerId id);
  void notifyListeners();

  bool operator==(const ScopedRepositoryCore& other) const;
  size_t hashValue() const;

  // The scope id stored under the kind's current-id key of the default container, when it is a text.
  static std::optional<QString> storedCurrentId(const ScopedRepositoryKind& kind);
  // Removes the kind's current-id key; visible to the next read at once.
  static QCoro::Task<> removeCurrentId(const ScopedRepositoryKind& kind);

 protected:
  ScopedRepositoryCore(const ScopedRepositoryKind& kind, QString scopeId);

  // Called once, right after the instance is made (and cached): opens the stores without waiting.
  void startPreparation();
  // The kind's own steps after the container is open (and subscribed); readiness follows.
  virtual QCoro::Task<> prepareStores();
  // A failing preparation still completes readiness (nobody may wait for ever); the kind decides what else.
  virtual void preparationFailed(std::exception_ptr error);

  // setAsCurrentRepository flavours: write the scope id at once, or after readiness (optionally waiting
  // until the write is on disk).
  void writeCurrentIdNow();
  QCoro::Task<> writeCurrentIdWhenReady(bool waitForWrite);
  // Ends the container subscription and drops every listener (disposal).
  void endNotifications();

 private:
  static QCoro::Task<> prepare(std::shared_ptr<ScopedRepositoryCore> self);
  void completeReadiness();

  struct Readiness;
  struct Listener {
    ListenerId id;
    std::function<void()> callback;
  };

  const ScopedRepositoryKind& kind_;
  const QString scopeId_;
  const QString containerName_;
  KeyValueContainer* storage_ = nullptr;
  std::unique_ptr<KeyValueContainer::Subscription> subscription_;
  std::unique_ptr<Readiness> readiness_;
  std::vector<Listener> listeners_;
  ListenerId nextListenerId_ = 1;
};

// The typed layer. Derived provides `static const ScopedRepositoryKind& kind()` and a constructor taking the
// scope id (private, with `friend class ScopedRepository<Derived>;`).
template <typename Derived>
class ScopedRepository : public ScopedRepositoryCore {
 public:
  // The cached instance for the scope id, or a new one whose preparation has started. Never waits.
  static std::shared_ptr<Derived> instance(const QString& scopeId) {
    auto& cache = instances();
    if (auto it = cache.find(scopeId); it != cache.end()) return it->second;
    std::shared_ptr<Derived> created(new Derived(scopeId));
    cache.emplace(scopeId, created);  // before preparation, so a second call during it joins this one
    created->startPreparation();
    return created;
  }

  // The instances of this kind made while it lives: instance() caches in the newest cache alive (else in
  // the run's own). When it goes, its instances are forgotten, so the next instance() makes a new one
  // that reads its stores again.
  class Cache {
   public:
    Cache() { caches().push_back(this); }
    ~Cache() { std::erase(caches(), this); }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The instances cached here, none created.
    std::vector<std::shared_ptr<Derived>> instances() const {
      std::vector<std::shared_ptr<Derived>> all;
      for (const auto& [id, instance] : map_) all.push_back(instance);
      return all;
    }

   private:
    friend class ScopedRepository;
    std::map<QString, std::shared_ptr<Derived>> map_;
  };

 protected:
  explicit ScopedRepository(const QString& scopeId) : ScopedRepositoryCore(Derived::kind(), scopeId) {}

  static std::map<QString, std::shared_ptr<Derived>>& instances() {
    auto& alive = caches();
    if (!alive.empty()) return alive.back()->map_;
    static std::map<QString, std::shared_ptr<Derived>> run;  // the run's own
    return run;
  }
  // getCurrentRepository through the cache.
  static std::shared_ptr<Derived> cachedCurrentRepository() {
    const auto id = storedCurrentId(Derived::kind());
    return id ? instance(*id) : nullptr;
  }
  // getCurrentRepository as a fresh, uncached instance, only for a non-empty stored id.
  static std::shared_ptr<Derived> freshCurrentRepository() {
    const auto id = storedCurrentId(Derived::kind());
    if (!id || id->isEmpty()) return nullptr;
    std::shared_ptr<Derived> created(new Derived(*id));
    created->startPreparation();
    return created;
  }
  static QCoro::Task<> unsetCurrent() { return removeCurrentId(Derived::kind()); }
  // Drops the cache entry (the offline kind disposes its instances).
  static bool removeInstance(const QString& scopeId) { return instances().erase(scopeId) > 0; }

 private:
  // The caches alive, oldest first (the run's own is not among them).
  static std::vector<Cache*>& caches() {
    static std::vector<Cache*> alive;
    return alive;
  }
};

}  // namespace vantora
