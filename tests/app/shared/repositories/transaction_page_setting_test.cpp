#include "app/shared/repositories/transaction_page_setting.h"

#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

namespace vantora {
namespace {

struct PageRow {
  const char* name;
  std::optional<Json> stored;   // under "transactionPageUrl"; none: absent
  std::optional<Json> apiBase;  // under "apiBaseUrl"; none: absent
  const char* expected;
};
void PrintTo(const PageRow& row, std::ostream* os) { *os << row.name; }

class TransactionPageSettingTest : public ::testing::TestWithParam<PageRow> {
 protected:
  void TearDown() override {
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(TransactionPageSetting::kKey)));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(ApiBaseUrlSetting::kKey)));
  }
};

TEST_P(TransactionPageSettingTest, TheStoredPageOrThePageOfThePlatformOrigin) {
  const PageRow& row = GetParam();
  KeyValueContainer& settings = KeyValueContainer::defaultContainer();
  auto put = [&](const char* key, const std::optional<Json>& value) {
    if (value) QCoro::waitFor(settings.write(QString::fromLatin1(key), *value));
    else QCoro::waitFor(settings.remove(QString::fromLatin1(key)));
  };
  put(TransactionPageSetting::kKey, row.stored);
  put(ApiBaseUrlSetting::kKey, row.apiBase);
  EXPECT_EQ(TransactionPageSetting::configured().toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TransactionPageSettingTest,
    ::testing::Values(
        PageRow{"stored", Json("https://track.shop.example/transaction"), Json("http://127.0.0.1:8080"),
                "https://track.shop.example/transaction"},
        PageRow{"stored_with_slash", Json(" https://track.shop.example/transaction/ "), std::nullopt,
                "https://track.shop.example/transaction"},
        PageRow{"absent_gives_the_api_origin", std::nullopt, Json("http://127.0.0.1:8080/api"),
                "http://127.0.0.1:8080/transaction"},
        PageRow{"nothing_configured", std::nullopt, std::nullopt, "https://api.vantora-platform.invalid/transaction"},
        PageRow{"not_a_web_address", Json("ftp://track.shop.example"), Json("https://platform.example"),
                "https://platform.example/transaction"},
        PageRow{"with_a_user", Json("https://me:secret@track.shop.example"), Json("https://platform.example"),
                "https://platform.example/transaction"},
        PageRow{"not_a_text", Json(8080), Json("https://platform.example"), "https://platform.example/transaction"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
