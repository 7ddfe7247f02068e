#pragma once
// Process-wide input rules of the root view, installed once at start-up:
//  - a pointer sequence (mouse or touch) that starts at exactly (0,0) of a window is cancelled whole: some
//    touch screens report phantom touches there, and no tap, drag or long press may complete with one;
//  - a press that no control takes releases the keyboard focus (a text field loses its caret);
//  - Escape (key-down only, not its repeats) acts as back: left alone while a dialog or pop-up has the
//    focus, it first unfocuses a text field, otherwise it asks the back interceptors and then pops the
//    top route unless the page refuses (a page property `allowsBack` that is false).
#include <functional>

class QKeyEvent;
class QObject;

namespace vantora {

void installZeroOffsetPointerGuard();

class EscapeBackUtil {
 public:
  // A back interceptor answers true when it took the back action.
  using Interceptor = std::function<bool()>;

  static void install();
  // True when the key event was handled and must go no further.
  static bool handleKeyEvent(QObject* window, QKeyEvent* event);
  // The back action of the system's back button.
  static void back();
  // Returns an id for removeInterceptor.
  static int addInterceptor(Interceptor interceptor);
  static void removeInterceptor(int id);
};

}  // namespace vantora
