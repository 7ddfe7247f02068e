/*
 * Turns navigation requests into queued steps that change one stack of entries, where an entry
 * holds its dependency scope, its page and the latch its caller awaits. open() puts the incoming
 * entry on top, runs its binding, builds the page and signals the view before leave() releases the
 * outgoing scopes and wakes their waiters. An outgoing entry whose page still exists moves to
 * removed_ and is destroyed by releasePages(). attachView() has to come before the first
 * navigation that is to show a page, since buildPage() gives null without an engine.
 */
#include "app/core/router.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>

#include "app/core/async.h"
#include "app/core/dependencies.h"

namespace vantora {

Q_LOGGING_CATEGORY(lcRouter, "vantora.core.router")

struct Router::Result {
  // Set when the route has left, or at once when nothing opens. The value must be stored before
  // that, because awaitResult() reads it as soon as it resumes.
  detail::Latch latch;
  QVariant value;
};

// Held through unique_ptr so that its address stays the same while the stack grows or entries move
// between vectors; the registry is given a pointer to its scope.
struct Router::Entry {
  QString name;
  QVariant arguments;
  QString transition;
  Dependencies::Scope scope;
  std::shared_ptr<Result> result;
  QPointer<QQuickItem> page;
  QPointer<QQmlContext> context;
  std::vector<Dependencies::Instance> graveyard;  // instances the page may still show
};

namespace {
// "vantora::WeighingController" -> "weighingController": the name of its initial property
QString propertyName(const Controller* controller) {
  // Without a colon lastIndexOf() gives -1, and the +1 makes that 0, so the whole name is kept.
  // Only the first letter is lowered: "QcController" becomes "qcController".
  QString name = QString::fromLatin1(controller->metaObject()->className());
  name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name;
}
QString transitionName(Route::Transition transition) {
  switch (transition) {
    case Route::Transition::FadeIn: return QStringLiteral("fade");
    case Route::Transition::SlideUp: return QStringLiteral("slideUp");
    case Route::Transition::Default: break;
  }
  return {};
}
}  // namespace

Router::Router(Dependencies& dependencies, QObject* parent) : QObject(parent), dependencies_(dependencies) {}

Router::~Router() {
  // Pages are left alone: the engine that built them may be gone already. Pending toNamed never resume.
  for (auto& entry : stack_) entry->page.clear();
  for (auto& entry : removed_) entry->page.clear();
}

Router& Router::instance() {
  static Router router(Dependencies::instance());
  return router;
}

Router* Router::create(QQmlEngine*, QJSEngine*) {
  // The router is a function-local static, so the QML engine must not take ownership and delete
  // it.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

// The pointer leads into routes_ and is good only until the next addRoute(), which may reallocate
// or overwrite the entry.
const Route* Router::findRoute(const QString& name) const {
  auto it = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.name == name; });
  return it == routes_.end() ? nullptr : &*it;
}

void Router::addRoute(Route route) {
  auto it = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.name == route.name; });
  if (it != routes_.end()) {
    *it = std::move(route);
  } else {
    routes_.push_back(std::move(route));
  }
}

void Router::addRoutes(std::vector<Route> routes) {
  for (auto& route : routes) addRoute(std::move(route));
}

bool Router::hasRoute(const QString& name) const {
  return findRoute(name) != nullptr;
}

QCoro::Task<QVariant> Router::toNamed(const QString& name, const QVariant& arguments) {
  return navigate(Operation::Push, name, arguments);
}

QCoro::Task<QVariant> Router::off(const QString& name, const QVariant& arguments) {
  return navigate(Operation::Replace, name, arguments);
}

QCoro::Task<QVariant> Router::offAll(const QString& name, const QVariant& arguments) {
  return navigate(Operation::ReplaceAll, name, arguments);
}

QCoro::Task<QVariant> Router::toPage(Route page, const QVariant& arguments) {
  auto result = std::make_shared<Result>();
  // When no navigation is running, the step has finished before awaitResult() starts, so the latch
  // may already be set by then.
  run([this, page = std::move(page), arguments, result] { open(Operation::Push, page, arguments, result); });
  return awaitResult(result);
}

