#include "app/widget/manager_passcode.h"

#include "app/core/async.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/widget/message_util.h"

namespace vantora {

namespace {
constexpr qint64 kAskAgainDelayMs = 200;

QString withoutExceptionPrefix(const std::exception& error) {
  QString text = QString::fromUtf8(error.what());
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
    try {
      auto checking = users.checkManagerPin(*pin);
      const ApiResponse answer = co_await checking;
      if (answer.statusCode == 200) co_return pin;
      refusal = answer.message().value_or(QString());
      if (refusal.trimmed().isEmpty()) refusal = QStringLiteral("รหัสผ่านไม่ถูกต้อง");
    } catch (const std::exception& error) {
      refusal = withoutExceptionPrefix(error);
    }
    pin.reset();
    tell(false);
    auto showing = MessageUtil::showErrorMessage(dialogs, refusal);
    co_await showing;
    co_await sleepFor(kAskAgainDelayMs);
  }
}

}  // namespace vantora
