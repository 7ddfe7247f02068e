/*
 * Checks that one copy of the program runs per name and folder. The first SingleInstance built
 * takes a lock file and listens on a socket; a later one finds the lock held, becomes Secondary
 * and asks the first to raise its window. Both copies live in this one test process, so the lock
 * has to separate two objects, not just two processes. The order within a test matters: whatever
 * should lie at the lock or socket path is put there before the copy that must cope with it is
 * built.
 */
#include "platform/host_constants.h"
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  // Each test gets a fresh folder. The SingleInstance objects are locals of the test body, so they
  // let go of their files before the fixture deletes the folder.
  std::string folder() const { return dir.path().toStdString(); }
  QTemporaryDir dir;
};

TEST(SingleInstanceNames, DeriveFromTheMutexName) {
  EXPECT_EQ(SingleInstance::sanitisedName(kSingleInstanceMutexName), "Local_Moravel.VantoraStore.SingleInstance");
  // Slashes and the space become underscores while dots stay, so the result is one file name that
  // cannot climb out of the folder.
  EXPECT_EQ(SingleInstance::sanitisedName("a/../b c"), "a_.._b_c");
  // An empty name gets a fixed word; otherwise the files would be called just ".lock" and ".sock".
  EXPECT_EQ(SingleInstance::sanitisedName(""), "instance");
}

TEST(SingleInstanceNames, RuntimeFolderIsPrivate) {
  const std::string folder = SingleInstance::userRuntimeFolder();
  ASSERT_FALSE(folder.empty());
  struct stat info {};
  // lstat does not follow links, so a symbolic link to a folder would fail the S_ISDIR check
  // below.
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask keeps the group and other bits: 0700 gives 0, while 0750 would give 050 and fail.
  EXPECT_EQ(info.st_mode & 0077, 0u);
  EXPECT_EQ(info.st_uid, ::getuid());
}

TEST_F(SingleInstanceTest, SecondInstanceAsksTheFirstToRaise) {
  SingleInstance first(kSingleInstanceMutexName, folder());
  ASSERT_EQ(first.role(), SingleInstance::Role::Primary);
  EXPECT_EQ(first.lockPath(), folder() + "/Local_Moravel.VantoraStore.SingleInstance.lock");
  ASSERT_GE(first.requestSocket(), 0);
  EXPECT_EQ(first.takeRaiseRequests(), 0);

  // Each round's second copy is destroyed before the next begins, which shows that a leaving
  // secondary takes neither the lock nor the socket with it.
  for (int round = 1; round <= 2; ++round) {
    SingleInstance second(kSingleInstanceMutexName, folder());
    ASSERT_EQ(second.role(), SingleInstance::Role::Secondary) << round;
    EXPECT_TRUE(second.bringPrimaryForward(500));
    EXPECT_EQ(second.requestSocket(), -1);
  }
  // Both requests waited unread until now; taking them returns the count and resets it, hence 2
  // and then 0.
  EXPECT_EQ(first.takeRaiseRequests(), 2);
  EXPECT_EQ(first.takeRaiseRequests(), 0);

  // Another name means another lock file, so both names can be Primary in the same folder.
  SingleInstance otherName("Local\\Other", folder());
  EXPECT_EQ(otherName.role(), SingleInstance::Role::Primary);
}

TEST_F(SingleInstanceTest, ReleasedLockLetsTheNextStartRun) {
  auto first = std::make_unique<SingleInstance>(kSingleInstanceMutexName, folder());
  ASSERT_EQ(first->role(), SingleInstance::Role::Primary);
  // The object stays alive after this call, so it is release() and not the destructor that frees
  // the lock for the next copy.
  first->release();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(first->socketPath())));
  SingleInstance next(kSingleInstanceMutexName, folder());
  EXPECT_EQ(next.role(), SingleInstance::Role::Primary);
  EXPECT_GE(next.requestSocket(), 0);
}

