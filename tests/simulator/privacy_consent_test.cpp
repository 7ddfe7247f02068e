// The privacy notice and its acceptance over real HTTP.
#include "http_client.h"
#include "simulator/core/demo_shop.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

namespace demo = sim::demo;

class PrivacyConsentTest : public SimulatorFixture {
 protected:
  // Asks the simulator through the same profile call a client would use, so it checks what is
  // reported and not just what is stored.
  bool accepted(const QString& token) {
    const auto body = httpSend(network, "GET", url("/kivra/users/me"), {{"Authorization", token.toUtf8()}}).json();
    return body && (*body)["data"]["isPDPA"] == true;
  }
  QNetworkAccessManager network;
};

TEST_F(PrivacyConsentTest, TheNoticeIsAnArrayWithMarkdownWithoutAToken) {
  const HttpResult result = httpSend(network, "GET", url("/v1/pd-pa/all/KIVRA"), {});
  ASSERT_EQ(result.status, 200);
  const auto body = result.json();
  ASSERT_TRUE(body && body->is_array() && !body->empty());
  EXPECT_TRUE((*body)[0]["id"].is_number_integer());
  const std::string detail = (*body)[0]["detail"].get<std::string>();
  // Looks for a backslash followed by the letter n, two characters that are still there after the
  // JSON has been parsed.
  EXPECT_NE(detail.find("\\n"), std::string::npos) << "line breaks come escaped, as the platform sends them";
  EXPECT_EQ(detail.rfind("# ", 0), 0u);
}

TEST_F(PrivacyConsentTest, AcceptingIsStoredForTheSignedInAccountOnly) {
  // Counts accounts still without consent straight from the database, which shows changes to
  // accounts other than the signed-in one.
  const auto pending = [&] { return sim().storage().queryInteger("SELECT COUNT(*) FROM accounts WHERE is_pdpa = 0", {}); };
  const auto before = pending();
  const QString newShop = sim().createSession(QString::fromUtf8(demo::kNoConsentUserName));
  // The account must start without consent, or the later check would pass with nothing done.
  ASSERT_FALSE(accepted(newShop));
  EXPECT_EQ(httpSend(network, "PUT", url("/kivra/users/updatePDPA"), {}).status, 401) << "a token is needed";
  const HttpResult result = httpSend(network, "PUT", url("/kivra/users/updatePDPA"), {{"Authorization", newShop.toUtf8()}});
  ASSERT_EQ(result.status, 200);
  EXPECT_TRUE(accepted(newShop));
  // The count was taken before the refused call, so a drop of exactly one also proves that the
  // call without a token stored nothing.
  EXPECT_EQ(pending(), *before - 1) << "no other account changed";
}

}  // namespace
}  // namespace vantora::test
