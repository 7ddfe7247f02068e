/*
 * Checks the payment models, which wrap a shared decoded JSON value and read their fields from it.
 * Most tests run a table of JSON texts, each parsed, shared, wrapped and compared with the
 * expected answers. The models differ in when they refuse bad input: CashDrawerStatus::tryParse
 * gives no object at all, while PaymentMethod and PaymentMethodStatus can be built from incomplete
 * data and throw JsonTypeError once a required field is read.
 */
#include "app/shared/models/cash_drawer_status.h"
#include "app/shared/models/payment_method.h"
#include "app/shared/models/payment_method_status.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vantora {
namespace {

TEST(CashDrawerStatusTest, ParsesOnlyAnObjectWithANumericBalance) {
  struct Case {
    const char* json;  // nullptr: absent
    // No value means that tryParse must refuse the input.
    std::optional<double> balance;
    bool negative;
  };
  // Only a JSON number under the exact key "balance" counts: the text "100", true and the key
  // "Balance" are all refused, not converted. Zero is not negative, and neither is -0.0, which
  // compares equal to zero.
  const Case cases[] = {
      {nullptr, std::nullopt, false},
      {"[]", std::nullopt, false},
      {R"([{"balance":5}])", std::nullopt, false},
      {"\"balance\"", std::nullopt, false},
      {"12", std::nullopt, false},
      {"null", std::nullopt, false},
      {"{}", std::nullopt, false},
      {R"({"balance":"100"})", std::nullopt, false},
      {R"({"balance":null})", std::nullopt, false},
      {R"({"balance":true})", std::nullopt, false},
      {R"({"balance":{"amount":1}})", std::nullopt, false},
      {R"({"Balance":1})", std::nullopt, false},
      {R"({"balance":0})", 0.0, false},
      {R"({"balance":-0.5})", -0.5, true},
      {R"({"balance":-0.0})", 0.0, false},
      {R"({"balance":1500})", 1500.0, false},
      {R"({"balance":-3000.0,"shiftId":142})", -3000.0, true},
      {R"({"shiftId":142,"balance":9000.25})", 9000.25, false},
  };
  for (const auto& c : cases) {
    const char* label = c.json ? c.json : "(absent)";
    // The absent case passes a null reference. Every other text must be valid JSON, since the
    // parse result is dereferenced unchecked.
    const JsonRef value = c.json ? shareJson(*parseJson(std::string(c.json))) : nullptr;
    const auto status = CashDrawerStatus::tryParse(value);
    // Stops the test on a mismatch, because the lines below dereference c.balance and may do so
    // only if both sides have a value.
    ASSERT_EQ(status.has_value(), c.balance.has_value()) << label;
    if (!status) continue;
    EXPECT_DOUBLE_EQ(status->balance(), *c.balance) << label;
    EXPECT_EQ(status->isNegative(), c.negative) << label;
    EXPECT_EQ(&status->json(), value.get()) << label << ": the model must wrap the decoded object, not a copy";
  }
}

TEST(CashDrawerStatusTest, APartOfAnAnswerKeepsTheAnswerAlive) {
  JsonRef body = shareJson(*parseJson(std::string(R"({"result":1,"cashDrawer":{"balance":-12.5}})")));
  const JsonRef part = jsonPart(body, body->at("cashDrawer"));
  // From here on the part is the only reference to the answer, so it has to keep the whole body
  // alive for the balance to be readable.
  body.reset();
  const auto status = CashDrawerStatus::tryParse(part);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->isNegative());
  // The typed null goes to the raw-pointer form, which must refuse it just as the other form
  // refuses a null reference.
  EXPECT_EQ(CashDrawerStatus::tryParse(static_cast<const Json*>(nullptr)), std::nullopt);
  // A named value, because the raw-pointer form is given its address and the object must still
  // exist when the balance is read.
  const Json copy = *parseJson(std::string(R"({"balance":3})"));
  EXPECT_DOUBLE_EQ(CashDrawerStatus::tryParse(&copy)->balance(), 3.0);
}

