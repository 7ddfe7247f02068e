#pragma once
// What the car screens read of the signed-in shop and ask of it. The shop session depends on the car
// records, so it serves this narrow interface instead of the screens reaching up to it.
#include "app/modules/car_add/models/car.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace vantora {

class IShopCars {
 public:
  virtual ~IShopCars() = default;
  virtual bool isOfflineModeEnabled() const = 0;
  virtual bool isLandscapeImageEnabled() const = 0;
  // The shop's car list as the home loaded it (offline: from the snapshot).
  virtual QList<Car> cars() const = 0;
  // Reloads that list after a car was saved or deleted.
  virtual QCoro::Task<> fetchDataCar() = 0;
};

}  // namespace vantora
