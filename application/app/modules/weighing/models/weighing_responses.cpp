/*
 * Converts the JSON answers of the QC, held-bill and activity calls into models, and most of these
 * models back into JSON. Each reader first insists on an object, then takes its fields one by one.
 * The QC answer nests, so reading and writing pass from the answer to its bill and on to the
 * bill's lines. A JsonFormatError raised at an inner level leaves the outermost reader too, so no
 * half-read model is returned.
 */
#include "app/modules/weighing/models/weighing_responses.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using namespace json_read;

namespace {

// Treats a missing key and an explicit null alike, giving nullptr for both. The pointer refers
// into the object passed in, so it must not be used after that object is changed or destroyed.
const Json* present(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

// The field names are matched by literal text here and again in toJson, so a new field must be
// added to both or it is lost when the model is written.
WeighingItemResponse WeighingItemResponse::fromJson(const Json& json) {
  requireObject(json, "QC line");
  WeighingItemResponse item;
  item.id = optionalInteger(json, "id");
  item.deductName = optionalText(json, "deductName");
  item.deductVolume = optionalNumber(json, "deductVolume");
  item.isActive = optionalBoolean(json, "isActive");
  item.qcStatus = optionalText(json, "qcStatus");
  item.qcRequestBy = optionalText(json, "qcRequestBy");
  item.qcRequestReason = optionalText(json, "qcRequestReason");
  item.qcResultStatus = optionalText(json, "qcResultStatus");
  item.qcComment = optionalText(json, "qcComment");
  item.inspector = optionalText(json, "inspector");
  if (const Json* urls = present(json, "qcImageUrls")) {
    if (!urls->is_array()) throw JsonFormatError("\"qcImageUrls\" must be a list");
    // Engaging the list before the loop keeps an empty array apart from a missing one: [] gives an
    // empty list, while null or no key leaves the field without a value.
    item.qcImageUrls.emplace();
    for (const Json& url : *urls) item.qcImageUrls->append(jsonToQString(url));
  }
  return item;
}

Json WeighingItemResponse::toJson() const {
  Json json = Json::object();
  json["id"] = orNull(id);
  json["deductName"] = orNull(deductName);
  json["deductVolume"] = orNull(deductVolume);
  json["isActive"] = orNull(isActive);
  json["qcStatus"] = orNull(qcStatus);
  json["qcRequestBy"] = orNull(qcRequestBy);
  json["qcRequestReason"] = orNull(qcRequestReason);
  json["qcResultStatus"] = orNull(qcResultStatus);
  json["qcComment"] = orNull(qcComment);
  json["inspector"] = orNull(inspector);
  // Keeps the distinction made on reading: an empty list is written as [], an absent one as null.
  if (qcImageUrls) {
    Json urls = Json::array();
    for (const QString& url : *qcImageUrls) urls.push_back(url.toStdString());
    json["qcImageUrls"] = std::move(urls);
  } else {
    json["qcImageUrls"] = nullptr;
  }
  return json;
}

QcWeighingData QcWeighingData::fromJson(const Json& json) {
  requireObject(json, "QC bill");
  QcWeighingData data;
  data.id = optionalInteger(json, "id");
  data.code = optionalText(json, "code");
  data.type = optionalText(json, "type");
  data.branchId = optionalInteger(json, "branchId");
  if (const Json* lines = present(json, "weighingItemResponseList")) {
    if (!lines->is_array()) throw JsonFormatError("\"weighingItemResponseList\" must be a list");
    data.weighingItemResponseList.emplace();
    // One malformed line rejects the whole bill, since the error from the line's reader is not
    // caught here.
    for (const Json& line : *lines) data.weighingItemResponseList->append(WeighingItemResponse::fromJson(line));
  }
  return data;
}

Json QcWeighingData::toJson() const {
  Json json = Json::object();
  json["id"] = orNull(id);
  json["code"] = orNull(code);
  json["type"] = orNull(type);
  json["branchId"] = orNull(branchId);
  if (weighingItemResponseList) {
    Json lines = Json::array();
    for (const WeighingItemResponse& line : *weighingItemResponseList) lines.push_back(line.toJson());
    json["weighingItemResponseList"] = std::move(lines);
  } else {
    json["weighingItemResponseList"] = nullptr;
  }
  return json;
}

QcTransactionResponse QcTransactionResponse::fromJson(const Json& json) {
  requireObject(json, "QC answer");
  QcTransactionResponse response;
  // A missing or null "data" is accepted and leaves no bill, so callers must test it before use.
  if (const Json* data = present(json, "data")) response.data = QcWeighingData::fromJson(*data);
  response.message = optionalText(json, "message");
  return response;
}

Json QcTransactionResponse::toJson() const {
  Json json = Json::object();
  // Both branches must have the same type, hence the explicit Json around nullptr.
  json["data"] = data ? data->toJson() : Json(nullptr);
  json["message"] = orNull(message);
  return json;
}

HoldBillResponse HoldBillResponse::fromJson(const Json& json) {
  requireObject(json, "held bills");
  (void)optionalInteger(json, "totalCount");
  HoldBillResponse response;
  if (const Json* codes = present(json, "codes")) {
    if (!codes->is_array()) throw JsonFormatError("\"codes\" must be a list");
    for (const Json& code : *codes) {
      // Codes are strict where picture addresses are converted to text: a number among them
      // rejects the answer. Testing first also makes the error a JsonFormatError instead of the
      // JSON library's own type error.
      if (!code.is_string()) throw JsonFormatError("\"codes\" must hold texts");
      response.codes.append(QString::fromStdString(code.get<std::string>()));
    }
  }
  return response;
}

ActivityResultModel ActivityResultModel::fromJson(const Json& json) {
  requireObject(json, "activity");
  // The values fill the struct by position. The three texts share one type, so reordering the
  // members in the header would swap them without a compile error.
  return {optionalInteger(json, "id"), optionalText(json, "activityName"), optionalText(json, "image"),
          optionalText(json, "logo")};
}

Json ActivityResultModel::toJson() const {
  Json json = Json::object();
  json["id"] = orNull(id);
  json["activityName"] = orNull(activityName);
  json["image"] = orNull(image);
  json["logo"] = orNull(logo);
  return json;
}

}  // namespace vantora
