// A one-time bill weighed the way a shop hand does it, in a real window against the simulator's demo shop,
// in landscape and in portrait: the saved default scale is the scale simulator on a pty, photos are off, the
// steadiness countdown is on. Two materials are weighed and saved, the second with a percentage deduction,
// the bill is issued after the confirmations, its summary shows the total the platform stores and saves the
// receipt picture in Downloads, and its back leads to a new bill. A second line the platform refuses once
// is stored once when saved again. The shop's receipt choices of this computer reach the platform and the
// receipt: the rounding flag on every save of the bill, the branch's logo and the tracking QR of the
// configured transaction page.
#include <gtest/gtest.h>
#include "app/modules/weighing/controllers/weighing_cameras.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/money.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weighing_countdown_ticker.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_area_item.h"
#include "app/modules/weighing_summary/views/receipt_form.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "app/shared/repositories/transaction_page_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/support_contact_setting.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/connectivity.h"
#include "app/shared/utils/desktop_platform.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "scale_simulator.h"
#include "service/landscape_image_service.h"
#include "simulator/platform_simulator.h"
#include "support/fixed_network_report.h"
#include "support/qr_read.h"
#include "support/rtsp_sim.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_drive_test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

struct Layout {
  const char* name;
  int width;
  int height;
  bool landscape;
  bool roundedTotal;  // the shop's rounding choice on this computer: each value in one layout
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"landscape", 1280, 720, true, true}, {"portrait", 360, 690, false, false}};


// The share of dark pixels (grey below 96) in `rect` of `image`.
double darkShare(const QImage& image, const QRect& rect) {
  const QRect r = rect.intersected(image.rect());
  if (r.isEmpty()) return 0;
  qint64 dark = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) dark += qGray(image.pixel(x, y)) < 96;
  return double(dark) / (qint64(r.width()) * r.height());
}

