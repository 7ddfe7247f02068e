/*
 * Runs the quality check of one bill line, from the route's arguments to the saved result. Typed
 * text enters through editDeduct and editRemark, and syncDeductWithMax holds deduct_ and its field
 * within the ceiling. A result button leads through askResult and confirmResult to submitEditQc,
 * which submits the result with its photos, then edits the bill, then updates the vault.
 * isSubmitting_ is the shared guard: while it is set, a second save, the removal of a photo and
 * leaving through back() are refused.
 */
#include "app/modules/qc/controllers/qc_check_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/qc/controllers/qc_inspector.h"
#include "app/modules/qc/models/qc_check_arguments.h"
#include "app/modules/qc/services/qc_service.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/image_compress_util.h"
#include "app/shared/utils/temporary_pictures.h"
#include "app/widget/webcam_capture_dialog.h"
#include "app/widget/x_image_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace vantora {

namespace {

QString twoDecimals(double value) { return formatNumber(value, NumberPattern::Grouped2); }

// The field's text of a deduction: two decimals, empty for 0.
QString fieldTextOf(double value) { return roundScaled(value, 2) == 0 ? QString() : formatDecimal(value, 2); }

// Text that does not parse, such as an empty field or a lone point, reads as 0.
double readDecimal(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0.0;
}

// An empty address and the "-" placeholder both count as no picture.
QString shownImage(const QString& address) {
  return address.isEmpty() || address == QLatin1String("-") ? QString() : address;
}

}  // namespace

QcCheckController::QcCheckController(Services services, const QVariant& arguments, QObject* parent)
    : Controller(parent), services_(std::move(services)) {
  const QcCheckArguments given = QcCheckArguments::fromVariant(arguments);
  qcItem_ = given.qcItem;
  weighingResponse_ = given.weighingResponse;
  if (qcItem_) {
    remarkField_ = qcItem_->qcComment().value_or(QStringLiteral("-")).trimmed();
    reasonField_ = qcItem_->qcRequestReason().value_or(QStringLiteral("-")).trimmed();
    // A reason of spaces alone is empty after the trim and shows as "-", like a missing one.
    if (reasonField_.isEmpty()) reasonField_ = QStringLiteral("-");
    deductField_ = fieldTextOf(qcItem_->deductVolume().value_or(0.0));
    keptImageUrls_ = qcItem_->qcImageUrls().value_or(QStringList());
  }
  // Must follow the assignment of the line and the bill, since the ceiling is read from both. A
  // stored deduction above the ceiling is cut here, before the screen first shows it.
  syncDeductWithMax();
  remark_ = remarkField_;
}

void QcCheckController::onReady() {
  // The sync check may still be running when the screen is gone, so its callback holds a guarded
  // pointer and answers false once the controller is closed or deleted.
  QPointer<QcCheckController> self(this);
  vantora::launch(
      services_.main.checkLastSyncStateWhenOpenningWeighingPage([self] { return self && !self->isClosed(); }, -1),
      "QcCheckController");
}

bool QcCheckController::landscape() const { return services_.main.isLandscapeImageEnabled(); }

bool QcCheckController::deductRowVisible() const {
  const auto branch = services_.main.currentBranch();
  // No current branch, or a branch that leaves the setting unset, hides the row.
  return branch && branch->enableQCDeduction.value_or(false);
}

QString QcCheckController::materialName() const { return qcItem_ ? qcItem_->materialName() : QString(); }
QString QcCheckController::materialImage() const { return qcItem_ ? shownImage(qcItem_->materialImage()) : QString(); }
QString QcCheckController::photo() const {
  return qcItem_ ? shownImage(qcItem_->weighingInImage().value_or(QString())) : QString();
}

// Takes any weight type that contains IN_OUT, so IN_OUT_ONLY counts here, while deductCeiling and
// outcomeOf compare with IN_OUT exactly.
bool QcCheckController::inOut() const {
  return weighingResponse_ && weighingResponse_->weightType().contains(QStringLiteral("IN_OUT"));
}

