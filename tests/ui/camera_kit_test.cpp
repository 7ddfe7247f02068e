// The camera kit's pieces opened over the kit's display page: the watermark question and each way out,
// the photo source sheet with what each source hands back, and the webcam dialog over the fake cameras.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/router.h"
#include "app/widget/dialog_host.h"
#include "app/widget/message_util.h"
#include "app/shared/services/camera_modules_utils.h"
#include "app/shared/utils/temporary_pictures.h"
#include "app/widget/watermark_confirm_dialog.h"
#include "app/widget/webcam_capture_dialog.h"
#include "app/widget/x_image_picker.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "support/fake_device_cameras.h"
#include "support/test_images.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::camera_kit_test {
namespace {

using test::FakeCameraScript;
using test::FakeDeviceCameras;

// Gives the dialogs and sheets a page to open over. The harness must already have its window open;
// false means that the page did not settle.
bool showKitDisplay(UiHarness& ui) {
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/kit-display"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/KitDisplay.qml"))});
  router.push(QStringLiteral("/kit-display"));
  return ui.waitUntilSettled();
}

// Awaits a task and stores its result, so a test can start a dialog, operate it and poll
// has_value() to learn that it has finished. If the task throws, nothing is stored and the poll
// runs into its time limit. The target must outlive the coroutine.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// How the test leaves the dialog. Switching on and off again is there to show that the last choice
// counts, not the first touch.
enum class Way { Confirm, ChooseOnThenConfirm, ChooseOnThenOffThenConfirm, Cancel, TapOutside, Back };

// One way out of the question, with the layout it runs in and the answer it must give.
struct WatermarkCase {
  const char* name;
  bool landscape;
  Way way;
  // True or false after a confirmation, empty when the dialog was left without one.
  std::optional<bool> answer;
  const char* picture;  // taken once the dialog shows; empty: none
};
// GoogleTest finds this overload by the argument type and prints the case by name instead of
// dumping its bytes.
void PrintTo(const WatermarkCase& c, std::ostream* os) { *os << c.name; }
class WatermarkQuestion : public ::testing::TestWithParam<WatermarkCase> {
 protected:
  // The source is set through a static call and would otherwise carry over into the next test.
  // TearDown also runs after a failed assertion.
  void TearDown() override { MessageUtil::setLandscapeSource({}); }
};

