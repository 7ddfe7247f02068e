#pragma once
// The user-interface language: Thai, English or Myanmar, stored on the device under "language" in the
// default key-value container (Thai when nothing is stored). It belongs to the device, not to a user.
#include "l10n/app_localizations.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QString>

namespace vantora {

class LocalizationService {
 public:
  static inline const QString storageKey = QStringLiteral("language");

  // The stored language code; "th" when nothing or the empty text is stored. May be a code that is not
  // supported (an older or damaged store).
  static QString currentLanguageCode();
  // The stored language as a locale; Thai when nothing is stored.
  static QLocale getCurrentLocale();
  // The catalogue of the stored language, read afresh on every call (so it follows changeLocale at
  // once); the English catalogue when the stored code is not "th", "en" or "my".
  static const AppLocalizations& local();

  // Switches the running user interface to the language and stores its code. Only "th", "en" and "my"
  // are taken; any other locale changes nothing. The returned task completes when the choice is on disk;
  // callers need not wait for it.
  static QCoro::Task<> changeLocale(const QLocale& locale);
  static QCoro::Task<> changeLocale(QString languageCode);
};

}  // namespace vantora
