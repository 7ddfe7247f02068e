// The self-update against the simulator over real HTTP: a good installer is verified and handed to the
// starter with the five arguments; every bad checksum form, a cut-off or stalled download, a cancel
// and a foreign host fail at their stage and leave no installer file behind.
#include "app/core/clock.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/services/windows_updater/update_cancel_token.h"
#include "app/shared/services/windows_updater/windows_app_updater_service.h"
#include "simulator/core/demo_installer.h"
#include "support/simulator_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vantora::test {
namespace {

// Downloads from a local HTTP simulator into a temporary folder and passes the result to a fake
// starter, with a fake clock for timeouts. The address chooses the behaviour: its form part
// selects the checksum file and its transfer part how the installer is sent. Tests wait for the
// download through Running or await, then look at the path or the error, the simulator's request
// journal and the files left in the folder. Installing comes after a download because the service
// starts just files of its own download folder. Exit codes are collected in a list, so the test
// process keeps running.
constexpr char kInstaller[] = "vantora_store_setup.exe";

// Records what it was given before it throws or returns, so a failed start is counted in calls as
// well.
class FakeStarter : public IInstallerStarter {
 public:
  InstallerStartResult start(const QString& installerPath, const QStringList& arguments) override {
    path = installerPath;
    this->arguments = arguments;
    // Read during the call, so the test sees the bytes the installer would have started from. A
    // file that cannot be opened gives empty bytes, which then fail the comparison.
    contentAtStart = [&] {
      QFile file(installerPath);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ++calls;
    // A plain runtime_error, so the service itself has to turn it into a launch failure.
    if (fail) throw std::runtime_error("blocked by antivirus");
    return result;
  }
  int calls = 0;
  QString path;
  QStringList arguments;
  QByteArray contentAtStart;
  bool fail = false;
  InstallerStartResult result = InstallerStartResult::Started;
};

class WindowsUpdaterTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ASSERT_TRUE(temp.isValid());
    starter = std::make_shared<FakeStarter>();
    // makeService copies the starter pointer, so starter has to be set first; replacing it later
    // would not reach this service.
    service = makeService({QStringLiteral("127.0.0.1")});
  }
  // Both callbacks capture the fixture, so a service made here must not outlive it.
  std::unique_ptr<WindowsAppUpdaterService> makeService(const QStringList& hosts) {
    WindowsAppUpdaterService::Options options;
    options.policy = UpdateSourcePolicy(hosts);
    options.temporaryFolder = [this] { return temp.path(); };
    options.starter = starter;
    options.exitApplication = [this](int code) { exitCodes.append(code); };
    return std::make_unique<WindowsAppUpdaterService>(std::move(options));
  }
  // Gives, for example, "/downloads/plain/cut/vantora_store_setup.exe" on the simulator's address.
  QString installerUrl(const QString& form, const QString& transfer, const QString& name = QString::fromLatin1(kInstaller)) const {
    return url(QStringLiteral("/downloads/%1/%2/%3").arg(form, transfer, name)).toString();
  }
  // Has to equal the folder the service makes. With another name the checks for an empty folder
  // would pass without proving anything.
  QString folder() const { return QDir(temp.path()).filePath(QStringLiteral("vantora_store_update")); }
  // Hidden and system files are listed too, so a part saved under such a name would be noticed. A
  // folder that does not exist also gives an empty list.
  QStringList folderFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
  // With checksum set, the same path is counted with ".sha256" added, so the two files of one
  // download are counted apart.
  int requestsFor(const QString& form, const QString& transfer, bool checksum) {
    return static_cast<int>(sim().journalFor(QStringLiteral("/downloads/%1/%2/%3%4")
                                                 .arg(form, transfer, QString::fromLatin1(kInstaller),
                                                      checksum ? QStringLiteral(".sha256") : QString()))
                                .size());
  }
  // Runs a download to its end and gives its failure (none when it succeeded).
  std::exception_ptr failureOf(const QString& address, std::shared_ptr<UpdateCancelToken> token = {}) {
    // The default token is a null pointer; a fresh, uncancelled one takes its place.
    Running<QString> running(service->download(address, token ? token : std::make_shared<UpdateCancelToken>()));
    return running.error();
  }
  // Gives nothing both for a success and for an exception of another type, so asserting on the
  // result rules out both.
  static std::optional<WindowsUpdateException> updateError(std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const WindowsUpdateException& e) {
      return e;
    } catch (...) {
    }
    return std::nullopt;
  }
  // False for a success and for other errors, so a cancel reported as an ordinary download failure
  // would not pass.
  static bool isCancellation(std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const UpdateCancelledError&) {
      return true;
    } catch (...) {
    }
    return false;
  }

  ScopedFakeClock clock;
  QTemporaryDir temp;
  std::shared_ptr<FakeStarter> starter;
  QList<int> exitCodes;
  // Declared last and so destroyed first, while the folder, the starter and the exit list its
  // callbacks use still exist.
  std::unique_ptr<WindowsAppUpdaterService> service;
};

