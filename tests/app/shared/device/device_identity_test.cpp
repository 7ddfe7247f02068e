/*
 * Checks how a device gets a stable serial. With a machine id the serial is a name-based UUID of
 * that id and the computer name; without one a random UUID is made and kept in a key-value
 * container, so the same device answers alike next time. The fixture's tests work in a temporary
 * folder, except that getDeviceSerial, which takes no storage, keeps its fallback in the default
 * container. For the DNS domain the program starts itself again as a child and compares what the
 * children wrote. The version and device name texts are checked last.
 */
#include "app/shared/services/device_identity.h"

#include "app/core/json.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

namespace vantora {
namespace {

// RFC 4122 section 4.3, written out here so that the serial is checked against the algorithm itself.
QString rfc4122NameBasedSha1(const QUuid& ns, const QByteArray& name) {
  // SHA-1 gives 20 bytes, and the UUID takes the first 16. The namespace goes in as its 16 bytes
  // in network order, not as text.
  QByteArray digest = QCryptographicHash::hash(ns.toRfc4122() + name, QCryptographicHash::Sha1).left(16);
  // Keeps the low half of byte 6 and sets the high half to 5, the version: 0xa7 becomes 0x57.
  digest[6] = char((uchar(digest[6]) & 0x0f) | 0x50);
  // The top two bits become 10, the RFC variant, so byte 8 ends up between 0x80 and 0xbf.
  digest[8] = char((uchar(digest[8]) & 0x3f) | 0x80);
  QString hex = QString::fromLatin1(digest.toHex());
  // The places count the dashes already put in, so they must go in from left to right; 32 digits
  // then become 36 characters in groups of 8, 4, 4, 4 and 12.
  for (int at : {8, 13, 18, 23}) hex.insert(at, QLatin1Char('-'));
  return hex;
}

const QString kMachineId = QStringLiteral("0F3A9C2B7D5E4F60A1B2C3D4E5F60718");
const QString kComputer = QStringLiteral("SHOP-01.BRANCH.EXAMPLE");
// The serial of that computer; it must never change between versions.
const QString kSerial = QStringLiteral("59664c92-61c2-55e5-b7b1-3ca4c5e269a7");

QString fallbackKey() { return QString::fromLatin1(DeviceIdentity::kFallbackSerialKey); }

class DeviceIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback writes into logged_, so TearDown has to release it before the fixture goes.
    test::captureLog([this](Logger::Level, const QString& text) { logged_ += text + QLatin1Char('\n'); });
  }
  void TearDown() override {
    test::releaseLog();
    // Done by hand because containers_ is declared before dir_ and would be destroyed after it;
    // the containers have to be closed while their folder still exists.
    containers_.reset();
  }
  // Optional so that a test can end the scope and begin a new one, as after a restart.
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};
  KeyValueContainer& storage() { return KeyValueContainer::open(QStringLiteral("device"), dir_.path()); }
  std::optional<QString> storedFallback() {
    auto v = storage().read(fallbackKey());
    if (!v || !v->is_string()) return std::nullopt;
    return QString::fromStdString(v->get<std::string>());
  }
  QString machineIdFile(const QByteArray& content) { return fileWith(QStringLiteral("machine-id"), content); }
  QString hostNameFile(const QByteArray& content) { return fileWith(QStringLiteral("hostname"), content); }
  // The file closes as f goes out of scope, so the content is written out by the time the path is
  // used.
  QString fileWith(const QString& name, const QByteArray& content) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
  }

  QTemporaryDir dir_;
  QString logged_;
};

