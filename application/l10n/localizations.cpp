/*
 * Leads the views from the stored language code to a catalogue of texts. Each read resolves the
 * code afresh, so nothing is cached here that a switch would have to clear; bindings read again
 * when `localeChanged` is emitted.
 */
#include "l10n/localizations.h"

#include "l10n/current_language.h"

#include <QQmlEngine>

namespace vantora {

const QStringList& AppLocalizationsDelegate::supportedLanguageCodes() {
  static const QStringList codes = {QStringLiteral("th"), QStringLiteral("en"), QStringLiteral("my")};
  return codes;
}

bool AppLocalizationsDelegate::isSupported(const QString& languageCode) {
  return supportedLanguageCodes().contains(languageCode);
}

// Only the language part counts: en_US and en_GB both become "en" and are supported.
bool AppLocalizationsDelegate::isSupported(const QLocale& locale) {
  return isSupported(QLocale::languageToCode(locale.language()));
}

const AppLocalizations& AppLocalizationsDelegate::load(const QLocale& locale) {
  return lookupAppLocalizations(locale);
}

QString AppLocalizationsDelegate::resolve(const QString& languageCode) {
  // For example, "my" stays "my", while "de" or an empty code becomes "th".
  return isSupported(languageCode) ? languageCode : QStringLiteral("th");
}

Localizations& Localizations::instance() {
  static Localizations* localizations = new Localizations;  // lives for the process; QML does not own it
  return *localizations;
}

Localizations* Localizations::create(QQmlEngine*, QJSEngine*) {
  // Without this the engine would own the singleton and delete it at its own end, although
  // `instance()` still hands it out.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

QString Localizations::languageCode() const {
  return AppLocalizationsDelegate::resolve(storedLanguageCode());
}

AppLocalizations* Localizations::local() const {
  // The catalogues are stateless and never change; QML only reads their constant properties.
  auto& catalogue = const_cast<AppLocalizations&>(lookupAppLocalizations(languageCode()));
  QQmlEngine::setObjectOwnership(&catalogue, QQmlEngine::CppOwnership);
  return &catalogue;
}

void Localizations::changeLocale(const QString& languageCode) {
  changeStoredLanguage(languageCode);  // the write finishes on its own
}

}  // namespace vantora
