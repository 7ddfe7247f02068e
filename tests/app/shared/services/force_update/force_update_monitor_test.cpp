// The root view's update state over a scripted service: resume checks run one at a time, a failed
// check keeps what is shown, a later answer may lift a forced update, "Later" holds for the run.
#include "app/middleware/api/task_runner.h"
#include "app/core/completion.h"
#include "app/shared/services/force_update/force_update_monitor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <deque>

namespace vantora::test {
namespace {

// Sets no checksum, so an answer built here leaves sha256 empty; the checksum test relies on that
// in its last step.
ForceUpdateResponse monitorAnswer(bool forced, bool soft, const char* url = "https://updates.example.test/setup.exe") {
  ForceUpdateResponse response;
  response.forceUpdate = forced;
  response.softUpdate = soft;
  response.latestVersion = QStringLiteral("1.19.0");
  response.storeUrl = QString::fromUtf8(url);
  return response;
}

// Each check waits until the test releases it, then gives the next scripted result.
class ScriptedService : public IForceUpdateService {
 public:
  // The call is counted and its gate stored before the first suspension, so a test sees `calls` go
  // up as soon as the monitor asks. The result is taken from the queue only after the gate opens,
  // which lets a test push it while the check is already waiting.
  QCoro::Task<std::optional<ForceUpdateResponse>> check() override {
    ++calls;
    auto gate = Completion::create();
    gates.push_back(gate);
    co_await Completion::wait(gate);
    std::optional<ForceUpdateResponse> result;
    // An empty queue leaves the result without a value, which is how a failed check looks to the
    // monitor. Tests that only count calls can therefore release a check without scripting
    // anything.
    if (!results.empty()) {
      result = results.front();
      results.pop_front();
    }
    co_return result;
  }
  // Opens the gates of the checks waiting now and forgets them, so a later check waits at a gate
  // of its own. Settling afterwards lets the resumed work finish before the test looks at the
  // monitor.
  void releaseAll() {
    for (auto& gate : gates) gate->complete();
    gates.clear();
    Running<bool>::settle();
  }

  int calls = 0;
  std::deque<std::optional<ForceUpdateResponse>> results;
  std::vector<std::shared_ptr<Completion>> gates;
};

TEST(ForceUpdateMonitorTest, StartsWithTheStartUpAnswer) {
  ScriptedService service;
  ForceUpdateMonitor none(service, std::nullopt);
  EXPECT_EQ(none.overlay(), UpdateOverlay::None);
  ForceUpdateMonitor forced(service, monitorAnswer(true, false));
  EXPECT_EQ(forced.overlay(), UpdateOverlay::Forced);
  EXPECT_EQ(forced.storeUrl(), QStringLiteral("https://updates.example.test/setup.exe"));
  EXPECT_EQ(service.calls, 0) << "the start-up check is not repeated";
}

// The checksum of the version answer goes to the update button with the address; a later answer with
// another checksum gets a button of its own.
TEST(ForceUpdateMonitorTest, TheAnswersChecksumReachesTheUpdateButton) {
  ScriptedService service;
  ForceUpdateResponse answer = monitorAnswer(true, false);
  answer.sha256 = QString(64, QLatin1Char('a'));
  ForceUpdateMonitor monitor(service, answer);
  ASSERT_NE(monitor.updateButton(), nullptr);
  EXPECT_EQ(monitor.updateButton()->publishedSha256(), answer.sha256);
  auto* first = monitor.updateButton();

  ForceUpdateResponse next = answer;
  next.sha256 = QString(64, QLatin1Char('b'));
  service.results.push_back(next);
  // A QCoro task starts running when it is called, so the gate already exists when releaseAll()
  // goes through the list.
  auto check = monitor.checkForceUpdate();
  service.releaseAll();
  ASSERT_NE(monitor.updateButton(), nullptr);
  EXPECT_NE(monitor.updateButton(), first);
  EXPECT_EQ(monitor.updateButton()->publishedSha256(), next.sha256);

  // Still forced, but without a checksum: the value of the previous answer must not stay on the
  // button.
  service.results.push_back(monitorAnswer(true, false));
  auto again = monitor.checkForceUpdate();
  service.releaseAll();
  ASSERT_NE(monitor.updateButton(), nullptr);
  EXPECT_FALSE(monitor.updateButton()->publishedSha256()) << "an answer without one leaves the button without one";
}

TEST(ForceUpdateMonitorTest, OnlyAReturnToTheForegroundChecksAndTwoResumesRunOneCheck) {
  ScriptedService service;
  ForceUpdateMonitor monitor(service, std::nullopt);
  monitor.onApplicationStateChanged(Qt::ApplicationInactive);
  monitor.onApplicationStateChanged(Qt::ApplicationHidden);
  EXPECT_EQ(service.calls, 0);

  // The first resume starts a check that stays at its gate, because nothing is released until
  // further down. The second resume comes while that check is open, so the count must remain 1.
  monitor.onApplicationStateChanged(Qt::ApplicationActive);
  monitor.onApplicationStateChanged(Qt::ApplicationInactive);
  monitor.onApplicationStateChanged(Qt::ApplicationActive);  // while the first check still runs
  EXPECT_EQ(service.calls, 1);
  EXPECT_TRUE(monitor.isCheckingUpdate());

  service.results.push_back(monitorAnswer(false, true));
  service.releaseAll();
  EXPECT_FALSE(monitor.isCheckingUpdate());
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::Soft);

