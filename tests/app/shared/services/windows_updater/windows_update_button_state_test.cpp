// The update button's steps against the simulator: a good installer goes downloading -> installing and is
// started; each failure stage shows its failure and is recorded once with its reason; a cancel (the
// overlay went away) shows and records nothing and leaves no file; "Try again" fetches both files anew.
#include "app/core/clock.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/services/force_update/force_update_monitor.h"
#include "app/shared/services/windows_updater/windows_app_updater_service.h"
#include "app/shared/services/windows_updater/windows_update_button_state.h"
#include "simulator/core/demo_installer.h"
#include "support/simulator_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace vantora::test {
namespace {

// This name ends the download address and is also the name the tests look for in the download
// folder, so the path checks depend on it being the same in both places.
constexpr char kButtonInstaller[] = "vantora_store_setup.exe";
using Step = WindowsUpdateButtonState::Step;

// Takes the place of the real installer start, so no test runs a program. It notes the path and
// arguments before it throws or returns, so a start that fails is still recorded.
class RecordingStarter : public IInstallerStarter {
 public:
  InstallerStartResult start(const QString& installerPath, const QStringList& arguments) override {
    paths << installerPath;
    lastArguments = arguments;
    if (fail) throw std::runtime_error("blocked by antivirus");
    return result;
  }
  QStringList paths;
  QStringList lastArguments;
  bool fail = false;
  InstallerStartResult result = InstallerStartResult::Started;
};

class WindowsUpdateButtonStateTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ASSERT_TRUE(temp.isValid());
    starter = std::make_shared<RecordingStarter>();
  }
  // Builds hooks that write into the fixture's own members. The lambdas capture this, so a button
  // state must be gone before the fixture is; the tests keep theirs local to the test body or hand
  // it to a local monitor.
  WindowsUpdateButtonState::Hooks hooks() {
    WindowsUpdateButtonState::Hooks h;
    h.updater = [this] {
      // Counts how often a button asks for a service, which lets tests tell a reused service from
      // a rebuilt one.
      ++updatersBuilt;
      WindowsAppUpdaterService::Options options;
      options.policy = UpdateSourcePolicy({QStringLiteral("127.0.0.1")});
      options.temporaryFolder = [this] { return temp.path(); };
      options.starter = starter;
      // The exit code is collected instead of ending the process, so a non-empty exitCodes is the
      // sign that the update ran to its end.
      options.exitApplication = [this](int code) { exitCodes.append(code); };
      return std::make_shared<WindowsAppUpdaterService>(std::move(options));
    };
    h.openExternal = [this](const QString& url) {
      opened << url;
      return true;
    };
    // The reason goes in front, so one startsWith() check can cover both the reason and the
    // beginning of the error text.
    h.recordError = [this](const QString& error, const QString& reason) { errors << reason + QStringLiteral(": ") + error; };
    h.log = [this](const QString& message) { logs << message; };
    return h;
  }
  // The two middle parts of the path select what the simulator serves and how it sends it: "plain"
  // and "stall" give /downloads/plain/stall/vantora_store_setup.exe.
  QString installerUrl(const QString& form, const QString& transfer) const {
    return url(QStringLiteral("/downloads/%1/%2/%3").arg(form, transfer, QString::fromLatin1(kButtonInstaller))).toString();
  }
  QString folder() const { return QDir(temp.path()).filePath(QString::fromLatin1(WindowsAppUpdaterService::kFolderName)); }
  // Hidden and system files are listed too, so a leftover under a dot name would be seen. A folder
  // that was never made also gives an empty list.
  QStringList folderFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
  // Turns the event loop until the step is reached, or returns false after 15 seconds. The step is
  // polled, so wait only for one the state stays in; a passing step could be missed.
  static bool settlesAt(const WindowsUpdateButtonState& state, Step step) {
    return QTest::qWaitFor([&] { return state.step() == step; }, 15000);
  }

  ScopedFakeClock clock;
  QTemporaryDir temp;
  std::shared_ptr<RecordingStarter> starter;
  QList<int> exitCodes;
  int updatersBuilt = 0;
  QStringList opened, errors, logs;
};

