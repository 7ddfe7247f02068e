// The shop session: what it shows with no home and with one, whose block is current when a home is replaced
// by a fresh copy of itself, the edits of the master data, and the actions handed to the current home.
#include "app/modules/shop_session/shop_session.h"
#include "app/modules/shop_session/shop_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// A home that records what the session hands it.
class RecordingHome : public IShopActions {
 public:
  // Most overrides add one entry to calls and do nothing else, so a test can compare the order,
  // the number and the arguments of what the session passed on.
  void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks&) override { calls << "offlineData"; }
  void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository>) override { calls << "listener"; }
  void markFetchingAllDataRequired() override { calls << "mark"; }
  QCoro::Task<> doFetchingAllDataIfRequired() override {
    calls << "fetchIfRequired";
    co_return;
  }
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()>, int index,
                                                           std::function<void(bool)> onDone) override {
    // Writes the index down and answers true. With no home the session itself answers false, so
    // the answer tells who gave it.
    calls << QStringLiteral("lastSync %1").arg(index);
    if (onDone) onDone(true);
    co_return;
  }
  void preventOpeningNextPage() override { calls << "guard"; }
  // This and confirmNoInternet give the opposite of what the session answers without a home (false
  // and true), so a test can see that the home was asked. Neither leaves an entry in calls.
  QCoro::Task<bool> showOfflineModeDialogIfNoInternet() override { co_return true; }
  QCoro::Task<bool> confirmNoInternet() override { co_return false; }
  QCoro::Task<> fetchHoldBill() override {
    calls << "holdBill";
    co_return;
  }
  QCoro::Task<> fetchPayment() override {
    calls << "payment";
    co_return;
  }
  // Not a coroutine itself: it hands on the task made by record, as the four fetches below do.
  QCoro::Task<> fetchBranchData() override { return record("branches"); }
  QCoro::Task<> fetchDataCar() override { return record("cars"); }
  QCoro::Task<> fetchDataCustomer() override { return record("customers"); }
  QCoro::Task<> fetchDataProduct() override { return record("products"); }
  QCoro::Task<> fetchWeightDeductionItems() override { return record("deductions"); }
  void setLandscapeImageEnabled(bool value) override { calls << QStringLiteral("landscape %1").arg(value); }
  void setProductImageIconEnabled(bool value) override { calls << QStringLiteral("icons %1").arg(value); }
  bool setCurrentBranch(const Branch& branch) override {
    // A branch without an id is written down as -1.
    calls << QStringLiteral("branch %1").arg(branch.id.value_or(-1));
    return true;
  }

  QStringList calls;

 private:
  // Takes the name as a plain pointer. The callers pass literals, which outlive any coroutine
  // frame.
  QCoro::Task<> record(const char* call) {
    calls << QString::fromLatin1(call);
    co_return;
  }
};

// What every read answers with no shop loaded: a shop that has loaded nothing.
void expectNoShop(ShopSession& session) {
  EXPECT_FALSE(session.currentBranchId());
  EXPECT_FALSE(session.currentBranch());
  EXPECT_TRUE(session.branchList().isEmpty());
  EXPECT_FALSE(session.accountId());
  EXPECT_FALSE(session.isWasteBankShop());
  EXPECT_FALSE(session.isCameraOnWeighLocked());
  EXPECT_FALSE(session.vantoId());
  EXPECT_FALSE(session.vantoName());
  EXPECT_TRUE(session.branchPricingType().isEmpty());
  EXPECT_FALSE(session.billTexts());
  EXPECT_FALSE(session.isHoldBillFetched());
  EXPECT_FALSE(session.isOpeningNextPageDisabled());
  session.setStoredOneTimeType(2);  // nobody to keep it
  // The write above was dropped rather than kept in the session, so a home opened later does not
  // inherit a value from before it.
  EXPECT_EQ(session.storedOneTimeType(), 0);
  EXPECT_FALSE(session.deviceUser());
  // Not the same as an open home without a rights record: online, a missing record grants every
  // right, while a missing home grants none.
  EXPECT_EQ(session.rights(), DeviceRights{});
  EXPECT_FALSE(session.hasInternetConnection());
  EXPECT_FALSE(session.isLandscapeImageEnabled());
  // The one display switch that is on when nothing is loaded.
  EXPECT_TRUE(session.isProductImageIconEnabled());
  EXPECT_TRUE(session.productCategories().isEmpty());
  EXPECT_TRUE(session.cars().isEmpty());
  EXPECT_TRUE(session.customers().empty());
  EXPECT_TRUE(session.allPaymentMethods().empty());
  EXPECT_FALSE(session.isOfflineModeEnabled());
  EXPECT_FALSE(session.isOfflineWeighingAvailable());
  EXPECT_EQ(session.weighingType(), ReportWeighType::ONE_TIME);
  EXPECT_EQ(session.storedOneTimeType(), 0);
  EXPECT_FALSE(session.holdBillCodes());
  // Without a shop there is no stack to push on: the answer is -1 instead of an index, and the
  // count stays 0.
  EXPECT_EQ(session.pushNewNavigatorKey(), -1);
  EXPECT_EQ(session.navigatorKeyCount(), 0);
  EXPECT_FALSE(session.billHeaderText(QStringLiteral("BUY"), QStringLiteral("ONE_TIME")));
  EXPECT_FALSE(session.setCurrentBranch(Branch{}));
  // Starts as true, so the check below passes only if the callback was really called with false. A
  // callback that is never called would leave the caller waiting for its answer.
  bool answered = true;
  QCoro::waitFor(session.checkLastSyncStateWhenOpenningWeighingPage([] { return true; }, 0,
                                                                    [&](bool reloaded) { answered = reloaded; }));
  EXPECT_FALSE(answered);
  EXPECT_TRUE(QCoro::waitFor(session.confirmNoInternet()));  // no known connection
  // There is no home to show the dialog, so the answer is false at once.
  EXPECT_FALSE(QCoro::waitFor(session.showOfflineModeDialogIfNoInternet()));
}

