/*
 * Runs the form that adds or edits one customer: it fills the fields from the route's arguments,
 * checks them on change, turns them into a record and sends that to the customer service. An add
 * is sent directly, while an edit or a delete first passes the manager PIN and then comes back
 * through run(). A linked member is kept beside the fields and enters the record in buildRecord();
 * autoSaveAddCustomer() can store a member at once and turn the open form into edit mode. The
 * mode, the saved member id and the two photo paths are shared by these flows, so onInit() has to
 * set them up before a user action runs.
 */
#include "app/modules/customer/controllers/customer_add_item_controller.h"

#include "app/core/failures.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"

#include <nlohmann/json.hpp>
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/api/http_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/upload_image_response.h"
#include "app/modules/customer/models/customer_kinds.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/customer/controllers/customer_add_controller.h"
#include "app/shared/enum/customer_grade_type.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/shared/utils/label_utils.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "app/widget/photo_chooser.h"
#include "app/widget/watermark_confirm_dialog.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVariantMap>

#include <exception>

namespace vantora {

namespace {

constexpr int kStatusOk = 200;
const QString kEdit = QStringLiteral("edit");
const QString kAdd = QStringLiteral("add");
const QString kNoAnswer = QStringLiteral("เชื่อมต่อไม่สำเร็จ กรุณาลองใหม่อีกครั้ง");

Q_LOGGING_CATEGORY(lcCustomerForm, "vantora.customer.form")

// An expected failure of the platform (no answer, a bad body): logged, the user is told by the caller.
void reportUnanswered(const char* what, const QString& error) {
  qCWarning(lcCustomerForm).noquote() << what << "failed:" << error;
}
// what() is a byte string; it is read as UTF-8 so that it can go through the same log line as the
// services' messages.
void reportUnanswered(const char* what, const std::exception& error) { reportUnanswered(what, QString::fromUtf8(error.what())); }

QString clean(const QString& text) { return CustomerUtil::removeHiddenCharacters(text); }

// The member's data as the form keeps it: the scalar members of the answer (nested ones are not read).
QVariantMap variantMapOf(const Json& object) {
  QVariantMap map;
  // A missing or non-object answer gives an empty map, not an error.
  if (!object.is_object()) return map;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    const Json& v = it.value();
    // The order of the tests matters: is_number() is also true for integers, so these are tested
    // first. An appUserId kept as a double would be refused by integerOf(). A null keeps its key
    // with an invalid value.
    if (v.is_string())
      map.insert(key, QString::fromStdString(v.get<std::string>()));
    else if (v.is_number_integer())
      map.insert(key, QVariant::fromValue<qint64>(v.get<qint64>()));
    else if (v.is_number())
      map.insert(key, v.get<double>());
    else if (v.is_boolean())
      map.insert(key, v.get<bool>());
    else if (v.is_null())
      map.insert(key, QVariant());
  }
  return map;
}

// The map's integer, none for any other kind (a text of digits included).
std::optional<qint64> integerOf(const QVariantMap& map, const QString& key) {
  // A missing key gives an invalid QVariant, which ends in the default branch, so absent and
  // wrongly typed values both read as none.
  const QVariant v = map.value(key);
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return v.toLongLong();
    default:
      return std::nullopt;
  }
}

QString textOf(const QVariantMap& map, const QString& key) {
  // A number or null is not converted: it gives an empty text, the same as a missing key.
  const QVariant v = map.value(key);
  return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

}  // namespace

// The arguments are just stored here; onInit() reads them and starts the loads.
CustomerAddItemController::CustomerAddItemController(Services services, Shop shop, const QVariant& arguments,
                                                     QObject* parent)
    : Controller(parent), s_(std::move(services)), shop_(std::move(shop)), arguments_(arguments) {}

// A shop function that was not supplied counts as "no"; the two getters below follow the same
// rule.
bool CustomerAddItemController::isWasteBank() const { return shop_.isWasteBank && shop_.isWasteBank(); }
bool CustomerAddItemController::isOfflineModeEnabled() const {
  return shop_.isOfflineModeEnabled && shop_.isOfflineModeEnabled();
}
bool CustomerAddItemController::landscapeLayout() const {
  return shop_.isLandscapeImageEnabled && shop_.isLandscapeImageEnabled();
}

// The positions are the kind numbers used throughout the form: buildRecord() reads 0 as
// isCustomer, 1 as isBuyer and 2 as isSupplier. A new order here would need the same change there
// and in _getSelectedTabIndexesFromCustomer().
QStringList CustomerAddItemController::tabs() const {
  return {QStringLiteral("ลูกค้า"), QStringLiteral("ผู้ซื้อ"), QStringLiteral("ซัพพลายเออร์")};
}

// The form keeps the grade as its shown text, and buildRecord() turns that text back into the
// grade, so the choices have to come from displayText().
QStringList CustomerAddItemController::gradeTexts() const {
  return {displayText(CustomerGradeType::RECURRING), displayText(CustomerGradeType::VIP),
          displayText(CustomerGradeType::NORMAL)};
}