struct GoodCase {
  const char* form;
  const char* transfer;
};

// Each row runs as its own test, named from both parts, such as plain_gzip.
class GoodInstallerTest : public WindowsUpdaterTest, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(GoodInstallerTest, IsVerifiedAndStartedWithTheFiveArguments) {
  const QString form = QString::fromLatin1(GetParam().form);
  const QString transfer = QString::fromLatin1(GetParam().transfer);
  // A report may carry no value, hence the optional.
  QList<std::optional<double>> progress;
  const QString path = Running<QString>(service->download(installerUrl(form, transfer), std::make_shared<UpdateCancelToken>(),
                                                          [&](std::optional<double> p) { progress.append(p); }))
                           .wait();
  EXPECT_EQ(path, QDir(folder()).filePath(QString::fromLatin1(kInstaller)));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), sim::demoInstallerBytes());
  ASSERT_FALSE(progress.isEmpty());
  // Values are read just for the unencoded transfer, whose stated length is that of the file. They
  // are fractions that must not fall from one report to the next and must end at 1.0.
  if (transfer == QLatin1String("identity")) {
    EXPECT_EQ(progress.last(), 1.0);
    for (qsizetype i = 1; i < progress.size(); ++i) EXPECT_LE(*progress[i - 1], *progress[i]);
  }

  const InstallOutcome outcome = await(service->installAndExit(path));
  EXPECT_EQ(outcome.result, InstallerStartResult::Started);
  EXPECT_EQ(starter->calls, 1);
  EXPECT_EQ(starter->path, path);
  EXPECT_EQ(starter->arguments, (QStringList{QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                                             QStringLiteral("/NORESTART"), QStringLiteral("/CLOSEAPPLICATIONS"),
                                             QStringLiteral("/RELAUNCH=1")}));
  EXPECT_EQ(starter->contentAtStart, sim::demoInstallerBytes());
  // One entry of 0 shows that the exit was asked for exactly once, and with the success code.
  EXPECT_EQ(exitCodes, QList<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Forms, GoodInstallerTest,
                         ::testing::Values(GoodCase{"plain", "identity"}, GoodCase{"upper", "identity"},
                                           GoodCase{"utf16", "identity"}, GoodCase{"plain", "gzip"},
                                           GoodCase{"upper", "gzip"}),
                         [](const auto& info) { return std::string(info.param.form) + "_" + info.param.transfer; });

// The last field says whether the checksum step let the installer be requested at all.
struct BadChecksumCase {
  const char* form;
  WindowsUpdateFailure failure;
  const char* detail;  // null: any
  bool installerFetched;
};

class BadChecksumTest : public WindowsUpdaterTest, public ::testing::WithParamInterface<BadChecksumCase> {};

