#include "platform/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace vantora::host {

void openDebugConsole() {
  if (!AllocConsole()) return;
  FILE* stream = nullptr;
  if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  // The C++ streams follow the reopened C streams; the engine writes through them.
  std::ios::sync_with_stdio();
}

void attachConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) openDebugConsole();
}

}  // namespace vantora::host
