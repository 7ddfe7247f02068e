/*
 * Ties the engine's life to the native window. Creation makes the controller at the client area's
 * size, registers the plugins, embeds the view and leaves the window hidden until a frame is
 * drawn. From then on the engine sees each message before the base window does, and destruction
 * releases it before the base cleanup.
 */
#include "platform/win32_host_window.h"

#include "platform/host_constants.h"
#include "platform/native_plugin_table.h"

namespace vantora::host {

EngineProject EngineProject::FromFolder(const std::wstring& projectFolder) {
  EngineProject project;
  project.assetsPath = projectFolder + L"\\" + L"assets";
  project.icuDataPath = projectFolder + L"\\" + L"icudtl.dat";
  project.appLibraryPath = projectFolder + L"\\" + L"app.so";
  return project;
}

void RegisterNativePlugins(EngineViewController& engine) {
  for (const NativePlugin& plugin : kNativePlugins)
    registerPluginWithRegistrar(plugin.registrationName, engine.PluginRegistrar(plugin.registrationName));
}

HostWindow::HostWindow(EngineProject project) : project_(std::make_unique<EngineProject>(std::move(project))) {}

// The base destructor can no longer reach this class's OnDestroyed, so the engine is released
// here, ahead of the project it was created from.
HostWindow::~HostWindow() {
  controller_.reset();
  project_.reset();
}

bool HostWindow::OnCreated() {
  if (!Win32Window::OnCreated()) return false;
  const RECT area = GetClientArea();
  controller_ = createEngineViewController(area.right - area.left, area.bottom - area.top, *project_);
  if (!controller_ || !controller_->HasEngine() || !controller_->HasView()) return false;
  RegisterNativePlugins(*controller_);
  SetChildContent(controller_->ViewWindow());
  // Shown, maximised, only once the application's first frame has been drawn.
  controller_->SetNextFrameCallback([this] { ShowMaximized(); });
  // Asked for only after the callback is set, so the resulting frame can show the window.
  controller_->ForceRedraw();
  return true;
}

void HostWindow::OnDestroyed() {
  // The hook can run more than once for one window, hence the test.
  if (controller_) controller_.reset();  // stops the engine
  Win32Window::OnDestroyed();
}

LRESULT HostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (controller_) {
    if (const std::optional<LRESULT> result = controller_->HandleTopLevelMessage(window, message, wparam, lparam))
      return *result;
  }
  if (message == WM_FONTCHANGE && controller_) controller_->ReloadSystemFonts();
  return Win32Window::HandleMessage(window, message, wparam, lparam);
}

}  // namespace vantora::host
