// The extra cameras of a main camera, on the fake clock with scripted streams: the saved choice and its
// keys, which cameras may pair, reconnecting only on a change, parking and opening with the weight and the
// application state, the quick retries and the shared back-off, and the collage of a weighed item.
#include <gtest/gtest.h>

#include "app/core/clock.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/secondary_camera_service.h"
#include "support/log_capture.h"
#include "support/started_task.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaEnum>
#include <QUrl>
#include <QFileInfo>
#include <QUuid>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <map>

namespace vantora {
namespace {

using Status = SecondaryCameraSlot::Status;

// A stream of the stand-in: frames advance every 40 ms of clock time while it plays, unless its camera
// is scripted as frozen; its picture is a JPEG of the camera's colour.
struct StreamScript {
  bool frozen = false;       // plays, but no frame ever advances
  bool neverReady = false;   // the player is never configured
  bool noPicture = false;    // capture gives nothing
  QColor colour = Qt::green;
};

// The frame count is computed from the fake clock and not by a timer. frameBase holds the frames
// of earlier plays and startedAt the beginning of the current one, so a stream that is stopped and
// started again counts on from where it was.
class ScriptedStream final : public SecondaryCameraStream {
 public:
  // The script is copied, so a later change to StreamFactory::scripts does not reach a stream that
  // exists already. A test that changes a running stream has to edit its own script member.
  ScriptedStream(QString url, StreamScript script) : url(std::move(url)), script(script) {}
  QCoro::Task<> start() override {
    playing = true;
    startedAt = Clock::instance().monotonicMs();
    ++starts;
    co_return;
  }
  QCoro::Task<> stop() override {
    // frame() must be read while playing is still true; afterwards it returns the old frameBase
    // and the frames of this play would be lost. The check also lets stop() be called twice
    // without harm to the count.
    if (playing) frameBase = frame();
    playing = false;
    ++stops;
    co_return;
  }
  // Started at 1000 with a base of 10, at 2000 the stream is at 10 + 1000 / 40 = 35. The division
  // rounds down, so the first new frame appears after a full 40 ms.
  qint64 frame() const {
    if (!playing || script.frozen) return frameBase;
    return frameBase + (Clock::instance().monotonicMs() - startedAt) / 40;
  }
  std::optional<SecondaryStreamStats> stats() const override {
    SecondaryStreamStats s;
    s.frameNumber = frame();
    // An age of -1 means that there is no picture yet. A playing stream has a fresh picture with
    // age 0; a frozen or stopped one that already has frames reports the time since its last
    // start.
    s.pictureAgeMs = s.frameNumber == 0 ? -1 : (playing && !script.frozen ? 0 : stalledFor());
    return s;
  }
  qint64 stalledFor() const { return Clock::instance().monotonicMs() - startedAt; }
  // The picture depends on the script alone and not on whether the stream plays or is frozen, so a
  // missing picture has to be scripted with noPicture.
  QCoro::Task<std::optional<QByteArray>> capture() override {
    if (script.noPicture) co_return std::nullopt;
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(script.colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    co_return bytes;
  }
  RtspMediaPlayer* videoPlayer() const override { return nullptr; }
  QCoro::Task<> dispose() override {
    disposed = true;
    co_return;
  }
  // No error is ever reported, so a slot cannot fail here because of one; trouble has to be
  // noticed from the frames.
  bool hasError() const override { return false; }

  QString url;
  StreamScript script;
  bool playing = false;
  bool disposed = false;
  qint64 startedAt = 0;
  qint64 frameBase = 0;
  int starts = 0;
  int stops = 0;
};

// Every stream made, by the camera's host, with the clock time it was made at.
struct StreamFactory {
  std::map<QString, StreamScript> scripts;  // by host
  struct Made {
    QString url;
    qint64 at;
    std::shared_ptr<ScriptedStream> stream;
  };
  // The shared pointers keep the streams alive after a service has let go of them, so that a test
  // can still look at disposed, starts and stops.
  std::vector<Made> made;

