#pragma once
// The customer hub ("/customer"): three tiles (customers, cars, platform trucks) and, for a waste-bank shop,
// the member groups in the app bar. The tiles are made once; the shop's flags are read as the screen opens.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/shared/models/home_menu_entry.h"

#include <QtQml/qqmlregistration.h>

namespace vantora {

class INavigator;
class IShopContext;

class CustomerController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* menuItems READ menuItems CONSTANT)
  Q_PROPERTY(bool isWasteBank READ isWasteBank CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  CustomerController(IShopContext& shop, INavigator& navigator, QObject* parent = nullptr);

  ValueListModelBase* menuItems() { return &menu_; }
  const std::vector<HomeMenuEntry>& menuEntries() const { return menu_.values(); }
  bool isWasteBank() const { return isWasteBank_; }
  bool landscapeLayout() const { return landscape_; }
  // Six a row in the landscape layout of a wide window, else three.
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  // A tile: its route, opened without arguments above the hub.
  Q_INVOKABLE void openMenu(const QString& key);
  // The app bar's "กลุ่ม": a waste-bank shop's member groups; nothing for any other shop.
  Q_INVOKABLE void openGroups();

 protected:
  void onInit() override;

 private:
  ControllerTask<> open(QString route);

  INavigator& navigator_;
  bool isWasteBank_ = false;
  bool landscape_ = false;
  ValueListModel<HomeMenuEntry> menu_;
};

}  // namespace vantora
