// The held bills on their own: which stored records are listed, the limit, the panel's rows, counts and the
// page guard it holds, over a held-bill store in memory and a fake shop session.
#include "memory_vault.h"

#include "app/core/async.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "support/fake_shop_session.h"

#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::test::held {
namespace {

// The lines are default ones, as only their number matters. With 0 the vector is present but
// empty, which is not the same as a record without one.
ReportVault record(qint64 id, const QString& code, const char* type, int lines) {
  ReportVault r;
  r.id = id;
  r.code = code;
  r.weighingType = QString::fromLatin1(type);
  r.weighingVault = std::vector<WeighingVault>(static_cast<std::size_t>(lines));
  return r;
}

// The date is taken as local time, so a row that shows local time reads 09:05 in whatever time
// zone the tests run. The result is text because a summary carries its date as text.
QString msAt(int year, int month, int day, int hour, int minute) {
  return QString::number(QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch());
}

// Gives HeldBills its outside world as callbacks. They read the fixture's fields at each call, so
// a test can take away the store or change the language after make().
class HeldBillsFixture : public ::testing::Test {
 protected:
  HeldBills& make() {
    HeldBills::Dependencies d;
    d.session = [this]() -> IShopSession* { return &session; };
    d.vault = [this]() -> IVaultService* { return withStore ? &vault : nullptr; };
    d.languageCode = [this] { return language; };
    d.holdPage = [this] {
      // A refused hold is not counted, so holds tells how often the page was really taken.
      if (!pageMayBeHeld) return false;
      ++holds;
      return true;
    };
    d.releasePage = [this] { ++releases; };
    // A second call destroys the earlier object, so references from a former make() must not be
    // used after it.
    bills = std::make_unique<HeldBills>(std::move(d));
    return *bills;
  }
  void hold(std::initializer_list<const char*> codes) {
    // Replaces the whole list of open codes; codes from an earlier call are gone.
    QList<QString> open;
    for (const char* code : codes) open << QString::fromLatin1(code);
    session.holdCodes = open;
  }
  static QList<qint64> ids(const HeldBills& b) {
    QList<qint64> listed;
    // A record without an id shows as -1, which no expected list contains, so it cannot pass
    // unnoticed.
    for (const ReportVault& r : b.records()) listed << r.id.value_or(-1);
    return listed;
  }