  // The returned function holds a pointer to this object, which must therefore outlive each
  // service that uses it. In the fixture streams_ is declared before services_ for that order.
  SecondaryStreamFactory factory() {
    return [this](QString url, QString, std::function<void()> onReady) {
      const QString host = QUrl(url).host();
      // A host without a script gets a default one through operator[]: a green stream that plays
      // normally. Scripts for other behaviour must be set before the camera is connected.
      auto stream = std::make_shared<ScriptedStream>(url, scripts[host]);
      made.push_back({url, Clock::instance().monotonicMs(), stream});
      // The ready callback is queued instead of called here, so the caller has the returned stream
      // in hand before it fires. It arrives at the next turn of the event loop, which settle()
      // provides.
      if (!stream->script.neverReady) QMetaObject::invokeMethod(qApp, [onReady] { onReady(); }, Qt::QueuedConnection);
      return std::shared_ptr<SecondaryCameraStream>(stream);
    };
  }
  int madeFor(const QString& host) const {
    int n = 0;
    for (const Made& m : made) n += QUrl(m.url).host() == host ? 1 : 0;
    return n;
  }
  // The times are in the order of creation, so the difference of two neighbours is the distance
  // from the start of one try to the start of the next.
  std::vector<qint64> timesFor(const QString& host) const {
    std::vector<qint64> times;
    for (const Made& m : made) {
      if (QUrl(m.url).host() == host) times.push_back(m.at);
    }
    return times;
  }
};

// A network camera with a host of its own; names are unique per case so that the process-wide back-off
// of one case never reaches another.
Camera network(const QString& name, const QString& host) {
  Camera c;
  // A new id for each call: two cameras made with the same name and host are still different
  // cameras. Whatever they share, such as the back-off, is shared through the name.
  c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  c.name = name;
  c.ip = host;
  c.port = QStringLiteral("554");
  c.path = QStringLiteral("/stream1");
  return c;
}

// The id is new here too, so two USB cameras with one deviceId can be refused as a pair for the
// device alone and not for equal ids.
Camera usb(const QString& name, const QString& deviceId) {
  Camera c;
  c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  c.name = name;
  c.sourceType = Camera::kExternal;
  c.deviceId = deviceId;
  c.fullPath = QStringLiteral("usb");
  return c;
}

QString unique(const char* base) { return QString::fromLatin1(base) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8); }

using test::drive;
using test::driveVoid;
using test::Started;

class SecondaryCameras : public ::testing::Test {
 protected:
  void SetUp() override {
    // The saved choice lives in the default container under one key, so it is removed before each
    // test; otherwise a test could connect the cameras saved by another.
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(SecondaryCameraService::kSavedKey));
    test::captureLog([this](Logger::Level, const QString& text) { log_ << text; });
  }
  // The services go first, while the clock, the streams and the log capture they use still exist.
  // The event loop is then turned to let their queued work end, and the log is released last
  // because its callback points at this fixture.
  void TearDown() override {
    services_.clear();
    settle(200);
    test::releaseLog();
  }

