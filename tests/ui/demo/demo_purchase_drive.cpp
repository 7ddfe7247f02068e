// The newcomer's first purchase, played on the demo that scripts/demo started: this program takes the
// app's place, starts the app's own root view with the settings the script wrote (the simulator's address,
// the stand-in scale and printer as defaults, no photo at every weighing) and drives it as a person would:
// sign in as the demo user, one-time weighing, two materials weighed from the stand-in scale, the bill
// issued and printed. Each page of the stand-in printer (the bill and its copy) must be the summary's
// receipt picture dot for dot (after the print threshold), and that receipt's total the one the simulator
// stores for the bill.
// Run by the demo run test only (tests/ui/demo_run_test.cpp); it reads no private home of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_area_item.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/utils/printer_util.h"
#include "simulator/core/demo_shop.h"
#include "support/ui_harness.h"

namespace vantora::test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Two materials of the demo shop's main branch, both on the stand-in's steady 12.34 kg.
constexpr const char* kMaterialA = "ทองแดงเส้นใหญ่";  // 285.00 a kilo
constexpr const char* kMaterialB = "เหล็กหนา";        // 12.00 a kilo
constexpr double kWeight = 12.34;

// The bill `id` wherever it sits in an answer of the platform: an object of that id with a "sumPrice".
const Json* findBill(const Json& json, qint64 id) {
  if (json.is_object()) {
    const auto found = json.find("id");
    if (found != json.end() && found->is_number_integer() && found->get<qint64>() == id && json.contains("sumPrice"))
      return &json;
  }
  if (json.is_object() || json.is_array()) {
    for (const Json& child : json)
      if (const Json* bill = findBill(child, id)) return bill;
  }
  return nullptr;
}

// The "sumPrice" the simulator stores for bill `id`, as its bill list answers it.
std::optional<double> storedSumPrice(qint64 id) {
  const HttpAnswer answer = QCoro::waitFor(ApiClient::instance().get(QStringLiteral("/kivra/weighing/getAllTransactionPage"),
                                                                     {{QStringLiteral("size"), QStringLiteral("20")}}));
  if (answer.statusCode != 200 || !answer.body) return std::nullopt;
  const Json* bill = findBill(*answer.body, id);
  if (!bill || !bill->at("sumPrice").is_number()) return std::nullopt;
  return bill->at("sumPrice").get<double>();
}

QStringList printedPages(const QDir& folder) {
  return folder.entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
}

// The stand-in's events of one kind, from its events.json (written whole after each page's PNG).
std::vector<Json> printerEvents(const QDir& folder, const char* kind) {
  QFile file(folder.filePath(QStringLiteral("events.json")));
  std::vector<Json> found;
  if (!file.open(QIODevice::ReadOnly)) return found;
  const auto events = parseJson(file.readAll());
  if (!events || !events->is_array()) return found;
  for (const Json& e : *events)
    if (e.is_object() && e.value("event", std::string()) == kind) found.push_back(e);
  return found;
}

