// The shop-account calls over real HTTP, in the shapes the app reads: branch list as a top-level array,
// day summary with reals kept as reals, device user rights, session check, manager PIN, restoring.
#include "http_client.h"
#include "simulator/core/demo_shop.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

namespace demo = sim::demo;

// Covers the calls a signed-in shop makes about itself: its branches, the summary of a day, the
// rights of a computer's user, the session check, the manager PIN and the return of a deleted
// account. SetUp() gets the demo account's token, auth() turns the current token into headers, and
// call() sends the request. The token is shared by these helpers, so a test that replaces it acts
// for another account from then on. DaySummaryTest builds on the same helpers and runs once for
// each row of its table.
class ShopAccountTest : public SimulatorFixture {
 protected:
  // An override hides the base SetUp(), so it is called by hand, and before demoToken(), which
  // relies on the fixture being ready.
  void SetUp() override {
    SimulatorFixture::SetUp();
    token = demoToken().toLatin1();
  }
  // Reads the token at the time of the call, so headers made after a change of token carry the new
  // one. A null branch leaves the branchId header out, while an empty but non-null one would still
  // send it; that is why isNull() is asked and not isEmpty().
  Headers auth(const QByteArray& branch = {}) const {
    Headers headers{{"Accept", "application/json"}, {"Content-Type", "application/json"}, {"Authorization", token}};
    if (!branch.isNull()) headers.append({"branchId", branch});
    return headers;
  }
  HttpResult call(const QByteArray& method, const QString& path, const Headers& headers, const QByteArray& body = {}) {
    return httpSend(network, method, url(path), headers, body);
  }

  QNetworkAccessManager network;
  QByteArray token;
};

TEST_F(ShopAccountTest, BranchListIsATopLevelArrayOfTheAccountsBranches) {
  const HttpResult result = call("GET", QStringLiteral("/kivra/branch/getBranch"), auth());
  ASSERT_EQ(result.status, 200);
  const auto body = result.json();
  ASSERT_TRUE(body && body->is_array());
  ASSERT_EQ(body->size(), 2u);
  const Json& main = (*body)[0];
  EXPECT_EQ(main["id"], 1);
  EXPECT_EQ(main["name"], "สาขาหลัก");
  EXPECT_EQ(main["billName"], "วันทองรีไซเคิล สาขาหลัก");
  EXPECT_TRUE(main["active"].is_boolean());
  EXPECT_TRUE(main["logo"].is_null());
  EXPECT_EQ((*body)[1]["enableQC"], true);
  // Comparing the keys as a list pins their order as well as their names. Moving a field in the
  // answer fails the test even when the values stay the same.
  std::vector<std::string> keys;
  for (auto it = main.begin(); it != main.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "billName", "no", "pricingType", "email", "taxId", "tel",
                                            "address", "status", "logo", "active", "bottomBill", "enableQC",
                                            "enableQCDeduction"}));
  // No headers at all, hence no token: the branch list is refused and not answered as empty.
  EXPECT_EQ(call("GET", QStringLiteral("/kivra/branch/getBranch"), {}).status, 401);
}

// One request and its expected outcome. A null body stands for a refusal, where only some message
// is required, so a row with status 200 should always give its text.
struct SummaryRow {
  const char* name;
  QByteArray branch;  // null: no header
  const char* date;
  int status;
  const char* body;   // the exact body for 200
};
// Lets GoogleTest print the name of a row in its reports in place of the raw bytes of the struct.
void PrintTo(const SummaryRow& row, std::ostream* os) { *os << row.name; }

class DaySummaryTest : public ShopAccountTest, public ::testing::WithParamInterface<SummaryRow> {};

TEST_P(DaySummaryTest, AnswersPerBranchAndDate) {
  const SummaryRow& row = GetParam();
  const HttpResult result =
      call("GET", QStringLiteral("/kivra/weighing/myKIVRAData?dateTime=") + QString::fromLatin1(row.date), auth(row.branch));
  ASSERT_EQ(result.status, row.status) << result.body.toStdString();
  // Compared as raw text, not as parsed JSON, because parsed values would take 220 and 220.0 as
  // equal and would hide a real that lost its fraction.
  if (row.body) EXPECT_EQ(result.body.toStdString(), row.body);
  else EXPECT_FALSE(result.message().empty());
}

