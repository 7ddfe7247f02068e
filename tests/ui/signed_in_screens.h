#pragma once
// A window test over the signed-in demo shop, run once per screen layout: the shop is started before each
// case and finished after it, and the pictures are named by screen and layout.
#include <QQuickItem>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

#include "app/core/router.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"

namespace vantora::test {

class SignedInScreens : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  void SetUp() override { ASSERT_TRUE(shop.start(GetParam().landscape, seed())); }
  void TearDown() override { shop.finish(); }
  // What a case changes in the demo shop before the session is made.
  virtual std::function<void(sim::PlatformSimulator&)> seed() const { return {}; }
  QString png(const char* screen) const {
    return QString::fromLatin1(screen) + QLatin1Char('-') + QString::fromLatin1(GetParam().name);
  }
  static bool openedRoute(const QString& route) {
    return QTest::qWaitFor([&] { return Router::instance().currentRoute() == route; }, 15000);
  }
  // Types into a field as the user does, so that its edit filter runs.
  static void type(UiHarness& ui, const QString& objectName, const QString& text) {
    QQuickItem* field = ui.waitShown(objectName);
    ASSERT_NE(field, nullptr) << objectName.toStdString();
    field->forceActiveFocus();
    for (const QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    ASSERT_TRUE(ui.waitForFrame());
  }
  static QString textOf(UiHarness& ui, const QString& objectName) {
    QQuickItem* item = ui.lastShown(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<none>");
  }

  SignedInShop shop;
  sim::PlatformSimulator& sim = shop.sim();
};

}  // namespace vantora::test
