#pragma once
// The offline mode as a case found it: which offline store was current and the switch of each store the
// fixture names. A fixture records it before its case and puts it back after, so that a case that switches
// offline mode on leaves the cases after it in the same process the offline mode they would have met.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vantora::test {

class FoundOfflineMode {
 public:
  // The current store's id (when one is) and the switches of `accounts`' stores, each read once ready.
  void record(const QStringList& accounts);
  // Each recorded switch as found, then the current store as found (none when none was).
  void restore();

 private:
  bool recorded_ = false;
  std::optional<QString> current_;
  std::vector<std::pair<QString, bool>> switches_;
};

}  // namespace vantora::test