TEST(PaymentMethodTest, DepositIsFoundInEitherNameWhateverTheSpacing) {
  struct Case {
    const char* json;
    bool deposit;
  };
  // Letter case, spaces, tabs, underscores and hyphens do not matter, so "DE-POS IT" is compared
  // as "deposit" and "ฝ า ก" as "ฝาก". A dot is not skipped, so "de.posit" fails. A name that is
  // null or a number counts as no match instead of an error.
  const Case cases[] = {
      {R"({"id":1,"status":"active","nameEn":"Member Deposit"})", true},
      {R"({"id":1,"status":"active","nameEn":"member_deposit"})", true},
      {R"({"id":1,"status":"active","nameEn":"DE-POS IT"})", true},
      {R"({"id":1,"status":"active","nameEn":"de_\t_posit"})", true},
      {R"({"id":1,"status":"active","nameTh":"เงินฝาก"})", true},
      {R"({"id":1,"status":"active","nameEn":"Cash","nameTh":"ฝ า ก"})", true},
      {R"({"id":1,"status":"active","nameEn":"Cash","nameTh":"เงินสด"})", false},
      {R"({"id":1,"status":"active","nameEn":"depo"})", false},
      {R"({"id":1,"status":"active","nameEn":"de.posit"})", false},
      {R"({"id":1,"status":"active"})", false},
      {R"({"id":1,"status":"active","nameEn":null,"nameTh":7})", false},
  };
  for (const auto& c : cases) {
    const PaymentMethod method(shareJson(*parseJson(std::string(c.json))));
    EXPECT_EQ(method.isDeposit(), c.deposit) << c.json;
  }
}

TEST(PaymentMethodTest, RequiredFieldsFailWithATypeError) {
  const PaymentMethod full(shareJson(*parseJson(std::string(
      R"({"id":12,"nameEn":"Cash","nameTh":"เงินสด","logo":"https://127.0.0.1/cash.png","status":"active"})"))));
  EXPECT_EQ(full.id(), 12);
  EXPECT_EQ(full.nameTh(), QString::fromUtf8("เงินสด"));
  EXPECT_EQ(full.logo(), QStringLiteral("https://127.0.0.1/cash.png"));
  EXPECT_EQ(full.status(), QStringLiteral("active"));

  // Building the model succeeds; the error comes only from the getters. The text "12" is not
  // converted to a number.
  const PaymentMethod bare(shareJson(*parseJson(std::string(R"({"id":"12"})"))));
  EXPECT_THROW(bare.id(), JsonTypeError) << "a text id";
  EXPECT_THROW(bare.status(), JsonTypeError) << "a missing status";
  // The English name and the logo are optional, so a missing one reads as no value and does not
  // throw.
  EXPECT_EQ(bare.nameEn(), std::nullopt);
  EXPECT_EQ(bare.logo(), std::nullopt);
}

TEST(PaymentMethodStatusTest, StatusIsEmptyWhenMissingAndOnlyActiveIsActive) {
  struct Case {
    const char* json;
    const char* status;
    bool active;
  };
  // The comparison is exact, so "Active" is not active. A missing or null status reads as an empty
  // text, unlike in PaymentMethod, where a missing status throws.
  const Case cases[] = {
      {R"({"paymentTypeId":3,"status":"active"})", "active", true},
      {R"({"paymentTypeId":3,"status":"Active"})", "Active", false},
      {R"({"paymentTypeId":3,"status":"inactive"})", "inactive", false},
      {R"({"paymentTypeId":3})", "", false},
      {R"({"paymentTypeId":3,"status":null})", "", false},
  };
  for (const auto& c : cases) {
    const PaymentMethodStatus s(shareJson(*parseJson(std::string(c.json))));
    EXPECT_EQ(s.paymentTypeId(), 3) << c.json;
    EXPECT_EQ(s.status(), QString::fromLatin1(c.status)) << c.json;
    EXPECT_EQ(s.isActive(), c.active) << c.json;
  }
  // The id stays required even though the status has a fallback.
  const PaymentMethodStatus noId(shareJson(*parseJson(std::string(R"({"status":"active"})"))));
  EXPECT_THROW(noId.paymentTypeId(), JsonTypeError);
}

}  // namespace
}  // namespace vantora
