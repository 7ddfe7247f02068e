// The customer list over the real customer and tag services and the simulator: paging the 2,500
// customers of the large shop, the debounced search, a refresh that overtakes a slow page, a failed page,
// the kind tabs, the offline filter, the filter's badge and query, and the picker's hand-back.
#include "app/core/clock.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/customer/controllers/customer_add_controller.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/middleware/api/upload_image_response.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/widget/customer_filter.h"
#include "simulator/core/seed_sets.h"
#include "app/middleware/api/task_runner.h"
#include "support/controller_run.h"
#include "support/simulator_controller_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

// First pages, later pages and keyword searches all go to this path, so the tests measure the
// controller's work by how many requests the journal holds for it.
const QString kSearch = QStringLiteral("/kivra/customer/search");

// A null tel leaves the field unset, which differs from an empty one. With the defaults the record
// is a customer only; passing false for the first flag and leaving the others gives a record of no
// kind.
Customer person(qint64 id, const char* name, const char* tel, bool customer = true, bool buyer = false,
                bool supplier = false) {
  Customer c;
  c.id = id;
  c.name = QString::fromUtf8(name);
  if (tel) c.tel = QString::fromUtf8(tel);
  c.isCustomer = customer;
  c.isBuyer = buyer;
  c.isSupplier = supplier;
  return c;
}

// The offline flag and the stored list belong to the fixture and reach the controller through
// callbacks, so a test sets them before open() and the controller reads the current values.
class CustomerListTest : public SimulatorControllerFixture {
 protected:
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    SimulatorControllerFixture::TearDown();
  }
  // The signal spy is created before the controller starts, otherwise an early pageShown could be
  // missed. Waiting for that signal matters because isLoading() may still be false before the
  // first page is asked for.
  CustomerAddController& open(QVariant arguments = {}) {
    CustomerAddController::Shop shop{[this] { return offline; }, [this] { return stored; }, [] { return false; }};
    controller = std::make_unique<CustomerAddController>(service, tags, shop, navigation, dialogs, arguments);
    QSignalSpy shown(controller.get(), &CustomerAddController::pageShown);
    LifecycleAccess::start(*controller);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.count() > 0; }, 15000)) << "the first page after the tags";
    settle();
    return *controller;
  }
  // Waits for a running load and the tasks after it, but does not move the fake clock. A debounce
  // or pull delay still pending stays pending, and the timing tests depend on that.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading(); }, 15000));
    Running<void>::settle();
  }
  // Replaces the session's token, so it must be called before the controller starts; the first
  // page would otherwise come from the other shop.
  void bigShop() { tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName)); }
  QList<sim::Request> searches() { return sim().journalFor(kSearch); }
  static QStringList names(const QList<Customer>& list) {
    QStringList n;
    for (const Customer& c : list) n << c.name.value_or(QString());
    return n;
  }

  CustomerService service{tokens, ApiClient::instance()};
  CustomerTagService tags{tokens, ApiClient::instance()};
  bool offline = false;
  std::vector<Customer> stored;
  std::unique_ptr<CustomerAddController> controller;
};

