/*
 * Turns typed requests into QVariant maps, opens the named dialog through IDialogs, waits for its
 * outcome and turns the answer back into a typed result. An answer normally counts only when the
 * dialog closed with DismissReason::Ok; the watermark choice of the confirmation is the exception.
 * These functions are coroutines that keep no state between calls, and the IDialogs and INavigator
 * passed by reference must outlive the task. The map keys and dialog names are the contract with
 * the QML side, so both ends have to change together.
 */
#include "app/widget/kit_dialogs.h"

#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/widget/message_util.h"

namespace vantora {

QVariantList customerTagsForDialog(const std::vector<CustomerTag>& tags) {
  QVariantList list;
  for (const CustomerTag& tag : tags) {
    QVariantMap map{{QStringLiteral("id"), tag.id},
                    {QStringLiteral("name"), tag.name},
                    {QStringLiteral("isGlobal"), tag.isGlobal()},
                    {QStringLiteral("description"), tag.description.value_or(QString())}};
    // The key is left out rather than set to an empty value, so a reader has to test for its
    // presence.
    if (const auto color = tag.color()) map.insert(QStringLiteral("color"), color->name());
    list.append(map);
  }
  return list;
}

QCoro::Task<std::optional<CustomerFilterSelection>> showCustomerFilterDialog(IDialogs& dialogs,
                                                                             std::vector<CustomerTag> tags,
                                                                             CustomerFilterSelection initial,
                                                                             bool canUseTags) {
  const QVariantMap arguments{{QStringLiteral("tags"), customerTagsForDialog(tags)},
                              {QStringLiteral("initial"), initial.toVariant()},
                              {QStringLiteral("canUseTags"), canUseTags}};
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("CustomerFilter"), arguments);
  // An Ok without an answer is treated like a cancel, so the caller never gets a selection built
  // from nothing.
  if (outcome.reason != DismissReason::Ok || outcome.answer.isNull()) co_return std::nullopt;
  co_return CustomerFilterSelection::fromVariant(outcome.answer);
}

QCoro::Task<std::optional<QSet<qint64>>> showCustomerTagDialog(IDialogs& dialogs, std::vector<CustomerTag> tags,
                                                               QSet<qint64> chosen) {
  QVariantList ids;
  // QSet has no defined order, so the dialog must not read meaning into the order of these ids.
  for (qint64 id : chosen) ids.append(id);
  const QVariantMap arguments{{QStringLiteral("tags"), customerTagsForDialog(tags)},
                              {QStringLiteral("chosen"), ids}};
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("CustomerTag"), arguments);
  if (outcome.reason != DismissReason::Ok || outcome.answer.isNull()) co_return std::nullopt;
  // Built from the answer alone, not merged with `chosen`: an id that was deselected is simply
  // absent. An empty list gives an empty set, which differs from none.
  QSet<qint64> result;
  for (const QVariant& id : outcome.answer.toList()) result.insert(id.toLongLong());
  co_return result;
}

