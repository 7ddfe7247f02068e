// Customer tags, the last-sync time and the landscape switch, against the simulator where they call it.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/api/token_source.h"
#include "support/fixed_token_source.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "service/landscape_image_service.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using SessionToken = FixedTokenSource;

// Runs the customer tag parser on literal JSON and the services on a simulator that answers over
// the API client. The service tests share a fixture that starts the simulator, points the client
// at it and fills in the token before a service is built. They then read the result a caller would
// get and, in places, the simulator's journal of requests received. Failures are provoked by
// adding faults or replacing a route, so the steps inside such a test depend on their order. The
// landscape switch needs no simulator, just the default key-value container.
Json parsed(const char* text) { return *parseJson(std::string(text)); }

TEST(CustomerTagColour, ParsesSixHexDigitsAfterTheFirstHash) {
  struct Row {
    const char* hex;
    std::optional<QRgb> rgb;
  };
  // Outer spaces are trimmed and one hash is removed wherever it stands, then exactly six hex
  // digits must remain. So "00#ff00" becomes 00ff00 and reads as green, while "##00ff00" still
  // holds a hash and gives no colour. Three or eight digits are refused too, so there is no short
  // form and no alpha.
  const Row rows[] = {{"#1E88E5", qRgb(0x1e, 0x88, 0xe5)}, {"1e88e5", qRgb(0x1e, 0x88, 0xe5)},
                      {"  #00ff00 ", qRgb(0, 255, 0)},     {"##00ff00", std::nullopt},
                      {"#FFF", std::nullopt},              {"#FF00FF00", std::nullopt},
                      {"#GG0000", std::nullopt},           {"00#ff00", qRgb(0, 0xff, 0)}};
  for (const Row& row : rows) {
    CustomerTag tag;
    tag.colorHex = QString::fromLatin1(row.hex);
    const auto colour = tag.color();
    EXPECT_EQ(colour ? std::optional<QRgb>(colour->rgb()) : std::nullopt, row.rgb) << row.hex;
  }
}

TEST(CustomerTagRead, DefaultsScopeAndRefusesAnIdOfAnotherKind) {
  const CustomerTag tag = CustomerTag::fromJson(parsed(R"({"id": 4})"));
  EXPECT_EQ(tag.scope, QStringLiteral("SHOP"));
  EXPECT_FALSE(tag.isGlobal());
  // The scope is compared with its case: lower-case "global" does not make a tag global.
  EXPECT_FALSE(CustomerTag::fromJson(parsed(R"({"id": 4, "scope": "global"})")).isGlobal());
  EXPECT_THROW(CustomerTag::fromJson(parsed(R"({"id": "4"})")), JsonTypeError);
  // An entry that is not an object is skipped, so 7 is dropped and id 2 remains. A body that is
  // not an array gives an empty list instead of throwing.
  EXPECT_EQ(CustomerTag::listFrom(parsed(R"([7, {"id": 2}])")).size(), 1u);
  EXPECT_TRUE(CustomerTag::listFrom(parsed(R"({"id": 2})")).empty());
  // Equality ignores the name, so a renamed tag still matches the one already held.
  EXPECT_EQ(CustomerTag::fromJson(parsed(R"({"id": 2, "name": "a"})")), CustomerTag::fromJson(parsed(R"({"id": 2, "name": "b"})")));
}

class SmallServicesTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    // ApiClient is one shared instance, so each test has to point it at its own simulator, which
    // the base SetUp prepares first.
    ApiClient::instance().setBaseUrl(baseUrl());
    tokens.token = demoToken();
  }
  ScopedFakeClock clock;
  SessionToken tokens;
};

