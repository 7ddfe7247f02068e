/*
 * Checks small platform helpers: text hashing, file names, storage folders, connectivity and the
 * camera permission rule. Most of the state is in the connectivity tests: a faked network report
 * goes into ConnectivityUtil::check, which trusts a reported network and, for None, probes the API
 * client's host. The report and the client are shared by the whole process, so ConfirmTest resets
 * both after each test. Probes meet loopback ports that listen, refuse or stay silent, and
 * time-outs run on the fake clock.
 */
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/app_permission/app_permission.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/connectivity.h"
#include "app/shared/utils/cryptography.h"
#include "app/shared/utils/platform_support.h"
#include "support/fixed_network_report.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantora {
namespace {

// Handling one event may post another, so a single pass is not enough. The number of rounds is
// fixed, so a test that expects nothing to happen still ends.
void spin(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// ---- sha256Hash

struct HashCase {
  const char* text;  // UTF-8
  const char* digest;
};

class Sha256Test : public ::testing::TestWithParam<HashCase> {};

TEST_P(Sha256Test, FollowsTheStandardOverUtf8Bytes) {
  // Digests are compared as text, so the hash must come out as lower-case hexadecimal.
  EXPECT_EQ(sha256Hash(QString::fromUtf8(GetParam().text)), QString::fromLatin1(GetParam().digest));
}

// The long ASCII vector has 56 bytes: with one padding byte and the 8 length bytes it needs 65, so
// it spills into a second 64-byte block. The Thai text shows that the UTF-8 bytes are hashed, not
// the UTF-16 units a QString holds.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256Test,
    ::testing::Values(
        HashCase{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        HashCase{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        HashCase{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                 "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        HashCase{"ข้าวหอมมะลิ", "c4ef5e8a3ab9c1ae45d8accdddfcc0f7ddb9baad6145e746fbb4845fbdc1e6c5"},
        HashCase{"a/b:c", "3b07f80ca173745ac6521f355208224fbace58871b066477176d32d2b115be57"}));

// ---- fileSafeName

struct NameCase {
  const char* name;
  const char* safe;
};

class FileSafeNameTest : public ::testing::TestWithParam<NameCase> {};

// The free function and the PlatformSupportUtil one must agree, so each name goes through both.
TEST_P(FileSafeNameTest, ReplacesExactlyTheNineReservedCharacters) {
  EXPECT_EQ(fileSafeName(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().safe));
  EXPECT_EQ(PlatformSupportUtil::fileSafeName(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().safe));
}

// Each reserved character becomes one dash, and neighbours are not merged: the colon and backslash
// after "C" give two.
INSTANTIATE_TEST_SUITE_P(
    Names, FileSafeNameTest,
    ::testing::Values(NameCase{"bill 12/05:1", "bill 12-05-1"},
                      NameCase{R"(<>:"/\|?*)", "---------"},
                      NameCase{"plain name.pdf", "plain name.pdf"},
                      NameCase{"  ใบเสร็จ  รับเงิน  ", "  ใบเสร็จ  รับเงิน  "},  // no trimming, letters stay
                      NameCase{"a.b-c_d(e)[f]{g}'h'", "a.b-c_d(e)[f]{g}'h'"},
                      NameCase{"", ""},
                      NameCase{"C:\\temp\\x?.jpg", "C--temp-x-.jpg"}));

TEST(PlatformSupportTest, StorageAndDatabaseFoldersExistInsideTheApplicationFolder) {
  PlatformSupportUtil::initializeStorageDirectory();
  const QString storage = storageFolder();
  EXPECT_FALSE(storage.isEmpty());
  EXPECT_TRUE(QFileInfo(storage).isDir());
  // cleanPath drops doubled and trailing slashes, so the prefix can be compared as plain text.
  EXPECT_TRUE(storage.startsWith(QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")))) << storage.toStdString();
  EXPECT_EQ(databasesFolder(), storage + QStringLiteral("/databases"));
  EXPECT_TRUE(QFileInfo(databasesFolder()).isDir());
}

// ---- connectivity

// A loopback listener whose accept queue is full: a further connect gets no answer at all.
class SilentListener {
 public:
  // The order matters: bind to port 0 so the system chooses, listen with the smallest queue, read
  // the port back, then fill the queue. Nothing ever calls accept, so the filler keeps its place
  // and a later connect stays pending instead of being refused.
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 0);
    // Overwrites addr with the port the system chose; the filler connects to this same addr, and
    // port() reports it.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);  // takes the one queue place
  }
  ~SilentListener() {
    ::close(filler_);
    ::close(fd_);
  }
  quint16 port() const { return port_; }

 private:
  int fd_ = -1;
  int filler_ = -1;
  quint16 port_ = 0;
};

quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();  // closed again when `server` goes
}

QUrl loopback(quint16 port, const char* scheme = "http") {
  return QUrl(QStringLiteral("%1://127.0.0.1:%2/api").arg(QLatin1String(scheme)).arg(port));
}

TEST(ConnectivityTest, ProbeSucceedsOnAListeningPortAndFailsOnAClosedOne) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  // The system completes the handshake for a listening socket, so the probe can succeed before the
  // server takes the connection.
  EXPECT_TRUE(QCoro::waitFor(ConnectivityUtil::canConnect(loopback(server.serverPort()))));
  EXPECT_FALSE(QCoro::waitFor(ConnectivityUtil::canConnect(loopback(closedPort()))));
  // Nothing is sent: the accepted connection carries no bytes.
  ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(0));
  QTcpSocket* accepted = server.nextPendingConnection();
  ASSERT_NE(accepted, nullptr);
  // Gives any bytes that were sent time to arrive; without it, zero available bytes would prove
  // little.
  spin();
  EXPECT_EQ(accepted->bytesAvailable(), 0);
}

TEST(ConnectivityTest, ProbeWithoutAUsableAddressFailsWithoutTrying) {
  // In turn: nothing at all, no scheme or host, a scheme that is not HTTP, no host, and port 0, to
  // which nothing can connect.
  for (const char* url : {"", "not a url", "ftp://127.0.0.1/x", "http://", "http://127.0.0.1:0/"}) {
    EXPECT_FALSE(QCoro::waitFor(ConnectivityUtil::canConnect(QUrl(QString::fromLatin1(url))))) << url;
  }
}

TEST(ConnectivityTest, ProbeGivesUpAfterThreeSecondsOfClockTime) {
  // Must exist before the probe starts, so that the probe's timer is set on the fake clock.
  ScopedFakeClock clock;
  SilentListener silent;
  auto probe = ConnectivityUtil::canConnect(loopback(silent.port()));
  spin();
  EXPECT_FALSE(probe.isReady()) << "the silent listener answered";
  // One millisecond before the limit the probe must still be waiting. The single step further down
  // then ends it, so a limit off by one in either direction fails.
  clock->advance(ConnectivityUtil::kConnectTimeoutMs - 1);
  spin();
  EXPECT_FALSE(probe.isReady()) << "gave up before the time-out";
  clock->advance(1);
  ASSERT_TRUE(probe.isReady());
  EXPECT_FALSE(QCoro::waitFor(probe));
  // The time-out timer must not stay behind once the probe has given up.
  EXPECT_EQ(clock->pendingTimers(), 0);
}

// The connectivity probe's default target follows the API client.
void pointApiAt(const QUrl& url) { ApiClient::instance().setBaseUrl(url); }

// Gives each test a fresh listening server, so connections left over from one test cannot be
// counted in another.
class ConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.listen(QHostAddress::LocalHost)); }
  // Runs even when an assertion ended the test early, so a faked report or a dead address does not
  // reach the tests that follow.
  void TearDown() override {
    test::forgetNetworkReport();
    pointApiAt(QUrl(ApiClient::defaultBaseUrl()));
  }
  QTcpServer server_;
};

