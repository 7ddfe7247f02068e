#pragma once
// The shop's bill setting form ("/store-setting"): name and logo, the one-time and in/out receipt headers,
// the copy mode, QR tracking and the receipt footer. A shop without a setting creates one; an update
// keeps the five texts this form does not edit as they were loaded. After a failed load nothing is saved.
#include "app/core/i_navigator.h"
#include "app/core/controller_task.h"
#include "app/modules/store_setting/models/bill.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class IBillService;
class IDialogs;
class IShopSession;

class StoreSettingController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool nameAndLogo READ nameAndLogo WRITE setNameAndLogo NOTIFY formChanged)
  Q_PROPERTY(bool qrTracking READ qrTracking WRITE setQrTracking NOTIFY formChanged)
  Q_PROPERTY(QString copies READ copies WRITE setCopies NOTIFY formChanged)
  Q_PROPERTY(QString topBillOneTime READ topBillOneTime WRITE setTopBillOneTime NOTIFY formChanged)
  Q_PROPERTY(QString topBillInOut READ topBillInOut WRITE setTopBillInOut NOTIFY formChanged)
  Q_PROPERTY(QString bottomBill READ bottomBill WRITE setBottomBill NOTIFY formChanged)
  Q_PROPERTY(QString topBillOneTimeError READ topBillOneTimeError NOTIFY formChanged)
  Q_PROPERTY(QString topBillInOutError READ topBillInOutError NOTIFY formChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)

 public:
  // The standard length limit of the kit's text fields.
  static constexpr int kMaxLength = 255;

  StoreSettingController(IShopSession& main, IBillService& bills, IDialogs& dialogs, INavigator& navigator,
                         QObject* parent = nullptr);

  bool loading() const { return loading_; }
  bool nameAndLogo() const { return nameAndLogo_; }
  bool qrTracking() const { return qrTracking_; }
  QString copies() const { return copies_; }
  QString topBillOneTime() const { return topOneTime_; }
  QString topBillInOut() const { return topInOut_; }
  QString bottomBill() const { return bottom_; }
  QString topBillOneTimeError() const;
  QString topBillInOutError() const;
  bool landscape() const;
  bool isLoadFailed() const { return loadFailed_; }
  std::optional<qint64> billId() const { return billId_; }

  void setNameAndLogo(bool v);
  void setQrTracking(bool v);
  void setCopies(const QString& v);
  void setTopBillOneTime(const QString& v);
  void setTopBillInOut(const QString& v);
  void setBottomBill(const QString& v);

  Q_INVOKABLE void save();
  ControllerTask<> fetchData();
  ControllerTask<> editBill();

 signals:
  void loadingChanged();
  void formChanged();

 protected:
  void onInit() override;

 private:
  void setLoading(bool v);
  IShopSession& main_;
  IBillService& bills_;
  IDialogs& dialogs_;
  INavigator& navigator_;
  bool loading_ = false;
  bool loadFailed_ = false;
  bool validated_ = false;  // the required fields show their message after the first save attempt
  Bill bill_;
  std::optional<qint64> billId_;
  bool nameAndLogo_ = true;
  bool qrTracking_ = true;
  QString copies_ = QStringLiteral("NO_COPY");
  QString topOneTime_, topInOut_, bottom_;
};

}  // namespace vantora
