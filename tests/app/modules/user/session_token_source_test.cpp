// The app's token source reads the session store just before each call.
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "support/simulator_fixture.h"

namespace vantora::test {
namespace {

class SessionTokenSourceTest : public SimulatorFixture {};

TEST_F(SessionTokenSourceTest, ServicesSendTheStoredTokenOfTheMoment) {
  ApiClient::instance().setBaseUrl(baseUrl());
  UserService service(SessionTokenSource::instance());
  await(UserSessionRepository::instance().set(demoToken()));
  EXPECT_EQ(await(service.checkSession()).statusCode, 200);
  await(UserSessionRepository::instance().unset());
  EXPECT_EQ(await(service.checkSession()).statusCode, 401);
  ApiClient::instance().unsetAuthorization();
}

}  // namespace
}  // namespace vantora::test
