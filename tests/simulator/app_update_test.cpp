// The version check and the published installer over real HTTP, in each checksum form and transfer.
#include "http_client.h"
#include "simulator/core/demo_installer.h"
#include "support/simulator_fixture.h"

#include <QCryptographicHash>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

class AppUpdateRoutesTest : public SimulatorFixture {
 protected:
  // Sends no headers at all, which is what shows that these routes answer without a token.
  HttpResult get(const QString& path) { return httpSend(network, "GET", url(path)); }
  QNetworkAccessManager network;
};

TEST_F(AppUpdateRoutesTest, VersionCheckAnswersWithoutATokenAndNeedsItsQuery) {
  const HttpResult ok = get(QStringLiteral("/v1/kivra/app-version/check?platform=windows&version=1.18.0"));
  ASSERT_EQ(ok.status, 200);
  const auto body = ok.json();
  ASSERT_TRUE(body);
  const Json& data = (*body)["data"];
  EXPECT_EQ(data["forceUpdate"], false);
  EXPECT_EQ(data["latestVersion"], "1.18.0");
  // The store address is built on the simulator's own base address, so the download it names is
  // served by the same running server.
  EXPECT_EQ(data["storeUrl"], (baseUrl().toString() + QStringLiteral("/downloads/plain/identity/vantora_store_setup.exe")).toStdString());
  // A missing version is a bad request (400), while a platform without a release is not found
  // (404).
  EXPECT_EQ(get(QStringLiteral("/v1/kivra/app-version/check?platform=windows")).status, 400);
  EXPECT_EQ(get(QStringLiteral("/v1/kivra/app-version/check?platform=macos&version=1")).status, 404);
}

// The path segment after /downloads picks the form of the checksum file; the file name stays the
// same. The digest is first compared with a SHA-256 computed here, so the later checks rest on a
// value known to fit the installer bytes.
TEST_F(AppUpdateRoutesTest, ChecksumFormsAsPublished) {
  const QByteArray digest = sim::demoInstallerDigest().toLatin1();
  EXPECT_EQ(digest, QCryptographicHash::hash(sim::demoInstallerBytes(), QCryptographicHash::Sha256).toHex());
  const QString file = QStringLiteral("/identity/setup.exe.sha256");
  EXPECT_EQ(get(QStringLiteral("/downloads/plain") + file).body, digest + "\n");
  EXPECT_EQ(get(QStringLiteral("/downloads/upper") + file).body, digest.toUpper() + "  setup.exe\n");
  // The body opens with the two-byte little-endian mark FF FE. Decoding starts after it, and the
  // remaining byte count is halved because each UTF-16 unit takes two bytes.
  const QByteArray utf16 = get(QStringLiteral("/downloads/utf16") + file).body;
  EXPECT_TRUE(utf16.startsWith("\xff\xfe"));
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData() + 2), (utf16.size() - 2) / 2),
            QString::fromLatin1(digest) + QStringLiteral("  setup.exe\r\n"));
  // Only the first 64 characters are compared, the length of a SHA-256 in hex, so a file name or
  // line ending after them cannot make the check pass.
  EXPECT_NE(get(QStringLiteral("/downloads/wrong") + file).body.left(64), digest);
  EXPECT_EQ(get(QStringLiteral("/downloads/missing") + file).status, 404);
  // One hex digit is missing: 63 instead of 64.
  EXPECT_EQ(get(QStringLiteral("/downloads/short") + file).body, digest.left(63) + "\n");
  EXPECT_EQ(get(QStringLiteral("/downloads/bogus") + file).status, 404);
}

TEST_F(AppUpdateRoutesTest, InstallerPlainGzippedAndCutOff) {
  const HttpResult plain = get(QStringLiteral("/downloads/plain/identity/setup.exe"));
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.body, sim::demoInstallerBytes());
  // Qt decodes gzip on its own: the bytes arrive as published.
  const HttpResult gzip = get(QStringLiteral("/downloads/plain/gzip/setup.exe"));
  EXPECT_EQ(gzip.status, 200);
  EXPECT_EQ(gzip.body, sim::demoInstallerBytes());
  // Shows that the encoded form really is smaller, so equal bodies above mean the content was
  // decoded and not merely passed along.
  EXPECT_LT(sim::gzipEncode(sim::demoInstallerBytes()).size(), sim::demoInstallerBytes().size());
  const HttpResult cut = get(QStringLiteral("/downloads/plain/cut/setup.exe"));
  // Qt reports the early close as an error, or (when the close races its read) hands over the short
  // body without one; either way the whole installer never arrives.
  EXPECT_TRUE(cut.error != QNetworkReply::NoError || cut.body.size() < sim::demoInstallerBytes().size())
      << "error " << cut.error << ", " << cut.body.size() << " bytes";
  EXPECT_NE(cut.body, sim::demoInstallerBytes());
}

}  // namespace
}  // namespace vantora::test
