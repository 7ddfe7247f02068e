/*
 * Supplies the shared theme object to QML and builds its fonts.
 */
#include "app/config/theme_config.h"

#include <QQmlEngine>

namespace vantora {

ThemeConfig& ThemeConfig::instance() {
  static ThemeConfig theme;
  return theme;
}

ThemeConfig* ThemeConfig::create(QQmlEngine*, QJSEngine*) {
  // The object is a function-local static, so the engine must never delete it.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

QFont ThemeConfig::style(int pixelSize, bool medium) {
  QFont font(fontFamily());
  font.setPixelSize(pixelSize);
  if (medium) font.setWeight(QFont::Medium);
  return font;
}

}  // namespace vantora
