#pragma once
// The main thread runs the message loop as a COM single-threaded apartment (Windows); nothing on Linux.

namespace vantora::host {

void initializeMainThreadApartment();  // the result is not looked at
void uninitializeMainThreadApartment();

}  // namespace vantora::host
