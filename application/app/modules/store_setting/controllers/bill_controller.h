#pragma once
// "/bill": how receipts are laid out on this computer. The sixteen display settings are read when the
// screen opens, edited here, and all written at once by "บันทึก".
#include "app/core/controller.h"
#include "app/core/controller_task.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace vantora {

class IBillSetttingRepository;
class IDialogs;
class INavigator;
class IShopSession;

class BillController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  // The bool settings in the order of `Setting`.
  Q_PROPERTY(QVariantList values READ values NOTIFY valuesChanged)
  Q_PROPERTY(double billPrintFontScale READ billPrintFontScale NOTIFY valuesChanged)
  Q_PROPERTY(QString billPrintFontScaleLabel READ billPrintFontScaleLabel NOTIFY valuesChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  // The bool settings, in the order they are read and written.
  enum Setting {
    ShowStaff,
    ShowComment,
    MultipleLines,
    SeparateItems,
    RoundedTotal,
    ShowReceiverSignature,
    ShowWeigherSignature,
    TotalWeight,
    QrTracking,
    NameAndLogo,
    ShowCO2,
    ShowCustomerAddress,
    ShowCustomerTax,
    UnitPriceSymbol,
    FullBillCode,
    SettingCount
  };
  Q_ENUM(Setting)
  static constexpr qint64 kSaveSettleMs = 500;

  BillController(IBillSetttingRepository& store, IShopSession& main, IDialogs& dialogs, INavigator& navigator,
                 QObject* parent = nullptr);

  // What the screen shows before the store is read, and for a key stored with the wrong type.
  static std::array<bool, SettingCount> initialValues();

  bool isLoading() const { return loading_; }
  QVariantList values() const;
  Q_INVOKABLE bool value(int setting) const;
  Q_INVOKABLE void setValue(int setting, bool on);
  Q_INVOKABLE void toggle(int setting) { setValue(setting, !value(setting)); }
  double billPrintFontScale() const { return fontScale_; }
  QString billPrintFontScaleLabel() const;
  bool landscapeLayout() const;

  void setBillPrintFontScale(double scale);
  // The font size sheet: the picked step becomes the shown scale; nothing is stored until the save.
  Q_INVOKABLE void chooseFontScale();
  ControllerTask<> pickFontScale();
  // "บันทึก": every setting written, a short pause, back.
  Q_INVOKABLE void save();
  ControllerTask<> editBill();

 signals:
  void loadingChanged();
  void valuesChanged();

 protected:
  void onInit() override;

 private:
  void initBillSetting();
  void saveBillSettingToStorage();
  void setLoading(bool value);

  IBillSetttingRepository& store_;
  IShopSession& main_;
  IDialogs& dialogs_;
  INavigator& navigator_;
  bool loading_ = false;
  std::array<bool, SettingCount> values_ = initialValues();
  double fontScale_ = 1.0;
};

}  // namespace vantora