TEST_F(ConfirmTest, AReportedNetworkIsTrustedWithoutAProbe) {
  // With a closed port a probe would fail, so getting the reported kind back shows that its result
  // was not used.
  pointApiAt(loopback(closedPort()));  // the server is down
  for (auto kind : {ConnectivityKind::Wifi, ConnectivityKind::Ethernet, ConnectivityKind::Mobile,
                    ConnectivityKind::Vpn, ConnectivityKind::Bluetooth, ConnectivityKind::Other}) {
    test::reportNetwork([kind] { return kind; });
    EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), kind);
  }
  // The reverse check: a live server would have noticed a connection, so an empty queue shows that
  // no probe was made.
  pointApiAt(loopback(server_.serverPort()));
  test::reportNetwork([] { return ConnectivityKind::Wifi; });
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), ConnectivityKind::Wifi);
  EXPECT_FALSE(server_.hasPendingConnections()) << "probed although a network was reported";
}

TEST_F(ConfirmTest, NoneIsProbedAgainstTheServer) {
  test::reportNetwork([] { return ConnectivityKind::None; });
  pointApiAt(loopback(server_.serverPort()));
  // A probe can tell that the server is reachable but not over what kind of network, so success
  // turns None into Other.
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), ConnectivityKind::Other);
  pointApiAt(loopback(closedPort()));
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), ConnectivityKind::None);
  // An explicit server wins over the default one.
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::confirm(ConnectivityKind::None, loopback(server_.serverPort()))),
            ConnectivityKind::Other);
  // The default base address yields no probe target, so None stands unconfirmed.
  pointApiAt(QUrl(ApiClient::defaultBaseUrl()));
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), ConnectivityKind::None) << "no target, no network";
}