// Dropping the task does not cancel the navigation: its step was given to run() before the task
// came back.
void Router::push(const QString& name, const QVariant& arguments) { (void)toNamed(name, arguments); }
void Router::replace(const QString& name, const QVariant& arguments) { (void)off(name, arguments); }
void Router::replaceAll(const QString& name, const QVariant& arguments) { (void)offAll(name, arguments); }

void Router::back(const QVariant& result) {
  run([this, result] { pop(result); });
}

namespace {
// How many routes lie above the topmost one named one of `names` (all but the bottom one when none is).
qsizetype routesAbove(const QStringList& stack, const QStringList& names) {
  // Searches from the top. For [A, B, C, D] and names [B] the match is at i = 1, giving 4 - 1 - 1
  // = 2 pops; with no match it gives 3, which leaves A.
  for (qsizetype i = stack.size() - 1; i >= 0; --i) {
    if (names.contains(stack[i])) return stack.size() - 1 - i;
  }
  // An empty stack would give -1 without the max.
  return std::max<qsizetype>(0, stack.size() - 1);
}
}  // namespace

void Router::popUntil(const QStringList& names) {
  // The count is fixed before the first back(). While a navigation runs, back() only queues, so a
  // loop that waited for the stack to shrink would never end.
  for (qsizetype i = routesAbove(stack(), names); i > 0; --i) back();
}

void Router::removeUntilAndPush(const QStringList& names, const QString& name, const QVariant& arguments) {
  popUntil(names);
  // Steps run in order, so the push sees the stack after the pops. If the pops uncover `name`
  // itself, the push opens nothing.
  push(name, arguments);
}

QString Router::currentRoute() const { return stack_.empty() ? QString() : stack_.back()->name; }

QVariant Router::arguments() const { return stack_.empty() ? QVariant() : stack_.back()->arguments; }

int Router::depth() const { return static_cast<int>(stack_.size()); }

QStringList Router::stack() const {
  QStringList names;
  for (const auto& entry : stack_) names << entry->name;
  return names;
}

void Router::attachView(QQmlEngine* engine, QQuickWindow* window) {
  engine_ = engine;
  window_ = window;
  // Controllers close their devices and files in onClose: let them do so before the process ends.
  if (QCoreApplication::instance()) {
    // UniqueConnection keeps a second attachView() from connecting closeAll() twice.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Router::closeAll,
            Qt::UniqueConnection);
  }
}

// The shared pointer is taken by value, so the coroutine keeps the result alive after the entry
// that also held it is gone.
QCoro::Task<QVariant> Router::awaitResult(std::shared_ptr<Result> result) {
  co_await result->latch;
  co_return result->value;
}

QCoro::Task<QVariant> Router::navigate(Operation operation, const QString& name, const QVariant& arguments) {
  auto result = std::make_shared<Result>();
  const Route* known = findRoute(name);
  if (!known) {
    if (missingRoute_) {
      qCInfo(lcRouter).noquote() << "no route named" << name << "(refused)";
      missingRoute_(name);
    } else {
      qCWarning(lcRouter).noquote() << "no route named" << name;
    }
    // Set with a null value, so a caller awaiting a refused navigation goes on instead of waiting
    // forever.
    result->latch.set();
    return awaitResult(result);
  }
  // The step may run later, when the table has changed, so it carries its own copy of the route.
  run([this, operation, route = *known, arguments, result] { open(operation, route, arguments, result); });
  return awaitResult(result);
}

// Runs steps one at a time. A call made from inside a step, such as push() from a controller's
// onInit, only adds to the queue and returns; the outermost call drains it.
void Router::run(std::function<void()> step) {
  queued_.push_back(std::move(step));
  if (running_) return;
  running_ = true;
  while (!queued_.empty()) {
    // Taken out of the queue before it runs, because the step may append to queued_ and reallocate
    // it.
    auto next = std::move(queued_.front());
    queued_.erase(queued_.begin());
    // An exception that escaped here would leave running_ true, and later navigation would be
    // queued but never run.
    try {
      next();
    } catch (const std::exception& e) {
      qCWarning(lcRouter) << "navigation failed:" << e.what();
    } catch (...) {
      qCWarning(lcRouter) << "navigation failed";
    }
  }
  running_ = false;
}

