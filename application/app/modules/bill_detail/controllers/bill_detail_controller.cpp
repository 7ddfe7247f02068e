/*
 * Loads a branch's receipt texts, lets the user edit the four that belong to one weigh type, and
 * sends them back. openEditor() runs the whole visit: it fetches, opens the editor route, waits,
 * then clears the fields. The loaded record stays in setting_ while the edited texts live in four
 * separate strings, and weighType_ decides which members of the record those strings are read from
 * and written to. It must therefore be set before a fetch and stay the same until the save.
 */
#include "app/modules/bill_detail/controllers/bill_detail_controller.h"

#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/bill_detail/services/i_bill_detail_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/models/home_menu_entry.h"
#include "app/widget/message_util.h"

#include <QVariantMap>

namespace vantora {

BillDetailController::BillDetailController(IBillDetailService& service, IShopSession& main, IDialogs& dialogs,
                                           INavigator& navigator, QObject* parent)
    : Controller(parent), service_(service), main_(main), dialogs_(dialogs), navigator_(navigator) {}

void BillDetailController::onInit() {}

bool BillDetailController::landscapeLayout() const { return main_.isLandscapeImageEnabled(); }

QVariantList BillDetailController::menu() const {
  return {QVariantMap{{QStringLiteral("name"), QStringLiteral("ชั่งครั้งเดียว")},
                      {QStringLiteral("imagePath"), QStringLiteral("qrc:/Vantora/assets/images/weighing_icon.svg")},
                      {QStringLiteral("weighType"), static_cast<int>(ReportWeighType::ONE_TIME)}},
          QVariantMap{{QStringLiteral("name"), QStringLiteral("ชั่งเข้าออก")},
                      {QStringLiteral("imagePath"), QStringLiteral("qrc:/Vantora/assets/images/weigh_inout_icon.svg")},
                      {QStringLiteral("weighType"), static_cast<int>(ReportWeighType::IN_OUT)}}};
}

QString BillDetailController::weighTitle() const { return titleText(weighType_); }

// Even fields are headers and odd ones footers, 0 and 1 for buying, 2 and 3 for selling;
// headerError() relies on this numbering. An unknown field gives an empty label.
QString BillDetailController::label(int field) const {
  const QString t = weighTitle();
  switch (field) {
    case 0: return QStringLiteral("หัวบิล") + t + QStringLiteral(" (ซื้อ)");
    case 1: return QStringLiteral("ท้ายบิล") + t + QStringLiteral(" (ซื้อ)");
    case 2: return QStringLiteral("หัวบิล") + t + QStringLiteral(" (ขาย)");
    case 3: return QStringLiteral("ท้าย") + t + QStringLiteral(" (ขาย)");
    default: return {};
  }
}

int BillDetailController::columnsFor(qreal windowWidth) const {
  return tileGridColumns(landscapeLayout(), 6, 3, windowWidth);
}

QStringList BillDetailController::labels() const { return {label(0), label(1), label(2), label(3)}; }

QString BillDetailController::headerError(int field, bool touched, const QString& text) const {
  // Only the two headers are required, so a footer never gets an error.
  if (!touched || (field != 0 && field != 2) || !text.isEmpty()) return {};
  return QStringLiteral("กรุณาระบุ") + label(field);
}

// Lines are cut first, then characters, and the line breaks count towards maxLength. A header
// "AB\nCD" becomes "AB"; a footer of seven lines keeps five, then at most 100 characters of them.
void BillDetailController::setText(QString& field, QString text, int maxLength, int maxLines) {
  if (isClosed()) return;
  // A header is one line; a footer keeps its first lines.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > maxLines) lines = lines.mid(0, maxLines);
  text = lines.join(maxLines == 1 ? QString() : QStringLiteral("\n"));
  if (assign(field, text.left(maxLength))) {
    // Validity is brought up to date before the signal, so whoever reacts to it reads an isValid
    // that matches the new text.
    validate();
    emit formChanged();
  }
}

void BillDetailController::setTopBillBuyer(const QString& text) { setText(topBuyer_, text, kHeaderMaxLength, 1); }
void BillDetailController::setBottomBillBuyer(const QString& text) {
  setText(bottomBuyer_, text, kFooterMaxLength, kFooterMaxLines);
}
void BillDetailController::setTopBillSeller(const QString& text) { setText(topSeller_, text, kHeaderMaxLength, 1); }
void BillDetailController::setBottomBillSeller(const QString& text) {
  setText(bottomSeller_, text, kFooterMaxLength, kFooterMaxLines);
}

bool BillDetailController::validate() {
  // Signals only when the result flips; callers that changed a text emit formChanged themselves.
  if (assign(valid_, !topBuyer_.isEmpty() && !topSeller_.isEmpty())) emit formChanged();
  return valid_;
}

void BillDetailController::onClear() {
  topBuyer_.clear();
  bottomBuyer_.clear();
  topSeller_.clear();
  bottomSeller_.clear();
  // With both headers empty this always turns the form invalid, which also keeps a save from going
  // out until texts are loaded or typed again.
  validate();
  emit formChanged();
}

void BillDetailController::setLoading(bool value) {
  if (assign(loading_, value)) emit loadingChanged();
}

void BillDetailController::openWeighType(int menuIndex) {
  // While a load or save is running, a further tap is ignored, so two editors cannot be started
  // over the same fields.
  if (isClosed() || loading_) return;
  const QVariantList entries = menu();
  if (menuIndex < 0 || menuIndex >= entries.size()) return;
  launch(openEditor(static_cast<ReportWeighType>(entries[menuIndex].toMap().value(QStringLiteral("weighType")).toInt())));
}

ControllerTask<> BillDetailController::openEditor(ReportWeighType type) {
  // Set before the fetch, because fetchData() uses it to choose the four texts, and signalled at
  // once because the title and labels depend on it.
  weighType_ = type;
  emit formChanged();
  auto loading = fetchData();
  const bool loaded = co_await loading;
  if (!loaded) co_return;
  // fetchData() writes the texts directly, bypassing setText(), so validity has to be worked out
  // here before the editor opens.
  validate();
  auto editing = navigator_.toNamed(routes::kBillDetailSetting);
  co_await editing;
  // Runs once the wait on the editor's route ends, so the next weigh type starts from empty
  // fields.
  onClear();
}

ControllerTask<bool> BillDetailController::fetchData() {
  // Without a current branch the request carries -1.
  setLoading(true);
  // The branch goes on this request only, never onto the shared client.
  const qint64 branch = main_.currentBranchId().value_or(-1);
  auto asking = service_.getBillSetting(branch);
  const Result<BillSetting> answer = co_await asking;
  // Lowered before any message is shown, so the page does not count as loading while the user
  // reads it.
  setLoading(false);
  if (!answer) {
    logger().w(QStringLiteral("Bill texts not loaded: ") + answer.message());
    // Only a missing answer is shown to the user; other failures are just logged. Both return
    // false, which keeps the editor shut.
    if (answer.status() == ResultStatus::NoAnswer) {
      auto notice = MessageUtil::showErrorMessage(dialogs_, kNoAnswer);
      co_await notice;
    }
    co_return false;
  }
  setting_ = answer.value();
  // A record without an id leaves the fields as they are, yet still counts as loaded. With an id,
  // a text the server does not hold becomes an empty string.
  if (setting_.id) {
    const bool oneTime = weighType_ == ReportWeighType::ONE_TIME;
    topBuyer_ = (oneTime ? setting_.topBillOneTimeBuyer : setting_.topBillInOutBuyer).value_or(QString());
    bottomBuyer_ = (oneTime ? setting_.bottomBillOneTimeBuyer : setting_.bottomBillInOutBuyer).value_or(QString());
    topSeller_ = (oneTime ? setting_.topBillOneTimeSeller : setting_.topBillInOutSeller).value_or(QString());
    bottomSeller_ = (oneTime ? setting_.bottomBillOneTimeSeller : setting_.bottomBillInOutSeller).value_or(QString());
    emit formChanged();
  }
  co_return true;
}

void BillDetailController::save() {
  if (isClosed() || loading_) return;
  launch(submitUpdateBillSetting());
}

ControllerTask<> BillDetailController::submitUpdateBillSetting() {
  // An empty header ends the save here, before the loading flag is raised or anything is sent.
  if (!valid_) co_return;
  setLoading(true);
  BillSetting record = setting_;  // the other weigh type's texts go back as loaded
  if (weighType_ == ReportWeighType::ONE_TIME) {
    record.topBillOneTimeBuyer = topBuyer_;
    record.bottomBillOneTimeBuyer = bottomBuyer_;
    record.topBillOneTimeSeller = topSeller_;
    record.bottomBillOneTimeSeller = bottomSeller_;
  } else {
    record.topBillInOutBuyer = topBuyer_;
    record.bottomBillInOutBuyer = bottomBuyer_;
    record.topBillInOutSeller = topSeller_;
    record.bottomBillInOutSeller = bottomSeller_;
  }
  auto sending = service_.editBillSetting(record);
  const Result<Done> answer = co_await sending;
  setLoading(false);
  if (answer) {
    // The kept record changes only after the server has accepted it; after a failure setting_
    // still holds what was loaded or last saved.
    setting_ = record;
    // Leaving the editor lets the waiting openEditor() go on and clear the fields.
    navigator_.back();
    co_return;
  }
  // The typed texts stay in the fields.
  auto notice = MessageUtil::showErrorMessage(
      dialogs_, answer.status() == ResultStatus::NoAnswer ? kNoAnswer : kSaveFailed);
  co_await notice;
}

}  // namespace vantora
