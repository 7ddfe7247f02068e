// The program's own process: it refuses to start without its single-instance lock, and SIGTERM and
// SIGINT end it through the event loop (a clean exit with 0, the stores flushed on the way out).
#include "host_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vantora::test {
namespace {

const QString kLockName = QStringLiteral("Local_Moravel.VantoraStore.SingleInstance.lock");

// Each case gets a private runtime folder of its own, so that no other test's copy holds the lock.
class HostLifetime : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { restore(); }
  // A new empty runtime folder, private (0700) as the program wants it.
  void fresh() {
    restore();
    runtime_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(runtime_->isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  void restore() {
    if (runtime_) QFile::setPermissions(runtime_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void prepare(HostProcess& host) {
    host.env().insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
    host.env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  QString folder() const { return runtime_->path(); }
  QString lockPath() const { return QDir(runtime_->path()).filePath(kLockName); }

  std::unique_ptr<QTemporaryDir> runtime_;
};

TEST_F(HostLifetime, RefusesToStartWhenTheLockCannotBeTaken) {
  struct Case {
    const char* name;
    std::function<void(const QString& lock, const QString& folder)> arrange;
    const char* reason;
  } cases[] = {
      {"a folder in the lock's place", [](const QString& lock, const QString&) { QDir().mkpath(lock); },
       "Is a directory"},
      {"a link in the lock's place",
       [](const QString& lock, const QString& folder) {
         QFile target(folder + QStringLiteral("/elsewhere"));
         ASSERT_TRUE(target.open(QIODevice::WriteOnly));
         ASSERT_TRUE(QFile::link(target.fileName(), lock));
       },
       "many levels of symbolic links"},
      {"a runtime folder without write access",
       [](const QString&, const QString& folder) {
         ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
       },
       "Permission denied"},
  };
  for (const auto& c : cases) {
    if (std::string(c.reason) == "Permission denied" && ::geteuid() == 0) continue;  // root writes anyway
    SCOPED_TRACE(c.name);
    fresh();
    c.arrange(lockPath(), folder());

    // Twice: a refused start must not leave anything behind that changes the next one.
    for (int run = 0; run < 2; ++run) {
      HostProcess host;
      prepare(host);
      host.start();
      ASSERT_TRUE(host.process().waitForFinished(30000));
      EXPECT_EQ(host.process().exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(host.process().exitCode(), 1);
      const QString errors = host.errors();
      EXPECT_TRUE(errors.contains(QStringLiteral("vantora_store: cannot start: "))) << errors.toStdString();
      EXPECT_TRUE(errors.contains(lockPath())) << errors.toStdString();
      EXPECT_TRUE(errors.contains(QLatin1String(c.reason))) << errors.toStdString();
      EXPECT_FALSE(host.output().contains(QStringLiteral("vantora_store: primary"))) << host.output().toStdString();
    }
  }
}

TEST_F(HostLifetime, TermAndInterruptQuitThroughTheEventLoop) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    HostProcess host;
    prepare(host);
    host.start();
    ASSERT_FALSE(host.waitForLine(QStringLiteral("root ready")).isEmpty())
        << host.output().toStdString() << host.errors().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(host.process().processId()), signal), 0);
    ASSERT_TRUE(host.process().waitForFinished(30000));
    EXPECT_EQ(host.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.process().exitCode(), 0) << host.errors().toStdString();
    EXPECT_TRUE(host.output().contains(QStringLiteral("vantora_store: quit-signal %1").arg(signal)))
        << host.output().toStdString();

    // The lock went with it: the next start is a first copy again.
    HostProcess next;
    prepare(next);
    next.start();
    EXPECT_FALSE(next.waitForLine(QStringLiteral("vantora_store: primary")).isEmpty()) << next.output().toStdString();
    next.process().terminate();
    EXPECT_TRUE(next.process().waitForFinished(30000));
  }
}

}  // namespace
}  // namespace vantora::test
