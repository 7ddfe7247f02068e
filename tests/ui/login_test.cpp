// The sign-in screen in a real window, started the way the program starts: three languages in portrait and
// landscape, the demo account signing in against the simulator, the lock countdown, and the input guards
// of the root view (the pointer guard at (0,0), Escape as back).
#include <gtest/gtest.h>

#include <QFont>

#include <algorithm>

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/modules/main/controllers/main_controller.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/core/json.h"

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "service/localization_service.h"
#include "simulator/core/demo_shop.h"
#include "support/simulator_fixture.h"
#include "support/ui_harness.h"

namespace vantora::test::login_test {
namespace {

namespace demo = sim::demo;

struct Layout {
  const char* name;
  int width;
  int height;
};
const Layout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

struct Texts {
  const char* code;
  const char* userName;
  const char* password;
  const char* button;
  const char* locked;  // for 3 s
  const char* version;
};
const Texts kTexts[] = {
    {"th", "ชื่อผู้เข้าใช้งาน", "รหัสผ่าน", "เข้าสู่ระบบ", "ลองใหม่ใน 3 วินาที", "เวอร์ชั่น 1.18.0"},
    {"en", "Username", "Password", "Log in", "Try again in 3s", "Version 1.18.0"},
    {"my", "အသုံးပြုသူအမည်", "စကားဝှက်", "ဝင်ရောက်ပါ", "3 စက္ကန့်အတွင်း ပြန်စမ်းပါ", "ဗားရှင်း 1.18.0"},
};

void storeLanguage(const char* code) {
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(LocalizationService::storageKey, toJson(QString::fromLatin1(code))));
}

class LoginScreen : public SimulatorFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    // The app's client talks to this simulator (the start-up checks and the sign-in).
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                               toJson(baseUrl().toString())));
    ApiClient::instance().setBaseUrl(baseUrl());
  }
  // The offline stores this case made: disposed at its end, before the process ends.
  OfflineFunctionalitiesRepository::Cache offlineStores;
  void TearDown() override {
    // A sign-in opened the home screen: its snapshot and store release outlive it; the stores close after them.
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    for (const auto& store : offlineStores.instances()) QCoro::waitFor(store->dispose());
    auto removed = KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey);
    SimulatorFixture::TearDown();
  }
  QString shot(const char* what) const {
    return QStringLiteral("login-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().name));
  }
  void typeInto(UiHarness& ui, const char* field, const QString& text) {
    QQuickItem* item = ui.findObject(QString::fromLatin1(field));
    ASSERT_NE(item, nullptr) << field;
    item->forceActiveFocus();
    for (const QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    ASSERT_TRUE(ui.waitForFrame());
  }
};

TEST_P(LoginScreen, OpensFirstInEachLanguage) {
  for (const Texts& t : kTexts) {
    SCOPED_TRACE(t.code);
    storeLanguage(t.code);
    UiHarness ui;
    ASSERT_TRUE(ui.open(shot("start"), GetParam().width, GetParam().height));
    ASSERT_TRUE(ui.waitUntilSettled());
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")});
    for (const char* text : {t.userName, t.password, t.button, t.version}) {
      EXPECT_NE(ui.findText(QString::fromUtf8(text)), nullptr) << text;
    }
    EXPECT_EQ(ui.findObject(QStringLiteral("offlineButton"))->isVisible(), false) << "no offline sign-in yet";
    QQuickItem* logo = ui.findObject(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->property("status").toInt(), 1) << "the SVG logo loads";
    EXPECT_TRUE(hasContent(ui.capture(shot(t.code))));
    EXPECT_TRUE(ui.qmlWarnings().isEmpty());
  }
}

TEST_P(LoginScreen, AWrongPasswordLocksTheButtonWithItsCountdownAndTheDemoAccountSignsIn) {
  storeLanguage("en");
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("before"), GetParam().width, GetParam().height));
  ASSERT_TRUE(ui.waitUntilSettled());
  typeInto(ui, "userNameField", QStringLiteral("demo"));
  // Six wrong digits submit by themselves the first time.
  typeInto(ui, "passwordField", QStringLiteral("000000"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("Try again in 3s")) != nullptr; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QString::fromUtf8("ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง")) != nullptr; }, 15000));
  EXPECT_FALSE(ui.findObject(QStringLiteral("loginButton"))->isEnabled());
  ui.capture(shot("locked"));
  ASSERT_TRUE(ui.click(ui.findText(QString::fromUtf8("ตกลง"))));  // closes the message
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("loginButton"))->isEnabled(); }, 15000));

  typeInto(ui, "passwordField", QString::fromUtf8(demo::kPassword));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/login")).size(), 1) << "the second completion waits for the button";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("loginButton"))));
  // The sign-in hands over to the home screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().currentRoute() == QLatin1String("/main"); }, 15000));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* home = Dependencies::instance().find<MainController>();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([home] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/users/login")).size(), 2);
  ui.capture(shot("signed-in"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Every item shown under the window's content that is drawn through an offscreen layer or a shader of
// its own (an effect item), by class and object name.
QStringList layeredItems(QQuickItem* item) {
  QStringList found;
  if (item == nullptr || !item->isVisible()) return found;
  const QObject* layer = item->property("layer").value<QObject*>();
  const bool layered = layer != nullptr && layer->property("enabled").toBool();
  if (layered || item->inherits("QQuickShaderEffect") || item->inherits("QQuickShaderEffectSource")) {
    found.append(QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName() +
                 QStringLiteral(" under ") + (item->parentItem() ? item->parentItem()->objectName() : QString()));
  }
  for (QQuickItem* child : item->childItems()) found += layeredItems(child);
  return found;
}

// The raised controls (the language box, the sign-in button) keep their shadows but draw them with plain
// items: an effect layer is an offscreen texture and shader pipelines the first frame pays for.
TEST_P(LoginScreen, ShowsItsRaisedControlsWithoutAnOffscreenLayer) {
  storeLanguage("th");
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("layers"), GetParam().width, GetParam().height));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* button = ui.findObject(QStringLiteral("loginButton"));
  QQuickItem* language = ui.findObject(QStringLiteral("languageChoice"));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(language, nullptr);
  ASSERT_TRUE(button->isEnabled()) << "a raised, enabled button is what the style draws through a layer";
  EXPECT_EQ(layeredItems(ui.view().contentItem()).join(QStringLiteral(", ")).toStdString(), "");
  // Each still has its shadow: just below its box the page is darker than beside the box at that height.
  const QImage picture = ui.capture(shot("layers-shadows"));
  const qreal scale = picture.width() / ui.view().contentItem()->width();
  for (QQuickItem* control : {button, language}) {
    auto* background = control->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    const QRectF box = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    // The darkest of the few pixels below its middle, beside the page's own colour at the same height.
    int below = 255;
    for (int dy = 1; dy <= 4; ++dy) {
      below = std::min(below, qGray(picture.pixel(int(box.center().x() * scale), int((box.bottom() + dy) * scale))));
    }
    const int beside = qGray(picture.pixel(int((box.left() - 10) * scale), int((box.bottom() + 2) * scale)));
    EXPECT_LT(below, beside - 8) << control->objectName().toStdString() << ": no shadow under it";
  }
  // With a user name typed into its field: still none.
  typeInto(ui, "userNameField", QStringLiteral("demo"));
  EXPECT_EQ(layeredItems(ui.view().contentItem()).join(QStringLiteral(", ")).toStdString(), "");
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// What the sign-in screen draws through a clip, turned, as a plain rectangle or as a text's own underline
// (each a drawing state or shader of its own, which a software renderer compiles at the first frame; every
// rectangle is drawn smoothed, in the rounded boxes' state, the window's background is its clear colour): a
// field one can type into clips its own typed text and a ripple its press wave, nothing else may, but the
// scrolling area once its content no longer fits.
QStringList clippedOrTurned(QQuickItem* item) {
  QStringList found;
  if (item == nullptr || !item->isVisible() || item->opacity() == 0) return found;
  const QString name = QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName();
  if (item->rotation() != 0) found.append(name + QStringLiteral(" turned"));
  const bool typedInto = item->inherits("QQuickTextInput") && item->isEnabled();
  if (item->clip() && !typedInto && !item->inherits("QQuickMaterialRipple"))
    found.append(name + QStringLiteral(" clips"));
  if (item->inherits("QQuickRectangle") && !item->antialiasing()) found.append(name + QStringLiteral(" not smoothed"));
  if (item->inherits("QQuickText") && item->property("font").value<QFont>().underline())
    found.append(name + QStringLiteral(" underlined"));
  for (QQuickItem* child : item->childItems()) found += clippedOrTurned(child);
  return found;
}

TEST_P(LoginScreen, DrawsNoClipOrTurnedShapeWhileItsContentFits) {
  storeLanguage("th");
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("clips"), GetParam().width, GetParam().height));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* scroll = ui.findObject(QStringLiteral("loginScroll"));
  ASSERT_NE(scroll, nullptr);
  // The whole window: the root view's layers and the page's background too.
  QQuickItem* page = ui.view().contentItem();
  const auto fits = [scroll] { return scroll->property("contentHeight").toReal() <= scroll->height(); };
  EXPECT_EQ(clippedOrTurned(page).join(QStringLiteral(", ")).toStdString(),
            fits() ? "" : "QQuickFlickable loginScroll clips");
  // The language box's arrow is the style's picture, row by row: the middle of its first row is ink.
  const QImage picture = ui.capture(shot("clips"));
  QQuickItem* arrow = ui.findObject(QStringLiteral("languageChoice"))->property("indicator").value<QQuickItem*>();
  ASSERT_NE(arrow, nullptr);
  const qreal scale = picture.width() / ui.view().contentItem()->width();
  const QPointF ink = arrow->mapToScene(QPointF(20, 10.5)), paper = arrow->mapToScene(QPointF(20, 9.5));
  EXPECT_LT(qGray(picture.pixel(int(ink.x() * scale), int(ink.y() * scale))), 100) << "the arrow's top row";
  EXPECT_GT(qGray(picture.pixel(int(paper.x() * scale), int(paper.y() * scale))), 180) << "above the arrow";

  // A window too short for the page: the scrolling area clips its content, and only it.
  ui.view().resize(GetParam().width, 400);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fits(); }, 5000));
  ASSERT_TRUE(ui.waitForFrame());  // no picture: a resized window grabs at its first size
  EXPECT_EQ(clippedOrTurned(page).join(QStringLiteral(", ")).toStdString(), "QQuickFlickable loginScroll clips");
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LoginScreen, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

