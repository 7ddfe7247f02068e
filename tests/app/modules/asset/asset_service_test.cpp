// The fixed-asset call against the simulator: the headers it carries, the demo shop's assets with their
// straight-line depreciation by month, and the asset lines of an expense document stored through the
// document service becoming assets of its branch (and going with the document).
#include "app/modules/asset/services/asset_service.h"

#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/document/services/document_service.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <QDate>

namespace vantora::test {
namespace {

// The journal is searched by this path, so it has to match the path the service asks for.
const QString kServicePath = QStringLiteral("/kivra/expenseDocument/assetHistory");

// What one asset must show. `accumulated` and `remaining` add up to `purchaseValue`, as in 97,500
// + 382,500 = 480,000. The purchase date is held as months before today, so the table does not
// age.
struct Figures {
  const char* name;
  double purchaseValue;
  double accumulated;
  double remaining;
  double salvageValue;
  qint64 remainingUsefulLife;
  int monthsAgo;
};

void expectFigures(const AssetModel& a, const Figures& f) {
  // The checks below are the same lines for each asset, so the trace adds the name that tells
  // which asset failed.
  SCOPED_TRACE(f.name);
  EXPECT_EQ(a.name, QString::fromUtf8(f.name));
  // EXPECT_DOUBLE_EQ forgives a few units in the last binary place and no more, so the service has
  // to deliver amounts already rounded to two decimals.
  EXPECT_DOUBLE_EQ(a.purchaseValue, f.purchaseValue);
  EXPECT_DOUBLE_EQ(a.accumulated, f.accumulated);
  EXPECT_DOUBLE_EQ(a.remaining, f.remaining);
  EXPECT_DOUBLE_EQ(a.salvageValue, f.salvageValue);
  EXPECT_EQ(a.remainingUsefulLife, f.remainingUsefulLife);
  // Measured from the system's date, not from the fake clock. addMonths moves to the last valid
  // day when a month is shorter: one month before 31 March is the end of February.
  EXPECT_EQ(a.purchaseDate.date(), QDate::currentDate().addMonths(-f.monthsAgo));
}

class AssetServiceTest : public SimulatorFixture {
 protected:
  // The base set-up comes first, because the address and the demo token are asked of the fixture
  // after it. The client is one shared instance, so a branch or an authorization left by an
  // earlier test is cleared before the calls here.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetBranchId();
    ApiClient::instance().unsetAuthorization();
    tokens.token = demoToken();
  }
  // The shared client outlives this fixture, so its defaults are cleared again for the next test.
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  ScopedFakeClock clock;
  FixedTokenSource tokens;
  // Declared after `tokens`, which it is built from, since members are constructed in order of
  // declaration. A test may change `tokens.token` later and the next call goes out with the new
  // one.
  AssetService service{tokens, ApiClient::instance()};
  DocumentService documents{tokens, ApiClient::instance()};
};

TEST_F(AssetServiceTest, TheDemoShopsAssetsComeDepreciatedByMonthFromTheMonthAfterPurchase) {
  ApiClient::instance().setBranchId(5);  // another module's default: the call names its own branch
  const QList<AssetModel> assets = await(service.getAllAsset(1));
  ApiClient::instance().unsetBranchId();
  // Stops before the list is indexed. In the rows below the life left is the whole life less the
  // months begun: the car's 450,000 at 7,500 a month is 60 months, and 60 - 13 leaves 47.
  ASSERT_EQ(assets.size(), 4);
  // (cost - salvage) / months of life, a month for each month begun since the purchase month.
  expectFigures(assets[0], {"Company car", 480000.0, 97500.0, 382500.0, 30000.0, 47, 13});        // 7,500 a month
  // 1,400 to write off over 12 months, of which six are gone: half of it, 700, with six months
  // left.
  expectFigures(assets[1], {"ตาชั่งดิจิทัล 60 กก.", 1500.0, 700.0, 800.0, 100.0, 6, 6});
  // 1,184,567.89 over 120 months for 30 months is a quarter, 296,141.9725. Rounding comes after
  // the multiplication: a month rounded first to 9,871.40 would give 296,142.00.
  expectFigures(assets[2], {"เครื่องอัดก้อนกระดาษ", 1234567.89, 296141.97, 938425.92, 50000.0, 90, 30});  // rounded to the satang
  expectFigures(assets[3], {"คอมพิวเตอร์หน้าร้าน", 25000.0, 24000.0, 1000.0, 1000.0, 0, 24});         // written down to its salvage
  // The base address loses its trailing slash before the path is joined, so that the expected text
  // has no double slash.
  EXPECT_EQ(assets[0].picture, baseUrl().toString(QUrl::StripTrailingSlash) + QStringLiteral("/images/weigh-in.png"));
  EXPECT_TRUE(assets[1].picture.isEmpty());

  const sim::Request asked = sim().journalFor(kServicePath).last();
  EXPECT_EQ(asked.method, QByteArray("GET"));
  EXPECT_EQ(asked.header("Authorization"), tokens.token->toUtf8());
  EXPECT_EQ(asked.header("branchId"), QByteArray("1"));
  // The branch travels in the header alone, not in the query.
  EXPECT_TRUE(asked.query.isEmpty());
  // A call of another module after it goes out on the client's plain defaults.
  await(ApiClient::instance().get(QStringLiteral("/kivra/payment/all")));
  const sim::Request other = sim().journalFor(QStringLiteral("/kivra/payment/all")).last();
  // Neither the branch nor the token of the asset call may stay behind on the shared client. The
  // default of 5 was removed above, so a branch header here could come from nothing but such a
  // leftover.
  EXPECT_FALSE(other.hasHeader("branchId"));
  EXPECT_FALSE(other.hasHeader("Authorization"));
}

TEST_F(AssetServiceTest, EachBranchHasItsOwnAndAForeignOrMissingBranchGetsNone) {
  const QList<AssetModel> second = await(service.getAllAsset(2));
  ASSERT_EQ(second.size(), 1);
  // 300,000 to write off over 60 months is 5,000 a month: two months make 10,000 and leave 58.
  expectFigures(second[0], {"รถยกสินค้า", 350000.0, 10000.0, 340000.0, 50000.0, 58, 2});
  EXPECT_TRUE(await(service.getAllAsset(3)).isEmpty()) << "another shop's branch";
  EXPECT_TRUE(await(service.getAllAsset(0)).isEmpty()) << "no branch";
  // A refused session gives the same empty list as a foreign branch, so a caller cannot tell the
  // two apart by the result.
  tokens.token = QStringLiteral("not-a-session");
  EXPECT_TRUE(await(service.getAllAsset(1)).isEmpty()) << "an expired session looks like no assets";
}

TEST_F(AssetServiceTest, AnExpenseDocumentsAssetLinesBecomeAssetsOfItsBranchUntilItIsDeleted) {
  const QDate today = QDate::currentDate();
  DocumentExpenseRequestModel d;
  d.documentDate = today.toString(Qt::ISODate);
  d.documentId = QStringLiteral("PV2026120001");
  d.type = QStringLiteral("PAYMENT_VOCHER");
  d.vatType = QStringLiteral("NO_VAT");
  // Two lines marked as assets. The line holds what was paid, while the Asset records below hold
  // what depreciation needs: purchase date, salvage value and life.
  d.expenseItem = {ExpenseItem{.amount = 1, .isAsset = true, .name = QStringLiteral("เครื่องชั่งรถบรรทุก"), .unitPriceByUser = 36000, .value = 36000},
                   ExpenseItem{.amount = 1, .isAsset = true, .name = QStringLiteral("ชั้นวางของ"), .unitPriceByUser = 5000, .value = 5000}};
  Asset scale;
  scale.name = QStringLiteral("เครื่องชั่งรถบรรทุก");
  scale.picture = QStringLiteral("http://127.0.0.1:1/document-images/9");
  // Fourteen months before the document's own date. The months counted below therefore show that
  // depreciation follows the asset's date and not the document's.
  scale.purchaseDate = today.addMonths(-14).toString(Qt::ISODate);
  scale.purchaseValue = 36000;
  scale.salvageValue = 1200;
  // In years, while the list answers in months: 3 years are 36 months, and 36 - 14 leaves 22.
  scale.usefulLife = 3;
  Asset shelf;
  shelf.name = QStringLiteral("ชั้นวางของ");
  shelf.purchaseDate = d.documentDate;
  shelf.purchaseValue = 5000;
  shelf.salvageValue = 500;
  shelf.usefulLife = 1;
  d.asset = {scale, shelf};
  ASSERT_EQ(await(documents.createDocumentExpense(d, 1)).value().statusCode, 200);

  const QList<AssetModel> assets = await(service.getAllAsset(1));
  ASSERT_EQ(assets.size(), 6) << "the four earlier ones, then the document's two";
  // 34,800 over 36 months is 966.666... a month: fourteen months are 13,533.33.
  expectFigures(assets[4], {"เครื่องชั่งรถบรรทุก", 36000.0, 13533.33, 22466.67, 1200.0, 22, 14});
  EXPECT_EQ(assets[4].picture, QStringLiteral("http://127.0.0.1:1/document-images/9"));
  expectFigures(assets[5], {"ชั้นวางของ", 5000.0, 0.0, 5000.0, 500.0, 12, 0});  // bought this month: nothing yet
  EXPECT_TRUE(assets[5].picture.isEmpty()) << "a line without photo";
  EXPECT_NE(assets[4].id, assets[5].id);
  EXPECT_TRUE(await(service.getAllAsset(2)).size() == 1) << "the other branch keeps only its own";

  // The document created above is the newest one, so the highest id is its id. The delete call
  // takes it as text.
  const qint64 stored = *sim().storage().queryInteger("SELECT max(id) FROM sim_documents");
  ASSERT_EQ(await(documents.deleteExpenseHistory(1, QString::number(stored))).value().statusCode, 200);
  // Back to the four demo assets: both lines went with their document.
  EXPECT_EQ(await(service.getAllAsset(1)).size(), 4);
}

}  // namespace
}  // namespace vantora::test
