// The member list and the member detail: the filters as a table, the card and detail texts, the reload
// after the detail and after a failure, and the withdrawal button's rule.
#include "app/core/dependencies.h"
#include "app/modules/deposit/controllers/member_detail_controller.h"
#include "app/modules/deposit/controllers/member_list_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "support/fake_dialogs.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// Drives the member list and member detail controllers against an in-memory service and checks the
// texts, rows and flags they expose. The service hands out four fixed members, or a failure when a
// flag is set, and counts its loads. The filter table calls the list's static passes() without
// building a controller; the other tests put a controller into deps, wait for loading() to drop,
// and only then read it. Those controllers work on the fixture's own service, so deps has to be
// cleared while the service still lives.
DepositMember member(qint64 id, const char* name, const char* tel, const char* group, double balance, bool sold) {
  DepositMember m;
  m.customerId = id;
  m.customerName = QString::fromUtf8(name);
  if (tel) m.customerTel = QString::fromUtf8(tel);
  if (group) m.groupName = QString::fromUtf8(group);
  m.balance = balance;
  if (sold) m.lastSaleDate = QDate(2025, 1, 5).startOfDay();
  return m;
}

// A refusal as the service gives one: the text its screen shows, which here is the server's own.
template <class T>
Result<T> refusal(const QString& text) {
  // The text goes in twice, so the expected words are the same whichever of the two the controller
  // puts on screen.
  return Result<T>::failure(ResultStatus::HttpStatus, 403, text, text);
}

