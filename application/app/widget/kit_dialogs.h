#pragma once
// The kit's dialogs outside MessageUtil, each opened through IDialogs and awaited: the customer filter and
// tag pickers, the confirmation with its watermark choice, the QC notice, the receipt font-size sheet and
// the titled choice of cards. Files: app/widget/dialogs/<Name>.qml.
#include <QColor>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

#include "app/core/i_dialogs.h"
#include "app/core/result.h"
#include "app/shared/models/customer_tag.h"
#include "app/widget/customer_filter.h"

namespace vantora {

// The tags as the dialogs read them: {"id", "name", "color" (absent without one), "isGlobal", "description"}.
QVariantList customerTagsForDialog(const std::vector<CustomerTag>& tags);

// The new selection on "ตกลง"; none for "ยกเลิก" or any other way of closing.
QCoro::Task<std::optional<CustomerFilterSelection>> showCustomerFilterDialog(IDialogs& dialogs,
                                                                             std::vector<CustomerTag> tags,
                                                                             CustomerFilterSelection initial,
                                                                             bool canUseTags);
// The chosen ids (at most 10) on "ตกลง"; none otherwise. `chosen` itself is never changed.
QCoro::Task<std::optional<QSet<qint64>>> showCustomerTagDialog(IDialogs& dialogs, std::vector<CustomerTag> tags,
                                                               QSet<qint64> chosen);

struct ConfirmOptions {
  QString title;
  QString message;
  QString cancelLabel;
  QString confirmLabel;
  std::optional<QColor> confirmColor;  // the primary colour when absent
  // The evidence-save variant: the watermark question instead of the title and message.
  bool watermarkChoice = false;
  // The caller's shared choice; none: the radios stay on "ไม่ใส่ลายน้ำ" whatever is tapped.
  std::optional<std::optional<bool>> watermark;
};
struct ConfirmOutcome {
  bool confirmed = false;
  // The choice as the caller's value holds it after the dialog (null counts as false).
  std::optional<bool> watermark;
  DismissReason reason = DismissReason::Other;
};
QCoro::Task<ConfirmOutcome> showCustomConfirmDialog(IDialogs& dialogs, ConfirmOptions options);

// True only for "ตกลง" (the summary then prints); the close icon and a tap outside give false.
QCoro::Task<bool> showQcRejectDialog(IDialogs& dialogs);

// The bottom sheet of receipt font scales: the chosen scale, none when the sheet was closed otherwise.
QCoro::Task<std::optional<double>> showBillPrintFontSizeSheet(IDialogs& dialogs, double current,
                                                              std::optional<QColor> activeColor = std::nullopt);

struct DocumentButton {
  QString label;
  QString subLabel;
};
// The titled choice of cards: the index of the card tapped, none when closed otherwise.
QCoro::Task<std::optional<int>> showTypeDialog(IDialogs& dialogs, QString title, QString footer,
                                               std::vector<DocumentButton> choices);

// The status of a call: 401: the session-expired dialog, then the sign-out to "/login". True when it was
// one (the caller stops there); any other answer is left to the caller.
QCoro::Task<bool> handleSessionExpired(IDialogs& dialogs, std::optional<int> statusCode);

class INavigator;

// What a screen shows after a call the server did not take, where it has no words of its own for the
// failure: a 401 the session-expired dialog and the sign-out (as above); any other status, or no answer
// at all, the offer to work offline, whose "offline" opens the offline-mode settings.
enum class RefusalShown { SessionExpired, OfflineOffer, OfflineTaken };
QCoro::Task<RefusalShown> showRefusal(IDialogs& dialogs, INavigator& navigator, std::optional<int> statusCode);

// The status a call ended with: that of a failure, or the one its answer's record carries (a 2xx whose
// record says otherwise, as the stock bill's does).
template <typename T>
std::optional<int> answeredStatus(const Result<T>& answer) {
  if constexpr (requires { answer.value().statusCode; }) {
    if (answer) return answer.value().statusCode;
  }
  return answer.statusCode();
}
template <typename T>
QCoro::Task<RefusalShown> showRefusal(IDialogs& dialogs, INavigator& navigator, const Result<T>& answer) {
  return showRefusal(dialogs, navigator, answeredStatus(answer));
}

}  // namespace vantora
