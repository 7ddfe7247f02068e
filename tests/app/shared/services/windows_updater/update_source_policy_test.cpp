// Where installers may come from and the names they are saved under: a name taken from the address can
// never leave the download folder or name a Windows device; only listed hosts are accepted.
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/windows_updater/update_source_policy.h"
#include "app/shared/services/windows_updater/windows_app_updater_service.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Runs tables of addresses through installerFileName and isSupportedUrl, then tries
// UpdateSourcePolicy with a fixed host list and with lists read from stored settings. The name
// test also joins each name to a temporary folder and checks that the result still lies directly
// in it. An address passes the policy when both its scheme and its host are accepted. The settings
// test writes to the shared default container, so its steps build on each other and it removes its
// two keys before and after.
struct NameCase {
  const char* url;
  const char* name;
};

class InstallerFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(InstallerFileNameTest, StaysOneSafeNameInTheFolder) {
  const NameCase& c = GetParam();
  const QString name = installerFileName(QUrl(QString::fromUtf8(c.url)));
  EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.url;
  QTemporaryDir dir;
  // A name with a separator would fail here: "sub/x.exe" would give a parent ending in "/sub"
  // instead of the folder itself.
  EXPECT_EQ(QFileInfo(QDir(dir.path()).filePath(name)).absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << c.url;
}

// An escaped "%2F" or "%5C" stays escaped, so it cannot act as a separator, while "%2E%2E" counts
// as ".." and gives the fallback name. A colon is replaced because NTFS reads what follows it as a
// stream name, and trailing dots go because Windows drops them. CON and LPT1 are device names even
// with an extension; COM10 is not, as the reserved numbers have one digit.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallerFileNameTest,
    ::testing::Values(NameCase{"https://dl.example.test/win/vantora_setup_1.19.0.exe", "vantora_setup_1.19.0.exe"},
                      NameCase{"https://dl.example.test/win/setup-x.exe/", "setup-x.exe"},
                      NameCase{"https://dl.example.test/win/x.exe?token=1", "x.exe"},
                      NameCase{"https://dl.example.test", "setup.exe"}, NameCase{"https://dl.example.test/", "setup.exe"},
                      NameCase{"https://dl.example.test/a/..", "setup.exe"}, NameCase{"https://dl.example.test/a/.", "setup.exe"},
                      NameCase{"https://dl.example.test/a/%2E%2E", "setup.exe"},
                      NameCase{"https://dl.example.test/a/..%2F..%2Fevil.exe", "..%2F..%2Fevil.exe"},
                      NameCase{"https://dl.example.test/a/b%5C..%5Cc.exe", "b%5C..%5Cc.exe"},
                      NameCase{"https://dl.example.test/a/x:stream.exe", "x-stream.exe"},
                      NameCase{"https://dl.example.test/a/x.exe...", "x.exe"},
                      NameCase{"https://dl.example.test/a/CON.exe", "setup.exe"},
                      NameCase{"https://dl.example.test/a/lpt1", "setup.exe"},
                      NameCase{"https://dl.example.test/a/COM10.exe", "COM10.exe"}));

struct SupportedCase {
  const char* url;
  bool supported;
};

class SupportedUrlTest : public ::testing::TestWithParam<SupportedCase> {};

TEST_P(SupportedUrlTest, HttpsOrLoopbackHttp) {
  EXPECT_EQ(WindowsAppUpdaterService::isSupportedUrl(QString::fromUtf8(GetParam().url)), GetParam().supported)
      << GetParam().url;
}

// Plain HTTP passes for the loopback address but not for a named host. The last two rows have the
// right scheme but no usable host: one is empty, the other contains a blank.
INSTANTIATE_TEST_SUITE_P(Table, SupportedUrlTest,
                         ::testing::Values(SupportedCase{"https://dl.example.test/setup.exe", true},
                                           SupportedCase{"HTTPS://dl.example.test/setup.exe", true},
                                           SupportedCase{"http://dl.example.test/setup.exe", false},
                                           SupportedCase{"http://127.0.0.1:8080/setup.exe", true},
                                           SupportedCase{"ftp://dl.example.test/setup.exe", false},
                                           SupportedCase{"file:///C:/setup.exe", false},
                                           SupportedCase{"setup.exe", false}, SupportedCase{"", false},
                                           SupportedCase{"https://", false}, SupportedCase{"https://bad host/x", false}));

