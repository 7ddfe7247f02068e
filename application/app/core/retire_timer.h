#pragma once
// Dropping a Clock timer that may be the one whose callback is running: it is cancelled now and
// destroyed from the event loop, never inside its own callback.
#include <memory>

namespace vantora {

class ClockTimer;

void retireTimer(std::unique_ptr<ClockTimer>& timer);

}  // namespace vantora