class DemoPurchase : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    for (const auto& store : offlineStores.instances()) QCoro::waitFor(store->dispose());
  }
  OfflineFunctionalitiesRepository::Cache offlineStores;

  static void type(UiHarness& ui, const char* field, const char* text) {
    QQuickItem* item = ui.findObject(QString::fromLatin1(field));
    ASSERT_NE(item, nullptr) << field;
    item->forceActiveFocus();
    for (const char c : std::string(text)) QTest::keyClick(&ui.view(), c);
    ASSERT_TRUE(ui.waitForFrame());
  }

  void signIn(UiHarness& ui) {
    Router& router = Router::instance();
    ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/login"); }));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_NO_FATAL_FAILURE(type(ui, "userNameField", sim::demo::kUserName));
    ASSERT_NO_FATAL_FAILURE(type(ui, "passwordField", sim::demo::kPassword));
    ui.capture(QStringLiteral("demo-run-login"));
    QQuickItem* button = ui.findObject(QStringLiteral("loginButton"));
    if (button && button->isEnabled() && router.currentRoute() == QLatin1String("/login")) {
      ASSERT_TRUE(ui.click(button));
    }
    ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/main"); }, 20000));
    ASSERT_TRUE(ui.waitUntilSettled());
    home = Dependencies::instance().find<MainController>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(u8("กรุณารอสักครู่")) == nullptr; }, 10000));
    ASSERT_TRUE(ui.waitForFrame());
    ui.capture(QStringLiteral("demo-run-home"));
  }

  // Picks the material from the landscape grid of every material and saves the item on the scale's weight.
  void weigh(UiHarness& ui, const char* material, int saved) {
    // The grid starts on the popular materials; its switch shows every one.
    QQuickItem* popular = ui.lastShown(QStringLiteral("materialPopularSwitch"));
    if (popular && !ui.lastShown(QStringLiteral("materialTile_") + u8(material))) {
      ASSERT_TRUE(ui.click(popular));
    }
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialTile_") + u8(material))));
    ASSERT_TRUE(ui.waitUntil([&] { return w->productNameText() == u8(material); })) << w->productNameText().toStdString();
    QQuickItem* save = nullptr;
    ASSERT_TRUE(ui.waitUntil([&] {
      save = ui.lastShown(QStringLiteral("footerSaveItemAt"));
      if (!save) save = ui.lastShown(QStringLiteral("footerSaveItem"));
      return save && save->property("active").toBool();
    }));
    ASSERT_TRUE(ui.click(save));
    // Saved once the screen is on the next new item and its guard is released.
    const bool done = ui.waitUntil([&] { return !w->isProcessing() && !w->isSubmitting() && w->weighingItemCount() == saved + 1; }, 30000);
    if (!done) ui.capture(QStringLiteral("demo-run-not-saved-%1").arg(saved));
    ASSERT_TRUE(done) << w->weighingItemCount() << " processing " << w->isProcessing() << " submitting " << w->isSubmitting();
  }

  // Clicks the visible "ยืนยัน" of the dialog now open, after its opening transition.
  void confirm(UiHarness& ui, const char* png) {
    QQuickItem* button = nullptr;
    ASSERT_TRUE(ui.waitUntil([&] { return (button = ui.findText(u8("ยืนยัน"))) != nullptr && button->isVisible(); }, 20000));
    QTest::qWait(400);  // the dialog's opening transition
    ASSERT_TRUE(ui.waitForFrame());
    ui.capture(QString::fromLatin1(png));
    ASSERT_TRUE(ui.click(button));
  }

  MainController* home = nullptr;
  WeighingController* w = nullptr;
};

