#pragma once
// The one theme of the application (light, also when the system is dark): colours, the UI font and the
// text styles. Views reach it as the QML singleton `ThemeConfig` (ThemeConfig.primary,
// ThemeConfig.titleLarge.pixelSize ...).
#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vantora {

class ThemeConfig : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor primary READ primary CONSTANT)
  Q_PROPERTY(QColor scaffoldBackground READ scaffoldBackground CONSTANT)
  Q_PROPERTY(QColor appBarBackground READ primary CONSTANT)
  Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
  Q_PROPERTY(QColor textColor READ textColor CONSTANT)
  Q_PROPERTY(QColor disabled READ disabled CONSTANT)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
  Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
  Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
  Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
  Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
  Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
  Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
  Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
  Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
  Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
  Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
  Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
  Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)

 public:
  static ThemeConfig& instance();
  static ThemeConfig* create(QQmlEngine*, QJSEngine*);

  static QColor primary() { return QColor(0x32, 0x4C, 0x7B); }
  static QColor scaffoldBackground() { return QColor(0xDE, 0xEA, 0xFF); }
  static QColor iconColor() { return Qt::black; }
  static QColor textColor() { return QColor(0x41, 0x40, 0x42); }
  static QColor disabled() { return QColor(0xBD, 0xBD, 0xBD); }
  // The family of the bundled K2D files ("K2D-Regular" and its weights).
  static QString fontFamily() { return QStringLiteral("K2D"); }

  // Sizes in logical pixels; medium (500) where the theme sets a weight.
  static QFont style(int pixelSize, bool medium = false);
  static QFont displayLarge() { return style(96); }
  static QFont displayMedium() { return style(60); }
  static QFont displaySmall() { return style(48); }
  static QFont headlineLarge() { return style(34); }
  static QFont headlineMedium() { return style(24); }
  static QFont headlineSmall() { return style(20, true); }
  static QFont titleLarge() { return style(16); }
  static QFont titleMedium() { return style(14, true); }
  static QFont bodyLarge() { return style(16); }
  static QFont bodyMedium() { return style(14); }
  static QFont bodySmall() { return style(12); }
  static QFont labelLarge() { return style(14, true); }
  static QFont labelSmall() { return style(14); }

 private:
  ThemeConfig() = default;
};

}  // namespace vantora
