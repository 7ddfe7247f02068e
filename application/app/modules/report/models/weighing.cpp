/*
 * Reads bill lines from JSON, derives their weights and amounts, and writes the shapes in which
 * they are sent. Weighing::fromJson fills a default line and ends with calculateWeightAndPrice, so
 * the gross, net and amount of a parsed line come from its weighings, price and deductVolume, not
 * from totals in the JSON. Those totals are stored values: after changing an input, the caller
 * must run calculateWeightAndPrice again. The netWeight family instead computes from the current
 * fields at each call and honours deductList, which calculateWeightAndPrice does not read.
 */
#include "app/modules/report/models/weighing.h"

#include "app/core/money.h"
#include "app/modules/report/models/record_json.h"

#include <cmath>

namespace vantora {

using namespace bill_json;
using json_read::orNull;

PackProductIds PackProductIds::fromJson(const Json& json) {
  json_read::requireObject(json, "pack");
  return {json_read::optionalInteger(json, "id"), wireNumber(json, "volume")};
}

Json PackProductIds::toJson() const {
  Json json = Json::object();
  json["id"] = orNull(id);
  json["volume"] = wireOrNull(volume);
  return json;
}

// Both lists are allocated here because the serialisers dereference them without a check;
// deductList and packProductData stay null.
Weighing::Weighing()
    : packProductIds(std::make_shared<QList<qint64>>()),
      qcImageUrls(std::make_shared<QList<QString>>()),
      clientRequestId(newRequestId()) {}

Weighing Weighing::fromJson(const Json& json) {
  using namespace json_read;
  requireObject(json, "line");
  Weighing line;
  line.id = optionalInteger(json, "id");
  line.weighingInId = optionalInteger(json, "weighingInId");
  line.weighingOutId = optionalInteger(json, "weighingOutId");
  line.date = anyValue(json, "createdAt");
  line.vantoMaterialId = optionalInteger(json, "vantoMaterialId");
  line.materialId = optionalInteger(json, "materialId");
  line.materialName = optionalText(json, "materialName");
  line.materialImage = optionalText(json, "materialImage");
  // A missing price or weighingIn becomes 0.0, while weighingOut stays absent, so a line weighed
  // once remains distinguishable from one weighed out at zero.
  line.price = optionalReal(json, "price").value_or(0.0);
  line.isEditPrice = optionalBoolean(json, "isEditPrice");
  line.deductionId = optionalInteger(json, "deductionId");
  line.deductName = optionalText(json, "deductName").value_or(QString(""));
  line.deductVolume = optionalReal(json, "deductVolume");
  line.deductType = optionalText(json, "deductType");
  line.image = optionalText(json, "weighingImage");
  line.transactionItemId = optionalInteger(json, "transactionItemId");
  // A line sent without its own transactionItemId is known by its id: id 42 alone gives
  // transactionItemId 42, which the edit shapes then send.
  if (!line.transactionItemId) line.transactionItemId = line.id;
  line.weight = optionalReal(json, "weight");
  line.weighingIn = optionalReal(json, "weighingIn").value_or(0.0);
  line.weighingInImage = optionalText(json, "weighingInImage");
  line.weighingInAt = optionalInteger(json, "weighingInAt");
  line.weighingOut = optionalReal(json, "weighingOut");
  line.weighingOutImage = optionalText(json, "weighingOutImage");
  line.weighingOutAt = optionalInteger(json, "weighingOutAt");
  line.customerSignature = optionalText(json, "customerSignature");
  line.staffSignature = optionalText(json, "staffSignature");
  line.sumPriceItem = optionalReal(json, "sumPriceItem");
  line.unit = optionalText(json, "unit");
  if (!line.unit) line.unit = optionalText(json, "materialUnit");
  // The two pack lists are filled in step and keep matching positions. A bare 7 adds 7 to
  // packProductIds and a pack with id 7 and no volume to packProductData; a record without an id
  // adds 0 to the former.
  if (const Json* packs = present(json, "packProductIds")) {
    line.packProductData = std::make_shared<QList<PackProductIds>>();
    for (const Json& element : requireList<PackProductIds>(*packs, "packProductIds")) {
      // The server sends pack records; the offline queue keeps bare ids.
      PackProductIds pack = element.is_number_integer() ? PackProductIds{element.get<qint64>(), std::nullopt}
                                                        : PackProductIds::fromJson(element);
      line.packProductIds->append(pack.id.value_or(0));
      line.packProductData->append(std::move(pack));
    }
  }
  line.qcStatus = optionalText(json, "qcStatus");
  line.qcRequestReason = optionalText(json, "qcRequestReason");
  line.qcRequestBy = optionalText(json, "qcRequestBy");
  line.qcResultStatus = optionalText(json, "qcResultStatus");
  line.qcComment = optionalText(json, "qcComment");
  // A value that is not an array is passed over and leaves the list empty, not null.
  if (const Json* urls = present(json, "qcImageUrls"); urls && urls->is_array())
    for (const Json& url : *urls) line.qcImageUrls->append(jsonToQString(url));
  line.inspector = optionalText(json, "inspector");
  line.inputType = optionalText(json, "inputType");
  line.co2 = optionalNumber(json, "co2");
  // An id in the JSON replaces the one the constructor drew, so a line read back keeps its
  // identity for the server; otherwise the fresh one stands.
  if (auto requestId = optionalText(json, "clientRequestId")) line.clientRequestId = *requestId;
  // Must follow the reads of weighingIn, weighingOut, price and deductVolume, which it combines.
  line.calculateWeightAndPrice();
  return line;
}

// An absent change means "keep", so this cannot clear a field. Totals are not recomputed: raising
// weighingIn from 100 to 120 leaves totalWeight as it was unless the changes carry it too.
Weighing Weighing::copyWith(const WeighingChanges& c) const {
  Weighing copy = *this;  // shares the lists and keeps the clientRequestId
  // Swaps the pointer, so the source line keeps its own list; without a replacement, an append
  // through the copy also shows in the source.
  if (c.deductList) copy.deductList = c.deductList;
  if (c.deductVolume) copy.deductVolume = c.deductVolume;
  if (c.vantoMaterialId) copy.vantoMaterialId = c.vantoMaterialId;
  if (c.inspector) copy.inspector = c.inspector;
  if (c.materialId) copy.materialId = c.materialId;
  if (c.materialImage) copy.materialImage = c.materialImage;
  if (c.materialName) copy.materialName = c.materialName;
  if (c.product) copy.product = c.product;
  if (c.qcComment) copy.qcComment = c.qcComment;
  if (c.qcImageUrls) copy.qcImageUrls = c.qcImageUrls;
  if (c.qcResultStatus) copy.qcResultStatus = c.qcResultStatus;
  if (c.qcStatus) copy.qcStatus = c.qcStatus;
  if (c.totalDeductWeigh) copy.totalDeductWeigh = c.totalDeductWeigh;
  if (c.totalPrice) copy.totalPrice = c.totalPrice;
  if (c.totalWeight) copy.totalWeight = c.totalWeight;
  if (c.weighingIn) copy.weighingIn = c.weighingIn;
  if (c.weighingInString) copy.weighingInString = c.weighingInString;
  return copy;
}

namespace {

Json idList(const QList<qint64>& ids) {
  Json list = Json::array();
  for (const qint64 id : ids) list.push_back(id);
  return list;
}

Json textList(const QList<QString>& texts) {
  Json list = Json::array();
  for (const QString& text : texts) list.push_back(text.toStdString());
  return list;
}

// The quality-check keys common to the three sending shapes. Absent texts are written as null
// rather than left out, and an empty photo list as [].
void writeQc(const Weighing& line, Json& json) {
  json["qcStatus"] = orNull(line.qcStatus);
  json["qcRequestBy"] = orNull(line.qcRequestBy);
  json["qcRequestReason"] = orNull(line.qcRequestReason);
  json["qcResultStatus"] = orNull(line.qcResultStatus);
  json["qcComment"] = orNull(line.qcComment);
  json["qcImageUrls"] = textList(*line.qcImageUrls);
}

}  // namespace

// Deductions travel only as deductName and deductVolume, so a deductList must be folded into
// deductVolume beforehand. Some keys differ from those fromJson reads ("weightIn" here,
// "weighingIn" there), so this is not a form to read back.
Json Weighing::toJsonNoTransactionId() const {
  Json json = Json::object();
  json["deductName"] = orNull(deductName);
  json["deductVolume"] = orNull(deductVolume);
  json["isEditPrice"] = orNull(isEditPrice);
  json["vantoMaterialId"] = orNull(vantoMaterialId);
  json["image"] = orNull(image);
  json["imageIn"] = orNull(weighingInImage);
  json["imageOut"] = orNull(weighingOutImage);
  json["price"] = orNull(price);
  json["weight"] = orNull(weight);
  json["weightIn"] = orNull(weighingIn);
  json["weightOut"] = orNull(weighingOut);
  json["inputType"] = orNull(inputType);
  json["customerSignature"] = orNull(customerSignature);
  json["staffSignature"] = orNull(staffSignature);
  json["packProductIds"] = idList(*packProductIds);
  writeQc(*this, json);
  json["clientRequestId"] = clientRequestId.toStdString();
  return json;
}

// Carries both transactionItemId and clientRequestId, but only the single weight and image,
// without the in and out weighings or the signatures.
Json Weighing::toJsonCreateTransactionId() const {
  Json json = Json::object();
  json["deductName"] = orNull(deductName);
  json["deductVolume"] = orNull(deductVolume);
  json["isEditPrice"] = orNull(isEditPrice);
  json["vantoMaterialId"] = orNull(vantoMaterialId);
  json["image"] = orNull(image);
  json["price"] = orNull(price);
  json["weight"] = orNull(weight);
  json["transactionItemId"] = orNull(transactionItemId);
  json["packProductIds"] = idList(*packProductIds);
  writeQc(*this, json);
  json["clientRequestId"] = clientRequestId.toStdString();
  return json;
}

// Sends packs twice, as bare ids and as records with volumes; packProductData is [] when the line
// has none. No weights and no clientRequestId are included.
Json Weighing::toJsonTransactionId() const {
  Json json = Json::object();
  json["deductName"] = orNull(deductName);
  json["deductVolume"] = orNull(deductVolume);
  json["vantoMaterialId"] = orNull(vantoMaterialId);
  json["price"] = orNull(price);
  json["isEditPrice"] = orNull(isEditPrice);
  json["transactionItemId"] = orNull(transactionItemId);
  json["packProductIds"] = idList(*packProductIds);
  Json packs = Json::array();
  if (packProductData)
    for (const PackProductIds& pack : *packProductData) packs.push_back(pack.toJson());
  json["packProductData"] = std::move(packs);
  writeQc(*this, json);
  return json;
}

// The name comes from the attached product, not materialName, and netWeight is the weight before
// deductions.
Json Weighing::toJson() const {
  Json json = Json::object();
  json["id"] = orNull(id);
  json["materialId"] = orNull(materialId);
  json["productName"] = product ? orNull(product->name) : Json(nullptr);
  json["netWeight"] = netWeight();
  json["price"] = orNull(price);
  json["isEditPrice"] = orNull(isEditPrice);
  json["clientRequestId"] = clientRequestId.toStdString();
  return json;
}

// A missing weighing counts as 0 and the order does not matter: 1500 in and 500 out gives 1000, as
// does the reverse, and 500 in alone gives 500.
double Weighing::netWeight() const {
  const double net = std::fabs(weighingIn.value_or(0.0) - weighingOut.value_or(0.0));
  return net == 0.0 ? 0.0 : net;
}

// Percentages are taken of the full net weight, not of what earlier deductions left. With net
// 1000, 2 % once and 5 kg three times give 1000 - 20 - 15 = 965. The flag affects only the list
// rule; without a list, net 10 less a deductVolume of 12 gives -2 either way.
double Weighing::deductedNet(bool floorListRule) const {
  const double net = netWeight();
  if (!deductList || deductList->isEmpty()) return net - deductVolume.value_or(0.0);
  double result = net;
  for (const DeductWeight& deduction : *deductList) {
    const double product = deduction.volume.value_or(0.0) * double(std::max<qint64>(deduction.count, 1));
    result -= deduction.isPercent() ? product / 100.0 * net : product;
  }
  return floorListRule ? std::max(result, 0.0) : result;
}

double Weighing::deductedNetWeight() const { return deductedNet(true); }

double Weighing::getDeductedNetWeight() const { return deductedNet(false); }

// With a list the result cannot exceed the net weight, since the deducted weight stops at 0: 15 kg
// off a net of 10 counts as 10. The floor here covers a negative deduction, which would raise the
// deducted weight above the net.
double Weighing::deductionWeight() const { return std::max(netWeight() - deductedNetWeight(), 0.0); }

// Unlike deductedNet, a count of 0 contributes nothing here. For net 1000, 3 % with count 2 gives
// 60. The sum is not capped at the net weight, and without a list the result is 0 even if
// deductVolume is set.
double Weighing::netDeductVolume() const {
  if (!deductList) return 0.0;
  const double net = netWeight();
  double sum = 0.0;
  for (const DeductWeight& deduction : *deductList) {
    const double value = deduction.volume.value_or(0.0);
    const double share = deduction.isPercent() ? net * value * 0.01 : value;
    sum += share * double(deduction.count);
  }
  return std::max(sum, 0.0);
}

// Example: 1500 in, 500 out, deductVolume 20 and price 2.5 give gross 1000, amount before
// deduction 2500, net 980 and totalPrice 2450. Overwrites totals set earlier, including those
// passed to copyWith.
void Weighing::calculateWeightAndPrice() {
  const double in = weighingIn.value_or(0.0);
  const double out = weighingOut.value_or(0.0);
  const double gross = out > in ? out - in : in - out;
  const double unitPrice = price.value_or(0.0);
  totalWeightBeforeDeduct = gross;
  totalPriceBeforeDeduct = unitPrice * gross;
  totalDeductWeigh = deductVolume.value_or(0.0);
  double net = gross - *totalDeductWeigh;
  // Written as a negated comparison so that NaN also becomes 0, which net <= 0.0 would let
  // through.
  if (!(net > 0.0)) net = 0.0;
  totalWeight = net;
  totalWeightFixed = net;
  totalPrice = roundDecimal(net * unitPrice, 2);
  // The Fixed fields hold the results of this calculation; a later assignment to totalWeight or
  // totalPrice does not move them.
  totalPriceFixed = totalPrice;
}

}  // namespace vantora
