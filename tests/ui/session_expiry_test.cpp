// The expired session end to end: the app's own token source sends a token the platform no longer knows,
// the simulator answers 401, the session-expired dialog opens in the window, and its OK clears the
// session and leaves "/login" alone on the route stack while the offline store stays.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <optional>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include <nlohmann/json.hpp>
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/widget/dialog_host.h"
#include "app/widget/kit_dialogs.h"
#include "support/simulator_fixture.h"
#include "support/ui_harness.h"

namespace vantora::test::session_expiry_test {
namespace {

// Runs a session check and its expiry handling as one coroutine, while the test body turns the
// event loop and watches two optionals to see how far it has come. The token goes into the
// UserSessionRepository first, UserService sends it through the ApiClient to the simulator, and
// the answer's status code decides whether handleSessionExpired shows a dialog. The repositories,
// the ApiClient and the DialogHost are process-wide, so each test points the client at its own
// simulator and leaves no session behind. The out-pointers refer to locals of the test, which must
// outlive the coroutine.
QCoro::Task<> callThenHandle(IUserService& users, IDialogs& dialogs, std::optional<int>* status,
                             std::optional<bool>* handled) {
  // The status is published before the second co_await, so a test can see the 401 while the dialog
  // is still open and `handled` is still empty.
  const ApiResponse response = co_await users.checkSession();
  *status = response.statusCode;
  *handled = co_await handleSessionExpired(dialogs, response.statusCode);
}

// The token is taken by value: the coroutine's frame then owns it across the suspension, even when
// the caller passed a temporary.
QCoro::Task<> storeToken(QString token, bool* done) {
  co_await UserSessionRepository::instance().set(token);
  *done = true;
}

class SessionExpiry : public SimulatorFixture {};

TEST_F(SessionExpiry, A401OpensTheDialogAndOkSignsOutToLogin) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("session-expiry-start"), 360, 690));
  ApiClient::instance().setBaseUrl(baseUrl());

  KeyValueContainer& store = KeyValueContainer::defaultContainer();
  const auto write = [&](const char* key, const char* value) {
    // The value is stored as a JSON string, so "42" is text here and not a number.
    auto written = store.write(QString::fromLatin1(key), Json(std::string(value)));
    Q_UNUSED(written);
  };
  bool stored = false;
  auto storing = storeToken(QStringLiteral("token-the-platform-forgot"), &stored);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored; }, 15000));
  // Makes sure there is a session to lose; otherwise the empty session at the end would prove
  // nothing.
  ASSERT_EQ(UserSessionRepository::instance().get(), QStringLiteral("token-the-platform-forgot"));
  // The first two entries must vanish with the session, while the third must survive it.
  write(SettingsRepository::kCurrentIdKey, "42");
  write(DeviceUserRepository::kKey, "somchai");
  write("offline_mode_datastore", "offline-7");

  Router& router = Router::instance();
  // The route is added only when the application has not registered its own; the stand-by has
  // neither a binding nor a page.
  if (!router.hasRoute(QStringLiteral("/login"))) router.addRoute({QStringLiteral("/login"), {}, {}});
  router.addRoute({QStringLiteral("/weighing-somewhere"), {}, {}});
  router.push(QStringLiteral("/weighing-somewhere"));
  // The same route is pushed twice so that the stack is several entries deep: going back one page
  // would not leave "/login" alone on it.
  router.push(QStringLiteral("/weighing-somewhere"));
  ASSERT_TRUE(ui.waitUntilSettled());

  UserService users(SessionTokenSource::instance(), ApiClient::instance());
  std::optional<int> status;
  std::optional<bool> handled;
  auto flow = callThenHandle(users, Dependencies::instance().require<IDialogs>(), &status, &handled);
  ASSERT_TRUE(QTest::qWaitFor([&] { return status.has_value(); }, 15000));
  EXPECT_EQ(*status, 401);
  const auto journal = sim().journalFor(QStringLiteral("/kivra/users/checkSession"));
  ASSERT_FALSE(journal.isEmpty());
  // The header carries the bare token, with no scheme such as "Bearer" in front.
  EXPECT_EQ(journal.last().header("Authorization"), QByteArray("token-the-platform-forgot"));

  QQuickItem* ok = nullptr;
  // The button is looked up again on each poll, and the Thai title must be there too, so a
  // different dialog with an OK button does not pass.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    ok = ui.findObject(QStringLiteral("dialogOk"));
    return ok && ok->isVisible() && ui.findText(QStringLiteral("เซสชั่นหมดอายุ")) != nullptr;
  }, 15000));
  QTest::qWait(400);  // the opening transition, for the picture
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(QStringLiteral("session-expired-401-portrait"));
  EXPECT_FALSE(handled.has_value()) << "the flow waits for the dialog";
  ASSERT_TRUE(ui.click(ok));
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled.has_value(); }, 15000));
  EXPECT_TRUE(*handled);
  ASSERT_TRUE(ui.waitUntilSettled());

  EXPECT_FALSE(UserSessionRepository::instance().get().has_value());
  // The stored entry is checked besides the repository's getter, so a session cleared in only one
  // of the two fails the test.
  EXPECT_FALSE(store.read(QString::fromLatin1(UserSessionRepository::kAuthToken)).has_value());
  EXPECT_FALSE(store.read(QString::fromLatin1(SettingsRepository::kCurrentIdKey)).has_value());
  EXPECT_FALSE(store.read(QString::fromLatin1(DeviceUserRepository::kKey)).has_value());
  EXPECT_TRUE(store.read(QStringLiteral("offline_mode_datastore")).has_value()) << "the offline store stays";
  EXPECT_EQ(router.stack(), QStringList{QStringLiteral("/login")});
  EXPECT_EQ(DialogHost::instance().openDialogs(), 0);
  // Sign-out leaves this entry in the default container, so the test removes what it wrote itself.
  auto removed = store.remove(QStringLiteral("offline_mode_datastore"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_F(SessionExpiry, OtherFailuresLeaveTheSessionAlone) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("session-expiry-other-start"), 360, 690));
  ApiClient::instance().setBaseUrl(baseUrl());
  bool stored = false;
  auto storing = storeToken(demoToken(), &stored);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored; }, 15000));
  // The fault makes the simulator answer this one path with 500. It has to be in place before the
  // call below, which would otherwise get the ordinary answer for the demo token.
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Status;
  fault.path = QStringLiteral("/kivra/users/checkSession");
  fault.status = 500;
  sim().addFault(fault);

  UserService users(SessionTokenSource::instance(), ApiClient::instance());
  std::optional<int> status;
  std::optional<bool> handled;
  auto flow = callThenHandle(users, Dependencies::instance().require<IDialogs>(), &status, &handled);
  // Waiting for `handled` covers both results, since the status is set earlier in the coroutine.
  // No click is needed: without a dialog the flow ends by itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled.has_value(); }, 15000));
  // The optional itself is compared, so a missing status fails here instead of being dereferenced.
  EXPECT_EQ(status, 500);
  EXPECT_FALSE(*handled);
  EXPECT_EQ(DialogHost::instance().openDialogs(), 0);
  EXPECT_TRUE(UserSessionRepository::instance().get().has_value());
  bool cleared = false;
  // The flag's address is passed as a parameter, not captured: the lambda object dies at the end
  // of this statement, and a capture read after the co_await would dangle, while parameters live
  // in the coroutine's frame.
  auto clearing = [](bool* done) -> QCoro::Task<> {
    co_await UserSessionRepository::instance().unset();
    *done = true;
  }(&cleared);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cleared; }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::session_expiry_test
