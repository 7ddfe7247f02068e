// The rights of the device user: the record's flags, a missing record, a refused one, and what offline
// mode closes.
#include "app/modules/shop_session/device_rights.h"
#include "app/modules/user/models/kivra_users_info_response.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Every value except None and Refused stands for a record that recordJson builds. Those two leave
// the input without a record, and the refused flag is what tells them apart.
enum class Record { None, AllTrue, NoWeighing, NoAccountStaff, AccountDisabled, NoCashier, Refused };

struct RightsCase {
  const char* name;
  Record record;
  bool offline;
  bool offlineAvailable;
  DeviceRights expected;
};

// Starts with every flag granted and spoils at most one, so a wrong right in a row points to the
// flag behind it.
std::shared_ptr<const Json> recordJson(Record kind) {
  Json r = Json::object();
  r["device"] = "serial";
  for (const char* key : {"weighingStaff", "isAccountEnable", "accountStaff", "inventoryEnable", "inventoryStaff",
                          "qcStaff", "advanceStaff", "cashierStaff", "saleStaff"})
    r[key] = true;
  if (kind == Record::NoWeighing) r["weighingStaff"] = false;
  if (kind == Record::NoAccountStaff) r["accountStaff"] = false;
  // A null rather than false: a flag that is present but is not the JSON true must take its right
  // away as well.
  if (kind == Record::AccountDisabled) r["isAccountEnable"] = nullptr;
  if (kind == Record::NoCashier) r["cashierStaff"] = "true";  // a text is not the JSON true
  return std::make_shared<const Json>(std::move(r));
}

// The values go by position, so they depend on the field order of DeviceRights. Moving a field
// there would change which right kOfflineWeighing grants while this still compiles.
constexpr DeviceRights kAll{true, true, true, true, true, true, true, true};
constexpr DeviceRights kNone{};
// Offline: weighing only, while the queue has room.
constexpr DeviceRights kOfflineWeighing{true, false, false, false, false, false, false, false};

class DeviceRightsTable : public ::testing::TestWithParam<RightsCase> {};

TEST_P(DeviceRightsTable, FlagsFollowTheRecordAndTheOfflineRules) {
  const RightsCase& c = GetParam();
  std::optional<KivraUsersInfoResponse> record;
  if (c.record != Record::None && c.record != Record::Refused) record.emplace(recordJson(c.record));
  DeviceRightsInput in;
  // The input holds a raw pointer into the optional, so record has to stay alive until
  // deviceRights has answered.
  in.record = record ? &*record : nullptr;
  in.refused = c.record == Record::Refused;
  in.offlineModeEnabled = c.offline;
  in.offlineWeighingAvailable = c.offlineAvailable;
  EXPECT_EQ(deviceRights(in), c.expected) << c.name;
}

// Changes a copy, so a row can state its difference from kAll: with(kAll,
// &DeviceRights::accountFeatureStaff, false) is every right but that one.
DeviceRights with(DeviceRights r, bool DeviceRights::*field, bool value) {
  r.*field = value;
  return r;
}

// Offline mode and the record each take rights away. NoWeighing offline with room ends as kNone:
// offline mode leaves weighing alone open, and the record closes that one too.
INSTANTIATE_TEST_SUITE_P(
    Rights, DeviceRightsTable,
    ::testing::Values(
        RightsCase{"no record online grants every right", Record::None, false, false, kAll},
        RightsCase{"a full record online", Record::AllTrue, false, false, kAll},
        RightsCase{"no record offline with room: weighing only", Record::None, true, true, kOfflineWeighing},
        RightsCase{"no record offline with a full queue: nothing", Record::None, true, false, kNone},
        RightsCase{"weighing refused online", Record::NoWeighing, false, false,
                   with(kAll, &DeviceRights::weighingFeatureEnabled, false)},
        RightsCase{"weighing refused offline too", Record::NoWeighing, true, true, kNone},
        RightsCase{"no account staff", Record::NoAccountStaff, false, false,
                   with(kAll, &DeviceRights::accountFeatureStaff, false)},
        RightsCase{"accounting switched off (null)", Record::AccountDisabled, false, false,
                   with(kAll, &DeviceRights::accountFeatureEnabled, false)},
        RightsCase{"cashier flag as a text is no right", Record::NoCashier, false, false,
                   with(kAll, &DeviceRights::paymentFeatureEnabled, false)},
        RightsCase{"payment is closed offline even for a cashier", Record::AllTrue, true, true, kOfflineWeighing},
        RightsCase{"a refused record grants nothing online", Record::Refused, false, false, kNone},
        RightsCase{"a refused record grants nothing offline", Record::Refused, true, true, kNone}));

TEST(DeviceRights, TheForcedPaymentFlagOpensPaymentEvenOffline) {
  DeviceRightsInput in;
  in.offlineModeEnabled = true;
  in.refused = true;
  // The two settings above each close payment in the table. The forced flag outranks them for
  // payment, while weighing stays closed.
  in.forcePayment = true;
  EXPECT_TRUE(deviceRights(in).paymentFeatureEnabled);
  EXPECT_FALSE(deviceRights(in).weighingFeatureEnabled);
}

}  // namespace
}  // namespace vantora::test