TEST_F(WindowsUpdateButtonStateTest, AGoodInstallerIsDownloadedThenStartedAndTheAppEnds) {
  WindowsUpdateButtonState state(installerUrl(QStringLiteral("plain"), QStringLiteral("identity")), hooks());
  EXPECT_TRUE(state.isSupportedUrl());
  EXPECT_EQ(state.step(), Step::Idle);
  EXPECT_EQ(updatersBuilt, 0) << "the service is built at the first press";
  QList<Step> steps;
  // Connected before the first press, so the change to Downloading is in the list as well.
  QObject::connect(&state, &WindowsUpdateButtonState::stepChanged, [&] { steps << state.step(); });
  QList<int> percentages;
  QObject::connect(&state, &WindowsUpdateButtonState::percentageChanged, [&] { percentages << state.percentage(); });

  state.startUpdate();
  // No event loop has run since the press, so startUpdate() itself must set the step before it
  // returns.
  EXPECT_EQ(state.step(), Step::Downloading);
  EXPECT_EQ(state.percentage(), 0);
  state.startUpdate();  // nothing to press while it runs
  // The exit code is what ends the wait. The checks below then show that the second press added
  // nothing: two steps, one service and one started path.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !exitCodes.isEmpty(); }, 15000));

  EXPECT_EQ(steps, (QList<Step>{Step::Downloading, Step::Installing}));
  EXPECT_EQ(updatersBuilt, 1);
  ASSERT_EQ(starter->paths.size(), 1);
  EXPECT_EQ(starter->paths.front(), QDir(folder()).filePath(QString::fromLatin1(kButtonInstaller)));
  EXPECT_EQ(starter->lastArguments, WindowsAppUpdaterService::installerArguments());
  EXPECT_EQ(exitCodes, QList<int>{0});
  ASSERT_FALSE(percentages.isEmpty());
  EXPECT_EQ(percentages.last(), 100);
  // Each value must be greater than the one before: 0, 40, 100 passes, while 0, 40, 40 fails at
  // the repeated 40.
  for (qsizetype i = 1; i < percentages.size(); ++i) EXPECT_LT(percentages[i - 1], percentages[i]) << "redrawn only on change";
  EXPECT_TRUE(errors.isEmpty());
}

// One way to fail: what the simulator serves, how it sends it, whether the starter throws, and the
// failure kind the button must then show.
struct FailureCase {
  const char* form;
  const char* transfer;
  bool startFails;
  WindowsUpdateButtonState::Failure failure;
};

class ButtonFailureTest : public WindowsUpdateButtonStateTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ButtonFailureTest, ShowsItsStageRecordsItOnceAndOffersBothWaysOn) {
  const FailureCase& c = GetParam();
  // Set before the press, because the service shares this starter and reads the flag when it
  // starts the installer.
  starter->fail = c.startFails;
  WindowsUpdateButtonState state(installerUrl(QString::fromLatin1(c.form), QString::fromLatin1(c.transfer)), hooks());
  state.startUpdate();
  ASSERT_TRUE(settlesAt(state, Step::Failed));
  EXPECT_EQ(state.failureKind(), c.failure);
  // An ASSERT, since front() below must not be called on an empty list.
  ASSERT_EQ(errors.size(), 1);
  // The text is compared only up to the dot, because what follows it may differ from case to case.
  EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Windows update: WindowsUpdateException(WindowsUpdateFailure.")))
      << errors.front().toStdString();
  EXPECT_TRUE(exitCodes.isEmpty());
  // A failed start is left out: by then the installer has been downloaded in full, so this check
  // on a part does not apply to it.
  if (!c.startFails) EXPECT_TRUE(folderFiles().isEmpty()) << "the part is gone";

  state.downloadManually();
  EXPECT_EQ(opened, QStringList{state.storeUrl()});
}

// Wrong or short content must end as Verify, a cut transfer as Download, and a good file whose
// start throws as Launch.
INSTANTIATE_TEST_SUITE_P(
    Stages, ButtonFailureTest,
    ::testing::Values(FailureCase{"wrong", "identity", false, WindowsUpdateButtonState::Failure::Verify},
                      FailureCase{"short", "identity", false, WindowsUpdateButtonState::Failure::Verify},
                      FailureCase{"plain", "cut", false, WindowsUpdateButtonState::Failure::Download},
                      FailureCase{"plain", "identity", true, WindowsUpdateButtonState::Failure::Launch}),
    [](const auto& info) {
      // Gives names such as plain_cut and plain_identity_start. They must be unique and hold only
      // letters, digits and underscores, so a new case needs a combination not yet used.
      return std::string(info.param.form) + "_" + info.param.transfer + (info.param.startFails ? "_start" : "");
    });

TEST_F(WindowsUpdateButtonStateTest, TryAgainAfterAFailureFetchesBothFilesAgain) {
  starter->fail = true;
  WindowsUpdateButtonState state(installerUrl(QStringLiteral("plain"), QStringLiteral("identity")), hooks());
  state.startUpdate();
  ASSERT_TRUE(settlesAt(state, Step::Failed));
  // The service holds the same starter object, so clearing the flag here reaches it without a new
  // service.
  starter->fail = false;
  state.startUpdate();
  EXPECT_EQ(state.step(), Step::Downloading);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !exitCodes.isEmpty(); }, 15000));
  const QString base = QStringLiteral("/downloads/plain/identity/") + QString::fromLatin1(kButtonInstaller);
  // One request for each press. A count of 1 would mean that the second press reused the file or
  // the checksum of the first.
  EXPECT_EQ(sim().journalFor(base).size(), 2);
  EXPECT_EQ(sim().journalFor(base + QStringLiteral(".sha256")).size(), 2);
  EXPECT_EQ(updatersBuilt, 1) << "one service for the life of the button";
}