TEST_F(DemoPurchase, SignInWeighTwoMaterialsIssueAndPrintTheBill) {
  const QDir printed(qEnvironmentVariable("VANTORA_DEMO_PRINTED"));
  ASSERT_FALSE(printed.path().isEmpty()) << "started by scripts/demo --drive";
  ASSERT_TRUE(printed.exists());
  ASSERT_TRUE(printedPages(printed).isEmpty());

  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("demo-run-start"), 1280, 720));
  ASSERT_NO_FATAL_FAILURE(signIn(ui));
  Router& router = Router::instance();

  // One-time weighing, on the default scale the script saved: the stand-in's steady weight.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing"))));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  w = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.waitUntil([&] { return w->isWeightScaleConnected() && w->scaleFeed()->weightScaleValue() == kWeight; }, 30000))
      << w->isWeightScaleConnected() << " " << w->scaleFeed()->weightScaleValue();
  ui.capture(QStringLiteral("demo-run-weighing"));

  // Two materials; no camera asked for, as the demo shop weighs without a photo.
  ASSERT_NO_FATAL_FAILURE(weigh(ui, kMaterialA, 1));
  ASSERT_NO_FATAL_FAILURE(weigh(ui, kMaterialB, 2));
  EXPECT_EQ(ui.findText(u8("กรุณาเชื่อมต่อกล้อง")), nullptr);
  ui.capture(QStringLiteral("demo-run-weighed"));

  // The bill issued after its confirmations.
  QQuickItem* issue = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (issue = ui.findText(u8("ออกบิล (2)"))) != nullptr && issue->isVisible(); }));
  ASSERT_TRUE(ui.click(issue));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(u8("ยืนยันออกบิล 2 รายการ")) != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(confirm(ui, "demo-run-confirm"));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("doubleCheckQuestion")) != nullptr; }, 20000));
  ASSERT_NO_FATAL_FAILURE(confirm(ui, "demo-run-double-check"));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());

  // The summary's receipt carries the total the simulator stores for the bill.
  const Report bill = router.arguments().toMap().value(QStringLiteral("report")).value<Report>();
  ASSERT_TRUE(bill.id.has_value());
  ASSERT_TRUE(bill.totalPrice.has_value());
  auto* area = qobject_cast<ReceiptAreaItem*>(ui.waitShown(QStringLiteral("receiptArea:") + QString::number(*bill.id)));
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->source(), nullptr);
  const ReceiptLayout* receipt = area->source()->receiptArea(area->areaKey());
  ASSERT_NE(receipt, nullptr);
  const std::optional<double> sumPrice = storedSumPrice(*bill.id);
  ASSERT_TRUE(sumPrice.has_value());
  EXPECT_DOUBLE_EQ(*sumPrice, *bill.totalPrice);
  const ReceiptItem* total = receipt->find(QStringLiteral("total.amount"));
  ASSERT_NE(total, nullptr) << receipt->texts().join(u'\n').toStdString();
  EXPECT_EQ(total->text, receiptGroupedTwo(*sumPrice));
  const QString texts = receipt->texts().join(u'\n');
  EXPECT_TRUE(texts.contains(u8(kMaterialA)) && texts.contains(u8(kMaterialB))) << texts.toStdString();
  ui.capture(QStringLiteral("demo-run-summary"));

  // Print: the picker offers the saved stand-in printer; its OK prints on it.
  auto* summary = Dependencies::instance().find<WeighingSummaryController>();
  ASSERT_NE(summary, nullptr);
  ASSERT_TRUE(ui.waitUntil([&] {
    for (QQuickItem* top : ui.view().contentItem()->childItems())
      if (top->inherits("QQuickOverlay"))
        for (QQuickItem* item : top->childItems())
          if (item->isVisible()) return false;
    return true;
  }, 20000)) << "nothing over the summary";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printButton"))));
  QQuickItem* ok = ui.waitShown(QStringLiteral("pickerOk"), 20000);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("printerRow0")), nullptr);
  QTest::qWait(400);  // the dialog's opening transition
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(QStringLiteral("demo-run-printer-picker"));
  ASSERT_TRUE(ui.click(ok));
  ASSERT_TRUE(ui.waitUntil([&] { return summary->printStatus() == 3; }, 30000)) << summary->printStatus();
  ui.capture(QStringLiteral("demo-run-printed"));

  // One job on one connection, decoded without a fault: the bill and its copy (the demo shop prints
  // "PLUS_COPY"), each page the receipt picture after the print threshold, dot for dot.
  std::vector<Json> cuts;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !printerEvents(printed, "closed").empty(); }, 30000));
  cuts = printerEvents(printed, "cut");
  EXPECT_EQ(printerEvents(printed, "connection").size(), 1u);
  EXPECT_TRUE(printerEvents(printed, "decode_error").empty());
  ASSERT_EQ(cuts.size(), 2u);
  QStringList named;
  for (const Json& cut : cuts) named << QString::fromStdString(cut.value("png", std::string()));
  ASSERT_EQ(printedPages(printed), named);
  // The summary's receipt as printed: its signature edit marks are the screen's alone (the layout drops
  // them while the bill prints).
  receipt = area->source()->receiptArea(area->areaKey());  // laid out again for the print
  ASSERT_NE(receipt, nullptr);
  ASSERT_EQ(receipt->find(QStringLiteral("total.amount"))->text, receiptGroupedTwo(*sumPrice));
  ReceiptLayout printedReceipt = *receipt;
  std::erase_if(printedReceipt.items, [](const ReceiptItem& item) { return item.role.endsWith(QStringLiteral(".edit")); });
  QImage expected;
  for (const QString& name : named) {
    const QImage page(printed.filePath(name));
    ASSERT_FALSE(page.isNull()) << name.toStdString();
    expected = PrinterUtil::toRaster(paintReceipt(printedReceipt), page.width());
    ASSERT_EQ(expected.width(), page.width());
    ASSERT_GE(page.height(), expected.height());
    EXPECT_EQ(page.copy(0, 0, page.width(), expected.height()).convertToFormat(expected.format()), expected) << name.toStdString();
    int inked = 0;
    for (int y = expected.height(); y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) != 255;
    EXPECT_EQ(inked, 0) << name.toStdString() << ": the band below the receipt is blank paper";
  }
  expected.save(ui.screenshotPath(QStringLiteral("demo-run-receipt-thresholded")));
  QImage(printed.filePath(named.front())).save(ui.screenshotPath(QStringLiteral("demo-run-printed-page")));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

}  // namespace
}  // namespace vantora::test

// The app's identity, so that the settings are the ones the script wrote for the app.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
  QCoreApplication::setApplicationName(QStringLiteral("vantora_store"));
  vantora::setFailureReporter([](vantora::FailureKind, const QString& text) {
    ADD_FAILURE() << "reported failure: " << text.toStdString();
  });
  return RUN_ALL_TESTS();
}