  // The reference stays valid when a second service is made: the vector may move its unique
  // pointers, but the services themselves stay in place. Callbacks write into the fixture, so
  // tests read opened_ and incomplete_ for all services together.
  SecondaryCameraService& make(bool keepOpen = false) {
    SecondaryCameraService::Options options;
    options.tag = QStringLiteral("weighing");
    options.keepOpen = [this, keepOpen] { return keepOpen || keepOpen_; };
    options.onIncomplete = [this](QStringList names) { incomplete_ << names; };
    options.onOpenChanged = [this](bool open) { opened_.push_back(open); };
    options.streams = streams_.factory();
    services_.push_back(std::make_unique<SecondaryCameraService>(std::move(options)));
    return *services_.back();
  }
  // Clock time in steps of 50 ms, with the event loop turned after each.
  void settle(qint64 ms) {
    // The last step is shorter when ms is no multiple of 50: settle(120) advances 50, 50 and 20.
    // Small steps let timers fire near their due time instead of all after one jump. Events are
    // processed twice so that what the first round posts can run as well.
    for (qint64 done = 0; done < ms; done += 50) {
      clock_->advance(std::min<qint64>(50, ms - done));
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    }
  }
  // Gives the task up to 400 steps of 50 ms, 20 s of clock time. A failed ASSERT leaves this
  // helper but not the calling test, which goes on with its next line.
  void run(QCoro::Task<> task) {
    auto state = std::make_shared<Started<bool>>();
    driveVoid(std::move(task), state);
    for (int i = 0; i < 400 && !state->ended; ++i) settle(50);
    ASSERT_TRUE(state->ended);
  }
  // The task's value; the clock moves in steps while the collage work runs on its worker thread for real.
  template <typename T>
  T result(QCoro::Task<T> task, qint64 limitMs = 20000) {
    // The state is shared with the running task, so a task that ends after the limit does not
    // write into a finished stack frame.
    auto state = std::make_shared<Started<T>>();
    drive(std::move(task), state);
    QDeadlineTimer real(15000);
    // Two limits apply: the fake clock moves by at most limitMs, and the loop gives up after 15 s
    // of real time. Once the clock limit is reached it still handles events, because a worker
    // thread may need real time to deliver its result.
    for (qint64 t = 0; !state->ended && !real.hasExpired();) {
      if (t < limitMs) {
        settle(50);
        t += 50;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(state->ended);
    // A task that did not end gives a default value, so the caller can go on to report its own
    // failures instead of reading an empty optional.
    return state->ended ? std::move(*state->value) : T{};
  }
  // Waits in real time (the worker threads) for `done`.
  template <typename Predicate>
  bool eventually(Predicate done) {
    // The fake clock stands still here, so `done` must not depend on a clock timer. It is
    // evaluated once more at the end and has to be repeatable.
    QDeadlineTimer real(15000);
    while (!done() && !real.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  }
  // The texts are the names of the enumerators themselves, so "ready", "parked" and "failed" in
  // the tests change with the enum.
  static QStringList statuses(const SecondaryCameraService& s) {
    QStringList out;
    for (const auto& slot : s.cameraSlots()) out << QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(slot->status())));
    return out;
  }
  static QStringList names(const SecondaryCameraService& s) {
    QStringList out;
    for (const auto& slot : s.cameraSlots()) out << slot->name();
    return out;
  }
  void save(const Camera& main, const QList<Camera>& chosen) { QCoro::waitFor(SecondaryCameraService::saveSelection(main, chosen)); }

  // Declared first and so destroyed last: the members below, the services among them, may still
  // read the clock while they are destroyed.
  ScopedFakeClock clock_;
  KeyValueContainer::Scope containers_;
  StreamFactory streams_;
  std::vector<std::unique_ptr<SecondaryCameraService>> services_;
  std::vector<bool> opened_;
  QList<QStringList> incomplete_;
  QStringList log_;
  bool keepOpen_ = false;
};

// ---- the saved choice ----

struct PairCase {
  const char* what;
  // The candidate comes first, then the main camera. The order matters for reading the table,
  // which lists the built-in and USB pair both ways round.
  Camera candidate, main;
  bool allowed;
};

class Pairing : public ::testing::TestWithParam<PairCase> {};

TEST_P(Pairing, FollowsTheFourRules) {
  EXPECT_EQ(SecondaryCameraService::canBeSecondary(GetParam().candidate, GetParam().main), GetParam().allowed)
      << GetParam().what;
}

// The id differs from that of Camera::builtIn(), so the refused pair in the table is refused
// because both are internal, not because they are the same camera.
Camera internalNamed(const char* name) {
  Camera c;
  c.id = QString::fromLatin1(name);
  c.name = QString::fromLatin1(name);
  c.sourceType = Camera::kInternal;
  return c;
}

// One object used as candidate and as main gives equal ids in the first case; a second call of
// network() with the same arguments would not. The fixture tests below also use it as their main
// camera.
const Camera gate = network(QStringLiteral("Gate"), QStringLiteral("10.0.0.1"));

INSTANTIATE_TEST_SUITE_P(
    Cases, Pairing,
    ::testing::Values(PairCase{"the same camera", gate, gate, false},
                      PairCase{"two built-in cameras", Camera::builtIn(), internalNamed("front"), false},
                      PairCase{"two USB cameras of one device", usb(QStringLiteral("a"), QStringLiteral("/dev/video2")),
                               usb(QStringLiteral("b"), QStringLiteral("/dev/video2")), false},
                      PairCase{"two USB cameras of two devices", usb(QStringLiteral("a"), QStringLiteral("/dev/video2")),
                               usb(QStringLiteral("b"), QStringLiteral("/dev/video4")), true},
                      PairCase{"a built-in camera and a USB camera", Camera::builtIn(),
                               usb(QStringLiteral("b"), QStringLiteral("/dev/video2")), true},
                      PairCase{"a USB camera with a built-in main", usb(QStringLiteral("b"), QStringLiteral("/dev/video2")),
                               Camera::builtIn(), true},
                      PairCase{"a device camera and a network camera", Camera::builtIn(), gate, true},
                      PairCase{"two network cameras", network(QStringLiteral("Yard"), QStringLiteral("10.0.0.2")), gate,
                               true}));

// The first of these that exists is used: the id, then source type and device, then the name. The
// built-in camera has the id "built-in" and so never gets as far as its type.
TEST_F(SecondaryCameras, MainKeysFollowIdThenDeviceThenName) {
  Camera byName;
  byName.name = QStringLiteral("ลานชั่ง");
  Camera byDevice = usb(QStringLiteral("u"), QStringLiteral("/dev/video2"));
  byDevice.id.reset();
  EXPECT_EQ(SecondaryCameraService::mainKeyOf(gate), QStringLiteral("id:") + *gate.id);
  EXPECT_EQ(SecondaryCameraService::mainKeyOf(Camera::builtIn()), QStringLiteral("id:built-in"));
  EXPECT_EQ(SecondaryCameraService::mainKeyOf(byDevice), QStringLiteral("external:/dev/video2"));
  EXPECT_EQ(SecondaryCameraService::mainKeyOf(byName), QStringLiteral("name:ลานชั่ง"));
}

TEST_F(SecondaryCameras, SavingOneMainKeepsTheOthersAndAtMostThree) {
  // The map already holds the list of another main camera and a value that is no list. Saving for
  // gate must change its own entry and leave both as they are.
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(SecondaryCameraService::kSavedKey,
                                                             Json::parse(R"({"id:other":[{"id":"x"}],"legacy":5})")));
  const QList<Camera> four = {network(QStringLiteral("a"), QStringLiteral("10.1.0.1")), network(QStringLiteral("b"), QStringLiteral("10.1.0.2")),
                              network(QStringLiteral("c"), QStringLiteral("10.1.0.3")), network(QStringLiteral("d"), QStringLiteral("10.1.0.4"))};
  save(gate, four);
  const Json stored = *KeyValueContainer::defaultContainer().read(SecondaryCameraService::kSavedKey);
  EXPECT_EQ(stored["id:other"], Json::parse(R"([{"id":"x"}])"));
  EXPECT_EQ(stored["legacy"], 5);
  const Json& list = stored["id:" + gate.id->toStdString()];
  ASSERT_EQ(list.size(), 3u);
  // A saved entry has these four keys in this order, with null for what is not set. The address is
  // not among them, so the settings for connecting come from the configured cameras.
  EXPECT_EQ(list[0].dump(), R"({"id":")" + four[0].id->toStdString() + R"(","name":"a","sourceType":null,"deviceId":null})");
  EXPECT_EQ(SecondaryCameraService::savedSelection(four, gate).size(), 3);
}

TEST_F(SecondaryCameras, FiveSavedConnectOnlyTheFirstThreeThatExistAndMayPair) {
  const QString base = unique("five");
  QList<Camera> cameras;
  for (int i = 0; i < 5; ++i) cameras << network(base + QString::number(i), QStringLiteral("10.2.0.%1").arg(i + 1));
  const Camera gone = network(base + QStringLiteral("gone"), QStringLiteral("10.2.0.99"));
  // By hand: a camera no longer configured, the main camera itself, then four that exist.
  save(gate, {});
  // The read is dereferenced at once, so the key has to exist; the empty save just above takes
  // care of that.
  Json map = *KeyValueContainer::defaultContainer().read(SecondaryCameraService::kSavedKey);
  Json list = Json::array();
  for (const Camera& c : {gone, gate, cameras[3], cameras[0], cameras[4], cameras[1]}) list.push_back(c.toJson());
  map["id:" + gate.id->toStdString()] = list;
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(SecondaryCameraService::kSavedKey, map));

