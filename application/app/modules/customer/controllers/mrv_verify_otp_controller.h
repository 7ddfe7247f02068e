#pragma once
// "/mrv-verify-otp": the platform sends a six-digit code to the new member's phone; the code the member
// reads out is checked, and a verified member goes to the customer form's automatic save. A resend is
// offered after a countdown of 300 seconds on the Clock. "/mrv-verify-success" then closes the flow.
#include "app/core/controller_task.h"
#include "app/modules/customer/models/member_device_values.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class ClockTimer;
class CustomerAddItemController;
class IDialogs;
class IMRVVerifyOTPService;
class INavigator;

class MRVVerifyOtpController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString tel READ tel CONSTANT)
  Q_PROPERTY(QString otp READ otp WRITE setOtp NOTIFY changedState)
  Q_PROPERTY(bool isOtpCompleted READ isOtpCompleted NOTIFY changedState)
  Q_PROPERTY(bool canResend READ canResend NOTIFY changedState)
  Q_PROPERTY(int countdown READ countdown NOTIFY changedState)
  Q_PROPERTY(QString formattedTime READ formattedTime NOTIFY changedState)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changedState)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr int kCodeLength = 6;
  static constexpr int kCountdownSeconds = 300;
  static inline const QString kWrongCode = QStringLiteral("รหัส OTP ไม่ถูกต้อง กรุณาลองใหม่อีกครั้ง");

  struct Services {
    IMRVVerifyOTPService& codes;
    IDialogs& dialogs;
    INavigator& navigator;
    QPointer<CustomerAddItemController> form;
    std::function<std::optional<KivraUsersInfoResponse>()> deviceUser;
    bool landscape = false;
  };

  // `arguments`: {"tel", "name", "isCustomer"}.
  MRVVerifyOtpController(Services services, const QVariant& arguments, QObject* parent = nullptr);
  ~MRVVerifyOtpController() override;

  QString tel() const { return tel_; }
  QString name() const { return name_; }
  bool isCustomer() const { return isCustomer_; }
  QString otp() const { return otp_; }
  bool isOtpCompleted() const { return isOtpCompleted_; }
  bool canResend() const { return canResend_; }
  int countdown() const { return countdown_; }
  QString formattedTime() const;
  static QString formattedTime(int seconds);
  bool isLoading() const { return isLoading_; }
  bool landscapeLayout() const { return s_.landscape; }

  // Digits only, at most six; the sixth verifies at once.
  void setOtp(const QString& text);
  void startCountdown();
  Q_INVOKABLE void resend() { launch(resendOtp()); }
  Q_INVOKABLE void verify() { launch(verifyOtp()); }

  ControllerTask<> requestOtp(QString phoneNumber);
  ControllerTask<> resendOtp();
  // Ignored while one runs: the code is spent once.
  ControllerTask<> verifyOtp();

 signals:
  void changedState();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void tick();
  void setLoading(bool value);

  Services s_;
  QVariant arguments_;
  QString tel_, name_;
  bool isCustomer_ = false;
  QString otp_;
  bool isOtpCompleted_ = false;
  bool canResend_ = false;
  int countdown_ = kCountdownSeconds;
  bool isLoading_ = false;
  std::unique_ptr<ClockTimer> timer_;
};

// "/mrv-verify-success": its one button closes it and the sign-up screen, back to the customer form.
class MRVVerifySuccessController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  MRVVerifySuccessController(INavigator& navigator, bool landscape, QObject* parent = nullptr)
      : Controller(parent), navigator_(navigator), landscape_(landscape) {}
  bool isLoading() const { return false; }
  bool landscapeLayout() const { return landscape_; }
  Q_INVOKABLE void next();

 private:
  INavigator& navigator_;
  bool landscape_ = false;
};

}  // namespace vantora
