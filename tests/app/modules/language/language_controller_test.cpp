/*
 * Checks a language screen's controller against a fake localization service: the three cards it
 * offers, which one the stored code marks, and what a choice sends to the service. Each test opens
 * the controller through one helper, which first builds the fake with a stored code and then puts
 * the controller in the registry. Choices go in through the controller and are read back from the
 * fake's list of changes, while a switch made on the fake has to come back as the controller's
 * signal. The service must outlive the controller, which is built on a reference to it.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include "app/core/dependencies.h"
#include "app/modules/language/controllers/language_controller.h"
#include "support/fake_localization_service.h"

namespace vantora::test {
namespace {

// The controller as its binding builds it: its service by constructor, started by the registry.
class LanguageControllerTest : public ::testing::Test {
 protected:
  // Call it once in a test: a second call would replace the service that the first controller was
  // built on.
  LanguageController& open(const QString& stored) {
    service = std::make_unique<FakeLocalizationService>(stored);
    return *deps.put(new LanguageController(*service));
  }
  // Empties the registry while the service is still there.
  void TearDown() override { deps.reset(); }

  std::unique_ptr<FakeLocalizationService> service;
  Dependencies deps;
};

TEST_F(LanguageControllerTest, OffersThreeChoicesInScreenOrder) {
  LanguageController& c = open(QStringLiteral("th"));
  const std::vector<LanguageChoice> expected = {
      {QStringLiteral("th"), QStringLiteral("ก"), QStringLiteral("ไทย")},
      {QStringLiteral("en"), QStringLiteral("A"), QStringLiteral("English")},
      {QStringLiteral("my"), QStringLiteral("မ"), QStringLiteral("မြန်မာ")},
  };
  EXPECT_EQ(c.choiceValues(), expected);
  ValueListModelBase* model = c.choices();
  ASSERT_EQ(model->rowCount(), 3);
  // Rows count from zero, so row 1 is English and row 2 below is Burmese; the roles are looked up
  // by name, not by number.
  EXPECT_EQ(model->data(model->index(1), model->roleOf("label")).toString(), QStringLiteral("English"));
  EXPECT_EQ(model->data(model->index(2), model->roleOf("badge")).toString(), QStringLiteral("မ"));
}

struct SelectionCase {
  const char* name;
  const char* stored;
  const char* selected;  // nullptr: no card
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class SelectionTest : public LanguageControllerTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, TheStoredCodeSelectsItsCardOnly) {
  const SelectionCase& c = GetParam();
  LanguageController& controller = open(QString::fromUtf8(c.stored));
  int selected = 0;
  for (const LanguageChoice& choice : controller.choiceValues()) {
    if (controller.isSelected(choice.code)) {
      ++selected;
      // With no expected card the right side is an empty string, because fromUtf8 of nullptr gives
      // one, so a wrongly selected card fails here as well as in the count.
      EXPECT_EQ(choice.code, QString::fromUtf8(c.selected));
    }
  }
  EXPECT_EQ(selected, c.selected ? 1 : 0);
}

// The last two rows select no card: "fr" is not offered, and "EN" shows that codes are compared
// with their case.
INSTANTIATE_TEST_SUITE_P(Stored, SelectionTest,
                         ::testing::Values(SelectionCase{"fresh_install_thai", "th", "th"},
                                           SelectionCase{"english", "en", "en"},
                                           SelectionCase{"myanmar", "my", "my"},
                                           SelectionCase{"unknown_code", "fr", nullptr},
                                           SelectionCase{"upper_case_is_another_code", "EN", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageControllerTest, ChoosingEnglishSwitchesAndSelectsIt) {
  LanguageController& c = open(QStringLiteral("th"));
  QSignalSpy changed(&c, &LanguageController::currentLanguageCodeChanged);
  c.choose(QStringLiteral("en"));
  EXPECT_EQ(service->changes, QStringList{QStringLiteral("en")});
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(c.currentLanguageCode(), QStringLiteral("en"));
  EXPECT_TRUE(c.isSelected(QStringLiteral("en")));
  EXPECT_FALSE(c.isSelected(QStringLiteral("th")));
}

TEST_F(LanguageControllerTest, TheCurrentLanguageOrNoValueChangesNothing) {
  LanguageController& c = open(QStringLiteral("my"));
  // Attached after the opening, so signals from the start are not counted.
  QSignalSpy changed(&c, &LanguageController::currentLanguageCodeChanged);
  c.choose(QStringLiteral("my"));
  // A null string and, below, an empty but non-null one; both have to be ignored like the current
  // code.
  c.choose(QString());
  c.choose(QStringLiteral(""));
  EXPECT_TRUE(service->changes.isEmpty());
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(LanguageControllerTest, FollowsASwitchMadeElsewhere) {
  LanguageController& c = open(QStringLiteral("th"));
  QSignalSpy changed(&c, &LanguageController::currentLanguageCodeChanged);
  service->switchElsewhere(QStringLiteral("my"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(c.currentLanguageCode(), QStringLiteral("my"));
}

TEST_F(LanguageControllerTest, AClosedScreenAsksForNoSwitch) {
  LanguageController& c = open(QStringLiteral("th"));
  // A QPointer turns null when its object is deleted, so the check after the removal proves that
  // the controller is still alive and can be called.
  QPointer<LanguageController> kept(&c);
  deps.remove<LanguageController>();
  ASSERT_TRUE(kept);
  kept->choose(QStringLiteral("en"));
  EXPECT_TRUE(service->changes.isEmpty());
}

}  // namespace
}  // namespace vantora::test
