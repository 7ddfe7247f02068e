#include "service/localization_service.h"

#include "app/shared/repositories/key_value_container.h"
#include "l10n/current_language.h"
#include "l10n/localizations.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vantora {

namespace {
// The catalogue layer reads and switches the stored language through this, from the library's load on.
[[maybe_unused]] const bool languageSourceInstalled = [] {
  installLanguageSource({&LocalizationService::currentLanguageCode, [](const QString& code) {
                           [[maybe_unused]] auto writing = LocalizationService::changeLocale(code);
                         }});
  return true;
}();
}  // namespace

QString LocalizationService::currentLanguageCode() {
  // Not cached: the container is the one truth, and reading it is an in-memory look-up.
  const std::optional<Json> stored = KeyValueContainer::defaultContainer().read(storageKey);
  if (!stored || !stored->is_string()) return QStringLiteral("th");
  const QString code = QString::fromStdString(stored->get<std::string>());
  return code.isEmpty() ? QStringLiteral("th") : code;
}

QLocale LocalizationService::getCurrentLocale() { return QLocale(currentLanguageCode()); }

const AppLocalizations& LocalizationService::local() { return currentLocalizations(); }

QCoro::Task<> LocalizationService::changeLocale(const QLocale& locale) {
  return changeLocale(QLocale::languageToCode(locale.language()));
}

QCoro::Task<> LocalizationService::changeLocale(QString languageCode) {
  if (!AppLocalizationsDelegate::isSupported(languageCode)) {
    // Storing it would leave the views in Thai and the services in English.
    qWarning("LocalizationService: unsupported language \"%s\" ignored", qUtf8Printable(languageCode));
    co_return;
  }
  // The write is visible to reads at once, so the views re-read the new language when notified.
  auto written = KeyValueContainer::defaultContainer().write(storageKey, toJson(languageCode));
  Localizations::instance().notifyLocaleChanged();
  co_await written;
}

}  // namespace vantora
