// The record services against the simulator over real HTTP: query order and encoding, the bodies sent,
// the branch of a catalogue read, and the failure rows of each call.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/user/services/token_source.h"
#include "support/simulator_fixture.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::Fault;

class FixedTokens : public ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return token; }
  std::optional<QString> token;
};

class RecordServicesTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  sim::Request last(const QString& path) {
    const auto entries = sim().journalFor(path);
    EXPECT_FALSE(entries.isEmpty()) << path.toStdString();
    return entries.isEmpty() ? sim::Request{} : entries.last();
  }
  void fault(const QString& path, Fault::Kind kind, int status = 500, int count = 1) {
    Fault f;
    f.path = path;
    f.kind = kind;
    f.status = status;
    f.count = count;
    sim().addFault(f);
  }
  void unreachable() {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  }

  ScopedFakeClock clock;
  FixedTokens tokens;
  CustomerService customers{tokens, ApiClient::instance()};
  CarService cars{tokens, ApiClient::instance()};
  ProductService products{tokens, ApiClient::instance()};
  DeductWeightService deductions{tokens, ApiClient::instance()};
};

TEST_F(RecordServicesTest, CustomerSearchSendsParametersInOrderAndTheKeywordAsTyped) {
  const QString keyword = QStringLiteral("a&b=c+d #ก");
  await(customers.searchCustomer(keyword, {.page = 2, .grade = QStringLiteral("VIP"), .type = QStringLiteral("ORDIRADY"),
                                           .tagIds = QList<qint64>{3, 7}}));
  const sim::Request sent = last(QStringLiteral("/kivra/customer/search"));
  EXPECT_EQ(sent.header("Authorization"), tokens.token->toUtf8());
  ASSERT_EQ(sent.query.size(), 6);
  const QStringList keys{"keyword", "size", "page", "grade", "type", "tagIds"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sent.query[i].first, keys[i]);
  EXPECT_EQ(sent.query[0].second, keyword);
  EXPECT_EQ(sent.query[1].second, QStringLiteral("1000"));
  EXPECT_EQ(sent.query[5].second, QStringLiteral("3,7"));

  const CustomerSearchResponse all = await(customers.searchCustomer(QString(), {.page = 0, .grade = QString(), .tagIds = QList<qint64>{}}));
  const sim::Request plain = last(QStringLiteral("/kivra/customer/search"));
  ASSERT_EQ(plain.query.size(), 2) << "page 0 and empty filters are left out";
  EXPECT_EQ(plain.query[0], qMakePair(QStringLiteral("keyword"), QString()));
  ASSERT_TRUE(all.content);
  EXPECT_GE(all.content->size(), 6);
}

TEST_F(RecordServicesTest, AddSendsNoIdEditSendsItAndAMemberLinkedTwiceAnswers200) {
  Customer customer;
  customer.id = 99;
  customer.name = QStringLiteral("นายใหม่ ทดลอง");
  customer.type = QStringLiteral("ORDIRADY");
  const ApiResponse added = await(customers.addCustomer(customer));
  EXPECT_EQ(added.statusCode, 200);
  const sim::Request body = last(QStringLiteral("/kivra/customer/addCustomer"));
  const Json sent = *parseJson(body.body);
  EXPECT_FALSE(sent.contains("id"));
  EXPECT_EQ(sent.size(), 16u);

  customer.appUserId = 9001;  // already linked to customer 2
  const ApiResponse twice = await(customers.addCustomer(customer));
  EXPECT_EQ(twice.statusCode, 200);
  EXPECT_EQ(twice.message(), QStringLiteral("Customer appUserId = 9001 already exists"));

  Customer known = Customer::fromJson((*added.data)["data"]);
  known.tel = QStringLiteral("0800000000");
  EXPECT_EQ(await(customers.editCustomer(known)).statusCode, 200);
  EXPECT_TRUE(parseJson(last(QStringLiteral("/kivra/customer/updateCustomer")).body)->contains("id"));
  const ApiResponse gone = await(customers.deleteCustomer(4242));
  EXPECT_EQ(gone.statusCode, 404);
  EXPECT_EQ(last(QStringLiteral("/kivra/customer/4242")).method, "DELETE");
}

TEST_F(RecordServicesTest, UploadsSendTheirContentTypesAndTheReaderAnswers) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("card.PNG"));
  QFile file(png);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not really a picture");
  file.close();
  const ApiResponse read = await(customers.scanIdCard(png));
  EXPECT_EQ(read.statusCode, 200);
  EXPECT_EQ(ScanIdCardResult::fromJson(*read.data).idCardNumber, QStringLiteral("1103700123456"));
  EXPECT_TRUE(last(QStringLiteral("/v1/ai/scan-id-card")).body.contains("Content-Type: image/png"));
  EXPECT_EQ(CustomerService::idCardContentType(QStringLiteral("a.jpeg")), "image/jpeg");
  EXPECT_EQ(CustomerService::idCardContentType(QStringLiteral("noext")), "image/jpeg");

  const UploadImageResponse uploaded = await(customers.uploadCustomerImage(png));
  EXPECT_EQ(uploaded.statusCode, 200);
  ASSERT_TRUE(uploaded.url);
  EXPECT_TRUE(uploaded.url->endsWith(uploaded.uid.value_or(QStringLiteral("?"))));
  EXPECT_FALSE(last(QStringLiteral("/kivra/customer/image")).body.contains("Content-Type"));
  EXPECT_THROW(await(customers.uploadCustomerImage(dir.filePath(QStringLiteral("missing.jpg")))), FileReadError);
}