QString QcCheckController::weighingInText() const {
  return twoDecimals(qcItem_ ? qcItem_->weighingIn().value_or(0.0) : 0.0);
}
QString QcCheckController::weighingOutText() const {
  return twoDecimals(qcItem_ ? qcItem_->weighingOut().value_or(0.0) : 0.0);
}
QString QcCheckController::deductedText() const { return twoDecimals(deduct_); }

QString QcCheckController::remainingText() const {
  if (!qcItem_) return twoDecimals(0);
  const double in = qcItem_->weighingIn().value_or(0.0);
  const double left = in - qcItem_->weighingOut().value_or(0.0) - deduct_;
  // With 100 in, 30 out and 20 deducted this shows 50. A weigh-out above the weigh-in would go
  // negative and is held at 0; the inner max keeps the upper bound from falling below the lower
  // one, which std::clamp requires.
  return twoDecimals(std::clamp(left, 0.0, std::max(in, 0.0)));
}

double QcCheckController::deductCeiling() const {
  if (!qcItem_) return 0;
  const double in = qcItem_->weighingIn().value_or(0.0);
  const bool exactlyInOut = weighingResponse_ && weighingResponse_->weightType() == QLatin1String("IN_OUT");
  // For 100 in and 30 out the ceiling is 70 on an IN_OUT bill and 100 on a bill of another type. A
  // missing weigh-out counts as 0.
  const double ceiling = exactlyInOut ? in - qcItem_->weighingOut().value_or(0.0) : in;
  return std::max(ceiling, 0.0);
}

QString QcCheckController::leadingDeductInput(const QString& text) {
  // Each part of the pattern is optional, so it matches at least the empty string: "12.345" gives
  // "12.34", "1a2" gives "1" and "abc" empties the field.
  static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d{0,2}"));
  return leading.match(text).captured(0);
}

void QcCheckController::syncDeductWithMax() {
  if (!qcItem_) {
    deduct_ = 0;
    return;
  }
  const double read = readDecimal(deductField_);
  const double held = std::clamp(read, 0.0, deductCeiling());
  deduct_ = held;
  // The field is rewritten only when the clamp moved the value, so text in progress such as "5.0"
  // stays as typed. With a ceiling of 70, an entry of 80 becomes 70 in both deduct_ and the field;
  // with a ceiling of 0 the field goes empty.
  if (held != read) deductField_ = fieldTextOf(held);
}

void QcCheckController::editDeduct(const QString& text) {
  deductField_ = leadingDeductInput(text);
  syncDeductWithMax();
  emit changed();
}

void QcCheckController::editRemark(const QString& text) {
  remarkField_ = text;
  remark_ = text;
  emit changed();
}

QVariantList QcCheckController::photoTiles() const {
  QVariantList tiles;
  for (int i = 0; i < keptImageUrls_.size(); ++i)
    tiles << QVariantMap{{QStringLiteral("kept"), true}, {QStringLiteral("index"), i},
                         {QStringLiteral("address"), keptImageUrls_.at(i)}};
  // The index starts again at 0 for the new photos: kept tiles carry the index
  // removeExistingImageAt takes, new ones that of removeImageAt.
  for (int i = 0; i < newImages_.size(); ++i) {
    const QString& path = newImages_.at(i);
    // A path that names no picture still gets a tile, with an empty address, so the tile indexes
    // stay in step with newImages_.
    const bool usable = !path.isEmpty() && path != QLatin1String("-") && path != QLatin1String("/");
    tiles << QVariantMap{{QStringLiteral("kept"), false}, {QStringLiteral("index"), i},
                         {QStringLiteral("address"), usable ? QUrl::fromLocalFile(path).toString() : QString()}};
  }
  return tiles;
}

void QcCheckController::addPhoto(const QString& path) {
  // The picture arrives after an awaited dialog, so the limit that openPhotoSources tested is
  // tested again against the present count.
  if (path.isEmpty() || !addTileVisible()) return;
  newImages_ << path;
  emit changed();
}