void CustomerAddItemController::onInit() {
  // Not awaited: the groups may arrive after the fields are filled. That works because the
  // selection is kept as a group id and not as a position in the list.
  launch(loadGroups());
  // Arguments of another type count as an empty map, which opens an empty add form with kind 0
  // selected.
  const QVariantMap map = arguments_.metaType().id() == QMetaType::QVariantMap ? arguments_.toMap() : QVariantMap();
  mode_ = map.value(QStringLiteral("mode")).toString() == kEdit ? kEdit : kAdd;
  previousRoute_ = map.value(QStringLiteral("previousRoute")).toString();
  selectedTabIndexes_ = map.contains(QStringLiteral("sellIndex")) ? customerKindsFromArgument(map.value(QStringLiteral("sellIndex")))
                                                                  : QList<int>{0};
  // Remembers how the form was opened. _switchToEditMode() changes mode_ but leaves this alone, so
  // a customer stored along the way can still be handed to the opener.
  isOpenedInAddMode_ = mode_ == kAdd;
  isScanningCustomerQrCodeButtonEnabled_ = true;
  if (isEditMode()) {
    const QVariant data = map.value(QStringLiteral("data"));
    // Data of another type gives an empty record, so the form opens in edit mode with empty
    // fields.
    const Customer c = data.metaType() == QMetaType::fromType<Customer>() ? data.value<Customer>() : Customer{};
    id_ = c.id.value_or(0);
    customerNumber_ = c.customerNumber;
    name_ = c.name.value_or(QString());
    address_ = c.address.value_or(QString());
    tax_ = c.tax.value_or(QString());
    tel_ = c.tel.value_or(QString());
    savedImageUrl_ = c.img.value_or(QString());
    if (c.type) customerType_ = *c.type;
    customerGradeText_ = CustomerUtil::getCustomerGradeDisplayText(c.grade);
    // Group 0 and no group mean the same; selectedGroupId_ holds none for both, and buildRecord()
    // writes none back as 0.
    selectedGroupId_ = c.groupId && *c.groupId != 0 ? c.groupId : std::nullopt;
    bankAccount_ = c.bankAccount.value_or(QString());
    bankName_ = c.bankName.value_or(QString());
    // Kept in its dashed form, as the field shows it; buildRecord() takes the dashes out again.
    bankNumber_ = formatBankNumber(c.bankNumber.value_or(QString()));
    // Present is enough, even when empty.
    isBankAccountEnabled_ = c.bankAccount && c.bankName && c.bankNumber;
    savedAppUserId_ = c.appUserId;
    // A stored id of 0 counts as not linked, so a member taken in later is marked as an unsaved
    // link.
    isLinkedToMember_ = c.appUserId && *c.appUserId != 0;
    if (c.appUserId) launch(loadStoredMember(*c.appUserId));
  }
  // loadStoredMember() ends this loading when there is a stored member to read. Without one
  // nothing else would, and memberArea() would stay at "loading".
  if (!isEditMode() || !savedAppUserId_) isLoadingAppUserInfo_ = false;
  emit memberChanged();
  emit modeChanged();
  checkSaveButtonState();
  changed();
}

void CustomerAddItemController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

void CustomerAddItemController::changed() { emit formChanged(); }

// An equal text returns before any signal, so a field that writes back the value it was just given
// does not start another round of formChanged. The save button is worked out before the signal, so
// listeners read the new state.
#define FORM_SETTER(name, member)                         \
  void CustomerAddItemController::name(const QString& text) { \
    if (member == text) return;                           \
    member = text;                                        \
    checkSaveButtonState();                               \
    changed();                                            \
  }
FORM_SETTER(setCustomerName, name_)
FORM_SETTER(setCustomerAddress, address_)
FORM_SETTER(setCustomerTaxNumber, tax_)
FORM_SETTER(setCustomerTel, tel_)
FORM_SETTER(setBankName, bankName_)
FORM_SETTER(setBankAccount, bankAccount_)
#undef FORM_SETTER

void CustomerAddItemController::setBankNumber(const QString& text) {
  // The typed text may hold dashes or letters at this point; formatting drops them and sets the
  // dashes anew.
  const QString shown = formatBankNumber(text);
  bankNumber_ = shown;
  checkSaveButtonState();
  changed();  // also when unchanged: the field shows the formatted text in place of what was typed
}

void CustomerAddItemController::setBankAccountEnabled(bool on) {
  // Switching off keeps the three bank texts, so switching on again brings them back;
  // buildRecord() leaves them out while the switch is off.
  if (isOfflineModeEnabled() || !assign(isBankAccountEnabled_, on)) return;
  checkSaveButtonState();
  changed();
}

void CustomerAddItemController::setCustomerType(const QString& type) {
  // Other codes, an empty one included, are ignored and the present type stays. The types that
  // onInit() and _switchToEditMode() take from a record do not pass this check.
  if (type != QLatin1String("ORDIRADY") && type != QLatin1String("JURISTIC")) return;
  if (assign(customerType_, type)) changed();
}

void CustomerAddItemController::setCustomerGradeText(const QString& text) {
  // The text is not checked here; one that matches no grade becomes NORMAL in buildRecord().
  if (assign(customerGradeText_, text)) changed();
}

QStringList CustomerAddItemController::groupNames() const {
  // The "no group" entry takes position 0, so the group at position i of groups_ is shown at i +
  // 1. selectedGroupIndex() and setSelectedGroupIndex() both count on this shift.
  QStringList names{kNoGroup};
  for (const CustomerGroup& g : groups_) names << g.name;
  return names;
}

int CustomerAddItemController::selectedGroupIndex() const {
  if (!selectedGroupId_) return 0;
  for (std::size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].id == *selectedGroupId_) return static_cast<int>(i) + 1;
  // The id is not in the list, for example while the groups are still loading. The view then shows
  // "no group", but selectedGroupId_ keeps the id and a save still carries it.
  return 0;
}

void CustomerAddItemController::setSelectedGroupIndex(int index) {
  // With two groups, index 2 picks groups_[1], while 0, -1 and 3 clear the choice.
  if (index <= 0 || index > static_cast<int>(groups_.size()))
    setSelectedGroupId(std::nullopt);
  else
    setSelectedGroupId(groups_[static_cast<std::size_t>(index - 1)].id);
}

void CustomerAddItemController::setSelectedGroupId(std::optional<qint64> id) {
  // Keeps the rule that the selected id is none or a real group, so that choosing 0 over none is
  // no change.
  if (id && *id == 0) id.reset();
  if (assign(selectedGroupId_, id)) changed();
}

void CustomerAddItemController::toggleTab(int index) {
  if (index < 0 || index > 2) return;
  // The last kind may be taken away too; the save button then goes off until one is chosen again.
  // The list is in the order of the taps, which does no harm because buildRecord() only asks
  // whether a kind is contained.
  if (selectedTabIndexes_.contains(index))
    selectedTabIndexes_.removeAll(index);
  else
    selectedTabIndexes_ << index;
  checkSaveButtonState();
  changed();
}

