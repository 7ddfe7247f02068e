// The bill list's controller over the simulator on the fake clock: the search pause, the answers that
// come late, paging at the end of the list, offline mode, failed loads and the expired session; and the
// rows the screen shows.
#include "app/modules/bill_list/controllers/report_controller.h"

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "service/localization_service.h"
#include "app/core/json.h"

#include <nlohmann/json.hpp>
#include "app/core/route_names.h"
#include "app/modules/report/models/merging_bill_arguments.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/fake_shop_session.h"
#include "support/simulator_controller_fixture.h"

#include <QTest>
#include <QTimeZone>

#include <deque>

namespace vantora::test {
namespace {

const QString kPage = QStringLiteral("/kivra/weighing/getAllTransactionPage");
constexpr qint64 kOneHour = 3600 * 1000, kOneDay = 24 * kOneHour;

QString u8(const char* text) { return QString::fromUtf8(text); }

// The real service; each answer may be held back on the fake clock, in the order of the calls, so that a
// test decides which answer arrives first.
class HeldWeighingService final : public WeighingService {
 public:
  using WeighingService::WeighingService;
  QCoro::Task<ReportSearchResponse> getAllWeighingTransaction(QString keyword, qint64 branchId, bool sevenDays,
                                                              UnauthorizedCallback onUnauthorized, qint64 page) override {
    const qint64 hold = holds.empty() ? 0 : holds.front();
    if (!holds.empty()) holds.pop_front();
    ReportSearchResponse answer =
        co_await WeighingService::getAllWeighingTransaction(keyword, branchId, sevenDays, std::move(onUnauthorized), page);
    if (hold > 0) co_await sleepFor(hold);
    ++answered;
    co_return answer;
  }
  std::deque<qint64> holds;
  int answered = 0;
};

// An enabled offline store with nothing queued.
class EmptyOfflineStore final : public IOfflineFunctionalitiesRepository {
 public:
  bool isEnabled() const override { return true; }
  int transactionCount() const override { return 0; }
  QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions) override {
    co_return OfflineTransactionsByDate{};
  }
  QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(OfflineTransactionEdit) override {
    co_return std::nullopt;
  }
  QCoro::Task<bool> removeTransaction(qint64) override { co_return false; }
  QCoro::Task<std::optional<QByteArray>> getWeighingInImageFromTransaction(qint64) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QByteArray>> getWeighingOutImageFromTransaction(qint64) override { co_return std::nullopt; }
  QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> uploadStates() override {
    co_return std::map<qint64, OfflineUploadState>{};
  }
  QCoro::Task<bool> saveUploadState(qint64, OfflineUploadState) override { co_return true; }
  QDateTime saveLatestSyncDateTime() override { return {}; }
};

class ReportControllerTest : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    main.branchId = 1;
    Branch branch;
    branch.id = 1;
    branch.name = u8("สาขาหลัก");
    main.branch = branch;
    main.deviceRights.paymentFeatureEnabled = true;
    now = QDateTime::currentMSecsSinceEpoch();
  }
  void TearDown() override {
    if (controller) deps.remove<ReportController>();
    controller = nullptr;
    SimulatorControllerFixture::TearDown();
  }

  ReportController& open(QVariant arguments = {}) {
    ReportControllerServices s{service, main, dialogs, navigation};
    s.offlineService = std::make_shared<ReportService>(tokens);
    s.roundedTotal = [] { return true; };
    s.languageCode = [this] { return language; };
    s.currentStore = [this] { return offlineStore; };
    s.connectivity = []() -> QCoro::Task<ConnectivityKind> { co_return ConnectivityKind::Ethernet; };
    controller = deps.put(new ReportController(std::move(s), std::move(arguments)));
    return *controller;
  }
  QList<sim::Request> pages() { return sim().journalFor(kPage); }
  bool waitPages(int count) {
    return QTest::qWaitFor([&] { return pages().size() >= count; }, 10000);
  }
  bool waitAnswered(int count) {
    return QTest::qWaitFor([&] { return service.answered >= count; }, 10000);
  }
  bool waitIdle() {
    return QTest::qWaitFor([&] { return !controller->isLoading() && !controller->isNextPageLoading(); }, 10000);
  }
  static QString query(const sim::Request& r, const char* key) { return r.queryValue(QString::fromLatin1(key)); }
  // The day texts of the groups the controller holds.
  QStringList days() const {
    QStringList out;
    for (const auto& d : controller->reportGroups()) out << d.date;
    return out;
  }
  // 09:00 in the shop's zone (UTC+7) of today's shop date: bills an hour apart from here fall on one day
  // in the shop's zone and in UTC, whatever the hour the test runs at (bills merge only within a day).
  qint64 shopMorning() const {
    const QDate day = QDateTime::fromMSecsSinceEpoch(now, QTimeZone(7 * 3600)).date();
    return QDateTime(day, QTime(9, 0), QTimeZone(7 * 3600)).toMSecsSinceEpoch();
  }
  // `ms` before now, squeezed into the part of today (in the shop's zone) that has gone, so that bills a few
  // hours apart stay on one day and in their order even just after midnight.
  qint64 ago(qint64 ms) const {
    constexpr qint64 kSpan = 3 * kOneHour;
    const QDate day = QDateTime::fromMSecsSinceEpoch(now, QTimeZone(7 * 3600)).date();
    const qint64 room = now - QDateTime(day, QTime(0, 0), QTimeZone(7 * 3600)).toMSecsSinceEpoch();
    return room >= kSpan ? now - ms : now - ms * room / kSpan;
  }
  static QString dayKey(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(7 * 3600)).toString(QStringLiteral("yyyy-MM-dd"));
  }
  sim::SeedBill bill(const char* code, qint64 createdAt, std::optional<bool> success = true) {
    sim::SeedBill b;
    b.code = QString::fromLatin1(code);
    b.createdAt = createdAt;
    b.success = success;
    b.customerId = 1;
    b.lines = {{501, 10, std::nullopt, 5}};
    return b;
  }
  void seed(std::vector<sim::SeedBill> bills) { ASSERT_FALSE(sim::seedBills(sim().storage(), 1, 1, bills).empty()); }

  FakeShopSession main;
  HeldWeighingService service{tokens, [this]() -> IShopSession* { return &main; }};
  std::shared_ptr<IOfflineFunctionalitiesRepository> offlineStore;
  QString language = QStringLiteral("th");
  qint64 now = 0;
  ReportController* controller = nullptr;
  Dependencies deps;
};

