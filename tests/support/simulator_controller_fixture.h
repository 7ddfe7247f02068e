#pragma once
// A controller test over the real services and its own simulator: the shared API client points at the
// simulator with the demo account's token, time runs on a fake clock, navigation is recorded and dialogs
// answer as scripted. Subclasses that override SetUp/TearDown call these first/last.
#include <QStringList>

#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "support/fake_dialogs.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

namespace vantora::test {

class SimulatorControllerFixture : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    tokens.token = demoToken();
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    SimulatorFixture::TearDown();
  }
  // The texts of the message dialogs opened so far, in order.
  QStringList messages() const {
    QStringList texts;
    for (const auto& o : dialogs.opened())
      if (o.name == QLatin1String("Message")) texts << o.arguments.value(QStringLiteral("message")).toString();
    return texts;
  }

  ScopedFakeClock clock;
  FixedTokenSource tokens;
  RecordingNavigator navigation;
  FakeDialogs dialogs;
};

}  // namespace vantora::test