// The 2,500 records come as 1000, 1000 and 500. Half of them are customers, so the list grows from
// 500 to 1250. Whether there is more is judged by the records received, not the rows shown: the
// first page shows 500 rows and still counts as full. page() ends at 3, the number of pages
// loaded.
TEST_F(CustomerListTest, TheLargeShopPagesAThousandAtATimeUntilAShortPage) {
  bigShop();
  CustomerAddController& c = open();
  ASSERT_EQ(searches().size(), 1);
  EXPECT_FALSE(searches()[0].hasQuery(QStringLiteral("page"))) << "page 0 is not sent";
  EXPECT_EQ(searches()[0].queryValue(QStringLiteral("size")), QStringLiteral("1000"));
  // Every second customer of the large shop is a customer; the others have no kind at all.
  EXPECT_EQ(c.customerCount(), 500);
  EXPECT_TRUE(c.hasMore()) << "a full page of 1000 records";
  EXPECT_EQ(c.page(), 1);
  // The argument says that the view can already scroll; in that case no page is loaded ahead.
  c.loadMoreIfNotScrollable(true);
  Running<void>::settle();
  EXPECT_EQ(searches().size(), 1) << "rows that fill the view wait for the scroll";
  c.loadMore();
  // The first call is still running, so this one is dropped and not queued: the journal must show
  // two searches, not three.
  c.loadMore();  // one load at a time
  settle();
  ASSERT_EQ(searches().size(), 2);
  EXPECT_EQ(searches()[1].queryValue(QStringLiteral("page")), QStringLiteral("1"));
  c.loadMore();
  settle();
  ASSERT_EQ(searches().size(), 3);
  EXPECT_EQ(searches()[2].queryValue(QStringLiteral("page")), QStringLiteral("2"));
  EXPECT_EQ(c.customerCount(), 1250);
  EXPECT_FALSE(c.hasMore()) << "500 records: the end";
  c.loadMore();
  settle();
  EXPECT_EQ(searches().size(), 3) << "nothing more is asked for";
  EXPECT_EQ(c.page(), 3);
}

// Each keystroke restarts the wait. With a wait of 600 ms the first one alone would have fired at
// 600, but the third comes at 500 and moves the search to 1100. The clock is stopped 1 ms short of
// that and then moved over it.
TEST_F(CustomerListTest, ThreeKeystrokesWithinTheWaitMakeOneSearchWithAllThree) {
  CustomerAddController& c = open();
  const qsizetype before = searches().size();
  c.debounceRefreshData(QStringLiteral("0"));
  clock->advance(250);
  c.debounceRefreshData(QStringLiteral("08"));
  clock->advance(250);
  c.debounceRefreshData(QStringLiteral("081"));
  clock->advance(CustomerAddController::kSearchDebounceMs - 1);
  settle();
  EXPECT_EQ(searches().size(), before) << "599 ms after the last keystroke: nothing yet";
  clock->advance(1);
  settle();
  ASSERT_EQ(searches().size(), before + 1);
  EXPECT_EQ(searches().last().queryValue(QStringLiteral("keyword")), QStringLiteral("081"));
  EXPECT_EQ(names(c.customerList()), QStringList{QStringLiteral("นายสมศักดิ์ เก็บของ")});
  // Clearing the text searches again with an empty keyword.
  c.debounceRefreshData(QString());
  // Clearing the box goes through the same wait as typing does.
  clock->advance(CustomerAddController::kSearchDebounceMs);
  settle();
  EXPECT_EQ(searches().last().queryValue(QStringLiteral("keyword")), QString());
}

// The old answer would bring a full page of 1000 records, so if it landed it would show in all
// three final checks: the names, the page number and hasMore(). The keyword of the new search is a
// whole tel that matches one customer.
TEST_F(CustomerListTest, ARefreshDuringASlowPageDropsTheOldAnswer) {
  bigShop();
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = kSearch;
  // This delay runs in real time, unlike the debounce, which follows the fake clock. The later
  // wait of 1200 ms must stay longer than these 800 ms, or the test would end before the old
  // answer arrives.
  slow.ms = 800;
  sim().addFault(slow);
  CustomerAddController::Shop shop{[] { return false; }, [] { return std::vector<Customer>(); }, [] { return false; }};
  // Built by hand because open() waits until the first page is shown, and here the test has to act
  // while that page is still out.
  controller = std::make_unique<CustomerAddController>(service, tags, shop, navigation, dialogs, QVariant());
  LifecycleAccess::start(*controller);
  // The first request must be in the journal before the refresh; that also makes sure the delay is
  // spent on the old search and not on the new one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return searches().size() == 1; }, 10000)) << "the slow first page is on its way";
  // The cashier types a tel; the refresh runs while the first page is still out.
  controller->debounceRefreshData(QStringLiteral("0800000002"));
  clock->advance(CustomerAddController::kSearchDebounceMs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return searches().size() == 2; }, 10000)) << "the new search is sent at once";
  // Wait past the slow answer: it must not land in the new list.
  QTest::qWait(1200);
  settle();
  EXPECT_EQ(names(controller->customerList()), QStringList{QStringLiteral("ลูกค้า 2")});
  EXPECT_EQ(controller->page(), 1);
  EXPECT_FALSE(controller->hasMore());
}

