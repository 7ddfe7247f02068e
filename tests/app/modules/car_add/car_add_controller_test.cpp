// The car list over the real car service and the simulator: the queries it sends, paging, the debounced
// search on the fake clock, failed searches, the offline filter, the picker's duplicate question and the
// focus on a first search that finds nothing.
#include "app/core/clock.h"
#include "app/core/failures.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/car_add/controllers/car_add_controller.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/car_add/services/i_pending_car_numbers.h"
#include "simulator/core/seed_sets.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"
#include "support/simulator_controller_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

// The journal filter and the injected search fault share this path, so a fault hits the same
// requests that the tests count.
const QString kSearch = QStringLiteral("/kivra/car/search");

class PendingNumbers final : public IPendingCarNumbers {
 public:
  QStringList pendingCarNumbers() const override { return numbers; }
  QStringList numbers;
};

// Runs one controller at a time against the simulator. The controller reads `offline` and `cars`
// through lambdas that capture the fixture, so a test sets them before open(), which already runs
// the first load.
class CarAddControllerTest : public SimulatorControllerFixture {
 protected:
  // The controller is closed and destroyed before the base fixture takes down what it works on. It
  // is null when a test never called open().
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    SimulatorControllerFixture::TearDown();
  }
  // Starts a controller and returns once its first search has ended. Without a lookup it gets one
  // that returns null, so the picker has no pending numbers to compare with.
  CarAddController& open(QVariant arguments = {}, CarAddController::PendingLookup lookup = {}) {
    CarAddController::ShopCars shop{[this] { return offline; }, [this] { return cars; }};
    // This assignment destroys the controller of an earlier open(), so a test that opens twice
    // closes the first one beforehand and must not use the old reference afterwards.
    controller = std::make_unique<CarAddController>(service, shop, navigation, dialogs, std::move(arguments),
                                                    lookup ? lookup : CarAddController::PendingLookup([] {
                                                      return static_cast<const IPendingCarNumbers*>(nullptr);
                                                    }));
    // The spy is attached before the start because the first search can already emit the signal. A
    // new spy for each open() also makes the count begin at 0 again.
    spy = std::make_unique<QSignalSpy>(controller.get(), &CarAddController::selectSearchTextRequested);
    LifecycleAccess::start(*controller);
    settle();
    return *controller;
  }
  // Waits in real time, up to 10 s, for the loading to end. A pending debounce or pull delay does
  // not count as loading, so this returns while one is still waiting for the fake clock.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading(); }, 10000));
    Running<void>::settle();
  }
  QList<sim::Request> searches() { return sim().journalFor(kSearch); }
  // Arguments as the weighing page would pass them: its route makes the list a picker, and the
  // flag asks for the focus on an empty first search. Without a text the key is left out instead
  // of being sent empty.
  static QVariantMap picker(std::optional<QString> text = {}) {
    QVariantMap map{{QStringLiteral("previousRoute"), routes::kWeighing},
                    {QStringLiteral("needFocusOnFirstEmptySearchResult"), true}};
    if (text) map.insert(QStringLiteral("searchText"), *text);
    return map;
  }

  CarService service{tokens, ApiClient::instance()};
  bool offline = false;
  QList<Car> cars;
  std::unique_ptr<CarAddController> controller;
  std::unique_ptr<QSignalSpy> spy;
};

// The second keyword holds &, =, # and +, which would split or alter the query if they were not
// encoded. It must come back from the journal as one unchanged value.
TEST_F(CarAddControllerTest, SearchesSendTheKeywordAsOneValueAndThePageFromOne) {
  CarAddController& c = open();
  ASSERT_EQ(searches().size(), 1);
  EXPECT_EQ(searches()[0].query, (sim::QueryList{{QStringLiteral("keyword"), QString()}, {QStringLiteral("size"), QStringLiteral("100")}}))
      << "page 0 is not sent";
  EXPECT_EQ(c.carCount(), 5);
  EXPECT_FALSE(c.canLoadMore()) << "5 cars: the last page";
  const QString keyword = QStringLiteral("a&b=c#d+e ก");
  c.setSearchText(keyword);
  // A new text starts no request by itself; the search runs when the clock reaches the end of the
  // debounce.
  clock->advance(CarAddController::kSearchDebounceMs);
  settle();
  ASSERT_EQ(searches().size(), 2);
  EXPECT_EQ(searches()[1].query.value(0), qMakePair(QStringLiteral("keyword"), keyword));
  // Keyword and size alone: a changed text starts from page 0 again, and that page number is left
  // out.
  EXPECT_EQ(searches()[1].query.size(), 2);
  EXPECT_EQ(c.carCount(), 0);
}

