#pragma once
// The bills weighed in that wait for their weigh-out, as the car list asks about them. The in/out list
// registers it while its screen is open; without it no car counts as pending.
#include <QStringList>

namespace vantora {

class IPendingCarNumbers {
 public:
  virtual ~IPendingCarNumbers() = default;
  // The car numbers of the pending bills that have one.
  virtual QStringList pendingCarNumbers() const = 0;
};

}  // namespace vantora
