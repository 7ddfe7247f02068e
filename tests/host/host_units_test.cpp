/*
 * Checks parts of the host program by calling them directly, without starting the program: scaling
 * of the window geometry, decoding of launch arguments, the choice of title bar theme and the
 * registration of native plugins. The first three compare tables of inputs with expected results.
 * The plugin test instead goes through the process-wide PluginRegistry, filling it by way of the
 * application's registrar and then comparing it with the rows of kNativePlugins.
 */
#include "app/core/plugin_registry.h"
#include "main.h"
#include "native_plugins.h"
#include "platform/launch_arguments.h"
#include "platform/native_plugin_table.h"
#include "platform/window_geometry.h"
#include "platform/window_theme.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vantora::host {
namespace {

TEST(WindowGeometry, ScalesOriginSizeAndMinimumCuttingTowardZero) {
  struct Case {
    double scale;
    PhysicalGeometry expected;
  } cases[] = {
      {1.0, {10, 10, 1280, 720, 1024, 600}},
      {1.25, {12, 12, 1600, 900, 1280, 750}},
      {1.5, {15, 15, 1920, 1080, 1536, 900}},
      {1.75, {17, 17, 2240, 1260, 1792, 1050}},
      {2.0, {20, 20, 2560, 1440, 2048, 1200}},
      {1.1, {11, 11, 1408, 792, 1126, 660}},
      {scaleForDpi(144), {15, 15, 1920, 1080, 1536, 900}},
      {scaleForDpi(96), {10, 10, 1280, 720, 1024, 600}},
  };
  for (const auto& c : cases) {
    const PhysicalGeometry g = scaledWindowGeometry(c.scale);
    EXPECT_EQ(g, c.expected) << "scale " << c.scale << ": " << g.x << "," << g.y << " " << g.width << "x" << g.height
                             << " min " << g.minimumWidth << "x" << g.minimumHeight;
  }
}

TEST(LaunchArguments, SkipTheProgramPathAndEmptyInvalidText) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    // An argument with any invalid UTF-8 becomes an empty string as a whole but keeps its place,
    // so "ok", "bad\xFF", "next" gives "ok", "", "next" and later positions do not shift. The
    // invalid rows cover a slash spelled in two bytes, the surrogate U+D800, a value of 0x110000,
    // a three-byte sequence that stops after two, and a continuation byte with no lead.
    std::vector<std::string> expected;
  } cases[] = {
      {"none", {"/opt/vantora_store"}, {}},
      {"plain", {"prog", "a", "b c"}, {"a", "b c"}},
      {"thai and emoji", {"prog", "\xE0\xB8\x81", "\xF0\x9F\x98\x80"}, {"\xE0\xB8\x81", "\xF0\x9F\x98\x80"}},
      {"invalid byte", {"prog", "ok", "bad\xFF", "next"}, {"ok", "", "next"}},
      {"overlong slash", {"prog", "\xC0\xAF"}, {""}},
      {"surrogate", {"prog", "\xED\xA0\x80"}, {""}},
      {"above U+10FFFF", {"prog", "\xF4\x90\x80\x80"}, {""}},
      {"cut sequence", {"prog", "\xE0\xB8"}, {""}},
      {"lone continuation", {"prog", "\x80"}, {""}},
      {"empty", {"prog", ""}, {""}},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    // The pointers refer to the strings in `c.argv`, which outlive the call; the cast only fits
    // them to the char** shape of main's argv.
    for (const auto& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
    // Ends the array as main's argv ends; the count passed below leaves it out.
    argv.push_back(nullptr);
    EXPECT_EQ(collectLaunchArguments(static_cast<int>(c.argv.size()), argv.data()), c.expected) << c.name;
  }
  // With a count of zero there is no program path to skip, and the null array must not be read.
  EXPECT_TRUE(collectLaunchArguments(0, nullptr).empty());
}