  SecondaryCameraService& s = make();
  run(s.connectSaved(cameras + QList<Camera>{gate}, gate));
  // gone is not configured and gate is the main camera, so both are passed over without using up
  // one of the three places. Then 3, 0 and 4 are taken in the saved order, and 1 would be the
  // fourth.
  EXPECT_EQ(names(s), (QStringList{base + "3", base + "0", base + "4"}));
}

TEST_F(SecondaryCameras, ConnectSavedReconnectsOnlyWhenTheCamerasOrTheirSettingsChange) {
  const QString base = unique("cs");
  QList<Camera> cameras = {network(base + "a", QStringLiteral("10.3.0.1")), network(base + "b", QStringLiteral("10.3.0.2"))};
  save(gate, cameras);
  SecondaryCameraService& s = make();
  run(s.connectSaved(cameras, gate));
  settle(500);
  ASSERT_EQ(streams_.made.size(), 2u);
  // The slots are kept to compare identity later: equal lists mean that the very same slots are
  // still in use, not just slots for the same cameras.
  const auto before = s.cameraSlots();
  run(s.connectSaved(cameras, gate));
  EXPECT_EQ(streams_.made.size(), 2u) << "the same cameras with the same settings were connected again";
  EXPECT_EQ(s.cameraSlots(), before);

  // The saved choice is not touched. The changed address comes in through the list of configured
  // cameras alone, and that must be enough to connect again.
  cameras[1].ip = QStringLiteral("10.3.0.3");  // the address of one camera edited
  run(s.connectSaved(cameras, gate));
  // Two streams from the first connection and two from the second. The unchanged camera is made
  // again as well, hence 2 for its host.
  EXPECT_EQ(streams_.made.size(), 4u);
  EXPECT_EQ(streams_.madeFor(QStringLiteral("10.3.0.1")), 2) << "every extra camera is connected again";
  EXPECT_EQ(streams_.madeFor(QStringLiteral("10.3.0.3")), 1);
  EXPECT_NE(s.cameraSlots()[0], before[0]);
  EXPECT_TRUE(streams_.made[0].stream->disposed);
  EXPECT_TRUE(streams_.made[1].stream->disposed);
}

