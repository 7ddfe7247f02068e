// The save-success sound: the 500 ms gap on the Clock, the stored choice and switch, the preview.
#include "app/core/clock.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/sound_service.h"

#include <QFileInfo>
#include <QUuid>

namespace vantora::test {
namespace {

// Replaces audio output with a list of calls, so the tests can check which files the sound service
// plays, when, and in what order. The service asks the player to stop and then to play, and the
// recorder writes both into the fixture's list, which it points to but does not own. Time comes
// from a fake clock that moves only when a test advances it. The last test reads the real sound
// files instead.
class RecordingPlayer final : public ISoundPlayer {
 public:
  explicit RecordingPlayer(QStringList* calls) : calls_(calls) {}
  void stop() override { *calls_ << QStringLiteral("stop"); }
  void play(const QUrl& source) override { *calls_ << QFileInfo(source.toLocalFile()).fileName(); }

 private:
  QStringList* calls_;
};

class SoundServiceTest : public ::testing::Test {
 protected:
  // The current repository is shared by the whole process, so it is cleared on both sides to keep
  // one test's sound choice out of the next.
  void SetUp() override { await(SettingsRepository::unsetCurrentRepository()); }
  void TearDown() override { await(SettingsRepository::unsetCurrentRepository()); }
  QStringList plays() const { return calls.filter(QStringLiteral(".wav")); }
  std::shared_ptr<SettingsRepository> currentSettings() {
    // A random id gives every call settings of its own, with no values left from an earlier run.
    auto settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    await(settings->waitUntilDataStoresReady());
    settings->setAsCurrentRepository();
    return settings;
  }

  ScopedFakeClock clock;
  QStringList calls;
  // Declared after calls, so it is destroyed first and the player's pointer to the list stays
  // valid.
  SoundService service{std::make_unique<RecordingPlayer>(&calls)};
};

// The gap runs from the last sound played, not from the last attempt: the call at 600 ms plays
// although one was dropped at 400. Plays fall at 0, 600 and 1100 ms, which makes three.
TEST_F(SoundServiceTest, PlaysOnlyWhenHalfASecondHasPassed) {
  service.playSaveSuccess();  // 0 ms
  clock->advance(300);
  service.playSaveSuccess();  // 300 ms: dropped
  clock->advance(100);
  service.playSaveSuccess();  // 400 ms: dropped, not queued
  clock->advance(200);
  service.playSaveSuccess();  // 600 ms
  clock->advance(499);
  service.playSaveSuccess();  // 1099 ms: 499 after the last
  clock->advance(1);
  service.playSaveSuccess();  // exactly 500 after
  EXPECT_EQ(plays().size(), 3);
  EXPECT_EQ(plays().front(), QStringLiteral("iphone-camera-capture.wav")) << "without a signed-in account: the camera";
}

TEST_F(SoundServiceTest, TheStoredChoiceAndSwitchDecide) {
  auto settings = currentSettings();
  struct Case {
    const char* key;
    const char* file;
  };
  const Case cases[] = {{"bell", "bell.wav"}, {"cashier", "cashier.wav"}, {"correct", "correct.wav"},
                        {"Bell", "iphone-camera-capture.wav"}, {"camera", "iphone-camera-capture.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    await(settings->setSaveSuccessSoundName(QString::fromLatin1(c.key)));
    calls.clear();
    // Steps past the 500 ms gap, so a missing sound can only come from the stored choice or the
    // switch.
    clock->advance(1000);
    service.playSaveSuccess();
    EXPECT_EQ(plays(), QStringList{QString::fromLatin1(c.file)});
  }
  await(settings->setSaveSuccessSoundEnabled(false));
  calls.clear();
  clock->advance(1000);
  service.playSaveSuccess();
  EXPECT_TRUE(plays().isEmpty());
  EXPECT_FALSE(service.isEnabled());
}

TEST_F(SoundServiceTest, APreviewStopsTheSoundPlaysAtOnceAndLeavesTheGapAlone) {
  service.playSaveSuccess();
  service.previewSound(SaveSuccessSound::BELL);
  // Both sounds start at 0 ms on the clock, where a second save sound would have been dropped.
  // Each play is preceded by a stop.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("stop"), QStringLiteral("iphone-camera-capture.wav"),
                                QStringLiteral("stop"), QStringLiteral("bell.wav")}));
  clock->advance(500);
  service.playSaveSuccess();
  EXPECT_EQ(plays().size(), 3) << "the preview did not move the gap";
}

TEST(SaveSuccessSound, KeysParseExactly) {
  EXPECT_EQ(parseSaveSuccessSound(std::nullopt), SaveSuccessSound::CAMERA);
  EXPECT_EQ(parseSaveSuccessSound(QStringLiteral("cashier")), SaveSuccessSound::CASHIER);
  EXPECT_EQ(parseSaveSuccessSound(QStringLiteral("CASHIER")), SaveSuccessSound::CAMERA);
  EXPECT_EQ(saveSuccessSoundAsset(SaveSuccessSound::CORRECT), QStringLiteral("sounds/correct.wav"));
}

TEST(SaveSuccessSound, TheSynthesisedFilesAreShortWavSounds) {
  SoundService service;
  for (auto sound : {SaveSuccessSound::CAMERA, SaveSuccessSound::BELL, SaveSuccessSound::CASHIER, SaveSuccessSound::CORRECT}) {
    // toLocalFile() is empty for a URL that is not a local file, so sourceOf has to name a real
    // file on disk.
    QFile file(service.sourceOf(sound).toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 44);
    EXPECT_TRUE(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE");
    // Takes a 44-byte header and 16-bit mono at 44100 Hz, or 88200 bytes a second. The limits
    // therefore allow between 8820 and 88200 bytes of samples.
    const double seconds = (bytes.size() - 44) / (44100.0 * 2);
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);
  }
}

}  // namespace
}  // namespace vantora::test
