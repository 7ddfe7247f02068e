/*
 * Runs the form that creates, changes or deletes one deduction rule. onInit() fills the fields
 * from the route's arguments, and each edit stores the filtered text, runs check() and emits
 * formChanged, so validity and messages always belong to the current fields. Saving validates
 * first, then sends the rule through the service; deleting asks for confirmation first. Both pass
 * the reply to answer(), which leaves the form or shows a message. Offline, changing the type,
 * saving and deleting do nothing.
 */
#include "app/modules/deduct_weight_add_item/controllers/deduct_weight_add_item_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/message_util.h"
#include "l10n/app_localizations.h"
#include "l10n/current_language.h"

#include <QVariantMap>

namespace vantora {

namespace {

const QString kPercent = QStringLiteral("PERCENT");
const QString kVolume = QStringLiteral("VOLUME");
// Digits, at most one point, then digits: "12.5.3" matches as "12.5". Every part is optional, so
// an empty text matches too.
const QString kVolumePattern = QStringLiteral("(^\\d*\\.?\\d*)");

}  // namespace

DeductWeightAddItemController::DeductWeightAddItemController(Services services, QObject* parent)
    : Controller(parent), services_(std::move(services)) {}

bool DeductWeightAddItemController::offline() const { return services_.offline.isOfflineModeEnabled(); }
bool DeductWeightAddItemController::landscape() const { return services_.shop.isLandscapeImageEnabled(); }

QString DeductWeightAddItemController::typeWord() const {
  const AppLocalizations& l = currentLocalizations();
  return deductWeightType_ == kVolume ? l.txtDeductByVolume() : l.txtDeductByPercent();
}

void DeductWeightAddItemController::onInit() {
  const QVariantMap arguments = services_.arguments.toMap();
  const QString mode = arguments.value(QStringLiteral("mode")).toString();
  // Any other mode, or none, leaves the default "add".
  if (mode == QLatin1String("edit")) mode_ = mode;
  const QVariant data = arguments.value(QStringLiteral("data"));
  // The data is converted only when it really holds a rule; otherwise the fields keep their
  // defaults and no id is set.
  if (isEdit() && data.canConvert<DeductWeight>()) {
    const DeductWeight rule = data.value<DeductWeight>();
    deductWeightId_ = rule.id.value_or(0);
    name_ = rule.name.value_or(QString());
    volume_ = rule.volume ? InputFilter::realText(*rule.volume) : QString();
    deductWeightType_ = rule.type.value_or(QString());
  }
  // Nothing is touched yet, so this settles isFormValid without showing a message on a form just
  // opened.
  check();
  emit formChanged();
}

void DeductWeightAddItemController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

QString DeductWeightAddItemController::editName(const QString& previous, const QString& proposed) {
  // The kept text may differ from the proposed one, which is why it is returned: the input can
  // then show what the form really holds.
  name_ = InputFilter::limitLength(previous, proposed, kNameLength);
  nameTouched_ = true;
  check();
  emit formChanged();
  return name_;
}

QString DeductWeightAddItemController::editVolume(const QString& previous, const QString& proposed) {
  volume_ = InputFilter::leadingMatch(kVolumePattern, previous, proposed);
  volumeTouched_ = true;
  check();
  emit formChanged();
  return volume_;
}

void DeductWeightAddItemController::chooseType(const QString& type) {
  if (offline()) return;
  deductWeightType_ = type;
  // The volume typed so far is checked against the new type's limit at once.
  if (!volume_.isEmpty()) volumeTouched_ = true;
  check();
  emit formChanged();
}

std::optional<QString> DeductWeightAddItemController::deductVolumeValidator(const QString& text) const {
  const AppLocalizations& l = currentLocalizations();
  // A lone point reads as nothing: the save could not send it.
  if (text == QLatin1String(".")) return l.txtDeductVolumeMissing(typeWord());
  bool ok = false;
  double value = text.toDouble(&ok);
  // Text that is no number counts as 0 and passes both limits.
  if (!ok) value = 0;
  // The limits themselves are allowed: for PERCENT 99 passes and 99.5 does not, for VOLUME 99999
  // passes and 100000 does not.
  if (deductWeightType_ == kPercent && value > 99) return l.txtDeductVolumeLimit(typeWord(), QStringLiteral("99"));
  if (deductWeightType_ == kVolume && value > 99999) return l.txtDeductVolumeLimit(typeWord(), QStringLiteral("99,999"));
  return std::nullopt;
}

// Works out the faults first and then which of them to show. Validity follows the faults, not the
// messages, so an untouched empty form is invalid while showing nothing. Callers emit formChanged
// afterwards, as this method does not.
void DeductWeightAddItemController::check() {
  const AppLocalizations& l = currentLocalizations();
  const QString nameMissing = l.txtDeductNameMissing();
  const QString volumeMissing = l.txtDeductVolumeMissing(typeWord());
  const QString nameFault = name_.isEmpty() ? nameMissing : QString();
  // An empty volume is caught here, because the validator would read it as 0 and let it pass.
  const QString volumeFault = volume_.isEmpty() ? volumeMissing : deductVolumeValidator(volume_).value_or(QString());
  isFormValid_ = nameFault.isEmpty() && volumeFault.isEmpty();
  // A field shows its message once the user has worked on it, or after a save was asked.
  nameMessage_ = nameTouched_ ? nameFault : QString();
  volumeMessage_ = volumeTouched_ ? volumeFault : QString();
}

bool DeductWeightAddItemController::validate() {
  // Marking both fields as touched brings out faults that were held back until now.
  nameTouched_ = true;
  volumeTouched_ = true;
  check();
  emit formChanged();
  return isFormValid_;
}

void DeductWeightAddItemController::save() {
  // A second press while a request is under way is dropped, so the same rule is not sent twice.
  if (offline() || isLoading_) return;
  launch(editDeductWeight());
}

void DeductWeightAddItemController::remove() {
  if (offline() || isLoading_) return;
  launch(deleteDeductWeight());
}

ControllerTask<> DeductWeightAddItemController::answer(Result<ApiResponse> response) {
  // Only status 200 leaves the form. A 201, for example, counts as a successful Result but still
  // shows its message and keeps the form open.
  if (response && response.value().statusCode == 200) {
    services_.navigator.back();
    co_return;
  }
  // Another 2xx shows the answer's message; a failure its own (the server's "message" when it sent one).
  const QString message = response ? response.value().message().value_or(QString()) : response.message();
  auto showing = MessageUtil::showErrorMessage(services_.dialogs, message);
  co_await showing;
}

ControllerTask<> DeductWeightAddItemController::editDeductWeight() {
  if (!validate()) co_return;
  setLoading(true);
  DeductWeight rule;
  // For a new rule the id is still unset here; in edit mode it tells the platform which rule to
  // change.
  rule.id = deductWeightId_;
  rule.name = name_;
  rule.type = deductWeightType_;
  rule.volume = volume_.isEmpty() ? 0.0 : volume_.toDouble();
  rule.count = 0;
  auto sending = isEdit() ? services_.service.editDeductWeight(rule) : services_.service.addDeductWeight(rule);
  Result<ApiResponse> response = co_await sending;
  // The loading state ends before the reply is handled, so the form is not left busy while a
  // message is shown.
  setLoading(false);
  auto answering = answer(std::move(response));
  co_await answering;
}

ControllerTask<> DeductWeightAddItemController::deleteDeductWeight() {
  auto asking = MessageUtil::showDeleteDataDialog(services_.dialogs);
  const bool confirmed = co_await asking;
  // Declining the question or having no id ends here, before the loading state is set and before
  // anything is sent.
  if (!confirmed || !deductWeightId_) co_return;
  setLoading(true);
  auto deleting = services_.service.deleteDeductWeight(*deductWeightId_);
  Result<ApiResponse> response = co_await deleting;
  setLoading(false);
  auto answering = answer(std::move(response));
  co_await answering;
}

}  // namespace vantora
