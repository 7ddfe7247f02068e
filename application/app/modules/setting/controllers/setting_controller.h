#pragma once
// The settings screen ("/setting"): the branch card with the manager-guarded branch change, the menu of
// settings screens, and both sign-outs (with or without the offline sign-in). A branch change always ends
// at the sign-in screen; the new branch applies from the next sign-in.
#include "app/core/i_navigator.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/shared/models/home_menu_entry.h"
#include "app/modules/user/models/branch.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class IDialogs;
class IUserService;
class IShopSession;

struct SettingControllerServices {
  IShopSession& main;
  IUserService& users;
  IDialogs& dialogs;
  INavigator* navigator = nullptr;  // required: the app's router (a recorder in tests)
  // The sign-out: the session token, the offline sign-in keys when `deleteBackup`, the current settings
  // store and the device user's name go; then the stack becomes "/login".
  std::function<QCoro::Task<>(bool deleteBackup)> signOut;
  // Empties the notification inbox (a branch change does, before it signs out).
  std::function<void()> clearInbox;
  // Writes the chosen branch id into the current settings store.
  std::function<void(std::optional<qint64>)> storeBranchId;
  // Runs after the next frame (the reload check of the home controller).
  std::function<void(std::function<void()>)> afterNextFrame;
};

class SettingController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* menu READ menu CONSTANT)
  Q_PROPERTY(int columns READ columns CONSTANT)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool isChangingBranchButtonAvailable READ isChangingBranchButtonAvailable NOTIFY stateChanged)
  Q_PROPERTY(QString currentKivraUserDisplayName READ currentKivraUserDisplayName NOTIFY stateChanged)
  Q_PROPERTY(QVariantList branches READ branches NOTIFY stateChanged)
  Q_PROPERTY(bool branchDialogVisible READ branchDialogVisible NOTIFY dialogsChanged)
  Q_PROPERTY(double selectedBranchId READ selectedBranchId NOTIFY dialogsChanged)
  Q_PROPERTY(double branchInUseId READ branchInUseId NOTIFY stateChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY dialogsChanged)

 public:
  explicit SettingController(SettingControllerServices services, QObject* parent = nullptr);

  ValueListModelBase* menu() { return &menu_; }
  const std::vector<HomeMenuEntry>& menuEntries() const { return menu_.values(); }
  int columns() const;
  // The grid's columns in a window of this width.
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  bool isOfflineModeEnabled() const;
  bool isChangingBranchButtonAvailable() const;
  QString currentKivraUserDisplayName() const;
  QVariantList branches() const;  // {id, name, inUse}
  qint64 branchInUseId() const;
  bool branchDialogVisible() const { return branchDialogVisible_; }
  qint64 selectedBranchId() const { return selected_ && selected_->id ? *selected_->id : -1; }
  bool busy() const { return busy_; }
  bool isBranchChanged() const { return branchChanged_; }
  bool isSelectedBranchSameAsPrevious(const Branch& branch) const;

  Q_INVOKABLE void openMenu(const QString& key);
  // The branch card's tap: the selection dialog with the branch in use picked.
  Q_INVOKABLE void openBranchSelection();
  Q_INVOKABLE void selectBranch(qint64 id);
  Q_INVOKABLE void cancelBranchSelection();
  // Closes the selection; a new branch then needs the manager PIN.
  Q_INVOKABLE void confirmBranchSelection();
  // The logout confirmation (the kit's dialog, unticked at every opening); "ยืนยัน" runs confirmLogout.
  Q_INVOKABLE void onLogoutPressed();
  // True deletes the offline backup (the offline sign-in) too.
  Q_INVOKABLE void confirmLogout(bool deleteBackup);
  Q_INVOKABLE void deleteAccount();

  // The branch change after the selection was confirmed (also awaited by tests).
  ControllerTask<> changeBranch();
  ControllerTask<> askLogout();

 signals:
  void stateChanged();
  void dialogsChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void buildMenu();
  ControllerTask<> openGuarded(QString route);
  ControllerTask<> showNotAvailable();
  void setBusy(bool busy);

  SettingControllerServices s_;
  ValueListModel<HomeMenuEntry> menu_;
  std::optional<Branch> selected_;
  qint64 firstSelectedBranchId_ = -1;
  qint64 currentSelectedBranchId_ = -1;
  bool branchChanged_ = false;
  bool branchDialogVisible_ = false;
  bool busy_ = false;
};

}  // namespace vantora
