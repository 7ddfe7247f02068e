/*
 * Maps a type and tag to an entry and takes its instance through building, starting, closing and
 * destruction. An entry begins with a ready instance or with a factory that findObject runs on
 * first use. While a scope is open, new and shared registrations are noted in it and counted as
 * owners, and releaseScope gives those counts back. A superseded entry leaves the map but lives on
 * in the scopes that hold it, so code that acts on an entry first asks isCurrent whether the key
 * still leads to it.
 */
#include "app/core/dependencies.h"

#include "app/core/failures.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cxxabi.h>
#include <exception>
#include <map>
#include <utility>

namespace vantora {

Q_LOGGING_CATEGORY(lcDependencies, "vantora.core.dependencies")

namespace {
using Key = std::pair<std::type_index, QString>;

// __cxa_demangle allocates its result with malloc, hence free rather than delete; on failure the
// pointer is null, which free accepts, and the mangled name is used.
QString readable(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
  std::free(demangled);
  return name;
}

QString describe(const char* name, const QString& tag) {
  return tag.isEmpty() ? readable(name) : readable(name) + QStringLiteral(" (tag \"%1\")").arg(tag);
}

// The controller is also the context object, so Qt drops the queued call if the controller is
// destroyed before the event loop gets to it.
void scheduleReadyOnNextTurn(Controller* controller) {
  QMetaObject::invokeMethod(
      controller, [controller] { LifecycleAccess::makeReady(*controller); }, Qt::QueuedConnection);
}
}  // namespace

struct Dependencies::Entry {
  // type_index has no default constructor; typeid(void) fills the place until insert sets the real
  // key.
  Key key{typeid(void), QString()};
  const char* name = nullptr;
  Factory factory;
  Instance instance;
  Registration options;
  // Rises with each insertion; reset and the destructor sort by it, because the map is ordered by
  // key and not by age.
  quint64 sequence = 0;
  bool lazyController = false;
  bool routeScoped = false;  // registered by a route's binding: routes own it
  bool leaving = false;      // every owner is about to leave: a new registration supersedes it
  // Set while the factory runs, so that a factory that asks for its own key is noticed instead of
  // recursing.
  bool building = false;
  // Number of scopes holding the entry; stays 0 for one registered outside a scope.
  int owners = 0;
};

struct Dependencies::Private {
  std::map<Key, EntryPtr> entries;
  // Not owned; null unless a scope is open.
  Scope* scope = nullptr;
  quint64 sequence = 0;
  std::unique_ptr<QObject> quitWatch;

  EntryPtr lookup(const Key& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second;
  }
  // Compares pointers, not keys: a superseded entry has the same key as its successor but is not
  // current.
  bool isCurrent(const EntryPtr& entry) const { return lookup(entry->key) == entry; }

  // A registration of a key that is already registered: a route's binding joins the owners of an entry
  // of another route; everything else keeps the registered one as it is.
  void share(const EntryPtr& entry) {
    // An entry registered outside a scope gains no owner here, so releasing a route's scope cannot
    // remove it.
    if (!scope || !entry->routeScoped) return;
    // A binding that registers the same key twice counts once, matching the single decrement in
    // releaseScope.
    if (std::find(scope->entries.begin(), scope->entries.end(), entry) != scope->entries.end()) return;
    ++entry->owners;
    scope->entries.push_back(entry);
  }

  EntryPtr insert(Key key, const char* name, Registration options) {
    auto entry = std::make_shared<Entry>();
    entry->key = std::move(key);
    entry->name = name;
    entry->options = options;
    entry->sequence = ++sequence;
    if (scope) {
      entry->routeScoped = true;
      entry->owners = 1;
      scope->entries.push_back(entry);
    }
    // Overwrites a leaving entry of the same key; the old one stays alive through the scopes that
    // still hold it.
    entries[entry->key] = entry;
    return entry;
  }

  void started(Controller* controller) {
    LifecycleAccess::start(*controller);
    if (scope) {
      // Only recorded here: making it ready is left to the code that opened the scope.
      scope->started.push_back(controller);
    } else {
      scheduleReadyOnNextTurn(controller);
    }
  }

  // Takes the instance out of the entry and closes it; the caller destroys it.
  static Instance takeAndClose(Entry& entry) {
    // The entry is emptied before the close, so code run by the close cannot reach this instance
    // through the registry or close it a second time.
    Instance instance = std::exchange(entry.instance, Instance{});
    if (instance.controller) LifecycleAccess::close(*instance.controller);
    return instance;
  }