TEST(TitleBarTheme, FollowsTheSystemSetting) {
  // Zero means dark and any other number light; only an absent value leaves the choice to the
  // system.
  EXPECT_EQ(titleBarThemeFromAppsUseLightTheme(0u), TitleBarTheme::Dark);
  EXPECT_EQ(titleBarThemeFromAppsUseLightTheme(1u), TitleBarTheme::Light);
  EXPECT_EQ(titleBarThemeFromAppsUseLightTheme(2u), TitleBarTheme::Light);
  EXPECT_EQ(titleBarThemeFromAppsUseLightTheme(std::nullopt), TitleBarTheme::SystemDefault);

  struct Case {
    const char* name;
    // First the theme name from the environment, then the text of a GTK settings file. The rows
    // fix the precedence: a name from the environment beats the file, so plain "Adwaita" is Light
    // even when the file prefers dark, and within the file the prefer-dark key beats the theme
    // name, so 0 with "Adwaita-dark" is Light. Keys outside [Settings] and commented lines count
    // for nothing.
    DesktopThemeSettings settings;
    TitleBarTheme expected;
  } cases[] = {
      {"nothing", {"", ""}, TitleBarTheme::SystemDefault},
      {"env dark", {"Adwaita:dark", "[Settings]\ngtk-application-prefer-dark-theme=false\n"}, TitleBarTheme::Dark},
      {"env light", {"Adwaita", "[Settings]\ngtk-application-prefer-dark-theme=1\n"}, TitleBarTheme::Light},
      {"prefer dark", {"", "[Settings]\ngtk-application-prefer-dark-theme = true\n"}, TitleBarTheme::Dark},
      {"prefer dark 1", {"", "[Settings]\ngtk-application-prefer-dark-theme=1\n"}, TitleBarTheme::Dark},
      {"prefer light", {"", "[Settings]\ngtk-application-prefer-dark-theme=0\ngtk-theme-name=Adwaita-dark\n"},
       TitleBarTheme::Light},
      {"theme name dark", {"", "[Settings]\ngtk-theme-name=Arc-Dark\n"}, TitleBarTheme::Dark},
      {"theme name light", {"", "[Settings]\ngtk-theme-name=Adwaita\n"}, TitleBarTheme::Light},
      {"other group", {"", "[Other]\ngtk-application-prefer-dark-theme=true\n"}, TitleBarTheme::SystemDefault},
      {"comment", {"", "[Settings]\n# gtk-application-prefer-dark-theme=true\n"}, TitleBarTheme::SystemDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(titleBarThemeFromDesktop(c.settings), c.expected) << c.name;
  EXPECT_EQ(gtkThemeVariant(TitleBarTheme::Dark), "dark");
  EXPECT_EQ(gtkThemeVariant(TitleBarTheme::Light), "light");
  EXPECT_EQ(gtkThemeVariant(TitleBarTheme::SystemDefault), "");
}

TEST(NativePlugins, RegisterTheirBackendsWithTheAppInTableOrder) {
  const QStringList registered = registerNativePlugins(&vantora_plugin_registrar);

  const auto registrations = PluginRegistry::instance().registrations();
  // Counts what the whole process has registered, so a further plugin registered by another test
  // in this program would break it.
  ASSERT_EQ(registrations.size(), 15);
  QStringList expected;
  int previousOrder = 0;
  for (const NativePlugin& row : kNativePlugins) {
    // Orders must run 1, 2, 3 without a gap or repeat, so the last order, checked below to be 16,
    // is also the number of rows.
    EXPECT_EQ(row.order, previousOrder + 1);
    previousOrder = row.order;
    // A row without a backend keeps its order number but is not expected in the registry, which is
    // why 16 rows go with 15 registrations.
    if (row.backend) expected << QString::fromUtf8(row.registrationName);
  }
  EXPECT_EQ(previousOrder, 16);
  EXPECT_EQ(registered, expected);
  for (int i = 0; i < registrations.size(); ++i) EXPECT_EQ(registrations[i].plugin, expected[i]);
  EXPECT_EQ(registrations.first().plugin, "audio_player");
  EXPECT_EQ(registrations.last().plugin, "url_launcher");
  EXPECT_FALSE(PluginRegistry::instance().isRegistered("cloud_sdk_core"));  // never initialised by the app
  EXPECT_EQ(PluginRegistry::instance().backendOf("audio_player"), "Qt Multimedia");
  EXPECT_EQ(PluginRegistry::instance().backendOf("ble"), "Qt Bluetooth");
  // An unknown name and a null name both get a null answer.
  EXPECT_EQ(vantora_plugin_registrar("no_such_plugin"), nullptr);
  EXPECT_EQ(vantora_plugin_registrar(nullptr), nullptr);
}

}  // namespace
}  // namespace vantora::host