// Each coroutine here returns without awaiting anything, so a load needs no network and no timer.
// Methods these screens' tests do not examine succeed with empty values. The members, the detail
// and the two flags are public and read when a load runs, so a test changes them between loads to
// script the next answer.
class ScriptedMembers : public IDepositService {
 public:
  QCoro::Task<Result<double>> getBalance(qint64) override { co_return Result<double>::success(0.0); }
  QCoro::Task<Result<QList<DepositTransaction>>> getPending() override {
    co_return Result<QList<DepositTransaction>>::success({});
  }
  QCoro::Task<Result<DepositTransactionPage>> getApproved(std::optional<QDate>, int) override {
    co_return Result<DepositTransactionPage>::success({});
  }
  QCoro::Task<Result<QList<DepositMember>>> getMembers() override {
    // Counted before the failure check, so a refused load counts as well.
    ++memberLoads;
    if (failMembers) co_return refusal<QList<DepositMember>>(QStringLiteral("ไม่มีสิทธิ์ดูสมาชิก"));
    co_return Result<QList<DepositMember>>::success(members);
  }
  QCoro::Task<Result<DepositMember>> getMemberDetail(qint64 id) override {
    ++detailLoads;
    if (failDetail)
      co_return Result<DepositMember>::failure(ResultStatus::NoAnswer, std::nullopt,
                                               QStringLiteral("โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
    // An id other than the scripted one still succeeds, but with a blank member, so a controller
    // asking for the wrong id shows up as wrong texts rather than as an error.
    co_return Result<DepositMember>::success(detail.customerId == id ? detail : DepositMember{});
  }
  QCoro::Task<DepositSetting> getSetting() override { co_return {}; }
  QCoro::Task<Result<QList<GroupSummary>>> getGroupSummaries(std::optional<QDate>) override {
    co_return Result<QList<GroupSummary>>::success({});
  }
  QCoro::Task<Result<DepositStats>> getStats(std::optional<QDate>) override { co_return Result<DepositStats>::success({}); }
  QCoro::Task<Result<DepositTransaction>> approve(qint64, QString) override {
    co_return Result<DepositTransaction>::success({});
  }
  QCoro::Task<Result<Done>> reject(qint64, std::optional<QString>) override { co_return Result<Done>::success(Done{}); }
  QCoro::Task<Result<DepositTransaction>> staffWithdraw(qint64, double, QString, std::optional<QString>, QString) override {
    co_return Result<DepositTransaction>::success({});
  }
  // Each row differs in what the filters look at: member 2 has no phone, no sale and a zero
  // balance, member 4 has no group and no sale, and members 1 and 2 share a group. The filter
  // table's expected ids and the list's expected texts depend on these values and on their order.
  QList<DepositMember> members = {member(1, "สมศักดิ์ เก็บของ", "0812345678", "กลุ่มวัด", 1234.5, true),
                                  member(2, "Malee ขายดี", nullptr, "กลุ่มวัด", 0.0, false),
                                  member(3, "รีไซเคิลไทย", "020001111", "กลุ่มโรงเรียน", 1234567.4, true),
                                  member(4, "ไม่มีกลุ่ม", "0890000000", nullptr, 10.0, false)};
  DepositMember detail;
  int memberLoads = 0;
  int detailLoads = 0;
  bool failMembers = false;
  bool failDetail = false;
};

struct FilterCase {
  const char* name;
  const char* group;  // nullptr: all
  bool soldOnly;
  // Absent and empty differ: without a list "sold" is judged by the last sale date, while an empty
  // list lets nobody through.
  std::optional<QList<qint64>> ids;
  const char* query;
  QList<qint64> shown;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure; without it the
// parameter would appear as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class MemberFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MemberFilter, PassesTheMembersOfItsGroupSaleAndSearch) {
  const FilterCase& c = GetParam();
  const ScriptedMembers data;
  std::optional<QSet<qint64>> ids;
  // passes() takes an optional set, so an absent list has to stay absent here instead of turning
  // into an empty set.
  if (c.ids) ids = QSet<qint64>(c.ids->begin(), c.ids->end());
  QList<qint64> shown;
  for (const DepositMember& m : data.members)
    if (MemberListController::passes(m, c.group ? QString::fromUtf8(c.group) : MemberListController::kAllGroups, c.soldOnly,
                                     ids, QString::fromUtf8(c.query)))
      shown << m.customerId;
  // Compares lists, so the order of the members counts as well as their ids.
  EXPECT_EQ(shown, c.shown);
}

// The conditions add up. In the last case the group keeps members 1 and 2, the sale date leaves 1,
// and "สม" is part of that member's name, so 1 remains. The tests are numbered by index because
// GoogleTest names may not hold the blanks and commas of the case names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberFilter,
    ::testing::Values(FilterCase{"everyone", nullptr, false, std::nullopt, "", {1, 2, 3, 4}},
                      FilterCase{"one group", "กลุ่มวัด", false, std::nullopt, "", {1, 2}},
                      FilterCase{"a group nobody is in", "ทั้งหมดจริง", false, std::nullopt, "", {}},
                      FilterCase{"sold, by the last sale", nullptr, true, std::nullopt, "", {1, 3}},
                      FilterCase{"sold, by the id list whatever the date", nullptr, true, QList<qint64>{2, 3}, "", {2, 3}},
                      FilterCase{"sold, an empty id list", nullptr, true, QList<qint64>{}, "", {}},
                      FilterCase{"part of a phone number", nullptr, false, std::nullopt, "2345", {1}},
                      FilterCase{"a name, blanks around it", nullptr, false, std::nullopt, "  ขายดี ", {2}},
                      FilterCase{"letter case counts", nullptr, false, std::nullopt, "malee", {}},
                      FilterCase{"all three together", "กลุ่มวัด", true, std::nullopt, "สม", {1}}),
    [](const auto& info) { return std::to_string(info.index); });

class MemberScreens : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so opened would go before deps, although the list
  // controller's callback writes to it. Clearing deps here ends the controllers while everything
  // they refer to still exists.
  void TearDown() override { deps.reset(); }
  // Puts a list controller into deps and returns it once its first load has ended. The callback
  // stands in for the detail screen: it records the member it was given and returns at once, as if
  // the user had gone straight back. The wait uses EXPECT because a fatal ASSERT needs a function
  // that returns void.
  MemberListController& openList(MemberListArguments arguments = {}) {
    auto* c = deps.put(new MemberListController(
        service,
        [this](QVariant member) -> QCoro::Task<QVariant> {
          opened << member.toMap();
          co_return QVariant();
        },
        std::move(arguments), false));
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->loading(); }, 2000));
    return *c;
  }
  QStringList names(const MemberListController& c) const {
    QStringList list;
    for (const MemberRow& r : c.rowValues()) list << r.name;
    return list;
  }

  ScriptedMembers service;
  FakeDialogs dialogs;
  Dependencies deps;
  QList<QVariantMap> opened;
};