  // The caller must hold its own EntryPtr: a reference into the map would die with the erase
  // below. Gives false only for a permanent entry that is not forced.
  bool remove(const EntryPtr& entry, bool force, std::vector<Instance>* graveyard) {
    if (entry->options.permanent && !force) {
      qCDebug(lcDependencies).noquote() << describe(entry->name, entry->key.second)
                                        << "is permanent and stays registered";
      return false;
    }
    // A fenix entry made by lazyPut stays in the map without its instance, and the next find runs
    // the factory again. One made by put has no factory and is dropped like the others.
    const bool keepFactory = entry->options.fenix && entry->factory && !force;
    if (!keepFactory && isCurrent(entry)) entries.erase(entry->key);
    // A kept fenix entry must be shareable again, or the next registration would supersede it.
    entry->leaving = false;
    Instance instance = takeAndClose(*entry);
    if (instance.object) {
      if (graveyard) {
        graveyard->push_back(instance);
      } else {
        destroyInstance(instance);
      }
    }
    return true;
  }
};

Dependencies::Dependencies() : d(std::make_unique<Private>()) {}

Dependencies::~Dependencies() {
  std::vector<EntryPtr> all;
  for (auto& [key, entry] : d->entries) all.push_back(entry);
  // Emptied before the closing starts, so a controller that looks something up while closing finds
  // nothing half destroyed.
  d->entries.clear();
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->sequence > b->sequence; });
  // No event loop may follow: delete at once.
  for (auto& entry : all) {
    Instance instance = Private::takeAndClose(*entry);
    if (instance.object) instance.destroy(instance.object);
  }
}

Dependencies& Dependencies::instance() {
  static Dependencies registry;
  return registry;
}

void Dependencies::destroyInstance(const Instance& instance) {
  if (!instance.object) return;
  if (instance.qobject) {
    // Deleted on a later turn of the event loop, so a QObject may still be running one of its own
    // methods now.
    instance.qobject->deleteLater();
  } else {
    instance.destroy(instance.object);
  }
}

void* Dependencies::putInstance(std::type_index type, const QString& tag, Instance instance,
                                Registration options, const char* name) {
  Key key{type, tag};
  if (EntryPtr existing = d->lookup(key); existing && !existing->leaving) {
    // The registered one stays; the new instance was never started and nobody else knows it.
    qCDebug(lcDependencies).noquote() << describe(name, tag) << "is registered already; keeping it";
    if (instance.object) instance.destroy(instance.object);
    d->share(existing);
    // The kept entry may be a lazy one not built yet, so this can run its factory. Callers must go
    // on with the returned pointer, as the object they passed is already destroyed.
    return findObject(type, tag, name);
  }
  EntryPtr entry = d->insert(std::move(key), name, options);
  // Stored before the start, so that code run by the start can already find the instance.
  entry->instance = instance;
  if (instance.controller) d->started(instance.controller);
  return instance.object;
}

void Dependencies::lazyPutFactory(std::type_index type, const QString& tag, Factory factory,
                                  Registration options, bool isController, const char* name) {
  Key key{type, tag};
  if (EntryPtr existing = d->lookup(key); existing && !existing->leaving) {
    d->share(existing);
    return;
  }
  EntryPtr entry = d->insert(std::move(key), name, options);
  entry->factory = std::move(factory);
  entry->lazyController = isController;
}

void* Dependencies::findObject(std::type_index type, const QString& tag, const char* name) {
  // This copy keeps the entry alive even if the factory removes its key while it runs.
  EntryPtr entry = d->lookup({type, tag});
  if (!entry) {
    qCWarning(lcDependencies).noquote() << describe(name, tag) << "is not registered";
    return nullptr;
  }
  if (entry->instance.object) return entry->instance.object;
  if (!entry->factory) return nullptr;
  if (entry->building) {
    qCWarning(lcDependencies).noquote() << describe(name, tag) << "needs itself while it is built";
    return nullptr;
  }
  Instance instance;
  entry->building = true;
  // Exceptions stop here so that building is reset on each path. A MissingDependency thrown by a
  // require inside the factory becomes a warning and a null result.
  try {
    instance = entry->factory();
  } catch (const std::exception& e) {
    qCWarning(lcDependencies).noquote() << "building" << describe(name, tag) << "failed:" << e.what();
  } catch (...) {
    qCWarning(lcDependencies).noquote() << "building" << describe(name, tag) << "failed";
  }
  entry->building = false;
  if (!instance.object) return nullptr;
  if (entry->instance.object || !d->isCurrent(entry)) {
    // The factory registered or removed this very key meanwhile: keep what the registry holds.
    instance.destroy(instance.object);
    return d->isCurrent(entry) ? entry->instance.object : nullptr;
  }
  entry->instance = instance;
  if (instance.controller) d->started(instance.controller);
  return instance.object;
}

