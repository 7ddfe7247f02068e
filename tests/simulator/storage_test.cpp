// The simulator's store: demo seed, reals kept as reals, persistence across starts, bound parameters.
#include "app/core/json.h"
#include "simulator/core/credentials.h"
#include "simulator/core/storage.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Checks the simulator's storage and the helpers that hash secrets, without going through HTTP.
// Most tests use the database that the fixture has opened and seeded, reading with queryRows(),
// queryRow() or queryInteger() and writing with execute(). One of them stops the simulator and
// starts it again on the same file to see what lasts. The open failure and the secret hashing are
// tested on their own, with no simulator.
class StorageTest : public SimulatorFixture {};

TEST_F(StorageTest, DemoShopIsSeededWithThaiMaterialsAtRealPrices) {
  const Json rows = sim().storage().queryRows(
      "SELECT m.name, m.price FROM materials m JOIN branches b ON b.id = m.branch_id"
      " WHERE b.account_id = 1 AND m.branch_id = 1 ORDER BY m.id");
  ASSERT_GE(rows.size(), 5u);
  for (const Json& row : rows) {
    EXPECT_TRUE(row["price"].is_number_float()) << row.dump();
    EXPECT_FALSE(row["name"].get<std::string>().empty());
  }
  // A whole-number price stays a real on the wire.
  const auto iron = sim().storage().queryRow("SELECT price FROM materials WHERE code = ? AND branch_id = ?", {"FE01", 1});
  ASSERT_TRUE(iron);
  // The text is compared because 12 and 12.0 are equal as JSON numbers; only the written form
  // shows that the real was kept.
  EXPECT_EQ(dumpJson(*iron), R"({"price":12.0})");
  // value_or(0) turns a failed query into a count of 0, which fails the check instead of reading
  // an empty optional.
  EXPECT_GE(sim().storage().queryInteger("SELECT COUNT(*) FROM customers WHERE account_id = 1").value_or(0), 1);
  EXPECT_GE(sim().storage().queryInteger("SELECT COUNT(*) FROM cars WHERE account_id = 1").value_or(0), 1);
  EXPECT_GE(sim().storage().queryInteger("SELECT COUNT(*) FROM device_users WHERE account_id = 1").value_or(0), 1);
}

TEST_F(StorageTest, SecondStartKeepsDataAndDoesNotSeedAgain) {
  const QString token = demoToken();
  ASSERT_FALSE(token.isEmpty());
  // The changed price is the marker: seeding again would put 12.0 back, and the second start must
  // still find 13.5.
  sim().storage().execute("UPDATE materials SET price = ? WHERE code = ? AND branch_id = ?", {13.5, "FE01", 1});
  const auto materials = sim().storage().queryInteger("SELECT COUNT(*) FROM materials");
  sim().stop();
  // Port 0 lets the system pick a free port; the path is the same as before, so the data carries
  // over.
  ASSERT_TRUE(sim().start(0, databasePath()));
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM materials"), materials);
  const auto price = sim().storage().queryRow("SELECT price FROM materials WHERE code = ? AND branch_id = ?", {"FE01", 1});
  ASSERT_TRUE(price);
  EXPECT_EQ((*price)["price"], 13.5);
  // The session is looked up by the token's digest, the form in which it is stored.
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sessions WHERE token_digest = ?",
                                         {sim::tokenDigest(token)}),
            1);
}

TEST_F(StorageTest, ValuesAreBoundNotJoinedIntoSql) {
  // Joined into the statement, the quote would close the text and the rest would run as SQL.
  // Bound, it is only an odd telephone number: one row changes, the same text is read back and the
  // number of accounts stays as it was.
  const QString hostile = QStringLiteral("x'); DROP TABLE accounts; --");
  const auto accounts = sim().storage().queryInteger("SELECT COUNT(*) FROM accounts");
  ASSERT_TRUE(accounts);
  ASSERT_GE(*accounts, 3);
  EXPECT_FALSE(sim().storage().queryInteger("SELECT id FROM accounts WHERE username = ?", {hostile}));
  EXPECT_EQ(sim().storage().execute("UPDATE accounts SET tel = ? WHERE id = ?", {hostile, 1}), 1);
  const auto row = sim().storage().queryRow("SELECT tel FROM accounts WHERE id = ?", {1});
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)["tel"], hostile.toStdString());
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM accounts"), accounts);
}

TEST_F(StorageTest, ErrorsAreReportedNotThrown) {
  // A failed statement gives -1, which no count of changed rows can be.
  EXPECT_EQ(sim().storage().execute("INSERT INTO nowhere VALUES (?)", {1}), -1);
  EXPECT_FALSE(sim().storage().lastError().isEmpty());
  // A failed query looks the same as one that found no rows, so the empty list alone does not tell
  // them apart.
  EXPECT_TRUE(sim().storage().queryRows("SELECT * FROM nowhere").empty());
}

TEST(StorageOpen, UnwritablePathFailsWithReason) {
  sim::Storage storage;
  QString error;
  // Linux allows no new directories under /proc, not even for root, so opening fails whoever runs
  // the test.
  EXPECT_FALSE(storage.open(QStringLiteral("/proc/vantora-no/such/dir/platform.sqlite"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(storage.isOpen());
}

TEST(Credentials, HashesVerifyOnlyTheirSecret) {
  const QString stored = sim::hashSecret(QStringLiteral("246810"));
  EXPECT_FALSE(stored.contains(QStringLiteral("246810")));
  EXPECT_NE(stored, sim::hashSecret(QStringLiteral("246810")));  // salted
  EXPECT_TRUE(sim::verifySecret(QStringLiteral("246810"), stored));
  // Near misses: nothing, the last digit changed, and the right secret with one digit more.
  for (const QString& wrong : {QStringLiteral(""), QStringLiteral("246811"), QStringLiteral("2468100")})
    EXPECT_FALSE(sim::verifySecret(wrong, stored)) << wrong.toStdString();
  // Stored values that cannot be used: null, a text without fields, a zero in the second field,
  // and letters that are not hex. Each must verify as false even for the right secret.
  for (const QString& broken : {QString(), QStringLiteral("plain"), QStringLiteral("pbkdf2-sha256$0$00$00"),
                                QStringLiteral("pbkdf2-sha256$10$zz$zz")})
    EXPECT_FALSE(sim::verifySecret(QStringLiteral("246810"), broken)) << broken.toStdString();
}

}  // namespace
}  // namespace vantora::test
