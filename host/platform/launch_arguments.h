#pragma once
// The launch arguments handed to the application: every argument after the program path, as UTF-8.
// An argument that is not valid text becomes the empty string; the others are unaffected.
#include <string>
#include <string_view>
#include <vector>

namespace vantora::host {

// Linux: argv as given (bytes). Windows: argc/argv are ignored and GetCommandLineW is split.
std::vector<std::string> collectLaunchArguments(int argc, char** argv);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);
inline std::string utf8OrEmpty(std::string_view bytes) { return isValidUtf8(bytes) ? std::string(bytes) : std::string(); }

#ifdef _WIN32
// UTF-16 to UTF-8; none, an empty string and invalid UTF-16 (an unpaired surrogate) give "".
std::string wideToUtf8(const wchar_t* text);
#endif

}  // namespace vantora::host