void CustomerAddItemController::setPickedImage(const QString& path) {
  // An empty path leaves the earlier photo in place.
  if (isOfflineModeEnabled() || path.isEmpty()) return;
  // The two paths have different uses: the picked one tells a save that there is a photo to
  // upload, the preview one is what buildRecord() puts in the image field until the caller
  // replaces it.
  pickedImagePath_ = path;
  previewImagePath_ = path;
  changed();
}

// Groups the digits as 3-1-5-rest: "1234567890" becomes "123-4-56789-0". Characters other than 0
// to 9 are dropped, so formatting an already formatted number gives the same text. Digits after
// the ninth follow without further dashes, and their count is not limited.
QString CustomerAddItemController::formatBankNumber(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  QString shown;
  for (int i = 0; i < digits.size(); ++i) {
    shown += digits.at(i);
    const int count = i + 1;
    // A dash is set only when another digit follows: "123" stays "123", and "1234" becomes
    // "123-4". A dash at the end would come back each time the user deletes it.
    if ((count == 3 || count == 4 || count == 9) && count != digits.size()) shown += QLatin1Char('-');
  }
  return shown;
}

// Works out the save button again and returns it, so that editCustomer() can use the same rule as
// a check. The phone may be empty but not longer than kTelLimit, one kind must be chosen, and the
// three bank texts are needed only while the bank part is on.
bool CustomerAddItemController::checkSaveButtonState() {
  const bool enabled = !name_.trimmed().isEmpty() && tel_.trimmed().size() <= kTelLimit &&
                       !selectedTabIndexes_.isEmpty() &&
                       (!isBankAccountEnabled_ || (!bankName_.trimmed().isEmpty() && !bankAccount_.trimmed().isEmpty() &&
                                                   !bankNumber_.trimmed().isEmpty()));
  if (assign(isSaveButtonEnabled_, enabled)) changed();
  return enabled;
}

QString CustomerAddItemController::requiredMessage(const QString& field) const {
  // Nothing is marked as missing until the first save attempt, so a new form does not open full of
  // messages.
  if (!showsFieldMessages_) return {};
  const auto missing = [](const QString& text, const char* label) {
    return text.trimmed().isEmpty() ? QStringLiteral("กรุณาระบุ") + QString::fromUtf8(label) : QString();
  };
  if (field == QLatin1String("name")) return missing(name_, "ชื่อลูกค้า");
  // From here on come the bank fields, which are required only while the bank part is on. An
  // unknown field name gets an empty text as well.
  if (!isBankAccountEnabled_) return {};
  if (field == QLatin1String("bankName")) return missing(bankName_, "ชื่อธนาคาร");
  if (field == QLatin1String("bankAccount")) return missing(bankAccount_, "ชื่อบัญชีธนาคาร");
  if (field == QLatin1String("bankNumber")) return missing(bankNumber_, "เลขบัญชีธนาคาร");
  return {};
}

// Covers the fields for which requiredMessage() has a text; the phone's length and the kinds are
// left to checkSaveButtonState().
bool CustomerAddItemController::fieldsValid() const {
  if (name_.trimmed().isEmpty()) return false;
  if (isBankAccountEnabled_ &&
      (bankName_.trimmed().isEmpty() || bankAccount_.trimmed().isEmpty() || bankNumber_.trimmed().isEmpty()))
    return false;
  return true;
}

// Builds the record from the fields without changing the form. The callers still have to settle
// the image field, which can hold a path on this device.
Customer CustomerAddItemController::buildRecord() const {
  Customer c;
  // Also true for a form that was opened to add and has since switched to edit mode, so its next
  // save carries the id. A plain add has none.
  if (!isOpenedInAddMode_ || isEditMode()) c.id = id_;
  c.type = customerType_;
  c.tax = clean(tax_);
  c.name = clean(name_);
  c.address = clean(address_);
  c.tel = clean(tel_);
  const std::optional<CustomerGradeType> grade = customerGradeTypeFromDisplay(customerGradeText_);
  // An unknown grade text and NORMAL itself both end as NORMAL, so the record has a grade in each
  // case.
  c.grade = enumName(grade && *grade != CustomerGradeType::NORMAL ? *grade : CustomerGradeType::NORMAL);
  // With a new photo this is its local path; editCustomer() replaces it by the uploaded address or
  // the stored one, and autoSaveAddCustomer() clears it.
  c.img = !previewImagePath_.isEmpty() ? previewImagePath_ : savedImageUrl_;
  c.customerNumber = customerNumber_;
  // A member taken in and not saved yet goes with the next save.
  const std::optional<qint64> linked = appUserInfo_ ? integerOf(*appUserInfo_, QStringLiteral("appUserId")) : std::nullopt;
  // The whole "or" is the condition of the choice. With no saved id and member 42 taken in, 42
  // goes out; with saved id 7 and no unsaved link, 7 stays, whatever the loaded member data says.
  c.appUserId = hasUnsavedMemberLink_ || (linked && !savedAppUserId_) ? linked : savedAppUserId_;
  // The three flags are set both ways, so a kind that was deselected is an explicit false and not
  // an absent value.
  c.isCustomer = selectedTabIndexes_.contains(0);
  c.isBuyer = selectedTabIndexes_.contains(1);
  c.isSupplier = selectedTabIndexes_.contains(2);
  if (isBankAccountEnabled_) {
    if (!bankAccount_.isEmpty()) c.bankAccount = clean(bankAccount_);
    if (!bankName_.isEmpty()) c.bankName = clean(bankName_);
    // Works on a copy, because remove() changes the string it is called on: "123-4-56789-0" goes
    // out as "1234567890" and the field keeps its dashes.
    if (!bankNumber_.isEmpty()) c.bankNumber = QString(bankNumber_).remove(QLatin1Char('-'));
  }
  // Having the switch on is not enough: with the three texts empty the account is not active.
  c.isBankActive = isBankAccountEnabled_ && (!bankAccount_.isEmpty() || !bankName_.isEmpty() || !bankNumber_.isEmpty());
  // No group is written as 0 here; autoSaveAddCustomer() takes the value out altogether.
  c.groupId = selectedGroupId_.value_or(0);
  return c;
}