TEST_P(WatermarkQuestion, AnswersTrueFalseOrNoneOnce) {
  const WatermarkCase& c = GetParam();
  // Set before the dialog opens. The flag is copied into the lambda, so the source does not depend
  // on the case object.
  MessageUtil::setLandscapeSource([landscape = c.landscape] { return landscape; });
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-watermark-start"), c.landscape ? 1280 : 360, c.landscape ? 720 : 690));
  ASSERT_TRUE(showKitDisplay(ui));
  // Two levels, since "not finished yet" and "finished without an answer" have to be told apart.
  std::optional<std::optional<bool>> answer;
  auto task = keep(showWatermarkConfirmDialog(Dependencies::instance().require<IDialogs>()), &answer);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("watermarkOn")), nullptr);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("ต้องการเพิ่มลายน้ำในหลักฐานไหม?")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ใส่ลายน้ำ")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ยืนยัน")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ยกเลิก")), nullptr);
  EXPECT_TRUE(ui.findObject(QStringLiteral("watermarkOff"))->property("checked").toBool()) << "no watermark at first";
  // The button's label is a child item. A shortened text would still be found by its full string
  // above, so truncation is checked on the label itself.
  for (const char* button : {"dialogOk", "dialogCancel"}) {
    QQuickItem* label = ui.findObject(QString::fromLatin1(button))->findChild<QQuickItem*>(QStringLiteral("roundButtonLabel"));
    ASSERT_NE(label, nullptr) << button;
    EXPECT_FALSE(label->property("truncated").toBool()) << button << " shows its whole label";
  }
  // Looks at the first character, so a case without a picture gives an empty string and not null.
  if (*c.picture) ui.capture(QString::fromLatin1(c.picture));
  switch (c.way) {
    // Switches on, then off, and falls through to the plain confirmation, so it must end with the
    // same answer as an untouched dialog.
    case Way::ChooseOnThenOffThenConfirm:
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("watermarkOn"))));
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("watermarkOff"))));
      [[fallthrough]];
    case Way::Confirm:
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
      break;
    case Way::ChooseOnThenConfirm:
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("watermarkOn"))));
      EXPECT_TRUE(ui.findObject(QStringLiteral("watermarkOn"))->property("checked").toBool());
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
      break;
    case Way::Cancel:
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
      break;
    case Way::TapOutside:
      // Near the corner of the window, outside the card in both sizes used here.
      QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(6, 6));
      break;
    case Way::Back:
      QTest::keyClick(&ui.view(), Qt::Key_Escape);
      break;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  // Compares optionals, so an empty answer does not equal false: cancelling must not look like a
  // confirmed "no watermark".
  EXPECT_EQ(*answer, c.answer);
  EXPECT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The name of each row becomes part of the test name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, WatermarkQuestion,
    ::testing::Values(WatermarkCase{"ConfirmUntouched", false, Way::Confirm, false, "dialog-watermark-confirm-portrait"},
                      WatermarkCase{"ChooseWatermarkAndConfirm", true, Way::ChooseOnThenConfirm, true,
                                    "dialog-watermark-confirm-landscape"},
                      WatermarkCase{"ChooseBackAndConfirm", false, Way::ChooseOnThenOffThenConfirm, false, ""},
                      WatermarkCase{"Cancel", false, Way::Cancel, std::nullopt, ""},
                      WatermarkCase{"TapOutside", false, Way::TapOutside, std::nullopt, ""},
                      WatermarkCase{"BackKey", true, Way::Back, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Waits until the dialog or sheet showing the named item has finished opening.
QQuickItem* waitForShown(UiHarness& ui, const QString& objectName) {
  // Works in three steps: the item is in an open dialog, the slide has ended, a frame has been
  // drawn. A failure in any of them returns null, so callers need only one check.
  QQuickItem* item = waitForOpenDialog(ui, objectName);
  if (!item) return nullptr;
  QObject* sheet = popupCardOf(item)->parent();
  // The slide is looked for on the parent of the card. A popup without a progress property gives
  // an invalid variant and skips the wait.
  if (sheet && sheet->property("progress").isValid()) {
    if (!QTest::qWaitFor([sheet] { return sheet->property("progress").toDouble() == 1.0; }, 15000)) return nullptr;
  }
  return ui.waitForFrame() ? item : nullptr;
}

// The library as a test scripts it: the paths it answers, or a failure.
class ScriptedChooser final : public IImageFileChooser {
 public:
  // Left empty, it stands for a user who closed the library without choosing.
  QStringList answer;
  bool fail = false;
  int calls = 0;
  QCoro::Task<QStringList> chooseImages(bool multiple) override {
    (void)multiple;
    // Counted before the failure is thrown, so a failing call still counts as one.
    ++calls;
    // Thrown inside a coroutine, so it reaches the caller when the task is awaited and not at the
    // call itself.
    if (fail) throw std::runtime_error("the chooser failed");
    co_return answer;
  }
};

// Replaces a file of the same name left by an earlier run. The file is flushed and closed when the
// function returns, so the caller can read it from the path at once.
QString writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = QDir::temp().filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return path;
}

// Puts the fake cameras in place of the real ones for the length of a test. The utilities are
// given a pointer to a member of this fixture, so it has to be taken back in TearDown, before the
// member is destroyed.
class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraModulesUtils::install(&cameras);
    CameraModulesUtils::resetForTests();
  }
  void TearDown() override {
    // Cameras still being disposed use the fake, so they get up to five seconds to finish before
    // it is removed. The result is not checked, so running out of time does not fail the test
    // here.
    QTest::qWaitFor([] { return CameraModulesUtils::disposingCount() == 0; }, 5000);
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(nullptr);
    MessageUtil::setLandscapeSource({});
  }
  // Turns plain names into the descriptions that the fake hands out as its camera list.
  static QList<DeviceCameraDescription> list(const QStringList& names) {
    QList<DeviceCameraDescription> out;
    for (const QString& n : names) out << FakeDeviceCameras::camera(n);
    return out;
  }
  // Exists from before SetUp until after TearDown, which covers the whole time it is installed.
  FakeDeviceCameras cameras;
};