// A failed page turns hasMore() off, and this is what keeps scrolling from asking again and again.
// Only a refresh, which begins at the first page, turns it on again.
TEST_F(CustomerListTest, AFailedPageKeepsTheRowsAndIsNotRetriedUntilARefresh) {
  bigShop();
  CustomerAddController& c = open();
  ASSERT_EQ(c.customerCount(), 500);
  Fault fail;
  fail.path = kSearch;
  fail.status = 500;
  sim().addFault(fail);
  c.loadMore();
  settle();
  EXPECT_EQ(c.customerCount(), 500) << "the rows shown stay";
  EXPECT_FALSE(c.hasMore());
  EXPECT_FALSE(c.isLoading());
  EXPECT_TRUE(dialogs.opened().empty()) << "no message";
  const qsizetype failed = searches().size();
  c.loadMore();
  // With false the view is not yet filled, the case in which the controller would normally load
  // ahead; after a failure it must not.
  c.loadMoreIfNotScrollable(false);
  settle();
  EXPECT_EQ(searches().size(), failed) << "scrolling does not retry";
  runTask(c, c.refreshData());
  settle();
  EXPECT_EQ(searches().size(), failed + 1);
  // 500 and not 1000: the refreshed first page replaces the old rows, it is not added to them.
  EXPECT_EQ(c.customerCount(), 500);
  EXPECT_TRUE(c.hasMore());
}

// The dialog's selection travels as a QVariant, the same form the real dialog result takes in the
// controller. One grade and one tag make a badge of 2, and both must appear in the search that
// follows the dialog.
TEST_F(CustomerListTest, TheFilterSendsItsGradeAndTagAndCountsInTheBadge) {
  CustomerAddController& c = open();
  CustomerFilterSelection chosen;
  chosen.grade = QStringLiteral("VIP");
  chosen.tagId = 2;
  dialogs.answer(QStringLiteral("CustomerFilter"), chosen.toVariant(), DismissReason::Ok);
  runTask(c, c.openFilterDialog());
  settle();
  EXPECT_EQ(c.filterCount(), 2);
  const sim::Request sent = searches().last();
  EXPECT_EQ(sent.queryValue(QStringLiteral("grade")), QStringLiteral("VIP"));
  EXPECT_EQ(sent.queryValue(QStringLiteral("tagIds")), QStringLiteral("2"));
  EXPECT_FALSE(sent.hasQuery(QStringLiteral("type")));
}