void Router::open(Operation operation, const Route& route, const QVariant& arguments,
                  std::shared_ptr<Result> result) {
  // ReplaceAll is exempt, so offAll() to the current route rebuilds it. For the others the new
  // arguments are dropped.
  if (operation != Operation::ReplaceAll && !stack_.empty() && stack_.back()->name == route.name) {
    result->latch.set();  // already on top: nothing to open, nothing to wait for
    return;
  }
  // With nothing to replace, Replace and ReplaceAll act as a push; the code below relies on an
  // outgoing entry being there for Replace.
  if (stack_.empty()) operation = Operation::Push;

  std::vector<Dependencies::Scope*> leavingScopes;
  if (operation == Operation::Replace) {
    leavingScopes.push_back(&stack_.back()->scope);
  } else if (operation == Operation::ReplaceAll) {
    for (auto& entry : stack_) leavingScopes.push_back(&entry->scope);
  }
  // Told to the registry before the binding runs, so that it can tell instances about to go from
  // those a pushed route may share. For a push the list is empty.
  dependencies_.markLeaving(leavingScopes);

  auto incoming = std::make_unique<Entry>();
  incoming->name = route.name;
  incoming->arguments = arguments;
  incoming->transition = transitionName(route.transition);
  incoming->result = std::move(result);
  // The reference stays valid after the move below, since only the owning pointer moves.
  Entry& entry = *incoming;
  stack_.push_back(std::move(incoming));

  dependencies_.openScope(&entry.scope);
  // Closes the scope on a throw as well, and before buildPage() runs. A failed binding is logged
  // and the route still opens, with whatever was registered up to then.
  struct ScopeCloser {
    Dependencies& deps;
    ~ScopeCloser() { deps.closeScope(); }
  };
  try {
    ScopeCloser closer{dependencies_};
    if (route.binding) route.binding();
    dependencies_.instantiateControllers(entry.scope);
  } catch (const std::exception& e) {
    qCWarning(lcRouter).noquote() << "the binding of" << route.name << "failed:" << e.what();
  } catch (...) {
    qCWarning(lcRouter).noquote() << "the binding of" << route.name << "failed";
  }
  QQuickItem* page = buildPage(entry, route);

  std::vector<std::unique_ptr<Entry>> leaving;  // top first
  if (operation == Operation::Replace) {
    // For [A, B, new] this is B, leaving [A, new]. Two entries are certain here because an empty
    // stack was turned into a push.
    auto below = stack_.end() - 2;
    leaving.push_back(std::move(*below));
    stack_.erase(below);
  } else if (operation == Operation::ReplaceAll) {
    // Starts below the incoming entry: [A, B, new] gives leaving = [B, A], and the erase drops the
    // emptied slots so that [new] remains.
    for (auto it = stack_.rbegin() + 1; it != stack_.rend(); ++it) leaving.push_back(std::move(*it));
    stack_.erase(stack_.begin(), stack_.end() - 1);
  }
  // Sent once the stack has its final shape, so listeners read a route and depth that belong
  // together.
  emit currentRouteChanged();

  if (page) {
    switch (operation) {
      case Operation::Push: emit pagePushed(page, entry.transition); break;
      case Operation::Replace: emit pageReplaced(page, entry.transition); break;
      case Operation::ReplaceAll: emit pagesReplaced(page, entry.transition); break;
    }
    // A view that does not show the pages leaves them where they were completed: not drawn over it.
    if (page->parentItem() && page->parentItem() == pageHost()) page->setParentItem(nullptr);
  }
  // Only back() carries a result; the waiters of replaced routes get null.
  leave(std::move(leaving), QVariant());
  // The entry is still on the stack: navigation asked for by onClose or by a resumed waiter has
  // only been queued.
  scheduleReady(entry);
}