  FakeShopSession session;
  MemoryVault vault;
  bool withStore = true;
  bool pageMayBeHeld = true;
  int holds = 0;
  int releases = 0;
  QString language = QStringLiteral("th");
  // Declared last and so destroyed first, while the session, store and counters its callbacks use
  // still exist.
  std::unique_ptr<HeldBills> bills;
};

TEST_F(HeldBillsFixture, OnlyOpenBillsOfThisScreenAreListedAndTenFillTheList) {
  HeldBills& b = make();
  vault.records[1] = record(1, "B1", "ONE_TIME", 2);
  vault.records[2] = record(2, "B2", "MANUAL", 1);    // the manual screen's own
  vault.records[3] = record(3, "B3", "ONE_TIME", 0);  // no line left
  vault.records[4] = record(4, "B4", "ONE_TIME", 1);  // the server no longer reports it open
  vault.records[5] = record(5, "B5", "IN_OUT", 1);
  // B4 is left out although its record is stored. Of the codes given here, B2 falls away by its
  // type and B3 for having no line, which leaves 1 and 5.
  hold({"B1", "B2", "B3", "B5"});
  QSignalSpy loading(&b, &HeldBills::isLoadingChanged);
  await(b.reload());
  EXPECT_EQ(ids(b), (QList<qint64>{1, 5}));
  EXPECT_FALSE(b.isLoading());
  EXPECT_EQ(loading.count(), 2) << "on while the store is read, then off";
  QList<QString> open = *session.holdCodes;
  // Ids 10 to 17 are eight more bills. With 1 and 5 they make exactly ten, the point at which the
  // list counts as full.
  for (qint64 id = 10; id < 18; ++id) {
    vault.records[id] = record(id, QStringLiteral("X%1").arg(id), "ONE_TIME", 1);
    open << QStringLiteral("X%1").arg(id);
  }
  session.holdCodes = open;
  QSignalSpy maximum(&b, &HeldBills::isMaximumChanged);
  await(b.reload());
  EXPECT_EQ(b.records().size(), 10);
  EXPECT_TRUE(b.isMaximum());
  // Only the code of bill 17 goes; its record stays in the store. A bill that is no longer open
  // therefore makes room without being deleted.
  session.holdCodes->removeLast();
  await(b.reload());
  EXPECT_FALSE(b.isMaximum()) << "nine held bills";
  // The spy was set up with two bills listed, so it sees one notice on reaching ten and one on
  // falling to nine.
  EXPECT_EQ(maximum.count(), 2) << "on at ten, off again from the next reload";
}

// What changes between a first good reload and a second one, and what the second must leave
// behind.
struct ReloadCase {
  const char* name;
  bool offline;
  bool withStore;
  bool storeFails;
  QList<qint64> listed;  // after a first reload had listed bill 1
  bool throws;
};

class Reloads : public HeldBillsFixture, public ::testing::WithParamInterface<ReloadCase> {};

// A store whose read fails. The other calls do nothing, since the reload test only reads.
class FailingVault final : public IVaultService {
 public:
  QCoro::Task<> saveReport(ReportVault) override { co_return; }
  QCoro::Task<std::vector<ReportVault>> getAllReport() override {
    throw std::runtime_error("the held-bill store cannot be read");
    // Not reached, but it makes the function a coroutine. The exception is then kept in the task
    // and comes out where it is awaited; without this line it would leave the call itself.
    co_return {};
  }
  QCoro::Task<bool> deleteReport(qint64) override { co_return false; }
  QCoro::Task<bool> deleteWeighing(qint64) override { co_return false; }
  QCoro::Task<bool> updateWeighingImage(qint64, qint64, QString) override { co_return false; }
  QCoro::Task<bool> updateDeductAfterQc(QString, qint64, double) override { co_return false; }
};

// A store that answers a little later, so that two reloads overlap.
class SlowVault final : public IVaultService {
 public:
  // Keeps a reference, so the inner store must outlive this one.
  explicit SlowVault(const MemoryVault& inner) : inner_(inner) {}
  QCoro::Task<> saveReport(ReportVault) override { co_return; }
  QCoro::Task<std::vector<ReportVault>> getAllReport() override {
    // Hands control back before any record is copied, which gives a second reload the chance to
    // start while the first is still reading.
    co_await sleepFor(5);
    std::vector<ReportVault> all;
    for (const auto& [key, r] : inner_.records) all.push_back(r);
    co_return all;
  }
  QCoro::Task<bool> deleteReport(qint64) override { co_return false; }
  QCoro::Task<bool> deleteWeighing(qint64) override { co_return false; }
  QCoro::Task<bool> updateWeighingImage(qint64, qint64, QString) override { co_return false; }
  QCoro::Task<bool> updateDeductAfterQc(QString, qint64, double) override { co_return false; }

