// The accounting menus reached from the home's tile on the real routes, with the app's own registrations and
// the simulator's demo shop, in both layouts: a PNG of each menu and each choice dialog, audited.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/connectivity.h"
#include "service/landscape_image_service.h"
#include "simulator/platform_simulator.h"
#include "support/fixed_network_report.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::document_menu_test {
namespace {

class DocumentMenus : public SignedInScreens {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      // The device user keeps the accounts and the shop has them on: the home's tile opens the module.
      ASSERT_GE(s.storage().execute("UPDATE device_users SET account_enable = 1, account_staff = 1"), 1);
    };
  }
  // The tiles of the page in order, with their places on screen.
  std::vector<QRectF> tiles(UiHarness& ui, int count) {
    std::vector<QRectF> rects;
    for (int i = 0; i < count; ++i) {
      QQuickItem* tile = ui.lastShown(QStringLiteral("documentMenuItem%1").arg(i));
      if (!tile) return {};
      rects.push_back(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height())));
    }
    return rects;
  }
  // Tiles of one row share their top; each row holds `columns` tiles from the left.
  void expectColumns(UiHarness& ui, int count, int columns) {
    const auto rects = tiles(ui, count);
    ASSERT_EQ(static_cast<int>(rects.size()), count);
    for (int i = 1; i < count; ++i) {
      if (i % columns == 0) {
        EXPECT_GT(rects[i].top(), rects[i - 1].bottom()) << "tile " << i << " starts a row";
      } else {
        EXPECT_EQ(rects[i].top(), rects[i - 1].top()) << "tile " << i;
        EXPECT_GT(rects[i].left(), rects[i - 1].right()) << "tile " << i;
      }
    }
  }
  // The open dialog's choices, and a tap outside it that chooses nothing.
  void expectDialog(UiHarness& ui, const QStringList& labels, const char* picture) {
    ASSERT_NE(ui.waitShown(QStringLiteral("documentTypeTitle")), nullptr);
    EXPECT_NE(ui.findText(QStringLiteral("เลือกประเภทเอกสาร")), nullptr);
    for (const QString& label : labels) EXPECT_NE(ui.findText(label), nullptr) << label.toStdString();
    EXPECT_EQ(ui.findObject(QStringLiteral("documentTypeChoice%1").arg(labels.size())), nullptr);
    ui.capture(png(picture));
    const QString route = Router::instance().currentRoute();
    QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.lastShown(QStringLiteral("documentTypeTitle")) == nullptr; }, 5000));
    ASSERT_TRUE(ui.waitUntilSettled());
    EXPECT_EQ(Router::instance().currentRoute(), route);
  }
};

TEST_P(DocumentMenus, TheHomeTileLeadsToTheMenusAndTheirDialogs) {
  const ScreenLayout& layout = GetParam();
  const int columns = layout.landscape ? 6 : 3;
  UiHarness ui;
  // The first picture is the home mid-load; the audit judges the document screens from the home on.
  ASSERT_TRUE(ui.open(png("document-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/document_menu"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_menu")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("บัญชี")), nullptr);
  for (const char* label : {"บันทึกค่าใช้จ่าย", "ออก VAT ขาย", "บันทึก VAT\nสินค้าซื้อ", "สินทรัพย์"})
    EXPECT_NE(ui.findText(QString::fromUtf8(label)), nullptr) << label;
  expectColumns(ui, 4, columns);
  ui.capture(png("document-menu"));
  auto* controller = Dependencies::instance().find<DocumentController>();
  ASSERT_NE(controller, nullptr);

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_expense_menu")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(Dependencies::instance().find<DocumentController>(), controller) << "the pages share one controller";
  expectColumns(ui, 3, columns);
  ui.capture(png("document-expense-menu"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem0"))));
  expectDialog(ui, {QStringLiteral("ใบรับรองแทนใบเสร็จ"), QStringLiteral("ใบสำคัญจ่ายเงิน")}, "document-menu-dialog-create");
  EXPECT_EQ(controller->documentType(), DocumentType::others);

  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_menu")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem1"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/document_vat_sale")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("VAT ขาย")), nullptr);
  expectColumns(ui, 3, columns);
  ui.capture(png("document-vat-sale"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem0"))));
  expectDialog(ui,
               {QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"), QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษี"),
                QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ")},
               "document-menu-dialog-vat-sale");
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("documentMenuItem1"))));
  expectDialog(ui, {QStringLiteral("ใบลดหนี้ / ใบกำกับภาษี"), QStringLiteral("ใบเพิ่มหนี้ / ใบกำกับภาษี")},
               "document-menu-dialog-vat-note");
  EXPECT_EQ(controller->documentType(), DocumentType::others);

  // Leaving the module drops its controller; entering again makes a fresh one.
  Router::instance().back();
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(Dependencies::instance().find<DocumentController>(), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, DocumentMenus, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::document_menu_test
