/*
 * Follows codes from a picture to the batch of texts handed to the scanner's callback. Some tests
 * draw real QR and EAN codes and send them in through processFrame or a video sink; others call
 * _onDetect with ready-made codes to test the capture window alone. A capture moves the scanner
 * from RUNNING to SCANNING, and 150 ms later the window ends and the callback gets its texts.
 * Detection takes real time on a worker pool while the window runs on the fake clock, so frame
 * tests must wait for SCANNING before they advance the clock.
 */
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/widget/e_code_scanner.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <qrencode.h>

#include <cstring>

namespace vantora {
namespace {

const QString kMemberQr = QStringLiteral("vantora://member?appUserId=8f2c-41");
// The last digit is the EAN check digit: the others weigh 17 + 3 * 22 = 83, and 7 brings that to
// 90. Changing another digit means working it out again.
const QString kEan = QStringLiteral("5901234123457");

// A QR code of `text` drawn by libqrencode: 6 pixels a module, with the 4-module quiet zone.
QImage qrImage(const QString& text) {
  // Version 0 lets libqrencode choose the smallest symbol that fits, and the final 1 keeps upper
  // and lower case apart.
  QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  // If encoding fails the result is a null image, which adds no picture to a frame, so the test
  // fails on the missing code.
  if (!code) return {};
  constexpr int kModule = 6, kQuiet = 4;
  // The quiet zone counts on both sides: a symbol 29 modules wide gives (29 + 8) * 6 = 222 pixels.
  const int side = (code->width + 2 * kQuiet) * kModule;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      // Only the lowest bit of a module's byte says whether it is dark; libqrencode keeps other
      // information in the higher bits.
      if (code->data[y * code->width + x] & 1)
        painter.fillRect((x + kQuiet) * kModule, (y + kQuiet) * kModule, kModule, kModule, Qt::black);
    }
  }
  // The symbol belongs to the caller and is released only here, after the loops have read its
  // data.
  QRcode_free(code);
  return image;
}

// An EAN-13 barcode drawn from zxing's writer.
QImage eanImage(const QString& digits) {
  const ZXing::BitMatrix bits =
      ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(20).encode(digits.toStdWString(), 380, 140);
  // Sized from the matrix that came back, not from the 380 x 140 asked for, so the loops below fit
  // both.
  QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
  for (int y = 0; y < bits.height(); ++y)
    for (int x = 0; x < bits.width(); ++x) image.setPixel(x, y, bits.get(x, y) ? 0xFF000000 : 0xFFFFFFFF);
  return image;
}

// One camera frame holding the given pictures side by side on white.
QImage frameOf(const QList<QImage>& pictures) {
  // The left margin comes first, then each picture adds its width and a gap of 40: widths 200 and
  // 300 give 40 + 240 + 340 = 620. An empty list gives a blank 40 x 80 frame.
  int width = 40, height = 0;
  for (const QImage& p : pictures) {
    width += p.width() + 40;
    height = std::max(height, p.height());
  }
  QImage frame(width, height + 80, QImage::Format_RGB32);
  frame.fill(Qt::white);
  QPainter painter(&frame);
  int x = 40;
  for (const QImage& p : pictures) {
    painter.drawImage(x, 40, p);
    x += p.width() + 40;
  }
  return frame;
}

TEST(CodeDetector, ReadsQrAndEanFromOneFrame) {
  const QList<ScannedCode> codes = CodeDetector::detect(frameOf({qrImage(kMemberQr), eanImage(kEan)}));
  bool qr = false, ean = false;
  // Looks for each code anywhere in the list, so the test does not depend on the order in which
  // the detector reports them.
  for (const ScannedCode& code : codes) {
    if (code.format == CodeFormat::QRCode && code.text == kMemberQr) qr = true;
    if (code.format == CodeFormat::EAN13 && code.text == kEan) ean = true;
  }
  EXPECT_TRUE(qr);
  EXPECT_TRUE(ean);
  EXPECT_TRUE(CodeDetector::detect(frameOf({})).isEmpty());
  EXPECT_TRUE(CodeDetector::detect(QImage()).isEmpty());
}

