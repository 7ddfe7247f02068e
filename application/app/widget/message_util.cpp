/*
 * Builds the argument maps of the QML dialogs, opens them through IDialogs and reduces what comes
 * back to a bool, an optional or the dismissal reason. Most operations start from frame(), add
 * button texts and dismissal flags and await ask() on "Message"; the ones that await open() read a
 * plain QVariant instead. Whether a dialog is laid out in landscape comes mostly from one
 * process-wide source with the stored setting behind it. askManagerPin chains the PIN dialog, the
 * server check and an error dialog into a single yes or no.
 */
#include "app/widget/message_util.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

#include "app/core/json.h"
#include <nlohmann/json.hpp>
#include "app/core/router.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/shared/services/sign_out.h"
#include "service/localization_service.h"

namespace vantora {

Q_LOGGING_CATEGORY(lcMessages, "vantora.widget.messages")

namespace {

// The holder is built on first use and returned by reference, so the setter can assign through it
// whatever the initialisation order of other files. It has no lock: setting and reading belong on
// one thread.
std::function<bool()>& landscapeSource() {
  static std::function<bool()> source;
  return source;
}

// None yields a null string, and frame() still sends it under "kind". The switch has no default
// label, so a compiler that warns about unhandled enumerators points here when a Kind is added.
QString kindName(MessageUtil::Kind kind) {
  switch (kind) {
    case MessageUtil::Kind::Info: return QString::fromUtf8("info");
    case MessageUtil::Kind::Warning: return QString::fromUtf8("warning");
    case MessageUtil::Kind::Error: return QString::fromUtf8("error");
    case MessageUtil::Kind::Success: return QString::fromUtf8("success");
    case MessageUtil::Kind::Question: return QString::fromUtf8("question");
    case MessageUtil::Kind::None: break;
  }
  return {};
}

// None has no title of its own; the empty result makes frame() leave the title out.
QString kindTitle(MessageUtil::Kind kind) {
  const AppLocalizations& l = LocalizationService::local();
  switch (kind) {
    case MessageUtil::Kind::Info: return l.txtMessageInfo();
    case MessageUtil::Kind::Warning: return l.txtMessageWarning();
    case MessageUtil::Kind::Error: return l.txtMessageError();
    case MessageUtil::Kind::Success: return l.txtMessageSuccess();
    case MessageUtil::Kind::Question: return l.txtMessageQuestion();
    case MessageUtil::Kind::None: break;
  }
  return {};
}

// The arguments Message.qml reads.
const QString kOkText = QString::fromUtf8("okText");
const QString kCancelText = QString::fromUtf8("cancelText");
const QString kOkColor = QString::fromUtf8("okColor");
const QString kCancelStyle = QString::fromUtf8("cancelStyle");  // "grey" (default) or "outline"
const QString kOutside = QString::fromUtf8("dismissOnOutside");
const QString kBack = QString::fromUtf8("dismissOnBack");
const QString kCloseIcon = QString::fromUtf8("showClose");
const QString kTitleColor = QString::fromUtf8("titleColor");
const QString kCentred = QString::fromUtf8("centred");
const QString kIcon = QString::fromUtf8("icon");

// The texts are taken by value, so they live in the coroutine's own frame and the caller's strings
// may go away while the dialog is open. No dismissal flag is set here, which leaves that to the
// defaults of the dialog.
QCoro::Task<DialogOutcome> withKind(IDialogs& dialogs, MessageUtil::Kind kind, QString message, QString title) {
  QVariantMap arguments = MessageUtil::frame(kind, title.isEmpty() ? kindTitle(kind) : title, message);
  arguments[kOkText] = LocalizationService::local().txtOk();
  co_return co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
}

}  // namespace

// Sent to QML through name(), which turns these bytes into "#ff6c6c".
const QColor& MessageUtil::red() {
  static const QColor c(0xFF, 0x6C, 0x6C);
  return c;
}

const QColor& MessageUtil::primary() {
  static const QColor c(0x32, 0x4C, 0x7B);
  return c;
}

// Replaces any earlier source, and an empty function brings the stored flag back. The source is
// called again for later dialogs, so it must be cleared before anything it captures is destroyed.
void MessageUtil::setLandscapeSource(std::function<bool()> source) { landscapeSource() = std::move(source); }

// A source that is set decides alone and the stored value is not read. Without one, the stored
// value has to be a JSON boolean to count: the text "false" or the number 0 leaves the flag on, as
// a missing entry does.
bool MessageUtil::isLandscapeImageEnabled() {
  if (landscapeSource()) return landscapeSource()();
  const StoredJson stored =
      KeyValueContainer::defaultContainer().read(QString::fromLatin1(SettingsRepository::kLandscapeImageEnabled));
  // Only a stored false turns it off.
  return !(stored && stored->is_boolean() && !stored->get<bool>());
}

// The landscape flag is read at each call, so a dialog gets the layout in force when its arguments
// are built. Empty texts are left out of the map instead of being sent as empty strings, so the
// dialog sees them as absent.
QVariantMap MessageUtil::frame(Kind kind, const QString& title, const QString& message) {
  QVariantMap arguments{{QString::fromUtf8("kind"), kindName(kind)},
                        {QString::fromUtf8("landscape"), isLandscapeImageEnabled()}};
  if (!title.isEmpty()) arguments[QString::fromUtf8("title")] = title;
  if (!message.isEmpty()) arguments[QString::fromUtf8("message")] = message;
  return arguments;
}

// Not a coroutine itself: the strings move into withKind's frame and its task is handed straight
// to the caller. The next three differ only in the kind.
QCoro::Task<DialogOutcome> MessageUtil::info(IDialogs& dialogs, QString message, QString title) {
  return withKind(dialogs, Kind::Info, std::move(message), std::move(title));
}
QCoro::Task<DialogOutcome> MessageUtil::warning(IDialogs& dialogs, QString message, QString title) {
  return withKind(dialogs, Kind::Warning, std::move(message), std::move(title));
}
QCoro::Task<DialogOutcome> MessageUtil::error(IDialogs& dialogs, QString message, QString title) {
  return withKind(dialogs, Kind::Error, std::move(message), std::move(title));
}
QCoro::Task<DialogOutcome> MessageUtil::success(IDialogs& dialogs, QString message, QString title) {
  return withKind(dialogs, Kind::Success, std::move(message), std::move(title));
}

// Stands apart from withKind because it needs a second button and a yes or no. Every reason other
// than Ok counts as no.
QCoro::Task<bool> MessageUtil::question(IDialogs& dialogs, QString message, QString title) {
  QVariantMap arguments = frame(Kind::Question, title.isEmpty() ? kindTitle(Kind::Question) : title, message);
  arguments[kOkText] = LocalizationService::local().txtConfirm();
  arguments[kCancelText] = LocalizationService::local().txtCancel();
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason == DismissReason::Ok;
}

// This overload supplies the defaults because ErrorOptions{} cannot be a default argument inside
// the class: the member initialisers of a nested type are not usable until the outer class is
// complete.
QCoro::Task<DismissReason> MessageUtil::showErrorMessage(IDialogs& dialogs, QString message) {
  return showErrorMessage(dialogs, std::move(message), ErrorOptions{});
}

QCoro::Task<DismissReason> MessageUtil::showErrorMessage(IDialogs& dialogs, QString message, ErrorOptions options) {
  QVariantMap arguments = frame(Kind::None, options.title.value_or(QString()), message);
  // name() gives "#rrggbb", so an alpha value in the chosen colour is lost. The colour is sent
  // even when there is no title for it to apply to.
  arguments[kTitleColor] = options.titleColor.name();
  // An absent OK text gives the frame's default OK: "no button" is the empty text.
  arguments[kOkText] = options.showOkButton ? LocalizationService::local().txtOkThai() : QString();
  // Only the tap outside is governed by the options. The back flag is not sent, so turning this
  // off does not by itself block Escape.
  arguments[kOutside] = options.dismissOnTouchOutside;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason;
}

// Differs from showErrorMessage in having no title or title colour and in using the Latin OK text.
QCoro::Task<DismissReason> MessageUtil::showErrorMessageDialog(IDialogs& dialogs, QString message) {
  QVariantMap arguments = frame(Kind::None, {}, message);
  arguments[kOkText] = LocalizationService::local().txtOkLatin();
  arguments[kOutside] = true;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason;
}

// The code is placed in the message as decimal text, 503 as "503". All texts are copied into the
// map before the wait, so the localisation object is not needed after it.
QCoro::Task<> MessageUtil::showServerErrorDialog(IDialogs& dialogs, int statusCode) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments =
      frame(Kind::None, l.txtServerErrorTitle(), l.txtServerErrorMessage(QString::number(statusCode)));
  arguments[kOkText] = l.txtOkThai();
  arguments[kOutside] = false;
  arguments[kBack] = false;
  co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
}