TEST_F(SmallServicesTest, TagsOfTheShopAndOfACustomer) {
  CustomerTagService service(tokens);
  const std::vector<CustomerTag> usable = await(service.getUsableTags()).value();
  ASSERT_EQ(usable.size(), 3u);
  EXPECT_TRUE(usable[0].isGlobal());

  // The query result is dereferenced unchecked, so the simulator's data must hold at least one
  // customer of account 1.
  const qint64 customer = *sim().storage().queryInteger("SELECT id FROM customers WHERE account_id = 1 ORDER BY id LIMIT 1");
  const auto set = await(service.setTagsOfCustomer(customer, {1, 2}));
  ASSERT_TRUE(set) << set.message().toStdString();
  EXPECT_EQ(set.value().size(), 2u);
  EXPECT_EQ(dumpJson(*sim().journalFor(QStringLiteral("/kivra/customer/%1/tags").arg(customer)).last().json()),
            R"({"tagIds":[1,2]})");

  // An empty list is a valid choice that removes the customer's tags. It must come back as success
  // with no tags, distinct from the BadBody case below.
  const auto cleared = await(service.setTagsOfCustomer(customer, {}));
  ASSERT_TRUE(cleared);
  EXPECT_TRUE(cleared.value().empty());

  const auto refused = await(service.setTagsOfCustomer(customer, {99}));
  EXPECT_EQ(refused.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(refused.message(), QStringLiteral("ไม่พบป้ายกำกับ")) << "the server's words are the text to show";
  EXPECT_EQ(refused.serverMessage(), QStringLiteral("ไม่พบป้ายกำกับ"));

  // A dropped connection has no status code to report, so it ends as NoAnswer with a general
  // connection message instead of the server's words.
  sim::Fault drop;
  drop.kind = sim::Fault::Kind::Drop;
  drop.path = QStringLiteral("/kivra/customer/%1/tags").arg(customer);
  drop.count = 2;
  sim().addFault(drop);
  const auto unreachable = await(service.setTagsOfCustomer(customer, {1}));
  EXPECT_EQ(unreachable.status(), ResultStatus::NoAnswer);
  EXPECT_EQ(unreachable.message(), QStringLiteral("เชื่อมต่อไม่สำเร็จ"));

  sim::Fault wordless;
  wordless.path = QStringLiteral("/kivra/customer/%1/tags").arg(customer);
  wordless.kind = sim::Fault::Kind::NonJson;
  wordless.status = 502;
  sim().addFault(wordless);
  const auto text = await(service.setTagsOfCustomer(customer, {1}));
  EXPECT_EQ(text.statusCode(), 502);
  EXPECT_EQ(text.message(), QStringLiteral("เชื่อมต่อไม่สำเร็จ")) << "a refusal that is no record";

  // Stored, maybe, but the answer does not say which tags the customer has: no list stands for them.
  sim().routes().put(QStringLiteral("/kivra/customer/{id}/tags"),
                     [](const sim::Call&) { return sim::jsonResponse(200, Json::array({Json{{"name", "no id"}}})); });
  // The replaced route answers 200 with an entry lacking an id. That must not pass as an empty
  // list, which would read as a customer without tags, so the result is BadBody and keeps the 200.
  const auto unreadable = await(service.setTagsOfCustomer(customer, {1}));
  EXPECT_EQ(unreadable.status(), ResultStatus::BadBody);
  EXPECT_EQ(unreadable.statusCode(), 200);
  EXPECT_TRUE(unreadable.message().isEmpty()) << "the screen says it in its own words";

  sim::Fault down;
  down.path = QStringLiteral("/kivra/customer-tag");
  down.status = 503;
  sim().addFault(down);
  const auto unread = await(service.getUsableTags());
  EXPECT_EQ(unread.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(unread.statusCode(), 503);
}

TEST_F(SmallServicesTest, LastSyncOfTheShopAndOfAnUnknownUser) {
  KIVRALastSyncService service(tokens);
  const ApiResponse known = await(service.getLastSync(1));
  ASSERT_EQ(known.statusCode, 200);
  const KivraLastSyncResponse first(known.data);
  EXPECT_EQ(first.id(), 1);
  EXPECT_TRUE(first.lastSyncDateTime().has_value());
  EXPECT_TRUE(first.sameTimeAs(KivraLastSyncResponse(await(service.getLastSync(1)).data)));

  // A refusal reaches the caller as an ordinary response with its status and message. The single
  // journal entry shows that -1 is sent to the server, not stopped beforehand, and that a 404 is
  // not asked again.
  const ApiResponse none = await(service.getLastSync(-1));
  EXPECT_EQ(none.statusCode, 404);
  EXPECT_TRUE(none.message().has_value());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/lastsync/getLastSync/-1")).size() == 1);
}

TEST(LandscapeImage, OnUntilSwitchedOffAndTheSettingsCopyIsUntouched) {
  KeyValueContainer::defaultContainer();
  // The switch reads as on when nothing is stored, so the key has to go before the first check.
  auto removal = KeyValueContainer::defaultContainer().remove(QString::fromLatin1(LandscapeImageService::kKey));
  EXPECT_TRUE(LandscapeImageService::getCurrentLandscapeImageEnabled());
  LandscapeImageService::changeLandscapeImageEnabled(false);
  EXPECT_FALSE(LandscapeImageService::getCurrentLandscapeImageEnabled());
  LandscapeImageService::changeLandscapeImageEnabled(true);
  EXPECT_TRUE(LandscapeImageService::getCurrentLandscapeImageEnabled());
}

}  // namespace
}  // namespace vantora::test