TEST_F(RecordServicesTest, CarsDeductionsAndTheCatalogueOverHttp) {
  const CarSearchResponse page = await(cars.searchCar(QStringLiteral("a&b=c+d #ก"), 2000));
  const sim::Request sent = last(QStringLiteral("/kivra/car/search"));
  EXPECT_EQ(sent.queryValue(QStringLiteral("keyword")), QStringLiteral("a&b=c+d #ก"));
  EXPECT_EQ(sent.query.size(), 2);
  ASSERT_TRUE(page.content);
  const CarSearchResponse all = await(cars.searchCar(QString(), 2000, 0));
  ASSERT_TRUE(all.content);
  EXPECT_EQ(all.content->size(), 5);
  EXPECT_EQ(all.content->at(0).customerName, QStringLiteral("นายสมศักดิ์ เก็บของ"));
  EXPECT_EQ(all.content->at(2).customerId, std::nullopt);
  Car car = all.content->at(0);
  EXPECT_EQ(await(cars.addCar(car)).statusCode, 200);
  EXPECT_FALSE(parseJson(last(QStringLiteral("/kivra/car/addCar")).body)->contains("id"));
  EXPECT_EQ(await(cars.deleteCar(57)).statusCode, 404);

  const DeductWeightResponse rules = await(deductions.getDeductWeight());
  ASSERT_EQ(rules.deductWeights.size(), 4);
  DeductWeight rule = rules.deductWeights[0];
  EXPECT_EQ(await(deductions.editDeductWeight(rule)).statusCode, 200);
  EXPECT_FALSE(parseJson([&] {
                 (void)await(deductions.addDeductWeight(rule));
                 return last(QStringLiteral("/kivra/deduction/addDeductionRequest")).body;
               }())->contains("id"));

  ApiClient::instance().setBranchId(1);
  const ProductCategoriesResponse forecast = await(products.getBookmarkProduct(2));
  EXPECT_EQ(last(QStringLiteral("/kivra/bookmark/myBookmark")).header("branchId"), "2");
  ASSERT_FALSE(forecast.productCategories.isEmpty());
  EXPECT_EQ(forecast.productCategories.last().categoryName, QStringLiteral("ไม่มีหมวด"));
  await(deductions.getDeductWeight());
  EXPECT_EQ(last(QStringLiteral("/kivra/deduction/getAllDeduction")).header("branchId"), "1")
      << "a forecast read leaves later calls on the signed-in branch";
  const ProductCategoriesResponse own = await(products.getBookmarkProduct(1));
  EXPECT_EQ(own.productCategories.first().categoryName, QStringLiteral("โลหะ"));
  EXPECT_EQ(own.productCategories.first().materialList->first().normalPrice, 285.0);
}

// Per call: what the caller gets for each failure.
TEST_F(RecordServicesTest, FailureTable) {
  fault(QStringLiteral("/kivra/customer/search"), Fault::Kind::Status, 500);
  EXPECT_THROW(await(customers.searchCustomer(QString())), HttpError);
  fault(QStringLiteral("/kivra/customer/search"), Fault::Kind::NonJson, 200);
  EXPECT_THROW(await(customers.searchCustomer(QString())), JsonFormatError);
  fault(QStringLiteral("/kivra/car/search"), Fault::Kind::Status, 401);
  EXPECT_THROW(await(cars.searchCar(QString(), 10)), HttpError);
  fault(QStringLiteral("/kivra/deduction/getAllDeduction"), Fault::Kind::Drop, 0, 2);
  EXPECT_THROW(await(deductions.getDeductWeight()), HttpError);
  fault(QStringLiteral("/kivra/bookmark/myBookmark"), Fault::Kind::Malformed, 200);
  EXPECT_THROW(await(products.getBookmarkProduct(1)), std::exception);

  fault(QStringLiteral("/kivra/car/addCar"), Fault::Kind::Status, 500);
  const ApiResponse carFailed = await(cars.addCar(Car{}));
  EXPECT_EQ(carFailed.statusCode, 500);
  EXPECT_EQ(await(deductions.deleteDeductWeight(12)).statusCode, 404);

  tokens.token = QStringLiteral("not-a-token");
  EXPECT_EQ(await(customers.deleteCustomer(1)).statusCode, 401);
  EXPECT_EQ(await(customers.getMRVAppUserInfo(9001)), nullptr);
  tokens.token = demoToken();
  EXPECT_NE(await(customers.getMRVAppUserInfo(9001)), nullptr);
  EXPECT_EQ(await(customers.getMRVAppUserInfo(1)), nullptr) << "404 gives nothing";

  unreachable();
  EXPECT_THROW(await(customers.addCustomer(Customer{})), HttpError);
  EXPECT_THROW(await(cars.editCar(Car{})), HttpError);
  EXPECT_THROW(await(deductions.addDeductWeight(DeductWeight{})), HttpError);
  EXPECT_EQ(await(customers.getMRVAppUserInfo(9001)), nullptr);
}

}  // namespace
}  // namespace vantora::test