class ScannerTest : public ::testing::Test {
 protected:
  // The callback captures the fixture, so a scanner must not outlive it. A batch is recorded when
  // the callback starts and delivered is raised when it ends; a deliverMs above 0 holds it between
  // the two until the fake clock has moved that far.
  std::unique_ptr<ECodeScanner> scanner(ECodeScannerMode mode, qint64 deliverMs = 0) {
    return std::make_unique<ECodeScanner>(mode, [this, deliverMs](QStringList texts) -> QCoro::Task<> {
      batches << texts;
      batchTimes << clock_->now();
      if (deliverMs > 0) co_await sleepFor(deliverMs);
      ++delivered;
    });
  }
  // Runs the event loop until the frame's search on the worker pool has come back.
  void settle() { QTest::qWait(30); }

  ScopedFakeClock clock_;
  QList<QStringList> batches;
  QList<QDateTime> batchTimes;
  int delivered = 0;
};

struct ModeCase {
  ECodeScannerMode mode;
  QStringList expected;
};

// Uses WithParamInterface because ScannerTest already derives from ::testing::Test, and
// TestWithParam would bring in that base a second time.
class ScannerModes : public ScannerTest, public ::testing::WithParamInterface<ModeCase> {};

// The real path: a frame goes through the detector on the worker pool, the mode filters, the window ends.
TEST_P(ScannerModes, FrameWithQrAndEanGivesTheModesCode) {
  auto s = scanner(GetParam().mode);
  s->processFrame(frameOf({qrImage(kMemberQr), eanImage(kEan)}));
  // The wait ends as soon as the window opens; 10 seconds is just the upper limit. Advancing the
  // clock before that would not count towards the window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->status() == ECodeScannerStatus::SCANNING; }, 10000));
  // Stops 1 ms short of the window's end, so the next step pins the length to exactly 150 ms.
  clock_->advance(149);
  EXPECT_TRUE(batches.isEmpty());
  clock_->advance(1);
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0], GetParam().expected);
  EXPECT_EQ(s->status(), ECodeScannerStatus::RUNNING);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScannerModes,
                         ::testing::Values(ModeCase{ECodeScannerMode::QRCODE, {kMemberQr}},
                                           ModeCase{ECodeScannerMode::BARCODE, {kEan}}),
                         [](const auto& info) { return info.param.mode == ECodeScannerMode::QRCODE ? "QRCODE" : "BARCODE"; });

// Frames of a video sink, as Qt Multimedia delivers a camera's picture.
TEST_F(ScannerTest, ReadsFramesOfAVideoSink) {
  auto s = scanner(ECodeScannerMode::QRCODE);
  QVideoSink sink;
  // Attached before the frame is set, since the sink announces a frame only once, when it arrives.
  s->attachVideoSink(&sink);
  // On a little-endian machine RGB32 lies in memory as blue, green, red and a filler byte, the
  // layout of Format_BGRX8888, so rows can be copied unchanged.
  const QImage picture = frameOf({qrImage(kMemberQr)}).convertToFormat(QImage::Format_RGB32);
  QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRX8888));
  ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
  // Copied row by row because the frame's bytesPerLine may be larger than the 4 bytes a pixel of
  // the picture.
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(picture.width()) * 4);
  // The mapping has to end before the frame is passed on, so that the reader can map it for
  // itself.
  frame.unmap();
  sink.setVideoFrame(frame);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->status() == ECodeScannerStatus::SCANNING; }, 10000));
  clock_->advance(150);
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0], QStringList{kMemberQr});
}

TEST_F(ScannerTest, DetectionAreaLimitsTheSearch) {
  const QImage frame = frameOf({eanImage(kEan), qrImage(kMemberQr)});
  // The view is as large as the frame, so the scale is 1 and area coordinates are frame pixels.
  const QSizeF view = frame.size();
  auto left = scanner(ECodeScannerMode::QRCODE);
  left->setDetectionArea(QRectF(0, 0, view.width() / 2 - 20, view.height()), view);
  left->processFrame(frame);
  settle();
  // That nothing happens cannot be waited for, so real time passes instead. The fake clock stands
  // still, so a window opened by mistake would still show as SCANNING below.
  QTest::qWait(200);
  EXPECT_EQ(left->status(), ECodeScannerStatus::RUNNING) << "the QR code is outside the area";

  auto right = scanner(ECodeScannerMode::QRCODE);
  right->setDetectionArea(QRectF(view.width() / 2, 0, view.width() / 2, view.height()), view);
  right->processFrame(frame);
  ASSERT_TRUE(QTest::qWaitFor([&] { return right->status() == ECodeScannerStatus::SCANNING; }, 10000));
}

