#pragma once
// The one controller of the stock routes: the stock menu makes it, every stock screen pushed above the
// menu shares it, and it goes when the menu leaves the stack, so opening the menu again starts afresh.
// It holds the catalogue the stock pickers show (grouped from the home's catalogue, never loaded here),
// the loaded stock lists and the save guard that the stock saves share.
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/inventory/models/inventory_models.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/report/models/report_responses.h"
#include "app/shared/utils/receipt_items.h"

#include <QByteArray>
#include <QImage>

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDialogs;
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
  Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory NOTIFY loadingChanged)
  Q_PROPERTY(bool isShow30Days READ isShow30Days NOTIFY historyChanged)
  Q_PROPERTY(double billPrintFontScale READ billPrintFontScale NOTIFY billPrintFontScaleChanged)
  // The stock card's preview cards, OUT first: {"height"} in strip units, painted by InventoryCardItem.
  Q_PROPERTY(QVariantList stockCards READ stockCards NOTIFY stockCardsChanged)
  Q_PROPERTY(int stockCardRevision READ stockCardRevision NOTIFY stockCardsChanged)
  // Whether the card can be sent to a printer: set once a printer of the stock card is given.
  Q_PROPERTY(bool printAvailable READ printAvailable CONSTANT)
  // The stock screens' photo tile, and the last photo it reported.
  Q_PROPERTY(vantora::UploadInventoryImage* imagePicker READ imagePicker CONSTANT)
  Q_PROPERTY(QString pickedImagePath READ pickedImagePath NOTIFY pickedImagePathChanged)
  Q_MOC_INCLUDE("app/modules/inventory/controllers/upload_inventory_image.h")

 public:
  static constexpr qint64 kSaveGuardMs = 2000;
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
    // Prints the cards (the print forms, OUT first); none: the stock card does not print yet.
    std::function<void(std::vector<QImage>)> printCards = {};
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
  ControllerTask<> getInventoryPack();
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
  bool printAvailable() const { return static_cast<bool>(s_.printCards); }
  // Paints the print forms and hands them to the printer.
  Q_INVOKABLE void printStockCards();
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
  int stockCardRevision_ = 0;
};

}  // namespace vantora
