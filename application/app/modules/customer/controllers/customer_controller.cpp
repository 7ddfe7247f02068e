/*
 * Fills the hub's tile list once in onInit and turns taps into navigation. A tile's key is its
 * route name, so openMenu looks the tapped key up in that list and passes it on as the route.
 */
#include "app/modules/customer/controllers/customer_controller.h"

#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"

#include <algorithm>
#include <tuple>

namespace vantora {

// The flags are copied and the shop is not kept, so the CONSTANT properties hold for this
// controller's whole life.
CustomerController::CustomerController(IShopContext& shop, INavigator& navigator, QObject* parent)
    : Controller(parent),
      navigator_(navigator),
      isWasteBank_(shop.isWasteBankShop()),
      landscape_(shop.isLandscapeImageEnabled()) {}

void CustomerController::onInit() {
  // The tile names are Thai in every language.
  std::vector<HomeMenuEntry> list;
  for (const auto& [route, label, icon] :
       {std::tuple{routes::kCustomerAdd, QStringLiteral("ลูกค้า"), QStringLiteral("qrc:/Vantora/assets/images/customer_icon.svg")},
        std::tuple{routes::kCarAdd, QStringLiteral("รถ"), QStringLiteral("qrc:/Vantora/assets/images/car_icon.svg")},
        std::tuple{routes::kTruckList, QStringLiteral("รถบรรทุก"), QStringLiteral("qrc:/Vantora/assets/images/truck_icon.svg")}}) {
    HomeMenuEntry e;
    e.key = route;
    e.label = label;
    e.icon = icon;
    // Asked only here; openMenu relies on this stored answer.
    e.available = navigator_.hasRoute(route);
    list.push_back(std::move(e));
  }
  menu_.setValues(std::move(list));
}

int CustomerController::columnsFor(qreal windowWidth) const { return tileGridColumns(landscape_, 6, 3, windowWidth); }

void CustomerController::openMenu(const QString& key) {
  const auto& list = menu_.values();
  const auto it = std::find_if(list.begin(), list.end(), [&](const HomeMenuEntry& e) { return e.key == key; });
  // An unknown key, or any key before onInit has run, ends here too.
  if (it == list.end() || !it->available) return;
  launch(open(key));
}

void CustomerController::openGroups() {
  if (!isWasteBank_) return;
  launch(open(routes::kCustomerGroup));
}

// The route is taken by value because the coroutine may outlive the caller's string.
ControllerTask<> CustomerController::open(QString route) {
  auto opening = navigator_.toNamed(route, QVariant());
  co_await opening;
}

}  // namespace vantora
