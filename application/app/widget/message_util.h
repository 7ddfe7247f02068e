#pragma once
// The standard dialogs, all through IDialogs: each operation opens one dialog and completes when it has
// closed, so the caller's follow-up runs after the dialog is gone. The dialog files are
// app/widget/dialogs/Message.qml (the frame), ChangeToOffline.qml, LogoutConfirm.qml and ManagerPin.qml.
#include <QColor>
#include <QStringList>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "app/core/i_dialogs.h"

namespace vantora {

class IManagerPinCheck;

class MessageUtil {
 public:
  // The animated header of the frame; None shows no header.
  enum class Kind { None, Info, Warning, Error, Success, Question };

  static const QColor& red();  // warnings and destructive actions
  static const QColor& primary();

  // While the home screen lives it supplies its landscape flag; without it the stored flag of this
  // computer counts ("landscape_image_enabled", true when nothing is stored).
  static void setLandscapeSource(std::function<bool()> source);
  static bool isLandscapeImageEnabled();

  // The arguments of the standard frame: header kind, title, message, the width rule; buttons and
  // dismissal are added by the operations.
  static QVariantMap frame(Kind kind, const QString& title, const QString& message);

  // The kinds with their header; the title defaults to the kind's name. OK only; every way of closing is
  // allowed, and the outcome tells which one was taken.
  static QCoro::Task<DialogOutcome> info(IDialogs& dialogs, QString message, QString title = {});
  static QCoro::Task<DialogOutcome> warning(IDialogs& dialogs, QString message, QString title = {});
  static QCoro::Task<DialogOutcome> error(IDialogs& dialogs, QString message, QString title = {});
  static QCoro::Task<DialogOutcome> success(IDialogs& dialogs, QString message, QString title = {});
  // True only for the OK button; cancel, a tap outside and Escape give false.
  static QCoro::Task<bool> question(IDialogs& dialogs, QString message, QString title = {});

  struct ErrorOptions {
    std::optional<QString> title;
    QColor titleColor = red();
    bool showOkButton = true;
    bool dismissOnTouchOutside = true;
  };
  static QCoro::Task<DismissReason> showErrorMessage(IDialogs& dialogs, QString message, ErrorOptions options);
  static QCoro::Task<DismissReason> showErrorMessage(IDialogs& dialogs, QString message);
  // The "OK" button's reason is Ok: the caller's onOk runs then.
  static QCoro::Task<DismissReason> showErrorMessageDialog(IDialogs& dialogs, QString message);
  // Only its OK closes it.
  static QCoro::Task<> showServerErrorDialog(IDialogs& dialogs, int statusCode);
  static QCoro::Task<DismissReason> showNotSupportedOnWindowsMessage(IDialogs& dialogs);
  // True only for "ลบ"; the caller deletes.
  static QCoro::Task<bool> showDeleteDataDialog(IDialogs& dialogs);
  static QCoro::Task<bool> showRequestAcceptanceDialog(IDialogs& dialogs, QString message);
  static QCoro::Task<bool> showNotificationOfDuplicateVehicleEntriesDialog(IDialogs& dialogs, QString plate);
  static void showSnackbarErrMsg(IDialogs& dialogs, std::optional<QString> message = std::nullopt);

  // Only "ตกลง" closes it; then the session is cleared and the app returns to "/login".
  static QCoro::Task<> showSessionExpireNeedLoginDialog(IDialogs& dialogs);
  // True when the user chose the offline-mode link; "ลองอีกครั้ง" gives false.
  static QCoro::Task<bool> showChangeToOfflineModeDialog(IDialogs& dialogs);
  static QCoro::Task<> showOfflineModeActiveDialog(IDialogs& dialogs);
  // The logout confirmation, its box "ลบข้อมูลสำรอง" unticked at every opening: the box's state for
  // "ยืนยัน", none for "ยกเลิก", a tap outside or Escape.
  static QCoro::Task<std::optional<bool>> showLogoutConfirmDialog(IDialogs& dialogs);
  // The six digits, or none when the dialog was closed first. Half width only when `landscape` is true.
  static QCoro::Task<std::optional<QString>> showAskManagerPinDialog(IDialogs& dialogs,
                                                                     std::optional<bool> landscape = std::nullopt);

  // The custom deduction: the preset chips, a description and an amount (digits and one point, at most 5
  // characters). "บันทึก" answers both texts; the close icon answers none, whatever the fields hold.
  struct CustomDeduction {
    QString description;
    QString amount;
  };
  static QCoro::Task<std::optional<CustomDeduction>> showCustomWeighingDialog(
      IDialogs& dialogs, QStringList presets, QString unit, bool landscape = false, QString description = {},
      QString amount = {});
  // The price of a material (digits and one point, at most 7 characters). "บันทึก" answers the text, even
  // an empty one, for the caller to judge; the close icon answers none.
  static QCoro::Task<std::optional<QString>> showChangeProductPriceDialog(IDialogs& dialogs, QString price = {});
  // In/out weighing needs a wired scale. No buttons; a tap outside or Escape closes it.
  static QCoro::Task<> showScaleConnectionErrorAlert(IDialogs& dialogs);
  // True for "ตกลง": the caller goes on without the unpaid rest.
  static QCoro::Task<bool> showSkipPartialPaymentDialog(IDialogs& dialogs, QString remaining, QString paid,
                                                        QString total);
  // True for "ยืนยัน": the custom price goes.
  static QCoro::Task<bool> showCancelLogMaterialPriceDialog(IDialogs& dialogs);
};

// A protected action's gate: asks for the manager PIN and has the server check it. True when the server
// answered 200; otherwise the server's message (or a default) is shown, and a call that got no answer
// shows the connection error. The PIN is never logged.
QCoro::Task<bool> askManagerPin(IDialogs& dialogs, IManagerPinCheck& users, std::optional<bool> landscape = std::nullopt);

}  // namespace vantora
