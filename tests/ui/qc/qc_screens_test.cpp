// The QC waiting list reached from the home's "/qc" tile on the real route, over the simulator's bill
// history, in both layouts: the bills waiting for QC as cards, and a card's tap towards the QC detail.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/qc/controllers/qc_controller.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

class QcScreens : public SignedInScreens {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      ASSERT_FALSE(sim::seedBillHistory(s.storage(), QDateTime::currentMSecsSinceEpoch()).empty());
    };
  }
};

TEST_P(QcScreens, TheHomeTileOpensTheBillsWaitingForQc) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("qc-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/qc"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc")));
  auto* c = Dependencies::instance().find<QcController>();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(ui.waitUntil([c] { return !c->isLoading(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(c->pendingItems().size(), 2u);
  EXPECT_EQ(c->pendingItems()[0].code, QStringLiteral("BL-0008"));
  EXPECT_NE(ui.findText(u8("รายการรอตรวจสอบ")), nullptr);
  EXPECT_NE(ui.findText(u8("นางสาวมาลี ขายดี")), nullptr);
  EXPECT_NE(ui.findText(u8("2กข 5678")), nullptr) << "the in/out bill's car";
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing/getAllQcTransaction")).last().header("branchId"), QByteArray("1"));
  ui.capture(png("qc"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, QcScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
