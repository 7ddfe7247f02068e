/*
 * Repeats one cycle of asking for a PIN, checking it and showing the refusal, until the server
 * answers 200 or the PIN dialog yields nothing. There is no limit on the cycles, and both services
 * are used by reference after suspensions, so they must outlive the task.
 */
#include "app/widget/manager_passcode.h"

#include "app/core/async.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/widget/message_util.h"

namespace vantora {

namespace {
constexpr qint64 kAskAgainDelayMs = 200;

QString withoutExceptionPrefix(QString text) {
  text.remove(QStringLiteral("Exception: "));
  return text.trimmed();
}
}  // namespace

QCoro::Task<std::optional<QString>> showManagerPasscodeDialog(IDialogs& dialogs, IManagerPinCheck& users,
                                                             std::function<void(bool)> loading,
                                                             std::optional<bool> landscape) {
  const auto tell = [&loading](bool value) {
    if (loading) loading(value);
  };
  for (;;) {
    auto asking = MessageUtil::showAskManagerPinDialog(dialogs, landscape);
    std::optional<QString> pin = co_await asking;
    if (!pin) co_return std::nullopt;
    tell(true);
    QString refusal;
    auto checking = users.checkManagerPin(*pin);
    const Result<ApiResponse> answer = co_await checking;
    if (answer && answer.value().statusCode == 200) co_return pin;
    // Both cases carry a server answer, so its text is preferred and a blank one gets the default;
    // other failures show their own message.
    if (answer || answer.status() == ResultStatus::HttpStatus) {
      refusal = answer ? answer.value().message().value_or(QString()) : answer.serverMessageOr(QString());
      if (refusal.trimmed().isEmpty()) refusal = QStringLiteral("รหัสผ่านไม่ถูกต้อง");
    } else {
      refusal = withoutExceptionPrefix(answer.message());
    }
    // The refused digits are dropped here, before the waits below.
    pin.reset();
    tell(false);
    auto showing = MessageUtil::showErrorMessage(dialogs, refusal);
    co_await showing;
    co_await sleepFor(kAskAgainDelayMs);
  }
}

}  // namespace vantora
