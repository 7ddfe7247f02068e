/*
 * Keeps two cash-drawer balances apart: one fetched on request and one taken from a pay answer.
 * Only the fetched one triggers the change handler. The summary prefers the recorded balance.
 */
#include "app/shared/mixins/cash_drawer_aware_mixin.h"

#include "app/shared/models/cash_drawer_status.h"
#include "app/shared/services/payment_service.h"

#include <nlohmann/json.hpp>

namespace vantora {

CashDrawerAwareMixin::CashDrawerAwareMixin(IPaymentService& service,
                                           std::function<std::vector<PaymentMethod>()> selectedMethods)
    : service_(service), selectedMethods_(std::move(selectedMethods)) {}

// The members are written after the wait, so the mixin must outlive the running task.
QCoro::Task<> CashDrawerAwareMixin::fetchCashDrawerBalance() {
  auto asking = service_.getCashDrawerStatus();
  const Result<CashDrawerStatus> status = co_await asking;
  // A failed request clears the former balance, and the handler runs whether or not the value
  // changed.
  cashDrawerBalance_ = status ? std::optional<double>(status.value().balance()) : std::nullopt;
  if (changed_) changed_();
}

void CashDrawerAwareMixin::recordCashDrawerFrom(const std::optional<Json>& answer) {
  if (!answer || !answer->is_object()) return;
  const auto drawer = answer->find("cashDrawer");
  if (drawer == answer->end()) return;
  // Passing a pointer picks the copying overload, so the status does not depend on the answer's
  // lifetime.
  if (const auto status = CashDrawerStatus::tryParse(&*drawer)) recordedCashDrawerBalance_ = status->balance();
}

std::optional<double> CashDrawerAwareMixin::cashDrawerBalanceForSummary() const {
  // Once recorded, the balance is returned whatever payment method is selected.
  if (recordedCashDrawerBalance_) return recordedCashDrawerBalance_;
#ifdef USE_MOCK_CASH_DRAWER
  if (isCashPaymentSelected()) return cashDrawerBalance_;
#endif
  return std::nullopt;
}

bool CashDrawerAwareMixin::isCashPaymentSelected() const {
  if (!selectedMethods_) return false;
  for (const PaymentMethod& method : selectedMethods_()) {
    const auto name = method.nameEn();
    if (name && name->toLower() == QLatin1String("cash")) return true;
  }
  return false;
}

}  // namespace vantora
