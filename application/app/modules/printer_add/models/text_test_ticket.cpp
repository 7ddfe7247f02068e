/*
 * Builds the ticket as one fixed byte string of ESC/POS commands and Latin-1 text; sending it is
 * left to the caller.
 */
#include "app/modules/printer_add/models/text_test_ticket.h"

namespace vantora {

QByteArray textTestTicket(PrinterType type) {
  struct Line {
    const char* text;
    char align;  // 0 left, 1 centre
  };
  static constexpr Line kLines[] = {{"Test Print", 1}, {"Product 1", 0}, {"Product 2", 0}};
  QByteArray out;
  char align = 0;  // a printer starts left-aligned
  for (const Line& line : kLines) {
    // The length is given because the two zero bytes would otherwise end the string early.
    out.append("\x1B\x24\x00\x00", 4);
    // For these lines the command goes out twice: centre before "Test Print", left before "Product
    // 1", none before "Product 2".
    if (line.align != align) {
      out.append("\x1B\x61", 2).append(line.align);
      align = line.align;
    }
    out.append("\x1C\x2E", 2);
    out.append("\x1B\x74", 2).append(kCodeTableCp1252);
    out.append(QString::fromLatin1(line.text).toLatin1());
    out.append('\n');
  }
  if (type != PrinterType::bluetooth) out.append("\x1B\x64\x02", 3);
  out.append(QByteArray(5, '\n'));
  out.append("\x1D\x56\x30", 3);
  return out;
}

}  // namespace vantora
