/*
 * Fills the simulator's store with generated customers, cars and bills. seedCustomersAndCars and
 * seedPendingWeighIns each run in a transaction of their own and roll it back when an insert
 * fails. seedBills opens none and stops at the first failed insert, so a caller that wants all or
 * nothing must hold the transaction. seedBillHistory builds a fixed list of bills around a given
 * time and passes it to seedBills. Bill lines refer to the id that lastInsertId gives, so that id
 * must be read before the next insert.
 */
#include "simulator/core/seed_sets.h"

#include <algorithm>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace vantora::sim {

// Both loops test ok, so the first failed insert ends the work and control still reaches the
// COMMIT or ROLLBACK at the end. SQLite refuses a BEGIN inside an open transaction, so the caller
// must not hold one.
bool seedCustomersAndCars(Storage& storage, qint64 accountId, int customers, int cars) {
  if (!storage.execScript("BEGIN")) return false;
  bool ok = true;
  // Counts rows flagged deleted as well, so their numbers are not given out again. With 10 rows
  // held, the first new customer is number 11.
  const qint64 firstCustomer =
      storage.queryInteger("SELECT COUNT(*) FROM customer_records WHERE account_id = ?", {accountId}).value_or(0);
  static const char* const grades[] = {"NORMAL", "RECURRING", "VIP"};
  // The varying values follow from n alone: n = 1 becomes phone 0800000001, number L00001, grade
  // RECURRING (1 % 3 = 1) and is_customer 0, because only even numbers set that flag.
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
  // Plates and types cycle with i: car 0 is 1กข 1000, WHEEL_4, weight 1500.0; car 9 is 1กข 1009,
  // WHEEL_TRUCK_6 (9 % 4 = 1), weight 1504.5.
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

// A fixed offset of UTC+7 keeps the times independent of the machine's zone: 1 January 08:00 here
// is 01:00 UTC on the same day.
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
  // The order matters: the line calls below address these bills by index, and ids are handed out
  // in this order, so the newest bill comes first, the reverse of seedBillHistory.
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
    // Leaves the loop but not the function, so that the ROLLBACK below still runs.
    if (!ok) break;
    const qint64 id = storage.lastInsertId();
    ids.push_back(id);
    // The code contains the row's own id, which is known only after the insert: id 42 gets code
    // P42.
    storage.execute("UPDATE sim_bills SET code = ? WHERE id = ?", {QStringLiteral("P%1").arg(id), id});
  }
  // A non-null qc switches on the comment and inspector too, and an empty photo is stored as NULL.
  // The weighed-in value fills both weight and weight_in, and weight_out is left unset because
  // these bills still await it. The lines of all three bills take the first bill's time.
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
    // The third bill's QC status is stored in lower case with a space on either side, unlike the
    // COMPLETE of seedBillHistory; trimming it would change the data.
    ok = line(ids[0], 0, 1250.0, photoUrl, nullptr, nullptr, nullptr, 0.0) &&
         line(ids[1], 0, 3400.0, QString(), nullptr, nullptr, nullptr, 0.0) &&
         line(ids[2], 0, 980.0, photoUrl, " complete ", "PASS", "ความชื้น", 12.5) &&
         line(ids[2], 1, 410.0, QString(), nullptr, nullptr, nullptr, 0.0);
  }
  storage.execScript(ok ? "COMMIT" : "ROLLBACK");
  return ok ? ids : std::vector<qint64>{};
}

}  // namespace vantora::sim

