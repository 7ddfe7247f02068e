#pragma once
// The bill detail controller ("/weighing-detail"): one saved bill, line by line. It edits a finished bill
// behind the manager PIN (material, price, customer, vehicle, deductions, buy or sell) and saves it whole
// in edit mode, confirms a bill still being weighed, submits the payment the weighing screen left for it
// and leaves for the summary or the screen the bill came from.
// The summary's route builds it too, beside the summary controller and holding the same bill object,
// without any of the screen's services: there it only saves the signatures of a single bill.
#include "app/core/controller.h"
#include "app/core/result.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/weighing/services/open_bill_detail.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_arguments.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class CustomerSearchMenu;
class Dependencies;
class ICustomerService;
class ICustomerTagService;
class IBillSetttingRepository;
class IDialogs;
class IManagerPinCheck;
class IMasterData;
class INavigator;
class IOfflineFunctionalitiesRepository;
class IOfflineState;
class IShopActions;
class IShopContext;
class IWeighingContext;
class IWeighingService;
class TextFieldModel;
class Weighing;
class WeighingDetailScreen;

// The answer to a wrong manager PIN that names no reason.
inline const QString kWrongManagerPin = QStringLiteral("รหัสผู้จัดการไม่ถูกต้อง");

class WeighingDetailController : public Controller, public IOpenBillDetail {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/text_field_model.h")
  Q_MOC_INCLUDE("app/modules/weighing_detail/controllers/weighing_detail_screen.h")
  Q_MOC_INCLUDE("app/modules/customer_add/controllers/customer_search_menu.h")
  Q_PROPERTY(vantora::WeighingDetailScreen* screen READ screen CONSTANT)
  Q_PROPERTY(bool isHotMenuLoading READ isHotMenuLoading NOTIFY stateChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
  Q_PROPERTY(bool isHotMenuVisible READ isHotMenuVisible NOTIFY stateChanged)
  Q_PROPERTY(bool isProductHighlighted READ isProductHighlighted NOTIFY stateChanged)
  Q_PROPERTY(bool isCustomerHighlighted READ isCustomerHighlighted NOTIFY stateChanged)
  Q_PROPERTY(bool isCarNumberHighlighted READ isCarNumberHighlighted NOTIFY stateChanged)
  Q_PROPERTY(bool isDeductHighlighted READ isDeductHighlighted NOTIFY stateChanged)
  Q_PROPERTY(bool isIndexMenuVisible READ isIndexMenuVisible NOTIFY stateChanged)
  Q_PROPERTY(bool isCustomerSearchVisible READ isCustomerSearchVisible NOTIFY stateChanged)
  // The landscape customer search list while it is shown (none otherwise).
  Q_PROPERTY(vantora::CustomerSearchMenu* customerSearchMenu READ customerSearchMenu NOTIFY customerSearchMenuChanged)
  Q_PROPERTY(bool hasTruck READ hasTruck NOTIFY stateChanged)
  Q_PROPERTY(QString truckNumber READ truckNumber NOTIFY stateChanged)
  Q_PROPERTY(bool isInOutSummaryMode READ isInOutSummaryMode NOTIFY stateChanged)
  Q_PROPERTY(bool canEditCustomer READ canEditCustomer NOTIFY stateChanged)
  Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY stateChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY stateChanged)
  Q_PROPERTY(QString qcResultStatus READ qcResultStatus NOTIFY stateChanged)
  Q_PROPERTY(int reportRevision READ reportRevision NOTIFY reportChanged)
  Q_PROPERTY(int imageSectionRevision READ imageSectionRevision NOTIFY imageSectionChanged)
  Q_PROPERTY(vantora::TextFieldModel* customerController READ customerController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* carNumberController READ carNumberController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* productPriceController READ productPriceController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* deductCustomTextController READ deductCustomTextController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* deductCustomVolumeController READ deductCustomVolumeController CONSTANT)