// Uses the default error options, so a tap outside closes it as well and the returned reason tells
// the two apart.
QCoro::Task<DismissReason> MessageUtil::showNotSupportedOnWindowsMessage(IDialogs& dialogs) {
  return showErrorMessage(dialogs, LocalizationService::local().txtNotSupportedOnWindows());
}

// Red marks the confirming button as the destructive one. A tap outside is allowed because it ends
// in false, the harmless answer.
QCoro::Task<bool> MessageUtil::showDeleteDataDialog(IDialogs& dialogs) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments = frame(Kind::None, {}, l.txtDeleteDataQuestion());
  arguments[kOkText] = l.txtDialogDelete();
  arguments[kOkColor] = red().name();
  arguments[kCancelText] = l.txtDialogClose();
  arguments[kCancelStyle] = QString::fromUtf8("outline");
  arguments[kOutside] = true;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason == DismissReason::Ok;
}

// With both dismissal flags off the user has to pick one of the two buttons, unlike the delete
// question, where a tap outside is taken as a no.
QCoro::Task<bool> MessageUtil::showRequestAcceptanceDialog(IDialogs& dialogs, QString message) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments = frame(Kind::None, {}, message);
  arguments[kOkText] = l.txtOkThaiConfirm();
  arguments[kCancelText] = l.txtDialogClose();
  arguments[kCancelStyle] = QString::fromUtf8("outline");
  arguments[kOutside] = false;
  arguments[kBack] = false;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason == DismissReason::Ok;
}