// pageIndex is the next page to ask for. The first load leaves it at 1, loadMore sends page=1, and
// the 100 further cars bring the count to 200 and the index to 2.
TEST_F(CarAddControllerTest, AFullPageAsksForTheNextOneAtTheEnd) {
  tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName));
  CarAddController& c = open();
  ASSERT_EQ(c.carCount(), 100);
  EXPECT_TRUE(c.canLoadMore()) << "a full page: the loading row shows";
  c.loadMore();
  c.loadMore();  // while one loads, no second
  settle();
  ASSERT_EQ(searches().size(), 2);
  EXPECT_EQ(searches()[1].query.value(2), qMakePair(QStringLiteral("page"), QStringLiteral("1")));
  EXPECT_EQ(c.carCount(), 200);
  EXPECT_EQ(c.pageIndex(), 2);
}

// Pages as a test hands them out, for page sizes the simulator's shops do not give.
class ScriptedPages final : public ICarService {
 public:
  // Each call takes the next entry of `sizes`, and calls beyond the list get an empty page. With
  // {100, 0} the first call returns 100 cars and the second none. A missing page number is
  // recorded as 0.
  QCoro::Task<Result<CarSearchResponse>> searchCar(QString, qint64, std::optional<qint64> page) override {
    asked << page.value_or(0);
    CarSearchResponse r;
    QList<Car> content;
    const int n = sizes.value(asked.size() - 1, 0);
    // The ids start at 1 on every page, so cars of different pages share ids; tests on this
    // service should look at the pages asked for, not at distinct cars.
    for (int i = 0; i < n; ++i) content << Car{.id = i + 1, .prefix = QStringLiteral("ก")};
    r.content = content;
    co_return Result<CarSearchResponse>::success(std::move(r), 200);
  }
  // The three writing calls are there to complete the interface and answer with an empty success.
  QCoro::Task<Result<ApiResponse>> addCar(Car) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<ApiResponse>> editCar(Car) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<ApiResponse>> deleteCar(qint64) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QList<int> sizes;
  QList<qint64> asked;
};

struct PagingCase {
  const char* name;
  QList<int> sizes;
  int loads;  // loadMore calls after the first page
  QList<qint64> asked;
  bool canLoadMore;
};

class CarPaging : public ::testing::TestWithParam<PagingCase> {};

// Each loadMore waits for the load before it, because a call during a load is ignored and would
// make the list of asked pages too short for the wrong reason.
TEST_P(CarPaging, StopsAtTheFirstShortPage) {
  ScopedFakeClock clock;
  ScriptedPages pages;
  pages.sizes = GetParam().sizes;
  RecordingNavigator navigation;
  FakeDialogs dialogs;
  CarAddController c(pages, {[] { return false; }, [] { return QList<Car>(); }}, navigation, dialogs, QVariant(),
                     [] { return static_cast<const IPendingCarNumbers*>(nullptr); });
  LifecycleAccess::start(c);
  for (int i = 0; i < GetParam().loads; ++i) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 5000));
    c.loadMore();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 5000));
  EXPECT_EQ(pages.asked, GetParam().asked);
  EXPECT_EQ(c.canLoadMore(), GetParam().canLoadMore);
  LifecycleAccess::close(c);
}