 public:
  struct Options {
    std::function<QList<Product>()> allProducts;  // the catalogue, for the platform material ids
    // The screen's services; the summary's signature save leaves them all out (no dialog, no move).
    IDialogs* dialogs = nullptr;
    INavigator* navigator = nullptr;
    IManagerPinCheck* pins = nullptr;
    IShopContext* shop = nullptr;
    IOfflineState* offline = nullptr;
    IMasterData* master = nullptr;
    IWeighingContext* weighing = nullptr;
    IShopActions* actions = nullptr;
    std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()> offlineStore;
    // The landscape customer search list's services; none: the list pages nothing (the home's list offline).
    std::function<ICustomerService*()> customers;
    std::function<ICustomerTagService*()> customerTags;
    // Where the photo hand-over is registered while the screen is open; none: not registered.
    Dependencies* registry = nullptr;
    WeighingDetailArguments arguments;
  };

  // The check at save time: whether the save goes on, and whether it asks "ยืนยันข้อมูล" first.
  struct DeductCheck {
    bool proceed = false;
    bool askAgain = false;
  };

  WeighingDetailController(std::shared_ptr<Report> bill, IWeighingService& service, IBillSetttingRepository& billSettings,
                           Options options, QObject* parent = nullptr);
  ~WeighingDetailController() override;

  void onInit() override;
  void onClose() override;

  // The bill and its current line.
  const std::shared_ptr<Report>& currentReport() const { return bill_; }
  std::shared_ptr<Weighing> currentWeighingItem() const;
  const std::optional<Report>& savedReport() const { return saved_; }
  std::shared_ptr<Customer> selectedCustomer() const { return selectedCustomer_; }
  const std::optional<Car>& selectedCar() const { return selectedCar_; }
  const std::optional<Product>& currentMaterial() const { return currentMaterial_; }
  const std::optional<QString>& originalTransactionType() const { return originalTransactionType_; }
  const WeighingDetailArguments& arguments() const { return options_.arguments; }
  bool isBusy() const { return busy_; }

  // What the layouts read.
  Q_INVOKABLE bool isWeighingInProgress() const;
  Q_INVOKABLE bool isEditable() const;
  Q_INVOKABLE bool isSellingMode() const;
  Q_INVOKABLE bool canChangeTransactionType() const;
  Q_INVOKABLE bool isOfflineModeEnabled() const;
  Q_INVOKABLE bool isLandscapeImageEnabled() const;
  Q_INVOKABLE bool isShowHotMenu() const;
  Q_INVOKABLE bool isSellingAndTruckEnable() const { return hasTruck_; }
  Q_INVOKABLE void clearHighlight();
  Q_INVOKABLE void refreshImageSection();

  // Editing a finished bill.
  Q_INVOKABLE void editBill();
  Q_INVOKABLE void toggleTransactionTypeLocally();
  QCoro::Task<> showAskManagerPinDialogForEdit();
  QCoro::Task<bool> confirmEditDialog();
  // Prepares and saves the bill; `withDialogs` false: nothing is shown (the signature save).
  QCoro::Task<> editWeighingTransaction(bool withDialogs = true, bool isEditSignature = false);
  // The signature-only save: the answer, or none when nothing was sent (no bill code). A refused save
  // changes nothing more; the caller decides what the user sees.
  QCoro::Task<std::optional<Result<ReportCreateResponse>>> editWeighingTransactionSignatureOnly();
  // The save button of edit mode: the paid-bill warning, the deduction check, then the checks and the save.
  QCoro::Task<> saveEdits();