class RootInput : public ::testing::Test {
 protected:
  void openGuardPage(UiHarness& ui) {
    ASSERT_TRUE(ui.open(QStringLiteral("root-input-start"), 800, 600));
    Router::instance().addRoute({QStringLiteral("/guard"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/GuardPage.qml"))});
    Router::instance().push(QStringLiteral("/guard"));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

TEST_F(RootInput, APointerSequenceStartingAtZeroZeroIsCancelled) {
  UiHarness ui;
  openGuardPage(ui);
  QQuickItem* corner = ui.findObject(QStringLiteral("cornerButton"));
  ASSERT_NE(corner, nullptr);
  QTest::mouseClick(&ui.view(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
  ASSERT_TRUE(ui.waitForFrame());
  QObject* page = corner->parentItem()->parentItem();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(corner->property("text").toString(), QStringLiteral("corner 0")) << "the phantom touch pressed nothing";
  QTest::mouseClick(&ui.view(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 1));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(corner->property("text").toString(), QStringLiteral("corner 1"));
  // A press at (0,0) dragged onto the button and released there completes nothing either.
  QTest::mousePress(&ui.view(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
  QTest::mouseMove(&ui.view(), QPoint(30, 30));
  QTest::mouseRelease(&ui.view(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(corner->property("text").toString(), QStringLiteral("corner 1"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_F(RootInput, EscapeUnfocusesAFieldThenGoesBackAndAPressOnNothingUnfocuses) {
  UiHarness ui;
  openGuardPage(ui);
  QQuickItem* field = ui.findObject(QStringLiteral("guardField"));
  ASSERT_NE(field, nullptr);
  field->forceActiveFocus();
  ASSERT_TRUE(field->hasActiveFocus());
  QTest::keyPress(&ui.view(), Qt::Key_Escape);
  QTest::keyRelease(&ui.view(), Qt::Key_Escape);
  EXPECT_FALSE(field->hasActiveFocus()) << "the first Escape unfocuses the field";
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/guard"));

  // A held key: its repeats do nothing.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(&ui.view(), &repeat);
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/guard"));

  // Tapping an empty area while the field has the focus releases it.
  field->forceActiveFocus();
  QTest::mouseClick(&ui.view(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 500));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(field->hasActiveFocus());

  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login")) << "the second Escape goes back";
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")}) << "the last route stays";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::login_test
