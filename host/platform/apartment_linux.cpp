/*
 * Linux has no COM apartments, so both calls do nothing.
 */
#include "platform/apartment.h"

namespace vantora::host {

void initializeMainThreadApartment() {}
void uninitializeMainThreadApartment() {}

}  // namespace vantora::host
