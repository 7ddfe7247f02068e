// The manual bill's grid and its ways out: the opening view, the last-sync check before the item page,
// the customer page and the truck list.
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"

#include "app/core/controller.h"
#include "app/core/route_names.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/report/models/weighing.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "support/memory_price_overrides.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Work queued by one round may queue more, so several rounds are run. The number is fixed, which
// lets a test that expects nothing to happen finish without a timeout.
void pump(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// The product's own id is the material id plus 100, so a lookup that mixes the two up finds the
// wrong material or none.
Product material(qint64 id, const char* name, bool bookmark) {
  Product p;
  p.id = id + 100;
  p.materialId = id;
  p.name = QString::fromUtf8(name);
  p.bookmark = bookmark;
  return p;
}

using vantora::test::MemoryOverrides;

// A home whose last-sync check reloads the catalogue (moving or dropping materials) and says so.
class ReloadingShop final : public FakeShopSession {
 public:
  // The catalogue that replaces the shop's when the check reloads; set it before the tap that
  // triggers the check.
  QList<ProductCategory> reloaded;
  // Nothing here suspends, and a QCoro task starts running when it is called, so the callback has
  // already run by the time the caller gets the task back.
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int index,
                                                           std::function<void(bool)> onDone) override {
    ++syncChecks;
    lastSyncIndex = index;
    // Kept so that a test can ask later whether the page still counts as open.
    pageOpen = std::move(isPageOpen);
    if (silent) {
      done = std::move(onDone);  // a check that ends without calling back (401, no answer)
    } else if (reloadOnCheck) {
      // The new catalogue must be in place before the callback runs, because the controller looks
      // the tapped material up again from there.
      categories = reloaded;
      if (onDone) onDone(true);
    } else if (onDone) {
      onDone(false);
    }
    co_return;
  }
  bool reloadOnCheck = false;
  // Takes precedence over reloadOnCheck: a silent check neither reloads nor reports.
  bool silent = false;
};

// Fixture with a catalogue of two categories. Materials 1 and 3 are bookmarked and 2 is not, so
// the popular view shows one material in each category, and position (0, 0) is material 1 and (1,
// 0) is material 3.
class ManualBill : public ::testing::Test {
 protected:
  ManualBill() {
    shop.categories = {
        {QStringLiteral("โลหะ"), 1, QList<Product>{material(1, "ทองแดง", true), material(2, "เหล็ก", false)}},
        {QStringLiteral("กระดาษ"), 2, QList<Product>{material(3, "กล่อง", true)}},
    };
  }
  // Some tests close the controller themselves, so it is closed here only if that has not happened
  // yet.
  ~ManualBill() override {
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
  }
  // Settings that the controller reads while it opens must be made on the fakes before this call.
  // The pump lets the deferred last-sync check of the opening run, so a test starts with one check
  // already counted.
  WeighingManualProductSearchController& open() {
    controller.emplace(shop, search, overrides, navigation);
    LifecycleAccess::start(*controller);
    pump();
    return *controller;
  }
  // Gives the arguments of the latest named navigation, or an empty map if there was none, so a
  // missing navigation shows up as missing values rather than a crash.
  QVariantMap openedArguments() const {
    const auto arguments = navigation.argumentsOf(Nav::ToNamed);
    return arguments.empty() ? QVariantMap{} : arguments.back().toMap();
  }

  ReloadingShop shop;
  ProductCategoryService search;
  MemoryOverrides overrides;
  RecordingNavigator navigation;
  // Declared last so that it is destroyed first, before the fakes it was built on.
  std::optional<WeighingManualProductSearchController> controller;
};

TEST_F(ManualBill, OpensOnThePopularViewAndChecksTheLastSyncAfterTheFirstFrame) {
  // The number of navigator keys is expected to come back as the index given to the last-sync
  // check.
  shop.navigatorKeys = 2;
  WeighingManualProductSearchController& c = open();
  EXPECT_TRUE(c.isPopularMode());
  ASSERT_EQ(c.productCategories().size(), 2);
  // The first category holds two materials, but only the bookmarked one is in the popular view.
  EXPECT_EQ(c.productCategories()[0].materialList->size(), 1);
  EXPECT_EQ(shop.syncChecks, 1);
  EXPECT_EQ(shop.lastSyncIndex, 2);
  ASSERT_TRUE(shop.pageOpen);
  EXPECT_TRUE(shop.pageOpen());
  LifecycleAccess::close(c);
  // The same stored callback now answers false, so it reads the page's state at the time of the
  // call. A check that finishes late can tell that the page is gone.
  EXPECT_FALSE(shop.pageOpen());
  EXPECT_EQ(shop.openingGuards, 0);
  pump();
  EXPECT_EQ(shop.openingGuards, 1);  // on the frame after the close
}

