/*
 * Enters a single-threaded COM apartment on the calling thread, and leaves it.
 */
#include "platform/apartment.h"

#include <objbase.h>

namespace vantora::host {

void initializeMainThreadApartment() { (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
void uninitializeMainThreadApartment() { CoUninitialize(); }

}  // namespace vantora::host
