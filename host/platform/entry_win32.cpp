// The Windows entry routine: one copy per session, a console when there is one to use, COM for the main
// thread, then the hidden main window and the message loop.
#include "platform/apartment.h"
#include "platform/console.h"
#include "platform/host_constants.h"
#include "platform/launch_arguments.h"
#include "platform/single_instance.h"
#include "platform/win32_host_window.h"
#include "platform/window_geometry.h"

#include <windows.h>

#include <memory>
#include <string>

namespace {

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  using namespace vantora::host;

  SingleInstance instance(kSingleInstanceMutexName);
  if (instance.role() == SingleInstance::Role::Secondary) {
    instance.bringPrimaryForward();  // no console, no COM, no engine, no window
    return kExitSuccess;
  }
  if (instance.role() == SingleInstance::Role::Unavailable) {
    const std::string text = "vantora_store cannot start: " + instance.error();
    MessageBoxA(nullptr, text.c_str(), "vantora_store", MB_OK | MB_ICONERROR);
    return kExitFailure;
  }

  attachConsole();
  initializeMainThreadApartment();

  EngineProject project = EngineProject::FromFolder(ProgramFolder() + L"\\" + L"data");
  project.entryArguments = collectLaunchArguments(0, nullptr);

  auto window = std::make_unique<HostWindow>(project);
  if (!window->CreateScaled(kWindowTitleW, kWindowOrigin, kWindowSize)) {
    window.reset();
    return kExitFailure;
  }
  window->SetQuitOnClose(true);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  uninitializeMainThreadApartment();
  window.reset();
  return kExitSuccess;
}
