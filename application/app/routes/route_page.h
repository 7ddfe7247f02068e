#pragma once
// A route of the table from its name, its view and its controller's factory: the binding reads the route's
// arguments once, as the route opens, registers what the route owns (`services`, in the route's scope, so
// it leaves with the route) and then the controller, built lazily with those arguments.
#include <QUrl>
#include <QVariant>

#include "app/core/controller_factory.h"
#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/router.h"

namespace vantora {

struct RoutePageOptions {
  void (*services)() = nullptr;  // registers the route's own services
  Route::Transition transition = Route::Transition::Default;
};

inline Route routePage(const QString& name, const char* view, ControllerFactory factory, RoutePageOptions options = {}) {
  return {name,
          [factory = std::move(factory), services = options.services] {
            const QVariant arguments = require<INavigator>().arguments();
            if (services) services();
            factory.registerController(arguments);
          },
          QUrl(QString::fromLatin1(view)), options.transition};
}

}  // namespace vantora