TEST_P(BadChecksumTest, FailsAndLeavesNoInstaller) {
  const BadChecksumCase& c = GetParam();
  const QString form = QString::fromLatin1(c.form);
  const auto error = updateError(failureOf(installerUrl(form, QStringLiteral("identity"))));
  ASSERT_TRUE(error) << c.form;
  EXPECT_EQ(error->failure(), c.failure) << error->text().toStdString();
  if (c.detail) {
    EXPECT_EQ(error->detail(), QString::fromLatin1(c.detail));
  }
  EXPECT_EQ(requestsFor(form, QStringLiteral("identity"), true), 1);
  // The checksum is fetched before the installer, so an unusable one ends the download with no
  // installer request.
  EXPECT_EQ(requestsFor(form, QStringLiteral("identity"), false), c.installerFetched ? 1 : 0)
      << "without a digest nothing is downloaded";
  EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(starter->calls, 0);
}

// The "wrong" row has a usable digest of something else, so the installer is fetched and then
// fails the comparison. The other three stop earlier but count as verify failures too. "missing"
// pins no detail text.
INSTANTIATE_TEST_SUITE_P(
    Forms, BadChecksumTest,
    ::testing::Values(BadChecksumCase{"wrong", WindowsUpdateFailure::verify, WindowsUpdateException::kDigestMismatch, true},
                      BadChecksumCase{"missing", WindowsUpdateFailure::verify, nullptr, false},
                      BadChecksumCase{"short", WindowsUpdateFailure::verify, WindowsUpdateException::kNoDigest, false},
                      BadChecksumCase{"empty", WindowsUpdateFailure::verify, WindowsUpdateException::kNoDigest, false}),
    [](const auto& info) { return std::string(info.param.form); });

TEST_F(WindowsUpdaterTest, ACutOffDownloadFailsAndItsPartIsDeleted) {
  const auto error = updateError(failureOf(installerUrl(QStringLiteral("plain"), QStringLiteral("cut"))));
  ASSERT_TRUE(error);
  // A short transfer must be reported at the download stage, not later as a digest that does not
  // match.
  EXPECT_EQ(error->failure(), WindowsUpdateFailure::download);
  EXPECT_GE(requestsFor(QStringLiteral("plain"), QStringLiteral("cut"), false), 1);
  EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(WindowsUpdaterTest, ACancelDuringTheDownloadPassesOnAndDeletesThePart) {
  auto token = std::make_shared<UpdateCancelToken>();
  const QString path = QDir(folder()).filePath(QString::fromLatin1(kInstaller));
  int reports = 0;
  Running<QString> running(service->download(installerUrl(QStringLiteral("plain"), QStringLiteral("stall")), token,
                                             [&](std::optional<double>) { ++reports; }));
  // Half the installer arrives, then the server sends nothing more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() >= sim::demoInstallerBytes().size() / 2; }, 10000));
  // Half the file is on disk by now, so the cancel has a real part to delete; without that wait
  // the checks for a missing file could pass for nothing.
  EXPECT_GT(reports, 0);
  // Still running, so it is the cancel below that ends the download.
  EXPECT_FALSE(running.done());
  token->cancel();
  EXPECT_TRUE(isCancellation(running.error()));
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(WindowsUpdaterTest, ACancelBeforeTheStartSendsNothing) {
  auto token = std::make_shared<UpdateCancelToken>();
  token->cancel();
  EXPECT_TRUE(isCancellation(failureOf(installerUrl(QStringLiteral("plain"), QStringLiteral("identity")), token)));
  // An empty journal means that not even the checksum file was requested.
  EXPECT_TRUE(sim().journal().isEmpty());
  EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(WindowsUpdaterTest, AStalledDownloadTimesOutOnTheClockAndDeletesThePart) {
  const QString path = QDir(folder()).filePath(QString::fromLatin1(kInstaller));
  Running<QString> running(service->download(installerUrl(QStringLiteral("plain"), QStringLiteral("stall")),
                                             std::make_shared<UpdateCancelToken>()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() >= sim::demoInstallerBytes().size() / 2; }, 10000));
  // One millisecond short of the limit the download must still be waiting; the single step below
  // reaches the limit exactly.
  clock->advance(UpdateDownloadClient::kReceiveTimeoutMs - 1);
  // Lets pending work run first, so a timeout that fired too early would show in the next check.
  Running<bool>::settle();
  EXPECT_FALSE(running.done());
  clock->advance(1);
  const auto error = updateError(running.error());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->failure(), WindowsUpdateFailure::download);
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(WindowsUpdaterTest, AForeignHostIsRefusedBeforeAnythingIsSent) {
  // localhost is this computer too, so nothing leaves it even if the check failed; it is just not listed.
  const QString foreign = QStringLiteral("http://localhost:%1/downloads/plain/identity/%2").arg(sim().port()).arg(QString::fromLatin1(kInstaller));
  const auto error = updateError(failureOf(foreign));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->failure(), WindowsUpdateFailure::download);
  EXPECT_TRUE(error->detail().contains(QStringLiteral("localhost")));
  EXPECT_TRUE(sim().journal().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folder())) << "not even the folder is made";

  // This address fails on two counts, plain HTTP to a host that is not loopback and a host that is
  // not listed, so just the stage is checked.
  const auto plainHttp = updateError(failureOf(QStringLiteral("http://updates.example.test/setup.exe")));
  ASSERT_TRUE(plainHttp);
  EXPECT_EQ(plainHttp->failure(), WindowsUpdateFailure::download);
}

