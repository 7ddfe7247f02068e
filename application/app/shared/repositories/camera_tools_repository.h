#pragma once
// The saved cameras: the list under "cameras" in the default container, in the order they were added.
// Callers read and write the whole list. Passwords are clear in memory and protected on disk.
#include "app/core/json.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace vantora {

inline constexpr char kCamerasKey[] = "cameras";

class ICameraToolsRepository {
 public:
  virtual ~ICameraToolsRepository() = default;
  // The stored objects with clear passwords; empty when nothing is stored. A stored value that is no list
  // of objects throws JsonTypeError: nothing is repaired here.
  virtual std::vector<Json> getCameras() const = 0;
  // Replaces the whole list; every non-empty password is written protected. Completes once the container
  // holds the new list.
  virtual QCoro::Task<> saveCameras(std::vector<Json> cameras) = 0;
};

class CameraToolsRepository : public ICameraToolsRepository {
 public:
  std::vector<Json> getCameras() const override;
  QCoro::Task<> saveCameras(std::vector<Json> cameras) override;
};

}  // namespace vantora
