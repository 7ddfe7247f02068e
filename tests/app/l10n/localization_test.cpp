/*
 * Checks how the interface language is stored, read and shown, and that the message catalogues are
 * complete. The chosen code lies in the default key-value container; LocalizationService reads it
 * for services, Localizations gives it to the views and signals a change, and both end at an
 * AppLocalizations catalogue. The tests of the stored choice share that container, so their
 * fixture removes the key before each one. The catalogue tests look languages up directly and need
 * no stored choice.
 */
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/date_format.h"
#include "l10n/app_localizations.h"
#include "l10n/current_language.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QEventLoop>
#include <QMetaProperty>
#include <QSignalSpy>

#include <stdexcept>

namespace vantora {
namespace {

// Blocks the test until the task has finished while events are still handled, which an
// asynchronous write may need to complete.
void waitFor(QCoro::Task<> task) {
  bool done = false;
  QEventLoop loop;
  auto chained = task.then([&] {
    done = true;
    loop.quit();
  });
  // A task that is already finished runs the continuation inside then, where quit has no running
  // loop to stop. Starting the loop after that would wait for ever, so done is checked first.
  if (!done) loop.exec();
}

class LocalizationTest : public ::testing::Test {
 protected:
  // With the key gone each test starts as a fresh installation; a language left by an earlier test
  // would otherwise replace the default.
  void SetUp() override { waitFor(KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey)); }
  // Writes straight to the container, past the service's check, so a test can store codes and
  // types that changeLocale would not let through.
  static void store(const Json& value) {
    waitFor(KeyValueContainer::defaultContainer().write(LocalizationService::storageKey, value));
  }
};

TEST_F(LocalizationTest, AFreshInstallationIsThai) {
  EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("th"));
  EXPECT_EQ(LocalizationService::getCurrentLocale().language(), QLocale::Thai);
  EXPECT_EQ(LocalizationService::local().localeName(), QStringLiteral("th"));
  EXPECT_EQ(LocalizationService::local().txtDialogSaveFailed(), QStringLiteral("บันทึกล้มเหลว"));
  EXPECT_EQ(Localizations::instance().languageCode(), QStringLiteral("th"));
  EXPECT_EQ(Localizations::instance().local()->localeName(), QStringLiteral("th"));
}

TEST_F(LocalizationTest, StoredCodesAndWhatServicesAndViewsShow) {
  struct Case {
    Json stored;
    const char* service;  // LocalizationService.local
    const char* views;    // Localizations.local
  };
  const std::vector<Case> cases = {
      {Json("en"), "en", "en"},
      {Json("my"), "my", "my"},
      {Json("th"), "th", "th"},
      {Json(""), "th", "th"},
      // A code no catalogue has: services read English, the views fall back to Thai.
      {Json("fr"), "en", "th"},
      {Json("EN"), "en", "th"},
      // Not a text at all (a damaged store): as if nothing were stored.
      {Json(42), "th", "th"},
  };
  for (const Case& c : cases) {
    // The test resets nothing between the cases: services and views must both take the value just
    // written at their next call, not one kept from the case before.
    store(c.stored);
    EXPECT_EQ(LocalizationService::local().localeName(), QString::fromUtf8(c.service)) << c.stored.dump();
    EXPECT_EQ(Localizations::instance().local()->localeName(), QString::fromUtf8(c.views)) << c.stored.dump();
    // What the layers below the service read: the same stored code and the services' catalogue.
    EXPECT_EQ(storedLanguageCode(), LocalizationService::currentLanguageCode()) << c.stored.dump();
    EXPECT_EQ(currentLocalizations().localeName(), QString::fromUtf8(c.service)) << c.stored.dump();
  }
}

TEST_F(LocalizationTest, ChangeLocaleStoresTheCodeAndLocalFollowsAtOnce) {
  QSignalSpy changed(&Localizations::instance(), &Localizations::localeChanged);
  // The task is kept without waiting for it, so the next two checks see what the call itself
  // leaves behind, before this test runs an event loop.
  auto pending = LocalizationService::changeLocale(QStringLiteral("my"));
  // Visible before the write reached the disk.
  EXPECT_EQ(LocalizationService::local().localeName(), QStringLiteral("my"));
  EXPECT_EQ(changed.count(), 1);
  // The task is moved because waitFor takes it by value and a QCoro task cannot be copied.
  waitFor(std::move(pending));
  // The key is spelled out here and not taken from storageKey: changing that constant would make
  // installed programs lose their stored choice, and this read would then find nothing.
  const std::optional<Json> stored = KeyValueContainer::defaultContainer().read(QStringLiteral("language"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, Json("my"));

  // The overload for a QLocale must store the bare code en, although the locale's own name also
  // carries a territory.
  waitFor(LocalizationService::changeLocale(QLocale(QLocale::English)));
  EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("en"));
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(LocalizationTest, TheViewsChoiceIsStoredThroughTheService) {
  QSignalSpy changed(&Localizations::instance(), &Localizations::localeChanged);
  Localizations::instance().changeLocale(QStringLiteral("en"));
  EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("en"));
  EXPECT_EQ(Localizations::instance().languageCode(), QStringLiteral("en"));
  EXPECT_EQ(changed.count(), 1);
  Localizations::instance().changeLocale(QStringLiteral("fr"));
  EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("en")) << "no catalogue, no change";
  EXPECT_EQ(changed.count(), 1);
  // The writes started through the views were not waited for above, so the container has to finish
  // them before the test ends.
  EXPECT_TRUE(QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites()));
}