QCoro::Task<ConfirmOutcome> showCustomConfirmDialog(IDialogs& dialogs, ConfirmOptions options) {
  QVariantMap arguments{{QStringLiteral("landscape"), MessageUtil::isLandscapeImageEnabled()},
                        {QStringLiteral("cancelLabel"), options.cancelLabel},
                        {QStringLiteral("confirmLabel"), options.confirmLabel},
                        {QStringLiteral("watermarkChoice"), options.watermarkChoice}};
  // An empty title or message is not sent at all, and the same goes for an absent colour, so the
  // dialog sees a missing key instead of an empty text.
  if (!options.title.isEmpty()) arguments.insert(QStringLiteral("title"), options.title);
  if (!options.message.isEmpty()) arguments.insert(QStringLiteral("message"), options.message);
  if (options.confirmColor) arguments.insert(QStringLiteral("confirmColor"), options.confirmColor->name());
  // Two levels of optional: the outer one says whether the caller shares a choice, the inner one
  // whether that choice has been made. An inner null still sends hasWatermark true, with watermark
  // false as the starting value.
  if (options.watermark) {
    arguments.insert(QStringLiteral("hasWatermark"), true);
    arguments.insert(QStringLiteral("watermark"), options.watermark->value_or(false));
  }
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("CustomConfirm"), arguments);
  ConfirmOutcome result;
  result.reason = outcome.reason;
  // An answer that holds no map becomes an empty one here, so the lookups below yield invalid
  // values and confirmed stays false.
  const QVariantMap answer = outcome.answer.toMap();
  result.confirmed = outcome.reason == DismissReason::Ok && answer.value(QStringLiteral("confirmed")).toBool();
  if (options.watermark) {
    // The shared value keeps what the radios wrote, whatever button closed the dialog.
    const QVariant chosen = answer.value(QStringLiteral("watermark"));
    // Read without looking at the reason. If the caller passed false and the answer carries true,
    // the result is true even after a cancel; if the answer has no watermark, the caller's own
    // value returns unchanged, an inner null included.
    result.watermark = chosen.isValid() && !chosen.isNull() ? std::optional<bool>(chosen.toBool()) : *options.watermark;
  }
  co_return result;
}

QCoro::Task<bool> showQcRejectDialog(IDialogs& dialogs) {
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("QcReject"), {});
  co_return outcome.reason == DismissReason::Ok;
}

QCoro::Task<std::optional<double>> showBillPrintFontSizeSheet(IDialogs& dialogs, double current,
                                                              std::optional<QColor> activeColor) {
  const QVariantMap arguments{{QStringLiteral("current"), current},
                              {QStringLiteral("activeColor"), activeColor.value_or(MessageUtil::primary()).name()}};
  // The colour travels by name, with the primary colour standing in when the caller gives none.
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("BillFontSize"), arguments);
  bool ok = false;
  const double scale = outcome.answer.toDouble(&ok);
  if (outcome.reason != DismissReason::Ok || !ok) co_return std::nullopt;
  co_return scale;
}

QCoro::Task<std::optional<int>> showTypeDialog(IDialogs& dialogs, QString title, QString footer,
                                               std::vector<DocumentButton> choices) {
  // The cards go out in the order of `choices`, which is what lets the answer be a bare index into
  // it.
  QVariantList cards;
  for (const DocumentButton& c : choices)
    cards.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("subLabel"), c.subLabel}});
  const QVariantMap arguments{{QStringLiteral("title"), title},
                              {QStringLiteral("footer"), footer},
                              {QStringLiteral("choices"), cards}};
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("TypeChoice"), arguments);
  bool ok = false;
  const int index = outcome.answer.toInt(&ok);
  // With three choices only 0, 1 and 2 get through. The check lets callers index their own list
  // without testing again, and an empty list can only give none.
  if (outcome.reason != DismissReason::Ok || !ok || index < 0 || index >= static_cast<int>(choices.size()))
    co_return std::nullopt;
  co_return index;
}

QCoro::Task<bool> handleSessionExpired(IDialogs& dialogs, std::optional<int> statusCode) {
  // An empty optional compares unequal to 401, so a call that got no status at all also returns
  // false here.
  if (statusCode != 401) co_return false;
  co_await MessageUtil::showSessionExpireNeedLoginDialog(dialogs);
  co_return true;
}

QCoro::Task<RefusalShown> showRefusal(IDialogs& dialogs, INavigator& navigator, std::optional<int> statusCode) {
  // The session check runs first and ends the function, so an expired session is never followed by
  // the offline offer. The settings page is pushed only after that offer was accepted.
  auto expiring = handleSessionExpired(dialogs, statusCode);
  if (co_await expiring) co_return RefusalShown::SessionExpired;
  auto offering = MessageUtil::showChangeToOfflineModeDialog(dialogs);
  if (!co_await offering) co_return RefusalShown::OfflineOffer;
  navigator.push(routes::kOfflineModeSettings);
  co_return RefusalShown::OfflineTaken;
}

}  // namespace vantora
