#pragma once
// The manual item page ("/weighing-manual"): one line of the manual bill typed on a keypad, or a saved line
// edited. It never keeps a bill of its own: it writes into the manual bill controller's current bill.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/json_type.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing_manual/controllers/edit_changes.h"
#include "app/modules/weighing_manual/controllers/manual_item_packs.h"
#include "app/modules/weighing_manual/controllers/manual_keypad.h"

#include <QColor>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IShopSession;
class IDialogs;
class IInventoryService;
struct WeighingItemResponse;
class INavigator;
class IManagerPinCheck;
class IPricePerUnitMaterialsModificationRepository;
class IOfflineFunctionalitiesRepository;
class IVaultService;
class IWeighingPhotos;
class IWeighingService;
class WeighingManualProductSearchController;
class Report;
struct WeighingPhoto;
class WeighingPhotoUploader;
class WeighingCameras;
class SettingsRepository;
class IDeviceCameras;

// The route's arguments; every key is optional, a page opened without any is a new buy line without a material.
struct WeighingManualArguments {
  std::optional<Product> product;
  bool isSellingMode = false;
  bool isEdit = false;
  std::optional<Weighing> currentWeighingItem;
  // Only a present "isExistProduct" lets a new line read "isEditPrice".
  std::optional<bool> isExistProduct;
  bool isEditPrice = false;
  std::optional<double> price;  // carried, not read by the page

  static WeighingManualArguments fromVariant(const QVariant& value);
  QVariantMap toVariant() const;
};

struct WeighingManualServices {
  IShopSession& shop;
  WeighingManualProductSearchController& bill;
  IPricePerUnitMaterialsModificationRepository& priceOverrides;
  IManagerPinCheck& managerPin;
  IDialogs& dialogs;
  INavigator& navigator;
  // The stored "photos at weighing" setting once the settings store is ready; none: off.
  std::function<QCoro::Task<bool>()> cameraEnabledOnWeigh;
  // The stock service the pack reads go to; none: no pack is ever offered.
  std::function<IInventoryService*()> inventory;
  // The shop's saved QC remarks, the request dialog's chips.
  std::function<QStringList()> qcRemarks;
  // The item's cameras: the settings, the saved camera maps, the computer's own cameras; each may be missing.
  std::function<std::shared_ptr<SettingsRepository>()> settings;
  std::function<std::optional<std::vector<Json>>()> storedCameras;
  IDeviceCameras* deviceCameras = nullptr;
};

// What the saves need; the binding gives the app's, a test the simulator-backed ones.
struct ManualSavingServices {
  IWeighingService* weighing = nullptr;
  std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()> offlineStore;
  IVaultService* vault = nullptr;
  IWeighingPhotos* photos = nullptr;
  // The app's photo uploader (it outlives the page); none: the page's own, made from the services above.
  WeighingPhotoUploader* uploader = nullptr;
  std::function<void()> playSaveSuccess;
  // The bill setting "rounded total"; none: not rounded.
  std::function<std::optional<bool>()> roundedTotal;
};

