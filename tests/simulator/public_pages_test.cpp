// The platform's public pages over real HTTP: a branch's logo picture at the address its branch carries,
// a member's picture at the address of the member's record, and the transaction page of a bill that its receipt's tracking QR points at.
#include "http_client.h"
#include "support/simulator_fixture.h"

#include <QImage>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Checks that the addresses the simulator hands out lead to something a client can fetch as they
// stand. The picture tests read a record through the API with the demo token, take the address out
// of its JSON and request it with no headers at all; the bill test writes its own row into storage
// and opens the page built on transactionPageUrl(). Rows are written before the request that
// should show them, and the 404 answers at the end of the tests cover addresses with nothing
// behind them.
class PublicPagesTest : public SimulatorFixture {
 protected:
  QNetworkAccessManager network;
};

TEST_F(PublicPagesTest, ABranchLogoPathIsAnsweredAsAnAddressOnTheSimulatorThatServesThePicture) {
  // Storage holds what branchLogoPath(1) gives, while the answer below must carry the simulator's
  // base address in front of the path. The expected 1 is the number of rows changed, so the test
  // stops here if branch 1 is not seeded.
  ASSERT_EQ(sim().storage().execute("UPDATE branches SET logo = ? WHERE id = 1",
                                    {sim::PlatformSimulator::branchLogoPath(1)}), 1);
  const Headers auth{{"Accept", "application/json"}, {"Authorization", demoToken().toLatin1()}};
  const HttpResult branches = httpSend(network, "GET", url(QStringLiteral("/kivra/branch/getBranch")), auth);
  ASSERT_EQ(branches.status, 200);
  const auto body = branches.json();
  ASSERT_TRUE(body && body->is_array() && body->size() == 2u);
  const QString logo = QString::fromStdString((*body)[0]["logo"].get<std::string>());
  EXPECT_EQ(logo, sim().baseUrl().toString() + QStringLiteral("/files/branch-logo/1"));
  EXPECT_TRUE((*body)[1]["logo"].is_null()) << "a branch without a logo keeps none";

  // The picture needs no token, as an image address in a receipt does not.
  const HttpResult picture = httpSend(network, "GET", QUrl(logo));
  ASSERT_EQ(picture.status, 200);
  EXPECT_EQ(picture.contentType, "image/png");
  QImage image;
  ASSERT_TRUE(image.loadFromData(picture.body, "PNG"));
  EXPECT_GT(image.width(), 0);
  int dark = 0;
  // A blank or pale picture would decode just as well, so dark pixels are counted too. A pixel is
  // dark when its gray value is below 64, and more than a tenth must be: a 100 by 100 picture
  // needs at least 1001.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
  EXPECT_GT(dark, image.width() * image.height() / 10) << "a logo with black shapes";
  EXPECT_EQ(httpSend(network, "GET", url(QStringLiteral("/files/branch-logo/99"))).status, 404);
}

TEST_F(PublicPagesTest, AMemberPictureIsAnsweredOnTheSimulatorThatServesIt) {
  const Headers auth{{"Accept", "application/json"}, {"Authorization", demoToken().toLatin1()}};
  const HttpResult member = httpSend(network, "GET", url(QStringLiteral("/kivra/customer/getDataAppUser/9001")), auth);
  ASSERT_EQ(member.status, 200);
  const auto body = member.json();
  ASSERT_TRUE(body && body->is_object());
  const QString avatar = QString::fromStdString((*body)["avatar"].get<std::string>());
  EXPECT_EQ(avatar, sim().baseUrl().toString() + QStringLiteral("/files/member-avatar/9001"));
  const HttpResult picture = httpSend(network, "GET", QUrl(avatar));
  ASSERT_EQ(picture.status, 200);
  EXPECT_EQ(picture.contentType, "image/png");
  QImage image;
  ASSERT_TRUE(image.loadFromData(picture.body, "PNG"));
  // Unlike the logo, which only has to be non-empty, a member's picture has a fixed size.
  EXPECT_EQ(image.size(), QSize(48, 48));

  // A member without a picture has none, on the record and at the address.
  const HttpResult plain = httpSend(network, "GET", url(QStringLiteral("/kivra/customer/getDataAppUser/9002")), auth);
  ASSERT_EQ(plain.status, 200);
  EXPECT_TRUE((*plain.json())["avatar"].is_null());
  EXPECT_EQ(httpSend(network, "GET", url(QStringLiteral("/files/member-avatar/9002"))).status, 404);
  // An id that is not a number gets the same 404 as a member without a picture, not a 400.
  EXPECT_EQ(httpSend(network, "GET", url(QStringLiteral("/files/member-avatar/x"))).status, 404);
}

TEST_F(PublicPagesTest, TheTransactionPageNamesTheBillOfItsCode) {
  // The page is looked up by the code column, so this code must match the end of the address
  // requested below.
  ASSERT_EQ(sim().storage().execute("INSERT INTO sim_bills (account_id, branch_id, code, type, weight_type, round_off,"
                                    " created_at, body) VALUES (1, 1, 'KVR-PUBLIC-1', 'BUY', 'ONE_TIME', 1, 0, '{}')"), 1);
  EXPECT_EQ(sim().transactionPageUrl().toString(), sim().baseUrl().toString() + QStringLiteral("/transaction"));
  const HttpResult page =
      httpSend(network, "GET", QUrl(sim().transactionPageUrl().toString() + QStringLiteral("/search/KVR-PUBLIC-1")));
  ASSERT_EQ(page.status, 200);
  EXPECT_TRUE(page.contentType.startsWith("text/html"));
  EXPECT_TRUE(page.body.contains("KVR-PUBLIC-1"));
  EXPECT_EQ(httpSend(network, "GET", QUrl(sim().transactionPageUrl().toString() + QStringLiteral("/search/NOPE"))).status,
            404);
}

}  // namespace
}  // namespace vantora::test
