#pragma once
// "/printer-setting": this device's two print preferences, auto print and a copy of every receipt. On
// opening, the copy mode is resolved against the shop's server setting and mirrored into "countPrintType"
// for the print engine. Each switch is stored at once.
#include "app/core/controller.h"
#include "app/core/controller_task.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class IBillService;
class IPrinterSettingRepository;
class IShopSession;
class KeyValueContainer;

class PrinterSettingController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool autoPrint READ autoPrint NOTIFY changed)
  Q_PROPERTY(QString countPrintType READ countPrintType NOTIFY changed)
  Q_PROPERTY(bool plusCopy READ plusCopy NOTIFY changed)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static inline const QString kPlusCopy = QStringLiteral("PLUS_COPY");
  static inline const QString kNoCopy = QStringLiteral("NO_COPY");

  // `container` holds "countPrintType" (the default one in the app).
  PrinterSettingController(IPrinterSettingRepository& settings, IBillService& bills, IShopSession& main,
                           KeyValueContainer& container, QObject* parent = nullptr);

  bool isLoading() const { return loading_; }
  bool autoPrint() const { return autoPrint_; }
  QString countPrintType() const { return countPrintType_; }
  bool plusCopy() const { return countPrintType_ == kPlusCopy; }
  bool landscapeLayout() const;

  ControllerTask<> fetchData();
  Q_INVOKABLE void setAutoPrintProcess(bool value);
  Q_INVOKABLE void setPlusCopyBillProcess(bool value);

 signals:
  void changed();

 protected:
  void onInit() override;

 private:
  void setLoading(bool value);

  IPrinterSettingRepository& settings_;
  IBillService& bills_;
  IShopSession& main_;
  KeyValueContainer& container_;
  bool loading_ = false;
  bool autoPrint_ = false;
  QString countPrintType_ = kNoCopy;
};

}  // namespace vantora
