/*
 * Offers a single member record to QML as ready-made texts, flags and a model of sale rows. The
 * getters compute from member_, error_ and sales_, so nothing derived has to be kept in step by
 * hand. Loading goes through loadMember for the first load, the retry and the refresh after a
 * withdrawal alike. The withdrawal itself is handed in as a callback through setWithdraw, which
 * keeps the passcode and the form out of this class.
 */
#pragma once
// One deposit member ("/deposit-member-detail"): the balance, the recent sales and the totals. While the
// detail loads, the name, phone and balance are those the list passed in.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/deposit/models/deposit_models.h"
#include "app/modules/deposit/models/member_rows.h"

#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <QtQml/qqmlregistration.h>

namespace vantora {

// Only references to these are held, so the full definitions are needed in the source file alone.
class IDepositService;
class IDialogs;

class MemberDetailController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString name READ name NOTIFY stateChanged)
  Q_PROPERTY(QString telText READ telText NOTIFY stateChanged)
  Q_PROPERTY(QString balanceText READ balanceText NOTIFY stateChanged)
  Q_PROPERTY(bool canWithdraw READ canWithdraw NOTIFY stateChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  Q_PROPERTY(bool hasSales READ hasSales NOTIFY stateChanged)
  Q_PROPERTY(vantora::ValueListModelBase* sales READ sales CONSTANT)
  Q_PROPERTY(QString volumeText READ volumeText NOTIFY stateChanged)
  Q_PROPERTY(QString buyText READ buyText NOTIFY stateChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString balanceTitle READ balanceTitle CONSTANT)
  Q_PROPERTY(QString withdrawText READ withdrawText CONSTANT)
  Q_PROPERTY(QString salesTitle READ salesTitle CONSTANT)
  Q_PROPERTY(QString noSalesText READ noSalesText CONSTANT)
  Q_PROPERTY(QString volumeTitle READ volumeTitle CONSTANT)
  Q_PROPERTY(QString buyTitle READ buyTitle CONSTANT)
  Q_PROPERTY(QString retryText READ retryText CONSTANT)

 public:
  // `arguments`: {"customerId", "customerName", "customerTel", "balance"} of the member the list showed.
  MemberDetailController(IDepositService& deposits, IDialogs& dialogs, const QVariant& arguments, bool landscape,
                         QObject* parent = nullptr);

  QString name() const { return member_.customerName; }
  QString telText() const;
  QString balanceText() const;
  // Strictly above zero: a zero or negative balance offers no withdrawal. withdraw() applies the
  // same test.
  bool canWithdraw() const { return member_.balance > 0; }
  bool loading() const { return loading_; }
  QString errorText() const { return error_; }
  // Asks the model and not member_.recentSales, so it agrees with the rows on screen.
  bool hasSales() const { return !sales_.values().empty(); }
  // The model is a member of the controller, so the pointer lives only as long as the controller
  // does.
  ValueListModelBase* sales() { return &sales_; }
  const std::vector<SaleRow>& saleValues() const { return sales_.values(); }
  QString volumeText() const;
  QString buyText() const;
  bool landscape() const { return landscape_; }
  static QString title() { return QStringLiteral("สมาชิก"); }
  static QString retryText() { return QStringLiteral("ลองใหม่"); }
  static QString balanceTitle() { return QStringLiteral("เงินฝาก"); }
  static QString withdrawText() { return QStringLiteral("ถอน"); }
  static QString salesTitle() { return QStringLiteral("รายการขายล่าสุด"); }
  static QString noSalesText() { return QStringLiteral("ยังไม่มีรายการขาย"); }
  static QString volumeTitle() { return QStringLiteral("ปริมาณขายสะสม"); }
  static QString buyTitle() { return QStringLiteral("ยอดรับซื้อรวม"); }
  const DepositMember& member() const { return member_; }

  // The withdrawal behind the manager's passcode; completes when the form has closed (false: no passcode).
  using Withdraw = std::function<QCoro::Task<bool>(QVariantMap)>;
  // Must be called before a withdrawal can work; until then withdraw() returns without doing
  // anything.
  void setWithdraw(Withdraw withdraw) { withdraw_ = std::move(withdraw); }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void withdraw();

 signals:
  // One signal for every changing property: a single emit makes QML read them all again, so it
  // should come after the fields agree with each other.
  void stateChanged();

 protected:
  void onInit() override;

 private:
  // Sets the loading flag, clears the error and signals on its own, so withdrawMember can await it
  // without preparing anything.
  ControllerTask<> loadMember();
  ControllerTask<> withdrawMember();
  void setMember(DepositMember member);

  IDepositService& deposits_;
  IDialogs& dialogs_;
  bool landscape_;
  // Partly filled at first: the constructor sets id, name, phone and balance, so volumeText and
  // buyText give "-" until the record arrives.
  DepositMember member_;
  // True before the first load begins, so the view opens in its loading state.
  bool loading_ = true;
  // Empty while a load runs and after one that succeeded.
  QString error_;
  ValueListModel<SaleRow> sales_;
  Withdraw withdraw_;
};

}  // namespace vantora
