/*
 * Forwards language reads and switches to LocalizationService and relays the locale signal as
 * languageChanged, so it holds no language of its own.
 */
#include "service/stored_localization_service.h"

#include "l10n/localizations.h"
#include "service/localization_service.h"

namespace vantora {

StoredLocalizationService::StoredLocalizationService(QObject* parent) : ILocalizationService(parent) {
  // Every switch goes through Localizations' one signal, whoever asked for it.
  connect(&Localizations::instance(), &Localizations::localeChanged, this,
          &ILocalizationService::languageChanged);
}

QString StoredLocalizationService::currentLanguageCode() const { return LocalizationService::currentLanguageCode(); }

// The text is copied into the forwarded coroutine's by-value parameter, so the task does not need
// the caller's string to live on.
QCoro::Task<> StoredLocalizationService::changeLocale(const QString& languageCode) {
  return LocalizationService::changeLocale(languageCode);
}

}  // namespace vantora
