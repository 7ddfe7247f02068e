// The stock operations over the simulator: the material picker's regrouping, the tap that loads a stock,
// the loss and its faults, and a transform's two bills with the retry of a failed IN bill.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "simulator/core/faults.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"
#include "support/test_images.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vantora::test {
namespace stock_operations_test_cases {

using Nav = RecordingNavigator::Kind;

// Builds a material as the shop session lists it. The name passes through fromUtf8 because the
// names are Thai; the unit passes through fromLatin1, so a unit outside Latin-1 would be garbled.
// `bookmark` decides whether the popular mode shows the material.
Product material(qint64 id, const char* name, bool bookmark, const char* unit = "KG") {
  Product p;
  p.id = id;
  p.name = QString::fromUtf8(name);
  p.bookmark = bookmark;
  p.unit = QString::fromLatin1(unit);
  p.image = QStringLiteral("http://127.0.0.1/materials/%1.png").arg(id);
  p.categories = QStringLiteral("โลหะ");
  return p;
}

// Flattens the picker's list to "category:name,name|category:name", so that one string comparison
// checks grouping, order and filtering together. A category without materials would still give
// "category:", so an expected empty string proves that the category itself is gone and not just
// its rows.
QString shown(const QList<ProductCategory>& categories) {
  QStringList parts;
  for (const ProductCategory& c : categories) {
    QStringList names;
    for (const Product& p : c.materialList.value_or(QList<Product>{})) names << p.name.value_or(QString());
    parts << c.categoryName.value_or(QString()) + QLatin1Char(':') + names.join(QLatin1Char(','));
  }
  return parts.join(QLatin1Char('|'));
}

// The answer map of the InventoryRemark dialog. With `confirmed` false it is a cancel that still
// carries the text typed so far.
QVariantMap remark(const char* text, bool confirmed) {
  return {{QStringLiteral("remark"), QString::fromUtf8(text)}, {QStringLiteral("confirmed"), confirmed}};
}

// Runs a real InventoryController, InventoryService and ApiClient against the simulator, while
// session, dialogs, navigation, token and clock are test doubles. A test can therefore check both
// sides: what the screen shows, and what the simulator received and stored.
class StockOperations : public SimulatorFixture {
 protected:
  // The base SetUp() comes first because baseUrl(), demoToken() and sim() belong to it. ApiClient
  // is a singleton, so its address and branch are set again for each test.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);
    tokens.token = demoToken();
    shop.staff = QStringLiteral("สมชาย");
    // Two of the four materials are bookmarked, 106 and 101. The order matters: the picker tests
    // compare the names in this sequence, and chooseMaterial(0, 2) counts on 107 standing third in
    // the full list.
    shop.categories = {ProductCategory{QStringLiteral("โลหะ"), 1,
                                       QList<Product>{material(105, "เหล็กหนา", false), material(106, "กระดาษลัง", true),
                                                      material(107, "กระดาษขาวดำ", false), material(101, "ทองแดงเส้นใหญ่", true)}}};
  }
  // The ApiClient singleton outlives the fixture; without this the branch would carry over into
  // the next test.
  void TearDown() override {
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  // The stock of a material of branch 1 as the test needs it.
  void setStock(qint64 id, double volume, double price) {
    // Volume and price live in two tables. Both statements are plain updates, so a material that
    // the simulator's seed does not hold for branch 1 stays absent and no row is created.
    sim().storage().execute("UPDATE sim_stock SET volume = ? WHERE branch_id = 1 AND material_id = ?", {volume, id});
    sim().storage().execute("UPDATE catalogue_materials SET price = ? WHERE branch_id = 1 AND id = ?", {price, id});
  }
  // Reads the stored stock and not the controller's figure. The row must exist, as value() has no
  // fallback here.
  double stockOf(qint64 id) {
    return sim().storage().queryRow("SELECT volume FROM sim_stock WHERE branch_id = 1 AND material_id = ?", {id}).value()["volume"].get<double>();
  }
  // Counts the bills the simulator has stored, over all branches and materials. Compare
  // billPosts(), which counts requests: a post answered with a 500 appears there but not here.
  qint64 bills(const char* type) {
    return sim().storage().queryInteger("SELECT COUNT(*) FROM sim_stock_bills WHERE type = ?", {type}).value_or(0);
  }
  // The bill requests the simulator received, in journal order, including those that a fault
  // answered with an error. The transform tests rely on that order: index 0 is the OUT bill and
  // index 1 the IN bill.
  QList<sim::Request> billPosts() {
    QList<sim::Request> posts;
    for (const sim::Request& r : sim().journalFor(QStringLiteral("/kivra/weighing")))
      if (r.method == "POST") posts << r;
    return posts;
  }
  // Opens the controller and waits until its first product load has ended, so that a fault planned
  // afterwards cannot hit that load. The wait uses EXPECT_TRUE because the ASSERT macros need a
  // function that returns void.
  InventoryController& open() {
    InventoryController::Services s{service, shop, shop, dialogs, navigation};
    // The connection check is replaced by a fixed yes, so the tests do not depend on the machine's
    // network. The lambda captures nothing, so the coroutine needs nothing from the lambda object
    // once it has started.
    s.connected = []() -> QCoro::Task<bool> { co_return true; };
    auto* c = deps.put(new InventoryController(s));
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingProduct(); }, 10000));
    return *c;
  }
  // The menu tile, then a tap on the material with `id` in the picker's grid.
  InventoryController& chosen(int menu, qint64 id) {
    // Menu 0 leads to the loss screen and menu 1 to the transform; the tile has to be pressed
    // before the tap, as the tap then opens the route that belongs to it.
    InventoryController& c = open();
    c.pressMenu(menu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isLoadingProduct(); }, 5000));
    // Leaves the popular mode, since 105 and 107 are not bookmarked and would be missing from the
    // list searched below.
    c.onToggleProductMode(false);
    // value_or() returns the inner list by value, so the loop walks over a copy and `p` stays
    // valid even if the tap makes the controller rebuild its own list.
    for (const ProductCategory& category : c.productCategoryList())
      for (const Product& p : category.materialList.value_or(QList<Product>{}))
        if (p.id == id) c.chooseProduct(p);
    // A result object can exist before the stock has arrived, with no productId in it. Waiting for
    // the matching id, and not just for a result, keeps the caller from reading that empty one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.inventoryResult() && c.inventoryResult()->productId == id && !c.isLoading(); }, 5000));
    return c;
  }
  // Writes a small real image into the test's temporary directory. The QFile closes when it goes
  // out of scope, so the bytes are on disk before the controller opens the path. Two calls give
  // the same file, which is enough for two outputs.
  QString photo() {
    const QString path = dir.filePath(QStringLiteral("loss.png"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encodedImage(40, 30));
    return path;
  }
  // The answer must be queued before the save, because the save opens the remark dialog itself.
  // The function returns without waiting for the post; the caller waits for the effect it needs.
  void confirmLoss(InventoryController& c, const char* text = "") {
    dialogs.answer(QStringLiteral("InventoryRemark"), remark(text, true));
    c.saveInventoryOut();
  }
  // Searches the whole history of dialogs, so it also finds one that a later dialog has followed.
  bool openedDialog(const QString& name) const {
    for (const auto& d : dialogs.opened())
      if (d.name == name) return true;
    return false;
  }
  // Walks back from the newest dialog and skips other kinds, such as the remark dialog. The result
  // is empty both when no Message was shown and when its text was empty.
  QString lastMessage() const {
    for (auto it = dialogs.opened().rbegin(); it != dialogs.opened().rend(); ++it)
      if (it->name == QLatin1String("Message")) return it->arguments.value(QStringLiteral("message")).toString();
    return {};
  }

  // Guards and delays measured on this clock move just by advance(), while QTest::qWait() and
  // qWaitFor() run in real time. It is declared first, so it is in place before the other members
  // are built and goes away after them.
  ScopedFakeClock clock;
  FixedTokenSource tokens;
  // Built from `tokens`, which therefore has to stay declared above it.
  InventoryService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  // Declared after service, shop, dialogs and navigation. Members are destroyed in reverse order,
  // so deps goes before the objects that its controller was given.
  Dependencies deps;
  // The directory and the photos in it are deleted with the fixture.
  QTemporaryDir dir;
};

