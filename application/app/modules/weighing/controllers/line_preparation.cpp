/*
 * Turns what a weighing screen currently holds into a report header, the QC marks of a line and
 * the rows the offline queue stores. The screen is read through the dependency callbacks at the
 * moment of each call, so two calls may see different state. The queue builders copy the plate,
 * report type and weighing type from the report, and the QC marks from the line, so fillHeader and
 * applyQcRequest have to run before them. Where a value is absent the rows get a plain default
 * such as 0, an empty text or "BUY".
 */
#include "app/modules/weighing/controllers/line_preparation.h"

#include "app/shared/enum/enum_names.h"

namespace vantora {

namespace {

const QString kQcPending = QStringLiteral("PENDING");
const QString kQcNotRequired = QStringLiteral("NOT_REQUIRED");

// The line's own id wins, then its product's, then 0. With no id on the line and 7 on the product
// the result is 7; an id of 0 set on the line stays 0, because only an absent value falls through.
qint64 queuedMaterialIdOf(const Weighing& item) {
  return item.materialId.value_or(item.product ? item.product->materialId.value_or(0) : 0);
}

// Same order of preference as the id, so id and name normally come from the same source, but each
// falls back separately: a line with an id and no name pairs its own id with the product's name.
QString queuedMaterialNameOf(const Weighing& item) {
  return item.materialName.value_or(item.product ? item.product->name.value_or(QString()) : QString());
}

}  // namespace

// Only `roundedTotal` and `activity` are tested before they are called. The other callbacks must
// be set, since calling an empty std::function throws.
LinePreparation::LinePreparation(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

// Writes into the caller's copy and leaves alone what a branch does not touch: a later save keeps
// the truck and weighing type already on the copy, and a first save does not set the activity.
void LinePreparation::fillHeader(Report& copy, bool create, bool finalize) const {
  const Dependencies& d = dependencies_;
  const ReportWeighType type = d.weighType();
  copy.reportType = d.sellingMode() ? QStringLiteral("SELL") : QStringLiteral("BUY");
  const Customer customer = d.customer();
  copy.customer = std::make_shared<Customer>(customer);
  copy.customerDetail = customer.address.value_or(QString());
  copy.staff = d.deviceUser();
  copy.comment = d.comment();
  // The server needs a value: without the bill settings the total is not rounded.
  copy.roundOff = d.roundedTotal ? d.roundedTotal().value_or(false) : false;
  const Car car = d.car();
  // The typed number is used only when the car has none of the three parts. One present part is
  // enough for the composed form, with the separators kept: prefix "AB" and digit "1234" without a
  // province give "AB - 1234 " with a trailing space.
  if (!car.prefix && !car.digit && !car.province) {
    copy.carPlate = d.typedCarNumber();
  } else {
    copy.carPlate = car.prefix.value_or(QString()) + QStringLiteral(" - ") + car.digit.value_or(QString()) + QLatin1Char(' ') +
                    car.province.value_or(QString());
  }
  if (create) {
    // No truck is sent as none, not as id 0.
    const qint64 truckId = d.truckId();
    const QString truckNumber = d.truckNumber();
    copy.truckId = truckId != 0 ? std::optional<qint64>(truckId) : std::nullopt;
    copy.truckNumber = truckNumber.isEmpty() ? std::nullopt : std::optional<QString>(truckNumber);
    // Both halves of a two-step weighing are stored under the one type "IN_OUT"; other types go by
    // their enum name. The IN or OUT step therefore cannot be read back from the copy, which is
    // why queuedLines asks the weigh type callback instead.
    switch (type) {
      case ReportWeighType::IN_OUT:
      case ReportWeighType::IN:
      case ReportWeighType::OUT: copy.weighingType = QStringLiteral("IN_OUT"); break;
      default: copy.weighingType = enumName(type); break;
    }
    // These types count as complete with their first line. For the others the field is cleared, so
    // that a value already on the copy does not carry over.
    if (type == ReportWeighType::IN_OUT_ONLY || type == ReportWeighType::NP_CAR_WEIGHT || type == ReportWeighType::CAR_WEIGHT)
      copy.success = true;
    else
      copy.success.reset();
  } else {
    // Set on issuing or on the weigh-out, never cleared here: an ordinary edit keeps whatever the
    // copy says.
    if (finalize || type == ReportWeighType::OUT) copy.success = true;
    // A missing callback and a callback answering none are treated alike. Both clear the fields,
    // so an activity taken off the bill does not linger on the copy.
    if (const std::optional<Activity> activity = d.activity ? d.activity() : std::nullopt) {
      copy.brandActivityId = activity->id;
      copy.brandActivityName = activity->name;
    } else {
      copy.brandActivityId.reset();
      copy.brandActivityName.reset();
    }
  }
}

bool LinePreparation::needsQc(bool overThreshold, bool inOutMaterial) const {
  // The branch switch overrides everything else: with QC off, even a line over its threshold needs
  // none.
  return dependencies_.qcOn() && (dependencies_.qcAsked() || overThreshold || inOutMaterial);
}

void LinePreparation::applyQcRequest(Weighing& item, bool overThreshold, bool inOutMaterial) const {
  if (needsQc(overThreshold, inOutMaterial)) {
    item.qcStatus = kQcPending;
    item.qcRequestBy = dependencies_.deviceUser().value_or(QString());
    item.qcRequestReason = dependencies_.qcRemark();
  } else {
    // Requester and reason are cleared along with the status, so a line that was pending and is
    // evaluated again does not keep its old request.
    item.qcStatus = kQcNotRequired;
    item.qcRequestBy.reset();
    item.qcRequestReason.reset();
  }
}

bool LinePreparation::overQcThreshold(const Weighing& item, double weight) {
  // The comparison is strict: with a threshold of 100, a weight of 100 passes without QC and 100.5
  // asks for it. A line without a product is never over.
  return item.product && item.product->requireQC && weight > item.product->quantityThreshold;
}

// The header half comes from the report and the material half from the line. The customer may be
// absent, which leaves the id unset rather than 0.
OfflineNewTransaction LinePreparation::queuedBill(const Report& copy, const Weighing& line) const {
  OfflineNewTransaction bill;
  bill.carNumber = copy.carPlate.value_or(QString());
  bill.customerDetail = copy.customerDetail.value_or(QString());
  bill.customerId = copy.customer ? copy.customer->id : std::nullopt;
  // The current weigh type decides first and the copy's text is used otherwise, so a bill begun as
  // IN is queued as "IN_OUT" once fillHeader has filled the copy.
  bill.weightType = dependencies_.weighType() == ReportWeighType::IN_OUT_ONLY ? QStringLiteral("IN_OUT_ONLY")
                                                                              : copy.weighingType.value_or(QString());
  bill.type = copy.reportType.value_or(QStringLiteral("BUY"));
  bill.materialId = queuedMaterialIdOf(line);
  bill.materialName = queuedMaterialNameOf(line);
  bill.vantoMaterialId = line.vantoMaterialId.value_or(0);
  bill.price = line.price.value_or(0);
  bill.deductName = line.deductName.value_or(QString());
  bill.deductVolume = line.deductVolume.value_or(0);
  bill.weighingIn = line.weighingIn.value_or(0);
  bill.inputType = line.inputType.value_or(QString());
  bill.qcStatus = line.qcStatus;
  bill.qcRequestBy = line.qcRequestBy;
  bill.qcRequestReason = line.qcRequestReason;
  return bill;
}

// Builds a row for a line the store does not know yet, so it carries a weigh-in and its photo but
// no row id. The material falls back to the product here, as in queuedBill.
OfflineWeighingTransactionItem LinePreparation::createdLine(const Weighing& item, const std::optional<QByteArray>& image) {
  _CreatedOfflineWeighingTransactionItem line;
  line.deductName = item.deductName.value_or(QString());
  line.vantoMaterialId = item.vantoMaterialId.value_or(0);
  line.inputType = item.inputType.value_or(QString());
  line.materialId = queuedMaterialIdOf(item);
  line.materialName = queuedMaterialNameOf(item);
  line.deductVolume = item.deductVolume.value_or(0);
  line.price = item.price.value_or(0);
  line.weighingIn = item.weighingIn.value_or(0);
  line.weighingInImage = image;
  return OfflineWeighingTransactionItem::created(std::move(line));
}

std::vector<OfflineWeighingTransactionItem> LinePreparation::queuedLines(const WeighingList& items, const QList<qint64>& rows,
                                                                          bool finalize, const std::optional<QByteArray>& image) const {
  std::vector<OfflineWeighingTransactionItem> lines;
  // Must stay ahead of `last()`, which needs a non-empty list.
  if (items.isEmpty()) return lines;
  const Weighing& last = *items.last();
  const ReportWeighType type = dependencies_.weighType();
  // A weigh-out changes one existing row, found by the line's `id`. Only the outgoing weight and
  // photo are passed, and the material comes from the line itself without looking at a product.
  if (type == ReportWeighType::OUT) {
    _ModifiedOfflineWeighingTransactionItem line;
    line.id = last.id.value_or(0);
    line.deductName = last.deductName.value_or(QString());
    line.vantoMaterialId = last.vantoMaterialId.value_or(0);
    line.materialId = last.materialId.value_or(0);
    line.materialName = last.materialName.value_or(QString());
    line.deductVolume = last.deductVolume.value_or(0);
    line.price = last.price.value_or(0);
    line.weighingOut = last.weighingOut.value_or(0);
    line.weighingOutImage = image;
    line.qcStatus = last.qcStatus;
    lines.push_back(OfflineWeighingTransactionItem::modified(std::move(line)));
  } else if (type == ReportWeighType::IN) {
    lines.push_back(createdLine(last, image));
  } else {
    // Stops before the last item, which is the line being weighed now. With three items the loop
    // handles 0 and 1, and item 2 is left to the step after it. These rows get no weight or photo
    // assigned.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
      const Weighing& item = *items[i];
      _ModifiedOfflineWeighingTransactionItem line;
      // The row ids follow the items by position.
      line.id = i < rows.size() ? rows[i] : item.transactionItemId.value_or(0);
      line.deductName = item.deductName.value_or(QString());
      line.vantoMaterialId = item.vantoMaterialId.value_or(0);
      // The product is preferred here and the line's own fields are the fallback, the reverse of
      // createdLine.
      line.materialId = item.product ? item.product->materialId.value_or(0) : item.materialId.value_or(0);
      line.materialName = item.product ? item.product->name.value_or(QString()) : item.materialName.value_or(QString());
      line.deductVolume = item.deductVolume.value_or(0);
      line.price = item.price.value_or(0);
      lines.push_back(OfflineWeighingTransactionItem::modified(std::move(line)));
    }
    // When issuing, the last item is left out, so a list of one item yields no rows at all.
    if (!finalize) lines.push_back(createdLine(last, image));
  }
  return lines;
}

// Takes the rows by value and moves them on, so a caller that passes them with std::move avoids a
// copy. The weighing type is taken from the copy as it stands, without the special case of
// queuedBill.
OfflineTransactionEdit LinePreparation::queuedEdit(const Report& copy, qint64 transactionId,
                                                   std::vector<OfflineWeighingTransactionItem> lines) {
  OfflineTransactionEdit edit;
  edit.transactionId = transactionId;
  edit.carNumber = copy.carPlate.value_or(QString());
  edit.customerId = copy.customer ? copy.customer->id : std::nullopt;
  edit.customerDetail = copy.customerDetail.value_or(QString());
  edit.weightType = copy.weighingType.value_or(QString());
  edit.type = copy.reportType.value_or(QStringLiteral("BUY"));
  edit.items = std::move(lines);
  return edit;
}

}  // namespace vantora
