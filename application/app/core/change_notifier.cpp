/*
 * Keeps callbacks in registration order under ids taken from a rising counter, so erasing one
 * leaves the others' ids valid.
 */
#include "app/core/change_notifier.h"

#include <algorithm>

namespace vantora {

ChangeNotifier::ListenerId ChangeNotifier::addListener(std::function<void()> listener) {
  const ListenerId id = next_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void ChangeNotifier::removeListener(ListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; }),
                   listeners_.end());
}

void ChangeNotifier::notifyListeners() {
  // Ids are snapshotted and looked up again before each call, since a callback may change the
  // vector: if listener 1 removes 2, only 3 follows.
  std::vector<ListenerId> ids;
  ids.reserve(listeners_.size());
  for (const auto& e : listeners_) ids.push_back(e.id);
  for (const ListenerId id : ids) {
    const auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) continue;
    auto fn = it->fn;  // the listener may remove itself while it runs
    fn();
  }
}

}  // namespace vantora
