// The answer models of the user service and the device user's name store, without a server.
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/user/models/branch_data_response.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/modules/user/models/user_kivra_data_response.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

HttpAnswer answer(int status, std::optional<Json> body, const QString& statusText = QStringLiteral("OK")) {
  HttpAnswer a = HttpAnswer::empty(QStringLiteral("/p"));
  a.statusCode = status;
  a.statusText = statusText;
  if (body) a.body = std::make_shared<const Json>(std::move(*body));
  return a;
}

Json parsed(const char* text) { return *parseJson(std::string(text)); }

// ---- UserKivra / UserKIVRADataResponse ---------------------------------------------------------------------

struct DayRow {
  const char* name;
  int status;
  const char* body;  // nullptr: no body
  bool hasUser;
  bool formatError;
};
void PrintTo(const DayRow& row, std::ostream* os) { *os << row.name; }
class DayDataTest : public ::testing::TestWithParam<DayRow> {};

TEST_P(DayDataTest, UserOnlyFromA200WithADataObject) {
  const DayRow& row = GetParam();
  const HttpAnswer a = answer(row.status, row.body ? std::optional<Json>(parsed(row.body)) : std::nullopt,
                              QStringLiteral("Status Text"));
  if (row.formatError) {
    EXPECT_THROW(UserKIVRADataResponse::fromJson(a), JsonFormatError);
    return;
  }
  const UserKIVRADataResponse response = UserKIVRADataResponse::fromJson(a);
  EXPECT_EQ(response.statusCode, row.status);
  EXPECT_EQ(response.message(), QStringLiteral("Status Text")) << "the HTTP status text, not a body member";
  EXPECT_FALSE(response.data);
  EXPECT_EQ(response.user.has_value(), row.hasUser);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DayDataTest,
    ::testing::Values(
        DayRow{"Full", 200, R"({"message":"m","data":{"allTransaction":3,"allWeight":2.5,"date":"2026-01-15","branch":"b"}})", true, false},
        DayRow{"DataNull", 200, R"({"data":null})", false, false},
        DayRow{"DataAbsent", 200, R"({"message":"x"})", false, false},
        DayRow{"EmptyDataObject", 200, R"({"data":{}})", true, false},
        DayRow{"NotFoundWithFullData", 404, R"({"data":{"allTransaction":3,"allWeight":2.5}})", false, false},
        DayRow{"NoBody", 200, nullptr, false, false},
        DayRow{"DataNotAnObject", 200, R"({"data":[1]})", false, true},
        DayRow{"WholeNumberWeight", 200, R"({"data":{"allWeight":12}})", false, true},
        DayRow{"TextCount", 200, R"({"data":{"allTransaction":"3"}})", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserKivraTest, EmptyObjectGivesAllNoneAndRoundTripsWithNulls) {
  const UserKivra empty = UserKivra::fromJson(Json::object());
  EXPECT_FALSE(empty.allTransaction || empty.allWeight || empty.date || empty.branch);
  EXPECT_EQ(dumpJson(empty.toJson()), R"({"allTransaction":null,"allWeight":null,"date":null,"branch":null})");

  const UserKivra day = UserKivra::fromJson(parsed(R"({"branch":"b","date":"d","allWeight":12.0,"allTransaction":4})"));
  EXPECT_EQ(dumpJson(day.toJson()), R"({"allTransaction":4,"allWeight":12.0,"date":"d","branch":"b"})");
}

TEST(UserKivraTest, OfflineModeCopyRoundTrips) {
  const UserKIVRADataResponse online = UserKIVRADataResponse::fromJson(
      answer(200, parsed(R"({"data":{"allTransaction":4,"allWeight":1.25,"date":"2026-01-15","branch":"b"}})")));
  const auto stored = online.toOfflineModeJson();
  ASSERT_TRUE(stored);
  const UserKIVRADataResponse offline = UserKIVRADataResponse::fromOfflineModeJson(*stored);
  EXPECT_EQ(offline.statusCode, 200);
  EXPECT_EQ(offline.message(), QStringLiteral("OK"));
  EXPECT_EQ(offline.user, online.user);
  EXPECT_FALSE(UserKIVRADataResponse::fromJson(answer(500, std::nullopt)).toOfflineModeJson());
}

// ---- Branch / BranchDataResponse ---------------------------------------------------------------------------

const char* kTwoBranches =
    R"([{"id":1,"name":"A","billName":"Bill A","no":"001","pricingType":"GENERAL","email":null,"taxId":"t","tel":"1",)"
    R"("address":"x","status":"ACTIVE","logo":null,"active":true,"bottomBill":"thanks","enableQC":false,"enableQCDeduction":false},)"
    R"({"id":2,"name":"B","active":false,"enableQC":true}])";

TEST(BranchTest, ToJsonNeverWritesBillName) {
  const BranchDataResponse response = BranchDataResponse::fromJson(answer(200, parsed(kTwoBranches)));
  ASSERT_TRUE(response.branches);
  ASSERT_EQ(response.branches->size(), 2);
  const Branch& first = response.branches->first();
  EXPECT_EQ(first.billName, QStringLiteral("Bill A"));
  EXPECT_EQ(dumpJson(first.toJson()),
            R"({"id":1,"name":"A","no":"001","pricingType":"GENERAL","email":null,"taxId":"t","tel":"1",)"
            R"("address":"x","status":"ACTIVE","logo":null,"active":true,"bottomBill":"thanks","enableQC":false,"enableQCDeduction":false})");
  EXPECT_THROW(Branch::fromJson(parsed(R"({"id":"1"})")), JsonFormatError);
  EXPECT_THROW(Branch::fromJson(parsed(R"({"active":"true"})")), JsonFormatError);
}

TEST(BranchTest, FindBranchFallsBackToTheFirst) {
  const BranchDataResponse response = BranchDataResponse::fromJson(answer(200, parsed(kTwoBranches)));
  struct Row {
    std::optional<qint64> id;
    qint64 found;
  };
  for (const Row row : {Row{2, 2}, Row{1, 1}, Row{99, 1}, Row{std::nullopt, 1}}) {
    const auto branch = response.findBranch(row.id);
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->id, row.found);
    EXPECT_EQ((*response.toOfflineModeJson(row.id))["id"], row.found);
  }
  const BranchDataResponse none = BranchDataResponse::fromJson(answer(200, Json::array()));
  EXPECT_FALSE(none.branches);
  EXPECT_FALSE(none.findBranch(1));
  EXPECT_FALSE(none.toOfflineModeJson(1));

  const BranchDataResponse offline = BranchDataResponse::fromOfflineModeJson(*response.toOfflineModeJson(2));
  EXPECT_EQ(offline.statusCode, 200);
  EXPECT_EQ(offline.message(), QStringLiteral("OK"));
  ASSERT_TRUE(offline.branches);
  EXPECT_EQ(offline.branches->size(), 1);
  EXPECT_EQ(offline.firstBranch()->name, QStringLiteral("B"));
}

TEST(BranchTest, BranchesOnlyFromA200Array) {
  struct Row {
    int status;
    const char* body;
  };
  for (const Row row : {Row{200, R"({"data":[{"id":1}]})"}, Row{404, kTwoBranches}, Row{200, R"("text")"}}) {
    const BranchDataResponse response = BranchDataResponse::fromJson(answer(row.status, parsed(row.body)));
    EXPECT_EQ(response.statusCode, row.status);
    EXPECT_FALSE(response.branches) << row.body;
  }
  EXPECT_THROW(BranchDataResponse::fromJson(answer(200, parsed("[1]"))), JsonFormatError);
}

// ---- KivraUsersInfoResponse --------------------------------------------------------------------------------

TEST(KivraUsersInfoResponseTest, FlagsAreTrueOnlyForTheBooleanTrue) {
  struct Row {
    const char* value;  // nullptr: absent
    bool expected;
  };
  for (const Row row : {Row{"true", true}, Row{"false", false}, Row{R"("true")", false}, Row{"1", false},
                        Row{"null", false}, Row{nullptr, false}}) {
    Json object = Json::object();
    if (row.value) {
      for (const char* key : {"weighingStaff", "isAccountEnable", "accountStaff", "inventoryEnable", "inventoryStaff",
                              "cashierStaff", "qcStaff", "advanceStaff", "saleStaff"})
        object[key] = parsed(row.value);
    }
    const KivraUsersInfoResponse info(std::make_shared<const Json>(object));
    const std::string label = row.value ? row.value : "absent";
    EXPECT_EQ(info.weighingStaff(), row.expected) << label;
    EXPECT_EQ(info.accountEnable(), row.expected) << label;
    EXPECT_EQ(info.accountStaff(), row.expected) << label;
    EXPECT_EQ(info.inventoryEnable(), row.expected) << label;
    EXPECT_EQ(info.inventoryStaff(), row.expected) << label;
    EXPECT_EQ(info.cashierStaff(), row.expected) << label;
    EXPECT_EQ(info.qcStaff(), row.expected) << label;
    EXPECT_EQ(info.advanceStaff(), row.expected) << label;
    EXPECT_EQ(info.saleStaff(), row.expected) << label;
  }
}

TEST(KivraUsersInfoResponseTest, TextGettersAndIdentity) {
  const auto object = std::make_shared<const Json>(parsed(R"({"device":"S1","deviceUser":"Somchai"})"));
  const KivraUsersInfoResponse info(object);
  EXPECT_EQ(info.device(), QStringLiteral("S1"));
  EXPECT_EQ(info.deviceUser(), QStringLiteral("Somchai"));
  EXPECT_EQ(info.deviceUserName(), info.deviceUser());
  EXPECT_EQ(info.approvePerson(), QString());
  EXPECT_FALSE(info["approvePerson"]);

  const KivraUsersInfoResponse empty(std::make_shared<const Json>(Json::object()));
  EXPECT_THROW(empty.device(), JsonFormatError);
  EXPECT_FALSE(empty.deviceUser());
  EXPECT_THROW(KivraUsersInfoResponse(std::make_shared<const Json>(parsed(R"({"device":5})"))).device(), JsonFormatError);
  EXPECT_THROW(KivraUsersInfoResponse(std::make_shared<const Json>(Json::array())), JsonFormatError);

  // Equal only over the very same decoded object.
  EXPECT_EQ(KivraUsersInfoResponse(object), info);
  EXPECT_EQ(KivraUsersInfoResponse(object).hashCode(), info.hashCode());
  EXPECT_FALSE(KivraUsersInfoResponse(std::make_shared<const Json>(*object)) == info);
}

// ---- DeviceUserRepository ----------------------------------------------------------------------------------

TEST(DeviceUserRepositoryTest, SavesAndRemovesTheNameInTheDefaultContainer) {
  std::optional<KeyValueContainer::Scope> containers(std::in_place);
  KeyValueContainer& store = KeyValueContainer::defaultContainer();
  DeviceUserRepository repository;
  await(repository.save(QStringLiteral("สมชาย ใจดี")));
  const auto stored = store.read(QString::fromLatin1(DeviceUserRepository::kKey));
  ASSERT_TRUE(stored && stored->is_string());
  EXPECT_EQ(stored->get<std::string>(), "สมชาย ใจดี");
  EXPECT_EQ(QString::fromLatin1(DeviceUserRepository::kKey), QStringLiteral("device_user_name"));

  // On disk as well: a fresh open reads the file.
  containers.emplace();
  EXPECT_TRUE(KeyValueContainer::defaultContainer().read(QStringLiteral("device_user_name")));

  DeviceUserRepository().remove();
  EXPECT_FALSE(KeyValueContainer::defaultContainer().read(QStringLiteral("device_user_name")));
  await(KeyValueContainer::defaultContainer().waitForPendingWrites());
  containers.emplace();
  EXPECT_FALSE(KeyValueContainer::defaultContainer().read(QStringLiteral("device_user_name")));
}

}  // namespace
}  // namespace vantora::test
