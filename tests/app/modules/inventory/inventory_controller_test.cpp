// The stock controller core: the catalogue grouping of the stock pickers, the menu and what each tile
// starts, the offer of the offline mode without a connection, and the save guard on the Clock.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// The category is that of the material itself, separate from the group it is listed in; a test
// passes kNone to make the material an uncategorised one.
Product material(const char* name, bool bookmark, const QString& category = QStringLiteral("โลหะ")) {
  Product p;
  p.name = QString::fromUtf8(name);
  p.bookmark = bookmark;
  p.categories = category;
  return p;
}

ProductCategory category(const char* name, qint64 id, QList<Product> materials) {
  return ProductCategory{QString::fromUtf8(name), id, std::move(materials)};
}

// "category:name,name|category:name" for a grouping.
QString shown(const QList<ProductCategory>& categories) {
  // Writes a grouping as one line, so that a single comparison covers the order, the names and the
  // categories left out. A missing list reads like an empty one, and a missing name as no text.
  QStringList parts;
  for (const ProductCategory& c : categories) {
    QStringList names;
    for (const Product& p : c.materialList.value_or(QList<Product>{})) names << p.name.value_or(QString());
    parts << c.categoryName.value_or(QString()) + QLatin1Char(':') + names.join(QLatin1Char(','));
  }
  return parts.join(QLatin1Char('|'));
}

struct GroupCase {
  const char* name;
  bool popularOnly;
  QList<ProductCategory> catalogue;
  const char* expected;
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

// Marks a material as uncategorised. Such a material is moved behind the others of its group.
const QString kNone = ProductCategory::kUncategorisedShown;

class Grouping : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Grouping, ShowsTheMaterialsOfTheModeAndLeavesEmptyCategoriesOut) {
  // Taken before the call, so that the last check can tell whether the grouping changed the list
  // it was given.
  const QList<ProductCategory> before = GetParam().catalogue;
  EXPECT_EQ(shown(InventoryController::groupPopularProductCategory(GetParam().popularOnly, GetParam().catalogue)),
            QString::fromUtf8(GetParam().expected));
  EXPECT_EQ(GetParam().catalogue, before) << "the home's catalogue stays as it was";
}

// popularOneOfThree drops the second category because none of its materials is bookmarked.
// allUncategorisedLast moves A behind B and C, which keep their order, and A's bookmark does not
// hold it in front. allKeepsEveryCategory, despite its name, loses the two categories without
// materials, one with an empty list and one with none. With no bookmark at all the popular
// grouping is empty.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Grouping,
    ::testing::Values(
        GroupCase{"popularOneOfThree", true,
                  {category("โลหะ", 1, {material("ทองแดง", false), material("ทองเหลือง", true), material("เหล็ก", false)}),
                   category("กระดาษ", 2, {material("ลัง", false)})},
                  "โลหะ:ทองเหลือง"},
        GroupCase{"allUncategorisedLast", false,
                  {category("รวม", 1, {material("A", true, kNone), material("B", false), material("C", true)})},
                  "รวม:B,C,A"},
        GroupCase{"allKeepsEveryCategory", false,
                  {category("โลหะ", 1, {material("ทองแดง", false)}), category("ว่าง", 2, {}),
                   ProductCategory{QStringLiteral("ไม่มีรายการ"), 3, std::nullopt}, category("กระดาษ", 4, {material("ลัง", false)})},
                  "โลหะ:ทองแดง|กระดาษ:ลัง"},
        GroupCase{"popularNoneBookmarked", true, {category("โลหะ", 1, {material("ทองแดง", false)})}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class InventoryControllerTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    // The base comes first: the address and the token used below belong to the simulator it sets
    // up.
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);
    tokens.token = demoToken();
  }
  void TearDown() override {
    // The API client is one shared instance, so a branch id left in it would carry over to the
    // next test.
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  InventoryController& open() {
    InventoryController::Services s{service, shop, shop, dialogs, navigation};
    // The flag is read when the controller asks, not when the function is made. A test that wants
    // no connection clears it before calling open().
    s.connected = [this]() -> QCoro::Task<bool> { co_return connected; };
    auto* c = deps.put(new InventoryController(s));
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingProduct(); }, 10000));
    return *c;
  }

  ScopedFakeClock clock;
  FixedTokenSource tokens;
  InventoryService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  Dependencies deps;
  bool connected = true;
};

// The popular grouping of this catalogue would be empty, so the controller leaves that mode by
// itself and shows every material. The next test is the counterpart: one bookmark is enough to
// stay in it.
TEST_F(InventoryControllerTest, StartsPopularAndSwitchesToAllWhenNothingIsBookmarked) {
  shop.categories = {category("โลหะ", 1, {material("ทองแดง", false), material("ทองเหลือง", false)}),
                     category("กระดาษ", 2, {material("ลัง", false)})};
  InventoryController& c = open();
  EXPECT_FALSE(c.isPopularMode()) << "the toggle shows ทั้งหมด";
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:ทองแดง,ทองเหลือง|กระดาษ:ลัง"));
  EXPECT_TRUE(dialogs.opened().empty());
}