// Coming from the weighing page makes the list a picker, so a tap goes back with a result and does
// not open the form. The navigator merely records, so the controller lives on after the first Back
// and can be asked for the second result too.
TEST_F(CustomerListTest, APickerClosesWithTheTappedRowOrTheNoCustomerRecord) {
  CustomerAddArguments fromWeighing;
  fromWeighing.previousRoute = routes::kWeighing;
  fromWeighing.sellIndex = 0;
  fromWeighing.searchText = QStringLiteral("0898");
  CustomerAddController& c = open(fromWeighing.toVariant());
  EXPECT_TRUE(c.showsNoCustomerButton());
  // The text handed over by the previous page is used by the very first search; the fake clock has
  // not been moved, so no debounce is involved.
  EXPECT_EQ(searches().last().queryValue(QStringLiteral("keyword")), QStringLiteral("0898")) << "the typed text";
  ASSERT_EQ(c.customerCount(), 1);
  c.openRow(0);
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  const CustomerAddResult picked = CustomerAddResult::fromVariant(navigation.argumentsOf(Nav::Back).back());
  ASSERT_TRUE(picked.customer);
  EXPECT_EQ(picked.customer->id, 2);
  c.chooseNoCustomer();
  // Choosing no customer still returns a customer record: its name is set but empty and its id is
  // unset. The receiver can tell this choice from a return without any customer.
  const CustomerAddResult none = CustomerAddResult::fromVariant(navigation.argumentsOf(Nav::Back).back());
  ASSERT_TRUE(none.customer);
  EXPECT_EQ(none.customer->name, QString());
  EXPECT_FALSE(none.customer->id);
  EXPECT_TRUE(none.customer->tags.empty());
}

// Without a previous route the list acts as the register: a tap opens the form on top and nothing
// goes back. The kinds are passed as tab numbers, 0 for customer and 1 for buyer.
TEST_F(CustomerListTest, TheRegisterOpensTheFormInEditModeWithTheRowsKinds) {
  CustomerAddController& c = open(QVariantMap{{QStringLiteral("sellIndex"), QVariantList{0, 1}}});
  EXPECT_FALSE(c.showsNoCustomerButton());
  // The row is looked up by name, so the test does not depend on the order of the seed data.
  // indexOf gives -1 when the name is missing, which the next check catches before the row is
  // opened.
  const int row = static_cast<int>(names(c.customerList()).indexOf(QStringLiteral("นางสาวมาลี ขายดี")));
  ASSERT_GE(row, 0);
  c.openRow(row);
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kCustomerAddItem});
  const QVariantMap sent = navigation.argumentsOf(Nav::ToNamed).back().toMap();
  EXPECT_EQ(sent.value(QStringLiteral("mode")), QStringLiteral("edit"));
  EXPECT_EQ(sent.value(QStringLiteral("sellIndex")).toList(), (QVariantList{0, 1})) << "customer and buyer";
  EXPECT_EQ(sent.value(QStringLiteral("index")).toInt(), row);
  EXPECT_EQ(navigation.count(Nav::Back), 0) << "the register stays";
}

// The customer made in the form is handed straight on to the page that asked for a pick, with no
// further tap in the list.
TEST_F(CustomerListTest, TheAddFlowPassesTheFormsCustomerOn) {
  CustomerAddArguments fromWeighing;
  fromWeighing.previousRoute = routes::kWeighing;
  CustomerAddController& c = open(fromWeighing.toVariant());
  CustomerAddResult made;
  made.customer = person(42, "ลูกค้าใหม่", "0811111111");
  // The recorder returns this as the form's result, so it has to be in place before addFlow()
  // navigates there.
  navigation.results[routes::kCustomerAddItem] = made.toVariant();
  runTask(c, c.addFlow());
  const QVariantMap sent = navigation.argumentsOf(Nav::ToNamed).back().toMap();
  EXPECT_EQ(sent.value(QStringLiteral("mode")), QStringLiteral("add"));
  EXPECT_EQ(sent.value(QStringLiteral("previousRoute")), routes::kWeighing);
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_EQ(CustomerAddResult::fromVariant(navigation.argumentsOf(Nav::Back).back()).customer->id, 42);
}

// Checks both sides of the delay: nothing at 1 ms before it ends and one search at the end. A
// missing page parameter means page 0, so the list begins again from the top.
TEST_F(CustomerListTest, APullStartsTheListAgainASecondLater) {
  CustomerAddController& c = open();
  const qsizetype before = searches().size();
  c.pullToRefresh();
  clock->advance(CustomerAddController::kPullRefreshMs - 1);
  settle();
  EXPECT_EQ(searches().size(), before);
  clock->advance(1);
  settle();
  ASSERT_EQ(searches().size(), before + 1);
  EXPECT_FALSE(searches().last().hasQuery(QStringLiteral("page"))) << "from the first page";
}

