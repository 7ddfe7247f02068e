// The scale feed on its own: the saved scales and the one chosen, the connection loops and their retries,
// the status texts and the readings, over a scripted scale service. The launcher is the test's, so every
// loop the feed starts is counted and a failure of one fails the test.
#include "fake_scale_utils.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/shared/models/weighing_tool.h"
#include "app/shared/utils/scale/weight_scale_connection_loop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::test::feed {
namespace {

// The feature itself, not the screen tests' fixture of the same name.
using vantora::ScaleFeed;
using State = DigitalWeightScaleConnectionState;

// Owns all that the feed borrows. The dependencies are lambdas over this fixture's members, so a
// test can change savedScales or language after the feed is built and its next read sees the new
// value.
class ScaleFeedAlone : public ::testing::Test {
 protected:
  ScaleFeed& make() {
    ScaleFeed::Dependencies d;
    // The pointer is taken once here, so withScale has to be set before make() or started(). Null
    // stands for a computer without a scale service.
    d.scale = withScale ? &scale : nullptr;
    d.savedScales = [this] { return savedScales; };
    d.languageCode = [this] { return language; };
    d.launch = [this](QCoro::Task<> task) {
      ++launched;
      vantora::launch(std::move(task), "ScaleFeedAlone");
    };
    // The new feed is built before the old one is destroyed. A test that starts a second feed
    // therefore closes the first, or two retry loops would share one scripted scale.
    feed = std::make_unique<ScaleFeed>(std::move(d));
    feed->prepare();
    return *feed;
  }
  // Returns after the first connection attempt has run as far as it can without the clock moving,
  // so a test can check its outcome at once.
  ScaleFeed& started() {
    ScaleFeed& f = make();
    f.useWeightScaleMode();
    Running<bool>::settle();
    return f;
  }
  // Close comes first so the loops see the end, then settle lets them finish while the scale and
  // the clock they use still exist.
  void TearDown() override {
    if (feed) feed->close();
    Running<bool>::settle();
  }

