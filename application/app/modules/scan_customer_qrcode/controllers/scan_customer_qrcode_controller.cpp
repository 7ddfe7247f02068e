/*
 * Turns codes seen by the camera or found in a picture into one member lookup, and closes the
 * screen when the member exists. Both sources meet in _onQrCodeDetected, which stops the scanner
 * and passes the most frequent text to getMRVAppUserInfo. That step parses the id, asks the
 * service and ends in succeed or showInvalid. lookupRunning_ is taken before the first wait, so
 * overlapping batches cannot start two lookups. The camera key, scanner and preview relay live
 * from openCamera to onClose.
 */
#include "app/modules/scan_customer_qrcode/controllers/scan_customer_qrcode_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/worker.h"
#include "app/core/route_names.h"
#include "app/modules/scan_customer_qrcode/services/scan_customer_qrcode_service.h"
#include "app/shared/services/media_backend.h"
#include "app/widget/code_detector.h"
#include "app/widget/e_code_scanner.h"
#include "app/widget/message_util.h"
#include "app/widget/x_image_picker.h"
#include "l10n/current_language.h"

#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

#include <exception>

namespace vantora {

namespace {

// The type checks are exact, with no conversion: a missing action, or one that is not a string,
// gives none. The default is applied later, in successAction().
std::optional<ScanCustomerQrcodeSuccessAction> scanArgumentsAction(const QVariant& arguments) {
  if (arguments.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariant action = arguments.toMap().value(QStringLiteral("successAction"));
  if (action.typeId() != QMetaType::QString) return std::nullopt;
  return parseEnum<ScanCustomerQrcodeSuccessAction>(action.toString());
}

// Runs in a Worker, so it takes only a path and touches no controller state. A code without text
// adds an empty string, which keeps the list non-empty: such a picture still counts as having a
// code.
QStringList scanQrTextsOfPicture(const QString& path) {
  QStringList texts;
  for (const ScannedCode& code : CodeDetector::detect(QImage(path))) texts << code.text.value_or(QString());
  return texts;
}

}  // namespace

// The callback captures this, which holds because the controller owns the scanner and terminates
// it in onClose.
ScanCustomerQrcodeController::ScanCustomerQrcodeController(Services services, const QVariant& arguments, QObject* parent)
    : Controller(parent), s_(std::move(services)), argumentAction_(scanArgumentsAction(arguments)) {
  scanner_ = std::make_unique<ECodeScanner>(
      ECodeScannerMode::QRCODE,
      [this](QStringList texts) { return onScannerBatch(std::move(texts)); },
      kCollectionMs);
}

ScanCustomerQrcodeController::~ScanCustomerQrcodeController() = default;

QString ScanCustomerQrcodeController::titleText() const { return currentLocalizations().txtScanQrTitle(); }
QString ScanCustomerQrcodeController::hintText() const { return currentLocalizations().txtScanQrHint(); }

ECodeScanner& ScanCustomerQrcodeController::scanner() const { return *scanner_; }

void ScanCustomerQrcodeController::onInit() { launch(openCamera()); }

// The scanner and the relay, which both take the camera's frames, go before the camera itself is
// disposed of. Without a key no camera was created, and there is nothing to dispose of.
void ScanCustomerQrcodeController::onClose() {
  scanner_->terminate();
  preview_.reset();
  if (cameraKey_) {
    vantora::launch(CameraModulesUtils::disposeCameraController(*cameraKey_), "ScanCustomerQrcodeController");
    cameraKey_.reset();
  }
}

ControllerTask<> ScanCustomerQrcodeController::openCamera() {
  auto reading = CameraModulesUtils::obtainCameras(true, false);
  const std::optional<QList<DeviceCameraDescription>> cameras = co_await std::move(reading);
  if (!cameras || cameras->isEmpty()) {
    logger().d(QStringLiteral("ScanCustomerQrcode: no camera"));
    co_return;
  }
  const std::optional<CameraControllerKey> key = CameraModulesUtils::instantiateNewCameraController();
  if (!key) co_return;
  // Kept before the start is awaited, so that onClose can dispose of the camera even if the screen
  // closes while it is still starting.
  cameraKey_ = key;
  // The callback holds its own share of the flag, so it can still write to it after this coroutine
  // is gone.
  auto started = std::make_shared<bool>(false);
  auto initializing = CameraModulesUtils::initializeCameraController(*key, [started] { *started = true; });
  co_await std::move(initializing);
  // Each step yields null if the one before did, so the single check of media below covers a
  // failed start, a missing controller, a missing sink and a missing media backend.
  IDeviceCameraController* camera = *started ? CameraModulesUtils::getCameraController(*key) : nullptr;
  QObject* sink = camera ? camera->previewSink() : nullptr;
  MediaBackend* media = sink ? mediaBackend() : nullptr;
  if (!media) {
    logger().d(QStringLiteral("ScanCustomerQrcode: the camera did not start"));
    co_return;
  }
  scanner_->attachVideoSink(sink);
  preview_ = media->createFrameRelay({});
  // The view may attach its output before or after the camera starts. An earlier sink is waiting
  // in previewTarget_ and is applied here; a later one reaches the relay through attachPreview.
  preview_->setTarget(previewTarget_);
  preview_->setSource(sink);
}

void ScanCustomerQrcodeController::attachPreview(QObject* videoSink) {
  previewTarget_ = videoSink;
  if (preview_) preview_->setTarget(videoSink);
}

// A body of 400 x 600 gives a side of min(350, 400) = 350 at x 25, y 125 - 27.5 = 97.5. A wide one
// of 1000 x 600 gives min(950, 400) = 400 at x 300, y 72.5. A body too small for the margins gives
// side 0, not a negative one.
QRectF ScanCustomerQrcodeController::scanSquare(double width, double height) const {
  // A wide body keeps room below the square for the hint and the buttons, the square centred.
  const double side = std::max(0.0, std::min(width - 50, height - kRoomBelowSquare));
  return {(width - side) / 2, (height - side) / 2 - 27.5, side, side};
}

// The square is in body coordinates, so the body's size goes along with it; both must be given
// anew when the body is resized.
void ScanCustomerQrcodeController::setBodySize(double width, double height) {
  scanner_->setDetectionArea(scanSquare(width, height), QSizeF(width, height));
}

void ScanCustomerQrcodeController::toggleTorch() {
  isTorchOn_ = !isTorchOn_;
  emit changed();
}

void ScanCustomerQrcodeController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit changed();
}

// The choice changes only when another text's count exceeds its own, so a tie keeps the text that
// got there first. For A, B, B, A the choice is A, then B at its second count, and stays B when A
// also reaches 2.
QString ScanCustomerQrcodeController::chooseText(const QStringList& texts) {
  QHash<QString, int> counts;
  QString choice;
  for (const QString& text : texts) {
    const int count = ++counts[text];
    if (choice == text || !counts.contains(choice) || counts.value(choice) < count) choice = text;
  }
  return choice;
}

std::optional<qint64> ScanCustomerQrcodeController::appUserIdOf(const QString& text) {
  const QUrl uri(text, QUrl::StrictMode);
  if (!uri.isValid() || uri.scheme() != QLatin1String("moravel")) return std::nullopt;
  const QString id = QUrlQuery(uri).queryItemValue(QStringLiteral("appUserId"), QUrl::FullyDecoded);
  // The pattern refuses what toLongLong would let through, such as surrounding spaces, and also
  // the empty value of a missing parameter. Digits beyond 64 bits pass it and are caught by ok.
  static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
  if (!kInteger.match(id).hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 value = id.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// Completes at once, so the scanner's callback does not wait for the lookup.
QCoro::Task<> ScanCustomerQrcodeController::onScannerBatch(QStringList texts) {
  _onQrCodeDetected(std::move(texts));
  co_return;
}

void ScanCustomerQrcodeController::_onQrCodeDetected(QStringList texts) {
  scanner_->stop();
  launch(getMRVAppUserInfo(chooseText(texts)));
}

// The text is taken by value because the coroutine may outlive the caller's string. A call during
// a running lookup is dropped, not queued.
ControllerTask<> ScanCustomerQrcodeController::getMRVAppUserInfo(QString text) {
  if (lookupRunning_) co_return;
  lookupRunning_ = true;
  const std::optional<qint64> id = appUserIdOf(text);
  if (!id) {
    // Released before the message shows, unlike after a failed lookup below, where the message is
    // awaited first and a new lookup has to wait until it is closed.
    lookupRunning_ = false;
    launch(showInvalid());
    co_return;
  }
  setLoading(true);
  // Stays null both when the service finds nothing and when it throws, so one branch after the try
  // handles both; a co_await is not allowed inside a catch block.
  std::shared_ptr<const Json> info;
  try {
    auto asking = s_.service.getMRVAppUserInfo(*id);
    info = co_await std::move(asking);
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("getMRVAppUserInfo"), QString::fromUtf8(error.what()));
  }
  if (!info) {
    co_await showInvalid();
    lookupRunning_ = false;
    co_return;
  }
  // Found: the lookup stays taken, so no other starts while the screen closes.
  co_await succeed(successAction());
}

ControllerTask<> ScanCustomerQrcodeController::showInvalid() {
  setLoading(false);
  MessageUtil::ErrorOptions options;
  options.title = kInvalidTitle;
  auto showing = MessageUtil::showErrorMessage(s_.dialogs, kInvalidMessage, options);
  co_await std::move(showing);
}

// The already-linked message is awaited before closeAll, which would otherwise take it away
// unread. The other actions first unwind to the scan route, so that the two back steps count from
// there.
ControllerTask<> ScanCustomerQrcodeController::succeed(ScanCustomerQrcodeSuccessAction action) {
  setLoading(false);
  if (action == ScanCustomerQrcodeSuccessAction::showAlreadyLinkedDialog) {
    auto showing = MessageUtil::showErrorMessage(s_.dialogs, kAlreadyLinked);
    co_await std::move(showing);
  }
  // Nothing asked over the screen stays behind once it closes (the picture sheet, a message).
  s_.dialogs.closeAll();
  if (action != ScanCustomerQrcodeSuccessAction::showAlreadyLinkedDialog) s_.navigator.popUntil({routes::kScanCustomerQrcode});
  s_.navigator.back();
  s_.navigator.back();
}

// A failed choice is logged and then ends like a cancelled one, with no message. Only the first
// chosen picture is read. When it holds no code the scanner is left running, so the camera can
// still find one.
ControllerTask<> ScanCustomerQrcodeController::pickImageAndScanQrCode() {
  QStringList chosen;
  try {
    auto choosing = s_.pictures.chooseImages(false);
    chosen = co_await std::move(choosing);
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("ScanCustomerQrcode: picking a picture failed"), QString::fromUtf8(error.what()));
  }
  if (chosen.isEmpty()) co_return;
  auto reading = Worker<QStringList, QString>(&scanQrTextsOfPicture, chosen.front()).run();
  const QStringList texts = co_await std::move(reading);
  if (!texts.isEmpty()) {
    _onQrCodeDetected(texts);
    co_return;
  }
  MessageUtil::ErrorOptions options;
  options.title = kNoCodeTitle;
  auto showing = MessageUtil::showErrorMessage(s_.dialogs, kNoCodeMessage, options);
  co_await std::move(showing);
}

}  // namespace vantora
