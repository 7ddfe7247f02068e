#pragma once
// The weighing screen's controller ("/weighing" and "/pack_weighing"): the bill being weighed item by
// item (its last item is the one on the scale, every earlier one is saved) and the state of every feature
// of the screen. One object; its feature parts live in controllers/partials, one source file each, and
// share its state. Operations a subclass replaces are virtual and are always called through the override.
// What a declaration only names is forward-declared below; the full headers go into the sources.
#include "app/core/controller.h"
#include "app/core/json_type.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/core/value_list_model.h"
#include "app/modules/weighing/models/truck_result_model.h"
#include "app/modules/weighing/models/weighing_view_rows.h"
#include "app/modules/weighing/models/pack_page_row.h"
#include "app/modules/inventory/models/inventory_data.h"
#include "app/modules/inventory/models/inventory_models.h"
#include "app/shared/enum/product_unit_type.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/modules/weighing/models/weighing_responses.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

template <typename T>
class Result;
class ApiResponse;
class ReportCreateResponse;
struct ReportVault;
class INavigator;
class IShopSession;
class IWeighingPhotos;
class WeighingCountdownTicker;
// The shop session, or null (the shop session's own alias).
using ShopSessionLookup = std::function<IShopSession*()>;
enum class ConnectivityKind;

class BillSaving;
class LinePreparation;
class CustomerVehicle;
class HeldBills;
class PricePerUnitModificationRepository;
class QcSubmission;
class ScaleFeed;
class UnitPrices;
class WeightDeductions;
class IDeviceCameras;
class WeighingCameras;
class WeighingPhotoUploader;
class IDialogs;
class IDigitalWeightScaleUtils;
class IOfflineFunctionalitiesRepository;
class IUserService;
class IWeighingService;
class IVaultService;
class SettingsRepository;
class WeightScale;

class IInventoryService;
class ICustomerService;
class ICustomerTagService;
class CustomerSearchMenu;
class CarSearchMenu;
class LandscapeSearchMenus;
class TruckSearchMenu;
class ITruckService;

struct WeighingControllerServices {
  ShopSessionLookup main;  // the shop session, or null
  IDialogs* dialogs = nullptr;
  std::function<IWeighingService*()> weighingService;
  IUserService* userService = nullptr;
  IDigitalWeightScaleUtils* scale = nullptr;  // none: no scale feed
  // The saved scale maps; none when no saved-scale repository is registered.
  std::function<std::optional<std::vector<Json>>()> savedScales;
  std::shared_ptr<PricePerUnitModificationRepository> prices;  // none: the default container's
  std::function<std::shared_ptr<SettingsRepository>()> settings;
  std::function<QCoro::Task<ConnectivityKind>()> connectivity;
  std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()> offlineStore;
  // The bills of the in/out list still waiting for their weigh-out, in list order; none when that list's
  // controller is not registered.
  std::function<std::optional<QList<Report>>()> pendingWeighIns;
  std::function<QString()> languageCode;  // "th", "en" or "my"; Thai without it
  INavigator* navigator = nullptr;  // required: the app's router (a recorder in tests)
  // The saved camera maps; none when no camera repository is registered.
  std::function<std::optional<std::vector<Json>>()> storedCameras;
  IDeviceCameras* deviceCameras = nullptr;  // none: the computer offers no camera
  // The stock service the pack reads go to; none: no pack is ever offered.
  std::function<IInventoryService*()> inventoryService;
  // The landscape customer list's services; none: the list pages nothing and tags nothing.
  std::function<ICustomerService*()> customerService;
  std::function<ICustomerTagService*()> customerTagService;
  // The landscape truck list's; none: it lists no truck.
  std::function<ITruckService*()> truckService;
};

// The background queue of the manual landscape layout (deletions' follow-ups, copies to the manual bill).
struct ManualLandscapeQueue {
  QList<std::function<QCoro::Task<>()>> tasks;
  bool running = false;
  int ran = 0;  // tasks that ran to their end (or their error)
};