void Router::pop(const QVariant& result) {
  if (stack_.size() <= 1) {
    qCDebug(lcRouter) << "back on the last route: nothing to pop";
    return;
  }
  std::vector<std::unique_ptr<Entry>> leaving;
  leaving.push_back(std::move(stack_.back()));
  stack_.pop_back();
  emit currentRouteChanged();
  // No page means none was handed to the view, so there is nothing for it to pop.
  if (leaving.front()->page) emit pagePopped();
  leave(std::move(leaving), result);
}

// Expects the entries top first, as only the first one receives topResult.
void Router::leave(std::vector<std::unique_ptr<Entry>> leaving, const QVariant& topResult) {
  std::vector<std::shared_ptr<Result>> results;
  bool first = true;
  for (auto& entry : leaving) {
    const bool keepForPage = !entry->page.isNull();
    // While a page still exists its instances go to the graveyard, since its bindings may read
    // them until the page is deleted; otherwise the registry gets no graveyard.
    dependencies_.releaseScope(entry->scope, keepForPage ? &entry->graveyard : nullptr);
    entry->result->value = first ? topResult : QVariant();
    first = false;
    results.push_back(entry->result);
    if (keepForPage) removed_.push_back(std::move(entry));
  }
  // Set only after all scopes are released and all values stored: a resumed caller may run at once
  // and must not find a half-closed stack.
  for (auto& result : results) result->latch.set();
}

void Router::compileAhead(QQmlEngine* engine, const QString& name) {
  if (!engine) return;
  const Route* route = findRoute(name);
  if (!route || route->view.isEmpty()) return;
  delete ahead_;
  // The engine is the parent, so an engine that goes first deletes the component and the QPointer
  // turns null.
  ahead_ = new QQmlComponent(engine, route->view, QQmlComponent::Asynchronous, engine);
}

QQuickItem* Router::pageHost() const {
  if (!window_) return nullptr;
  if (auto* view = qobject_cast<QQuickView*>(window_.data())) return view->rootObject();
  const auto roots = window_->contentItem()->childItems();
  return roots.isEmpty() ? nullptr : roots.front();
}

QQuickItem* Router::buildPage(Entry& entry, const Route& route) {
  if (!engine_) return nullptr;
  // A page reaches its controllers and the route only through the properties it declares
  // (`required property LanguageController controller`); nothing is put into a context.
  auto* context = new QQmlContext(engine_->rootContext());
  QVariantMap initial{{QStringLiteral("routeName"), entry.name},
                      {QStringLiteral("routeArguments"), entry.arguments}};
  const auto controllers = dependencies_.controllersOf(entry.scope);
  for (Controller* controller : controllers) {
    // Without this the QML garbage collector could delete a parentless controller that the
    // registry still owns.
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    initial.insert(propertyName(controller), QVariant::fromValue<QObject*>(controller));
  }
  if (!controllers.empty()) {
    // The first controller is offered under two names, so a page can declare just `controller`
    // without knowing the class.
    initial.insert(QStringLiteral("controller"), QVariant::fromValue<QObject*>(controllers.front()));
  }

  QQuickItem* item = nullptr;
  if (!route.view.isEmpty()) {
    QQmlComponent component(engine_, route.view, QQmlComponent::PreferSynchronous);
    // beginCreate() holds back completion, which leaves room to set properties and the parent
    // before completeCreate(). A component that is not ready gives no object, and the empty page
    // below takes its place.
    QObject* object = component.isReady() ? component.beginCreate(context) : nullptr;
    if (object) {
      // Only the names the page declares: setting any other would be an error.
      QVariantMap declared;
      for (auto it = initial.cbegin(); it != initial.cend(); ++it) {
        if (object->metaObject()->indexOfProperty(it.key().toUtf8().constData()) >= 0) {
          declared.insert(it.key(), it.value());
        }
      }
      component.setInitialProperties(object, declared);
      // Completed inside the root view, so that its text is laid out once, in the root view's font and
      // style: completed without a parent it was laid out in the style's default font (and its fallback
      // for Thai) and again when the stack took it.
      if (auto* early = qobject_cast<QQuickItem*>(object)) early->setParentItem(pageHost());
      component.completeCreate();
      item = qobject_cast<QQuickItem*>(object);
      if (!item) {
        qCWarning(lcRouter).noquote() << "the view of" << entry.name << "is not an Item";
        delete object;
      }
    }
    // Checked after completion too, because a required property that was never set is reported
    // only then. A half-made item is deleted in favour of the empty page.
    if (component.isError()) {
      qCWarning(lcRouter).noquote() << "the view of" << entry.name << "failed:" << component.errorString();
      if (item) {
        delete item;
        item = nullptr;
      }
    }
  }
  delete ahead_;  // the type loader keeps what it compiled for the page just built
  if (!item) item = new QQuickItem;  // an empty page keeps the StackView in step with the routes
  // releasePages() deletes the page, so the QML engine must not.
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  entry.page = item;
  entry.context = context;
  return item;
}