TEST(UpdateSourcePolicyTest, OnlyListedHostsWhateverTheirCase) {
  // Entries are trimmed and lower-cased, so this padded, mixed-case one matches
  // updates.example.test. The port plays no part in the match.
  const UpdateSourcePolicy policy({QStringLiteral(" Updates.Example.Test "), QStringLiteral("127.0.0.1")});
  EXPECT_TRUE(policy.allows(QUrl(QStringLiteral("https://updates.example.test/a/setup.exe"))));
  EXPECT_TRUE(policy.allows(QUrl(QStringLiteral("https://UPDATES.example.test:8443/setup.exe"))));
  EXPECT_TRUE(policy.allows(QUrl(QStringLiteral("http://127.0.0.1:9/setup.exe"))));
  QString reason;
  EXPECT_FALSE(policy.allows(QUrl(QStringLiteral("https://evil.example.test/setup.exe")), &reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("evil.example.test")));
  // The whole host is compared; a match on the beginning would let this one through.
  EXPECT_FALSE(policy.allows(QUrl(QStringLiteral("https://updates.example.test.evil.test/setup.exe"))));
  // The host is listed, but plain HTTP to it is still refused.
  EXPECT_FALSE(policy.allows(QUrl(QStringLiteral("http://updates.example.test/setup.exe"))));
  // The address without a path: its checksum address names another host and is refused with it.
  EXPECT_FALSE(policy.allows(QUrl(QStringLiteral("https://updates.example.test.sha256"))));
}

TEST(UpdateSourcePolicyTest, TheSettingListsTheHostsAndThePlatformsHostIsTheDefault) {
  auto& store = KeyValueContainer::defaultContainer();
  store.remove(QString::fromLatin1(UpdateSourcePolicy::kAllowedHostsKey));
  store.remove(QString::fromLatin1(ApiBaseUrlSetting::kKey));
  // With neither key stored, the list is the host of the built-in base address.
  EXPECT_EQ(UpdateSourcePolicy::fromSettings().allowedHosts(), QStringList{QUrl(ApiClient::defaultBaseUrl()).host()});

  // A stored base address replaces the built-in one as the source of the default host.
  store.write(QString::fromLatin1(ApiBaseUrlSetting::kKey), Json("https://api.shop.example.test"));
  EXPECT_EQ(UpdateSourcePolicy::fromSettings().allowedHosts(), QStringList{QStringLiteral("api.shop.example.test")});

  // An explicit list replaces the default host instead of adding to it. The number 7 is skipped,
  // and "DL" is lowered.
  store.write(QString::fromLatin1(UpdateSourcePolicy::kAllowedHostsKey), Json::array({"cdn.example.test", "DL.example.test", 7}));
  EXPECT_EQ(UpdateSourcePolicy::fromSettings().allowedHosts(),
            (QStringList{QStringLiteral("cdn.example.test"), QStringLiteral("dl.example.test")}));

  // One string works too, split at commas with the blanks trimmed.
  store.write(QString::fromLatin1(UpdateSourcePolicy::kAllowedHostsKey), Json("a.example.test, b.example.test"));
  EXPECT_EQ(UpdateSourcePolicy::fromSettings().allowedHosts(),
            (QStringList{QStringLiteral("a.example.test"), QStringLiteral("b.example.test")}));

  // An empty list counts as not set, so the host of the stored base address is used again rather
  // than every host being refused.
  store.write(QString::fromLatin1(UpdateSourcePolicy::kAllowedHostsKey), Json::array());
  EXPECT_EQ(UpdateSourcePolicy::fromSettings().allowedHosts(), QStringList{QStringLiteral("api.shop.example.test")});
  // Left in place, these values would be picked up by the next fromSettings call on this
  // container.
  store.remove(QString::fromLatin1(UpdateSourcePolicy::kAllowedHostsKey));
  store.remove(QString::fromLatin1(ApiBaseUrlSetting::kKey));
}

}  // namespace
}  // namespace vantora::test
