/*
 * Opens the confirmation dialog with a watermark choice and reduces its outcome to three answers:
 * none unless confirmed, otherwise the choice made, with a missing choice counting as false.
 */
#include "app/widget/watermark_confirm_dialog.h"

#include "app/widget/kit_dialogs.h"

namespace vantora {

QCoro::Task<std::optional<bool>> showWatermarkConfirmDialog(IDialogs& dialogs) {
  // The confirmation's watermark variant, its radios starting from "no watermark".
  ConfirmOptions options;
  options.cancelLabel = QStringLiteral("ยกเลิก");
  options.confirmLabel = QStringLiteral("ยืนยัน");
  options.watermarkChoice = true;
  options.watermark = std::optional<bool>(false);
  const ConfirmOutcome outcome = co_await showCustomConfirmDialog(dialogs, std::move(options));
  if (!outcome.confirmed) co_return std::nullopt;
  co_return outcome.watermark.value_or(false);
}

}  // namespace vantora
