#include "app/modules/advance_delete/models/transaction_list_response_model.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora::advance_delete {

namespace {

const Json* find(const Json& o, const char* key) {
  const auto it = o.find(key);
  return it == o.end() || it->is_null() ? nullptr : &*it;
}

// An integer from any JSON number, truncated toward zero.
std::optional<qint64> integer(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<qint64>();
  if (v->is_number_float()) return static_cast<qint64>(std::trunc(v->get<double>()));
  throw JsonFormatError(std::string(key) + " is not a number");
}

qint64 requiredInteger(const Json& o, const char* key) {
  const auto v = integer(o, key);
  if (!v) throw JsonFormatError(std::string(key) + " is missing");
  return *v;
}

// A real from a number or from a text holding one; an unreadable text counts as absent.
std::optional<double> real(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    bool ok = false;
    const double d = QString::fromStdString(v->get<std::string>()).trimmed().toDouble(&ok);
    return ok ? std::optional(d) : std::nullopt;
  }
  throw JsonFormatError(std::string(key) + " is not a number");
}

std::optional<QString> text(const Json& o, const char* key) { return json_read::optionalText(o, key); }
QString textOrEmpty(const Json& o, const char* key) { return text(o, key).value_or(QString()); }
std::optional<bool> flag(const Json& o, const char* key) { return json_read::optionalBoolean(o, key); }

const Json& object(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v || !v->is_object()) throw JsonFormatError(std::string(key) + " is not an object");
  return *v;
}

template <typename T, typename Read>
std::vector<T> listOf(const Json& o, const char* key, Read read) {
  std::vector<T> list;
  const Json* v = find(o, key);
  if (!v) return list;
  if (!v->is_array()) throw JsonFormatError(std::string(key) + " is not a list");
  for (const Json& e : *v) {
    if (!e.is_object()) throw JsonFormatError(std::string(key) + " holds a non-object");
    list.push_back(read(e));
  }
  return list;
}

Sort sortOf(const Json& o) {
  return {flag(o, "sorted").value_or(false), flag(o, "unsorted").value_or(false), flag(o, "empty").value_or(false)};
}

Customer customerOf(const Json& o) {
  Customer c;
  c.id = integer(o, "id");
  c.appUserId = integer(o, "appUserId");
  c.name = textOrEmpty(o, "name");
  c.address = text(o, "address");
  c.tel = text(o, "tel");
  c.tax = text(o, "tax");
  c.grade = text(o, "grade");
  return c;
}

WeighingItemResponse lineOf(const Json& o) {
  WeighingItemResponse l;
  l.id = requiredInteger(o, "id");
  l.materialId = requiredInteger(o, "materialId");
  l.materialName = textOrEmpty(o, "materialName");
  l.materialImage = textOrEmpty(o, "materialImage");
  l.price = real(o, "price").value_or(0.0);
  l.deductName = textOrEmpty(o, "deductName");
  l.deductVolume = real(o, "deductVolume").value_or(0.0);
  l.weighingIn = real(o, "weighingIn");
  l.weighingInImage = text(o, "weighingInImage");
  l.weighingInAt = integer(o, "weighingInAt");
  l.weighingOut = real(o, "weighingOut");
  l.weighingOutImage = text(o, "weighingOutImage");
  l.weighingOutAt = integer(o, "weighingOutAt");
  l.createdAt = integer(o, "createdAt");
  l.materialUnit = textOrEmpty(o, "materialUnit");
  l.pricePerMaterialUnit = real(o, "pricePerMaterialUnit");
  l.inputType = textOrEmpty(o, "inputType");
  l.isActive = flag(o, "isActive").value_or(false);
  l.sumPriceItem = real(o, "sumPriceItem");
  l.isPackProduct = flag(o, "isPackProduct");
  if (const Json* ids = find(o, "packProductIds"); ids && ids->is_array()) {
    for (const Json& id : *ids) {
      if (id.is_number()) {
        l.packProductIds.push_back(static_cast<qint64>(std::trunc(id.get<double>())));
      } else {
        const QString t = id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString();
        l.packProductIds.push_back(t.toLongLong());  // unreadable: 0
      }
    }
  }
  l.hasTaxDocument = flag(o, "hasTaxDocument").value_or(false);
  return l;
}

