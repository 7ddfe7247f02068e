// The member-code scan pushed over the settings on the real route (no screen of the app opens it), with the
// app's own registrations, the simulator's demo shop and a stand-in camera, in both layouts: the camera's
// picture under the frame, an invalid code from the camera with its dialog, then a member's code from a
// picture file, which the platform finds, and both screens close.
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstring>

#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/core/router.h"
#include "app/modules/scan_customer_qrcode/controllers/scan_customer_qrcode_controller.h"
#include "app/shared/services/camera_modules_utils.h"
#include "app/widget/x_image_picker.h"
#include "support/fake_device_cameras.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::scan_customer_qrcode_screen_test {
namespace {

QImage codeImage(const QString& text) {
  const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdWString(), 320, 320);
  QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
  for (int y = 0; y < bits.height(); ++y)
    for (int x = 0; x < bits.width(); ++x) image.setPixel(x, y, bits.get(x, y) ? 0xFF000000 : 0xFFFFFFFF);
  return image;
}

QVideoFrame cameraFrameOf(const QImage& code) {
  QImage picture(960, 720, QImage::Format_RGB32);
  picture.fill(Qt::darkGray);
  // In the middle, inside the part of the picture that the scan square covers in both layouts.
  const QImage scaled = code.scaled(280, 280);
  for (int y = 0; y < scaled.height(); ++y)
    std::memcpy(picture.scanLine(220 + y) + 340 * 4, scaled.convertToFormat(QImage::Format_RGB32).constScanLine(y),
                size_t(scaled.width()) * 4);
  QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRX8888));
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(picture.width()) * 4);
  frame.unmap();
  return frame;
}

class OnePicture final : public IImageFileChooser {
 public:
  QCoro::Task<QStringList> chooseImages(bool) override {
    if (files.isEmpty()) co_return QStringList{};
    co_return QStringList{files.takeFirst()};
  }
  QStringList files;
};

class ScanCustomerQrcodeScreen : public SignedInScreens {
 protected:
  void SetUp() override {
    SignedInScreens::SetUp();
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(&cameras);
    cameras.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Counter camera"))}});
  }
  void TearDown() override {
    CameraModulesUtils::install(nullptr);
    CameraModulesUtils::resetForTests();
    SignedInScreens::TearDown();
  }
  FakeDeviceCameras cameras;
};

TEST_P(ScanCustomerQrcodeScreen, TheCameraCodeIsCheckedAndAMemberPictureClosesBothScreens) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("scan-customer-qrcode-start"), GetParam().width, GetParam().height));
  QTemporaryDir dir;
  auto* pictures = new OnePicture;
  const QString member = dir.filePath(QStringLiteral("member.png"));
  ASSERT_TRUE(codeImage(QStringLiteral("moravel://member?appUserId=9001")).save(member));
  pictures->files << member;
  Dependencies::instance().replace<IImageFileChooser>(pictures, {.permanent = true});
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/setting"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/setting")));
  ASSERT_TRUE(ui.waitUntilSettled());

  Router::instance().push(routes::kScanCustomerQrcode);
  ASSERT_TRUE(openedRoute(routes::kScanCustomerQrcode));
  auto* scan = Dependencies::instance().find<ScanCustomerQrcodeController>();
  ASSERT_NE(scan, nullptr);
  ASSERT_TRUE(ui.waitUntil([this] { return !cameras.made.empty() && cameras.made.front().controller->isInitialized(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QString::fromUtf8("ส่งต่อ Vanto")), nullptr);
  EXPECT_NE(ui.findText(QString::fromUtf8("สแกนคิวอาร์โค้ด Moravel")), nullptr);
  QQuickItem* square = ui.lastShown(QStringLiteral("scanSquare"));
  ASSERT_NE(square, nullptr);
  ui.capture(png("scan-customer-qrcode"));

  // The torch button follows its own state.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("scanTorchButton"))));
  ASSERT_TRUE(ui.waitUntil([scan] { return scan->isTorchOn(); }));

  // A code that is no member code, from the camera: the dialog, nothing asked.
  cameras.made.front().controller->previewSink()->setVideoFrame(cameraFrameOf(codeImage(QStringLiteral("https://example.invalid/x"))));
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(ScanCustomerQrcodeController::kInvalidTitle) != nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(ScanCustomerQrcodeController::kInvalidMessage), nullptr);
  ui.capture(png("scan-customer-qrcode-invalid"));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(ScanCustomerQrcodeController::kInvalidTitle) == nullptr; }));
  EXPECT_EQ(Router::instance().currentRoute(), routes::kScanCustomerQrcode);
  EXPECT_TRUE(sim.journalFor(QStringLiteral("/kivra/customer/getDataAppUser/9001")).isEmpty());

  // The member's code from a picture: found, and the scan and the screen below it close.
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("scanPictureButton"))));
  ASSERT_TRUE(openedRoute(routes::kMain)) << Router::instance().stack().join(u',').toStdString();
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/customer/getDataAppUser/9001")).size(), 1);
  ASSERT_TRUE(ui.waitUntil([this] { return cameras.disposedNames.size() == 1u; })) << "the camera is released";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScanCustomerQrcodeScreen, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::scan_customer_qrcode_screen_test
