/*
 * Opens the kit's two showcase pages, KitFields.qml and KitDisplay.qml, in a harness window and
 * checks what the components show and how they answer input. A test opens the window first, then
 * routes to a page through the shared Router, and only then looks items up by objectName. The
 * parameterised test runs once per layout and mostly reads properties after a save attempt; the
 * plain tests type, click and invoke QML methods at one size. Each test ends by expecting no QML
 * warnings, so a warning raised on a page fails it even when the checked values are right.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include "app/core/router.h"
#include "support/ui_harness.h"

namespace vantora::test::kit_components_test {
namespace {

// The Thai literals are UTF-8 bytes; fromLatin1 would turn each byte into a character of its own.
QString u8(const char* text) { return QString::fromUtf8(text); }

struct KitPage {
  const char* route;
  const char* file;
};

// The name goes into the picture names and into the GoogleTest case name, so it may hold only
// ASCII letters, digits and underscores.
struct KitLayout {
  const char* name;
  int width;
  int height;
};

const KitLayout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

// GoogleTest finds this overload through the argument's namespace and prints the name in its
// messages instead of the struct's raw bytes.
void PrintTo(const KitLayout& l, std::ostream* os) { *os << l.name; }

// Pushes a page of tests/ui that shows the kit's components and waits until it is on screen.
bool showPage(UiHarness& ui, const KitPage& page) {
  Router& router = Router::instance();
  // The route has to be registered before the push below can name it. VANTORA_UI_TEST_DIR is a
  // string literal from the build, joined to the slash at compile time.
  router.addRoute({QString::fromLatin1(page.route), {},
                   QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/") + QString::fromLatin1(page.file))});
  router.push(QString::fromLatin1(page.route));
  return ui.waitUntilSettled();
}

// Returns the item that a field exposes through its "input" property, which holds the typed text
// and the echo mode. The result is null when the field is missing and also when the property holds
// no item, so callers must not read a null as one particular cause.
QQuickItem* input(UiHarness& ui, const char* field) {
  QQuickItem* item = ui.findObject(QString::fromLatin1(field));
  return item ? item->property("input").value<QQuickItem*>() : nullptr;
}

// The click gives the target the focus; the keys then go to the window and land wherever the focus
// is. toLatin1() gives 0 for a character outside Latin-1, so Thai letters or "฿" cannot be typed
// this way and have to be set as a property.
bool typeInto(UiHarness& ui, QQuickItem* target, const QString& text) {
  if (!target || !ui.click(target)) return false;
  for (QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
  return ui.waitForFrame();
}

class KitComponents : public ::testing::TestWithParam<KitLayout> {};

TEST_P(KitComponents, EveryComponentShowsInTheLayout) {
  const KitLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("kit-start-%1").arg(QString::fromLatin1(layout.name)), layout.width, layout.height));
  ASSERT_TRUE(showPage(ui, {"/kit-fields", "KitFields.qml"}));
  // A save attempt shows the field and dropdown messages.
  QQuickItem* required = ui.findObject(QStringLiteral("requiredField"));
  ASSERT_NE(required, nullptr);
  // Starts as the opposite of the expected answer, so a call that wrote no result would fail the
  // check.
  bool valid = true;
  ASSERT_TRUE(QMetaObject::invokeMethod(required, "validate", Q_RETURN_ARG(bool, valid)));
  EXPECT_FALSE(valid);
  ASSERT_TRUE(QMetaObject::invokeMethod(ui.findObject(QStringLiteral("dropdown")), "attemptSave"));
  ASSERT_TRUE(QMetaObject::invokeMethod(ui.findObject(QStringLiteral("expenseDropdown")), "attemptSave"));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("kit-fields-%1").arg(QString::fromLatin1(layout.name)))));
  EXPECT_NE(ui.findText(u8("กรุณาระบุชื่อลูกค้า")), nullptr);
  EXPECT_NE(ui.findText(u8("กรุณาเลือกสาขา")), nullptr);
  EXPECT_NE(ui.findText(u8("กรุณาเลือกประเภทรายจ่าย")), nullptr);
  EXPECT_NE(ui.findText(u8("ไทย")), nullptr) << "an unknown language code shows Thai";

  ASSERT_TRUE(showPage(ui, {"/kit-display", "KitDisplay.qml"}));
  QTest::qWait(200);  // the loading dots are mid-turn in the picture
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("kit-display-%1").arg(QString::fromLatin1(layout.name)))));
  EXPECT_NE(ui.findText(u8("ลิ้นชัก 1,000.00")), nullptr);
  EXPECT_FALSE(ui.findObject(QStringLiteral("drawerNone"))->isVisible()) << "no balance, no hint";
  // Comparing with a QVariant also catches a missing property: an invalid QVariant differs from
  // QVariant(false), whereas toBool() would turn it into false and let the drawerOk check pass.
  EXPECT_EQ(ui.findObject(QStringLiteral("drawerOver"))->property("warning"), QVariant(true));
  EXPECT_EQ(ui.findObject(QStringLiteral("drawerOk"))->property("warning"), QVariant(false));
  EXPECT_EQ(ui.findObject(QStringLiteral("tileBlank"))->property("shownName"), QVariant(QStringLiteral("-")));
  EXPECT_EQ(ui.findObject(QStringLiteral("tileByMaterial"))->property("colorIndex"), QVariant(2));
  EXPECT_EQ(ui.findObject(QStringLiteral("tileLongWord"))->property("fontSize").toDouble(), 14.0);
  EXPECT_FALSE(ui.findObject(QStringLiteral("filterCount"))->isVisible()) << "no criteria, no count";
  EXPECT_NE(ui.findText(QStringLiteral("3#")), nullptr);
  EXPECT_EQ(ui.findObject(QStringLiteral("tagsOffline"))->opacity(), 0.4);
  EXPECT_NE(ui.findText(u8("ซื้อ")), nullptr);
  EXPECT_NE(ui.findText(u8("ขาย")), nullptr) << "a lower-case type is a sell bill";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The lambda replaces the index in the case name, which gives for example
// Layouts/KitComponents.EveryComponentShowsInTheLayout/portrait.
INSTANTIATE_TEST_SUITE_P(Layouts, KitComponents, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KitTextFields, LimitsFiltersAndThePasswordRule) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("kit-fields-start"), 360, 690));
  ASSERT_TRUE(showPage(ui, {"/kit-fields", "KitFields.qml"}));

  // Without filters of its own a field stops at 300 characters.
  QQuickItem* untitled = input(ui, "untitledField");
  // One key more than the limit: the 301st letter has to be refused for the size to be 300.
  ASSERT_TRUE(typeInto(ui, untitled, QString(301, QLatin1Char('a'))));
  EXPECT_EQ(untitled->property("text").toString().size(), 300);
  EXPECT_FALSE(ui.findObject(QStringLiteral("untitledField"))->findChild<QQuickItem*>(QStringLiteral("fieldTitleRow"))->isVisible())
      << "without isRequired there is no title row, even with a title";

  // The password kind judges an empty value although the field is not required; "฿" is accepted.
  QQuickItem* password = ui.findObject(QStringLiteral("kitPasswordField"));
  bool ok = true;
  ASSERT_TRUE(QMetaObject::invokeMethod(password, "validate", Q_RETURN_ARG(bool, ok)));
  EXPECT_FALSE(ok);
  EXPECT_EQ(password->property("errorText").toString(), u8("กรุณาระบุรหัสผ่าน"));
  password->setProperty("text", u8("abc12฿"));
  ASSERT_TRUE(QMetaObject::invokeMethod(password, "validate", Q_RETURN_ARG(bool, ok)));
  EXPECT_TRUE(ok);
  // The numbers are TextInput's echo modes: 2 is Password, and 0, expected after the tap on
  // fieldShowHide, is Normal.
  EXPECT_EQ(input(ui, "kitPasswordField")->property("echoMode").toInt(), 2) << "hidden until shown";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("kitPasswordField"))->findChild<QQuickItem*>(QStringLiteral("fieldShowHide"))));
  EXPECT_EQ(input(ui, "kitPasswordField")->property("echoMode").toInt(), 0);

  // The check box keeps no state: a tap on its label asks for the opposite.
  QQuickItem* check = ui.findObject(QStringLiteral("checkbox"));
  // The spy must exist before the tap, since it records only signals sent after it was made. A
  // signal declared in QML has no C++ member to point to, hence the signature as a string.
  QSignalSpy changed(check, SIGNAL(changed(bool)));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("checkboxLabel"))));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_FALSE(changed.at(0).at(0).toBool());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST(KitDropdown, ChoiceClearsTheMessageForGood) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("kit-dropdown-start"), 1280, 720));
  ASSERT_TRUE(showPage(ui, {"/kit-fields", "KitFields.qml"}));
  QQuickItem* dropdown = ui.findObject(QStringLiteral("dropdown"));
  QMetaObject::invokeMethod(dropdown, "attemptSave");
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(dropdown->property("hasError").toBool());
  QSignalSpy chosen(dropdown, SIGNAL(chosen(QString)));
  QQuickItem* box = dropdown->findChild<QQuickItem*>(QStringLiteral("dropdownBox"));
  ASSERT_NE(box, nullptr);
  // Invokes activated on the inner box with index 1 instead of opening its list and tapping a row,
  // so the test does not depend on where the list is drawn. The second entry is the one expected
  // below.
  QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1));
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), u8("สาขาสอง"));
  // The same call raised the error before the choice; repeating it shows that the choice is what
  // satisfies the field, not merely that the message was hidden.
  QMetaObject::invokeMethod(dropdown, "attemptSave");
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(dropdown->property("hasError").toBool());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::kit_components_test