TEST_F(ReportControllerTest, StartsWithTheFirstPageOfTodayAndTheBranchTitle) {
  seed({bill("RC-1", ago(kOneHour))});
  ReportController& c = open();
  EXPECT_EQ(c.reportTitle(), u8("รายงาน สาขา สาขาหลัก"));
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  const sim::Request first = pages().front();
  EXPECT_EQ(query(first, "page"), QStringLiteral("0"));
  EXPECT_EQ(query(first, "size"), QStringLiteral("100"));
  EXPECT_EQ(query(first, "is7Days"), QStringLiteral("false"));
  EXPECT_EQ(query(first, "keyword"), QString());
  EXPECT_EQ(first.header("branchId"), QByteArray("1"));
  EXPECT_EQ(days(), QStringList{dayKey(ago(kOneHour))});
  EXPECT_EQ(c.pageCounter(), 1);
}

TEST_F(ReportControllerTest, TwoKeystrokesAndAPauseSendOneRequestWithBothLetters) {
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  c.searchFieldEdited(QStringLiteral("B"));
  EXPECT_TRUE(c.isLoading()) << "the list gives way to the loading view at once";
  clock->advance(200);
  c.searchFieldEdited(QStringLiteral("BL"));
  clock->advance(299);
  QTest::qWait(50);
  EXPECT_EQ(pages().size(), 1) << "still within the pause after the second keystroke";
  clock->advance(1);
  ASSERT_TRUE(waitPages(2));
  ASSERT_TRUE(waitIdle());
  QTest::qWait(50);
  ASSERT_EQ(pages().size(), 2);
  EXPECT_EQ(query(pages().back(), "keyword"), QStringLiteral("BL"));
  // A cursor move without typing reloads too, with the same keyword.
  c.searchFieldEdited(QStringLiteral("BL"));
  clock->advance(300);
  ASSERT_TRUE(waitPages(3));
  EXPECT_EQ(query(pages().back(), "keyword"), QStringLiteral("BL"));
}

