#pragma once
// Windows only. A plain top-level window: registers the program's window class once, is created in
// logical units scaled by the monitor's DPI, keeps a minimum size, follows DPI changes and the system's
// light/dark title bar, keeps one child window filling its client area, and hands messages to hooks.
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "platform/window_geometry.h"

namespace vantora::host {


class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // The window exists (hidden) and the creation hook succeeded.
  bool CreateScaled(const std::wstring& title, LogicalPoint origin, LogicalSize size);
  void Destroy();
  void SetChildContent(HWND child);
  bool ShowMaximized();
  void SetQuitOnClose(bool quitOnClose) { quitOnClose_ = quitOnClose; }
  RECT GetClientArea() const;
  HWND GetHandle() const { return window_; }

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool OnCreated() { return true; }
  virtual void OnDestroyed() {}

 private:
  bool quitOnClose_ = false;
  HWND window_ = nullptr;
  HWND child_ = nullptr;
};

// Sets the title bar of `window` light or dark from "AppsUseLightTheme"; unchanged when unreadable.
void ApplyWindowTheme(HWND window);

// The effective DPI of a monitor (96 when unknown).
unsigned MonitorDpi(HMONITOR monitor);

}  // namespace vantora::host
#endif
