// The simulator's bounds: bodies nested too deep or too large are refused and it keeps serving; the journal
// stays within its bytes; running out of file descriptors does not stop it accepting for good.
#include "http_client.h"
#include "support/simulator_fixture.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace vantora::test {
namespace {

using sim::Call;
using sim::Response;

class SimulatorLimitsTest : public SimulatorFixture {
 protected:
  // Sends a new request, so a true result shows that the simulator still answers after whatever
  // the test did to it.
  bool healthy() { return httpSend(network, "GET", url("/__sim/health")).status == 200; }

  // One raw exchange: `bytes` are written, then the answer is read until the server closes or `wait` ms.
  QByteArray rawExchange(const QByteArray& bytes, int wait = 10000) {
    // A plain socket sends the bytes exactly as given, so a test can declare a length it does not
    // send or leave a chunked body open.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sim().port());
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(bytes);
    QByteArray answer;
    // Polling with qWaitFor keeps events running between reads. The wait ends on a closed
    // connection, or once a JSON object follows the blank line and the data ends in a brace, which
    // covers a server that keeps the connection open.
    QTest::qWaitFor(
        [&] {
          answer += socket.readAll();
          return socket.state() == QAbstractSocket::UnconnectedState ||
                 (answer.contains("\r\n\r\n{") && answer.endsWith('}'));
        },
        wait);
    return answer + socket.readAll();
  }

