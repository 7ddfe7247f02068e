// The landscape customer menu over the real customer and tag services and the simulator: the debounced
// search and a late answer, paging while the tab's rows cannot scroll, the offline filter that asks
// nothing, the grade badges, a tag save refused and retried, and the add form's hand-back.
#include "app/core/clock.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/widget/customer_filter.h"
#include "simulator/core/seed_sets.h"
#include "support/controller_run.h"
#include "support/simulator_controller_fixture.h"
#include "app/middleware/api/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

const QString kMenuSearch = QStringLiteral("/kivra/customer/search");

QString menuText(const char* text) { return QString::fromUtf8(text); }

// A null tel or grade leaves that field unset, which is not the same as an empty string. The
// record counts as a customer from the start, so a test that wants a supplier has to clear
// isCustomer as well as set isSupplier.
Customer menuPerson(qint64 id, const char* name, const char* tel, const char* grade = nullptr) {
  Customer c;
  c.id = id;
  c.name = menuText(name);
  if (tel) c.tel = QString::fromUtf8(tel);
  if (grade) c.grade = QString::fromUtf8(grade);
  c.isCustomer = true;
  return c;
}

class CustomerMenuTest : public SimulatorControllerFixture {
 protected:
  // The menu goes first and its unwinding tasks are drained next, while the services, the
  // callbacks' fields and the simulator still exist. The base fixture is torn down last.
  void TearDown() override {
    menu.reset();
    Running<void>::settle();
    SimulatorControllerFixture::TearDown();
  }
  // Builds a menu whose callbacks read the fixture's fields when they are called, so a test sets
  // offline, stored and rowsThatScroll before opening it. With waitFirst false it returns while
  // the first search may still be out; with a host the menu closes together with that host.
  CustomerSearchMenu& open(bool buyerTab = false, QString text = {}, bool waitFirst = true, QObject* host = nullptr) {
    CustomerSearchMenu::Services s;
    s.customers = &service;
    s.tags = &tags;
    s.dialogs = &dialogs;
    s.isOfflineModeEnabled = [this] { return offline; };
    s.shopCustomers = [this] { return stored; };
    // The co_return makes this lambda a coroutine: it counts the reload and finishes without
    // waiting for anything.
    s.fetchDataCustomer = [this]() -> QCoro::Task<> {
      ++homeReloads;
      co_return;
    };
    s.openRoute = [this](QString route, QVariant arguments) { return navigation.toNamed(route, arguments); };
    CustomerSearchMenu::Inputs in;
    in.startOnBuyerTab = buyerTab;
    in.initialSearchText = std::move(text);
    in.previousRoute = routes::kWeighing;
    in.onSelected = [this](const Customer& c) { picked.push_back(c); };
    menu = std::make_unique<CustomerSearchMenu>(std::move(s), std::move(in), host);
    // The view's answer after each drawn page: rows fill the list from `rowsThatScroll` on.
    QObject::connect(menu.get(), &CustomerSearchMenu::pageShown, menu.get(), [this] {
      // The list counts as scrollable from rowsThatScroll rows on. With the default of 12, a page
      // that shows 20 rows stops the paging, and one that shows none makes the menu ask for the
      // next page.
      menu->loadMoreIfNotScrollable(menu->visibleCount() >= rowsThatScroll);
    });
    // Started after the connection above, so that the signal for the first page already finds its
    // listener.
    menu->start();
    if (waitFirst) settle();
    return *menu;
  }
  // Waits for the running fetch, drains the tasks, then waits again, because a drawn page can
  // start the next one. It never moves the fake clock, so a search still held back by the debounce
  // stays unsent.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isFetching(); }, 15000));
    Running<void>::settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isFetching(); }, 15000));
  }
  // Call it before open(), so that the first search already carries the large shop's session.
  void bigShop() { tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName)); }
  QList<sim::Request> searches() { return sim().journalFor(kMenuSearch); }
  // Keeps the order of the list, so comparisons check the sorting as well as the filter. A
  // customer without a name gives an empty string.
  QStringList shownNames() const {
    QStringList n;
    for (const Customer& c : menu->visibleCustomers()) n << c.name.value_or(QString());
    return n;
  }

  CustomerService service{tokens, ApiClient::instance()};
  CustomerTagService tags{tokens, ApiClient::instance()};
  bool offline = false;
  std::vector<Customer> stored;
  int rowsThatScroll = 12;
  int homeReloads = 0;
  std::vector<Customer> picked;
  // A screen that shows the menu, as the weighing screens do (it outlives the menu here).
  class Host final : public Controller {};
  Host host;
  // Declared last, so it would be destroyed before the host, the services and the fields its
  // callbacks use.
  std::unique_ptr<CustomerSearchMenu> menu;
};

