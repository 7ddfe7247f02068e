#pragma once
// The bills weighed in that wait for their weigh-out, as the in/out list holds them while its screen is
// open. The weighing screen asks it for pending truck and car numbers; without it nothing is pending.
#include "app/modules/report/models/report.h"

#include <QList>

namespace vantora {

class IPendingWeighIns {
 public:
  virtual ~IPendingWeighIns() = default;
  // Every listed bill, day after day in the list's order.
  virtual QList<Report> pendingWeighIns() const = 0;
  // Loads the list again (a screen above it has left).
  virtual void reload() = 0;
};

}  // namespace vantora
