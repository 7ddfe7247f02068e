#pragma once
// The text test ticket of the printer search: three Latin-1 lines in code table CP1252, then the cut. It
// goes as text, not as a picture, so that a printer that takes no raster still shows it is reachable.
#include "printer_connection/models/printer_device.h"

#include <QByteArray>

namespace vantora {

// ESC t's slot for WPC1252 on the usual printer profiles.
inline constexpr char kCodeTableCp1252 = 16;

// Each line: ESC $ 0 0, ESC a when the alignment changes, FS ., ESC t 16, the text, LF. USB and network
// printers get ESC d 2 before the five line feeds and GS V 0.
QByteArray textTestTicket(PrinterType type);

}  // namespace vantora