// Names both the source tapped in the sheet and how the visit to it ends.
enum class Source { Library, LibraryCancelled, LibraryFails, Camera, CameraCancelled, TapOutside };
// One run through the sheet: what the source delivers and what must come back.
struct PickCase {
  const char* name;
  Source source;
  QSize input;        // the library file's or the camera's size; empty: a file that is no image
  bool picked;        // a file comes back
  QSize output;       // its size; empty: the library file itself
  const char* picture;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
// The fixture already is a GoogleTest test, so the parameter is added through the interface class;
// TestWithParam would bring in a second test base.
class PhotoPicker : public CameraFixture, public ::testing::WithParamInterface<PickCase> {};

// Opens the sheet, goes the way of the case and checks the returned file, how often the library
// was asked, and that neither a dialog nor an unreduced webcam photo is left behind.
TEST_P(PhotoPicker, HandsBackTheReducedPhotoOrNothing) {
  const PickCase& c = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("sheet-photo-picker-start"), 360, 690));
  ASSERT_TRUE(showKitDisplay(ui));
  ScriptedChooser chooser;
  // Stays empty unless the library hands out a file; the clean-up at the end goes by that.
  QString original;
  if (c.source == Source::Library) {
    // An empty size writes plain text under a .jpg name, so the ending looks right while the
    // content cannot be decoded.
    original = c.input.isEmpty() ? writeFile(QStringLiteral("picker_not_an_image.jpg"), "no picture here")
                                 : writeFile(QStringLiteral("picker_library.png"),
                                             encodedImage(c.input.width(), c.input.height(), "PNG"));
    chooser.answer = {original};
  }
  // A cancelled library needs no setting of its own: the answer is still empty and nothing is
  // thrown.
  chooser.fail = c.source == Source::LibraryFails;
  cameras.script({list({"USB Camera"})});
  cameras.scriptCamera("USB Camera", {FakeCameraScript::Start::Ready, false, false, c.input});
  // Taken before the sheet opens, because the temporary folder may hold webcam files of other
  // runs. The later check compares with this list instead of expecting none.
  const QStringList webcamBefore = QDir::temp().entryList({QStringLiteral("webcam_*.jpg")});
  std::optional<std::optional<QString>> result;
  auto task = keep(XImagePicker::pickImage(Dependencies::instance().require<IDialogs>(), chooser), &result);
  ASSERT_NE(waitForShown(ui, QStringLiteral("imageSource_camera")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Camera")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Photo Library")), nullptr);
  if (*c.picture) ui.capture(QString::fromLatin1(c.picture));
  switch (c.source) {
    case Source::Library:
    case Source::LibraryCancelled:
    case Source::LibraryFails:
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("imageSource_library"))));
      break;
    case Source::Camera:
    case Source::CameraCancelled: {
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("imageSource_camera"))));
      // The webcam dialog opens as the second step, with its own wait for the end of its opening.
      ASSERT_NE(waitForShown(ui, QStringLiteral("webcamTakePhoto")), nullptr);
      QQuickItem* shoot = ui.findObject(QStringLiteral("webcamTakePhoto"));
      // The button is enabled once the camera can shoot. The cancelling case waits for it too, so
      // it closes the dialog on a camera that is already running.
      ASSERT_TRUE(QTest::qWaitFor([shoot] { return shoot->isEnabled(); }, 15000));
      ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(c.source == Source::Camera ? "webcamTakePhoto" : "webcamCancel"))));
      break;
    }
    case Source::TapOutside:
      // Near the top of the window, above the sheet.
      QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(20, 20));
      break;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
  // The library is asked once for its three cases, also when it fails, and not at all for the
  // others.
  EXPECT_EQ(chooser.calls, c.source == Source::Library || c.source == Source::LibraryCancelled ||
                                   c.source == Source::LibraryFails
                               ? 1
                               : 0);
  // An assertion, since the lines below read the inner value and must not run when it is missing.
  ASSERT_EQ(result->has_value(), c.picked);
  if (c.picked) {
    const QString path = **result;
    // An empty expected size marks the file that could not be decoded, for which the very path
    // from the library must come back.
    if (c.output.isEmpty()) {
      EXPECT_EQ(path, original) << "a file that is no image goes on as it is";
    } else {
      EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("picked_"))) << path.toStdString();
      QImage reduced;
      ASSERT_TRUE(reduced.load(path, "JPEG")) << "a JPEG";
      // Fits inside 960 by 960 and keeps its shape: 4000 x 3000 is scaled by 0.24 to 960 x 720,
      // while 640 x 480 already fits and is not enlarged.
      EXPECT_EQ(reduced.size(), c.output);
      // Removes the reduced photo and at the same time checks that it was known as a temporary
      // picture.
      EXPECT_TRUE(TemporaryPictures::discard(path));
    }
  }
  if (c.source == Source::Camera) {
    const QStringList webcam = QDir::temp().entryList({QStringLiteral("webcam_*.jpg")});
    EXPECT_EQ(webcam, webcamBefore) << "the unreduced photo is gone";
  }
  EXPECT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
  // Reached only when no assertion failed. A file left behind by a failed run is overwritten by
  // the next one.
  if (!original.isEmpty()) QFile::remove(original);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PhotoPicker,
    ::testing::Values(
        PickCase{"LibraryPhotoFitsInside960", Source::Library, QSize(4000, 3000), true, QSize(960, 720),
                 "sheet-photo-picker-portrait"},
        PickCase{"SmallLibraryPhotoKeepsItsSize", Source::Library, QSize(640, 480), true, QSize(640, 480), ""},
        PickCase{"LibraryFileThatIsNoImage", Source::Library, QSize(), true, QSize(), ""},
        PickCase{"LibraryCancelled", Source::LibraryCancelled, QSize(), false, QSize(), ""},
        PickCase{"LibraryFails", Source::LibraryFails, QSize(), false, QSize(), ""},
        PickCase{"CameraPhotoFitsInside960", Source::Camera, QSize(1280, 960), true, QSize(960, 720), ""},
        PickCase{"CameraCancelled", Source::CameraCancelled, QSize(1280, 960), false, QSize(), ""},
        PickCase{"SheetClosedOutside", Source::TapOutside, QSize(), false, QSize(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A camera list and the state of its first camera, with what the dialog must show for them.
struct WebcamCase {
  const char* name;
  bool landscape;
  QStringList cameras;
  // Needs at least one name in the list, because the test takes the first one.
  bool firstInUse;
  const char* message;  // the text in the preview area; empty: the preview shows
  // Whether the camera selector is visible; the rows below expect it with two cameras and not with
  // one or none.
  bool choice;
  const char* picture;
};
void PrintTo(const WebcamCase& c, std::ostream* os) { *os << c.name; }
class WebcamDialog : public CameraFixture, public ::testing::WithParamInterface<WebcamCase> {};

// Opens the dialog over a scripted camera list, checks that either the preview or a message shows,
// and cancels. No photo is taken here; the photo picker's camera case covers that.
TEST_P(WebcamDialog, ShowsThePreviewOrWhyNot) {
  const WebcamCase& c = GetParam();
  MessageUtil::setLandscapeSource([landscape = c.landscape] { return landscape; });
  cameras.script({list(c.cameras)});
  // Only the first camera is refused. The loop below then skips it, so that its script is not
  // replaced by a ready one.
  if (c.firstInUse) cameras.scriptCamera(c.cameras.front(), {FakeCameraScript::Start::InUse});
  for (const QString& name : c.cameras)
    if (!c.firstInUse || name != c.cameras.front())
      cameras.scriptCamera(name, {FakeCameraScript::Start::Ready, false, false, QSize(1280, 720)});
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-webcam-capture-start"), c.landscape ? 1280 : 360, c.landscape ? 720 : 690));
  ASSERT_TRUE(showKitDisplay(ui));
  std::optional<std::optional<QString>> result;
  auto task = keep(WebcamCaptureDialog::show(Dependencies::instance().require<IDialogs>()), &result);
  ASSERT_NE(waitForShown(ui, QStringLiteral("webcamTitle")), nullptr);
  QQuickItem* shoot = ui.findObject(QStringLiteral("webcamTakePhoto"));
  QQuickItem* message = ui.findObject(QStringLiteral("webcamMessage"));
  QQuickItem* preview = ui.findObject(QStringLiteral("webcamPreview"));
  // An empty message in the row means that the preview is expected; the button and the pixel check
  // follow the same flag.
  const bool previewExpected = *c.message == 0;
  // Waits for the item that the row expects. If the other one shows instead, the wait runs out and
  // the test fails here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return previewExpected ? preview->isVisible() : message->isVisible(); }, 15000));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("กล้อง")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ยกเลิก")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ถ่ายรูป")), nullptr);
  // Taking a photo is possible exactly when there is a preview.
  EXPECT_EQ(shoot->isEnabled(), previewExpected);
  EXPECT_EQ(ui.findObject(QStringLiteral("webcamCameraChoice"))->isVisible(), c.choice);
  // The expected texts are Thai, so they are decoded as UTF-8, not Latin-1.
  if (!previewExpected) EXPECT_EQ(message->property("text").toString(), QString::fromUtf8(c.message));
  if (*c.picture) {
    const QImage picture = ui.capture(QString::fromLatin1(c.picture));
    if (previewExpected) {
      // The fake camera's frame is green to blue: the preview area is no longer black.
      const QPointF centre = preview->mapToScene(QPointF(preview->width() / 4, preview->height() / 2));
      const QColor shown = picture.pixelColor((centre * picture.devicePixelRatio()).toPoint());
      // Black gives 0, so a sum above 100 means that a frame is drawn there, without depending on
      // its exact colour.
      EXPECT_GT(shown.green() + shown.blue(), 100) << "the preview shows the camera's frame";
    }
  }
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("webcamCancel"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
  EXPECT_FALSE(result->has_value());
  // Cameras are disposed in the background after the dialog has closed, so the count below would
  // be too early without this wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return CameraModulesUtils::disposingCount() == 0; }, 15000));
  // Compares how many cameras were made and how many disposed, which catches one that was opened
  // and left behind. An empty list gives 0 on both sides.
  EXPECT_EQ(cameras.disposedNames.size(), cameras.made.size()) << "closing disposes the key";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Covers two, one and no cameras and one that is in use. The row without a picture name skips the
// capture and with it the pixel check.
INSTANTIATE_TEST_SUITE_P(
    Lists, WebcamDialog,
    ::testing::Values(
        WebcamCase{"TwoCamerasLandscape", true, {"Integrated Webcam", "USB Camera <0c45:6366>"}, false, "", true,
                   "dialog-webcam-capture-two-cameras-landscape"},
        WebcamCase{"TwoCamerasPortrait", false, {"Integrated Webcam", "USB Camera <0c45:6366>"}, false, "", true,
                   "dialog-webcam-capture-two-cameras-portrait"},
        WebcamCase{"NotFoundPortrait", false, {}, false, "ไม่พบกล้องที่เครื่องนี้", false,
                   "dialog-webcam-capture-not-found-portrait"},
        WebcamCase{"NotFoundLandscape", true, {}, false, "ไม่พบกล้องที่เครื่องนี้", false,
                   "dialog-webcam-capture-not-found-landscape"},
        WebcamCase{"OneCameraInUse", false, {"USB Camera"}, true,
                   "เปิดกล้องไม่ได้ กล้องอาจถูกโปรแกรมอื่นใช้อยู่ หรือยังไม่ได้อนุญาตให้แอปใช้กล้องใน Windows Settings > "
                   "Privacy & security > Camera",
                   false, "dialog-webcam-capture-failed-portrait"},
        WebcamCase{"OneCamera", false, {"USB Camera"}, false, "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One tap on the tile: the layout, and whether the library answers a photo.
struct UploadCase {
  const char* name;
  bool landscape;
  bool choose;  // the library answers a photo; else the user cancels it
  const char* picture;
};
void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }
class UploadTile : public CameraFixture, public ::testing::WithParamInterface<UploadCase> {};

// Goes from the tile through the source sheet to the library and checks what arrives at the page:
// one path for a chosen photo, none for a cancelled library.
TEST_P(UploadTile, HandsThePickedPathOverOnceAndKeepsItsIcon) {
  const UploadCase& c = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("upload-image-button-start"), c.landscape ? 1280 : 360, c.landscape ? 720 : 690));
  auto* chooser = new ScriptedChooser;
  // Replaced before the page is opened and tapped, so the tile's picker asks this chooser. The
  // test keeps the pointer to read the call count and does not delete the object.
  Dependencies::instance().replace<IImageFileChooser>(chooser, {.permanent = true});
  // Written in the cancelled case too, where it is just not offered, so the removal at the end
  // fits all cases.
  const QString original = writeFile(QStringLiteral("upload_tile.png"), encodedImage(1200, 900, "PNG"));
  if (c.choose) chooser->answer = {original};
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/camera-kit"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/CameraKitPage.qml"))});
  router.push(QStringLiteral("/camera-kit"));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* page = ui.findObject(QStringLiteral("cameraKitPage"));
  QQuickItem* card = ui.findObject(QStringLiteral("uploadImageCard"));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(card, nullptr);
  // On a page 360 wide the card has to be 328.
  EXPECT_EQ(card->width(), page->width() - 32) << "the width its parent allows";
  if (*c.picture) ui.capture(QString::fromLatin1(c.picture));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("uploadImageButton"))));
  ASSERT_NE(waitForShown(ui, QStringLiteral("imageSource_library")), nullptr);
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("imageSource_library"))));
  // Both conditions are needed: no open dialog alone could also be true between the closing of the
  // sheet and the call of the chooser.
  ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->calls == 1 && DialogHost::instance().openDialogs() == 0; }, 15000));
  if (c.choose) {
    // The reduced file is made after the library has answered, so the path may reach the page
    // later than the sheet closes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->property("pickedPaths").toList().isEmpty(); }, 15000));
    ASSERT_TRUE(ui.waitForFrame());
  } else {
    // Nothing is to come: the picker has finished once no dialog is open, as waited for above.
    ASSERT_TRUE(ui.waitForFrame());
  }
  const QVariantList paths = page->property("pickedPaths").toList();
  // More than one entry would mean that the photo was reported twice. It is an assertion because
  // the first entry is read next.
  ASSERT_EQ(paths.size(), c.choose ? 1 : 0);
  if (c.choose) {
    const QString path = paths.front().toString();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("picked_"))) << path.toStdString();
    // 1200 x 900 scaled by 0.8, the same limit of 960 as in the photo picker's cases.
    EXPECT_EQ(QImage(path).size(), QSize(960, 720));
    EXPECT_TRUE(TemporaryPictures::discard(path));
  }
  EXPECT_TRUE(card->isVisible()) << "the tile never shows the photo";
  // The UVC host beside it: its notice in place of a preview, and no report at all.
  QQuickItem* notice = ui.findText(QStringLiteral("UVC preview is supported on Android only"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(page->property("uvcReports").toInt(), 0);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
  QFile::remove(original);
}

INSTANTIATE_TEST_SUITE_P(Picks, UploadTile,
                         ::testing::Values(UploadCase{"PortraitPicked", false, true, "upload-image-button-portrait"},
                                           UploadCase{"LandscapePicked", true, true, "upload-image-button-landscape"},
                                           UploadCase{"PortraitCancelled", false, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });


// The photo viewer opened from a thumbnail of the kit page: it slides up over the page, shows the tapped
// photo with its dot, swipes, shows the error icon for a photo that does not load, and closes to the page.
struct ViewerCase {
  // Also part of the photo file names, so the cases do not overwrite each other's files.
  const char* name;
  bool landscape;
  int photos;        // distinct colours, red, green, blue, ...
  bool missingLast;  // the last photo's file does not exist
  // Counted from 0. With more than one photo it must be at least 1, because the test then swipes
  // to the photo before it.
  int tapped;
  const char* picture;
};
void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.name; }
class PhotoViewerPage : public ::testing::TestWithParam<ViewerCase> {};

// Used in turn: photo 3 would be red again. The fill and the later pixel check both take the index
// modulo 3.
const QColor kPhotoColours[] = {QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 70, 220)};

