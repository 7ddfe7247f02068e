/*
 * Builds a fixed grid of menu tiles, keeps their dimming in step with the offline state, and opens
 * the tapped tile's route. The tiles live in the menu model, while their PIN and enabled flags sit
 * in two parallel lists matched by position. A tap passes through the dimmed, availability and PIN
 * checks in that order before it navigates.
 */
#include "app/modules/store/controllers/store_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <algorithm>

namespace vantora {

StoreController::StoreController(MenuScreenServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {}

void StoreController::onInit() {
  generateMenu();
  // Passing this as the context ends the connection when the controller is destroyed, so the
  // lambda cannot run on a dead object.
  connect(&s_.main.changes(), &ShopChanges::offlineChanged, this, [this] {
    // The offline test is made whenever the grid is drawn; the payment switch stays as it was at opening.
    std::vector<HomeMenuEntry> list = menu_.values();
    // Indexing all three lists with i works because generateMenu fills them from the same rows in
    // the same order.
    for (size_t i = 0; i < list.size(); ++i) list[i].dimmed = (askForPassword_[i] && isOfflineModeEnabled()) || !enabled_[i];
    menu_.setValues(std::move(list));
  });
}

int StoreController::columns() const { return s_.main.isLandscapeImageEnabled() ? 6 : 3; }
int StoreController::columnsFor(qreal windowWidth) const {
  return tileGridColumns(s_.main.isLandscapeImageEnabled(), 6, 3, windowWidth);
}
bool StoreController::isOfflineModeEnabled() const { return s_.main.isOfflineModeEnabled(); }

void StoreController::generateMenu() {
  const AppLocalizations& l = LocalizationService::local();
  struct Row {
    QString route, label, icon;
    bool pin, enabled;
  };
  const std::vector<Row> rows{
      {routes::kBill, l.txtStoreBillLayout(), QStringLiteral("qrc:/Vantora/assets/images/receipt_icon.svg"), true, true},
      {routes::kBillDetail, l.txtStoreBillDetail(), QStringLiteral("qrc:/Vantora/assets/images/bill_detail_icon.svg"), true, true},
      {routes::kDeductWeightAdd, l.txtStoreDeduction(), QStringLiteral("qrc:/Vantora/assets/images/deduction_icon.svg"), true, true},
      {routes::kPrintHelper, l.txtStorePrintHelper(), QStringLiteral("qrc:/Vantora/assets/images/printer_icon.svg"), false, true},
      {routes::kPayment, l.txtStorePayment(), QStringLiteral("qrc:/Vantora/assets/images/payment_icon.svg"), true, s_.main.rights().paymentFeatureEnabled},
  };
  std::vector<HomeMenuEntry> list;
  // Both flag lists are emptied first because the loop appends; leftovers would shift every
  // position.
  askForPassword_.clear();
  enabled_.clear();
  for (const Row& r : rows) {
    HomeMenuEntry e;
    e.key = r.route;
    e.label = r.label;
    e.icon = r.icon;
    e.available = s_.navigator->hasRoute(r.route);
    // A PIN tile such as the bill layout gives (true && false) || false online, so it is lit, and
    // (true && true) || false offline, so it is dimmed. A disabled payment tile is dimmed in both
    // cases.
    e.dimmed = (r.pin && isOfflineModeEnabled()) || !r.enabled;
    askForPassword_.push_back(r.pin);
    enabled_.push_back(r.enabled);
    list.push_back(std::move(e));
  }
  menu_.setValues(std::move(list));
}

void StoreController::openMenu(const QString& key) {
  if (isClosed()) return;
  launch(open(key));
}

// The key is taken by value so that it survives the suspensions below, whatever happens to the
// caller's string.
ControllerTask<> StoreController::open(QString key) {
  const auto& list = menu_.values();
  const auto it = std::find_if(list.begin(), list.end(), [&](const HomeMenuEntry& e) { return e.key == key; });
  // An unknown key, a dimmed tile or a tap during a running PIN check is ignored without a
  // message.
  if (it == list.end() || it->dimmed || loading_) co_return;
  if (!it->available) {
    const QString text = LocalizationService::local().txtMenuNotAvailable();
    auto dialog = MessageUtil::info(s_.dialogs, text);
    co_await dialog;
    co_return;
  }
  // Worked out before the PIN wait, since an offline change during it replaces the model's values;
  // after the wait only key is used.
  const size_t index = static_cast<size_t>(it - list.begin());
  if (askForPassword_[index]) {
    loading_ = true;
    emit loadingChanged();
    const bool verified = co_await askManagerPin(s_.dialogs, s_.users, s_.main.isLandscapeImageEnabled());
    loading_ = false;
    emit loadingChanged();
    if (!verified) co_return;
  }
  auto opening = s_.navigator->toNamed(key, QVariant());
  co_await opening;
}

}  // namespace vantora
