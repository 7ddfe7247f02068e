// The member-code scan: the most frequent text of a batch and the member code's id as tables; over the
// simulator, what a code asks (one GET or none), the dialogs of an invalid code and of a picture without a
// code, the close of the two screens or the already-linked message; one lookup at a time, also when a
// picture comes during a running lookup; camera frames through the scanner, which stops at its first batch.
#include "app/modules/scan_customer_qrcode/controllers/scan_customer_qrcode_controller.h"

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/scan_customer_qrcode/services/scan_customer_qrcode_service.h"
#include "app/shared/utils/shared_completion.h"
#include "app/widget/e_code_scanner.h"
#include "app/widget/x_image_picker.h"
#include "simulator/platform_simulator.h"
#include "support/controller_run.h"
#include "support/fake_device_cameras.h"
#include "support/simulator_controller_fixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstring>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using Scan = ScanCustomerQrcodeController;

// The simulator has a member with id 9001, unlike 424242 further down, so a lookup of this code
// over the real service succeeds.
const QString kMember = QStringLiteral("moravel://member?appUserId=9001");

// A QR code of `text` on a white border, as the member app shows it.
QImage memberQr(const QString& text) {
  // The writer takes a wide string, and 320 is only the size asked for. The loops below therefore
  // take their limits from the matrix and not from that number.
  const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdWString(), 320, 320);
  QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
  for (int y = 0; y < bits.height(); ++y)
    for (int x = 0; x < bits.width(); ++x) image.setPixel(x, y, bits.get(x, y) ? 0xFF000000 : 0xFFFFFFFF);
  return image;
}

// Copies a picture into a video frame that a camera sink can be given, which lets a test feed the
// scanner without a device. If the frame cannot be mapped, the result is an invalid frame.
QVideoFrame videoFrameOf(const QImage& source) {
  // Format_RGB32 holds its pixels as 32-bit words that lie in little-endian memory as blue, green,
  // red and a filler byte. That is the BGRX8888 layout of the frame, so the rows can be copied
  // without converting a pixel.
  const QImage picture = source.convertToFormat(QImage::Format_RGB32);
  QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRX8888));
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  // The copy goes row by row because a frame may pad its lines: bytesPerLine can be more than
  // width times 4, and one block copy would then slant the picture and spoil the code.
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(picture.width()) * 4);
  frame.unmap();
  return frame;
}

// Stands in for the user's choice of a picture: a pick takes the next path of the list, and an
// empty list is a cancelled pick.
class ListedPictures final : public IImageFileChooser {
 public:
  QCoro::Task<QStringList> chooseImages(bool) override {
    // Counted before the list is looked at, so a cancelled pick is counted too.
    ++asked;
    if (files.isEmpty()) co_return QStringList{};
    // One path per pick, in the order queued, so two queued files serve two picks.
    co_return QStringList{files.takeFirst()};
  }
  QStringList files;
  int asked = 0;
};

// A platform whose answers the test releases.
class HeldMembers final : public IScanCustomerQrcodeService {
 public:
  // Notes the id before it suspends, so a test sees that a lookup was asked while its answer is
  // still held back. After the release the answer is a record with just that id.
  QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64 appUserId) override {
    ids << appUserId;
    // The coroutine keeps its own reference to the gate, so the gate outlives this object if a
    // test ends while a lookup is still suspended on it.
    std::shared_ptr<SharedCompletion> gate = gate_;
    co_await *gate;
    co_return std::make_shared<const Json>(Json::object({{"appUserId", appUserId}}));
  }
  // The gate is shared by the lookups and stays complete. A test may therefore release first and
  // scan afterwards, and that lookup is answered without a further step.
  void release() { gate_->complete(); }
  QList<qint64> ids;

 private:
  std::shared_ptr<SharedCompletion> gate_ = std::make_shared<SharedCompletion>();
};

TEST(ScanChoice, TheMostFrequentTextWinsAndATieKeepsTheFirstToReachIt) {
  const auto t = [](std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list << QString::fromLatin1(text);
    return Scan::chooseText(list);
  };
  EXPECT_EQ(t({"A", "B", "B"}), QStringLiteral("B"));
  EXPECT_EQ(t({"A", "B"}), QStringLiteral("A"));
  // The final counts are equal, two each, but B has its second at the third entry and A only at
  // the fourth. The later equal count does not displace the first.
  EXPECT_EQ(t({"A", "B", "B", "A"}), QStringLiteral("B"));
  // A is first to reach two, then B reaches three. Being first matters only between equal counts.
  EXPECT_EQ(t({"A", "A", "B", "B", "B"}), QStringLiteral("B"));
  EXPECT_EQ(t({"", "A"}), QString()) << "a code without text counts like any other";
  EXPECT_EQ(t({}), QString());
}

