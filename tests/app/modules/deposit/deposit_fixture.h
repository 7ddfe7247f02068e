#pragma once
// A deposit test over its own simulator: the app's client pointed at it, signed in to the demo shop's
// first branch, and a deposit service over that client.
#include "app/middleware/api/api_client.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

namespace vantora::test {

class DepositSimulatorTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);
    tokens.token = demoToken();
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  FixedTokenSource tokens;
  DepositService service{tokens, ApiClient::instance()};
};

}  // namespace vantora::test
