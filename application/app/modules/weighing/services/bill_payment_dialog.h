#pragma once
// The payment dialog of one issued bill: the methods this shop and this computer offer, the split of the
// payable total, the methods paid one after another, skip. The weighing screen and the manual bill both
// pay through it; each keeps what it hands over to its summary.
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/report/models/report.h"
#include "app/shared/services/payment_run.h"
#include "app/shared/utils/payment_split.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>

namespace vantora {

class IDialogs;
class IShopSession;
class IWeighingService;
class LifetimeGuard;

struct BillPaymentRequest {
  std::function<IShopSession*()> home;  // read again after each wait: the home may have gone
  IDialogs* dialogs = nullptr;
  IWeighingService* service = nullptr;
  const Report* bill = nullptr;  // code, comment and "updatedAt" of the issued bill
  Satang billTotal = 0;
  bool roundedTotal = false;
  std::optional<Customer> customer;
  QString category;  // the weigh type's name
  bool offline = false;
  bool sellingMode = false;
  std::map<qint64, double> paidBefore;  // methods paid earlier in this submission
  QString language;                     // "th", "en" or "my"
};

// What the dialog leaves after each confirm and at skip.
struct BillPaymentHandOver {
  const PaymentRunState& run;
  std::optional<double> outstanding;  // set when a skip left a rest
  QVariantMap selectedPayments;       // method name to amount
  QVariantList paymentMethodIds;      // the ticked methods in tick order
};

// The payable total is what the platform stores: the sum of the lines' amounts as saved.
Satang savedLinesTotal(const Report& bill);

// Ends when the dialog has closed, at once when no method is offered (payment off, offline, selling, none
// enabled here). `launch` runs the dialog's confirm and skip as tasks of the caller; `hand` gets the state.
QCoro::Task<> runBillPaymentDialog(BillPaymentRequest request, LifetimeGuard guard,
                                   std::function<void(QCoro::Task<>)> launch,
                                   std::function<void(const BillPaymentHandOver&)> hand);

}  // namespace vantora