TEST_F(WindowsUpdateButtonStateTest, WhereNoInstallerRunsTheKeptFileIsNamed) {
  starter->result = InstallerStartResult::Kept;
  WindowsUpdateButtonState state(installerUrl(QStringLiteral("plain"), QStringLiteral("identity")), hooks());
  state.startUpdate();
  ASSERT_TRUE(settlesAt(state, Step::Kept));
  // The message is compared with native separators, the form in which a path is shown to the user.
  EXPECT_TRUE(state.keptMessage().contains(QDir::toNativeSeparators(QDir(folder()).filePath(QString::fromLatin1(kButtonInstaller)))));
  EXPECT_TRUE(QFileInfo(QDir(folder()).filePath(QString::fromLatin1(kButtonInstaller))).isFile());
  EXPECT_TRUE(exitCodes.isEmpty());
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WindowsUpdateButtonStateTest, DroppingTheButtonMidDownloadCancelsSilentlyAndRemovesThePart) {
  // Held by a unique_ptr so that the test can destroy the button while its download is still
  // running.
  auto state = std::make_unique<WindowsUpdateButtonState>(installerUrl(QStringLiteral("plain"), QStringLiteral("stall")), hooks());
  state->startUpdate();
  const QString part = QDir(folder()).filePath(QString::fromLatin1(kButtonInstaller));
  // Waits until at least half of the installer is on disk, so there is a part to remove. A missing
  // file has size 0 and keeps the wait going.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(part).size() >= sim::demoInstallerBytes().size() / 2; }, 10000));
  state.reset();
  // The removal is polled for, since it need not be finished when reset() returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(part); }, 10000));
  Running<bool>::settle();
  EXPECT_TRUE(errors.isEmpty()) << "a cancel is no failure";
  EXPECT_TRUE(starter->paths.isEmpty());
}

TEST_F(WindowsUpdateButtonStateTest, AnAddressThatIsNotHttpsShowsNothingAndIsLoggedOnce) {
  WindowsUpdateButtonState state(QStringLiteral("http://updates.example.test/setup.exe"), hooks());
  EXPECT_FALSE(state.isSupportedUrl());
  // The constructor alone must write this one line; the list is compared before any press.
  EXPECT_EQ(logs, QStringList{QStringLiteral("Windows update: storeUrl is not https")});
  state.startUpdate();
  EXPECT_EQ(state.step(), Step::Idle);
  EXPECT_EQ(updatersBuilt, 0);
  EXPECT_TRUE(sim().journal().isEmpty());
}

// "Later" while the installer downloads: the overlay goes, the download is cancelled, nothing is shown
// or recorded, and the part is deleted.
class NoCheck : public IForceUpdateService {
 public:
  // Gives no response, so the monitor has only the one passed to its constructor to work from.
  QCoro::Task<std::optional<ForceUpdateResponse>> check() override { co_return std::nullopt; }
};

TEST_F(WindowsUpdateButtonStateTest, LaterDuringTheDownloadCancelsItAndTheButtonGoes) {
  NoCheck service;
  ForceUpdateResponse soft;
  soft.softUpdate = true;
  soft.latestVersion = QStringLiteral("9.0.0");
  soft.storeUrl = installerUrl(QStringLiteral("plain"), QStringLiteral("stall"));
  // The monitor passes the parent, and the button is made with this fixture's hooks, so its errors
  // and files can be checked here.
  ForceUpdateMonitor monitor(service, soft, nullptr, [this](const QString& url, QObject* parent) {
    return new WindowsUpdateButtonState(url, hooks(), parent);
  });
  ASSERT_NE(monitor.updateButton(), nullptr);
  // A QPointer turns null when the button is deleted. That is needed because updateButton() is
  // already null after the dismissal, which does not tell whether the object itself is gone.
  QPointer<WindowsUpdateButtonState> button = monitor.updateButton();
  button->startUpdate();
  const QString part = QDir(folder()).filePath(QString::fromLatin1(kButtonInstaller));
  // The part must exist before the dismissal, or the later check that it is gone would hold
  // without any clean-up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(part).size() > 0; }, 10000));

  monitor.dismissSoftUpdate();
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::None);
  EXPECT_EQ(monitor.updateButton(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(part) && button.isNull(); }, 10000));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WindowsUpdateButtonStateTest, AForcedOverlayWithoutAnAddressHasNoButton) {
  NoCheck service;
  ForceUpdateResponse forced;
  forced.forceUpdate = true;
  // The response has no storeUrl set and no button factory is passed, yet the forced overlay must
  // still be shown.
  ForceUpdateMonitor monitor(service, forced);
  EXPECT_EQ(monitor.overlay(), UpdateOverlay::Forced);
  EXPECT_EQ(monitor.updateButton(), nullptr);
}

}  // namespace
}  // namespace vantora::test
