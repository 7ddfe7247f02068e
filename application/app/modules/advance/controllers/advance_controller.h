#pragma once
// The advanced tools menu ("/advance"): the report downloads and the deletion of bill lines by day.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/shared/models/home_menu_entry.h"

#include <QtQml/qqmlregistration.h>

namespace vantora {

class INavigator;
class IShopContext;

class AdvanceController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* menus READ menus CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)

 public:
  AdvanceController(IShopContext& shop, INavigator& navigator, QObject* parent = nullptr);

  ValueListModelBase* menus() { return &menus_; }
  const std::vector<HomeMenuEntry>& menuEntries() const { return menus_.values(); }
  bool isLoading() const { return false; }  // nothing in this menu loads
  bool landscape() const;
  // Six tiles a row in the landscape layout of a wide window, three otherwise.
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  Q_INVOKABLE void openMenu(const QString& key);

 protected:
  void onInit() override;

 private:
  ControllerTask<> open(QString key);

  IShopContext& shop_;
  INavigator& navigator_;
  ValueListModel<HomeMenuEntry> menus_;
};

}  // namespace vantora