struct IdCase {
  const char* text;
  // An empty optional means that the text is not a member code, which is different from an id of
  // 0.
  std::optional<qint64> id;
};

class MemberCodes : public ::testing::TestWithParam<IdCase> {};

// The text is added to a failure because the parameter's index alone would not tell which code
// went wrong.
TEST_P(MemberCodes, OnlyAMoravelUriWithAnIntegerAppUserIdIsAMemberCode) {
  EXPECT_EQ(Scan::appUserIdOf(QString::fromLatin1(GetParam().text)), GetParam().id) << GetParam().text;
}

// The scheme is compared without regard to case, and host, path and further query items do not
// matter. The id must be an integer as a whole, so 12a is not cut down to 12. Twenty nines exceed
// the largest qint64, 9223372036854775807, and must give no id instead of a wrapped one.
INSTANTIATE_TEST_SUITE_P(
    Texts, MemberCodes,
    ::testing::Values(IdCase{"moravel://x?appUserId=12", 12}, IdCase{"moravel://x?appUserId=12a", std::nullopt},
                      IdCase{"moravel:member?appUserId=7&x=1", 7}, IdCase{"moravel://host/any/path?appUserId=9001", 9001},
                      IdCase{"MORAVEL://x?appUserId=5", 5}, IdCase{"https://x?appUserId=12", std::nullopt},
                      IdCase{"moravel://x", std::nullopt}, IdCase{"moravel://x?appUserId=", std::nullopt},
                      IdCase{"moravel://x?appUserId=1.5", std::nullopt}, IdCase{"appUserId=12", std::nullopt},
                      IdCase{"", std::nullopt}, IdCase{"moravel://x?appUserId=99999999999999999999", std::nullopt}));

// Runs the controller over fake cameras, recorded dialogs and a recorded navigator. The lookup
// goes either through the real service to the simulator or to a service that the test holds back.
class ScanLookup : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    // The camera module is reached through static calls and so is shared by the tests of the
    // process. It is reset before the fake goes in, so that a test starts without the state of the
    // one before.
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(&cameras);
    // The name of the screen on top, which the plain close later hands to its PopUntil.
    navigation.route = routes::kScanCustomerQrcode;
  }
  void TearDown() override {
    // The controller goes first, while the fake cameras and the dialogs it works with still exist.
    deps.reset();
    // A camera is disposed of through the event loop after its controller has gone. This turn of
    // the loop lets that happen while the fake is still installed.
    QTest::qWait(10);
    // The module holds a plain pointer to a member of this fixture, so it must be cleared before
    // the fixture is destroyed.
    CameraModulesUtils::install(nullptr);
    CameraModulesUtils::resetForTests();
    SimulatorControllerFixture::TearDown();
  }
  // Builds a controller in a fresh Dependencies. A second call in the same test destroys the
  // previous container with its controller, so a reference from an earlier call must not be used
  // after it.
  Scan& open(IScanCustomerQrcodeService& service, const QVariant& arguments = {}, IImageFileChooser* chooser = nullptr) {
    deps.emplace();
    return *deps->put(new Scan({service, dialogs, navigation, chooser ? *chooser : pictures, false}, arguments));
  }
  Scan& openOnPlatform(const QVariant& arguments = {}) { return open(platform, arguments); }
  // Counts by the start of the path, whatever the id, so a request for a wrong member would show
  // up here as well.
  qsizetype lookups() {
    qsizetype n = 0;
    for (const sim::Request& r : sim().journal())
      n += r.path.startsWith(QLatin1String(IScanCustomerQrcodeService::kAppUserPath));
    return n;
  }
  // The running number gives each picture its own file, so a later one does not overwrite an
  // earlier one. PNG is lossless and keeps the edges of the code sharp for the decoder.
  QString picture(const QImage& image) {
    const QString path = dir.filePath(QStringLiteral("picture%1.png").arg(++pictureCount));
    EXPECT_TRUE(image.save(path));
    return path;
  }
  QStringList titles() const {
    QStringList texts;
    for (const auto& o : dialogs.opened()) texts << o.arguments.value(QStringLiteral("title")).toString();
    return texts;
  }

  FakeDeviceCameras cameras;
  ListedPictures pictures;
  ScanCustomerQrcodeService platform{tokens, ApiClient::instance()};
  // Declared after the cameras, the pictures and the service. Members are destroyed in reverse
  // order, so the controller would still go before them if a test did not reach TearDown.
  std::optional<Dependencies> deps;
  QTemporaryDir dir;
  int pictureCount = 0;
};

