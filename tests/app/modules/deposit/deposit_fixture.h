#pragma once
// A deposit test over its own simulator: the app's client pointed at it, signed in to the demo shop's
// first branch, and a deposit service over that client.
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "support/fixed_token_source.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

namespace vantora::test {

// A computer with no printer saved.
class NoSavedPrinters : public IPrinterToolsRepository {
 public:
  QCoro::Task<Json> getPrinterTools() override { co_return Json::array(); }
  QCoro::Task<> savePrinterTool(Json) override { co_return; }
};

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

  double balanceOf(int customer) {
    return sim().storage().queryInteger("SELECT CAST(ROUND(balance * 1000) AS INTEGER) FROM sim_deposit_members WHERE customer_id = ?",
                                        {customer}).value_or(-1) / 1000.0;
  }

  FixedTokenSource tokens;
  DepositService service{tokens, ApiClient::instance()};
};

}  // namespace vantora::test
