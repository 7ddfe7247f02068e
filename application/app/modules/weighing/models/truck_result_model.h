#pragma once
// The weighing screen's truck is the truck module's full record.
#include "app/modules/truck/models/truck_result_model.h"