  monitor.onApplicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(service.calls, 2) << "once the check is over, the next resume checks again";
  // Lets the second check end, with no value, while the monitor and the service still exist.
  service.releaseAll();
}

TEST(ForceUpdateMonitorTest, TheApplicationsStateSignalIsFollowed) {
  ScriptedService service;
  ForceUpdateMonitor monitor(service, std::nullopt);
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  // Emitted by hand, so that the monitor's own connection to the application is tested instead of
  // a direct call of its handler.
  emit app->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(service.calls, 1);
  service.releaseAll();
}

TEST(ForceUpdateMonitorTest, AFailedCheckKeepsTheForcedOverlayAndALaterAnswerLiftsIt) {
  ScriptedService service;
  ForceUpdateMonitor monitor(service, monitorAnswer(true, false));
  // Attached after construction, so it counts only the changes that checks bring.
  QSignalSpy changed(&monitor, &ForceUpdateMonitor::changed);

  service.results.push_back(std::nullopt);
  // The monitor is passed as a parameter and not captured: the coroutine frame keeps its
  // parameters, while a capture would be gone with the temporary lambda once the check suspends.
  Running<bool> first([](ForceUpdateMonitor& m) -> QCoro::Task<bool> { co_await m.checkForceUpdate(); co_return true; }(monitor));
  service.releaseAll();
  first.wait();
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::Forced);
  EXPECT_EQ(changed.count(), 0);

  service.results.push_back(monitorAnswer(false, false));
  Running<bool> second([](ForceUpdateMonitor& m) -> QCoro::Task<bool> { co_await m.checkForceUpdate(); co_return true; }(monitor));
  service.releaseAll();
  second.wait();
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::None);
  EXPECT_EQ(changed.count(), 1);
}

TEST(ForceUpdateMonitorTest, LaterHidesTheSoftOverlayForTheRunButNotAForcedOne) {
  ScriptedService service;
  ForceUpdateMonitor monitor(service, monitorAnswer(false, true));
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::Soft);
  monitor.dismissSoftUpdate();
  EXPECT_TRUE(monitor.softUpdateDismissed());
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::None);

  // The answer has another address than the one put off, so this shows that "Later" covers newer
  // soft answers too, not just a repeat of the same one.
  service.results.push_back(monitorAnswer(false, true, "https://updates.example.test/other.exe"));
  monitor.onApplicationStateChanged(Qt::ApplicationActive);
  service.releaseAll();
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::None) << "a soft answer after Later stays hidden";

  service.results.push_back(monitorAnswer(true, false));
  monitor.onApplicationStateChanged(Qt::ApplicationActive);
  service.releaseAll();
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::Forced);
}

TEST(ForceUpdateMonitorTest, ACheckThatOutlivesTheMonitorTouchesNothing) {
  ScriptedService service;
  // Held by pointer so that it can be destroyed while its check is suspended. The service is
  // declared first and outlives it, since the coroutine still resumes inside the service.
  auto monitor = std::make_unique<ForceUpdateMonitor>(service, std::nullopt);
  monitor->onApplicationStateChanged(Qt::ApplicationActive);
  monitor.reset();
  // A forced answer, because it would change the overlay if the resumed check still reached the
  // monitor.
  service.results.push_back(monitorAnswer(true, false));
  service.releaseAll();  // must not write into the destroyed monitor (ASan/valgrind would see it)
  EXPECT_EQ(service.calls, 1);
}

}  // namespace
}  // namespace vantora::test
