#pragma once
// The language screen ("/language_config"): the three languages and which one is current. Choosing one
// switches the whole application at once and stores it on the device; the screen stays open.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/core/controller.h"
#include "app/core/value_list_model.h"
#include "app/modules/language/models/language_choice.h"

namespace vantora {

class ILocalizationService;

class LanguageController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  // The stored code; a code that is not one of the choices selects none.
  Q_PROPERTY(QString currentLanguageCode READ currentLanguageCode NOTIFY currentLanguageCodeChanged)
  // Thai, English, Myanmar, in screen order.
  Q_PROPERTY(vantora::ValueListModelBase* choices READ choices CONSTANT)

 public:
  explicit LanguageController(ILocalizationService& localization, QObject* parent = nullptr);

  QString currentLanguageCode() const { return current_; }
  ValueListModelBase* choices() { return &choices_; }
  const std::vector<LanguageChoice>& choiceValues() const { return choices_.values(); }
  Q_INVOKABLE bool isSelected(const QString& languageCode) const { return languageCode == current_; }
  // The radio group's change: a null or empty value, or the current language, changes nothing.
  Q_INVOKABLE void choose(const QString& languageCode);

 signals:
  void currentLanguageCodeChanged();

 protected:
  void onInit() override;

 private:
  void setCurrent(const QString& code);

  ILocalizationService& localization_;
  QString current_;
  ValueListModel<LanguageChoice> choices_;
};

}  // namespace vantora