// The seven upper bars of the RTSP stand-in's test card (white, yellow, cyan, green, magenta, red, blue) as
// the camera box shows them: sampled a quarter of the way down the fitted picture inside `video`, each
// channel read as bright (above 120) or dark (below 90, times `dim` under a veil). Empty when all match,
// else what was seen.
QString testCardMismatch(const QImage& picture, QQuickItem* video, QSize frame, double dim = 1.0) {
  const QRectF box = video->mapRectToScene(QRectF(0, 0, video->width(), video->height()));
  const QSizeF fitted = QSizeF(frame).scaled(box.size(), Qt::KeepAspectRatio);
  const QRectF shown(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
  const double ratio = picture.devicePixelRatio();
  static const int kBars[7][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
  QStringList wrong;
  for (int i = 0; i < 7; ++i) {
    const QPointF at(shown.left() + shown.width() * (i + 0.5) / 7, shown.top() + shown.height() / 4);
    const QColor c = picture.pixelColor((at * ratio).toPoint());
    const int channels[3] = {c.red(), c.green(), c.blue()};
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && (kBars[i][k] ? channels[k] > 120 * dim : channels[k] < 90 * dim);
    if (!ok) wrong << QStringLiteral("bar %1 at %2,%3 is %4").arg(i).arg(at.x()).arg(at.y()).arg(c.name());
  }
  return wrong.join(QStringLiteral("; "));
}

// How long the home's reload under the summary is held: past the summary's own steps, within its limit.
constexpr int kHeldReloadMs = 15000;

// The materials of the demo shop's main branch the drive weighs, with their prices.
constexpr const char* kMaterialA = "ทองแดงเส้นใหญ่";  // 285.00 a kilo
constexpr const char* kMaterialB = "เหล็กหนา";        // 12.00 a kilo
constexpr const char* kDeduction = "น้ำขัง";  // a tenth of the weight

// Downloads on this fake computer is a folder of the test; no program is started, no address opened.
class TestDesktop final : public DesktopPlatform {
 public:
  explicit TestDesktop(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override {
    if (!QDir().mkpath(folder_)) return std::nullopt;
    return folder_;
  }
  bool startDetached(const QString&, const QStringList&) override { return false; }
  // Recorded, never opened.
  bool openUrl(const QUrl& url) override {
    opened.append(url);
    return true;
  }
  const QString& folder() const { return folder_; }
  QList<QUrl> opened;

 private:
  QString folder_;
};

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

// How many pop-up items and dimmers are shown on the window's overlay.
int visibleOnOverlay(UiHarness& ui) {
  int count = 0;
  for (QQuickItem* top : ui.view().contentItem()->childItems()) {
    if (!top->inherits("QQuickOverlay")) continue;
    for (QQuickItem* item : top->childItems()) count += item->isVisible() ? 1 : 0;
  }
  return count;
}

class WeighingDrive : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start(0, dir.filePath(QStringLiteral("platform.sqlite"))));
    ASSERT_EQ(sim.storage().execute("INSERT INTO deduction_rules (account_id, name, type, volume) VALUES (1, ?, 'PERCENT', 10)",
                                    {u8(kDeduction)}), 1);
    if (!GetParam().landscape) {
      // The portrait picker lists the branch's bookmarked materials: this shop bookmarked the second one too.
      ASSERT_EQ(sim.storage().execute("INSERT OR IGNORE INTO material_bookmarks (branch_id, material_id)"
                                      " SELECT branch_id, id FROM catalogue_materials WHERE branch_id = 1 AND name = ?",
                                      {u8(kMaterialB)}), 1);
    }
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                               toJson(sim.baseUrl().toString())));
    ApiClient::instance().setBaseUrl(sim.baseUrl());
    test::reportNetwork([] { return ConnectivityKind::Ethernet; });
    QCoro::waitFor(UserSessionRepository::instance().set(sim.createSession(QStringLiteral("DEMO"))));
    LandscapeImageService::changeLandscapeImageEnabled(GetParam().landscape);
    auto settings = SettingsRepository::instance(QStringLiteral("1"));
    QCoro::waitFor(settings->waitUntilDataStoresReady());
    QCoro::waitFor(settings->setLandscapeImageEnabled(GetParam().landscape));
    QCoro::waitFor(settings->setCameraEnabledOnWeigh(false));
    QCoro::waitFor(settings->setCustomWeighingCountdowngMode(true));
    QCoro::waitFor(settings->setCustomWeighingCountdowngTime(1));
    QCoro::waitFor(settings->setAutoSaveBillEnabled(true));
    // The receipt choices of this computer, as the bill format screen saves them.
    BillSetttingRepository billSettings;
    QCoro::waitFor(billSettings.setRoundedTotal(GetParam().roundedTotal));
    QCoro::waitFor(billSettings.setQrTracking(true));
    QCoro::waitFor(billSettings.setNameAndLogo(true));
    // The deployment's transaction page, set as scripts/run sets it for the simulator.
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(TransactionPageSetting::kKey),
                                                               toJson(sim.transactionPageUrl().toString())));
    // The main branch has a logo on the platform.
    ASSERT_EQ(sim.storage().execute("UPDATE branches SET logo = ? WHERE id = 1", {sim::PlatformSimulator::branchLogoPath(1)}), 1);
    auto removed = KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey));
    ASSERT_TRUE(QTest::qWaitFor([] { return !KeyValueContainer::defaultContainer().read(QString::fromLatin1(kWeighingToolsKey)); }, 2000));
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
    DesktopPlatform::install(&desktop);
  }
  // The offline stores this case made: disposed at its end, before the process ends.
  OfflineFunctionalitiesRepository::Cache offlineStores;
  void TearDown() override {
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    for (const auto& store : offlineStores.instances()) QCoro::waitFor(store->dispose());
    test::forgetNetworkReport();
    SerialPorts::setBackend(nullptr);
    DesktopPlatform::install(nullptr);
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(TransactionPageSetting::kKey)));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(SupportContactSetting::kKey)));
    auto payments = PaymentRepository::instance(QStringLiteral("1"));
    for (qint64 id : {1, 2, 3, 4}) QCoro::waitFor(payments->setPaymentMethodEnabled(id, false));
  }

  QString png(const char* step) const {
    return QStringLiteral("weighing-drive-%1-%2").arg(QString::fromLatin1(step), QString::fromLatin1(GetParam().name));
  }
  std::optional<qint64> storedLines() {
    return sim.storage().queryInteger("SELECT count(*) FROM sim_bill_lines WHERE deleted = 0");
  }
  // The "sumPrice" the platform answers for bill `id` in its bill list; none when it is not listed.
  std::optional<double> storedSumPrice(qint64 id) {
    const HttpAnswer answer = QCoro::waitFor(
        ApiClient::instance().get(QStringLiteral("/kivra/weighing/getAllTransactionPage"), {{QStringLiteral("size"), QStringLiteral("20")}}));
    if (answer.statusCode != 200 || !answer.body) return std::nullopt;
    const Json* bill = findBill(*answer.body, id);
    if (!bill || !bill->at("sumPrice").is_number()) return std::nullopt;
    return bill->at("sumPrice").get<double>();
  }

  // The signed-in start on the home screen, the scale simulator saved as the default scale, then the
  // one-time weighing screen reading it.
  void openWeighing(UiHarness& ui, tools::ScaleSimulator& scaleSim) {
    const Layout& layout = GetParam();
    ASSERT_TRUE(scaleSim.open());
    sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "Moravel", "S1", "1-1.5", scaleSim.slavePath());

    // This fake computer's scale service, in the registry before the app starts, so every screen uses it.
    MockBluetooth::createValueStreamMarker();
    utils = new DigitalWeightScaleUtils(*usb, MockBluetooth::instance(), true);
    Dependencies::instance().replace<IDigitalWeightScaleUtils>(utils, {.permanent = true});

    ASSERT_TRUE(ui.open(png("start"), layout.width, layout.height));
    Router& router = Router::instance();
    // With a signed-in session the start lands on the home screen.
    ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/main"); }));
    ASSERT_TRUE(ui.waitUntilSettled());
    home = Dependencies::instance().find<MainController>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(u8("กรุณารอสักครู่")) == nullptr; }, 10000));
    ASSERT_TRUE(ui.waitForFrame());
    ui.capture(png("home"));

    // The home screen started the scale service registered before the app: on this fake computer's ports.
    ASSERT_EQ(Dependencies::instance().find<IDigitalWeightScaleUtils>(), utils);
    ASSERT_TRUE(QTest::qWaitFor([this] { return usb->isSubscribed(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !utils->getUsbDevices().isEmpty(); }, SerialPorts::pollInterval + 3000));
    // The pty's adapter saved as the one default scale, as the scale editor stores it.
    const Json saved = {{"name", "Counter"}, {"connectionType", "Serial"},
                        {"serialNumbers", utils->getUsbDevices().at(0)->serialUuid().toStdString()},
                        {"productName", "Scale"}, {"baudRate", 9600}, {"dataBits", 8}, {"stopBits", 1.0},
                        {"parityBits", "None"}, {"newLine", "CR/LF"}, {"setDefault", true}};
    QCoro::waitFor(WeighingToolsRepository().saveWeighingTools({saved}));

    // The one-time weighing tile opens the weighing screen on the saved scale.
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing"))));
    ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing"); }));
    ASSERT_TRUE(ui.waitUntilSettled());
    w = Dependencies::instance().find<WeighingController>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui.waitUntil([&] { return w->isWeightScaleConnected() && w->scaleFeed()->weightScaleValue() == 12.34; }, 20000))
        << w->scaleFeed()->weightScaleValue();
    ui.capture(png("opened"));
  }

  // The material as each layout offers it: landscape's grid of every material, portrait's picker of
  // the bookmarked ones beside the material row.
  void pickMaterial(UiHarness& ui, const char* name) {
    if (GetParam().landscape) {
      // The grid is on the popular materials; the switch shows every one.
      EXPECT_NE(ui.findText(u8("นิยม")), nullptr);
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPopularSwitch"))));
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialTile_") + u8(name))));
    } else {
      if (!ui.lastShown(QStringLiteral("materialPicker"))) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialSection"))));
      ASSERT_NE(ui.waitShown(QStringLiteral("materialPicker")), nullptr);
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPickerItem_") + u8(name))));
    }
    ASSERT_TRUE(ui.waitUntil([&] { return w->productNameText() == u8(name); })) << w->productNameText().toStdString();
  }

  // A material for an earlier item in correction: the product card's menu (landscape) or the material
  // row's picker, whichever view the grid is in.
  void pickEarlierMaterial(UiHarness& ui, const char* name) {
    const QString tile = GetParam().landscape ? QStringLiteral("materialTile_") : QStringLiteral("materialPickerItem_");
    ASSERT_TRUE(ui.click(ui.waitShown(GetParam().landscape ? QStringLiteral("productCard") : QStringLiteral("materialSection"))));
    if (GetParam().landscape && !ui.lastShown(tile + u8(name)))
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPopularSwitch"))));
    ASSERT_TRUE(ui.click(ui.waitShown(tile + u8(name))));
    ASSERT_TRUE(ui.waitUntil([&] { return w->productNameText() == u8(name); })) << w->productNameText().toStdString();
  }

  // The shop's deduction from the deduction card's menu (landscape) or the deduction row's picker.
  void addDeduction(UiHarness& ui, const char* name) {
    const bool landscape = GetParam().landscape;
    if (landscape) {
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionCard"))));
    } else if (!ui.lastShown(QStringLiteral("deductionPicker"))) {
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionSection"))));
    }
    ASSERT_NE(ui.waitShown(landscape ? QStringLiteral("deductionHotMenu") : QStringLiteral("deductionPicker")), nullptr);
    ui.capture(png("deductions"));
    ASSERT_TRUE(w->deductionPickerNames().contains(u8(name))) << w->deductionPickerNames().join(u',').toStdString();
    const QString tile = landscape ? QStringLiteral("deduction_") : QStringLiteral("deductionPickerItem_");
    ASSERT_TRUE(ui.click(ui.waitShown(tile + u8(name))));
    ASSERT_TRUE(ui.waitUntil([&] { return w->deductionText().contains(u8(name)); })) << w->deductionText().toStdString();
  }

  // The footer's save of the item once it may be pressed.
  void pressSave(UiHarness& ui, const char* button) {
    QQuickItem* save = ui.waitShown(QString::fromLatin1(button));
    ASSERT_NE(save, nullptr) << button;
    ASSERT_TRUE(ui.waitUntil([&] { return save->property("active").toBool(); })) << button;
    // A save that is still finishing (its refusal's reload of the held bill) ignores a second press.
    ASSERT_TRUE(ui.waitUntil([&] { return !w->isProcessing() && !w->isSubmitting(); }, 20000)) << button;
    ASSERT_TRUE(ui.click(save));
  }

  // The store holds `lines` lines and the screen is on the next new item.
  void waitStored(UiHarness& ui, int lines) {
    ASSERT_TRUE(ui.waitUntil([&] { return storedLines() == lines; }, 20000)) << storedLines().value_or(-1);
    // The save keeps its guard a moment after the line is stored; a press before it is released is ignored.
    ASSERT_TRUE(ui.waitUntil([&] { return !w->isProcessing() && !w->isSubmitting() && w->weighingItemCount() == lines + 1; }, 20000));
  }

  // "ออกบิล (n)", the confirmation and the activity's last question; `contact` taps the confirmation's
  // support link first and expects the confirmation back.
  void issueBill(UiHarness& ui, int lines, bool contact = false) {
    QQuickItem* issue = nullptr;
    const QString label = u8("ออกบิล (%1)").arg(lines);
    ASSERT_TRUE(ui.waitUntil([&] { return (issue = ui.findText(label)) != nullptr && issue->isVisible(); }));
    ASSERT_TRUE(ui.click(issue));
    QQuickItem* confirm = nullptr;
    ASSERT_TRUE(ui.waitUntil([&] { return (confirm = ui.findText(u8("ยืนยัน"))) != nullptr && confirm->isVisible(); }));
    if (contact) {
      ASSERT_TRUE(ui.waitUntilSettled());
      QQuickItem* link = ui.lastShown(QStringLiteral("contactAdmin"));
      ASSERT_NE(link, nullptr) << "the installation names a support chat";
      EXPECT_EQ(link->property("text").toString(), u8("ติดต่อ แอดมิน"));
      ui.capture(png("confirm-contact"));
      ASSERT_TRUE(ui.click(link));
      ASSERT_TRUE(ui.waitUntil([&] { return !desktop.opened.isEmpty(); }));
      // The confirmation is shown again, with the note kept.
      ASSERT_TRUE(ui.waitUntil([&] { return (confirm = ui.findText(u8("ยืนยัน"))) != nullptr && confirm->isVisible(); }));
      ASSERT_TRUE(ui.waitUntilSettled());
      confirm = ui.findText(u8("ยืนยัน"));
    } else {
      EXPECT_EQ(ui.lastShown(QStringLiteral("contactAdmin")), nullptr) << "no support chat configured, no link";
    }
    ASSERT_TRUE(ui.click(confirm));
    QQuickItem* sure = nullptr;
    ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("doubleCheckQuestion")) != nullptr; }, 20000));
    ASSERT_TRUE(ui.waitUntil([&] { return (sure = ui.findText(u8("ยืนยัน"))) != nullptr && sure->isVisible(); }));
    ASSERT_TRUE(ui.click(sure));
    ASSERT_NE(ui.waitShown(QStringLiteral("paymentRow0"), 30000), nullptr) << "the payment dialog";
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  static QString textOf(UiHarness& ui, const char* name) {
    QQuickItem* item = ui.lastShown(QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<none>");
  }
  static void enablePayments(std::initializer_list<qint64> ids) {
    auto payments = PaymentRepository::instance(QStringLiteral("1"));
    for (qint64 id : ids) QCoro::waitFor(payments->setPaymentMethodEnabled(id, true));
  }
  // Material A weighed and saved, then the bill issued up to its payment dialog.
  void issueOneItemBill(UiHarness& ui, tools::ScaleSimulator& scaleSim) {
    ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
    ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialA));
    ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItem"));
    ASSERT_NO_FATAL_FAILURE(waitStored(ui, 1));
    ASSERT_NO_FATAL_FAILURE(issueBill(ui, 1));
  }
  QList<sim::Request> pays() { return sim.journalFor(QStringLiteral("/kivra/payment/pay")); }
  qint64 storedPayments() { return sim.storage().queryInteger("SELECT COUNT(*) FROM sim_payments").value_or(-1); }
  // The payable total as the confirm button shows it: the bill total, cut to whole baht when rounding.
  QString payableLabel(double billTotal) const {
    const double payable = GetParam().roundedTotal ? std::floor(billTotal + 1e-9) : billTotal;
    return u8("ยืนยันจ่ายเงิน ") + QLocale(QLocale::English).toString(payable, 'f', 2) + u8(" บาท");
  }
  // Types `text` into the amount field of row `index`, as the cashier does (the tap selects its text).
  void typeAmount(UiHarness& ui, int index, const QString& text) {
    QQuickItem* field = ui.waitShown(QStringLiteral("paymentAmount%1").arg(index));
    ASSERT_NE(field, nullptr) << index;
    ASSERT_TRUE(ui.click(field));
    for (const QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    ASSERT_TRUE(ui.waitUntil([&] { return field->property("text").toString() == text; })) << field->property("text").toString().toStdString();
  }
  // The message over the payment dialog, closed with its button.
  void closeMessage(UiHarness& ui, const char* button, QString* shown = nullptr, const char* picture = nullptr) {
    QQuickItem* ok = nullptr;
    ASSERT_TRUE(ui.waitUntil([&] { return (ok = ui.lastShown(QString::fromLatin1(button))) != nullptr; }, 20000)) << button;
    ASSERT_TRUE(ui.waitUntilSettled());
    if (picture) ui.capture(png(picture));
    if (shown) {
      QQuickItem* message = ui.lastShown(QStringLiteral("dialogMessage"));
      *shown = message ? message->property("text").toString() : QString();
    }
    ASSERT_TRUE(ui.click(ui.lastShown(QString::fromLatin1(button))));
    ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("dialogMessage")) == nullptr; }, 10000));
    ASSERT_TRUE(ui.waitUntilSettled());
  }

  // Material A at a steady 12.34, saved after the countdown; then material B on the scale at 5.00 with
  // the 10 % deduction, ready to be saved.
  void weighFirstAndPrepareSecond(UiHarness& ui, tools::ScaleSimulator& scaleSim) {
    ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialA));
    ui.capture(png("material-a"));
    ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItem"));
    ASSERT_TRUE(ui.waitUntil([&] { return w->countdownTicker()->running(); }, 5000)) << "the countdown dialog";
    ui.capture(png("countdown"));
    ASSERT_NO_FATAL_FAILURE(waitStored(ui, 1));
    ui.capture(png("saved-a"));

    scaleSim.setWeight(5.0);
    ASSERT_TRUE(ui.waitUntil([&] { return w->scaleFeed()->weightScaleValue() == 5.0; }, 20000)) << w->scaleFeed()->weightScaleValue();
    ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialB));
    ASSERT_NO_FATAL_FAILURE(addDeduction(ui, kDeduction));
    ui.capture(png("material-b-deduction"));
  }

  static tools::ScaleSimulator::Options steadyScale() {
    tools::ScaleSimulator::Options options;
    options.weight = 12.34;
    options.intervalMs = 100;
    return options;
  }

  QTemporaryDir dir;
  sim::PlatformSimulator sim;
  testing::FakeSysfs sys;
  TestDesktop desktop{dir.filePath(QStringLiteral("Downloads"))};
  // This fake computer's registry; never freed, since the registry keeps the scale service built on it.
  Usb* usb = new Usb();
  DigitalWeightScaleUtils* utils = nullptr;
  MainController* home = nullptr;
  WeighingController* w = nullptr;
};

