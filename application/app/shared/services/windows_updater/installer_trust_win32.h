#pragma once
// Authenticode check of a downloaded installer (WinVerifyTrust): the file must carry a valid signature
// that chains to a trusted root. Plain C++ so that it builds without Qt.
#include <string>

namespace vantora::win32 {

// True when the file's embedded signature is valid and trusted; else false with the reason in `error`.
bool verifyInstallerSignature(const std::wstring& path, std::wstring* error);

}  // namespace vantora::win32
