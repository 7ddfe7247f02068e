#pragma once
// How a route's binding builds its controller, with the controller's type known only where the factory is
// written: the route table holds the factory and never includes the controller's header.
#include <QVariant>

#include "app/core/dependencies.h"

#include <functional>
#include <utility>

namespace vantora {

struct ControllerFactory {
  // Registers the controller lazily, to be built with the route's arguments.
  std::function<void(const QVariant& arguments)> registerController;
};

// `build(arguments)` returns a new C.
template <typename C, typename F>
ControllerFactory controllerFactory(F build) {
  return {[build = std::move(build)](const QVariant& arguments) {
    Dependencies::instance().lazyPut<C>([build, arguments] { return build(arguments); });
  }};
}

}  // namespace vantora
