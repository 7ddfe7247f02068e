// The privacy-consent screen in a real window against the simulator's notice: three languages (its texts
// are Thai in all of them) in portrait and landscape, read to the end before accepting, back refused.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/json.h"

#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "service/localization_service.h"
#include "support/simulator_fixture.h"
#include "support/ui_harness.h"

namespace vantora::test::pdpa_test {
namespace {

// Opens the consent route against the simulator and walks through it once per language in each
// layout. The fixture points both the saved address and the live client at the simulator before a
// window exists. Each pass stores its language, opens a new window, waits for the notice, tries to
// go back, scrolls to the end and expects the accept button to become enabled.
struct Layout {
  const char* name;
  int width;
  int height;
};
const Layout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

class PdpaScreen : public SimulatorFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  // The base class goes first because the lines after it use the simulator's address.
  void SetUp() override {
    SimulatorFixture::SetUp();
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                               toJson(baseUrl().toString())));
    // The address was just saved as a setting, and the client that is already alive is given it
    // directly as well.
    ApiClient::instance().setBaseUrl(baseUrl());
  }
  void TearDown() override {
    auto removed = KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey);
    SimulatorFixture::TearDown();
  }
};

TEST_P(PdpaScreen, TheNoticeMustBeReadToTheEndAndBackIsRefused) {
  const Layout& layout = GetParam();
  for (const char* code : {"th", "en", "my"}) {
    SCOPED_TRACE(code);
    // Written before the harness is built, so the new window starts with this language already
    // stored.
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(LocalizationService::storageKey, toJson(QString::fromLatin1(code))));
    UiHarness ui;
    ASSERT_TRUE(ui.open(QStringLiteral("pdpa-start-%1").arg(QString::fromLatin1(layout.name)), layout.width, layout.height));
    Router::instance().push(QStringLiteral("/pdpa"));
    ASSERT_TRUE(ui.waitUntilSettled());
    // The notice item may not exist on the first polls, hence the null check before its text is
    // read.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QQuickItem* text = ui.findObject(QStringLiteral("noticeText"));
      return text && text->isVisible() && !text->property("text").toString().isEmpty();
    }, 15000));
    ASSERT_TRUE(ui.waitForFrame());
    EXPECT_NE(ui.findText(QString::fromUtf8("การแจ้งเตือนเกี่ยวกับข้อมูลส่วนบุคคล")), nullptr);
    QQuickItem* accept = ui.findObject(QStringLiteral("acceptButton"));
    ASSERT_NE(accept, nullptr);
    QQuickItem* scroll = ui.findObject(QStringLiteral("noticeScroll"));
    // With an extent of 0 the whole notice is in view and there is nothing to scroll, so the
    // disabled state is checked just for a positive extent, say 400.
    const bool fits = scroll->property("maxExtent").toDouble() <= 0;
    if (!fits) EXPECT_FALSE(accept->isEnabled()) << "not read yet";
    ui.capture(QStringLiteral("pdpa-%1-%2").arg(QString::fromLatin1(code), QString::fromLatin1(layout.name)));

    // Escape stands for the back action, and the route must still be the notice one frame later.
    QTest::keyClick(&ui.view(), Qt::Key_Escape);
    ASSERT_TRUE(ui.waitForFrame());
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/pdpa")) << "back is refused";

    // Setting contentY to the largest extent puts the view at the end of the text, which is what
    // unlocks the button.
    if (!fits) scroll->setProperty("contentY", scroll->property("maxExtent"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accept->isEnabled(); }, 15000));
    ASSERT_TRUE(ui.waitForFrame());
    ui.capture(QStringLiteral("pdpa-read-%1-%2").arg(QString::fromLatin1(code), QString::fromLatin1(layout.name)));
    EXPECT_TRUE(ui.qmlWarnings().isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PdpaScreen, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::pdpa_test