TEST_F(ReportControllerTest, EachModeKeepsItsKeywordAndTheShownModeDoesNothing) {
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  c.setStatus(false, false);  // Today is shown already
  QTest::qWait(50);
  EXPECT_EQ(pages().size(), 1);

  c.searchFieldEdited(QStringLiteral("A"));
  clock->advance(300);
  ASSERT_TRUE(waitPages(2));
  ASSERT_TRUE(waitIdle());
  c.setStatus(true, false);
  ASSERT_TRUE(waitPages(3));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(query(pages().back(), "is7Days"), QStringLiteral("true"));
  EXPECT_EQ(query(pages().back(), "keyword"), QStringLiteral("A")) << "7 days takes the field's text";
  c.searchFieldEdited(QStringLiteral("X"));
  clock->advance(300);
  ASSERT_TRUE(waitPages(4));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(c.searchText(), QStringLiteral("A")) << "typing in 7 days leaves Today's keyword";
  // In progress asks with Today's keyword, whatever the field shows.
  c.setStatus(false, true);
  ASSERT_TRUE(waitPages(5));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(query(pages().back(), "keyword"), QStringLiteral("A"));
  EXPECT_EQ(query(pages().back(), "is7Days"), QStringLiteral("true"));
  EXPECT_EQ(c.reportTitle(), u8("กำลังชั่ง"));
  c.setStatus(false, false);
  ASSERT_TRUE(waitPages(6));
  EXPECT_EQ(query(pages().back(), "keyword"), QStringLiteral("X")) << "Today copies the field's text";
  EXPECT_EQ(c.reportTitle(), u8("รายงาน สาขา  สาขาหลัก")) << "two blanks in Today";
}

struct LateAnswerCase {
  const char* name;
  bool switchTo7Days;   // else to In progress
  bool oldDayKept;      // the late Today answer was stored
};

class LateAnswers : public ReportControllerTest, public ::testing::WithParamInterface<LateAnswerCase> {};

TEST_P(LateAnswers, ALateTodayAnswerIsDroppedOnlyAcrossTheSevenDaySwitch) {
  // A bill of ten days ago comes only in the answer without the 7-day flag.
  seed({bill("OLD-1", now - 10 * kOneDay), bill("NEW-1", ago(kOneHour), GetParam().switchTo7Days ? true : false)});
  service.holds = {5000, 0};
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  if (GetParam().switchTo7Days)
    c.setStatus(true, false);
  else
    c.setStatus(false, true);
  ASSERT_TRUE(waitAnswered(1));
  EXPECT_EQ(days(), QStringList{dayKey(ago(kOneHour))});
  clock->advance(5000);
  ASSERT_TRUE(waitAnswered(2));
  QTest::qWait(20);
  EXPECT_EQ(days().contains(dayKey(now - 10 * kOneDay)), GetParam().oldDayKept) << days().join(u',').toStdString();
  ASSERT_TRUE(waitIdle());
}