TEST_F(ManualBill, WithoutBookmarksTheAllViewAndTheSearchAsTyped) {
  // The bookmarks are cleared before opening because the starting view is chosen from them.
  for (auto& category : shop.categories)
    for (auto& m : *category.materialList) m.bookmark = false;
  WeighingManualProductSearchController& c = open();
  EXPECT_FALSE(c.isPopularMode());
  EXPECT_EQ(c.productCategories().size(), 2);
  // The popular view can still be chosen by hand; without bookmarks it is empty and does not fall
  // back to the full list.
  c.onToggleProductMode(true);
  EXPECT_TRUE(c.productCategories().isEmpty());
  c.onToggleProductMode(false);
  // The text is part of one name, that of material 3, and includes a tone mark. Categories without
  // a match are left out of the result, so one remains.
  c.searchProductMaterial(QStringLiteral("ล่"));
  ASSERT_EQ(c.productCategories().size(), 1);
  EXPECT_EQ(c.productCategories()[0].materialList->front().materialId, 3);
}

TEST_F(ManualBill, ATapWhileTheDoubleTapGuardIsUpOpensNothing) {
  WeighingManualProductSearchController& c = open();
  // Raised after opening, so it affects the tap and not the opening's own check.
  shop.openingDisabled = true;
  c.tapMaterial(0, 0);
  pump();
  EXPECT_EQ(navigation.count(Nav::ToNamed), 0);
  EXPECT_EQ(shop.syncChecks, 1);  // only the opening's
}

TEST_F(ManualBill, OfflineOpensAtOnceWithTheLastLineOfTheMaterial) {
  shop.offlineMode = true;
  WeighingManualProductSearchController& c = open();
  // Two lines of the same material with different prices: the page must get the later one's 12 and
  // its edited flag, not the first one's 10.
  Report bill;
  auto first = std::make_shared<Weighing>();
  first->materialId = 1;
  first->price = 10.0;
  auto last = std::make_shared<Weighing>();
  last->materialId = 1;
  last->price = 12.0;
  last->isEditPrice = true;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{first, last});
  c.setCurrentReport(bill);
  // Taken after opening, so the comparison covers the tap alone, whatever the opening did while
  // offline.
  const int checks = shop.syncChecks;
  c.tapMaterial(0, 0);
  pump();
  EXPECT_EQ(shop.syncChecks, checks);
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kWeighingManual});
  const QVariantMap arguments = openedArguments();
  EXPECT_EQ(arguments.value("product").value<Product>().materialId, 1);
  EXPECT_EQ(arguments.value("isSellingMode"), false);
  EXPECT_EQ(arguments.value("isExistProduct"), true);
  EXPECT_EQ(arguments.value("isEditPrice"), true);
  EXPECT_EQ(arguments.value("price"), 12.0);
  // Counts the bill's lines of that material, not the distinct materials.
  EXPECT_EQ(c.getCurrentMaterialCount(1), 2);
}

TEST_F(ManualBill, OnlineWithoutAReloadOpensTheTappedMaterial) {
  WeighingManualProductSearchController& c = open();
  c.tapMaterial(1, 0);
  pump();
  // One check for the opening and one for the tap.
  EXPECT_EQ(shop.syncChecks, 2);
  ASSERT_EQ(navigation.count(Nav::ToNamed), 1);
  const QVariantMap arguments = openedArguments();
  EXPECT_EQ(arguments.value("product").value<Product>().materialId, 3);
  EXPECT_EQ(arguments.value("isExistProduct"), false);
  // The bill has no line of material 3, so there is no earlier price to carry over and the key is
  // left out altogether.
  EXPECT_FALSE(arguments.contains("isEditPrice"));
}

