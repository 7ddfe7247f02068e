#pragma once
// A change notifier: listeners are called synchronously, in registration order, on every change, and read
// the current state in the callback. A listener added or removed during a notification takes effect for
// the next one (a removed listener is not called again).
#include <cstdint>
#include <functional>
#include <vector>

namespace vantora {

class ChangeNotifier {
 public:
  using ListenerId = std::uint64_t;
  virtual ~ChangeNotifier() = default;

  ListenerId addListener(std::function<void()> listener);
  void removeListener(ListenerId id);
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

 protected:
  void notifyListeners();

 private:
  struct Entry {
    ListenerId id;
    std::function<void()> fn;
  };
  std::vector<Entry> listeners_;
  ListenerId next_ = 1;
};

}  // namespace vantora