ControllerTask<> CustomerAddItemController::loadGroups() {
  auto loading = s_.groups.getGroups();
  std::vector<CustomerGroup> groups = co_await loading;
  groups_ = std::move(groups);
  // The names and the selected position both depend on the list, so the form's signal follows the
  // list's own.
  emit groupsChanged();
  changed();
}

// The message is taken by value: a coroutine keeps the copy in its frame, whereas a reference
// could dangle once the caller's text is gone.
ControllerTask<> CustomerAddItemController::showError(QString message) {
  auto showing = MessageUtil::showErrorMessage(s_.dialogs, message);
  co_await showing;
}

void CustomerAddItemController::save() {
  if (isOfflineModeEnabled()) return;
  // Changing a stored customer needs the manager PIN, and run() then calls editCustomer(); a new
  // customer goes there directly.
  if (isEditMode())
    launch(showAskManagerPinDialog(Action::Save));
  else
    launch(editCustomer());
}

void CustomerAddItemController::remove() {
  // There is nothing to delete until the form stands for a stored customer.
  if (isOfflineModeEnabled() || !isEditMode()) return;
  launch(showAskManagerPinDialog(Action::Delete));
}

void CustomerAddItemController::scanIdCard() { launch(scanIdCardAndFill()); }

void CustomerAddItemController::pickDocumentPhoto() {
  if (isOfflineModeEnabled()) return;
  launch(chooseDocumentPhoto());
}

ControllerTask<> CustomerAddItemController::chooseDocumentPhoto() {
  auto choosing = s_.photos.choosePhoto();
  const std::optional<QString> path = co_await choosing;
  // No path means the choice was cancelled; the earlier photo stays.
  if (path) setPickedImage(*path);
}

void CustomerAddItemController::back() { launch(handleBackPressed()); }

ControllerTask<> CustomerAddItemController::handleBackPressed() {
  // Only a member link that waits for its save is asked about; other changed fields are left
  // behind without a question.
  if (isEditMode() && hasUnsavedMemberLink_) {
    auto asking = MessageUtil::showRequestAcceptanceDialog(
        s_.dialogs, QStringLiteral("เชื่อม Moravel แล้วแต่ยังไม่ได้บันทึกข้อมูลลูกค้า ต้องการออกจากหน้านี้ใช่หรือไม่ ?"));
    if (!co_await asking) co_return;
  }
  s_.navigator.back();
}

// Sends the form, as an edit or an add according to the mode. The steps are: check the fields, ask
// about the watermark, look for an earlier add without an answer, upload the photo, send the
// record, then finish in saved().
ControllerTask<> CustomerAddItemController::editCustomer() {
  // Set before the checks, so that a save stopped by an empty field shows why.
  showsFieldMessages_ = true;
  changed();
  if (!fieldsValid()) co_return;
  // Adds the rules fieldsValid() leaves out: the phone's length and at least one kind.
  if (!checkSaveButtonState()) co_return;
  // A snapshot taken before the first wait: what is typed while a dialog or a request is open does
  // not belong to this save.
  Customer record = buildRecord();
  // In a waste bank a new customer must have a member, and id 0 counts as none. Edits are not held
  // to this.
  if (!isEditMode() && isWasteBank() && record.appUserId.value_or(0) == 0) {
    auto showing = showError(kWasteBankNeedsMember);
    co_await showing;
    co_return;
  }
  bool addWatermark = false;
  // The watermark is asked about only for a newly picked photo; a stored one is not sent again.
  if (!pickedImagePath_.isEmpty()) {
    auto asking = showWatermarkConfirmDialog(s_.dialogs);
    const std::optional<bool> answer = co_await asking;
    if (!answer) co_return;  // dismissed: nothing is saved
    addWatermark = *answer;
  }
  // From here on each early return has to switch the loading off itself; the catch at the end does
  // it for exceptions.
  setLoading(true);
  try {
    // An earlier add got no answer: it may have been stored, and a second add would double the customer.
    if (!isEditMode() && unansweredAdd_) {
      // The search uses the record as it was sent then, not the fields as they are now. If it is
      // found, the form finishes with the stored customer and sends nothing.
      auto looking = _findSavedCustomer(*unansweredAdd_);
      const std::optional<Customer> stored = co_await looking;
      if (stored) {
        unansweredAdd_.reset();
        auto finishing = saved(*stored);
        co_await finishing;
        setLoading(false);
        co_return;
      }
    }
    if (!pickedImagePath_.isEmpty()) {
      bool uploaded = false;
      // An inner try, because a failed photo must not stop the customer from being saved: errors
      // end here and leave `uploaded` false.
      try {
        auto building = s_.uploadFile(addWatermark, shop_.vantoName ? shop_.vantoName() : std::nullopt, pickedImagePath_);
        const QString file = co_await building;
        auto uploading = s_.customers.uploadCustomerImage(file);
        const Result<UploadImageResponse> answer = co_await uploading;
        if (!answer) reportUnanswered("customer photo upload", answer.message());
        if (answer && answer.value().statusCode == kStatusOk && answer.value().url) {
          record.img = *answer.value().url;
          uploaded = true;
        }
      } catch (const std::exception& error) {
        reportUnanswered("customer photo upload", error);
      }
      if (!uploaded) {
        // Never the local path as the image address: the stored photo stays (or none).
        record.img = savedImageUrl_.isEmpty() ? std::optional<QString>() : std::optional<QString>(savedImageUrl_);
        // The user hears about the photo before the record is sent, and the save then goes on.
        auto showing = showError(kPhotoNotSaved);
        co_await showing;
      }
    }
    auto sending = isEditMode() ? s_.customers.editCustomer(record) : s_.customers.addCustomer(record);
    const Result<ApiResponse> saving = co_await sending;
    // Without an HTTP status it is unknown whether the record was stored. An add is therefore
    // remembered for the lookup above; an edit carries its id and is not.
    if (!saving && saving.status() != ResultStatus::HttpStatus) {
      reportUnanswered("customer save", saving.message());
      if (!isEditMode()) unansweredAdd_ = record;
      setLoading(false);
      auto showing = showError(kNoAnswer);
      co_await showing;
      co_return;
    }
    // Two shapes of refusal meet here: a failed result that has an HTTP status, and an answer
    // whose own status code is not 200. The code and the text are read from whichever is present.
    if (!saving || saving.value().statusCode != kStatusOk) {
      setLoading(false);
      auto expired = handleSessionExpired(s_.dialogs, saving ? saving.value().statusCode : saving.statusCode());
      // True means the expired session has been dealt with, so no second message follows.
      if (co_await expired) co_return;
      auto showing = showError(saving ? saving.value().message().value_or(kSaveError) : saving.serverMessageOr(kSaveError));
      co_await showing;
      co_return;
    }
    const ApiResponse& answer = saving.value();
    const std::optional<QString> message = answer.message();
    // A 200 can still be a refusal: a message other than "Success" means not saved, while no
    // message at all counts as saved.
    if (message && *message != QLatin1String("Success")) {
      // Matches whatever the member id is, for example "Customer appUserId = 42 already exists";
      // other texts are replaced by the general save error.
      static const QRegularExpression linked(QStringLiteral("Customer appUserId = \\d+ already exists"));
      setLoading(false);
      auto showing = showError(linked.match(*message).hasMatch() ? kAlreadyLinked : kSaveError);
      co_await showing;
      co_return;
    }
    // The record is now known to be stored, so a later save has no open add to look for.
    unansweredAdd_.reset();
    auto finishing = saved(record);
    co_await finishing;
  } catch (...) {
    setLoading(false);
    throw;
  }
  setLoading(false);
}