TEST_F(ScannerTest, CoverFitMapsTheAreaIntoTheFrame) {
  auto s = scanner(ECodeScannerMode::QRCODE);
  // A 1280 x 720 picture covering a 360 x 690 view: scaled by 690/720, its sides cut off.
  s->setDetectionArea(QRectF(80, 245, 200, 200), QSizeF(360, 690));
  const double scale = 690.0 / 720.0;
  // Negative, because the scaled picture is wider than the view: (360 - 1226.7) / 2 = -433.3. The
  // area's left edge then falls at (80 + 433.3) / 0.9583, about 535.7 in the picture.
  const double offsetX = (360 - 1280 * scale) / 2;
  const QRect area = s->frameArea(QSize(1280, 720));
  EXPECT_NEAR(area.left(), (80 - offsetX) / scale, 1);
  EXPECT_NEAR(area.top(), 245 / scale, 1);
  // One pixel more tolerance than for an edge, since both sides can be rounded.
  EXPECT_NEAR(area.width(), 200 / scale, 2);
  // Without a detection area the whole frame is searched.
  EXPECT_EQ(scanner(ECodeScannerMode::QRCODE)->frameArea(QSize(640, 480)), QRect(0, 0, 640, 480));
}

ScannedCode qr(const QString& text) { return {CodeFormat::QRCode, text}; }

TEST_F(ScannerTest, OneBatchPerWindowOfTheFirstCapture) {
  auto s = scanner(ECodeScannerMode::QRCODE);
  const QDateTime start = clock_->now();
  s->_onDetect({qr(QStringLiteral("A"))});
  clock_->advance(50);
  s->_onDetect({qr(QStringLiteral("B"))});  // the window is open: dropped
  // 50 + 99 = 149 ms after A: the window counts from the first capture, and B neither joins the
  // batch nor extends the time.
  clock_->advance(99);
  EXPECT_TRUE(batches.isEmpty());
  clock_->advance(1);
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0], QStringList{QStringLiteral("A")});
  EXPECT_EQ(batchTimes[0], start.addMSecs(150));
  // The next capture opens the next window.
  s->_onDetect({qr(QStringLiteral("C")), qr(QStringLiteral("C")), ScannedCode{CodeFormat::QRCode, std::nullopt}});
  clock_->advance(150);
  ASSERT_EQ(batches.size(), 2);
  // Repeated codes are kept as they are, and a code without text becomes an empty string instead
  // of being left out.
  EXPECT_EQ(batches[1], (QStringList{QStringLiteral("C"), QStringLiteral("C"), QString()}));
}

TEST_F(ScannerTest, ACaptureWithoutKeptCodesGivesAnEmptyBatch) {
  auto s = scanner(ECodeScannerMode::QRCODE);
  // Neither format passes the QRCODE filter, yet the capture opens a window and the callback still
  // runs, so a callback has to cope with an empty list.
  s->_onDetect({ScannedCode{CodeFormat::EAN13, kEan}, ScannedCode{CodeFormat::DataMatrix, QStringLiteral("dm")}});
  clock_->advance(150);
  ASSERT_EQ(batches.size(), 1);
  EXPECT_TRUE(batches[0].isEmpty());
}

TEST_F(ScannerTest, BarcodeModeDropsMatrixAndUnknownCodes) {
  auto s = scanner(ECodeScannerMode::BARCODE);
  s->_onDetect({ScannedCode{CodeFormat::QRCode, QStringLiteral("q")}, ScannedCode{CodeFormat::DataMatrix, QStringLiteral("d")},
                ScannedCode{CodeFormat::PDF417, QStringLiteral("p")}, ScannedCode{CodeFormat::Aztec, QStringLiteral("a")},
                ScannedCode{CodeFormat::Unknown, QStringLiteral("u")}, ScannedCode{CodeFormat::Code128, QStringLiteral("c128")},
                ScannedCode{CodeFormat::EAN8, QStringLiteral("e8")}});
  clock_->advance(150);
  ASSERT_EQ(batches.size(), 1);
  // The two linear codes that remain keep the order they had in the capture.
  EXPECT_EQ(batches[0], (QStringList{QStringLiteral("c128"), QStringLiteral("e8")}));
}

