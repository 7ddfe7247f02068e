#pragma once
// The app's back action (the window's back key and Escape) asks these handlers before it pops a route.
// A handler gets whether an earlier one already took the action and the current route's name, and
// returns true to take it (then nothing is popped). Handlers run newest first.
#include <QString>

#include <functional>

namespace vantora {

class BackButtonInterceptor {
 public:
  using Handler = std::function<bool(bool stopped, const QString& route)>;
  using Id = quint64;

  static Id add(Handler handler);
  static void remove(Id id);
  // True when some handler took the back action.
  static bool dispatch(const QString& route);
  static int count();
};

}  // namespace vantora