ControllerTask<> CustomerAddItemController::saved(Customer record) {
  // Starts before the form closes, so the list behind it is already loading the change.
  if (s_.refreshList) s_.refreshList();
  if (isEditMode()) {
    // What was sent is now the saved state; with the unsaved mark cleared, leaving the form no
    // longer asks about the link.
    savedAppUserId_ = record.appUserId;
    isLinkedToMember_ = record.appUserId.value_or(0) != 0;
    if (assign(hasUnsavedMemberLink_, false)) emit memberChanged();
  }
  auto handing = backWithSavedCustomer(record);
  // The form closes either way: with the stored customer for an opener that wants it, otherwise
  // with an empty result.
  if (!co_await handing) closeForm();
}

// Returns the stored customer to the screen that opened the form, and says whether it did. It
// searches for the customer because a newly added record has no id yet.
ControllerTask<bool> CustomerAddItemController::backWithSavedCustomer(Customer record) {
  if (previousRoute_.isEmpty() || !isOpenedInAddMode_) co_return false;
  auto looking = _findSavedCustomer(record);
  const std::optional<Customer> found = co_await looking;
  if (!found) co_return false;
  CustomerAddResult result;
  result.customer = *found;
  closeForm(result.toVariant());
  co_return true;
}

void CustomerAddItemController::closeForm(const QVariant& result) {
  // First closes whatever lies above the form, then the form itself. With back() alone the result
  // would go to the top dialog's closing and the form would stay open.
  s_.navigator.popUntil({routes::kCustomerAddItem});
  s_.navigator.back(result);
}

// Looks for the stored form of a record, by phone if there is one and else by name. Only the
// answer to this single search is looked through; a failed search gives none, just like no match.
QCoro::Task<std::optional<Customer>> CustomerAddItemController::_findSavedCustomer(Customer record) {
  const QString name = record.name.value_or(QString()).trimmed();
  const QString tel = record.tel.value_or(QString()).trimmed();
  auto searching = s_.customers.searchCustomer(tel.isEmpty() ? name : tel);
  const Result<CustomerSearchResponse> page = co_await searching;
  if (!page) {
    reportUnanswered("saved customer lookup", page.message());
    co_return std::nullopt;
  }
  std::optional<Customer> best;
  for (const Customer& c : page.value().content.value_or(QList<Customer>())) {
    bool matches = false;
    // A known id decides alone. Without one the trimmed name must be equal, and the phone as well
    // if the record has one, because the search may return near matches.
    if (record.id && *record.id != 0)
      matches = c.id == record.id;
    else
      matches = c.name.value_or(QString()).trimmed() == name &&
                (tel.isEmpty() || c.tel.value_or(QString()).trimmed() == tel);
    if (!matches || !c.id || *c.id <= 0) continue;
    // Of several matches the highest id wins: with ids 15 and 31 for the same name and phone it is
    // 31. Records without a positive id were skipped above, so both ids can be read here.
    if (!best || *c.id > *best->id) best = c;
  }
  co_return best;
}

ControllerTask<> CustomerAddItemController::showAskManagerPinDialog(Action action) {
  auto asking = MessageUtil::showAskManagerPinDialog(s_.dialogs, landscapeLayout());
  const std::optional<QString> pin = co_await asking;
  if (!pin) co_return;
  // One check at a time: a PIN completed while another is checked is dropped.
  if (isCheckingManagerPin_) co_return;
  // There is no wait between the test and this line, so two dialogs cannot both get past it.
  isCheckingManagerPin_ = true;
  setLoading(true);
  // Brings the form back to the top, so that messages and the action's own dialogs open over it.
  s_.navigator.popUntil({routes::kCustomerAddItem});
  auto checking = s_.pins.checkManagerPin(*pin);
  const Result<ApiResponse> answer = co_await checking;
  const bool passed = answer && answer.value().statusCode == kStatusOk;
  // Three outcomes are kept apart: passed, refused (an answer or an HTTP status other than a
  // pass), and no answer at all.
  const bool refused = !passed && (answer || answer.status() == ResultStatus::HttpStatus);
  // Without the failure's text: nothing of the request (the PIN travels in its query) may be logged.
  if (!passed && !refused) qCWarning(lcCustomerForm) << "manager PIN check got no answer";
  // Released before the messages below, so that another PIN can be tried as soon as the refusal is
  // shown.
  isCheckingManagerPin_ = false;
  setLoading(false);
  if (refused) {
    auto expired = handleSessionExpired(s_.dialogs, answer ? answer.value().statusCode : answer.statusCode());
    if (co_await expired) co_return;
    auto showing = showError(answer ? answer.value().message().value_or(QString()) : answer.serverMessageOr(QString()));
    co_await showing;
    co_return;
  }
  if (!passed) co_return;
  auto running = run(action);
  co_await running;
}

