/*
 * Declares the factory that builds the bookmark page's controller.
 */
#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

ControllerFactory productBookmarkController();

}  // namespace vantora