// The figures hang together: branch 1 has 12 bills and 1534.5, branch 2 has 3 and 220.0, so -1
// must give 15 and 1754.5. A day without bills is zeros with 200. Another shop's branch is 403,
// while a branch that is no number or a date that does not parse is 400; 2026-02-30 has the right
// form but is no day of the calendar. The last argument turns the names into test names, so they
// must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Rows, DaySummaryTest,
    ::testing::Values(
        SummaryRow{"OneBranch", "1", "2026-01-15", 200,
                   R"({"message":"OK","data":{"allTransaction":12,"allWeight":1534.5,"date":"2026-01-15","branch":"สาขาหลัก"}})"},
        SummaryRow{"WholeKilogramsStayReal", "2", "2026-01-15", 200,
                   R"({"message":"OK","data":{"allTransaction":3,"allWeight":220.0,"date":"2026-01-15","branch":"สาขาบางนา"}})"},
        SummaryRow{"AllBranches", "-1", "2026-01-15", 200,
                   R"({"message":"OK","data":{"allTransaction":15,"allWeight":1754.5,"date":"2026-01-15","branch":"ทุกสาขา"}})"},
        SummaryRow{"QuietDay", "1", "2026-02-01", 200,
                   R"({"message":"OK","data":{"allTransaction":0,"allWeight":0.0,"date":"2026-02-01","branch":"สาขาหลัก"}})"},
        SummaryRow{"OtherShopsBranch", "3", "2026-01-15", 403, nullptr},
        SummaryRow{"BranchNotANumber", "main", "2026-01-15", 400, nullptr},
        SummaryRow{"DateNotADate", "1", "15/01/2026", 400, nullptr},
        SummaryRow{"NoSuchDay", "1", "2026-02-30", 400, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopAccountTest, DeviceUserRightsOfThisComputer) {
  const HttpResult result = call("POST", QStringLiteral("/kivra/users/info"), auth(), R"({"device":"SERIAL-1"})");
  ASSERT_EQ(result.status, 200) << result.body.toStdString();
  const auto body = result.json();
  ASSERT_TRUE(body && (*body)["data"].is_object());
  const Json& data = (*body)["data"];
  EXPECT_EQ(data["device"], "SERIAL-1");
  EXPECT_EQ(data["deviceUser"], demo::kDeviceUserName);
  for (const char* flag : {"weighingStaff", "isAccountEnable", "accountStaff", "inventoryEnable", "inventoryStaff",
                           "cashierStaff", "qcStaff", "advanceStaff", "saleStaff"})
    EXPECT_EQ(data[flag], true) << flag;
  EXPECT_EQ(data["approvePerson"], "สมหญิง รักงาน");

  // A missing device and one that is a number are both faults of the request, so they give 400.
  EXPECT_EQ(call("POST", QStringLiteral("/kivra/users/info"), auth(), R"({"serial":"x"})").status, 400);
  EXPECT_EQ(call("POST", QStringLiteral("/kivra/users/info"), auth(), R"({"device":7})").status, 400);
}

TEST_F(ShopAccountTest, SessionCheckAnswers200OnlyForAKnownToken) {
  EXPECT_EQ(call("POST", QStringLiteral("/kivra/users/checkSession"), auth()).status, 200);
  // 64 hex digits have the form of a real token, so the refusal comes from the token being unknown
  // and not from its shape.
  Headers unknown{{"Authorization", QByteArray(64, 'a')}};
  EXPECT_EQ(call("POST", QStringLiteral("/kivra/users/checkSession"), unknown).status, 401);
  EXPECT_EQ(call("POST", QStringLiteral("/kivra/users/checkSession"), {{"Authorization", ""}}).status, 401);
}

TEST_F(ShopAccountTest, ManagerPinIsCheckedFromTheDecodedQuery) {
  struct Row {
    QString query;
    int status;
  };
  const QString right = QString::fromLatin1(demo::kManagerPin);
  // The third query decodes to the right PIN followed by &x=1, all one value. Were the query
  // decoded before being split at &, the PIN would look right and pass. An empty PIN is a wrong
  // one, 403; a query without the parameter is 400.
  for (const Row& row : {Row{QStringLiteral("?managerPin=") + right, 200}, Row{QStringLiteral("?managerPin=000000"), 403},
                         Row{QStringLiteral("?managerPin=") + right + QStringLiteral("%26x%3D1"), 403},
                         Row{QStringLiteral("?managerPin="), 403}, Row{QString(), 400}}) {
    const HttpResult result = call("GET", QStringLiteral("/kivra/users/manager") + row.query, auth());
    EXPECT_EQ(result.status, row.status) << row.query.toStdString();
    EXPECT_FALSE(result.message().empty());
  }
}

TEST_F(ShopAccountTest, RestatesBringsADeletedAccountBack) {
  // Signing in is done twice, as isDelete is read from the answer of each sign-in: true before the
  // restoring, false after it.
  auto login = [&] {
    const Json body{{"device", "SERIAL-1"}, {"pin", demo::kDeletedPassword}, {"username", demo::kDeletedUserName},
                    {"deviceName", "PC"}, {"appVersion", "1.18.0"}};
    return call("POST", QStringLiteral("/kivra/users/login"), {{"Content-Type", "application/json"}}, dumpJsonBytes(body));
  };
  const auto before = login().json();
  ASSERT_TRUE(before);
  EXPECT_EQ((*before)["data"]["isDelete"], true);
  // From here auth() speaks for the deleted account. QByteArray copies the characters, so the
  // temporary string may go at the end of the line.
  token = (*before)["data"]["token"].get<std::string>().c_str();
  // The deleted account's token already passes the manager PIN check before the account is
  // restored.
  EXPECT_EQ(call("GET", QStringLiteral("/kivra/users/manager?managerPin=") + QString::fromLatin1(demo::kManagerPin), auth())
                .status,
            200);
  const HttpResult restored = call("PUT", QStringLiteral("/kivra/users/restates"), auth());
  EXPECT_EQ(restored.status, 200);
  EXPECT_FALSE(restored.message().empty());
  const auto after = login().json();
  ASSERT_TRUE(after);
  EXPECT_EQ((*after)["data"]["isDelete"], false);
}

}  // namespace
}  // namespace vantora::test
