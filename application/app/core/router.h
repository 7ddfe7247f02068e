#pragma once
// Named-route navigation. A route is a name, a binding (registers the route's controllers and services in
// the Dependencies registry) and a QML view. The root view's StackView follows the router's signals; the
// controllers a route's binding registered are closed and removed when the route leaves the stack
// (permanent registrations stay, re-creatable ones keep their factory).
//
// Lifecycle order (every operation):
//   1. the incoming route becomes the current one (arguments() gives its arguments);
//   2. its binding runs, then its controllers are built and started (onInit), in registration order;
//   3. its page is built and handed to the StackView;
//   4. the outgoing routes (the top one for off, all for offAll, the popped one for back) close: their
//      controllers' onClose runs, newest first, top route first; they are removed from the registry;
//   5. the awaiting toNamed of each outgoing route resumes (with the back() result, else a null QVariant);
//   6. after the first frame that shows the incoming page, its controllers' onReady runs.
// The incoming route is set up before the outgoing one closes, so an incoming controller may still read an
// outgoing one in onInit. A route pushed over another with the same binding shares its instances; a route
// that replaces the routes owning them (off, offAll) gets fresh ones.
// Navigation asked for while an operation runs (from onInit or onClose) waits until that one has ended.
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "app/core/i_navigator.h"

#include <functional>
#include <memory>
#include <vector>

class QJSEngine;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
// A QML type's signals need their argument types complete in the generated code only.
Q_MOC_INCLUDE(<QQuickItem>)

namespace vantora {

class Dependencies;

struct Route {
  enum class Transition { Default, FadeIn, SlideUp };
  QString name;                   // begins with "/"; a page outside the table names itself without one
  std::function<void()> binding;  // may be empty: the route registers nothing
  QUrl view;                      // the page; empty gives an empty page
  Transition transition = Transition::Default;
};

// Views reach it as the QML singleton `Router` (Router.back(), Router.push("/x")).
class Router : public QObject, public INavigator {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)
  Q_PROPERTY(int depth READ depth NOTIFY currentRouteChanged)

 public:
  explicit Router(Dependencies& dependencies, QObject* parent = nullptr);
  ~Router() override;

  // The router of the application, on Dependencies::instance().
  static Router& instance();
  static Router* create(QQmlEngine*, QJSEngine*);

  // The route table. A name registered again replaces its entry.
  void addRoute(Route route);
  void addRoutes(std::vector<Route> routes);
  bool hasRoute(const QString& name) const override;

  // Pushes `name`; the task gives what back() passes when this route is popped, or a null QVariant when it
  // leaves otherwise. Opening the route that is on top already does nothing and gives null at once, as does
  // an unknown name.
  QCoro::Task<QVariant> toNamed(const QString& name, const QVariant& arguments = {}) override;
  // Replaces the top route (no-op when it is `name` already).
  QCoro::Task<QVariant> off(const QString& name, const QVariant& arguments = {});
  // Clears the stack, then pushes `name`.
  QCoro::Task<QVariant> offAll(const QString& name, const QVariant& arguments = {});
  // Pops the top route, handing `result` to its toNamed. The last route is never popped.
  Q_INVOKABLE void back(const QVariant& result = {}) override;
  // Pushes a page that is not in the table, as a route named `page.name` for as long as it is open.
  // (The photo viewer is such a page: it is opened over whatever its caller shows.)
  QCoro::Task<QVariant> toPage(Route page, const QVariant& arguments = {});

  // For views: the same operations without a result to wait for.
  Q_INVOKABLE void push(const QString& name, const QVariant& arguments = {}) override;
  Q_INVOKABLE void replace(const QString& name, const QVariant& arguments = {}) override;
  Q_INVOKABLE void replaceAll(const QString& name, const QVariant& arguments = {}) override;
  // The pops are counted first: the router may queue each step while a navigation runs.
  void popUntil(const QStringList& names) override;
  void removeUntilAndPush(const QStringList& names, const QString& name, const QVariant& arguments = {}) override;

  QString currentRoute() const override;
  QVariant arguments() const override;  // of the current route
  int depth() const;
  QStringList stack() const override;   // bottom first

  // Pages are built with `engine`; onReady waits for the frames of `window`. Without them (tests) no
  // pages are built and onReady runs on the next turn of the event loop.
  void attachView(QQmlEngine* engine, QQuickWindow* window);
  // Starts compiling the view of `name` on the QML loader thread (the start's first route, while the host makes
  // its window); the compiled view is held until the next page is built.
  void compileAhead(QQmlEngine* engine, const QString& name);
  // Called by the root view when the StackView has no transition running: removed pages, and then the
  // controllers they showed, are deleted.
  Q_INVOKABLE void releaseRemovedPages();
  // The pages of the stack, bottom first: a root view that starts late catches up with them.
  Q_INVOKABLE QVariantList pages() const;

  // Closes every route at once (shutdown and tests).
  void closeAll();

  // What happens to a navigation to a name that is not in the table: without a handler it is logged as
  // a warning; with one, the handler is told (the app shows its standard message) and nothing opens.
  using MissingRouteHandler = std::function<void(const QString& name)>;
  void setMissingRouteHandler(MissingRouteHandler handler) { missingRoute_ = std::move(handler); }

 signals:
  void currentRouteChanged();
  // For the root view's StackView.
  // `transition`: "fade", "slideUp", or empty for the style's own.
  void pagePushed(QQuickItem* page, const QString& transition);
  void pageReplaced(QQuickItem* page, const QString& transition);
  void pagesReplaced(QQuickItem* page, const QString& transition);
  void pagePopped();
  void pagesCleared();

 private:
  struct Entry;
  struct Result;
  enum class Operation { Push, Replace, ReplaceAll };

  QCoro::Task<QVariant> navigate(Operation operation, const QString& name, const QVariant& arguments);
  void run(std::function<void()> step);
  void open(Operation operation, const Route& route, const QVariant& arguments, std::shared_ptr<Result> result);
  void pop(const QVariant& result);
  void leave(std::vector<std::unique_ptr<Entry>> leaving, const QVariant& topResult);
  const Route* findRoute(const QString& name) const;  // null for a name not in the table
  QQuickItem* buildPage(Entry& entry, const Route& route);
  // The root view's item, where a page is completed before the view's stack takes it.
  QQuickItem* pageHost() const;
  void scheduleReady(Entry& entry);
  void releasePages(bool now);
  static QCoro::Task<QVariant> awaitResult(std::shared_ptr<Result> result);

  Dependencies& dependencies_;
  std::vector<Route> routes_;
  std::vector<std::unique_ptr<Entry>> stack_;
  std::vector<std::unique_ptr<Entry>> removed_;  // pages still on their way out of the StackView
  std::vector<std::function<void()>> queued_;
  bool running_ = false;
  QPointer<QQmlEngine> engine_;
  QPointer<QQuickWindow> window_;
  QPointer<QQmlComponent> ahead_;
  MissingRouteHandler missingRoute_;
};

}  // namespace vantora
