/*
 * Shows a temporary member card and saves it as a PNG picture. The arguments are read once at the
 * start, and the screen layout made from them is also what the download paints, while printing
 * gets a layout of its own. A download runs in steps: a short delay, drawing on a worker, saving,
 * then one notice for success or failure. How many routes closing takes away depends on the flags
 * that came with the arguments.
 */
#include "app/modules/customer/controllers/temp_member_card_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/middleware/worker/worker.h"
#include "app/shared/utils/receipt_paint.h"
#include "app/shared/utils/share_file_util.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QVariantMap>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

Q_LOGGING_CATEGORY(lcCard, "vantora.customer.card")

bool flagOf(const QVariantMap& map, const QString& key) {
  // Only a real boolean counts; a missing key, a number or the text "true" gives false.
  const QVariant v = map.value(key);
  return v.typeId() == QMetaType::Bool && v.toBool();
}

}  // namespace

TempMemberCardController::TempMemberCardController(Services services, const QVariant& arguments, QObject* parent)
    : Controller(parent), s_(std::move(services)), arguments_(arguments) {}

TempMemberCardController::~TempMemberCardController() = default;

// Failure leaves as an exception carrying the saver's error text. An empty path list counts as
// failure too, so last() has an element to return.
QCoro::Task<QString> TempMemberCardController::saveToDownloads(QString fileName, QByteArray png) {
  auto saving = ShareFileUtil::saveToDownloadsAndReveal({FileItem{fileName, QStringLiteral("image/png"), png}});
  const SavedFiles saved = co_await saving;
  if (!saved.ok() || saved.paths.isEmpty()) throw std::runtime_error(saved.error.toStdString());
  co_return saved.paths.last();
}

void TempMemberCardController::onInit() {
  if (arguments_.metaType().id() == QMetaType::QVariantMap) {
    const QVariantMap map = arguments_.toMap();
    const QVariant card = map.value(QStringLiteral("tempMemberCard"));
    // The card may arrive as the typed value, as the sign-up screen sends it, or as a plain map.
    // The map goes through JSON so that fromJson() reads it by the same rules as a server answer.
    if (card.metaType() == QMetaType::fromType<TempMemberCard>()) {
      card_ = card.value<TempMemberCard>();
    } else if (card.metaType().id() == QMetaType::QVariantMap) {
      const std::optional<Json> json =
          parseJson(QJsonDocument(QJsonObject::fromVariantMap(card.toMap())).toJson(QJsonDocument::Compact));
      try {
        if (json) card_ = TempMemberCard::fromJson(*json);
      } catch (const std::exception& error) {
        // An unreadable card is only logged; card_ keeps its initial value and the screen is still
        // laid out below.
        qCWarning(lcCard).noquote() << "temporary card does not read:" << error.what();
      }
    }
    const QVariant store = map.value(QStringLiteral("storeName"));
    storeName_ = store.typeId() == QMetaType::QString ? store.toString() : QString();
    fromCustomerPage_ = flagOf(map, QStringLiteral("fromCustomerPage"));
    shouldCloseCustomerAddPage_ = flagOf(map, QStringLiteral("shouldCloseCustomerAddPage"));
  }
  // Runs even without usable arguments. The last parameter is false for the screen and true in
  // printCard().
  screenCard_ = layoutTempMemberCard(card_, {storeName_, s_.downloadLink, s_.contactLine}, false);
  // Raised before the signal, so whoever reacts to it reads the new number.
  ++revision_;
  emit changedState();
}

ReceiptLayout TempMemberCardController::printCard() const {
  return layoutTempMemberCard(card_, {storeName_, s_.downloadLink, s_.contactLine}, true);
}

void TempMemberCardController::closePageFlow() {
  // Coming from the customer page, only the card is closed. After a sign-up it is two routes, the
  // card and the sign-up screen, or three when the customer form beneath them is to close as well.
  const int routes = fromCustomerPage_ ? 1 : shouldCloseCustomerAddPage_ ? 3 : 2;
  for (int i = 0; i < routes; ++i) s_.navigator.back();
}

void TempMemberCardController::requestDownload() {
  // isDownloading_ is not set until the delay is over. A second request made within it arms its
  // own timer and is turned away if the first download is still running.
  delays_.push_back(Clock::instance().startTimer(kDownloadDelayMs, [this] { launch(downloadMemberCard()); }, this));
}

// Works only on the layout it is given and touches no controller state, which lets it run off the
// GUI thread. Empty bytes mean that painting or encoding failed.
QByteArray TempMemberCardController::encodedCardPicture(ReceiptLayout card) {
  const QImage picture = paintReceipt(card, kSaveRatio);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (picture.isNull() || !picture.save(&buffer, "PNG")) return {};
  return png;
}

ControllerTask<> TempMemberCardController::downloadMemberCard() {
  // The flag is tested and set before the first wait, so two downloads cannot overlap.
  if (isDownloading_) co_return;
  isDownloading_ = true;
  emit changedState();
  // The time in milliseconds keeps pictures saved at different moments under different names.
  const QString fileName =
      QStringLiteral("member-card-") + QString::number(Clock::instance().now().toMSecsSinceEpoch()) + QStringLiteral(".png");
  QString savedPath;
  QString failure;
  try {
    // Painted straight to PNG bytes (the card, member code and reference, never lies in the temporary
    // folder), off the GUI thread: the drawing and its encoding take longer than a frame.
    Worker<QByteArray, ReceiptLayout> drawing(&encodedCardPicture, screenCard_);
    auto drawn = drawing.run();
    const QByteArray png = co_await drawn;
    // Turned into an exception so that a failed drawing takes the same path as a failed save and
    // skips the saving step.
    if (png.isEmpty()) throw std::runtime_error("the card could not be drawn");
    auto saving = s_.save(fileName, png);
    savedPath = co_await saving;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (failure.isEmpty())
    s_.dialogs.notice(QStringLiteral("บันทึกสำเร็จ"), fileName);
  else
    s_.dialogs.notice(QStringLiteral("ผิดพลาด"), failure);
  // Reached after success and failure alike, because the handler above turns an exception into
  // text instead of letting it leave.
  isDownloading_ = false;
  emit changedState();
}

}  // namespace vantora