// The letters come at 0, 250 and 500 ms and each restarts the wait, so the one search is due at
// 500 + 600 = 1100 ms on the fake clock.
TEST_F(CustomerMenuTest, ThreeLettersMakeOneSearch600MsAfterTheLastAndALateAnswerIsDropped) {
  CustomerSearchMenu& m = open();
  // Opening the menu already sends one search, so the counts below start from 1, not 0.
  ASSERT_EQ(searches().size(), 1);
  EXPECT_EQ(searches()[0].queryValue(QStringLiteral("size")), QStringLiteral("1000"));
  m.setSearchText(QStringLiteral("0"));
  clock->advance(250);
  m.setSearchText(QStringLiteral("08"));
  clock->advance(250);
  m.setSearchText(QStringLiteral(" 081 "));
  clock->advance(CustomerSearchMenu::kSearchDebounceMs - 1);
  settle();
  EXPECT_EQ(searches().size(), 1) << "599 ms after the last letter: nothing yet";
  clock->advance(1);
  settle();
  ASSERT_EQ(searches().size(), 2);
  EXPECT_EQ(searches()[1].queryValue(QStringLiteral("keyword")), QStringLiteral("081")) << "sent trimmed";
  EXPECT_EQ(shownNames(), QStringList{menuText("นายสมศักดิ์ เก็บของ")});

  // A slow search is overtaken by the next one: its answer never reaches the list.
  Fault slow;
  // This delay runs in real time at the simulator, while the debounce follows the fake clock. That
  // lets the test send a second search while the first is still waiting for its answer.
  slow.kind = Fault::Kind::Delay;
  slow.path = kMenuSearch;
  slow.ms = 700;
  sim().addFault(slow);
  m.setSearchText(QString());
  clock->advance(CustomerSearchMenu::kSearchDebounceMs);
  // The empty search must have reached the simulator before the next text is typed; otherwise the
  // two requests would not overlap.
  ASSERT_TRUE(QTest::qWaitFor([&] { return searches().size() == 3; }, 10000));
  m.setSearchText(QStringLiteral("081"));
  clock->advance(CustomerSearchMenu::kSearchDebounceMs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return searches().size() == 4; }, 10000));
  // 1000 ms outlasts the 700 ms delay, so the late answer has had time to arrive before the list
  // is checked.
  QTest::qWait(1000);
  settle();
  EXPECT_EQ(shownNames(), QStringList{menuText("นายสมศักดิ์ เก็บของ")}) << "the empty search's late answer was dropped";
  // One page of the latest search has been taken in, so page 1 is next. The dropped answer must
  // not move this counter either.
  EXPECT_EQ(m.nextPage(), 1);
}

