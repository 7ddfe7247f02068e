#pragma once
// The title bar follows the system's light or dark setting. When the setting cannot be read, the title
// bar keeps the system's default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantora::host {

enum class TitleBarTheme { SystemDefault, Light, Dark };

// Windows: the DWORD "AppsUseLightTheme" (none when missing or of another type); 0 is dark.
TitleBarTheme titleBarThemeFromAppsUseLightTheme(std::optional<std::uint32_t> value);

// Linux: what the desktop says, in this order: $GTK_THEME ("Name:dark"), then the GTK settings.ini
// ("gtk-application-prefer-dark-theme", else a theme name ending in "-dark").
struct DesktopThemeSettings {
  std::string gtkThemeVariable;
  std::string gtkSettingsIni;  // the text of gtk-4.0 or gtk-3.0 settings.ini
};
TitleBarTheme titleBarThemeFromDesktop(const DesktopThemeSettings& settings);

// Reads the system's setting (registry; environment and settings files, no D-Bus).
TitleBarTheme systemTitleBarTheme();

// Sets the title bar of a native window (HWND; X11 window id) to the system's setting. False when
// nothing was changed.
bool applyWindowTheme(std::uintptr_t nativeWindow);

// The value of the X11 property _GTK_THEME_VARIANT for a theme; empty for the system default.
inline std::string_view gtkThemeVariant(TitleBarTheme theme) {
  return theme == TitleBarTheme::Dark ? "dark" : theme == TitleBarTheme::Light ? "light" : "";
}

}  // namespace vantora::host