TEST_F(LocalizationTest, AnUnsupportedLanguageChangesNothing) {
  waitFor(LocalizationService::changeLocale(QStringLiteral("en")));
  // Created after the change to English, so the count of zero below concerns the refused codes
  // alone.
  QSignalSpy changed(&Localizations::instance(), &Localizations::localeChanged);
  // Only an exact code is accepted: the list has a language without a catalogue, an empty code, a
  // wrong case and a code with a territory.
  for (const char* code : {"fr", "", "TH", "th_TH"}) {
    waitFor(LocalizationService::changeLocale(QString::fromUtf8(code)));
    EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("en")) << code;
  }
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(LocalizationTest, TheStoredLanguageIsReadBackFromDisk) {
  // The write has to be finished before the scope below, since the read after it takes the value
  // from the file.
  waitFor(LocalizationService::changeLocale(QStringLiteral("my")));
  { const KeyValueContainer::Scope ended; }  // the next read opens the file as a new start would
  EXPECT_EQ(LocalizationService::currentLanguageCode(), QStringLiteral("my"));
  EXPECT_EQ(LocalizationService::local().txtDialogSaveFailed(), QStringLiteral("သိမ်းဆည်း၍ မရပါ"));
}

TEST_F(LocalizationTest, DatesFollowTheLanguageAndKeepTheBuddhistYear) {
  waitFor(LocalizationService::changeLocale(QStringLiteral("en")));
  const QDateTime when(QDate(2025, 3, 5), QTime(9, 7));
  // The code is asked from the service for each text, so the same moment changes its month name
  // while the year stays 2025 + 543 = 2568.
  EXPECT_EQ(formatBuddhistDate(when, u"d MMMM yyyy", LocalizationService::currentLanguageCode()),
            QStringLiteral("5 March 2568"));
  waitFor(LocalizationService::changeLocale(QStringLiteral("th")));
  EXPECT_EQ(formatBuddhistDate(when, u"d MMMM yyyy", LocalizationService::currentLanguageCode()),
            QStringLiteral("5 มีนาคม 2568"));
}

// The texts expected of one language. retryIn5 and serialBusy are whole sentences, with "5" and
// "COM3" already in their placeholders.
struct MessageCase {
  const char* language;
  const char* saveFailed;
  const char* saveFailedDesc;
  const char* retryIn5;
  const char* serialBusy;
  const char* mockTitle;
};

class Catalogue : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Catalogue, GivesTheLanguagesTexts) {
  const MessageCase& c = GetParam();
  const AppLocalizations& l = lookupAppLocalizations(QString::fromUtf8(c.language));
  EXPECT_EQ(l.localeName(), QString::fromUtf8(c.language));
  EXPECT_EQ(l.txtDialogSaveFailed(), QString::fromUtf8(c.saveFailed));
  EXPECT_EQ(l.txtDialogSaveFailedDesc(), QString::fromUtf8(c.saveFailedDesc));
  EXPECT_EQ(l.txtLoginRetryIn(QStringLiteral("5")), QString::fromUtf8(c.retryIn5));
  EXPECT_EQ(l.txtSerialPortBusy(QStringLiteral("COM3")), QString::fromUtf8(c.serialBusy));
  // The rows expect the same Thai word in all three languages, so Thai under English or Myanmar is
  // no failed lookup here.
  EXPECT_EQ(l.txtWeighTypeMock(), QString::fromUtf8(c.mockTitle));
  EXPECT_EQ(l.txtAppTitle(), QStringLiteral("Vantora Store"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Catalogue,
    ::testing::Values(
        MessageCase{"th", "บันทึกล้มเหลว", "กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ", "ลองใหม่ใน 5 วินาที",
                    "พอร์ต COM3 ถูกใช้งานโดยโปรแกรมอื่นอยู่", "ชั่ง"},
        MessageCase{"en", "Save failed", "Please check your internet connection", "Try again in 5s",
                    "The serial port COM3 is in use by another program", "ชั่ง"},
        // The serial-port message has no Myanmar text: Myanmar shows the English one.
        MessageCase{"my", "သိမ်းဆည်း၍ မရပါ", "သင့်အင်တာနက်ချိတ်ဆက်မှုကို စစ်ဆေးပါ။", "5 စက္ကန့်အတွင်း ပြန်စမ်းပါ",
                    "The serial port COM3 is in use by another program", "ชั่ง"}),
    [](const auto& info) { return std::string(info.param.language); });

TEST(CatalogueLookup, ComparesTheLanguageCodeOnly) {
  // The territory plays no part in the lookup: English of the United Kingdom finds the plain en
  // catalogue.
  EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedKingdom)).localeName(), QStringLiteral("en"));
  EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::Thai, QLocale::Thailand)).localeName(), QStringLiteral("th"));
  EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::Burmese)).localeName(), QStringLiteral("my"));
}

