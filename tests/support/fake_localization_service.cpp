/*
 * Records each requested code, then stores and announces it if it is supported.
 */
#include "support/fake_localization_service.h"

#include "l10n/localizations.h"

namespace vantora::test {

QCoro::Task<> FakeLocalizationService::changeLocale(const QString& languageCode) {
  changes << languageCode;
  if (AppLocalizationsDelegate::isSupported(languageCode)) switchElsewhere(languageCode);
  co_return;
}

void FakeLocalizationService::switchElsewhere(const QString& languageCode) {
  // Stored before the signal, so a slot that asks for the current code gets the new one.
  stored_ = languageCode;
  emit languageChanged();
}

}  // namespace vantora::test
