// The deductions of the current line while the bill is edited: presets, custom entries, the clear, the
// details dialog, the check at save time, the section's rules and the QC result of the line.
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing_detail/controllers/bill_detail_rules.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QDebug>

#include <cmath>

namespace vantora {

double WeighingDetailController::calculateDeductVolume(const QList<DeductWeight>& list, double netWeight) {
  return bill_detail::calculateDeductVolume(list, netWeight);
}

QString WeighingDetailController::getDeductNameText(const QList<DeductWeight>& list) {
  return bill_detail::getDeductNameText(list);
}

QCoro::Task<> WeighingDetailController::chooseDeductPreset(int index) {
  // Without a master source the list is empty, so the range check below rejects any index.
  const QList<DeductWeight> presets = options_.master ? options_.master->weighingDeductions() : QList<DeductWeight>{};
  if (index < 0 || index >= presets.size()) co_return;
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line) co_return;
  if (!line->deductList) line->deductList = std::make_shared<QList<DeductWeight>>();
  const DeductWeight& preset = presets.at(index);
  // The custom preset is only a marker for free entry. customDeduction recalculates and refreshes
  // by itself, so this branch returns without doing either.
  if (preset.name == DeductWeight::kCustomType) {
    auto custom = customDeduction();
    co_await custom;
    co_return;
  }
  // The order matters: the entry is added first, then the line's deductions are recalculated from
  // the list, then the report is refreshed with the new figures.
  bill_detail::addPreset(*line, preset);
  bill_detail::recalculateDeductions(*line);
  refreshReport();
}

// Asks for a free deduction and adds it to the current line. Cancelling, or having no dialog
// service, leaves `typed` empty, yet the line is still recalculated, the two fields cleared and
// the report refreshed.
QCoro::Task<> WeighingDetailController::customDeduction() {
  const LifetimeGuard alive = lifetimeGuard();
  std::optional<MessageUtil::CustomDeduction> typed;
  if (options_.dialogs) {
    QStringList presets;
    auto asking = MessageUtil::showCustomWeighingDialog(*options_.dialogs, presets, getProductUnitType(), isLandscapeImageEnabled(),
                                                        deductCustomTextController_->text(),
                                                        deductCustomVolumeController_->text());
    typed = co_await asking;
    if (!alive) co_return;
  }
  // The line is taken again after the wait.
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  // The current line may have changed or gone while the dialog was open, so a null here skips the
  // entry and goes on to clear the fields.
  if (line) {
    if (!line->deductList) line->deductList = std::make_shared<QList<DeductWeight>>();
    if (typed) {
      // customEntry can refuse what was typed by returning nothing, in which case the list stays
      // as it is.
      if (const std::optional<DeductWeight> entry = bill_detail::customEntry(typed->description, typed->amount))
        line->deductList->append(*entry);
    }
    bill_detail::recalculateDeductions(*line);
  }
  // The fields gave the dialog its starting texts, so clearing them makes the next custom entry
  // begin empty.
  deductCustomTextController_->clear();
  deductCustomVolumeController_->clear();
  refreshReport();
}

void WeighingDetailController::clearDeductions() {
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line) return;
  bill_detail::clearDeductions(*line);
  refreshReport();
}

// Builds a read-only breakdown of the line: the weighed net, one row for each deduction and what
// is left. Nothing is written back to the line.
QCoro::Task<> WeighingDetailController::showDeductWeighingDetail() {
  if (!options_.dialogs) co_return;
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line) co_return;
  // The absolute difference gives the same net whichever weighing was heavier: 500 in and 1500 out
  // is 1000, as is the reverse. A missing weight counts as 0.
  const double net = std::abs(line->weighingIn.value_or(0.0) - line->weighingOut.value_or(0.0));
  const QList<DeductWeight> list = line->deductList ? *line->deductList : QList<DeductWeight>{};
  QVariantList rows;
  for (const DeductWeight& d : list) {
    QString name = d.name.value_or(QString());
    QString amount;
    // A deduction taken twice or more shows its count after the name and an equals sign before the
    // amount; a single one shows neither.
    if (d.count >= 2) {
      name += QStringLiteral(" * ") + QString::number(d.count);
      amount = QStringLiteral("= ");
    }
    // A percentage is taken of the full net, not of what earlier rows left. With net 1000, a 2
    // percent deduction counted 3 times is 20 each and 60 in the row. A fixed volume is used as it
    // is and multiplied by its count in the same way.
    const double one = d.isPercent() ? net * d.volume.value_or(0.0) / 100.0 : d.volume.value_or(0.0);
    amount += formatDecimal(one * static_cast<double>(d.count), 2) + QStringLiteral("  กก.");
    rows << QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("amount"), amount}};
  }
  // Deductions larger than the net show a rest of 0, not a negative weight.
  const double rest = std::max(net - calculateDeductVolume(list, net), 0.0);
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, QStringLiteral("รายละเอียดการหัก"), QString());
  arguments.insert(QStringLiteral("detail"),
                   QVariantMap{{QStringLiteral("title"), QStringLiteral("รายละเอียดการหัก")},
                               {QStringLiteral("weighedLabel"), QStringLiteral("น้ำหนักที่ชั่งได้")},
                               {QStringLiteral("weighed"), formatDecimal(net, 2) + QStringLiteral("  กก.")},
                               {QStringLiteral("rows"), rows},
                               {QStringLiteral("netLabel"), QStringLiteral("น้ำหนักสุทธิรวม ")},
                               {QStringLiteral("net"), formatDecimal(rest, 2) + QStringLiteral(" กิโลกรัม")}});
  arguments.insert(QStringLiteral("okText"), QString());
  auto showing = options_.dialogs->ask(QStringLiteral("Message"), arguments);
  co_await showing;
}