INSTANTIATE_TEST_SUITE_P(Modes, LateAnswers,
                         ::testing::Values(LateAnswerCase{"SevenDays", true, false}, LateAnswerCase{"InProgress", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportControllerTest, TheNextPageComesOnlyAtTheEndAndOneAtATime) {
  seed({bill("P-1", ago(kOneHour)), bill("P-2", ago(2 * kOneHour))});
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  c.listStopped(1.0);
  c.listStopped(-3.0);
  QTest::qWait(50);
  EXPECT_EQ(pages().size(), 1) << "1 px or more from the end asks nothing";

  service.holds = {2000};
  c.listStopped(0.4);
  EXPECT_TRUE(c.isNextPageLoading());
  ASSERT_TRUE(waitPages(2));
  c.listStopped(0);
  c.listStopped(0);
  QTest::qWait(50);
  EXPECT_EQ(pages().size(), 2) << "one next page at a time";
  // A first page under 100 bills still asks for page 1, of 60.
  EXPECT_EQ(query(pages()[1], "page"), QStringLiteral("1"));
  EXPECT_EQ(query(pages()[1], "size"), QStringLiteral("60"));
  clock->advance(2000);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(days(), QStringList{dayKey(ago(kOneHour))}) << "an empty page changes nothing";
  c.listStopped(0);
  ASSERT_TRUE(waitPages(3));
  EXPECT_EQ(query(pages()[2], "page"), QStringLiteral("2"));
  ASSERT_TRUE(waitIdle());
}

TEST_F(ReportControllerTest, InProgressAsksPageZeroAgainAndShowsARepeatedBillOnce) {
  seed({bill("W-1", ago(kOneHour), false), bill("W-2", ago(2 * kOneHour), false)});
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  c.setStatus(false, true);
  ASSERT_TRUE(waitPages(2));
  ASSERT_TRUE(waitIdle());
  c.listStopped(0);
  ASSERT_TRUE(waitPages(3));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(query(pages()[2], "page"), QStringLiteral("0"));
  ASSERT_EQ(c.reportGroups().size(), 1);
  EXPECT_EQ(c.reportGroups()[0].reports.size(), 4) << "the list keeps both copies";
  QStringList codes;
  for (const ReportRow& r : c.rowValues())
    if (!r.header) codes << r.code;
  EXPECT_EQ(codes, (QStringList{QStringLiteral("W-1"), QStringLiteral("W-2")})) << "each shown once";
}

TEST_F(ReportControllerTest, OfflineModeNeverAsksTheServer) {
  offlineStore = std::make_shared<EmptyOfflineStore>();
  ReportController& c = open();
  ASSERT_TRUE(waitIdle());
  c.searchFieldEdited(QStringLiteral("สม"));
  clock->advance(300);
  ASSERT_TRUE(waitIdle());
  c.listStopped(0);
  QTest::qWait(100);
  EXPECT_TRUE(pages().isEmpty());
  EXPECT_TRUE(c.isOfflineModeEnabled());
  EXPECT_EQ(c.offline().offlineSearchText(), u8("สม"));
  EXPECT_TRUE(c.emptyVisible());
  EXPECT_FALSE(c.mergePrintButtonVisible());
}

struct FailedLoadCase {
  const char* name;
  sim::Fault::Kind kind;
  int count;
  int ms;
  qint64 advance;  // fake time until the client gives up
};

class FailedLoads : public ReportControllerTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoads, AFailedLoadLeavesAnEmptyUsableList) {
  seed({bill("F-1", ago(kOneHour))});
  const FailedLoadCase& p = GetParam();
  sim::Fault fault;
  fault.kind = p.kind;
  fault.path = kPage;
  fault.count = p.count;
  fault.ms = p.ms;
  sim().addFault(fault);
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  QTest::qWait(100);
  if (p.advance) clock->advance(p.advance);
  ASSERT_TRUE(waitIdle());
  EXPECT_TRUE(c.reportGroups().isEmpty());
  EXPECT_TRUE(c.emptyVisible());
  EXPECT_TRUE(dialogs.opened().empty()) << "no dialog for a failed load";
  // The list is usable: the next reload shows the bill.
  launch(c.fetchData());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.reportGroups().isEmpty(); }, 10000));
  EXPECT_FALSE(c.isLoading());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedLoads,
                         ::testing::Values(FailedLoadCase{"Dropped", sim::Fault::Kind::Drop, 2, 0, 0},
                                           FailedLoadCase{"BeyondTheTimeOut", sim::Fault::Kind::Delay, 1, 3600 * 1000, 61000},
                                           FailedLoadCase{"ServerError", sim::Fault::Kind::Status, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportControllerTest, AnExpiredSessionShowsOneDialogAndAnEmptyList) {
  seed({bill("S-1", ago(kOneHour))});
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Status;
  fault.status = 401;
  fault.path = kPage;
  sim().addFault(fault);
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  QTest::qWait(50);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("title")).toString(),
            LocalizationService::local().txtSessionExpiredTitle());
  EXPECT_TRUE(c.reportGroups().isEmpty());
}

