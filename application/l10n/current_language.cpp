#include "l10n/current_language.h"

#include "l10n/localizations.h"

namespace vantora {

namespace {
// Constant-initialised: the service's installer may run before or after this file's own start-up.
constinit LanguageSource installed{};
}  // namespace

void installLanguageSource(LanguageSource source) { installed = source; }

QString storedLanguageCode() { return installed.storedCode ? installed.storedCode() : QStringLiteral("th"); }

void changeStoredLanguage(const QString& code) {
  if (installed.change) installed.change(code);
}

const AppLocalizations& currentLocalizations() {
  const QString code = storedLanguageCode();
  return lookupAppLocalizations(AppLocalizationsDelegate::isSupported(code) ? code : QStringLiteral("en"));
}

}  // namespace vantora