// Pages hold up to 1000 records. The twenty suppliers start at offset 1200, which puts them on
// page 1, so page 0 has nothing for the supplier tab.
TEST_F(CustomerMenuTest, TheSupplierTabPagesUntilItsRowsCanScroll) {
  bigShop();
  // Twenty suppliers among the second thousand of the large shop.
  ASSERT_GE(sim().storage().execute(
                "UPDATE customer_records SET is_supplier = 1 WHERE account_id = ? AND id IN"
                " (SELECT id FROM customer_records WHERE account_id = ? ORDER BY id LIMIT 20 OFFSET 1200)",
                {sim::large_shop::kAccountId, sim::large_shop::kAccountId}),
            0);
  CustomerSearchMenu& m = open();
  ASSERT_EQ(searches().size(), 1) << "500 customers fill the customer tab";
  EXPECT_EQ(m.visibleCount(), 500);
  // Switching tabs redraws what is loaded: 0 suppliers is below 12 rows, so page 1 is requested.
  // Its 20 rows reach the limit and the paging pauses there.
  m.selectTab(CustomerSearchMenu::SupplierTab);
  settle();
  ASSERT_EQ(searches().size(), 2) << "no supplier on page 0: page 1 is asked for at once";
  EXPECT_EQ(searches()[1].queryValue(QStringLiteral("page")), QStringLiteral("1"));
  EXPECT_EQ(m.visibleCount(), 20);
  EXPECT_TRUE(m.hasMorePages());
  // The rows can scroll now: the rest waits for the end of the list.
  Running<void>::settle();
  EXPECT_EQ(searches().size(), 2);
  // The second call comes while the first one's page is still out and must not send a request of
  // its own, so the total goes from 2 to 3, not to 4.
  m.loadMore();
  m.loadMore();  // one page at a time
  settle();
  ASSERT_EQ(searches().size(), 3);
  EXPECT_EQ(searches()[2].queryValue(QStringLiteral("page")), QStringLiteral("2"));
  // Page 2 brings 500 records where 1000 would fit, which marks the end. The loadMore() below
  // therefore sends nothing.
  EXPECT_FALSE(m.hasMorePages()) << "500 records: a short page";
  m.loadMore();
  settle();
  EXPECT_EQ(searches().size(), 3);
}

TEST_F(CustomerMenuTest, ATabWithoutRowsPagesToTheShortPageAndAFailedPageEndsPaging) {
  bigShop();
  // One row is enough to stop the paging here, so what keeps it going is a tab with no rows at
  // all.
  rowsThatScroll = 1;
  CustomerSearchMenu& m = open(true);
  EXPECT_EQ(m.selectedTab(), CustomerSearchMenu::BuyerTab);
  // The large shop has no buyers: pages 0, 1 and 2 (short) are read, then nothing more.
  ASSERT_EQ(searches().size(), 3);
  EXPECT_EQ(m.visibleCount(), 0);
  EXPECT_FALSE(m.hasMorePages());

  // Planned after the three opening pages, so the refusal falls on the refresh below.
  Fault fail;
  fail.path = kMenuSearch;
  fail.status = 500;
  sim().addFault(fail);
  m.selectTab(CustomerSearchMenu::CustomerTab);
  // The customer tab had rows before this refresh. The refused page 0 replaces them with nothing,
  // and hasMorePages() turns false so that the empty list does not go on asking for pages.
  runTask(m, m.refreshCustomers());
  settle();
  EXPECT_EQ(m.visibleCount(), 0) << "nothing loaded: the list says it found nothing";
  EXPECT_FALSE(m.hasMorePages());
  EXPECT_FALSE(m.isFetching());
  EXPECT_TRUE(dialogs.opened().empty());
}