Customer customer(qint64 id, const char* name) {
  Customer c;
  c.id = id;
  c.name = QString::fromUtf8(name);
  return c;
}

Car car(qint64 id, const char* digit) {
  Car c;
  c.id = id;
  c.digit = QString::fromUtf8(digit);
  return c;
}

// The id is optional so that a row can offer a product without one. The category is always given,
// since it decides which list the product belongs to.
Product product(std::optional<qint64> id, qint64 category, const char* name) {
  Product p;
  p.id = id;
  p.categoryId = category;
  p.name = QString::fromUtf8(name);
  return p;
}

TEST(ShopSession, WithoutAHomeItShowsAShopThatLoadedNothing) {
  ShopSession session;
  expectNoShop(session);
}

TEST(ShopSession, ShowsWhatTheCurrentHomeLoadedAndNothingOnceItCloses) {
  ShopSession session;
  RecordingHome home;
  QSignalSpy shop(&session.changes(), &ShopChanges::shopChanged);
  // The home writes its data straight into this block and the session reads it from there. Those
  // writes give no shopChanged: the count is 1 after open and reaches 2 only at close.
  std::shared_ptr<ShopState> block = session.open(home);
  EXPECT_EQ(shop.count(), 1);
  // Each value differs from what expectNoShop expects for the same read, so a read that ignored
  // the block would fail.
  block->branchId = 12;
  block->kivraUserId = 501;
  block->isWasteBank = true;
  block->landscape = true;
  block->productImageIconEnabled = false;
  block->connectivity = ConnectivityKind::Wifi;
  block->offlineModeEnabled = true;
  block->offlineWeighingAvailable = true;
  block->weighingType = ReportWeighType::IN_OUT;
  block->oneTimeType = 3;
  block->holdBillCodes = QList<QString>{QStringLiteral("B-1")};
  block->customers = {customer(1, "ก")};
  EXPECT_EQ(session.currentBranchId(), 12);
  EXPECT_EQ(session.accountId(), 501);
  EXPECT_TRUE(session.isWasteBankShop());
  EXPECT_TRUE(session.isLandscapeImageEnabled());
  EXPECT_FALSE(session.isProductImageIconEnabled());
  EXPECT_TRUE(session.hasInternetConnection());
  EXPECT_TRUE(session.isOfflineModeEnabled());
  EXPECT_TRUE(session.isOfflineWeighingAvailable());
  // No rights record: offline, weighing only while the queue has room.
  EXPECT_TRUE(session.rights().weighingFeatureEnabled);
  // This shop is in offline mode, which closes payment although no record forbids it.
  EXPECT_FALSE(session.rights().paymentFeatureEnabled);
  EXPECT_EQ(session.weighingType(), ReportWeighType::IN_OUT);
  EXPECT_EQ(session.storedOneTimeType(), 3);
  EXPECT_EQ(session.holdBillCodes(), (QList<QString>{QStringLiteral("B-1")}));
  ASSERT_EQ(session.customers().size(), 1u);
  // A push answers the index of the new key, so two pushes give 0 and 1. Removing the last one
  // leaves a count of 1, and that count is kept in the block.
  EXPECT_EQ(session.pushNewNavigatorKey(), 0);
  EXPECT_EQ(session.pushNewNavigatorKey(), 1);
  session.removeLastNavigatorKey();
  EXPECT_EQ(session.navigatorKeyCount(), 1);
  EXPECT_EQ(block->navigatorKeys, 1);

  // The test still holds the block after this call, yet the session must stop reading it.
  session.close(home);
  EXPECT_EQ(shop.count(), 2);
  expectNoShop(session);
  // The reads were answered from the block without asking the home, and the actions tried by
  // expectNoShop after the close did not reach it either.
  EXPECT_TRUE(home.calls.isEmpty());
}

