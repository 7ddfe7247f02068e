// An in/out bill weighed in and out on the weighing screen with the shop's network camera (the RTSP
// stand-in on 127.0.0.1), in a real window over the simulator's demo shop, in both layouts. The weigh-out
// lands on the bill detail while its photo is still on its way; once the upload is answered the open
// detail shows that photo, loaded from the simulator's address, next to the weigh-in photo.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/weighing_summary_list.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "scale_simulator.h"
#include "simulator/platform_simulator.h"
#include "support/rtsp_sim.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::weigh_out_photo_test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

const QString kInOut = QStringLiteral("/weighing-in-out");
constexpr const char* kMaterial = "ทองแดงเส้นใหญ่";  // bookmarked by the demo shop

// The upper bars of the RTSP stand-in's test card (white, yellow, cyan, green, magenta, red, blue) as a
// photo box shows the weighing photo: the frame letterboxed to a square (black above and below it), the
// square stretched over the box. Sampled a quarter of the way down the frame; empty when all match, else
// what was seen. The band above the frame must be black.
QString letterboxedTestCardMismatch(const QImage& window, QQuickItem* box, int frameWidth, int frameHeight) {
  const QRectF r = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
  const double ratio = window.devicePixelRatio();
  const double top = (1.0 - double(frameHeight) / frameWidth) / 2;  // the frame's top in the square
  static const int kBars[7][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
  QStringList wrong;
  for (int i = 0; i < 7; ++i) {
    const QPointF at(r.left() + r.width() * (i + 0.5) / 7, r.top() + r.height() * (top + (1 - 2 * top) / 4));
    const QColor c = window.pixelColor((at * ratio).toPoint());
    const int channels[3] = {c.red(), c.green(), c.blue()};
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && (kBars[i][k] ? channels[k] > 120 : channels[k] < 90);
    if (!ok) wrong << QStringLiteral("bar %1 at %2,%3 is %4").arg(i).arg(at.x()).arg(at.y()).arg(c.name());
  }
  const QPointF band(r.center().x(), r.top() + r.height() * top / 2);
  const QColor above = window.pixelColor((band * ratio).toPoint());
  if (qGray(above.rgb()) > 40) wrong << QStringLiteral("the band above the frame is %1").arg(above.name());
  return wrong.join(QStringLiteral("; "));
}

// The bytes at a picture's address, fetched as an image view does (no token).
QByteArray fetched(const QString& address, int* status) {
  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
  EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
  *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray bytes = reply->readAll();
  delete reply;
  return bytes;
}

class WeighOutPhoto : public SignedInScreens {
 protected:
  void SetUp() override {
    SignedInScreens::SetUp();
    if (HasFatalFailure()) return;
    auto settings = SettingsRepository::instance(QStringLiteral("1"));
    QCoro::waitFor(settings->waitUntilDataStoresReady());
    QCoro::waitFor(settings->setCustomWeighingCountdowngMode(true));
    QCoro::waitFor(settings->setCustomWeighingCountdowngTime(1));
    // Photos at every weighing, from the shop's one network camera.
    QCoro::waitFor(settings->setCameraEnabledOnWeigh(true));
    ASSERT_TRUE(camera.started());
    const Json gate = {{"id", "gate"}, {"name", "Gate"}, {"fullPath", camera.url(QStringLiteral("/stream1")).toStdString()},
                       {"sourceType", "ip"}, {"setDefault", true}};
    QCoro::waitFor(CameraToolsRepository().saveCameras({gate}));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey)));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey)));
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
  }
  void TearDown() override {
    SignedInScreens::TearDown();
    SerialPorts::setBackend(nullptr);
    QCoro::waitFor(CameraToolsRepository().saveCameras({}));
    QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(false));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey)));
  }

  // The home with the scale stand-in as this computer's saved default scale (a wired one, as in/out asks).
  void openHome(UiHarness& ui) {
    ASSERT_TRUE(scaleSim.open());
    sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "Moravel", "S1", "1-1.5", scaleSim.slavePath());
    MockBluetooth::createValueStreamMarker();
    utils = new DigitalWeightScaleUtils(*usb, MockBluetooth::instance(), true);
    Dependencies::instance().replace<IDigitalWeightScaleUtils>(utils, {.permanent = true});
    ASSERT_TRUE(ui.open(png("weigh-out-photo-start"), GetParam().width, GetParam().height));
    home = shop.showHome(ui);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return usb->isSubscribed(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !utils->getUsbDevices().isEmpty(); }, SerialPorts::pollInterval + 3000));
    const Json saved = {{"name", "Gate"}, {"connectionType", "Serial"},
                        {"serialNumbers", utils->getUsbDevices().at(0)->serialUuid().toStdString()},
                        {"productName", "Scale"}, {"baudRate", 9600}, {"dataBits", 8}, {"stopBits", 1.0},
                        {"parityBits", "None"}, {"newLine", "CR/LF"}, {"setDefault", true}};
    QCoro::waitFor(WeighingToolsRepository().saveWeighingTools({saved}));
  }
  void waitListed(UiHarness& ui) {
    ASSERT_TRUE(ui.waitUntil([&] { return Dependencies::instance().isRegistered<WeighingInOutController>(); }));
    list = Dependencies::instance().find<WeighingInOutController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ui.waitUntil([&] { return !list->isLoading(); }, 20000));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // The weighing screen on the scale's `weight`, its camera playing.
  void waitWeighing(UiHarness& ui, double weight) {
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
    ASSERT_TRUE(ui.waitUntilSettled());
    w = Dependencies::instance().find<WeighingController>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui.waitUntil([&] { return w->isWeightScaleConnected() && w->scaleFeed()->weightScaleValue() == weight; }, 20000))
        << w->scaleFeed()->weightScaleValue();
    ASSERT_TRUE(ui.waitUntil([&] { return w->cameras()->cameraConnectionStatus() == u8("Connected") && w->cameras()->rtspPlayer() &&
                                          !w->cameras()->rtspPlayer()->currentFrame().isNull(); }, 30000))
        << w->cameras()->cameraConnectionStatus().toStdString();
  }
  // The plate typed on the vehicle keypad of the layout (digits only).
  void typePlate(UiHarness& ui, const QString& digits) {
    const bool landscape = GetParam().landscape;
    ASSERT_TRUE(ui.click(ui.waitShown(landscape ? QStringLiteral("carCard") : QStringLiteral("carNumberSection"))));
    for (const QChar c : digits) {
      const int d = c.digitValue();
      const QString key = landscape ? QStringLiteral("padKey%1").arg(d) : QStringLiteral("keypadDigit_%1").arg((d + 9) % 10);
      ASSERT_TRUE(ui.click(ui.waitShown(key))) << key.toStdString();
    }
    ASSERT_TRUE(ui.waitUntil([&] { return w->carNumberController()->text() == digits; }))
        << w->carNumberController()->text().toStdString();
  }
  void pickMaterial(UiHarness& ui) {
    if (GetParam().landscape) {
      // The panel shows the plate's keypad: the material card brings the grid back.
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("productCard"))));
      ASSERT_TRUE(ui.waitUntilSettled());
      if (!ui.lastShown(QStringLiteral("materialTile_") + u8(kMaterial))) {
        ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPopularSwitch"))));
      }
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialTile_") + u8(kMaterial))));
    } else {
      if (!ui.lastShown(QStringLiteral("materialPicker"))) {
        ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialSection"))));
      }
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPickerItem_") + u8(kMaterial))));
    }
    ASSERT_TRUE(ui.waitUntil([&] { return w->productNameText() == u8(kMaterial); })) << w->productNameText().toStdString();
  }
  void pressSave(UiHarness& ui) {
    const QString name = GetParam().landscape ? QStringLiteral("saveButton") : QStringLiteral("footerSave");
    ASSERT_TRUE(ui.waitUntil([&] { return w->isSaveButtonEnabled(); })) << "the save button stays disabled";
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.waitShown(name)));
  }
  // The simulator's one line of plate "5555": its weigh-in and weigh-out photo addresses ("" when none).
  std::pair<QString, QString> linePhotos() {
    const Json rows = sim.storage().queryRows(
        "SELECT l.image_in, l.image_out FROM sim_bill_lines l JOIN sim_bills b ON b.id = l.bill_id"
        " WHERE b.car_number = '5555' AND l.deleted = 0");
    if (rows.size() != 1u) return {};
    const auto text = [](const Json& v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); };
    return {text(rows[0]["image_in"]), text(rows[0]["image_out"])};
  }
  // The picture inside the detail's photo box `box`, once it has loaded from `address`.
  static QQuickItem* loadedPhoto(UiHarness& ui, const char* box, const QString& address) {
    QQuickItem* frame = ui.lastShown(QString::fromLatin1(box));
    QQuickItem* picture = frame ? frame->findChild<QQuickItem*>(QStringLiteral("detailPhoto")) : nullptr;
    if (!picture || !picture->isVisible() || picture->property("status").toInt() != 1 /* Image.Ready */) return nullptr;
    const QString source = QUrl::fromPercentEncoding(picture->property("source").toUrl().toString().toUtf8());
    return source.endsWith(address) ? frame : nullptr;
  }

  RtspSim camera{QStringList{QStringLiteral("--size"), QStringLiteral("1280x720")}};
  testing::FakeSysfs sys;
  tools::ScaleSimulator scaleSim{[] {
    tools::ScaleSimulator::Options o;
    o.weight = 1500;
    o.intervalMs = 100;
    return o;
  }()};
  // This fake computer's registry; never freed, since the registry keeps the scale service built on it.
  Usb* usb = new Usb();
  DigitalWeightScaleUtils* utils = nullptr;
  MainController* home = nullptr;
  WeighingInOutController* list = nullptr;
  WeighingController* w = nullptr;
};

