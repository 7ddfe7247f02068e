/*
 * Drives a PagedList through search, paging, failure, retry and destruction, with a fake clock in
 * place of real time and a fake pager in place of a server. A call on the list may add an entry to
 * pager.requests, and the answer comes only when the test calls answer() or fail() with that
 * entry's index, so the test decides when and in which order answers arrive. The index is the
 * order of sending, not the page number. The fixture's list reads 45 rows in pages of 10: five
 * pages, with five rows in the last.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/paged_list.h"
#include "support/fake_pager.h"

#include <memory>
#include <optional>
#include <vector>

namespace vantora::test {
namespace {

// The properties become the list's roles, through which the tests read a row. A gadget declared in
// a .cpp file needs the include of its moc output at the end of that file.
struct Name {
  Q_GADGET
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(std::optional<qint64> id MEMBER id)

 public:
  QString text;
  std::optional<qint64> id;
};

using Pager = FakePager<Name>;

// Row i is "tin i" for an even i and "som i" for an odd one, and its id is i unless 3 divides i.
// So row 0 is "tin 0" without an id, row 1 is "som 1" with id 1, and row 3 is "som 3" without one.
// The paging test rebuilds the texts by the same rule, so change both together.
std::vector<Name> catalogue(int size) {
  std::vector<Name> rows;
  for (int i = 0; i < size; ++i)
    rows.push_back({QStringLiteral("%1 %2").arg(QLatin1String(i % 2 ? "som" : "tin")).arg(i),
                    i % 3 ? std::optional<qint64>(i) : std::nullopt});
  return rows;
}

// The search is a case-sensitive substring test, so "s", "so" and "som" all select the same odd
// rows.
Pager pagerOf(int size) {
  return Pager(catalogue(size), [](const Name& row, const QString& search) { return row.text.contains(search); });
}

// Reads through index, role and data() as a view does, so the tests compare what the model
// publishes, not what the pager sent.
QStringList texts(const PagedList<Name>& list) {
  QStringList out;
  for (int row = 0; row < list.rowCount(); ++row)
    out << list.data(list.index(row), list.roleOf("text")).toString();
  return out;
}

class PagedListTest : public ::testing::Test {
 protected:
  // A search for "som" then gives pages of 10, 10 and 2 rows.
  PagedListTest() { list.setPageSize(10); }

  // Declared before the list, so that the fake clock is in place when the list is built and is
  // destroyed after it.
  ScopedFakeClock clock;
  Pager pager = pagerOf(45);  // 23 "tin", 22 "som"
  PagedList<Name> list{pager.fetch()};
};

TEST_F(PagedListTest, TwoKeystrokesThenAPauseGiveOneRequestAfterTheDebounce) {
  QSignalSpy searched(&list, &PagedListBase::searchChanged);
  list.setSearch(QStringLiteral("s"));
  // Stops 100 ms before the first keystroke's wait would end. The second keystroke comes here, so
  // a timer that was not restarted would fire 100 ms into the next advance and leave a request for
  // the check below to find.
  clock->advance(PagedListBase::kDefaultDebounceMs - 100);
  list.setSearch(QStringLiteral("so"));
  EXPECT_EQ(searched.count(), 2) << "the text itself follows every keystroke";
  clock->advance(PagedListBase::kDefaultDebounceMs - 1);
  EXPECT_TRUE(pager.requests.empty()) << "the second keystroke restarted the wait";
  EXPECT_FALSE(list.loading());
  clock->advance(1);
  ASSERT_EQ(pager.requests.size(), 1u);
  EXPECT_EQ(pager.requests[0]->search, QStringLiteral("so"));
  EXPECT_EQ(pager.requests[0]->page, 0);
  EXPECT_EQ(pager.requests[0]->size, 10);
  EXPECT_TRUE(list.loading());
  // The request is still unanswered here, so this also shows that the timer fires once and does
  // not repeat while a page is loading.
  clock->advance(10 * PagedListBase::kDefaultDebounceMs);
  EXPECT_EQ(pager.requests.size(), 1u) << "nothing more without typing";

  pager.answer(0);
  EXPECT_FALSE(list.loading());
  EXPECT_TRUE(list.loaded());
  EXPECT_EQ(list.rowCount(), 10);
  for (const QString& text : texts(list)) EXPECT_TRUE(text.startsWith(QStringLiteral("som"))) << text.toStdString();
}

TEST_F(PagedListTest, ReloadAsksAtOnceAndDropsAPendingDebounce) {
  list.setSearch(QStringLiteral("tin"));
  list.reload();
  ASSERT_EQ(pager.requests.size(), 1u);
  EXPECT_EQ(pager.requests[0]->search, QStringLiteral("tin"));
  // Lets the whole wait of the earlier setSearch() pass: had reload() left its timer running, a
  // second request would appear now.
  clock->advance(PagedListBase::kDefaultDebounceMs);
  EXPECT_EQ(pager.requests.size(), 1u);
}

// Which of the two requests the server answers first.
class StaleAnswerTest : public PagedListTest, public ::testing::WithParamInterface<bool> {};

// Both requests are open at once, and only the one for the current search may fill the list. The
// late case matters as much as the early one: the old answer then comes when loading is already
// over, and must not replace the rows shown.
TEST_P(StaleAnswerTest, AnAnswerToTheOldSearchIsDropped) {
  const bool oldFirst = GetParam();
  list.setSearch(QStringLiteral("tin"));
  clock->advance(PagedListBase::kDefaultDebounceMs);
  list.setSearch(QStringLiteral("som"));
  clock->advance(PagedListBase::kDefaultDebounceMs);
  ASSERT_EQ(pager.requests.size(), 2u);

  // Created after both searches have started, so it counts only resets caused by answers. One
  // reset in either order means that the dropped answer did not touch the model.
  QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
  if (oldFirst) {
    pager.answer(0);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(list.loading()) << "the new search still runs";
    pager.answer(1);
  } else {
    pager.answer(1);
    pager.answer(0);
  }
  EXPECT_FALSE(list.loading());
  const QStringList shown = texts(list);
  ASSERT_EQ(shown.size(), 10);
  for (const QString& text : shown) EXPECT_TRUE(text.startsWith(QStringLiteral("som"))) << text.toStdString();
  EXPECT_EQ(reset.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, StaleAnswerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OldAnsweredFirst" : "OldAnsweredLast"; });

TEST_F(PagedListTest, TheNextPageOnlyAtTheEndAndOneAtATime) {
  EXPECT_FALSE(list.hasMore()) << "nothing before the first page";
  list.reload();
  EXPECT_FALSE(list.hasMore()) << "not while the first page runs";
  // Ignored, because page 0 is still under way; the request count stays at 1.
  list.fetchNextPage();
  ASSERT_EQ(pager.requests.size(), 1u);
  pager.answer(0);
  EXPECT_TRUE(list.hasMore());

  QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
  list.fetchNextPage();
  list.fetchNextPage();
  list.fetchNextPage();
  ASSERT_EQ(pager.requests.size(), 2u) << "one request at a time";
  EXPECT_EQ(pager.requests[1]->page, 1);
  EXPECT_FALSE(list.hasMore());
  pager.answer(1);
  ASSERT_EQ(inserted.count(), 1);
  // The arguments of rowsInserted are parent, first and last. Page 1 follows the ten rows already
  // there, so it fills rows 10 to 19.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 10);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 19);

  list.fetchNextPage();
  ASSERT_EQ(pager.requests.size(), 3u);
  EXPECT_EQ(pager.requests[2]->page, 2);
  pager.answer(2);  // 20..29
  list.fetchNextPage();
  list.fetchNextPage();
  ASSERT_EQ(pager.requests.size(), 4u);
  pager.answer(3);  // 30..39
  list.fetchNextPage();
  // Five rows complete the 45, and the answer marks itself as the last page, which is what ends
  // paging.
  pager.answer(4);  // 40..44, the last page
  EXPECT_EQ(list.rowCount(), 45);
  EXPECT_TRUE(list.lastPage().last);
  EXPECT_FALSE(list.hasMore());
  EXPECT_FALSE(list.hasMore());
  list.fetchNextPage();
  EXPECT_EQ(pager.requests.size(), 5u) << "nothing after the last page";
  QStringList expected;
  for (int i = 0; i < 45; ++i) expected << QStringLiteral("%1 %2").arg(QLatin1String(i % 2 ? "som" : "tin")).arg(i);
  EXPECT_EQ(texts(list), expected) << "pages appended in order";
}

// The page that fails: the first one or a later one.
class FailedPageTest : public PagedListTest, public ::testing::WithParamInterface<qint64> {};

// The loop answers the pages before the failing one and asks for the next each time, which leaves
// the failing page as the open request. With failing = 2, requests 0 and 1 are answered, request 2
// fails with 20 rows kept, and the retry is request 3, again for page 2, which brings the list to
// 30 rows.
TEST_P(FailedPageTest, AnErrorShowsItsTextAndARetryWorks) {
  const qint64 failing = GetParam();
  list.reload();
  for (qint64 page = 0; page < failing; ++page) {
    pager.answer(static_cast<std::size_t>(page));
    list.fetchNextPage();
  }
  ASSERT_EQ(pager.requests.size(), static_cast<std::size_t>(failing + 1));
  QSignalSpy state(&list, &PagedListBase::stateChanged);
  pager.fail(static_cast<std::size_t>(failing), QStringLiteral("server down"));
  // The error text and the end of loading are announced by one signal, so a listener does not see
  // one without the other.
  EXPECT_EQ(state.count(), 1);
  EXPECT_EQ(list.errorText(), QStringLiteral("server down"));
  EXPECT_FALSE(list.loading());
  EXPECT_FALSE(list.hasMore()) << "no paging past an error";
  EXPECT_EQ(list.rowCount(), failing * 10) << "the pages before the failed one stay";

  list.retry();
  ASSERT_EQ(pager.requests.size(), static_cast<std::size_t>(failing + 2));
  EXPECT_EQ(pager.requests.back()->page, failing) << "the failed page again";
  EXPECT_TRUE(list.errorText().isEmpty());
  EXPECT_TRUE(list.loading());
  list.retry();
  EXPECT_EQ(pager.requests.size(), static_cast<std::size_t>(failing + 2)) << "no second request while one runs";
  pager.answer(pager.requests.size() - 1);
  EXPECT_TRUE(list.errorText().isEmpty());
  EXPECT_EQ(list.rowCount(), (failing + 1) * 10);
  EXPECT_TRUE(list.hasMore());
}

INSTANTIATE_TEST_SUITE_P(Pages, FailedPageTest, ::testing::Values(0, 2));

// The tester watches the model's signals and aborts on the first breach of the item model
// contract, so it must exist before the first change to the list.
TEST_F(PagedListTest, TheModelTesterPassesOverPagingSearchErrorAndRetry) {
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // As a view at its end: the next page as soon as the one before came.
  const auto scrollToTheEnd = [this] {
    std::size_t answered = 0;
    // Ends because fetchNextPage() sends nothing after the last page, which leaves loading()
    // false.
    while (list.loading()) {
      pager.answer(pager.requests.size() - 1);
      ++answered;
      list.fetchNextPage();
    }
    return answered;
  };
  list.reload();
  EXPECT_EQ(scrollToTheEnd(), 5u);
  EXPECT_EQ(list.rowCount(), 45);
  EXPECT_EQ(pager.requests.size(), 5u);

  list.setSearch(QStringLiteral("som"));
  clock->advance(PagedListBase::kDefaultDebounceMs);
  pager.fail(pager.requests.size() - 1, QStringLiteral("offline"));
  EXPECT_EQ(list.rowCount(), 0);
  list.retry();
  EXPECT_EQ(scrollToTheEnd(), 3u);
  EXPECT_EQ(list.rowCount(), 22);
  for (const QString& text : texts(list)) EXPECT_TRUE(text.startsWith(QStringLiteral("som"))) << text.toStdString();
}

// Views call canFetchMore() and fetchMore() by themselves. Both stay inert even while hasMore() is
// true, so paging goes through fetchNextPage() alone.
TEST_F(PagedListTest, TheItemModelNeverAsksForPagesOnItsOwn) {
  list.reload();
  pager.answer(0);
  ASSERT_TRUE(list.hasMore());
  EXPECT_FALSE(list.canFetchMore(QModelIndex()));
  list.fetchMore(QModelIndex());
  EXPECT_EQ(pager.requests.size(), 1u);
}

TEST_F(PagedListTest, AnExceptionOfTheFetchShowsAsAnError) {
  PagedList<Name> throwing([](qint64, qint64, QString) -> QCoro::Task<PageAnswer<Name>> {
    throw std::runtime_error("bad page");
    // Not reached, but it makes the lambda a coroutine: the exception is then stored in the task
    // and met when the list awaits it, instead of leaving the call directly.
    co_return PageAnswer<Name>{};
  });
  throwing.reload();
  EXPECT_EQ(throwing.errorText(), QStringLiteral("bad page"));
  EXPECT_FALSE(throwing.loading());
}

TEST_F(PagedListTest, AFailedNewSearchDoesNotShowTheRowsOfTheOldOne) {
  list.reload();
  pager.answer(0);
  ASSERT_EQ(list.rowCount(), 10);
  list.setSearch(QStringLiteral("som"));
  clock->advance(PagedListBase::kDefaultDebounceMs);
  EXPECT_FALSE(list.loaded());
  pager.fail(1, QStringLiteral("offline"));
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(list.errorText(), QStringLiteral("offline"));
  list.retry();
  ASSERT_EQ(pager.requests.size(), 3u);
  EXPECT_EQ(pager.requests[2]->page, 0);
  EXPECT_EQ(pager.requests[2]->search, QStringLiteral("som"));
}

TEST_F(PagedListTest, OptionalFieldsOfTheRowsReadAsValueOrNull) {
  list.reload();
  pager.answer(0);
  EXPECT_FALSE(list.data(list.index(0), list.roleOf("id")).isValid()) << "row 0 has no id";
  EXPECT_EQ(list.data(list.index(1), list.roleOf("id")), QVariant(qint64(1)));
}

TEST(PagedListLifetime, AnAnswerAfterTheListIsGoneIsHarmless) {
  ScopedFakeClock clock;
  Pager pager = pagerOf(5);
  auto list = std::make_unique<PagedList<Name>>(pager.fetch());
  list->reload();
  ASSERT_EQ(pager.requests.size(), 1u);
  list.reset();
  // A weak pointer, so that the test does not keep the request alive itself. Once the pager's own
  // entry is cleared, expiry shows that no suspended coroutine still holds it.
  const std::weak_ptr<Pager::Request> request = pager.requests[0];
  pager.answer(0);
  pager.requests.clear();
  EXPECT_TRUE(request.expired()) << "the request's coroutine ran to its end and let go of it";
}

}  // namespace
}  // namespace vantora::test

#include "paged_list_test.moc"