 private:
  const MemoryVault& inner_;
};

TEST_F(HeldBillsFixture, OverlappingReloadsListEachBillOnce) {
  SlowVault slow(vault);
  // Only session and store are set; the language and page callbacks stay empty, so nothing in this
  // test may depend on them.
  HeldBills::Dependencies d;
  d.session = [this]() -> IShopSession* { return &session; };
  d.vault = [&]() -> IVaultService* { return &slow; };
  HeldBills b(std::move(d));
  vault.records[1] = record(1, "B1", "ONE_TIME", 1);
  vault.records[2] = record(2, "B2", "ONE_TIME", 3);
  hold({"B1", "B2"});
  auto asBool = [](HeldBills& bills) -> QCoro::Task<bool> {
    co_await bills.reload();
    co_return true;
  };
  Running<bool> first(asBool(b));
  // Started before the first is waited for, so both are reading at once. If each simply added its
  // result to the list, bills 1 and 2 would appear twice, giving four entries.
  Running<bool> second(asBool(b));
  first.wait();
  second.wait();
  EXPECT_EQ(ids(b), (QList<qint64>{1, 2}));
  // The count comes from the panel's own entries, which are kept beside the records and could
  // double separately.
  EXPECT_EQ(b.count(), 2) << "the panel's entries too";
  EXPECT_FALSE(b.isMaximum());
}

TEST_P(Reloads, OfflineKeepsTheListAMissingOrFailingStoreEmptiesIt) {
  const ReloadCase& c = GetParam();
  FailingVault failing;
  bool failNow = false;
  HeldBills::Dependencies d;
  d.session = [this]() -> IShopSession* { return &session; };
  // Asked again at each use, so the two flags can swap the store between the reloads. The cast is
  // needed because the two branches point to unrelated store types.
  d.vault = [&]() -> IVaultService* {
    if (!withStore) return nullptr;
    return failNow ? static_cast<IVaultService*>(&failing) : &vault;
  };
  HeldBills b(std::move(d));
  vault.records[1] = record(1, "B1", "ONE_TIME", 1);
  hold({"B1"});
  await(b.reload());
  ASSERT_EQ(ids(b), (QList<qint64>{1}));
  // Changed only after bill 1 is listed. An empty list at the end then shows that it was cleared,
  // and a list with bill 1 that it was kept.
  session.offlineMode = c.offline;
  withStore = c.withStore;
  failNow = c.storeFails;
  bool threw = false;
  try {
    await(b.reload());
  } catch (const std::exception&) {
    // A failed read must reach the caller and not be swallowed, though the list is emptied first.
    threw = true;
  }
  EXPECT_EQ(threw, c.throws);
  EXPECT_EQ(ids(b), c.listed);
  // Holds after the exception too, so loading is switched off on the failing path as well.
  EXPECT_FALSE(b.isLoading());
}

// Offline keeps bill 1, as the last known list is still of use. A missing store empties the list
// quietly, and a failing one empties it and throws. Online is the plain case for comparison.
INSTANTIATE_TEST_SUITE_P(Cases, Reloads,
                         ::testing::Values(ReloadCase{"Offline", true, true, false, {1}, false},
                                           ReloadCase{"NoStore", false, false, false, {}, false},
                                           ReloadCase{"StoreFails", false, true, true, {}, true},
                                           ReloadCase{"Online", false, true, false, {1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldBillsFixture, StoringWritesTheRecordAndWithoutAStoreHoldsNothing) {
  HeldBills& b = make();
  EXPECT_TRUE(await(b.store(record(7, "B7", "ONE_TIME", 1))));
  ASSERT_EQ(vault.records.count(7), 1u);
  EXPECT_EQ(vault.records[7].code, QStringLiteral("B7"));
  withStore = false;
  EXPECT_FALSE(await(b.store(record(8, "B8", "ONE_TIME", 1))));
  // Still one save: the second call found no store, answered false and wrote nothing.
  EXPECT_EQ(vault.saves, 1);
}

// One number of bills in one language, with the ring and the text the button must show for it.
struct CountCase {
  const char* name;
  const char* language;
  int bills;
  qreal ringWidth;
  const char* countText;
};

class Counts : public HeldBillsFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Counts, TheButtonsRingAndTheCountFollowTheBills) {
  const CountCase& c = GetParam();
  language = QString::fromLatin1(c.language);
  HeldBills& b = make();
  QSignalSpy counted(&b, &HeldBills::countChanged);
  QList<HeldBillSummary> summaries;
  for (int i = 0; i < c.bills; ++i) summaries << HeldBillSummary{i + 1, QStringLiteral("B%1").arg(i)};
  b.setSummaries(summaries);
  EXPECT_EQ(b.count(), c.bills);
  // Setting an empty list on a new object leaves the count at 0, so no notice is due; a longer
  // list gives one notice, not one for each bill.
  EXPECT_EQ(counted.count(), c.bills == 0 ? 0 : 1);
  EXPECT_DOUBLE_EQ(b.ringWidth(), c.ringWidth);
  // The expected text is held as UTF-8 bytes, so it has to be decoded as such for the Thai and
  // Burmese words.
  EXPECT_EQ(b.countText(), QString::fromUtf8(c.countText));
  EXPECT_EQ(b.rows().values().size(), static_cast<std::size_t>(c.bills));
}

// The ring is 0.5 wide with no bills and 2.0 with one or more; it does not grow with the number.
// The text is empty at zero.
INSTANTIATE_TEST_SUITE_P(Cases, Counts,
                         ::testing::Values(CountCase{"None", "th", 0, 0.5, ""},
                                           CountCase{"ThreeThai", "th", 3, 2.0, "3 รายการ"},
                                           CountCase{"OneEnglish", "en", 1, 2.0, "1 List"},
                                           CountCase{"TwoMyanmar", "my", 2, 2.0, "2 စာရင်း"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldBillsFixture, RowsHaveOneHeadingPerDayTheCurrentPillAndTotals) {
  for (const char* lang : {"th", "en"}) {
    language = QString::fromLatin1(lang);
    HeldBills& b = make();
    // Set before there are rows, so the mark has to be applied when the rows are built.
    b.setCurrentBillId(2);
    // Two bills of 15 December and then one of the day before. The second has neither total nor
    // customer, to bring out the replacement texts.
    b.setSummaries({HeldBillSummary{1, QStringLiteral("B-1"), msAt(2026, 12, 15, 9, 5), QStringLiteral("BUY"), 120.5,
                                    QStringLiteral("สมชาย"), {QStringLiteral("ขวด")}},
                    HeldBillSummary{2, QStringLiteral("B-2"), msAt(2026, 12, 15, 14, 30), QStringLiteral("SELL"),
                                    std::nullopt, std::nullopt, {}},
                    HeldBillSummary{3, QStringLiteral("B-3"), msAt(2026, 12, 14, 18, 0), QStringLiteral("BUY"), 7.0,
                                    QStringLiteral("สมหญิง"), {}}});
    const auto& rows = b.rows().values();
    ASSERT_EQ(rows.size(), 3u);
    const bool thai = language == QLatin1String("th");
    // The year is in the Buddhist era, 2026 + 543 = 2569, in the English heading too.
    EXPECT_EQ(rows[0].heading, thai ? QStringLiteral("วันที่ 15 ธันวาคม 2569") : QStringLiteral("15 December 2569"));
    // A heading appears only where the day differs from that of the row above, so the first and
    // third rows have one.
    EXPECT_EQ(rows[1].heading, QString()) << "same day: no second heading";
    EXPECT_EQ(rows[2].heading, thai ? QStringLiteral("วันที่ 14 ธันวาคม 2569") : QStringLiteral("14 December 2569"));
    EXPECT_EQ(rows[0].timeText, QStringLiteral("09:05"));
    EXPECT_TRUE(rows[0].isBuy);
    EXPECT_FALSE(rows[1].isBuy);
    EXPECT_EQ(rows[0].isCurrent, false);
    EXPECT_EQ(rows[1].isCurrent, true);
    EXPECT_EQ(rows[0].customerName, QStringLiteral("สมชาย"));
    EXPECT_EQ(rows[1].customerName, QStringLiteral("ไม่ระบุลูกค้า"));
    EXPECT_EQ(rows[0].totalText, thai ? QStringLiteral("120.50 บาท") : QStringLiteral("120.50 Baht"));
    // A missing total is shown as zero and not left blank.
    EXPECT_EQ(rows[1].totalText, thai ? QStringLiteral("0.00 บาท") : QStringLiteral("0.00 Baht"));
    // Another bill on the scale moves the pill without new summaries.
    b.setCurrentBillId(3);
    EXPECT_FALSE(b.rows().at(1).isCurrent);
    EXPECT_TRUE(b.rows().at(2).isCurrent);
    // No bill has the id -1, so this clears the mark from the rows.
    b.setCurrentBillId(-1);
    for (const HeldBillRow& row : b.rows().values()) EXPECT_FALSE(row.isCurrent) << row.code.toStdString();
  }
}

TEST_F(HeldBillsFixture, ABillWithoutAnIntegerDateShowsDashes) {
  HeldBills& b = make();
  // A date has to be a whole number of milliseconds. "12.5" is a number but not a whole one, and
  // it must not be cut down to 12.
  b.setSummaries({HeldBillSummary{1, QStringLiteral("B"), QStringLiteral("12.5")}});
  ASSERT_EQ(b.rows().values().size(), 1u);
  EXPECT_EQ(b.rows().at(0).timeText, QStringLiteral("-"));
  EXPECT_EQ(b.rows().at(0).dateText, QStringLiteral("-"));
}

// How the panel is opened and left, and how many times the page must be released in the end.
struct PanelCase {
  const char* name;
  bool pageMayBeHeld;
  bool tapEntry;
  bool takenOver;
  bool opens;
  int releases;
};

class Panel : public HeldBillsFixture, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(Panel, HoldsThePageUntilItClosesUnlessAnActionTookItOver) {
  const PanelCase& c = GetParam();
  pageMayBeHeld = c.pageMayBeHeld;
  HeldBills& b = make();
  b.setSummaries({HeldBillSummary{1, QStringLiteral("B1"), QStringLiteral("1765800000000")}});
  // Opening succeeds only if the page could be held; a refusal leaves the panel shut and nothing
  // to release.
  EXPECT_EQ(b.openPanel(), c.opens);
  EXPECT_EQ(b.isPanelOpen(), c.opens);
  EXPECT_EQ(holds, c.opens ? 1 : 0);
  if (c.tapEntry) {
    // A tap on an entry does not release the page by itself. The release comes with the close
    // notice, so the tapped case still ends with exactly one.
    EXPECT_TRUE(b.tapBill(0));
    EXPECT_FALSE(b.tapBill(1)) << "no such row";
  }
  // Passes the duty to release the page to the action that follows, so closing the panel no longer
  // does it: one hold and no release from here.
  if (c.takenOver) b.takeOverPanel();
  b.panelClosed();
  b.panelClosed();  // a second close notice changes nothing
  EXPECT_FALSE(b.isPanelOpen());
  EXPECT_EQ(releases, c.releases);
}

// When the page may not be held, the close notices come for a panel that never opened, and they
// must not release a page this object does not hold.
INSTANTIATE_TEST_SUITE_P(Cases, Panel,
                         ::testing::Values(PanelCase{"ClosedOutside", true, false, false, true, 1},
                                           PanelCase{"EntryTapped", true, true, false, true, 1},
                                           PanelCase{"TakenOver", true, false, true, true, 0},
                                           PanelCase{"PageMayNotBeHeld", false, false, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });


// ---- the hold button and the switch ---------------------------------------------------------------------

// Fills the store with `count` open bills 1..count (one line each) and reads it.
void heldBillsFill(FakeShopSession& session, MemoryVault& vault, HeldBills& b, int count) {
  // Replaces the open codes even when count is 0. Records from an earlier call stay in the store,
  // but without an open code they are not listed.
  QList<QString> open;
  for (qint64 id = 1; id <= count; ++id) {
    vault.records[id] = record(id, QStringLiteral("H%1").arg(id), "ONE_TIME", 1);
    open << QStringLiteral("H%1").arg(id);
  }
  session.holdCodes = open;
  await(b.reload());
}

// The list, the items on the scale and the correcting state, with the two button states they must
// give.
struct HoldButtonCase {
  const char* name;
  int held;
  int items;  // the open item on the scale included
  bool correcting;
  bool visible;
  bool enabled;
};

class HeldBillsHoldButton : public HeldBillsFixture, public ::testing::WithParamInterface<HoldButtonCase> {};

TEST_P(HeldBillsHoldButton, ShowsUnlessCorrectingAndHoldsOnceAnItemIsSavedBelowTheLimit) {
  const HoldButtonCase& c = GetParam();
  HeldBills& b = make();
  // Filled before the spies exist, so notices caused by the list itself are not counted.
  heldBillsFill(session, vault, b, c.held);
  QSignalSpy enabledSpy(&b, &HeldBills::holdThisBillButtonEnabledChanged);
  QSignalSpy visibleSpy(&b, &HeldBills::holdThisBillButtonVisibleChanged);
  // Read after the fill but before the bill is set, to know whether a notice is due.
  const bool enabledBefore = b.holdThisBillButtonEnabled();
  const bool visibleBefore = b.holdThisBillButtonVisible();
  b.setScreenBill(c.items, c.correcting);
  EXPECT_EQ(b.holdThisBillButtonVisible(), c.visible);
  EXPECT_EQ(b.holdThisBillButtonEnabled(), c.enabled);
  EXPECT_EQ(enabledSpy.count(), enabledBefore == c.enabled ? 0 : 1) << "one notice for a change, none without";
  EXPECT_EQ(visibleSpy.count(), visibleBefore == c.visible ? 0 : 1);
}

// Enabled takes two or more items, the open one included, and fewer than ten held bills: 9 held
// with 3 items is allowed, 10 with 3 is not. Correcting only hides the button, so it stays enabled
// underneath unless the list is full.
INSTANTIATE_TEST_SUITE_P(Cases, HeldBillsHoldButton,
                         ::testing::Values(HoldButtonCase{"OnlyTheOpenItem", 0, 1, false, true, false},
                                           HoldButtonCase{"NoBillYet", 0, 0, false, true, false},
                                           HoldButtonCase{"OneSaved", 0, 2, false, true, true},
                                           HoldButtonCase{"NineHeld", 9, 3, false, true, true},
                                           HoldButtonCase{"TenHeld", 10, 3, false, true, false},
                                           HoldButtonCase{"Correcting", 0, 3, true, false, true},
                                           HoldButtonCase{"CorrectingAtTheLimit", 10, 3, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldBillsFixture, TheHoldButtonFollowsTheListAndTheBillOnScreenWithoutARefresh) {
  HeldBills& b = make();
  b.setScreenBill(2, false);
  EXPECT_TRUE(b.holdThisBillButtonEnabled());
  // setScreenBill is not called again, so the change has to come from the reload alone.
  heldBillsFill(session, vault, b, 10);
  EXPECT_FALSE(b.holdThisBillButtonEnabled()) << "the tenth held bill blocks it";
  session.holdCodes->removeLast();
  await(b.reload());
  EXPECT_TRUE(b.holdThisBillButtonEnabled()) << "room again";
  b.setScreenBill(2, true);
  EXPECT_FALSE(b.holdThisBillButtonVisible());
  // One item is only the open one: the button comes back into view because correcting has ended,
  // but there is nothing saved to hold.
  b.setScreenBill(1, false);
  EXPECT_TRUE(b.holdThisBillButtonVisible());
  EXPECT_FALSE(b.holdThisBillButtonEnabled());
}

TEST_F(HeldBillsFixture, TheHoldLabelAndTheLimitMessageFollowTheLanguage) {
  // The first entry names its type, which lets the others be written as plain braces.
  for (const auto& [lang, label] : {std::pair{"th", "พักบิลนี้"}, {"en", "Hold this bill"}, {"my", "Hold this bill"}}) {
    language = QString::fromLatin1(lang);
    EXPECT_EQ(make().holdThisBillLabel(), QString::fromUtf8(label)) << lang;
  }
  // Asked of the class and not of an object, so it cannot follow the language: it is Thai although
  // the loop ended on "my".
  EXPECT_EQ(HeldBills::maximumReachedMessage(), QStringLiteral("สามารถพักบิลได้ไม่เกิน 10 บิล!"));
}

// A held list and a bill on screen, with the step that has to come before another bill is taken
// up.
struct SwitchCase {
  const char* name;
  int held;                   // open bills 1..held in the store
  std::optional<qint64> screenBill;
  bool screenHasLines;
  HeldBills::SwitchStep step;
};

class HeldBillsSwitch : public HeldBillsFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(HeldBillsSwitch, TheBillOnScreenIsHeldFirstOrAtTheLimitOnlyDroppedWhenAgreed) {
  const SwitchCase& c = GetParam();
  HeldBills& b = make();
  heldBillsFill(session, vault, b, c.held);
  EXPECT_EQ(b.switchStepFor(c.screenBill, c.screenHasLines), c.step);
}

using Step = HeldBills::SwitchStep;
// Without lines on screen, or with no other bill held, the switch is direct. Otherwise the bill on
// screen is held first if there is room. At ten, bill 4 is one of 1 to 10, so holding it again
// adds none; bill 50 or a bill without an id would be the eleventh, so the user is asked.
INSTANTIATE_TEST_SUITE_P(Cases, HeldBillsSwitch,
                         ::testing::Values(SwitchCase{"NoLinesOnScreen", 3, 50, false, Step::Direct},
                                           SwitchCase{"OnlyTheBillOnScreenIsHeld", 1, 1, true, Step::Direct},
                                           SwitchCase{"NothingHeld", 0, 50, true, Step::Direct},
                                           SwitchCase{"RoomLeft", 3, 50, true, Step::HoldThenSwitch},
                                           SwitchCase{"NewBillWithRoom", 3, std::nullopt, true, Step::HoldThenSwitch},
                                           SwitchCase{"AtTheLimitAlreadyHeld", 10, 4, true, Step::HoldThenSwitch},
                                           SwitchCase{"AtTheLimitNotHeld", 10, 50, true, Step::AskToDrop},
                                           SwitchCase{"AtTheLimitNewBill", 10, std::nullopt, true, Step::AskToDrop}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldBillsFixture, ARowNamesItsRecordAndItsCustomer) {
  HeldBills& b = make();
  // The reload builds the rows as well as the records, so there are three rows without a call to
  // setSummaries.
  heldBillsFill(session, vault, b, 3);
  ASSERT_EQ(b.rows().count(), 3);
  for (int row = 0; row < 3; ++row) {
    const ReportVault* r = b.recordOfRow(row);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, b.rows().at(row).billId);
  }
  // The rows are 0 to 2. An index past either end gives null, which a caller has to check before
  // using the record.
  EXPECT_EQ(b.recordOfRow(3), nullptr);
  EXPECT_EQ(b.recordOfRow(-1), nullptr);
  EXPECT_TRUE(b.isHeld(2));
  EXPECT_FALSE(b.isHeld(9));
  // A bill that has no id yet counts as not held.
  EXPECT_FALSE(b.isHeld(std::nullopt));
  // Rows set apart from the store's records (a stale panel) name no record.
  b.setSummaries({HeldBillSummary{77, QStringLiteral("gone")}});
  // The record is looked up by the row's bill id and not by its position. By position, row 0 would
  // wrongly give bill 1, which is still in the list.
  EXPECT_EQ(b.recordOfRow(0), nullptr);

  ReportVault named = record(1, "N", "ONE_TIME", 1);
  EXPECT_EQ(HeldBills::customerNameOf(named), QString()) << "no customer";
  // The customer has to be set before its name can be written, as the field is empty in a new
  // record.
  named.customerVault = CustomerVault{};
  named.customerVault->name = QStringLiteral("สมชาย");
  EXPECT_EQ(HeldBills::customerNameOf(named), QStringLiteral("สมชาย"));
}

}  // namespace
}  // namespace vantora::test::held
