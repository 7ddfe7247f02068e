// An error answer whose body is nested far too deep: the client reports the failure, logs it, and lives.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/log/logger.h"
#include "support/simulator_fixture.h"
#include "support/log_capture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

class DeepJsonAnswerTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setAuthorization(demoToken());
    test::captureLog([this](Logger::Level level, const QString& text) {
      if (level == Logger::Level::Error) errors.append(text);
    });
  }
  void TearDown() override {
    test::releaseLog();
    ApiClient::instance().unsetAuthorization();
    SimulatorFixture::TearDown();
  }

  ScopedFakeClock clock;
  QStringList errors;
};

TEST_F(DeepJsonAnswerTest, ErrorStatusWithBodyNested100000DeepIsAFailureNotACrash) {
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Malformed;  // sent as declared JSON, exactly these bytes
  fault.path = QStringLiteral("/kivra/users/me");
  fault.status = 500;
  fault.body = R"({"message":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + '}';
  sim().addFault(fault);

  const HttpAnswer answer = await(ApiClient::instance().get(QStringLiteral("/kivra/users/me")));

  // Never a success, and the body is not taken as a JSON value (the status itself is the client's rule).
  EXPECT_NE(answer.statusCode, 200);
  EXPECT_FALSE(answer.hasBody() && answer.body->is_object());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("/kivra/users/me"))) << errors[0].toStdString();
  // The process goes on: the next call is answered normally.
  const HttpAnswer next = await(ApiClient::instance().get(QStringLiteral("/kivra/users/me")));
  EXPECT_EQ(next.statusCode, 200);
}

}  // namespace
}  // namespace vantora::test
