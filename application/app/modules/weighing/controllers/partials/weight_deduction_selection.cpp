// What the deductions read from the screen: the weighed weight of the item on screen. The lists, the check
// and the breakdown are the deductions' own (controllers/weight_deductions.*).
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weight_deductions.h"

#include <cmath>

namespace vantora {

double WeighingController::deductionWeighedWeight() const {
  double in = 0.0;
  double out = 0.0;
  if (weighingType() == ReportWeighType::OUT) {
    const std::shared_ptr<Weighing> first = firstWeighingItem();
    in = first ? first->weighingIn.value_or(0.0) : 0.0;
    out = newItemWeight();
  } else {
    const int i = currentWeighingItemIndex_;
    const int n = weighingItemCount();
    const std::shared_ptr<Weighing> item = currentWeighingItem();
    in = i >= n ? newItemWeight() : (item ? item->weighingIn.value_or(0.0) : 0.0);
    out = item && item->weighingOut ? *item->weighingOut : 0.0;
  }
  return std::abs(in - out);
}

bool WeighingController::hasDeductions() const { return !weightDeductions_->getCurrentWeightDeductionList().isEmpty(); }

}  // namespace vantora
