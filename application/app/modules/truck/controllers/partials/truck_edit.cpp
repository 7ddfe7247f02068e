// The truck form's part of the truck controller: its fields, the save button's rule, the validation
// messages and the save with its photo upload.
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/truck/controllers/truck_controller.h"
#include "app/widget/photo_chooser.h"
#include "app/modules/truck/services/i_truck_service.h"
#include "app/shared/enum/vanto_truck_type.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/message_util.h"

namespace vantora {

namespace {

// Shared by the button rule and the telephone message, so that both accept the same length.
constexpr int kTelephoneDigits = 10;

QString uploadFailedText() { return QStringLiteral("Image upload failed. Please try again."); }
QString saveFailedText() { return QStringLiteral("An error occurred. Please try again."); }

}  // namespace

// The labels are also the stored values: the chosen one is kept in selectedTruckType_ and sent as
// the request's type.
QStringList TruckController::truckTypeList() const {
  QStringList labels;
  for (VantoTruckType type : kVantoTruckTypes) labels << displayText(type);
  return labels;
}

void TruckController::setFirstLicense(const QString& text) {
  if (!assign(firstLicense_, text)) return;
  // The button rule runs before the signal, so listeners see the new text and the matching button
  // state together. The other setters of required fields keep this order.
  checkTruckButton();
  emit formChanged();
}

void TruckController::setLastLicense(const QString& text) {
  if (!assign(lastLicense_, text)) return;
  checkTruckButton();
  emit formChanged();
}

void TruckController::setDriverName(const QString& text) {
  if (!assign(driverName_, text)) return;
  checkTruckButton();
  emit formChanged();
}

void TruckController::setDriverTel(const QString& text) {
  if (!assign(driverTel_, text)) return;
  checkTruckButton();
  emit formChanged();
}

// Does not recheck the button because the weight is optional.
void TruckController::setTruckWeight(const QString& text) {
  // Emitted also when the cap rewrites the text, so the field shows the capped one.
  truckWeight_ = InputFilter::capNumber(text, kMaximumWeight);
  emit formChanged();
}

void TruckController::setSelectedProvince(const QString& province) {
  if (!assign(selectedProvince_, province)) return;
  checkTruckButton();
  emit formChanged();
}

void TruckController::setSelectedTruckType(const QString& label) {
  if (!assign(selectedTruckType_, label)) return;
  checkTruckButton();
  emit formChanged();
}

void TruckController::setPickedImagePath(const QString& path) {
  if (assign(pickedImagePath_, path)) emit formChanged();
}

void TruckController::choosePhoto() {
  // Choosing a photo is refused offline, as saving is, since the picture has to be uploaded.
  if (isOfflineModeEnabled()) return;
  launch(pickPhoto());
}

ControllerTask<> TruckController::pickPhoto() {
  auto choosing = photoChooser_.choosePhoto();
  const std::optional<QString> path = co_await choosing;
  // A cancelled choice, or an empty path, keeps the photo picked earlier.
  if (path && !path->isEmpty()) setPickedImagePath(*path);
}

// Filters a keystroke against the previous text, stores the outcome and returns what is now
// stored, so the field can show the accepted text. The other edit methods follow the same pattern.
QString TruckController::editFirstLicense(const QString& previous, const QString& proposed) {
  setFirstLicense(InputFilter::wholeMatch(QStringLiteral("^[a-zA-Z0-9ก-๙]+$"), previous, proposed, 3));
  return firstLicense_;
}

QString TruckController::editLastLicense(const QString& previous, const QString& proposed) {
  setLastLicense(InputFilter::leadingMatch(QStringLiteral("(^\\d*)"), previous, proposed, 4));
  return lastLicense_;
}

QString TruckController::editDriverName(const QString& previous, const QString& proposed) {
  setDriverName(InputFilter::limitLength(previous, proposed));
  return driverName_;
}

QString TruckController::editDriverTel(const QString& previous, const QString& proposed) {
  setDriverTel(InputFilter::leadingMatch(QStringLiteral("(^\\d*)"), previous, proposed, 10));
  return driverTel_;
}

QString TruckController::editTruckWeight(const QString& previous, const QString& proposed) {
  // The pattern admits digits with at most one point, such as 12.5 or .5. It also admits a lone
  // point, which saveTruck() has to catch.
  setTruckWeight(InputFilter::leadingMatch(QStringLiteral("(^\\d*\\.?\\d*)"), previous, proposed));
  return truckWeight_;
}

// Applies the same conditions as isFormValid() but without the submitted flag, so the button can
// react before the first save. A rule changed here must be changed in the messages as well.
void TruckController::checkTruckButton() {
  const QString tel = driverTel_.trimmed();
  const bool enabled = !firstLicense_.trimmed().isEmpty() && !lastLicense_.trimmed().isEmpty() &&
                       !selectedProvince_.isEmpty() && !selectedTruckType_.isEmpty() &&
                       !driverName_.trimmed().isEmpty() && !tel.isEmpty() && tel.size() == kTelephoneDigits;
  // Emits on its own when the state flips, so a keystroke that completes the form gives two
  // formChanged signals.
  if (assign(isTruckButtonEnabled_, enabled)) emit formChanged();
}

bool TruckController::isFirstLicenseMissing() const { return isSubmitted_ && firstLicense_.trimmed().isEmpty(); }
bool TruckController::isLastLicenseMissing() const { return isSubmitted_ && lastLicense_.trimmed().isEmpty(); }

// One message covers both plate fields. With the first filled and the second blank, only the
// second is named; with both blank, the combined text is used.
QString TruckController::plateMessage() const {
  const bool first = firstLicense_.trimmed().isEmpty(), last = lastLicense_.trimmed().isEmpty();
  if (!isSubmitted_ || (!first && !last)) return {};
  if (first && last) return QStringLiteral("กรุณากรอกเลขทะเบียนรถ (ทั้งสองช่อง)");
  return first ? QStringLiteral("กรุณากรอกเลขทะเบียนรถ (ช่องแรก)") : QStringLiteral("กรุณากรอกเลขทะเบียนรถ (ช่องที่สอง)");
}

QString TruckController::provinceMessage() const {
  return isSubmitted_ && selectedProvince_.isEmpty() ? QStringLiteral("กรุณาเลือกจังหวัด") : QString();
}

QString TruckController::truckTypeMessage() const {
  return isSubmitted_ && selectedTruckType_.isEmpty() ? QStringLiteral("กรุณาเลือกประเภทรถ") : QString();
}

QString TruckController::driverNameMessage() const {
  return isSubmitted_ && driverName_.trimmed().isEmpty() ? QStringLiteral("กรุณากรอกชื่อคนขับรถ") : QString();
}

QString TruckController::driverTelMessage() const {
  // Empty and wrong length are told apart: no digits asks for a number, while 9 digits gives the
  // length message.
  if (!isSubmitted_) return {};
  const QString tel = driverTel_.trimmed();
  if (tel.isEmpty()) return QStringLiteral("กรุณากรอกเบอร์ติดต่อคนขับ");
  return tel.size() != kTelephoneDigits ? QStringLiteral("เบอร์ติดต่อคนขับต้องมี 10 หลัก") : QString();
}

// Valid means that no message is showing. Before the form is submitted all messages are empty and
// this returns true, so the submitted flag must be set before calling it.
bool TruckController::isFormValid() const {
  return plateMessage().isEmpty() && provinceMessage().isEmpty() && truckTypeMessage().isEmpty() &&
         driverNameMessage().isEmpty() && driverTelMessage().isEmpty();
}

void TruckController::save() {
  if (isOfflineModeEnabled()) return;
  // Must precede isFormValid(), which would otherwise let an empty form through.
  setSubmitted(true);
  emit formChanged();  // the messages and borders read the submitted flag
  if (!isFormValid()) return;
  if (mode_ == QLatin1String("add")) {
    launch(createTruck());
  } else {
    // The index is checked first because QList's at() requires one within the list.
    const bool known = selectedIndex_ >= 0 && selectedIndex_ < truckList_.size();
    launch(editTruck(known ? truckList_.at(selectedIndex_).id.value_or(0) : 0));
  }
}

// No id means creation; editTruck() passes one, and saveTruck() branches on its presence alone.
ControllerTask<> TruckController::createTruck() { return saveTruck(std::nullopt); }

ControllerTask<> TruckController::editTruck(qint64 id) { return saveTruck(id); }

// Uploads a newly picked photo first, then sends the truck with the resulting image id. Success
// navigates back; each failure is collected as a text and shown once at the end.
ControllerTask<> TruckController::saveTruck(std::optional<qint64> id) {
  if (saveGuardTimer_ && saveGuardTimer_->isActive()) co_return;
  // The callback is empty because only the timer's active state matters: a second save within
  // kSaveGuardMs of the first is dropped.
  saveGuardTimer_ = Clock::instance().startTimer(kSaveGuardMs, [] {}, this);
  setSaving(true);
  std::optional<QString> failure;
  // Starts as the truck's current image, so saving without a new photo keeps it.
  qint64 imageId = truckImageId_;
  bool uploaded = true;
  if (!pickedImagePath_.isEmpty()) {
    auto uploading = service_.uploadTruckImage(pickedImagePath_);
    const Result<ImageResultModel> image = co_await uploading;
    // An upload answer without a URL counts as failed even if the request itself succeeded.
    if (!image || !image.value().hasUrl()) {
      failure = uploadFailedText();
      uploaded = false;
    } else {
      imageId = image.value().id.value_or(0);
    }
  }
  // A failed upload skips the truck request, so nothing is saved with the old image while the user
  // believes the new one was taken.
  if (uploaded) {
    TruckRequestModel request;
    request.firstLicense = firstLicense_;
    request.lastLicense = lastLicense_;
    request.imageId = imageId;
    request.name = driverName_;
    request.province = selectedProvince_;
    request.tel = driverTel_;
    request.type = selectedTruckType_;
    request.id = id;
    bool readable = true;
    // An empty weight leaves request.weight unset instead of sending 0.
    if (!truckWeight_.isEmpty()) {
      request.weight = truckWeight_.toDouble(&readable);
      if (!readable) request.weight.reset();
    }
    if (!readable) {
      failure = saveFailedText();  // a lone "." passes the filter but is no number
    } else {
      // Declared empty so that either branch can fill it; exactly one of them runs, so reading it
      // below is valid.
      std::optional<Result<ApiResponse>> response;
      if (id) {
        auto saving = service_.editTruck(request);
        response.emplace(co_await saving);
      } else {
        auto saving = service_.createTruck(request);
        response.emplace(co_await saving);
      }
      if (*response && response->value().statusCode == 200) {
        // Saving ends before navigating, and the early return skips the shared failure ending
        // below.
        setSaving(false);
        navigator_.back();
        co_return;
      }
      // The server's own words when it sent any; else the screen's.
      failure = (*response ? response->value().message() : response->serverMessage()).value_or(saveFailedText());
    }
  }
  // Cleared before the dialog is awaited, so the form does not stay in its saving state while the
  // message is open.
  setSaving(false);
  if (failure) co_await MessageUtil::showErrorMessage(dialogs_, *failure);
}

}  // namespace vantora
