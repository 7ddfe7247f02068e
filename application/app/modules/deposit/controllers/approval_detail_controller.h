#pragma once
// One withdrawal ("/deposit-approval-detail"): the member's current balance and signature, and for a
// pending request its approval behind the manager's passcode or its rejection with a reason. While a
// decision runs the screen cannot be left; an answer that comes after it closed only ends the busy flag
// (and a rejection still tells its notice).
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/deposit/models/deposit_models.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

class DepositController;
class IDepositService;
class IDialogs;
class IManagerPinCheck;
class INavigator;

// A PNG handed over as Base64: a data URL the view shows, or empty when absent, empty or unreadable.
QString signatureImageSource(const std::optional<QString>& base64);

struct ApprovalDetailServices {
  IDepositService& deposits;
  IDialogs& dialogs;
  IManagerPinCheck& pins;
  INavigator& navigator;
  DepositController& deposit;
  bool landscape = false;
};

class ApprovalDetailController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString amountText READ amountText CONSTANT)
  Q_PROPERTY(QString balanceText READ balanceText NOTIFY stateChanged)
  Q_PROPERTY(bool loadingBalance READ loadingBalance NOTIFY stateChanged)
  Q_PROPERTY(QString signatureSource READ signatureSource CONSTANT)
  Q_PROPERTY(QString noteText READ noteText CONSTANT)
  Q_PROPERTY(QString staffNoteText READ staffNoteText CONSTANT)
  Q_PROPERTY(bool readOnly READ readOnly CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // `arguments`: {"transaction": DepositTransaction, "readOnly": bool}.
  ApprovalDetailController(ApprovalDetailServices services, const QVariant& arguments, QObject* parent = nullptr);

  QString name() const { return tx_.customerName; }
  QString amountText() const;
  QString balanceText() const;
  bool loadingBalance() const { return loadingBalance_; }
  QString signatureSource() const { return signatureImageSource(tx_.memberSignature); }
  QString noteText() const { return tx_.note.value_or(QString()).trimmed(); }
  QString staffNoteText() const { return tx_.staffNote.value_or(QString()).trimmed(); }
  bool readOnly() const { return readOnly_; }
  bool busy() const;
  bool landscape() const { return s_.landscape; }
  static QVariantMap texts();
  const DepositTransaction& transaction() const { return tx_; }

  Q_INVOKABLE void approve();
  Q_INVOKABLE void reject();
  Q_INVOKABLE void print();
  // Back is refused while a decision runs.
  Q_INVOKABLE void back();

 signals:
  void stateChanged();
  void busyChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> loadBalance();

  ApprovalDetailServices s_;
  QPointer<DepositController> deposit_;
  DepositTransaction tx_;
  bool readOnly_ = false;
  std::optional<double> balance_;
  bool loadingBalance_ = true;
};

}  // namespace vantora
