/*
 * Builds a two-entry menu and opens the page behind a chosen entry. onInit asks the navigator
 * whether each route exists and stores the answer in the entry. openMenu searches those stored
 * entries, so before onInit has run it opens nothing.
 */
#include "app/modules/advance/controllers/advance_controller.h"

#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QCoro/QCoroTask>

#include <algorithm>

namespace vantora {

AdvanceController::AdvanceController(IShopContext& shop, INavigator& navigator, QObject* parent)
    : Controller(parent), shop_(shop), navigator_(navigator) {}

void AdvanceController::onInit() {
  const AppLocalizations& l = LocalizationService::local();
  std::vector<HomeMenuEntry> list;
  for (const auto& [route, label, icon] :
       {std::tuple{routes::kAdvanceDownload, l.txtAdvanceDownloadTile(), QStringLiteral("qrc:/Vantora/assets/images/advance_download.svg")},
        std::tuple{routes::kAdvanceDelete, l.txtAdvanceDeleteTile(), QStringLiteral("qrc:/Vantora/assets/images/advance_delete.svg")}}) {
    HomeMenuEntry e;
    e.key = route;
    e.label = label;
    e.icon = icon;
    // Asked once here: a route registered after onInit leaves its entry unavailable.
    e.available = navigator_.hasRoute(route);
    list.push_back(std::move(e));
  }
  menus_.setValues(std::move(list));
}

bool AdvanceController::landscape() const { return shop_.isLandscapeImageEnabled(); }

int AdvanceController::columnsFor(qreal windowWidth) const { return tileGridColumns(landscape(), 6, 3, windowWidth); }

void AdvanceController::openMenu(const QString& key) {
  if (!isClosed()) launch(open(key));
}

// The key is taken by value because the coroutine may outlive the caller's string. An unknown key
// or an unavailable entry ends it without navigation.
ControllerTask<> AdvanceController::open(QString key) {
  const auto& list = menus_.values();
  const auto it = std::find_if(list.begin(), list.end(), [&](const HomeMenuEntry& e) { return e.key == key; });
  if (it == list.end() || !it->available) co_return;
  auto opening = navigator_.toNamed(key, QVariant());
  co_await opening;
}

}  // namespace vantora