TEST_F(ManualBill, AfterAReloadTheTappedMaterialIsFoundByItsIdOrNothingOpens) {
  WeighingManualProductSearchController& c = open();
  // Material 3 moved to the front of the first category; material 1 is gone.
  shop.reloaded = {{QStringLiteral("ทั้งหมด"), 9, QList<Product>{material(3, "กล่อง", true), material(2, "เหล็ก", true)}}};
  shop.reloadOnCheck = true;
  // After the reload there is just one category, so position (1, 0) no longer exists. The material
  // has to be remembered by its id before the check starts.
  c.tapMaterial(1, 0);  // material 3
  pump();
  ASSERT_EQ(navigation.count(Nav::ToNamed), 1);
  QVariantMap arguments = openedArguments();
  EXPECT_EQ(arguments.value("product").value<Product>().materialId, 3);
  EXPECT_FALSE(arguments.contains("isExistProduct"));  // the reloaded path sends the material and the mode

  shop.categories = {{QStringLiteral("โลหะ"), 1, QList<Product>{material(1, "ทองแดง", true)}}};
  // The categories were replaced behind the controller's back; this makes it take them up, so that
  // the next tap hits material 1.
  c.fetchDataBookmark();
  c.tapMaterial(0, 0);  // material 1, gone after the reload
  pump();
  // Still the one navigation from before: the reloaded catalogue lacks material 1, and no
  // neighbour is opened in its place.
  EXPECT_EQ(navigation.count(Nav::ToNamed), 1);

  // A material the platform sends without "materialId" is found again by its own id, and by nothing else.
  Product shopOnly = material(0, "สายไฟ", false);
  shopOnly.materialId.reset();
  shopOnly.id = 212;
  // Its material id is 212, the same number as the other one's own id, while its own id is 312. It
  // also comes first in the reloaded list, so a search that compared an own id with a material id
  // would stop at it.
  Product sameIdElsewhere = material(212, "อื่น", false);
  shop.categories = {{QStringLiteral("โลหะ"), 1, QList<Product>{shopOnly}}};
  shop.reloaded = {{QStringLiteral("ทั้งหมด"), 9, QList<Product>{sameIdElsewhere, shopOnly}}};
  c.fetchDataBookmark();
  c.tapMaterial(0, 0);
  pump();
  // The earlier navigation plus this one.
  ASSERT_EQ(navigation.count(Nav::ToNamed), 2);
  arguments = openedArguments();
  EXPECT_EQ(arguments.value("product").value<Product>().id, 212);
  EXPECT_FALSE(arguments.value("product").value<Product>().materialId.has_value());
  EXPECT_EQ(arguments.value("product").value<Product>().name, QStringLiteral("สายไฟ"));
}

TEST_F(ManualBill, ACheckThatNeverCallsBackOpensNothingAndLeavesNoWait) {
  WeighingManualProductSearchController& c = open();
  shop.silent = true;
  c.tapMaterial(0, 0);
  pump();
  EXPECT_EQ(shop.syncChecks, 2);
  EXPECT_EQ(navigation.count(Nav::ToNamed), 0);
  // Calling an empty std::function throws, so the test stops here if the callback was not handed
  // over.
  ASSERT_TRUE(shop.done);
  // The tap's wait is over once the check has ended, so even an answer that reports a reload must
  // not open a page now.
  shop.done(true);  // a late answer, after the check ended
  pump();
  EXPECT_EQ(navigation.count(Nav::ToNamed), 0);
}

TEST_F(ManualBill, TheCustomerPageWithTheModeAndItsChoice) {
  WeighingManualProductSearchController& c = open();
  c.onToggleSellingMode();
  EXPECT_TRUE(c.isSellingMode());
  // The colour is compared as opaque ARGB and belongs to the selling mode that was just switched
  // on.
  EXPECT_EQ(c.primaryColor().rgba(), 0xFF77A1C7u);
  Customer chosen;
  chosen.name = QStringLiteral("สมชาย");
  CustomerAddResult result;
  result.customer = chosen;
  // The recording navigator answers a navigation with the result stored under its route, so it
  // must be set before the tap.
  navigation.results[routes::kCustomerAdd] = result.toVariant();
  c.tapCustomer();
  pump();
  const CustomerAddArguments sent = CustomerAddArguments::fromVariant(navigation.argumentsOf(Nav::ToNamed).back());
  EXPECT_EQ(sent.previousRoute, routes::kWeighingManualProductSearch);
  // Selling mode travels to the customer page as index 1.
  EXPECT_EQ(sent.sellIndex, 1);
  EXPECT_EQ(c.customerName(), QStringLiteral("สมชาย"));

  navigation.results[routes::kCustomerAdd] = QVariant();  // closed without a choice
  c.tapCustomer();
  pump();
  // An invalid variant means that nothing was chosen, and the earlier customer stays.
  EXPECT_EQ(c.customerName(), QStringLiteral("สมชาย"));
}

