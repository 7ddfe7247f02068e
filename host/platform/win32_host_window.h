#pragma once
// Windows only. The main window hosting the UI engine: starts it on creation, embeds its view,
// registers the native plugins and shows itself maximised when the first frame has been drawn.
#ifdef _WIN32
#include "platform/engine_view.h"
#include "platform/win32_window.h"

#include <memory>

namespace vantora::host {

class HostWindow : public Win32Window {
 public:
  explicit HostWindow(EngineProject project);
  ~HostWindow() override;

 protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool OnCreated() override;
  void OnDestroyed() override;

 private:
  std::unique_ptr<EngineProject> project_;
  std::unique_ptr<EngineViewController> controller_;
};

// In the fixed order of the plugin table, right after the engine exists.
void RegisterNativePlugins(EngineViewController& engine);

}  // namespace vantora::host
#endif