TEST_F(ScanLookup, ACodeWithLettersAsksNothingAndTheDigitsOnlyCodeAsksOnceAndClosesBothScreens) {
  Scan& scan = openOnPlatform();
  // The answer is queued before the scan because the dialog opens inside the lookup, with no point
  // in between where the test could reply.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  scan._onQrCodeDetected({QStringLiteral("moravel://x?appUserId=12a")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() == 1; }, 10000));
  EXPECT_EQ(messages(), QStringList{Scan::kInvalidMessage});
  EXPECT_EQ(titles(), QStringList{Scan::kInvalidTitle});
  EXPECT_EQ(lookups(), 0);
  EXPECT_FALSE(scan.isLookupRunning());
  EXPECT_EQ(scan.scanner().status(), ECodeScannerStatus::PAUSED) << "the camera stops at its first batch";

  // Called directly, past the paused scanner. The member code stands twice against once for the
  // invalid one, so it is the text looked up although it is not the first.
  scan._onQrCodeDetected({QStringLiteral("moravel://x?appUserId=12a"), kMember, kMember});
  EXPECT_TRUE(scan.isLoading()) << "the overlay while the platform answers";
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Back) == 2; }, 10000));
  const QList<sim::Request> asked = sim().journalFor(QStringLiteral("/kivra/customer/getDataAppUser/9001"));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.front().method, QByteArray("GET"));
  // Compared with the whole token, so the header carries nothing before or after it.
  EXPECT_EQ(asked.front().header("Authorization"), tokens.token->toUtf8()) << "the stored sign-in token";
  EXPECT_EQ(navigation.untilOf(Nav::PopUntil), QStringList{routes::kScanCustomerQrcode}) << "dialogs above go first";
  EXPECT_FALSE(scan.isLoading());
  EXPECT_EQ(messages().size(), 1) << "no dialog for a found member";
  // The found member keeps the lookup taken: nothing more is asked while the screen closes.
  EXPECT_TRUE(scan.isLookupRunning());
  scan._onQrCodeDetected({kMember});
  // Gives a wrongly started request time to reach the journal, since without the wait the count
  // below would hold too early.
  QTest::qWait(50);
  EXPECT_EQ(lookups(), 1);
}

TEST_F(ScanLookup, AnUnknownMemberShowsTheInvalidDialogAndAPictureAfterItStartsANewLookup) {
  Scan& scan = openOnPlatform();
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  scan._onQrCodeDetected({QStringLiteral("moravel://x?appUserId=424242")});
  // The message is recorded when the dialog opens, which can be before the lookup has ended. The
  // test waits for both, as the picture below would start nothing while the lookup is still taken.
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() == 1 && !scan.isLookupRunning(); }, 10000));
  EXPECT_EQ(messages(), QStringList{Scan::kInvalidMessage});
  EXPECT_EQ(lookups(), 1) << "the platform was asked and answered 404";
  EXPECT_FALSE(scan.isLoading());
  EXPECT_EQ(navigation.calls.size(), 0u);

  pictures.files << picture(memberQr(kMember));
  runTask(scan, scan.pickImageAndScanQrCode());
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Back) == 2; }, 10000));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/customer/getDataAppUser/9001")).size(), 1);
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(ScanLookup, APictureWithoutACodeSaysSoAndACancelledPickDoesNothing) {
  Scan& scan = openOnPlatform();
  // No file is queued yet, so this pick is a cancelled one.
  runTask(scan, scan.pickImageAndScanQrCode());
  EXPECT_EQ(pictures.asked, 1);
  EXPECT_TRUE(dialogs.opened().empty()) << "cancelled: nothing";

  QImage plain(400, 300, QImage::Format_RGB32);
  plain.fill(Qt::white);
  // The second path is never written to the folder, so its pick fails on reading and not on
  // decoding.
  pictures.files << picture(plain) << dir.filePath(QStringLiteral("not-there.png"));
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  runTask(scan, scan.pickImageAndScanQrCode());
  runTask(scan, scan.pickImageAndScanQrCode());
  EXPECT_EQ(titles(), (QStringList{Scan::kNoCodeTitle, Scan::kNoCodeTitle})) << "a blank picture, an unreadable file";
  EXPECT_EQ(messages(), (QStringList{Scan::kNoCodeMessage, Scan::kNoCodeMessage}));
  EXPECT_EQ(lookups(), 0);
  EXPECT_EQ(scan.scanner().status(), ECodeScannerStatus::RUNNING) << "the camera goes on";
}

