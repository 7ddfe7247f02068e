/*
 * Keeps a process-wide list of back handlers in the order they were added and offers each back
 * action to them from the newest to the oldest.
 */
#include "app/core/back_button_interceptor.h"

#include <algorithm>
#include <vector>

namespace vantora {

namespace {
struct Entry {
  BackButtonInterceptor::Id id;
  BackButtonInterceptor::Handler handler;
};
std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}
BackButtonInterceptor::Id nextId = 1;
}  // namespace

BackButtonInterceptor::Id BackButtonInterceptor::add(Handler handler) {
  const Id id = nextId++;
  entries().push_back({id, std::move(handler)});
  return id;
}

void BackButtonInterceptor::remove(Id id) {
  auto& list = entries();
  // An unknown or already removed id leaves the list unchanged.
  list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }), list.end());
}

bool BackButtonInterceptor::dispatch(const QString& route) {
  // A copy: a handler may remove itself.
  const std::vector<Entry> list = entries();
  bool stopped = false;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Taking the action does not end the loop: if the newest of three handlers returns true, the
    // other two still run with stopped = true, and their false cannot undo it.
    if (it->handler(stopped, route)) stopped = true;
  }
  return stopped;
}

int BackButtonInterceptor::count() { return static_cast<int>(entries().size()); }

}  // namespace vantora
