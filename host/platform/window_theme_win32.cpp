/*
 * Reads the user's light or dark app preference from the registry and sets a window's title bar to
 * match through DWM. The preference is read afresh on each applyWindowTheme call, so calling it
 * again picks up a changed setting.
 */
#include "platform/window_theme.h"

#include <windows.h>
#include <dwmapi.h>

namespace vantora::host {

namespace {
constexpr DWORD kUseImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
}

TitleBarTheme systemTitleBarTheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  // RRF_RT_REG_DWORD makes a value of another type fail like a missing one, so both arrive as
  // nullopt.
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return titleBarThemeFromAppsUseLightTheme(std::nullopt);
  return titleBarThemeFromAppsUseLightTheme(value);
}

bool applyWindowTheme(std::uintptr_t nativeWindow) {
  const TitleBarTheme theme = systemTitleBarTheme();
  if (theme == TitleBarTheme::SystemDefault) return false;  // no value, or another type: change nothing
  // Light is written as an explicit FALSE, which turns a window that was dark back.
  const BOOL dark = theme == TitleBarTheme::Dark ? TRUE : FALSE;
  return SUCCEEDED(DwmSetWindowAttribute(reinterpret_cast<HWND>(nativeWindow), kUseImmersiveDarkMode, &dark, sizeof dark));
}

}  // namespace vantora::host