// The probe asks the API client's host; start-up points the client at the stored setting first.
TEST_F(ConfirmTest, WithoutATargetTheApiBaseAddressIsProbed) {
  test::reportNetwork([] { return ConnectivityKind::None; });
  KeyValueContainer& settings = KeyValueContainer::defaultContainer();
  const QString key = QString::fromLatin1(ApiBaseUrlSetting::kKey);
  // The setting has to be stored before applyTo runs, since that call brings the stored address
  // into the client.
  QCoro::waitFor(settings.write(key, Json(loopback(server_.serverPort()).toString().toStdString())));
  ApiBaseUrlSetting::applyTo(ApiClient::instance());
  // The address comes through storage and client whole, with its port and its path.
  EXPECT_EQ(ConnectivityUtil::defaultServer(), loopback(server_.serverPort()));
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), ConnectivityKind::Other) << "a live server reads as none";
  EXPECT_TRUE(server_.hasPendingConnections() || server_.waitForNewConnection(1000)) << "the server was not probed";
  // The default container is shared, so the key is removed again or later tests would find this
  // address.
  QCoro::waitFor(settings.remove(key));

  pointApiAt(loopback(closedPort()));
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), ConnectivityKind::None);

  // An address the client never sends to (plain HTTP off this computer, the placeholder) is not probed.
  for (const char* refused : {"http://platform.example", "https://api.vantora-platform.invalid"}) {
    // Loopback addresses with plain HTTP are accepted above, so it is the foreign host that rules
    // out the first of these.
    pointApiAt(QUrl(QString::fromLatin1(refused)));
    EXPECT_TRUE(ConnectivityUtil::defaultServer().isEmpty()) << refused;
  }
  EXPECT_EQ(QCoro::waitFor(ConnectivityUtil::check()), ConnectivityKind::None);
}

TEST_F(ConfirmTest, ChangesAreConfirmedAndDeliveredInTheOrderReported) {
  ScopedFakeClock clock;
  SilentListener silent;
  pointApiAt(loopback(silent.port()));
  std::vector<ConnectivityKind> seen;
  auto& monitor = ConnectivityMonitor::instance();
  // The connection is kept so that it can be cut before the test ends: the lambda refers to the
  // local seen, while the monitor is a single instance that lives on.
  auto connection = QObject::connect(&monitor, &ConnectivityMonitor::changed, [&](ConnectivityKind k) { seen.push_back(k); });
  monitor.report(ConnectivityKind::None);  // its probe hangs until the time-out
  monitor.report(ConnectivityKind::Wifi);  // needs no probe, yet must come second
  spin();
  // Nothing may arrive yet, not even Wifi, which is already certain: delivering it now would let
  // the older None overtake it later and leave listeners with the wrong last state.
  EXPECT_TRUE(seen.empty());
  // Ends the hanging probe. None is then confirmed and delivered, and Wifi follows in the same
  // round of events.
  clock->advance(ConnectivityUtil::kConnectTimeoutMs);
  spin();
  QObject::disconnect(connection);
  EXPECT_EQ(seen, (std::vector<ConnectivityKind>{ConnectivityKind::None, ConnectivityKind::Wifi}));
}

// ---- camera permission

TEST(AppPermissionTest, CameraIsAllowedUnlessDeniedOrUnanswered) {
  // An empty status stands for a request that got no answer and counts as a refusal. Restricted,
  // Limited and Provisional all allow use, so only the two denied states and the missing answer
  // block the camera.
  const std::vector<std::pair<std::optional<PermissionStatus>, bool>> cases = {
      {PermissionStatus::Granted, true},  {PermissionStatus::Restricted, true},
      {PermissionStatus::Limited, true},  {PermissionStatus::Provisional, true},
      {PermissionStatus::Denied, false},  {PermissionStatus::PermanentlyDenied, false},
      {std::nullopt, false}};
  for (const auto& [status, allowed] : cases) EXPECT_EQ(AppPermission::allowsUse(status), allowed);
  EXPECT_TRUE(QCoro::waitFor(AppPermission::requestForCamera()));
}

}  // namespace
}  // namespace vantora