TEST_F(MemberScreens, TheListShowsItsCardsGroupsAndFilterLabels) {
  MemberListController& c = openList();
  ASSERT_EQ(c.rowValues().size(), 4u);
  // 1234.5 rounds up to 1,235, while 1234567.4 below rounds down to 1,234,567.
  EXPECT_EQ(c.rowValues()[0].balanceText, QStringLiteral("1,235 บาท")) << "whole baht, a half up";
  EXPECT_EQ(c.rowValues()[2].balanceText, QStringLiteral("1,234,567 บาท"));
  // Years are shown in the Buddhist era: 2025 + 543 = 2568.
  EXPECT_EQ(c.rowValues()[0].lastSaleText, QStringLiteral("วันที่ขายล่าสุด: 5 ม.ค. 2568"));
  EXPECT_EQ(c.rowValues()[1].lastSaleText, QStringLiteral("วันที่ขายล่าสุด: -"));
  // The "all" chip comes first, then the groups in the order the members bring them. The group
  // shared by members 1 and 2 appears once, and member 4, who has none, adds no chip.
  EXPECT_EQ(c.groups(), (QStringList{QStringLiteral("ทั้งหมด"), QStringLiteral("กลุ่มวัด"), QStringLiteral("กลุ่มโรงเรียน")}));
  EXPECT_TRUE(c.filterLabels().isEmpty());

  // Attached after the first load, so it counts only what the group selections below emit.
  QSignalSpy changed(&c, &MemberListController::stateChanged);
  c.selectGroup(QStringLiteral("กลุ่มโรงเรียน"));
  EXPECT_EQ(names(c), QStringList{QStringLiteral("รีไซเคิลไทย")});
  EXPECT_EQ(c.filterLabels(), QStringList{QStringLiteral("กลุ่ม: กลุ่มโรงเรียน")});
  c.selectGroup(QStringLiteral("กลุ่มโรงเรียน"));
  EXPECT_EQ(changed.count(), 1) << "the selected chip again changes nothing";
  // Back to all groups first; otherwise the group alone would leave the same single row and the
  // search would prove nothing.
  c.selectGroup(QStringLiteral("ทั้งหมด"));
  c.setQuery(QStringLiteral("0200"));
  EXPECT_EQ(names(c), QStringList{QStringLiteral("รีไซเคิลไทย")});
  c.setQuery(QStringLiteral("ไม่มีใคร"));
  EXPECT_TRUE(c.emptyVisible());
}

TEST_F(MemberScreens, TheArgumentsPreselectTheGroupAndTheSoldMembers) {
  // Members 2 and 4 have no last sale date, so seeing them listed shows that the id list decides
  // and not the date. The month only words the label: March 2025 becomes มี.ค. 2568.
  MemberListController& c = openList(MemberListArguments::fromVariant(
      QVariantMap{{QStringLiteral("soldOnly"), true}, {QStringLiteral("soldCustomerIds"), QVariantList{2, 4}},
                  {QStringLiteral("month"), QDate(2025, 3, 1)}}));
  EXPECT_EQ(names(c), (QStringList{QStringLiteral("Malee ขายดี"), QStringLiteral("ไม่มีกลุ่ม")}));
  EXPECT_EQ(c.filterLabels(), QStringList{QStringLiteral("สมาชิกที่ขาย มี.ค. 2568")});
  // Ends the first controller before another is put; c must not be used from here on.
  deps.reset();
  // A group that no member belongs to stays selected: it has no chip, the label still names it,
  // and the list comes out empty.
  MemberListController& g = openList(MemberListArguments::fromVariant(QVariantMap{{QStringLiteral("initialGroup"), QStringLiteral("กลุ่มอื่น")}}));
  EXPECT_FALSE(g.groups().contains(g.selectedGroup())) << "no chip selected";
  EXPECT_EQ(g.filterLabels(), QStringList{QStringLiteral("กลุ่ม: กลุ่มอื่น")});
  EXPECT_TRUE(g.emptyVisible());
}

