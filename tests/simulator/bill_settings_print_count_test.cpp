// The bill setting calls and the print count over real HTTP: a record with its owner's ids or an empty
// body, the kinds the server refuses, and each reported print stored per bill in SQLite.
#include "http_client.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

class BillSettingsAndPrintCount : public SimulatorFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, before the token is asked for. Each test then sends that token
    // through auth().
    SimulatorFixture::SetUp();
    token = demoToken().toLatin1();
  }
  // The branch travels as a header, not in the path or body, so the same call reads another
  // branch's record when "2" is passed.
  Headers auth(const QByteArray& branch = "1") const {
    return {{"Accept", "application/json"}, {"Content-Type", "application/json"}, {"Authorization", token},
            {"branchId", branch}};
  }
  HttpResult call(const QByteArray& method, const char* path, const QByteArray& body = {}, const QByteArray& branch = "1") {
    return httpSend(network, method, url(QString::fromLatin1(path)), auth(branch), body);
  }
  // Reads straight from SQLite, so the tests see what was stored and not what the server answered.
  // The bill must exist, because the row is used without a check; returns prints first, copies
  // second.
  std::pair<qint64, qint64> counts(qint64 id) {
    const auto row = sim().storage().queryRow("SELECT print_count, copy_count FROM sim_bills WHERE id = ?", {id});
    return {(*row)["print_count"].get<std::int64_t>(), (*row)["copy_count"].get<std::int64_t>()};
  }

  QNetworkAccessManager network;
  QByteArray token;
};

TEST_F(BillSettingsAndPrintCount, TheSettingCarriesItsOwnersIdsAndABranchWithoutOneAnswersEmpty) {
  const HttpResult first = call("GET", "/kivra/bill/getBillSetting");
  ASSERT_EQ(first.status, 200);
  const Json body = *first.json();
  EXPECT_TRUE(body["id"].is_number_integer());
  EXPECT_EQ(body["branch"], 1);
  EXPECT_TRUE(body["kivrauser"].is_number_integer());
  EXPECT_TRUE(body["kivrauserName"].is_string());
  EXPECT_EQ(body["countPrint"], "PLUS_COPY");

  // Branch 2 has no setting yet. That is answered as a success with an empty body, not as a 404 or
  // a JSON null.
  const HttpResult second = call("GET", "/kivra/bill/getBillSetting", {}, "2");
  EXPECT_EQ(second.status, 200);
  EXPECT_TRUE(second.body.isEmpty());

  // A created setting reads back with the ids, whatever the client sent as owner.
  const HttpResult added = call("POST", "/kivra/bill/addBillSetting",
                                R"({"bottomBillOneTimeBuyer": "ท้าย", "countPrint": "NO_COPY", "nameAndLogo": true,
                                    "qrtracking": null, "topBillInOutBuyer": "", "topBillOneTimeBuyer": "หัว",
                                    "kivrauser": "null", "branch": "null"})",
                                "2");
  ASSERT_EQ(added.status, 200) << added.message();
  // The client sent the text "null" as branch, yet the record reads back with the number 2 from
  // the request header. A real JSON null, as in qrtracking, is kept as null.
  const Json created = *call("GET", "/kivra/bill/getBillSetting", {}, "2").json();
  EXPECT_EQ(created["branch"], 2);
  EXPECT_EQ(created["topBillOneTimeBuyer"], "หัว");
  EXPECT_TRUE(created["qrtracking"].is_null());
}

TEST_F(BillSettingsAndPrintCount, SettingsOfTheWrongKindAreRefused) {
  // In turn: text where a boolean belongs, a number where text belongs, an unknown countPrint
  // value, and an update without the id of the record to change.
  for (const char* body : {R"({"id": 1, "nameAndLogo": "yes"})", R"({"id": 1, "topBillOneTimeSeller": 5})",
                           R"({"id": 1, "countPrint": "TWICE"})", R"({"nameAndLogo": true})"}) {
    const HttpResult r = call("PUT", "/kivra/bill/updateBillSetting", body);
    EXPECT_EQ(r.status, 400) << body;
    EXPECT_FALSE(r.message().empty()) << body;
  }
}

TEST_F(BillSettingsAndPrintCount, EachReportedPrintIsCountedWithItsCopy) {
  // The bill is inserted without its two counters, so they start from the table's defaults, and
  // the first report must bring them to 1 and 1.
  sim().storage().execute(
      "INSERT INTO sim_bills (id, account_id, branch_id, type, weight_type, round_off, created_at, body)"
      " VALUES (900, 1, 1, 'BUY', 'ONE_TIME', 0, 0, '{}')");
  HttpResult r = call("PUT", "/kivra/weighing/printCount", R"({"copy": true, "transactionId": 900})");
  ASSERT_EQ(r.status, 200) << r.message();
  EXPECT_EQ(counts(900), std::make_pair(qint64(1), qint64(1)));
  // A print without a copy raises only the first counter: (1, 1) becomes (2, 1).
  r = call("PUT", "/kivra/weighing/printCount", R"({"copy": false, "transactionId": 900})");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(counts(900), std::make_pair(qint64(2), qint64(1)));

  EXPECT_EQ(call("PUT", "/kivra/weighing/printCount", R"({"copy": false, "transactionId": 901})").status, 404);
  // The kinds are strict: "yes" is not a boolean, 900.0 is a JSON float and not an integer id, and
  // a missing id is refused as well.
  for (const char* body : {R"({"copy": "yes", "transactionId": 900})", R"({"copy": true, "transactionId": 900.0})",
                           R"({"copy": true})"}) {
    EXPECT_EQ(call("PUT", "/kivra/weighing/printCount", body).status, 400) << body;
  }
  // Bill 900 was named in two of the refused calls, so unchanged counters show that a refusal
  // stores nothing.
  EXPECT_EQ(counts(900), std::make_pair(qint64(2), qint64(1)));
}

}  // namespace
}  // namespace vantora::test
