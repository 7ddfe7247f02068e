/*
 * Wraps one top-level window and routes its messages to a C++ object. CreateScaled passes the
 * object through CreateWindowExW; WindowProcedure stores it in the window's user data at
 * WM_NCCREATE and sends later messages to the virtual HandleMessage. Destroy is shared by
 * re-creation, WM_DESTROY and the destructor, so it has to cope with being entered again. The
 * window class and the count of live objects are shared by the whole program, without locking.
 */
#include "platform/win32_window.h"

#include "platform/host_constants.h"
#include "platform/window_geometry.h"
#include "platform/window_theme.h"

#include <shellscalingapi.h>

namespace vantora::host {

namespace {

constexpr int kAppIconResource = 101;

// Program-wide state of the window class.
int liveWindowCount = 0;
bool classRegistered = false;

void RegisterWindowClassOnce() {
  if (classRegistered) return;
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = Win32Window::WindowProcedure;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kAppIconResource));
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // With no brush Windows does not erase the background; the child covering the client area does
  // the painting.
  windowClass.hbrBackground = nullptr;
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kWindowClassNameW;
  RegisterClassW(&windowClass);
  classRegistered = true;
}

void UnregisterWindowClass() {
  UnregisterClassW(kWindowClassNameW, nullptr);
  classRegistered = false;
}

// Older systems lack it: the non-client area is then not DPI-scaled.
void EnableNonClientDpiScalingWhereAvailable(HWND window) {
  HMODULE user32 = LoadLibraryA("User32.dll");
  if (!user32) return;
  using Enable = BOOL(WINAPI*)(HWND);
  // Looked up at run time, because a direct import would stop the program from loading where the
  // export is missing.
  auto enable = reinterpret_cast<Enable>(reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable) enable(window);
  FreeLibrary(user32);
}

}  // namespace

unsigned MonitorDpi(HMONITOR monitor) {
  UINT dpiX = 96;
  UINT dpiY = 96;
  // A failed query gives 96, which is scale 1.0.
  if (monitor == nullptr || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) return 96;
  return dpiX;
}

void ApplyWindowTheme(HWND window) { applyWindowTheme(reinterpret_cast<std::uintptr_t>(window)); }

Win32Window::Win32Window() { ++liveWindowCount; }

// Destroy tests the count, so this object is taken off first. Virtual calls made from here reach
// only the base hooks.
Win32Window::~Win32Window() {
  --liveWindowCount;
  Destroy();
}

// Any window this object already has is destroyed first. When OnCreated fails the result is false,
// but the new window stays until Destroy or the destructor runs.
bool Win32Window::CreateScaled(const std::wstring& title, LogicalPoint origin, LogicalSize size) {
  Destroy();
  RegisterWindowClassOnce();

  const POINT target{origin.x, origin.y};
  HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
  const double scale = scaleForDpi(MonitorDpi(monitor));
  // Origin and size are both scaled: at 144 DPI the scale is 1.5, so origin 10,10 becomes 15,15
  // and 1280x720 becomes 1920x1080.
  HWND window = CreateWindowExW(0, kWindowClassNameW, title.c_str(), WS_OVERLAPPEDWINDOW,  // not WS_VISIBLE
                                scaleToPhysical(origin.x, scale), scaleToPhysical(origin.y, scale),
                                scaleToPhysical(size.width, scale), scaleToPhysical(size.height, scale), nullptr,
                                nullptr, GetModuleHandleW(nullptr), this);
  if (!window) return false;
  ApplyWindowTheme(window);
  return OnCreated();
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    EnableNonClientDpiScalingWhereAvailable(window);
    // Set here because further messages arrive before CreateWindowExW returns, and their handlers
    // already use window_.
    if (self) self->window_ = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    return self->HandleMessage(window, message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);  // before WM_NCCREATE
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      // Cleared first, so the nested Destroy does not call DestroyWindow on a window that is
      // already going away.
      window_ = nullptr;
      Destroy();
      if (quitOnClose_) PostQuitMessage(0);
      return 0;
    case WM_SIZE: {
      const RECT area = GetClientArea();
      if (child_) MoveWindow(child_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
      return 0;
    }
    case WM_ACTIVATE:
      if (child_) SetFocus(child_);
      return 0;
    case WM_GETMINMAXINFO: {
      const double scale = scaleForDpi(MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)));
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      // The limit follows the monitor the window is on now: at 120 DPI, 1024x600 becomes 1280x750.
      info->ptMinTrackSize.x = scaleToPhysical(kWindowMinimumSize.width, scale);
      info->ptMinTrackSize.y = scaleToPhysical(kWindowMinimumSize.height, scale);
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      // Windows suggests a rectangle for the new DPI; taking it changes the size, and the WM_SIZE
      // that follows refits the child.
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      // This message serves as the cue to read the light or dark setting again.
      ApplyWindowTheme(window);
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

// OnDestroyed runs on every call, even without a window. For a live window DestroyWindow sends
// WM_DESTROY before it returns, which enters Destroy again, so overrides must tolerate repeated
// calls.
void Win32Window::Destroy() {
  OnDestroyed();
  if (window_) {
    DestroyWindow(window_);
    window_ = nullptr;
  }
  if (liveWindowCount == 0 && classRegistered) UnregisterWindowClass();
}

// Needs an existing window. The child is sized at once, since no WM_SIZE need follow.
void Win32Window::SetChildContent(HWND child) {
  child_ = child;
  SetParent(child, window_);
  const RECT area = GetClientArea();
  MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  SetFocus(child_);
}

// ShowWindow reports whether the window was visible before, so the first show of a hidden window
// returns false.
bool Win32Window::ShowMaximized() { return ShowWindow(window_, SW_SHOWMAXIMIZED) != 0; }

RECT Win32Window::GetClientArea() const {
  RECT area{};
  GetClientRect(window_, &area);
  return area;
}

}  // namespace vantora::host
