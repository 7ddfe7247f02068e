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
#include "app/modules/store_setting/services/bill_service.h"
#include "app/modules/user/services/user_service.h"
#include "app/middleware/api/token_source.h"
#include "simulator/core/seed_sets.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <QTcpServer>
#include <QTest>

#include <array>
#include <functional>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using sim::Fault;

using FixedTokens = FixedTokenSource;

// The services share one ApiClient instance, which also outlives each test. Its base URL and
// headers are therefore state that one test could pass on to the next.
class RecordServicesTest : public SimulatorFixture {
 protected:
  // The base fixture comes first because baseUrl() and demoToken() need its simulator. Both
  // headers are cleared here too, so a test does not depend on how the one before it ended.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
  }
  // A branch or authorization left on the shared client would be sent with the next test's
  // requests.
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  // Gives the newest request on that path. With no request it records a failure and returns an
  // empty one, so the caller's checks go on without reading from an empty list.
  sim::Request last(const QString& path) {
    const auto entries = sim().journalFor(path);
    EXPECT_FALSE(entries.isEmpty()) << path.toStdString();
    return entries.isEmpty() ? sim::Request{} : entries.last();
  }
  // Plans a failure for the next count requests on the path; by default that is one, and the call
  // after it is answered normally again.
  void fault(const QString& path, Fault::Kind kind, int status = 500, int count = 1) {
    Fault f;
    f.path = path;
    f.kind = kind;
    f.status = status;
    f.count = count;
    sim().addFault(f);
  }
  // Lets the system choose a free port, then closes it, so a connection there finds no listener.
  // The base URL keeps pointing at that port until it is set again, so calls that need the
  // simulator have to come before this or after a reset.
  void unreachable() {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // Read before close(), because a server that is not listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    ApiClient::instance().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  }

  // Request time-outs follow this clock, so a test can reach one by advancing it instead of
  // waiting.
  ScopedFakeClock clock;
  FixedTokens tokens;
  CustomerService customers{tokens, ApiClient::instance()};
  CarService cars{tokens, ApiClient::instance()};
  ProductService products{tokens, ApiClient::instance()};
  DeductWeightService deductions{tokens, ApiClient::instance()};
  UserService users{tokens, ApiClient::instance()};
  BillService bills{tokens, ApiClient::instance()};
};

TEST_F(RecordServicesTest, CustomerSearchSendsParametersInOrderAndTheKeywordAsTyped) {
  // The &, =, +, # and the blank all have a meaning inside a URL, and the last letter is not
  // ASCII. The keyword arrives whole only if it is encoded when the query is built.
  const QString keyword = QStringLiteral("a&b=c+d #ก");
  await(customers.searchCustomer(keyword, {.page = 2, .grade = QStringLiteral("VIP"), .type = QStringLiteral("ORDIRADY"),
                                           .tagIds = QList<qint64>{3, 7}}));
  const sim::Request sent = last(QStringLiteral("/kivra/customer/search"));
  EXPECT_EQ(sent.header("Authorization"), tokens.token->toUtf8());
  ASSERT_EQ(sent.query.size(), 6);
  const QStringList keys{"keyword", "size", "page", "grade", "type", "tagIds"};
  // The query is a list of pairs, so comparing by index checks the order as well as the names.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sent.query[i].first, keys[i]);
  EXPECT_EQ(sent.query[0].second, keyword);
  EXPECT_EQ(sent.query[1].second, QStringLiteral("1000"));
  // Several tag ids travel as one value joined by commas, not as a repeated key.
  EXPECT_EQ(sent.query[5].second, QStringLiteral("3,7"));

  // The keyword and the size are sent even when the keyword is empty, while page 0, an empty
  // grade, an unset type and an empty tag list add no key.
  const Result<CustomerSearchResponse> all = await(customers.searchCustomer(QString(), {.page = 0, .grade = QString(), .tagIds = QList<qint64>{}}));
  const sim::Request plain = last(QStringLiteral("/kivra/customer/search"));
  ASSERT_EQ(plain.query.size(), 2) << "page 0 and empty filters are left out";
  EXPECT_EQ(plain.query[0], qMakePair(QStringLiteral("keyword"), QString()));
  ASSERT_TRUE(all) << all.message().toStdString();
  ASSERT_TRUE(all.value().content);
  EXPECT_GE(all.value().content->size(), 6);
}

