// How the client's failures and JSON faults read as a failed Result, and what passes on as a fault of
// the program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "app/core/json.h"
#include "app/middleware/api/service_result.h"

namespace vantora::test {
namespace {

// A null body leaves answer.body unset, which is how a case says that no JSON came with the
// answer. Other text must be valid JSON: Json::parse throws on anything else, and here that would
// happen while the table of cases is being built.
HttpAnswer answerWith(int status, const char* body) {
  HttpAnswer answer;
  answer.path = QStringLiteral("/kivra/x");
  answer.statusCode = status;
  if (body) answer.body = std::make_shared<const Json>(Json::parse(body));
  return answer;
}

// One thrown error and the fault it should read as. The error is held as an exception_ptr so that
// HttpError and JsonTypeError fit one table. statusCode stays empty when the error carries no
// answer.
struct FaultCase {
  const char* name;
  std::exception_ptr error;
  ResultStatus status;
  std::optional<int> statusCode;
  QString message;
  std::optional<QString> serverMessage;  // only a text the server sent
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failed case would be printed as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ServiceFaults : public ::testing::TestWithParam<FaultCase> {};

// Each case is checked twice: first as the plain ServiceFault, then as a Result built from it, so
// a field lost between the two steps shows up here.
TEST_P(ServiceFaults, ReadAsStatusCodeAndMessage) {
  const FaultCase& c = GetParam();
  const ServiceFault fault = serviceFaultOf(c.error);
  EXPECT_EQ(fault.status, c.status) << resultStatusName(fault.status);
  EXPECT_EQ(fault.statusCode, c.statusCode);
  EXPECT_EQ(fault.message, c.message);
  EXPECT_EQ(fault.serverMessage, c.serverMessage);
  const Result<int> r = failedResult<int>(fault);
  EXPECT_FALSE(r.ok());
  // -1 is the fallback given by this call; getting it back shows that the failed Result holds no
  // value of its own.
  EXPECT_EQ(r.valueOr(-1), -1);
  EXPECT_EQ(r.serverMessage(), c.serverMessage);
  // A caller with a text of its own shows the server's text only when the server sent one.
  EXPECT_EQ(r.serverMessageOr(QStringLiteral("เกิดข้อผิดพลาด")), c.serverMessage.value_or(QStringLiteral("เกิดข้อผิดพลาด")));
  EXPECT_EQ(Result<QString>::failureOf(r).serverMessage(), c.serverMessage) << "kept for another value type";
}

// The server's text counts only for a bad status whose body is an object with a text "message". A
// number there (500 with 5), an array or no body falls back to the error's own text. An empty text
// still counts as sent: the 403 case expects a present but empty serverMessage, and QString()
// compares equal to "". A malformed body keeps its code 200, yet its "Success" is not taken as the
// message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ServiceFaults,
    ::testing::Values(
        FaultCase{"status_with_message",
                  std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("400 Bad Request"),
                                                    answerWith(400, R"({"message": "ข้อมูลไม่ถูกต้อง"})"))),
                  ResultStatus::HttpStatus, 400, QStringLiteral("ข้อมูลไม่ถูกต้อง"), QStringLiteral("ข้อมูลไม่ถูกต้อง")},
        FaultCase{"status_message_not_text",
                  std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("500 Internal"),
                                                    answerWith(500, R"({"message": 5})"))),
                  ResultStatus::HttpStatus, 500, QStringLiteral("500 Internal"), std::nullopt},
        FaultCase{"status_without_body",
                  std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("404 Not Found"),
                                                    answerWith(404, nullptr))),
                  ResultStatus::HttpStatus, 404, QStringLiteral("404 Not Found"), std::nullopt},
        FaultCase{"status_with_empty_message",
                  std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("403 Forbidden"),
                                                    answerWith(403, R"({"message": ""})"))),
                  ResultStatus::HttpStatus, 403, QString(), QString()},
        FaultCase{"status_body_an_array",
                  std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("500 Internal"),
                                                    answerWith(500, R"(["message"])"))),
                  ResultStatus::HttpStatus, 500, QStringLiteral("500 Internal"), std::nullopt},
        FaultCase{"time_out",
                  std::make_exception_ptr(HttpError(HttpError::Kind::ReceiveTimeout, QStringLiteral("timed out"))),
                  ResultStatus::NoAnswer, std::nullopt, QStringLiteral("timed out"), std::nullopt},
        FaultCase{"refused", std::make_exception_ptr(HttpError(HttpError::Kind::Connection, QStringLiteral("refused"))),
                  ResultStatus::NoAnswer, std::nullopt, QStringLiteral("refused"), std::nullopt},
        FaultCase{"malformed_body",
                  std::make_exception_ptr(HttpError(HttpError::Kind::MalformedBody, QStringLiteral("not JSON"),
                                                    answerWith(200, nullptr))),
                  ResultStatus::BadBody, 200, QStringLiteral("not JSON"), std::nullopt},
        FaultCase{"malformed_body_with_message",
                  std::make_exception_ptr(HttpError(HttpError::Kind::MalformedBody, QStringLiteral("not the record"),
                                                    answerWith(200, R"({"message": "Success"})"))),
                  ResultStatus::BadBody, 200, QStringLiteral("not the record"), std::nullopt},
        FaultCase{"field_of_another_kind", std::make_exception_ptr(JsonTypeError("\"id\" is no integer")),
                  ResultStatus::BadBody, std::nullopt, QStringLiteral("\"id\" is no integer"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// serviceFaultOf rethrows what it does not know instead of turning it into a failed Result, so a
// bug in the program is not shown to the user as a service failure.
TEST(ServiceFaults, AProgrammingFaultPassesOn) {
  EXPECT_THROW(serviceFaultOf(std::make_exception_ptr(std::logic_error("index out of range"))), std::logic_error);
}

TEST(ServiceResults, ASuccessHoldsItsValueAndAFailureNone) {
  const Result<QString> done = Result<QString>::success(QStringLiteral("x"), 201);
  EXPECT_TRUE(done);
  EXPECT_EQ(done.status(), ResultStatus::Ok);
  EXPECT_EQ(done.statusCode(), 201);
  EXPECT_EQ(done.value(), QStringLiteral("x"));
  // The failure is made for QString and carried over to int; message and status must survive
  // although the value type changes.
  const Result<int> failed = Result<int>::failureOf(Result<QString>::failure(ResultStatus::NoAnswer, std::nullopt,
                                                                             QStringLiteral("offline")));
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.message(), QStringLiteral("offline"));
  // Reading the value of a failure throws, so callers must test the result first or use valueOr().
  EXPECT_THROW((void)failed.value(), std::logic_error);
  // A failure with status Ok would contradict itself, so building one throws even with a plausible
  // code such as 200.
  EXPECT_THROW((void)Result<int>::failure(ResultStatus::Ok, 200, {}), std::logic_error);
}

}  // namespace
}  // namespace vantora::test