TEST_F(InventoryControllerTest, OneBookmarkedMaterialOfThreeIsThePopularList) {
  shop.categories = {category("โลหะ", 1, {material("ทองแดง", false), material("ทองเหลือง", true), material("เหล็ก", false)})};
  InventoryController& c = open();
  EXPECT_TRUE(c.isPopularMode());
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:ทองเหลือง"));
}

TEST_F(InventoryControllerTest, WithoutAConnectionTheCatalogueStaysAndTheOfflineModeIsOffered) {
  shop.categories = {category("โลหะ", 1, {material("ทองแดง", true)})};
  connected = false;
  // The answer is laid down before open() because the offer can come up while the controller is
  // still loading.
  dialogs.answer(QStringLiteral("ChangeToOffline"), QStringLiteral("offline"));
  InventoryController& c = open();
  // The route is pushed after the dialog has been answered, which may be later than the end of the
  // load, so it is waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation.routesOf(Nav::Push).isEmpty(); }, 5000));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, QStringLiteral("ChangeToOffline"));
  EXPECT_EQ(navigation.routesOf(Nav::Push), QStringList{QStringLiteral("/offline-mode-settings")});
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:ทองแดง"));
}

TEST_F(InventoryControllerTest, EachTileStartsItsLoadOpensItsScreenAndKeepsItsIndex) {
  // One material is bookmarked and one is not, so the popular list and the full list differ and a
  // wrong mode would show.
  shop.categories = {category("โลหะ", 1, {material("ทองแดง", false), material("ทองเหลือง", true)})};
  InventoryController& c = open();
  QStringList names;
  for (const QVariant& e : c.inventoryMenu()) names << e.toMap().value(QStringLiteral("name")).toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("สินค้าสูญเสีย"), QStringLiteral("แปรสภาพสินค้า"), QStringLiteral("แพ็คสินค้า"),
                                QStringLiteral("ประวัติ")}));

  // Leaves the popular mode first. Otherwise the check after the press would pass even if the tile
  // did not reset it.
  c.setIsPopularMode(false);
  c.pressMenu(1);
  EXPECT_EQ(c.selectedMenuIndex(), 1);
  EXPECT_TRUE(c.isPopularMode()) << "the picker opens on the popular materials";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoadingProduct(); }, 5000));
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:ทองเหลือง"));
  c.pressMenu(0);
  EXPECT_EQ(c.selectedMenuIndex(), 0);

  // A loss stored through the real service gives the history exactly one record to show later in
  // this test.
  InventoryRequestModel loss;
  loss.type = loss.weightType = QStringLiteral("OUT");
  loss.staff = QString();
  WeighingRequest line;
  line.vantoMaterialId = 101;
  line.weightIn = 2;
  line.inputType = QStringLiteral("OUT");
  loss.weighingRequestsList = {line};
  ASSERT_EQ(await(service.createWeighingInventory(loss, 1)).value().statusCode, 200);

  // The history opens on today: the clock stands on the day the bill was stored.
  clock->setNow(QDateTime::currentDateTime());
  c.pressMenu(3);
  EXPECT_EQ(c.selectedMenuIndex(), 3);
  // The flag must already be set when pressMenu returns. If it were set later, the wait on the
  // next line could end before the load had begun.
  EXPECT_TRUE(c.isLoadingHistory());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoadingHistory(); }, 5000));
  ASSERT_EQ(c.inventoryHistoryList().size(), 1);
  EXPECT_FALSE(c.isShow30Days());

  c.pressMenu(2);
  EXPECT_EQ(c.selectedMenuIndex(), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoadingPackList(); }, 5000));
  // The simulator's journal shows that the pack tile sent its request, and sent it once.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/inventory/packProduct/history")).size(), 1);
  // The routes stand in the order of the presses, 1, 0, 3, 2. The first two tiles share the
  // product search, so the selected index is what tells them apart.
  EXPECT_EQ(navigation.routesOf(Nav::Push),
            (QStringList{QStringLiteral("/inventory-product-search"), QStringLiteral("/inventory-product-search"),
                         QStringLiteral("/inventory-history"), QStringLiteral("/inventory-pack")}));
}

TEST_F(InventoryControllerTest, TheSaveGuardRefusesASecondSaveForTwoSecondsOfClockTime) {
  InventoryController& c = open();
  EXPECT_TRUE(c.takeSaveGuard());
  EXPECT_FALSE(c.takeSaveGuard());
  // One millisecond short of the limit the guard still holds.
  clock->advance(InventoryController::kSaveGuardMs - 1);
  EXPECT_TRUE(c.isSaveGuarded());
  // This refused attempt must not start the time again. If it did, the guard would still hold one
  // millisecond later and the check after the next step would fail.
  EXPECT_FALSE(c.takeSaveGuard());
  // Now exactly kSaveGuardMs have passed since the first save. The limit itself already counts as
  // free, and the guard can be taken again.
  clock->advance(1);
  EXPECT_FALSE(c.isSaveGuarded());
  EXPECT_TRUE(c.takeSaveGuard());
}

}  // namespace
}  // namespace vantora::test