// ---- the picker ------------------------------------------------------------------------------------------

TEST_F(StockOperations, ThePickerFiltersTheModeAsTypedAndTheSwitchRegroupsWithoutFallback) {
  // The controller starts in popular mode. The search text matches 106 and 107, of which just 106
  // is bookmarked, so the first check shows filter and mode working together and the switch then
  // adds 107.
  InventoryController& c = open();
  ASSERT_TRUE(c.isPopularMode());
  c.setSearchText(QStringLiteral("กระดาษ"));
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:กระดาษลัง")) << "popular: only bookmarked matches";
  c.onToggleProductMode(false);
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:กระดาษลัง,กระดาษขาวดำ"));
  // Thai script has no letter case, so toUpper() leaves the text as it is; the full name must
  // narrow the list to 101.
  c.setSearchText(QStringLiteral("ทองแดงเส้นใหญ่").toUpper());
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:ทองแดงเส้นใหญ่"));
  // 105 begins with this word but has no blank before it, so the text as typed matches nothing.
  // The text is not trimmed before it is compared.
  c.setSearchText(QStringLiteral(" เหล็ก"));
  EXPECT_EQ(shown(c.productCategoryList()), QString()) << "a leading blank is part of the text";

  // A text of blanks alone is the exception to the rule above: it filters nothing, so popular mode
  // shows both bookmarked materials in the shop's order.
  c.setSearchText(QStringLiteral("   "));
  c.onToggleProductMode(true);
  EXPECT_EQ(shown(c.productCategoryList()), QStringLiteral("โลหะ:กระดาษลัง,ทองแดงเส้นใหญ่")) << "blanks count as empty";
  // Changes the session's own list, which the controller picks up at the next regrouping. The mode
  // is already popular, so the call below also shows that switching to the same mode regroups
  // again.
  for (Product& p : *shop.categories[0].materialList) p.bookmark = false;
  c.onToggleProductMode(true);
  EXPECT_EQ(shown(c.productCategoryList()), QString()) << "no switch to all materials here";
}