TEST_F(ScanLookup, APictureDuringARunningLookupStartsNoSecondLookup) {
  HeldMembers held;
  Scan& scan = open(held);
  scan._onQrCodeDetected({kMember});
  // Checked without waiting: the lookup runs up to the held gate within the call above.
  ASSERT_EQ(held.ids, QList<qint64>{9001});
  EXPECT_TRUE(scan.isLoading());
  // Another id than the running one, so a second lookup could not be mistaken for the first in the
  // list of ids.
  pictures.files << picture(memberQr(QStringLiteral("moravel://member?appUserId=9003")));
  runTask(scan, scan.pickImageAndScanQrCode());
  EXPECT_EQ(held.ids, QList<qint64>{9001}) << "one lookup at a time";
  EXPECT_TRUE(dialogs.opened().empty());
  held.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Back) == 2; }, 10000));
  EXPECT_FALSE(scan.isLoading());
}

TEST_F(ScanLookup, TheAlreadyLinkedActionOfTheArgumentsShowsItsMessageBeforeClosingTwo) {
  HeldMembers held;
  held.release();
  Scan& linked = open(held, QVariantMap{{QStringLiteral("successAction"), QStringLiteral("showAlreadyLinkedDialog")}});
  EXPECT_EQ(linked.successAction(), ScanCustomerQrcodeSuccessAction::showAlreadyLinkedDialog);
  linked._onQrCodeDetected({kMember});
  // No answer is queued this time, so the message stays open and the test can look at the
  // navigation before it is confirmed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.waiting() == 1; }, 10000));
  EXPECT_EQ(messages(), QStringList{Scan::kAlreadyLinked});
  EXPECT_EQ(navigation.count(Nav::Back), 0) << "the message first";
  ASSERT_TRUE(dialogs.finish(true, DismissReason::Ok));
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Back) == 2; }, 10000));
  EXPECT_EQ(navigation.count(Nav::PopUntil), 0);

  // Anything but a scan-arguments record leaves the default.
  for (const QVariant& other : {QVariant(QStringLiteral("showAlreadyLinkedDialog")), QVariant(QVariantMap{}),
                                QVariant(QVariantMap{{QStringLiteral("successAction"), QStringLiteral("other")}})})
    EXPECT_EQ(open(held, other).successAction(), ScanCustomerQrcodeSuccessAction::closePages);
}

// The picture sheet (the desktop chooser's list) is still open when a camera code finds the member: it
// closes with the screen, both after a plain close and after the already-linked message.
TEST_F(ScanLookup, ASheetStillOpenWhenTheMemberIsFoundClosesWithTheScreenAndPicksNothing) {
  // Puts a picture into the folder that the chooser lists. Its id 9003 would appear among the
  // lookups if the closing sheet picked it.
  ASSERT_FALSE(picture(memberQr(QStringLiteral("moravel://member?appUserId=9003"))).isEmpty());
  PicturesFolderChooser folder(dialogs, dir.path());
  for (const char* action : {"closePages", "showAlreadyLinkedDialog"}) {
    SCOPED_TRACE(action);
    // The navigator's counts run on through both passes, so its calls are cleared. The dialogs
    // keep theirs, and the numbers before the pass are taken off instead.
    navigation.calls.clear();
    const int closedBefore = dialogs.closeAllCount();
    const std::size_t openedBefore = dialogs.opened().size();
    HeldMembers held;
    Scan& scan = open(held, QVariantMap{{QStringLiteral("successAction"), QString::fromLatin1(action)}}, &folder);
    // Started without waiting for its end, since the pick stays suspended as long as the sheet is
    // open.
    RunningTask<> picking(scan, scan.pickImageAndScanQrCode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.waiting() == 1; }, 5000));
    EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("OptionSheet"));
    dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
    scan._onQrCodeDetected({kMember});
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Back) == 2; }, 10000));
    EXPECT_EQ(dialogs.closeAllCount(), closedBefore + 1);
    EXPECT_EQ(dialogs.waiting(), 0) << "no sheet is left over the screens below";
    // Closing the sheet must also resume the pick that waits for it, or that task would never end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picking.ended(); }, 5000));
    EXPECT_EQ(held.ids, QList<qint64>{9001}) << "the closed sheet picks no picture";
    const bool linked = scan.successAction() == ScanCustomerQrcodeSuccessAction::showAlreadyLinkedDialog;
    EXPECT_EQ(dialogs.opened().size() - openedBefore, linked ? 2u : 1u) << "the sheet, and the message when linked";
    EXPECT_EQ(navigation.count(Nav::PopUntil), linked ? 0 : 1);
  }
}

