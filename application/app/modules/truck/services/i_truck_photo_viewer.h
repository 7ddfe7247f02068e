#pragma once
// The full-screen viewer the truck list opens on a truck's photo. Until the photo viewer screen is part of
// this app, the app registers `NullTruckPhotoViewer`: the tap shows nothing.
#include <QString>

namespace vantora {

class ITruckPhotoViewer {
 public:
  virtual ~ITruckPhotoViewer() = default;
  // Opens the viewer on the one photo at `imageUrl` (never blank).
  virtual void showPhoto(const QString& imageUrl) = 0;
};

class NullTruckPhotoViewer final : public ITruckPhotoViewer {
 public:
  void showPhoto(const QString&) override {}
};

}  // namespace vantora