// Allows each channel to be off by less than 40, for scaling and colour handling. Any two of the
// three colours differ by 110 or more in some channel, so one cannot pass for another.
bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Checks the opening while it moves, the page at rest, a swipe and the closing, in this order. The
// first part has to follow the tap directly, as the slide can be seen only for a short time.
TEST_P(PhotoViewerPage, OpensTheTappedPhotoSlidingUpAndClosesToItsCaller) {
  const ViewerCase& c = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("photo-viewer-start"), c.landscape ? 1280 : 360, c.landscape ? 720 : 690));
  IShopSession& shop = Dependencies::instance().require<IShopSession>();
  shop.setLandscapeImageEnabled(c.landscape);
  // Switches the setting back on each way out, including a failed assertion, so later tests do not
  // start with landscape images enabled.
  struct Restore {
    IShopSession& shop;
    ~Restore() { shop.setLandscapeImageEnabled(false); }
  } restore{shop};
  QVariantList photos;
  for (int i = 0; i < c.photos; ++i) {
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(kPhotoColours[i % 3]);
    {
      // A bale on a pallet and the photo's number, away from the centre the test reads.
      QPainter painter(&image);
      // The centre of the photo is (800, 600). The drawing stays left of x = 640 and the number
      // right of x = 1100, so the centre keeps the plain colour. The painter ends with this block,
      // before the image is saved.
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillRect(QRect(120, 780, 520, 300), QColor(150, 110, 60));
      painter.fillRect(QRect(160, 540, 440, 240), QColor(235, 225, 200));
      painter.setPen(Qt::white);
      QFont font;
      font.setPixelSize(260);
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(QRect(1100, 80, 400, 320), Qt::AlignCenter, QString::number(i + 1));
    }
    const QString name = QStringLiteral("viewer_%1_%2.png").arg(c.name).arg(i);
    // The image is encoded as PNG in memory by a lambda that is called on the spot, and the bytes
    // go through the same helper as the other test files.
    QString path = writeFile(name, [&] {
      QByteArray out;
      QBuffer buffer(&out);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      return out;
    }());
    // The file is removed and the path changed as well, so the viewer gets a name behind which
    // there is no file.
    if (c.missingLast && i == c.photos - 1) {
      QFile::remove(path);
      path += QStringLiteral(".gone");
    }
    photos << QVariantMap{{QStringLiteral("imageUrl"), path}};
  }
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/camera-kit"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/CameraKitPage.qml"))});
  router.push(QStringLiteral("/camera-kit"));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Set only after the page has settled; the frame that follows lets the thumbnails appear before
  // one is tapped.
  ui.findObject(QStringLiteral("cameraKitPage"))->setProperty("photos", photos);
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("photoThumbnail%1").arg(c.tapped))));

  // Caught on its way: the page rises from below, the kit page still in place behind it.
  QQuickItem* gallery = nullptr;
  // The gallery does not exist until the viewer opens, so each poll looks it up again. More than
  // 20 units below the top counts as still rising; once the slide has ended the position is 0 and
  // this would not be seen.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    gallery = ui.findObject(QStringLiteral("photoGallery"));
    return gallery && gallery->mapToScene(QPointF(0, 0)).y() > 20;
  }, 15000)) << "the viewer slides up";
  // Still 0 during the slide: the page moves upwards only, not sideways.
  EXPECT_EQ(gallery->mapToScene(QPointF(0, 0)).x(), 0.0);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(gallery->mapToScene(QPointF(0, 0)), QPointF(0, 0));
  // Only the two topmost entries are compared, so whatever the harness opened first does not
  // matter.
  EXPECT_EQ(router.stack().mid(router.stack().size() - 2),
            (QStringList{QStringLiteral("/camera-kit"), QStringLiteral("PhotoFullScreenBasicView")}));
  EXPECT_FALSE(router.hasRoute(QStringLiteral("PhotoFullScreenBasicView"))) << "no named route";
  ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->property("currentIndex").toInt() == c.tapped; }, 5000));
  QQuickItem* dots = ui.findObject(QStringLiteral("photoDots"));
  // A single photo has no dots, and the checks of the active dot are left out with them.
  EXPECT_EQ(dots->isVisible(), c.photos > 1);
  if (c.photos > 1) {
    // The dots stand 16 apart, so for photo 2 the active one is at x = 32.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("activeDot"))->x() == 16.0 * c.tapped; }, 5000));
  }
  // True only when the tapped photo is the one without a file; this decides between the error icon
  // and the colour check.
  const bool shownMissing = c.missingLast && c.tapped == c.photos - 1;
  QQuickItem* shownPage = ui.findObject(QStringLiteral("photoPage%1").arg(c.tapped));
  ASSERT_NE(shownPage, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownPage->property("status").toInt() == (shownMissing ? 0 : 1); }, 15000))
      << "Image.Ready, or nothing to load for the missing file";
  ASSERT_TRUE(ui.waitForFrame());
  // Taken without asking whether a name is given, so each row needs one here, unlike the tables
  // above.
  const QImage picture = ui.capture(QString::fromLatin1(c.picture));
  const QPointF centre(ui.view().width() / 2.0, ui.view().height() / 2.0);
  // The middle of the window in device pixels, where the photo has its plain colour.
  const QColor shown = picture.pixelColor((centre * picture.devicePixelRatio()).toPoint());
  QQuickItem* errorIcon = shownPage->findChild<QQuickItem*>(QStringLiteral("photoError"));
  ASSERT_NE(errorIcon, nullptr);
  EXPECT_EQ(errorIcon->isVisible(), shownMissing);
  if (!shownMissing) EXPECT_TRUE(near(shown, kPhotoColours[c.tapped % 3])) << "the tapped photo fills the screen: " << shown.name().toStdString();
  EXPECT_NE(ui.findObject(QStringLiteral("photoClose")), nullptr);

  if (c.photos > 1) {
    // A swipe to the previous photo moves the dot with it.
    const QPoint from(int(ui.view().width() * 0.2), int(ui.view().height() / 2));
    QTest::mousePress(&ui.view(), Qt::LeftButton, {}, from);
    // Ten moves 16 ms apart, so that the view sees a drag and not a jump from press to release.
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(&ui.view(), from + QPoint(step * int(ui.view().width() * 0.07), 0), 16);
    }
    QTest::mouseRelease(&ui.view(), Qt::LeftButton, {}, from + QPoint(int(ui.view().width() * 0.7), 0), 16);
    // Dragging right brings the photo before, so the index goes down by one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->property("currentIndex").toInt() == c.tapped - 1; }, 15000));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("activeDot"))->x() == 16.0 * (c.tapped - 1); }, 5000));
  }

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("photoClose"))));
  // The route changes back first; the gallery is looked for only after the closing has settled,
  // when it must be gone from the window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return router.currentRoute() == QStringLiteral("/camera-kit"); }, 15000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.findObject(QStringLiteral("photoGallery")), nullptr);
  EXPECT_NE(ui.findObject(QStringLiteral("photoThumbnail0")), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The missing-photo row taps the second of two photos, so its swipe ends on the first, whose file
// exists.
INSTANTIATE_TEST_SUITE_P(
    Opens, PhotoViewerPage,
    ::testing::Values(ViewerCase{"ThreeLandscape", true, 3, false, 2, "photo-viewer-three-photos-landscape"},
                      ViewerCase{"ThreePortrait", false, 3, false, 2, "photo-viewer-three-photos-portrait"},
                      ViewerCase{"OnePortrait", false, 1, false, 0, "photo-viewer-one-photo-portrait"},
                      ViewerCase{"MissingPortrait", false, 2, true, 1, "photo-viewer-missing-photo-portrait"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::camera_kit_test
