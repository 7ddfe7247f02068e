/*
 * Builds the launch arguments as UTF-8 from the process's wide command line, so the parameters
 * passed in go unused; a command line that cannot be split gives an empty list.
 */
#include "platform/launch_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace vantora::host {

std::string wideToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  const int length = size - 1;  // without the terminator
  if (size == 0 || length <= 0) return {};  // invalid UTF-16 or empty
  std::string utf8(static_cast<size_t>(length), '\0');
  // The explicit length leaves the terminator out, so exactly `length` bytes fit the buffer.
  const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(wcslen(text)),
                                            utf8.data(), length, nullptr, nullptr);
  if (converted == 0) return {};
  return utf8;
}

std::vector<std::string> collectLaunchArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return arguments;
  // Text that cannot be converted stays as an empty entry, so later arguments keep their
  // positions.
  for (int i = 1; i < count; ++i) arguments.push_back(wideToUtf8(argv[i]));  // index 0 is the program path
  LocalFree(argv);
  return arguments;
}

}  // namespace vantora::host