// Everything here is answered from stored. The clock stands still while texts are typed, so each
// result has to appear without the debounce.
TEST_F(CustomerMenuTest, OfflineTypingFiltersTheHomesListAtOnceAndAsksNothing) {
  offline = true;
  stored = {menuPerson(1, "Somchai Dee", "0811112222", "VIP"), menuPerson(2, "สมศรี ขายดี", "0899995678", "NORMAL"),
            menuPerson(3, "Anan", nullptr, "VIP"), menuPerson(4, "somPORN", "021234567")};
  // The helper made this person a customer, so both flags change and the record moves to the
  // supplier tab. Three customers remain.
  stored[3].isCustomer = false;
  stored[3].isSupplier = true;
  CustomerSearchMenu& m = open();
  EXPECT_EQ(m.visibleCount(), 3);
  // Both "Somchai Dee" and "somPORN" match without regard to case; the tab then decides which of
  // the two is shown.
  m.setSearchText(QStringLiteral("SOM"));
  EXPECT_EQ(shownNames(), QStringList{menuText("Somchai Dee")}) << "at once, case ignored; the supplier is on its own tab";
  m.selectTab(CustomerSearchMenu::SupplierTab);
  EXPECT_EQ(shownNames(), QStringList{menuText("somPORN")});
  m.selectTab(CustomerSearchMenu::CustomerTab);
  // Matches the end of 0899995678. Anan has no phone number, so the filter also has to cope with
  // an absent one.
  m.setSearchText(QStringLiteral("5678"));
  EXPECT_EQ(shownNames(), QStringList{menuText("สมศรี ขายดี")}) << "by phone";
  m.setSearchText(QStringLiteral("สม"));
  EXPECT_EQ(shownNames(), QStringList{menuText("สมศรี ขายดี")}) << "Thai by plain substring";
  // The filter: no tag offered offline, the grade applied here.
  CustomerFilterSelection vip;
  // The answer is queued before the dialog opens. The search text is cleared too, so the grade
  // alone picks Somchai and Anan, the two VIP customers.
  vip.grade = QStringLiteral("VIP");
  dialogs.answer(QStringLiteral("CustomerFilter"), vip.toVariant(), DismissReason::Ok);
  m.setSearchText(QString());
  runTask(m, m.openFilterDialog());
  ASSERT_FALSE(dialogs.opened().empty());
  // The default is true, so a missing canUseTags argument fails the check instead of passing as
  // false.
  EXPECT_FALSE(dialogs.opened().back().arguments.value(QStringLiteral("canUseTags"), true).toBool());
  EXPECT_EQ(m.filterCount(), 1);
  EXPECT_EQ(shownNames(), (QStringList{menuText("Somchai Dee"), menuText("Anan")}));
  for (const CustomerSearchRow& row : m.rowValues()) EXPECT_FALSE(row.canTag) << "no tags offline";
  // Far more than the 600 ms debounce: a search or tag request that had been put off would have
  // gone out by now.
  clock->advance(5000);
  Running<void>::settle();
  EXPECT_TRUE(searches().isEmpty());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/kivra/customer-tag")).isEmpty());
}

struct MenuGradeCase {
  const char* name;
  const char* grade;  // null: absent
  const char* text;   // "" : no badge
  const char* key;
};

class MenuGradeBadge : public ::testing::TestWithParam<MenuGradeCase> {};

// rowOf() needs no open menu, so the badge is checked on a bare record. An absent grade reaches it
// as an unset field, not as an empty string.
TEST_P(MenuGradeBadge, ShowsTheGradesTextOrNone) {
  const MenuGradeCase& c = GetParam();
  Customer k = menuPerson(5, "x", nullptr, c.grade);
  const CustomerSearchRow row = CustomerSearchMenu::rowOf(k, true);
  EXPECT_EQ(row.gradeText, menuText(c.text));
  EXPECT_EQ(row.gradeKey, QString::fromLatin1(c.key));
}

