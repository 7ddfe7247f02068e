/*
 * One controller serves both ways of signing up, with a stored enabled flag for each save button
 * and a single change signal for its changing properties. What it needs from the shop and the
 * platform is handed over at construction, partly as functions that are called only when a value
 * is wanted. The invokable methods launch the coroutines, which can also be awaited directly and
 * make the same checks on entry.
 */
#pragma once
// "/mrv-registration": makes a member-app account for the person the customer form is entering, by phone
// number (then the one-time code screen) or without one (a temporary member card at once), and hands the
// member to that form's automatic save.
#include "app/core/controller_task.h"
#include "app/modules/customer/models/member_device_values.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class CustomerAddItemController;
class IDialogs;
class IMRVRegistrationService;
class INavigator;

class MRVRegistrationController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changedState)
  Q_PROPERTY(QString tel READ tel WRITE setTel NOTIFY changedState)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changedState)
  Q_PROPERTY(bool isSaveButtonEnabled READ isSaveButtonEnabled NOTIFY changedState)
  Q_PROPERTY(bool isSaveWithoutPhoneNumberButtonEnabled READ isSaveWithoutPhoneNumberButtonEnabled NOTIFY changedState)
  Q_PROPERTY(bool isChecked READ isChecked WRITE toggleCheckbox NOTIFY changedState)
  Q_PROPERTY(bool isWithoutPhoneNumber READ isWithoutPhoneNumber NOTIFY changedState)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  // Compared as a whole with the message in the server's answer. A changed character here would
  // turn the known-number case into a refusal.
  static inline const QString kAlreadyRegistered = QStringLiteral("เบอร์โทรศัพท์นี้มีอยู่ในระบบแล้ว");

  // Functions rather than values, so each request reads what holds at that moment. Each may be
  // left unset: a missing id is sent as -1, and a missing name is shown as "-".
  struct Shop {
    std::function<std::optional<qint64>()> vantoId;
    std::function<std::optional<qint64>()> branchId;
    std::function<std::optional<KivraUsersInfoResponse>()> deviceUser;
    std::function<std::optional<QString>()> vantoName;
    bool landscape = false;
  };
  // The three references are not owned and must outlive the controller. The QPointer turns null
  // when the form is destroyed, so it has to be tested at each use.
  struct Services {
    IMRVRegistrationService& members;
    IDialogs& dialogs;
    INavigator& navigator;
    QPointer<CustomerAddItemController> form;  // the customer form below; none when opened alone
    QString termsHost;                          // the maker's web site, for "/terms" and "/privacy"
    // May be empty; otherwise it returns whether the address could be opened.
    std::function<bool(const QString& url)> openUrl;
  };

  // `arguments`: {"tel", "name", "isCustomer"}.
  MRVRegistrationController(Services services, Shop shop, const QVariant& arguments, QObject* parent = nullptr);

  QString name() const { return name_; }
  QString tel() const { return tel_; }
  bool isLoading() const { return isLoading_; }
  bool isSaveButtonEnabled() const { return isSaveButtonEnabled_; }
  bool isSaveWithoutPhoneNumberButtonEnabled() const { return isSaveWithoutPhoneNumberButtonEnabled_; }
  bool isChecked() const { return isChecked_; }
  bool isWithoutPhoneNumber() const { return isWithoutPhoneNumber_; }
  bool isCustomer() const { return isCustomer_; }
  bool landscapeLayout() const { return shop_.landscape; }
  CustomerAddItemController* form() const { return s_.form.data(); }

  void setName(const QString& text);
  void setTel(const QString& text);  // at most 10 characters are kept
  // Unlike the two text setters, this signals even when the value stays the same.
  void toggleCheckbox(bool checked);
  // The two checks signal only when their flag flips, so callers that changed other state must
  // emit changedState() themselves.
  void checkSaveButtonState();
  void checkSaveWithoutPhoneNumberButtonState();
  // Resets the tick and both button flags, not the name or the number.
  void clearData();

  // The view's buttons and links.
  Q_INVOKABLE void requestOtp() { launch(createMRVAccount()); }
  Q_INVOKABLE void confirmWithoutPhone() { launch(createMRVTempMember()); }
  Q_INVOKABLE void enterWithoutPhoneMode();
  Q_INVOKABLE void scanMemberQr();
  Q_INVOKABLE void back();
  Q_INVOKABLE void openTerms() { openLink(QStringLiteral("/terms")); }
  Q_INVOKABLE void openPrivacy() { openLink(QStringLiteral("/privacy")); }

  // Both coroutines return without sending anything while loading or while their button is off.
  ControllerTask<> createMRVAccount();
  ControllerTask<> createMRVTempMember();

 signals:
  // Shared by the properties that can change, so one emission makes bindings read them all again.
  void changedState();

 protected:
  void onInit() override;

 private:
  void evaluateMode();
  void openLink(const QString& path);
  void setLoading(bool value);

  Services s_;
  Shop shop_;
  // Kept from construction until onInit() reads the fields out of it.
  QVariant arguments_;
  QString name_, tel_;
  bool isLoading_ = false;
  // These two flags are stored results, not computed on reading: code that changes name_, tel_ or
  // isChecked_ has to call evaluateMode() afterwards.
  bool isSaveButtonEnabled_ = false;
  bool isSaveWithoutPhoneNumberButtonEnabled_ = false;
  bool isChecked_ = false;
  // Selects which of the two checks evaluateMode() runs and what back() does.
  bool isWithoutPhoneNumber_ = false;
  bool isCustomer_ = false;
};

}  // namespace vantora