TEST_F(RecordServicesTest, AddSendsNoIdEditSendsItAndAMemberLinkedTwiceAnswers200) {
  Customer customer;
  // Set on purpose: adding must leave this id out of the body, while the other 16 members are
  // sent.
  customer.id = 99;
  customer.name = QStringLiteral("นายใหม่ ทดลอง");
  customer.type = QStringLiteral("ORDIRADY");
  const ApiResponse added = await(customers.addCustomer(customer)).value();
  EXPECT_EQ(added.statusCode, 200);
  const sim::Request body = last(QStringLiteral("/kivra/customer/addCustomer"));
  const Json sent = *parseJson(body.body);
  EXPECT_FALSE(sent.contains("id"));
  EXPECT_EQ(sent.size(), 16u);

  customer.appUserId = 9001;  // already linked to customer 2
  const ApiResponse twice = await(customers.addCustomer(customer)).value();
  // The simulator refuses the double link with status 200, so the status alone does not tell a
  // caller that nothing was added; the message does.
  EXPECT_EQ(twice.statusCode, 200);
  EXPECT_EQ(twice.message(), QStringLiteral("Customer appUserId = 9001 already exists"));

  // Takes the stored record from the first add's answer, so the edit goes out with the id the
  // simulator gave and not with the 99 from above.
  Customer known = Customer::fromJson((*added.data)["data"]);
  known.tel = QStringLiteral("0800000000");
  EXPECT_EQ(await(customers.editCustomer(known)).value().statusCode, 200);
  EXPECT_TRUE(parseJson(last(QStringLiteral("/kivra/customer/updateCustomer")).body)->contains("id"));
  // No customer has this id. The 404 comes back as a failed Result with its code, not as an
  // exception.
  const Result<ApiResponse> gone = await(customers.deleteCustomer(4242));
  EXPECT_EQ(gone.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(gone.statusCode(), 404);
  EXPECT_EQ(last(QStringLiteral("/kivra/customer/4242")).method, "DELETE");
}

// The scan names the content type of its picture and the image upload does not. The two calls also
// report failures differently, as the failure rows further down show.
TEST_F(RecordServicesTest, UploadsSendTheirContentTypesAndTheReaderAnswers) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("card.PNG"));
  QFile file(png);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // These bytes are no picture, so the image/png checked below can come only from the file name,
  // whose extension is in capitals.
  file.write("not really a picture");
  // Closed before the upload, so that the bytes are on disk when the service reads the file.
  file.close();
  const ApiResponse read = await(customers.scanIdCard(png));
  EXPECT_EQ(read.statusCode, 200);
  EXPECT_EQ(ScanIdCardResult::fromJson(*read.data).idCardNumber, QStringLiteral("1103700123456"));
  EXPECT_TRUE(last(QStringLiteral("/v1/ai/scan-id-card")).body.contains("Content-Type: image/png"));
  EXPECT_EQ(CustomerService::idCardContentType(QStringLiteral("a.jpeg")), "image/jpeg");
  // A name without an extension is sent as JPEG.
  EXPECT_EQ(CustomerService::idCardContentType(QStringLiteral("noext")), "image/jpeg");

  const UploadImageResponse uploaded = await(customers.uploadCustomerImage(png)).value();
  EXPECT_EQ(uploaded.statusCode, 200);
  ASSERT_TRUE(uploaded.url);
  // The "?" stands in for a missing uid, so that case fails here: an empty string would match the
  // end of any URL.
  EXPECT_TRUE(uploaded.url->endsWith(uploaded.uid.value_or(QStringLiteral("?"))));
  EXPECT_FALSE(last(QStringLiteral("/kivra/customer/image")).body.contains("Content-Type"));
  // A file that cannot be read is thrown as FileReadError before any answer exists; it does not
  // arrive as a failed Result.
  EXPECT_THROW(await(customers.uploadCustomerImage(dir.filePath(QStringLiteral("missing.jpg")))), FileReadError);
}

