#pragma once
// "/weighing-other-type": the menu of two vehicle weighing kinds, a vehicle's weight with or without
// material. Each entry sets the weigh type and opens the weighing screen on top of the menu.
#include "app/core/controller.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class INavigator;
class IWeighingContext;

class WeighingOtherTypeController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QStringList menus READ menus NOTIFY menusChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  WeighingOtherTypeController(IWeighingContext& weighing, INavigator& navigator, QStringList names, bool landscape,
                              QObject* parent = nullptr);

  QStringList menus() const { return menus_; }
  bool landscapeLayout() const { return landscape_; }
  // Entry `index` of `menus`.
  Q_INVOKABLE void open(int index);

 signals:
  void menusChanged();

 protected:
  void onInit() override;

 private:
  IWeighingContext& weighing_;
  INavigator& navigator_;
  QStringList names_;
  QStringList menus_;
  bool landscape_ = false;
};

}  // namespace vantora