TEST_F(ManualBill, TheTruckListAnswerFillsTheTruck) {
  WeighingManualProductSearchController& c = open();
  navigation.results[routes::kTruckList] = QVariantMap{{"id", 42}, {"fullLicense", "70-1234 กทม"}};
  c.tapTruck();
  pump();
  EXPECT_EQ(navigation.argumentsOf(Nav::ToNamed).back().toMap().value("fromSetting"), false);
  EXPECT_EQ(c.truckId(), 42);
  EXPECT_EQ(c.truckNumber(), QStringLiteral("70-1234 กทม"));
  // As with the customer, closing the list without an answer must not clear the truck chosen
  // before.
  navigation.results[routes::kTruckList] = QVariant();
  c.tapTruck();
  pump();
  EXPECT_EQ(c.truckId(), 42);
}

TEST_F(ManualBill, SwipeRowsFollowTheLinesAndTheOpenedOneIsClamped) {
  WeighingManualProductSearchController& c = open();
  Report bill;
  bill.weighing = std::make_shared<WeighingList>(
      WeighingList{std::make_shared<Weighing>(), std::make_shared<Weighing>(), std::make_shared<Weighing>()});
  c.setCurrentReport(bill);
  c.initSlidableController();
  c.setOpenedSlidableIndex(2);
  EXPECT_EQ(c.slidableCount(), 3);
  // Copying a Report copies the pointer to its lines, so resizing the list here changes the
  // controller's bill as well. The rows follow only when initSlidableController runs again.
  bill.weighing->resize(1);
  c.initSlidableController();
  EXPECT_EQ(c.slidableCount(), 1);
  // Index 2 is past the one row left and is pulled back to the last valid index, 0.
  EXPECT_EQ(c.openedSlidableIndex(), 0);
  bill.weighing->clear();
  c.setOpenedSlidableIndex(3);
  // With no rows the last valid index would be -1; the result must still be 0.
  c.initSlidableController();
  EXPECT_EQ(c.slidableCount(), 0);
  EXPECT_EQ(c.openedSlidableIndex(), 0);
}

TEST_F(ManualBill, TheBillLinePriceReadsTheStoredOverride) {
  shop.pricingType = QStringLiteral("NORMAL");
  WeighingManualProductSearchController& c = open();
  Weighing line;
  line.product = material(1, "ทองแดง", true);
  line.product->normalPrice = 10.0;
  EXPECT_DOUBLE_EQ(c.getCurrentPricePerUnit(line, false), 10.0);
  // The same call gives 10 before this and 9 after it, so the store is read on each call and not
  // once at opening.
  overrides.put(1, true, true, 9.0);
  EXPECT_DOUBLE_EQ(c.getCurrentPricePerUnit(line, false), 9.0);
}