// Three saves on the first row: two valid tags, an unknown tag, and a lost connection. The dialog
// returns tag ids. The refusal shows the server's own text, the lost connection a fixed one, and
// neither notice is raised by a success.
TEST_F(CustomerListTest, NewTagsReplaceTheRowsTagsAndARefusalSaysWhy) {
  CustomerAddController& c = open();
  ASSERT_GE(c.customerCount(), 1);
  ASSERT_FALSE(c.usableTags().empty());
  dialogs.answer(QStringLiteral("CustomerTag"), QVariantList{1, 2}, DismissReason::Ok);
  runTask(c, c.openTagDialog(0));
  ASSERT_EQ(c.customerList().front().tags.size(), 2u);
  // The list of customers and the row model are separate views of the same data; a change of tags
  // has to reach both.
  EXPECT_EQ(c.rows()->get(0).value(QStringLiteral("tagCount")).toInt(), 2) << "the row shows the new count";
  EXPECT_TRUE(dialogs.notices().isEmpty());
  dialogs.answer(QStringLiteral("CustomerTag"), QVariantList{99}, DismissReason::Ok);  // no such tag
  runTask(c, c.openTagDialog(0));
  ASSERT_EQ(dialogs.notices().size(), 1);
  EXPECT_EQ(dialogs.notices().front(), CustomerAddController::kTagSnackTitle + QStringLiteral("\nไม่พบป้ายกำกับ"));
  EXPECT_EQ(c.customerList().front().tags.size(), 2u) << "the tags stay as they were";
  Fault drop;
  drop.kind = Fault::Kind::Drop;
  // The path contains the customer's id, so the fault hits the tag request of the first row and
  // leaves the searches alone.
  drop.path = QStringLiteral("/kivra/customer/%1/tags").arg(*c.customerList().front().id);
  // Two drops are laid down so that a repeated attempt would be lost as well and could not turn
  // the failure into a success.
  drop.count = 2;
  sim().addFault(drop);
  dialogs.answer(QStringLiteral("CustomerTag"), QVariantList{1}, DismissReason::Ok);
  runTask(c, c.openTagDialog(0));
  EXPECT_EQ(dialogs.notices().last(), CustomerAddController::kTagSnackTitle + QStringLiteral("\nเชื่อมต่อไม่สำเร็จ"));
}

// Pages as a test hands them out, for page sizes the simulator's shops do not give.
class ScriptedPages final : public ICustomerService {
 public:
  // Answers by the number of the call, not by the page asked for: the first call takes sizes[0],
  // the second sizes[1], and calls beyond the list get no records. Ids start at 10000 for the
  // first call and 20000 for the second, so pages of 1000 never share an id. An unset page is
  // noted as 0.
  QCoro::Task<Result<CustomerSearchResponse>> searchCustomer(QString, CustomerSearchOptions options) override {
    asked << options.page.value_or(0);
    CustomerSearchResponse r;
    QList<Customer> content;
    const int n = sizes.value(asked.size() - 1, 0);
    for (int i = 0; i < n; ++i) content << person(asked.size() * 10000 + i, "ก", nullptr);
    r.content = content;
    co_return Result<CustomerSearchResponse>::success(std::move(r), 200);
  }
  // This and the methods below exist to satisfy the interface and return empty results; the paging
  // cases work through searchCustomer() alone.
  QCoro::Task<Result<ApiResponse>> addCustomer(Customer) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<ApiResponse>> editCustomer(Customer) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<ApiResponse>> deleteCustomer(qint64) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<UploadImageResponse>> uploadCustomerImage(QString) override {
    co_return Result<UploadImageResponse>::success(UploadImageResponse());
  }
  QCoro::Task<ApiResponse> scanIdCard(QString) override { co_return ApiResponse(); }
  QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64) override { co_return std::shared_ptr<const Json>(); }
  // To be filled before the controller starts, since the first call already reads from it.
  QList<int> sizes;
  QList<qint64> asked;
};

