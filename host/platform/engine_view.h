#pragma once
// Windows only. What the host needs of the UI engine's embedding interface; the toolkit provides the
// implementation (createEngineViewController).
#ifdef _WIN32
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantora::host {

// The engine project: the data folder beside the program, copied into the main window.
struct EngineProject {
  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring appLibraryPath;
  std::string entryPoint;  // empty: the default entry
  std::vector<std::string> entryArguments;

  static EngineProject FromFolder(const std::wstring& projectFolder);
};

class EngineViewController {
 public:
  virtual ~EngineViewController() = default;
  virtual bool HasEngine() const = 0;
  virtual bool HasView() const = 0;
  virtual HWND ViewWindow() const = 0;
  // The engine sees every top-level message first; a value means it handled the message.
  virtual std::optional<LRESULT> HandleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  virtual void* PluginRegistrar(const char* pluginName) = 0;
  virtual void ReloadSystemFonts() = 0;
  virtual void SetNextFrameCallback(std::function<void()> callback) = 0;
  virtual void ForceRedraw() = 0;
  // Points the engine's output at a newly opened console.
  virtual void ReattachOutputStreams() {}
};

// Creates and starts the engine with the project for a view of `width` x `height` physical pixels.
std::unique_ptr<EngineViewController> createEngineViewController(int width, int height, const EngineProject& project);

// A plugin's registration entry (each plugin library exports its own); null registrar is ignored.
void registerPluginWithRegistrar(const char* registrationName, void* registrar);

}  // namespace vantora::host
#endif
