#include "simulator/core/seed_sets.h"

#include <QString>

namespace vantora::sim {

bool seedCustomersAndCars(Storage& storage, qint64 accountId, int customers, int cars) {
  if (!storage.execScript("BEGIN")) return false;
  bool ok = true;
  const qint64 firstCustomer =
      storage.queryInteger("SELECT COUNT(*) FROM customer_records WHERE account_id = ?", {accountId}).value_or(0);
  static const char* const grades[] = {"NORMAL", "RECURRING", "VIP"};
  for (int i = 0; ok && i < customers; ++i) {
    const qint64 n = firstCustomer + i + 1;
    ok = storage.execute(
             "INSERT INTO customer_records (account_id, type, tax, name, address, tel, grade, img, customer_number,"
             " app_user_id, is_customer, is_buyer, is_supplier, bank_account, bank_name, bank_number, group_id, deleted)"
             " VALUES (?, 'ORDIRADY', NULL, ?, ?, ?, ?, NULL, ?, NULL, ?, 0, 0, NULL, NULL, NULL, NULL, 0)",
             {accountId, QStringLiteral("ลูกค้า %1").arg(n), QStringLiteral("%1 ถนนเพชรบุรี กรุงเทพมหานคร").arg(n),
              QStringLiteral("08%1").arg(n, 8, 10, QLatin1Char('0')), grades[n % 3],
              QStringLiteral("L%1").arg(n, 5, 10, QLatin1Char('0')), n % 2 == 0}) >= 0;
  }
  static const char* const types[] = {"WHEEL_4", "WHEEL_TRUCK_6", "WHEEL_TRUCK_10", "WHEEL_2"};
  for (int i = 0; ok && i < cars; ++i) {
    ok = storage.execute(
             "INSERT INTO car_records (account_id, prefix, digit, province, type, weight, customer_id, deleted)"
             " VALUES (?, ?, ?, 'กรุงเทพมหานคร', ?, ?, NULL, 0)",
             {accountId, QStringLiteral("%1กข").arg(i % 9 + 1), QString::number(1000 + i), types[i % 4],
              1500.0 + i * 0.5}) >= 0;
  }
  storage.execScript(ok ? "COMMIT" : "ROLLBACK");
  return ok;
}

}  // namespace vantora::sim