TEST_F(ManualBill, LeavingWithoutLinesDropsThePriceOverridesAndWithLinesWaits) {
  WeighingManualProductSearchController& c = open();
  overrides.put(1, true, true, 9.0);
  Report bill;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
  c.setCurrentReport(bill);
  // Without a dialog host the question cannot be asked: the page stays.
  QCoro::waitFor(c.leavePage());
  pump();
  // The lines still rely on the overrides, so these may be dropped only once the page is really
  // left.
  EXPECT_TRUE(overrides.list);
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  // The attempt must release its block on closing, or the second leavePage below could not get
  // through.
  EXPECT_FALSE(c.isClosingPagePrevented());
  // A fresh report has no lines, so no question is needed: the overrides are dropped and the page
  // goes back once.
  c.setCurrentReport(Report{});
  QCoro::waitFor(c.leavePage());
  pump();
  EXPECT_FALSE(overrides.list);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

struct GradeRow {
  const char* name;
  std::optional<const char*> grade;
  const char* badge;
  // Opaque ARGB, compared only in rows that have a badge text.
  QRgb colour;
};
void PrintTo(const GradeRow& row, std::ostream* os) { *os << row.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one of ManualBill.
class CustomerBadge : public ManualBill, public ::testing::WithParamInterface<GradeRow> {};

TEST_P(CustomerBadge, TheGradeNamesItsBadgeAndColour) {
  WeighingManualProductSearchController& c = open();
  Customer chosen;
  chosen.name = QStringLiteral("สมชาย");
  // The grade stays unset for the row without one, which is a different case from an unknown
  // grade: GOLD reads as NORMAL and gets a badge, no grade gets none.
  if (GetParam().grade) chosen.grade = QString::fromUtf8(*GetParam().grade);
  CustomerAddResult result;
  result.customer = chosen;
  navigation.results[routes::kCustomerAdd] = result.toVariant();
  c.tapCustomer();
  pump();
  EXPECT_EQ(c.customerGradeText().toStdString(), GetParam().badge);
  // Tests the first character, so an empty badge skips the colour.
  if (*GetParam().badge) {
    EXPECT_EQ(c.customerGradeColor().rgba(), GetParam().colour);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, CustomerBadge,
                         ::testing::Values(GradeRow{"recurring", "RECURRING", "ลูกค้าประจำ", 0xFFE2B40Au},
                                           GradeRow{"vip", "VIP", "ลูกค้าพิเศษ", 0xFF8282C8u},
                                           GradeRow{"normal", "NORMAL", "ลูกค้าทั่วไป", 0xFF707070u},
                                           GradeRow{"unknown_reads_normal", "GOLD", "ลูกค้าทั่วไป", 0xFF707070u},
                                           GradeRow{"no_grade_no_badge", std::nullopt, "", 0u}),
                         [](const auto& info) { return std::string(info.param.name); });


// A bill read back without its customer (a null customer pointer) prices as one without a grade.
struct BillCustomerRow {
  const char* name;
  bool hasCustomer;
  std::optional<const char*> billGrade;
  std::optional<const char*> gradeOverride;
  double price;
};
void PrintTo(const BillCustomerRow& row, std::ostream* os) { *os << row.name; }

// Runs the customer rule through the controller, where the bill in hand supplies the grade, rather
// than through the pricing function directly.
class BillCustomerPrice : public ManualBill, public ::testing::WithParamInterface<BillCustomerRow> {};

TEST_P(BillCustomerPrice, TheLinePriceFollowsTheBillsCustomerOrNone) {
  shop.pricingType = QStringLiteral("CUSTOMER");
  WeighingManualProductSearchController& c = open();
  Report bill;
  if (GetParam().hasCustomer) {
    bill.customer = std::make_shared<Customer>();
    if (GetParam().billGrade) bill.customer->grade = QString::fromUtf8(*GetParam().billGrade);
  } else {
    // A default Report comes with a customer object, so the null pointer has to be made on
    // purpose.
    bill.customer.reset();
  }
  c.setCurrentReport(bill);
  Weighing line;
  line.product = material(1, "ทองแดง", true);
  // The three prices lie far apart: 3 means no grade was found, 10 recurring and 30 VIP.
  line.product->normalPrice = 10.0;
  line.product->lowPrice = 3.0;
  line.product->highPrice = 30.0;
  const std::optional<QString> gradeOverride =
      GetParam().gradeOverride ? std::optional<QString>(QString::fromUtf8(*GetParam().gradeOverride)) : std::nullopt;
  EXPECT_DOUBLE_EQ(c.getCurrentPricePerUnit(line, false, gradeOverride), GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BillCustomerPrice,
    ::testing::Values(BillCustomerRow{"no_customer_prices_without_a_grade", false, std::nullopt, std::nullopt, 3.0},
                      BillCustomerRow{"no_customer_takes_the_given_grade", false, std::nullopt, "vip", 30.0},
                      BillCustomerRow{"the_bills_vip_customer", true, "VIP", std::nullopt, 30.0},
                      BillCustomerRow{"the_bills_recurring_customer", true, "RECURRING", std::nullopt, 10.0},
                      BillCustomerRow{"the_bills_customer_without_a_grade", true, std::nullopt, std::nullopt, 3.0}),
    [](const auto& info) { return std::string(info.param.name); });


// ---- the sheet of the bill's lines

std::shared_ptr<Weighing> typedLine(qint64 id, double weighed, double price, QList<DeductWeight> deductions = {}) {
  // The id serves as line, transaction item and material id alike. The material name carries the
  // number while the product's name does not, so a test can tell which of the two was shown.
  auto line = std::make_shared<Weighing>();
  line->id = id;
  line->transactionItemId = id;
  line->materialId = id;
  line->materialName = QStringLiteral("วัสดุ %1").arg(id);
  line->unit = QStringLiteral("KG");
  line->weighingIn = weighed;
  line->price = price;
  line->isEditPrice = true;  // the line keeps its own price
  line->product = material(id, "วัสดุ", false);
  // Without deductions the list pointer stays as constructed, which is how a line without them
  // looks to the controller.
  if (!deductions.isEmpty()) line->deductList = std::make_shared<QList<DeductWeight>>(deductions);
  return line;
}

// For VOLUME the volume is the weight of one piece and is multiplied by the count; for PERCENT it
// is a share of the weighed amount.
DeductWeight deduction(const char* name, const char* type, double volume, qint64 count) {
  DeductWeight d;
  d.name = QString::fromUtf8(name);
  d.type = QString::fromLatin1(type);
  d.volume = volume;
  d.count = count;
  return d;
}

Report billOf(QList<std::shared_ptr<Weighing>> lines) {
  Report bill;
  bill.id = 9;
  bill.reportType = QStringLiteral("BUY");
  bill.weighing = std::make_shared<WeighingList>(WeighingList(lines.begin(), lines.end()));
  return bill;
}

TEST_F(ManualBill, TheSheetTotalsTheNetWeightsAndTheirAmountsGrouped) {
  WeighingManualProductSearchController& c = open();
  // Before a bill is set there are no rows, and the total reads as zero rather than as an empty
  // text.
  EXPECT_TRUE(c.billLines().isEmpty());
  EXPECT_EQ(c.billTotalWeightText(), QStringLiteral("0.00"));
  // 100 kg less 2 × 1.5 kg and 10 %: 87 kg at 12.50; then 1,000 kg at 2.00 without deductions.
  c.setCurrentReport(billOf({typedLine(1, 100.0, 12.5, {deduction("ถุง", "VOLUME", 1.5, 2), deduction("ความชื้น", "PERCENT", 10, 1)}),
                             typedLine(2, 1000.0, 2.0)}));
  // The percentage is taken from the full 100 kg, not from the 97 kg left after the bags: 100 − 3
  // − 10 = 87, plus 1,000.
  EXPECT_EQ(c.billTotalWeightText(), QStringLiteral("1,087.00"));
  // 87 × 12.50 = 1,087.50, and 1,000 × 2.00 adds 2,000.
  EXPECT_EQ(c.billTotalPriceText(), QStringLiteral("3,087.50"));
  const QVariantList rows = c.billLines();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value(QStringLiteral("deductionText")).toString(), QStringLiteral("-13.00"));
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("deductionText")).toString(), QString()) << "no badge";
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("weightText")).toString(), QStringLiteral("1,000.00"));
}

