#pragma once
#include <QString>
#include <QStringList>

namespace vantora {

// How many routes to close so that `route` and everything above it leave the stack (bottom first in
// `stack`). When `route` is not on it, the routes above the last "/main" or "/" close instead.
int routesToCloseThrough(const QStringList& stack, const QString& route);
// Closes them on the registered navigator.
void closeRoutesThrough(const QString& route);

}  // namespace vantora
