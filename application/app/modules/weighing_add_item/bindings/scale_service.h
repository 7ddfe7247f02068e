#pragma once

namespace vantora {

class IDigitalWeightScaleUtils;

// The app's scale connection service for the scale screens, started when it is not running yet (the home
// controller normally started it).
IDigitalWeightScaleUtils* runningScaleService();

}  // namespace vantora
