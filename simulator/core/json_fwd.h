#pragma once
// The simulator speaks the same JSON as the application (ordered keys, reals kept apart from integers)
// without linking the application: the one header-only value type, shared with it.
#include "application/app/core/json_type.h"
