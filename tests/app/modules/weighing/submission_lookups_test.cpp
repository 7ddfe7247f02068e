// The lookups of issuing a bill over real HTTP: the activities of the bill's materials and the QC state
// of a stored bill, merged into the bill on the screen.
#include "app/core/controller.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/http_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// The client is one shared object for the whole process, so its address, branch and authorization
// are set or removed around a test. Otherwise a branch left by one test would be sent by the next.
class SubmissionLookups : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
    WeighingControllerServices s;
    // The controller gets raw pointers to members of this fixture through these callbacks. It must
    // be closed and destroyed before they are, which TearDown() does.
    s.main = [this]() -> IShopSession* { return &home; };
    s.weighingService = [this]() -> IWeighingService* { return &service; };
    s.navigator = &navigator;
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
  }
  void TearDown() override {
    // Closing comes before reset(), because the lifecycle started in SetUp() has to end on an
    // object that still exists.
    LifecycleAccess::close(*controller);
    controller.reset();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  // The line carries two separate material ids, and passing nullopt for the second gives a line
  // that names no material for the activity lookup.
  static std::shared_ptr<Weighing> item(qint64 vantoMaterial, std::optional<qint64> material) {
    auto line = std::make_shared<Weighing>();
    line->vantoMaterialId = vantoMaterial;
    line->materialId = material;
    line->price = 5.0;
    line->weighingIn = 300.0;
    line->weighingOut = 100.0;
    line->qcStatus = QStringLiteral("PENDING");
    return line;
  }

  FixedTokenSource tokens;
  FakeShopSession home;
  RecordingNavigator navigator;
  WeighingService service{tokens, [] { return static_cast<IShopSession*>(nullptr); }};
  std::unique_ptr<WeighingController> controller;
};

TEST_F(SubmissionLookups, TheBillsMaterialsFindTheirActivities) {
  Report bill;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(101, 104), item(102, 501), item(0, std::nullopt)});
  controller->setCurrentReport(bill);
  await(controller->checkActivity());
  // The ids follow the order of the lines, and the line without a material adds 0 instead of being
  // left out.
  EXPECT_EQ(controller->activityMaterialIds(), (QList<qint64>{104, 501, 0}));
  QStringList names;
  for (const auto& a : controller->activities()) names << a.activityName.value_or(QString());
  EXPECT_EQ(names, (QStringList{QStringLiteral("กระป๋องแลกแต้ม"), QStringLiteral("ทองแดงสะอาด")}));
  EXPECT_FALSE(controller->isProcessing());

  Report none;
  // This bill asks for the id 0 alone. The empty result also shows that the activities found for
  // the previous bill are replaced, not kept.
  none.weighing = std::make_shared<WeighingList>(WeighingList{item(0, std::nullopt)});
  controller->setCurrentReport(none);
  await(controller->checkActivity());
  EXPECT_TRUE(controller->activities().isEmpty());
}

TEST_F(SubmissionLookups, AFinishedCheckOnTheServerReachesItsLine) {
  Report bill;
  bill.reportType = QStringLiteral("BUY");
  bill.weighingType = QStringLiteral("ONE_TIME");
  bill.carPlate = QStringLiteral("1กข 1234");
  bill.customerDetail = QString();
  bill.roundOff = true;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{item(101, 104), item(102, 501)});
  // The bill is stored through the service directly, so the controller has not seen it and gets
  // its QC state from the lookup alone.
  const Result<ReportCreateResponse> createdAnswer = await(service.createWeighing(bill, 1));
  ASSERT_EQ(writeStatusOf(createdAnswer), 200);
  const ReportCreateResponse created = createdAnswer.valueOr(ReportCreateResponse());
  // The order matters: each part is read only when the pointer or optional before it holds
  // something.
  ASSERT_TRUE(created.report && created.report->code && created.report->hasLines());
  Report onScreen = *created.report;
  const qint64 first = *onScreen.weighing->front()->id;
  // The server's id is copied to transactionItemId before the controller gets the bill, so both
  // fields name the same stored line when the results are merged.
  for (const auto& line : *onScreen.weighing) line->transactionItemId = line->id;

  HttpRequest control;
  // The result is written on the simulator by its control path. The 200 is asserted, because
  // without a recorded result the checks below would fail for a reason that has nothing to do with
  // the controller.
  control.method = "POST";
  control.path = QStringLiteral("/__sim/weighing/qc");
  control.setJsonBody(Json{{"lineId", first}, {"qcResultStatus", "REJECT"}, {"qcComment", "มีน้ำปน"}});
  ASSERT_EQ(await(ApiClient::instance().http().send(std::move(control))).statusCode, 200);

  controller->setCurrentReport(onScreen);
  await(controller->getQcTransactionByCode(*onScreen.code));
  ASSERT_TRUE(controller->qcTransaction());
  const auto& lines = *controller->currentReport().weighing;
  // COMPLETE says that the check is finished, not that the material passed. The verdict stands
  // separately in qcResultStatus, here REJECT.
  EXPECT_EQ(lines[0]->qcStatus, QStringLiteral("COMPLETE"));
  EXPECT_EQ(lines[0]->qcResultStatus, QStringLiteral("REJECT"));
  EXPECT_EQ(lines[0]->qcComment, QStringLiteral("มีน้ำปน"));
  EXPECT_NE(lines[1]->qcStatus, QStringLiteral("COMPLETE")) << "the other line has no result";

  // An unknown code: the lookup gives nothing and the last answer stays.
  const auto kept = controller->qcTransaction();
  // The comparison is with the answer taken just before this call, so a failed lookup that emptied
  // or replaced it would be noticed.
  await(controller->getQcTransactionByCode(QStringLiteral("NO-SUCH-BILL")));
  EXPECT_EQ(controller->qcTransaction(), kept);
}

}  // namespace
}  // namespace vantora::test
