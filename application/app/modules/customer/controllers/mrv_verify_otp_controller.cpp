/*
 * Asks for a code as soon as the screen opens and counts down beside that request until a resend
 * is allowed. Typed text is reduced to digits, and completing the code starts the verification by
 * itself. An accepted answer has to yield a user id; the member then goes to the customer form's
 * automatic save, if there is a form, before the success screen replaces this one. The loading
 * flag covers the verification from the request to the end of the save, so a second one cannot
 * start in between.
 */
#include "app/modules/customer/controllers/mrv_verify_otp_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer_add/services/mrv_verify_otp_service.h"
#include "app/widget/message_util.h"

#include <QLoggingCategory>
#include <QVariantMap>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

Q_LOGGING_CATEGORY(lcOtp, "vantora.customer.otp")

constexpr int kCodeAccepted = 200;
constexpr qint64 kTickMs = 1000;

}  // namespace

MRVVerifyOtpController::MRVVerifyOtpController(Services services, const QVariant& arguments, QObject* parent)
    : Controller(parent), s_(std::move(services)), arguments_(arguments) {}

MRVVerifyOtpController::~MRVVerifyOtpController() = default;

void MRVVerifyOtpController::onInit() {
  const QVariantMap map = arguments_.metaType().id() == QMetaType::QVariantMap ? arguments_.toMap() : QVariantMap();
  tel_ = map.value(QStringLiteral("tel")).toString();
  name_ = map.value(QStringLiteral("name")).toString();
  const QVariant customer = map.value(QStringLiteral("isCustomer"));
  isCustomer_ = customer.typeId() == QMetaType::Bool && customer.toBool();
  // Launched without waiting, so the countdown below starts at once and a resend becomes possible
  // even if this request fails.
  launch(requestOtp(tel_));
  startCountdown();
}

void MRVVerifyOtpController::onClose() {
  // Stops the pending tick when the screen closes. The pointer is already null once the countdown
  // has run out.
  if (timer_) timer_->cancel();
  timer_.reset();
}

void MRVVerifyOtpController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit changedState();
}

QString MRVVerifyOtpController::formattedTime(int seconds) {
  // Both parts are padded to two places with zeros: 300 seconds give "05:00" and 65 give "01:05".
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString MRVVerifyOtpController::formattedTime() const { return formattedTime(countdown_); }

void MRVVerifyOtpController::startCountdown() {
  // A tick still pending from an earlier countdown is cancelled, since two chains of ticks would
  // count down at double speed.
  if (timer_) timer_->cancel();
  countdown_ = kCountdownSeconds;
  canResend_ = false;
  timer_ = Clock::instance().startTimer(kTickMs, [this] { tick(); }, this);
  emit changedState();
}

// Each tick arms the next one. Starting from 300, the 300th tick brings the count to 0, and the
// one after it finds 0, allows the resend and arms no more.
void MRVVerifyOtpController::tick() {
  if (countdown_ < 1) {
    canResend_ = true;
    timer_.reset();
  } else {
    --countdown_;
    timer_ = Clock::instance().startTimer(kTickMs, [this] { tick(); }, this);
  }
  emit changedState();
}

void MRVVerifyOtpController::setOtp(const QString& text) {
  // Other characters are skipped and digits after the sixth are dropped: "12-34 567" becomes
  // "123456".
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < kCodeLength) digits += c;
  // Has to be worked out before otp_ is overwritten. Only the step from fewer than six digits to
  // six counts, so setting the same full code again sends nothing.
  const bool grew = digits.size() == kCodeLength && otp_.size() < kCodeLength;
  otp_ = digits;
  isOtpCompleted_ = digits.size() == kCodeLength;
  emit changedState();
  // Comes last because verifyOtp() reads the code from otp_.
  if (grew) launch(verifyOtp());
}

ControllerTask<> MRVVerifyOtpController::requestOtp(QString phoneNumber) {
  auto asking = s_.codes.requestOTP(phoneNumber);
  const ApiResponse answer = co_await asking;
  // The answer is not shown: the cashier can ask again when the countdown has run out.
  if (!answer.statusCode)
    qCWarning(lcOtp) << "code request got no answer";
  else if (*answer.statusCode != kCodeAccepted)
    qCWarning(lcOtp) << "code request refused with status" << *answer.statusCode;
}

ControllerTask<> MRVVerifyOtpController::resendOtp() {
  if (!canResend_) co_return;
  auto asking = requestOtp(tel_);
  co_await asking;
  // The countdown starts over whatever the request was answered, since requestOtp() only logs a
  // refusal.
  startCountdown();
}

ControllerTask<> MRVVerifyOtpController::verifyOtp() {
  // The sixth digit and the verify button can both lead here; whichever comes second returns at
  // once.
  if (isLoading_) co_return;
  setLoading(true);
  const MemberDeviceValues device = MemberDeviceValues::of(s_.deviceUser ? s_.deviceUser() : std::nullopt);
  auto sending = s_.codes.verifyOTP(false, device.deviceId, device.deviceName, device.fcmToken, QStringLiteral("TH"),
                                    otp_, tel_);
  const ApiResponse answer = co_await sending;
  if (!answer.statusCode) {
    qCWarning(lcOtp) << "code verification got no answer";
    setLoading(false);
    co_return;
  }
  if (*answer.statusCode != kCodeAccepted) {
    // Loading stays on until the message is closed, so no verification can start behind it. The
    // typed digits are kept and only the completed flag is dropped.
    auto showing = MessageUtil::showErrorMessage(s_.dialogs, kWrongCode);
    co_await showing;
    isOtpCompleted_ = false;
    emit changedState();
    setLoading(false);
    co_return;
  }
  std::optional<qint64> userId;
  QString name;
  std::optional<QString> tel;
  std::optional<QString> avatar;
  // The id is read first on purpose of order: if a later field throws, userId is already set and
  // the flow goes on with the values read so far.
  try {
    const Json* body = answer.data.get();
    if (!body || !body->is_object() || !body->contains("data")) throw JsonFormatError("no \"data\" in the answer");
    const Json& data = json_read::requireObject(body->at("data"), "data");
    userId = json_read::optionalInteger(data, "userId");
    name = json_read::optionalText(data, "name").value_or(QString());
    tel = json_read::optionalText(data, "tel");
    avatar = json_read::optionalText(data, "imageUrl");
  } catch (const std::exception& error) {
    qCWarning(lcOtp).noquote() << "verified member does not read:" << error.what();
  }
  // Without an id there is no member to save, so the screen stays open even though the code was
  // accepted.
  if (!userId) {
    if (answer.data) qCWarning(lcOtp) << "verified member without an integer userId";
    setLoading(false);
    co_return;
  }
  CustomerAddItemController* form = s_.form.data();
  if (form) {
    auto saving = form->autoSaveAddCustomer(*userId, form->customerGradeText(), isCustomer_, false, name, tel,
                                            form->customerType(), avatar);
    co_await saving;
  }
  setLoading(false);
  if (form && form->isMemberAlreadyLinked()) {
    auto showing = MessageUtil::showErrorMessage(s_.dialogs, CustomerAddItemController::kAlreadyLinked);
    co_await showing;
    // Two steps back leave this screen and the sign-up screen beneath it.
    s_.navigator.back();
    s_.navigator.back();
    co_return;
  }
  // Replacing rather than stacking keeps the route depth the same, which the two steps back in
  // next() rely on.
  s_.navigator.replace(routes::kMrvVerifySuccess);
}

void MRVVerifySuccessController::next() {
  navigator_.back();
  navigator_.back();
}

}  // namespace vantora
