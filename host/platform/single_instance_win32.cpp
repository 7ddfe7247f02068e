#include "platform/single_instance.h"

#include "platform/host_constants.h"

#include <windows.h>

#include <string>

namespace vantora::host {

namespace {
std::wstring toWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}
}  // namespace

std::string SingleInstance::sanitisedName(std::string_view mutexName) { return std::string(mutexName); }
std::string SingleInstance::userRuntimeFolder() { return {}; }

SingleInstance::SingleInstance(std::string_view mutexName, std::string) {
  // The handle lives as long as the process; the session namespace ("Local\") gives one copy per session.
  mutex_ = CreateMutexW(nullptr, FALSE, toWide(mutexName).c_str());
  if (mutex_ == nullptr) {
    // Without the mutex a second copy could write the same stores.
    role_ = Role::Unavailable;
    error_ = "cannot create the single-instance mutex (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  role_ = GetLastError() == ERROR_ALREADY_EXISTS ? Role::Secondary : Role::Primary;
}

SingleInstance::~SingleInstance() = default;  // the mutex is never closed: it ends with the process

void SingleInstance::release() {
  if (mutex_ != nullptr) {
    CloseHandle(static_cast<HANDLE>(mutex_));
    mutex_ = nullptr;
  }
}

bool SingleInstance::bringPrimaryForward(int) {
  if (role_ != Role::Secondary) return false;
  HWND window = FindWindowW(kWindowClassNameW, kWindowTitleW);
  if (window == nullptr) return false;  // the first copy has no window yet
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}

int SingleInstance::takeRaiseRequests() { return 0; }  // the second start raises the window itself

}  // namespace vantora::host
