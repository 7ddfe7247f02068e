#pragma once
// Brings camera settings of earlier versions up to date once per start, before any screen reads them:
// every stored camera gets an id, duplicate names are made unique, and every extra-camera choice is moved
// to the "id:" key of its main camera. A second run writes nothing.
#include "app/core/json_type.h"
#include "app/shared/models/camera.h"

#include <QList>

#include <QCoro/QCoroFwd>

#include <vector>

namespace vantora {

class ICameraToolsRepository;

class CameraMigrationService {
 public:
  // Throws at a malformed element; what was written before it stays.
  static QCoro::Task<void> migrate(ICameraToolsRepository& cameras);
  static QCoro::Task<void> migrate();

  // " copy", " copy 2", ... for every later camera of a normalised name; true when one was renamed.
  static bool _renameDuplicates(std::vector<Json>& list);
  // Legacy keys of "weighing_secondary_cameras" to the "id:" keys of the cameras they meant; `before`
  // and `after` are the records before and after the repairs, position by position.
  static QCoro::Task<void> _migrateSecondarySettings(QList<Camera> before, QList<Camera> after);
};

}  // namespace vantora
