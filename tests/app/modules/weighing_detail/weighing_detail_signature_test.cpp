// The bill detail's signature-only save against the simulator over real HTTP: the bill prepared and
// written whole in edit mode, every line as an existing one, the answer handed back to the summary.
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Each test gets its bill through savedBill, passes it to a controller, lets the signature save
// run and then reads the simulator's journal and tables. ApiClient is one instance for the whole
// process, so SetUp points it at this simulator and TearDown takes the authorization and branch
// off again.
class WeighingDetailSignatureTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
    ASSERT_TRUE(dir.isValid());
    settings = std::make_unique<BillSetttingRepository>(KeyValueContainer::open(QStringLiteral("detail_sig"), dir.path()));
  }
  // Built with the fixture, so the scope already stands when SetUp opens the settings container.
  // The optional lets TearDown end it by hand.
  std::optional<KeyValueContainer::Scope> containers{std::in_place};
  // The order matters: the controllers were given *settings and the service by reference, so both
  // Dependencies are emptied before the repository goes, and the repository before the container
  // scope it was opened in.
  void TearDown() override {
    deps.reset();
    otherDeps.reset();
    settings.reset();
    containers.reset();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  // A finished bill of two lines on the simulator, as the summary holds it.
  std::shared_ptr<Report> savedBill() {
    // The create goes through the same service the controller uses, and the bill returned is the
    // one in the server's answer, so it carries the id given there and not just the values set
    // here.
    Report b;
    b.reportType = QStringLiteral("BUY");
    b.weighingType = QStringLiteral("ONE_TIME");
    b.carPlate = QStringLiteral("1กข 1234");
    b.customerDetail = QString();
    b.customer->id = 1;
    b.roundOff = true;
    auto list = std::make_shared<WeighingList>();
    for (double in : {120.0, 40.0}) {
      auto line = std::make_shared<Weighing>();
      line->vantoMaterialId = 101;
      line->price = 5.0;
      line->weighingIn = in;
      list->push_back(line);
    }
    b.weighing = list;
    const Result<ReportCreateResponse> createdAnswer = await(service.createWeighing(b, 1));
    EXPECT_EQ(writeStatusOf(createdAnswer), 200) << writeMessageOf(createdAnswer).toStdString();
    // The function returns a value, so it cannot use ASSERT and goes on after a failed create.
    // Both fallbacks then give an empty Report without id, which a test can catch with
    // ASSERT_TRUE(bill->id).
    const ReportCreateResponse created = createdAnswer.valueOr(ReportCreateResponse());
    return std::make_shared<Report>(created.report.value_or(Report()));
  }
  // Only the parameter is moved. The caller's shared_ptr still points to the same Report, so a
  // test sees in its own bill what the controller writes into it.
  WeighingDetailController& detail(std::shared_ptr<Report> bill) {
    return *deps.put(new WeighingDetailController(std::move(bill), service, *settings, {}));
  }
  // COUNT(*) gives a row even when no line matches, so the result is dereferenced without a check.
  // Lines marked deleted are left out.
  qint64 lineCount(qint64 billId) {
    return *sim().storage().queryInteger("SELECT COUNT(*) FROM sim_bill_lines WHERE bill_id = ? AND deleted = 0", {billId});
  }

  FixedTokenSource tokens;
  WeighingService service{tokens, [] { return static_cast<IShopSession*>(nullptr); }};
  QTemporaryDir dir;
  std::unique_ptr<BillSetttingRepository> settings;
  Dependencies deps;
  // Holds the second controller of the refusal test, apart from the first one in deps.
  Dependencies otherDeps;
};