TEST(ShopSession, AHomeReplacedByAFreshCopyLeavesTheNewOneCurrent) {
  ShopSession session;
  RecordingHome first, second;
  auto firstBlock = session.open(first);
  firstBlock->branchId = 1;
  // Opened while the first home is still open: the latest home becomes the current one at once,
  // without a close in between.
  auto secondBlock = session.open(second);
  secondBlock->branchId = 2;
  // The old home closes after the new one started: the new one stays current.
  session.close(first);
  // The session has to compare the closing home with the current one. If close simply dropped
  // whatever is current, the late close of the first home would leave the session without a shop.
  EXPECT_EQ(session.currentBranchId(), 2);
  session.markFetchingAllDataRequired();
  EXPECT_TRUE(first.calls.isEmpty());
  EXPECT_EQ(second.calls, QStringList{QStringLiteral("mark")});
  // The old block stays whole for the old home's own last writes.
  EXPECT_EQ(firstBlock->branchId, 1);
  session.close(second);
  // Closing the current home leaves no shop; the session does not fall back to an earlier home.
  EXPECT_FALSE(session.currentBranchId());
}

TEST(ShopSession, ActionsGoToTheCurrentHome) {
  ShopSession session;
  RecordingHome home;
  // The returned block is not needed here: actions go to the home itself, not through the shared
  // data.
  session.open(home);
  session.doFetchingAllDataForOfflineFunctionalities({});
  session.prepareOfflineModeListener(nullptr);
  QCoro::waitFor(session.doFetchingAllDataIfRequired());
  bool reloaded = false;
  // The index must arrive unchanged, as the entry "lastSync 4", and the callback has to travel
  // with it, because the home's answer sets reloaded.
  QCoro::waitFor(session.checkLastSyncStateWhenOpenningWeighingPage([] { return true; }, 4,
                                                                    [&](bool done) { reloaded = done; }));
  session.preventOpeningNextPage();
  QCoro::waitFor(session.fetchHoldBill());
  QCoro::waitFor(session.fetchPayment());
  session.setLandscapeImageEnabled(true);
  session.setProductImageIconEnabled(false);
  Branch branch;
  branch.id = 8;
  EXPECT_TRUE(session.setCurrentBranch(branch));
  QCoro::waitFor(session.fetchBranchData());
  QCoro::waitFor(session.fetchDataCar());
  QCoro::waitFor(session.fetchDataCustomer());
  QCoro::waitFor(session.fetchDataProduct());
  QCoro::waitFor(session.fetchWeightDeductionItems());
  // The whole list is compared, so an action that is lost, doubled, sent to the wrong method or
  // given a changed argument fails here. The two dialog questions come after it and are judged by
  // their answers.
  EXPECT_EQ(home.calls, (QStringList{"offlineData", "listener", "fetchIfRequired", "lastSync 4", "guard", "holdBill",
                                     "payment", "landscape 1", "icons 0", "branch 8", "branches", "cars", "customers",
                                     "products", "deductions"}));
  EXPECT_TRUE(reloaded);
  EXPECT_TRUE(QCoro::waitFor(session.showOfflineModeDialogIfNoInternet()));
  EXPECT_FALSE(QCoro::waitFor(session.confirmNoInternet()));
}

// One edit of the master data: the rows before, the record put in, the rows after (ids and names).
struct ReplaceCase {
  const char* name;
  std::function<void(ShopSession&)> edit;
  // Reads the list that the edit is about, as one text per record, so one test body serves
  // customers, cars and products.
  std::function<QStringList(const ShopSession&)> rows;
  QStringList expected;
  // The number of masterDataChanged signals: 1 for an edit that was taken, 0 for one that was
  // ignored.
  int changes;
};

// Reads the id and the name without a check, so each listed record must have both. The car and
// product versions ask the same of theirs.
QStringList customerRows(const ShopSession& s) {
  QStringList out;
  for (const Customer& c : s.customers()) out << QStringLiteral("%1 %2").arg(*c.id).arg(*c.name);
  return out;
}

QStringList carRows(const ShopSession& s) {
  QStringList out;
  for (const Car& c : s.cars()) out << QStringLiteral("%1 %2").arg(*c.id).arg(*c.digit);
  return out;
}