  // Checking, confirming, paying and leaving.
  QCoro::Task<bool> validate();
  QCoro::Task<> summitBill(bool showPopup);
  QCoro::Task<> showPopUpSummitWeighing();
  QCoro::Task<> confirmBillWithManagerPin();
  QCoro::Task<> _showConfirmBillDialog();
  QCoro::Task<> _submitConfirmBill(std::optional<QString> note);
  struct PaymentCallbacks {
    std::function<void()> onNoPayment;
    std::function<void(QString)> onError;
    std::function<void()> onStart;
    std::function<void()> onDone;
  };
  QCoro::Task<> submitPaymentBill(PaymentCallbacks callbacks);
  QCoro::Task<> closePageWithConditions();
  // The print button: the pending payment, then the summary in place of this screen.
  QCoro::Task<> continueToSummary();
  QVariantMap summaryArguments() const;
  const std::optional<QString>& paymentVoucherCode() const { return voucherCode_; }
  const std::optional<QDateTime>& paymentVoucherIssueAt() const { return voucherIssueAt_; }
  const std::optional<QDateTime>& paymentVoucherExpiredDate() const { return voucherExpiredDate_; }
  const std::optional<double>& paymentVoucherAmount() const { return voucherAmount_; }
  Q_INVOKABLE void back() { launch(closePageWithConditions()); }
  Q_INVOKABLE void confirmBill() { launch(confirmBillWithManagerPin()); }
  Q_INVOKABLE void tapEdit();
  Q_INVOKABLE void tapSave() { launch(saveEdits()); }
  Q_INVOKABLE void tapPrint() { launch(continueToSummary()); }

  // Material, price, customer and vehicle.
  void fetchDataProduct();
  void handleProductPrice(const Product& material, const QString& billType, std::optional<int> index = std::nullopt);
  void handleProductPriceAll();
  QCoro::Task<> _handleCustomerPriceRefresh();
  void setCurrentWeigingItemMaterial(const Product& material);
  std::optional<Product> getCurrentWeighingItemMaterial();
  QString getProductUnitType();
  QCoro::Task<> showChangeProductPriceDialog();
  Q_INVOKABLE QString hintTextProduct() const;
  Q_INVOKABLE QString hintTextCustomer() const;
  Q_INVOKABLE QString hintTextCarNumber() const;
  QCoro::Task<> fetchDataSearchCustomer();
  QCoro::Task<> goToCustomerPage(std::optional<QString> searchText);
  QCoro::Task<> setCustomer(Customer customer);
  void unsetCustomer();
  std::optional<QString> getCustomerImageUrl() const;
  QCoro::Task<> fetchDataSearchCar();
  QCoro::Task<> goToCarPage(std::optional<QString> searchText);
  QCoro::Task<std::optional<QByteArray>> getOfflineWeighingInImageBytes();
  QCoro::Task<std::optional<QByteArray>> getOfflineWeighingOutImageBytes();

  // Deductions of the current line.
  static double calculateDeductVolume(const QList<DeductWeight>& list, double netWeight);
  static QString getDeductNameText(const QList<DeductWeight>& list);
  QCoro::Task<> chooseDeductPreset(int index);
  QCoro::Task<> customDeduction();
  Q_INVOKABLE void clearDeductions();
  QCoro::Task<> showDeductWeighingDetail();
  QCoro::Task<DeductCheck> showDeductDialog();
  Q_INVOKABLE void tapDeductSection();
  // The section's value, hint, enabled, details link and QC flag, as the layouts bind them.
  Q_INVOKABLE QVariantMap deductionSection() const;
  Q_INVOKABLE void openQcResult();
  double deductedNetWeight() const { return deductedNetWeight_; }

  // The upload hand-over: the new photo goes on the current line and the photo area rebuilds.
  void takeUploadedPhoto(const std::optional<QString>& weighingInUrl, const std::optional<QString>& weighingOutUrl) override;