// The plate serves only to fill in the message. Going back and tapping outside both give false, so
// the caller cannot tell them apart.
QCoro::Task<bool> MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(IDialogs& dialogs, QString plate) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments = frame(Kind::None, l.txtDialogNotice(), l.txtDuplicateVehicleMessage(plate));
  arguments[kOkText] = l.txtOkThaiConfirm();
  arguments[kCancelText] = l.txtDialogBack();
  arguments[kOutside] = true;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason == DismissReason::Ok;
}

// Only an absent message gets the sync-failure text; a present but empty one is passed on as it
// is. Nothing is awaited, so the caller goes on at once.
void MessageUtil::showSnackbarErrMsg(IDialogs& dialogs, std::optional<QString> message) {
  dialogs.snack(message.value_or(LocalizationService::local().txtSyncFailedSnack()));
}

QCoro::Task<> MessageUtil::showSessionExpireNeedLoginDialog(IDialogs& dialogs) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments = frame(Kind::None, l.txtSessionExpiredTitle(), l.txtSessionExpiredMessage());
  arguments[kOkText] = l.txtOkThai();
  arguments[kOutside] = false;
  arguments[kBack] = false;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  // Only "ตกลง" closes it; a dialog that could not be shown, or was closed by code, signs out as well:
  // the session is gone either way.
  Q_UNUSED(outcome);
  // Signing out starts after the dialog has ended and is awaited, so the caller resumes once it
  // has completed.
  auto signingOut = signOut();
  co_await signingOut;
}

