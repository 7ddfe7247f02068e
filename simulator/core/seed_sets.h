#pragma once
// Seed sets beyond the demo shop, for tests and benchmarks that need a shop of some size.
#include "simulator/core/storage.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantora::sim {

namespace large_shop {
inline constexpr qint64 kAccountId = 4;
inline constexpr qint64 kBranchId = 4;
inline constexpr const char* kUserName = "BIGSHOP";   // a shop with thousands of customers and cars
inline constexpr const char* kPassword = "357913";
inline constexpr int kCustomers = 2500;
inline constexpr int kCars = 2000;
}  // namespace large_shop

// Adds `customers` customers and `cars` cars to `accountId` (numbered after what it holds), in one
// transaction. False on a storage error.
bool seedCustomersAndCars(Storage& storage, qint64 accountId, int customers, int cars);

// One line of a stored bill: a platform material, its weights, price and QC state.
struct SeedLine {
  qint64 materialId = 501;
  double weightIn = 0;
  std::optional<double> weightOut;
  double price = 0;
  double deduct = 0;
  std::optional<QString> qcStatus;
  std::optional<QString> qcResult;
  std::optional<QString> qcRequestReason;
  std::optional<QString> weightInImage;
};
struct SeedBill {
  QString code;
  qint64 createdAt = 0;  // epoch ms
  QString type = QStringLiteral("BUY");
  QString weightType = QStringLiteral("ONE_TIME");
  std::optional<qint64> customerId;
  std::optional<bool> success = true;
  bool roundOff = false;
  std::optional<qint64> paidWith;  // a payment of this type names the bill's code
  std::optional<QString> carNumber;
  std::vector<SeedLine> lines;
};
// Stores the bills for the account's branch as the platform holds them; the new ids in order (empty on a
// storage error).
std::vector<qint64> seedBills(Storage& storage, qint64 accountId, qint64 branchId, const std::vector<SeedBill>& bills);
// The demo shop's history: bills in every state over several days before `nowMs`, some waiting for QC.
std::vector<qint64> seedBillHistory(Storage& storage, qint64 nowMs);
// Pending in/out weigh-ins (weighed in, not yet out) on the last day of `newYear`'s previous year and its
// first day (shop time, UTC+7), newest first:
//   1 Jan 09:15  BUY  "กข 1234"  truck 7 "70-1234", photo `photoUrl` on its line, customer `customerId`;
//   1 Jan 08:00  SELL "ขค 5678"  truck 9 without number, no photo;
//  31 Dec 16:40  BUY  "กข 9999"  two lines: the first with a finished QC ("complete " and a deduction),
//                                 the second without QC entry; photo on the first line.
// Each bill gets a code "P" + its id. Answers the ids in that order (empty when the insert failed).
std::vector<qint64> seedPendingWeighIns(Storage& storage, qint64 accountId, qint64 branchId, int newYear,
                                        const QString& photoUrl, std::optional<qint64> customerId);

}  // namespace vantora::sim