class WeighingController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  // Two tap enumerations share value names: QML reads them scoped.
  Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
  QML_UNCREATABLE("built by the weighing route's binding")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/customer_vehicle.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/held_bills.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/weight_deductions.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/unit_prices.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/scale_feed.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/qc_submission.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/bill_saving.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/vehicle_search_menus.h")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/weighing_countdown_ticker.h")
  Q_MOC_INCLUDE("app/modules/report/models/vault_database/report_vault.h")

  // ---- shared state
  Q_PROPERTY(QVariant currentReport READ currentReportValue NOTIFY currentReportChanged)
  Q_PROPERTY(int weighingItemCount READ weighingItemCount NOTIFY currentReportChanged)
  Q_PROPERTY(int currentWeighingItemIndex READ currentWeighingItemIndex WRITE setCurrentWeighingItemIndex NOTIFY currentWeighingItemIndexChanged)
  Q_PROPERTY(QVariant selectedCustomer READ selectedCustomerValue NOTIFY selectedCustomerChanged)
  Q_PROPERTY(QVariant selectedCar READ selectedCarValue NOTIFY selectedCarChanged)
  Q_PROPERTY(bool isTruckMode READ isTruckMode WRITE setIsTruckMode NOTIFY isTruckModeChanged)
  Q_PROPERTY(qint64 truckId READ truckId NOTIFY truckIdChanged)
  Q_PROPERTY(QString truckNumber READ truckNumber NOTIFY truckNumberChanged)
  Q_PROPERTY(QVariant selectedTruck READ selectedTruckValue NOTIFY selectedTruckChanged)
  Q_PROPERTY(QString carNumberText READ carNumberText NOTIFY carNumberTextChanged)
  Q_PROPERTY(bool isCustomerSelected READ isCustomerSelected NOTIFY isCustomerSelectedChanged)
  Q_PROPERTY(bool isProductRequire READ isProductRequire NOTIFY isProductRequireChanged)
  Q_PROPERTY(bool isCustomerRequire READ isCustomerRequire NOTIFY isCustomerRequireChanged)
  Q_PROPERTY(bool isCarNumberRequire READ isCarNumberRequire NOTIFY isCarNumberRequireChanged)
  Q_PROPERTY(bool isDeductRequire READ isDeductRequire NOTIFY isDeductRequireChanged)
  Q_PROPERTY(bool isContinuous READ isContinuous NOTIFY isContinuousChanged)
  Q_PROPERTY(double weighingOutArgument READ weighingOutArgument NOTIFY weighingOutArgumentChanged)
  Q_PROPERTY(int navigatorKeyIndex READ navigatorKeyIndexValue NOTIFY navigatorKeyIndexChanged)
  Q_PROPERTY(int countdownSeconds READ countdownSeconds NOTIFY countdownSecondsChanged)
  Q_PROPERTY(int connectionStatus READ connectionStatusValue NOTIFY connectionStatusChanged)
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
  Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
  Q_PROPERTY(bool isError READ isError NOTIFY isErrorChanged)
  Q_PROPERTY(bool isPreventClosingPage READ isPreventClosingPage NOTIFY isPreventClosingPageChanged)
  Q_PROPERTY(bool isHotMenuPanelVisible READ isHotMenuPanelVisible WRITE setIsHotMenuPanelVisible NOTIFY isHotMenuPanelVisibleChanged)
  Q_PROPERTY(bool hasSavedWeighingItem READ hasSavedWeighingItem NOTIFY hasSavedWeighingItemChanged)
  Q_PROPERTY(bool isBillSubmitted READ isBillSubmitted NOTIFY isBillSubmittedChanged)
  Q_PROPERTY(bool isQcRequired READ isQcRequired WRITE setIsQcRequired NOTIFY isQcRequiredChanged)
  Q_PROPERTY(bool isQcStatusFixed READ isQcStatusFixed NOTIFY isQcStatusFixedChanged)
  Q_PROPERTY(int selectedActivityIndex READ selectedActivityIndex WRITE setSelectedActivityIndex NOTIFY selectedActivityIndexChanged)
  Q_PROPERTY(bool isCameraConnectSuccess READ isCameraConnectSuccess NOTIFY cameraConnectionStatusChanged)
  Q_PROPERTY(vantora::CustomerVehicle* customerVehicle READ customerVehicle CONSTANT)
  Q_PROPERTY(vantora::HeldBills* heldBills READ heldBills CONSTANT)
  Q_PROPERTY(vantora::WeightDeductions* weightDeductions READ weightDeductions CONSTANT)
  Q_PROPERTY(vantora::UnitPrices* unitPrices READ unitPrices CONSTANT)
  Q_PROPERTY(vantora::ScaleFeed* scaleFeed READ scaleFeed CONSTANT)
  Q_PROPERTY(vantora::QcSubmission* qcSubmission READ qcSubmission CONSTANT)
  Q_PROPERTY(vantora::BillSaving* billSaving READ billSaving CONSTANT)
  Q_PROPERTY(bool isPaymentSubmitEnabled READ isPaymentSubmitEnabled NOTIFY isPaymentSubmitEnabledChanged)
  Q_PROPERTY(bool highlightScaleSection READ highlightScaleSection WRITE setHighlightScaleSection NOTIFY highlightScaleSectionChanged)
  Q_PROPERTY(bool highlightCameraSection READ highlightCameraSection WRITE setHighlightCameraSection NOTIFY highlightCameraSectionChanged)
  Q_PROPERTY(bool highlightProductSection READ highlightProductSection WRITE setHighlightProductSection NOTIFY highlightProductSectionChanged)
  Q_PROPERTY(bool highlightCustomerSection READ highlightCustomerSection WRITE setHighlightCustomerSection NOTIFY highlightCustomerSectionChanged)
  Q_PROPERTY(bool highlightCustomerSearchResult READ highlightCustomerSearchResult WRITE setHighlightCustomerSearchResult NOTIFY highlightCustomerSearchResultChanged)
  Q_PROPERTY(bool highlightCarSearchResult READ highlightCarSearchResult WRITE setHighlightCarSearchResult NOTIFY highlightCarSearchResultChanged)
  Q_PROPERTY(bool highlightCarNumberSection READ highlightCarNumberSection WRITE setHighlightCarNumberSection NOTIFY highlightCarNumberSectionChanged)
  Q_PROPERTY(bool highlightTruckSection READ highlightTruckSection WRITE setHighlightTruckSection NOTIFY highlightTruckSectionChanged)
  Q_PROPERTY(bool highlightPackSection READ highlightPackSection WRITE setHighlightPackSection NOTIFY highlightPackSectionChanged)
  Q_PROPERTY(bool highlightDeductionSection READ highlightDeductionSection WRITE setHighlightDeductionSection NOTIFY highlightDeductionSectionChanged)
  Q_PROPERTY(bool highlightItemIndexSection READ highlightItemIndexSection WRITE setHighlightItemIndexSection NOTIFY highlightItemIndexSectionChanged)
  Q_PROPERTY(vantora::TextFieldModel* carNumberController READ carNumberController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* truckNumberController READ truckNumberController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* deductCustomTextController READ deductCustomTextController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* deductCustomVolumeController READ deductCustomVolumeController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* weightDeductionTextController READ weightDeductionTextController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* commentController READ commentController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* qcCommentController READ qcCommentController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* customerController READ customerController CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* weighingTextController READ weighingTextController CONSTANT)

  // ---- typed weight, in/out weights
  Q_PROPERTY(double userInputWeight READ userInputWeight NOTIFY userInputWeightChanged)
  Q_PROPERTY(QString inputWeightExpression READ inputWeightExpression NOTIFY inputWeightExpressionChanged)
  Q_PROPERTY(QString inputWeightDisplayText READ inputWeightDisplayText NOTIFY inputWeightExpressionChanged)
  Q_PROPERTY(bool useInputWeightInstead READ useInputWeightInstead NOTIFY currentReportChanged)
  Q_PROPERTY(bool isInputWeightAvailable READ isInputWeightAvailable NOTIFY currentWeighingItemIndexChanged)
  Q_PROPERTY(double weighingIn READ weighingIn WRITE setWeighingIn NOTIFY weighingInChanged)
  Q_PROPERTY(double weighingOut READ weighingOut NOTIFY weighingOutChanged)

  // ---- buy and sell, material, deductions, prices
  Q_PROPERTY(bool isSellingMode READ isSellingMode WRITE setIsSellingMode NOTIFY isSellingModeChanged)
  Q_PROPERTY(bool isSellModeEnable READ isSellModeEnable NOTIFY viewStateChanged)
  Q_PROPERTY(QVariant currentMaterialCache READ currentMaterialCacheValue NOTIFY currentMaterialCacheChanged)
  Q_PROPERTY(bool isCurrentlyOneTimedEditingMode READ isCurrentlyOneTimedEditingMode NOTIFY isCurrentlyOneTimedEditingModeChanged)
  Q_PROPERTY(QString currentMaterialUnitTypeText READ getCurrentMaterialUnitTypeText NOTIFY currentReportChanged)

  // ---- packs and cameras (their features come later; the state the views read is here)
  Q_PROPERTY(bool isPackSelectionEnabled READ isPackSelectionEnabled NOTIFY isPackSelectionEnabledChanged)
  Q_PROPERTY(QString packTotalText READ packTotalText NOTIFY packTotalTextChanged)
  Q_PROPERTY(bool isInventoryPackLoaded READ isInventoryPackLoaded NOTIFY isInventoryPackLoadedChanged)

 public:
  static const QString& kWeighingRoute;
  static const QString& kPackWeighingRoute;
  static const QString& kSavedScalesRoute;

  explicit WeighingController(WeighingControllerServices services, QObject* parent = nullptr);
  ~WeighingController() override;

  // ---- Part of the lifecycle the views call
  // Leaves the page when `_confirmExitPage` answers true; always false (the back handler must not pop).
  QCoro::Task<bool> exitPage();
  QCoro::Task<std::optional<bool>> _confirmExitPage();
  Q_INVOKABLE bool allowClosingPage();
  Q_INVOKABLE bool preventClosingPage();

  // ---- the bill and its items
  const Report& currentReport() const { return currentReport_; }
  QVariant currentReportValue() const { return QVariant::fromValue(currentReport_); }
  void setCurrentReport(Report report);
  void refreshCurrentReport() { emit currentReportChanged(); }
  int weighingItemCount() const;
  int currentWeighingItemIndex() const { return currentWeighingItemIndex_; }
  // Clamped to 1 .. the number of items (1 for an index of 0 or less); returns the index set.
  Q_INVOKABLE int setCurrentWeighingItemIndex(int index);
  std::shared_ptr<Weighing> currentWeighingItem() const;
  std::shared_ptr<Weighing> firstWeighingItem() const;
  std::shared_ptr<Weighing> lastWeighingItem() const;
  bool isCurrentItemTheLast() const;

  // ---- small accessors
  IShopSession* main() const { return services_.main ? services_.main() : nullptr; }
  INavigator& navigator() const { return *services_.navigator; }
  IWeighingService* weighingService() const { return services_.weighingService ? services_.weighingService() : nullptr; }
  // The weigh-type rules are read now, not bound: the session can change the weigh type without a signal.
  ReportWeighType weighingType() const;
  int storedOneTimeType() const;
  int oneTimeType() const;
  bool isWeighingNoProduct() const;
  bool isWeighingNoProductOrOneTime() const;
  bool weighingTypeInOut() const;
  bool weighingTypeContinuous() const;
  bool isWeighingOut() const;
  // The nested navigator key of this screen: its index when the home controller still keeps it.
  std::optional<int> getNavigatorKey() const;
  Q_INVOKABLE void clearHighlight();
  Q_INVOKABLE void highlightToCurrentIndexSelectionSection();
  static QString _withAsterisk(const QString& text, bool required);
  void _forceRefreshCurrentReport();
  QCoro::Task<> initConnectivity();
  void _updateConnectionStatus(ConnectivityKind kind);
  ConnectivityKind connectionStatus() const { return connectionStatus_; }
  int connectionStatusValue() const { return static_cast<int>(connectionStatus_); }
  // The text for the UI language: Thai, English, or Myanmar where one exists (else English).
  QString tr3(const QString& thai, const QString& english, const QString& myanmar = {}) const;

  TextFieldModel* carNumberController() const { return carNumberController_; }
  TextFieldModel* truckNumberController() const { return truckNumberController_; }
  TextFieldModel* deductCustomTextController() const { return deductCustomTextController_; }
  TextFieldModel* deductCustomVolumeController() const { return deductCustomVolumeController_; }
  TextFieldModel* weightDeductionTextController() const { return weightDeductionTextController_; }
  TextFieldModel* commentController() const { return commentController_; }
  TextFieldModel* qcCommentController() const { return qcCommentController_; }
  TextFieldModel* customerController() const { return customerController_; }
  TextFieldModel* weighingTextController() const { return weighingTextController_; }

  // The customer and vehicle's own, read and set under their old names.
  bool isTruckMode() const;
  void setIsTruckMode(bool on);
  qint64 truckId() const;
  void setTruckId(qint64 id);
  QString truckNumber() const;
  void setTruckNumber(const QString& number);
  QString carNumberText() const;
  bool isDeductRequire() const { return isDeductRequire_; }
  void setIsDeductRequire(bool value) { isDeductRequire_ = value; }
  double weighingOutArgument() const { return weighingOutArgument_; }
  void setWeighingOutArgument(double value) { weighingOutArgument_ = value; }
  bool isProcessing() const { return isProcessing_; }
  void setIsProcessing(bool value) { isProcessing_ = value; }
  bool isHotMenuPanelVisible() const { return isHotMenuPanelVisible_; }
  void setIsHotMenuPanelVisible(bool value) { isHotMenuPanelVisible_ = value; }
  bool isBillSubmitted() const { return isBillSubmitted_; }
  void setIsBillSubmitted(bool value) { isBillSubmitted_ = value; }
  bool isQcRequired() const { return isQcRequired_; }
  void setIsQcRequired(bool value) { isQcRequired_ = value; }
  bool isQcStatusFixed() const { return isQcStatusFixed_; }
  void setIsQcStatusFixed(bool value) { isQcStatusFixed_ = value; }
  int selectedActivityIndex() const { return selectedActivityIndex_; }
  void setSelectedActivityIndex(int value) { selectedActivityIndex_ = value; }
  bool isPaymentSubmitEnabled() const { return isPaymentSubmitEnabled_; }
  void setIsPaymentSubmitEnabled(bool value) { isPaymentSubmitEnabled_ = value; }
  bool highlightScaleSection() const { return highlightScaleSection_; }
  void setHighlightScaleSection(bool value) { highlightScaleSection_ = value; }
  bool highlightCameraSection() const { return highlightCameraSection_; }
  void setHighlightCameraSection(bool value) { highlightCameraSection_ = value; }
  bool highlightProductSection() const { return highlightProductSection_; }
  void setHighlightProductSection(bool value) { highlightProductSection_ = value; }
  bool highlightCustomerSection() const { return highlightCustomerSection_; }
  void setHighlightCustomerSection(bool value) { highlightCustomerSection_ = value; }
  bool highlightCustomerSearchResult() const { return highlightCustomerSearchResult_; }
  void setHighlightCustomerSearchResult(bool value) { highlightCustomerSearchResult_ = value; }
  bool highlightCarSearchResult() const { return highlightCarSearchResult_; }
  void setHighlightCarSearchResult(bool value) { highlightCarSearchResult_ = value; }
  bool highlightCarNumberSection() const { return highlightCarNumberSection_; }
  void setHighlightCarNumberSection(bool value) { highlightCarNumberSection_ = value; }
  bool highlightTruckSection() const { return highlightTruckSection_; }
  void setHighlightTruckSection(bool value) { highlightTruckSection_ = value; }
  bool highlightPackSection() const { return highlightPackSection_; }
  void setHighlightPackSection(bool value) { highlightPackSection_ = value; }
  bool highlightDeductionSection() const { return highlightDeductionSection_; }
  void setHighlightDeductionSection(bool value) { highlightDeductionSection_ = value; }
  bool highlightItemIndexSection() const { return highlightItemIndexSection_; }
  void setHighlightItemIndexSection(bool value) { highlightItemIndexSection_ = value; }
  double userInputWeight() const { return userInputWeight_; }
  void setUserInputWeight(double value) { userInputWeight_ = value; }
  QString inputWeightExpression() const { return inputWeightExpression_; }
  void setInputWeightExpression(QString value) { inputWeightExpression_ = value; }
  double weighingIn() const { return weighingIn_; }
  void setWeighingIn(double value) { weighingIn_ = value; }
  double weighingOut() const { return weighingOut_; }
  void setWeighingOut(double value) { weighingOut_ = value; }
  bool isCurrentlyOneTimedEditingMode() const { return isCurrentlyOneTimedEditingMode_; }
  void setIsCurrentlyOneTimedEditingMode(bool value) { isCurrentlyOneTimedEditingMode_ = value; }
  bool isPackSelectionEnabled() const { return isPackSelectionEnabled_; }
  void setIsPackSelectionEnabled(bool value) { isPackSelectionEnabled_ = value; }
  QString packTotalText() const { return packTotalText_; }
  void setPackTotalText(QString value) { packTotalText_ = value; }
  bool isInventoryPackLoaded() const { return isInventoryPackLoaded_; }
  void setIsInventoryPackLoaded(bool value) { isInventoryPackLoaded_ = value; }

  // isLoading is also refreshed without a change, to rebuild the screen.
  bool isLoading() const { return isLoading_; }
  void setIsLoading(bool value) {
    isLoading_ = value;
    emit isLoadingChanged();
  }
  void refreshIsLoading() { emit isLoadingChanged(); }

  bool isCustomerSelected() const;
  bool isProductRequire() const { return isProductRequire_; }
  bool isCustomerRequire() const { return isCustomerRequire_; }
  bool isCarNumberRequire() const { return isCarNumberRequire_; }
  bool isContinuous() const { return isContinuous_; }
  std::optional<int> navigatorKeyIndex() const { return navigatorKeyIndex_; }
  int navigatorKeyIndexValue() const { return navigatorKeyIndex_.value().value_or(-1); }
  int countdownSeconds() const { return countdownSeconds_; }
  bool isSubmitting() const { return isSubmitting_; }
  bool isError() const { return isError_; }
  bool isPreventClosingPage() const { return isPreventClosingPage_; }
  bool hasSavedWeighingItem() const { return hasSavedWeighingItem_; }
  HeldBills* heldBills() const { return heldBills_; }
  WeightDeductions* weightDeductions() const { return weightDeductions_; }
  UnitPrices* unitPrices() const { return unitPrices_; }
  ScaleFeed* scaleFeed() const { return scaleFeed_; }
  // A waste-bank shop always takes the photo (its setting is locked on).
  bool isCameraEnabledOnWeigh() const;
  bool isCameraConnectSuccess() const;
  QcSubmission* qcSubmission() const { return qcSubmission_; }
  const std::optional<QcTransactionResponse>& qcTransaction() const;
  BillSaving* billSaving() const { return billSaving_; }

  // ---- customer and vehicle (the state is the feature object's; the screen's steps around it are here)
  CustomerVehicle* customerVehicle() const { return customerVehicle_; }
  const Customer& selectedCustomer() const;
  QVariant selectedCustomerValue() const;
  const std::optional<Customer>& cachedCustomer() const;
  const Car& selectedCar() const;
  QVariant selectedCarValue() const;
  const std::optional<TruckResultModel>& selectedTruck() const;
  QVariant selectedTruckValue() const;
  virtual void setCustomer(const Customer& customer);
  void _setCustomer(const Customer& customer);
  Q_INVOKABLE virtual void unsetCustomer();
  Q_INVOKABLE virtual void clearSelectedCustomer();
  QCoro::Task<> fetchDataSearchCustomer();
  QCoro::Task<> goToCustomerPage(std::optional<QString> searchText = std::nullopt);
  bool isCustomerSectionEnabled() const;
  QString hintTextCustomer() const;
  QCoro::Task<> fetchDataSearchCar();
  QCoro::Task<> goToCarPage(std::optional<QString> searchText = std::nullopt);
  QCoro::Task<> selectCarFromHotMenu(Car car);
  Q_INVOKABLE void unsetCarNumber();
  Q_INVOKABLE void clearSelectedCarOrTruck();
  void applyTruckSelection(qint64 id, const QString& number, const TruckResultModel& truck);
  bool isCarNumberSectionEnabled() const;
  QString hintTextCarNumber() const;
  bool isTruckEnable() const;
  bool isTruckEnableOut() const;

  // ---- buy and sell, material
  bool isSellingMode() const { return isSellingMode_; }
  void setIsSellingMode(bool value) { isSellingMode_ = value; }
  const std::optional<bool>& cachedIsSellingMode() const { return cachedIsSellingMode_; }
  virtual void toggleBuyingAndSellingMode(const Report& bill);
  Q_INVOKABLE void toggleBuyingAndSellingModeOfCurrentReport() { toggleBuyingAndSellingMode(currentReport_); }
  bool isSellingEnable() const;
  bool isSellingEnableOut() const;
  bool isBuyEnable() const;
  // Read now: the device user is the session's, which changes it without a signal to this screen.
  bool isSellModeEnable() const;
  void setSelectedMaterialForCurrentWeighingItem(const Product& product);
  std::optional<Product> getCurrentWeighingItemMaterial();
  QString getCurrentMaterialUnitTypeText();
  QString convertUnitType(const std::optional<QString>& unit) const;
  QString hintTextProduct() const;
  const std::optional<Product>& currentMaterialCache() const { return currentMaterialCache_; }
  QVariant currentMaterialCacheValue() const {
    return currentMaterialCache_ ? QVariant::fromValue(*currentMaterialCache_) : QVariant();
  }

  // ---- typed weight
  bool useInputWeightInstead() const;
  bool isInputWeightValid() const;
  bool isInputWeightAvailable() const;
  QString inputWeightDisplayText() const;
  // The weight of the new item: the typed weight when it counts, else the scale's.
  double newItemWeight() const;
  void _resetInputWeight();
  Q_INVOKABLE void increaseInputWeight();
  Q_INVOKABLE void decreaseInputWeight();
  Q_INVOKABLE void appendInputWeightNumpadToken(const QString& token);
  Q_INVOKABLE void deleteInputWeightNumpadToken();
  // The field gained or lost focus.
  Q_INVOKABLE void onUserInputWeightFocusChanged(bool focused);

  // ---- scale (the feed is the feature object's)
  bool isWeightScaleConnected() const;
  // The picker's way out when no scale is saved: the saved-scales list; its scales are read again on return.
  Q_INVOKABLE void openSavedScales();

  // ---- deductions (the lists are the feature object's)
  using DeductionList = QList<DeductWeight>;
  // The weighed weight the check and the breakdown use (|weigh-in - weigh-out|).
  double deductionWeighedWeight() const;

  // ---- price per unit (the prices are the feature object's)
  std::optional<QString> branchPricingType() const;
  std::optional<QString> customerGrade() const;
  // The weight the item on screen is priced by.
  double pricedWeightOfCurrentItem() const;

  // ---- hooks of the features of later work (cameras, packs, held bills)
  // Requests a connection run for the selected camera: one run at a time, one more for any requests meanwhile.
  virtual void connectCamera();
  // Rebuilds the cameras offered (built-in, network, USB), chooses the main one and connects it.
  virtual void setCameras();
  // The main camera stopped, its player disposed, the extra cameras disconnected (the screen closes).
  virtual void disconnectCameras();
  virtual QCoro::Task<> fetchPackIfSellingEnabled();
  virtual void computePackTotal(const Weighing& item) { calculateTotalPack(item.packProductData); }
  virtual QCoro::Task<> clearCurrentTransaction(qint64 billId);

 signals:
  void isCustomerSelectedChanged();  // the customer and vehicle's own, passed on
  void isProductRequireChanged();
  void isCustomerRequireChanged();
  void isCarNumberRequireChanged();
  void isContinuousChanged();
  void navigatorKeyIndexChanged();
  void countdownSecondsChanged();
  void isSubmittingChanged();
  void isErrorChanged();
  void isPreventClosingPageChanged();
  void hasSavedWeighingItemChanged();
  void hasAnyWeighingItemEditedChanged();
  void currentReportChanged();
  void currentWeighingItemIndexChanged();
  void selectedCustomerChanged();
  void selectedCarChanged();
  void isTruckModeChanged();
  void truckIdChanged();
  void truckNumberChanged();
  void selectedTruckChanged();
  void carNumberTextChanged();
  void isDeductRequireChanged();
  void weighingOutArgumentChanged();
  void connectionStatusChanged();
  void isLoadingChanged();
  void isProcessingChanged();
  void isHotMenuPanelVisibleChanged();
  void isBillSubmittedChanged();
  void isQcRequiredChanged();
  void isQcStatusFixedChanged();
  void selectedActivityIndexChanged();
  void isPaymentSubmitEnabledChanged();
  void highlightScaleSectionChanged();
  void highlightCameraSectionChanged();
  void highlightProductSectionChanged();
  void highlightCustomerSectionChanged();
  void highlightCustomerSearchResultChanged();
  void highlightCarSearchResultChanged();
  void highlightCarNumberSectionChanged();
  void highlightTruckSectionChanged();
  void highlightPackSectionChanged();
  void highlightDeductionSectionChanged();
  void highlightItemIndexSectionChanged();
  void userInputWeightChanged();
  void inputWeightExpressionChanged();
  void weighingInChanged();
  void weighingOutChanged();
  // The feed's own, passed on.
  void weightScaleValueChanged();
  void selectedWeightScaleChanged();
  void weightScaleConnectionStateChanged();
  void weightScalesChanged();
  void isSellingModeChanged();
  void currentMaterialCacheChanged();
  void isCurrentlyOneTimedEditingModeChanged();
  void weightDeductionsChanged();  // the deductions' own, passed on
  void isPackSelectionEnabledChanged();
  void packTotalTextChanged();
  void isInventoryPackLoadedChanged();
  // The cameras' own, passed on.
  void cameraConnectionStatusChanged();
  void isCameraEnabledOnWeighSettingChanged();

 protected:
  void onInit() override;
  void onReady() override;
  void onClose() override;

  // onInit's steps that read the settings and the route arguments.
  void applySettings(SettingsRepository& settings);
  void applyRouteArguments(const QVariant& arguments);
  void markOneTimedEditChanged();
  // The dialogs, or none in a build without them.
  IDialogs* dialogs() const { return services_.dialogs; }

  // ---- typed weight
  void _prepareInputWeightFeatureResources();
  void _updateInputWeight(const QString& text);
  void _applyInputWeightExpression();
  void _showInputWeightTooLargeMessage();

  WeighingControllerServices services_;
  // Built first: the alias below reads its state in place.
  ScaleFeed* scaleFeed_;
  const double& weightScaleValue_;

  // shared state
  Report currentReport_;
  int currentWeighingItemIndex_ = 1;
  // Built before the parts that read it; the text fields below are its own.
  CustomerVehicle* customerVehicle_ = nullptr;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeighingController, bool, isProductRequire_, true, &WeighingController::isProductRequireChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeighingController, bool, isCustomerRequire_, false, &WeighingController::isCustomerRequireChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeighingController, bool, isCarNumberRequire_, true, &WeighingController::isCarNumberRequireChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeighingController, bool, isDeductRequire_, true, &WeighingController::isDeductRequireChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeighingController, bool, isContinuous_, true, &WeighingController::isContinuousChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, double, weighingOutArgument_, &WeighingController::weighingOutArgumentChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, std::optional<int>, navigatorKeyIndex_, &WeighingController::navigatorKeyIndexChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, int, countdownSeconds_, &WeighingController::countdownSecondsChanged)
  ConnectivityKind connectionStatus_{};  // none
  QMetaObject::Connection connectivitySubscription_;
  bool isLoading_ = false;
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isProcessing_, &WeighingController::isProcessingChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isSubmitting_, &WeighingController::isSubmittingChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isError_, &WeighingController::isErrorChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isPreventClosingPage_, &WeighingController::isPreventClosingPageChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isHotMenuPanelVisible_, &WeighingController::isHotMenuPanelVisibleChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, hasSavedWeighingItem_, &WeighingController::hasSavedWeighingItemChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isBillSubmitted_, &WeighingController::isBillSubmittedChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isQcRequired_, &WeighingController::isQcRequiredChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isQcStatusFixed_, &WeighingController::isQcStatusFixedChanged)
  QcSubmission* qcSubmission_ = nullptr;
  // The header fields, QC request and queue rows of a save.
  std::unique_ptr<LinePreparation> linePreparation_;
  QList<ActivityResultModel> activities_;
  QList<qint64> activityMaterialIds_;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeighingController, int, selectedActivityIndex_, -1, &WeighingController::selectedActivityIndexChanged)
  HeldBills* heldBills_ = nullptr;
  WeightDeductions* weightDeductions_ = nullptr;
  UnitPrices* unitPrices_ = nullptr;
  std::optional<Product> currentMaterialCache_;
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isPaymentSubmitEnabled_, &WeighingController::isPaymentSubmitEnabledChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightScaleSection_, &WeighingController::highlightScaleSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightCameraSection_, &WeighingController::highlightCameraSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightProductSection_, &WeighingController::highlightProductSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightCustomerSection_, &WeighingController::highlightCustomerSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightCustomerSearchResult_, &WeighingController::highlightCustomerSearchResultChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightCarSearchResult_, &WeighingController::highlightCarSearchResultChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightCarNumberSection_, &WeighingController::highlightCarNumberSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightTruckSection_, &WeighingController::highlightTruckSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightPackSection_, &WeighingController::highlightPackSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightDeductionSection_, &WeighingController::highlightDeductionSectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, highlightItemIndexSection_, &WeighingController::highlightItemIndexSectionChanged)
  // The customer and vehicle's fields, read in place by the parts not moved yet.
  TextFieldModel* carNumberController_ = nullptr;
  TextFieldModel* truckNumberController_ = nullptr;
  TextFieldModel* customerController_ = nullptr;
  TextFieldModel* deductCustomTextController_ = nullptr;
  TextFieldModel* deductCustomVolumeController_ = nullptr;
  TextFieldModel* weightDeductionTextController_ = nullptr;
  TextFieldModel* commentController_ = nullptr;
  TextFieldModel* qcCommentController_ = nullptr;

  // typed weight, in/out
  TextFieldModel* weighingTextController_ = nullptr;
  bool weighingFocused_ = false;
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, double, userInputWeight_, &WeighingController::userInputWeightChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, QString, inputWeightExpression_, &WeighingController::inputWeightExpressionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, double, weighingIn_, &WeighingController::weighingInChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, double, weighingOut_, &WeighingController::weighingOutChanged)

  // one-timed editing
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isAnyOneOfOneTimedWeighingItemBeingEdited_,
                             &WeighingController::hasAnyWeighingItemEditedChanged)

  // material
  std::map<qint64, Product> cachedSelectedMaterials_;

  // buy and sell
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isSellingMode_, &WeighingController::isSellingModeChanged)
  std::optional<bool> cachedIsSellingMode_;

  // editing, packs, cameras
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isCurrentlyOneTimedEditingMode_, &WeighingController::isCurrentlyOneTimedEditingModeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WeighingController, bool, isPackSelectionEnabled_, true, &WeighingController::isPackSelectionEnabledChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, QString, packTotalText_, &WeighingController::packTotalTextChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WeighingController, bool, isInventoryPackLoaded_, &WeighingController::isInventoryPackLoadedChanged)

  // submission
  // Issuing the bill: the fixed chain of checks, its dialogs, the final save and the route after it.
 public:
  // What the payment step of one successful final save leaves for the next screen.
  struct SubmissionPaymentState {
    std::optional<qint64> paymentMethodId;
    std::optional<QString> paymentVoucherCode;
    std::optional<qint64> paymentVoucherExpiredDate;  // milliseconds since the epoch
    std::optional<qint64> paymentVoucherIssueAt;      // milliseconds since the epoch
    std::optional<double> paymentVoucherAmount;
    std::map<qint64, double> paidPayments;
    std::optional<double> paymentOutstandingAmount;
    std::optional<double> recordedCashDrawerBalance;  // from the pay answers' drawer
    QVariantMap selectedPayments;                      // method name to amount
    QVariantList paymentMethodIds;                     // the chosen methods in tick order
  };
  // A material of the bill whose items expect different unit prices.
  struct MismatchedPrice {
    QString name;
    QList<double> prices;  // distinct, in the order first seen
  };

  // The issue-bill buttons: runs submitBill; an error is logged and the standard message shown.
  Q_INVOKABLE void issueBill(bool finalize);
  virtual QCoro::Task<> submitBill(bool finalize);
  QCoro::Task<> _showPopUpSummitWeighing(bool finalize);
  QCoro::Task<> _showConfirmationDialog(bool finalize);
  QCoro::Task<> _doSubmit(bool finalize);
  QCoro::Task<> showCheckInternetConnectionDialog();
  QCoro::Task<> _showChangeToSellingModal(bool finalize);
  Q_INVOKABLE void toggleQC() { setIsQcRequired(!isQcRequired()); }
  QCoro::Task<> resetData();
  bool hasSubmitCompleter() const { return submitCompleter_; }
  // The confirmation dialog's title: "ยืนยันออกบิล N รายการ" (ONE_TIME, N = items less the open one) or
  // "ยืนยันข้อมูล".
  QString confirmationTitle() const;

  // QC
  QCoro::Task<> getQcTransactionByCode(QString code, bool showLoading = true);
  std::optional<QString> _currentQcResultStatus() const;
  std::optional<QString> _currentQcComment() const;
  std::optional<QList<QString>> _currentQcImageUrls() const;
  Report _reportWithCurrentQc(const Report& given) const;
  // The dialog stays until one of its buttons is chosen; then the chosen action runs and is awaited.
  QCoro::Task<> showQcPendingDialog(std::function<QCoro::Task<>()> onOk, std::function<QCoro::Task<>()> onContinue);
  // The QC request reason. `holdSubmission`: on ONE_TIME bills its Confirm holds the submission guard over
  // the continuation (not when the continuation is the confirmation dialog, which takes the guard itself).
  QCoro::Task<> _showQcConfirmedDialog(std::function<QCoro::Task<>(QString)> continuation, bool holdSubmission = true);
  static bool isQcStatus(const std::optional<QString>& status, const char* wanted);

  // prices and activities
  static QList<MismatchedPrice> findMismatchedPriceProducts(const QList<std::shared_ptr<Weighing>>& items,
                                                            const std::optional<QString>& pricingType,
                                                            const std::optional<QString>& grade, bool sellingMode);
  static double _expectedPrice(const Weighing& item, const std::optional<QString>& pricingType,
                               const std::optional<QString>& grade, bool sellingMode);
  // "พบ 2 ราคา: 10.00 และ 12.00 บาท/กก."
  static QString mismatchedPriceLine(const QList<double>& prices);
  // The two questions of the chain; true only when the cashier presses the confirming button.
  QCoro::Task<bool> showMismatchedPriceWarningModal(QList<MismatchedPrice> entries);
  QCoro::Task<bool> showBillDoubleCheckModal(std::optional<QString> activityName);
  QCoro::Task<> checkActivity();
  QCoro::Task<> getActivity();
  const QList<ActivityResultModel>& activities() const { return activities_; }
  const QList<qint64>& activityMaterialIds() const { return activityMaterialIds_; }

  // final save and routing
  QCoro::Task<> _submitWeighingProcess(bool finalize, bool isQcPending);
  // Offers the payment methods of a buy bill and awaits the payment dialog; no dialog when none is offered.
  QCoro::Task<> _selectPaymentMethods();
  // The arguments of the screen after the final save, by the weigh type's route.
  QVariantMap summaryArguments(const Report& bill) const;
  QVariantMap inOutArguments(const Report& bill) const;
  QVariantMap weighOutArguments(const Report& bill) const;
  QVariantMap generalArguments(const Report& bill) const;
  const std::optional<SubmissionPaymentState>& submissionPayment() const { return submissionPayment_; }
  const std::optional<Report>& cachedReportForPrintingBill() const { return _cachedReportForPrintingBill_; }
  void setCachedReportForPrintingBill(std::optional<Report> bill) { _cachedReportForPrintingBill_ = std::move(bill); }
  // A copy of the bill whose lines are copies too.
  static Report plainCopy(const Report& bill);

 protected:
  // Steps of other features that the chain calls; the defaults stand in until those are joined.
  virtual QCoro::Task<bool> validateForSubmission() { return validate(); }
  virtual QCoro::Task<bool> confirmNoInternet();
  // The home controller's offer of the offline mode; true: it was shown and the caller stops.
  virtual QCoro::Task<bool> showOfflineModeDialogIfNoInternet();
  virtual bool isOfflineModeEnabled() const;
  // Sends every saved line again (the confirm of a correction); true when stored. The final save's
  // pre-step sends only a pending correction.
  virtual QCoro::Task<bool> doEditingOneTimedWeighingTransactionFetch(std::optional<bool> isQcPending);
  // The final save keeps the weight it was handed: the countdown only checks that it holds.
  virtual QCoro::Task<bool> showCountdownWeighing() { return showCountdownWeighing(nullptr); }
  virtual void playSaveSuccess();
  virtual std::optional<double> cashDrawerBalanceForSummary() const {
    return submissionPayment_ ? submissionPayment_->recordedCashDrawerBalance : std::nullopt;
  }
  virtual void clearRecordedCashDrawerBalance() {
    if (submissionPayment_ && submissionPayment_->paidPayments.empty()) submissionPayment_->recordedCashDrawerBalance.reset();
  }
  // The payment step's choice: method name to amount, and the chosen methods' ids.
  virtual QVariantMap selectedPaymentsArgument() const { return submissionPayment_ ? submissionPayment_->selectedPayments : QVariantMap(); }
  virtual QVariantList selectedPaymentMethodIds() const { return submissionPayment_ ? submissionPayment_->paymentMethodIds : QVariantList(); }
  virtual QStringList billRemarks() const;
  virtual QStringList qcRemarks() const;
  virtual QStringList deductionPresets() const;
  // The installation's support chat address; none: the confirmation shows no "contact admin" link.
  virtual std::optional<QString> supportContactAddress() const;
  virtual void openSupportContact();
  virtual void replaceWeighingRoute(const QString& route, const QVariantMap& arguments);
  virtual void pushClearingToHome(const QString& route, const QVariantMap& arguments);
  virtual void pushWeighingPreload(const QVariantMap& arguments);

 private:
  bool offlineRepositoryEnabled() const;
  QcSubmission* makeQcSubmission();
  std::unique_ptr<LinePreparation> makeLinePreparation();
  // The customer and vehicle, its signals passed on under the screen's names, its fields aliased.
  CustomerVehicle* makeCustomerVehicle();
  bool isQcPendingOnAnyLine(const Report& bill) const;
  QVariantMap paymentArguments(bool withVoucherDetail, bool withSelection) const;
  QCoro::Task<> resetForNewBill();
  QCoro::Task<> showSubmissionError(QString what);

  bool submitCompleter_ = false;
  std::optional<SubmissionPaymentState> submissionPayment_;
  std::optional<Report> _cachedReportForPrintingBill_;
  // view predicates
  // What the weighing screen's views show and enable, decided here so that the rules are tested without
  // QML. Every property below is re-read on viewStateChanged, which follows the state it derives from; a
  // scale reading is not part of it: only the weight shown and the save button follow it (shownWeightChanged).
  Q_PROPERTY(QString title READ getTitle NOTIFY viewStateChanged)
  Q_PROPERTY(int footerState READ footerState NOTIFY viewStateChanged)
  Q_PROPERTY(QString saveItemLabel READ saveItemLabel NOTIFY viewStateChanged)
  Q_PROPERTY(QString generateBillLabel READ generateBillLabel NOTIFY viewStateChanged)
  Q_PROPERTY(QString previousItemLabel READ previousItemLabel NOTIFY viewStateChanged)
  Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY viewStateChanged)
  Q_PROPERTY(bool footerSaveEnabled READ footerSaveEnabled NOTIFY shownWeightChanged)
  Q_PROPERTY(bool showsBackArrow READ showsBackArrow NOTIFY viewStateChanged)
  Q_PROPERTY(bool isLandscapeLayout READ isLandscapeLayout NOTIFY viewStateChanged)
  Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY viewStateChanged)
  Q_PROPERTY(bool isOneTimeWeighing READ isOneTimeWeighing NOTIFY viewStateChanged)
  Q_PROPERTY(bool holdBillButtonVisible READ holdBillButtonVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool weighingInVisible READ weighingInVisible NOTIFY viewStateChanged)
  Q_PROPERTY(QString weighingInText READ weighingInText NOTIFY viewStateChanged)
  Q_PROPERTY(bool cameraBoxVisible READ cameraBoxVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool productSectionVisible READ productSectionVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool truckFieldShown READ isTruckEnable NOTIFY viewStateChanged)
  Q_PROPERTY(bool vehicleToggleVisible READ vehicleToggleVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool vehicleWeightLineVisible READ vehicleWeightLineVisible NOTIFY viewStateChanged)
  Q_PROPERTY(QString vehicleWeightText READ vehicleWeightText NOTIFY viewStateChanged)
  Q_PROPERTY(bool packRowVisible READ packRowVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool packRowLocked READ packRowLocked NOTIFY viewStateChanged)
  Q_PROPERTY(QString packRowText READ packRowText NOTIFY viewStateChanged)
  Q_PROPERTY(bool buySellSwitchVisible READ buySellSwitchVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool isBillCreated READ isBillCreated NOTIFY viewStateChanged)
  Q_PROPERTY(QString customerHint READ customerHint NOTIFY viewStateChanged)
  Q_PROPERTY(bool customerFieldEnabled READ customerFieldEnabled NOTIFY viewStateChanged)
  Q_PROPERTY(bool customerFieldError READ customerFieldError NOTIFY viewStateChanged)
  Q_PROPERTY(QString customerGradeText READ customerGradeText NOTIFY viewStateChanged)
  Q_PROPERTY(QString customerGradeColor READ customerGradeColor NOTIFY viewStateChanged)
  Q_PROPERTY(bool customerIsMember READ customerIsMember NOTIFY viewStateChanged)
  Q_PROPERTY(QString customerAvatarSource READ customerAvatarSource NOTIFY viewStateChanged)
  Q_PROPERTY(bool carNumberSectionVisible READ isCarNumberRequire NOTIFY viewStateChanged)
  Q_PROPERTY(QString carNumberHint READ hintTextCarNumber NOTIFY viewStateChanged)
  Q_PROPERTY(bool carNumberFieldEnabled READ carNumberFieldEnabled NOTIFY viewStateChanged)
  Q_PROPERTY(bool carNumberFieldError READ carNumberFieldError NOTIFY viewStateChanged)
  Q_PROPERTY(QString truckHint READ truckHint NOTIFY viewStateChanged)
  Q_PROPERTY(bool truckFieldEnabled READ truckFieldEnabled NOTIFY viewStateChanged)
  Q_PROPERTY(QString materialName READ currentMaterialName NOTIFY viewStateChanged)
  Q_PROPERTY(QString materialHint READ hintTextProduct NOTIFY viewStateChanged)
  Q_PROPERTY(bool materialFieldEnabled READ materialFieldEnabled NOTIFY viewStateChanged)
  Q_PROPERTY(bool deductionSectionVisible READ isDeductRequire NOTIFY viewStateChanged)
  Q_PROPERTY(bool deductionFieldEnabled READ deductionFieldEnabled NOTIFY viewStateChanged)
  Q_PROPERTY(QString deductionHint READ deductionHint NOTIFY viewStateChanged)
  Q_PROPERTY(QString deductionText READ deductionText NOTIFY viewStateChanged)
  Q_PROPERTY(bool deductionQcFlagVisible READ deductionQcFlagVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool deductionQcRequested READ deductionQcRequested NOTIFY viewStateChanged)
  Q_PROPERTY(bool deductionQcLocked READ deductionQcLocked NOTIFY viewStateChanged)
  Q_PROPERTY(QString deductionQcOverride READ deductionQcOverride NOTIFY viewStateChanged)
  Q_PROPERTY(QString currentQcResult READ currentQcResult NOTIFY viewStateChanged)
  Q_PROPERTY(QString currentQcRequestReason READ currentQcRequestReason NOTIFY viewStateChanged)
  Q_PROPERTY(bool hasDeductions READ hasDeductions NOTIFY viewStateChanged)
  Q_PROPERTY(bool isNewItem READ isNewItem NOTIFY viewStateChanged)
  Q_PROPERTY(QString shownWeightText READ shownWeightText NOTIFY shownWeightChanged)
  Q_PROPERTY(bool scaleShowsState READ scaleShowsState NOTIFY viewStateChanged)
  Q_PROPERTY(bool scaleMarkConnected READ scaleMarkConnected NOTIFY viewStateChanged)
  Q_PROPERTY(bool inputPlusMinusEnabled READ isInputWeightAvailable NOTIFY viewStateChanged)
  Q_PROPERTY(bool inputWeightEditable READ inputWeightEditable NOTIFY viewStateChanged)
  Q_PROPERTY(bool inputWeightBoxWhite READ inputWeightBoxWhite NOTIFY viewStateChanged)
  Q_PROPERTY(QString inputWeightShownText READ inputWeightShownText NOTIFY viewStateChanged)
  Q_PROPERTY(QString buySellLabel READ buySellLabel NOTIFY viewStateChanged)
  Q_PROPERTY(bool inputSwitchVisible READ inputSwitchVisible NOTIFY viewStateChanged)
  Q_PROPERTY(bool scalePickerVisible READ scalePickerVisible NOTIFY viewStateChanged)
  Q_PROPERTY(QStringList materialPickerNames READ materialPickerNames NOTIFY viewStateChanged)
  Q_PROPERTY(QStringList deductionPickerNames READ deductionPickerNames NOTIFY viewStateChanged)
  Q_PROPERTY(QList<bool> materialPickerEnabled READ materialPickerEnabled NOTIFY viewStateChanged)
  Q_PROPERTY(QList<int> deductionPickerCounts READ deductionPickerCounts NOTIFY viewStateChanged)
  Q_PROPERTY(int itemIndexButtonCount READ itemIndexButtonCount NOTIFY viewStateChanged)
  Q_PROPERTY(vantora::ValueListModelBase* itemIndexRows READ itemIndexRowsModel CONSTANT)
  Q_PROPERTY(QString itemIndexTotalLabel READ itemIndexTotalLabel NOTIFY viewStateChanged)
  Q_PROPERTY(QString itemIndexTotalAmount READ itemIndexTotalAmount NOTIFY viewStateChanged)
  Q_PROPERTY(QString offlineBannerText READ offlineBannerText NOTIFY viewStateChanged)

 public:
  // The sections a tap selects (their highlight flag; the hot-menu panel opens with it).
  enum class Section { Scale, Camera, Product, CarNumber, Customer, Deduction, ItemIndex, Pack, Truck };
  Q_ENUM(Section)
  // The one-timed footer: A the first line, B a new line after saved ones, C an earlier line in correction.
  enum FooterState { FooterFirstLine = 0, FooterNewLine = 1, FooterEditing = 2 };
  Q_ENUM(FooterState)

  QString getTitle() const;
  int footerState() const;
  QString saveItemLabel() const;
  QString generateBillLabel() const;
  QString saveLabel() const { return tr3(QStringLiteral("บันทึก"), QStringLiteral("Save"), QStringLiteral("သိမ်းဆည်းရန်")); }
  QString previousItemLabel() const {
    return tr3(QStringLiteral("รายการก่อนหน้า"), QStringLiteral("Previous item"), QStringLiteral("ယခင်ပစ္စည်း"));
  }
  // The line on the scale can be saved: a material, a weight above 0 (a connected scale, or a typed
  // quantity for a material not weighed in KG), and the camera connected when photos are taken.
  bool footerSaveEnabled() const;
  bool showsBackArrow() const { return !isCurrentlyOneTimedEditingMode_; }
  bool isLandscapeLayout() const;
  bool isOfflineMode() const;
  bool isOneTimeWeighing() const { return weighingType() == ReportWeighType::ONE_TIME; }
  bool holdBillButtonVisible() const;
  bool weighingInVisible() const;
  QString weighingInText() const;
  bool cameraBoxVisible() const;
  bool productSectionVisible() const;
  bool vehicleToggleVisible() const;
  bool vehicleWeightLineVisible() const { return isWeighingNoProductOrOneTime(); }
  QString vehicleWeightText() const;
  bool packRowVisible() const { return isSellingEnable() || isSellingEnableOut(); }
  bool packRowLocked() const;
  QString packRowText() const;  // empty: "ระบุแพ็ค" shows
  bool isBillCreated() const;
  bool buySellSwitchVisible() const;
  QString customerHint() const;
  bool customerFieldEnabled() const { return isCustomerSectionEnabled() && !weighingTypeContinuous(); }
  bool customerFieldError() const;
  QString customerGradeText() const;
  QString customerGradeColor() const;
  bool customerIsMember() const;
  // The customer's picture; in offline mode the placeholder instead of any network picture.
  QString customerAvatarSource() const;
  bool carNumberFieldEnabled() const { return isCarNumberSectionEnabled() && !weighingTypeContinuous(); }
  bool carNumberFieldError() const;
  QString truckHint() const;
  bool truckFieldEnabled() const { return !isContinuous_ && weighingType() != ReportWeighType::OUT; }
  QString currentMaterialName() const;
  bool materialFieldEnabled() const { return isOneTimeWeighing() || isNewItem(); }
  bool deductionFieldEnabled() const;
  QString deductionHint() const;
  // The saved deduction name once QC is complete, else the current deductions.
  QString deductionText() const;
  // The QC flag of the deduction section: shown with the branch's QC outside sell mode.
  bool deductionQcFlagVisible() const;
  bool deductionQcRequested() const;
  bool deductionQcLocked() const { return isCurrentlyOneTimedEditingMode_ && !isNewItem(); }
  QString deductionQcOverride() const { return _currentQcResultStatus().value_or(QString()); }
  QString currentQcResult() const;
  QString currentQcRequestReason() const;
  bool hasDeductions() const;
  // The current item is the bill's last, unsaved one (or the bill has no items yet).
  bool isNewItem() const;
  QString shownWeightText() const;
  bool scaleShowsState() const { return isNewItem() && !weighingTypeContinuous() && !isWeightScaleConnected(); }
  bool scaleMarkConnected() const { return isWeightScaleConnected() || !isNewItem(); }
  bool inputWeightEditable() const;
  bool inputWeightBoxWhite() const;
  QString inputWeightShownText() const;
  QString buySellLabel() const;
  bool inputSwitchVisible() const { return !isBillCreated() && isSellModeEnable(); }
  bool scalePickerVisible() const;
  QStringList materialPickerNames() const;
  QStringList deductionPickerNames() const;
  // A material can replace the current one unless an earlier item is corrected and the units differ.
  bool isMaterialPickable(const Product& material) const;
  QList<bool> materialPickerEnabled() const;
  // The message for a material of another unit; the confirmation of a weigh-out heavier than its weigh-in
  // (true: go on, false: cancel, none: closed outside).
  QCoro::Task<> showDialogOnDisabledMaterialButtonTap();
  QCoro::Task<std::optional<bool>> commonModal(bool isLandscape);
  QList<int> deductionPickerCounts() const;
  int itemIndexButtonCount() const { return std::max(0, weighingItemCount() - 1); }
  QString itemIndexTotalLabel() const;
  QString itemIndexTotalAmount() const;
  QString offlineBannerText() const;
  // The amount of a saved item: its total price, else (weight - deduction) × price to the hundredth.
  static double itemAmount(const Weighing& item);
  ValueListModelBase* itemIndexRowsModel() { return &itemIndexRows_; }
  const ValueListModel<ItemIndexRow>& itemIndexRows() const { return itemIndexRows_; }

  // Selection: clearHighlight, the panel open, the section's flag set.
  Q_INVOKABLE void selectSection(int section);
  // A tap on the sections column outside any control.
  Q_INVOKABLE void tapSectionsBackground();
  // Footer actions.
  Q_INVOKABLE void pressFooterSave();
  Q_INVOKABLE void pressGenerateBill();
  Q_INVOKABLE void pressPreviousItem();
  Q_INVOKABLE void pressAppBarBack();
  QCoro::Task<> footerSave();
  QCoro::Task<> footerGenerateBill();
  QCoro::Task<> footerPreviousItem();

  // Keypads: key index 0..9 types (index + 1) mod 10. The customer keypad answers false when it warned.
  Q_INVOKABLE bool customerKeypadDigit(int index);
  Q_INVOKABLE void customerKeypadDelete();
  Q_INVOKABLE void customerKeypadSearch();
  Q_INVOKABLE void customerKeypadAll();
  Q_INVOKABLE void carKeypadDigit(int index);
  Q_INVOKABLE void carKeypadDelete();
  Q_INVOKABLE void carKeypadSearch();
  Q_INVOKABLE void carKeypadAll();
  static QString keypadDigit(int index);

  // Pickers.
  Q_INVOKABLE void tapMaterial(int index);
  Q_INVOKABLE void tapDeduction(int index);
  QCoro::Task<> addCustomDeduction();
  Q_INVOKABLE void tapItemIndex(int number);
  Q_INVOKABLE void toggleBuySellSwitch();
  // The vehicle toggle: truck mode flips and the vehicle, the texts and the customer are cleared.
  Q_INVOKABLE void toggleVehicleMode();
  Q_INVOKABLE void openDeductionDetails();
  // A tap on a QC flag that has a status: the result of the current item, read-only.
  Q_INVOKABLE void openQcResult(const QString& status);
  QVariantMap qcResultArguments(const QString& status) const;
  // The portrait truck field's extra action: the truck list, whose choice becomes the vehicle.
  Q_INVOKABLE void navigateToTruckList();
  QCoro::Task<> chooseTruckFromList();
  Q_INVOKABLE void materialPickerAll();
  Q_INVOKABLE void deductionPickerAll();
  Q_INVOKABLE void tapPackRow();
  Q_INVOKABLE void pressSave();
  // The typed-weight section's switch: the mode flips, then the material choice is offered again.
  Q_INVOKABLE void toggleInputSectionBuySell();

  // Runs `work` at the UI edge: an error is logged as non-fatal and the standard message shown.
  void runAtUiEdge(QCoro::Task<> work, const char* what);

 signals:
  void viewStateChanged();
  // With every viewStateChanged and every scale reading.
  void shownWeightChanged();

 protected:
  void wireViewPredicates();
  void rebuildViewRows();
  QList<DeductWeight> shopDeductions() const;
  QList<Product> bookmarkedMaterials() const;
  // Calls an operation of the item-saving and submission parts by its name; false when it is absent.
  bool callByName(const char* name, QGenericArgument argument = QGenericArgument());

  ValueListModel<ItemIndexRow> itemIndexRows_;
  // landscape predicates
  // What the landscape layout shows and what its taps do (controllers/partials/landscape_predicates.cpp).
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled NOTIFY landscapeChanged)
  Q_PROPERTY(bool isProductImageIconEnabled READ isProductImageIconEnabled NOTIFY landscapeChanged)
  Q_PROPERTY(bool isOneTimeWeighType READ isOneTimeWeighType NOTIFY landscapeChanged)
  Q_PROPERTY(bool isLandscapeCameraSectionShown READ isLandscapeCameraSectionShown NOTIFY landscapeChanged)
  Q_PROPERTY(bool isLandscapeProductSectionShown READ isLandscapeProductSectionShown NOTIFY landscapeChanged)
  Q_PROPERTY(bool isTareWeightLineShown READ isTareWeightLineShown NOTIFY landscapeChanged)
  Q_PROPERTY(QString tareWeightText READ tareWeightText NOTIFY landscapeChanged)
  Q_PROPERTY(bool isPackSectionShown READ isPackSectionShown NOTIFY landscapeChanged)
  Q_PROPERTY(bool isVehicleToggleShown READ isVehicleToggleShown NOTIFY landscapeChanged)
  Q_PROPERTY(bool isTruckCardShown READ isTruckEnable NOTIFY landscapeChanged)
  Q_PROPERTY(bool isBuySellToggleShown READ isBuySellToggleShown NOTIFY landscapeChanged)
  Q_PROPERTY(bool isInputSellToggleShown READ isInputSellToggleShown NOTIFY landscapeChanged)
  Q_PROPERTY(bool isSaveButtonEnabled READ isSaveButtonEnabled NOTIFY saveButtonEnabledChanged)
  Q_PROPERTY(QObject* productSearchHost READ productSearchHost CONSTANT)
  Q_PROPERTY(bool isScalePickerShown READ isScalePickerShown NOTIFY landscapeChanged)
  Q_PROPERTY(QString inputStoredWeighInText READ inputStoredWeighInText NOTIFY landscapeChanged)
  Q_PROPERTY(bool isInputFieldEditable READ isInputFieldEditable NOTIFY landscapeChanged)
  Q_PROPERTY(bool isInputBoxActive READ isInputBoxActive NOTIFY landscapeChanged)
  Q_PROPERTY(bool isScaleBoxActive READ isScaleBoxActive NOTIFY landscapeChanged)
  Q_PROPERTY(bool isScaleBoxConnected READ isScaleBoxConnected NOTIFY landscapeChanged)
  Q_PROPERTY(QString scaleBoxStateText READ scaleBoxStateText NOTIFY landscapeChanged)
  Q_PROPERTY(bool isScaleBoxHighlighted READ isScaleBoxHighlighted NOTIFY landscapeChanged)
  Q_PROPERTY(bool isNetLineShown READ isNetLineShown NOTIFY landscapeChanged)
  // Only these two follow each scale reading: the digits and the net line.
  Q_PROPERTY(QString scaleBoxWeightText READ scaleBoxWeightText NOTIFY scaleBoxWeightChanged)
  Q_PROPERTY(QString netWeightText READ netWeightText NOTIFY scaleBoxWeightChanged)
  Q_PROPERTY(QString productNameText READ productNameText NOTIFY landscapeChanged)
  Q_PROPERTY(QString productHintText READ hintTextProduct NOTIFY landscapeChanged)
  Q_PROPERTY(bool isProductSectionEnabled READ isProductSectionEnabled NOTIFY landscapeChanged)
  Q_PROPERTY(bool isPriceBoxVisible READ isPriceBoxVisible NOTIFY landscapeChanged)
  Q_PROPERTY(QString priceBoxText READ priceBoxText NOTIFY landscapeChanged)
  Q_PROPERTY(QString priceUnitText READ getCurrentMaterialUnitTypeText NOTIFY landscapeChanged)
  Q_PROPERTY(bool isPriceEditable READ isPriceEditable NOTIFY landscapeChanged)
  Q_PROPERTY(QString customerHintLandscape READ customerHintLandscape NOTIFY landscapeChanged)
  Q_PROPERTY(bool isCustomerSectionEnabledLandscape READ isCustomerSectionEnabledLandscape NOTIFY landscapeChanged)
  Q_PROPERTY(bool isCustomerCardError READ isCustomerCardError NOTIFY landscapeChanged)
  Q_PROPERTY(bool isDeductionSectionEnabled READ isDeductionSectionEnabled NOTIFY landscapeChanged)
  Q_PROPERTY(QString deductionHintLandscape READ deductionHintLandscape NOTIFY landscapeChanged)
  Q_PROPERTY(bool isPackFieldEnabled READ isPackFieldEnabled NOTIFY landscapeChanged)
  Q_PROPERTY(QString packFieldText READ packFieldText NOTIFY landscapeChanged)
  Q_PROPERTY(QVariantList indexMenuRows READ indexMenuRows NOTIFY landscapeChanged)
  Q_PROPERTY(QString indexMenuTotalText READ indexMenuTotalText NOTIFY landscapeChanged)
  Q_PROPERTY(int indexMenuCount READ indexMenuCount NOTIFY landscapeChanged)

 public:
  // The taps of the left panel; each selects its section (with the one-timed redirect where it applies).
  enum class LandscapeTap { Scale, Camera, Product, CarNumber, Truck, Customer, Deduction, Pack, EmptyArea, VehicleToggle };
  Q_ENUM(LandscapeTap)
  static constexpr int kLandscapeCustomerMaxLength = 10;

  bool isProductImageIconEnabled() const;
  bool isOneTimeWeighType() const { return weighingType() == ReportWeighType::ONE_TIME; }
  bool isLandscapeCameraSectionShown() const;
  bool isLandscapeProductSectionShown() const;
  bool isTareWeightLineShown() const { return isWeighingNoProductOrOneTime(); }
  QString tareWeightText() const;
  bool isPackSectionShown() const { return isSellingEnable() || isSellingEnableOut(); }
  bool isVehicleToggleShown() const;
  bool isBuySellToggleShown() const;
  bool isInputSellToggleShown() const { return !hasSavedWeighingItem_ && isSellModeEnable(); }
  // Non-one-time weighings; continuous weighing always may.
  bool isScalePickerShown() const;
  // The typed-quantity box: the stored weigh-in of an earlier item, or "" while the new item is typed.
  QString inputStoredWeighInText() const;
  bool isInputFieldEditable() const;
  bool isInputBoxActive() const;
  bool isScaleBoxActive() const;
  bool isScaleBoxConnected() const;
  QString scaleBoxStateText() const;
  bool isScaleBoxHighlighted() const { return highlightScaleSection_ && !highlightCameraSection_; }
  bool isNetLineShown() const;
  std::optional<double> scaleBoxWeight() const;
  QString scaleBoxWeightText() const;
  QString netWeightText() const;
  QString productNameText() const;
  bool isProductSectionEnabled() const;
  bool isPriceBoxVisible() const;
  QString priceBoxText();
  bool isPriceEditable() const;
  QString customerHintLandscape() const;
  bool isCustomerSectionEnabledLandscape() const { return isCustomerSectionEnabled() && !weighingTypeContinuous(); }
  bool isCustomerCardError() const;
  bool isDeductionSectionEnabled() const;
  QString deductionHintLandscape() const;
  bool isPackFieldEnabled() const;
  QString packFieldText() const;
  QVariantList indexMenuRows() const;
  QString indexMenuTotalText() const;
  int indexMenuCount() const;
  // Whether an earlier item may take this material: only one of its own unit.
  bool isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(const Product& material) const;

  Q_INVOKABLE void landscapeTap(vantora::WeighingController::LandscapeTap tap);
  Q_INVOKABLE void toggleLandscapeBuySell();
  Q_INVOKABLE void pressCustomerKey(int keyIndex);
  Q_INVOKABLE void deleteCustomerKeys();
  Q_INVOKABLE void openCustomerList();
  Q_INVOKABLE void searchCustomerFromKeypad();
  Q_INVOKABLE void pressCarKey(int keyIndex);
  Q_INVOKABLE void deleteCarKeys();
  Q_INVOKABLE void openCarList();
  Q_INVOKABLE void searchCarFromKeypad();
  Q_INVOKABLE void selectMaterialFromHotMenu(const vantora::Product& material);
  Q_INVOKABLE void selectIndexMenuRow(int row);
  // The single save button of non-one-time weighings; the saving itself is the item-saving work's.
  Q_INVOKABLE void landscapeSavePressed();
  // Opens the screens that stand in for the customer and car lists of the landscape panel.
  QCoro::Task<> openCustomerListScreen();
  QCoro::Task<> openCarListScreen();
  // The customer, car and truck lists of the right panel (their own object, following the section flags).
  Q_PROPERTY(vantora::LandscapeSearchMenus* searchMenus READ searchMenus CONSTANT)
  LandscapeSearchMenus* searchMenus() const { return searchMenus_; }
  CustomerSearchMenu* customerSearchMenu() const;
  CarSearchMenu* carSearchMenu() const;
  TruckSearchMenu* truckSearchMenu() const;
  // A truck picked in the panel: one already waiting to be weighed out asks first.
  QCoro::Task<> selectTruckFromHotMenu(TruckResultModel truck);

 signals:
  void landscapeChanged();
  void scaleBoxWeightChanged();
  void saveButtonEnabledChanged();
  void unavailableMaterialTapped();
  void savePressed();

 protected:
  void _prepareLandscapePredicates();
  // After onInit made the text fields: their changes reach the predicates too.
  void _connectLandscapeFields();
  bool _oneTimedRedirect();
  void _selectSection(void (WeighingController::*setFlag)(bool));
  QObject* productSearchHost() const { return productSearchHost_; }
  QObject* productSearchHost_ = nullptr;
  LandscapeSearchMenus* makeSearchMenus();
  // A route pushed from the panel: the page stays open (no exit check) until it comes back.
  QCoro::Task<QVariant> _openRouteKeepingPage(QString route, QVariant arguments);

 public:
  // The Save action of every weigh type but ONE_TIME (both layouts), by the home's one-time type.
  QCoro::Task<> onSavePressed();
  QCoro::Task<> _handleDefaultSubmit();
  void _handleNoProductType2Submit();
  QCoro::Task<> _handleNoProductType3InSubmit();
  QCoro::Task<> _handleNoProductType3OutSubmit();
  QCoro::Task<> _navigateToSummaryCarOutAndCleanup();
  QCoro::Task<> _removeVehicleFromWeighingStorage();
  // The vehicle ticket's arguments: one weighing with the given weigh-in; the weigh-out adds the weigh-in
  // time ("timestamp", ms) and the live weight ("weighing_out").
  QVariantMap _buildSummaryCarArgs(double weighingIn) const;
  QVariantMap _buildSummaryCarOutArgs() const;
  QString _vehicleName() const;
  // The registered weight of the truck (truck mode) or the car; 0 without one.
  double _vehicleWeight() const;

 protected:
  LandscapeSearchMenus* searchMenus_ = nullptr;
  // adding and saving items

 public:
  // What saving needs beyond the screen's own services; each may be missing (no held bills, no photos,
  // no sound, no round-off setting).
  struct SavingServices {
    IVaultService* vault = nullptr;
    IWeighingPhotos* photos = nullptr;
    WeighingPhotoUploader* uploader = nullptr;  // none: no photo is sent
    std::function<void()> playSaveSuccess;
    std::function<std::optional<bool>()> roundedTotal;
  };
  void setSavingServices(SavingServices services) { saving_ = std::move(services); }
  const SavingServices& savingServices() const { return saving_; }

  bool isSaveButtonEnabled() const;
  // The save-item buttons.
  Q_INVOKABLE void newWeighingFromView();
  virtual QCoro::Task<> newWeighing();
  // The checks before a save, in order; the first failure is shown and answers false.
  QCoro::Task<bool> validate();
  QCoro::Task<> _addWeighingItemProcess();
  // The steadiness countdown; true when the weight at its end equals the weight at its start.
  QCoro::Task<bool> showCountdownWeighing(std::function<void(std::optional<double>)> callback);
  virtual QCoro::Task<> showCountdownWeighingError();
  // Created with the first countdown; the dialog binds it.
  WeighingCountdownTicker* countdownTicker();
  // The manual bill screen's own check and add (a typed weight, the camera outside editing).
  virtual QCoro::Task<bool> validateManual();
  virtual QCoro::Task<> _addManualWeighingItemProcess();
  // The QC request's remark step before a save; true goes on (the QC feature replaces it).
  virtual QCoro::Task<bool> confirmQcRequestBeforeSave() { co_return true; }

  // Store the bill: the first item creates it, later ones (or the whole bill with `finalize`) edit it.
  virtual QCoro::Task<bool> _createWeighingTransaction(double weight);
  virtual QCoro::Task<bool> _editWeighingTransaction(double weight, bool finalize = false, bool isQcPending = false);
  void setIsError(bool value) { isError_ = value; }
  QCoro::Task<> _onDeleteReportItemConfirmButtonPressed(std::optional<qint64> billId);
  // The queued bill of the offline mode is the saving's; these read it.
  std::optional<qint64> offlineWeighingTransactionId() const;
  virtual std::optional<qint64> offlineWeighingTransactionCreatedAt() const;
  QList<qint64> offlineWeighingTransactionItemIds() const;
  void clearOfflineWeighingTransaction();

  // The backup copy of a bill in the held-bill store, or the bill held to start a new one.
  QCoro::Task<> doHoldOneTimedWeighingTransaction(bool backupMode = false, bool isNewBill = true,
                                                  std::optional<Report> target = std::nullopt);
  // The held record of a bill (its saved lines only).
  ReportVault reportVaultOf(const Report& bill) const;

 protected:
  // The QC state of the bill from the server before its earlier items are prepared again.
  QCoro::Task<> _refreshQcTransactionForSave();
  // The header fields both saves fill on the copy.
  void _fillReportHeader(Report& copy, bool create, bool finalize);
  // "PENDING" with requester and reason when QC is on and a condition holds, else "NOT_REQUIRED".
  void _applyQcRequest(Weighing& item, bool overThreshold, bool inOutMaterial);
  QString deviceUserName() const;
  // The packs ticked for the item (the packs feature fills them; none here).
  QList<qint64> _tickedPackIds() const;
  bool isQcOn() const;
  bool offlineEnabled() const;
  // The failure table of a store the server refused (`create` for the first item).
  // Says why a save failed (the saving's dialogs) and does what the screen does after them.
  QCoro::Task<> _showSaveFailure(const Result<ReportCreateResponse>& answer, const Report& copy, bool create);
  void _startNextLine(Weighing& onScreen, const Weighing& stored, qint64 rowId);
  void _commitFirstLine(Weighing& onScreen, const Weighing& stored, qint64 rowId);
  void _takeSavedHeader(const Report& copy);
  QCoro::Task<> _afterQcRemark(std::function<QCoro::Task<>()> step);
  // The checks, the add and the clearing of the typed weight: the save's steps after the QC remark.
  QCoro::Task<> _validateAndAddWeighingItem();
  // Logs an error that escaped an action and shows the standard message.
  void _reportActionError(const QString& failure);

  SavingServices saving_;
  WeighingCountdownTicker* countdownTicker_ = nullptr;
  BillSaving* billSaving_ = nullptr;
  // device pickers
  // The saved-device pickers of both layouts (scales and cameras), drawn from one kind of row:
  // {"label", "isDefault", "isSelected"} per device, in list order.
  Q_PROPERTY(QVariantList scalePickerRows READ scalePickerRows NOTIFY devicePickersChanged)
  Q_PROPERTY(bool isCameraPickerShown READ isCameraPickerShown NOTIFY devicePickersChanged)

 public:
  QVariantList scalePickerRows() const;
  // The "name" of the scale in use, empty when none is.
  QString selectedScaleName() const;
  bool isCameraPickerShown() const { return highlightCameraSection_ && !highlightScaleSection_; }

 signals:
  void devicePickersChanged();

 protected:
  void _prepareDevicePickers();
  // ---- the cameras (their own object; the screen wires it)
  Q_PROPERTY(vantora::WeighingCameras* cameras READ cameras CONSTANT)
  Q_MOC_INCLUDE("app/modules/weighing/controllers/weighing_cameras.h")

 public:
  WeighingCameras* cameras() const { return cameras_; }

 protected:
  void _prepareCameras();
  void _startCameraFeature();
  WeighingCameras* cameras_ = nullptr;
  // one-timed editing
  // Correcting or deleting the saved items of a one-time bill, and the footer's state C that does it.
  Q_PROPERTY(bool hasAnyWeighingItemEdited READ hasAnyWeighingItemEdited NOTIFY hasAnyWeighingItemEditedChanged)
  Q_PROPERTY(QString backLabel READ backLabel NOTIFY viewStateChanged)
  Q_PROPERTY(QString deleteItemLabel READ deleteItemLabel NOTIFY viewStateChanged)
  Q_PROPERTY(bool previewButtonVisible READ previewButtonVisible NOTIFY viewStateChanged)

 public:
  bool hasAnyWeighingItemEdited() const { return isAnyOneOfOneTimedWeighingItemBeingEdited_; }
  QString backLabel() const { return tr3(QStringLiteral("กลับ"), QStringLiteral("Back"), QStringLiteral("နောက်သို့")); }
  QString deleteItemLabel() const {
    return tr3(QStringLiteral("ลบรายการนี้"), QStringLiteral("Delete item"), QStringLiteral("ပစ္စည်းဖျက်မည်"));
  }
  bool previewButtonVisible() const { return !isLandscapeLayout(); }
  const std::map<qint64, Product>& cachedSelectedMaterials() const { return cachedSelectedMaterials_; }

  // Entering caches the materials, price flags and deductions of the saved items, holds the page and makes
  // the last saved item current; leaving makes the item on the scale current and releases the page.
  Q_INVOKABLE void setOneTimedEditingMode(bool on);
  void onOneTimedEditingModeOn();
  void onOneTimedEditingModeOff();
  QCoro::Task<> enterPreviousItemEditingMode(QString code, qint64 materialId);
  // Cancel: deductions, the earlier items' materials, buy/sell and the customer as they were on entry.
  void revertEditingOneTimedWeighingTransactionProperties();
  // Deletes the item on screen; exactly one of the callbacks runs at the end.
  QCoro::Task<> deleteOneTimedCurrentWeighingItem(std::function<void()> onAlreadyBilled, std::function<void()> onFailed,
                                                  std::function<void()> onSuccess);
  void resetOneTimedReportStateAfterDeletingLastItem();
  void onDeleteOneTimedCurrentWeighingItemAtLast();
  QCoro::Task<> removeAlreadyBilledOneTimedReport(std::optional<qint64> billId);
  // A line left the bill on the server: it leaves the held copy; a copy without lines goes.
  QCoro::Task<> onDeleteWeighingFromBillHold(std::optional<qint64> billId, std::optional<qint64> itemId);
  bool isOneTimedWeighingSaveButtonEnabled() const;

  // The footer's state C.
  Q_INVOKABLE void pressFooterBack();
  Q_INVOKABLE void pressFooterDelete();
  Q_INVOKABLE void pressFooterPreview();
  QCoro::Task<> footerBack();
  QCoro::Task<> _onOneTimedWeighingBackButtonPressed();
  QCoro::Task<> footerDeleteItem();
  QCoro::Task<> footerPreview();
  // The preview's rows of the bill as it stands (its saved lines).
  QVariantList billPreviewRows();

 protected:
  void _cacheSelectedMaterialForReversion();
  void _revertSelectedMaterialForNotLastWeighingItem();
  void _revertBuyAndSellMode();
  void _revertCustomer();
  void _resetOneTimedWeighingItemBeingEdited();
  void transferDataToCurrentReport(const Report& edited);
  // The refusal of a confirm: the earlier materials and deductions back, then the server's reason.
  QCoro::Task<> _showEditFailure(ApiResponse answer);
  // The line the server no longer has: true when a fresh read of the bill lacks it.
  QCoro::Task<bool> _isLineGoneFromServer(qint64 itemId);
  void _leaveEditing();
  // The confirm of a pending correction under the busy overlay; the snackbar when it was not stored.
  QCoro::Task<bool> _saveCorrectionUnderOverlay();
  // The held copy of a bill the server no longer takes goes, the held bills are read again; false when
  // the screen closed meanwhile.
  QCoro::Task<bool> _dropHeldCopy(std::optional<qint64> billId);
  // held-bill switching
  // Taking up a held bill in place of the bill on screen, and the hold button of the held-bill panel (its
  // rules are the held bills' own).
 public:
  static constexpr qint64 kSwitchingDialogMs = 1000;
  // The switch: the bill on screen is held first (or, at the limit, deleted when the cashier agrees),
  // then the held bill is rebuilt on screen. A declined switch leaves everything as it was.
  virtual QCoro::Task<> onSelectedBillItem(ReportVault held);
  // The rebuild without the price and QC steps, shown at once.
  void loadReportFromItem(const ReportVault& record);
  QCoro::Task<Report> rebuildReportFromHeld(ReportVault record, bool withPriceAndQc);
  // A tap on a row of the panel: true when the panel is to close.
  Q_INVOKABLE bool selectHeldBill(int row);
  Q_INVOKABLE void pressHoldThisBill();
  QCoro::Task<> onHoldBillProcess();
  QCoro::Task<bool> _hasAnyWeighingItemEditedDialog();
  QCoro::Task<> showMsgMaxHoldBill();
  QCoro::Task<bool> _showMsgMaxHoldBill(QString name);
  QCoro::Task<bool> _doRemovingTransaction();

 signals:
  // The switching dialog closes.
  void switchingBillDone();

 protected:
  void _showRebuiltReport(Report bill);

  // packs
  // The packs of the current item's material; the pack page works on a copy and commits it.
  Q_PROPERTY(vantora::ValueListModelBase* packPageRows READ packPageRowsModel CONSTANT)
  Q_PROPERTY(QString packPageTitle READ packPageTitle NOTIFY packListsChanged)
  Q_PROPERTY(bool hasPackProducts READ hasPackProducts NOTIFY packListsChanged)
  Q_PROPERTY(bool hasTickedTempPack READ hasTickedTempPack NOTIFY packListsChanged)
  Q_PROPERTY(bool lockedPackIdsSet READ lockedPackIdsSet NOTIFY packListsChanged)

 public:
  const std::vector<PackProductDetailResponses>& packProducts() const { return packProducts_; }
  const std::vector<PackProductDetailResponses>& tempPackProducts() const { return tempPackProducts_; }
  const std::optional<InventoryPackDetailResultModel>& inventoryPackDetail() const { return inventoryPackDetail_; }
  // Packs already sold with the item (manual bill screen): the page lists only the ticked ones, taps do nothing.
  QList<qint64> lockedPackIds;
  ProductsPack productsPack;

  // Loads the packs and ticks `preSelectedIds`; only the newest load's answer reaches the lists.
  virtual QCoro::Task<> getInventoryPackByID(qint64 materialId, std::optional<QList<qint64>> preSelectedIds = std::nullopt);
  void calculatePackTotal();
  void calculateTotalPack(const SharedList<PackProductIds>& packs);
  QList<qint64> getCheckedPackProductIds() const;
  Q_INVOKABLE void initTemp();
  Q_INVOKABLE virtual void onCheckboxChangePack(int index, bool ticked);
  Q_INVOKABLE void saveSelection();
  void uncheckAllPack();
  // A row tap of the pack page: toggles unless the list is locked or the pack is pending.
  Q_INVOKABLE void tapPackPageRow(int index);
  // The pack type of a pack's key (ignoring case), else "big_bag", else the first type.
  static ItemModel convertInventoryType(const QString& type);
  static QString convertUnitType(ProductUnitType unit, bool fullType);

  ValueListModelBase* packPageRowsModel() { return &packPageRows_; }
  const ValueListModel<PackPageRow>& packPageRows() const { return packPageRows_; }
  QString packPageTitle();
  bool hasPackProducts() const { return !packProducts_.empty(); }
  bool hasTickedTempPack() const;
  bool lockedPackIdsSet() const { return !lockedPackIds.isEmpty(); }

 signals:
  void packListsChanged();

 protected:
  void _rebuildPackPageRows();
  std::optional<Product> _packMaterial();

  std::vector<PackProductDetailResponses> packProducts_;
  std::vector<PackProductDetailResponses> tempPackProducts_;
  std::optional<InventoryPackDetailResultModel> inventoryPackDetail_;
  ValueListModel<PackPageRow> packPageRows_;
  quint64 packLoadGeneration_ = 0;

  // manual landscape
 public:
  // Deletes the item on screen from the manual bill; exactly one of the callbacks runs at the end.
  QCoro::Task<> deleteManualCurrentWeighingItem(std::function<void()> onAlreadyBilled, std::function<void()> onFailed,
                                                std::function<void()> onSuccess);
  QCoro::Task<> removeAlreadyBilledManualLandscapeReport(std::optional<qint64> billId);
  Q_INVOKABLE void resetLandscapeManualState();
  // Copies the bill (without the item still being weighed) into the manual bill controller and backs it up.
  QCoro::Task<> _syncManualProductSearchCurrentReport();
  // Queued after what is queued already; skipped once the controller is closed; errors are logged.
  void _runManualDeletionBackgroundTask(std::function<QCoro::Task<>()> task);
  const ManualLandscapeQueue& manualDeletionQueue() const { return *manualDeletionQueue_; }
  bool _isCurrentManualReportEffectivelyEmpty() const;
  static bool _isTempWeighingItem(const Weighing& item);

 protected:
  void _resetManualLandscapeReportState();
  // The customer goes for a new manual bill; the landscape subclass tells the manual bill too.
  virtual void _clearCustomerForNewManualBill() { unsetCustomer(); }
  QCoro::Task<> _drainManualDeletionQueue(std::shared_ptr<ManualLandscapeQueue> queue);
  std::shared_ptr<ManualLandscapeQueue> manualDeletionQueue_ = std::make_shared<ManualLandscapeQueue>();
};

}  // namespace vantora
