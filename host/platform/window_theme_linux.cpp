/*
 * Works out whether the desktop prefers a light or dark title bar and passes that on to an X11
 * window. The GTK_THEME variable and the user's GTK settings file are gathered here, and
 * titleBarThemeFromDesktop judges them. applyWindowTheme turns the verdict into a variant text and
 * stores it as a window property. In a build without VANTORA_HOST_XCB it reports false and touches
 * no window.
 */
#include "platform/window_theme.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#ifdef VANTORA_HOST_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#endif

namespace vantora::host {

TitleBarTheme systemTitleBarTheme() {
  DesktopThemeSettings settings;
  settings.gtkThemeVariable = qEnvironmentVariable("GTK_THEME").toStdString();
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The first file that opens wins, even if it says nothing about the theme: with both present,
  // the GTK 3 file is never read.
  for (const char* file : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"}) {
    QFile ini(config + QLatin1String(file));
    if (ini.open(QIODevice::ReadOnly)) {
      settings.gtkSettingsIni = ini.read(64 * 1024).toStdString();
      break;
    }
  }
  return titleBarThemeFromDesktop(settings);
}

#ifdef VANTORA_HOST_XCB
namespace {
// Waits for the server's reply. The 0 asks it to create a missing atom, so XCB_ATOM_NONE here
// means the request failed. The reply is malloc'ed by xcb and must be freed here.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t result = reply->atom;
  std::free(reply);
  return result;
}
}  // namespace
#endif

bool applyWindowTheme(std::uintptr_t nativeWindow) {
  const std::string_view variant = gtkThemeVariant(systemTitleBarTheme());
  if (variant.empty() || nativeWindow == 0) return false;
#ifdef VANTORA_HOST_XCB
  // Window managers that draw client-side-looking frames (Mutter, KWin) read this GTK property.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  // Qt owns this connection; it is borrowed here and must not be closed.
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t property = atom(connection, "_GTK_THEME_VARIANT");
  const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
  if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return false;
  // Format 8 makes the length a count of bytes, so the text needs no terminating NUL.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(nativeWindow), property, utf8, 8,
                      static_cast<uint32_t>(variant.size()), variant.data());
  // xcb only queues the request; without the flush it could sit in the buffer until something else
  // is sent.
  xcb_flush(connection);
  return true;
#else
  return false;
#endif
}

}  // namespace vantora::host