// With {100, 0} the first loadMore asks for page 1, gets nothing and ends the paging, so the
// second asks nothing. With 37 cars the first page is already short, and its loadMore sends no
// request.
INSTANTIATE_TEST_SUITE_P(Pages, CarPaging,
                         ::testing::Values(PagingCase{"hundred_then_none", {100, 0}, 2, {0, 1}, false},
                                           PagingCase{"hundred_then_more", {100, 100}, 1, {0, 1}, true},
                                           PagingCase{"thirty_seven", {37}, 1, {0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each key restarts the debounce. If it ran from the first key instead, the 600 ms would be over
// after the third step of 200 ms and a search would show up during the typing.
TEST_F(CarAddControllerTest, FiveQuickKeystrokesMakeOneSearchSixHundredMillisecondsAfterTheLast) {
  CarAddController& c = open();
  const qsizetype before = searches().size();
  QString typed;
  for (QChar key : QStringLiteral("1กข12")) {
    typed += key;
    c.setSearchText(typed);
    clock->advance(200);
  }
  settle();
  EXPECT_EQ(searches().size(), before) << "no search while typing";
  // The loop has already let 200 ms pass since the last key. Adding 600 - 200 - 1 = 399 ms makes
  // 599, one short of the debounce, and the next single millisecond triggers the search.
  clock->advance(CarAddController::kSearchDebounceMs - 200 - 1);
  settle();
  EXPECT_EQ(searches().size(), before);
  clock->advance(1);
  settle();
  ASSERT_EQ(searches().size(), before + 1);
  EXPECT_EQ(searches().last().queryValue(QStringLiteral("keyword")), QStringLiteral("1กข12"));
}

struct SearchFaultCase {
  const char* name;
  Fault::Kind kind;
  int count;
};

// The fixture already derives from the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second test base.
class CarSearchFaults : public CarAddControllerTest, public ::testing::WithParamInterface<SearchFaultCase> {};

// The first page loads before the fault is set, so there is a list of 100 cars and a page index of
// 1 that the failed loadMore could damage.
TEST_P(CarSearchFaults, KeepTheListEndTheLoadingAndReportTheError) {
  tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName));
  CarAddController& c = open();
  ASSERT_EQ(c.carCount(), 100);
  QStringList reported;
  // The reporter writes to a local list by reference, so the previous one is put back before the
  // test body ends.
  const FailureReporter previous = setFailureReporter([&](FailureKind, const QString& text) { reported << text; });
  Fault f;
  f.path = kSearch;
  f.kind = GetParam().kind;
  f.count = GetParam().count;
  // One hour, far beyond the receive time-out, so that in the delay case the time-out ends the
  // request and not a late answer.
  f.ms = 3600 * 1000;
  sim().addFault(f);
  const qsizetype before = searches().size();
  c.loadMore();
  // The request must have reached the simulator before the clock moves, or its time-out would
  // start after the jump and not expire. The fixture's settle() cannot wait here, since the
  // loading lasts until that time-out.
  if (GetParam().kind == Fault::Kind::Delay) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches().size() > before; }, 10000));
    Running<void>::settle();
    clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1);
  }
  settle();
  setFailureReporter(previous);
  EXPECT_FALSE(c.isLoading());
  EXPECT_EQ(c.carCount(), 100) << "the list keeps what it held";
  EXPECT_EQ(c.pageIndex(), 1) << "the page is not advanced";
  EXPECT_EQ(reported.size(), 1);
  EXPECT_TRUE(dialogs.opened().empty()) << "no message on the screen";
}

