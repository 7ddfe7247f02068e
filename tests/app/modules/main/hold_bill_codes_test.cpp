// The open bills' codes the home controller keeps for the weighing screen's held bills.
#include "main_controller_fixture.h"

#include "app/modules/weighing/services/weighing_service.h"

namespace vantora::test {
namespace {

// Both tests point the fixture's weighing at this service before start(), so the bill a test opens
// and the codes the controller loads go through one service and one simulated shop.
class HoldBillCodes : public MainControllerFixture {
 protected:
  // The session getter hands out null, so bills are created here without any shop session.
  WeighingService service{tokens, [] { return static_cast<IShopSession*>(nullptr); }};

  // Creates a one-line BUY bill and returns the code the server gave it. A failed answer falls
  // back to an empty response and so to an empty string; the EXPECT does not stop the caller,
  // which must assert the code is not empty.
  QString openBill() {
    Report bill;
    bill.reportType = QStringLiteral("BUY");
    bill.weighingType = QStringLiteral("ONE_TIME");
    bill.carPlate = QString();
    bill.customerDetail = QString();
    bill.roundOff = false;
    auto line = std::make_shared<Weighing>();
    line->vantoMaterialId = 501;
    line->price = 10.0;
    line->weighingIn = 12.0;
    bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
    const Result<ReportCreateResponse> createdAnswer = await(service.createWeighing(bill, 1));
    EXPECT_EQ(writeStatusOf(createdAnswer), 200);
    const ReportCreateResponse created = createdAnswer.valueOr(ReportCreateResponse());
    return created.report ? created.report->code.value_or(QString()) : QString();
  }
};

TEST_F(HoldBillCodes, KeptFromTheLastLoadAFailureKeepsThemAndAnExpiredSessionSaysSo) {
  weighing = &service;
  MainController* c = start();
  EXPECT_EQ(c->holdBillCodes(), std::nullopt) << "none before the first load";
  const QString first = openBill();
  ASSERT_FALSE(first.isEmpty());
  await(c->fetchHoldBill());
  ASSERT_TRUE(c->holdBillCodes().has_value());
  EXPECT_EQ(*c->holdBillCodes(), QList<QString>{first});

  // The server now holds two bills while the controller knows one, so a list of only the first
  // shows the old answer was kept.
  const QString second = openBill();
  fail(QStringLiteral("/kivra/weighing/getHoldBill"), 500, 1);
  await(c->fetchHoldBill());
  EXPECT_EQ(*c->holdBillCodes(), QList<QString>{first}) << "a failed load keeps the last answer";

  // Counted beforehand, so a dialog opened earlier cannot satisfy the check below.
  const std::size_t dialogsBefore = dialogs.opened().size();
  fail(QStringLiteral("/kivra/weighing/getHoldBill"), 401, 1);
  // Queued before the fetch, because the await holds this thread and nothing could answer the
  // dialog later.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  await(c->fetchHoldBill());
  ASSERT_GT(dialogs.opened().size(), dialogsBefore);
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("Message"));
  EXPECT_TRUE(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString().contains(
      QStringLiteral("กรุณาเข้าสู่ระบบใหม่อีกครั้ง")))
      << "the session-expired dialog";
  EXPECT_EQ(*c->holdBillCodes(), QList<QString>{first});

  // With no failure injected, this load replaces the list; the comparison also fixes the order,
  // oldest bill first.
  await(c->fetchHoldBill());
  EXPECT_EQ(*c->holdBillCodes(), (QList<QString>{first, second}));
}

TEST_F(HoldBillCodes, TheWeighingButtonsLoadTheCodesBeforeTheirScreenOpens) {
  weighing = &service;
  navigator.known << QStringLiteral("/weighing") << QStringLiteral("/weighing-manual-product-search");
  MainController* c = start();
  const QString first = openBill();
  ASSERT_FALSE(first.isEmpty());
  QList<std::optional<QList<QString>>> seen;
  // Records the codes at the moment a screen opens; reading them afterwards could not show that
  // the load came first.
  whenOpened = [&](const QString&) { seen << c->holdBillCodes(); };
  for (const QString& route : {QStringLiteral("/weighing"), QStringLiteral("/weighing-manual-product-search")}) {
    SCOPED_TRACE(route.toStdString());
    // Counted afresh per route, so each button must cause exactly one request of its own.
    const qsizetype before = sim().journalFor(QStringLiteral("/kivra/weighing/getHoldBill")).size();
    c->openMenu(route);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().contains(route); }, 20000));
    EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/weighing/getHoldBill")).size(), before + 1);
    clock->advance(200);  // past the next-page guard of the manual button
  }
  ASSERT_EQ(seen.size(), 2);
  // An unloaded state would be recorded as nullopt and fail here.
  for (const auto& codes : seen) EXPECT_EQ(codes, std::optional<QList<QString>>(QList<QString>{first}));
}

}  // namespace
}  // namespace vantora::test
