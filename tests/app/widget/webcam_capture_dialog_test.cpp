// The webcam dialog's state over the fake cameras: what each camera list shows, the last camera choice
// winning while the abandoned ones are disposed, closing while a camera opens, and the photo taken.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "app/shared/services/camera_modules_utils.h"
#include "app/shared/utils/temporary_pictures.h"
#include "app/widget/webcam_capture_dialog.h"
#include "support/fake_device_cameras.h"

namespace vantora {
namespace {

using test::FakeCameraController;
using test::FakeCameraScript;
using test::FakeDeviceCameras;

class WebcamState : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's members are built before SetUp runs, so the dialog already exists when the
    // fake cameras are installed. The tests call load() only after this point.
    CameraModulesUtils::install(&cameras);
    CameraModulesUtils::resetForTests();
  }
  // The order matters: the dialog goes first so that its camera is let go, then the running
  // disposals get up to five seconds to end, and only then are the fake cameras uninstalled.
  void TearDown() override {
    dialog.reset();
    QTest::qWaitFor([] { return CameraModulesUtils::disposingCount() == 0; }, 5000);
    CameraModulesUtils::resetForTests();
    CameraModulesUtils::install(nullptr);
  }
  static QList<DeviceCameraDescription> list(const QStringList& names) {
    QList<DeviceCameraDescription> cameras;
    for (const QString& name : names) cameras << FakeDeviceCameras::camera(name);
    return cameras;
  }
  FakeCameraController* madeFor(const QString& name) {
    for (auto it = cameras.made.rbegin(); it != cameras.made.rend(); ++it)
      if (it->name == name) return it->controller;
    return nullptr;
  }
  FakeDeviceCameras cameras;
  std::unique_ptr<WebcamCaptureDialog> dialog = std::make_unique<WebcamCaptureDialog>();
};

// One list of cameras and what the dialog should make of it: the final status, whether a choice is
// offered, and the names without the part in angle brackets.
struct ListCase {
  const char* name;
  QStringList cameras;
  bool firstInUse;
  const char* status;
  bool choice;
  QStringList shownNames;
};
// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
class WebcamLists : public WebcamState, public ::testing::WithParamInterface<ListCase> {};

TEST_P(WebcamLists, ShowTheStateAndTheChoiceOfTheList) {
  const ListCase& c = GetParam();
  cameras.script({list(c.cameras)});
  // Only the first camera is scripted as in use, because that is the one load() opens. The dialog
  // then ends as failed even though a second camera is listed, and the choice stays on offer.
  if (c.firstInUse) cameras.scriptCamera(c.cameras.front(), {FakeCameraScript::Start::InUse});
  dialog->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->statusName() != QLatin1String("opening"); }, 5000));
  EXPECT_EQ(dialog->statusName(), QString::fromLatin1(c.status));
  EXPECT_EQ(dialog->showsCameraChoice(), c.choice);
  EXPECT_EQ(dialog->cameraNames(), c.shownNames);
  // Ties the photo button to the status: it is enabled in the ready state and in none of the other
  // states that these cases reach.
  EXPECT_EQ(dialog->canTakePhoto(), dialog->statusName() == QLatin1String("ready"));
  EXPECT_EQ(cameras.reads, 1) << "one read, without waiting for external cameras";
  if (!c.cameras.isEmpty()) {
    ASSERT_FALSE(cameras.made.empty());
    EXPECT_EQ(cameras.made.front().name, c.cameras.front()) << "the first camera opens";
    EXPECT_EQ(cameras.made.front().resolution, CameraResolution::High);
    EXPECT_FALSE(cameras.made.front().audio);
  } else {
    EXPECT_TRUE(cameras.made.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WebcamLists,
    ::testing::Values(ListCase{"None", {}, false, "notFound", false, {}},
                      ListCase{"One", {"USB Camera <0c45:6366>"}, false, "ready", false, {"USB Camera"}},
                      ListCase{"Two", {"Integrated Webcam", "USB Camera <0c45:6366>"}, false, "ready", true,
                               {"Integrated Webcam", "USB Camera"}},
                      ListCase{"FirstInUse", {"Integrated Webcam", "USB Camera"}, true, "failed", true,
                               {"Integrated Webcam", "USB Camera"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two index lists count different things: picks are positions in the camera list, releaseOrder
// positions in the order of opening. In BackToTheFirstCamera the picks {1, 0} open Cam A, Cam B
// and Cam A again, so index 2 in releaseOrder is the second opening of Cam A.
struct SwitchCase {
  const char* name;
  std::vector<int> picks;           // after the first camera, each pick while every start is held
  std::vector<int> releaseOrder;    // the order the held starts go on (indices into `made`)
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
class WebcamSwitches : public WebcamState, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(WebcamSwitches, OnlyTheLastChoiceEndsReadyAndTheOthersAreDisposed) {
  const SwitchCase& c = GetParam();
  const QStringList names{"Cam A", "Cam B", "Cam C"};
  cameras.script({list(names)});
  // A held start keeps its controller opening until releaseStart(), which lets the test choose the
  // order in which the starts complete.
  for (const QString& name : names) cameras.scriptCamera(name, {FakeCameraScript::Start::Held});
  dialog->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.made.size() == 1; }, 5000));
  for (int pick : c.picks) {
    const size_t before = cameras.made.size();
    dialog->selectCamera(pick);
    // Each pick opens a new controller although the earlier ones are still starting. Waiting for
    // it here keeps the order of `made` equal to the order of the picks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.made.size() == before + 1; }, 5000)) << pick;
    EXPECT_EQ(dialog->statusName(), QStringLiteral("opening"));
  }
  ASSERT_EQ(cameras.made.size(), c.picks.size() + 1);
  std::vector<FakeCameraController*> made;
  for (const auto& m : cameras.made) made.push_back(m.controller);
  for (int i : c.releaseOrder) made[size_t(i)]->releaseStart();
  // This is a position in the camera list, so it is compared with the selected index and used to
  // look up the name, never to index `made`.
  const int last = c.picks.back();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->statusName() == QLatin1String("ready"); }, 5000));
  EXPECT_EQ(dialog->selectedIndex(), last);
  ASSERT_TRUE(dialog->controllerKey().has_value());
  const IDeviceCameraController* shown = CameraModulesUtils::getCameraController(*dialog->controllerKey());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->description().name, names[last]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.disposedNames.size() == c.picks.size(); }, 5000));
  std::vector<QString> abandoned;
  for (size_t i = 0; i + 1 < cameras.made.size(); ++i) abandoned.push_back(cameras.made[i].name);
  // Disposal may follow the release order and not the opening order, so both lists are sorted
  // before they are compared.
  std::vector<QString> disposed = cameras.disposedNames;
  std::sort(disposed.begin(), disposed.end());
  std::sort(abandoned.begin(), abandoned.end());
  EXPECT_EQ(disposed, abandoned);
  // Names alone cannot tell two openings of the same camera apart. When Cam A is opened twice,
  // this check shows that the disposed one was not the latest.
  EXPECT_EQ(cameras.made.back().controller->disposeCalls, 0) << "the camera shown stays open";
}

