/*
 * Sends bytes to Windows printers through the spooler as RAW documents, which no driver renders.
 * The handle from openPrinter serves any number of printRaw calls and belongs to the caller until
 * closePrinter.
 */
#include "raw_printer_win32.h"

#include <windows.h>
#include <winspool.h>

namespace vantora::win32 {

std::vector<std::wstring> listPrinters() {
  std::vector<std::wstring> names;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  DWORD count = 0;
  // The first call has no buffer and only reports the bytes needed; 0 means no printers. If the
  // list grows before the second call, that call fails and the result is empty.
  EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed == 0) return names;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (info[i].pPrinterName) names.emplace_back(info[i].pPrinterName);
  }
  return names;
}

void* openPrinter(const std::wstring& name) {
  std::wstring chosen = name;
  if (chosen.empty()) {
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return nullptr;
    std::wstring buffer(size, L'\0');
    if (!GetDefaultPrinterW(buffer.data(), &size)) return nullptr;
    // The size counts the terminating zero: "Till" gives 5, cut to 4 here. With the zero kept, the
    // name would equal no listed one.
    buffer.resize(size > 0 ? size - 1 : 0);
    chosen = buffer;
  }
  // Only a printer the spooler lists is opened.
  bool listed = false;
  for (const auto& n : listPrinters()) listed = listed || n == chosen;
  if (!listed) return nullptr;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(chosen.data(), &printer, nullptr)) return nullptr;
  return printer;
}

bool printRaw(void* printer, const std::vector<unsigned char>& bytes, const std::wstring& documentName) {
  if (!printer) return false;
  HANDLE handle = static_cast<HANDLE>(printer);
  std::wstring doc = documentName;
  std::wstring type = L"RAW";
  DOC_INFO_1W info{};
  info.pDocName = doc.data();
  info.pOutputFile = nullptr;
  info.pDatatype = type.data();
  // Without a started document there is nothing to end. After this line EndDocPrinter runs on
  // every path, even when the page fails to start.
  if (StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0) return false;
  bool ok = StartPagePrinter(handle) != 0;
  DWORD written = 0;
  if (ok) {
    // A short write counts as failure although the call itself succeeded.
    ok = WritePrinter(handle, const_cast<unsigned char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) != 0 &&
         written == bytes.size();
    EndPagePrinter(handle);
  }
  EndDocPrinter(handle);
  return ok;
}

void closePrinter(void* printer) {
  if (printer) ClosePrinter(static_cast<HANDLE>(printer));
}

}  // namespace vantora::win32
