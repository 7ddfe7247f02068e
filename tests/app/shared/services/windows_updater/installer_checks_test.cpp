// The checks on a downloaded installer without a server: the digest as checksum files write it, and
// the size and SHA-256 comparison of the file.
#include "app/shared/services/windows_updater/windows_app_updater_service.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// Calls the digest parser and the file check directly as static functions, with no service object.
// Byte strings in several checksum layouts go through parseSha256, and a real temporary file goes
// through verifyInstaller with right and wrong sizes and digests. The fixture turns a thrown
// WindowsUpdateException into its detail text, so a pass and each mismatch compare as strings. The
// last two tests pin the exception's text, the stage names and the installer's argument list.
const QByteArray kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Gives little-endian UTF-16: the mark FF FE, then each byte followed by a zero, so "A" becomes 41
// 00. The input must be ASCII, as each byte is taken as a whole character.
QByteArray utf16WithBom(const QByteArray& ascii) {
  QByteArray out("\xff\xfe", 2);
  for (const char c : ascii) {
    out.append(c);
    out.append('\0');
  }
  return out;
}

// An empty digest means the parser must find none. The name becomes the test's suffix, so it has
// to be unique and made of letters, digits or underscores.
struct DigestCase {
  const char* name;
  QByteArray bytes;
  std::optional<QByteArray> digest;
};

class ParseSha256Test : public ::testing::TestWithParam<DigestCase> {};

TEST_P(ParseSha256Test, FindsTheFirst64HexRun) {
  const DigestCase& c = GetParam();
  const auto parsed = WindowsAppUpdaterService::parseSha256(c.bytes);
  // The comparison is exact, so upper-case input has to come back in lower case.
  EXPECT_EQ(parsed, c.digest ? std::optional<QString>(QString::fromLatin1(*c.digest)) : std::nullopt) << c.name;
}

// A run of 68 digits gives its first 64, while 63 digits give nothing and two halves of 32 are not
// joined across a blank. Shorter runs are passed over: "deadbeef" in secondRun and the "A256" of
// "SHA256" in bsdStyle.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseSha256Test,
    ::testing::Values(
        DigestCase{"plain", kDigest, kDigest}, DigestCase{"plainNewline", kDigest + "\n", kDigest},
        DigestCase{"upperWithName", kDigest.toUpper() + "  vantora_setup.exe\r\n", kDigest},
        DigestCase{"starName", kDigest + " *vantora_setup.exe", kDigest},
        DigestCase{"utf16Bom", utf16WithBom(kDigest.toUpper() + "  vantora_setup.exe\r\n"), kDigest},
        DigestCase{"bsdStyle", "SHA256 (vantora_setup.exe) = " + kDigest, kDigest},
        DigestCase{"longerRunTakesFirst64", kDigest + "abcd", kDigest},
        DigestCase{"sixtyThree", kDigest.left(63) + "\n", std::nullopt},
        DigestCase{"sixtyThreeThenName", kDigest.left(63) + "  setup.exe", std::nullopt},
        DigestCase{"splitByBlank", kDigest.left(32) + " " + kDigest.mid(32), std::nullopt},
        DigestCase{"notHex", QByteArray(64, 'g'), std::nullopt}, DigestCase{"empty", QByteArray(), std::nullopt},
        DigestCase{"secondRun", "deadbeef " + kDigest, kDigest}),
    [](const auto& info) { return std::string(info.param.name); });

class VerifyInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("setup.exe"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Larger than one hashing chunk, so the streamed hash is really read in parts.
    content = QByteArray(3 * 1024 * 1024 + 17, 'x');
    content[12345] = 'y';
    // The local QFile closes at the end of SetUp, which flushes the bytes before a test opens the
    // path again.
    file.write(content);
    digest = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
  }
  // Gives "passed" when nothing is thrown. An exception of another type is not caught here and
  // fails the test.
  QString failureOf(std::optional<qint64> length, const QByteArray& encoding, const QString& expected) {
    try {
      WindowsAppUpdaterService::verifyInstaller(path, length, encoding, expected);
    } catch (const WindowsUpdateException& e) {
      EXPECT_EQ(e.failure(), WindowsUpdateFailure::verify);
      return e.detail();
    }
    return QStringLiteral("passed");
  }
  QTemporaryDir dir;
  QString path;
  QByteArray content;
  QString digest;
};

TEST_F(VerifyInstallerTest, SizeThenDigest) {
  const QString passed = QStringLiteral("passed");
  const QString size = QString::fromLatin1(WindowsUpdateException::kSizeMismatch);
  const QString sha = QString::fromLatin1(WindowsUpdateException::kDigestMismatch);
  const QString other = QString(64, QLatin1Char('0'));
  EXPECT_EQ(failureOf(content.size(), {}, digest), passed);
  EXPECT_EQ(failureOf(std::nullopt, {}, digest), passed);
  EXPECT_EQ(failureOf(content.size() + 1, {}, digest), size);
  EXPECT_EQ(failureOf(content.size() - 1, {}, other), size) << "the size is checked first";
  // The 1000 is ignored although the file has 3145745 bytes; the digest still decides, as the next
  // line shows.
  EXPECT_EQ(failureOf(1000, "gzip", digest), passed) << "an encoded length is not the file's";
  EXPECT_EQ(failureOf(1000, "gzip", other), sha);
  EXPECT_EQ(failureOf(content.size(), {}, other), sha);
  // parseSha256 returns lower case and fits as it is; a digest from elsewhere must be lowered
  // before this call.
  EXPECT_EQ(failureOf(content.size(), {}, digest.toUpper()), sha) << "compared exactly, in lower case";
}

TEST(WindowsUpdateExceptionTest, TextNamesStageAndDetail) {
  const WindowsUpdateException e(WindowsUpdateFailure::verify, QStringLiteral("SHA-256 does not match"));
  EXPECT_EQ(e.text(), QStringLiteral("WindowsUpdateException(WindowsUpdateFailure.verify, SHA-256 does not match)"));
  EXPECT_EQ(QString::fromUtf8(e.what()), e.text());
  EXPECT_EQ(windowsUpdateFailureName(WindowsUpdateFailure::download), QStringLiteral("download"));
  EXPECT_EQ(windowsUpdateFailureName(WindowsUpdateFailure::launch), QStringLiteral("launch"));
}

TEST(WindowsUpdateArgumentsTest, TheFiveSilentInstallArgumentsInOrder) {
  EXPECT_EQ(WindowsAppUpdaterService::installerArguments(),
            (QStringList{QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
                         QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RELAUNCH=1")}));
}

}  // namespace
}  // namespace vantora::test
