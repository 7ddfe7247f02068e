/*
 * Gives the saving tests a manual weighing stack in one process, with fakes at its edges: shop
 * session, dialogs, navigation, vault, PIN check and camera. The bill controller lives for the
 * whole test, while item pages come and go over it, one at a time, through openPage. A save runs
 * from the page through the weighing service to the simulator or, after enableOffline, into the
 * queue. Tests queue dialog answers and faults first, run the save, then read the simulator's
 * journal and tables, the bill and the counters.
 */
#pragma once
// The manual bill and its item page saving for real: the weighing service, the simulator on 127.0.0.1, the
// offline queue on disk, a fake clock.
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"

#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/http_client.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/services/i_weighing_photos.h"
#include "app/modules/weighing/services/weighing_photo_uploader.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/modules/weighing/controllers/memory_vault.h"
#include "simulator/core/faults.h"
#include "simulator/platform_simulator.h"
#include "support/memory_price_overrides.h"
#include "support/pin_answers.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/log_capture.h"
#include "support/recording_navigator.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


namespace vantora::test::manual_saving {


inline constexpr char kCreatePath[] = "/kivra/weighing";
inline constexpr char kEditPath[] = "/kivra/weighing/transaction";

using vantora::test::MemoryOverrides;

class NoPins final : public IManagerPinCheck {
 public:
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString) override { co_return test::pinAnswer(403); }
};

// A camera giving a small JPEG file.
class FakePhotos final : public IWeighingPhotos {
 public:
  // Names count from 1, so the first picture is manual-1.jpg, which an upload test looks for by
  // name. The QFile closes when the coroutine's locals go, so the bytes are written out before the
  // awaiting page continues. The folder has to be set first; SetUp does that.
  QCoro::Task<std::optional<WeighingPhoto>> takePictures() override {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    const QString path = QDir(folder).filePath(QStringLiteral("manual-%1.jpg").arg(++taken));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    co_return WeighingPhoto{path, bytes};
  }
  void replaceOfflineImageLater(const WeighingPhoto&, bool, qint64 rowId) override { replaced.push_back(rowId); }
  // With `withCollage`, the collage is a file of its own (a larger, red picture); else the main photo.
  QCoro::Task<QString> collageFor(const WeighingPhoto& photo) override {
    ++collages;
    if (!withCollage) co_return photo.filePath;
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    // The bytes stay in a member so that a test can search an upload's body for them; they are
    // those of the latest collage.
    collageBytes.clear();
    QBuffer buffer(&collageBytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    const QString path = QDir(folder).filePath(QStringLiteral("collage-%1.jpg").arg(collages));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(collageBytes);
    co_return path;
  }
  QString folder;
  int taken = 0;
  bool withCollage = false;
  int collages = 0;
  QByteArray collageBytes;
  std::vector<qint64> replaced;
};

// A demo-shop material: its platform id 500 + the material id (501..512 are known to the simulator).
inline Product material(qint64 materialId, double normalPrice = 10.0) {
  Product p;
  p.id = 500 + materialId;
  p.materialId = materialId;
  p.name = QStringLiteral("วัสดุ %1").arg(materialId);
  p.unit = QStringLiteral("KG");
  // The four prices are equal, so a different price in a test comes from an edit and not from
  // another price level.
  p.normalPrice = normalPrice;
  p.lowPrice = normalPrice;
  p.highPrice = normalPrice;
  p.sellPrice = normalPrice;
  return p;
}

// The path may end in "*" to match any id. The count is the number of matching requests hit, so a
// count of 1 lets a second attempt through.
inline sim::Fault fault(sim::Fault::Kind kind, const char* method, const char* path, int count, int status = 0,
                 const char* message = "") {
  sim::Fault f;
  f.kind = kind;
  f.method = method;
  f.path = QString::fromLatin1(path);
  f.count = count;
  f.status = status;
  f.message = QString::fromUtf8(message);
  return f;
}

class ManualSaving : public ::testing::Test {
 protected:
  // The simulator comes first because its address and session feed the API client and the token
  // source. The API client is one instance shared by the process, so its address and branch are
  // set anew for each test instead of being taken as left by the one before.
  void SetUp() override {
    photos.folder = dir.path();
    QString error;
    ASSERT_TRUE(simulator.start(0, dir.filePath(QStringLiteral("platform.sqlite")), &error)) << error.toStdString();
    ApiClient::instance().setBaseUrl(simulator.baseUrl());
    ApiClient::instance().unsetBranchId();
    tokens.token = simulator.createSession(sim::PlatformSimulator::demoUserName());
    shop.staff = QStringLiteral("สมชาย ใจดี");
    Branch branch;
    branch.enableQC = true;
    shop.branch = branch;
    ManualBillSavingServices billSaving{&service, &vault, &dialogs};
    // Asked for at the time of use, so that a queue opened later by enableOffline is seen; until
    // then it is null.
    billSaving.offlineStore = [this]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return offline; };
    bill.setSavingServices(std::move(billSaving));
    LifecycleAccess::start(bill);
    captureLog([this](Logger::Level, const QString& text) { logged += text + QLatin1Char('\n'); });
    clock.emplace();
  }
  // Users go before what they use: the page, the uploader and the bill first, then the clock, the
  // queue and the simulator. The log capture refers to this fixture, so it is released here.
  // GoogleTest also runs this when SetUp stopped early, so an empty page, clock or queue has to be
  // accepted.
  void TearDown() override {
    closePage();
    uploader.reset();
    if (!bill.isClosed()) LifecycleAccess::close(bill);
    clock.reset();
    releaseLog();
    if (offline) QCoro::waitFor(offline->dispose());
    offline.reset();
    ApiClient::instance().unsetAuthorization();
    simulator.stop();
  }