// Has three results: both values true when the deducted net is 0 or more, true and false when the
// user accepts an excess deduction, and a default DeductCheck when the user declines, no dialog
// can be shown or the controller is gone.
QCoro::Task<WeighingDetailController::DeductCheck> WeighingDetailController::showDeductDialog() {
  const LifetimeGuard alive = lifetimeGuard();
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  // A missing line counts as 0 and so passes the check. The figure is also kept in the member,
  // where it remains after the call.
  deductedNetWeight_ = line ? line->getDeductedNetWeight() : 0.0;
  if (deductedNetWeight_ >= 0.0) co_return DeductCheck{true, true};
  if (!options_.dialogs) co_return DeductCheck{};
  ConfirmOptions o;
  o.title = QStringLiteral("คำเตือน");
  o.message = QStringLiteral("มีการหักน้ำหนักมากกว่าน้ำหนักชั่ง");
  o.cancelLabel = QStringLiteral("กลับ");
  o.confirmLabel = QStringLiteral("ตกลง");
  auto asking = showCustomConfirmDialog(*options_.dialogs, o);
  const ConfirmOutcome outcome = co_await asking;
  if (!alive || !outcome.confirmed) co_return DeductCheck{};
  co_return DeductCheck{true, false};
}

void WeighingDetailController::tapDeductSection() {
  const QVariantMap section = deductionSection();
  // When the section is hidden its map has no "enabled" key, and reading the absent value gives
  // false, so the tap is ignored in that case too.
  if (!section.value(QStringLiteral("enabled")).toBool()) return;
  // Runs before the two flags are set, so whatever it resets cannot undo the highlight this tap
  // turns on.
  clearHighlight();
  hotMenuVisible_ = true;
  deductHighlighted_ = true;
  emit stateChanged();
}

// Collects what the view needs to draw the section. A map with only "shown" false is returned when
// there is no line or the arguments do not ask for deductions, so readers must expect the other
// keys to be absent.
QVariantMap WeighingDetailController::deductionSection() const {
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line || !options_.arguments.isDeductRequire) return {{QStringLiteral("shown"), false}};
  std::optional<QString> unit;
  // The chosen material supplies the unit only if it belongs to this line; otherwise the line's
  // own product does. On a match the material's unit is used even when empty, without trying the
  // product.
  if (currentMaterial_ && currentMaterial_->materialId == line->materialId) unit = currentMaterial_->unit;
  else if (line->product) unit = line->product->unit;
  const bool weighed = bill_detail::isWeighedLine(*line, bill_->weighingType, unit);
  // Quality control counts as off unless a shop, a current branch and its setting are all present.
  const bool enableQc = options_.shop && options_.shop->currentBranch() && options_.shop->currentBranch()->enableQC.value_or(false);
  const bill_detail::DeductionSection s =
      bill_detail::deductionSection(*line, weighed, editMode_, enableQc, qcResultStatus_, storedLanguageCode());
  return {{QStringLiteral("shown"), true},
          {QStringLiteral("value"), s.value},
          {QStringLiteral("hint"), s.hint},
          {QStringLiteral("enabled"), s.enabled},
          {QStringLiteral("highlighted"), deductHighlighted_},
          {QStringLiteral("detailsLink"), s.detailsLink},
          {QStringLiteral("qcFlagShown"), s.qcFlagShown},
          {QStringLiteral("qcFlagImage"), s.qcFlagImage},
          {QStringLiteral("qcStatus"), s.qcStatus}};
}

void WeighingDetailController::openQcResult() {
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (!line || !options_.dialogs) return;
  const bill_detail::QcResultValues v = bill_detail::qcResultValues(*line, qcResultStatus_);
  // This method is not a coroutine, so it hands the dialog's task to `launch` and returns without
  // waiting for an answer.
  launch(options_.dialogs->open(QStringLiteral("QcResult"),
                                {{QStringLiteral("title"), v.statusText},
                                 {QStringLiteral("color"), v.statusColor},
                                 {QStringLiteral("dark"), v.statusDark},
                                 {QStringLiteral("imageUrls"), v.photos},
                                 {QStringLiteral("inspector"), v.inspector},
                                 {QStringLiteral("comment"), v.comment},
                                 {QStringLiteral("deduction"), v.deduction},
                                 {QStringLiteral("landscape"), isLandscapeImageEnabled()}}));
}

}  // namespace vantora
