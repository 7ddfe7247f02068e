/*
 * Hands out the registered scale service at once; when it is inactive its start is launched but
 * not awaited, so callers may receive it before it is active.
 */
#include "app/modules/weighing_add_item/bindings/scale_service.h"

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

namespace vantora {

IDigitalWeightScaleUtils* runningScaleService() {
  IDigitalWeightScaleUtils& scale = require<IDigitalWeightScaleUtils>();
  if (!scale.isActive()) launch(scale.initializeWeightScaleUtilities(), "runningScaleService");
  return &scale;
}

}  // namespace vantora