TEST(Rfc4122Reference, MatchesThePublishedExample) {
  // RFC 4122 / Python's uuid5(NAMESPACE_DNS, "www.example.com").
  EXPECT_EQ(rfc4122NameBasedSha1(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")), "www.example.com"),
            QStringLiteral("2ed6657d-e927-568b-95e1-2665a8aea6a2"));
}

TEST_F(DeviceIdentityTest, SerialIsTheNameBasedUuidOfMachineIdAndComputerName) {
  const QString serial = DeviceIdentity::resolveWindowsDeviceSerial(kMachineId, kComputer, storage());
  // The hashed name is the machine id, a bar and the computer name as UTF-8.
  EXPECT_EQ(serial, rfc4122NameBasedSha1(DeviceIdentity::serialNamespace(), (kMachineId + "|" + kComputer).toUtf8()));
  EXPECT_EQ(serial, kSerial);
  EXPECT_EQ(QUuid(serial).version(), QUuid::Sha1);
  EXPECT_EQ(QUuid(serial).variant(), QUuid::DCE);
  EXPECT_EQ(serial.size(), 36);
  EXPECT_EQ(serial, serial.toLower());
  EXPECT_FALSE(storedFallback().has_value()) << "the fallback is not touched while a machine id exists";
}

struct SameComputer {
  const char* label;
  const char* machineId;
  const char* computer;
};
void PrintTo(const SameComputer& c, std::ostream* os) { *os << c.label; }

class SerialSpellingTest : public DeviceIdentityTest, public ::testing::WithParamInterface<SameComputer> {};

TEST_P(SerialSpellingTest, BlanksAndLetterCaseDoNotChangeTheSerial) {
  // Each spelling has to be trimmed and brought to the upper case of kMachineId and kComputer
  // before hashing, since a single differing byte would give another digest.
  EXPECT_EQ(DeviceIdentity::resolveWindowsDeviceSerial(QString::fromUtf8(GetParam().machineId),
                                                       QString::fromUtf8(GetParam().computer), storage()),
            kSerial);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SerialSpellingTest,
    ::testing::Values(SameComputer{"Upper", "0F3A9C2B7D5E4F60A1B2C3D4E5F60718", "SHOP-01.BRANCH.EXAMPLE"},
                      SameComputer{"Lower", "0f3a9c2b7d5e4f60a1b2c3d4e5f60718", "shop-01.branch.example"},
                      SameComputer{"BlanksAroundId", "  0f3a9c2b7d5e4f60a1b2c3d4e5f60718\n", "Shop-01.Branch.Example"},
                      SameComputer{"BlanksAroundBoth", "\t0F3A9C2B7D5E4F60a1b2c3d4e5f60718 ",
                                   " SHOP-01.branch.EXAMPLE\t"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DeviceIdentityTest, OtherComputerNamesGiveOtherSerialsAndAnEmptyOneEndsTheNameInTheBar) {
  const QString other = DeviceIdentity::resolveWindowsDeviceSerial(kMachineId, QStringLiteral("SHOP-02"), storage());
  EXPECT_NE(other, kSerial);
  EXPECT_EQ(DeviceIdentity::resolveWindowsDeviceSerial(kMachineId, QString(), storage()),
            rfc4122NameBasedSha1(DeviceIdentity::serialNamespace(), (kMachineId + "|").toUtf8()));
  // A name of blanks is trimmed to nothing, so it hashes the same text as no name at all.
  EXPECT_EQ(DeviceIdentity::resolveWindowsDeviceSerial(kMachineId, QStringLiteral("   "), storage()),
            rfc4122NameBasedSha1(DeviceIdentity::serialNamespace(), (kMachineId + "|").toUtf8()));
}

TEST_F(DeviceIdentityTest, WithoutMachineIdARandomV4SerialIsStoredAndKeptUntilRemoved) {
  // A machine id of only blanks counts as missing, just like an empty one.
  for (const QString& noId : {QString(), QStringLiteral("  \n")}) {
    SCOPED_TRACE(noId.toStdString());
    const QString first = DeviceIdentity::resolveWindowsDeviceSerial(noId, kComputer, storage());
    EXPECT_EQ(QUuid(first).version(), QUuid::Random);
    EXPECT_EQ(QUuid(first).variant(), QUuid::DCE);
    EXPECT_EQ(first, first.toLower());
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(storedFallback(), first);
    // The stored serial answers; the other computer name has no part in it.
    EXPECT_EQ(DeviceIdentity::resolveWindowsDeviceSerial(noId, QStringLiteral("ELSEWHERE"), storage()), first);

    // The stored entry is the only memory of the serial, so removing it brings a new one.
    QCoro::waitFor(storage().remove(fallbackKey()));
    const QString renewed = DeviceIdentity::resolveWindowsDeviceSerial(noId, kComputer, storage());
    EXPECT_NE(renewed, first);
    EXPECT_EQ(storedFallback(), renewed);
    QCoro::waitFor(storage().remove(fallbackKey()));
  }
}

TEST_F(DeviceIdentityTest, TheFallbackSurvivesARestart) {
  const QString first = DeviceIdentity::resolveWindowsDeviceSerial({}, {}, storage());
  // The write has to reach the disk before the scope is replaced, or the new one might find
  // nothing.
  QCoro::waitFor(storage().waitForPendingWrites());
  // emplace destroys the old scope before it builds the new one, so the next open has to read the
  // file again.
  containers_.emplace();
  EXPECT_EQ(DeviceIdentity::resolveWindowsDeviceSerial({}, {}, storage()), first);
}

TEST_F(DeviceIdentityTest, AStoredEmptyOrNonTextFallbackIsReplaced) {
  // A number or null stored under the key is no serial either; it is overwritten with a new random
  // one instead of being returned or failing.
  for (const Json& stored : {Json(""), Json(42), Json(nullptr)}) {
    SCOPED_TRACE(dumpJson(stored));
    QCoro::waitFor(storage().write(fallbackKey(), stored));
    const QString serial = DeviceIdentity::resolveWindowsDeviceSerial({}, kComputer, storage());
    EXPECT_TRUE(QUuid(serial).version() == QUuid::Random) << serial.toStdString();
    EXPECT_EQ(storedFallback(), serial);
  }
}

TEST_F(DeviceIdentityTest, AMachineIdWinsOverAStoredFallback) {
  QCoro::waitFor(storage().write(fallbackKey(), toJson(QStringLiteral("7c1e3a52-4d1b-4f44-9d5e-2a0d1b6c8e90"))));
  EXPECT_EQ(DeviceIdentity::resolveWindowsDeviceSerial(kMachineId, kComputer, storage()), kSerial);
  EXPECT_EQ(storedFallback(), QStringLiteral("7c1e3a52-4d1b-4f44-9d5e-2a0d1b6c8e90"));
}

TEST_F(DeviceIdentityTest, GetDeviceSerialReadsTheMachineIdFileAndThisComputersName) {
  DeviceIdentity::SystemFiles files;
  files.machineId = machineIdFile("0f3a9c2b7d5e4f60a1b2c3d4e5f60718\n");
  files.hostName = hostNameFile("shop-01.branch.example\n");
  const QString serial = QCoro::waitFor(DeviceIdentity::getDeviceSerial(files));
  EXPECT_EQ(serial, kSerial);
  EXPECT_EQ(QCoro::waitFor(DeviceIdentity::getDeviceSerial(files)), serial);
}

TEST_F(DeviceIdentityTest, GetDeviceSerialFallsBackWhenTheMachineIdIsMissingOrUnreadable) {
  auto& defaults = KeyValueContainer::defaultContainer();
  struct Case {
    const char* what;
    QString path;
    // True when the read itself fails and must be logged; a file that is simply absent is no
    // failure.
    bool reportsFailure;
  };
  QDir(dir_.path()).mkdir(QStringLiteral("a-folder"));
  const Case cases[] = {
      {"missing file", dir_.filePath(QStringLiteral("no-such-file")), false},
      {"empty file", machineIdFile(""), false},
      {"not yet initialised", machineIdFile("uninitialized\n"), false},
      {"a folder", dir_.filePath(QStringLiteral("a-folder")), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logged_.clear();
    // Removes what the case before stored; otherwise its serial would be found and no new one
    // made.
    QCoro::waitFor(defaults.remove(fallbackKey()));
    DeviceIdentity::SystemFiles files;
    files.machineId = c.path;
    const QString serial = QCoro::waitFor(DeviceIdentity::getDeviceSerial(files));
    EXPECT_EQ(QUuid(serial).version(), QUuid::Random);
    const auto stored = defaults.read(fallbackKey());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(jsonToQString(*stored), serial);
    EXPECT_EQ(logged_.contains(QStringLiteral("PlatformSupportUtil: read Windows MachineId failed: ")),
              c.reportsFailure)
        << logged_.toStdString();
  }
}

// The DNS domain comes with the network (DHCP writes it into resolv.conf); glibc's resolver also takes it
// from LOCALDOMAIN. The resolver reads it once per process, so each network gets a process of its own:
// this test program again, running only DeviceIdentityChild.
TEST_F(DeviceIdentityTest, TwoDnsDomainsGiveOneSerial) {
  const QString machineId = machineIdFile("0f3a9c2b7d5e4f60a1b2c3d4e5f60718\n");
  const QString hostName = hostNameFile("SHOP-01\n");
  std::vector<QStringList> seen;
  for (const char* domain : {"branch-a.example", "branch-b.example"}) {
    SCOPED_TRACE(domain);
    const QString out = dir_.filePath(QStringLiteral("serial-") + QString::fromLatin1(domain));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALDOMAIN"), QString::fromLatin1(domain));
    env.insert(QStringLiteral("VANTORA_SERIAL_OUT"), out);
    env.insert(QStringLiteral("VANTORA_MACHINE_ID_FILE"), machineId);
    env.insert(QStringLiteral("VANTORA_HOST_NAME_FILE"), hostName);
    QProcess child;
    child.setProcessEnvironment(env);
    // Runs the same executable with nothing but the child test, which takes its paths from the
    // variables set above.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DeviceIdentityChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // Exit code 0 also comes from a skipped test, so opening the output file below is what proves
    // that the child did its work.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QString::fromLatin1(domain)) << "the child did not see its network's domain";
    EXPECT_EQ(lines[1], QStringLiteral("SHOP-01"));
    seen.push_back(lines);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0][2], seen[1][2]);
  // Also ties the serial to the bare SHOP-01, so no domain has slipped into the hashed name.
  EXPECT_EQ(seen[0][2], rfc4122NameBasedSha1(DeviceIdentity::serialNamespace(), (kMachineId + "|SHOP-01").toUtf8()));
}

// The child of TwoDnsDomainsGiveOneSerial: writes the domain it sees, the computer name and the serial.
TEST(DeviceIdentityChild, WritesWhatItSees) {
  const QString out = qEnvironmentVariable("VANTORA_SERIAL_OUT");
  // In an ordinary run the variable is unset and there is nothing to write.
  if (out.isEmpty()) GTEST_SKIP() << "runs as the child of TwoDnsDomainsGiveOneSerial";
  const QString machineIdFile = qEnvironmentVariable("VANTORA_MACHINE_ID_FILE");
  const QString hostNameFile = qEnvironmentVariable("VANTORA_HOST_NAME_FILE");
  QTemporaryDir storage;
  const KeyValueContainer::Scope containers;  // closed before the folder goes
  // The error text is dropped: an id that could not be read leads to a random serial, which the
  // parent's comparison would reject.
  const QString serial = DeviceIdentity::resolveWindowsDeviceSerial(
      [&] {
        QString id, error;
        DeviceIdentity::readMachineId(&id, &error, machineIdFile);
        return id;
      }(),
      DeviceIdentity::computerName(hostNameFile), KeyValueContainer::open(QStringLiteral("device"), storage.path()));
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write((QHostInfo::localDomainName() + QLatin1Char('\n') + DeviceIdentity::computerName(hostNameFile) +
           QLatin1Char('\n') + serial)
              .toUtf8());
}

TEST_F(DeviceIdentityTest, TheComputerNameIsTheFirstNameOfTheHostNameFile) {
  QDir(dir_.path()).mkdir(QStringLiteral("a-folder"));
  // Comment lines and blank lines are passed over and the blanks around the name go. Where the
  // file has no name or cannot be read, the system's local host name is used.
  const std::pair<QString, QString> cases[] = {
      {fileWith(QStringLiteral("plain"), "shop-01\n"), QStringLiteral("shop-01")},
      {fileWith(QStringLiteral("commented"), "# set by the installer\n\n  shop-02.branch  \n"),
       QStringLiteral("shop-02.branch")},
      {fileWith(QStringLiteral("empty"), ""), QHostInfo::localHostName()},
      {dir_.filePath(QStringLiteral("no-such-file")), QHostInfo::localHostName()},
      {dir_.filePath(QStringLiteral("a-folder")), QHostInfo::localHostName()},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(DeviceIdentity::computerName(path), expected) << path.toStdString();
  }
}

TEST(ApplicationVersion, IsTheProductVersionUpToItsFirstPlus) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.18.0+278", "1.18.0"}, {"2.0.1", "2.0.1"}, {"1.2.3+4+5", "1.2.3"}, {"+9", ""}, {"", ""}};
  // The cut is at the first plus, so 1.2.3+4+5 gives 1.2.3 and a text starting with a plus gives
  // nothing.
  for (const auto& [product, expected] : cases)
    EXPECT_EQ(DeviceIdentity::versionFromProductVersion(QString::fromLatin1(product)), QString::fromLatin1(expected))
        << product;
  const QString built = QString::fromUtf8(VANTORA_VERSION_TEXT);
  EXPECT_FALSE(DeviceIdentity::applicationVersion().isEmpty());
  EXPECT_FALSE(DeviceIdentity::applicationVersion().contains(QLatin1Char('+')));
  EXPECT_TRUE(built.startsWith(DeviceIdentity::applicationVersion()));
}

TEST(DeviceName, IsTheProductNameWithTheComputerNameInParentheses) {
  EXPECT_EQ(DeviceIdentity::deviceName(QStringLiteral("Windows 10 Pro"), QStringLiteral("SHOP-01")),
            QStringLiteral("Windows 10 Pro (SHOP-01)"));
  const QString name = DeviceIdentity::deviceName();
  // On the real machine the product name is not known beforehand, so the two ends of the text are
  // checked separately.
  EXPECT_TRUE(name.endsWith(QStringLiteral(" (") + DeviceIdentity::computerName() + QLatin1Char(')')))
      << name.toStdString();
  EXPECT_TRUE(name.startsWith(QSysInfo::prettyProductName().trimmed())) << name.toStdString();
}

}  // namespace
}  // namespace vantora