TEST(CatalogueLookup, AnUnsupportedLocaleRaisesTheGeneratorError) {
  for (const char* code : {"fr", "", "EN"}) {
    try {
      lookupAppLocalizations(QString::fromUtf8(code));
      // Reached only if the lookup returns normally; without it a code accepted by mistake would
      // pass unnoticed.
      ADD_FAILURE() << "no error for " << code;
    } catch (const std::invalid_argument& error) {
      const std::string text = error.what();
      // rfind with position 0 can match only at the start, so a result of 0 means that the message
      // begins with this text, the refused code in quotes included.
      EXPECT_EQ(text.rfind("AppLocalizations.delegate failed to load unsupported locale \"" + std::string(code) + "\"", 0), 0u)
          << text;
      EXPECT_NE(text.find("generat"), std::string::npos) << text;
    }
  }
}

TEST(CatalogueDelegate, SupportsExactlyTheThreeLanguages) {
  // The list comparison covers order as well as content, so a new or moved language has to be
  // entered here too.
  EXPECT_EQ(AppLocalizationsDelegate::supportedLanguageCodes(),
            QStringList({QStringLiteral("th"), QStringLiteral("en"), QStringLiteral("my")}));
  EXPECT_TRUE(AppLocalizationsDelegate::isSupported(QLocale(QLocale::Burmese)));
  EXPECT_FALSE(AppLocalizationsDelegate::isSupported(QLocale(QLocale::French)));
  EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());
  EXPECT_EQ(AppLocalizationsDelegate::load(QLocale(QLocale::Thai)).localeName(), QStringLiteral("th"));
}

// Every message property has a text in every language, and the Myanmar class gives its own text or the
// English one, never the Thai one where English differs.
TEST(CatalogueTable, EveryMessageHasATextInEveryLanguage) {
  const AppLocalizations& th = lookupAppLocalizations(QStringLiteral("th"));
  const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
  const AppLocalizations& my = lookupAppLocalizations(QStringLiteral("my"));
  // All three catalogues are read through the meta-object of th, so the properties must belong to
  // the class it describes. Starting at propertyOffset leaves out inherited ones such as
  // objectName.
  const QMetaObject* meta = th.metaObject();
  int messages = 0;
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    // Messages are known by their txt prefix alone; one named otherwise would be missing from the
    // total checked at the end.
    if (!QByteArray(p.name()).startsWith("txt")) continue;
    ++messages;
    const QString t = p.read(&th).toString(), e = p.read(&en).toString(), m = p.read(&my).toString();
    EXPECT_FALSE(t.isEmpty()) << p.name();
    EXPECT_FALSE(e.isEmpty()) << p.name();
    EXPECT_FALSE(m.isEmpty()) << p.name();
    // Where English and Thai are equal, as for the app title, a Myanmar text equal to the Thai one
    // is also the English one, so only differing pairs are checked.
    if (e != t) {
      EXPECT_NE(m, t) << p.name() << ": Myanmar shows Thai";
    }
  }
  // Functions with placeholders are invokable methods, not properties.
  int functions = 0;
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    // The parameter check keeps out a txt getter that can also be invoked without arguments, as it
    // was already counted as a property.
    if (method.methodType() == QMetaMethod::Method && QByteArray(method.name()).startsWith("txt") &&
        method.parameterCount() > 0)
      ++functions;
  }
  EXPECT_GE(functions, 3);
  // Ties the counted messages to the declared total: a message that the meta-object does not show,
  // or a total not raised with a new message, fails here.
  EXPECT_EQ(messages + functions, AppLocalizations::messageCount);
}

}  // namespace
}  // namespace vantora