INSTANTIATE_TEST_SUITE_P(Faults, CarSearchFaults,
                         ::testing::Values(SearchFaultCase{"dropped", Fault::Kind::Drop, 2},
                                           SearchFaultCase{"past_the_time_out", Fault::Kind::Delay, 1},
                                           SearchFaultCase{"unauthorized", Fault::Kind::Status, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// `ownerless` leaves the customer name unset, and `owner` is then ignored.
struct OfflineCase {
  const char* name;
  const char* text;
  bool ownerless;
  const char* owner;
  bool passes;
};

class OfflineFilter : public ::testing::TestWithParam<OfflineCase> {};

TEST_P(OfflineFilter, MatchesListTextOwnerOrTheNoOwnerTexts) {
  Car car{.prefix = QStringLiteral("1กข"), .digit = QStringLiteral("1234"), .province = QStringLiteral("นนทบุรี")};
  if (!GetParam().ownerless) car.customerName = QString::fromUtf8(GetParam().owner);
  EXPECT_EQ(CarAddController::passesOfflineFilter(car, QString::fromUtf8(GetParam().text)), GetParam().passes);
}

// The list text is "1กข 1234 นนทบุรี", and the filter looks for the typed text anywhere in it, so
// "กข 1234 นน" matches across three fields. " 1กข" fails because blanks are not trimmed and none
// stands before the prefix. The two no-owner words match when the car has no owner name.
INSTANTIATE_TEST_SUITE_P(
    Texts, OfflineFilter,
    ::testing::Values(OfflineCase{"empty_passes", "", false, "สมชาย", true},
                      OfflineCase{"list_text", "กข 1234 นน", false, "สมชาย", true},
                      OfflineCase{"owner_name", "สมช", false, "สมชาย", true},
                      OfflineCase{"customer_word_ownerless", "ลูกค้า", true, "", true},
                      OfflineCase{"customer_word_with_owner", "ลูกค้า", false, "สมชาย", false},
                      OfflineCase{"unspecified_word_ownerless", "ไม่ระบุ", true, "", true},
                      OfflineCase{"case_sensitive", "1ก", true, "", true},
                      OfflineCase{"untrimmed_blank", " 1กข", true, "", false},
                      OfflineCase{"other", "เชียงใหม่", true, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is a no-owner word: car 1 has an owner and drops out, cars 2 and 3 remain in their
// order. The journal stays empty because the filter works on the shop's own list.
TEST_F(CarAddControllerTest, OfflineFiltersTheShopsCarsWithoutAsking) {
  offline = true;
  cars = {Car{.id = 1, .prefix = QStringLiteral("กข"), .customerName = QStringLiteral("สมชาย")},
          Car{.id = 2, .prefix = QStringLiteral("ขค")}, Car{.id = 3, .prefix = QStringLiteral("คง")}};
  CarAddController& c = open(QVariantMap{{QStringLiteral("searchText"), QStringLiteral("ลูกค้า")}});
  EXPECT_TRUE(searches().isEmpty());
  ASSERT_EQ(c.carCount(), 2);
  EXPECT_EQ(c.carList()[0].id, 2);
  EXPECT_EQ(c.carList()[1].id, 3);
  EXPECT_FALSE(c.canLoadMore());
  c.addCar();  // the empty view's "เพิ่มรถ" still opens the form
  settle();
  EXPECT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kCarAddItem});
}

// The pending number carries the suffix "(รอบ 2)" after the car's text, so comparing for equality
// would miss the duplicate.
TEST_F(CarAddControllerTest, ThePickerAsksWhenAPendingBillsCarNumberHoldsThePickedOne) {
  PendingNumbers pending;
  pending.numbers = {QStringLiteral("1กข - 1234 กรุงเทพมหานคร (รอบ 2)")};
  CarAddController& c = open(picker(), [&pending] { return &pending; });
  ASSERT_TRUE(c.isPicker());
  ASSERT_EQ(c.carList()[0].carNumberText(), QStringLiteral("1กข - 1234 กรุงเทพมหานคร"));
  EXPECT_TRUE(c.checkDuplicateCarNumber(c.carList()[0].carNumberText())) << "containment, not equality";
  EXPECT_FALSE(c.checkDuplicateCarNumber(c.carList()[1].carNumberText()));
  // The answer is prepared before openCar, which opens the question. Cancel must leave the list
  // open; the later Ok lets the same pick go back with the car.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);
  c.openCar(0);
  settle();
  EXPECT_EQ(navigation.count(Nav::Back), 0) << "\"กลับ\" keeps the list";
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.openCar(0);
  settle();
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_EQ(CarAddResult::fromVariant(navigation.argumentsOf(Nav::Back).back()).car, c.carList()[0]);
}

// The default lookup returns null, so the pick goes back without a question. Both controllers
// share one navigator, but the picker records a Back and the register a ToNamed, so their counts
// do not mix.
TEST_F(CarAddControllerTest, WithoutTheInOutListThePickReturnsAtOnceAndTheRegisterOpensTheForm) {
  CarAddController& picked = open(picker());
  picked.openCar(1);
  settle();
  EXPECT_TRUE(dialogs.opened().empty());
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  LifecycleAccess::close(*controller);

  CarAddController& reg = open(QVariantMap{{QStringLiteral("previousRoute"), QStringLiteral("/weighing/")}});
  EXPECT_FALSE(reg.isPicker()) << "only \"/weighing\" exactly picks";
  const qsizetype before = searches().size();
  reg.openCar(2);
  settle();
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kCarAddItem});
  // The form gets the car together with its index in the list, and the mode that tells an edit
  // from a new car.
  const QVariantMap sent = navigation.argumentsOf(Nav::ToNamed).back().toMap();
  EXPECT_EQ(sent.value(QStringLiteral("mode")), QVariant(QStringLiteral("edit")));
  EXPECT_EQ(sent.value(QStringLiteral("index")), QVariant(2));
  EXPECT_EQ(sent.value(QStringLiteral("data")).value<Car>(), reg.carList()[2]);
  EXPECT_EQ(searches().size(), before + 1) << "the list reloads from page 0 after the form";
}

// Three openings separate the conditions: text with hits, text without hits, and text without hits
// but no focus flag. The signal needs both the flag and an empty first result.
TEST_F(CarAddControllerTest, TheOpenersTextIsSelectedOnlyWhenTheFirstSearchFindsNothing) {
  open(picker(QStringLiteral("1234")));
  EXPECT_EQ(spy->count(), 0) << "1234 finds the seeded cars";
  EXPECT_EQ(searches().last().queryValue(QStringLiteral("keyword")), QStringLiteral("1234"));
  LifecycleAccess::close(*controller);
  open(picker(QStringLiteral("9999")));
  EXPECT_EQ(spy->count(), 1);
  LifecycleAccess::close(*controller);
  open(QVariantMap{{QStringLiteral("searchText"), QStringLiteral("9999")}});
  EXPECT_EQ(spy->count(), 0) << "without the flag the focus stays";
}

// An unset owner and an empty one are separate cases, though both must show the dash.
struct RowCase {
  const char* name;
  std::optional<const char*> owner;
  std::optional<qint64> appUserId;
  const char* ownerShown;
  bool isMember;
};

class CarRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(CarRows, ShowTheListTextTheOwnerOrADashAndTheMemberMark) {
  ScopedFakeClock clock;
  ScriptedPages none;
  RecordingNavigator navigation;
  FakeDialogs dialogs;
  Car car{.prefix = QStringLiteral("1กข"), .digit = QStringLiteral("1234"), .province = QStringLiteral("นนทบุรี")};
  if (GetParam().owner) car.customerName = QString::fromUtf8(*GetParam().owner);
  car.appUserId = GetParam().appUserId;
  // The shop reports offline, so the row comes from the lambda and not from the scripted service.
  // The lambda copies the car, which is why the owner and the user id are set before this line.
  CarAddController c(none, {[] { return true; }, [car] { return QList<Car>{car}; }}, navigation, dialogs, QVariant(),
                     [] { return static_cast<const IPendingCarNumbers*>(nullptr); });
  LifecycleAccess::start(c);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 5000));
  ASSERT_EQ(c.carRows().size(), 1);
  const QVariantMap row = c.carRows().front().toMap();
  EXPECT_EQ(row.value(QStringLiteral("listText")).toString(), QStringLiteral("1กข 1234 นนทบุรี"));
  EXPECT_EQ(row.value(QStringLiteral("ownerName")).toString(), QString::fromUtf8(GetParam().ownerShown));
  EXPECT_EQ(row.value(QStringLiteral("isMember")).toBool(), GetParam().isMember);
  LifecycleAccess::close(c);
}