ControllerTask<> CustomerAddItemController::run(Action action) {
  if (action == Action::Save)
    co_await editCustomer();
  else
    co_await deleteCustomer();
}

ControllerTask<> CustomerAddItemController::deleteCustomer() {
  auto asking = MessageUtil::showDeleteDataDialog(s_.dialogs);
  const bool confirmed = co_await asking;
  // The PIN alone does not delete: the user confirms as well, and the form must have an id.
  if (!confirmed || !id_) co_return;
  auto sending = s_.customers.deleteCustomer(*id_);
  const Result<ApiResponse> answer = co_await sending;
  if (answer && answer.value().statusCode == kStatusOk) {
    if (s_.refreshList) s_.refreshList();
    closeForm();
    co_return;
  }
  // Tells a refusal from silence: only a failure without an HTTP status is logged and shown as a
  // connection problem.
  const bool answered = answer || answer.status() == ResultStatus::HttpStatus;
  if (!answered) reportUnanswered("customer delete", answer.message());
  auto expired = handleSessionExpired(s_.dialogs, answer ? answer.value().statusCode : answer.statusCode());
  if (co_await expired) co_return;
  const QString text = answer     ? answer.value().message().value_or(kSaveError)
                       : answered ? answer.serverMessageOr(kSaveError)
                                  : kNoAnswer;
  auto showing = showError(text);
  co_await showing;
}

// Takes a photo of an ID card, keeps it as the customer's photo and fills the name, address and
// tax number from what the service read.
ControllerTask<> CustomerAddItemController::scanIdCardAndFill() {
  if (isOfflineModeEnabled()) co_return;
  auto choosing = s_.photos.choosePhoto();
  const std::optional<QString> path = co_await choosing;
  if (!path) co_return;
  // Set before the reading starts, so the photo stays in the form even when the card cannot be
  // read.
  pickedImagePath_ = *path;
  previewImagePath_ = *path;
  changed();
  setLoading(true);
  bool filled = false;
  try {
    auto reading = s_.customers.scanIdCard(*path);
    const ApiResponse answer = co_await reading;
    if (answer.statusCode == kStatusOk && answer.data && answer.data->is_object()) {
      const ScanIdCardResult card = ScanIdCardResult::fromJson(*answer.data);
      // A part that was not read leaves what the user had typed; a part that was read replaces it.
      if (!card.name.isEmpty()) name_ = card.name;
      if (!card.address.isEmpty()) address_ = card.address;
      if (!card.idCardNumber.isEmpty()) tax_ = card.idCardNumber;
      checkSaveButtonState();
      changed();
      filled = true;
    }
  } catch (const std::exception& error) {
    reportUnanswered("ID card reading", error);
  }
  setLoading(false);
  if (!filled) {
    auto showing = showError(kReaderUnavailable);
    co_await showing;
  }
}

// ---- the linked member -------------------------------------------------------------------------------------

QString CustomerAddItemController::memberArea() const {
  // The first match wins, so the order matters: while the stored member is loading neither the
  // buttons nor a half-known member is shown. The temporary card appears only when it is known to
  // be unclaimed.
  if (isLoadingAppUserInfo_) return QStringLiteral("loading");
  if (isScanningCustomerQrCodeButtonEnabled_ && !appUserInfo_) return QStringLiteral("buttons");
  if (appUserInfo_ && isTempMemberCardUnclaimed_ != true) return QStringLiteral("member");
  if (appUserInfo_) return QStringLiteral("tempCard");
  return QStringLiteral("none");
}

QString CustomerAddItemController::appUserInfoName() const {
  return appUserInfo_ ? textOf(*appUserInfo_, QStringLiteral("name")) : QString();
}

QString CustomerAddItemController::appUserInfoAvatar() const {
  return appUserInfo_ ? textOf(*appUserInfo_, QStringLiteral("avatar")) : QString();
}

void CustomerAddItemController::setAppUserInfo(const QVariantMap& info) {
  isScanningCustomerQrCodeButtonEnabled_ = false;
  // In edit mode the link is not stored yet; this mark makes back() ask and buildRecord() prefer
  // the new id. A customer that already has a member keeps the saved one.
  if (isEditMode() && !isLinkedToMember_ && integerOf(info, QStringLiteral("appUserId"))) hasUnsavedMemberLink_ = true;
  appUserInfo_ = info;
  // A new customer takes over the member's name and phone, and a missing one empties the field.
  // The data of a stored customer is not overwritten.
  if (!isEditMode()) {
    name_ = textOf(info, QStringLiteral("name"));
    tel_ = textOf(info, QStringLiteral("tel"));
  }
  const QVariant unclaimed = info.value(QStringLiteral("isUnClaim"));
  // A missing or non-boolean value counts as claimed, which makes memberArea() show the member and
  // not the card.
  isTempMemberCardUnclaimed_ = unclaimed.typeId() == QMetaType::Bool && unclaimed.toBool();
  checkSaveButtonState();
  emit memberChanged();
  changed();
}