TEST_P(WeighOutPhoto, TheWeighOutPhotoUploadedAfterTheBillDetailOpenedIsShownThereFromTheServer) {
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openHome(ui));
  Router& router = Router::instance();

  // Weighed in from the in/out list's add button: plate, material, save; the list comes back.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing-in-out"))));
  ASSERT_TRUE(openedRoute(kInOut)) << router.currentRoute().toStdString();
  ASSERT_NO_FATAL_FAILURE(waitListed(ui));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutAddButton"))));
  ASSERT_NO_FATAL_FAILURE(waitWeighing(ui, 1500));
  ASSERT_EQ(home->weighingType(), ReportWeighType::IN);
  ASSERT_NO_FATAL_FAILURE(typePlate(ui, QStringLiteral("5555")));
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == kInOut && !Dependencies::instance().isRegistered<WeighingController>(); }, 40000))
      << router.currentRoute().toStdString();
  // The weigh-in photo goes up after the screen has gone.
  ASSERT_TRUE(ui.waitUntil([&] { return !linePhotos().first.isEmpty(); }, 20000)) << "the weigh-in photo on the platform";
  const QString inAddress = linePhotos().first;
  ASSERT_NO_FATAL_FAILURE(waitListed(ui));

  // Weighed out from its card, lighter. The photo's answer is held back past the bill detail's opening.
  scaleSim.setWeight(600);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutCard_0_0"))));
  ASSERT_NO_FATAL_FAILURE(waitWeighing(ui, 600));
  ASSERT_EQ(home->weighingType(), ReportWeighType::OUT);
  sim::Fault held;
  held.kind = sim::Fault::Kind::Delay;
  held.method = "POST";
  held.path = QStringLiteral("/kivra/weighing/image/*");
  held.ms = 8000;
  sim.addFault(held);
  ASSERT_NO_FATAL_FAILURE(pressSave(ui));
  ASSERT_TRUE(ui.waitUntil([&] {
    if (router.currentRoute() == QStringLiteral("/weighing-detail")) return true;
    // The settling runs the event loop, which may take the question away: the button is looked at again.
    QPointer<QQuickItem> yes = ui.findText(u8("ยืนยัน"));
    if (yes && yes->isVisible() && ui.waitUntilSettled() && yes && yes->isVisible()) ui.click(yes);
    return false;
  }, 60000)) << router.currentRoute().toStdString();
  EXPECT_EQ(router.stack().mid(router.stack().size() - 2), (QStringList{QStringLiteral("/main"), QStringLiteral("/weighing-detail")}))
      << "above the home: " << router.stack().join(u' ').toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* detail = Dependencies::instance().find<WeighingDetailController>();
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->currentWeighingItem(), nullptr);
  EXPECT_EQ(detail->currentWeighingItem()->weighingOutImage.value_or(QStringLiteral("(none)")).toStdString(), "(none)")
      << "the detail opened before the weigh-out photo's answer; weigh-in "
      << detail->currentWeighingItem()->weighingInImage.value_or(QStringLiteral("(none)")).toStdString();

  // The answer arrives: the open detail takes the address and loads the picture from the simulator.
  QString outAddress;
  ASSERT_TRUE(ui.waitUntil([&] { return !(outAddress = linePhotos().second).isEmpty(); }, 20000)) << "the weigh-out photo on the platform";
  // Both photos went to the line's weighings (the simulator names the weigh-out by the line's id), none to id 0.
  const Json line = sim.storage().queryRows(
      "SELECT l.id FROM sim_bill_lines l JOIN sim_bills b ON b.id = l.bill_id WHERE b.car_number = '5555' AND l.deleted = 0");
  ASSERT_EQ(line.size(), 1u);
  QStringList uploads;
  for (const sim::Request& r : sim.journal())
    if (r.method == "POST" && r.path.startsWith(QStringLiteral("/kivra/weighing/image/"))) uploads << r.path;
  const QString target = QStringLiteral("/kivra/weighing/image/%1").arg(line[0]["id"].get<std::int64_t>());
  EXPECT_EQ(uploads.join(u' ').toStdString(), (QStringList{target, target}).join(u' ').toStdString());
  QQuickItem* outBox = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (outBox = loadedPhoto(ui, "detailPhotoOut", outAddress)) != nullptr; }, 30000))
      << "the weigh-out photo on the detail";
  EXPECT_EQ(detail->currentWeighingItem()->weighingOutImage, std::optional<QString>(outAddress));
  QQuickItem* inBox = nullptr;
  EXPECT_TRUE(ui.waitUntil([&] { return (inBox = loadedPhoto(ui, "detailPhotoIn", inAddress)) != nullptr; }, 10000))
      << "the weigh-in photo stays beside it";
  EXPECT_TRUE(outAddress.startsWith(sim.baseUrl().toString() + QStringLiteral("/files/weighing/"))) << outAddress.toStdString();

  // The address serves the bytes the app sent: the 800 × 800 letterboxed frame.
  int status = 0;
  const QByteArray served = fetched(outAddress, &status);
  EXPECT_EQ(status, 200);
  const Json sent = sim.storage().queryRows("SELECT sha256, size FROM sim_photos WHERE url = ?", {outAddress});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(QCryptographicHash::hash(served, QCryptographicHash::Sha256).toHex().toStdString(), sent[0]["sha256"].get<std::string>());
  EXPECT_EQ(QImage::fromData(served).size(), QSize(800, 800));

  ASSERT_TRUE(ui.waitUntilSettled());
  const QImage shown = ui.capture(png("weighing-detail-weigh-out-photo"));
  EXPECT_EQ(letterboxedTestCardMismatch(shown, outBox, 1280, 720), QString()) << "the stand-in's picture in the weigh-out box";
  if (inBox) {
    EXPECT_EQ(letterboxedTestCardMismatch(shown, inBox, 1280, 720), QString()) << "and in the weigh-in box";
  }
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WeighOutPhoto, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weigh_out_photo_test