WeighingResponse billOf(const Json& o) {
  WeighingResponse b;
  b.id = requiredInteger(o, "id");
  b.code = textOrEmpty(o, "code");
  b.type = textOrEmpty(o, "type");
  b.weightType = textOrEmpty(o, "weightType");
  b.carNumber = text(o, "carNumber");
  b.createdAt = integer(o, "createdAt");
  b.updatedAt = integer(o, "updatedAt");
  b.date = textOrEmpty(o, "date");
  b.customer = customerOf(object(o, "customer"));
  b.customerDetail = textOrEmpty(o, "customerDetail");
  b.status = textOrEmpty(o, "status");
  b.sumPrice = real(o, "sumPrice");
  b.staff = textOrEmpty(o, "staff");
  b.comment = text(o, "comment");
  b.paymentTypeId = integer(o, "paymentTypeId");
  b.paymentCode = text(o, "paymentCode");
  b.refNum = text(o, "refNum");
  if (const Json* p = find(o, "paymentList")) b.paymentList = std::make_shared<const Json>(*p);
  b.netPrice = real(o, "netPrice");
  b.amount = real(o, "amount");
  b.createPaymentAt = integer(o, "createPaymentAt");
  b.roundOff = flag(o, "roundOff");
  b.success = flag(o, "success").value_or(false);
  b.staffSignature = text(o, "staffSignature");
  b.customerSignature = text(o, "customerSignature");
  b.truckId = integer(o, "truckId");
  b.truckNumber = text(o, "truckNumber");
  b.branchId = integer(o, "branchId");
  b.weighingItemResponseList = listOf<WeighingItemResponse>(o, "weighingItemResponseList", lineOf);
  return b;
}

DayGroup dayOf(const Json& o) {
  return {textOrEmpty(o, "date"), listOf<WeighingResponse>(o, "weighingResponseList", billOf)};
}

}  // namespace

TransactionType transactionTypeOf(const QString& t) {
  if (t == QLatin1String("BUY")) return TransactionType::BUY;
  if (t == QLatin1String("SELL")) return TransactionType::SELL;
  return TransactionType::unknown;
}

WeightType weightTypeOf(const QString& t) {
  if (t == QLatin1String("MANUAL")) return WeightType::MANUAL;
  if (t == QLatin1String("ONE_TIME")) return WeightType::ONE_TIME;
  if (t == QLatin1String("IN_OUT")) return WeightType::IN_OUT;
  return WeightType::unknown;
}

TransactionListResponseModel TransactionListResponseModel::fromJson(const Json& body) {
  json_read::requireObject(body, "day answer");
  TransactionListResponseModel m;
  m.message = textOrEmpty(body, "message");
  const Json& d = object(body, "data");
  TransactionData& data = m.data;
  data.content = listOf<DayGroup>(d, "content", dayOf);
  const Json& pageable = object(d, "pageable");
  data.pageable.sort = sortOf(object(pageable, "sort"));
  data.pageable.pageNumber = integer(pageable, "pageNumber").value_or(0);
  data.pageable.pageSize = integer(pageable, "pageSize").value_or(0);
  data.pageable.offset = integer(pageable, "offset").value_or(0);
  data.pageable.paged = flag(pageable, "paged").value_or(false);
  data.pageable.unpaged = flag(pageable, "unpaged").value_or(false);
  data.last = flag(d, "last").value_or(false);
  data.totalElements = integer(d, "totalElements").value_or(0);
  data.totalPages = integer(d, "totalPages").value_or(0);
  data.sort = sortOf(object(d, "sort"));
  data.numberOfElements = integer(d, "numberOfElements").value_or(0);
  data.first = flag(d, "first").value_or(false);
  data.size = integer(d, "size").value_or(0);
  data.number = integer(d, "number").value_or(0);
  data.empty = flag(d, "empty").value_or(false);
  return m;
}

}  // namespace vantora::advance_delete
