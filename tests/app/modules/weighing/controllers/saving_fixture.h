#pragma once
// The weighing controller saving items for real: the simulator on 127.0.0.1 behind the weighing service,
// a held-bill store in memory, photos from a fake camera, the settings with the countdown, a fake clock.
#include "memory_vault.h"
#include "weighing_fixture.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/weighing_countdown_ticker.h"
#include "app/modules/weighing/services/i_weighing_photos.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "simulator/platform_simulator.h"
#include "support/fixed_token_source.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QUuid>

namespace vantora::test {

// The home controller with the answers the saves ask for.
class SavingMain : public WeighingMain {
 public:
  QCoro::Task<bool> showOfflineModeDialogIfNoInternet() override {
    ++offlineOffers;
    co_return offerOffline;
  }
  QCoro::Task<bool> confirmNoInternet() override { co_return noInternet; }
  QCoro::Task<> fetchHoldBill() override {
    ++holdBillFetches;
    co_return;
  }
  std::optional<QList<QString>> holdBillCodes() const override { return codes; }
  bool isOfflineModeEnabled() const override { return offlineMode; }
  QList<Product> allProducts() const override { return products; }

  bool offerOffline = false;
  bool noInternet = true;
  bool offlineMode = false;
  int offlineOffers = 0;
  int holdBillFetches = 0;
  std::optional<QList<QString>> codes;
  QList<Product> products;
};

// A camera giving a small JPEG, or nothing when `gives` is false.
class FakePhotos final : public IWeighingPhotos {
 public:
  void setFolder(QString folder) { folder_ = std::move(folder); }
  QCoro::Task<std::optional<WeighingPhoto>> takePictures() override {
    ++taken;
    if (!gives) co_return std::nullopt;
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    const QString path = QDir(folder_).filePath(QStringLiteral("screenshot-kivra-%1.jpg").arg(taken));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    co_return WeighingPhoto{path, bytes};
  }
  void replaceOfflineImageLater(const WeighingPhoto&, bool weighOut, qint64 rowId) override {
    replaced.push_back({weighOut, rowId});
  }
  QCoro::Task<QString> collageFor(const WeighingPhoto& photo) override { co_return photo.filePath; }

  bool gives = true;
  int taken = 0;
  std::vector<std::pair<bool, qint64>> replaced;

 private:
  QString folder_;
};

// A fault of the simulator for the next `count` calls of `method` on `path`.
inline sim::Fault simFault(sim::Fault::Kind kind, const char* method, const QString& path, int count = 1, int status = 0,
                           const char* message = "") {
  sim::Fault f;
  f.kind = kind;
  f.method = method;
  f.path = path;
  f.count = count;
  f.status = status;
  f.message = QString::fromUtf8(message);
  return f;
}

// The answer of a confirmation dialog whose confirming button was pressed.
inline QVariant confirmedAnswer() { return QVariantMap{{QStringLiteral("confirmed"), true}}; }

class SavingFixture : public WeighingFixture {
 protected:
  void SetUp() override {
    WeighingFixture::SetUp();
    simDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vantora-saving-XXXXXX"));
    photos.setFolder(simDir->path());
    simulator = std::make_unique<sim::PlatformSimulator>();
    QString error;
    ASSERT_TRUE(simulator->start(0, simDir->filePath(QStringLiteral("platform.sqlite")), &error)) << error.toStdString();
    ApiClient::instance().setBaseUrl(simulator->baseUrl());
    ApiClient::instance().unsetBranchId();
    tokens.token = simulator->createSession(sim::PlatformSimulator::demoUserName());

    settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    await(settings->waitUntilDataStoresReady());
    await(settings->setCustomWeighingCountdowngMode(true));
    await(settings->setCustomWeighingCountdowngTime(3));
    await(settings->setCameraEnabledOnWeigh(false));

    Branch branch;
    branch.enableQC = true;
    saving.branch = branch;
    saving.staff = QStringLiteral("สมชาย ใจดี");
    savedScales = std::vector<Json>{scaleMap("A", true)};
    scale.connects = true;
    navigation.routeArguments = QVariantMap{{"isCarNumberRequire", false}};
    clock.emplace();
  }
  void TearDown() override {
    close();
    controller.reset();
    clock.reset();
    if (offline) await(offline->dispose());
    offline.reset();
    settings.reset();
    KeyValueContainer::flushAllNow();
    settingsStores.reset();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    if (simulator) simulator->stop();
    simulator.reset();
    WeighingFixture::TearDown();
  }

