#pragma once
// The weighing screen's routes: "/weighing" and the pack page "/pack_weighing" share these and so, when
// one is pushed over the other, one controller.
#include "app/core/controller_factory.h"

#include "app/modules/weighing/controllers/weighing_controller.h"

namespace vantora {

// What the screen owns: the saved scales, tools and cameras, the device-user store (each lazily; a
// registration that exists is kept).
void weighingServices();
// What a save needs, from the app's registrations (the photos: the null ones until cameras come).
WeighingController::SavingServices weighingSavingServices();
ControllerFactory weighingController();
// The services a weighing controller (or a subclass of it) is built with, and its save wiring once built.
WeighingControllerServices weighingControllerServices();
void wireWeighingControllerSaving(WeighingController& controller);

}  // namespace vantora