TEST_F(ScannerTest, StopCancelsTheWindowForGood) {
  auto s = scanner(ECodeScannerMode::QRCODE);
  s->_onDetect({qr(QStringLiteral("A"))});
  clock_->advance(100);
  s->stop();
  // Well past the 50 ms the window had left when stop was called.
  clock_->advance(500);
  s->_onDetect({qr(QStringLiteral("B"))});
  s->processFrame(frameOf({qrImage(kMemberQr)}));
  // Gives a search the time to come back from the worker pool, so a late result would show up in
  // the checks below.
  settle();
  clock_->advance(500);
  EXPECT_TRUE(batches.isEmpty());
  EXPECT_EQ(s->status(), ECodeScannerStatus::PAUSED);
  // The window's timer is really removed from the clock, not just ignored when it fires.
  EXPECT_EQ(clock_->pendingTimers(), 0);
}

TEST_F(ScannerTest, LeavingTheScreenDeliversNothing) {
  auto s = scanner(ECodeScannerMode::QRCODE);
  s->_onDetect({qr(QStringLiteral("A"))});
  clock_->advance(100);
  s->terminate();
  clock_->advance(100);
  EXPECT_TRUE(batches.isEmpty());
  EXPECT_EQ(s->status(), ECodeScannerStatus::TERMINATED);
  // Destroyed with a window open: the timer goes with it.
  auto gone = scanner(ECodeScannerMode::QRCODE);
  gone->_onDetect({qr(QStringLiteral("B"))});
  // A timer left on the clock would fire during the next advance and reach a destroyed scanner.
  gone.reset();
  clock_->advance(200);
  EXPECT_TRUE(batches.isEmpty());
}

// While onDetect runs (it looks the code up on the server), captures are dropped and the scanner stays
// RUNNING with no window; once it has finished, the next capture opens a new window.
TEST_F(ScannerTest, NoStuckScanningWhileTheCallbackRuns) {
  auto s = scanner(ECodeScannerMode::QRCODE, /*deliverMs=*/1000);
  QList<ECodeScannerStatus> seen;
  QObject::connect(s.get(), &ECodeScanner::statusChanged, [&](ECodeScannerStatus st) { seen << st; });
  s->_onDetect({qr(QStringLiteral("A"))});
  clock_->advance(150);
  ASSERT_EQ(batches.size(), 1);
  // The batch has arrived but the callback is still suspended in its 1000 ms sleep.
  EXPECT_EQ(delivered, 0);
  // Five rounds of 150 ms make 750 ms, so the callback is still running in each of them.
  for (int i = 0; i < 5; ++i) {
    s->_onDetect({qr(QStringLiteral("late"))});
    EXPECT_EQ(s->status(), ECodeScannerStatus::RUNNING);
    clock_->advance(150);
  }
  EXPECT_EQ(batches.size(), 1);
  clock_->advance(1000);
  EXPECT_EQ(delivered, 1);
  s->_onDetect({qr(QStringLiteral("B"))});
  EXPECT_EQ(s->status(), ECodeScannerStatus::SCANNING);
  clock_->advance(150);
  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches[1], QStringList{QStringLiteral("B")});
  // Two windows give four changes; the five dropped captures caused none.
  EXPECT_EQ(seen, (QList<ECodeScannerStatus>{ECodeScannerStatus::SCANNING, ECodeScannerStatus::RUNNING,
                                             ECodeScannerStatus::SCANNING, ECodeScannerStatus::RUNNING}));
}

// The member screen stops the scanner at the start of its callback: nothing after that counts.
TEST_F(ScannerTest, StopInsideTheCallback) {
  // The callback is built before the scanner exists, so it reaches it through this pointer, which
  // must be set before the first capture.
  ECodeScanner* raw = nullptr;
  ECodeScanner s(ECodeScannerMode::QRCODE, [&](QStringList texts) -> QCoro::Task<> {
    raw->stop();
    batches << texts;
    co_return;
  });
  raw = &s;
  s._onDetect({qr(QStringLiteral("A"))});
  clock_->advance(150);
  s._onDetect({qr(QStringLiteral("B"))});
  clock_->advance(300);
  EXPECT_EQ(batches, QList<QStringList>{QStringList{QStringLiteral("A")}});
  // The end of the callback does not put the scanner back to RUNNING once stop was called inside
  // it.
  EXPECT_EQ(s.status(), ECodeScannerStatus::PAUSED);
}

}  // namespace
}  // namespace vantora