TEST_F(StockOperations, PullToRefreshEmptiesTheFieldAfterOneSecond) {
  InventoryController& c = open();
  c.setSearchText(QStringLiteral("กระดาษ"));
  c.refreshPicker();
  // Pins the delay from both sides: at 999 ms the text is still there, and the next millisecond,
  // the 1000th, empties it. The time passes on the fake clock, so the test does not really wait.
  clock->advance(999);
  EXPECT_EQ(c.searchText(), QStringLiteral("กระดาษ"));
  clock->advance(1);
  EXPECT_EQ(c.searchText(), QString());
}

TEST_F(StockOperations, ATapAfterAPreparedTransformStartsTheNextMaterialClean) {
  // Fills in as much transform state as possible, volumes, an output row, a photo, two responses
  // and a warning, so that the next tap has something to clear in each of the fields checked
  // below.
  setStock(105, 50, 8);
  InventoryController& c = chosen(1, 105);
  EXPECT_EQ(navigation.routesOf(Nav::Push).last(), QStringLiteral("/inventory-transform"));
  // 60 is more than the 50 in stock.
  c.setInventoryOutVolume(QStringLiteral("60"));
  c.onProductOutSelected({}, QStringLiteral("A"), 106, QStringLiteral("KG"), 0);
  c.setInventoryInVolume(0, QStringLiteral("6"));
  c.setInventoryOutImagePath(photo());
  // One response stands in for both the OUT and the IN bill of an earlier save. If it survived the
  // tap, the next material would start with bills that are not its own.
  ReportCreateResponse saved;
  saved.statusCode = 200;
  c.setInventoryResponses(saved, saved);
  // Guards the test itself: without a warning at this point, the later check that it is empty
  // would prove nothing.
  ASSERT_FALSE(c.warningMessage().isEmpty());

  c.pressMenu(0);
  c.onToggleProductMode(false);
  // Row 2 exists just in the full list; popular mode would show two rows, which is why the mode is
  // switched first.
  c.chooseMaterial(0, 2);  // กระดาษขาวดำ
  // Checked straight after the tap without running the event loop, so the clearing must happen in
  // the tap itself and not when the stock answer arrives.
  EXPECT_TRUE(c.inventoryInList().isEmpty());
  EXPECT_TRUE(c.inventoryInVolumes().isEmpty());
  EXPECT_TRUE(c.inventoryOutImagePath().isEmpty());
  EXPECT_TRUE(c.inventoryOutVolume().isEmpty());
  EXPECT_TRUE(c.warningMessage().isEmpty());
  EXPECT_FALSE(c.inventoryOutResponse().statusCode.has_value());
  EXPECT_FALSE(c.inventoryInResponse().statusCode.has_value());
  EXPECT_EQ(c.selectedProduct().productName, QStringLiteral("กระดาษขาวดำ"));
  EXPECT_EQ(navigation.routesOf(Nav::Push).last(), QStringLiteral("/inventory-out"));
  // The stock answer arrives later and must belong to the new material. Waiting here also lets the
  // request finish before the fixture is torn down.
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.inventoryResult()->productId == 107; }, 5000));
}

TEST_F(StockOperations, AMaterialWithoutIdAsksForNoStock) {
  InventoryController& c = open();
  Product none = material(1, "ไม่มีรหัส", false);
  // material() sets an id, so it is taken away again to get a material that has none.
  none.id.reset();
  const auto before = sim().journal().size();
  c.chooseProduct(none);
  // Gives a request that should not be sent 50 ms to show up in the journal before the sizes are
  // compared.
  QTest::qWait(50);
  EXPECT_EQ(sim().journal().size(), before);
  // The screen still gets a result object, with price 0 and no productId, so code that reads it
  // needs no separate case for a material without id.
  EXPECT_EQ(c.inventoryResult()->price, 0.0);
  EXPECT_FALSE(c.inventoryResult()->productId.has_value());
}

TEST_F(StockOperations, AnUnknownMaterialShowsThePlatformsWord) {
  // Calls chooseProduct() directly instead of using chosen(), since 999 is not in the picker's
  // list and chosen() waits for a stock that never comes.
  InventoryController& c = open();
  c.chooseProduct(material(999, "ไม่มีในคลัง", false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return openedDialog(QStringLiteral("Message")); }, 5000));
  EXPECT_EQ(lastMessage(), QStringLiteral("ไม่พบสินค้า"));
}

