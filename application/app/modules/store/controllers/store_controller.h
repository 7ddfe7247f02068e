#pragma once
// The shop settings menu ("/store"): receipt layout and details, deductions, print helper and payment
// methods. Every tile but the print helper needs a manager's PIN, so offline only the print helper opens.
#include "app/core/i_navigator.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/shared/models/home_menu_entry.h"

#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

class IDialogs;
class IUserService;
class IShopSession;

struct MenuScreenServices {
  IShopSession& main;
  IUserService& users;
  IDialogs& dialogs;
  INavigator* navigator = nullptr;  // required: the app's router (a recorder in tests)
};

class StoreController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* menu READ menu CONSTANT)
  Q_PROPERTY(int columns READ columns CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

 public:
  explicit StoreController(MenuScreenServices services, QObject* parent = nullptr);

  ValueListModelBase* menu() { return &menu_; }
  const std::vector<HomeMenuEntry>& menuEntries() const { return menu_.values(); }
  int columns() const;
  // The grid's columns in a window of this width.
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  bool loading() const { return loading_; }
  bool isOfflineModeEnabled() const;
  Q_INVOKABLE void openMenu(const QString& key);
  // The tap, awaited by tests.
  ControllerTask<> open(QString key);

 signals:
  void loadingChanged();

 protected:
  void onInit() override;

 private:
  void generateMenu();
  MenuScreenServices s_;
  ValueListModel<HomeMenuEntry> menu_;
  std::vector<bool> askForPassword_;
  std::vector<bool> enabled_;
  bool loading_ = false;
};

}  // namespace vantora