// The controller loads the tags ahead of the first page; an empty success lets it go on to the
// paging without a simulator.
class NoTags final : public ICustomerTagService {
 public:
  QCoro::Task<Result<std::vector<CustomerTag>>> getUsableTags() override {
    co_return Result<std::vector<CustomerTag>>::success({});
  }
  QCoro::Task<Result<std::vector<CustomerTag>>> setTagsOfCustomer(qint64, std::vector<qint64>) override {
    co_return Result<std::vector<CustomerTag>>::failure(ResultStatus::NoAnswer, std::nullopt, QString());
  }
};

struct PagingCase {
  const char* name;
  QList<int> sizes;
  int loads;  // loadMore calls after the first page
  QList<qint64> asked;
  bool hasMore;
};

class CustomerPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(CustomerPaging, StopsAtTheFirstPageThatIsNotFull) {
  ScopedFakeClock clock;
  ScriptedPages pages;
  pages.sizes = GetParam().sizes;
  NoTags tags;
  RecordingNavigator navigation;
  FakeDialogs dialogs;
  CustomerAddController c(pages, tags, {[] { return false; }, [] { return std::vector<Customer>(); }, [] { return false; }},
                          navigation, dialogs, QVariant());
  LifecycleAccess::start(c);
  for (int i = 0; i < GetParam().loads; ++i) {
    // The running page has to finish before the next call, as loadMore() does nothing while a load
    // is under way and the case would ask for fewer pages than it lists.
    Running<void>::settle();
    c.loadMore();
  }
  Running<void>::settle();
  EXPECT_EQ(pages.asked, GetParam().asked);
  EXPECT_EQ(c.hasMore(), GetParam().hasMore);
  LifecycleAccess::close(c);
}

