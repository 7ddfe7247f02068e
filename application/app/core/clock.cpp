#include "app/core/clock.h"
