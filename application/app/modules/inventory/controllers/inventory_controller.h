#pragma once
// The one controller of the stock routes: the stock menu makes it, every stock screen pushed above the
// menu shares it, and it goes when the menu leaves the stack, so opening the menu again starts afresh.
// It holds the catalogue the stock pickers show (grouped from the home's catalogue, never loaded here),
// the loaded stock lists and the save guard that the stock saves share.
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/inventory/models/inventory_models.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/inventory/services/stock_card_printer.h"
#include "app/modules/report/models/report_responses.h"
#include "app/shared/models/printer_tool.h"
#include "app/shared/utils/print_status_dialog.h"
#include "app/shared/utils/receipt_items.h"

#include <QByteArray>
#include <QImage>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDialogs;
class IPrinterState;
class IPrinterToolsRepository;
class IInventoryService;
class IMasterData;
class INavigator;
class IOfflineState;
class IShopContext;
class IPhotoChooser;
class UploadInventoryImage;

class InventoryController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of the stock routes")
  // The menu tiles {"name", "image"} in order; a tap goes to pressMenu(index).
  Q_PROPERTY(QVariantList inventoryMenu READ inventoryMenu CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(int selectedMenuIndex READ selectedMenuIndex NOTIFY selectedMenuIndexChanged)
  Q_PROPERTY(bool isPopularMode READ isPopularMode NOTIFY catalogueChanged)
  Q_PROPERTY(bool isLoadingProduct READ isLoadingProduct NOTIFY catalogueChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(bool isLoadingPackList READ isLoadingPackList NOTIFY loadingChanged)
  Q_PROPERTY(bool isLoadingPackDetail READ isLoadingPackDetail NOTIFY loadingChanged)
  // The pack history [{"category", "products": [{"name", "image", "typeName", "typeIcon", "quantityText",
  // "weightText", "unit"}]}], and the detail of the chosen material: its numbers and its lines [{"date",
  // "typeName", "typeIcon", "volumeText", "remark", "image", "deletable"}].
  Q_PROPERTY(QVariantList packSections READ packSections NOTIFY packChanged)
  Q_PROPERTY(QString selectedPackName READ selectedPackName NOTIFY packChanged)
  Q_PROPERTY(QString selectedPackImage READ selectedPackImage NOTIFY packChanged)
  Q_PROPERTY(QString packUnit READ packUnit NOTIFY packChanged)
  Q_PROPERTY(QStringList packNumbers READ packNumbers NOTIFY packChanged)
  Q_PROPERTY(QVariantList packLines READ packLines NOTIFY packChanged)
  Q_PROPERTY(double packMaxVolume READ packMaxVolume NOTIFY packChanged)
  // The photo picked in the creation dialog; empty when none.
  Q_PROPERTY(QString packPhotoPath READ packPhotoPath NOTIFY packChanged)
  Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory NOTIFY loadingChanged)
  Q_PROPERTY(bool isShow30Days READ isShow30Days NOTIFY historyChanged)
  // The history as the list shows it: [{"date", "entries": [{"outCode", "inCode", "transform", "outProducts",
  // "inProducts"}]}], products as {"name", "image"}; the code search and whether the list is empty.
  Q_PROPERTY(QVariantList historyDays READ historyDays NOTIFY historyChanged)
  Q_PROPERTY(QString historySearch READ historySearch WRITE setHistorySearch NOTIFY historyChanged)
  Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY historyChanged)
  Q_PROPERTY(double billPrintFontScale READ billPrintFontScale NOTIFY billPrintFontScaleChanged)
  // The stock card's preview cards, OUT first: {"height"} in strip units, painted by InventoryCardItem.
  Q_PROPERTY(QVariantList stockCards READ stockCards NOTIFY stockCardsChanged)
  Q_PROPERTY(int stockCardRevision READ stockCardRevision NOTIFY stockCardsChanged)
  // Whether the card can be sent to a printer: set once a printer of the stock card is given.
  Q_PROPERTY(bool printAvailable READ printAvailable CONSTANT)
  // The print status dialog reads these (the shared status and countdown of the run).
  Q_PROPERTY(QString currentPrinterName READ currentPrinterName NOTIFY printDialogChanged)
  Q_PROPERTY(QString printStatusText READ printStatusText NOTIFY printDialogChanged)
  Q_PROPERTY(bool printStatusFailed READ printStatusFailed NOTIFY printDialogChanged)
  Q_PROPERTY(bool printStatusBusy READ printStatusBusy NOTIFY printDialogChanged)
  Q_PROPERTY(bool statusDialogOpen READ statusDialogOpen NOTIFY printDialogChanged)
  // The stock screens' photo tile, and the last photo it reported.
  Q_PROPERTY(vantora::UploadInventoryImage* imagePicker READ imagePicker CONSTANT)
  Q_PROPERTY(QString pickedImagePath READ pickedImagePath NOTIFY pickedImagePathChanged)
  Q_MOC_INCLUDE("app/modules/inventory/controllers/upload_inventory_image.h")
  // The material picker: the search text, the grouped catalogue as the grid shows it, and its look.
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY catalogueChanged)
  Q_PROPERTY(bool imageIconEnabled READ imageIconEnabled NOTIFY catalogueChanged)
  Q_PROPERTY(bool offline READ offline NOTIFY catalogueChanged)
  // The loss screen.
  Q_PROPERTY(QString selectedProductName READ selectedProductName NOTIFY outChanged)
  Q_PROPERTY(QString selectedProductImage READ selectedProductImage NOTIFY outChanged)
  Q_PROPERTY(QString unitLabel READ unitLabel NOTIFY outChanged)
  Q_PROPERTY(QString stockVolumeText READ stockVolumeText NOTIFY outChanged)
  Q_PROPERTY(QString stockValueText READ stockValueText NOTIFY outChanged)
  Q_PROPERTY(QString inventoryOutVolume READ inventoryOutVolume NOTIFY outChanged)
  Q_PROPERTY(bool isSaveEnable READ isSaveEnable NOTIFY outChanged)
  Q_PROPERTY(QString inventoryOutUnitCostText READ inventoryOutUnitCostText NOTIFY outChanged)
  Q_PROPERTY(QString warningMessage READ warningMessage NOTIFY outChanged)
  Q_PROPERTY(QString remark READ remark NOTIFY outChanged)
  Q_PROPERTY(QString inventoryOutImagePath READ inventoryOutImagePath NOTIFY outChanged)
  // The transform: the value taken out, the outputs {"name", "image", "unit", "volume", "value", "photo"}, the
  // summary and whether the transform may be saved; the warning lines are `warningMessage`.
  Q_PROPERTY(QString inventoryOutValueText READ inventoryOutValueText NOTIFY outChanged)
  Q_PROPERTY(QVariantList inventoryInRows READ inventoryInRows NOTIFY outChanged)
  Q_PROPERTY(QString inventoryInValueSummaryText READ inventoryInValueSummaryText NOTIFY outChanged)
  Q_PROPERTY(bool isSaveEnableTrans READ isSaveEnableTrans NOTIFY outChanged)
  Q_PROPERTY(bool isCustomTransformPrice READ isCustomTransformPrice NOTIFY outChanged)

 public:
  static constexpr qint64 kSaveGuardMs = 2000;
  static constexpr int kPackPhoto = -2;  // the photo target of the pack dialog
  // The connection check of the catalogue grouping; none: the platform's.
  using ConnectivityCheck = std::function<QCoro::Task<bool>()>;
  // The bytes of the branch logo at `url`, or (offline) of the copy saved for offline mode.
  using LogoBytes = std::function<QCoro::Task<std::optional<QByteArray>>(QString url, bool offline)>;

  struct Services {
    IInventoryService& inventory;
    const IMasterData& catalogue;
    const IShopContext& shop;
    IDialogs& dialogs;
    INavigator& navigator;
    ConnectivityCheck connected = {};
    double billPrintFontScale = 1.0;
    IPhotoChooser* photos = nullptr;  // none: no photo is ever obtained
    const IOfflineState* offline = nullptr;  // none: online
    LogoBytes logoBytes = {};                // none: no logo is loaded (an empty space)
    QString transactionPage;                 // the public transaction page the card's QR points at
    // Takes the painted print forms (OUT first) instead of the printer choice and the job; none: the job.
    std::function<void(std::vector<QImage>)> printCards = {};
    // The printing of the stock card: the run's printer state, the saved printers and the connection
    // layer. Without the state and the printers the card does not print.
    IPrinterState* printerState = nullptr;
    IPrinterToolsRepository* printerTools = nullptr;
    StockCardPrinter::Connection printerConnection = {};
  };

  explicit InventoryController(Services services, QObject* parent = nullptr);
  ~InventoryController() override;

  // The categories with the materials to show: with `popularOnly` the bookmarked ones, else every material
  // with those of no category ("ไม่มีหมวด") last; a category left without materials is left out.
  static QList<ProductCategory> groupPopularProductCategory(bool popularOnly, const QList<ProductCategory>& categories);

  static QString title() { return QStringLiteral("คลังสินค้า"); }
  QVariantList inventoryMenu() const;
  bool landscape() const;
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  // Runs the tile's action, then keeps its index (0 loss, 1 transform, 2 packs, 3 history).
  Q_INVOKABLE void pressMenu(int index);

  int selectedMenuIndex() const { return selectedMenuIndex_; }
  bool isPopularMode() const { return isPopularMode_; }
  void setIsPopularMode(bool popular);
  bool isLoadingProduct() const { return isLoadingProduct_; }
  bool isLoading() const { return isLoading_; }
  bool isLoadingPackList() const { return isLoadingPackList_; }
  bool isLoadingHistory() const { return isLoadingHistory_; }
  bool isShow30Days() const { return isShow30Days_; }
  double billPrintFontScale() const { return billPrintFontScale_; }
  const QList<ProductCategory>& productCategoryList() const { return productCategoryList_; }
  const QList<InventoryPackResultModel>& inventoryPackList() const { return inventoryPackList_; }
  const QList<InventoryHistoryResultModel>& inventoryHistoryList() const { return inventoryHistoryList_; }
  const std::optional<InventoryResultModel>& inventoryResult() const { return inventoryResult_; }
  const ProductsPack& selectedProductPack() const { return selectedProductPack_; }

  // Groups the home's catalogue by the popular mode (all materials when nothing is bookmarked) and offers
  // the offline mode when there is no connection.
  ControllerTask<> fetchDataBookmark();

  ControllerTask<> getInventoryHistory();

  // The guard of the stock saves: true and guarded for kSaveGuardMs of Clock time, false while guarded.
  bool takeSaveGuard();
  bool isSaveGuarded() const;

  UploadInventoryImage* imagePicker() const { return imagePicker_; }
  QString pickedImagePath() const { return pickedImagePath_; }

  // The transactions the stock card shows; the IN one only counts when its record has an id.
  const ReportCreateResponse& inventoryOutResponse() const { return inventoryOutResponse_; }
  const ReportCreateResponse& inventoryInResponse() const { return inventoryInResponse_; }
  void setInventoryResponses(ReportCreateResponse out, ReportCreateResponse in);
  bool hasInCard() const;
  // For this controller only: nothing is saved.
  Q_INVOKABLE void setPreviewBillPrintFontScale(double scale);
  Q_INVOKABLE void openFontSizeSheet();
  // The device user's name, none before the rights record loaded.
  std::optional<QString> getDefaultStaffName() const;
  // The cards in order, OUT first, as the preview shows them or as they print.
  std::vector<ReceiptLayout> stockCardLayouts(bool forPrint) const;
  QVariantList stockCards() const;
  bool printAvailable() const { return static_cast<bool>(s_.printCards) || (s_.printerState && s_.printerTools); }
  // ---- the material picker ----
  QString searchText() const { return searchText_; }
  // Every change regroups and filters at once.
  void setSearchText(const QString& text);
  QVariantList categories() const;
  bool imageIconEnabled() const;
  bool offline() const;
  // Regroups the home's catalogue by the popular mode and filters it by the search text as typed.
  Q_INVOKABLE void searchProductMaterial();
  // The switch: a blank-only text regroups without a filter; an empty bookmarked grouping stays empty.
  Q_INVOKABLE void onToggleProductMode(bool value);
  // Pull to refresh: after 1 s the catalogue is grouped again and the search text emptied.
  Q_INVOKABLE void refreshPicker();
  // A tap on a material of the grid: resets the stock state, loads the material's stock and opens the loss
  // or the transform screen by the menu that opened the picker.
  Q_INVOKABLE void chooseMaterial(int category, int material);
  void chooseProduct(const Product& product);
  void clearData();
  void onProductInSelected(QString name, QString image, QString unit, qint64 productId, double price);
  ControllerTask<> getInventoryByID(qint64 productId);
  const ProductSelectedModel& selectedProduct() const { return selectedProduct_; }

  // ---- the loss ----
  QString selectedProductName() const { return selectedProduct_.productName; }
  QString selectedProductImage() const { return selectedProduct_.productImage; }
  QString unitLabel() const;
  QString stockVolumeText() const;
  QString stockValueText() const;
  QString inventoryOutVolume() const { return inventoryOutVolume_; }
  // The loss field: the typed text kept up to where "^\d+\.?\d{0,2}" matches it; returns what stays.
  Q_INVOKABLE QString setInventoryOutVolume(const QString& text);
  bool isSaveEnable() const { return isSaveEnable_; }
  const std::optional<double>& inventoryOutUnitCost() const { return inventoryOutUnitCost_; }
  QString inventoryOutUnitCostText() const;
  QString warningMessage() const { return warningMessage_; }
  QString remark() const { return remark_; }
  QString inventoryOutImagePath() const { return inventoryOutImagePath_; }
  Q_INVOKABLE void setInventoryOutImagePath(const QString& path);
  // Which photo the next picked one is: -1 the source (or the loss), else the output at that index.
  Q_INVOKABLE void setPhotoTarget(int target) { photoTarget_ = target; }
  void checkSaveEnable();
  // The save button: nothing while loading or disabled; else the remark dialog, whose confirm saves.
  Q_INVOKABLE void saveInventoryOut();
  ControllerTask<> showRemarkDialog();
  // Saves the OUT bill: the loss, or with `sendOut` the OUT half of a transform (the unit cost in ten
  // decimals). A second call within kSaveGuardMs is ignored, also after a failure.
  ControllerTask<> createInventoryOut(bool sendOut = false);

  // ---- the packs ----
  bool isLoadingPackDetail() const { return isLoadingPackDetail_; }
  QVariantList packSections() const;
  QString selectedPackName() const { return selectedProductPack_.name.value_or(QString()); }
  QString selectedPackImage() const { return selectedProductPack_.imageUrl.value_or(QString()); }
  QString packUnit() const;
  // Total, loose, packed and the number of packs, as the table writes them.
  QStringList packNumbers() const;
  QVariantList packLines() const;
  double packMaxVolume() const;
  const QList<PackProductDetailResponses>& packProductList() const { return packProductList_; }
  const std::optional<InventoryPackDetailResultModel>& inventoryPackDetail() const { return inventoryPackDetail_; }
  ControllerTask<> getInventoryPack(bool showLoading);
  ControllerTask<> getInventoryPackByID(qint64 productId);
  void clearPackData();
  // A history row: its detail, its numbers cleared before the screen opens.
  Q_INVOKABLE void openPackProduct(int category, int product);
  Q_INVOKABLE void refreshPackList();
  // The detail's back: the history is reloaded without the veil.
  Q_INVOKABLE void leavePackDetail();
  // The add tile: the creation dialog with the loose quantity as the limit.
  Q_INVOKABLE void openPackDialog();
  // The dialog's checks and its volume filter ("^\\d+\\.?\\d*" from the start).
  Q_INVOKABLE QString packVolumeLiveError(const QString& text) const;
  Q_INVOKABLE QString packValidate(const QString& volumeText, const QString& type) const;
  Q_INVOKABLE QString filterPackVolume(const QString& previous, const QString& text) const;
  Q_INVOKABLE QVariantList packTypes() const;
  QString packPhotoPath() const { return packPhotoPath_; }
  // The dialog's photo tile: the photo chooser, whose photo becomes the new pack's.
  Q_INVOKABLE void pickPackPhoto();
  // The dialog's save: the draft, then the pack is created (the 2 s guard applies).
  Q_INVOKABLE void savePack(double volume, const QString& remark, const QString& type, const QString& imagePath);
  ControllerTask<> createInventoryPack();
  // A line's delete icon: the confirmation, then the delete of that pack.
  Q_INVOKABLE void confirmDeletePack(int line);
  ControllerTask<> deleteInventoryPackByID(qint64 id);

  // ---- the history ----
  QVariantList historyDays() const;
  QString historySearch() const { return historySearch_; }
  void setHistorySearch(const QString& text);
  bool historyEmpty() const;
  // The two buttons: each clears the search; today keeps the days whose date is the local today exactly.
  Q_INVOKABLE void showHistoryToday();
  Q_INVOKABLE void showHistory30Days();
  void filterToday();
  void searchHistoryByCode();
  // Pull to refresh: a new load after 1 s; the mode stays.
  Q_INVOKABLE void refreshHistory();
  // A tap on an entry: its stock card (the OUT card, and the IN card of a transform).
  Q_INVOKABLE void openHistoryEntry(int day, int entry);

  // ---- the transform ----
  QString inventoryOutValueText() const;
  double inventoryOutValue() const { return inventoryOutValue_; }
  double inventoryOutValueRounded() const;
  const QList<ProductSelectedModel>& inventoryInList() const { return inventoryInList_; }
  const QStringList& inventoryInVolumes() const { return inventoryInVolumes_; }
  const QStringList& inventoryInValues() const { return inventoryInValues_; }
  QVariantList inventoryInRows() const;
  QString inventoryInValueSummaryText() const;
  double inventoryInValueTotal() const { return inventoryInValueTotal_; }
  bool isSaveEnableTrans() const { return isSaveEnableTrans_; }
  bool isCustomTransformPrice() const { return isCustomTransformPrice_; }
  void calPriceInventoryOut();
  void checkSaveEnableTrans();
  Q_INVOKABLE void fillInventoryOutWithAllVolume();
  Q_INVOKABLE void distributeInventoryInValueByVolume();
  Q_INVOKABLE void removeInventoryInAt(int index);
  // The fields of output `index`, through the same filter as the loss field; each returns what stays.
  Q_INVOKABLE QString setInventoryInVolume(int index, const QString& text);
  Q_INVOKABLE QString setInventoryInValue(int index, const QString& text);
  Q_INVOKABLE void setInventoryInImagePath(int index, const QString& path);
  // The output picker: a tap adds the material as a new output and closes the picker.
  Q_INVOKABLE void openOutputPicker();
  Q_INVOKABLE void chooseOutputMaterial(int category, int material);
  void onProductOutSelected(QString image, QString name, qint64 productId, QString unit, double price);
  // The transform's save button: the OUT bill, then the IN bill. A retry after a failed IN bill sends only
  // the IN bill against the OUT bill already saved.
  Q_INVOKABLE void saveTransform();
  ControllerTask<> createInventoryIn(qint64 outId);
  ControllerTask<> uploadProductImageList();

  // The print button: the printer choice (the default preselected each time), then the status dialog and
  // the job; without saved printers the choice offers "/printer-add".
  Q_INVOKABLE void printStockCards();
  ControllerTask<> showPopUpConnectPrinter();
  ControllerTask<> _initSelectPrinterTool();
  const std::vector<PrinterTool>& printerToolList() const { return printerToolList_; }
  const PrinterTool& selectedPrinterTool() const { return selectedPrinterTool_; }
  QString currentPrinterName() const;
  QString printStatusText() const;
  bool printStatusFailed() const;
  bool printStatusBusy() const;
  bool statusDialogOpen() const { return statusDialog_.isOpen(); }
  Q_INVOKABLE void closeStatusDialogByHand();
  int stockCardRevision() const { return stockCardRevision_; }
  // The preview card at `index`; null when there is none.
  const ReceiptLayout* stockCard(int index) const;

 signals:
  void selectedMenuIndexChanged();
  void catalogueChanged();
  void loadingChanged();
  void historyChanged();
  void pickedImagePathChanged();
  void billPrintFontScaleChanged();
  void stockCardsChanged();
  void searchTextChanged();
  void printDialogChanged();
  void packChanged();
  void outChanged();

 protected:
  void onInit() override;

 private:
  struct MenuEntry {
    QString name;
    QString image;
    std::function<void()> onPressed;
  };
  void buildMenu();
  void layOutStockCards();
  void clearTransform();
  ControllerTask<> refreshAfterPause();
  // The change-to-offline offer; taken, it opens the offline settings.
  ControllerTask<> offerOfflineMode();
  void setIsLoading(bool loading);
  void openStockCard();
  ControllerTask<> refreshHistoryAfterPause();
  ControllerTask<> refreshPacksAfterPause();
  ControllerTask<> askDeletePack(qint64 id);
  void _clearHistory();
  ControllerTask<> showDialogLoadingPrintAndConnectPrinter();
  void onPrintStateChanged();
  ControllerTask<> loadLogos();

  Services s_;
  std::vector<MenuEntry> menu_;
  int selectedMenuIndex_ = 0;
  bool isPopularMode_ = true;
  bool isLoadingProduct_ = false;
  bool isLoading_ = false;
  bool isLoadingPackList_ = false;
  bool isLoadingHistory_ = false;
  bool isShow30Days_ = false;
  double billPrintFontScale_ = 1.0;
  QList<ProductCategory> productCategoryList_;
  QList<InventoryPackResultModel> inventoryPackList_;
  QList<InventoryHistoryResultModel> inventoryHistoryList_;
  std::optional<InventoryResultModel> inventoryResult_;
  ProductsPack selectedProductPack_;
  std::unique_ptr<ClockTimer> saveGuardTimer_;
  std::unique_ptr<IPhotoChooser> nullPhotos_;
  UploadInventoryImage* imagePicker_ = nullptr;
  QString pickedImagePath_;
  ReportCreateResponse inventoryOutResponse_;
  ReportCreateResponse inventoryInResponse_;
  QImage branchLogo_;
  QImage savedLogo_;
  std::vector<ReceiptLayout> previewCards_;
  QString searchText_;
  ProductSelectedModel selectedProduct_;
  QString inventoryOutVolume_;
  bool isSaveEnable_ = false;
  std::optional<double> inventoryOutUnitCost_;
  QString warningMessage_;
  QString remark_;
  QString inventoryOutImagePath_;
  int photoTarget_ = -1;
  double inventoryOutValue_ = 0;
  QList<ProductSelectedModel> inventoryInList_;
  QStringList inventoryInVolumes_;
  QStringList inventoryInValues_;
  double inventoryInValueTotal_ = 0;
  bool isSaveEnableTrans_ = false;
  bool isCustomTransformPrice_ = false;
  std::optional<qint64> savedTransformOutId_;
  QList<InventoryHistoryResultModel> inventoryHistory30Days_;
  QList<InventoryHistoryResultModel> inventoryHistoryToday_;
  QString historySearch_;
  QList<PackProductDetailResponses> packProductList_;
  std::optional<InventoryPackDetailResultModel> inventoryPackDetail_;
  bool isLoadingPackDetail_ = false;
  PackProductDetailResponses packDraft_;
  QString packPhotoPath_;
  std::vector<PrinterTool> printerToolList_;
  PrinterTool selectedPrinterTool_;
  PrintStatusDialogState statusDialog_{this, [this] { emit printDialogChanged(); }};
  int stockCardRevision_ = 0;
};

}  // namespace vantora