TEST_F(ManualBill, TheDeductionPopUpCountsEachEntryAndNamesTheCountFromTwo) {
  WeighingManualProductSearchController& c = open();
  c.setCurrentReport(billOf({typedLine(1, 100.0, 12.5, {deduction("ถุง", "VOLUME", 1.5, 2), deduction("ความชื้น", "PERCENT", 10, 1)}),
                             typedLine(2, 4.0, 3.0, {deduction("ถัง", "VOLUME", 5.0, 1)})}));
  const QVariantMap first = c.deductionDetail(0);
  const QVariantList entries = first.value(QStringLiteral("rows")).toList();
  ASSERT_EQ(entries.size(), 2);
  // The label stands on the first entry alone; the second has an empty one.
  EXPECT_EQ(entries[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("หัก"));
  EXPECT_EQ(entries[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("ถุง * 2"));
  EXPECT_EQ(entries[0].toMap().value(QStringLiteral("valueText")).toString(), QStringLiteral("3.00"));
  EXPECT_EQ(entries[1].toMap().value(QStringLiteral("label")).toString(), QString());
  EXPECT_EQ(entries[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("ความชื้น")) << "no * 1";
  EXPECT_EQ(entries[1].toMap().value(QStringLiteral("valueText")).toString(), QStringLiteral("10.00"));
  EXPECT_EQ(first.value(QStringLiteral("netText")).toString(), QStringLiteral("87.00"));
  EXPECT_EQ(first.value(QStringLiteral("priceText")).toString(), QStringLiteral("@ 12.50"));
  EXPECT_EQ(first.value(QStringLiteral("amountText")).toString(), QStringLiteral("1,087.50"));
  EXPECT_EQ(first.value(QStringLiteral("title")).toString(), QStringLiteral("วัสดุ"));
  const QVariantMap second = c.deductionDetail(1);
  // The deduction of 5 kg exceeds the 4 kg weighed, so both the net weight and the amount stop at
  // 0 instead of going to -1 and -3.
  EXPECT_EQ(second.value(QStringLiteral("netText")).toString(), QStringLiteral("0.00")) << "never below zero";
  EXPECT_EQ(second.value(QStringLiteral("amountText")).toString(), QStringLiteral("0.00"));
  // The bill has two lines, so index 2 is out of range and gives an empty map.
  EXPECT_TRUE(c.deductionDetail(2).isEmpty());
  // Reaches the controller's own line through the shared pointers, so no new report has to be set.
  c.currentReport().weighing->at(1)->product->name.reset();
  EXPECT_EQ(c.deductionDetail(1).value(QStringLiteral("title")).toString(), QStringLiteral("รายละเอียดการหักน้ำหนัก"))
      << "a product without a name";
}

TEST_F(ManualBill, TheDeleteIconsKeepOneRowOpenAtATime) {
  WeighingManualProductSearchController& c = open();
  c.setCurrentReport(billOf({typedLine(1, 1, 1), typedLine(2, 1, 1), typedLine(3, 1, 1)}));
  // Brings the row count to three; the taps below are checked against it.
  c.initSlidableController();
  struct Tap {
    int index;
    int opened;
    bool open;
  };
  // The taps build on one another. A second tap on a row closes it but keeps its index, a tap on
  // another row moves the opening there, and 5 and -1 lie outside the three rows and change
  // nothing.
  for (const Tap& t : {Tap{1, 1, true}, Tap{1, 1, false}, Tap{1, 1, true}, Tap{2, 2, true}, Tap{5, 2, true},
                       Tap{-1, 2, true}, Tap{0, 0, true}, Tap{0, 0, false}}) {
    c.onSlidableTap(t.index);
    EXPECT_EQ(c.openedSlidableIndex(), t.opened) << "tap " << t.index;
    EXPECT_EQ(c.isSlidableOpen(), t.open) << "tap " << t.index;
  }
}

TEST_F(ManualBill, AnEditOpensTheItemPageWithTheLineAndItsPriceAndMarksTheEdit) {
  WeighingManualProductSearchController& c = open();
  c.setCurrentReport(billOf({typedLine(1, 10, 4.0), typedLine(2, 20, 6.5)}));
  // Takes a position on the bill, not an id: index 1 is the line with id 2 and price 6.50.
  c.tapEditLine(1);
  pump();
  const QVariantMap a = openedArguments();
  EXPECT_EQ(navigation.routesOf(Nav::ToNamed).back(), routes::kWeighingManual);
  EXPECT_TRUE(a.value(QStringLiteral("isEdit")).toBool());
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("price")).toDouble(), 6.5);
  EXPECT_TRUE(a.value(QStringLiteral("isEditPrice")).toBool());
  EXPECT_EQ(a.value(QStringLiteral("currentWeighingItem")).value<Weighing>().transactionItemId, 2);
  EXPECT_TRUE(c.isEditingItem());
  shop.openingDisabled = true;
  // The guard is raised only after the first edit, so a second navigation would show as a larger
  // count.
  const auto before = navigation.argumentsOf(Nav::ToNamed).size();
  c.tapEditLine(0);
  pump();
  EXPECT_EQ(navigation.argumentsOf(Nav::ToNamed).size(), before) << "the double-tap guard";
}

}  // namespace
}  // namespace vantora::test