  QNetworkAccessManager network;
};

// ---- nesting ---------------------------------------------------------------------------------------------

TEST_F(SimulatorLimitsTest, FaultsNested60000DeepAreRefusedAndServingGoesOn) {
  // The brackets balance, so these 120000 bytes are well-formed JSON and only their depth gives a
  // reason to refuse them.
  const QByteArray deep = QByteArray(60000, '[') + QByteArray(60000, ']');
  const HttpResult result = httpSend(network, "POST", url("/__sim/faults"), {{"Content-Type", "application/json"}}, deep);
  EXPECT_EQ(result.status, 400);
  EXPECT_EQ(result.message(), "Malformed JSON body");
  // The refusal has to come before anything is stored: no fault may be left pending from a
  // rejected body.
  EXPECT_TRUE(sim().pendingFaults().isEmpty());
  EXPECT_TRUE(healthy());
}

TEST_F(SimulatorLimitsTest, ShopCallBodyNested100000DeepIsRefusedWith400) {
  // Set by the handler, so it tells a refusal made ahead of the route from a 400 that the handler
  // might have caused.
  bool handled = false;
  sim().routes().post(QStringLiteral("/kivra/test/echo"), [&](const Call&) {
    handled = true;
    return sim::messageResponse(200, QStringLiteral("OK"));
  });
  // The outer object plus 100000 inner ones nest 100001 deep in about 600 KB. The expected 400
  // rather than 413 shows that depth is what refuses it, not size.
  const QByteArray deep = R"({"data":)" + QByteArray(R"({"a":)").repeated(100000) + "null" + QByteArray(100000, '}') + "}";
  const HttpResult result = httpSend(network, "POST", url("/kivra/test/echo"),
                                     {{"Authorization", demoToken().toLatin1()}, {"Content-Type", "application/json"}}, deep);
  EXPECT_EQ(result.status, 400);
  EXPECT_EQ(result.message(), "Malformed JSON body");
  EXPECT_FALSE(handled);
  // The journal holds it as text only, and printing the journal is fine.
  const HttpResult journal = httpSend(network, "GET", url("/__sim/journal"));
  EXPECT_EQ(journal.status, 200);
  EXPECT_TRUE(healthy());
}

// ---- body size -------------------------------------------------------------------------------------------

TEST_F(SimulatorLimitsTest, DeclaredBodyOverTheDefaultLimitIs413BeforeItIsSent) {
  ASSERT_EQ(sim().bodyLimit(), sim::PlatformSimulator::kDefaultBodyLimit);
  // The header declares one byte more than the limit, but just five bytes of body follow. An
  // answer can therefore come from the declared length alone; a server waiting for the whole body
  // would let rawExchange() time out.
  const QByteArray head = "POST /kivra/users/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                          "Content-Length: " + QByteArray::number(sim().bodyLimit() + 1) + "\r\n\r\n{\"a\":";
  const QByteArray answer = rawExchange(head);
  ASSERT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.left(200).toStdString();
  // Adding 4 skips the blank line's two CR LF pairs, leaving the JSON text.
  const auto body = parseJson(answer.mid(answer.indexOf("\r\n\r\n") + 4));
  ASSERT_TRUE(body && body->is_object() && (*body)["message"].is_string()) << answer.toStdString();
  // The message has to name the limit in force, so a caller can see how much is allowed.
  EXPECT_NE((*body)["message"].get<std::string>().find(std::to_string(sim().bodyLimit())), std::string::npos);
  EXPECT_TRUE(sim().journal().isEmpty());
  EXPECT_TRUE(healthy());
}

TEST_F(SimulatorLimitsTest, BodyAtTheLimitIsServed) {
  sim().setBodyLimit(4096);
  QByteArray body = R"({"username":"DEMO","pin":")";
  // The opening text is 26 bytes and the closing quote and brace are 2, so 4068 filler bytes bring
  // the body to exactly 4096. One byte fewer or more would miss the boundary being tested.
  body += QByteArray(4096 - body.size() - 2, 'x') + "\"}";
  ASSERT_EQ(body.size(), 4096);
  const HttpResult result = httpSend(network, "POST", url("/kivra/users/login"), {{"Content-Type", "application/json"}}, body);
  EXPECT_EQ(result.status, 401);  // handled: a wrong password, not a size refusal
  ASSERT_EQ(sim().journal().size(), 1);
  // The journal keeps the body whole, with nothing cut off at the limit.
  EXPECT_EQ(sim().journal().first().body.size(), 4096);
}

TEST_F(SimulatorLimitsTest, ChunkedBodyBeyondTheLimitIs413AndTheConnectionCloses) {
  sim().setBodyLimit(1024);
  QByteArray request = "POST /kivra/users/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n";
  const QByteArray chunk(32 * 1024, 'x');
  // Each chunk is 32768 bytes, written as hex 8000, and eight make 262144 against a limit of 1024.
  // The closing zero-length chunk is left out, so the request never completes and the refusal must
  // come while the body is still arriving.
  for (int i = 0; i < 8; ++i) request += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
  const QByteArray answer = rawExchange(request);
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.left(200).toStdString();
  // With the body unfinished, the rest of the stream cannot be read as a new request, so the
  // connection has to end here.
  EXPECT_TRUE(answer.contains("Connection: close"));
  EXPECT_TRUE(sim().journal().isEmpty());
  EXPECT_TRUE(healthy());
}

TEST_F(SimulatorLimitsTest, KeepAliveConnectionCountsEachRequestOnItsOwn) {
  // Many requests on one connection, each under the limit, add up to far more than it.
  sim().setBodyLimit(2048);
  // Each body is 26 + 1500 + 2 = 1528 bytes, under 2048, while 40 of them total 61120. A count
  // carried over between requests would pass the limit at the second one.
  const QByteArray body = R"({"username":"DEMO","pin":")" + QByteArray(1500, '1') + "\"}";
  for (int i = 0; i < 40; ++i) {
    const HttpResult result = httpSend(network, "POST", url("/kivra/users/login"), {{"Content-Type", "application/json"}}, body);
    // A 401 means the login handler judged the credentials; a size refusal would be 413. Stopping
    // at the first failure names the request at which it began.
    ASSERT_EQ(result.status, 401) << "request " << i;
  }
  EXPECT_EQ(sim().journal().size(), 40);
}

// ---- journal bytes ---------------------------------------------------------------------------------------

