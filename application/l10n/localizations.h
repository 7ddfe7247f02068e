#pragma once
// How views reach the catalogue. QML binds to Localizations.local.txtXxx; a language switch emits one
// localeChanged, so every visible text re-evaluates at once.
#include "l10n/app_localizations.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vantora {

// The loader of the catalogue for a locale; stateless.
class AppLocalizationsDelegate {
 public:
  // th, en, my: the supported languages, in this order; Thai is the fallback.
  static const QStringList& supportedLanguageCodes();
  static bool isSupported(const QString& languageCode);
  static bool isSupported(const QLocale& locale);
  static const AppLocalizations& load(const QLocale& locale);  // a supported locale only
  static bool shouldReload() { return false; }
  // The language the views show for a stored code: the code itself when supported, else Thai.
  static QString resolve(const QString& languageCode);
};

class Localizations : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(vantora::AppLocalizations* local READ local NOTIFY localeChanged)
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY localeChanged)
  Q_PROPERTY(QStringList supportedLanguageCodes READ supportedLanguageCodes CONSTANT)

 public:
  static Localizations& instance();
  static Localizations* create(QQmlEngine*, QJSEngine*);

  // The catalogue of the views' language (the stored one, Thai when it is not supported).
  AppLocalizations* local() const;
  QString languageCode() const;
  QStringList supportedLanguageCodes() const { return AppLocalizationsDelegate::supportedLanguageCodes(); }

  // The language choice of the sign-in and settings screens.
  Q_INVOKABLE void changeLocale(const QString& languageCode);

  // Called by LocalizationService after the stored language changed.
  void notifyLocaleChanged() { emit localeChanged(); }

 signals:
  void localeChanged();

 private:
  Localizations() = default;
};

}  // namespace vantora
