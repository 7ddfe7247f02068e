#pragma once
// Broadcast streams on the GUI thread: a controller hands every added event to the listeners present at
// that moment, in the order they subscribed. A subscription stops its callback when cancelled or
// destroyed; after the controller closed, its subscriptions simply receive nothing more.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vantora {

// Cancels what it stands for once: on cancel() or destruction. Movable, not copyable.
class StreamSubscription {
 public:
  StreamSubscription() = default;
  explicit StreamSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  StreamSubscription(StreamSubscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  StreamSubscription& operator=(StreamSubscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  StreamSubscription(const StreamSubscription&) = delete;
  StreamSubscription& operator=(const StreamSubscription&) = delete;
  ~StreamSubscription() { cancel(); }

  void cancel() {
    if (auto fn = std::exchange(cancel_, {})) fn();
  }
  bool isActive() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

template <typename T>
class BroadcastController {
 public:
  BroadcastController() : state_(std::make_shared<State>()) {}

  bool isClosed() const { return state_->closed; }
  bool hasListener() const { return !state_->listeners.empty(); }

  StreamSubscription listen(std::function<void(const T&)> onEvent) {
    if (state_->closed) return {};
    const auto id = state_->next++;
    state_->listeners.emplace(id, std::move(onEvent));
    std::weak_ptr<State> weak = state_;
    return StreamSubscription([weak, id] {
      if (auto s = weak.lock()) s->listeners.erase(id);
    });
  }

  void add(const T& event) {
    if (state_->closed) return;
    auto state = state_;  // a listener may drop this controller
    std::vector<std::uint64_t> ids;
    ids.reserve(state->listeners.size());
    for (const auto& [id, fn] : state->listeners) ids.push_back(id);
    for (const auto id : ids) {
      if (state->closed) return;
      const auto it = state->listeners.find(id);
      if (it == state->listeners.end()) continue;
      auto fn = it->second;
      fn(event);
    }
  }

  void close() {
    state_->closed = true;
    state_->listeners.clear();
  }

 private:
  struct State {
    bool closed = false;
    std::uint64_t next = 1;
    std::map<std::uint64_t, std::function<void(const T&)>> listeners;
  };
  std::shared_ptr<State> state_;
};

}  // namespace vantora
