// The QC waiting list's controller: one card per bill in the server's order, the texts of a card, the
// branch it asks for and what a tap opens.
#include "app/modules/qc/controllers/qc_controller.h"

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/qc/services/qc_service.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Hand-written service whose waiting list answers straight from `groups` and notes each branch it
// was asked for. The other overrides return fixed values only to satisfy the interface, since
// these tests load the list and tap a row.
class ListedQc final : public IQcService {
 public:
  QCoro::Task<QList<QcGroup>> getAllQcTransaction(qint64 branchId) override {
    // Appended rather than overwritten, so comparing the whole list also fails when the controller
    // loads twice.
    askedBranches << branchId;
    co_return groups;
  }
  QCoro::Task<std::optional<QcWeighingResponse>> getQcTransactionByCode(qint64, QString) override { co_return std::nullopt; }
  QCoro::Task<bool> submitQc(QStringList, QcSubmitModel) override { co_return false; }
  QCoro::Task<Result<Done>> updateTransaction(TransactionRequest) override { co_return Result<Done>::success(Done{}); }
  QCoro::Task<bool> confirmQcByCode(qint64, QString) override { co_return false; }
  QList<QcGroup> groups;
  QList<qint64> askedBranches;
};

Json bill(int id, const char* weightType, Json customerName, Json createdAt, int lines) {
  Json b = Json::object({{"id", id}, {"code", "QC-" + std::to_string(id)}, {"weightType", weightType},
                         {"carNumber", "1กข 1234"}, {"createdAt", createdAt},
                         {"customer", Json::object({{"name", customerName}})}});
  Json items = Json::array();
  for (int i = 0; i < lines; ++i)
    items.push_back(Json::object({{"id", id * 10 + i}, {"materialId", 500 + i}, {"materialName", "ทองแดง " + std::to_string(i)},
                                  {"materialImage", "https://files.vantora-platform.invalid/m.png"}}));
  b["weighingItemResponseList"] = std::move(items);
  return b;
}

// Goes through QcGroup::fromJson so the rows come from parsed records. An empty argument gives a
// group whose bill list is an empty array.
QcGroup group(std::vector<Json> bills) {
  Json list = Json::array();
  for (auto& b : bills) list.push_back(std::move(b));
  return QcGroup::fromJson(Json::object({{"date", "2025-03-05"}, {"weighingResponseList", std::move(list)}}));
}

// Built in local time, so the expected 14:07 does not depend on the time zone of the machine.
const qint64 kMarch5 = QDateTime(QDate(2025, 3, 5), QTime(14, 7)).toMSecsSinceEpoch();

TEST(QcWaitingList, OneCardPerBillInTheServersOrderWithItsTexts) {
  ListedQc service;
  // The groups hold 2, 0 and 3 bills, so the flat list has five rows and the empty group in the
  // middle must leave no gap.
  service.groups = {group({bill(1, "IN_OUT_ONLY", "นายสมศักดิ์", kMarch5, 2), bill(2, "MANUAL", nullptr, nullptr, 0)}),
                    group({}),
                    group({bill(3, "IN", "ก", kMarch5, 1), bill(4, "ONE_TIME", "ข", kMarch5, 1), bill(5, "IN_OUT", "ค", kMarch5, 1)})};
  FakeShopSession main;
  main.branchId = 4;
  RecordingNavigator navigation;
  Dependencies deps;
  // The service lives on the stack, so the shared_ptr gets a deleter that does nothing; the
  // default one would delete a local. `deps` is declared last and therefore destroyed first, while
  // service, session and navigator still exist.
  auto* c = deps.put(new QcController(std::shared_ptr<IQcService>(&service, [](IQcService*) {}), main, navigation));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c->isLoading(); }, 5000));
  EXPECT_EQ(service.askedBranches, QList<qint64>{4});
  const auto& rows = c->pendingItems();
  // Fatal on purpose: the checks below index up to rows[4].
  ASSERT_EQ(rows.size(), 5u);
  QStringList codes;
  for (const auto& r : rows) codes << r.code;
  EXPECT_EQ(codes, (QStringList{"QC-1", "QC-2", "QC-3", "QC-4", "QC-5"}));

  EXPECT_EQ(rows[0].timeText, QStringLiteral("14:07"));
  // Thai dates count Buddhist years: 2025 + 543 = 2568.
  EXPECT_EQ(rows[0].dateText, QString::fromUtf8("5 มีนาคม 2568"));
  EXPECT_TRUE(rows[0].typeIcon.endsWith(QStringLiteral("weigh_inout_icon.svg")));
  EXPECT_TRUE(rows[0].carVisible);
  EXPECT_EQ(rows[0].materialNames.size(), 2);

  EXPECT_EQ(rows[1].customerName, QStringLiteral("-"));
  EXPECT_EQ(rows[1].timeText, QString());
  EXPECT_EQ(rows[1].dateText, QString());
  EXPECT_TRUE(rows[1].typeIcon.endsWith(QStringLiteral("home_manual_icon.svg")));
  // Every bill here carries a car number, so visibility follows the weigh type: shown for
  // IN_OUT_ONLY and IN_OUT, hidden for MANUAL and IN.
  EXPECT_FALSE(rows[1].carVisible);
  EXPECT_TRUE(rows[1].materialNames.isEmpty());

  EXPECT_TRUE(rows[2].typeIcon.endsWith(QStringLiteral("weighing_icon.svg"))) << "IN is the general icon";
  EXPECT_FALSE(rows[2].carVisible);
  EXPECT_TRUE(rows[4].carVisible);

  // The index runs over the flat list, not within a group: 0 and 1 are the first group's bills, so
  // 2 is QC-3.
  c->openRow(2);
  ASSERT_EQ(navigation.routesOf(RecordingNavigator::Kind::Push), QStringList{routes::kQcDetail});
  EXPECT_EQ(navigation.argumentsOf(RecordingNavigator::Kind::Push).front().toMap().value(QStringLiteral("code")).toString(),
            QStringLiteral("QC-3"));
}

TEST(QcWaitingList, AnEmptyAnswerShowsTheEmptyStateAndAnUnknownBranchAsksMinusOne) {
  ListedQc service;
  FakeShopSession main;
  // Without a known branch the list is still requested, with -1 in place of the id.
  main.branchId = std::nullopt;
  RecordingNavigator navigation;
  Dependencies deps;
  auto* c = deps.put(new QcController(std::shared_ptr<IQcService>(&service, [](IQcService*) {}), main, navigation));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c->isLoading(); }, 5000));
  EXPECT_TRUE(c->emptyVisible());
  EXPECT_EQ(service.askedBranches, QList<qint64>{-1});
}

}  // namespace
}  // namespace vantora::test
