#pragma once
// The dependency registry. Instances are registered by type (usually an interface bound to its
// implementation) and an optional tag, and are owned by the registry:
//   put<T>(instance)              registers an instance made now (a controller is started at once);
//   lazyPut<T>(factory, options)  stores a factory run at the first find; with fenix the factory stays
//                                 after a removal, so a later find builds a new instance;
//   find<T>() / isRegistered<T>() / remove<T>() (a permanent one survives removal unless forced).
// Registering a type that is already registered keeps the registered one: two routes with the same
// binding share the instance. Removal runs onClose of a controller and then deletes the instance
// (QObjects with deleteLater, so a controller may remove itself from within its own method).
// The templates only cast; the bookkeeping is in dependencies.cpp, keyed by std::type_index + tag.
#include <QString>

#include "app/core/controller.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace vantora {

struct Registration {
  bool permanent = false;  // survives removal (and the removal of the route that registered it)
  bool fenix = false;      // re-creatable: the factory outlives the instance
};

// Thrown by require<T>() after the fault was reported; the router catches it around a binding.
class MissingDependency : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Dependencies {
 public:
  // One registered instance with its way back to its own type.
  struct Instance {
    void* object = nullptr;
    QObject* qobject = nullptr;
    Controller* controller = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  using Factory = std::function<Instance()>;
  struct Entry;
  using EntryPtr = std::shared_ptr<Entry>;

  // Records what a route's binding registers (the router opens one per pushed route).
  struct Scope {
    std::vector<EntryPtr> entries;        // registered (or shared) by the binding, in order
    std::vector<Controller*> started;     // controllers started while the scope was open
  };

  Dependencies();
  ~Dependencies();  // closes and deletes every instance, permanent ones too
  Dependencies(const Dependencies&) = delete;
  Dependencies& operator=(const Dependencies&) = delete;

  static Dependencies& instance();

  template <typename T>
  T* put(T* object, const QString& tag = {}) {
    return put<T>(object, Registration{}, tag);
  }
  template <typename T>
  T* put(T* object, Registration options, const QString& tag = {}) {
    return static_cast<T*>(putInstance(typeid(T), tag, erase<T>(object), options, typeName<T>()));
  }

  // Registers an instance that its owner keeps and that outlives the registration (the application's
  // router): removal only forgets it.
  template <typename T>
  T* putBorrowed(T* object, Registration options = {}, const QString& tag = {}) {
    Instance i;
    i.object = object;
    i.destroy = [](void*) {};
    return static_cast<T*>(putInstance(typeid(T), tag, i, options, typeName<T>()));
  }

  // `factory` returns a new T (or a pointer convertible to T*), owned by the registry from then on.
  template <typename T, typename F>
  void lazyPut(F&& factory, Registration options = {}, const QString& tag = {}) {
    lazyPutFactory(typeid(T), tag, [f = std::forward<F>(factory)]() mutable { return erase<T>(f()); },
                   options, std::is_base_of_v<Controller, T>, typeName<T>());
  }
  template <typename T, typename F>
  void lazyPut(F&& factory, const QString& tag) {
    lazyPut<T>(std::forward<F>(factory), Registration{}, tag);
  }

  // Null (and a warning) when nothing is registered under the type and tag.
  template <typename T>
  T* find(const QString& tag = {}) {
    return static_cast<T*>(findObject(typeid(T), tag, typeName<T>()));
  }
  // What a binding builds its controllers with: the registered instance. Nothing registered is a wiring
  // fault: it is reported (FailureKind::MissingDependency: a test failure, a crash-log entry in the
  // field) and thrown as MissingDependency.
  template <typename T>
  T& require(const QString& tag = {}) {
    return *static_cast<T*>(requireObject(typeid(T), tag, typeName<T>()));
  }
  template <typename T>
  bool isRegistered(const QString& tag = {}) const {
    return contains(typeid(T), tag);
  }
  // True when an instance exists already (lazy factories not run yet give false).
  template <typename T>
  bool isCreated(const QString& tag = {}) const {
    return created(typeid(T), tag);
  }
  template <typename T>
  bool remove(const QString& tag = {}, bool force = false) {
    return removeKey(typeid(T), tag, force);
  }
  // Drops whatever is registered (forced) and registers `object`: tests bind fakes this way, UI tests
  // before they open a route whose binding requires it.
  template <typename T>
  T* replace(T* object, Registration options = {}, const QString& tag = {}) {
    removeKey(typeid(T), tag, true);
    return put<T>(object, options, tag);
  }

  // Forced removal of everything, newest first.
  void reset();
  // Resets this registry when the application is about to quit, while the application object still exists
  // (services and their QObjects must not outlive it). Once per registry.
  void resetWhenApplicationQuits();

  // Router side --------------------------------------------------------------------------------------
  // While a scope is open, registrations are recorded in it and shared entries of other scopes gain it
  // as an owner. Scopes do not nest.
  void openScope(Scope* scope);
  void closeScope();
  // Builds the instances of the controllers a scope registered lazily (their onInit runs in order).
  void instantiateControllers(const Scope& scope);
  // One owner of these entries is leaving. Entries that no other owner holds are removed (respecting
  // permanent and fenix); their controllers are closed now, newest first, and their instances are
  // handed to `graveyard` to be destroyed by the caller, or destroyed at once when it is null.
  void releaseScope(Scope& scope, std::vector<Instance>* graveyard);
  // Marks the entries of scopes about to be released, so that a new registration of the same key
  // supersedes them instead of sharing them (a route replaced by a fresh copy of itself gets fresh
  // controllers, while the leaving ones stay findable until they are closed).
  void markLeaving(const std::vector<Scope*>& leaving);
  // The created controllers of a scope's entries (its own and shared ones), in registration order.
  std::vector<Controller*> controllersOf(const Scope& scope) const;
  static void destroyInstance(const Instance& instance);

 private:
  template <typename T>
  static Instance erase(T* object) {
    static_assert(!std::is_polymorphic_v<T> || std::has_virtual_destructor_v<T>,
                  "a registered interface needs a virtual destructor");
    Instance i;
    i.object = object;
    i.destroy = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (std::is_base_of_v<QObject, T>) {
      i.qobject = object;
    } else if constexpr (std::is_polymorphic_v<T>) {
      i.qobject = dynamic_cast<QObject*>(object);
    }
    if constexpr (std::is_base_of_v<Controller, T>) {
      i.controller = object;
    } else if constexpr (std::is_polymorphic_v<T>) {
      i.controller = dynamic_cast<Controller*>(object);
    }
    return i;
  }
  template <typename T>
  static const char* typeName() {
    return typeid(T).name();
  }

  void* putInstance(std::type_index type, const QString& tag, Instance instance, Registration options,
                    const char* name);
  void lazyPutFactory(std::type_index type, const QString& tag, Factory factory, Registration options,
                      bool isController, const char* name);
  void* findObject(std::type_index type, const QString& tag, const char* name);
  void* requireObject(std::type_index type, const QString& tag, const char* name);
  bool contains(std::type_index type, const QString& tag) const;
  bool created(std::type_index type, const QString& tag) const;
  bool removeKey(std::type_index type, const QString& tag, bool force);

  struct Private;
  std::unique_ptr<Private> d;
};

// require<T>() on the application's registry, for bindings.
template <typename T>
T& require(const QString& tag = {}) {
  return Dependencies::instance().require<T>(tag);
}

}  // namespace vantora
