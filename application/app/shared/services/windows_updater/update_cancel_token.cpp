/*
 * Latches cancellation before signalling it, so slots already see it set.
 */
#include "app/shared/services/windows_updater/update_cancel_token.h"

namespace vantora {

void UpdateCancelToken::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  emit cancelled();
}

}  // namespace vantora