// ---- merging -------------------------------------------------------------------------------------------

struct PaymentAnswerCase {
  const char* name;
  std::optional<QString> answer;
  int reloads;
};

class MergedPayment : public ReportControllerTest, public ::testing::WithParamInterface<PaymentAnswerCase> {};

TEST_P(MergedPayment, PickedBillsGoInPickOrderAndOnlyRefreshReloads) {
  sim::SeedBill a = bill("M-1", shopMorning());
  a.lines = {{501, 100, std::nullopt, 12.505}};  // 1,250.50
  sim::SeedBill b = bill("M-2", shopMorning() + kOneHour);
  seed({a, b});
  if (GetParam().answer) navigation.results[routes::kReportMergingPayment] = *GetParam().answer;
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  const auto rowOf = [&](const char* code) {
    for (int i = 0; i < static_cast<int>(c.rowValues().size()); ++i)
      if (c.rowValues()[static_cast<std::size_t>(i)].code == QLatin1String(code)) return i;
    return -1;
  };
  EXPECT_TRUE(c.payButtonVisible());
  EXPECT_EQ(c.payButtonText(), u8("จ่ายเงิน"));
  c.togglePaymentMode();
  EXPECT_EQ(c.payButtonText(), u8("ยกเลิก"));
  EXPECT_FALSE(c.mergePrintButtonVisible()) << "only the payment's cancel shows";
  EXPECT_FALSE(c.bottomButtonVisible());
  c.openRow(rowOf("M-1"));
  EXPECT_TRUE(navigation.calls.empty()) << "a tap picks instead of opening the bill";
  EXPECT_EQ(c.bottomButtonText(), u8("จ่ายเงิน 1,250.50 บาท"));
  c.openRow(rowOf("M-2"));
  c.openRow(rowOf("M-2"));
  c.openRow(rowOf("M-2"));
  EXPECT_EQ(c.bottomButtonText(), u8("จ่ายเงิน 1,300.50 บาท"));
  c.submitMerging();
  ASSERT_EQ(navigation.routesOf(RecordingNavigator::Kind::ToNamed), QStringList{routes::kReportMergingPayment});
  const auto sent = MergingBillArguments::fromVariant(navigation.argumentsOf(RecordingNavigator::Kind::ToNamed).front());
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->selectedReports.size(), 2);
  EXPECT_EQ(sent->selectedReports[0].code, QStringLiteral("M-1"));
  EXPECT_EQ(sent->selectedReports[1].code, QStringLiteral("M-2"));
  QTest::qWait(200);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(pages().size(), 1 + GetParam().reloads);
  EXPECT_TRUE(c.merging()->isMergingBillsModeEnabled()) << "the mode stays on";
  EXPECT_EQ(c.merging()->hasAnySelectedMergingBill(), GetParam().reloads == 0) << "a reload clears the picks";
}