TEST_F(WeighingDetailSignatureTest, SavesBothSignaturesWithEveryLineAsExisting) {
  std::shared_ptr<Report> bill = savedBill();
  ASSERT_TRUE(bill->id);
  // Taken before the save: if the lines were sent as new ones, the count afterwards would be
  // higher than this.
  const qint64 lines = lineCount(*bill->id);
  bill->staffSignature = QStringLiteral("c3RhZmY=");
  bill->customerSignature = QStringLiteral("Y3VzdG9tZXI=");
  WeighingDetailController& c = detail(bill);
  // Drops the requests savedBill made, so that the single edit expected below can only come from
  // the signature save.
  sim().clearJournal();
  const std::optional<Result<ReportCreateResponse>> answer = await(c.editWeighingTransactionSignatureOnly());
  ASSERT_TRUE(answer);
  EXPECT_EQ(writeStatusOf(*answer), 200);
  EXPECT_EQ(lineCount(*bill->id), lines) << "no line added by the save";
  const auto edits = sim().journalFor(QString::fromLatin1(IWeighingService::kTransactionPath));
  ASSERT_EQ(edits.size(), 1);
  EXPECT_EQ(edits.last().queryValue(QStringLiteral("editMode")), QStringLiteral("true"));
  EXPECT_EQ(edits.last().header("X-Support-EditMode"), "true");
  const Json body = Json::parse(edits.last().body.toStdString());
  // The empty default turns a field left out of the body into a plain mismatch.
  EXPECT_EQ(body.value("staffSignature", std::string()), "c3RhZmY=");
  EXPECT_EQ(body.value("customerSignature", std::string()), "Y3VzdG9tZXI=");
  // The stored bill carries them, and the shared bill took the server's copy.
  ASSERT_TRUE(c.savedReport());
  EXPECT_EQ(c.savedReport()->staffSignature, QStringLiteral("c3RhZmY="));
  EXPECT_EQ(bill->code, c.savedReport()->code);
  EXPECT_FALSE(c.isEditMode());
}

TEST_F(WeighingDetailSignatureTest, RefusedSaveIsHandedBackAndABillWithoutCodeSendsNothing) {
  std::shared_ptr<Report> bill = savedBill();
  bill->staffSignature = QStringLiteral("c3RhZmY=");
  WeighingDetailController& c = detail(bill);
  // The fault is added only now because savedBill's own create had to succeed first.
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Status;
  fault.path = QString::fromLatin1(IWeighingService::kTransactionPath);
  fault.status = 500;
  fault.count = 1;
  sim().addFault(fault);
  const std::optional<Result<ReportCreateResponse>> refused = await(c.editWeighingTransactionSignatureOnly());
  // A refusal comes back as a filled optional holding the failed Result. The empty optional
  // further down means something else: no request was made at all.
  ASSERT_TRUE(refused);
  EXPECT_EQ(writeStatusOf(*refused), 500);
  EXPECT_FALSE(c.savedReport());

  auto unsaved = std::make_shared<Report>();
  unsaved->staffSignature = QStringLiteral("c3RhZmY=");
  WeighingDetailController& other = *otherDeps.put(new WeighingDetailController(unsaved, service, *settings, {}));
  sim().clearJournal();
  EXPECT_FALSE(await(other.editWeighingTransactionSignatureOnly()));
  EXPECT_TRUE(sim().journalFor(QString::fromLatin1(IWeighingService::kTransactionPath)).isEmpty());
}

TEST_F(WeighingDetailSignatureTest, PreparesTheBillAsTheDetailScreenDoes) {
  // The bill is bent away from what must be sent: rounding off, no address, and a first line that
  // knows only material 7. The catalogue maps material 7 to product 101, so the 101 expected in
  // the body can only come from that lookup.
  std::shared_ptr<Report> bill = savedBill();
  bill->roundOff = false;
  bill->customer->address = std::nullopt;
  (*bill->weighing)[0]->materialId = 7;
  (*bill->weighing)[0]->vantoMaterialId = std::nullopt;
  Product product;
  product.id = 101;
  product.materialId = 7;
  WeighingDetailController::Options options;
  options.allProducts = [product] { return QList<Product>{product}; };
  WeighingDetailController& c = *deps.put(new WeighingDetailController(bill, service, *settings, options));
  sim().clearJournal();
  const auto answer = await(c.editWeighingTransactionSignatureOnly());
  ASSERT_TRUE(answer);
  EXPECT_EQ(writeStatusOf(*answer), 200);
  const Json body = Json::parse(sim().journalFor(QString::fromLatin1(IWeighingService::kTransactionPath)).last().body.toStdString());
  // The rounded-total setting (on when nothing is stored), an empty customer detail, the catalogue's id.
  EXPECT_EQ(body.value("roundOff", false), true);
  // The default "x" differs from the expected empty text, so a body without the field fails
  // instead of passing as empty.
  EXPECT_EQ(body.value("customerDetail", std::string("x")), "");
  EXPECT_EQ(body["transactionItemRequest"][0].value("vantoMaterialId", 0), 101);
}

}  // namespace
}  // namespace vantora::test