TEST_F(RecordServicesTest, CarsDeductionsAndTheCatalogueOverHttp) {
  const Result<CarSearchResponse> page = await(cars.searchCar(QStringLiteral("a&b=c+d #ก"), 2000));
  const sim::Request sent = last(QStringLiteral("/kivra/car/search"));
  EXPECT_EQ(sent.queryValue(QStringLiteral("keyword")), QStringLiteral("a&b=c+d #ก"));
  // Without a page argument only the keyword and the size are sent.
  EXPECT_EQ(sent.query.size(), 2);
  ASSERT_TRUE(page) << page.message().toStdString();
  ASSERT_TRUE(page.value().content);
  const Result<CarSearchResponse> read = await(cars.searchCar(QString(), 2000, 0));
  ASSERT_TRUE(read) << read.message().toStdString();
  const CarSearchResponse& all = read.value();
  ASSERT_TRUE(all.content);
  EXPECT_EQ(all.content->size(), 5);
  EXPECT_EQ(all.content->at(0).customerName, QStringLiteral("นายสมศักดิ์ เก็บของ"));
  // A car need not belong to a customer; the absent id has to stay absent and not turn into 0.
  EXPECT_EQ(all.content->at(2).customerId, std::nullopt);
  // This copy carries the id it was read with, which is why the add below can show that the id is
  // left out of the body.
  Car car = all.content->at(0);
  EXPECT_EQ(await(cars.addCar(car)).value().statusCode, 200);
  EXPECT_FALSE(parseJson(last(QStringLiteral("/kivra/car/addCar")).body)->contains("id"));
  EXPECT_EQ(await(cars.deleteCar(57)).statusCode(), 404);

  const Result<DeductWeightResponse> ruleRead = await(deductions.getDeductWeight());
  ASSERT_TRUE(ruleRead) << ruleRead.message().toStdString();
  const DeductWeightResponse& rules = ruleRead.value();
  ASSERT_EQ(rules.deductWeights.size(), 4);
  DeductWeight rule = rules.deductWeights[0];
  EXPECT_EQ(await(deductions.editDeductWeight(rule)).value().statusCode, 200);
  // The lambda sends the add first and then reads the journal, so the body it returns belongs to
  // this request. The rule still has the id it was read with.
  EXPECT_FALSE(parseJson([&] {
                 (void)await(deductions.addDeductWeight(rule));
                 return last(QStringLiteral("/kivra/deduction/addDeductionRequest")).body;
               }())->contains("id"));

  // Branch 1 stands for the signed-in branch. The bookmark read names branch 2 for itself, and the
  // deduction read after it shows that the client's own setting was not changed.
  ApiClient::instance().setBranchId(1);
  const Result<ProductCategoriesResponse> forecastRead = await(products.getBookmarkProduct(2));
  EXPECT_EQ(last(QStringLiteral("/kivra/bookmark/myBookmark")).header("branchId"), "2");
  ASSERT_TRUE(forecastRead) << forecastRead.message().toStdString();
  const ProductCategoriesResponse& forecast = forecastRead.value();
  ASSERT_FALSE(forecast.productCategories.isEmpty());
  // Products without a category come as a group of their own at the end of the list.
  EXPECT_EQ(forecast.productCategories.last().categoryName, QStringLiteral("ไม่มีหมวด"));
  await(deductions.getDeductWeight());
  EXPECT_EQ(last(QStringLiteral("/kivra/deduction/getAllDeduction")).header("branchId"), "1")
      << "a forecast read leaves later calls on the signed-in branch";
  // Branch 1 has its own catalogue: another first category, and prices that belong to that branch.
  const Result<ProductCategoriesResponse> ownRead = await(products.getBookmarkProduct(1));
  ASSERT_TRUE(ownRead) << ownRead.message().toStdString();
  const ProductCategoriesResponse& own = ownRead.value();
  EXPECT_EQ(own.productCategories.first().categoryName, QStringLiteral("โลหะ"));
  EXPECT_EQ(own.productCategories.first().materialList->first().normalPrice, 285.0);
}