// Takes in a member and, on an add form with valid fields, stores the customer at once. True means
// that this call stored it; false covers an edit form, missing fields, a refusal and a failure.
ControllerTask<bool> CustomerAddItemController::autoSaveAddCustomer(qint64 appUserId, QString customerGrade,
                                                                    bool isCustomer, bool isUnClaim, QString name,
                                                                    std::optional<QString> tel, QString customerType,
                                                                    std::optional<QString> avatar,
                                                                    std::optional<TempMemberCard> tempMemberCard) {
  isMemberAlreadyLinked_ = false;
  QVariantMap info;
  // Stored as a 64-bit integer, one of the types integerOf() accepts.
  info.insert(QStringLiteral("appUserId"), QVariant::fromValue<qint64>(appUserId));
  info.insert(QStringLiteral("isUnClaim"), isUnClaim);
  info.insert(QStringLiteral("name"), name);
  info.insert(QStringLiteral("tel"), tel ? QVariant(*tel) : QVariant());
  if (avatar) info.insert(QStringLiteral("avatar"), *avatar);
  info.insert(QStringLiteral("isCustomer"), isCustomer);
  info.insert(QStringLiteral("customerGrade"), customerGrade);
  info.insert(QStringLiteral("customerType"), customerType);
  if (tempMemberCard) {
    info.insert(QStringLiteral("tempMemberCard"), QVariant::fromValue(*tempMemberCard));
    tempMemberCard_ = tempMemberCard;
  }
  // Has to come before the check below: it fills the name and phone and works out the save button,
  // and the check reads these.
  setAppUserInfo(info);
  setCustomerGradeText(customerGrade);
  setCustomerType(customerType);
  // In edit mode the link waits for the manager-PIN save.
  if (isEditMode() || !fieldsValid() || !isSaveButtonEnabled_ || (isWasteBank() && appUserId == 0)) co_return false;

  setLoading(true);
  bool stored = false;
  try {
    Customer record = buildRecord();
    // The form's record is only the base. The id and the group are taken out, and the values
    // passed in replace those of the fields; the buyer and supplier flags still come from the
    // selected tabs.
    record.id.reset();
    record.groupId.reset();
    record.name = clean(name);
    record.tel = clean(tel.value_or(tel_));
    record.isCustomer = isCustomer;
    record.appUserId = appUserId;
    const std::optional<CustomerGradeType> grade = customerGradeTypeFromDisplay(customerGrade);
    record.grade = enumName(grade.value_or(CustomerGradeType::NORMAL));
    record.type = customerType;
    // Never the local path as the image address.
    record.img = std::nullopt;
    // The photo goes up as it was picked, without the watermark question of editCustomer().
    if (!pickedImagePath_.isEmpty()) {
      auto uploading = s_.customers.uploadCustomerImage(pickedImagePath_);
      const Result<UploadImageResponse> answer = co_await uploading;
      // A failed upload saves the member without a photo, whatever the failure.
      if (!answer) reportUnanswered("member's photo upload", answer.message());
      if (answer && answer.value().statusCode == kStatusOk && answer.value().url) record.img = *answer.value().url;
    }
    auto sending = s_.customers.addCustomer(record);
    const Result<ApiResponse> saving = co_await sending;
    if (!saving) reportUnanswered("member's automatic save", saving.message());
    if (saving && saving.value().statusCode == kStatusOk) {
      const std::optional<QString> message = saving.value().message();
      if (message && *message != QLatin1String("Success")) {
        static const QRegularExpression linked(QStringLiteral("Customer appUserId = \\d+ already exists"));
        if (linked.match(*message).hasMatch()) {
          if (CustomerAddController* list = s_.list ? s_.list() : nullptr) {
            auto refreshing = list->refreshData();
            co_await refreshing;
          }
          // The member already belongs to a customer. If that one is found, the form turns to it,
          // so the user goes on with the existing record; `stored` stays false because nothing was
          // added.
          auto looking = _findSavedCustomerByAppUserId(appUserId, name, tel.value_or(QString()));
          const std::optional<Customer> holder = co_await looking;
          if (holder) _switchToEditMode(*holder);
          isMemberAlreadyLinked_ = true;
        }
      } else {
        // Set before the refresh and the lookup: if one of these throws, the customer is stored
        // all the same and the caller must hear so.
        stored = true;
        std::optional<Customer> saved;
        if (CustomerAddController* list = s_.list ? s_.list() : nullptr) {
          auto refreshing = list->refreshData();
          co_await refreshing;
          // The refreshed list covers its current search and may not contain the new customer; the
          // search below steps in then, or when there is no list.
          for (const Customer& c : list->customerList())
            if (c.appUserId == appUserId) {
              saved = c;
              break;
            }
        }
        if (!saved) {
          auto looking = _findSavedCustomerByAppUserId(appUserId, name, tel.value_or(QString()));
          saved = co_await looking;
        }
        // From here on a save edits this customer; staying in add mode would add it a second time.
        if (saved) _switchToEditMode(*saved);
      }
    }
  } catch (const std::exception& error) {
    reportUnanswered("member's automatic save", error);
  }
  setLoading(false);
  co_return stored;
}

// Reads the search page by page, from page 0, until a record has the member id. It stops at
// maxPages, a failure, an empty page or the last page, so with maxPages 5 it looks at up to 5000
// records.
QCoro::Task<std::optional<Customer>> CustomerAddItemController::findByKeyword(qint64 appUserId, QString keyword,
                                                                            int maxPages) {
  for (int p = 0; p < maxPages; ++p) {
    CustomerSearchOptions options;
    options.size = 1000;
    options.page = p;
    auto searching = s_.customers.searchCustomer(keyword, options);
    const Result<CustomerSearchResponse> read = co_await searching;
    if (!read) {
      reportUnanswered("member lookup", read.message());
      break;
    }
    const CustomerSearchResponse& page = read.value();
    if (!page.content || page.content->isEmpty()) break;
    for (const Customer& c : *page.content)
      if (c.appUserId == appUserId) co_return c;
    if (page.last.value_or(false)) break;
    // Pages count from 0: with totalPages 3, page 2 is the last one.
    if (page.totalPages && p >= *page.totalPages - 1) break;
  }
  co_return std::nullopt;
}

// Goes from the narrowest search to the widest: phone (up to 5 pages), name (up to 3), then no
// keyword (up to 2). That is 10 requests at worst, and the first match ends it.
QCoro::Task<std::optional<Customer>> CustomerAddItemController::_findSavedCustomerByAppUserId(qint64 appUserId,
                                                                                            QString name, QString tel) {
  const QString byTel = tel.trimmed();
  const QString byName = name.trimmed();
  if (!byTel.isEmpty()) {
    auto searching = findByKeyword(appUserId, byTel, 5);
    if (std::optional<Customer> found = co_await searching) co_return found;
  }
  // A name equal to the phone would only repeat the search that has just failed.
  if (!byName.isEmpty() && byName != byTel) {
    auto searching = findByKeyword(appUserId, byName, 3);
    if (std::optional<Customer> found = co_await searching) co_return found;
  }
  auto searching = findByKeyword(appUserId, QString(), 2);
  std::optional<Customer> found = co_await searching;
  co_return found;
}

