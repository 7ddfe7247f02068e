#pragma once
// "/report-merging-payment": several unpaid buy bills of one customer paid together. The cashier ticks
// methods and splits the total among them; each ticked method is one payment covering every bill. On
// success the bill summary prints the receipts; a failure closes the screen with "refresh".
#include "app/core/controller_task.h"
#include "app/modules/report/models/report.h"
#include "app/shared/mixins/cash_drawer_aware_mixin.h"
#include "app/shared/models/payment_method.h"
#include "app/shared/widgets/payment/payment_selection.h"

#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDialogs;
class INavigator;
class IPaymentService;
class IShopSession;

struct MergingBillServices {
  IShopSession* main = nullptr;
  IPaymentService* payments = nullptr;
  IDialogs* dialogs = nullptr;
  INavigator* navigator = nullptr;
  std::function<QString()> languageCode;  // "th", "en" or "my"
};

class MergingBillController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
  Q_PROPERTY(bool isLandscapeImageEnabled READ isLandscapeImageEnabled CONSTANT)
  // The split of the offered methods; null while they load.
  Q_PROPERTY(vantora::PaymentSelection* selection READ selection NOTIFY changed)
  Q_PROPERTY(bool hasPaymentMethods READ hasPaymentMethods NOTIFY changed)
  Q_PROPERTY(bool isSubmitButtonEnabled READ isSubmitButtonEnabled NOTIFY changed)
  // One row per distinct bill code: "code" and "amount" (formatted).
  Q_PROPERTY(QVariantList billRows READ billRows CONSTANT)
  Q_PROPERTY(QString totalText READ totalText CONSTANT)
  Q_PROPERTY(int selectedPrintingMethod READ selectedPrintingMethod NOTIFY changed)

 public:
  MergingBillController(MergingBillServices services, QVariant arguments, QObject* parent = nullptr);
  ~MergingBillController() override;

  QList<Report> reports() const { return reports_; }
  bool isLoading() const { return isLoading_; }
  bool isSubmitting() const { return isSubmitting_; }
  bool isLandscapeImageEnabled() const;
  PaymentSelection* selection() const { return selection_.get(); }
  bool hasPaymentMethods() const { return selection_ && !selection_->methods().empty(); }
  bool isSubmitButtonEnabled() const { return selection_ && selection_->submitEnabled(); }
  QVariantList billRows() const;
  QString totalText() const;

  // The offered methods in the order of the shop's own list; the first unlocked one.
  std::vector<PaymentMethod> paymentMethods() const;
  std::optional<PaymentMethod> selectedPaymentMethod() const { return selectedPaymentMethod_; }
  std::optional<QString> paymentMethodLockReason(const PaymentMethod& method) const;
  bool isPaymentMethodLocked(const PaymentMethod& method) const { return paymentMethodLockReason(method).has_value(); }

  // The bills' "sumPrice" by distinct code, in satang.
  Satang calculateTotalPrice() const;

  int selectedPrintingMethod() const { return selectedPrintingMethod_; }
  Q_INVOKABLE void setSelectedPrintingMethod(int value);
  // "FULL", "ONLY_PAYMENT" or "MERGED".
  QString printingModeArgument() const;

  // Loads the offered methods again; the ticks of methods still offered stay.
  ControllerTask<> getPayment();
  // The payment settings screen; the methods reload when it closes.
  Q_INVOKABLE void openPaymentSettings();
  Q_INVOKABLE void submit();
  Q_INVOKABLE void back();

  // The arguments of the bill summary after every payment succeeded.
  QVariantMap summaryArguments() const;

 signals:
  void changed();

 protected:
  void onInit() override;
  void onReady() override;

 private:
  ControllerTask<> submitPayment();
  ControllerTask<> reloadAfterSettings();

  MergingBillServices services_;
  QVariant arguments_;
  QList<Report> reports_;
  bool isLoading_ = true;
  bool isSubmitting_ = false;
  int selectedPrintingMethod_ = 0;
  std::shared_ptr<PaymentSelection> selection_;
  std::optional<PaymentMethod> selectedPaymentMethod_;
  std::shared_ptr<CashDrawerAwareMixin> drawer_;
  struct Outcome;
  std::shared_ptr<Outcome> outcome_;
};

}  // namespace vantora
