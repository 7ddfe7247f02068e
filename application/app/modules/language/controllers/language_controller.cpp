/*
 * Keeps the language screen's selection equal to the localization service's current code. Choosing
 * a language only launches the service's locale change and leaves the selection alone. The
 * service's languageChanged signal then brings the new code back through setCurrent.
 */
#include "app/modules/language/controllers/language_controller.h"

#include "service/i_localization_service.h"

namespace vantora {

LanguageController::LanguageController(ILocalizationService& localization, QObject* parent)
    : Controller(parent), localization_(localization) {
  choices_.setValues({
      {QStringLiteral("th"), QStringLiteral("ก"), QStringLiteral("ไทย")},
      {QStringLiteral("en"), QStringLiteral("A"), QStringLiteral("English")},
      {QStringLiteral("my"), QStringLiteral("မ"), QStringLiteral("မြန်မာ")},
  });
}

void LanguageController::onInit() {
  // The signal connected below reports later changes only, so the starting code has to be read
  // here.
  setCurrent(localization_.currentLanguageCode());
  // Whoever switches the language (this screen or another), the selection follows the stored one.
  connect(&localization_, &ILocalizationService::languageChanged, this,
          [this] { setCurrent(localization_.currentLanguageCode()); });
}

void LanguageController::choose(const QString& languageCode) {
  if (languageCode.isEmpty() || languageCode == current_ || isClosed()) return;
  launch(localization_.changeLocale(languageCode));
}

void LanguageController::setCurrent(const QString& code) {
  if (assign(current_, code)) emit currentLanguageCodeChanged();
}

}  // namespace vantora