  // Call it before the save that should be queued. The queue gets a random name, so tests do not
  // share its content. The fake clock is off during the blocking waits, because nothing would
  // advance it there.
  void enableOffline() {
    clock.reset();
    offline = OfflineFunctionalitiesRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    QCoro::waitFor(offline->waitUntilDataStoresReady());
    QCoro::waitFor(offline->setOfflineModeEnabledAndWait());
    shop.offlineMode = true;
    clock.emplace();
  }

  // The returned reference holds until the next openPage, openNew, save or closePage, since the
  // page object is replaced in place. withPhotos is read here, so a test has to set it before
  // opening the page.
  WeighingManualController& openPage(WeighingManualArguments arguments) {
    closePage();
    WeighingManualServices services{shop, bill, overrides, pins, dialogs, navigation, {}};
    services.inventory = [this] { return inventory; };
    services.qcRemarks = [] { return QStringList{QStringLiteral("มีน้ำปน"), QStringLiteral("สีไม่ตรง")}; };
    if (withPhotos) services.cameraEnabledOnWeigh = []() -> QCoro::Task<bool> { co_return true; };
    // No camera is saved: the page offers the first-use dialog, which these cases leave unanswered.
    if (withPhotos) dialogs.answer(QStringLiteral("CameraInitialSetup"), QVariant());
    page.emplace(std::move(services), std::move(arguments));
    ManualSavingServices saving;
    saving.weighing = &service;
    saving.offlineStore = [this]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return offline; };
    saving.vault = &vault;
    saving.photos = withPhotos ? &photos : nullptr;
    if (!uploader) {
      WeighingPhotoUploader::Services u;
      u.weighingService = [this]() -> IWeighingService* { return &service; };
      u.vault = &vault;
      u.dialogs = &dialogs;
      u.folder = keptPhotos.path();
      uploader = std::make_unique<WeighingPhotoUploader>(std::move(u));
    }
    saving.uploader = uploader.get();
    saving.playSaveSuccess = [this] { ++sounds; };
    saving.roundedTotal = [] { return std::optional<bool>(false); };
    page->setSavingServices(std::move(saving));
    LifecycleAccess::start(*page);
    QCoreApplication::processEvents();
    if (withPhotos) page->setCameraStatus(QStringLiteral("Connected"));
    return *page;
  }
  void closePage() {
    if (page && !page->isClosed()) LifecycleAccess::close(*page);
    page.reset();
  }

  // A new line of `m` with the weight typed on the keypad.
  WeighingManualController& openNew(const Product& m, const QString& typed) {
    WeighingManualArguments a;
    a.product = m;
    WeighingManualController& p = openPage(a);
    for (const QChar key : typed) p.appendNumber(QString(key));
    return p;
  }

  // Runs a save to its end; the clock moves in steps of `stepMs` while it waits.
  void run(ControllerTask<> task, qint64 stepMs = 0) {
    // Needs an open page. The loop gives the task up to 400 rounds of 5 ms, about 2 s, to end.
    // With a stepMs of 5000 each round also moves the fake clock by 5 s, so a time-out passes
    // without a real wait of that length.
    RunningTask<> running(*page, std::move(task));
    for (int i = 0; i < 400 && !running.ended(); ++i) {
      QTest::qWait(5);
      if (stepMs > 0) clock.value()->advance(stepMs);
    }
    running.wait();
  }
  // Leaves the page open: going back is only recorded by the navigator, and the next openPage does
  // the closing.
  void save(const Product& m, const QString& typed) {
    openNew(m, typed);
    run(page->newWeighing());
  }

  // Takes an exact path, unlike the patterns given to fault(). The requests are copied, refused
  // ones included, so a list taken earlier does not grow with later saves.
  QList<sim::Request> calls(const char* method, const char* path) const {
    QList<sim::Request> found;
    for (const sim::Request& r : simulator.journal())
      if (r.method == method && r.path == QLatin1String(path)) found << r;
    return found;
  }
  Json rows(const char* sql) { return simulator.storage().queryRows(sql); }
  // The lines of every bill in the offline queue (-1 when the queue does not list).
  int queuedLines() {
    clock.reset();
    const auto listed = QCoro::waitFor(offline->listTransaction({}));
    clock.emplace();
    if (!listed) return -1;
    int lines = 0;
    for (const auto& [day, bills] : *listed)
      for (const auto& queued : bills) lines += static_cast<int>(queued.weighing().size());
    return lines;
  }
  // The inspector's result of a saved line, as the QC screens would store it on the platform.
  void recordQc(qint64 lineId, const char* result, const char* comment) {
    HttpRequest control;
    control.method = "POST";
    control.path = QStringLiteral("/__sim/weighing/qc");
    control.setJsonBody(Json{{"lineId", lineId}, {"qcResultStatus", result}, {"qcComment", comment}});
    clock.reset();
    ASSERT_EQ(QCoro::waitFor(ApiClient::instance().http().send(std::move(control))).statusCode, 200);
    clock.emplace();
  }
  int backs() const { return navigation.count(RecordingNavigator::Kind::Back); }
  QStringList messages() const {
    QStringList list;
    for (const auto& o : dialogs.opened())
      if (o.name == QLatin1String("Message")) list << o.arguments.value(QStringLiteral("message")).toString();
    return list;
  }
  int opened(const char* name) const {
    return static_cast<int>(std::count_if(dialogs.opened().begin(), dialogs.opened().end(),
                                          [&](const auto& o) { return o.name == QLatin1String(name); }));
  }

  // The order matters: members are destroyed in reverse, so the page goes before the bill, and
  // both go before the services they hold by reference. The temporary folder comes first and so
  // outlives the simulator whose database lies in it.
  QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/vantora-manual-XXXXXX")};
  sim::PlatformSimulator simulator;
  FixedTokenSource tokens;
  FakeShopSession shop;
  WeighingService service{tokens, [this]() -> IShopSession* { return &shop; }};
  ProductCategoryService search;
  MemoryOverrides overrides;
  NoPins pins;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  MemoryVault vault;
  FakePhotos photos;
  // The app's kind of uploader: it outlives the page, its kept photos in a folder of the test's own.
  QTemporaryDir keptPhotos;
  std::unique_ptr<WeighingPhotoUploader> uploader;
  bool withPhotos = false;
  IInventoryService* inventory = nullptr;  // none: no pack is read
  WeighingManualProductSearchController bill{shop, search, overrides, navigation};
  std::optional<WeighingManualController> page;
  std::shared_ptr<OfflineFunctionalitiesRepository> offline;
  std::optional<ScopedFakeClock> clock;
  int sounds = 0;
  QString logged;
};

}  // namespace vantora::test::manual_saving
