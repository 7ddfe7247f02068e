/*
 * Drives the language screen through the real router and checks what a user would see. The
 * parameterised case runs once per window size: it opens the window, pushes the route, then clicks
 * through the languages and compares titles, radios, the service's code and the route after each
 * click. The second case puts a fake service in place between opening the window and pushing the
 * route, and checks that clicks reach the fake alone. The cases share process-wide state (router,
 * dependencies, key-value container), so the fixture clears the stored language around each of its
 * runs.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/shared/repositories/key_value_container.h"
#include "service/i_localization_service.h"
#include "service/localization_service.h"
#include "support/fake_localization_service.h"
#include "support/ui_harness.h"

namespace vantora::test::language_config_test {
namespace {

struct Layout {
  const char* name;
  int width;
  int height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Layout; failure messages then name the layout instead of dumping its bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

const Layout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

// The texts of the screen in each language: the title changes, the choices name themselves.
struct Language {
  const char* code;
  const char* title;
};
// The order matters: entry 0 is the language expected on a fresh start, and the switching loop
// picks entries by index.
const Language kLanguages[] = {
    {"th", "เปลี่ยนภาษา"}, {"en", "Choose Language"}, {"my", "ဘာသာစကားကို ရွေးပါ။"}};

// A radio that is not found counts as unchecked, so only a true result also proves that the object
// exists.
bool radioChecked(const UiHarness& ui, const char* code) {
  QQuickItem* radio = ui.findObject(QStringLiteral("radio_") + QString::fromLatin1(code));
  return radio && radio->property("checked").toBool();
}

class LanguageConfig : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override { auto removed = KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey); }
  // The choice is the device's and outlives the case: the next case of the process starts as installed.
  void TearDown() override { QCoro::waitFor(KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey)); }
};

TEST_P(LanguageConfig, SwitchingTheLanguageChangesEveryTextAtOnce) {
  const Layout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("language_config-start-") + QString::fromLatin1(layout.name), layout.width,
                      layout.height));
  Router::instance().push(QStringLiteral("/language_config"));
  ASSERT_TRUE(ui.waitUntilSettled());

  // A fresh installation: Thai title, the Thai card selected.
  ASSERT_NE(ui.findText(QString::fromUtf8(kLanguages[0].title)), nullptr);
  for (const char* label : {"ไทย", "English", "မြန်မာ"}) EXPECT_NE(ui.findText(QString::fromUtf8(label)), nullptr);
  EXPECT_TRUE(radioChecked(ui, "th"));
  EXPECT_FALSE(radioChecked(ui, "en"));
  ui.capture(QStringLiteral("language_config-th-") + QString::fromLatin1(layout.name));

  // Starting from Thai, the order en, my, th makes each click a real change and ends with the
  // return to the first language.
  for (const Language& to : {kLanguages[1], kLanguages[2], kLanguages[0]}) {
    SCOPED_TRACE(to.code);
    ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("choice_") + QString::fromLatin1(to.code))));
    // One frame later the whole screen is in the new language: no title of another is left.
    for (const Language& other : kLanguages) {
      const bool shown = ui.findText(QString::fromUtf8(other.title)) != nullptr;
      // QByteArray compares the characters; comparing two const char* would compare addresses. For
      // "en" the expected results are false, true, false across the table.
      EXPECT_EQ(shown, QByteArray(other.code) == to.code) << other.code;
    }
    for (const Language& other : kLanguages) EXPECT_EQ(radioChecked(ui, other.code), QByteArray(other.code) == to.code);
    EXPECT_EQ(LocalizationService::currentLanguageCode(), QString::fromLatin1(to.code));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/language_config")) << "the screen stays open";
    // The Thai picture was already captured under the same name before the loop.
    if (QByteArray(to.code) != "th") {
      ui.capture(QStringLiteral("language_config-%1-%2").arg(QString::fromLatin1(to.code), QString::fromLatin1(layout.name)));
    }
  }
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The generator's name becomes the suffix of the case, as in
// Layouts/LanguageConfig.SwitchingTheLanguageChangesEveryTextAtOnce/portrait.
INSTANTIATE_TEST_SUITE_P(Layouts, LanguageConfig, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// A service replaced before the route opens is the one its binding gives the controller.
TEST(LanguageConfigWithAFake, TheBindingTakesTheReplacedService) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("language_config-fake-start"), 360, 690));
  auto* fake = Dependencies::instance().replace<ILocalizationService>(new FakeLocalizationService(QStringLiteral("fr")),
                                                                      Registration{.permanent = true});
  Router::instance().push(QStringLiteral("/language_config"));
  ASSERT_TRUE(ui.waitUntilSettled());
  for (const char* code : {"th", "en", "my"}) EXPECT_FALSE(radioChecked(ui, code)) << "a code of no language selects none";

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("choice_en"))));
  // The list must equal exactly one "en": a second call for the same click would fail here too.
  EXPECT_EQ(static_cast<FakeLocalizationService*>(fake)->changes, QStringList{QStringLiteral("en")});
  EXPECT_TRUE(radioChecked(ui, "en"));
  EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("th")) << "the device's store was not touched";
  ui.capture(QStringLiteral("language_config-fake-portrait"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::language_config_test