// ---- the loss --------------------------------------------------------------------------------------------

TEST_F(StockOperations, ALossPostsItsGoldenBodyAndOpensTheStockCard) {
  setStock(105, 10, 12);
  InventoryController& c = chosen(0, 105);
  EXPECT_EQ(c.stockVolumeText(), QStringLiteral("10"));
  EXPECT_EQ(c.stockValueText(), QStringLiteral("120"));
  EXPECT_EQ(c.unitLabel(), QStringLiteral("กก."));
  // The setter returns the text the field keeps. The third decimal is cut and not rounded: 2.555
  // becomes 2.55, not 2.56. A negative entry leaves the field empty.
  EXPECT_EQ(c.setInventoryOutVolume(QStringLiteral("2.555")), QStringLiteral("2.55")) << "two decimals at most";
  EXPECT_EQ(c.setInventoryOutVolume(QStringLiteral("-2")), QString());
  c.setInventoryOutVolume(QStringLiteral("2.5"));
  EXPECT_TRUE(c.isSaveEnable());
  // The stock keeps its value while its volume shrinks: 10 at 12 is worth 120, and 120 over the
  // remaining 7.5 gives 16.00 per unit.
  EXPECT_EQ(c.inventoryOutUnitCostText(), QStringLiteral("12.00 → 16.00"));

  confirmLoss(c, "ขึ้นสนิม");
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Replace) == 1; }, 5000));
  EXPECT_EQ(navigation.routesOf(Nav::Replace), QStringList{QStringLiteral("/inventory-out-bill")});
  // ASSERT, because the next check reads element 0 of the list.
  ASSERT_EQ(billPosts().size(), 1);
  // Compared as text and not as parsed JSON, so key order, nulls and number formats are fixed too.
  // For a loss the price goes out as a zero string with ten decimals although the stock's price is
  // 12, and the volume goes out as a plain number.
  EXPECT_EQ(QString::fromUtf8(billPosts()[0].body),
            QStringLiteral(R"({"type":"OUT","weightType":"OUT","staff":"สมชาย","outWeighingTransactionId":null,)"
                           R"("customTransformPrice":null,"comment":"ขึ้นสนิม","success":true,"weighingRequestsList":)"
                           R"([{"vantoMaterialId":105,"imageIn":"","price":"0.0000000000","weightIn":2.5,"inputType":"OUT"}]})"));
  EXPECT_DOUBLE_EQ(stockOf(105), 7.5);
  EXPECT_TRUE(c.inventoryOutResponse().report && c.inventoryOutResponse().report->id);
  EXPECT_EQ(c.stockCards().size(), 1) << "a loss has the OUT card only";
}

TEST_F(StockOperations, ACancelledRemarkStaysAndSavesNothing) {
  setStock(105, 10, 12);
  InventoryController& c = chosen(0, 105);
  c.setInventoryOutVolume(QStringLiteral("1"));
  // The dialog hands back text together with a refusal: the text must be kept for the next time
  // while nothing is posted.
  dialogs.answer(QStringLiteral("InventoryRemark"), remark("เปียก", false));
  c.saveInventoryOut();
  QTest::qWait(50);
  EXPECT_EQ(c.remark(), QStringLiteral("เปียก"));
  EXPECT_TRUE(billPosts().isEmpty());
  // The first dialog opened with an empty remark; the kept text appears as the starting text of
  // the second one, checked below.
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("remark")).toString(), QString());
  dialogs.answer(QStringLiteral("InventoryRemark"), remark("เปียก", true));
  // The fake clock has not moved since the cancelled save, so this post also shows that a
  // cancelled remark does not start the two-second save guard.
  c.saveInventoryOut();
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("remark")).toString(), QStringLiteral("เปียก"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return billPosts().size() == 1; }, 5000));
}

