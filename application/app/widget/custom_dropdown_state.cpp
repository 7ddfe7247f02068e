/*
 * Decides when the dropdowns show an error: a flag says that errors may show, a message says what,
 * and hasError() needs both.
 */
#include "app/widget/custom_dropdown_state.h"

#include "service/localization_service.h"

namespace vantora {

void CustomDropdownState::setErrorText(const QString& text) {
  if (errorText_ == text) return;
  errorText_ = text;
  // After a choice the new text is stored but no longer becomes the message.
  if (!chosen_) message_ = text;
  emit changed();
}

void CustomDropdownState::attemptSave(bool isRequired, const QString& value) {
  showError_ = true;
  if (isRequired && value.isEmpty()) setShowError();
  emit changed();
}

void CustomDropdownState::setShowError() {
  showError_ = true;
  emit changed();
}

// As chosen_ is never reset, later save attempts find an empty message and show no error.
void CustomDropdownState::choose() {
  chosen_ = true;
  message_.clear();
  showError_ = false;
  emit changed();
}

CustomDropdownHeaderState::CustomDropdownHeaderState(QObject* parent)
    : QObject(parent), message_(LocalizationService::local().txtValidationExpenseTypeRequired()) {}

void CustomDropdownHeaderState::attemptSave(const QString& value) {
  attempted_ = true;
  if (value.isEmpty()) setShowError();
  emit changed();
}

// Sets the message anew, so unlike CustomDropdownState the error can return after choose() has
// cleared it.
void CustomDropdownHeaderState::setShowError() {
  attempted_ = true;
  message_ = LocalizationService::local().txtValidationExpenseTypeRequired();
  emit changed();
}

void CustomDropdownHeaderState::choose() {
  message_.clear();
  attempted_ = false;
  emit changed();
}

}  // namespace vantora