// With the version answer's checksum the installer may come from a host the policy does not list (here
// another name of this computer); the download must match that checksum, and no ".sha256" is asked.
TEST_F(WindowsUpdaterTest, WithThePublishedChecksumAnyHostMayServeTheInstallerIfItMatches) {
  const QString foreign = QStringLiteral("http://localhost:%1/downloads/plain/identity/%2").arg(sim().port()).arg(QString::fromLatin1(kInstaller));
  const auto download = [&](std::optional<QString> sha256) {
    // The empty braces pass no progress callback; the checksum is the fourth argument.
    return service->download(foreign, std::make_shared<UpdateCancelToken>(), {}, std::move(sha256));
  };
  {
    // Written in capitals, as a version answer may give it.
    Running<QString> running(download(sim::demoInstallerDigest().toUpper()));
    // verifyInstaller compares in lower case, so success here needs the capitals lowered on the
    // way.
    const QString path = running.wait();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(file.readAll(), sim::demoInstallerBytes());
    EXPECT_EQ(requestsFor(QStringLiteral("plain"), QStringLiteral("identity"), false), 1);
    EXPECT_EQ(requestsFor(QStringLiteral("plain"), QStringLiteral("identity"), true), 0) << "the checksum file was asked";
  }
  {
    // A well-formed digest of other bytes, so the host is accepted and the failure comes after the
    // download. It saves to the same name as the block above, which is why the folder ends up
    // empty.
    Running<QString> running(
        download(QString::fromLatin1(QCryptographicHash::hash("another file", QCryptographicHash::Sha256).toHex())));
    const auto error = updateError(running.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->failure(), WindowsUpdateFailure::verify);
    EXPECT_EQ(error->detail(), QStringLiteral("SHA-256 does not match"));
    EXPECT_TRUE(folderFiles().isEmpty()) << "a download that does not match is deleted";
  }
  // Cleared so that the empty journal checked below speaks for the refused attempts alone.
  sim().clearJournal();
  // "abc" is not a full digest and is treated like none, so the host rule applies again.
  for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>(QStringLiteral("abc"))}) {
    Running<QString> running(download(none));
    const auto error = updateError(running.error());
    ASSERT_TRUE(error) << "without a checksum only the listed hosts may serve it";
    EXPECT_EQ(error->failure(), WindowsUpdateFailure::download);
    EXPECT_TRUE(error->detail().contains(QStringLiteral("localhost"))) << error->detail().toStdString();
  }
  EXPECT_TRUE(sim().journal().isEmpty());
  Running<QString> plain(service->download(QStringLiteral("http://updates.example.test/setup.exe"),
                                           std::make_shared<UpdateCancelToken>(), {}, sim::demoInstallerDigest()));
  const auto plainHttp = updateError(plain.error());
  ASSERT_TRUE(plainHttp) << "a checksum lifts the host rule, never the HTTPS rule";
  EXPECT_EQ(plainHttp->failure(), WindowsUpdateFailure::download);
}

