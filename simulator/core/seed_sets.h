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