namespace vantora::sim {

// Each bill is written before its lines because they need its id. An empty result means a failed
// insert or an empty input.
std::vector<qint64> seedBills(Storage& storage, qint64 accountId, qint64 branchId, const std::vector<SeedBill>& bills) {
  std::vector<qint64> ids;
  for (const SeedBill& b : bills) {
    const auto flag = [](const std::optional<bool>& v) { return v ? SqlValue(qint64(*v ? 1 : 0)) : SqlValue(); };
    if (storage.execute("INSERT INTO sim_bills (account_id, branch_id, code, car_number, customer_id, type, weight_type,"
                        " success, round_off, created_at, updated_at, body) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '{}')",
                        {accountId, branchId, b.code, b.carNumber ? SqlValue(*b.carNumber) : SqlValue(),
                         b.customerId ? SqlValue(*b.customerId) : SqlValue(), b.type, b.weightType, flag(b.success),
                         qint64(b.roundOff ? 1 : 0), b.createdAt, b.createdAt}) < 0)
      return {};
    const qint64 id = storage.lastInsertId();
    int position = 0;
    for (const SeedLine& l : b.lines) {
      const auto text = [](const std::optional<QString>& v) { return v ? SqlValue(*v) : SqlValue(); };
      // weight and weight_in both take weightIn: 1000 in and 400 out is stored as weight 1000,
      // weight_in 1000, weight_out 400. The requester's name is filled in only when the line has a
      // QC status.
      if (storage.execute("INSERT INTO sim_bill_lines (bill_id, position, vanto_material_id, price, deduct_volume, weight,"
                          " weight_in, weight_out, image_in, input_type, qc_status, qc_result_status, qc_request_reason,"
                          " qc_request_by, created_at, body) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'weighing', ?, ?, ?, ?, ?, '{}')",
                          {id, qint64(position++), l.materialId, l.price, l.deduct, l.weightIn, l.weightIn,
                           l.weightOut ? SqlValue(*l.weightOut) : SqlValue(), text(l.weightInImage), text(l.qcStatus),
                           text(l.qcResult), text(l.qcRequestReason),
                           l.qcStatus ? SqlValue(QStringLiteral("สมชาย ชั่งดี")) : SqlValue(), b.createdAt}) < 0)
        return {};
    }
    // The bill row gets no mark of the payment; the link is the bill's code, written as the
    // payment's reference and again in sim_payment_refs, so a code should name one bill only.
    if (b.paidWith) {
      if (storage.execute("INSERT INTO sim_payments (account_id, payment_type_id, amount, note, category, voucher, created_at, body, reference)"
                          " VALUES (?, ?, '0', '', 'BILL', 0, ?, '{}', ?)", {accountId, *b.paidWith, b.createdAt, b.code}) < 0)
        return {};
      const qint64 payment = storage.lastInsertId();
      if (storage.execute("INSERT INTO sim_payment_refs (payment_id, reference) VALUES (?, ?)", {payment, b.code}) < 0) return {};
    }
    ids.push_back(id);
  }
  return ids;
}

std::vector<qint64> seedBillHistory(Storage& storage, qint64 nowMs) {
  constexpr qint64 kHour = 3600 * 1000, kDay = 24 * kHour;
  const QString pending = QStringLiteral("PENDING");
  // Today's bills lie up to three hours back; early in the day they are drawn closer together, so that they
  // stay on today both in the shop's zone (UTC+7), where the days are grouped, and in the local zone.
  const qint64 dayStart = std::max(QDateTime::fromMSecsSinceEpoch(nowMs).date().startOfDay().toMSecsSinceEpoch(),
                                   QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone(7 * 3600))
                                       .date().startOfDay(QTimeZone(7 * 3600)).toMSecsSinceEpoch());
  // The minute taken off keeps the oldest bill clear of midnight itself. In the first minute of
  // the day room is negative and counts as 0 below, which puts today's bills at nowMs.
  const qint64 room = nowMs - dayStart - 60000;
  // Shrinks distances in proportion: 91 minutes after the later midnight room is 90 minutes, so
  // ago(3 h) lies 90 minutes back and ago(1 h) 30. Multiplying before dividing keeps precision,
  // and the products stay far within 64 bits.
  const auto ago = [&](qint64 ms) { return room >= 3 * kHour ? nowMs - ms : nowMs - ms * std::max<qint64>(room, 0) / (3 * kHour); };
  // The entries fill SeedBill and SeedLine by position, so a field added in the middle of either
  // struct shifts the values here.
  std::vector<SeedBill> bills;
  // Three days ago, yesterday, today: oldest first, so that ids rise with the time.
  bills.push_back({QStringLiteral("BL-0001"), nowMs - 3 * kDay, QStringLiteral("BUY"), QStringLiteral("ONE_TIME"), std::nullopt,
                   true, false, std::nullopt, std::nullopt, {{502, 250, std::nullopt, 8}}});
  bills.push_back({QStringLiteral("BL-0002"), nowMs - kDay - 2 * kHour, QStringLiteral("BUY"), QStringLiteral("IN_OUT"), 1,
                   true, false, std::nullopt, QStringLiteral("1กข 1234"), {{501, 1000, 400, 215.5}}});
  bills.push_back({QStringLiteral("BL-0003"), nowMs - kDay - kHour, QStringLiteral("BUY"), QStringLiteral("ONE_TIME"), 2,
                   true, false, std::nullopt, std::nullopt,
                   {{503, 40, std::nullopt, 45, 0, QStringLiteral("COMPLETE"), QStringLiteral("APPROVE")}}});
  bills.push_back({QStringLiteral("BL-0004"), ago(3 * kHour), QStringLiteral("BUY"), QStringLiteral("ONE_TIME"), 1,
                   true, false, std::nullopt, std::nullopt, {{501, 100.5, std::nullopt, 215.5}, {509, 3, std::nullopt, 50}}});
  bills.push_back({QStringLiteral("BL-0005"), ago(2 * kHour), QStringLiteral("BUY"), QStringLiteral("ONE_TIME"), 1,
                   true, true, std::nullopt, std::nullopt, {{506, 120.25, std::nullopt, 3.5}}});
  bills.push_back({QStringLiteral("BL-0006"), ago(2 * kHour - 60000), QStringLiteral("SELL"), QStringLiteral("ONE_TIME"), 3,
                   true, false, std::nullopt, std::nullopt, {{502, 800, std::nullopt, 10}}});
  bills.push_back({QStringLiteral("BL-0007"), ago(90 * 60000), QStringLiteral("BUY"), QStringLiteral("ONE_TIME"), 4,
                   true, false, std::nullopt, std::nullopt,
                   {{511, 80, std::nullopt, 60, 0, pending, std::nullopt, QStringLiteral("สีไม่สม่ำเสมอ"),
                     QStringLiteral("https://files.vantora-platform.invalid/weighing/bl-0007.jpg")},
                    {510, 120.5, std::nullopt, 95, 0, pending}}});
  bills.push_back({QStringLiteral("BL-0008"), ago(80 * 60000), QStringLiteral("BUY"), QStringLiteral("IN_OUT"), 2,
                   true, false, std::nullopt, QStringLiteral("2กข 5678"),
                   {{501, 1000, 400, 215.5, 0, pending, std::nullopt, QStringLiteral("ความชื้นสูง")}}});
  // paidWith is 1 here, so seedBills also writes a payment of type 1 that refers to BL-0009.
  bills.push_back({QStringLiteral("BL-0009"), ago(70 * 60000), QStringLiteral("BUY"), QStringLiteral("ONE_TIME"), 1,
                   true, false, 1, std::nullopt, {{504, 30, std::nullopt, 40}}});
  bills.push_back({QStringLiteral("BL-0010"), ago(60 * 60000), QStringLiteral("BUY"), QStringLiteral("ONE_TIME"), std::nullopt,
                   true, false, std::nullopt, std::nullopt, {{507, 15, std::nullopt, 6}}});
  // Weighed in at 1500 without a weigh-out and with success false, so this bill stays open.
  bills.push_back({QStringLiteral("BL-0011"), ago(30 * 60000), QStringLiteral("BUY"), QStringLiteral("IN_OUT"), 3,
                   false, false, std::nullopt, QStringLiteral("3กข 9012"), {{502, 1500, std::nullopt, 8}}});
  return seedBills(storage, 1, 1, bills);
}

}  // namespace vantora::sim