  bool isHotMenuLoading() const { return hotMenuLoading_; }
  bool isLoading() const { return loading_; }
  bool isHotMenuVisible() const { return hotMenuVisible_; }
  bool isProductHighlighted() const { return productHighlighted_; }
  bool isCustomerHighlighted() const { return customerHighlighted_; }
  bool isCarNumberHighlighted() const { return carNumberHighlighted_; }
  bool isDeductHighlighted() const { return deductHighlighted_; }
  bool isIndexMenuVisible() const { return indexMenuVisible_; }
  bool isCustomerSearchVisible() const { return customerSearchVisible_; }
  CustomerSearchMenu* customerSearchMenu() const { return customerSearchMenu_; }
  // The landscape customer pad's "ทั้งหมด": the search list in the panel.
  Q_INVOKABLE void showCustomerSearch() { setFlag(customerSearchVisible_, true); }
  bool hasTruck() const { return hasTruck_; }
  const QString& truckNumber() const { return truckNumber_; }
  bool isInOutSummaryMode() const { return inOutSummaryMode_; }
  bool canEditCustomer() const { return canEditCustomer_; }
  bool isEditMode() const { return editMode_; }
  bool isCustomerSelected() const { return customerSelected_; }
  bool isContinuous() const { return options_.arguments.isContinuous; }
  bool isShowPin() const { return options_.arguments.isShowPin; }
  int currentIndex() const { return currentIndex_; }
  void setCurrentIndex(int index);
  const QString& qcResultStatus() const { return qcResultStatus_; }
  int reportRevision() const { return reportRevision_; }
  int imageSectionRevision() const { return imageSectionRevision_; }
  WeighingDetailScreen* screen() const { return screen_; }
  TextFieldModel* customerController() const { return customerController_; }
  TextFieldModel* carNumberController() const { return carNumberController_; }
  TextFieldModel* productPriceController() const { return productPriceController_; }
  TextFieldModel* pinController() const { return pinController_; }
  TextFieldModel* deductCustomTextController() const { return deductCustomTextController_; }
  TextFieldModel* deductCustomVolumeController() const { return deductCustomVolumeController_; }

 signals:
  void stateChanged();
  void reportChanged();
  void imageSectionChanged();
  void customerSearchMenuChanged();

 private:
  // The layouts' values and taps; it works on this state as the layouts' own steps do.
  friend class WeighingDetailScreen;
  void prepareBill();
  void copyAnswer(const Report& returned);
  void refreshReport();
  void setFlag(bool& field, bool value);
  QString pricingType() const;
  QString tr3(const QString& thai, const QString& english, const QString& myanmar) const;
  QCoro::Task<> showMessage(QString message);
  QCoro::Task<> showError(QString message);
  QCoro::Task<> showSavedThenLeave(bool leave);
  QCoro::Task<> saveWhileLoading();
  void pickCar(const Car& car);
  void takeCustomer(const Customer& customer);
  void closeDialogsAbove();
  // Makes the customer search list when the landscape panel shows it, and lets it go when it does not.
  void syncCustomerSearchMenu();
  std::optional<Product> catalogueMaterialOf(const Weighing& line) const;

  std::shared_ptr<Report> bill_;
  IWeighingService& service_;
  IBillSetttingRepository& billSettings_;
  Options options_;
  std::shared_ptr<Customer> selectedCustomer_;
  std::optional<Car> selectedCar_;
  std::optional<Product> currentMaterial_;
  std::optional<Report> saved_;
  std::optional<QString> originalTransactionType_;
  std::optional<QString> voucherCode_;
  std::optional<QDateTime> voucherIssueAt_;
  std::optional<QDateTime> voucherExpiredDate_;
  std::optional<double> voucherAmount_;
  WeighingDetailScreen* screen_ = nullptr;
  CustomerSearchMenu* customerSearchMenu_ = nullptr;
  TextFieldModel* customerController_ = nullptr;
  TextFieldModel* carNumberController_ = nullptr;
  TextFieldModel* productPriceController_ = nullptr;
  TextFieldModel* pinController_ = nullptr;
  TextFieldModel* deductCustomTextController_ = nullptr;
  TextFieldModel* deductCustomVolumeController_ = nullptr;
  QString truckNumber_;
  QString qcResultStatus_;
  double deductedNetWeight_ = 0.0;
  int currentIndex_ = 1;
  int reportRevision_ = 0;
  int imageSectionRevision_ = 0;
  bool hotMenuLoading_ = false;
  bool loading_ = false;
  bool hotMenuVisible_ = false;
  bool productHighlighted_ = false;
  bool customerHighlighted_ = false;
  bool carNumberHighlighted_ = false;
  bool deductHighlighted_ = false;
  bool indexMenuVisible_ = false;
  bool customerSearchVisible_ = false;
  bool hasTruck_ = false;
  bool inOutSummaryMode_ = false;
  bool canEditCustomer_ = false;
  bool editMode_ = false;
  bool customerSelected_ = true;
  bool busy_ = false;
  bool registered_ = false;
};

}  // namespace vantora