// One row of the loss table: which fault to plan, whether a photo is uploaded before the bill, and
// what the user must see afterwards.
struct LossFault {
  const char* name;
  std::function<void(sim::PlatformSimulator&)> plan;
  bool withPhoto;
  const char* dialog;   // the last dialog shown
  const char* message;  // the start of its message; empty: not checked
  // An upper bound, checked with EXPECT_LE. It is 1 for the dropped connection and 0 where the
  // bill must not be stored at all.
  int maxBills;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name; without
// it a failing row would be shown as raw bytes.
void PrintTo(const LossFault& c, std::ostream* os) { *os << c.name; }

// Plans a fault for `count` requests. The method is fixed to POST, so it is meant for saves and
// uploads; readFault() below covers the stock read.
sim::Fault fault(sim::Fault::Kind kind, const char* path, int count = 1, int status = 0) {
  sim::Fault f;
  f.kind = kind;
  f.path = QString::fromLatin1(path);
  f.method = "POST";
  f.count = count;
  f.status = status;
  return f;
}

class LossFaults : public StockOperations, public ::testing::WithParamInterface<LossFault> {};

TEST_P(LossFaults, KeepTheInputAndStoreAtMostOneBill) {
  const LossFault& p = GetParam();
  setStock(105, 10, 12);
  InventoryController& c = chosen(0, 105);
  c.setInventoryOutVolume(QStringLiteral("3"));
  if (p.withPhoto) c.setInventoryOutImagePath(photo());
  // Planned after the material has loaded and the photo is set, so the fault meets the save and
  // not the preparation.
  p.plan(sim());
  // confirmLoss() opens the remark dialog itself. The wait below therefore asks for more than one
  // new dialog: the remark and then the one that reports the fault.
  const auto shownBefore = dialogs.opened().size();
  confirmLoss(c, "x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.opened().size() > shownBefore + 1 && !c.isLoading(); }, 10000));
  EXPECT_EQ(dialogs.opened().back().name, QString::fromLatin1(p.dialog));
  if (*p.message) EXPECT_TRUE(lastMessage().startsWith(QString::fromUtf8(p.message))) << lastMessage().toStdString();
  EXPECT_LE(bills("OUT"), p.maxBills);
  // The volume must survive the failure, and the screen must not be replaced, so that the user can
  // save again without typing.
  EXPECT_EQ(c.inventoryOutVolume(), QStringLiteral("3")) << "the input stays";
  EXPECT_EQ(navigation.count(Nav::Replace), 0);
}

// A failed photo stops a loss before its bill is posted. For the bill itself, a 500 offers the
// offline mode, while a drop and a 401 show a message. The drop is planned for two requests
// because the client resends once. The last lambda makes each row's name part of the test name, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LossFaults,
    ::testing::Values(
        LossFault{"photoWithoutUrl",
                  [](sim::PlatformSimulator& s) {
                    // A switch in the simulator's own table: the upload is answered, but without
                    // the address of the image, and the client must treat that as a failed upload.
                    // INSERT OR REPLACE works whether or not the row is already there.
                    s.storage().execute("INSERT OR REPLACE INTO sim_inventory_controls (name, value) VALUES ('uploadWithoutUrl', 1)");
                  },
                  true, "Message", "Image upload failed. Please try again.", 0},
        LossFault{"photoRefused",
                  [](sim::PlatformSimulator& s) { s.addFault(fault(sim::Fault::Kind::Status, "/kivra/weighing/image/inventory")); },
                  true, "Message", "Image upload failed. Please try again.", 0},
        LossFault{"serverError",
                  [](sim::PlatformSimulator& s) { s.addFault(fault(sim::Fault::Kind::Status, "/kivra/weighing", 1, 500)); },
                  false, "ChangeToOffline", "", 0},
        LossFault{"connectionDropped",
                  [](sim::PlatformSimulator& s) { s.addFault(fault(sim::Fault::Kind::Drop, "/kivra/weighing", 2)); }, false,
                  "Message", "บันทึกไม่สำเร็จ (", 1},
        LossFault{"sessionExpired",
                  [](sim::PlatformSimulator& s) { s.addFault(fault(sim::Fault::Kind::Status, "/kivra/weighing", 1, 401)); },
                  false, "Message", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The tap on a material reads its stock: the server's own text of a refusal is shown as it stands; no
// answer, or one that does not read, shows no stock and no dialog; a refusal without text offers the
// offline mode.
struct StockRead {
  const char* name;
  std::function<void(sim::PlatformSimulator&)> plan;
  const char* dialog;   // the one dialog shown; empty: none
  const char* message;  // its text; empty: not checked
  // True when the result carries the tapped material's id after the read has ended.
  bool stockShown;
};
void PrintTo(const StockRead& c, std::ostream* os) { *os << c.name; }

// The path ends in the material's id, so the fault hits the stock read of 105 and leaves other
// reads alone. A single drop would be covered up by the resend and the user would see a normal
// stock.
sim::Fault readFault(sim::Fault::Kind kind, int status = 0, const char* message = "") {
  sim::Fault f;
  f.kind = kind;
  f.path = QStringLiteral("/kivra/inventory/105");
  f.count = kind == sim::Fault::Kind::Drop ? 2 : 1;  // the client resends once after a drop
  f.status = status;
  f.message = QString::fromUtf8(message);
  return f;
}

class StockReads : public StockOperations, public ::testing::WithParamInterface<StockRead> {};

TEST_P(StockReads, ShowTheServersTextOrNothing) {
  const StockRead& p = GetParam();
  setStock(105, 10, 12);
  // Uses open() and a direct tap, because chosen() waits for a loaded stock, which the failing
  // rows never get.
  InventoryController& c = open();
  c.pressMenu(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoadingProduct(); }, 5000));
  p.plan(sim());
  const auto shownBefore = dialogs.opened().size();
  const QString path = QStringLiteral("/kivra/inventory/105");
  const qsizetype asked = sim().journalFor(path).size();
  c.chooseProduct(material(105, "เหล็กหนา", false));
  // The exact number of dialogs: one more than before if the row names a dialog, otherwise none.
  const auto expected = shownBefore + (*p.dialog ? 1u : 0u);
  // Checking the journal keeps the wait from ending before the request has even gone out, when
  // isLoading() may still be false. The dialog count covers a dialog that opens after loading has
  // ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(path).size() > asked && !c.isLoading() && dialogs.opened().size() >= expected; }, 10000));
  QTest::qWait(50);  // a dialog that should not come has had its time
  ASSERT_EQ(dialogs.opened().size(), expected);
  if (*p.dialog) EXPECT_EQ(dialogs.opened().back().name, QString::fromLatin1(p.dialog));
  if (*p.message) EXPECT_EQ(lastMessage(), QString::fromUtf8(p.message));
  ASSERT_TRUE(c.inventoryResult());
  // Comparing an empty optional with 105 gives false, so a result without productId counts as no
  // stock shown.
  EXPECT_EQ(c.inventoryResult()->productId == 105, p.stockShown);
  if (p.stockShown) EXPECT_DOUBLE_EQ(c.inventoryResult()->volume.value_or(0), 10);
}

// The two Malformed rows differ in their status: with 502 the answer is a refusal without usable
// text and leads to the offline offer, while without a status it is a success that cannot be read
// and stays silent.
INSTANTIATE_TEST_SUITE_P(
    Table, StockReads,
    ::testing::Values(
        StockRead{"found", [](sim::PlatformSimulator&) {}, "", "", true},
        StockRead{"refusedInTheServersWords",
                  [](sim::PlatformSimulator& s) { s.addFault(readFault(sim::Fault::Kind::Status, 404, "ไม่พบสินค้า")); },
                  "Message", "ไม่พบสินค้า", false},
        StockRead{"refusedWithoutText",
                  [](sim::PlatformSimulator& s) { s.addFault(readFault(sim::Fault::Kind::Malformed, 502)); },
                  "ChangeToOffline", "", false},
        StockRead{"connectionDropped", [](sim::PlatformSimulator& s) { s.addFault(readFault(sim::Fault::Kind::Drop)); }, "",
                  "", false},
        StockRead{"malformedSuccess", [](sim::PlatformSimulator& s) { s.addFault(readFault(sim::Fault::Kind::Malformed)); },
                  "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockOperations, ANoUrlUploadPostsNothing) {
  setStock(105, 10, 12);
  InventoryController& c = chosen(0, 105);
  c.setInventoryOutVolume(QStringLiteral("3"));
  c.setInventoryOutImagePath(photo());
  sim().storage().execute("INSERT OR REPLACE INTO sim_inventory_controls (name, value) VALUES ('uploadWithoutUrl', 1)");
  confirmLoss(c);
  // The upload in the journal proves that the save really got as far as the photo; otherwise an
  // empty list of bills could just mean that nothing had started yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/weighing/image/inventory")).isEmpty() && !c.isLoading(); }, 5000));
  QTest::qWait(50);
  EXPECT_TRUE(billPosts().isEmpty()) << "the journal holds no stock bill";
}

TEST_F(StockOperations, ASecondConfirmWithinTwoSecondsPostsNothingEvenAfterAFailure) {
  setStock(105, 10, 12);
  InventoryController& c = chosen(0, 105);
  c.setInventoryOutVolume(QStringLiteral("1"));
  // The fault is used up by one request, so the first save fails and a later one can succeed.
  sim().addFault(fault(sim::Fault::Kind::Status, "/kivra/weighing", 1, 500));
  confirmLoss(c);
  ASSERT_TRUE(QTest::qWaitFor([&] { return billPosts().size() == 1 && !c.isLoading(); }, 5000));
  // The clock has stood still since the first confirm, so this is 1999 ms after it and the second
  // confirm is still blocked. One millisecond more makes 2000 and the third goes through, which
  // also shows that the blocked attempt did not restart the guard.
  clock->advance(1999);
  confirmLoss(c);
  QTest::qWait(100);
  EXPECT_EQ(billPosts().size(), 1) << "within the guard";
  clock->advance(1);
  confirmLoss(c);
  ASSERT_TRUE(QTest::qWaitFor([&] { return billPosts().size() == 2 && !c.isLoading(); }, 5000));
  // Two requests but one stored bill, since the first was answered with a 500.
  EXPECT_EQ(bills("OUT"), 1);
}

// ---- the transform ---------------------------------------------------------------------------------------

// Stock 50 at 8; 10 taken out into 106 (6) and 107 (4), the values by volume.
InventoryController& prepareTransform(StockOperations& t, InventoryController& c) {
  (void)t;
  // The order matters: the two rows must be added before their volumes can be set by index, with
  // 106 as row 0 and 107 as row 1. The last argument of each row, 4.25 and 6.5, does not enter the
  // values expected by the tests, which come from the source's price.
  c.setInventoryOutVolume(QStringLiteral("10"));
  c.onProductOutSelected({}, QStringLiteral("กระดาษลัง"), 106, QStringLiteral("KG"), 4.25);
  c.onProductOutSelected({}, QStringLiteral("กระดาษขาวดำ"), 107, QStringLiteral("KG"), 6.5);
  c.setInventoryInVolume(0, QStringLiteral("6"));
  c.setInventoryInVolume(1, QStringLiteral("4"));
  return c;
}

TEST_F(StockOperations, ATransformPostsTheOutBillThenTheInBillThatNamesIt) {
  setStock(105, 50, 8);
  InventoryController& c = prepareTransform(*this, chosen(1, 105));
  // The 10 taken out are worth 10 × 8 = 80, split by volume: 6/10 gives 48 and 4/10 gives 32.
  EXPECT_EQ(c.inventoryInValues(), (QStringList{QStringLiteral("48"), QStringLiteral("32")}));
  ASSERT_TRUE(c.isSaveEnableTrans());
  c.saveTransform();
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Replace) == 1; }, 5000));
  const QList<sim::Request> posts = billPosts();
  ASSERT_EQ(posts.size(), 2);
  // The id the server gave the OUT bill; the IN bill must carry the same one, which ties the two
  // together.
  const qint64 outId = c.inventoryOutResponse().report->id.value();
  // Unlike a loss, a transform sends the source's real price in its OUT bill, and its comment is
  // an empty string.
  EXPECT_EQ(QString::fromUtf8(posts[0].body),
            QStringLiteral(R"({"type":"OUT","weightType":"OUT","staff":"สมชาย","outWeighingTransactionId":null,)"
                           R"("customTransformPrice":null,"comment":"","success":true,"weighingRequestsList":)"
                           R"([{"vantoMaterialId":105,"imageIn":"","price":"8.0000000000","weightIn":10.0,"inputType":"OUT"}]})"));
  // The IN bill names the OUT bill by its id. Each output's price is its value over its volume,
  // 48/6 and 32/4, so both equal the source's 8. The custom flag is false here, not null as in the
  // OUT bill, and the comment is null, not empty.
  EXPECT_EQ(QString::fromUtf8(posts[1].body),
            QStringLiteral(R"({"type":"IN","weightType":"IN","staff":"สมชาย","outWeighingTransactionId":%1,)"
                           R"("customTransformPrice":false,"comment":null,"success":true,"weighingRequestsList":)"
                           R"([{"vantoMaterialId":106,"imageIn":"","price":"8.0000000000","weightIn":6.0,"inputType":"IN"},)"
                           R"({"vantoMaterialId":107,"imageIn":"","price":"8.0000000000","weightIn":4.0,"inputType":"IN"}]})")
                .arg(outId));
  EXPECT_EQ(c.stockCards().size(), 2) << "OUT card and IN card";
  EXPECT_DOUBLE_EQ(stockOf(105), 40);
}