void QcCheckController::removeImageAt(int index) {
  // submitEditQc walks newImages_ across its awaits, so an entry must not vanish during a save. An
  // index out of range is ignored.
  if (isSubmitting_ || index < 0 || index >= newImages_.size()) return;
  newImages_.removeAt(index);
  emit changed();
}

void QcCheckController::removeExistingImageAt(int index) {
  // The save reads these addresses only after the photos are compressed, and platformHolds counts
  // them later still, so the list must keep its entries until then.
  if (isSubmitting_ || index < 0 || index >= keptImageUrls_.size()) return;
  keptImageUrls_.removeAt(index);
  emit changed();
}

void QcCheckController::openPhotoSources() {
  if (isSubmitting_ || !addTileVisible()) return;
  launch(choosePhotoSource());
}

ControllerTask<> QcCheckController::choosePhotoSource() {
  auto asking = services_.dialogs.open(QString::fromLatin1(XImagePicker::kSheet),
                                       {{QStringLiteral("cameraText"), QStringLiteral("ถ่ายรูป")},
                                        {QStringLiteral("libraryText"), QStringLiteral("เลือกรูปจากเครื่อง")}});
  // An answer other than the two sources ends the task with nothing added.
  const QString source = (co_await std::move(asking)).toString();
  if (source == QLatin1String("camera")) co_await takePhoto();
  else if (source == QLatin1String("library")) co_await pickFromGallery();
}

ControllerTask<> QcCheckController::takePhoto() {
  auto taking = WebcamCaptureDialog::show(services_.dialogs);
  const std::optional<QString> taken = co_await std::move(taking);
  if (taken) addPhoto(*taken);
}

ControllerTask<> QcCheckController::pickFromGallery() {
  QStringList chosen;
  try {
    auto choosing = services_.pictures.chooseImages(false);
    chosen = co_await std::move(choosing);
  } catch (const std::exception& e) {
    logger().e(QStringLiteral("[QC PHOTO ERROR]: ") + QString::fromUtf8(e.what()));
  }
  // A chooser that failed was logged above and leaves the list empty, so it ends like a choice of
  // nothing. Only the first picture is taken if more come back.
  if (!chosen.isEmpty()) addPhoto(chosen.front());
}

// Each failure, be it in opening, encoding or writing, gives the original path back, so the photo
// is sent at full size rather than dropped. The caller tells a re-encoded copy by its path, which
// differs from the one passed in.
QCoro::Task<QString> QcCheckController::compressIfNeeded(QString path) {
  const QFileInfo info(path);
  if (!info.exists() || info.size() <= kLargestKeptPhoto) co_return path;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) co_return path;
  const QByteArray bytes = file.readAll();
  file.close();
  auto encoding = ImageCompressUtil::compressJpeg(bytes, 800, 800, 50);
  const std::optional<QByteArray> encoded = co_await std::move(encoding);
  if (!encoded) co_return path;
  try {
    co_return TemporaryPictures::write(QStringLiteral("qc_"), QStringLiteral(".jpg"), *encoded);
  } catch (const std::exception&) {
    co_return path;
  }
}

QcLineOutcome QcCheckController::outcomeOf(const QString& result) const {
  QcLineOutcome outcome;
  const double in = qcItem_ ? qcItem_->weighingIn().value_or(0.0) : 0.0;
  const std::optional<double> out = qcItem_ ? qcItem_->weighingOut() : std::nullopt;
  const bool inOutBill = weighingResponse_ && weighingResponse_->weightType() == QLatin1String("IN_OUT");
  if (result == QLatin1String("REJECT")) {
    // The whole weighed amount goes: on an in/out line what is left after the weigh-out, named by the same
    // number as it deducts.
    const double whole = out || inOutBill ? std::max(in - out.value_or(0.0), 0.0) : in;
    outcome.deductName = shortestRealText(whole);
    outcome.deductVolume = whole;
    // With 100 in and 30 out, a rejected line on an IN_OUT bill gets a deduction of 70 and a
    // weight of 0; on a bill of another type it gets 70 and 100. Without a weigh-out, that other
    // bill deducts the full 100.
    outcome.weight = inOutBill ? 0.0 : in;
    return outcome;
  }
  // Other results keep the deduction as typed: "12.5" goes out as the name with 12.5 as the
  // volume, and an empty field as an empty name with 0.
  outcome.deductName = deductField_;
  outcome.deductVolume = readDecimal(deductField_);
  outcome.weight = in;
  return outcome;
}

