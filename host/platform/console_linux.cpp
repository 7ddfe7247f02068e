#include "platform/console.h"

namespace vantora::host {

// The streams inherited from the shell or the session are already the console.
void attachConsole() {}
void openDebugConsole() {}

}  // namespace vantora::host