INSTANTIATE_TEST_SUITE_P(Answers, MergedPayment,
                         ::testing::Values(PaymentAnswerCase{"Refresh", QStringLiteral("refresh"), 1},
                                           PaymentAnswerCase{"PlainClose", std::nullopt, 0},
                                           PaymentAnswerCase{"OtherText", QStringLiteral("done"), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportControllerTest, MergedPrintNeedsTwoBillsAndEndsTheMode) {
  seed({bill("N-1", shopMorning()), bill("N-2", shopMorning() + kOneHour)});
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  c.togglePrintMode();
  EXPECT_FALSE(c.payButtonVisible());
  EXPECT_EQ(c.mergePrintButtonText(), u8("ยกเลิก"));
  c.openRow(2);
  EXPECT_TRUE(c.bottomButtonVisible());
  EXPECT_FALSE(c.bottomButtonEnabled());
  EXPECT_EQ(c.bottomButtonText(), u8("เลือกอย่างน้อย 2 บิล"));
  c.submitMerging();
  EXPECT_TRUE(navigation.calls.empty()) << "the grey button does nothing";
  c.openRow(1);
  EXPECT_EQ(c.bottomButtonText(), u8("พิมพ์รวมเป็นใบเดียว"));
  c.submitMerging();
  ASSERT_EQ(navigation.routesOf(RecordingNavigator::Kind::ToNamed), QStringList{routes::kWeighingSummary});
  const QVariantMap args = navigation.argumentsOf(RecordingNavigator::Kind::ToNamed).front().toMap();
  EXPECT_EQ(args.value(QStringLiteral("mergingBillPrintingMode")).toString(), QStringLiteral("MERGED"));
  EXPECT_TRUE(args.value(QStringLiteral("mergedPrintWithoutPayment")).toBool());
  const auto list = args.value(QStringLiteral("mergingBillReportList")).value<QList<Report>>();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].code, QStringLiteral("N-1")) << "the pick order";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.merging()->isMergingBillsModeEnabled(); }, 5000));
  EXPECT_EQ(c.merging()->mergingBillsPurpose(), MergingBillsPurpose::payment);
  // In progress switches merging off.
  c.togglePrintMode();
  c.setStatus(false, true);
  EXPECT_FALSE(c.merging()->isMergingBillsModeEnabled());
  EXPECT_FALSE(c.payButtonVisible());
  EXPECT_FALSE(c.mergePrintButtonVisible());
}

// ---- rows -----------------------------------------------------------------------------------------------

TEST_F(ReportControllerTest, TheRowsShowTheModesBillsWithTheirTexts) {
  sim::SeedBill units = bill("U-1", ago(kOneHour));
  units.lines = {{509, 3, std::nullopt, 50}};  // pieces only
  sim::SeedBill rounded = bill("R-1", ago(kOneHour - 1000));
  rounded.roundOff = true;
  rounded.lines = {{501, 100, std::nullopt, 12.3475}};  // 1,234.75
  sim::SeedBill exact = bill("E-1", ago(kOneHour - 2000));
  exact.lines = {{501, 100, std::nullopt, 12.3475}};
  sim::SeedBill pending = bill("Q-1", ago(kOneHour - 3000));
  pending.lines = {{501, 10, std::nullopt, 5, 0, QStringLiteral("PENDING")}};
  sim::SeedBill done = bill("Q-2", ago(kOneHour - 4000));
  done.lines = {{501, 10, std::nullopt, 5, 0, QStringLiteral("COMPLETE"), QStringLiteral("APPROVE")}};
  sim::SeedBill open1 = bill("H-1", now - 2 * kOneDay, false);  // a day of unfinished bills only
  seed({open1, units, rounded, exact, pending, done});
  ReportController& c = open();
  ASSERT_TRUE(waitPages(1));
  ASSERT_TRUE(waitIdle());
  std::map<QString, ReportRow> byCode;
  int headers = 0;
  for (const ReportRow& r : c.rowValues()) {
    if (r.header) ++headers;
    else byCode[r.code] = r;
  }
  EXPECT_EQ(headers, 1) << "the day of unfinished bills has no header in Today";
  EXPECT_EQ(byCode.count(QStringLiteral("H-1")), 0u);
  EXPECT_EQ(byCode[QStringLiteral("U-1")].weightText, u8("0.00 กก."));
  EXPECT_EQ(byCode[QStringLiteral("R-1")].amountText, u8("1,234.00 บาท"));
  EXPECT_EQ(byCode[QStringLiteral("E-1")].amountText, u8("1,234.75 บาท"));
  EXPECT_EQ(byCode[QStringLiteral("E-1")].weightText, u8("100.00 กก."));
  EXPECT_TRUE(byCode[QStringLiteral("Q-1")].qcWaiting);
  EXPECT_FALSE(byCode[QStringLiteral("Q-1")].qcDone);
  EXPECT_TRUE(byCode[QStringLiteral("Q-2")].qcDone);
  EXPECT_FALSE(byCode[QStringLiteral("Q-2")].qcWaiting);

  c.setStatus(false, true);
  ASSERT_TRUE(waitPages(2));
  ASSERT_TRUE(waitIdle());
  QStringList shown;
  for (const ReportRow& r : c.rowValues()) shown << (r.header ? QStringLiteral("#") : r.code);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("#"), QStringLiteral("H-1")})) << "in progress shows only the open bill";
}

