#pragma once
// The extra cameras of a main camera, ticked by the cashier in a bottom sheet (at most three), saved for
// that main camera and connected.
#include "app/shared/models/camera.h"

#include <QList>

#include <QCoro/QCoroFwd>

#include <optional>

namespace vantora {

class IDialogs;
class SecondaryCameraService;

// The chosen cameras in the order they were ticked; none when the sheet was dismissed.
QCoro::Task<std::optional<QList<Camera>>> showSecondaryCameraPicker(IDialogs& dialogs, QList<Camera> cameras,
                                                                    Camera main, int max, QList<Camera> initial);
// The picker over the cameras that may pair with `main`, then the choice saved and connected; without any
// such camera, the error message instead.
QCoro::Task<void> pickAndConnect(SecondaryCameraService& service, IDialogs& dialogs, QList<Camera> cameras, Camera main);

}  // namespace vantora