// A page counts as full at 1000 records. After 1000 and 999 the second loadMore() asks for
// nothing, so the pages asked are 0 and 1. A shop of exactly 1000 costs one extra, empty page,
// since a full page cannot show that it was the last. Two full pages leave hasMore() on.
INSTANTIATE_TEST_SUITE_P(Pages, CustomerPaging,
                         ::testing::Values(PagingCase{"full_then_999", {1000, 999}, 2, {0, 1}, false},
                                           PagingCase{"only_999", {999}, 1, {0}, false},
                                           PagingCase{"full_then_empty", {1000, 0}, 2, {0, 1}, false},
                                           PagingCase{"full_then_full", {1000, 1000}, 1, {0, 1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the kind tabs over a page of records -----------------------------------------------------------------

struct KindCase {
  // The shown field lists the expected names in the order of the stored records, not in the order
  // of the taps.
  const char* name;
  QList<int> toggles;  // taps after opening with the customer tab
  QStringList shown;
};

class CustomerKinds : public CustomerListTest, public ::testing::WithParamInterface<KindCase> {};

// The five records are a customer, a buyer, one that is both, a supplier, and one without any
// kind. The third must not appear twice when both its tabs are on, and the fifth appears under no
// combination tested.
TEST_P(CustomerKinds, ShowTheRecordsOfTheSelectedKindsOnce) {
  offline = true;  // the refresh after a tap completes at once over the home's list
  stored = {person(1, "ก ลูกค้า", "01", true), person(2, "ข ผู้ซื้อ", "02", false, true),
            person(3, "ค ทั้งสอง", "03", true, true), person(4, "ง ซัพ", "04", false, false, true),
            person(5, "จ ไม่มีประเภท", "05", false)};
  CustomerAddController& c = open();
  for (int tab : GetParam().toggles) {
    c.toggleTab(tab);
    settle();
  }
  EXPECT_EQ(names(c.customerList()), GetParam().shown);
  // The row model must hold as many rows as the list, or the view would show something other than
  // what the controller acts on.
  EXPECT_EQ(c.rows()->rowCount(), GetParam().shown.size());
}

// The customer tab is on at the start, so a tap on 0 turns it off. For {0, 1} the customer tab
// goes off and the buyer tab on, which leaves records 2 and 3. With no tab on, the list is empty
// and does not fall back to all.
INSTANTIATE_TEST_SUITE_P(
    Tabs, CustomerKinds,
    ::testing::Values(KindCase{"customer_only", {}, {QStringLiteral("ก ลูกค้า"), QStringLiteral("ค ทั้งสอง")}},
                      KindCase{"none_selected", {0}, {}},
                      KindCase{"none_then_buyer", {0, 1}, {QStringLiteral("ข ผู้ซื้อ"), QStringLiteral("ค ทั้งสอง")}},
                      KindCase{"customer_and_buyer_once",
                               {1},
                               {QStringLiteral("ก ลูกค้า"), QStringLiteral("ข ผู้ซื้อ"), QStringLiteral("ค ทั้งสอง")}},
                      KindCase{"supplier_too", {1, 2}, {QStringLiteral("ก ลูกค้า"), QStringLiteral("ข ผู้ซื้อ"),
                                                         QStringLiteral("ค ทั้งสอง"), QStringLiteral("ง ซัพ")}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the offline filter -------------------------------------------------------------------------------------

struct OfflineCase {
  // An unset grade means no grade filter. The ids are compared in the order in which the records
  // are stored.
  const char* name;
  const char* keyword;
  std::optional<const char*> grade;
  QList<qint64> ids;
};

class OfflineFilter : public ::testing::TestWithParam<OfflineCase> {};

// Calls the filter on its own, without a controller. For "081" record 1 passes by its tel and
// record 2, which has no tel, by its name. Record 5 has 081 in the middle of its tel and is left
// out.
TEST_P(OfflineFilter, TelBeginsWithTheKeywordElseNameTakenLiterally) {
  std::vector<Customer> all{person(1, "สมชาย", "0812345678"), person(2, "081 ร้านค้า", nullptr),
                            person(3, "(ก) จำกัด", "029999999"), person(4, ".ดอท", "0300000000"),
                            person(5, "นก", "0990810000")};
  all[0].grade = QStringLiteral("VIP");
  all[4].grade = QStringLiteral("NORMAL");
  CustomerFilterSelection filter;
  if (GetParam().grade) filter.grade = QString::fromLatin1(*GetParam().grade);
  // None of the five records carries a tag, so if this were applied no case could pass any record.
  filter.tagId = 7;  // never applied offline
  QList<qint64> passed;
  for (const Customer& c : all)
    if (CustomerAddController::passesOfflineFilter(c, QString::fromUtf8(GetParam().keyword), filter)) passed << *c.id;
  EXPECT_EQ(passed, GetParam().ids);
}

// As a pattern "(" would be invalid and "." would match any name; each finding just one record
// shows that the keyword is plain text. In the last case the empty keyword lets all pass and the
// grade alone decides: record 5 has another grade, records 2 to 4 have none, and record 1 remains.
INSTANTIATE_TEST_SUITE_P(
    Keywords, OfflineFilter,
    ::testing::Values(OfflineCase{"tel_prefix_or_name_prefix", "081", std::nullopt, {1, 2}},
                      OfflineCase{"not_inside_the_tel", "0810", std::nullopt, {}},
                      OfflineCase{"parenthesis_literally", "(", std::nullopt, {3}},
                      OfflineCase{"full_stop_literally", ".", std::nullopt, {4}},
                      OfflineCase{"empty_passes_all", "", std::nullopt, {1, 2, 3, 4, 5}},
                      OfflineCase{"grade_applies_tag_does_not", "", "VIP", {1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
