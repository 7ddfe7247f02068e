/*
 * Offers two vehicle weighing choices and opens the weighing screen for the one tapped. The weigh
 * type goes into the shared context before the push, so it is in place when the screen opens; the
 * other settings travel as route arguments.
 */
#include "app/modules/weighing_other_type/controllers/weighing_other_type_controller.h"

#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"

#include <QVariantMap>

namespace vantora {

WeighingOtherTypeController::WeighingOtherTypeController(IWeighingContext& weighing, INavigator& navigator,
                                                         QStringList names, bool landscape, QObject* parent)
    : Controller(parent), weighing_(weighing), navigator_(navigator), names_(std::move(names)), landscape_(landscape) {}

void WeighingOtherTypeController::onInit() {
  // Keeps at most two names, as many as open() has entries for; a shorter list is taken whole.
  menus_ = names_.mid(0, 2);
  emit menusChanged();
}

void WeighingOtherTypeController::open(int index) {
  if (index == 0) {
    weighing_.setWeighingType(ReportWeighType::CAR_WEIGHT);
    // An empty map: the weighing screen takes the defaults of all its arguments.
    navigator_.push(routes::kWeighing, QVariantMap{});
  } else if (index == 1) {
    // Without material, the product is not required, but customer, car number and deduction are.
    // An index other than 0 or 1 does nothing.
    weighing_.setWeighingType(ReportWeighType::NP_CAR_WEIGHT);
    navigator_.push(routes::kWeighing, QVariantMap{{QStringLiteral("isProductRequire"), false},
                                                   {QStringLiteral("isCustomerRequire"), true},
                                                   {QStringLiteral("isCarNumberRequire"), true},
                                                   {QStringLiteral("isDeductRequire"), true}});
  }
}

}  // namespace vantora
