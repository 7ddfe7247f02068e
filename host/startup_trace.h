#pragma once
// Start-up events on standard output when VANTORA_HOST_TRACE is set (tests and the cold-start bench read
// them): "vantora_store: <event> <details>".
#include <QString>

namespace vantora::host {

bool traceEnabled();
void trace(const QString& event);
// Milliseconds since the program's entry routine started.
qint64 millisecondsSinceStart();
void markProgramStart();

}  // namespace vantora::host
