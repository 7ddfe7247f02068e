/*
 * Builds a three-tile menu and opens the screen behind a chosen tile. Each entry's key is its
 * route name, so the key that comes back from a tap both finds the entry and names the
 * destination. Availability is settled once, when the menu is built, and the scales route
 * additionally asks for a manager's PIN.
 */
#include "app/modules/tool/controllers/tool_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <algorithm>

namespace vantora {

namespace {
const QString kScales = routes::kWeighingAdd;
}

ToolController::ToolController(MenuScreenServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {}

void ToolController::onInit() {
  const AppLocalizations& l = LocalizationService::local();
  std::vector<HomeMenuEntry> list;
  for (const auto& [route, label, icon] : {std::tuple{kScales, l.txtToolScales(), QStringLiteral("qrc:/Vantora/assets/images/scale_icon.svg")},
                                           std::tuple{routes::kPrinterAdd, l.txtToolPrinters(), QStringLiteral("qrc:/Vantora/assets/images/printer_icon.svg")},
                                           std::tuple{routes::kCameraAdd, l.txtToolCameras(), QStringLiteral("qrc:/Vantora/assets/images/camera_icon.svg")}}) {
    HomeMenuEntry e;
    e.key = route;
    e.label = label;
    e.icon = icon;
    // A tile whose route is not registered still appears; open() answers it with a message instead
    // of navigating.
    e.available = s_.navigator->hasRoute(route);
    list.push_back(std::move(e));
  }
  menu_.setValues(std::move(list));
}

int ToolController::columns() const { return s_.main.isLandscapeImageEnabled() ? 6 : 3; }
int ToolController::columnsFor(qreal windowWidth) const {
  // Uses the same 6 and 3 as columns() but also takes the window's width into account.
  return tileGridColumns(s_.main.isLandscapeImageEnabled(), 6, 3, windowWidth);
}
bool ToolController::isLandscapeImageEnabled() const { return s_.main.isLandscapeImageEnabled(); }

void ToolController::openMenu(const QString& key) {
  if (isClosed()) return;
  launch(open(key));
}

// The key is taken by value because the coroutine can be suspended at a dialog after the caller's
// string is gone.
ControllerTask<> ToolController::open(QString key) {
  const auto& list = menu_.values();
  const auto it = std::find_if(list.begin(), list.end(), [&](const HomeMenuEntry& e) { return e.key == key; });
  // A key that matches no entry is ignored, so only routes listed in the menu can be opened this
  // way.
  if (it == list.end()) co_return;
  if (!it->available) {
    const QString text = LocalizationService::local().txtMenuNotAvailable();
    auto dialog = MessageUtil::info(s_.dialogs, text);
    co_await dialog;
    co_return;
  }
  // Only the scales tile passes through the PIN check; printers and cameras go straight to
  // navigation.
  if (key == kScales) {
    // A second completion while the check runs is dropped.
    if (busy_) co_return;
    busy_ = true;
    const bool verified = co_await askManagerPin(s_.dialogs, s_.users, isLandscapeImageEnabled());
    // Cleared before the result is looked at, so a refused or cancelled PIN can be tried again.
    busy_ = false;
    if (!verified) co_return;
  }
  auto opening = s_.navigator->toNamed(key, QVariant());
  co_await opening;
}

}  // namespace vantora