TEST_F(StockOperations, AnOutputPhotoThatFailsIsLeftOutAndTheSaveGoesOn) {
  setStock(105, 50, 8);
  InventoryController& c = prepareTransform(*this, chosen(1, 105));
  c.setInventoryInImagePath(0, photo());
  c.setInventoryInImagePath(1, photo());
  // Fails one upload of the two. The test leaves open which row it hits, so it does not depend on
  // the order of the uploads.
  sim().addFault(fault(sim::Fault::Kind::Status, "/kivra/weighing/image/inventory", 1, 500));
  c.saveTransform();
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Replace) == 1; }, 5000));
  // Element 1 is the IN bill, the one that carries the output photos.
  const Json in = *parseJson(billPosts().at(1).body);
  const std::string first = in["weighingRequestsList"][0]["imageIn"].get<std::string>();
  const std::string second = in["weighingRequestsList"][1]["imageIn"].get<std::string>();
  // For two booleans, != is an exclusive or: exactly one of the two addresses must be empty.
  EXPECT_TRUE(first.empty() != second.empty()) << "one photo failed, the other was uploaded: " << first << " / " << second;
}

// One row of the IN bill faults: the kind of fault, how many requests it takes, and whether the
// user has to save a second time.
struct InFault {
  const char* name;
  sim::Fault::Kind kind;
  int count;
  bool retry;  // the first save fails on the client side and the user saves again
};
void PrintTo(const InFault& c, std::ostream* os) { *os << c.name; }

