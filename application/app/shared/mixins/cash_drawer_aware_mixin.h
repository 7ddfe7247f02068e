#pragma once
// The cash-drawer balance that the paying controllers show and hand on to the bill summary. A controller
// carries it as a member and reads balance changes through the change handler.
#include "app/core/json.h"
#include "app/shared/models/payment_method.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vantora {

class IPaymentService;

class CashDrawerAwareMixin {
 public:
  // `service` must outlive the mixin; `selectedMethods` gives the controller's selected methods.
  CashDrawerAwareMixin(IPaymentService& service, std::function<std::vector<PaymentMethod>()> selectedMethods);

  std::optional<double> cashDrawerBalance() const { return cashDrawerBalance_; }
  std::optional<double> recordedCashDrawerBalance() const { return recordedCashDrawerBalance_; }
  // Runs after every change of cashDrawerBalance.
  void setBalanceChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  // The balance of the drawer now, or none without a status.
  QCoro::Task<> fetchCashDrawerBalance();
  // From an accepted pay answer's "cashDrawer"; without a readable one the former value stays.
  void recordCashDrawerFrom(const std::optional<Json>& answer);
  // The recorded balance; none otherwise (the mock drawer build falls back to the fetched one for cash).
  std::optional<double> cashDrawerBalanceForSummary() const;
  // A selected method's English name, lower-cased, is "cash".
  bool isCashPaymentSelected() const;

 private:
  IPaymentService& service_;
  std::function<std::vector<PaymentMethod>()> selectedMethods_;
  std::function<void()> changed_;
  std::optional<double> cashDrawerBalance_;
  std::optional<double> recordedCashDrawerBalance_;
};

}  // namespace vantora
