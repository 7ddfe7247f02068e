#pragma once
// The full-screen photo viewer: the photos of the route's "images" in display order, the one on screen
// ("currentIndexPhoto" at first), zoomed and swiped by the page. The page is pushed over its caller, not a
// named route, and returns no result.
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "app/core/controller.h"
#include "app/modules/photo_fullscreen/models/photo_full_screen.h"

#include <vector>

namespace vantora {

class INavigator;

class PhotoFullScreenBasicController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its page")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  // What each page's image loads, in display order (PhotoFullScreen::source).
  Q_PROPERTY(QStringList sources READ sources NOTIFY imagesChanged)
  // The page dots show for two photos or more.
  Q_PROPERTY(bool dotsVisible READ dotsVisible NOTIFY imagesChanged)
  Q_PROPERTY(bool isLandscapeImageEnabled READ isLandscapeImageEnabled CONSTANT)

 public:
  PhotoFullScreenBasicController(QVariant arguments, bool landscapeImageEnabled, INavigator& navigator,
                                 QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  int currentIndex() const { return currentIndex_; }
  const std::vector<PhotoFullScreen>& images() const { return images_; }
  QStringList sources() const;
  bool dotsVisible() const { return images_.size() > 1; }
  bool isLandscapeImageEnabled() const { return landscape_; }

  // The gallery moved to `index`.
  Q_INVOKABLE void pageChanged(int index);
  // The close button: leaves the page.
  Q_INVOKABLE void close();

 signals:
  void isLoadingChanged();
  void currentIndexChanged();
  void imagesChanged();

 protected:
  void onInit() override;

 private:
  void initData();
  void setLoading(bool value);
  void setCurrentIndex(int index);

  QVariant arguments_;
  bool landscape_;
  INavigator& navigator_;
  bool isLoading_ = false;
  int currentIndex_ = 0;
  std::vector<PhotoFullScreen> images_;
};

}  // namespace vantora