void Router::scheduleReady(Entry& entry) {
  // Guarded pointers, because the route may close and its controllers be deleted before the frame
  // arrives.
  QList<QPointer<Controller>> targets;
  for (Controller* controller : entry.scope.started) targets << controller;
  if (targets.isEmpty()) return;
  auto fire = [targets] {
    for (const auto& controller : targets) {
      if (controller) LifecycleAccess::makeReady(*controller);
    }
  };
  if (!window_ || !entry.page) {
    QMetaObject::invokeMethod(this, fire, Qt::QueuedConnection);
    return;
  }
  // The first frame swapped after a synchronisation that followed the push shows the new page.
  auto* waiter = new QObject(this);
  // Atomic because with a threaded render loop the direct connection below runs on the render
  // thread, while the swap handler is queued to the waiter's thread.
  auto synced = std::make_shared<std::atomic<bool>>(false);
  connect(window_, &QQuickWindow::beforeSynchronizing, waiter, [synced] { synced->store(true); },
          Qt::DirectConnection);
  connect(
      window_, &QQuickWindow::frameSwapped, waiter,
      [synced, waiter, fire] {
        // Still false for a swap handled before any synchronisation since the push: that frame
        // shows the old page.
        if (!synced->load()) return;
        waiter->disconnect();
        waiter->deleteLater();
        fire();
      },
      Qt::QueuedConnection);
  // An idle scene draws no frames, so one is requested; otherwise onReady could wait indefinitely.
  window_->update();
}

void Router::releaseRemovedPages() { releasePages(false); }

QVariantList Router::pages() const {
  QVariantList pages;
  for (const auto& entry : stack_) {
    if (entry->page) pages << QVariant::fromValue<QObject*>(entry->page.data());
  }
  return pages;
}

void Router::releasePages(bool now) {
  // The list is taken out first, so code that destructors trigger finds removed_ empty rather than
  // changing it during the loop.
  auto removed = std::move(removed_);
  removed_.clear();
  // The page first, then its context, then the controllers it showed: nothing binds to a deleted object.
  for (auto& entry : removed) {
    if (entry->page) {
      if (now) {
        delete entry->page.data();
      } else {
        entry->page->deleteLater();
      }
    }
    if (entry->context) {
      if (now) {
        delete entry->context.data();
      } else {
        entry->context->deleteLater();
      }
    }
    for (const auto& instance : entry->graveyard) {
      if (now) {
        instance.destroy(instance.object);
      } else {
        Dependencies::destroyInstance(instance);
      }
    }
  }
}

void Router::closeAll() {
  run([this] {
    if (stack_.empty()) return;
    std::vector<std::unique_ptr<Entry>> leaving;
    // Top first, the order leave() expects, so the newest route closes before those under it.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) leaving.push_back(std::move(*it));
    stack_.clear();
    emit currentRouteChanged();
    emit pagesCleared();
    leave(std::move(leaving), QVariant());
  });
  // Deletes directly, because after aboutToQuit no further event-loop turn can be counted on for
  // deleteLater().
  releasePages(true);
}

}  // namespace vantora