// An unknown grade falls back to the NORMAL badge, while an absent, empty or blank one shows none.
// The name of each case becomes part of its test name, so it has to be unique and made of plain
// letters.
INSTANTIATE_TEST_SUITE_P(Grades, MenuGradeBadge,
                         ::testing::Values(MenuGradeCase{"Vip", "VIP", "ลูกค้าพิเศษ", "VIP"},
                                           MenuGradeCase{"Recurring", "RECURRING", "ลูกค้าประจำ", "RECURRING"},
                                           MenuGradeCase{"Normal", "NORMAL", "ลูกค้าทั่วไป", "NORMAL"},
                                           MenuGradeCase{"Unknown", "xyz", "ลูกค้าทั่วไป", "NORMAL"},
                                           MenuGradeCase{"Empty", "", "", ""},
                                           MenuGradeCase{"Blanks", "  ", "", ""},
                                           MenuGradeCase{"Absent", nullptr, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two tags are default-made because only their number counts. An appUserId is what sets the
// member mark.
TEST(CustomerMenuRows, AnEntryShowsItsNameOrADashItsMemberMarkAndItsTags) {
  Customer k;
  k.id = 3;
  k.appUserId = 77;
  k.tags = {CustomerTag{}, CustomerTag{}};
  CustomerSearchRow row = CustomerSearchMenu::rowOf(k, true);
  EXPECT_EQ(row.name, QStringLiteral("-"));
  EXPECT_TRUE(row.isMember);
  EXPECT_EQ(row.tagCount, 2);
  EXPECT_TRUE(row.canTag);
  // The second argument is still true, so canTag needs both that permission and an id to save the
  // tags under.
  k.id.reset();
  EXPECT_FALSE(CustomerSearchMenu::rowOf(k, true).canTag) << "no id, no tags";
}

TEST_F(CustomerMenuTest, ATagSaveAnswered500IsToldAndLeavesTheTagsAndARetryChangesThemOnce) {
  CustomerSearchMenu& m = open();
  ASSERT_GE(m.visibleCount(), 1);
  // A copy, not a reference: the row in the list changes after the successful save, and the old
  // number of tags is needed for comparison.
  const Customer first = m.visibleCustomers().front();
  ASSERT_TRUE(first.id.has_value());
  const QString path = QStringLiteral("/kivra/customer/%1/tags").arg(*first.id);
  Fault fail;
  fail.path = path;
  fail.status = 500;
  fail.message = menuText("ระบบขัดข้อง");
  sim().addFault(fail);
  dialogs.answer(QStringLiteral("CustomerTag"), QVariantList{1, 2}, DismissReason::Ok);
  runTask(m, m.openTagDialog(0));
  ASSERT_EQ(dialogs.notices().size(), 1);
  // The notice is the fixed title followed by the server's own message on a new line.
  EXPECT_EQ(dialogs.notices().front(), CustomerSearchMenu::kTagNoticeTitle + menuText("\nระบบขัดข้อง"));
  EXPECT_EQ(m.visibleCustomers().front().tags.size(), first.tags.size()) << "unchanged";

  dialogs.answer(QStringLiteral("CustomerTag"), QVariantList{1, 2}, DismissReason::Ok);
  // The planned failure was used up by the first save, so this one goes through and adds no second
  // notice.
  runTask(m, m.openTagDialog(0));
  EXPECT_EQ(dialogs.notices().size(), 1);
  EXPECT_EQ(m.visibleCustomers().front().tags.size(), 2u);
  EXPECT_EQ(m.rowValues().front().tagCount, 2);
  EXPECT_EQ(sim().journalFor(path).size(), 2) << "the refused save and the one that went through";
  // What the platform now holds for that customer: the two tags, once.
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sim_customer_tag_links WHERE customer_id = ?", {*first.id}),
            2);
}

TEST_F(CustomerMenuTest, TheAddFormGetsTheTypedTextThenTheListsReloadAndItsCustomerIsPicked) {
  // The box keeps the blanks as typed; they are trimmed for the search and for the form's
  // arguments.
  CustomerSearchMenu& m = open(true, QStringLiteral(" 089 "));
  EXPECT_EQ(m.searchText(), QStringLiteral(" 089 "));
  EXPECT_EQ(searches().front().queryValue(QStringLiteral("keyword")), QStringLiteral("089"));
  // Taken as a starting count, so the check below does not depend on how many searches the opening
  // needed.
  const qsizetype before = searches().size();
  CustomerAddResult made;
  made.customer = menuPerson(900, "ลูกค้าใหม่", "0890000000");
  navigation.results[routes::kCustomerAddItem] = made.toVariant();
  // Opens the form, takes its result, reloads the home's list, searches once more and reports the
  // new customer through onSelected.
  runTask(m, m.goToCustomerAddView());
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kCustomerAddItem});
  const QVariantMap sent = navigation.argumentsOf(Nav::ToNamed).front().toMap();
  EXPECT_EQ(sent.value(QStringLiteral("previousRoute")).toString(), routes::kWeighing);
  EXPECT_EQ(sent.value(QStringLiteral("sellIndex")).toInt(), 1) << "opened on the buyer tab";
  EXPECT_EQ(sent.value(QStringLiteral("searchText")).toString(), QStringLiteral("089"));
  EXPECT_TRUE(sent.value(QStringLiteral("needFocusOnFirstEmptySearchResult")).toBool());
  EXPECT_EQ(homeReloads, 1);
  EXPECT_EQ(searches().size(), before + 1) << "the menu starts again";
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked.front().id, made.customer->id);

  // Without typed text the two search keys stay out; a form closed without a customer picks nothing.
  m.setSearchText(QString());
  // Without a planned result the form closes with nothing to hand back, so picked stays at one
  // entry.
  navigation.results.erase(routes::kCustomerAddItem);
  runTask(m, m.goToCustomerAddView());
  const QVariantMap plain = navigation.argumentsOf(Nav::ToNamed).back().toMap();
  EXPECT_FALSE(plain.contains(QStringLiteral("searchText")));
  EXPECT_FALSE(plain.contains(QStringLiteral("needFocusOnFirstEmptySearchResult")));
  EXPECT_EQ(picked.size(), 1u);
  // "No customer" reports an empty record; a tap the customer of that row.
  m.chooseNoCustomer();
  // The empty record has no id, but its name is set to an empty string and is not absent.
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_FALSE(picked.back().id.has_value());
  EXPECT_EQ(picked.back().name, QString());
}