TEST_F(MemberScreens, ACardOpensTheMemberAndTheListReloadsAfterIt) {
  MemberListController& c = openList();
  // The search leaves member 3 as the only row, so row 0 is no longer member 1, and an index
  // applied to the unfiltered list would open the wrong member.
  c.setQuery(QStringLiteral("รีไซเคิล"));
  c.openMember(0);
  // One load from opening and one after the detail returned. The count rises before the result has
  // reached the controller, so loading() is awaited too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.memberLoads == 2 && !c.loading(); }, 2000));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].value(QStringLiteral("customerId")).toLongLong(), 3) << "the card of the filtered list";
  EXPECT_DOUBLE_EQ(opened[0].value(QStringLiteral("balance")).toDouble(), 1234567.4);
  // Past the end even of the unfiltered four rows: the call is ignored and nothing is recorded.
  c.openMember(5);
  EXPECT_EQ(opened.size(), 1);

  // A refused load shows its own text and not the "no members" state; the next good load clears
  // that text.
  service.failMembers = true;
  c.reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading(); }, 2000));
  EXPECT_EQ(c.errorText(), QStringLiteral("ไม่มีสิทธิ์ดูสมาชิก"));
  EXPECT_FALSE(c.emptyVisible());
  service.failMembers = false;
  c.reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.loading(); }, 2000));
  EXPECT_TRUE(c.errorText().isEmpty());
}

TEST_F(MemberScreens, TheDetailShowsThePassedMemberThenTheLoadedOne) {
  service.detail = member(1, "สมศักดิ์ เก็บของ", "0812345678", "กลุ่มวัด", 1234.5, true);
  service.detail.salesVolumeKg = 24.0;
  service.detail.totalBuyAmount = 124.0;
  // The second sale has no date, which the screen shows as "-".
  service.detail.recentSales = QList<DepositRecentSale>{{QDate(2025, 1, 5).startOfDay(), QStringLiteral("B0001"), 124.0},
                                                        {std::nullopt, QStringLiteral("-"), 1000.5}};
  // The balance differs from the loaded 1234.5 and the phone is left out, so each text below tells
  // which of the two members is on screen.
  const QVariantMap passed{{QStringLiteral("customerId"), 1}, {QStringLiteral("customerName"), QStringLiteral("สมศักดิ์")},
                           {QStringLiteral("balance"), 1000.0}};
  // Set before the controller is built, since its first load is the one meant to fail.
  service.failDetail = true;
  auto* d = deps.put(new MemberDetailController(service, dialogs, passed, false));
  ASSERT_TRUE(QTest::qWaitFor([d] { return !d->loading(); }, 2000));
  EXPECT_EQ(d->name(), QStringLiteral("สมศักดิ์")) << "a failed load keeps the member passed in";
  EXPECT_EQ(d->telText(), QStringLiteral("เบอร์ติดต่อ : -"));
  EXPECT_EQ(d->balanceText(), QStringLiteral("1,000.00 บาท"));
  EXPECT_FALSE(d->errorText().isEmpty());

  service.failDetail = false;
  d->reload();
  ASSERT_TRUE(QTest::qWaitFor([d] { return !d->loading(); }, 2000));
  EXPECT_TRUE(d->errorText().isEmpty());
  EXPECT_EQ(d->balanceText(), QStringLiteral("1,234.50 บาท"));
  EXPECT_EQ(d->telText(), QStringLiteral("เบอร์ติดต่อ : 0812345678"));
  ASSERT_EQ(d->saleValues().size(), 2u);
  EXPECT_EQ(d->saleValues()[0].dateText, QStringLiteral("5 มกราคม 2568"));
  EXPECT_EQ(d->saleValues()[1].dateText, QStringLiteral("-"));
  EXPECT_EQ(d->saleValues()[1].amountText, QStringLiteral("1,000.50 บาท"));
  EXPECT_EQ(d->volumeText(), QStringLiteral("24.00 กิโลกรัม"));
  EXPECT_EQ(d->buyText(), QStringLiteral("฿ 124.00"));
  EXPECT_TRUE(d->canWithdraw());

  deps.reset();
  // No phone, group, sales or volume and a balance of 0, which gives the detail's empty texts.
  service.detail = member(2, "Malee", nullptr, nullptr, 0.0, false);
  auto* empty = deps.put(new MemberDetailController(service, dialogs, QVariantMap{{QStringLiteral("customerId"), 2}}, false));
  ASSERT_TRUE(QTest::qWaitFor([empty] { return !empty->loading(); }, 2000));
  EXPECT_FALSE(empty->canWithdraw()) << "nothing to withdraw at 0";
  EXPECT_FALSE(empty->hasSales());
  EXPECT_EQ(empty->volumeText(), QStringLiteral("-"));
  // Called directly, past the disabled button: the method itself must refuse as well, so no dialog
  // opens.
  empty->withdraw();
  EXPECT_TRUE(dialogs.opened().empty());
}

}  // namespace
}  // namespace vantora::test
