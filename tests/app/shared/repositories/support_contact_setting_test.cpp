#include "app/shared/repositories/support_contact_setting.h"

#include "app/shared/repositories/key_value_container.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

namespace vantora {
namespace {

struct ContactRow {
  const char* name;
  std::optional<Json> stored;  // under "supportChatUrl"; none: absent
  const char* expected;        // null: no link
};
void PrintTo(const ContactRow& row, std::ostream* os) { *os << row.name; }

class SupportContactSettingTest : public ::testing::TestWithParam<ContactRow> {
 protected:
  void TearDown() override {
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(SupportContactSetting::kKey)));
  }
};

TEST_P(SupportContactSettingTest, AnAddressTheSystemMayOpenOrNone) {
  const ContactRow& row = GetParam();
  KeyValueContainer& settings = KeyValueContainer::defaultContainer();
  if (row.stored) QCoro::waitFor(settings.write(QString::fromLatin1(SupportContactSetting::kKey), *row.stored));
  else QCoro::waitFor(settings.remove(QString::fromLatin1(SupportContactSetting::kKey)));
  const std::optional<QString> address = SupportContactSetting::configured();
  if (!row.expected) {
    EXPECT_FALSE(address.has_value()) << address.value_or(QString()).toStdString();
    return;
  }
  ASSERT_TRUE(address.has_value());
  EXPECT_EQ(address->toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SupportContactSettingTest,
    ::testing::Values(
        ContactRow{"chat_page", Json(" https://chat.operator.example/shop-support "), "https://chat.operator.example/shop-support"},
        ContactRow{"mail", Json("mailto:support@operator.example"), "mailto:support@operator.example"},
        ContactRow{"phone", Json("tel:+6621234567"), "tel:+6621234567"},
        ContactRow{"absent", std::nullopt, nullptr},
        ContactRow{"empty", Json("  "), nullptr},
        ContactRow{"local_file", Json("file:///etc/passwd"), nullptr},
        ContactRow{"script", Json("javascript:alert(1)"), nullptr},
        ContactRow{"no_host", Json("https://"), nullptr},
        ContactRow{"with_a_user", Json("https://me:secret@chat.operator.example"), nullptr},
        ContactRow{"relative", Json("support/chat"), nullptr},
        ContactRow{"not_a_text", Json(42), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
