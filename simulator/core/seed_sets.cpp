#include "simulator/core/seed_sets.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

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

namespace {

qint64 shopTime(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(7 * 3600)).toMSecsSinceEpoch();
}

}  // namespace

std::vector<qint64> seedPendingWeighIns(Storage& storage, qint64 accountId, qint64 branchId, int newYear,
                                        const QString& photoUrl, std::optional<qint64> customerId) {
  struct Bill {
    qint64 at;
    const char* type;
    const char* car;
    std::optional<qint64> truckId;
    const char* truckNumber;
    bool withCustomer;
  };
  const Bill bills[] = {
      {shopTime(newYear, 1, 1, 9, 15), "BUY", "กข 1234", 7, "70-1234", true},
      {shopTime(newYear, 1, 1, 8, 0), "SELL", "ขค 5678", 9, nullptr, false},
      {shopTime(newYear - 1, 12, 31, 16, 40), "BUY", "กข 9999", std::nullopt, nullptr, false},
  };
  if (!storage.execScript("BEGIN")) return {};
  std::vector<qint64> ids;
  bool ok = true;
  for (const Bill& b : bills) {
    ok = ok && storage.execute(
                   "INSERT INTO sim_bills (account_id, branch_id, car_number, customer_detail, customer_id, type,"
                   " weight_type, success, round_off, truck_id, truck_number, created_at, updated_at, body)"
                   " VALUES (?, ?, ?, NULL, ?, ?, 'IN_OUT', 0, 0, ?, ?, ?, ?, '{}')",
                   {accountId, branchId, QString::fromUtf8(b.car),
                    b.withCustomer && customerId ? SqlValue(*customerId) : SqlValue(), QString::fromLatin1(b.type),
                    b.truckId ? SqlValue(*b.truckId) : SqlValue(),
                    b.truckNumber ? SqlValue(QString::fromLatin1(b.truckNumber)) : SqlValue(), b.at, b.at}) == 1;
    if (!ok) break;
    const qint64 id = storage.lastInsertId();
    ids.push_back(id);
    storage.execute("UPDATE sim_bills SET code = ? WHERE id = ?", {QStringLiteral("P%1").arg(id), id});
  }
  const auto line = [&](qint64 bill, int position, double in, const QString& photo, const char* qc, const char* result,
                        const char* deduct, double volume) {
    return storage.execute(
               "INSERT INTO sim_bill_lines (bill_id, position, vanto_material_id, price, weight, weight_in,"
               " image_in, qc_status, qc_result_status, qc_comment, inspector, deduct_name, deduct_volume, created_at,"
               " body) VALUES (?, ?, 1, 10.0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '{}')",
               {bill, position, in, in, photo.isEmpty() ? SqlValue() : SqlValue(photo),
                qc ? SqlValue(QString::fromUtf8(qc)) : SqlValue(), result ? SqlValue(QString::fromUtf8(result)) : SqlValue(),
                qc ? SqlValue(QStringLiteral("ผ่าน")) : SqlValue(), qc ? SqlValue(QStringLiteral("สมหญิง")) : SqlValue(),
                deduct ? SqlValue(QString::fromUtf8(deduct)) : SqlValue(), volume, bills[0].at}) == 1;
  };
  if (ok && ids.size() == 3) {
    ok = line(ids[0], 0, 1250.0, photoUrl, nullptr, nullptr, nullptr, 0.0) &&
         line(ids[1], 0, 3400.0, QString(), nullptr, nullptr, nullptr, 0.0) &&
         line(ids[2], 0, 980.0, photoUrl, " complete ", "PASS", "ความชื้น", 12.5) &&
         line(ids[2], 1, 410.0, QString(), nullptr, nullptr, nullptr, 0.0);
  }
  storage.execScript(ok ? "COMMIT" : "ROLLBACK");
  return ok ? ids : std::vector<qint64>{};
}

}  // namespace vantora::sim