struct HeaderCase {
  const char* day;
  const char* language;
  const char* text;
};

class DayHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DayHeaders, TheDayHeaderCarriesTheBuddhistYear) {
  EXPECT_EQ(ReportController::dayHeader(QString::fromLatin1(GetParam().day), QString::fromLatin1(GetParam().language)),
            u8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Days, DayHeaders,
                         ::testing::Values(HeaderCase{"2025-01-05", "th", "วันที่ 5 มกราคม 2568"},
                                           HeaderCase{"2025-01-05", "en", "January 5 2568"},
                                           HeaderCase{"2024-12-31", "th", "วันที่ 31 ธันวาคม 2567"},
                                           HeaderCase{"2024-12-31", "en", "December 31 2567"}));

TEST(ReportOfflineTexts, AQueuedLineShowsItsNetWeightAndOnlyPositiveAmounts) {
  const auto queued = [](std::vector<std::tuple<std::optional<double>, std::optional<double>, double, double>> lines) {
    std::vector<ItemOfOfflineWeighingTransactionListItem> items;
    for (const auto& [in, out, deduct, price] : lines) {
      SqlRow row;
      row[QStringLiteral("weighingIn")] = in ? SqlValue(*in) : SqlValue();
      row[QStringLiteral("weighingOut")] = out ? SqlValue(*out) : SqlValue();
      row[QStringLiteral("deductVolume")] = SqlValue(deduct);
      row[QStringLiteral("price")] = SqlValue(price);
      items.emplace_back(row);
    }
    return OfflineWeighingTransactionListItem(SqlRow{}, std::move(items));
  };
  const auto one = queued({{100.0, std::nullopt, 2.0, 5.0}});
  EXPECT_EQ(ReportController::offlineWeightText(one), QStringLiteral("98.00"));
  EXPECT_EQ(ReportController::offlineAmountText(one, false), QStringLiteral("490.00"));
  const auto mixed = queued({{10.0, 20.0, 0.0, 5.0}, {100.5, std::nullopt, 0.0, 3.0}});
  EXPECT_EQ(ReportController::offlineWeightText(mixed), QStringLiteral("90.50")) << "weights add up with their sign";
  EXPECT_EQ(ReportController::offlineAmountText(mixed, false), QStringLiteral("301.50")) << "a negative product is left out";
  EXPECT_EQ(ReportController::offlineAmountText(mixed, true), QStringLiteral("301.00"));
}

}  // namespace
}  // namespace vantora::test
