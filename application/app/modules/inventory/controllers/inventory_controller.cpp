/*
 * Runs the stock menu, the grouped catalogue, the history load and the layout of the stock cards.
 * A menu tile prepares the state its screen reads, launches a load and pushes the route without
 * waiting for the result; loading flags and change signals then bring the result to the screen.
 * The cards are laid out again whenever the responses, the font scale or the logos change. The
 * catalogue and history loads both end with a connection check that may offer the offline mode.
 */
#include "app/modules/inventory/controllers/inventory_controller.h"

#include "app/modules/inventory/controllers/upload_inventory_image.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/widget/photo_chooser.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/inventory/views/inventory_bill_layout.h"
#include "app/shared/utils/receipt_paint.h"
#include "app/middleware/log/logger.h"
#include "app/widget/kit_dialogs.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/models/home_menu_entry.h"
#include "app/shared/utils/connectivity.h"
#include "app/widget/message_util.h"

namespace vantora {

namespace {

QString image(const char* name) { return QStringLiteral("qrc:/Vantora/assets/images/") + QString::fromLatin1(name); }

// Stands in when the services bring no check of their own; every kind of connectivity except None
// counts as connected.
QCoro::Task<bool> platformConnected() { co_return co_await ConnectivityUtil::check() != ConnectivityKind::None; }

}  // namespace

// The font scale is read from s_ because the parameter has already been moved from. This relies on
// s_ being declared before billPrintFontScale_ in the class, since members are initialised in
// declaration order.
InventoryController::InventoryController(Services services, QObject* parent)
    : Controller(parent), s_(std::move(services)), billPrintFontScale_(s_.billPrintFontScale) {
  if (!s_.connected) s_.connected = platformConnected;
  // The chooser is dereferenced just below, so a missing one is replaced first. nullPhotos_ owns
  // the substitute and s_.photos merely points at it.
  if (!s_.photos) {
    nullPhotos_ = std::make_unique<NullPhotoChooser>();
    s_.photos = nullPhotos_.get();
  }
  imagePicker_ = new UploadInventoryImage(*s_.photos, this);
  // photoTarget_ decides where a picked photo goes: -2 (kPackPhoto) to the pack, any other
  // negative value to the OUT bill, 0 or more to the output at that index. The pack test has to
  // come first, because -2 is also below zero.
  connect(imagePicker_, &UploadInventoryImage::picked, this, [this](const QString& path) {
    if (assign(pickedImagePath_, path)) emit pickedImagePathChanged();
    if (photoTarget_ == kPackPhoto) {
      if (assign(packPhotoPath_, path)) emit packChanged();
    } else if (photoTarget_ < 0)
      setInventoryOutImagePath(path);
    else
      setInventoryInImagePath(photoTarget_, path);
  });
  buildMenu();
  if (s_.printerState) connect(s_.printerState, &IPrinterState::changed, this, &InventoryController::onPrintStateChanged);
}

InventoryController::~InventoryController() = default;

void InventoryController::onInit() {
  // Gives the preview a card without waiting for the logos; loadLogos lays the cards out again
  // when it ends.
  layOutStockCards();
  launch(fetchDataBookmark());
  if (s_.logoBytes) launch(loadLogos());
}

// Without the popular filter, two passes move the uncategorised materials to the end while both
// groups keep their own order: A (uncategorised), B, C comes out as B, C, A. A category whose
// material list is absent drops out just like one with nothing to show.
QList<ProductCategory> InventoryController::groupPopularProductCategory(bool popularOnly,
                                                                        const QList<ProductCategory>& categories) {
  QList<ProductCategory> result;
  for (const ProductCategory& category : categories) {
    QList<Product> shown;
    if (category.materialList) {
      if (popularOnly) {
        for (const Product& p : *category.materialList)
          if (p.bookmark) shown.append(p);
      } else {
        for (const Product& p : *category.materialList)
          if (p.categories != ProductCategory::kUncategorisedShown) shown.append(p);
        for (const Product& p : *category.materialList)
          if (p.categories == ProductCategory::kUncategorisedShown) shown.append(p);
      }
    }
    if (shown.isEmpty()) continue;
    result.append(ProductCategory{category.categoryName, category.categoryId, shown});
  }
  return result;
}

void InventoryController::buildMenu() {
  const auto picker = [this] {
    // Must precede the load, which groups by this mode; an earlier load may have switched it off.
    setIsPopularMode(true);
    launch(fetchDataBookmark());
    s_.navigator.push(routes::kInventoryProductSearch);
  };
  menu_ = {
      {QStringLiteral("สินค้าสูญเสีย"), image("inventory_menu1.svg"), picker},
      {QStringLiteral("แปรสภาพสินค้า"), image("inventory_menu2.svg"), picker},
      {QStringLiteral("แพ็คสินค้า"), image("inventory_menu3.svg"),
       [this] {
         // Emptied and announced before the load, so the pack screen does not open on the list of
         // an earlier visit.
         inventoryPackList_.clear();
         emit packChanged();
         launch(getInventoryPack(true));
         s_.navigator.push(routes::kInventoryPack);
       }},
      {QStringLiteral("ประวัติ"), image("inventory_menu4.svg"),
       [this] {
         // Reset before the load, because getInventoryHistory narrows the days to today only while
         // this is false.
         isShow30Days_ = false;
         _clearHistory();
         historySearch_.clear();
         emit historyChanged();
         launch(getInventoryHistory());
         s_.navigator.push(routes::kInventoryHistory);
       }},
  };
}

QVariantList InventoryController::inventoryMenu() const {
  QVariantList list;
  for (const MenuEntry& e : menu_) list.push_back(QVariantMap{{QStringLiteral("name"), e.name}, {QStringLiteral("image"), e.image}});
  return list;
}

bool InventoryController::landscape() const { return s_.shop.isLandscapeImageEnabled(); }

int InventoryController::columnsFor(qreal windowWidth) const { return tileGridColumns(landscape(), 6, 3, windowWidth); }

// The action runs before the index is stored, so code running directly inside it still sees the
// index of the previous tile. Pressing the same tile again repeats the action but emits no index
// change.
void InventoryController::pressMenu(int index) {
  if (index < 0 || index >= static_cast<int>(menu_.size())) return;
  const auto action = menu_[static_cast<std::size_t>(index)].onPressed;
  action();
  if (selectedMenuIndex_ != index) {
    selectedMenuIndex_ = index;
    emit selectedMenuIndexChanged();
  }
}

void InventoryController::setIsPopularMode(bool popular) {
  if (isPopularMode_ == popular) return;
  isPopularMode_ = popular;
  emit catalogueChanged();
}

// The grouping needs no connection: it reads the catalogue the shop already holds and publishes it
// first. The materials are therefore in place while isLoadingProduct_ is still true, and the flag
// falls once the connection check has answered.
ControllerTask<> InventoryController::fetchDataBookmark() {
  isLoadingProduct_ = true;
  productCategoryList_.clear();
  emit catalogueChanged();
  const QList<ProductCategory> catalogue = s_.catalogue.productCategories();
  QList<ProductCategory> grouped = groupPopularProductCategory(isPopularMode_, catalogue);
  // The fallback clears the mode as well, so isPopularMode matches what is listed; the signal
  // below announces both. If the mode was already off, the second grouping simply comes out empty
  // again.
  if (grouped.isEmpty()) {
    isPopularMode_ = false;
    grouped = groupPopularProductCategory(false, catalogue);
  }
  productCategoryList_ = std::move(grouped);
  emit catalogueChanged();
  auto checking = s_.connected();
  const bool connected = co_await checking;
  isLoadingProduct_ = false;
  emit catalogueChanged();
  if (!connected) {
    auto offering = offerOfflineMode();
    co_await offering;
  }
}


ControllerTask<> InventoryController::getInventoryHistory() {
  isLoadingHistory_ = true;
  emit loadingChanged();
  auto asking = s_.inventory.getInventoryHistory();
  const Result<QList<InventoryHistoryResultModel>> answer = co_await asking;
  QList<InventoryHistoryResultModel> days;
  if (answer) {
    days = answer.value();
  } else {
    logger().d(QStringLiteral("getInventoryHistory fail: ") + answer.message());
    // A refusal stands as one day without date or bills, as its body read before; no answer: nothing.
    if (answer.status() == ResultStatus::HttpStatus) days.append(InventoryHistoryResultModel{});
  }
  // Copied here and moved on the next line; the order matters, because days must not be read after
  // the move.
  inventoryHistoryList_ = days;
  inventoryHistory30Days_ = std::move(days);
  // A refusal carries its one blank day and so does not count as empty; an answer without days or
  // another kind of failure does.
  if (inventoryHistory30Days_.isEmpty())
    _clearHistory();
  else if (!isShow30Days_)
    filterToday();
  // Lowered before the connection check, unlike in fetchDataBookmark, so the offline offer does
  // not hold the history in its loading state.
  isLoadingHistory_ = false;
  emit loadingChanged();
  emit historyChanged();
  auto checking = s_.connected();
  const bool connected = co_await checking;
  if (!connected) {
    auto offering = offerOfflineMode();
    co_await offering;
  }
}

ControllerTask<> InventoryController::offerOfflineMode() {
  auto asking = MessageUtil::showChangeToOfflineModeDialog(s_.dialogs);
  if (co_await asking) s_.navigator.push(routes::kOfflineModeSettings);
}

bool InventoryController::isSaveGuarded() const { return saveGuardTimer_ && saveGuardTimer_->isActive(); }

// The timer's callback is empty because only its active state matters. After a successful call at
// 0 ms, one at 1500 ms returns false and does not prolong the guard, and one at 2500 ms succeeds
// and starts a new timer.
bool InventoryController::takeSaveGuard() {
  if (isSaveGuarded()) return false;
  saveGuardTimer_ = Clock::instance().startTimer(kSaveGuardMs, [] {});
  return true;
}

void InventoryController::setInventoryResponses(ReportCreateResponse out, ReportCreateResponse in) {
  inventoryOutResponse_ = std::move(out);
  inventoryInResponse_ = std::move(in);
  layOutStockCards();
}

bool InventoryController::hasInCard() const {
  return inventoryInResponse_.report && inventoryInResponse_.report->id.has_value();
}

void InventoryController::setPreviewBillPrintFontScale(double scale) {
  // Written as a negated comparison so that NaN is refused along with zero and negative scales; a
  // test for scale <= 0 would let NaN through.
  if (!(scale > 0) || billPrintFontScale_ == scale) return;
  billPrintFontScale_ = scale;
  emit billPrintFontScaleChanged();
  layOutStockCards();
}

void InventoryController::openFontSizeSheet() {
  launch(showBillPrintFontSizeSheet(s_.dialogs, billPrintFontScale_), [this](std::optional<double> scale) {
    // No value from the sheet leaves the current scale alone.
    if (scale) setPreviewBillPrintFontScale(*scale);
  });
}

std::optional<QString> InventoryController::getDefaultStaffName() const {
  const std::optional<KivraUsersInfoResponse> user = s_.shop.deviceUser();
  if (!user) return std::nullopt;
  return user->deviceUser();
}

// One input serves both cards: the shop data, logos and scale are filled in once, and only the
// record and outCard change for the second. A missing OUT report is laid out as an empty Report,
// so the result holds one or two cards, never none.
std::vector<ReceiptLayout> InventoryController::stockCardLayouts(bool forPrint) const {
  InventoryBillInput in;
  in.forPrint = forPrint;
  in.fontScale = billPrintFontScale_;
  in.branch = s_.shop.currentBranch();
  in.offlineMode = s_.offline && s_.offline->isOfflineModeEnabled();
  in.branchLogo = branchLogo_;
  in.savedLogo = savedLogo_;
  in.defaultStaffName = getDefaultStaffName().value_or(QString());
  in.transactionPage = s_.transactionPage;
  in.landscapeImage = s_.shop.isLandscapeImageEnabled();
  std::vector<ReceiptLayout> cards;
  in.record = inventoryOutResponse_.report.value_or(Report{});
  in.outCard = true;
  cards.push_back(layoutInventoryBill(in));
  if (hasInCard()) {
    in.record = *inventoryInResponse_.report;
    in.outCard = false;
    cards.push_back(layoutInventoryBill(in));
  }
  return cards;
}

void InventoryController::printStockCards() {
  // A given printCards takes precedence: it receives freshly laid out print forms, not the preview
  // cards, and no printer choice follows. Past this branch, printAvailable can only be true when
  // both the printer state and the saved printers are set.
  if (s_.printCards) {
    std::vector<QImage> images;
    for (const ReceiptLayout& card : stockCardLayouts(true)) images.push_back(paintReceipt(card));
    s_.printCards(std::move(images));
    return;
  }
  if (printAvailable()) launch(showPopUpConnectPrinter());
}

// The revision rises before the signal, so whoever reacts to it finds the new cards and the new
// number together.
void InventoryController::layOutStockCards() {
  previewCards_ = stockCardLayouts(false);
  ++stockCardRevision_;
  emit stockCardsChanged();
}

QVariantList InventoryController::stockCards() const {
  QVariantList list;
  for (const ReceiptLayout& card : previewCards_)
    list.push_back(QVariantMap{{QStringLiteral("height"), card.height}, {QStringLiteral("width"), card.width}});
  return list;
}

// The pointer leads into previewCards_ and must not be kept across layOutStockCards, which
// replaces that vector.
const ReceiptLayout* InventoryController::stockCard(int index) const {
  if (index < 0 || index >= static_cast<int>(previewCards_.size())) return nullptr;
  return &previewCards_[static_cast<std::size_t>(index)];
}

// Without a branch or a logo the url is empty and the first load is skipped; in offline mode the
// saved copy is still asked for, with that empty url.
ControllerTask<> InventoryController::loadLogos() {
  const std::optional<Branch> branch = s_.shop.currentBranch();
  const QString url = branch ? branch->logo.value_or(QString()) : QString();
  const auto picture = [](const std::optional<QByteArray>& bytes) {
    QImage image;
    // Bytes that are no picture leave the empty space.
    if (bytes) image.loadFromData(*bytes);
    return image;
  };
  try {
    if (!url.isEmpty()) {
      auto loading = s_.logoBytes(url, false);
      branchLogo_ = picture(co_await loading);
    }
    if (s_.offline && s_.offline->isOfflineModeEnabled()) {
      auto reading = s_.logoBytes(url, true);
      savedLogo_ = picture(co_await reading);
    }
  } catch (const std::exception& e) {
    logger().d(QStringLiteral("The stock card's logo could not be loaded: ") + QString::fromUtf8(e.what()));
  }
  // Also reached after a caught exception, so a logo that did arrive before it still gets onto the
  // cards.
  layOutStockCards();
}

}  // namespace vantora
