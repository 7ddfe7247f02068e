#pragma once
#include <QString>

namespace vantora {

// The folder that holds app.so (its assets/ lie beside it).
QString applicationLibraryFolder();

// Adds every .ttf of `folder` to the application's fonts and gives how many loaded. A missing folder or
// an unreadable font is logged; the application goes on with what it has (at worst the system font).
int loadApplicationFonts(const QString& folder);

// Reads the dictionary of Thai word breaks that Qt's text layout uses (libthai's, read once per process at
// the first Thai line: about 9 ms), so that it can be read on another thread before any text is laid out.
// Nothing where there is no such library.
void readThaiWordBreaks();

}  // namespace vantora
