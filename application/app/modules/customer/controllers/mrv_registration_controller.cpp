/*
 * Runs the sign-up form in two modes that share the name, the tick box and the loading flag. Each
 * edit recomputes the save button of the current mode, and the two requests refuse to start while
 * that flag is off or another request is running. The phone mode sends the account request and
 * passes name and number on to the code screen. The mode without a phone gets a temporary card,
 * lets the customer form save it if there is one, and then opens the card screen. Each early exit
 * after a request has begun clears the loading flag, since leaving it set would block both
 * requests.
 */
#include "app/modules/customer/controllers/mrv_registration_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer_add/models/temp_member_card.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/widget/message_util.h"

#include <QLoggingCategory>
#include <QVariantMap>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

Q_LOGGING_CATEGORY(lcSignUp, "vantora.customer.signup")

constexpr int kSignUpAnswered = 200;
// Serves both as the cut for typed numbers and as the exact length the save button asks for.
constexpr int kTelLength = 10;

}  // namespace

MRVRegistrationController::MRVRegistrationController(Services services, Shop shop, const QVariant& arguments,
                                                     QObject* parent)
    : Controller(parent), s_(std::move(services)), shop_(std::move(shop)), arguments_(arguments) {}

void MRVRegistrationController::onInit() {
  // Arguments of another type count as an empty map: the form then opens blank and isCustomer_ is
  // false.
  const QVariantMap map = arguments_.metaType().id() == QMetaType::QVariantMap ? arguments_.toMap() : QVariantMap();
  name_ = map.value(QStringLiteral("name")).toString();
  tel_ = map.value(QStringLiteral("tel")).toString().left(kTelLength);
  const QVariant customer = map.value(QStringLiteral("isCustomer"));
  // The type is tested first because toBool() would also turn a number or the text "true" into
  // true.
  isCustomer_ = customer.typeId() == QMetaType::Bool && customer.toBool();
  evaluateMode();
  emit changedState();
}

void MRVRegistrationController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit changedState();
}

void MRVRegistrationController::setName(const QString& text) {
  if (assign(name_, text)) {
    evaluateMode();
    emit changedState();
  }
}

void MRVRegistrationController::setTel(const QString& text) {
  if (assign(tel_, text.left(kTelLength))) {
    evaluateMode();
    emit changedState();
  }
}

void MRVRegistrationController::toggleCheckbox(bool checked) {
  isChecked_ = checked;
  evaluateMode();
  emit changedState();
}

// Only the flag of the current mode is brought up to date; the other keeps its last value until
// clearData() recomputes both.
void MRVRegistrationController::evaluateMode() {
  if (isWithoutPhoneNumber_)
    checkSaveWithoutPhoneNumberButtonState();
  else
    checkSaveButtonState();
}

// The number is trimmed before it is measured: nine digits and a space fill the ten places but
// count as nine, so the button stays off.
void MRVRegistrationController::checkSaveButtonState() {
  // The name counts as typed (spaces too); only the phone number's length counts.
  if (assign(isSaveButtonEnabled_, !name_.isEmpty() && tel_.trimmed().size() == kTelLength && isChecked_))
    emit changedState();
}

void MRVRegistrationController::checkSaveWithoutPhoneNumberButtonState() {
  if (assign(isSaveWithoutPhoneNumberButtonEnabled_, !name_.isEmpty() && isChecked_)) emit changedState();
}

// Taking the tick away makes both conditions false, so the two checks switch both buttons off
// whatever the mode. Name and number are kept, and the user has to tick again after a change of
// mode.
void MRVRegistrationController::clearData() {
  isChecked_ = false;
  checkSaveButtonState();
  checkSaveWithoutPhoneNumberButtonState();
  emit changedState();
}

void MRVRegistrationController::enterWithoutPhoneMode() {
  clearData();
  isWithoutPhoneNumber_ = true;
  emit changedState();
}

// In the mode without a phone the first call only returns to the phone mode; the next one leaves
// the screen.
void MRVRegistrationController::back() {
  if (isWithoutPhoneNumber_) {
    clearData();
    isWithoutPhoneNumber_ = false;
    emit changedState();
    return;
  }
  s_.navigator.back();
}

void MRVRegistrationController::scanMemberQr() {
  auto showing = MessageUtil::showNotSupportedOnWindowsMessage(s_.dialogs);
  launch(std::move(showing), [](DismissReason) {});
}

void MRVRegistrationController::openLink(const QString& path) {
  // The paths start with a slash, so those at the end of the host are cut: "host/" and "/terms"
  // give "host/terms".
  QString host = s_.termsHost.trimmed();
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  const QString url = host + path;
  // A missing opener is logged in the same way as one that reports failure.
  if (!s_.openUrl || !s_.openUrl(url)) qCWarning(lcSignUp).noquote() << "Can not open: " + url;
}