TEST_F(SingleInstanceTest, StaleSocketIsReplaced) {
  const std::string socketPath = folder() + "/Local_Moravel.VantoraStore.SingleInstance.sock";
  {  // a socket file nobody listens on, as a killed copy leaves it
    // bind creates the socket file and close does not remove it, so a later bind to the same path
    // fails until the file is unlinked.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied, so the zero from the initialiser still ends the
    // path.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  {  // a stale lock file too
    // The file exists but no one holds a lock on it, so the role must follow from the held lock
    // and not from the file.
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
  // The role comes from the lock, which the first copy still holds, so a missing socket does not
  // turn the second into a Primary.
  ASSERT_EQ(second.role(), SingleInstance::Role::Secondary);
  EXPECT_FALSE(second.bringPrimaryForward(200));
}

// A folder where the socket belongs: an empty one is replaced; one that cannot go is reported, and the
// raise requests arrive all the same (under the socket's name in the abstract namespace).
TEST_F(SingleInstanceTest, AFolderInTheSocketsPlaceIsReportedAndRaisesStillArrive) {
  const std::string socketPath = folder() + "/Local_Moravel.VantoraStore.SingleInstance.sock";
  for (const bool withContent : {false, true}) {
    SCOPED_TRACE(withContent ? "folder with a file" : "empty folder");
    ASSERT_EQ(::mkdir(socketPath.c_str(), 0700), 0);
    if (withContent) {
      // A folder with something in it cannot be removed by a plain rmdir, which makes this the
      // case that has to be reported.
      QFile inside(QString::fromStdString(socketPath + "/kept"));
      ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    }
    {
      SingleInstance first(kSingleInstanceMutexName, folder());
      ASSERT_EQ(first.role(), SingleInstance::Role::Primary);
      ASSERT_GE(first.requestSocket(), 0);
      if (withContent) {
        EXPECT_NE(first.socketError().find("is a folder"), std::string::npos) << first.socketError();
        EXPECT_NE(first.socketError().find(socketPath), std::string::npos) << first.socketError();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(socketPath + "/kept"))) << "the folder's content was touched";
      } else {
        EXPECT_EQ(first.socketError(), "");
      }
      SingleInstance second(kSingleInstanceMutexName, folder());
      ASSERT_EQ(second.role(), SingleInstance::Role::Secondary);
      EXPECT_TRUE(second.bringPrimaryForward(500)) << second.socketError();
      EXPECT_EQ(first.takeRaiseRequests(), 1);
    }
    // Both copies were destroyed at the end of the block above, so this looks at what their
    // release left behind.
    if (withContent) {
      EXPECT_TRUE(QFileInfo(QString::fromStdString(socketPath)).isDir()) << "the release removed the folder";
    }
    // The path may now hold a folder, a socket or nothing; this call and the unlink cover them,
    // because the next round's mkdir needs the path free.
    QDir(QString::fromStdString(socketPath)).removeRecursively();
    ::unlink(socketPath.c_str());
  }
}

// Nobody listens anywhere: the second start says why instead of ending silently.
TEST_F(SingleInstanceTest, ARaiseThatReachesNobodySaysWhy) {
  SingleInstance first(kSingleInstanceMutexName, folder());
  ASSERT_EQ(first.role(), SingleInstance::Role::Primary);
  ::unlink(first.socketPath().c_str());  // its socket is gone: it listens where nobody finds it
  ASSERT_EQ(::mkdir(first.socketPath().c_str(), 0700), 0);
  SingleInstance second(kSingleInstanceMutexName, folder());
  ASSERT_EQ(second.role(), SingleInstance::Role::Secondary);
  EXPECT_FALSE(second.bringPrimaryForward(200));
  EXPECT_NE(second.socketError().find("(a folder)"), std::string::npos) << second.socketError();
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
  // The cases share one lock path, so each round first clears what the last one left: rmdir takes
  // a folder, unlink a link or file.
  for (const auto& c : cases) {
    ::rmdir(lock.c_str());
    ::unlink(lock.c_str());
    c.arrange();
    SingleInstance a(kSingleInstanceMutexName, c.runtimeFolder);
    // The second object shows that the failure is not mistaken for a lock held by the first, which
    // would make it Secondary.
    SingleInstance b(kSingleInstanceMutexName, c.runtimeFolder);
    EXPECT_EQ(a.role(), SingleInstance::Role::Unavailable) << c.name;
    EXPECT_EQ(b.role(), SingleInstance::Role::Unavailable) << c.name;
    EXPECT_NE(a.error().find(".lock"), std::string::npos) << c.name << a.error();
    EXPECT_EQ(a.requestSocket(), -1) << c.name;
    // The link's target was never created, so opening the lock through the link with creation on
    // would have made it appear.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder() + "/target"))) << c.name;  // the link was not followed
  }
}

}  // namespace
}  // namespace vantora::host