TEST_F(CustomerMenuTest, AMenuClosedWhileItsPageIsOutIgnoresTheAnswer) {
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = kMenuSearch;
  slow.ms = 300;
  sim().addFault(slow);
  // Opened without waiting, so the first page is still held back when the menu is destroyed.
  open(false, {}, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return searches().size() == 1; }, 10000));
  menu.reset();
  // Outlasts the 300 ms delay, so the answer arrives after the menu is gone. The fixture's
  // settle() cannot be used here because it reads the menu.
  QTest::qWait(600);
  Running<void>::settle();
  EXPECT_TRUE(picked.empty());
}

// The host stands for the owning screen. Closing it has to close the menu, stop a save that is
// waiting for its answer, and block later searches and dialogs.
TEST_F(CustomerMenuTest, TheHostsCloseEndsTheMenusWorkAtItsNextResumeAndStartsNoMore) {
  CustomerSearchMenu& m = open(false, {}, true, &host);
  ASSERT_GE(m.visibleCount(), 1);
  const Customer first = m.visibleCustomers().front();
  ASSERT_TRUE(first.id.has_value());
  const QString path = QStringLiteral("/kivra/customer/%1/tags").arg(*first.id);
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = path;
  slow.ms = 300;
  sim().addFault(slow);
  dialogs.answer(QStringLiteral("CustomerTag"), QVariantList{1, 2}, DismissReason::Ok);
  // Started without waiting for its end, so the host can be closed while the save is out.
  RunningTask<> saving(m, m.openTagDialog(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(path).size() == 1; }, 10000));
  // The request has reached the simulator by now and its answer is held back, so the close falls
  // between sending and resuming.
  LifecycleAccess::close(host);
  EXPECT_TRUE(m.isClosed()) << "the menu closes with its host";
  ASSERT_TRUE(QTest::qWaitFor([&] { return saving.ended(); }, 10000));
  EXPECT_TRUE(saving.endedQuietly()) << "the answer came after the close: the body stopped there";
  EXPECT_TRUE(dialogs.notices().empty());
  EXPECT_EQ(m.visibleCustomers().front().tags.size(), first.tags.size()) << "the closed menu's rows stay";

  const qsizetype before = searches().size();
  // The whole debounce passes and the filter is opened as well. On an open menu these would send a
  // search and open a second dialog.
  m.setSearchText(QStringLiteral("081"));
  clock->advance(CustomerSearchMenu::kSearchDebounceMs);
  m.openFilter();
  Running<void>::settle();
  EXPECT_EQ(searches().size(), before) << "a closed menu asks for nothing";
  EXPECT_EQ(dialogs.opened().size(), 1u) << "only the tag dialog of before the close";
}

}  // namespace
}  // namespace vantora::test