TEST_F(SecondaryCameras, ReleaseConflictsDisconnectsWhenAnExtraBecomesTheMain) {
  const QString base = unique("rc");
  const QList<Camera> cameras = {network(base + "a", QStringLiteral("10.4.0.1")), network(base + "b", QStringLiteral("10.4.0.2"))};
  SecondaryCameraService& s = make();
  run(s.connect(cameras));
  run(s.releaseConflicts(network(base + "c", QStringLiteral("10.4.0.3"))));
  EXPECT_EQ(s.cameraSlots().size(), 2) << "a main camera that is no extra keeps them";
  // One of the two extras is now the main camera, yet both are disconnected, not just the one in
  // conflict.
  run(s.releaseConflicts(cameras[1]));
  EXPECT_TRUE(s.cameraSlots().isEmpty());
  EXPECT_FALSE(s.isConnected());
  settle(200);
  EXPECT_TRUE(streams_.made[0].stream->disposed);
  EXPECT_TRUE(streams_.made[1].stream->disposed);
}

// ---- weight, parking and the application state ----

TEST_F(SecondaryCameras, TheStreamsParkAMinuteAfterTheLastChangeAndOpenAgainOnTheNext) {
  const QString base = unique("idle");
  SecondaryCameraService& s = make();
  s.onWeight(0.0);  // the first value alone is no change
  run(s.connect({network(base + "a", QStringLiteral("10.5.0.1")), network(base + "b", QStringLiteral("10.5.0.2"))}));
  settle(2000);
  EXPECT_TRUE(opened_.empty()) << "a first weight opened the streams";
  EXPECT_EQ(statuses(s), (QStringList{"parked", "parked"}));

  s.onWeight(12.5);
  settle(1500);
  EXPECT_EQ(opened_, std::vector<bool>{true});
  EXPECT_EQ(statuses(s), (QStringList{"ready", "ready"}));
  s.onWeight(12.5);  // the same value again is no change
  // Clock time since the change to 12.5 is now 1500 + 57900 = 59400 ms, just short of the minute.
  // The next 1000 ms bring it to 60400 and the streams park. Had the repeated 12.5 counted as a
  // change, parking would come about 1500 ms later and the next check would fail.
  settle(60000 - 1500 - 600);
  EXPECT_EQ(opened_, std::vector<bool>{true});
  settle(1000);
  EXPECT_EQ(opened_, (std::vector<bool>{true, false}));
  EXPECT_EQ(statuses(s), (QStringList{"parked", "parked"}));
  settle(5000);
  EXPECT_EQ(opened_.size(), 2u) << "parking was reported more than once";

  s.onWeight(13.0);
  settle(1500);
  EXPECT_EQ(opened_, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(statuses(s), (QStringList{"ready", "ready"}));
  // Two openings give two starts of the same stream, and the number of streams made stays at 2:
  // parking stops a stream without disposing of it.
  for (const auto& m : streams_.made) EXPECT_EQ(m.stream->starts, 2) << "a parked stream keeps its player";
  EXPECT_EQ(streams_.made.size(), 2u);
}

TEST_F(SecondaryCameras, WithoutSlotsTheTickStillReportsOpeningAndParking) {
  SecondaryCameraService& s = make();
  // The first weight is just the value to compare with; 2.0 below is the first change. An empty
  // choice still counts as connected, so opening and, after more than 60 s, parking are reported
  // without a single stream.
  s.onWeight(1.0);
  run(s.connectSaved({}, gate));
  EXPECT_TRUE(s.isConnected());
  s.onWeight(2.0);
  settle(1000);
  settle(60000);
  EXPECT_EQ(opened_, (std::vector<bool>{true, false}));
}

TEST_F(SecondaryCameras, AHiddenApplicationParksTheStreamsEvenWhenKeptOpen) {
  const QString base = unique("hidden");
  // With keepOpen the stream becomes ready without a weight change. Hiding the application must
  // win over that.
  SecondaryCameraService& s = make(/*keepOpen=*/true);
  run(s.connect({network(base + "a", QStringLiteral("10.6.0.1"))}));
  settle(1500);
  EXPECT_EQ(statuses(s), QStringList{"ready"});
  EXPECT_TRUE(s.armed());
  s.didChangeAppLifecycleState(Qt::ApplicationHidden);
  settle(600);
  EXPECT_EQ(statuses(s), QStringList{"parked"});
  EXPECT_FALSE(s.armed());
  EXPECT_FALSE(streams_.made[0].stream->playing);
  s.didChangeAppLifecycleState(Qt::ApplicationActive);
  settle(1500);
  EXPECT_EQ(statuses(s), QStringList{"ready"});
  // The first opening is not reported here; the list starts with the parking caused by hiding,
  // followed by the opening on return.
  EXPECT_EQ(opened_, (std::vector<bool>{false, true}));
}

// ---- retries and back-off ----

TEST_F(SecondaryCameras, AStreamWithoutPicturesFailsAfterFourTriesThenBacksOff60120And300) {
  const QString name = unique("frozen");
  streams_.scripts[QStringLiteral("10.7.0.1")].frozen = true;
  SecondaryCameraService& s = make(/*keepOpen=*/true);
  run(s.connect({network(name, QStringLiteral("10.7.0.1"))}));
  // Four tries of at most about 11 s each end within 44 s, so after 45 s the slot has failed and
  // the first long wait has begun.
  settle(45000);
  ASSERT_EQ(statuses(s), QStringList{"failed"});
  ASSERT_EQ(streams_.madeFor(QStringLiteral("10.7.0.1")), 4);
  const auto wait = SecondaryCameraService::retryWaitOf(name);
  ASSERT_TRUE(wait.has_value());
  EXPECT_EQ(wait->rounds, 1);
  // The health check (every 30 s) gives one more try once each wait has passed.
  settle(1200000);
  const std::vector<qint64> t = streams_.timesFor(QStringLiteral("10.7.0.1"));
  ASSERT_GE(t.size(), 8u);
  // The gaps run from start to start, so each holds the failed try, the wait and up to 30 s until
  // the next health check. The first may thus last from 60 s to 60 + 11 + 30 = 101 s, the second
  // up to 161 s and later ones up to 341 s. Four such gaps add up to at most 944 s, which fits
  // into the 1200 s above and gives at least eight tries.
  const qint64 tryLimit = 10000 + 1000;  // a try lasts the 10 s arming limit and a tick or two
  EXPECT_GE(t[4] - t[3], 60000);
  EXPECT_LE(t[4] - t[3], 60000 + tryLimit + 30000);
  EXPECT_GE(t[5] - t[4], 120000);
  EXPECT_LE(t[5] - t[4], 120000 + tryLimit + 30000);
  // From here on the wait stays at 300 s and does not grow further.
  for (size_t i = 6; i < t.size(); ++i) {
    EXPECT_GE(t[i] - t[i - 1], 300000) << "try " << i;
    EXPECT_LE(t[i] - t[i - 1], 300000 + tryLimit + 30000) << "try " << i;
  }
  // The candidate URLs rotate between the quick retries: main stream, sub-stream, main, sub.
  EXPECT_TRUE(streams_.made[0].url.endsWith("/stream1"));
  EXPECT_TRUE(streams_.made[1].url.endsWith("/stream2"));
  EXPECT_TRUE(streams_.made[2].url.endsWith("/stream1"));
}

TEST_F(SecondaryCameras, TwoServicesShareTheBackOffOfACameraName) {
  const QString name = unique("shared");
  streams_.scripts[QStringLiteral("10.8.0.1")].frozen = true;
  SecondaryCameraService& first = make(true);
  run(first.connect({network(name, QStringLiteral("10.8.0.1"))}));
  settle(45000);
  ASSERT_EQ(statuses(first), QStringList{"failed"});
  run(first.disconnect());
  // Counted after the disconnect, so that a stream made by the second service would show as a
  // difference.
  const size_t made = streams_.made.size();

  // The screen opened again: another camera of the same name waits too, without a player.
  SecondaryCameraService& second = make(true);
  // This host has no frozen script and would play at once. The status is failed solely because the
  // name is still waiting, which the successful reconnect below confirms.
  run(second.connect({network(name, QStringLiteral("10.8.0.2"))}));
  EXPECT_EQ(statuses(second), QStringList{"failed"});
  EXPECT_EQ(streams_.made.size(), made);

  // The manual reconnect clears the wait and gives four tries again.
  run(second.reconnectNow());
  EXPECT_FALSE(SecondaryCameraService::retryWaitOf(name).has_value());
  settle(1500);
  EXPECT_EQ(statuses(second), QStringList{"ready"}) << "10.8.0.2 plays";
  EXPECT_FALSE(SecondaryCameraService::retryWaitOf(name).has_value());
}

TEST_F(SecondaryCameras, AStalledReadyStreamIsRecreatedByTheHealthCheck) {
  const QString base = unique("stall");
  SecondaryCameraService& s = make(true);
  run(s.connect({network(base, QStringLiteral("10.9.0.1"))}));
  settle(1500);
  ASSERT_EQ(statuses(s), QStringList{"ready"});
  // With frozen set, frame() returns frameBase whatever the clock says, so the count stands still
  // although the stream counts as playing.
  streams_.made[0].stream->script.frozen = true;  // the picture stops advancing
  // stalledFor() measures from startedAt, so this makes the stall begin now and not at the
  // connection 1500 ms ago.
  streams_.made[0].stream->startedAt = clock_->monotonicMs();
  // Just over one 30 s period, so that one health check is sure to fall inside it.
  settle(31000);
  EXPECT_GE(streams_.made.size(), 2u);
  EXPECT_TRUE(streams_.made[0].stream->disposed);
  bool logged = false;
  for (const QString& line : log_) logged = logged || line.contains(QStringLiteral(" stalled, picture age "));
  EXPECT_TRUE(logged);
}

TEST_F(SecondaryCameras, ACameraWithoutAnAddressFailsAtOnceWithoutBackOff) {
  const QString name = unique("noaddress");
  Camera c = network(name, QString());
  SecondaryCameraService& s = make(true);
  run(s.connect({c}));
  EXPECT_EQ(statuses(s), QStringList{"failed"});
  EXPECT_TRUE(streams_.made.empty());
  // Nothing was tried, so no wait is noted for the name; a wait would otherwise hold back a camera
  // of that name once it has an address.
  EXPECT_FALSE(SecondaryCameraService::retryWaitOf(name).has_value());
}

// ---- pictures ----

QString mainPicture(QColor colour) {
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(colour);
  // Each picture gets a file name of its own. That matters because collageFor() finds the pending
  // collage by the path of the main picture.
  const QString path = QDir::tempPath() + QStringLiteral("/main_") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
  image.save(path, "JPEG", 90);
  return path;
}

// A lambda's captures live in the closure and not in the coroutine frame. The body has no
// co_await, so the path is read during the call and cannot outlive the closure.
SecondaryCameraService::MainPicture mainFunction(QString path) {
  return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
}

TEST_F(SecondaryCameras, TheCollageHasTheMainPictureAndTheExtrasAndNamesTheMissingOnes) {
  const QString base = unique("shot");
  streams_.scripts[QStringLiteral("10.10.0.1")].colour = Qt::blue;
  streams_.scripts[QStringLiteral("10.10.0.2")].noPicture = true;
  SecondaryCameraService& s = make(true);
  run(s.connect({network(base + "a", QStringLiteral("10.10.0.1")), network(base + "b", QStringLiteral("10.10.0.2"))}));
  settle(1500);
  const QString main = mainPicture(Qt::red);
  // takePictures() returns the path of the main picture; the collage is fetched separately with
  // collageFor() and that same path.
  const std::optional<QString> file = result(s.takePictures(mainFunction(main)));
  ASSERT_EQ(file, main) << "the main picture comes back as it was taken";
  const QString collage = result(s.collageFor(main));
  EXPECT_TRUE(QFileInfo(collage).fileName().startsWith(QStringLiteral("collage_"))) << collage.toStdString();
  EXPECT_EQ(incomplete_, QList<QStringList>{QStringList{base + "b"}});
  // The collage is a square of 1600 by 1600 with two by two tiles of 800. The points at 400 and
  // 1200 are the tile centres, away from the edges. JPEG shifts colours a little, so the checks
  // use limits and not exact values.
  const QImage image(collage);
  ASSERT_EQ(image.size(), QSize(1600, 1600));
  EXPECT_GT(image.pixelColor(400, 400).red(), 180);    // main, top left
  EXPECT_GT(image.pixelColor(1200, 400).blue(), 180);  // the first extra, top right
  EXPECT_LT(image.pixelColor(400, 1200).value(), 30);  // the missing one stays black
  EXPECT_LT(image.pixelColor(1200, 1200).value(), 30);
  EXPECT_EQ(result(s.collageFor(main)), main) << "a collage is handed out once";
}

TEST_F(SecondaryCameras, ExtraPicturesAreNamedWithTheirSlotsGeneration) {
  const QString base = unique("names");
  SecondaryCameraService& s = make(true);
  run(s.connect({network(base, QStringLiteral("10.11.0.1"))}));
  settle(1500);
  const auto files = result(s.capture());
  ASSERT_EQ(files.size(), 1);
  // There is one entry for the one slot, and it is optional, so it must be checked before the file
  // name is read.
  ASSERT_TRUE(files[0].has_value());
  const QString name = QFileInfo(*files[0]).fileName();
  EXPECT_TRUE(name.startsWith(QStringLiteral("secondary_")));
  // The generation is read after the capture, which is valid because nothing reconnects the slot
  // in between.
  EXPECT_TRUE(name.endsWith(QLatin1Char('_') + QString::number(s.cameraSlots()[0]->generation) + QStringLiteral(".jpg")))
      << name.toStdString();
}

TEST_F(SecondaryCameras, DisconnectRightAfterTakingPicturesGivesTheMainFileAtOnce) {
  const QString base = unique("gone");
  SecondaryCameraService& s = make(true);
  run(s.connect({network(base, QStringLiteral("10.12.0.1"))}));
  settle(1500);
  const QString main = mainPicture(Qt::red);
  const std::optional<QString> file = result(s.takePictures(mainFunction(main)));
  ASSERT_EQ(file, main);
  auto state = std::make_shared<Started<bool>>();
  // The disconnect is started and not awaited, and no settle() follows. collageFor() therefore has
  // to finish without a turn of the event loop; if it still waited for the worker, ended would be
  // false.
  driveVoid(s.disconnect(), state);
  auto collage = std::make_shared<Started<QString>>();
  drive(s.collageFor(main), collage);
  EXPECT_TRUE(collage->ended) << "collageFor waited for a collage after the disconnect";
  EXPECT_EQ(collage->value, main);
  // Lets the disconnect started above come to its end before the fixture is taken down.
  settle(500);
}

TEST_F(SecondaryCameras, AQueuedRowGetsTheCollageOnceAndNeverWithoutAnItemId) {
  const QString base = unique("offline");
  SecondaryCameraService& s = make(true);
  run(s.connect({network(base, QStringLiteral("10.13.0.1"))}));
  settle(1500);
  struct Replaced {
    qint64 id;
    QByteArray bytes;
    bool weighOut;
  };
  std::vector<Replaced> replaced;
  // Holds replaced by reference, and the service calls it later, so the test has to wait for the
  // replacement before its locals go away.
  const auto replace = [&replaced](qint64 id, QByteArray bytes, bool weighOut) -> QCoro::Task<> {
    replaced.push_back({id, std::move(bytes), weighOut});
    co_return;
  };
  const QString first = mainPicture(Qt::red);
  ASSERT_EQ(result(s.takePictures(mainFunction(first))), first);
  s.replaceOfflineImageLater(first, /*forWeighingOut=*/true, qint64(42), replace);
  // The first call took the collage for this path, so the second finds none and must not replace
  // the row again.
  s.replaceOfflineImageLater(first, true, qint64(42), replace);  // taken already: nothing more
  const QString second = mainPicture(Qt::red);
  ASSERT_EQ(result(s.takePictures(mainFunction(second))), second);
  // Without an item id there is no row to replace. The collage is dropped, not kept for later, as
  // the last two checks show.
  s.replaceOfflineImageLater(second, false, std::nullopt, replace);
  settle(3000);
  // The collage is built on a worker thread in real time, which moving the fake clock does not
  // speed up, so this waits on the real clock.
  ASSERT_TRUE(eventually([&] { return !replaced.empty(); }));
  // Leaves time for a wrong second replacement to appear before the count is checked.
  settle(500);
  ASSERT_EQ(replaced.size(), 1u);
  EXPECT_EQ(replaced[0].id, 42);
  EXPECT_TRUE(replaced[0].weighOut);
  EXPECT_EQ(QImage::fromData(replaced[0].bytes).size(), QSize(1600, 1600));
  EXPECT_EQ(result(s.collageFor(second)), second) << "the dropped collage is no longer pending";
  EXPECT_EQ(s.pendingCollageCount(), 0);
}

}  // namespace
}  // namespace vantora
