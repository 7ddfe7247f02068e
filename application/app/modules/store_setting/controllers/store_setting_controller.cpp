/*
 * Loads the branch's bill setting into form fields, checks the two required headers and sends the
 * form back as a creation or an update. fetchData() runs first and leaves behind what a save
 * depends on: the loaded record, its id and whether the load failed. Setters change the fields and
 * emit formChanged, which also refreshes the error texts. editBill() copies the fields over the
 * loaded record, and the presence of billId_ decides which request is sent.
 */
#include "app/modules/store_setting/controllers/store_setting_controller.h"

#include "app/core/caught.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/log/logger.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

namespace vantora {

StoreSettingController::StoreSettingController(IShopSession& main, IBillService& bills, IDialogs& dialogs,
                                               INavigator& navigator, QObject* parent)
    : Controller(parent), main_(main), bills_(bills), dialogs_(dialogs), navigator_(navigator) {}

void StoreSettingController::onInit() { launch(fetchData()); }

bool StoreSettingController::landscape() const { return main_.isLandscapeImageEnabled(); }

void StoreSettingController::setLoading(bool v) {
  if (assign(loading_, v)) emit loadingChanged();
}

// Generates the setters that store their value as given. The three receipt texts have theirs
// written out because they cut the input first.
#define VANTORA_FORM_SETTER(name, field, type)        \
  void StoreSettingController::name(type v) {         \
    if (assign(field, v)) emit formChanged();         \
  }
VANTORA_FORM_SETTER(setNameAndLogo, nameAndLogo_, bool)
VANTORA_FORM_SETTER(setQrTracking, qrTracking_, bool)
VANTORA_FORM_SETTER(setCopies, copies_, const QString&)
#undef VANTORA_FORM_SETTER

void StoreSettingController::setTopBillOneTime(const QString& v) {
  // A pasted text of 300 characters is stored as its first 255.
  if (assign(topOneTime_, v.left(kMaxLength))) emit formChanged();
}
void StoreSettingController::setTopBillInOut(const QString& v) {
  if (assign(topInOut_, v.left(kMaxLength))) emit formChanged();
}
void StoreSettingController::setBottomBill(const QString& v) {
  if (assign(bottom_, v.left(kMaxLength))) emit formChanged();
}

QString StoreSettingController::topBillOneTimeError() const {
  // Silent until the first save attempt, so an untouched form shows no errors. A text of spaces
  // alone counts as missing, the same test editBill() applies.
  if (!validated_ || !topOneTime_.trimmed().isEmpty()) return {};
  const AppLocalizations& l = LocalizationService::local();
  return l.txtStoreRequired() + l.txtStoreHeaderOneTime();
}

QString StoreSettingController::topBillInOutError() const {
  if (!validated_ || !topInOut_.trimmed().isEmpty()) return {};
  const AppLocalizations& l = LocalizationService::local();
  return l.txtStoreRequired() + l.txtStoreHeaderInOut();
}

ControllerTask<> StoreSettingController::fetchData() {
  setLoading(true);
  try {
    // Thrown so that a missing branch ends in the same handler as a failed request and also blocks
    // saving.
    if (!main_.currentBranchId()) throw std::runtime_error("no branch selected");
    auto reading = bills_.getBill(*main_.currentBranchId());
    const Result<BillResponse> read = co_await reading;
    if (!read) throw std::runtime_error(read.message().toStdString());
    const BillResponse& response = read.value();
    // The whole record is kept, not just the fields shown, because editBill() starts from it.
    bill_ = response.bill;
    // Without an id the shop has no setting yet: the form keeps its initial values and billId_
    // stays empty, which later selects creation.
    if (bill_.id) {
      billId_ = bill_.id;
      nameAndLogo_ = bill_.nameAndLogo;
      topOneTime_ = bill_.topBillOneTimeBuyer;
      topInOut_ = bill_.topBillInOutBuyer;
      // A record without a copy mode leaves the current one, NO_COPY when nothing else was chosen.
      copies_ = bill_.countPrint.value_or(copies_);
      qrTracking_ = bill_.qrtracking;
      bottom_ = bill_.bottomBillOneTimeBuyer;
      emit formChanged();
    }
  } catch (const std::exception& e) {
    // Saving after this would create a second setting or blank the texts not shown here: refused.
    loadFailed_ = true;
    logger().w(QStringLiteral("Bill setting load failed: ") + QString::fromUtf8(e.what()));
  }
  // Placed after the handler so that a failed load also ends the loading state; otherwise save()
  // would keep returning early.
  setLoading(false);
}

void StoreSettingController::save() {
  // loading_ is set during the fetch as well as during a save, so the form cannot be sent before
  // the load has settled billId_ and loadFailed_.
  if (isClosed() || loading_) return;
  launch(editBill());
}

ControllerTask<> StoreSettingController::editBill() {
  // Set before the check so that the error getters start to answer; the signal after it makes the
  // screen read them even though no field changed.
  validated_ = true;
  emit formChanged();
  if (topOneTime_.trimmed().isEmpty() || topInOut_.trimmed().isEmpty()) co_return;
  // Nothing in this class clears the flag, so after a failed load each valid save attempt ends in
  // this message.
  if (loadFailed_) {
    const QString text = LocalizationService::local().txtStoreLoadFailed();
    auto dialog = MessageUtil::showErrorMessage(dialogs_, text);
    co_await dialog;
    co_return;
  }
  setLoading(true);
  Bill bill = bill_;  // the texts this form does not edit stay as loaded
  bill.id = billId_;
  bill.topBillOneTimeBuyer = topOneTime_.trimmed();
  bill.topBillInOutBuyer = topInOut_.trimmed();
  bill.bottomBillOneTimeBuyer = bottom_.trimmed();
  bill.countPrint = copies_;
  bill.nameAndLogo = nameAndLogo_;
  bill.qrtracking = qrTracking_;
  // With billId_ 7 the record is updated under id 7; with none it is created. Both calls return
  // the same type, so the handling below is shared.
  auto request = billId_ ? bills_.editBill(bill) : bills_.addBill(bill);
  const Result<ApiResponse> answer = co_await request;
  setLoading(false);
  // Only statusCode 200 leaves the screen. An answer carrying 201 goes on to the dialog below,
  // with its own message or "-".
  if (answer && answer.value().statusCode == 200) {
    navigator_.back();
    co_return;
  }
  if (!answer && answer.status() != ResultStatus::HttpStatus) {
    // No answer: the form stays as it is, as before; the failure goes to the log.
    logger().w(QStringLiteral("Bill setting save got no answer: ") + answer.message());
    co_return;
  }
  const QString dash = QStringLiteral("-");
  // Two kinds of refusal arrive here: an answer with another status code, and an HTTP error status
  // with the server's text. A dash stands in when neither brings words.
  const QString refusal = answer ? answer.value().message().value_or(dash) : answer.serverMessageOr(dash);
  auto dialog = MessageUtil::showErrorMessage(dialogs_, refusal);
  co_await dialog;
}

}  // namespace vantora
