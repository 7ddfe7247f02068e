/*
 * Passes each car-screen call straight to the shop session and stores nothing but the reference,
 * so the session must outlive this object.
 */
#include "app/modules/shop_session/shop_cars.h"

#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

bool ShopSessionCars::isOfflineModeEnabled() const { return session_.isOfflineModeEnabled(); }

bool ShopSessionCars::isLandscapeImageEnabled() const { return session_.isLandscapeImageEnabled(); }

QList<Car> ShopSessionCars::cars() const { return session_.cars(); }

QCoro::Task<> ShopSessionCars::fetchDataCar() { return session_.fetchDataCar(); }

}  // namespace vantora
