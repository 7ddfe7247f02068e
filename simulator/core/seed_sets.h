#pragma once
// Seed sets beyond the demo shop, for tests and benchmarks that need a shop of some size.
#include "simulator/core/storage.h"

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

}  // namespace vantora::sim