  WeighingController& openSaving() {
    WeighingControllerServices s = services();
    s.main = [this]() -> IShopSession* { return &saving; };
    s.settings = [this] { return settings; };
    s.weighingService = [this]() -> IWeighingService* { return &service; };
    s.offlineStore = [this]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return offline; };
    controller = std::make_unique<WeighingController>(s);
    WeighingController::SavingServices extra;
    extra.vault = &vault;
    extra.photos = withPhotos ? &photos : nullptr;
    extra.playSaveSuccess = [this] { ++sounds; };
    extra.roundedTotal = [] { return std::optional<bool>(false); };
    controller->setSavingServices(extra);
    // Without a saved camera the screen offers the first-use dialog: these cases leave it unanswered.
    dialogs.answer(QStringLiteral("CameraInitialSetup"), QVariant());
    LifecycleAccess::start(*controller);
    Running<bool>::settle();
    scale.states.add(DigitalWeightScaleConnectionState::connectedWithUsb);
    // The countdown dialog closes when its ticker ends, as the real one does.
    QObject::connect(controller->countdownTicker(), &WeighingCountdownTicker::finished, controller.get(),
                     [this] { closeCountdownDialog(); });
    return *controller;
  }

  // A settings write, on the real clock (the stores may time their writes).
  void setting(QCoro::Task<> write) {
    clock.reset();
    await(std::move(write));
    clock.emplace();
  }

  void enableOffline() {
    clock.reset();
    offline = OfflineFunctionalitiesRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    await(offline->waitUntilDataStoresReady());
    await(offline->setOfflineModeEnabledAndWait());
    clock.emplace();
  }

  // Finishes the open countdown dialog (it waits in the fake until its ticker ends).
  void closeCountdownDialog() {
    ++countdownsClosed;
    dialogs.finish(QVariant());
  }

  void weigh(double kg) { scale.read(QString::number(kg, 'f', 3)); }

  static Product metal(qint64 materialId, const char* unit = "KG") {
    Product p = material(materialId, unit);
    p.id = 500 + materialId;  // 501 and 502 are platform materials the simulator knows
    return p;
  }

  // Presses the save button and moves the clock through the countdown and the settle delay.
  void press(int countdownSeconds = 3) {
    Running<bool> running(pressTask());
    for (int i = 0; i < countdownSeconds; ++i) {
      Running<bool>::settle();
      clock.value()->advance(1000);
    }
    Running<bool>::settle();
    clock.value()->advance(500);
    running.wait();
    Running<bool>::settle();
  }
  QCoro::Task<bool> pressTask() {
    auto saving = controller->newWeighing();
    co_await saving;
    co_return true;
  }

  // Puts `materialId` of `kg` on the scale and saves it.
  void saveItem(qint64 materialId, double kg) {
    controller->setSelectedMaterialForCurrentWeighingItem(metal(materialId));
    weigh(kg);
    press();
  }

  // Saves one item of material 1 with `car` chosen, through the countdown the weigh type has.
  void saveItemWithCar(WeighingController& w, const Car& car) {
    await(w.selectCarFromHotMenu(car));
    w.setSelectedMaterialForCurrentWeighingItem(metal(1));
    weigh(4200.0);
    press(w.countdownSeconds());
  }

  QList<sim::Request> calls(const char* method, const char* path) const {
    QList<sim::Request> found;
    for (const sim::Request& r : simulator->journal())
      if (r.method == method && r.path == QLatin1String(path)) found << r;
    return found;
  }
  Json rows(const char* sql) { return simulator->storage().queryRows(sql); }
  // Messages of the standard dialogs opened, in order.
  QStringList messages() const {
    QStringList list;
    for (const auto& opened : dialogs.opened())
      if (opened.name == QLatin1String("Message")) list << opened.arguments.value(QStringLiteral("message")).toString();
    return list;
  }

  std::unique_ptr<QTemporaryDir> simDir;
  std::unique_ptr<sim::PlatformSimulator> simulator;
  FixedTokenSource tokens;
  WeighingService service{tokens, [] { return static_cast<IShopSession*>(nullptr); }};
  std::optional<SettingsRepository::Cache> settingsStores{std::in_place};
  std::shared_ptr<SettingsRepository> settings;
  std::shared_ptr<OfflineFunctionalitiesRepository> offline;
  SavingMain saving;
  MemoryVault vault;
  FakePhotos photos;
  bool withPhotos = false;
  int sounds = 0;
  int countdownsClosed = 0;
  std::optional<ScopedFakeClock> clock;
};

}  // namespace vantora::test
