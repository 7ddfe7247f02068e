#pragma once
// Diagnostic output of the program. Windows GUI programs have no console of their own: attach to the
// parent's (a command prompt), else open one when a debugger runs. Linux keeps the inherited streams.

namespace vantora::host {

// Every failure is silent; output then goes nowhere.
void attachConsole();
// Opens a new console and points standard output and standard error at it.
void openDebugConsole();

}  // namespace vantora::host
