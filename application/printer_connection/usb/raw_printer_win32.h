#pragma once
// Raw print jobs through the Windows spooler: the job's bytes go to the printer untouched (data type
// "RAW"), so ESC/POS reaches a receipt printer as the app built it. Plain C++ so that it builds without Qt.
#include <string>
#include <vector>

namespace vantora::win32 {

// The names of the installed printers (local and connected).
std::vector<std::wstring> listPrinters();
// An open printer handle by its name (empty: the default printer); null when it cannot be opened.
void* openPrinter(const std::wstring& name);
// One raw job on an open printer; false when the spooler refuses any step or takes fewer bytes.
bool printRaw(void* printer, const std::vector<unsigned char>& bytes, const std::wstring& documentName);
void closePrinter(void* printer);

}  // namespace vantora::win32