// The member mark follows the app user id and not the owner name: the first row has a name but no
// id and stays unmarked, the second has 9001 and is marked.
INSTANTIATE_TEST_SUITE_P(Rows, CarRows,
                         ::testing::Values(RowCase{"owner", "สมชาย", std::nullopt, "สมชาย", false},
                                           RowCase{"member_owner", "มาลี", 9001, "มาลี", true},
                                           RowCase{"no_owner", std::nullopt, std::nullopt, "-", false},
                                           RowCase{"empty_owner_name", "", std::nullopt, "-", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two pages are loaded first, so a real restart shows: the count falls from 200 to 100 and the
// page index from 2 to 1.
TEST_F(CarAddControllerTest, PullToRefreshStartsAgainFromTheFirstPageASecondLater) {
  tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName));
  CarAddController& c = open();
  c.loadMore();
  settle();
  ASSERT_EQ(c.carCount(), 200);
  const qsizetype before = searches().size();
  c.refresh();
  // One millisecond before the delay ends, neither a request nor a cleared list may be seen; the
  // next step of 1 ms starts the reload.
  clock->advance(CarAddController::kPullRefreshMs - 1);
  settle();
  EXPECT_EQ(searches().size(), before);
  EXPECT_EQ(c.carCount(), 200) << "the list stands until the refresh starts";
  clock->advance(1);
  settle();
  ASSERT_EQ(searches().size(), before + 1);
  EXPECT_FALSE(searches().last().hasQuery(QStringLiteral("page"))) << "page 0 again";
  EXPECT_EQ(c.carCount(), 100);
  EXPECT_EQ(c.pageIndex(), 1);
}

}  // namespace
}  // namespace vantora::test
