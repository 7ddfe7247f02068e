#include "support/log_capture.h"

#include <memory>

namespace vantora::test {

namespace {
std::unique_ptr<Logger>& captured() {
  static std::unique_ptr<Logger> logger;
  return logger;
}
}  // namespace

void captureLog(Logger::Sink sink) {
  auto next = std::make_unique<Logger>(true, std::move(sink));
  Logger::install(next.get());
  captured() = std::move(next);  // the one replaced is no longer reachable
}

void releaseLog() {
  Logger::install(nullptr);
  captured().reset();
}

}  // namespace vantora::test