TEST_F(WindowsUpdaterTest, ARedirectToAForeignHostIsRefusedAndThePartIsDeleted) {
  const QString foreign = QStringLiteral("http://localhost:%1/downloads/plain/identity/%2").arg(sim().port()).arg(QString::fromLatin1(kInstaller));
  sim::RouteOptions open;
  open.publicRoute = true;
  // The one pattern serves both the installer's name and its ".sha256" name. The target address is
  // captured by value, as the handler runs later, while the download is going on.
  sim().routes().get(QStringLiteral("/mirror/{file}"), [foreign](const sim::Call& call) {
    // The checksum is served here; the installer itself "moved" to another host.
    if (call.param(QStringLiteral("file")).endsWith(QLatin1String(".sha256")))
      return sim::textResponse(200, sim::demoInstallerDigest().toLatin1());
    // The checksum above fits the installer behind this redirect, so following it would succeed;
    // the failure must come from refusing the new host.
    return sim::redirectResponse(302, foreign);
  }, open);
  const auto error = updateError(failureOf(url(QStringLiteral("/mirror/") + QString::fromLatin1(kInstaller)).toString()));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->failure(), WindowsUpdateFailure::download);
  // The redirect's target is served by this same simulator, so a followed redirect would show up
  // here.
  EXPECT_EQ(requestsFor(QStringLiteral("plain"), QStringLiteral("identity"), false), 0);
  EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(WindowsUpdaterTest, ARetryAfterAFailureFetchesBothFilesAgainAndOverwrites) {
  // A stale file of the same name from an earlier run is replaced.
  QDir().mkpath(folder());
  {
    QFile stale(QDir(folder()).filePath(QString::fromLatin1(kInstaller)));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Old bytes that must not survive, neither as a leftover after the failed try nor at the end
    // of the new file.
    stale.write(QByteArray(500000, 'z'));
  }
  ASSERT_TRUE(updateError(failureOf(installerUrl(QStringLiteral("plain"), QStringLiteral("cut")))));
  // The failed try removes the stale file as well, since it was saving to that name.
  EXPECT_TRUE(folderFiles().isEmpty());
  const QString path = await(service->download(installerUrl(QStringLiteral("plain"), QStringLiteral("identity")),
                                               std::make_shared<UpdateCancelToken>()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), sim::demoInstallerBytes());
  // Each attempt has its own transfer part in the path, so one request under each shows that the
  // retry asked for the checksum again.
  EXPECT_EQ(requestsFor(QStringLiteral("plain"), QStringLiteral("cut"), true), 1);
  EXPECT_EQ(requestsFor(QStringLiteral("plain"), QStringLiteral("identity"), true), 1);
}