// Anything but the exact text "offline" means no. That covers a dialog closed without an answer,
// since an invalid QVariant converts to an empty string.
QCoro::Task<bool> MessageUtil::showChangeToOfflineModeDialog(IDialogs& dialogs) {
  QVariantMap arguments = frame(Kind::None, {}, LocalizationService::local().txtOfflineSorry());
  const QVariant answer = co_await dialogs.open(QString::fromUtf8("ChangeToOffline"), arguments);
  co_return answer.toString() == QLatin1String("offline");
}

// Both dismissal flags are off and OK is the only button text set, so the outcome holds nothing to
// decide on and is dropped.
QCoro::Task<> MessageUtil::showOfflineModeActiveDialog(IDialogs& dialogs) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments = frame(Kind::None, l.txtOfflineActiveTitle(), l.txtOfflineActiveMessage());
  arguments[kIcon] = QString::fromUtf8("cloudOff");
  arguments[kCentred] = true;
  arguments[kOkText] = l.txtOk();
  arguments[kOutside] = false;
  arguments[kBack] = false;
  co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
}

// The result has three states: none when not confirmed, false when confirmed with the box
// unticked, true when ticked. Callers must test for a value first and then read it, because the
// optional itself tests true in both confirmed cases.
QCoro::Task<std::optional<bool>> MessageUtil::showLogoutConfirmDialog(IDialogs& dialogs) {
  const QVariantMap arguments{{QString::fromUtf8("landscape"), isLandscapeImageEnabled()}};
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("LogoutConfirm"), arguments);
  if (outcome.reason != DismissReason::Ok) co_return std::nullopt;
  co_return outcome.answer.toBool();
}

QCoro::Task<std::optional<QString>> MessageUtil::showAskManagerPinDialog(IDialogs& dialogs,
                                                                         std::optional<bool> landscape) {
  QVariantMap arguments;
  // An absent flag means false here; isLandscapeImageEnabled() is not consulted, so a caller that
  // wants the current layout has to pass it.
  arguments[QString::fromUtf8("landscape")] = landscape.value_or(false);
  const QVariant answer = co_await dialogs.open(QString::fromUtf8("ManagerPin"), arguments);
  const QString pin = answer.toString();
  // The length is the whole test: an unanswered dialog converts to an empty string and gives none,
  // and so would a five-character answer.
  if (pin.size() != 6) co_return std::nullopt;
  co_return pin;
}

QCoro::Task<std::optional<MessageUtil::CustomDeduction>> MessageUtil::showCustomWeighingDialog(
    IDialogs& dialogs, QStringList presets, QString unit, bool landscape, QString description, QString amount) {
  const QVariantMap arguments{{QString::fromUtf8("presets"), presets},
                              {QString::fromUtf8("unit"), unit},
                              {QString::fromUtf8("landscape"), landscape},
                              {QString::fromUtf8("description"), description},
                              {QString::fromUtf8("amount"), amount}};
  const QVariant answer = co_await dialogs.open(QString::fromUtf8("CustomWeighing"), arguments);
  // Keeps a closed dialog apart from a saved one with empty fields: the first gives none, the
  // second a CustomDeduction with two empty strings. A key missing from the map also reads as an
  // empty string.
  if (answer.isNull() || !answer.isValid()) co_return std::nullopt;
  const QVariantMap map = answer.toMap();
  co_return CustomDeduction{map.value(QString::fromUtf8("description")).toString(),
                            map.value(QString::fromUtf8("amount")).toString()};
}

QCoro::Task<std::optional<QString>> MessageUtil::showChangeProductPriceDialog(IDialogs& dialogs, QString price) {
  const QVariantMap arguments{{QString::fromUtf8("landscape"), isLandscapeImageEnabled()},
                              {QString::fromUtf8("price"), price}};
  const QVariant answer = co_await dialogs.open(QString::fromUtf8("ChangeProductPrice"), arguments);
  // In Qt 6 a variant that holds an empty string is not null, so a cleared price passes this test
  // and comes back as empty text.
  if (answer.isNull() || !answer.isValid()) co_return std::nullopt;
  co_return answer.toString();
}

