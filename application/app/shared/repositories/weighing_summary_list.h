#pragma once
// The pending vehicle weighings without material that the weighing screen keeps in the default container.
#include <QVariantList>

namespace vantora {

inline constexpr char kWeighingSummaryListKey[] = "weighingSummaryList";

// One map an entry, as stored; empty when nothing (or no list) is stored.
QVariantList storedWeighingSummaryList();

}  // namespace vantora