TEST_P(WeighingDrive, TwoMaterialsSavedThenTheBillIssuedAndSummarised) {
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  Router& router = Router::instance();
  ASSERT_NO_FATAL_FAILURE(weighFirstAndPrepareSecond(ui, scaleSim));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItemAt"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 2));
  ui.capture(png("saved-b"));

  // The bill's button counts the two saved items and asks for the confirmation.
  QQuickItem* issue = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (issue = ui.findText(u8("ออกบิล (2)"))) != nullptr && issue->isVisible(); }));
  ASSERT_TRUE(ui.click(issue));
  QQuickItem* confirm = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(u8("ยืนยันออกบิล 2 รายการ")) != nullptr; }));
  ASSERT_TRUE(ui.waitUntil([&] { return (confirm = ui.findText(u8("ยืนยัน"))) != nullptr && confirm->isVisible(); }));
  QTest::qWait(400);  // the dialog's opening transition
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("confirm"));

  // The store holds the held bill of both lines, each at its weight less its deduction.
  EXPECT_EQ(sim.storage().queryInteger("SELECT count(*) FROM sim_bills"), 1);
  const Json lines = sim.storage().queryRows(
      "SELECT weight_in, deduct_volume, price FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(lines.size(), 2u) << lines.dump();
  EXPECT_DOUBLE_EQ(lines[0].at("weight_in").get<double>(), 12.34);
  EXPECT_DOUBLE_EQ(lines[0].at("deduct_volume").get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(lines[0].at("price").get<double>(), 285.0);
  EXPECT_DOUBLE_EQ(lines[1].at("weight_in").get<double>(), 5.0);
  EXPECT_DOUBLE_EQ(lines[1].at("deduct_volume").get<double>(), 0.5) << "a tenth of 5.00";
  EXPECT_DOUBLE_EQ(lines[1].at("price").get<double>(), 12.0);
  double sum = 0;
  for (const Json& l : lines)
    sum += roundDecimal((l.at("weight_in").get<double>() - l.at("deduct_volume").get<double>()) * l.at("price").get<double>(), 2);
  EXPECT_DOUBLE_EQ(roundDecimal(sum, 2), roundDecimal(12.34 * 285.0 + (5.0 - 0.5) * 12.0, 2));

  // Confirmed; the demo shop runs an activity, so the last question follows.
  ASSERT_TRUE(ui.click(confirm));
  QQuickItem* sure = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("doubleCheckQuestion")) != nullptr; }, 20000));
  ASSERT_TRUE(ui.waitUntil([&] { return (sure = ui.findText(u8("ยืนยัน"))) != nullptr && sure->isVisible(); }));
  QTest::qWait(400);  // the dialog's opening transition
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("double-check"));
  // The issued bill moves the shop's last sync, so the home reloads its data under the summary. Its
  // last-sync answer is held back, so that the summary is looked at and tapped while the reload runs.
  bool reloadHeld = false;
  const QMetaObject::Connection holding = QObject::connect(home, &MainController::loadingDialogVisibleChanged, [&] {
    if (reloadHeld || !home->loadingDialogVisible()) return;
    reloadHeld = true;
    sim::Fault hold;
    hold.kind = sim::Fault::Kind::Delay;
    hold.path = QStringLiteral("/kivra/lastsync/getLastSync/1");
    hold.method = "GET";
    hold.ms = kHeldReloadMs;
    sim.addFault(hold);
  });
  ASSERT_TRUE(ui.click(sure));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.waitUntil([&] { return reloadHeld && home->loadingDialogVisible(); }, 20000))
      << "the home's reload under the summary";
  EXPECT_EQ(visibleOnOverlay(ui), 0) << "the home's loading dialog lies over the summary";

  // The summary's arguments carry the issued bill; the store agrees with its total.
  const QVariantMap args = router.arguments().toMap();
  EXPECT_EQ(args.value(QStringLiteral("mode")).toString(), QStringLiteral("summary"));
  ASSERT_EQ(args.value(QStringLiteral("report")).metaType(), QMetaType::fromType<Report>());
  const Report bill = args.value(QStringLiteral("report")).value<Report>();
  ASSERT_TRUE(bill.id.has_value());
  ASSERT_TRUE(bill.hasLines());
  EXPECT_EQ(bill.weighing->size(), 2);
  ASSERT_TRUE(bill.totalPrice.has_value());
  EXPECT_DOUBLE_EQ(*bill.totalPrice, roundDecimal(sum, 2));
  const Json stored = sim.storage().queryRow("SELECT id, success FROM sim_bills").value_or(Json());
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored.at("id").get<qint64>(), *bill.id);
  EXPECT_EQ(stored.at("success").get<qint64>(), 1) << "issued, no longer held";

  // The summary shows the bill's receipt: both materials, and the total the platform sums for it.
  auto* area = qobject_cast<ReceiptAreaItem*>(ui.waitShown(QStringLiteral("receiptArea:") + QString::number(*bill.id)));
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->source(), nullptr);
  const ReceiptLayout* receipt = area->source()->receiptArea(area->areaKey());
  ASSERT_NE(receipt, nullptr);
  const QString receiptText = receipt->texts().join(u'\n');
  EXPECT_TRUE(receiptText.contains(u8(kMaterialA))) << receiptText.toStdString();
  EXPECT_TRUE(receiptText.contains(u8(kMaterialB))) << receiptText.toStdString();
  const std::optional<double> sumPrice = storedSumPrice(*bill.id);
  ASSERT_TRUE(sumPrice.has_value());
  EXPECT_DOUBLE_EQ(*sumPrice, roundDecimal(sum, 2));
  const ReceiptItem* total = receipt->find(QStringLiteral("total.amount"));
  ASSERT_NE(total, nullptr) << receiptText.toStdString();
  EXPECT_EQ(total->text, receiptGroupedTwo(*sumPrice)) << receiptText.toStdString();
  ui.capture(png("summary"));

  // A moment after it opens, the summary saves the receipt as a picture in Downloads and says so.
  auto* summary = Dependencies::instance().find<WeighingSummaryController>();
  ASSERT_NE(summary, nullptr);
  const QDir downloads(desktop.folder());
  QStringList saved;
  // The file is named first and written on a worker: it is read once the summary says it is saved.
  ASSERT_TRUE(ui.waitUntil([&] { return summary->snackVisible(); }, 20000));
  saved = downloads.entryList({QStringLiteral("receipt-kivra-*.png")}, QDir::Files);
  ASSERT_EQ(saved.size(), 1) << saved.join(u',').toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^receipt-kivra-[A-Za-z0-9]{5}\\.png$")).match(saved.at(0)).hasMatch())
      << saved.at(0).toStdString();
  const QImage picture(downloads.filePath(saved.at(0)));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), qRound(ReceiptLayout::kWidth * WeighingSummaryController::kImageSaveRatio));
  EXPECT_TRUE(hasContent(picture));
  ASSERT_TRUE(ui.waitUntil([&] { return summary->snackVisible(); }, 5000));
  EXPECT_EQ(summary->snackTitle(), u8("บันทึกสำเร็จ"));
  EXPECT_EQ(summary->snackMessage(), saved.at(0));
  ui.capture(png("summary-saved"));

  // The receipt as saved: the branch's logo drawn in its band, and the tracking QR that reads as the
  // bill's page at the transaction address of this computer's settings.
  const ReceiptLayout* laidOut = area->source()->receiptArea(area->areaKey());  // as it was saved
  ASSERT_NE(laidOut, nullptr);
  const ReceiptItem* logo = laidOut->find(QStringLiteral("logo"));
  ASSERT_NE(logo, nullptr) << "the branch's own logo, not the stand-in drawing or an empty box";
  double areaTop = 30;  // the preview's margin above the first area
  for (const ReceiptFormArea& a : summary->receiptForm().areas) {
    if (a.key == area->areaKey()) break;
    areaTop += a.layout.height;
  }
  const double ratio = WeighingSummaryController::kImageSaveRatio;
  const QRect band(qRound(logo->rect.x() * ratio), qRound((areaTop + logo->rect.y()) * ratio),
                   qRound(logo->rect.width() * ratio), qRound(logo->rect.height() * ratio));
  EXPECT_GT(darkShare(picture, band), 0.15) << "black dots in the logo's band";
  picture.save(ui.screenshotPath(png("receipt-saved")));
  const QString page = sim.transactionPageUrl().toString() + QStringLiteral("/search/") + bill.code.value_or(QString());
  EXPECT_FALSE(page.contains(QStringLiteral("127.0.0.1/transaction")));
  EXPECT_EQ(qrTexts(picture), QStringList{page});

  // The shop's rounding choice went with the creation and with both edits of the bill (the second
  // line, then the issue).
  const auto roundOffs = [&](const QString& path, const QByteArray& method) {
    std::vector<Json> flags;
    for (const sim::Request& r : sim.journalFor(path)) {
      if (r.method != method) continue;
      const auto body = r.json();
      flags.push_back(body && body->is_object() && body->contains("roundOff") ? body->at("roundOff") : Json());
    }
    return flags;
  };
  const Json rounded(GetParam().roundedTotal);
  EXPECT_EQ(roundOffs(QStringLiteral("/kivra/weighing"), "POST"), std::vector<Json>{rounded});
  EXPECT_EQ(roundOffs(QStringLiteral("/kivra/weighing/transaction"), "PUT"), (std::vector<Json>{rounded, rounded}));

  // Back from the summary while the home still reloads under it: taken at once, nothing of the home's on
  // the overlay takes the tap.
  ASSERT_TRUE(home->loadingDialogVisible()) << "the held reload ended before the back press";
  EXPECT_EQ(visibleOnOverlay(ui), 0);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing"); }))
      << router.currentRoute().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.waitUntil([&] {
    return sim.journalFor(QStringLiteral("/kivra/lastsync/getLastSync/1")).size() >= 3 && !home->loadingDialogVisible() &&
           !home->isLoadingGatePending();
  }, kHeldReloadMs + 20000));
  QObject::disconnect(holding);

  // A new bill on the weighing screen, at its first item.
  w = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->currentReport().id.has_value());
  EXPECT_EQ(w->weighingItemCount(), 1);
  EXPECT_EQ(w->currentWeighingItemIndex(), 1);
  EXPECT_TRUE(w->productNameText().isEmpty());
  EXPECT_NE(ui.findText(u8("กำลังชั่งรายการที่ 1")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("footerSaveItem")), nullptr);
  // The new bill weighs on the same default scale.
  EXPECT_TRUE(ui.waitUntil([&] { return w->isWeightScaleConnected() && w->scaleFeed()->weightScaleValue() == 5.0; }, 20000))
      << w->isWeightScaleConnected() << " " << w->scaleFeed()->weightScaleValue();
  ui.capture(png("next-bill"));
  EXPECT_EQ(sim.storage().queryInteger("SELECT count(*) FROM sim_bills"), 1) << "the new bill is not stored before its first save";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