TEST_F(SimulatorLimitsTest, JournalDropsTheOldestBeyondItsBytes) {
  constexpr qint64 kLimit = 64 * 1024;
  sim().setJournalByteLimit(kLimit);
  // Each body is 10268 bytes, so at most six fit in 65536. The lower bound of four checked below
  // leaves room for whatever else an entry is charged for.
  const QByteArray body = R"({"username":"DEMO","pin":")" + QByteArray(10 * 1024, '7') + "\"}";
  for (int i = 0; i < 30; ++i) {
    // The number in the query marks each request, so the entries that remain can be told apart
    // although their bodies are equal.
    httpSend(network, "POST", url(QStringLiteral("/kivra/users/login?n=%1").arg(i)), {{"Content-Type", "application/json"}},
             body);
  }
  const auto& journal = sim().journal();
  ASSERT_FALSE(journal.isEmpty());
  EXPECT_LT(journal.size(), 30);
  EXPECT_GE(journal.size(), 4);  // 64 KB hold several 10 KB requests
  EXPECT_LE(sim().journalBytes(), kLimit);
  qint64 bodies = 0;
  for (const auto& entry : journal) bodies += entry.body.size();
  EXPECT_LE(bodies, kLimit);
  // The newest are the ones kept, in order.
  EXPECT_EQ(journal.last().queryValue(QStringLiteral("n")), QStringLiteral("29"));
  // Dropping from the front leaves an unbroken run that ends at 29. With six entries left, for
  // example, the first must be 30 - 6 = 24.
  EXPECT_EQ(journal.first().queryValue(QStringLiteral("n")).toInt(), 30 - journal.size());
  sim().clearJournal();
  // Clearing must reset the byte count along with the entries, or later requests would be charged
  // for entries that are gone.
  EXPECT_EQ(sim().journalBytes(), 0);
}

// ---- file descriptors ------------------------------------------------------------------------------------

int highestOpenDescriptor() {
  // Starts at the last standard stream, which is also the result if the directory cannot be
  // opened. The entries "." and ".." convert to 0 and so do not affect the maximum.
  int highest = 2;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir)) highest = std::max(highest, std::atoi(entry->d_name));
    ::closedir(dir);
  }
  return highest;
}

TEST_F(SimulatorLimitsTest, AcceptsAgainOnceDescriptorsAreFree) {
  rlimit original{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);

  // A raw client, connected before the descriptors run out: the kernel completes it, the simulator cannot
  // take it.
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(sim().port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  rlimit lowered = original;
  // The limit bounds descriptor numbers, not how many are open, so it is set from the highest
  // number in use. If that is 20, the limit becomes 36 and 35 is the last number that can be given
  // out. Taking the minimum avoids asking for more than the current soft limit.
  lowered.rlim_cur = std::min<rlim_t>(original.rlim_cur, rlim_t(highestOpenDescriptor()) + 16);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> fillers;
  // Takes every remaining descriptor until open() fails. The errno check must follow directly,
  // before another call can overwrite it.
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
  ASSERT_EQ(errno, EMFILE);

  // The spy has to exist before the connection is made, or an early signal would go unnoticed.
  QSignalSpy refused(&sim(), &sim::PlatformSimulator::acceptFailed);
  ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // The outcome is kept rather than asserted here, so that the fillers are closed and the old
  // limit restored before the test can stop on it.
  const bool sawRefusal = refused.wait(5000);

  for (const int fd : fillers) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
  ASSERT_TRUE(sawRefusal) << "the simulator never tried to accept";

  const QByteArray request = "GET /__sim/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  // Sent on the connection made during the shortage, without reconnecting. An answer shows that
  // the simulator went back to the waiting connection once descriptors were free.
  ASSERT_EQ(::send(client, request.constData(), size_t(request.size()), 0), request.size());
  ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);
  QByteArray answer;
  QTest::qWaitFor(
      [&] {
        char buffer[4096];
        // The socket is non-blocking by now, so an empty read returns -1 at once and qWaitFor can
        // go on processing events between attempts.
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n > 0) answer.append(buffer, n);
        return answer.contains("\r\n\r\n") && answer.endsWith('}');
      },
      10000);
  ::close(client);
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.toStdString();
  EXPECT_TRUE(healthy());  // and new connections too
}

}  // namespace
}  // namespace vantora::test
