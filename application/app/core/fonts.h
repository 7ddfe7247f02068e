#pragma once
#include <QString>

namespace vantora {

// The folder that holds app.so (its assets/ lie beside it).
QString applicationLibraryFolder();

// Adds every .ttf of `folder` to the application's fonts and gives how many loaded. A missing folder or
// an unreadable font is logged; the application goes on with what it has (at worst the system font).
int loadApplicationFonts(const QString& folder);

}  // namespace vantora
