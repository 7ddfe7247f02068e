#pragma once
// The customer form ("/customer-add-item"): adds a customer, or edits or deletes one behind the manager's
// PIN, with a document photo (watermark on request) and the ID-card reader's fill. A new customer made
// for a screen that asked for one is handed back to it ({"customer"}). Offline it is read-only.
#include "app/core/controller_task.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/customer_add/models/customer_group.h"
#include "app/modules/customer_add/models/temp_member_card.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace vantora {

class CustomerAddController;
class ICustomerGroupService;
class IMRVRegistrationService;
class ICustomerService;
class IDialogs;
class IManagerPinCheck;
class INavigator;
class IPhotoChooser;

class CustomerAddItemController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
  Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY modeChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(QString customerName READ customerName WRITE setCustomerName NOTIFY formChanged)
  Q_PROPERTY(QString customerAddress READ customerAddress WRITE setCustomerAddress NOTIFY formChanged)
  Q_PROPERTY(QString customerTaxNumber READ customerTaxNumber WRITE setCustomerTaxNumber NOTIFY formChanged)
  Q_PROPERTY(QString customerTel READ customerTel WRITE setCustomerTel NOTIFY formChanged)
  Q_PROPERTY(QString bankName READ bankName WRITE setBankName NOTIFY formChanged)
  Q_PROPERTY(QString bankAccount READ bankAccount WRITE setBankAccount NOTIFY formChanged)
  Q_PROPERTY(QString bankNumber READ bankNumber WRITE setBankNumber NOTIFY formChanged)
  Q_PROPERTY(bool isBankAccountEnabled READ isBankAccountEnabled WRITE setBankAccountEnabled NOTIFY formChanged)
  Q_PROPERTY(QString customerType READ customerType WRITE setCustomerType NOTIFY formChanged)
  Q_PROPERTY(QString customerGradeText READ customerGradeText WRITE setCustomerGradeText NOTIFY formChanged)
  Q_PROPERTY(QList<int> selectedTabIndexes READ selectedTabIndexes NOTIFY formChanged)
  // The same kinds as a list the view can search.
  Q_PROPERTY(QVariantList selectedKinds READ selectedKinds NOTIFY formChanged)
  Q_PROPERTY(bool isSaveButtonEnabled READ isSaveButtonEnabled NOTIFY formChanged)
  Q_PROPERTY(bool showsFieldMessages READ showsFieldMessages NOTIFY formChanged)
  Q_PROPERTY(QStringList groupNames READ groupNames NOTIFY groupsChanged)
  Q_PROPERTY(int selectedGroupIndex READ selectedGroupIndex WRITE setSelectedGroupIndex NOTIFY formChanged)
  Q_PROPERTY(QString previewImagePath READ previewImagePath NOTIFY formChanged)
  Q_PROPERTY(QString savedImageUrl READ savedImageUrl NOTIFY formChanged)
  Q_PROPERTY(bool isWasteBank READ isWasteBank CONSTANT)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  Q_PROPERTY(bool isScanningCustomerQrCodeButtonEnabled READ isScanningCustomerQrCodeButtonEnabled NOTIFY memberChanged)
  // The member area: which of its cases shows (see memberArea()).
  Q_PROPERTY(QString memberArea READ memberArea NOTIFY memberChanged)
  Q_PROPERTY(QString appUserInfoName READ appUserInfoName NOTIFY memberChanged)
  Q_PROPERTY(QString appUserInfoAvatar READ appUserInfoAvatar NOTIFY memberChanged)
  Q_PROPERTY(bool hasUnsavedMemberLink READ hasUnsavedMemberLink NOTIFY memberChanged)
  Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
  Q_PROPERTY(QStringList gradeTexts READ gradeTexts CONSTANT)

 public:
  static constexpr int kTelLimit = 10;
  static inline const QString kWasteBankNeedsMember = QStringLiteral("ไม่สามารถบันทึกข้อมูลได้ กรุณาเพิ่มลูกค้าจาก Moravel");
  static inline const QString kAlreadyLinked = QStringLiteral("บัญชี Moravel นี้เคยผูกกับรายชื่อลูกค้าแล้ว");
  static inline const QString kSaveError = QStringLiteral("เกิดข้อผิดพลาด");
  static inline const QString kReaderUnavailable = QStringLiteral("ระบบ AI ไม่พร้อมใช้งาน กรุณาลองใหม่ภายหลัง");
  static inline const QString kPhotoNotSaved = QStringLiteral("บันทึกรูปภาพไม่สำเร็จ ข้อมูลลูกค้าจะบันทึกโดยไม่เปลี่ยนรูปภาพ");
  static inline const QString kNoGroup = QStringLiteral("ไม่มีกลุ่ม");

  // What the form reads of the signed-in shop.
  struct Shop {
    std::function<bool()> isWasteBank;
    std::function<bool()> isOfflineModeEnabled;
    std::function<bool()> isLandscapeImageEnabled;
    std::function<std::optional<QString>()> vantoName;  // the watermark names the shop
  };
  struct Services {
    ICustomerService& customers;
    ICustomerGroupService& groups;
    IManagerPinCheck& pins;
    IPhotoChooser& photos;
    IDialogs& dialogs;
    INavigator& navigator;
    // The open customer list's refresh; empty while that list is not open. Not awaited.
    std::function<void()> refreshList;
    // The picked photo's upload file (the photo itself, or a watermarked copy).
    std::function<QCoro::Task<QString>(bool addWatermark, std::optional<QString> shopName, QString path)> uploadFile;
    // The member side of the platform (the temporary card of a linked member).
    IMRVRegistrationService& members;
    // The open customer list, or none: the member's automatic save refreshes it and reads the new record.
    std::function<CustomerAddController*()> list = {};
  };

  // `arguments`: {"mode", "previousRoute", "sellIndex" (an int or a list), "data" (edit mode)}.
  CustomerAddItemController(Services services, Shop shop, const QVariant& arguments, QObject* parent = nullptr);

  QString mode() const { return mode_; }
  bool isEditMode() const { return mode_ == QLatin1String("edit"); }
  bool isOpenedInAddMode() const { return isOpenedInAddMode_; }
  QString previousRoute() const { return previousRoute_; }
  bool isLoading() const { return isLoading_; }
  bool isCheckingManagerPin() const { return isCheckingManagerPin_; }
  std::optional<qint64> id() const { return id_; }
  QString customerName() const { return name_; }
  QString customerAddress() const { return address_; }
  QString customerTaxNumber() const { return tax_; }
  QString customerTel() const { return tel_; }
  QString bankName() const { return bankName_; }
  QString bankAccount() const { return bankAccount_; }
  QString bankNumber() const { return bankNumber_; }
  bool isBankAccountEnabled() const { return isBankAccountEnabled_; }
  QString customerType() const { return customerType_; }
  QString customerGradeText() const { return customerGradeText_; }
  QList<int> selectedTabIndexes() const { return selectedTabIndexes_; }
  QVariantList selectedKinds() const {
    QVariantList kinds;
    for (int kind : selectedTabIndexes_) kinds << kind;
    return kinds;
  }
  bool isSaveButtonEnabled() const { return isSaveButtonEnabled_; }
  bool showsFieldMessages() const { return showsFieldMessages_; }
  const std::vector<CustomerGroup>& groups() const { return groups_; }
  QStringList groupNames() const;
  std::optional<qint64> selectedGroupId() const { return selectedGroupId_; }
  int selectedGroupIndex() const;
  QString previewImagePath() const { return previewImagePath_; }
  QString savedImageUrl() const { return savedImageUrl_; }
  QString pickedImagePath() const { return pickedImagePath_; }
  bool isWasteBank() const;
  bool isOfflineModeEnabled() const;
  bool landscapeLayout() const;
  bool isScanningCustomerQrCodeButtonEnabled() const { return isScanningCustomerQrCodeButtonEnabled_; }
  QStringList tabs() const;
  QStringList gradeTexts() const;

  // ---- the linked member ----
  // "loading" (a stored record's member is asked for), "buttons" (from the member app, the ID card),
  // "member" (the member's picture and name), "tempCard" (the unclaimed temporary card's banner) or "none".
  QString memberArea() const;
  bool hasAppUserInfo() const { return appUserInfo_.has_value(); }
  const std::optional<QVariantMap>& appUserInfo() const { return appUserInfo_; }
  QString appUserInfoName() const;
  QString appUserInfoAvatar() const;
  std::optional<qint64> savedAppUserId() const { return savedAppUserId_; }
  bool isLinkedToMember() const { return isLinkedToMember_; }
  bool isLoadingAppUserInfo() const { return isLoadingAppUserInfo_; }
  bool hasUnsavedMemberLink() const { return hasUnsavedMemberLink_; }
  std::optional<bool> isTempMemberCardUnclaimed() const { return isTempMemberCardUnclaimed_; }
  const std::optional<TempMemberCard>& tempMemberCard() const { return tempMemberCard_; }
  bool isMemberAlreadyLinked() const { return isMemberAlreadyLinked_; }

  // Takes in a member: in add mode the member's name and phone replace the typed ones; in edit mode of a
  // record without a member the link waits for the next save.
  void setAppUserInfo(const QVariantMap& info);
  // A member made or verified by the sign-up screens: in add mode the customer is stored at once and the
  // form goes on editing the stored record. True only when a new customer was stored.
  ControllerTask<bool> autoSaveAddCustomer(qint64 appUserId, QString customerGrade, bool isCustomer, bool isUnClaim,
                                           QString name, std::optional<QString> tel, QString customerType,
                                           std::optional<QString> avatar = std::nullopt,
                                           std::optional<TempMemberCard> tempMemberCard = std::nullopt);
  ControllerTask<> getMRVTempMember();
  QCoro::Task<std::optional<Customer>> _findSavedCustomerByAppUserId(qint64 appUserId, QString name, QString tel);
  void _switchToEditMode(const Customer& record);
  static QList<int> _getSelectedTabIndexesFromCustomer(const Customer& record);
  // The view's buttons of the member area.
  Q_INVOKABLE QVariantMap registrationArguments() const;
  Q_INVOKABLE void openMemberRegistration();
  Q_INVOKABLE void openTempMemberCard();

  void setCustomerName(const QString& text);
  void setCustomerAddress(const QString& text);
  void setCustomerTaxNumber(const QString& text);
  void setCustomerTel(const QString& text);
  void setBankName(const QString& text);
  void setBankAccount(const QString& text);
  // The field shows formatBankNumber of what was typed.
  void setBankNumber(const QString& text);
  void setBankAccountEnabled(bool on);
  void setCustomerType(const QString& type);
  void setCustomerGradeText(const QString& text);
  // 0 is "ไม่มีกลุ่ม" (none); n is the n-th group.
  void setSelectedGroupIndex(int index);
  void setSelectedGroupId(std::optional<qint64> id);
  Q_INVOKABLE void toggleTab(int index);
  Q_INVOKABLE bool isTabSelected(int index) const { return selectedTabIndexes_.contains(index); }
  // A photo picked for the document section.
  Q_INVOKABLE void setPickedImage(const QString& path);

  // Digits only, "-" after the 3rd, 4th and 9th digit unless it is the last one.
  Q_INVOKABLE static QString formatBankNumber(const QString& text);
  bool checkSaveButtonState();
  // A required field left empty, for the field's message (the view shows it after a save attempt).
  Q_INVOKABLE QString requiredMessage(const QString& field) const;
  // The record the save sends (before the photo upload).
  Customer buildRecord() const;

  // The view's buttons.
  Q_INVOKABLE void save();     // add mode at once; edit mode behind the manager's PIN. Nothing offline.
  Q_INVOKABLE void remove();   // behind the manager's PIN. Nothing offline.
  Q_INVOKABLE void scanIdCard();
  Q_INVOKABLE void pickDocumentPhoto();
  Q_INVOKABLE void back();

  ControllerTask<> loadGroups();
  ControllerTask<> editCustomer();
  ControllerTask<> deleteCustomer();
  ControllerTask<> scanIdCardAndFill();
  enum class Action { Save, Delete };
  ControllerTask<> showAskManagerPinDialog(Action action);
  ControllerTask<> handleBackPressed();
  // The stored record of a save: by id, else by trimmed name (and tel when given); the greatest id wins.
  QCoro::Task<std::optional<Customer>> _findSavedCustomer(Customer record);

 signals:
  void modeChanged();
  void isLoadingChanged();
  void formChanged();
  void groupsChanged();
  void memberChanged();

 protected:
  void onInit() override;

 private:
  void setLoading(bool value);
  void changed();
  bool fieldsValid() const;
  ControllerTask<> run(Action action);
  ControllerTask<> saved(Customer record);
  ControllerTask<bool> backWithSavedCustomer(Customer record);
  void closeForm(const QVariant& result = {});
  ControllerTask<> showError(QString message);
  ControllerTask<> chooseDocumentPhoto();
  ControllerTask<> loadStoredMember(qint64 appUserId);
  ControllerTask<> showTempMemberCard();
  QCoro::Task<std::optional<Customer>> findByKeyword(qint64 appUserId, QString keyword, int maxPages);

  Services s_;
  Shop shop_;
  QVariant arguments_;
  QString mode_ = QStringLiteral("add");
  QString previousRoute_;
  bool isOpenedInAddMode_ = false;
  std::optional<qint64> id_;
  std::optional<QString> customerNumber_;
  QString name_, address_, tax_, tel_;
  QString bankName_, bankAccount_, bankNumber_;
  bool isBankAccountEnabled_ = false;
  QString customerType_ = QStringLiteral("ORDIRADY");
  QString customerGradeText_ = QStringLiteral("ลูกค้าทั่วไป");
  QList<int> selectedTabIndexes_;
  std::vector<CustomerGroup> groups_;
  std::optional<qint64> selectedGroupId_;
  QString previewImagePath_, savedImageUrl_, pickedImagePath_;
  bool isSaveButtonEnabled_ = false;
  bool showsFieldMessages_ = false;
  bool isLoading_ = false;
  bool isCheckingManagerPin_ = false;
  std::optional<qint64> savedAppUserId_;
  bool isLinkedToMember_ = false;
  bool hasUnsavedMemberLink_ = false;
  bool isScanningCustomerQrCodeButtonEnabled_ = false;
  std::optional<QVariantMap> appUserInfo_;
  bool isLoadingAppUserInfo_ = true;
  std::optional<bool> isTempMemberCardUnclaimed_;
  std::optional<TempMemberCard> tempMemberCard_;
  bool isMemberAlreadyLinked_ = false;
  // An add whose answer never came: before another is sent, the platform is asked whether it was stored.
  std::optional<Customer> unansweredAdd_;
};

}  // namespace vantora
