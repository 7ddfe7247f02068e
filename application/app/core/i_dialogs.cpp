/*
 * Translates between dismiss reasons and their names through one table, and gives IDialogs its
 * default ask and notice, built on open and snack.
 */
#include "app/core/i_dialogs.h"

#include <array>
#include <utility>

namespace vantora {
namespace {

constexpr std::array<std::pair<DismissReason, const char*>, 6> kReasonNames{{
    {DismissReason::Ok, "ok"},
    {DismissReason::Cancel, "cancel"},
    {DismissReason::CloseIcon, "close"},
    {DismissReason::TapOutside, "outside"},
    {DismissReason::Back, "back"},
    {DismissReason::Other, "other"},
}};

}  // namespace

DismissReason dismissReasonFromName(const QString& name, const QVariant& answer) {
  for (const auto& [reason, text] : kReasonNames) {
    if (name == QLatin1String(text)) return reason;
  }
  // Reached when the name is not in the table, the empty one included: the answer alone decides.
  return answer.isValid() && !answer.isNull() ? DismissReason::Ok : DismissReason::Other;
}

QString dismissReasonName(DismissReason reason) {
  for (const auto& [r, text] : kReasonNames) {
    if (r == reason) return QString::fromLatin1(text);
  }
  return QStringLiteral("other");
}

QCoro::Task<DialogOutcome> IDialogs::ask(const QString& name, const QVariantMap& arguments) {
  QVariant answer = co_await open(name, arguments);
  // The empty name matches no table row, so a valid, non-null answer gives Ok and anything else
  // Other. Worked out before the answer is moved away below.
  const DismissReason reason = dismissReasonFromName({}, answer);
  co_return DialogOutcome{std::move(answer), reason};
}

void IDialogs::notice(const QString& title, const QString& message) {
  snack(title + QLatin1Char('\n') + message);
}

}  // namespace vantora