TEST_F(ScanLookup, CameraFramesGoThroughTheScannerWhichStopsAtItsFirstBatchAndIsReleasedOnClose) {
  cameras.script({QList<DeviceCameraDescription>{FakeDeviceCameras::camera(QStringLiteral("Desk camera"))}});
  HeldMembers held;
  Scan& scan = open(held);
  // The camera is set up asynchronously, and its preview sink is used only once the controller
  // reports that it is initialized.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cameras.made.empty() && cameras.made.front().controller->isInitialized(); }, 10000));
  QVideoSink* sink = cameras.made.front().controller->previewSink();
  ASSERT_NE(sink, nullptr);
  QVideoSink shown;
  scan.attachPreview(&shown);
  EXPECT_TRUE(shown.videoFrame().isValid()) << "the camera's picture reaches the view";

  sink->setVideoFrame(videoFrameOf(memberQr(kMember).scaled(640, 640)));
  // Decoding takes real time and is waited for, while the collection time runs on the test clock
  // and moves only with advance.
  ASSERT_TRUE(QTest::qWaitFor([&] { return scan.scanner().status() == ECodeScannerStatus::SCANNING; }, 10000));
  clock->advance(Scan::kCollectionMs - 1);
  EXPECT_TRUE(held.ids.isEmpty()) << "the batch is collected for 150 ms";
  clock->advance(1);
  // The timer fires within advance, so the lookup is there at once: nothing after 149 ms, one id
  // after 150.
  ASSERT_EQ(held.ids, QList<qint64>{9001});
  EXPECT_EQ(scan.scanner().status(), ECodeScannerStatus::PAUSED);
  sink->setVideoFrame(videoFrameOf(memberQr(QStringLiteral("moravel://member?appUserId=9003")).scaled(640, 640)));
  // Leaves real time for a decode that should not come. The clock then passes a whole collection
  // time, so a batch begun by mistake would also be closed and seen.
  QTest::qWait(100);
  clock->advance(Scan::kCollectionMs);
  EXPECT_EQ(held.ids, QList<qint64>{9001}) << "paused for good";

  EXPECT_FALSE(scan.isTorchOn());
  scan.toggleTorch();
  EXPECT_TRUE(scan.isTorchOn());
  deps.reset();
  // The camera is released after the controller's destruction, through the event loop, hence the
  // wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.disposedNames.size() == 1u; }, 10000));
  EXPECT_EQ(cameras.disposedNames.front(), QStringLiteral("Desk camera"));
}

TEST(ScanSquare, TheSquareLeavesRoomForTheHintAndTheButtons) {
  // The square is plain arithmetic, so this service is there only to fill the constructor's
  // argument and is not asked.
  struct NoService final : IScanCustomerQrcodeService {
    QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64) override { co_return std::shared_ptr<const Json>(); }
  } service;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  ListedPictures pictures;
  Scan scan({service, dialogs, navigation, pictures, false}, {});
  // The width decides: 360 less 50 is 310, which leaves 25 on the left. The top is (634 - 310) / 2
  // = 162, less 27.5, so 134.5, a little above the middle.
  EXPECT_EQ(scan.scanSquare(360, 634), QRectF(25, (634 - 310) / 2.0 - 27.5, 310, 310)) << "portrait: the width less 50";
  const QRectF wide = scan.scanSquare(1280, 660);
  // On a wide window the height decides, as 1280 less 50 would be far taller than the 660
  // available. The square stays centred across, at 1280 / 2 = 640.
  EXPECT_EQ(wide.width(), 660 - Scan::kRoomBelowSquare);
  EXPECT_EQ(wide.center().x(), 640);
  EXPECT_GE(wide.top(), 0);
}

}  // namespace
}  // namespace vantora::test
