// Which methods a bill's payment offers, and the row's title and picture of each.
#include <gtest/gtest.h>

#include "app/core/json.h"
#include "app/shared/services/payment_offer.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vantora::test {
namespace {

// The models outlive the local root, so they are built with jsonPart(root, m) and not from m
// alone; the decoded array has to stay alive through them after the return.
std::vector<PaymentMethod> methodsOf(const char* text) {
  const JsonRef root = shareJson(parseJson(std::string(text)).value());
  std::vector<PaymentMethod> out;
  for (const Json& m : *root) out.emplace_back(jsonPart(root, m));
  return out;
}
std::vector<PaymentMethodStatus> statusesOf(const char* text) {
  // The text must be a valid JSON array: value() throws if it does not parse, and the loop makes
  // one status from each element.
  const JsonRef root = shareJson(parseJson(std::string(text)).value());
  std::vector<PaymentMethodStatus> out;
  for (const Json& m : *root) out.emplace_back(jsonPart(root, m));
  return out;
}

// The platform's list, the same for all offer cases. Id 4 is inactive, and id 12 has no English
// name and contains the digits of ids 1 and 2.
const char* kMethods = R"([
  {"id":1,"nameEn":"Cash","nameTh":"เงินสด","status":"active"},
  {"id":2,"nameEn":"Transfer","nameTh":"โอน","status":"active"},
  {"id":3,"nameEn":"Member Deposit","nameTh":"ฝากเงิน","status":"active"},
  {"id":4,"nameEn":"Kestrel Pay","nameTh":"เคสเตรล","status":"inactive"},
  {"id":12,"nameTh":"คูปอง","status":"active"}])";

// shopList is the shop's own JSON list of statuses, and enabledList holds the ids switched on at
// this computer, separated by semicolons. offered also fixes the expected order.
struct OfferCase {
  const char* name;
  const char* shopList;
  const char* enabledList;
  std::vector<qint64> offered;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class Offer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(Offer, KeepsTheMethodsActiveOnThePlatformTheShopAndThisComputer) {
  std::vector<qint64> ids;
  for (const PaymentMethod& m : offeredPaymentMethods(methodsOf(kMethods), statusesOf(GetParam().shopList),
                                                      QString::fromLatin1(GetParam().enabledList)))
    ids.push_back(m.id());
  // Compares vectors, so the order of the offered methods is checked as well as which ones are
  // there.
  EXPECT_EQ(ids, GetParam().offered);
}

// In AllOn the shop lists 12, 2, 1 but the result is 1, 2, 12, so the order follows the platform's
// list. A shop entry without a status counts as not active. In WholeIdsOnly the text "12" must not
// switch on 1 or 2, and 12 itself is missing from the shop's list, so nothing is offered.
// PlatformInactive shows that the shop and the computer cannot bring back a method the platform
// has turned off.
INSTANTIATE_TEST_SUITE_P(
    Lists, Offer,
    ::testing::Values(
        OfferCase{"AllOn", R"([{"paymentTypeId":12,"status":"active"},{"paymentTypeId":2,"status":"active"},
                               {"paymentTypeId":1,"status":"active"}])", "1;2;12", {1, 2, 12}},
        OfferCase{"ShopListInactive", R"([{"paymentTypeId":1,"status":"inactive"},{"paymentTypeId":2,"status":"active"}])",
                  "1;2", {2}},
        OfferCase{"ShopListWithoutStatus", R"([{"paymentTypeId":1},{"paymentTypeId":2,"status":"active"}])", "1;2", {2}},
        OfferCase{"NotSwitchedOnHere", R"([{"paymentTypeId":1,"status":"active"},{"paymentTypeId":2,"status":"active"}])",
                  "2", {2}},
        OfferCase{"WholeIdsOnly", R"([{"paymentTypeId":1,"status":"active"},{"paymentTypeId":2,"status":"active"}])",
                  "12", {}},
        OfferCase{"PlatformInactive", R"([{"paymentTypeId":4,"status":"active"}])", "4", {}},
        OfferCase{"NothingOnHere", R"([{"paymentTypeId":1,"status":"active"}])", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// method is a single JSON object. key is the result expected from paymentMethodName(), which need
// not equal either title.
struct TitleCase {
  const char* method;
  const char* thai;
  const char* english;
  const char* icon;
  const char* key;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.method; }

class Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Title, FollowsTheLowerCasedName) {
  // methodsOf() reads an array, so the single object is put in brackets first.
  const std::string text = std::string("[") + GetParam().method + "]";
  const PaymentMethod method = methodsOf(text.c_str()).at(0);
  const PaymentMethodTitle title = paymentMethodTitle(method);
  EXPECT_EQ(title.thai, QString::fromUtf8(GetParam().thai));
  EXPECT_EQ(title.english, QString::fromUtf8(GetParam().english));
  // Only the end of the path is compared, so the test does not depend on the folder or resource
  // prefix of the pictures.
  EXPECT_TRUE(paymentMethodIcon(method).endsWith(QString::fromLatin1(GetParam().icon))) << paymentMethodIcon(method).toStdString();
  EXPECT_EQ(paymentMethodName(method), QString::fromUtf8(GetParam().key));
}

// The name is matched without regard to case, so "CASH" gets the fixed titles, yet
// paymentMethodName() keeps the original spelling. A name that is not recognised, as for id 3,
// shows its Thai name in both languages with the cash picture. Without an English name the key
// falls back to the Thai one, and with neither name the titles and the key are empty.
INSTANTIATE_TEST_SUITE_P(
    Methods, Title,
    ::testing::Values(
        TitleCase{R"({"id":1,"nameEn":"CASH","nameTh":"x","status":"active"})", "เงินสด", "Cash", "payment_cash_ic.svg", "CASH"},
        TitleCase{R"({"id":2,"nameEn":"Transfer","nameTh":"x","status":"active"})", "โอนผ่านบัญชีธนาคาร", "Bank transfer",
                  "payment_transfer_ic.svg", "Transfer"},
        TitleCase{R"({"id":4,"nameEn":"Kestrel pay","nameTh":"x","status":"active"})", "เคสเตรลเพย์", "Kestrel Pay",
                  "payment_kestrel_pay_icon.svg", "Kestrel pay"},
        TitleCase{R"({"id":3,"nameEn":"Member Deposit","nameTh":"ฝากเงิน","status":"active"})", "ฝากเงิน", "ฝากเงิน",
                  "payment_cash_ic.svg", "Member Deposit"},
        TitleCase{R"({"id":12,"nameTh":"คูปอง","status":"active"})", "คูปอง", "คูปอง", "payment_cash_ic.svg", "คูปอง"},
        TitleCase{R"({"id":13,"status":"active"})", "", "", "payment_cash_ic.svg", ""}));

}  // namespace
}  // namespace vantora::test