class TransformInFaults : public StockOperations, public ::testing::WithParamInterface<InFault> {};

TEST_P(TransformInFaults, BookTheTransformOnce) {
  setStock(105, 50, 8);
  InventoryController& c = prepareTransform(*this, chosen(1, 105));
  // The output photo holds the IN bill back until the fault is planned behind the OUT bill.
  c.setInventoryInImagePath(0, photo());
  // Both bills are posted to the same path, so a fault planned before the save would hit the OUT
  // bill instead. The delayed upload leaves 400 ms of real time after the OUT bill in which to
  // plan it.
  sim::Fault hold = fault(sim::Fault::Kind::Delay, "/kivra/weighing/image/inventory");
  hold.ms = 400;
  sim().addFault(hold);
  c.saveTransform();
  ASSERT_TRUE(QTest::qWaitFor([&] { return billPosts().size() == 1; }, 5000));
  // The 500 applies to the Status kind; a dropped connection has no status to give.
  sim::Fault in = fault(GetParam().kind, "/kivra/weighing", GetParam().count, GetParam().kind == sim::Fault::Kind::Status ? 500 : 0);
  sim().addFault(in);
  // Two posts are the OUT bill and the first attempt at the IN bill. In the lost-answer row the
  // client resends by itself, so there may be more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading() && billPosts().size() >= 2; }, 10000));
  if (GetParam().retry) {
    EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("ChangeToOffline"));
    EXPECT_EQ(navigation.count(Nav::Replace), 0) << "the screen keeps its input";
    // The guard counts from the first save, so without this step the second saveTransform() would
    // be swallowed and the test would time out.
    clock->advance(InventoryController::kSaveGuardMs);
    c.saveTransform();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Replace) == 1; }, 10000));
  EXPECT_EQ(bills("OUT"), 1);
  EXPECT_EQ(bills("IN"), 1);
  EXPECT_DOUBLE_EQ(stockOf(105), 40) << "the source lowered once";
  int outPosts = 0;
  // Adds 1 for each body whose type is OUT. The retry must continue from the OUT bill already
  // saved; a second one would lower the source to 30 instead of 40.
  for (const sim::Request& r : billPosts()) outPosts += (*parseJson(r.body))["type"] == "OUT";
  EXPECT_EQ(outPosts, 1) << "the OUT bill is not posted again";
  EXPECT_EQ(c.stockCards().size(), 2);
}

