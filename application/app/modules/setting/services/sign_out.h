#pragma once
// The sign-out of the settings screen: the session token goes (awaited), the five offline sign-in keys when
// `deleteBackup`, the current settings store and the device user's name; then "/login" replaces the stack.
// The offline store, the payment-method store, the settings stores' own keys and the inbox stay.
#include <QCoro/QCoroTask>

namespace vantora {

QCoro::Task<> signOut(bool deleteBackup);

}  // namespace vantora
