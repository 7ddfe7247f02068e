#pragma once
// The language the app runs in, for code below the stored-language service (enumerations' display
// texts, validation messages, the views' catalogue). The service installs its reader and its switch
// here when the library loads, so this layer never reaches up to the storage.
#include "l10n/app_localizations.h"

#include <QString>

namespace vantora {

struct LanguageSource {
  QString (*storedCode)() = nullptr;             // may be a code no catalogue has
  void (*change)(const QString& code) = nullptr;  // starts the switch; does not wait for the disk
};

void installLanguageSource(LanguageSource source);

// The stored language code; "th" while no source is installed.
QString storedLanguageCode();
// Switches the language through the installed source; nothing happens without one.
void changeStoredLanguage(const QString& code);
// The catalogue of texts made outside the views: the stored language, English for a code no catalogue
// has (the views fall back to Thai instead).
const AppLocalizations& currentLocalizations();

}  // namespace vantora