void* Dependencies::requireObject(std::type_index type, const QString& tag, const char* name) {
  // Null covers more than an unregistered key: a factory that failed or that needs itself ends
  // here too.
  if (void* object = findObject(type, tag, name)) return object;
  const QString text = QStringLiteral("required but not available: ") + describe(name, tag);
  reportFailure(FailureKind::MissingDependency, text);
  throw MissingDependency(text.toStdString());
}

bool Dependencies::contains(std::type_index type, const QString& tag) const {
  return d->lookup({type, tag}) != nullptr;
}

bool Dependencies::created(std::type_index type, const QString& tag) const {
  EntryPtr entry = d->lookup({type, tag});
  return entry && entry->instance.object;
}

bool Dependencies::removeKey(std::type_index type, const QString& tag, bool force) {
  EntryPtr entry = d->lookup({type, tag});
  if (!entry) return false;
  return d->remove(entry, force, nullptr);
}

void Dependencies::reset() {
  std::vector<EntryPtr> all;
  for (auto& [key, entry] : d->entries) all.push_back(entry);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->sequence > b->sequence; });
  for (auto& entry : all) {
    // Closing one entry may remove or replace others in the list, so each is checked again before
    // its turn.
    if (d->isCurrent(entry)) d->remove(entry, true, nullptr);
  }
  d->entries.clear();
}

void Dependencies::resetWhenApplicationQuits() {
  auto* app = QCoreApplication::instance();
  if (!app || d->quitWatch) return;
  // The watch dies with this registry, and its connection with it.
  d->quitWatch = std::make_unique<QObject>();
  QObject::connect(app, &QCoreApplication::aboutToQuit, d->quitWatch.get(), [this] { reset(); });
}

// Keeps only the pointer: the scope must stay alive until closeScope.
void Dependencies::openScope(Scope* scope) { d->scope = scope; }

void Dependencies::closeScope() { d->scope = nullptr; }

void Dependencies::instantiateControllers(const Scope& scope) {
  // Copy: building a controller may register more entries into the open scope.
  const std::vector<EntryPtr> entries = scope.entries;
  for (const auto& entry : entries) {
    // findObject looks up by key, so without the isCurrent check a superseded entry would build
    // its successor's instance.
    if (entry->lazyController && !entry->instance.object && d->isCurrent(entry)) {
      findObject(entry->key.first, entry->key.second, entry->name);
    }
  }
}

std::vector<Controller*> Dependencies::controllersOf(const Scope& scope) const {
  std::vector<Controller*> controllers;
  for (const auto& entry : scope.entries) {
    if (entry->instance.controller) controllers.push_back(entry->instance.controller);
  }
  return controllers;
}

void Dependencies::markLeaving(const std::vector<Scope*>& leaving) {
  std::map<Entry*, int> holders;
  for (Scope* scope : leaving) {
    for (const auto& entry : scope->entries) ++holders[entry.get()];
  }
  for (auto& [entry, count] : holders) {
    // With two owners and both leaving, 2 >= 2 marks the entry; with one of them leaving, 1 < 2
    // keeps it open for sharing.
    if (count >= entry->owners && !entry->options.permanent) entry->leaving = true;
  }
}

void Dependencies::releaseScope(Scope& scope, std::vector<Instance>* graveyard) {
  // Moved out first, so code run by a close does not meet a half-released list, and a second
  // release of the same scope does nothing.
  std::vector<EntryPtr> entries = std::move(scope.entries);
  scope.entries.clear();
  scope.started.clear();
  // Newest first: a controller closes before the services it was given.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const EntryPtr& entry = *it;
    // With two owners the first release leaves 1 and stops here; the second reaches 0 and goes on
    // to the removal.
    if (--entry->owners > 0) continue;
    if (entry->options.permanent) continue;
    if (d->isCurrent(entry)) {
      d->remove(entry, false, graveyard);
    } else {
      // Superseded by a newer registration: only its instance is left to close.
      Instance instance = Private::takeAndClose(*entry);
      if (instance.object) {
        if (graveyard) {
          graveyard->push_back(instance);
        } else {
          destroyInstance(instance);
        }
      }
    }
  }
}

}  // namespace vantora