TEST_P(WeighingDrive, ASecondLineRefusedOnceIsStoredOnceWhenSavedAgain) {
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  ASSERT_NO_FATAL_FAILURE(weighFirstAndPrepareSecond(ui, scaleSim));

  // The platform fails the next save of the bill once (a later line is saved with the whole bill).
  sim.addFault(sim::Fault{.kind = sim::Fault::Kind::Status, .path = QStringLiteral("/kivra/weighing/transaction"), .method = "PUT", .status = 500});
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItemAt"));
  QQuickItem* message = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (message = ui.findText(u8("Internal Server Error"))) != nullptr && message->isVisible(); }, 20000));
  QTest::qWait(400);  // the dialog's opening transition
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("refused"));
  EXPECT_TRUE(sim.pendingFaults().isEmpty()) << "the refusal was the save's";

  // Nothing changed: one stored line, the second still on screen with its weight, material and deduction.
  EXPECT_EQ(storedLines(), 1);
  EXPECT_EQ(w->weighingItemCount(), 2);
  EXPECT_EQ(w->currentWeighingItemIndex(), 2);
  EXPECT_EQ(w->productNameText(), u8(kMaterialB));
  EXPECT_TRUE(w->deductionText().contains(u8(kDeduction))) << w->deductionText().toStdString();
  EXPECT_EQ(w->scaleFeed()->weightScaleValue(), 5.0);
  ASSERT_TRUE(ui.click(ui.findText(u8("ตกลง"))));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(u8("Internal Server Error")) == nullptr; }, 5000));

  // Saved again: exactly one more line, the one on screen.
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItemAt"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 2));
  ui.capture(png("saved-again"));
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing")).size(), 1) << "the creation alone";
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing/transaction")).size(), 2) << "the refused save and the retry";
  const Json lines = sim.storage().queryRows(
      "SELECT weight_in, deduct_volume, price FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(lines.size(), 2u) << lines.dump();
  EXPECT_DOUBLE_EQ(lines[1].at("weight_in").get<double>(), 5.0);
  EXPECT_DOUBLE_EQ(lines[1].at("deduct_volume").get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(lines[1].at("price").get<double>(), 12.0);
  QTest::qWait(3000);  // a late second attempt would arrive by now
  EXPECT_EQ(storedLines(), 2);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Photos at every weighing with the shop's network camera, the RTSP stand-in on 127.0.0.1: the screen
// connects it, each saved line gets its photo on the platform; while its stream is gone nothing can be
// saved, and once it is connected again the next line is saved with its photo.
TEST_P(WeighingDrive, LinesAreSavedWithThePhotosOfAnRtspCameraAndNotWhileItsStreamIsGone) {
  RtspSim camera(QStringList{QStringLiteral("--size"), QStringLiteral("1280x720")});
  ASSERT_TRUE(camera.started());
  QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(true));
  const Json gate = {{"id", "gate"}, {"name", "Gate"}, {"fullPath", camera.url(QStringLiteral("/stream1")).toStdString()},
                     {"sourceType", "ip"}, {"setDefault", true}};
  QCoro::waitFor(CameraToolsRepository().saveCameras({gate}));
  const auto photos = [this] {
    return sim.storage().queryInteger("SELECT count(*) FROM sim_bill_lines WHERE deleted = 0 AND image IS NOT NULL AND image <> ''")
        .value_or(-1);
  };
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  ASSERT_TRUE(ui.waitUntil([&] { return w->cameras()->cameraConnectionStatus() == u8("Connected") && w->cameras()->rtspPlayer() &&
                                        !w->cameras()->rtspPlayer()->currentFrame().isNull(); }, 30000))
      << w->cameras()->cameraConnectionStatus().toStdString();
  QQuickItem* video = ui.waitShown(QStringLiteral("cameraBoxRtspVideo"));
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(ui.waitUntil([&] { return video->property("hasFrame").toBool(); }, 10000));
  ASSERT_TRUE(ui.waitForFrame());
  const QSize frame = w->cameras()->rtspPlayer()->currentFrame().size();
  // The live picture, not a black box: the stand-in's bars are seen in the box on the screen.
  const QImage live = ui.capture(QStringLiteral("weighing-camera-rtsp-%1").arg(QString::fromLatin1(GetParam().name)));
  EXPECT_EQ(testCardMismatch(live, video, frame), QString());

  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialA));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItem"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 1));
  ASSERT_TRUE(ui.waitUntil([&] { return photos() == 1; }, 20000)) << "the first line's photo";

  // The scale idle long enough: the extra-camera service reports the streams closed and the main camera is
  // parked under the waiting veil; a weight change opens them again.
  w->cameras()->_onIpCameraStreamsOpenChanged(false);
  ASSERT_TRUE(w->cameras()->isMainCameraParked());
  ASSERT_NE(ui.waitShown(QStringLiteral("cameraBoxWaiting")), nullptr);
  ASSERT_TRUE(ui.waitForFrame());
  // The last picture stays under the veil, darkened (the veil lets about 46 % through).
  const QImage parked = ui.capture(QStringLiteral("weighing-camera-parked-%1").arg(QString::fromLatin1(GetParam().name)));
  EXPECT_EQ(testCardMismatch(parked, video, frame, 0.46), QString());
  w->cameras()->_onIpCameraStreamsOpenChanged(true);
  ASSERT_TRUE(ui.waitUntil([&] { return !w->cameras()->isMainCameraParked(); }, 20000));
  EXPECT_EQ(w->cameras()->cameraConnectionStatus(), u8("Connected"));

  // The stream ends: the camera is reported lost and the next line cannot be saved.
  ASSERT_TRUE(camera.command("end"));
  ASSERT_TRUE(ui.waitUntil([&] { return w->cameras()->cameraConnectionStatus() == u8("Disconnected"); }, 20000));
  scaleSim.setWeight(5.0);
  ASSERT_TRUE(ui.waitUntil([&] { return w->scaleFeed()->weightScaleValue() == 5.0; }, 20000));
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialB));
  QQuickItem* save = ui.waitShown(QStringLiteral("footerSaveItemAt"));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(ui.waitUntil([&] { return !save->property("active").toBool(); }));
  ASSERT_NE(ui.waitShown(QStringLiteral("cameraBoxRtspPrompt")), nullptr) << "the box asks for the camera";
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(QStringLiteral("weighing-camera-disconnected-%1").arg(QString::fromLatin1(GetParam().name)));
  ASSERT_TRUE(ui.click(save));
  QTest::qWait(500);
  EXPECT_EQ(storedLines(), 1) << "nothing is saved without the camera";

  // Connected again from the camera box's reconnect: the second line is saved with its photo.
  w->cameras()->reconnectCameras();
  ASSERT_TRUE(ui.waitUntil([&] { return w->cameras()->cameraConnectionStatus() == u8("Connected"); }, 30000));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItemAt"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 2));
  ASSERT_TRUE(ui.waitUntil([&] { return photos() == 2; }, 20000)) << "the second line's photo";
  const Json images = sim.storage().queryRows("SELECT image FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_NE(images[0].at("image"), images[1].at("image")) << "each line has its own photo";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
  QCoro::waitFor(CameraToolsRepository().saveCameras({}));
}