// An absent flag counts as not set. The list can be empty, and the save button then stays off
// until a kind is chosen.
QList<int> CustomerAddItemController::_getSelectedTabIndexesFromCustomer(const Customer& record) {
  QList<int> kinds;
  if (record.isCustomer.value_or(false)) kinds << 0;
  if (record.isBuyer.value_or(false)) kinds << 1;
  if (record.isSupplier.value_or(false)) kinds << 2;
  return kinds;
}

// Makes the open form stand for a stored customer: the fields take its values, including over what
// was typed. The member data stays, so the member remains visible.
void CustomerAddItemController::_switchToEditMode(const Customer& record) {
  mode_ = kEdit;
  id_ = record.id;
  customerNumber_ = record.customerNumber;
  name_ = record.name.value_or(QString());
  address_ = record.address.value_or(QString());
  tax_ = record.tax.value_or(QString());
  tel_ = record.tel.value_or(QString());
  // Both local paths go, so that the next save neither uploads the same photo again nor sends a
  // path as the image address; the stored address takes their place.
  previewImagePath_.clear();
  savedImageUrl_ = record.img.value_or(QString());
  pickedImagePath_.clear();
  if (record.type) customerType_ = *record.type;
  customerGradeText_ = CustomerUtil::getCustomerGradeDisplayText(record.grade);
  bankAccount_ = record.bankAccount.value_or(QString());
  bankName_ = record.bankName.value_or(QString());
  bankNumber_ = formatBankNumber(record.bankNumber.value_or(QString()));
  const auto filled = [](const std::optional<QString>& v) { return v && !v->trimmed().isEmpty(); };
  // One bank text that is not blank switches the part on here, whereas onInit() asks for the three
  // to be present, even if empty.
  isBankAccountEnabled_ = filled(record.bankAccount) || filled(record.bankName) || filled(record.bankNumber);
  savedAppUserId_ = record.appUserId;
  isLinkedToMember_ = record.appUserId.value_or(0) != 0;
  hasUnsavedMemberLink_ = false;
  selectedGroupId_ = record.groupId && *record.groupId != 0 ? record.groupId : std::nullopt;
  selectedTabIndexes_ = _getSelectedTabIndexesFromCustomer(record);
  // Runs after the fields are complete, and the signals come last, so listeners do not read a mix
  // of two customers.
  checkSaveButtonState();
  emit modeChanged();
  emit memberChanged();
  changed();
}

ControllerTask<> CustomerAddItemController::getMRVTempMember() {
  try {
    const std::optional<qint64> id = appUserInfo_ ? integerOf(*appUserInfo_, QStringLiteral("appUserId")) : std::nullopt;
    // Thrown to the catch below, so a member without an id is logged like a failed lookup and the
    // card's state stays as it was.
    if (!id) throw JsonFormatError("no linked member with an integer appUserId");
    auto asking = s_.members.getMRVTempMember(*id);
    const std::optional<ApiResponse> answer = co_await asking;
    if (!answer || answer->statusCode != kStatusOk || !answer->data) {
      // Without a card the member counts as claimed, and memberArea() shows the member itself.
      isTempMemberCardUnclaimed_ = false;
    } else {
      const TempMemberCard card = TempMemberCard::fromJson(*answer->data);
      tempMemberCard_ = card;
      isTempMemberCardUnclaimed_ = !card.claim;
    }
  } catch (const std::exception& error) {
    reportUnanswered("temporary member card lookup", error);
  }
  emit memberChanged();
}

ControllerTask<> CustomerAddItemController::loadStoredMember(qint64 appUserId) {
  auto asking = s_.customers.getMRVAppUserInfo(appUserId);
  const std::shared_ptr<const Json> info = co_await asking;
  // Left unset when the answer is no object; the area then shows the buttons and the card lookup
  // is skipped, as it needs the member's id.
  if (info && info->is_object()) appUserInfo_ = variantMapOf(*info);
  emit memberChanged();
  if (appUserInfo_) {
    auto checking = getMRVTempMember();
    co_await checking;
  }
  // Switched off last: by then it is known whether the card is unclaimed, so the area goes
  // straight from "loading" to its final state.
  isLoadingAppUserInfo_ = false;
  emit memberChanged();
}

QVariantMap CustomerAddItemController::registrationArguments() const {
  return {{QStringLiteral("tel"), tel_.trimmed()},
          {QStringLiteral("name"), name_.trimmed()},
          {QStringLiteral("isCustomer"), selectedTabIndexes_.contains(0)}};
}

void CustomerAddItemController::openMemberRegistration() {
  if (isOfflineModeEnabled()) return;
  s_.navigator.push(routes::kMrvRegistration, registrationArguments());
}

void CustomerAddItemController::openTempMemberCard() { launch(showTempMemberCard()); }

ControllerTask<> CustomerAddItemController::showTempMemberCard() {
  // The card is read again before it is shown, since it may have been claimed meanwhile. If this
  // fails, the last known card is used.
  auto checking = getMRVTempMember();
  co_await checking;
  QVariantMap arguments{{QStringLiteral("storeName"), shop_.vantoName ? shop_.vantoName().value_or(QStringLiteral("-"))
                                                                        : QStringLiteral("-")},
                        {QStringLiteral("fromCustomerPage"), true}};
  // The key is there even without a card; its value is then invalid.
  arguments.insert(QStringLiteral("tempMemberCard"),
                   tempMemberCard_ ? QVariant::fromValue(*tempMemberCard_) : QVariant());
  s_.navigator.push(routes::kMrvTempMemberCard, arguments);
}

}  // namespace vantora
