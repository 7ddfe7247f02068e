#pragma once
// Which of the shop's payment methods a bill's payment offers, and how a row names and pictures one.
#include "app/shared/models/payment_method.h"
#include "app/shared/models/payment_method_status.h"

#include <QString>

#include <vector>

namespace vantora {

// The selectable methods, in their order, that are "active" on the platform, "active" in the shop's own
// list and switched on at this computer (`enabledList` as the payment repository stores it).
std::vector<PaymentMethod> offeredPaymentMethods(const std::vector<PaymentMethod>& selectable,
                                                 const std::vector<PaymentMethodStatus>& shopList,
                                                 const QString& enabledList);

// "nameEn", else "nameTh", else empty: the key of the name-keyed hand-over.
QString paymentMethodName(const PaymentMethod& method);
// The voucher method pays by issuing a voucher instead of recording a payment.
bool isVoucherPaymentMethod(const PaymentMethod& method);
bool isCashPaymentMethod(const PaymentMethod& method);
// The row's picture, by the lower-cased English name.
QString paymentMethodIcon(const PaymentMethod& method);

struct PaymentMethodTitle {
  QString thai, english, myanmar;
};
// The row's title, by the lower-cased name; other methods show their Thai name in every language.
PaymentMethodTitle paymentMethodTitle(const PaymentMethod& method);

}  // namespace vantora