class WeighingManualController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
 public:
  enum class FocusActionType { PRODUCT, CAMERA, DEDUCTWEIGHT };
  Q_ENUM(FocusActionType)

 private:
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
  Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY pageChanged)
  Q_PROPERTY(bool isSellingMode READ isSellingMode NOTIFY pageChanged)
  Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY pageChanged)
  Q_PROPERTY(bool isNumpadMode READ isNumpadMode NOTIFY pageChanged)
  Q_PROPERTY(vantora::WeighingManualController::FocusActionType focusAction READ focusAction WRITE setFocusAction
                 NOTIFY pageChanged)
  Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY pageChanged)
  Q_PROPERTY(QString productName READ productName NOTIFY productChanged)
  Q_PROPERTY(bool hasProduct READ hasProduct NOTIFY productChanged)
  // The material tile of the text view: [name, categoryId, materialId]; and the unit's short name ("-" without).
  Q_PROPERTY(QVariantList productTile READ productTile NOTIFY productChanged)
  Q_PROPERTY(QString unitShortText READ unitShortText NOTIFY productChanged)
  Q_PROPERTY(QString unitText READ unitText NOTIFY productChanged)
  Q_PROPERTY(bool isProductImageIconEnabled READ isProductImageIconEnabled NOTIFY pageChanged)
  // The keypad: the term being typed, the committed terms and what the weight line shows.
  Q_PROPERTY(QString weightTerm READ weightTerm NOTIFY weightChanged)
  Q_PROPERTY(QString weightEquation READ weightEquation NOTIFY weightChanged)
  Q_PROPERTY(QString weightDisplayText READ weightDisplayText NOTIFY weightChanged)
  Q_PROPERTY(double userInputWeight READ userInputWeight NOTIFY weightChanged)
  // The price box: the price with two decimals, grey while the override applies or offline; the icon
  // ("lock", "pencil" or none offline); the price line of the weight title.
  Q_PROPERTY(QString pricePerUnitText READ pricePerUnitText NOTIFY priceChanged)
  Q_PROPERTY(bool isPriceOverridden READ isPriceOverridden NOTIFY priceChanged)
  Q_PROPERTY(bool isPriceBoxGrey READ isPriceBoxGrey NOTIFY priceChanged)
  Q_PROPERTY(QString priceIcon READ priceIcon NOTIFY priceChanged)
  Q_PROPERTY(QString totalPriceByWeight READ totalPriceByWeight NOTIFY priceChanged)
  // The deductions: the field's text, the shop's tiles ("กำหนดเอง" first) with their counts.
  Q_PROPERTY(QString deductionText READ deductionText NOTIFY deductionsChanged)
  Q_PROPERTY(int deductionCount READ deductionCount NOTIFY deductionsChanged)
  Q_PROPERTY(QVariantList deductionTiles READ deductionTiles NOTIFY deductionsChanged)
  Q_PROPERTY(bool isSaveButtonEnabled READ isManualWeighingSaveButtonEnabled NOTIFY saveRuleChanged)
  Q_PROPERTY(QString saveButtonText READ saveButtonText NOTIFY saveRuleChanged)
  Q_PROPERTY(QString cameraStatus READ cameraStatus NOTIFY saveRuleChanged)
  // The item's cameras: the same object the weighing screen composes.
  Q_PROPERTY(vantora::WeighingCameras* cameras READ cameras CONSTANT)
  Q_MOC_INCLUDE("app/modules/weighing/controllers/weighing_cameras.h")
  // The stock packs of a sell line and the footer's switch between the keypad and the pack list.
  Q_PROPERTY(vantora::WeighingInventoryPack* packs READ packs CONSTANT)
  Q_PROPERTY(bool isPackSwitchShown READ isPackSwitchShown NOTIFY pageChanged)
  Q_PROPERTY(QString titleText READ titleText NOTIFY pageChanged)
  // The QC flag of the deduction section, its picture and box, and the deduction decided by QC.
  Q_PROPERTY(bool isQcFlagShown READ isQcFlagShown NOTIFY qcChanged)
  Q_PROPERTY(QString qcFlagImage READ qcFlagImage NOTIFY qcChanged)
  Q_PROPERTY(bool isQcFlagBoxGrey READ isQcFlagBoxGrey NOTIFY qcChanged)
  Q_PROPERTY(bool isQcDeductionLocked READ isQcDeductionLocked NOTIFY qcChanged)
  Q_PROPERTY(QString qcDeductName READ qcDeductName NOTIFY qcChanged)

 public:
  WeighingManualController(WeighingManualServices services, WeighingManualArguments arguments,
                           QObject* parent = nullptr);
  ~WeighingManualController() override;

  static QColor colorFor(bool selling);

  bool isLoading() const { return isLoading_; }
  bool isSaving() const { return isSaving_; }
  bool isEditMode() const { return isEditMode_; }
  bool isSellingMode() const { return isSellingMode_; }
  QColor primaryColor() const { return colorFor(isSellingMode_); }
  bool isNumpadMode() const { return isNumpadMode_; }
  FocusActionType focusAction() const { return focusAction_; }
  Q_INVOKABLE void setFocusAction(vantora::WeighingManualController::FocusActionType focus);
  bool isOfflineMode() const;
  const std::optional<Product>& product() const { return product_; }
  bool hasProduct() const { return product_.has_value(); }
  QString productName() const;
  QVariantList productTile() const;
  QString unitShortText() const;
  QString unitText() const;
  bool isProductImageIconEnabled() const;
  const std::optional<Weighing>& currentWeighingItem() const { return currentWeighingItem_; }
  bool isConfirmedEditPrice() const { return isConfirmedEditPrice_; }
  bool isQcRequested() const { return isQcRequested_; }
  QString qcComment() const { return qcComment_; }
  const QList<qint64>& checkedPackProductIds() const { return checkedPackProductIds_; }
  bool cameraEnabledOnWeigh() const { return cameraEnabledOnWeigh_; }

  // ---- keypad
  QString weightTerm() const { return keypad_.term; }
  QString weightEquation() const { return keypad_.equation; }
  QString weightDisplayText() const { return vantora::weightDisplayText(keypad_); }
  double userInputWeight() const { return keypad_.weight; }
  bool isInputWeightValid() const { return userInputWeight() > 0; }
  Q_INVOKABLE void appendNumber(const QString& key);
  Q_INVOKABLE void deleteLast();
  Q_INVOKABLE void clearText();

  // ---- deductions
  const QList<DeductWeight>& deductWeightList() const { return deductWeightList_; }
  QString deductionText() const;
  int deductionCount() const { return static_cast<int>(deductWeightList_.size()); }
  QVariantList deductionTiles() const;
  void addCurrentWeightDeduction(const DeductWeight& deduction);
  // A tile of the hot menu: the custom one asks for its name and amount, any other counts once more.
  Q_INVOKABLE void tapDeductionTile(int index);
  Q_INVOKABLE void clearDeductions();
  // The check before every save: true when the deductions fit within the typed weight.
  ControllerTask<bool> showDeductDialog();
  Q_INVOKABLE QVariantMap deductionDetail() const;

  // ---- price per unit
  double currentPricePerUnit() const;
  QString pricePerUnitText() const;
  bool isPriceOverridden() const;
  bool isPriceBoxGrey() const;
  QString priceIcon() const;
  QString totalPriceByWeight() const;
  QString totalByWeight() const;
  Q_INVOKABLE void tapPriceBox();
  ControllerTask<> onTapPriceBox();
  ControllerTask<> showChangeProductPriceDialog();

  // ---- editing, leaving and the save rule
  bool hasEditChanges() const;
  bool hasDeductWeightChanges() const;
  bool checkInventoryAccess() const;
  // The main camera's connection ("Connected" / "Disconnected"); photos at weighing need it connected.
  QString cameraStatus() const;
  // What a connection reports (a test stands in for one).
  void setCameraStatus(const QString& status);
  WeighingCameras* cameras() const { return cameras_; }
  bool isCameraEnabledOnWeigh() const;
  bool isCameraConnectSuccess() const;
  bool validate() const;
  bool isManualWeighingSaveButtonEnabled() const;
  QString saveButtonText() const;
  // The edited line's material, for one of the same unit only.
  Q_INVOKABLE bool canPickProduct(const vantora::Product& material) const;
  void changeProduct(const Product& material);
  void restoreOriginalProduct();
  bool isProductChangedWithPacks() const { return isProductChangedWithPacks_; }
  // Whether the page may be left; the back actions of the view leave only on true.
  ControllerTask<bool> confirmExitPage();
  Q_INVOKABLE void tapBack();
  // The footer's save: the deduction check first, then the new line's or the edited line's save.
  Q_INVOKABLE void tapSave();
  ControllerTask<> checkBeforeSave();
  // The save flags; the saves set them for their whole run.
  void setSubmitting(bool value) { isSubmitting_ = value; }
  bool isSubmitting() const { return isSubmitting_; }
  void setIsSaving(bool value);

  // ---- packs
  WeighingInventoryPack* packs() { return &packs_; }
  const WeighingInventoryPack& packs() const { return packs_; }
  bool isPackSwitchShown() const { return checkInventoryAccess() && !isEditMode_; }
  // The footer's switch: the pack list or the keypad, each starting again from no weight.
  Q_INVOKABLE void togglePackMode();
  QString titleText() const;
  QList<qint64> _currentPackIds(const QList<qint64>& fallback) const { return packs_.currentPackIds(fallback); }

  // ---- QC of the line
  Q_INVOKABLE void toggleQC();
  // The QC result of the edited line, completing the line's QC fields from the bill or the QC answer.
  std::optional<QString> getResolvedCurrentQcResultStatus();
  const Weighing* _findCurrentItemFromReport() const;
  const WeighingItemResponse* _findCurrentQcResponseItem() const;
  ControllerTask<> _syncCurrentWeighingQcResultIfNeeded();
  bool isQcFlagShown() const;
  bool isQcFlagRequested() const;
  QString qcFlagImage() const;
  bool isQcFlagBoxGrey() const;
  bool isQcDeductionLocked() const;
  QString qcDeductName() const;
  // A tap on the flag: the result when there is one, else a new line's request turned over.
  Q_INVOKABLE void tapQcFlag();
  // The request reason; true when confirmed (the reason is kept for the save), false on cancel.
  ControllerTask<bool> showQcConfirmedDialog();

  // ---- saving
  void setSavingServices(ManualSavingServices services) { saving_ = std::move(services); }
  // A new line: the first creates the bill, a further one adds to it; online or in the offline queue.
  ControllerTask<> newWeighing();
  // The saved line opened on the page, sent again with the whole bill.
  ControllerTask<> doEditingManualWeighingTransaction();
  // The new line's request id: made on first use, kept across failed attempts, dropped after success.
  QString _currentNewItemClientRequestId();
  // Fills the local lines' empty ids from the returned lines at the same positions; never overwrites.
  static void _syncSubmittedWeighingIds(QList<std::shared_ptr<Weighing>>& local,
                                        const QList<std::shared_ptr<Weighing>>* returned);
  // Every keyed line takes the price and the edited-price flag of the last line of its material.
  static void harmonisePrices(QList<std::shared_ptr<Weighing>>& lines);

 signals:
  void isLoadingChanged();
  void isSavingChanged();
  void pageChanged();
  void productChanged();
  void weightChanged();
  void priceChanged();
  void deductionsChanged();
  void saveRuleChanged();
  void qcChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void setIsLoading(bool value);
  void setSellingMode(bool selling);
  void setManualEditingMode();
  void saveInitEdit();
  ManualEditSnapshot snapshotNow() const;
  std::optional<qint64> currentMatId() const;
  double currentPrice() const;
  void setKeypad(ManualKeypad pad);
  void setDeductions(QList<DeductWeight> list);
  ControllerTask<> readCameraSetting();
  ControllerTask<> addCustomDeduction();
  ControllerTask<> askManagerPin();
  ControllerTask<> leavePage();
  ControllerTask<> _addWeighingItemProcess();
  ControllerTask<bool> _createWeighingTransaction();
  ControllerTask<bool> _editWeighingTransaction();
  ControllerTask<std::optional<WeighingPhoto>> takeSavePhoto();
  ControllerTask<> showAddFailure(int status, QString message, std::optional<qint64> billId, bool create);
  void fillHeader(Report& copy, bool newLine) const;
  std::shared_ptr<Weighing> buildNewLine(bool online, bool billExists);
  void applyQcRequest(Weighing& line, bool required) const;
  bool isQcRequiredFor(const Report& copy) const;
  QString deviceUserName() const;
  bool isOfflineStoreEnabled() const;
  WeighingPhotoUploader* photoUploader();
  WeighingPhotoUploader* ownPhotoUploader_ = nullptr;
  void startPhotoUpload(const WeighingPhoto& photo, qint64 weighingInId, std::shared_ptr<Weighing> line,
                        std::optional<qint64> transactionItemId, std::optional<qint64> billId);
  void finishSave(bool playSound);
  ControllerTask<> loadEditPacks(qint64 materialId);
  void followPackTotal();
  bool hasQcResult() const;
  void openQcResult();

  WeighingManualServices services_;
  WeighingManualArguments arguments_;
  bool isLoading_ = false;
  bool isSaving_ = false;
  bool isSubmitting_ = false;
  bool isEditMode_ = false;
  bool isSellingMode_ = false;
  bool isNumpadMode_ = true;
  FocusActionType focusAction_ = FocusActionType::PRODUCT;
  std::optional<Product> product_;
  std::optional<QString> editProductUnit_;
  std::optional<Weighing> currentWeighingItem_;
  bool isConfirmedEditPrice_ = false;
  bool isQcRequested_ = false;
  bool isCheckingManagerPin_ = false;
  bool cameraEnabledOnWeigh_ = false;
  WeighingCameras* cameras_ = nullptr;
  QList<qint64> checkedPackProductIds_;
  ManualKeypad keypad_;
  QList<DeductWeight> deductWeightList_;
  bool isInitEditSaved_ = false;
  ManualEditSnapshot initEdit_;
  bool isProductChangedWithPacks_ = false;
  std::optional<Product> previousProduct_;
  QList<qint64> previousPackProductIds_;
  bool isExitDialogShowing_ = false;
  ManualSavingServices saving_;
  std::optional<QString> _newItemClientRequestId;
  QString qcComment_;
  bool hasQcResolved_ = false;
  std::optional<QString> qcResolved_;
  std::vector<PackProductDetailResponses> previousPacks_;
  WeighingInventoryPack packs_;
};

}  // namespace vantora