ControllerTask<> MRVRegistrationController::createMRVAccount() {
  // The button accepts a name made of spaces, so the trimmed name is tested again here. The
  // loading flag turns away a second call made while the first waits for its answer.
  if (isLoading_ || name_.trimmed().isEmpty() || !isSaveButtonEnabled_) co_return;
  setLoading(true);
  const MemberDeviceValues device = MemberDeviceValues::of(shop_.deviceUser ? shop_.deviceUser() : std::nullopt);
  // A lookup that is not set and one that finds nothing both end as no value, which is sent as -1.
  const std::optional<qint64> vanto = shop_.vantoId ? shop_.vantoId() : std::nullopt;
  auto sending = s_.members.createMRVAccount(vanto.value_or(-1), device.deviceId, device.deviceName, device.fcmToken,
                                             QStringLiteral("TH"), name_.trimmed(), tel_.trimmed());
  const ApiResponse answer = co_await sending;
  if (!answer.statusCode || !answer.data || !answer.data->is_object()) {
    qCWarning(lcSignUp) << "member account: no readable answer";
    setLoading(false);
    co_return;
  }
  // A number that is already registered goes on to the code screen like a new one, even when the
  // status is not 200. The message has to match the constant exactly.
  const bool registered = answer.message().value_or(QString()) == kAlreadyRegistered;
  if (*answer.statusCode != kSignUpAnswered && !registered) {
    setLoading(false);
    co_return;
  }
  // Cleared before the navigation is awaited, so the flag does not depend on when that ends.
  setLoading(false);
  const QVariantMap arguments{{QStringLiteral("tel"), tel_.trimmed()},
                              {QStringLiteral("name"), name_.trimmed()},
                              {QStringLiteral("isCustomer"), isCustomer_}};
  auto opening = s_.navigator.toNamed(routes::kMrvVerifyOtp, arguments);
  co_await opening;
}

ControllerTask<> MRVRegistrationController::createMRVTempMember() {
  if (isLoading_ || !isSaveWithoutPhoneNumberButtonEnabled_) co_return;
  setLoading(true);
  const std::optional<qint64> vanto = shop_.vantoId ? shop_.vantoId() : std::nullopt;
  const std::optional<qint64> branch = shop_.branchId ? shop_.branchId() : std::nullopt;
  auto sending = s_.members.createMRVTempMember(branch.value_or(-1), vanto.value_or(-1), name_.trimmed());
  const ApiResponse answer = co_await sending;
  // An empty status compares unequal to 200, so a request without an answer also ends here.
  if (answer.statusCode != kSignUpAnswered || !answer.data || !answer.data->is_object()) {
    if (!answer.statusCode) qCWarning(lcSignUp) << "temporary member: no answer";
    setLoading(false);
    co_return;
  }
  std::optional<TempMemberCard> card;
  // Caught here because an exception leaving the coroutine would skip setLoading(false) and keep
  // the form blocked.
  try {
    card = TempMemberCard::fromJson(*answer.data);
  } catch (const std::exception& error) {
    qCWarning(lcSignUp).noquote() << "temporary member card does not read:" << error.what();
    setLoading(false);
    co_return;
  }
  bool stored = false;
  bool editing = false;
  // Without a customer form nothing is saved and stored stays false, but the card is still shown.
  if (CustomerAddItemController* form = s_.form.data()) {
    // The number comes from the customer form, not from tel_, and a blank one is passed as no
    // value rather than as empty text.
    const QString tel = form->customerTel().trimmed();
    auto saving = form->autoSaveAddCustomer(card->userId, form->customerGradeText(), isCustomer_, !card->claim,
                                            card->name, tel.isEmpty() ? std::nullopt : std::optional<QString>(tel),
                                            form->customerType(), std::nullopt, card);
    stored = co_await saving;
    editing = form->isEditMode();
  }
  setLoading(false);
  const QString storeName = shop_.vantoName ? shop_.vantoName().value_or(QStringLiteral("-")) : QStringLiteral("-");
  // The close flag is true only when the form stored the customer and was not editing an existing
  // one. The card screen then goes back three routes instead of two, which takes the customer form
  // away as well.
  const QVariantMap arguments{{QStringLiteral("tempMemberCard"), QVariant::fromValue(*card)},
                              {QStringLiteral("storeName"), storeName},
                              {QStringLiteral("shouldCloseCustomerAddPage"), stored && !editing}};
  auto opening = s_.navigator.toNamed(routes::kMrvTempMemberCard, arguments);
  co_await opening;
}

}  // namespace vantora
