/*
 * Serves two payment lists, rebuilt from the test's JSON arrays on each call, and counts fetches
 * that change neither list.
 */
#pragma once
// The home controller's payment lists as a test sets them (JSON arrays); it counts the re-reads.
#include "app/modules/payment/controllers/payment_main_state.h"

#include <nlohmann/json.hpp>

namespace vantora {

class FakePaymentMainState : public IPaymentMainState {
 public:
  QCoro::Task<> fetchPayment() override {
    ++fetches;
    co_return;
  }
  std::vector<PaymentMethodStatus> kivraUserPaymentMethods() const override {
    std::vector<PaymentMethodStatus> out;
    // One entry per element, in array order; a test that swaps own sees it at the next call.
    for (const Json& j : *own) out.emplace_back(jsonPart(own, j));
    return out;
  }
  std::vector<PaymentMethod> selectablePaymentMethods() const override {
    std::vector<PaymentMethod> out;
    for (const Json& j : *all) out.emplace_back(jsonPart(all, j));
    return out;
  }
  std::optional<qint64> kivraUserId() const override { return userId; }
  bool isLandscapeImageEnabled() const override { return landscape; }

  // Both must point at an array, as the getters dereference them; an empty one gives an empty
  // list.
  JsonRef all = shareJson(Json::array());
  JsonRef own = shareJson(Json::array());
  std::optional<qint64> userId = 501;
  bool landscape = false;
  int fetches = 0;
};

}  // namespace vantora