// There is nothing to decide, so the outcome is dropped and the task only marks when the alert has
// closed.
QCoro::Task<> MessageUtil::showScaleConnectionErrorAlert(IDialogs& dialogs) {
  QVariantMap arguments;
  arguments[QString::fromUtf8("landscape")] = isLandscapeImageEnabled();
  co_await dialogs.ask(QString::fromUtf8("ScaleConnectionError"), arguments);
}

QCoro::Task<bool> MessageUtil::showSkipPartialPaymentDialog(IDialogs& dialogs, QString remaining, QString paid,
                                                            QString total) {
  const AppLocalizations& l = LocalizationService::local();
  // The message takes paid, total, remaining, while this function receives remaining, paid, total.
  // All three are strings, so a swap would compile unnoticed; for 60 paid out of 100 the order
  // here is 60, 100, 40.
  QVariantMap arguments = frame(Kind::None, {}, l.txtSkipPartialPaymentMessage(paid, total, remaining));
  arguments[kOkText] = l.txtSkipPartialPaymentOk();
  arguments[kCancelText] = l.txtSkipPartialPaymentCancel();
  arguments[kOutside] = false;
  arguments[kBack] = false;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason == DismissReason::Ok;
}

// Only reports the choice and changes no price itself. A tap outside counts the same as the back
// button.
QCoro::Task<bool> MessageUtil::showCancelLogMaterialPriceDialog(IDialogs& dialogs) {
  const AppLocalizations& l = LocalizationService::local();
  QVariantMap arguments = frame(Kind::None, {}, l.txtCancelLogPriceMessage());
  arguments[kOkText] = l.txtOkThaiConfirm();
  arguments[kCancelText] = l.txtDialogBack();
  arguments[kOutside] = true;
  const DialogOutcome outcome = co_await dialogs.ask(QString::fromUtf8("Message"), arguments);
  co_return outcome.reason == DismissReason::Ok;
}

// Makes a single attempt, where showManagerPasscodeDialog asks again after a refusal, and returns
// only the verdict, so the caller does not get the PIN.
QCoro::Task<bool> askManagerPin(IDialogs& dialogs, IManagerPinCheck& users, std::optional<bool> landscape) {
  // Every awaitable and every argument is a named local: GCC 12 destroys temporaries of a co_await
  // expression twice across the suspension.
  QCoro::Task<std::optional<QString>> asking = MessageUtil::showAskManagerPinDialog(dialogs, landscape);
  const std::optional<QString> pin = co_await asking;
  if (!pin) co_return false;
  const AppLocalizations& l = LocalizationService::local();
  auto checking = users.checkManagerPin(*pin);
  const Result<ApiResponse> response = co_await checking;
  // This test has to come first, because the code below treats whatever is left as an answer from
  // the server. A failure with status HttpStatus, such as a 401, passes through to the refusal; a
  // failure of another kind stops here.
  if (!response && response.status() != ResultStatus::HttpStatus) {
    // Logged without the failure text: nothing of the request may reach the log.
    qCInfo(lcMessages) << "manager PIN check got no answer";
    const QString noAnswer = l.txtManagerPinNoAnswer();
    auto showing = MessageUtil::showErrorMessage(dialogs, noAnswer);
    co_await showing;
    co_return false;
  }
  // Success of the call is not enough: a result that holds a 204 still goes on to the refusal
  // below.
  if (response && response.value().statusCode == 200) co_return true;
  const QString answered =
      response ? response.value().message().value_or(QString()) : response.serverMessageOr(QString());
  // frame() would leave an empty message out and the dialog would open without a reason, so the
  // default text stands in.
  const QString message = answered.isEmpty() ? l.txtManagerPinWrong() : answered;
  auto showing = MessageUtil::showErrorMessage(dialogs, message);
  co_await showing;
  co_return false;
}

}  // namespace vantora
