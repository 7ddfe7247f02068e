#pragma once
// Tests read what the app logs: a development logger that also hands each printed record to a sink,
// installed in place of the process's own until released.
#include "app/middleware/log/logger.h"

namespace vantora::test {

// Replaces any capture still installed.
void captureLog(Logger::Sink sink);
// The process's own logger again.
void releaseLog();

}  // namespace vantora::test
