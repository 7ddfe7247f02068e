#pragma once
// The state of the truck list ("/truck-list") and the truck form ("/truck-add"): one controller that both
// routes share while the form is pushed over the list. The list has two modes: management (the default:
// a tap edits the truck) and picking (the weighing screen's: a tap returns the truck). The form's state and
// its save are the editing part (controllers/partials/truck_edit.cpp).
#include "app/core/clock.h"
#include "app/core/controller_task.h"
#include "app/modules/truck/models/truck_result_model.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vantora {

class IDialogs;
class INavigator;
class IShopSession;
class ITruckService;
class IPhotoChooser;
class ITruckPhotoViewer;

class TruckController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its routes")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isSubmitted READ isSubmitted NOTIFY isSubmittedChanged)
  Q_PROPERTY(bool fromSetting READ fromSetting CONSTANT)
  Q_PROPERTY(int truckCount READ truckCount NOTIFY truckListChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE filterTruckByFullLicense NOTIFY searchTextChanged)
  // The form.
  Q_PROPERTY(QString mode READ mode NOTIFY formChanged)
  Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
  Q_PROPERTY(bool isTruckButtonEnabled READ isTruckButtonEnabled NOTIFY formChanged)
  Q_PROPERTY(QString firstLicense READ firstLicense WRITE setFirstLicense NOTIFY formChanged)
  Q_PROPERTY(QString lastLicense READ lastLicense WRITE setLastLicense NOTIFY formChanged)
  Q_PROPERTY(QString driverName READ driverName WRITE setDriverName NOTIFY formChanged)
  Q_PROPERTY(QString driverTel READ driverTel WRITE setDriverTel NOTIFY formChanged)
  Q_PROPERTY(QString truckWeight READ truckWeight WRITE setTruckWeight NOTIFY formChanged)
  Q_PROPERTY(QString selectedProvince READ selectedProvince WRITE setSelectedProvince NOTIFY formChanged)
  Q_PROPERTY(QString selectedTruckType READ selectedTruckType WRITE setSelectedTruckType NOTIFY formChanged)
  Q_PROPERTY(QString pickedImagePath READ pickedImagePath WRITE setPickedImagePath NOTIFY formChanged)
  Q_PROPERTY(QString truckImageUrl READ truckImageUrl NOTIFY formChanged)
  Q_PROPERTY(QStringList provinceList READ provinceList CONSTANT)
  Q_PROPERTY(QStringList truckTypeList READ truckTypeList CONSTANT)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  // The form's red messages and borders (they change with the fields and with the submission).
  Q_PROPERTY(QString plateMessage READ plateMessage NOTIFY formChanged)
  Q_PROPERTY(QString provinceMessage READ provinceMessage NOTIFY formChanged)
  Q_PROPERTY(QString truckTypeMessage READ truckTypeMessage NOTIFY formChanged)
  Q_PROPERTY(QString driverNameMessage READ driverNameMessage NOTIFY formChanged)
  Q_PROPERTY(QString driverTelMessage READ driverTelMessage NOTIFY formChanged)
  Q_PROPERTY(bool isFirstLicenseMissing READ isFirstLicenseMissing NOTIFY formChanged)
  Q_PROPERTY(bool isLastLicenseMissing READ isLastLicenseMissing NOTIFY formChanged)
  // The shown trucks as the list's rows: {"fullLicense", "type", "name", "tel", "imageUrl"}, each the text
  // the row shows ("-" or "000-000-00000" for a missing one; the photo's URL or empty).
  Q_PROPERTY(QVariantList truckRows READ truckRows NOTIFY truckListChanged)

 public:
  static constexpr qint64 kSaveGuardMs = 2000;
  static constexpr double kMaximumWeight = 30000;

  // `arguments`: the route's ({"fromSetting", "pendingTruckNumbers"}); another value leaves the defaults.
  TruckController(ITruckService& service, IShopSession& shop, INavigator& navigator, IDialogs& dialogs,
                  QVariant arguments, ITruckPhotoViewer& photoViewer, IPhotoChooser& photoChooser,
                  QObject* parent = nullptr);
  ~TruckController() override;

  bool isLoading() const { return isLoading_; }
  bool isSubmitted() const { return isSubmitted_; }
  bool fromSetting() const { return fromSetting_; }
  const QStringList& pendingTruckNumbers() const { return pendingTruckNumbers_; }
  const QList<TruckResultModel>& truckList() const { return truckList_; }
  const QList<TruckResultModel>& allTrucks() const { return allTrucks_; }
  int truckCount() const { return static_cast<int>(truckList_.size()); }
  QString searchText() const { return searchText_; }
  bool isOfflineModeEnabled() const;
  bool landscapeLayout() const;
  QVariantList truckRows() const;
  // Pull to refresh from the view.
  Q_INVOKABLE void refresh();
  // A tap on the photo of the truck at `index`: the viewer on it; nothing without a photo.
  Q_INVOKABLE void openPhoto(int index);
  // The form's photo box: the chosen picture replaces the picked one; choosing nothing keeps it.
  Q_INVOKABLE void choosePhoto();
  ControllerTask<> pickPhoto();

  // The trucks of the shop's member id (0 without one). A failed read shows its text once, here.
  ControllerTask<> getTruckList(bool showLoading = true);
  // Pull to refresh: the search box empties and the list reloads.
  ControllerTask<> refreshData();
  // The trucks whose full licence holds `text`, both in lower case; a truck without one never shows.
  Q_INVOKABLE void filterTruckByFullLicense(const QString& text);
  // `text` is one of the pending weigh-ins' licences, exactly.
  bool checkDuplicateTruckNumber(const QString& text) const;
  // The licence a pick returns: the full licence, else the first plate part, else "-".
  static QString licenceText(const TruckResultModel& truck);
  // A tap on the truck at `index` outside its photo: edits it (management) or picks it (picking).
  Q_INVOKABLE void openTruck(int index);
  ControllerTask<> pickTruck(int index);
  // Closes the list with {"fullLicense", "id", "truckData"}.
  void closePage(const QString& fullLicense, qint64 id, const TruckResultModel& truck);
  // Prepares the form for "add" or for the truck at `selectedIndex` of the shown list and opens it; the
  // list reloads once the form has left.
  Q_INVOKABLE void clearData(const QString& mode, int selectedIndex = 0);
  ControllerTask<> openForm(QString mode);

  // The form.
  QString mode() const { return mode_; }
  int selectedIndex() const { return selectedIndex_; }
  qint64 truckImageId() const { return truckImageId_; }
  bool isSaving() const { return isSaving_; }
  bool isTruckButtonEnabled() const { return isTruckButtonEnabled_; }
  QString firstLicense() const { return firstLicense_; }
  QString lastLicense() const { return lastLicense_; }
  QString driverName() const { return driverName_; }
  QString driverTel() const { return driverTel_; }
  QString truckWeight() const { return truckWeight_; }
  QString selectedProvince() const { return selectedProvince_; }
  QString selectedTruckType() const { return selectedTruckType_; }
  QString pickedImagePath() const { return pickedImagePath_; }
  QString truckImageUrl() const { return truckImageUrl_; }
  const QStringList& provinceList() const { return provinceList_; }
  QStringList truckTypeList() const;

  // Each edit is the field's text as its input filter kept it.
  void setFirstLicense(const QString& text);
  void setLastLicense(const QString& text);
  void setDriverName(const QString& text);
  void setDriverTel(const QString& text);
  // A text that reads as a number above 30000 becomes "30000".
  void setTruckWeight(const QString& text);
  void setSelectedProvince(const QString& province);
  void setSelectedTruckType(const QString& label);
  void setPickedImagePath(const QString& path);
  void checkTruckButton();
  // A keystroke in a form field: `proposed` passes the field's input filter against `previous`, the kept
  // text is stored and returned for the field to show.
  Q_INVOKABLE QString editFirstLicense(const QString& previous, const QString& proposed);
  Q_INVOKABLE QString editLastLicense(const QString& previous, const QString& proposed);
  Q_INVOKABLE QString editDriverName(const QString& previous, const QString& proposed);
  Q_INVOKABLE QString editDriverTel(const QString& previous, const QString& proposed);
  Q_INVOKABLE QString editTruckWeight(const QString& previous, const QString& proposed);

  // The form's red messages, empty when the field is fine or nothing was submitted yet.
  QString plateMessage() const;
  QString provinceMessage() const;
  QString truckTypeMessage() const;
  QString driverNameMessage() const;
  QString driverTelMessage() const;
  bool isFirstLicenseMissing() const;
  bool isLastLicenseMissing() const;

  // The save button: marks the form submitted, validates, then creates or edits (offline: nothing).
  Q_INVOKABLE void save();
  ControllerTask<> createTruck();
  ControllerTask<> editTruck(qint64 id);

 signals:
  void isLoadingChanged();
  void isSubmittedChanged();
  void truckListChanged();
  void searchTextChanged();
  void formChanged();
  void isSavingChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> saveTruck(std::optional<qint64> id);
  void setLoading(bool value);
  void setSubmitted(bool value);
  void setSaving(bool value);
  void setTrucks(QList<TruckResultModel> trucks);
  bool isFormValid() const;

  ITruckService& service_;
  IShopSession& shop_;
  INavigator& navigator_;
  IDialogs& dialogs_;
  ITruckPhotoViewer& photoViewer_;
  IPhotoChooser& photoChooser_;

  bool isLoading_ = false;
  bool isSubmitted_ = false;
  bool fromSetting_ = true;
  QStringList pendingTruckNumbers_;
  QList<TruckResultModel> allTrucks_;
  QList<TruckResultModel> truckList_;
  QString searchText_;

  QString mode_ = QStringLiteral("add");
  int selectedIndex_ = 0;
  qint64 truckImageId_ = 0;
  bool isSaving_ = false;
  bool isTruckButtonEnabled_ = false;
  QString firstLicense_, lastLicense_, driverName_, driverTel_;
  QString truckWeight_ = QStringLiteral("0.0");
  QString selectedProvince_, selectedTruckType_, pickedImagePath_, truckImageUrl_;
  QStringList provinceList_;
  std::unique_ptr<ClockTimer> saveGuardTimer_;
};

}  // namespace vantora