// The camera box's "+ extra cameras" on the weighing screen: the picker offers the shop's other camera (not
// the main one), and the chosen one is stored for this main camera and plays in the strip under the picture.
TEST_P(WeighingDrive, AnExtraCameraChosenFromTheCameraBoxIsStoredAndPlays) {
  RtspSim camera(QStringList{QStringLiteral("--size"), QStringLiteral("640x360")});
  ASSERT_TRUE(camera.started());
  QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(true));
  const Json gate = {{"id", "gate"}, {"name", "Gate"}, {"fullPath", camera.url(QStringLiteral("/stream1")).toStdString()},
                     {"sourceType", "ip"}, {"setDefault", true}};
  const Json yard = {{"id", "yard"}, {"name", "Yard"}, {"fullPath", camera.url(QStringLiteral("/stream2")).toStdString()},
                     {"sourceType", "ip"}, {"setDefault", false}};
  QCoro::waitFor(CameraToolsRepository().saveCameras({gate, yard}));
  Camera main;
  main.id = QStringLiteral("gate");
  main.name = QStringLiteral("Gate");
  Camera other;
  other.id = QStringLiteral("yard");
  other.name = QStringLiteral("Yard");
  // No extra camera chosen yet (the choice is kept in the settings the cases share).
  QCoro::waitFor(SecondaryCameraService::saveSelection(main, {}));
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  ASSERT_TRUE(ui.waitUntil([&] { return w->cameras()->cameraConnectionStatus() == u8("Connected"); }, 30000))
      << w->cameras()->cameraConnectionStatus().toStdString();
  SecondaryCameraService* extras = w->cameras()->secondaryCameras();
  ASSERT_TRUE(extras->cameraSlots().isEmpty());

  QPointer<QQuickItem> add = ui.waitShown(QStringLiteral("secondaryAddLabel"));
  ASSERT_FALSE(add.isNull());
  ASSERT_TRUE(ui.click(add));
  QPointer<QQuickItem> confirm = ui.waitShown(QStringLiteral("secondaryPickerConfirm"), 20000);
  ASSERT_FALSE(confirm.isNull()) << "the extra-camera picker";
  EXPECT_EQ(ui.findObject(QStringLiteral("secondaryCandidate1")), nullptr) << "the main camera is no candidate";
  QPointer<QQuickItem> candidate = ui.waitShown(QStringLiteral("secondaryCandidate0"));
  ASSERT_FALSE(candidate.isNull());
  ASSERT_TRUE(ui.click(candidate));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(QStringLiteral("sheet-extra-camera-picker-weighing-%1").arg(QString::fromLatin1(GetParam().name)));
  ASSERT_TRUE(ui.click(confirm));

  ASSERT_TRUE(ui.waitUntil([&] { return extras->cameraSlots().size() == 1; }, 20000)) << "one extra camera connected";
  EXPECT_EQ(extras->cameraSlots().at(0)->name(), QStringLiteral("Yard"));
  QList<Camera> stored;
  EXPECT_TRUE(ui.waitUntil([&] { return (stored = SecondaryCameraService::savedSelection({main, other}, main)).size() == 1; }, 10000))
      << "the choice is stored for the main camera";
  if (!stored.isEmpty()) EXPECT_EQ(stored.at(0).id, std::optional<QString>(QStringLiteral("yard")));
  ASSERT_TRUE(ui.waitUntil([&] { return extras->cameraSlots().at(0)->status() == SecondaryCameraSlot::Status::ready; }, 30000))
      << "the extra camera plays";
  ASSERT_NE(ui.waitShown(QStringLiteral("secondaryTile0")), nullptr) << "its tile in the strip";
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(QStringLiteral("weighing-extra-camera-%1").arg(QString::fromLatin1(GetParam().name)));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
  QCoro::waitFor(extras->disconnect());
  QCoro::waitFor(SecondaryCameraService::saveSelection(main, {}));
  QCoro::waitFor(CameraToolsRepository().saveCameras({}));
}

