// The README's demo, run as scripts/run runs it (scripts/demo, the build already done), with the purchase
// driver in the app's place: the script starts the simulator and the two stand-ins, writes the demo
// shop's defaults, the driver signs in, weighs two materials, issues and prints the bill (its own checks
// decide its exit code). Afterwards every process the script started has ended, and the printed pages
// folder it named holds the job's pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

namespace vantora::test::demo_run_test {
namespace {

bool running(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

TEST(DemoRun, TheDemoScriptPrintsOnePurchaseAndLeavesNoProcessBehind) {
  QProcess script;
  script.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(VANTORA_BUILD_DIR));
  script.setProcessEnvironment(env);
  script.start(QStringLiteral(VANTORA_DEMO_SCRIPT), {QStringLiteral("--drive"), QStringLiteral(VANTORA_DEMO_DRIVE)});
  ASSERT_TRUE(script.waitForStarted());
  ASSERT_TRUE(script.waitForFinished(240000)) << "the demo did not end";
  const QString output = QString::fromUtf8(script.readAll());
  EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(script.exitCode(), 0) << output.toStdString();

  // The three stand-ins the script named, each gone.
  QList<qint64> pids;
  auto it = QRegularExpression(QStringLiteral("\\(pid (\\d+)")).globalMatch(output);
  while (it.hasNext()) pids << it.next().captured(1).toLongLong();
  ASSERT_EQ(pids.size(), 3) << output.toStdString();
  for (const qint64 pid : pids) EXPECT_FALSE(running(pid)) << "pid " << pid << " is still running";

  const QRegularExpressionMatch folder = QRegularExpression(QStringLiteral("printed receipts: (\\S+)")).match(output);
  ASSERT_TRUE(folder.hasMatch()) << output.toStdString();
  const QDir printed(folder.captured(1));
  // One job: the bill and the demo shop's copy.
  EXPECT_EQ(printed.entryList({QStringLiteral("page-*.png")}, QDir::Files).size(), 2) << printed.path().toStdString();
}

}  // namespace
}  // namespace vantora::test::demo_run_test
