#pragma once
// The member groups ("/customer-group"): the shop's groups with an exact search, a new group behind the
// manager's passcode, and a group's members in the deposit member list.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/customer_add/models/customer_group.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace vantora {

class ICustomerGroupService;
class IDialogs;
class IManagerPinCheck;
class INavigator;

class CustomerGroupController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(vantora::ValueListModelBase* filteredGroups READ filteredGroups CONSTANT)
  Q_PROPERTY(int shownCount READ shownCount NOTIFY shownChanged)
  Q_PROPERTY(bool isAddDialogOpen READ isAddDialogOpen NOTIFY isAddDialogOpenChanged)
  Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static inline const QString kSnackTitle = QStringLiteral("เพิ่มกลุ่ม");
  static inline const QString kNameMissing = QStringLiteral("กรุณาระบุชื่อกลุ่ม");
  static inline const QString kCreated = QStringLiteral("สร้างกลุ่มสำเร็จ");

  CustomerGroupController(ICustomerGroupService& groups, IManagerPinCheck& pins, IDialogs& dialogs,
                          INavigator& navigator, bool landscape, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  ValueListModelBase* filteredGroups() { return &shown_; }
  const std::vector<CustomerGroup>& shownGroups() const { return shown_.values(); }
  const std::vector<CustomerGroup>& groups() const { return groups_; }
  int shownCount() const { return static_cast<int>(shown_.values().size()); }
  bool isAddDialogOpen() const { return isAddDialogOpen_; }
  bool isSaving() const { return isSaving_; }
  bool landscapeLayout() const { return landscape_; }

  // The groups whose name holds the trimmed search text, case-sensitive (the name itself untrimmed).
  static std::vector<CustomerGroup> filter(const std::vector<CustomerGroup>& groups, const QString& searchText);

  ControllerTask<> loadGroups();
  // The failure's text, none on success (the list then is already loaded again).
  ControllerTask<std::optional<QString>> createGroup(QString name, QString passcode);

  Q_INVOKABLE void openAddDialog();
  Q_INVOKABLE void closeAddDialog();
  // The add dialog's "บันทึก": the name, the manager's passcode, the request.
  Q_INVOKABLE void saveGroup(const QString& name);
  ControllerTask<> saveNewGroup(QString name);
  // A group's members in the deposit member list.
  Q_INVOKABLE void openGroup(int row);

 signals:
  void isLoadingChanged();
  void searchTextChanged();
  void shownChanged();
  void isAddDialogOpenChanged();
  void isSavingChanged();

 protected:
  void onInit() override;

 private:
  void setLoading(bool value);
  void setSaving(bool value);
  void setAddDialogOpen(bool value);
  void showGroups();
  ControllerTask<> open(QVariantMap arguments);

  ICustomerGroupService& service_;
  IManagerPinCheck& pins_;
  IDialogs& dialogs_;
  INavigator& navigator_;
  bool landscape_ = false;
  bool isLoading_ = false;
  bool isSaving_ = false;
  bool isAddDialogOpen_ = false;
  QString searchText_;
  std::vector<CustomerGroup> groups_;
  ValueListModel<CustomerGroup> shown_;
};

}  // namespace vantora
