#include "platform/host_constants.h"
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantora::host {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  std::string folder() const { return dir.path().toStdString(); }
  QTemporaryDir dir;
};

TEST(SingleInstanceNames, DeriveFromTheMutexName) {
  EXPECT_EQ(SingleInstance::sanitisedName(kSingleInstanceMutexName), "Local_Moravel.VantoraStore.SingleInstance");
  EXPECT_EQ(SingleInstance::sanitisedName("a/../b c"), "a_.._b_c");
  EXPECT_EQ(SingleInstance::sanitisedName(""), "instance");
}

TEST(SingleInstanceNames, RuntimeFolderIsPrivate) {
  const std::string folder = SingleInstance::userRuntimeFolder();
  ASSERT_FALSE(folder.empty());
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0077, 0u);
  EXPECT_EQ(info.st_uid, ::getuid());
}

TEST_F(SingleInstanceTest, SecondInstanceAsksTheFirstToRaise) {
  SingleInstance first(kSingleInstanceMutexName, folder());
  ASSERT_EQ(first.role(), SingleInstance::Role::Primary);
  EXPECT_EQ(first.lockPath(), folder() + "/Local_Moravel.VantoraStore.SingleInstance.lock");
  ASSERT_GE(first.requestSocket(), 0);
  EXPECT_EQ(first.takeRaiseRequests(), 0);

  for (int round = 1; round <= 2; ++round) {
    SingleInstance second(kSingleInstanceMutexName, folder());
    ASSERT_EQ(second.role(), SingleInstance::Role::Secondary) << round;
    EXPECT_TRUE(second.bringPrimaryForward(500));
    EXPECT_EQ(second.requestSocket(), -1);
  }
  EXPECT_EQ(first.takeRaiseRequests(), 2);
  EXPECT_EQ(first.takeRaiseRequests(), 0);

  SingleInstance otherName("Local\\Other", folder());
  EXPECT_EQ(otherName.role(), SingleInstance::Role::Primary);
}

TEST_F(SingleInstanceTest, ReleasedLockLetsTheNextStartRun) {
  auto first = std::make_unique<SingleInstance>(kSingleInstanceMutexName, folder());
  ASSERT_EQ(first->role(), SingleInstance::Role::Primary);
  first->release();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(first->socketPath())));
  SingleInstance next(kSingleInstanceMutexName, folder());
  EXPECT_EQ(next.role(), SingleInstance::Role::Primary);
  EXPECT_GE(next.requestSocket(), 0);
}

TEST_F(SingleInstanceTest, StaleSocketIsReplaced) {
  const std::string socketPath = folder() + "/Local_Moravel.VantoraStore.SingleInstance.sock";
  {  // a socket file nobody listens on, as a killed copy leaves it
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  {  // a stale lock file too
    QFile lock(QString::fromStdString(folder() + "/Local_Moravel.VantoraStore.SingleInstance.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  }
  SingleInstance first(kSingleInstanceMutexName, folder());
  ASSERT_EQ(first.role(), SingleInstance::Role::Primary);
  ASSERT_GE(first.requestSocket(), 0);
  SingleInstance second(kSingleInstanceMutexName, folder());
  ASSERT_EQ(second.role(), SingleInstance::Role::Secondary);
  EXPECT_TRUE(second.bringPrimaryForward(500));
  EXPECT_EQ(first.takeRaiseRequests(), 1);
}

TEST_F(SingleInstanceTest, SecondStartWithoutAListeningFirstStillEnds) {
  SingleInstance first(kSingleInstanceMutexName, folder());
  ASSERT_EQ(first.role(), SingleInstance::Role::Primary);
  ::unlink(first.socketPath().c_str());  // the first copy has no socket yet
  SingleInstance second(kSingleInstanceMutexName, folder());
  ASSERT_EQ(second.role(), SingleInstance::Role::Secondary);
  EXPECT_FALSE(second.bringPrimaryForward(200));
}

// Without the lock nothing can tell a second copy from the first: both would write the same stores.
TEST_F(SingleInstanceTest, UnusableLockIsUnavailableNotAFirstCopy) {
  const std::string lock = folder() + "/Local_Moravel.VantoraStore.SingleInstance.lock";
  struct Case {
    const char* name;
    std::string runtimeFolder;
    std::function<void()> arrange;
  } cases[] = {
      {"missing folder", folder() + "/missing/deeper", [] {}},
      {"folder in the lock's place", folder(), [&] { ASSERT_EQ(::mkdir(lock.c_str(), 0700), 0); }},
      {"link in the lock's place", folder(),
       [&] { ASSERT_EQ(::symlink((folder() + "/target").c_str(), lock.c_str()), 0); }},
  };
  for (const auto& c : cases) {
    ::rmdir(lock.c_str());
    ::unlink(lock.c_str());
    c.arrange();
    SingleInstance a(kSingleInstanceMutexName, c.runtimeFolder);
    SingleInstance b(kSingleInstanceMutexName, c.runtimeFolder);
    EXPECT_EQ(a.role(), SingleInstance::Role::Unavailable) << c.name;
    EXPECT_EQ(b.role(), SingleInstance::Role::Unavailable) << c.name;
    EXPECT_NE(a.error().find(".lock"), std::string::npos) << c.name << a.error();
    EXPECT_EQ(a.requestSocket(), -1) << c.name;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder() + "/target"))) << c.name;  // the link was not followed
  }
}

}  // namespace
}  // namespace vantora::host
