#pragma once
// The modules beside app.so (ble_central_qt.so, media_qt.so, ...) that carry a heavy library and are opened at
// their first use, so that no start loads it.
#include <QString>
#include <QtGlobal>

namespace vantora {

// The entry `entry` of the module `name` (its file name without ".so") in applicationLibraryFolder(), opened
// once; the module is never unloaded. A module may take symbols from the application library, which the host
// opened for itself alone: they are made visible to it first. Null with `error` set when it cannot be opened.
QFunctionPointer resolveApplicationModule(const QString& name, const char* entry, QString* error);

}  // namespace vantora
