/*
 * Shows a small page of catalogue texts and checks that a language change reaches the labels
 * already on screen. The fixture writes the page to a temporary directory, the case registers it
 * as a route and pushes it, and lists of expected texts are then counted in the live window. The
 * language is changed twice, first through the service and then through the object the views use,
 * and both paths must give the same kind of result. The stored choice is cleared around the case
 * because it would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/router.h"
#include "app/shared/repositories/key_value_container.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"
#include "support/ui_harness.h"

namespace vantora::test::language_switch_test {
namespace {

// A page of catalogue texts, as every screen binds them.
constexpr char kPage[] = R"(import QtQuick
import QtQuick.Controls.Material
import Vantora

Page {
    Column {
        anchors.centerIn: parent
        spacing: 16
        Label { text: Localizations.local.txtAppTitle; font.pixelSize: 36 }
        Label { text: Localizations.local.txtVersionLabel; font.pixelSize: 20 }
        Label { text: Localizations.local.txtDialogSaveFailed; font.pixelSize: 28 }
        Label { text: Localizations.local.txtDialogSaveFailedDesc; font.pixelSize: 20 }
        Label { text: Localizations.local.txtWeighTypeOneTime; font.pixelSize: 20 }
        Label { text: Localizations.local.txtLoginRetryIn(5); font.pixelSize: 20 }
    }
}
)";

// One language's expected texts, in the order of the page's labels. The app title is left out and
// looked up on its own; the 5 in the last text comes from the argument of txtLoginRetryIn(5).
struct Texts {
  const char* language;
  std::vector<const char*> shown;
};

const Texts kThai{"th",
                  {"เวอร์ชั่น", "บันทึกล้มเหลว", "กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ", "ชั่งครั้งเดียว", "ลองใหม่ใน 5 วินาที"}};
const Texts kEnglish{"en",
                     {"Version", "Save failed", "Please check your internet connection", "One-time weighing",
                      "Try again in 5s"}};
const Texts kMyanmar{"my",
                     {"ဗားရှင်း", "သိမ်းဆည်း၍ မရပါ", "သင့်အင်တာနက်ချိတ်ဆက်မှုကို စစ်ဆေးပါ။", "တစ်ကြိမ်တည်းချိန်တွယ်ခြင်း",
                      "5 စက္ကန့်အတွင်း ပြန်စမ်းပါ"}};

// Each text found adds 1. A complete switch gives 5 for the new language and 0 for the old one; a
// value in between means that some labels did not follow.
int shownCount(const UiHarness& ui, const Texts& texts) {
  int count = 0;
  for (const char* text : texts.shown) count += ui.findText(QString::fromUtf8(text)) != nullptr;
  return count;
}

class LanguageSwitch : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the case never runs without its
  // page.
  void SetUp() override {
    auto removed = KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey);
    ASSERT_TRUE(page_.isValid());
    QFile file(page_.filePath(QStringLiteral("LanguagePage.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile closes when SetUp returns, which flushes the text to disk before the test body
    // loads it.
    file.write(kPage);
  }
  // The choice is the device's and outlives the case: the next case of the process starts as installed.
  void TearDown() override { QCoro::waitFor(KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey)); }
  QUrl pageUrl() const { return QUrl::fromLocalFile(page_.filePath(QStringLiteral("LanguagePage.qml"))); }

  // Deletes the directory together with the fixture, after the test body and its window are gone,
  // so the page file exists as long as it can be loaded.
  QTemporaryDir page_;
};

TEST_F(LanguageSwitch, EveryVisibleTextChangesAtOnce) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("language-start")));
  Router& router = Router::instance();
  // The route has to be known before the push that names it.
  router.addRoute({QStringLiteral("/language-texts"), {}, pageUrl()});
  router.push(QStringLiteral("/language-texts"));
  ASSERT_TRUE(ui.waitUntilSettled());

  // A fresh installation shows Thai.
  EXPECT_EQ(shownCount(ui, kThai), int(kThai.shown.size()));
  EXPECT_EQ(shownCount(ui, kEnglish), 0);
  EXPECT_NE(ui.findText(QStringLiteral("Vantora Store")), nullptr);
  const QImage thai = ui.capture(QStringLiteral("language-th"));

  // The switch re-evaluates every binding before the next frame: no text is left in the old language.
  auto stored = LocalizationService::changeLocale(QStringLiteral("en"));
  // Nothing waits between the change and these counts, so the labels must already hold the new
  // texts when changeLocale returns. The picture is different: it needs the frame awaited below.
  EXPECT_EQ(shownCount(ui, kEnglish), int(kEnglish.shown.size()));
  EXPECT_EQ(shownCount(ui, kThai), 0);
  ASSERT_TRUE(ui.waitForFrame());
  const QImage english = ui.capture(QStringLiteral("language-en"));
  // Checked before the comparison, since an empty picture would also differ from the Thai one.
  EXPECT_TRUE(hasContent(english));
  EXPECT_NE(thai, english) << "the screen did not change";

  // The language choice of the views goes the same way.
  Localizations::instance().changeLocale(QStringLiteral("my"));
  EXPECT_EQ(shownCount(ui, kMyanmar), int(kMyanmar.shown.size()));
  EXPECT_EQ(shownCount(ui, kEnglish), 0);
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(QStringLiteral("language-my"));
  // The change was made through Localizations, so this shows that the service reports the same
  // language.
  EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("my"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::language_switch_test
