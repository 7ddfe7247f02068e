#pragma once
// What the bill summary is built with. The home controller, the print engine, the navigation and the
// file work sit behind small seams so that the summary's rules run in tests on fakes and the fake clock.
#include "app/core/i_navigator.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/user/models/branch.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/models/payment_method.h"
#include "app/shared/models/printer_tool.h"
#include "app/shared/utils/share_file_util.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IBillService;
class IBillSetttingRepository;
class IDialogs;
class IPrinterSettingRepository;
class IPrinterToolsRepository;
class IWeighingService;
class KeyValueContainer;
class PrintAreaRenderer;

// What the summary reads and drives of the home controller: the shop, the receipt texts and the printer
// state shared by every printing screen.
class SummaryHost : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual std::optional<qint64> branchId() const = 0;
  virtual std::optional<Branch> branch() const = 0;
  virtual bool isOfflineModeEnabled() const = 0;
  virtual bool isLandscapeImageEnabled() const = 0;
  virtual std::vector<PaymentMethod> allPaymentMethods() const = 0;
  virtual std::optional<QString> billHeaderText(const QString& type, const QString& weighType) const = 0;
  virtual std::optional<QString> billFooterText(const QString& type, const QString& weighType) const = 0;
  // 0 failed, 1 started, 2 connected, 3 printed, 4 timed out.
  virtual int printStatus() const = 0;
  virtual void setPrintStatus(int status) = 0;
  virtual int printCountdown() const = 0;
  // Status 1 and 10 s, then one tick a second; status 4 at the tick that finds the count at 0.
  virtual void startCountdown() = 0;
  virtual void stopCountdown() = 0;
  virtual void setWeighingType(ReportWeighType type) = 0;
  // The payment feature of the device user (the slips print only with it).
  virtual bool isPaymentFeatureEnabled() const { return false; }
  // The catalogue's categories in stored order, for a line's material.
  virtual QList<ProductCategory> productCategories() const { return {}; }
  // The device user's name, for a bill without staff; none while it is not loaded.
  virtual std::optional<QString> defaultStaffName() const { return std::nullopt; }
  // The home's one-time type (0 without a home).
  virtual int storedOneTimeType() const { return 0; }

 signals:
  void printStateChanged();
};

// Prints the receipt areas under `receiptKeys`, then the payment slips under `slipKeys`, on `printer`.
// Completes once the job is handed on; the job then moves the host's print status 1 → 2 → 3, or to 0.
// Throws when the job cannot be built.
class IReceiptPrinter {
 public:
  virtual ~IReceiptPrinter() = default;
  virtual QCoro::Task<void> print(PrinterTool printer, QStringList receiptKeys, QStringList slipKeys,
                                  bool openCashDrawer) = 0;
  // The shop's copy mode for the next jobs ("NO_COPY" or "PLUS_COPY").
  virtual void setCopyMode(const QString& countPrint) { (void)countPrint; }
};

struct WeighingSummaryServices {
  std::shared_ptr<SummaryHost> host;  // none: no shop loaded, nothing shared
  IDialogs* dialogs = nullptr;
  IBillService* bills = nullptr;
  IWeighingService* weighing = nullptr;
  IBillSetttingRepository* billSettings = nullptr;
  IPrinterSettingRepository* printerSettings = nullptr;
  IPrinterToolsRepository* printerTools = nullptr;
  KeyValueContainer* store = nullptr;  // the default container ("countPrintType")
  // Builds the print path over the summary's areas; none: printing fails with status 0.
  std::function<std::unique_ptr<IReceiptPrinter>(PrintAreaRenderer& areas)> receiptPrinter;
  // The receipt preview as a picture at `ratio`; a null image when it cannot be captured. Default: the
  // laid-out receipt of the summary's bill, painted as the preview shows it.
  std::function<QImage(double ratio)> captureReceipt;
  // Copies into the Downloads folder; `reveal` shows the file in the file manager. Default: the UI kit's.
  std::function<QCoro::Task<SavedFiles>(QList<FileItem> files, bool reveal)> saveToDownloads;
  std::function<QString()> temporaryFolder;  // default: the system's
  // The bytes of the branch's logo: the picture at `url` online, the copy kept for offline use in offline
  // mode; none when there is none. Without it the receipt keeps an empty box in the logo's place.
  std::function<QCoro::Task<std::optional<QByteArray>>(QString url, bool offline)> logoBytes;
  std::function<bool()> autoSaveBillEnabled;  // default: the current user's setting
  std::function<QString()> languageCode;      // "th", "en" or "my"; Thai without it
  // The address of the platform's public transaction page; the QR text appends "/search/" and the code.
  QString transactionPageUrl;
  INavigator* navigator = nullptr;  // required: the app's router (a recorder in tests)
  // Runs when the summary closes (the binding drops the signature screen's controller with it).
  std::function<void()> closing;
  QVariant routeArguments;  // the route's arguments, read by onInit
};

}  // namespace vantora