// A page of a few hundred cars or more is read on a worker thread: the same cars, in order, as small pages
// read on the UI thread give, and a wrongly typed car late in such a page still fails the read.
TEST_F(RecordServicesTest, ALargeCarPageReadsAsItsSmallPagesAndOneWrongCarFailsIt) {
  tokens.token = sim().createSession(QString::fromLatin1(sim::large_shop::kUserName));
  // A page size of 2000 takes in all the shop's cars at once, which is what the next size check
  // confirms.
  const Result<CarSearchResponse> whole = await(cars.searchCar(QString(), 2000));
  ASSERT_TRUE(whole) << whole.message().toStdString();
  ASSERT_TRUE(whole.value().content);
  ASSERT_EQ(whole.value().content->size(), sim::large_shop::kCars);
  QList<Car> paged;
  // Goes on while the page's first index lies below the number of cars. With 250 cars, for
  // example, it would read pages 0, 1 and 2, the last one half full.
  for (qint64 page = 0; page * 100 < sim::large_shop::kCars; ++page) {
    const Result<CarSearchResponse> part = await(cars.searchCar(QString(), 100, page));
    ASSERT_TRUE(part && part.value().content) << "page " << page;
    paged.append(*part.value().content);
  }
  // Compares whole cars by position, so a car that is lost, doubled or out of order fails here.
  EXPECT_TRUE(*whole.value().content == paged);
  EXPECT_EQ(whole.value().content->last().id, paged.last().id);

  Json body = Json::object();
  body["content"] = Json::array();
  // 600 well-formed cars make the page large enough for the worker thread, and the wrong one comes
  // after them as number 601. Its weight is text where a number is expected.
  for (int i = 1; i <= 600; ++i) body["content"].push_back(Json{{"id", i}, {"weight", 1000.5}});
  body["content"].push_back(Json{{"id", 601}, {"weight", "heavy"}});
  Fault wrong;
  wrong.path = QStringLiteral("/kivra/car/search");
  wrong.kind = Fault::Kind::Malformed;
  wrong.body = QByteArray::fromStdString(dumpJson(body));
  sim().addFault(wrong);
  // One wrong car fails the whole page as BadBody; the 600 good ones are not handed over as a
  // partial list.
  const Result<CarSearchResponse> failed = await(cars.searchCar(QString(), 2000));
  EXPECT_EQ(failed.status(), ResultStatus::BadBody);
  EXPECT_TRUE(await(cars.searchCar(QString(), 2000))) << "the next read is whole again";
}

TEST_F(RecordServicesTest, ABookmarkSaveCarriesItsBranchAndLeavesLaterCallsOnTheSignedInBranch) {
  ApiClient::instance().setBranchId(1);
  // The branch is an argument of this one save and overrides the client's branch 1 in its header.
  // Both reads that follow must go out with 1 again.
  EXPECT_EQ(await(products.addProductBookmark({101}, 2)).value().statusCode, 200);
  EXPECT_EQ(last(QStringLiteral("/kivra/bookmark/addBookmark")).header("branchId"), "2");
  await(deductions.getDeductWeight());
  EXPECT_EQ(last(QStringLiteral("/kivra/deduction/getAllDeduction")).header("branchId"), "1")
      << "the save's branch stays on the save";
  await(cars.searchCar(QString(), 10));
  EXPECT_EQ(last(QStringLiteral("/kivra/car/search")).header("branchId"), "1");
}

