/*
 * Reads and writes weight-deduction rules, singly or as a list, with one shared form describing
 * the record for both directions.
 */
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {
// Built once at first use, then shared by reading and writing, so their keys cannot drift apart.
const RecordForm& deductWeightReadForm() {
  static const RecordForm form(DeductWeight::staticMetaObject,
                               {{"id"}, {"name"}, {"type"}, {"volume", nullptr, /*anyNumber=*/true}, {"count"}});
  return form;
}
}  // namespace

DeductWeight DeductWeight::fromJson(const Json& json) {
  DeductWeight deduction;
  deductWeightReadForm().read(json, &deduction);
  return deduction;
}

Json DeductWeight::toJson() const { return deductWeightReadForm().write(this); }

// Having no id, it compares equal to every other record without one.
DeductWeight DeductWeight::customEntry() {
  DeductWeight entry;
  entry.name = kCustomType;
  entry.type = kCustomType;
  return entry;
}

// One bad element raises for the whole list, so no partial list is returned.
DeductWeightResponse DeductWeightResponse::fromJson(const Json& list) {
  if (!list.is_array()) throw JsonFormatError("the deductions must be a list");
  DeductWeightResponse response;
  response.deductWeights.reserve(static_cast<qsizetype>(list.size()));
  for (const Json& element : list)
    response.deductWeights.append(DeductWeight::fromJson(json_read::requireObject(element, "deduction")));
  return response;
}

Json DeductWeightResponse::toOfflineModeJson() const {
  // Starts as an array because a default Json is null: no rules must give [], which fromJson
  // accepts.
  Json list = Json::array();
  for (const DeductWeight& deduction : deductWeights) list.push_back(deduction.toJson());
  return list;
}

}  // namespace vantora
