/*
 * Decides the title bar theme from values already read, without touching the system itself. On the
 * desktop path the theme variable comes first, then the prefer-dark key, then the theme name, and
 * the first usable answer wins. Text is trimmed and lowercased before it is compared.
 */
#include "platform/window_theme.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vantora::host {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Strips quotes as well as blanks, so "Adwaita-dark" in quotes still ends in -dark.
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\"'");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\"'");
  return std::string(text.substr(first, last - first + 1));
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Value of `key` in the [Settings] group of a GTK settings.ini; none when absent.
std::optional<std::string> iniValue(const std::string& ini, std::string_view key) {
  std::istringstream lines(ini);
  std::string line;
  bool inSettings = false;
  // A repeated key overwrites the earlier value, so the last one counts. Only the file's side is
  // lowercased; callers must pass `key` in lower case.
  std::optional<std::string> found;
  while (std::getline(lines, line)) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    if (t[0] == '[') {
      inSettings = lower(t) == "[settings]";
      continue;
    }
    const auto eq = t.find('=');
    if (!inSettings || eq == std::string::npos) continue;
    if (lower(trim(t.substr(0, eq))) == key) found = trim(t.substr(eq + 1));
  }
  return found;
}

}  // namespace

TitleBarTheme titleBarThemeFromAppsUseLightTheme(std::optional<std::uint32_t> value) {
  if (!value) return TitleBarTheme::SystemDefault;
  return *value == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

TitleBarTheme titleBarThemeFromDesktop(const DesktopThemeSettings& settings) {
  const std::string variable = lower(trim(settings.gtkThemeVariable));
  if (!variable.empty()) {
    if (endsWith(variable, ":dark") || endsWith(variable, "-dark")) return TitleBarTheme::Dark;
    // Any other non-empty variable means light and ends the search: "Adwaita" gives Light even
    // when the settings file prefers dark.
    return TitleBarTheme::Light;
  }
  if (const auto prefer = iniValue(settings.gtkSettingsIni, "gtk-application-prefer-dark-theme")) {
    const std::string v = lower(*prefer);
    if (v == "true" || v == "1" || v == "yes") return TitleBarTheme::Dark;
    // An explicit false also beats a theme name ending in "-dark"; an unrecognised word falls
    // through to that name.
    if (v == "false" || v == "0" || v == "no") return TitleBarTheme::Light;
  }
  if (const auto name = iniValue(settings.gtkSettingsIni, "gtk-theme-name"); name && !name->empty())
    return endsWith(lower(*name), "-dark") ? TitleBarTheme::Dark : TitleBarTheme::Light;
  return TitleBarTheme::SystemDefault;
}

}  // namespace vantora::host