TEST_F(WindowsUpdaterTest, AFailedStartIsALaunchFailureAndTheAppKeepsRunning) {
  const QString path = await(service->download(installerUrl(QStringLiteral("plain"), QStringLiteral("identity")),
                                               std::make_shared<UpdateCancelToken>()));
  // Set after the download, so that the start is the one step that fails.
  starter->fail = true;
  try {
    await(service->installAndExit(path));
    ADD_FAILURE() << "the start failed";
  } catch (const WindowsUpdateException& e) {
    EXPECT_EQ(e.failure(), WindowsUpdateFailure::launch);
    // The starter's own message has to reach the detail, where it can tell the user the cause.
    EXPECT_TRUE(e.detail().contains(QStringLiteral("antivirus")));
  }
  // No exit is requested after a failed start; otherwise the app would close with no update
  // running.
  EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(WindowsUpdaterTest, WhereNoInstallerRunsTheFileIsKeptAndTheUserToldWhere) {
  const QString path = await(service->download(installerUrl(QStringLiteral("plain"), QStringLiteral("identity")),
                                               std::make_shared<UpdateCancelToken>()));
  // Built by hand because makeService would put in the fake starter; here options.starter stays
  // unset.
  WindowsAppUpdaterService::Options options;
  options.policy = UpdateSourcePolicy({QStringLiteral("127.0.0.1")});
  options.temporaryFolder = [this] { return temp.path(); };
  options.exitApplication = [this](int code) { exitCodes.append(code); };
  WindowsAppUpdaterService platform(std::move(options));  // this platform's own starter
  // This service did not download the file itself. It accepts the path because its temporary
  // folder, and so its download folder, is the same.
  const InstallOutcome outcome = await(platform.installAndExit(path));
  EXPECT_EQ(outcome.result, InstallerStartResult::Kept);
  EXPECT_EQ(outcome.installerPath, path);
  EXPECT_TRUE(outcome.message().contains(QDir::toNativeSeparators(path)));
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(WindowsUpdaterTest, OnlyAFileOfTheDownloadFolderIsStarted) {
  const QString elsewhere = temp.filePath(QStringLiteral("other.exe"));
  QFile file(elsewhere);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("MZ");
  // Closed so the file is complete on disk, and a refusal cannot be put down to a missing file.
  file.close();
  EXPECT_THROW(await(service->installAndExit(elsewhere)), WindowsUpdateException);
  // Begins with the download folder's path but resolves to the same file outside it, so a
  // comparison of the bare text would be fooled.
  EXPECT_THROW(await(service->installAndExit(QDir(folder()).filePath(QStringLiteral("../other.exe")))), WindowsUpdateException);
  EXPECT_EQ(starter->calls, 0);
}

TEST_F(WindowsUpdaterTest, CleanUpRemovesTheFolderAndOnlyALinkOfThatName) {
  service->deleteDownloadedInstallers();  // nothing there: nothing happens
  // The subfolder makes sure that the clean-up removes nested folders, not just files.
  QDir().mkpath(folder() + QStringLiteral("/sub"));
  // Opening for writing creates an empty file, and the temporary QFile closes it at the end of the
  // statement.
  QFile(QDir(folder()).filePath(QStringLiteral("old.exe"))).open(QIODevice::WriteOnly);
  service->deleteDownloadedInstallers();
  EXPECT_FALSE(QFileInfo::exists(folder()));

  QTemporaryDir target;
  const QString keep = target.filePath(QStringLiteral("keep.txt"));
  QFile(keep).open(QIODevice::WriteOnly);
  // The link takes the folder's own name, which is free because the clean-up above removed the
  // folder.
  ASSERT_TRUE(QFile::link(target.path(), folder()));
  service->deleteDownloadedInstallers();
  // Looks at the link itself rather than at its target, so a link left behind would be found.
  EXPECT_FALSE(QFileInfo(folder()).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(keep)) << "what a link points at is not ours";
}

TEST_F(WindowsUpdaterTest, ADownloadFolderThatIsALinkIsRefused) {
  QTemporaryDir target;
  ASSERT_TRUE(QFile::link(target.path(), folder()));
  const auto error = updateError(failureOf(installerUrl(QStringLiteral("plain"), QStringLiteral("identity"))));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->failure(), WindowsUpdateFailure::download);
  // Nothing may be written through the link into the folder it points at.
  EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace vantora::test
