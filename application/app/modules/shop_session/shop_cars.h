#pragma once
// The car screens' view of the shop session.
#include "app/modules/car_add/services/i_shop_cars.h"

namespace vantora {

class IShopSession;

class ShopSessionCars : public IShopCars {
 public:
  explicit ShopSessionCars(IShopSession& session) : session_(session) {}
  bool isOfflineModeEnabled() const override;
  bool isLandscapeImageEnabled() const override;
  QList<Car> cars() const override;
  QCoro::Task<> fetchDataCar() override;

 private:
  IShopSession& session_;
};

}  // namespace vantora
