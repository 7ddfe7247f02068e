// The stock screens' photo tile: what reaches the owner for each answer of the photo chooser, and the owner
// (the stock controller) keeping the last photo.
#include "app/core/dependencies.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/controllers/upload_inventory_image.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/widget/photo_chooser.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "app/middleware/api/api_client.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace vantora::test {
namespace {

// Answers the queued choices in order; none queued: cancelled.
class ScriptedPhotoChooser final : public IPhotoChooser {
 public:
  // Counts the call even when nothing is queued, so a test can tell a cancelled choice from a
  // chooser that was not asked at all. It has no suspension point of its own, so the answer is
  // ready as soon as the task has run.
  QCoro::Task<std::optional<QString>> choosePhoto() override {
    ++asked;
    std::optional<QString> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    co_return answer;
  }
  std::deque<std::optional<QString>> answers;
  int asked = 0;
};

// A static list, because a Qt message handler is a plain function pointer and cannot capture the
// fixture. It is shared by the tests of the process, so SetUp has to empty it.
QStringList& warnings() {
  static QStringList list;
  return list;
}
// Keeps warnings and drops the other message types; nothing is passed on to the handler that was
// installed before.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) warnings() << text;
}

class PhotoTile : public ::testing::Test {
 protected:
  void SetUp() override {
    warnings().clear();
    previous = qInstallMessageHandler(recordWarning);
    // The bytes are no real image. The tests need just a file that exists, beside a name such as
    // gone.jpg that does not.
    QFile file(dir.filePath(QStringLiteral("a.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    QFile second(dir.filePath(QStringLiteral("b.jpg")));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    // Not closed by hand: the QFile destructor closes and flushes it when SetUp returns, before
    // the test body runs.
    second.write("jpeg");
  }
  void TearDown() override { qInstallMessageHandler(previous); }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // One tap, awaited to its end.
  void tap(UploadInventoryImage& tile) {
    bool done = false;
    auto run = [](UploadInventoryImage* t, bool* flag) -> QCoro::Task<> {
      co_await t->pickNow();
      *flag = true;
    };
    // The task stays in a named variable while the event loop turns, and the tile and the flag go
    // in as pointer parameters, which the coroutine frame copies.
    auto running = run(&tile, &done);
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
  }

  QTemporaryDir dir;
  ScriptedPhotoChooser chooser;
  QtMessageHandler previous = nullptr;
};

struct ChoiceCase {
  const char* name;
  std::optional<const char*> answer;  // a file name under the folder; "" an empty path; none cancelled
  bool exists;
  bool reported;
  bool logged;
};
// Lets a failing parameter show its case name instead of the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class Choice : public PhotoTile, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choice, OnlyAPhotoThatExistsReachesTheOwner) {
  const ChoiceCase& c = GetParam();
  QString answered;
  // The first star unwraps the optional, the second reads the first character, which is zero for
  // "". So "" becomes an empty path, not the bare folder path, and "gone.jpg" becomes a full path
  // in the folder.
  if (c.answer) answered = **c.answer ? path(*c.answer) : QString();
  // The cancelled case queues nothing and relies on the chooser answering an empty queue with no
  // value.
  if (c.answer) chooser.answers.push_back(answered);
  UploadInventoryImage tile(chooser);
  QSignalSpy picked(&tile, &UploadInventoryImage::picked);
  tap(tile);
  EXPECT_EQ(chooser.asked, 1);
  ASSERT_EQ(picked.count(), c.reported ? 1 : 0);
  if (c.reported) EXPECT_EQ(picked.front().front().toString(), answered);
  // For the two cases without a path this looks for the warning text with nothing after it.
  EXPECT_EQ(warnings().contains(QStringLiteral("File does not exist path: ") + answered), c.logged) << warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PhotoTile, Choice,
                         ::testing::Values(ChoiceCase{"Cancelled", std::nullopt, false, false, false},
                                           ChoiceCase{"EmptyPath", "", false, false, false},
                                           ChoiceCase{"FileGone", "gone.jpg", false, false, true},
                                           ChoiceCase{"FileThere", "a.jpg", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhotoTile, TheStockControllerKeepsTheLastPhotoAndACancelChangesNothing) {
  FixedTokenSource tokens;
  InventoryService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  Dependencies deps;
  InventoryController::Services s{service, shop, shop, dialogs, navigation};
  s.connected = []() -> QCoro::Task<bool> { co_return true; };
  // Set before the controller is built, since the services are handed to its constructor.
  s.photos = &chooser;
  auto* owner = deps.put(new InventoryController(s));
  ASSERT_NE(owner->imagePicker(), nullptr);
  QSignalSpy changes(owner, &InventoryController::pickedImagePathChanged);
  // Three taps use these up in order: two different photos, then a cancel.
  chooser.answers = {path("a.jpg"), path("b.jpg"), std::nullopt};
  tap(*owner->imagePicker());
  tap(*owner->imagePicker());
  // One change for each of the two photos.
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(owner->pickedImagePath(), path("b.jpg"));
  tap(*owner->imagePicker());
  EXPECT_EQ(owner->pickedImagePath(), path("b.jpg")) << "a cancelled choice leaves the last photo";
  EXPECT_EQ(chooser.asked, 3);
}

}  // namespace
}  // namespace vantora::test