// Puts the category id in front, as in "10:101 ขาว", so a product that lands in the wrong category
// shows up. A category without a material list counts as empty.
QStringList productRows(const ShopSession& s) {
  QStringList out;
  for (const ProductCategory& category : s.productCategories())
    for (const Product& p : category.materialList.value_or(QList<Product>{}))
      out << QStringLiteral("%1:%2 %3").arg(*category.categoryId).arg(*p.id).arg(*p.name);
  return out;
}

class MasterDataReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(MasterDataReplace, PutsTheEditedRecordInPlaceOfTheOneWithItsId) {
  ShopSession session;
  RecordingHome home;
  auto block = session.open(home);
  // These rows are what every edit starts from: two customers, two cars, and products 100 and 101
  // in category 10 with 200 in category 20.
  block->customers = {customer(1, "ก"), customer(2, "ข")};
  block->cars = {car(5, "1234"), car(6, "5678")};
  ProductCategory paper{QStringLiteral("กระดาษ"), 10, QList<Product>{product(100, 10, "ลัง"), product(101, 10, "ขาว")}};
  ProductCategory metal{QStringLiteral("โลหะ"), 20, QList<Product>{product(200, 20, "เหล็ก")}};
  block->productCategories = {paper, metal};
  // Made after the block is filled, so the count belongs to the edit alone.
  QSignalSpy changes(&session.changes(), &ShopChanges::masterDataChanged);
  GetParam().edit(session);
  EXPECT_EQ(GetParam().rows(session), GetParam().expected);
  EXPECT_EQ(changes.count(), GetParam().changes);
}

// A known id is replaced where it stands and a new id goes to the end of the list. For a product
// the category picks the list first: 201 with category 20 follows 200, while 300 with category 30
// finds no list and is dropped. A record without an id is dropped too, and dropped edits give no
// signal.
INSTANTIATE_TEST_SUITE_P(
    Edits, MasterDataReplace,
    ::testing::Values(
        ReplaceCase{"CustomerInPlace", [](ShopSession& s) { s.replace(customer(2, "ค")); }, customerRows,
                    {"1 ก", "2 ค"}, 1},
        ReplaceCase{"NewCustomerAdded", [](ShopSession& s) { s.replace(customer(3, "ง")); }, customerRows,
                    {"1 ก", "2 ข", "3 ง"}, 1},
        ReplaceCase{"CustomerWithoutIdIgnored", [](ShopSession& s) { s.replace(Customer{}); }, customerRows,
                    {"1 ก", "2 ข"}, 0},
        ReplaceCase{"CarInPlace", [](ShopSession& s) { s.replace(car(5, "9999")); }, carRows, {"5 9999", "6 5678"}, 1},
        ReplaceCase{"NewCarAdded", [](ShopSession& s) { s.replace(car(7, "0000")); }, carRows,
                    {"5 1234", "6 5678", "7 0000"}, 1},
        ReplaceCase{"ProductInItsCategory", [](ShopSession& s) { s.replace(product(101, 10, "ย่อย")); }, productRows,
                    {"10:100 ลัง", "10:101 ย่อย", "20:200 เหล็ก"}, 1},
        ReplaceCase{"NewProductJoinsItsCategory", [](ShopSession& s) { s.replace(product(201, 20, "ทองแดง")); },
                    productRows, {"10:100 ลัง", "10:101 ขาว", "20:200 เหล็ก", "20:201 ทองแดง"}, 1},
        ReplaceCase{"ProductOfAnUnknownCategoryIgnored", [](ShopSession& s) { s.replace(product(300, 30, "แก้ว")); },
                    productRows, {"10:100 ลัง", "10:101 ขาว", "20:200 เหล็ก"}, 0},
        ReplaceCase{"ProductWithoutIdIgnored", [](ShopSession& s) { s.replace(product(std::nullopt, 10, "x")); },
                    productRows, {"10:100 ลัง", "10:101 ขาว", "20:200 เหล็ก"}, 0}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST(ShopSession, AnEditWithoutALoadedShopChangesNothing) {
  ShopSession session;
  QSignalSpy changes(&session.changes(), &ShopChanges::masterDataChanged);
  // With a home open an unknown id would be added to the list; without one there is no list to add
  // to, so the edit is dropped and no signal is given.
  session.replace(customer(1, "ก"));
  session.replace(car(1, "1"));
  EXPECT_TRUE(session.customers().empty());
  EXPECT_TRUE(session.cars().isEmpty());
  EXPECT_EQ(changes.count(), 0);
}

}  // namespace
}  // namespace vantora::test