INSTANTIATE_TEST_SUITE_P(
    Switches, WebcamSwitches,
    ::testing::Values(SwitchCase{"OneSwitchStartsInOrder", {1}, {0, 1}},
                      SwitchCase{"OneSwitchLastStartsFirst", {1}, {1, 0}},
                      SwitchCase{"TwoSwitchesStartInOrder", {1, 2}, {0, 1, 2}},
                      SwitchCase{"TwoSwitchesReversed", {1, 2}, {2, 1, 0}},
                      SwitchCase{"BackToTheFirstCamera", {1, 0}, {2, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebcamState, ClosingWhileACameraOpensDisposesItsController) {
  cameras.script({list({"Cam A"})});
  cameras.scriptCamera("Cam A", {FakeCameraScript::Start::Held});
  dialog->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.made.size() == 1; }, 5000));
  FakeCameraController* opening = cameras.made.front().controller;
  // Closes while the start is still held, so the camera becomes ready only after the dialog has
  // stopped wanting it. Its controller must then be disposed, not shown.
  dialog->close();
  opening->releaseStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.disposedNames.size() == 1; }, 5000));
  EXPECT_EQ(dialog->statusName(), QStringLiteral("opening")) << "a closed dialog shows nothing more";
  EXPECT_FALSE(dialog->canTakePhoto());
}

TEST_F(WebcamState, ThePhotoIsAWebcamJpegInTheTemporaryFolder) {
  cameras.script({list({"Cam A"})});
  cameras.scriptCamera("Cam A", {FakeCameraScript::Start::Ready, false, false, QSize(800, 600)});
  dialog->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->canTakePhoto(); }, 5000));
  QSignalSpy taken(dialog.get(), &WebcamCaptureDialog::photoTaken);
  dialog->takePhoto();
  // The wait ends at the first signal; the exact count is checked next so that a photo announced
  // twice fails the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return taken.count() > 0; }, 5000));
  ASSERT_EQ(taken.count(), 1);
  const QString path = taken.front().front().toString();
  const QFileInfo file(path);
  EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("webcam_"))) << path.toStdString();
  EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".jpg")));
  // The picture keeps the 800 x 600 size scripted for the camera.
  EXPECT_EQ(QImage(path).size(), QSize(800, 600)) << "not reduced yet";
  EXPECT_FALSE(dialog->isCapturing());
  // Removes the picture so that the test leaves nothing behind in the temporary folder.
  EXPECT_TRUE(TemporaryPictures::discard(path));
}

TEST_F(WebcamState, AFailedPhotoShowsTheFailureAndTheDialogStays) {
  cameras.script({list({"Cam A"})});
  // The flag after Ready makes the photo fail, not the opening, so the dialog first becomes ready
  // and fails only once takePhoto() is called.
  cameras.scriptCamera("Cam A", {FakeCameraScript::Start::Ready, true});
  dialog->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->canTakePhoto(); }, 5000));
  QSignalSpy taken(dialog.get(), &WebcamCaptureDialog::photoTaken);
  dialog->takePhoto();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->statusName() == QLatin1String("failed"); }, 5000));
  EXPECT_FALSE(dialog->isCapturing());
  EXPECT_EQ(taken.count(), 0);
  // The status is now failed and no longer ready, so another photo cannot be taken although the
  // capture itself has ended.
  EXPECT_FALSE(dialog->canTakePhoto());
}

}  // namespace
}  // namespace vantora