// In the first row the IN bill is refused and the user saves again. In the second the connection
// is lost after the request has been handled, so the automatic resend must not book a second IN
// bill.
INSTANTIATE_TEST_SUITE_P(Table, TransformInFaults,
                         ::testing::Values(InFault{"inRefusedThenRetried", sim::Fault::Kind::Status, 1, true},
                                           InFault{"inAnswerLostAndResent", sim::Fault::Kind::DropAfter, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockOperations, SwipingTheLastOutputAwayReturnsToFillingByVolume) {
  setStock(105, 50, 8);
  InventoryController& c = prepareTransform(*this, chosen(1, 105));
  // A value typed by hand turns on custom pricing, which stops filling by volume, and with this
  // figure the transform cannot be saved.
  c.setInventoryInValue(0, QStringLiteral("50"));
  EXPECT_TRUE(c.isCustomTransformPrice());
  EXPECT_FALSE(c.isSaveEnableTrans());
  // Removed from the end, so index 0 still names the same row for the second call.
  c.removeInventoryInAt(1);
  c.removeInventoryInAt(0);
  // Emptying the list resets the custom flag. Otherwise the rows added next would not get their
  // values from their volumes.
  EXPECT_FALSE(c.isCustomTransformPrice());
  EXPECT_FALSE(c.isSaveEnableTrans());
  c.onProductOutSelected({}, QStringLiteral("กระดาษลัง"), 106, QStringLiteral("KG"), 0);
  c.onProductOutSelected({}, QStringLiteral("กระดาษลัง"), 106, QStringLiteral("KG"), 0);
  ASSERT_EQ(c.inventoryInList().size(), 2) << "the same material twice is two rows";
  c.setInventoryInVolume(0, QStringLiteral("5"));
  c.setInventoryInVolume(1, QStringLiteral("5"));
  // The volume of 10 taken out has survived the removal of the rows: 10 × 8 = 80, split 5 to 5,
  // gives 40 each.
  EXPECT_EQ(c.inventoryInValues(), (QStringList{QStringLiteral("40"), QStringLiteral("40")}));
  EXPECT_TRUE(c.isSaveEnableTrans());
  c.fillInventoryOutWithAllVolume();
  EXPECT_EQ(c.inventoryOutVolume(), QStringLiteral("50"));
  // Taking out the whole stock makes the source worth 50 × 8 = 400. The output volumes are still 5
  // and 5, so each now gets 200: the split follows their ratio and not their sum.
  EXPECT_EQ(c.inventoryInValues(), (QStringList{QStringLiteral("200"), QStringLiteral("200")}));
}

}  // namespace stock_operations_test_cases
}  // namespace vantora::test