// Photos at every weighing and no camera saved yet: the weighing screen asks how photos are taken. The
// permission choice asks the manager's PIN first; a dismissal brings the choice back, and the computer's
// own camera is the last answer.
TEST_P(WeighingDrive, TheFirstUseCameraDialogAndItsManagerPinOverTheWeighingScreen) {
  QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(true));
  QCoro::waitFor(CameraToolsRepository().saveCameras({}));
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  QQuickItem* permission = ui.waitShown(QStringLiteral("cameraSetupPermission"), 20000);
  ASSERT_NE(permission, nullptr) << "the first-use dialog";
  ASSERT_NE(ui.waitShown(QStringLiteral("cameraSetupUseDevice")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(QStringLiteral("dialog-camera-first-use-%1").arg(QString::fromLatin1(GetParam().name)));
  ASSERT_TRUE(ui.click(permission));
  ASSERT_NE(ui.waitShown(QStringLiteral("managerPinEntry"), 20000), nullptr) << "the manager PIN";
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(QStringLiteral("dialog-camera-permission-pin-%1").arg(QString::fromLatin1(GetParam().name)));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("dialogClose"))));
  QQuickItem* useDevice = ui.waitShown(QStringLiteral("cameraSetupUseDevice"), 20000);
  ASSERT_NE(useDevice, nullptr) << "the choice is asked again";
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(useDevice));
  ASSERT_TRUE(ui.waitUntil([&] { return SettingsRepository::instance(QStringLiteral("1"))->isCameraSetupCompletedOnWeigh(); }, 10000));
  // The choice is stored first; the camera list is rebuilt with the built-in camera after it.
  EXPECT_TRUE(ui.waitUntil([&] { return w->cameras()->selectedCamera().id == std::optional<QString>(Camera::kBuiltInId); }, 10000))
      << w->cameras()->selectedCamera().id.value_or(QStringLiteral("(none)")).toStdString();
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/weighing"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Cash and the transfer switched on at this computer: after the confirmations the payment dialog offers
// them, cash takes 100 and the transfer the rest, and the summary is handed what was paid.
TEST_P(WeighingDrive, TheIssuedBillIsPaidInCashAndByTransferBeforeItsSummary) {
  auto payments = PaymentRepository::instance(QStringLiteral("1"));
  QCoro::waitFor(payments->setPaymentMethodEnabled(1, true));
  QCoro::waitFor(payments->setPaymentMethodEnabled(2, true));
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  Router& router = Router::instance();
  ASSERT_NO_FATAL_FAILURE(weighFirstAndPrepareSecond(ui, scaleSim));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItemAt"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 2));

  // Without a support chat configured, the confirmation has no contact link.
  ASSERT_NO_FATAL_FAILURE(issueBill(ui, 2));

  // The dialog offers the two methods switched on here, in the platform's order.
  ASSERT_NE(ui.waitShown(QStringLiteral("paymentRow1"), 30000), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("paymentRow2")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("paymentTitle0"))->property("text").toString(), u8("เงินสด"));
  EXPECT_EQ(ui.lastShown(QStringLiteral("paymentTitle1"))->property("text").toString(), u8("โอนเงิน"));
  const double total = roundDecimal(12.34 * 285.0 + (5.0 - 0.5) * 12.0, 2);
  const double payable = GetParam().roundedTotal ? std::floor(total) : total;
  const QString payableText = QString::number(payable, 'f', 2).insert(1, u',');
  QQuickItem* pay = ui.lastShown(QStringLiteral("paymentConfirm"));
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->property("text").toString(), u8("ยืนยันจ่ายเงิน ") + payableText + u8(" บาท"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentTick0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("paymentTick1"))));
  QQuickItem* cash = ui.waitShown(QStringLiteral("paymentAmount0"));
  QQuickItem* transfer = ui.waitShown(QStringLiteral("paymentAmount1"));
  ASSERT_TRUE(cash && transfer);
  ASSERT_TRUE(ui.click(cash));
  for (const char c : std::string("100")) QTest::keyClick(&ui.view(), c);
  const std::string rest = QString::number(payable - 100.0, 'f', 2).toStdString();
  ASSERT_TRUE(ui.click(transfer));
  for (const char c : rest) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(ui.waitUntil([&] { return transfer->property("text").toString() == QString::fromStdString(rest); }));
  const QImage shown = ui.capture(QStringLiteral("dialog-payment-two-methods-%1").arg(QString::fromLatin1(GetParam().name)));
  // The dialog's white card reaches under its last button: the rows and buttons lie on the card.
  QQuickItem* skip = ui.lastShown(QStringLiteral("paymentSkip"));
  ASSERT_NE(skip, nullptr);
  const QPoint underSkip = skip->mapToScene(QPointF(3, skip->height() / 2)).toPoint();
  ASSERT_TRUE(shown.rect().contains(underSkip));
  EXPECT_GE(qGray(shown.pixel(underSkip)), 250) << "the card ends above the skip button";

  ASSERT_TRUE(ui.click(pay));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  const QVariantMap args = router.arguments().toMap();
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodId")).toLongLong(), 2) << "the last method paid";
  const QVariantMap selected = args.value(QStringLiteral("selectedPayments")).toMap();
  EXPECT_EQ(selected.keys(), (QStringList{QStringLiteral("Bank transfer"), QStringLiteral("Cash")}));
  EXPECT_DOUBLE_EQ(selected.value(QStringLiteral("Cash")).toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(selected.value(QStringLiteral("Bank transfer")).toDouble(), payable - 100.0);
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodIds")).toList(), (QVariantList{qint64(1), qint64(2)}));
  EXPECT_FALSE(args.contains(QStringLiteral("needPaymentBillSubmission")));
  const Json stored = sim.storage().queryRows("SELECT payment_type_id, amount FROM sim_payments ORDER BY id");
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  EXPECT_EQ(stored[0].at("payment_type_id").get<qint64>(), 1);
  EXPECT_EQ(stored[0].at("amount").get<std::string>(), "100.00");
  EXPECT_EQ(stored[1].at("payment_type_id").get<qint64>(), 2);
  EXPECT_EQ(stored[1].at("amount").get<std::string>(), rest);
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/payment/pay")).size(), 2);
  ASSERT_TRUE(ui.waitUntilSettled());
  QCoro::waitFor(payments->setPaymentMethodEnabled(1, false));
  QCoro::waitFor(payments->setPaymentMethodEnabled(2, false));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// A waste-bank shop with its members' deposit on, and cash and the transfer: the confirmation's link opens
// the support chat the installation names; the bill has no customer, so the deposit is offered locked with
// its reason and a tap leaves it unticked; the payable total is the platform's "sumPrice" of the bill (a
// percentage deduction and one counted twice). The transfer is refused once: the cashier is told, cash
// stays paid, skip asks first and its cancel keeps the dialog, and the retry sends only the transfer.
TEST_P(WeighingDrive, TheDepositIsLockedWithoutACustomerAndARefusedTransferIsPaidAloneOnTheRetry) {
  const char* const kContainer = "ภาชนะ";  // 1.00 kg, counted twice
  ASSERT_EQ(sim.storage().execute("UPDATE accounts SET is_waste_bank = 1 WHERE id = 1"), 1);
  sim.storage().execute("INSERT OR REPLACE INTO sim_payment_switches (name, value) VALUES ('deposit_active', 1)");
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(SupportContactSetting::kKey),
                                                             toJson(QStringLiteral("https://chat.operator.example/shop-support"))));
  auto payments = PaymentRepository::instance(QStringLiteral("1"));
  for (qint64 id : {1, 2, 3}) QCoro::waitFor(payments->setPaymentMethodEnabled(id, true));
  // A waste-bank shop always takes photos at weighing: its camera is a stream on this computer.
  RtspSim camera(QStringList{QStringLiteral("--size"), QStringLiteral("1280x720")});
  ASSERT_TRUE(camera.started());
  const Json gate = {{"id", "gate"}, {"name", "Gate"}, {"fullPath", camera.url(QStringLiteral("/stream1")).toStdString()},
                     {"sourceType", "ip"}, {"setDefault", true}};
  QCoro::waitFor(CameraToolsRepository().saveCameras({gate}));
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  ASSERT_TRUE(ui.waitUntil([&] { return w->cameras()->cameraConnectionStatus() == u8("Connected"); }, 30000))
      << w->cameras()->cameraConnectionStatus().toStdString();
  Router& router = Router::instance();
  ASSERT_NO_FATAL_FAILURE(weighFirstAndPrepareSecond(ui, scaleSim));
  ASSERT_NO_FATAL_FAILURE(addDeduction(ui, kContainer));
  ASSERT_NO_FATAL_FAILURE(addDeduction(ui, kContainer));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItemAt"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 2));
  const Json second = sim.storage().queryRow("SELECT deduct_volume FROM sim_bill_lines WHERE deleted = 0 ORDER BY position DESC").value_or(Json());
  ASSERT_TRUE(second.is_object());
  EXPECT_DOUBLE_EQ(second.at("deduct_volume").get<double>(), 0.5 + 2 * 1.0) << "a tenth of 5.00 and the container twice";

  ASSERT_NO_FATAL_FAILURE(issueBill(ui, 2, true));
  EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://chat.operator.example/shop-support"))});

  // The total to pay is what the platform sums for the issued bill.
  ASSERT_TRUE(w->currentReport().id.has_value());
  const std::optional<double> sumPrice = storedSumPrice(*w->currentReport().id);
  ASSERT_TRUE(sumPrice.has_value());
  EXPECT_DOUBLE_EQ(*sumPrice, roundDecimal(12.34 * 285.0 + (5.0 - 0.5 - 2.0) * 12.0, 2));
  EXPECT_EQ(textOf(ui, "paymentConfirm"), payableLabel(*sumPrice));

  // The deposit, third in the platform's order, greyed with its reason; a tap leaves it unticked.
  EXPECT_EQ(textOf(ui, "paymentTitle2"), u8("ฝากเงินสมาชิก"));
  QQuickItem* reason = ui.lastShown(QStringLiteral("paymentLockReason2"));
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(reason->property("text").toString(), u8("บิลนี้ไม่ระบุลูกค้า ไม่สามารถฝากเงินได้"));
  EXPECT_EQ(ui.lastShown(QStringLiteral("paymentLockReason0")), nullptr) << "cash is not locked";
  QQuickItem* depositTick = ui.lastShown(QStringLiteral("paymentTick2"));
  ASSERT_NE(depositTick, nullptr);
  EXPECT_FALSE(depositTick->isEnabled());
  ui.click(depositTick);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("paymentAmount2")), nullptr) << "a locked method is not ticked";
  EXPECT_FALSE(w->submissionPayment() && !w->submissionPayment()->paymentMethodIds.isEmpty());
  ui.capture(QStringLiteral("dialog-payment-locked-deposit-%1").arg(QString::fromLatin1(GetParam().name)));

  // Cash and the transfer share the total; the transfer is refused as the second pay arrives.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentTick0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("paymentTick1"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("paymentAmount1")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  const QString cashShare = textOf(ui, "paymentAmount0");
  bool planned = false;
  const QMetaObject::Connection planning = QObject::connect(&sim, &sim::PlatformSimulator::requestRecorded, &sim, [&] {
    if (planned || pays().size() != 2) return;
    planned = true;
    sim.addFault(sim::Fault{.kind = sim::Fault::Kind::Status, .path = QStringLiteral("/kivra/payment/pay"), .status = 500});
  });
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentConfirm"))));
  QString told;
  ASSERT_NO_FATAL_FAILURE(closeMessage(ui, "dialogOk", &told, "payment-transfer-refused"));
  QObject::disconnect(planning);
  EXPECT_TRUE(told.contains(u8("ขออภัย"))) << told.toStdString();
  EXPECT_EQ(pays().size(), 2);
  EXPECT_EQ(storedPayments(), 1);
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/weighing")) << "the dialog stays";
  QQuickItem* paid = ui.lastShown(QStringLiteral("paymentPaid0"));
  ASSERT_NE(paid, nullptr) << "cash is shown paid";
  EXPECT_EQ(paid->property("text").toString(), u8("ชำระแล้ว ") + cashShare + u8(" บาท"));
  EXPECT_FALSE(ui.lastShown(QStringLiteral("paymentTick0"))->isEnabled()) << "a paid method stays ticked";
  ui.capture(png("payment-cash-paid"));

  // Skip with the rest unpaid asks first; its cancel leaves the dialog as it was.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentSkip"))));
  ASSERT_NO_FATAL_FAILURE(closeMessage(ui, "dialogCancel", &told));
  EXPECT_TRUE(told.contains(cashShare)) << told.toStdString();
  ASSERT_NE(ui.lastShown(QStringLiteral("paymentPaid0")), nullptr);
  ASSERT_NE(ui.lastShown(QStringLiteral("paymentAmount1")), nullptr);

  // Confirmed again: only the transfer goes, and the summary follows.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentConfirm"))));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  const QList<sim::Request> sent = pays();
  ASSERT_EQ(sent.size(), 3);
  const auto transferBody = sent[2].json();
  ASSERT_TRUE(transferBody && transferBody->is_object());
  EXPECT_EQ(transferBody->value("paymentTypeId", Json()), Json(2)) << "the transfer alone";
  EXPECT_NE(sent[2].header("Idempotency-Key"), sent[1].header("Idempotency-Key")) << "a refusal gives the retry a new key";
  const Json stored = sim.storage().queryRows("SELECT payment_type_id FROM sim_payments ORDER BY id");
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  EXPECT_EQ(stored[0].at("payment_type_id").get<qint64>(), 1);
  EXPECT_EQ(stored[1].at("payment_type_id").get<qint64>(), 2);
  const QVariantMap args = router.arguments().toMap();
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodId")).toLongLong(), 2);
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodIds")).toList(), (QVariantList{qint64(1), qint64(2)}));
  EXPECT_FALSE(args.contains(QStringLiteral("paymentOutstandingAmount")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Cash and the e-wallet voucher: cash is paid, the voucher is not issued and the cashier is told; skip
// then leaves the rest outstanding once confirmed, and the summary gets only what was paid.
TEST_P(WeighingDrive, AVoucherNotIssuedIsToldAndSkipLeavesTheRestOutstanding) {
  enablePayments({1, 4});
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(issueOneItemBill(ui, scaleSim));
  Router& router = Router::instance();

  const double total = roundDecimal(12.34 * 285.0, 2);
  const double payable = GetParam().roundedTotal ? std::floor(total) : total;
  EXPECT_EQ(textOf(ui, "paymentConfirm"), payableLabel(total));
  EXPECT_EQ(textOf(ui, "paymentTitle1"), u8("เคสเตรลเพย์"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentTick0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("paymentTick1"))));
  ASSERT_NO_FATAL_FAILURE(typeAmount(ui, 0, QStringLiteral("100")));
  const QString rest = QString::number(payable - 100.0, 'f', 2);
  ASSERT_NO_FATAL_FAILURE(typeAmount(ui, 1, rest));
  sim.addFault(sim::Fault{.kind = sim::Fault::Kind::Status, .path = QStringLiteral("/kivra/payment/kestrelPay/createVoucher"), .status = 500});
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentConfirm"))));
  QString told;
  ASSERT_NO_FATAL_FAILURE(closeMessage(ui, "dialogOk", &told));
  EXPECT_TRUE(told.contains(u8("ขออภัย"))) << told.toStdString();
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/payment/kestrelPay/createVoucher")).size(), 1);
  EXPECT_EQ(storedPayments(), 1) << "cash alone";
  ASSERT_NE(ui.lastShown(QStringLiteral("paymentPaid0")), nullptr);

  // Skip: the rest stays outstanding once the cashier confirms it.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentSkip"))));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("dialogCancel")) != nullptr; }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("payment-skip-outstanding"));
  ASSERT_NO_FATAL_FAILURE(closeMessage(ui, "dialogOk", &told));
  EXPECT_TRUE(told.contains(QLocale(QLocale::English).toString(payable - 100.0, 'f', 2))) << told.toStdString();
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  const QVariantMap args = router.arguments().toMap();
  EXPECT_DOUBLE_EQ(args.value(QStringLiteral("paymentOutstandingAmount")).toDouble(), roundDecimal(payable - 100.0, 2));
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodIds")).toList(), QVariantList{qint64(1)});
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodId")).toLongLong(), 1);
  const QVariantMap selected = args.value(QStringLiteral("selectedPayments")).toMap();
  EXPECT_EQ(selected.keys(), QStringList{QStringLiteral("Cash")});
  EXPECT_DOUBLE_EQ(selected.value(QStringLiteral("Cash")).toDouble(), 100.0);
  EXPECT_FALSE(args.contains(QStringLiteral("paymentVoucherCode")));
  EXPECT_EQ(storedPayments(), 1);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// The e-wallet voucher alone: it is issued for the whole payable total, and the summary is handed its
// code (the digits of the platform's), its issue time and the end of that day as its expiry.
TEST_P(WeighingDrive, AVoucherIssuedForTheTotalIsHandedToTheSummary) {
  enablePayments({4});
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(issueOneItemBill(ui, scaleSim));
  Router& router = Router::instance();
  const double total = roundDecimal(12.34 * 285.0, 2);
  const double payable = GetParam().roundedTotal ? std::floor(total) : total;
  EXPECT_EQ(textOf(ui, "paymentTitle0"), u8("เคสเตรลเพย์"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentTick0"))));
  ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, "paymentAmount0") == QLocale(QLocale::English).toString(payable, 'f', 2); }));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentConfirm"))));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();

  const Json stored = sim.storage().queryRows("SELECT id, payment_type_id, amount, voucher FROM sim_payments");
  ASSERT_EQ(stored.size(), 1u) << stored.dump();
  EXPECT_EQ(stored[0].at("voucher").get<qint64>(), 1);
  EXPECT_EQ(stored[0].at("amount").get<std::string>(), QString::number(payable, 'f', 2).toStdString());
  EXPECT_TRUE(pays().isEmpty()) << "a voucher, not an ordinary payment";
  const QVariantMap args = router.arguments().toMap();
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodId")).toLongLong(), 4);
  EXPECT_EQ(args.value(QStringLiteral("paymentVoucherCode")).toString(),
            QStringLiteral("%1").arg(stored[0].at("id").get<qint64>(), 7, 10, QLatin1Char('0')))
      << "the digits of KP-<id>";
  EXPECT_DOUBLE_EQ(args.value(QStringLiteral("paymentVoucherAmount")).toDouble(), payable);
  const QDateTime issued = args.value(QStringLiteral("paymentVoucherIssueAt")).toDateTime();
  const QDateTime expiry = args.value(QStringLiteral("paymentVoucherExpiredDate")).toDateTime();
  ASSERT_TRUE(issued.isValid() && expiry.isValid());
  EXPECT_EQ(expiry.date(), issued.date());
  EXPECT_EQ(expiry.time(), QTime(23, 59, 59, issued.time().msec()));
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodIds")).toList(), QVariantList{qint64(4)});
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("voucher-summary"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Cash alone, stored by the platform but its answer lost: Qt's resend carries the same key and is answered
// with the stored payment, so the cashier sees no error and the bill is paid once.
TEST_P(WeighingDrive, ACashPaymentWhoseAnswerIsLostIsPaidOnce) {
  enablePayments({1});
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(issueOneItemBill(ui, scaleSim));
  Router& router = Router::instance();
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentTick0"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("paymentAmount0")), nullptr);
  sim.addFault(sim::Fault{.kind = sim::Fault::Kind::DropAfter, .path = QStringLiteral("/kivra/payment/pay")});
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentConfirm"))));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  const QList<sim::Request> sent = pays();
  ASSERT_EQ(sent.size(), 2) << "Qt sends once more after the closed connection";
  EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
  EXPECT_EQ(storedPayments(), 1);
  EXPECT_EQ(router.arguments().toMap().value(QStringLiteral("paymentMethodIds")).toList(), QVariantList{qint64(1)});
  EXPECT_TRUE(sim.pendingFaults().isEmpty());
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Three saved items and the fourth on the scale: "รายการก่อนหน้า" in the footer opens item 3 for
// correction (its material and price, no app-bar back), the item-index menu moves to item 1, and a change
// taken back with Back's "ยกเลิก" is restored; the preview (portrait), the pending-edit question of a hold,
// the held-bill panel, the hold and the switch to the held bill, each in its picture.
TEST_P(WeighingDrive, SavedItemsAreCorrectedFromTheFooterAndHeldBillsSwitched) {
  const bool landscape = GetParam().landscape;
  const QString layout = QString::fromLatin1(GetParam().name);
  auto shot = [&](const char* name) { return QString::fromLatin1(name) + QLatin1Char('-') + layout; };
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialB));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItem"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 1));
  for (int stored : {2, 3}) {
    ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialA));
    ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItemAt"));
    ASSERT_NO_FATAL_FAILURE(waitStored(ui, stored));
  }
  const auto storedMaterials = [this] {
    QList<qint64> ids;
    for (const Json& r : sim.storage().queryRows("SELECT vanto_material_id FROM sim_bill_lines WHERE deleted = 0 ORDER BY position"))
      ids << r["vanto_material_id"].get<qint64>();
    return ids;
  };
  const QList<qint64> before = storedMaterials();
  ASSERT_EQ(before.size(), 3);
  const auto putsBefore = sim.journalFor(QStringLiteral("/kivra/weighing/transaction")).size();

  // State C on item 3.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("footerPreviousItem"))));
  ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, "title") == u8("รายการก่อนหน้า"); })) << textOf(ui, "title").toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("backButton")), nullptr) << "no app-bar back while correcting";
  EXPECT_EQ(w->currentWeighingItemIndex(), 3);
  EXPECT_EQ(w->productNameText(), u8(kMaterialA));
  EXPECT_NE(ui.findText(u8(kMaterialA)), nullptr);
  EXPECT_TRUE(w->priceBoxText().contains(QStringLiteral("285.00"))) << w->priceBoxText().toStdString();
  ASSERT_NE(ui.waitShown(QStringLiteral("footerBack")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("footerDeleteItem")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("footerPreview")) != nullptr, !landscape) << "the preview is portrait's";
  EXPECT_EQ(ui.lastShown(QStringLiteral("footerSaveItemAt")), nullptr);
  ui.capture(shot("weighing-state-c"));

  // The item-index menu moves to item 1, of the other material.
  ASSERT_TRUE(ui.click(ui.waitShown(landscape ? QStringLiteral("indexRow1") : QStringLiteral("itemIndexButton_1"))));
  ASSERT_TRUE(ui.waitUntil([&] { return w->currentWeighingItemIndex() == 1; }));
  EXPECT_EQ(w->productNameText(), u8(kMaterialB));
  EXPECT_NE(ui.findText(u8(kMaterialB)), nullptr);

  if (!landscape) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("footerPreview"))));
    ASSERT_NE(ui.waitShown(QStringLiteral("billPreviewScroller")), nullptr);
    ASSERT_TRUE(ui.waitUntilSettled());
    EXPECT_NE(ui.findText(u8(kMaterialB)), nullptr);
    EXPECT_NE(ui.findText(QStringLiteral("3.")), nullptr) << "the three saved lines";
    EXPECT_EQ(ui.findText(QStringLiteral("4.")), nullptr) << "not the line on the scale";
    EXPECT_EQ(ui.findText(u8("คงเหลือ")), nullptr) << "lines without deductions show no remainder row";
    ui.capture(shot("dialog-bill-preview"));
    // A tap outside closes it.
    QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("billPreviewScroller")) == nullptr; }));
    EXPECT_TRUE(w->isCurrentlyOneTimedEditingMode());
  }

  // A change, then Back asks; "ยกเลิก" restores item 1 and sends nothing.
  ASSERT_NO_FATAL_FAILURE(pickEarlierMaterial(ui, kMaterialA));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("footerBack"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("confirmMessage")), nullptr);
  EXPECT_EQ(textOf(ui, "confirmMessage"), u8("ยืนยันการแก้ไข"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(ui.waitUntil([&] { return !w->isCurrentlyOneTimedEditingMode(); }));
  EXPECT_EQ(w->currentReport().weighing->at(0)->materialName, u8(kMaterialB));
  EXPECT_EQ(w->currentWeighingItemIndex(), 4);
  EXPECT_EQ(storedMaterials(), before);
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing/transaction")).size(), putsBefore) << "a cancel sends nothing";
  EXPECT_NE(ui.waitShown(QStringLiteral("backButton")), nullptr);

  // A hold while a correction is pending asks about it first; "ยกเลิก" reverts and holds nothing.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("footerPreviousItem"))));
  ASSERT_TRUE(ui.waitUntil([&] { return w->isCurrentlyOneTimedEditingMode(); }));
  ASSERT_TRUE(ui.click(ui.waitShown(landscape ? QStringLiteral("indexRow1") : QStringLiteral("itemIndexButton_1"))));
  ASSERT_NO_FATAL_FAILURE(pickEarlierMaterial(ui, kMaterialA));
  ASSERT_TRUE(w->hasAnyWeighingItemEdited());
  w->preventClosingPage();
  w->pressHoldThisBill();
  ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, "confirmMessage") == u8("ตรวจพบความเปลี่ยนแปลงยืนยันการแก้ไข?"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(shot("dialog-hold-pending-edit"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(ui.waitUntil([&] { return w->currentReport().weighing->at(0)->materialName == u8(kMaterialB); }));
  EXPECT_FALSE(w->isPreventClosingPage());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("footerBack"))));
  ASSERT_TRUE(ui.waitUntil([&] { return !w->isCurrentlyOneTimedEditingMode(); }));

  // The held-bill panel lists the bill on screen; its hold button holds it and a new bill starts.
  const qint64 first = w->currentReport().id.value_or(-1);
  ASSERT_TRUE(ui.waitUntil([&] { return w->heldBills()->count() == 1; }, 20000)) << w->heldBills()->count();
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdBillButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("holdThisBillButton")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("currentBillPill")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(shot("weighing-held-panel"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdThisBillButton"))));
  ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, "confirmTitle") == u8("คุณต้องการพักการทำรายการ"); }));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(ui.waitUntil([&] { return w->weighingItemCount() == 1 && !w->currentReport().id.has_value(); }, 20000));
  ASSERT_TRUE(ui.waitUntil([&] { return !w->isPreventClosingPage(); }));
  // The panel stays open and lists the held bill; a tap above it closes it.
  ASSERT_NE(ui.waitShown(QStringLiteral("holdBillEntry_0")), nullptr);
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(ui.view().width() / 2, 90));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("holdBillList")) == nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());

  // A second bill with one saved item; a tap on the held bill switches, the dialog naming its customer.
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialB));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItem"));
  ASSERT_TRUE(ui.waitUntil([&] {
    return storedLines() == 4 && !w->isProcessing() && !w->isSubmitting() && w->weighingItemCount() == 2;
  }, 20000));
  const qint64 second = w->currentReport().id.value_or(-1);
  ASSERT_TRUE(ui.waitUntil([&] { return w->heldBills()->count() == 2; }, 20000)) << w->heldBills()->count();
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdBillButton"))));
  int row = -1;
  ASSERT_TRUE(ui.waitUntil([&] {
    for (int i = 0; i < w->heldBills()->rows().count(); ++i)
      if (w->heldBills()->rows().at(i).billId == first) row = i;
    return row >= 0 && ui.lastShown(QStringLiteral("holdBillEntry_%1").arg(row)) != nullptr;
  }));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("holdBillEntry_%1").arg(row))));
  ASSERT_NE(ui.waitShown(QStringLiteral("switchingBillTitle")), nullptr);
  EXPECT_EQ(textOf(ui, "switchingBillName"), u8("ของ ไม่ระบุลูกค้า"));
  ui.capture(shot("dialog-switching-bill"));
  ASSERT_TRUE(ui.waitUntil([&] { return w->currentReport().id == first; }, 20000));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("switchingBillTitle")) == nullptr; }));
  EXPECT_EQ(w->weighingItemCount(), 4);
  EXPECT_EQ(w->currentWeighingItemIndex(), 4);
  EXPECT_EQ(w->currentReport().weighing->at(0)->materialName, u8(kMaterialB));
  EXPECT_FALSE(w->isPreventClosingPage());
  ASSERT_TRUE(ui.waitUntil([&] {
    return std::any_of(w->heldBills()->records().begin(), w->heldBills()->records().end(),
                       [&](const ReportVault& r) { return r.id == second; });
  })) << "the bill that was on screen is held";

  // The limit message of the hold, as the panel's grey button shows it at ten held bills.
  auto limit = w->showMsgMaxHoldBill();
  ASSERT_NE(ui.waitShown(QStringLiteral("dialogMessage")), nullptr);
  EXPECT_EQ(textOf(ui, "dialogMessage"), u8("สามารถพักบิลได้ไม่เกิน 10 บิล!"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(shot("dialog-hold-limit"));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  QCoro::waitFor(std::move(limit));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Readings of the scale move the digits and the save button on screen; the lists of the saved items and of
// the held bills keep their rows (no reset, no row taken out) while the scale sends.
TEST_P(WeighingDrive, ReadingsMoveTheDigitsAndTheSaveButtonAndLeaveTheListsInPlace) {
  tools::ScaleSimulator scaleSim(steadyScale());
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openWeighing(ui, scaleSim));
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialA));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui, "footerSaveItem"));
  ASSERT_NO_FATAL_FAILURE(waitStored(ui, 1));
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kMaterialB));
  ASSERT_EQ(w->itemIndexRows().values().size(), 1u) << "the saved item is listed";
  QQuickItem* digits = ui.waitShown(QString::fromLatin1(GetParam().landscape ? "scaleDigits" : "scaleWeightText"));
  QQuickItem* save = ui.waitShown(QStringLiteral("footerSaveItemAt"));
  ASSERT_NE(digits, nullptr);
  ASSERT_NE(save, nullptr);

  // The save's reload of the held bills (the bill is held after its first line) may still be on its way: a
  // reload may rebuild their list, a reading may not.
  ASSERT_TRUE(ui.waitUntil([&] { return !w->heldBills()->isLoading(); }, 20000));
  ASSERT_TRUE(ui.waitUntilSettled());
  QSignalSpy heldReloads(w->heldBills(), &HeldBills::recordsChanged);
  QAbstractItemModel* lists[] = {w->itemIndexRowsModel(), w->heldBills()->rowsModel()};
  std::vector<std::unique_ptr<QSignalSpy>> taken;
  for (QAbstractItemModel* model : lists) {
    taken.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::modelReset));
    taken.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsRemoved));
  }
  const int linesBefore = scaleSim.linesWritten();
  struct Reading {
    double weight;
    const char* shown;
    bool saveActive;
  };
  for (const Reading& r : {Reading{7.5, "7.50", true}, Reading{0.0, "0.00", false}, Reading{3.25, "3.25", true}}) {
    scaleSim.setWeight(r.weight);
    EXPECT_TRUE(ui.waitUntil([&] {
      return digits->property("text").toString() == QString::fromLatin1(r.shown) && save->property("active").toBool() == r.saveActive;
    }, 10000)) << r.shown << ": " << digits->property("text").toString().toStdString();
  }
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("readings"));
  EXPECT_GE(scaleSim.linesWritten() - linesBefore, 3);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(taken[i]->count(), 0) << "the saved items' list: " << (i % 2 == 0 ? "reset" : "rows removed");
  // A reload tells its records twice (emptied, then read).
  EXPECT_LE(taken[2]->count(), heldReloads.count() / 2) << "the held bills' list is reset by a reload only";
  EXPECT_EQ(taken[3]->count(), 0) << "the held bills' list: rows removed";
  EXPECT_EQ(w->itemIndexRows().values().size(), 1u);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WeighingDrive, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_drive_test
