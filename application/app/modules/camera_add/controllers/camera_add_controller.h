#pragma once
// The camera list ("/camera-add"): the saved cameras in stored order, each leading to the camera form, and
// the way to add one. The list is read at start, after every return from the form and on pull to refresh.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/camera_add/models/camera_card.h"
#include "app/shared/models/camera.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace vantora {

class ICameraToolsRepository;

class CameraAddController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
  Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY camerasChanged)
  Q_PROPERTY(vantora::ValueListModelBase* cards READ cards CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  static constexpr qint64 kRefreshDelayMs = 1000;
  // Pushes a route and completes when it has left the stack.
  using Open = std::function<QCoro::Task<QVariant>(QString, QVariant)>;

  CameraAddController(ICameraToolsRepository& repository, Open open, bool landscape, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool isRefreshing() const { return isRefreshing_; }
  bool isEmpty() const { return cameras_.empty(); }
  bool landscapeLayout() const { return landscape_; }
  static QVariantMap texts();
  ValueListModelBase* cards() { return &cards_; }
  const std::vector<Camera>& cameras() const { return cameras_; }
  const std::vector<CameraCard>& cardValues() const { return cards_.values(); }

  // The address line of a card: ip ":" port, "usb - <device>", or the URL with its user information masked.
  static QString addressOf(const Camera& camera);

  Q_INVOKABLE void addCamera();
  Q_INVOKABLE void editCamera(int row);
  Q_INVOKABLE void refresh();

  ControllerTask<> reload();

 signals:
  void isLoadingChanged();
  void isRefreshingChanged();
  void camerasChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> openForm(QVariantMap arguments);
  ControllerTask<> refreshNow();
  void setLoading(bool loading);
  void setCameras(std::vector<Camera> cameras);

  ICameraToolsRepository& repository_;
  Open open_;
  bool landscape_ = false;
  bool isLoading_ = false;
  bool isRefreshing_ = false;
  std::vector<Camera> cameras_;
  ValueListModel<CameraCard> cards_;
};

}  // namespace vantora