// Per call: what the caller gets for each failure.
TEST_F(RecordServicesTest, FailureTable) {
  // Each planned fault is used up by the call right after it, so the same path can be given
  // another kind of failure next.
  fault(QStringLiteral("/kivra/customer/search"), Fault::Kind::Status, 500);
  EXPECT_EQ(await(customers.searchCustomer(QString())).statusCode(), 500);
  fault(QStringLiteral("/kivra/customer/search"), Fault::Kind::NonJson, 200);
  EXPECT_EQ(await(customers.searchCustomer(QString())).status(), ResultStatus::BadBody);
  fault(QStringLiteral("/kivra/car/search"), Fault::Kind::Status, 401);
  EXPECT_EQ(await(cars.searchCar(QString(), 10)).statusCode(), 401);
  // Planned twice because Qt sends a request again after a dropped connection; with one drop the
  // second try would succeed.
  fault(QStringLiteral("/kivra/deduction/getAllDeduction"), Fault::Kind::Drop, 0, 2);
  EXPECT_EQ(await(deductions.getDeductWeight()).status(), ResultStatus::NoAnswer);
  fault(QStringLiteral("/kivra/bookmark/myBookmark"), Fault::Kind::Malformed, 200);
  EXPECT_EQ(await(products.getBookmarkProduct(1)).status(), ResultStatus::BadBody);

  fault(QStringLiteral("/kivra/car/addCar"), Fault::Kind::Status, 500);
  const Result<ApiResponse> carFailed = await(cars.addCar(Car{}));
  EXPECT_EQ(carFailed.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(carFailed.statusCode(), 500);
  // No fault is planned here: the 404 is the simulator's own answer to an unknown rule.
  const Result<ApiResponse> unknownRule = await(deductions.deleteDeductWeight(12));
  EXPECT_EQ(unknownRule.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(unknownRule.statusCode(), 404);

  tokens.token = QStringLiteral("not-a-token");
  EXPECT_EQ(await(customers.deleteCustomer(1)).statusCode(), 401);
  // This lookup turns its failures into null, so a caller cannot tell a refused token from a
  // member that was not found. The same id with a good token, below, shows that the member does
  // exist.
  EXPECT_EQ(await(customers.getMRVAppUserInfo(9001)), nullptr);
  tokens.token = demoToken();
  EXPECT_NE(await(customers.getMRVAppUserInfo(9001)), nullptr);
  EXPECT_EQ(await(customers.getMRVAppUserInfo(1)), nullptr) << "404 gives nothing";

  // Kept for the end, because from here on no call of this test reaches the simulator.
  unreachable();
  EXPECT_EQ(await(customers.addCustomer(Customer{})).status(), ResultStatus::NoAnswer);
  EXPECT_EQ(await(cars.editCar(Car{})).status(), ResultStatus::NoAnswer);
  EXPECT_EQ(await(deductions.addDeductWeight(DeductWeight{})).status(), ResultStatus::NoAnswer);
  EXPECT_EQ(await(customers.getMRVAppUserInfo(9001)), nullptr);
}


// ---- the failure table: every call against every failure ---------------------------------------------------

enum class Failure { ClosedPort, Status401, Status404, Status500, Status500Bare, NonJson, WrongShape, WrongRecord, Dropped, TimeOut };

const char* failureName(Failure f) {
  switch (f) {
    case Failure::ClosedPort: return "closed port";
    case Failure::Status401: return "401";
    case Failure::Status404: return "404";
    case Failure::Status500: return "500 with message";
    case Failure::Status500Bare: return "500 without message";
    case Failure::NonJson: return "non-JSON";
    case Failure::WrongShape: return "wrong shape";
    case Failure::WrongRecord: return "wrongly typed record";
    case Failure::Dropped: return "dropped connection";
    case Failure::TimeOut: return "time-out";
  }
  // Reached only for a value outside the enum; each named failure returns above.
  return "?";
}

// What the caller got: "raised" (HttpError), "format" (JsonFormatError), "status:N" / "status:-" (a
// response with or without a status), "null", "value".
template <class T>
QCoro::Task<std::string> outcome(QCoro::Task<T> task, std::string (*describe)(const T&)) {
  // A failure inside the task is rethrown at the co_await and becomes a word that a table can
  // compare. The handlers are tried in order, so the general one stands last and reports whatever
  // the two named types do not cover.
  try {
    const T value = co_await std::move(task);
    co_return describe(value);
  } catch (const HttpError&) {
    co_return "raised";
  } catch (const JsonFormatError&) {
    co_return "format";
  } catch (const std::exception& e) {
    co_return std::string("other: ") + e.what();
  }
}

// What a service that answers a Result gave: its value described as above, or "fail:<status>" with the
// answer's code ("fail:error status:404").
template <class T>
QCoro::Task<std::string> resultOutcome(QCoro::Task<Result<T>> task, std::string (*describe)(const T&)) {
  // A 404 becomes "fail:" + "error status" + ":404". When there was no answer there is no code,
  // and the text ends after "no answer". An exception is not expected from these services and
  // shows as "other: ", which no row lists.
  try {
    const Result<T> result = co_await std::move(task);
    if (result) co_return describe(result.value());
    std::string text = std::string("fail:") + resultStatusName(result.status());
    if (result.statusCode()) text += ":" + std::to_string(*result.statusCode());
    co_return text;
  } catch (const std::exception& e) {
    co_return std::string("other: ") + e.what();
  }
}

// Works for any answer type with an optional statusCode. "status:-" means that an answer object
// came back without a status.
template <class R>
std::string statusOf(const R& r) {
  return r.statusCode ? "status:" + std::to_string(*r.statusCode) : std::string("status:-");
}
std::string memberOf(const std::shared_ptr<const Json>& m) { return m ? "value" : "null"; }
// Says only that the read succeeded; the content is checked in the tests above.
template <class T>
std::string valueOf(const T&) { return "value"; }

// One service call with the bodies that break it and the ten results it must give. The expected
// list is indexed by the number of the Failure, so a change in that enum's order or length has to
// be repeated here.
struct CallRow {
  const char* name;
  QString path;
  QByteArray wrongShape;   // a JSON body of another shape than the call reads
  QByteArray wrongRecord;  // a JSON body whose record has a member of the wrong kind
  // A function and not a task, because a task runs once and each failure needs a fresh call.
  std::function<QCoro::Task<std::string>()> start;
  // The results for the failures in the order of Failure.
  std::array<const char*, 10> expected;
};

// Runs each row against each of the ten failures, one after the other on the same simulator, so
// the loop has to clear what the run before it left. A new service call joins the check by adding
// a row.
TEST_F(RecordServicesTest, EveryCallAgainstEveryFailure) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("doc.jpg"));
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("jpeg bytes");
  file.close();
  Customer customer;
  customer.id = 1;
  customer.name = QStringLiteral("นายสมศักดิ์ เก็บของ");
  Car car;
  car.id = 1;
  DeductWeight rule;
  rule.id = 1;

  using A = ApiResponse;
  // The same failures as values: no answer, the error status with its code, a body that does not read.
  const std::array<const char*, 10> resultReads{
      "fail:no answer", "fail:error status:401", "fail:error status:404", "fail:error status:500",
      "fail:error status:500", "fail:bad body", "fail:bad body", "fail:bad body", "fail:no answer", "fail:no answer"};
  // Writes differ from reads in two places: a non-JSON body and one of another shape still count
  // as "status:200", because the write was accepted. A message of the wrong type is a bad body for
  // both kinds.
  const std::array<const char*, 10> resultWrites{
      "fail:no answer", "fail:error status:401", "fail:error status:404", "fail:error status:500",
      "fail:error status:500", "status:200", "status:200", "fail:bad body", "fail:no answer", "fail:no answer"};
  // The wrong shape is the opposite of what a call reads: "[]" where it expects an object, "{}"
  // where it expects a list. Two rows have results of their own. scanIdCard always gives an answer
  // object, with "status:-" when nothing came back and 500 for a wrongly typed message.
  // getMRVAppUserInfo gives null for all ten. The lambdas refer to the locals above, so the rows
  // must not outlive this test.
  std::vector<CallRow> rows{
      {"searchCustomer", "/kivra/customer/search", "[]", R"({"content":[{"id":"one"}]})",
       [&] { return resultOutcome<CustomerSearchResponse>(customers.searchCustomer(QString()), valueOf); }, resultReads},
      {"addCustomer", "/kivra/customer/addCustomer", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(customers.addCustomer(customer), statusOf); }, resultWrites},
      {"editCustomer", "/kivra/customer/updateCustomer", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(customers.editCustomer(customer), statusOf); }, resultWrites},
      {"deleteCustomer", "/kivra/customer/1", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(customers.deleteCustomer(1), statusOf); }, resultWrites},
      {"uploadCustomerImage", "/kivra/customer/image", "[1]", R"({"url":5})",
       [&] { return resultOutcome<UploadImageResponse>(customers.uploadCustomerImage(picture), statusOf); },
       {"fail:no answer", "fail:error status:401", "fail:error status:404", "fail:error status:500",
        "fail:error status:500", "fail:bad body", "fail:bad body", "fail:bad body", "fail:no answer", "fail:no answer"}},
      {"scanIdCard", "/v1/ai/scan-id-card", "[1]", R"({"message":5})",
       [&] { return outcome<A>(customers.scanIdCard(picture), statusOf); },
       {"status:-", "status:401", "status:404", "status:500", "status:500", "status:200", "status:200", "status:500",
        "status:-", "status:-"}},
      {"getMRVAppUserInfo", "/kivra/customer/getDataAppUser/9001", "[1]", "[{}]",
       [&] { return outcome<std::shared_ptr<const Json>>(customers.getMRVAppUserInfo(9001), memberOf); },
       {"null", "null", "null", "null", "null", "null", "null", "null", "null", "null"}},
      {"searchCar", "/kivra/car/search", "[]", R"({"content":[{"id":1,"weight":"heavy"}]})",
       [&] { return resultOutcome<CarSearchResponse>(cars.searchCar(QString(), 20), valueOf); }, resultReads},
      {"addCar", "/kivra/car/addCar", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(cars.addCar(car), statusOf); }, resultWrites},
      {"editCar", "/kivra/car/updateCar", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(cars.editCar(car), statusOf); }, resultWrites},
      {"deleteCar", "/kivra/car/1", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(cars.deleteCar(1), statusOf); }, resultWrites},
      {"getDeductWeight", "/kivra/deduction/getAllDeduction", "{}", R"([{"id":1,"name":"ความชื้น","volume":"5"}])",
       [&] { return resultOutcome<DeductWeightResponse>(deductions.getDeductWeight(), valueOf); }, resultReads},
      {"addDeductWeight", "/kivra/deduction/addDeductionRequest", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(deductions.addDeductWeight(rule), statusOf); }, resultWrites},
      {"editDeductWeight", "/kivra/deduction/updateDeductionRequest", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(deductions.editDeductWeight(rule), statusOf); }, resultWrites},
      {"deleteDeductWeight", "/kivra/deduction/1", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(deductions.deleteDeductWeight(1), statusOf); }, resultWrites},
      {"getBookmarkProduct", "/kivra/bookmark/myBookmark", "{}", R"([{"categoryName":"โลหะ","materialList":[{"id":"x"}]}])",
       [&] { return resultOutcome<ProductCategoriesResponse>(products.getBookmarkProduct(1), valueOf); }, resultReads},
      // Saving the bookmarks fails on every status outside 200-299; a 2xx answer of any shape is the value.
      {"addProductBookmark", "/kivra/bookmark/addBookmark", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(products.addProductBookmark({101}, 1), statusOf); }, resultWrites},
      // A refused PIN is an error status like any other; its own text is checked with the user service.
      {"checkManagerPin", "/kivra/users/manager", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(users.checkManagerPin(QStringLiteral("123456")), statusOf); }, resultWrites},
      {"getBill", "/kivra/bill/getBillSetting", "[]", R"({"id":"one"})",
       [&] { return resultOutcome<BillResponse>(bills.getBill(1), valueOf); }, resultReads},
      {"addBill", "/kivra/bill/addBillSetting", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(bills.addBill(Bill{}), statusOf); }, resultWrites},
      {"editBill", "/kivra/bill/updateBillSetting", "[1]", R"({"message":5})",
       [&] { return resultOutcome<A>(bills.editBill(Bill{}), statusOf); }, resultWrites},
  };

  for (const CallRow& row : rows) {
    // TimeOut has to stay the last value of Failure, or the failures after it would be skipped.
    for (int f = 0; f <= int(Failure::TimeOut); ++f) {
      const Failure failure = Failure(f);
      // Names the call and the failure in the output; without it a mismatch would show only the
      // two result texts.
      SCOPED_TRACE(std::string(row.name) + " / " + failureName(failure));
      // A fault can outlive its run, for example when a drop planned twice is met only once, and
      // would then strike the next call.
      sim().clearFaults();
      // Undoes the closed port that an earlier run may have left in the client.
      ApiClient::instance().setBaseUrl(baseUrl());
      Fault planned;
      planned.path = row.path;
      switch (failure) {
        case Failure::ClosedPort: unreachable(); break;
        case Failure::Status401: planned.status = 401; break;
        case Failure::Status404: planned.status = 404; break;
        // This error and the bare one below differ in their bodies: one carries a message, the
        // other has no message member. The expected results are the same for both.
        case Failure::Status500: planned.status = 500; planned.message = QStringLiteral("planned failure"); break;
        case Failure::Status500Bare:
          planned.kind = Fault::Kind::Malformed;
          planned.status = 500;
          planned.body = R"({"error":"boom"})";
          break;
        case Failure::NonJson: planned.kind = Fault::Kind::NonJson; break;
        case Failure::WrongShape: planned.kind = Fault::Kind::Malformed; planned.body = row.wrongShape; break;
        case Failure::WrongRecord: planned.kind = Fault::Kind::Malformed; planned.body = row.wrongRecord; break;
        case Failure::Dropped: planned.kind = Fault::Kind::Drop; planned.count = 2; break;  // Qt resends once
        // The answer is held back for an hour of real time, so the client's own time-out is what
        // ends the call.
        case Failure::TimeOut: planned.kind = Fault::Kind::Delay; planned.ms = 3600 * 1000; break;
      }
      // With the port closed no request arrives, so a planned fault would stay unused.
      if (failure != Failure::ClosedPort) sim().addFault(planned);
      // The time-out run waits for a request on this path, and one left from an earlier failure of
      // the same row would end that wait too early.
      sim().clearJournal();
      // Starts the call without waiting for its end, so the clock can be moved while the request
      // is out.
      Running<std::string> running(row.start());
      if (failure == Failure::TimeOut) {
        // The clock may move only once the request has arrived; advanced earlier, it could pass
        // before the time-out has begun to count.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(row.path).isEmpty(); }, 10000));
        Running<std::string>::settle();
        // One second beyond the receive limit, so the result does not hang on the exact
        // millisecond.
        clock->advance(HttpClient::kDefaultReceiveTimeoutMs + 1000);
      }
      EXPECT_EQ(running.wait(), row.expected[f]);
    }
  }
}

}  // namespace
}  // namespace vantora::test