// Puts the outcome into a request for this one line and copies the bill's own fields over
// unchanged. Needs qcItem_ set, which submitEditQc ensures by returning early without a line;
// without a bill only the line part is filled.
TransactionRequest QcCheckController::editOf(const QcLineOutcome& outcome) const {
  TransactionItemRequest line;
  line.deductName = outcome.deductName;
  line.deductVolume = outcome.deductVolume;
  line.weight = outcome.weight;
  line.vantoMaterialId = qcItem_->vantoMaterialId();
  line.price = qcItem_->price();
  line.qcStatus = qcItem_->qcStatus();
  line.transactionItemId = qcItem_->id();
  TransactionRequest edit;
  if (weighingResponse_) {
    const QcWeighingResponse& bill = *weighingResponse_;
    edit.carNumber = bill.carNumber();
    edit.comment = bill.comment();
    edit.netPrice = bill.netPrice();
    edit.roundOff = bill.roundOff();
    edit.staff = bill.staff();
    edit.success = bill.success();
    edit.truckId = bill.truckId();
    edit.type = bill.type();
    edit.customerId = bill.customer().id();
    edit.transactionId = bill.id();
  }
  edit.transactionItemRequest = QList<TransactionItemRequest>{line};
  return edit;
}

void QcCheckController::editFailed(const QString& why) {
  logger().e(QStringLiteral("[SUBMIT EDIT QC ERROR]: ") + why);
  services_.dialogs.snack(QStringLiteral("แก้ไขบิลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
}

// Each step rests on the one before: the bill is edited only once the result is accepted, and the
// vault is updated only once the edit went through. An exception from any step is reported as a
// failed edit, after which the flag is cleared and the screen stays open for another try.
ControllerTask<> QcCheckController::submitEditQc(QString result) {
  if (!qcItem_ || isSubmitting_) co_return;
  isSubmitting_ = true;
  emit changed();
  const qint64 lineId = qcItem_->id();
  bool saved = false;
  try {
    // With nothing accepted yet the two differ, so a first save enters. After an accepted APPROVE
    // whose edit failed, a second APPROVE skips this block, while a REJECT is submitted in full.
    if (acceptedResult_ != result) {
      QStringList photos;
      for (const QString& path : newImages_) {
        auto compressing = compressIfNeeded(path);
        photos << co_await std::move(compressing);
      }
      QcSubmitModel model;
      model.transactionItemId = lineId;
      model.qcResultStatus = result;
      model.inspector = qcInspector(&services_.main);
      model.qcComment = remarkField_.trimmed();
      model.imageUrls = keptImageUrls_;
      auto sending = services_.qc->submitQc(photos, model);
      bool accepted = co_await std::move(sending);
      if (!accepted) {
        // The answer may have been lost after the platform stored the result: what it holds decides.
        auto checking = platformHolds(model, int(photos.size()));
        accepted = co_await std::move(checking);
      }
      // compressIfNeeded returned either the path it was given or a new temporary file. Only the
      // latter is missing from newImages_, so the chosen pictures themselves are kept for a retry.
      for (const QString& photo : photos)
        if (!newImages_.contains(photo)) TemporaryPictures::discard(photo);
      if (!accepted) {
        services_.dialogs.snack(QStringLiteral("บันทึกผลตรวจคุณภาพไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
        // This early exit passes by the reset at the end, so it must release the flag itself.
        isSubmitting_ = false;
        emit changed();
        co_return;
      }
      acceptedResult_ = result;
    }
    const QcLineOutcome outcome = outcomeOf(result);
    auto editing = services_.qc->updateTransaction(editOf(outcome));
    const Result<Done> edited = co_await std::move(editing);
    if (!edited) {
      editFailed(edited.message());
    } else {
      // The result and the edit are both stored by now, so any further save has to begin with a
      // full submit again.
      acceptedResult_.reset();
      auto holding = services_.vault.updateDeductAfterQc(outcome.deductName, lineId, outcome.deductVolume);
      co_await std::move(holding);
      saved = true;
    }
  } catch (const std::exception& e) {
    editFailed(QString::fromUtf8(e.what()));
  }
  isSubmitting_ = false;
  emit changed();
  // Only this screen closes: a back pressed meanwhile must not take the detail below with it.
  if (saved && services_.navigator.currentRoute() == routes::kQcCheck) services_.navigator.back(true);
}

// Looks the line up by id and compares its result, its remark and its number of photos with what
// was sent: two kept and one new photo must appear as three. Without a bill, a branch or a
// matching line nothing is proved and the save counts as refused.
QCoro::Task<bool> QcCheckController::platformHolds(QcSubmitModel model, int photoCount) {
  if (!weighingResponse_) co_return false;
  const std::optional<qint64> branchId = services_.main.currentBranchId();
  if (!branchId) co_return false;
  // The local copy keeps the service alive throughout the await, and the model is taken by value
  // for the same reason.
  std::shared_ptr<IQcService> qc = services_.qc;
  auto asking = qc->getQcTransactionByCode(*branchId, weighingResponse_->code());
  const std::optional<QcWeighingResponse> bill = co_await std::move(asking);
  if (!bill) co_return false;
  for (const QcWeighingItem& line : bill->items()) {
    if (line.id() != model.transactionItemId) continue;
    co_return line.qcResultStatus() == model.qcResultStatus && line.qcComment().value_or(QString()) == model.qcComment &&
        line.qcImageUrls().value_or(QStringList()).size() == model.imageUrls.size() + photoCount;
  }
  co_return false;
}

ControllerTask<> QcCheckController::confirmResult(QString result) {
  auto asking = services_.dialogs.open(QStringLiteral("QcResultConfirm"),
                                       {{QStringLiteral("result"), result}, {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await std::move(asking);
  // Only a true of type bool starts the save; any other answer leaves the screen as it was.
  if (answer.typeId() == QMetaType::Bool && answer.toBool()) co_await submitEditQc(result);
}

void QcCheckController::askResult(const QString& result) {
  if (isSubmitting_ || !qcItem_) return;
  // A name outside these three results is dropped before the dialog opens.
  if (result != QLatin1String("APPROVE") && result != QLatin1String("OBSERVE") && result != QLatin1String("REJECT"))
    return;
  launch(confirmResult(result));
}

ControllerTask<bool> QcCheckController::showConfirmExitDialog() {
  auto asking = services_.dialogs.open(
      QStringLiteral("CustomConfirm"),
      {{QStringLiteral("message"), QStringLiteral("ออกจากหน้านี้จะทำให้ข้อมูลไม่ถูกบันทึก")},
       {QStringLiteral("cancelLabel"), QStringLiteral("อยู่ต่อ")},
       {QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน")},
       {QStringLiteral("keepOnOutside"), true},
       {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await std::move(asking);
  // The flag is read again because a save may have begun while the dialog stood open. An answer
  // without "confirmed" reads as false and keeps the screen.
  if (!answer.toMap().value(QStringLiteral("confirmed")).toBool() || isSubmitting_) co_return false;
  services_.navigator.back();
  co_return true;
}

void QcCheckController::back() {
  if (isSubmitting_) return;
  launch(showConfirmExitDialog());
}

}  // namespace vantora
