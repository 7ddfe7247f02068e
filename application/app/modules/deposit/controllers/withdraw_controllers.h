#pragma once
// Staff withdrawals at the counter. The list ("/deposit-withdraw-list") shows every member with the
// balance and the waste bank's two totals; "ถอนเงิน" asks for the manager's passcode, then opens the form
// ("/deposit-withdraw") for that member, and the list reloads when the form has closed. The form takes an
// amount (at most nine digits and two decimals), the withdrawer's signature and a note, and pays out once:
// one submission carries one idempotency key, kept for a retry of the same amount and note, so that an
// answer lost on the way never pays twice.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/deposit/controllers/deposit_list_controller.h"
#include "app/modules/deposit/models/deposit_models.h"
#include "app/widget/signature_pad.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class DepositController;
class IDepositService;
class IDialogs;
class IManagerPinCheck;
class INavigator;

struct WithdrawRow {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString balanceText MEMBER balanceText)
  Q_PROPERTY(bool canWithdraw MEMBER canWithdraw)

 public:
  QString name;
  QString balanceText;  // "1,250.50B"
  bool canWithdraw = false;
  bool operator==(const WithdrawRow&) const = default;
};

// The form's arguments for a member.
QVariantMap withdrawFormArguments(const DepositMember& member);

// Asks for the manager's passcode (dropped at once), then opens the form; completes when it has closed.
// False when the passcode was not given.
using OpenWithdrawForm = std::function<QCoro::Task<QVariant>(QVariant)>;
QCoro::Task<bool> withdrawBehindPasscode(IDialogs& dialogs, IManagerPinCheck& pins, OpenWithdrawForm open,
                                         QVariantMap member, bool landscape);

// The base named with its namespace, or Qt 6.4's type registration does not find it for QML.
class WithdrawListController : public vantora::DepositListController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
  Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY stateChanged)
  Q_PROPERTY(QString totalText READ totalText NOTIFY stateChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  WithdrawListController(IDepositService& deposits, IDialogs& dialogs, IManagerPinCheck& pins, OpenWithdrawForm open,
                         bool landscape, QObject* parent = nullptr);

  ValueListModelBase* rows() { return &rows_; }
  const std::vector<WithdrawRow>& rowValues() const { return rows_.values(); }
  bool empty() const { return rows_.values().empty(); }
  QString memberCountText() const { return QString::number(members_.size()); }
  QString totalText() const;
  bool landscape() const { return landscape_; }
  static QVariantMap texts();

  Q_INVOKABLE void reload();
  Q_INVOKABLE void withdraw(int index);

 protected:
  void onInit() override;
  void searchChanged() override { filter(); }

 private:
  ControllerTask<> load();
  ControllerTask<> open(DepositMember member);
  void filter();

  IDepositService& deposits_;
  IDialogs& dialogs_;
  IManagerPinCheck& pins_;
  OpenWithdrawForm open_;
  bool landscape_;
  QList<DepositMember> members_;
  QList<DepositMember> shown_;
  ValueListModel<WithdrawRow> rows_;
};

class WithdrawFormController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString balanceText READ balanceText CONSTANT)
  Q_PROPERTY(bool loadingSetting READ loadingSetting NOTIFY stateChanged)
  Q_PROPERTY(QString amountText READ amountText NOTIFY stateChanged)
  Q_PROPERTY(QString minHint READ minHint NOTIFY stateChanged)
  Q_PROPERTY(bool minHintWarns READ amountBelowMin NOTIFY stateChanged)
  Q_PROPERTY(bool exceeds READ amountExceedsBalance NOTIFY stateChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY stateChanged)
  Q_PROPERTY(vantora::SignatureDrawing* drawing READ drawing CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // `deposit`: the member system's controller below this route, or none when the form was reached from
  // elsewhere (the customer groups); the form then makes its own.
  WithdrawFormController(IDepositService& deposits, IDialogs& dialogs, INavigator& navigator, DepositController& deposit,
                         const QVariant& arguments, bool landscape, QObject* parent = nullptr);

  QString name() const { return member_.customerName; }
  QString balanceText() const;
  bool loadingSetting() const { return loadingSetting_; }
  QString amountText() const { return amount_; }
  // The typed text when it matches ^\d{0,9}(\.\d{0,2})?$; otherwise the field keeps its text (false).
  Q_INVOKABLE bool acceptAmount(const QString& text);
  QString note() const { return note_; }
  void setNote(const QString& note);
  SignatureDrawing* drawing() { return &drawing_; }
  Q_INVOKABLE void clearSignature() { drawing_.clear(); }
  bool landscape() const { return landscape_; }
  static QVariantMap texts();

  double enteredAmount() const;
  double minimum() const { return setting_ ? setting_->withdrawMinAmount : 0.0; }
  bool isFullWithdraw() const;
  bool amountExceedsBalance() const;
  bool amountBelowMin() const;
  bool canSubmit() const;
  QString minHint() const;
  bool submitting() const { return submitting_; }
  bool done() const { return done_; }

  Q_INVOKABLE void submit();

 signals:
  void stateChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> loadSetting();
  ControllerTask<> send(double amount, QString signature);
  void warn(const QString& message);

  IDepositService& deposits_;
  IDialogs& dialogs_;
  INavigator& navigator_;
  QPointer<DepositController> deposit_;
  bool landscape_;
  DepositMember member_;
  std::optional<DepositSetting> setting_;
  bool loadingSetting_ = true;
  QString amount_;
  QString note_;
  SignatureDrawing drawing_;
  bool submitting_ = false;
  bool done_ = false;
  QString idempotencyKey_;  // of the submission under way or last failed; a changed form makes a new one
};

}  // namespace vantora
