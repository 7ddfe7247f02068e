// The shop's bill setting record: what it reads (numbers as text, defaults of the switches, empty
// bodies), and the three bodies it writes, key for key in their order.
#include "app/core/json.h"
#include "app/modules/store_setting/models/bill.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vantora {
namespace {

// The order is meaningful because Json keeps keys as they were inserted; a type that sorts its
// keys would make the order checks below fail.
std::vector<std::string> keysOf(const Json& json) {
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The update body and the offline snapshot both end with these keys in this order, so a change to
// the order in either writer has to be matched here.
const std::vector<std::string> kEightTexts = {"topBillOneTimeBuyer", "bottomBillOneTimeBuyer", "topBillOneTimeSeller",
                                              "bottomBillOneTimeSeller", "topBillInOutBuyer", "bottomBillInOutBuyer",
                                              "topBillInOutSeller", "bottomBillInOutSeller"};

// The eight texts all differ, so two swapped fields would be noticed. Both switches are false, the
// opposite of their defaults, and branch and kivrauser are numbers to exercise their conversion to
// text.
Json fullRecord() {
  return Json::parse(R"({"id": 7, "branch": 12, "kivrauser": 3, "kivrauserName": "ร้าน", "nameAndLogo": false,
    "qrtracking": false, "countPrint": "PLUS_COPY",
    "topBillOneTimeBuyer": "h1", "bottomBillOneTimeBuyer": "f1", "topBillOneTimeSeller": "h2",
    "bottomBillOneTimeSeller": "f2", "topBillInOutBuyer": "h3", "bottomBillInOutBuyer": "f3",
    "topBillInOutSeller": "h4", "bottomBillInOutSeller": "f4"})");
}

TEST(BillRecord, ReadsNumbersOfTheAccountAndBranchAsTheirText) {
  const Bill b = Bill::fromJson(fullRecord());
  EXPECT_EQ(b.id, 7);
  EXPECT_EQ(b.branch, QStringLiteral("12"));
  EXPECT_EQ(b.kivrauser, QStringLiteral("3"));
  EXPECT_FALSE(b.nameAndLogo);
  EXPECT_FALSE(b.qrtracking);
  EXPECT_EQ(b.countPrint, QStringLiteral("PLUS_COPY"));
  EXPECT_EQ(b.bottomBillInOutSeller, QStringLiteral("f4"));
  // Texts stay texts.
  EXPECT_EQ(Bill::fromJson(Json::parse(R"({"branch": "สาขาหลัก"})")).branch, QStringLiteral("สาขาหลัก"));
}

// The three texts that start empty are the ones the creation body sends; the other texts stay
// without a value. An unset kivrauser is written as an explicit null, so its key does not
// disappear.
TEST(BillRecord, ABodyWithOnlyAnIdTakesTheSwitchesOnAndTheShortTextsEmpty) {
  const Bill b = Bill::fromJson(Json::parse(R"({"id": 5})"));
  EXPECT_TRUE(b.nameAndLogo);
  EXPECT_TRUE(b.qrtracking);
  EXPECT_EQ(b.topBillOneTimeBuyer, QString());
  EXPECT_EQ(b.bottomBillOneTimeBuyer, QString());
  EXPECT_EQ(b.topBillInOutBuyer, QString());
  EXPECT_FALSE(b.topBillOneTimeSeller);
  EXPECT_FALSE(b.bottomBillInOutSeller);
  EXPECT_FALSE(b.kivrauser);
  EXPECT_FALSE(b.branch);
  EXPECT_EQ(Bill::fromJson(Json::parse(R"({"id": 5})")).toJson()["kivrauser"], Json(nullptr));
}

// Both an empty JSON string and null are accepted in place of an object, and leave the id and
// countPrint without a value.
TEST(BillRecord, AnEmptyBodyIsABillWithoutId) {
  for (const Json& body : {Json(""), Json(nullptr)}) {
    const BillResponse r = BillResponse::fromJson(body);
    EXPECT_FALSE(r.bill.id);
    EXPECT_FALSE(r.bill.countPrint);
  }
}

// Only some members are lenient: a number is taken as text for branch, but the text "7" is refused
// as an id and the number 3 as a bill text. An array in place of the object throws too.
TEST(BillRecord, AMemberOfTheWrongKindFailsTheRead) {
  for (const char* body : {R"({"id": "7"})", R"({"nameAndLogo": "yes"})", R"({"topBillOneTimeSeller": 3})", R"([1])"}) {
    EXPECT_ANY_THROW(Bill::fromJson(Json::parse(body))) << body;
  }
}

// The first six keys are in alphabetical order, then come kivrauser and branch. The branch, read
// as the number 12, is sent as the text "12".
TEST(BillRecord, TheCreationBodyHasNoIdAndTheShortFormKeysInOrder) {
  const Json add = Bill::fromJson(fullRecord()).toAddJson();
  EXPECT_EQ(keysOf(add), (std::vector<std::string>{"bottomBillOneTimeBuyer", "countPrint", "nameAndLogo", "qrtracking",
                                                   "topBillInOutBuyer", "topBillOneTimeBuyer", "kivrauser", "branch"}));
  EXPECT_EQ(add["bottomBillOneTimeBuyer"], "f1");
  EXPECT_EQ(add["topBillInOutBuyer"], "h3");
  EXPECT_EQ(add["branch"], "12");
}

// A value that was not loaded still has its key, with null, so the body has twelve keys whatever
// the record holds. Unlike the creation body it leaves out kivrauser and branch.
TEST(BillRecord, TheUpdateBodySendsAllEightTextsNullWhereNone) {
  Bill b = Bill::fromJson(Json::parse(R"({"id": 9, "topBillOneTimeSeller": "h2"})"));
  const Json edit = b.toEditJson();
  std::vector<std::string> expected = {"id", "countPrint", "nameAndLogo", "qrtracking"};
  expected.insert(expected.end(), kEightTexts.begin(), kEightTexts.end());
  EXPECT_EQ(keysOf(edit), expected);
  EXPECT_EQ(edit["id"], 9);
  EXPECT_EQ(edit["topBillOneTimeSeller"], "h2");
  EXPECT_EQ(edit["bottomBillInOutSeller"], Json(nullptr));
  EXPECT_EQ(edit["countPrint"], Json(nullptr));
}

// The offline snapshot keeps every text, so a shop offline still prints its sale and in/out texts.
TEST(BillRecord, TheOfflineSnapshotKeepsAllEightTextsAndReadsBackEqual) {
  const BillResponse online{Bill::fromJson(fullRecord())};
  const Json snapshot = online.toOfflineModeJson();
  std::vector<std::string> expected = {"id", "countPrint", "nameAndLogo", "qrtracking", "kivrauser", "branch"};
  expected.insert(expected.end(), kEightTexts.begin(), kEightTexts.end());
  EXPECT_EQ(keysOf(snapshot), expected);
  // Going through text and back repeats what storing the snapshot would do. The branch was read as
  // the number 12 and is now the text "12", and both read to the same value, so the records
  // compare equal.
  const BillResponse offline = BillResponse::fromJson(Json::parse(snapshot.dump()));
  EXPECT_EQ(offline.bill, online.bill);
  EXPECT_EQ(offline.bill.topBillInOutSeller, QStringLiteral("h4"));
}

}  // namespace
}  // namespace vantora