  ScopedFakeClock clock;
  FakeScaleUtils scale;
  bool withScale = true;
  std::optional<std::vector<Json>> savedScales = std::vector<Json>{};
  QString language = QStringLiteral("th");
  int launched = 0;
  // Declared last and so destroyed first, before the clock, the scale and the values its lambdas
  // read.
  std::unique_ptr<ScaleFeed> feed;
};

// A scale flagged as default wins: B at index 1 in the first row. With no flag the first is taken,
// and with an empty or absent list the index is -1 and no connection is asked for.
TEST_F(ScaleFeedAlone, TheDefaultScaleIsChosenElseTheFirstAndConnected) {
  struct Row {
    std::optional<std::vector<Json>> saved;
    int chosen;
    std::size_t connects;
  };
  const Row rows[] = {
      {std::vector<Json>{scaleMap("A"), scaleMap("B", true), scaleMap("C")}, 1, 1},
      {std::vector<Json>{scaleMap("A"), scaleMap("B")}, 0, 1},
      {std::vector<Json>{}, -1, 0},
      {std::nullopt, -1, 0},  // no saved-scale store
  };
  for (const Row& r : rows) {
    // The rows share one fake scale, so the requests of the row before must go or the counts would
    // add up.
    scale.serialRequests.clear();
    savedScales = r.saved;
    ScaleFeed& f = started();
    EXPECT_EQ(f.selectedWeightScaleIndex(), r.chosen);
    EXPECT_EQ(scale.serialRequests.size(), r.connects);
    EXPECT_EQ(f.weightScaleNames().size(), r.saved ? static_cast<qsizetype>(r.saved->size()) : 0);
    f.close();
  }
}

// Choosing clamps the index: of three scales 99 gives 2 and -1 gives 0, two changes in all.
// Removing does not clamp: 5 and -1 leave the list at three.
TEST_F(ScaleFeedAlone, IndexesOutsideTheListPickTheFirstOrTheLast) {
  savedScales = std::vector<Json>{scaleMap("A"), scaleMap("B"), scaleMap("C")};
  scale.connects = true;
  ScaleFeed& f = started();
  QSignalSpy chosen(&f, &ScaleFeed::selectedWeightScaleChanged);
  f.connectWeightScaleDevice(99);
  EXPECT_EQ(f.selectedWeightScaleIndex(), 2);
  f.connectWeightScaleDevice(-1);
  EXPECT_EQ(f.selectedWeightScaleIndex(), 0);
  EXPECT_EQ(chosen.count(), 2);
  // Index 0 is already chosen. With the state connected as well, choosing it again must not
  // disturb the running connection.
  scale.states.add(State::connectedWithUsb);
  const std::size_t calls = scale.serialRequests.size();
  f.connectWeightScaleDevice(0);
  EXPECT_EQ(scale.serialRequests.size(), calls) << "the connected scale in use: nothing happens";
  f.removeWeightScale(5);
  f.removeWeightScale(-1);
  EXPECT_EQ(f.weightScales().size(), 3u);
  f.removeWeightScale(1);
  EXPECT_EQ(f.weightScaleNames(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_F(ScaleFeedAlone, StatusTextsAndAFailedAttemptRetriedEveryThreeSeconds) {
  EXPECT_EQ(started().displayConnectionState(), QStringLiteral("กรุณาเพิ่มเครื่องชั่ง"));
  feed->close();
  savedScales = std::vector<Json>{scaleMap("A")};
  ScaleFeed& f = started();
  EXPECT_TRUE(f.isWeightScaleConnectionFailed());
  EXPECT_EQ(f.displayConnectionState(), QStringLiteral("เชื่อมต่อไม่สำเร็จ"));
  EXPECT_EQ(scale.serialRequests.size(), 1u);
  // One millisecond short of the retry wait there is still a single request. The last millisecond
  // releases the second, which succeeds because connects was set before it.
  clock->advance(ScaleFeed::kScaleRetryMs - 1);
  Running<bool>::settle();
  EXPECT_EQ(scale.serialRequests.size(), 1u);
  scale.connects = true;
  clock->advance(1);
  Running<bool>::settle();
  EXPECT_EQ(scale.serialRequests.size(), 2u);
  EXPECT_FALSE(f.isWeightScaleConnectionFailed());
  scale.states.add(State::checkingOnUsb);
  EXPECT_EQ(f.displayConnectionState(), toString(State::checkingOnUsb)) << "the service's text of the state";
  // Without a scale left the state is dropped too, not kept at the last one: no state, and -1 as
  // its number.
  f.removeWeightScale(0);
  EXPECT_EQ(f.displayConnectionState(), QStringLiteral("กรุณาเพิ่มเครื่องชั่ง"));
  EXPECT_EQ(f.weightScaleConnectionState(), std::nullopt);
  EXPECT_EQ(f.weightScaleConnectionStateValue(), -1);
}

TEST_F(ScaleFeedAlone, StatusTextsFollowTheLanguage) {
  struct Row {
    const char* language;
    const char* none;
  };
  const Row rows[] = {{"th", "กรุณาเพิ่มเครื่องชั่ง"}, {"en", "Please add scale"}, {"my", "အတိုင်းအတာထည့်ပေးပါ။"}};
  ScaleFeed& f = started();
  for (const Row& r : rows) {
    language = QString::fromLatin1(r.language);
    EXPECT_EQ(f.displayConnectionState(), QString::fromUtf8(r.none)) << r.language;
  }
}

// Failures two and four restart the scan, hence exactly two restarts. The request count is checked
// as a lower bound.
TEST_F(ScaleFeedAlone, EverySecondFailedBluetoothAttemptRestartsTheScan) {
  savedScales = std::vector<Json>{scaleMap("BLE", false, "Bluetooth")};
  ScaleFeed& f = started();
  QSignalSpy republished(&f, &ScaleFeed::weightScaleConnectionStateChanged);
  for (int i = 0; i < 4; ++i) {
    // The loop must have reached its wait before the clock moves; time that passes earlier would
    // not count towards it.
    Running<bool>::settle();
    clock->advance(3000);
  }
  Running<bool>::settle();
  EXPECT_GE(scale.bluetoothRequests.size(), 4u);
  EXPECT_EQ(scale.bluetoothRestarts, 2);
  EXPECT_TRUE(f.isWeightScaleConnectionFailed());
  EXPECT_GE(republished.count(), 9) << "the wait is counted down once a second";
}

TEST_F(ScaleFeedAlone, ConnectedIsBoundToTheState) {
  savedScales = std::vector<Json>{scaleMap("A")};
  scale.connects = true;
  ScaleFeed& f = started();
  QSignalSpy connected(&f, &ScaleFeed::isWeightScaleConnectedChanged);
  QSignalSpy published(&f, &ScaleFeed::weightScaleConnectionStateChanged);
  struct Row {
    State state;
    bool connected;
    bool usb;
  };
  // The bound value goes false, true, true, false, true, false, which makes four changes. Six
  // states with one repeated in a row make five published ones. A Bluetooth connection counts as
  // connected but not as USB.
  const Row rows[] = {{State::connectingWithUsb, false, false},  {State::connectedWithUsb, true, true},
                      {State::connectedWithUsb, true, true},     {State::usbDetached, false, false},
                      {State::connectedWithBluetooth, true, false}, {State::bluetoothDisconnected, false, false}};
  for (const Row& r : rows) {
    scale.states.add(r.state);
    EXPECT_EQ(f.isWeightScaleConnected(), r.connected) << toString(r.state).toStdString();
    EXPECT_EQ(f.isUsingUsbWeightScale(), r.usb) << toString(r.state).toStdString();
    EXPECT_EQ(f.weightScaleConnectionStateValue(), static_cast<int>(r.state));
  }
  EXPECT_EQ(connected.count(), 4) << "one notice per change of the bound value, none for a repeated state";
  EXPECT_EQ(published.count(), 5) << "the service repeats its state with every reading: published once";
}

TEST_F(ScaleFeedAlone, AReadingIsConvertedAndNothingChangesAfterClose) {
  savedScales = std::vector<Json>{scaleMap("A")};
  scale.connects = true;
  ScaleFeed& f = started();
  QSignalSpy obtained(&f, &ScaleFeed::weightObtained);
  QSignalSpy weights(&f, &ScaleFeed::weightScaleValueChanged);
  scale.read(QStringLiteral("1.250"));
  scale.read(QStringLiteral("1.250"));
  EXPECT_DOUBLE_EQ(f.weightScaleValue(), 1.25);
  EXPECT_EQ(weights.count(), 1);
  EXPECT_EQ(obtained.count(), 2) << "every reading, also an unchanged one (the price follows each)";
  // From here the fake service goes on sending, and the feed has to ignore both the reading and
  // the detached state.
  f.close();
  scale.read(QStringLiteral("9.000"));
  scale.states.add(State::usbDetached);
  EXPECT_DOUBLE_EQ(f.weightScaleValue(), 1.25);
  EXPECT_EQ(weights.count(), 1);
  EXPECT_EQ(obtained.count(), 2);
  EXPECT_NE(f.weightScaleConnectionState(), std::optional<State>(State::usbDetached));
  const std::size_t calls = scale.serialRequests.size();
  const int loops = launched;
  // Long enough for a surviving retry loop to make another request. Choosing a scale after the
  // close must not start a loop either.
  clock->advance(10000);
  f.connectWeightScaleDevice(0);
  Running<bool>::settle();
  EXPECT_EQ(scale.serialRequests.size(), calls) << "no loop goes on after close";
  EXPECT_EQ(launched, loops) << "nor starts";
}

// The saved scale is still chosen, so the text asks to select a scale rather than to add one,
// although no loop was launched.
TEST_F(ScaleFeedAlone, WithoutAScaleServiceNothingConnects) {
  withScale = false;
  savedScales = std::vector<Json>{scaleMap("A")};
  ScaleFeed& f = started();
  EXPECT_EQ(launched, 0);
  EXPECT_EQ(f.selectedWeightScaleIndex(), 0);
  EXPECT_EQ(f.displayConnectionState(), QStringLiteral("โปรดเลือกเครื่องชั่ง"));
}

}  // namespace
}  // namespace vantora::test::feed
