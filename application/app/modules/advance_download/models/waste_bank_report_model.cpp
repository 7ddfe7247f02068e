/*
 * Turns the waste-bank report and the member profile, with their nested lists, from JSON into
 * models and back. Reading goes through the json_read helpers plus the count and list helpers
 * below. The report models replace most absent values with zero or an empty text, while the
 * profile models keep absence as an empty optional. An exception from a nested item passes
 * straight through the outer fromJson, so a caller gets a complete model or none at all.
 */
#include "app/modules/advance_download/models/profile_model.h"
#include "app/modules/advance_download/models/waste_bank_report_model.h"

#include "app/middleware/api/json_reading.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vantora {

// Named, not anonymous: the unity build puts the module's files into one.
namespace waste_bank_json {

using namespace json_read;

// Reads the number as a double and cuts it towards zero, so 12.9 gives 12 and -1.5 gives -1. An
// absent count becomes 0; use optionalCount where the caller must tell the two apart.
qint64 countOf(const Json& o, const char* key) {
  const std::optional<double> n = optionalNumber(o, key);
  return n ? qint64(std::trunc(*n)) : 0;
}

// The same cut as countOf, but an absent number stays absent instead of turning into 0.
std::optional<qint64> optionalCount(const Json& o, const char* key) {
  const std::optional<double> n = optionalNumber(o, key);
  return n ? std::optional<qint64>(qint64(std::trunc(*n))) : std::nullopt;
}

// A missing key and a JSON null both give an empty list; any other value that is not an array
// raises JsonFormatError naming the key. Items keep the array's order, duplicates included. The
// list is all or nothing: if the third item cannot be read, the exception discards the two already
// appended.
template <typename T>
QList<T> listOf(const Json& o, const char* key) {
  QList<T> out;
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return out;
  if (!it->is_array()) throw JsonFormatError(std::string(key) + " is not a list");
  for (const Json& item : *it) out.append(T::fromJson(requireObject(item, key)));
  return out;
}

}  // namespace waste_bank_json

// The braces fill the fields by position: name, weight, percent. Weight and percent are both
// doubles, so swapping them, here or in the struct, would still compile and exchange the values
// silently.
MaterialShare MaterialShare::fromJson(const Json& o) {
  using namespace waste_bank_json;
  return MaterialShare{optionalText(o, "name").value_or(QString()), optionalNumber(o, "weight").value_or(0.0),
                       optionalNumber(o, "percent").value_or(0.0)};
}

// Writes the defaults too: a share read without a percent comes back out with 0, not without the
// key.
Json MaterialShare::toJson() const {
  Json o = Json::object();
  o["name"] = name.toStdString();
  o["weight"] = weight;
  o["percent"] = percent;
  return o;
}

MemberTopSpender MemberTopSpender::fromJson(const Json& o) {
  using namespace waste_bank_json;
  MemberTopSpender m;
  m.appUserId = optionalText(o, "appUserId").value_or(QString());
  m.customerName = optionalText(o, "customerName").value_or(QString());
  m.totalAmount = optionalNumber(o, "totalAmount").value_or(0.0);
  m.totalNetWeight = optionalNumber(o, "totalNetWeight").value_or(0.0);
  m.totalReduceCarbon = optionalNumber(o, "totalReduceCarbon").value_or(0.0);
  // An absent rank becomes 0, whereas the transaction count below keeps its absence, which lets
  // toJson omit the key again.
  m.rank = countOf(o, "rank");
  m.transactionCount = optionalCount(o, "transactionCount");
  return m;
}

Json MemberTopSpender::toJson() const {
  Json o = Json::object();
  o["appUserId"] = appUserId.toStdString();
  o["customerName"] = customerName.toStdString();
  o["totalAmount"] = totalAmount;
  o["totalNetWeight"] = totalNetWeight;
  o["totalReduceCarbon"] = totalReduceCarbon;
  o["rank"] = rank;
  if (transactionCount) o["transactionCount"] = *transactionCount;
  return o;
}

// The model is built in a local and returned only after the last member is read, so an exception
// midway leaves no half-filled report with the caller.
WasteBankReportModel WasteBankReportModel::fromJson(const Json& data) {
  using namespace waste_bank_json;
  // Checked before the first lookup, so that the reads below can rely on having an object.
  requireObject(data, "data");
  WasteBankReportModel m;
  m.volumeWeight = optionalNumber(data, "volumeWeight").value_or(0.0);
  m.totalAmount = optionalNumber(data, "totalAmount").value_or(0.0);
  m.totalReduceCarbon = optionalNumber(data, "totalReduceCarbon").value_or(0.0);
  m.materialShares = listOf<MaterialShare>(data, "materialShares");
  m.totalMembers = countOf(data, "totalMembers");
  m.sellingMembers = countOf(data, "sellingMembers");
  m.topSpenders = listOf<MemberTopSpender>(data, "topSpenders");
  return m;
}

Json WasteBankReportModel::toJson() const {
  Json o = Json::object();
  o["volumeWeight"] = volumeWeight;
  o["totalAmount"] = totalAmount;
  o["totalReduceCarbon"] = totalReduceCarbon;
  // The array is created before the loop so that a report without shares still writes an empty
  // list; with the loop alone, the key would be missing. The same holds for topSpenders below.
  o["materialShares"] = Json::array();
  for (const MaterialShare& s : materialShares) o["materialShares"].push_back(s.toJson());
  o["totalMembers"] = totalMembers;
  o["sellingMembers"] = sellingMembers;
  o["topSpenders"] = Json::array();
  for (const MemberTopSpender& s : topSpenders) o["topSpenders"].push_back(s.toJson());
  return o;
}

// Filled by position as well. The five texts after the id share one type, so their order here must
// stay that of the struct's fields; the compiler would not notice a swap.
ProfilePicture ProfilePicture::fromJson(const Json& o) {
  using namespace json_read;
  return ProfilePicture{optionalInteger(o, "id"), optionalText(o, "uid"), optionalText(o, "name"),
                        optionalText(o, "filename"), optionalText(o, "status"), optionalText(o, "url")};
}

// Each key is written whether or not its field has a value, unlike MemberTopSpender, which drops
// an absent count.
Json ProfilePicture::toJson() const {
  using namespace json_read;
  Json o = Json::object();
  o["id"] = orNull(id);
  o["uid"] = orNull(uid);
  o["name"] = orNull(name);
  o["filename"] = orNull(filename);
  o["status"] = orNull(status);
  o["url"] = orNull(url);
  return o;
}

// Takes the profile object itself, not a wrapper around it. Apart from the pictures, a field with
// no value stays an empty optional, so absent, zero and empty text remain distinct.
ProfileModel ProfileModel::fromJson(const Json& body) {
  using namespace waste_bank_json;
  requireObject(body, "profile");
  ProfileModel p;
  p.id = optionalInteger(body, "id");
  p.email = optionalText(body, "email");
  p.vantoType = optionalText(body, "vantoType");
  p.name = optionalText(body, "name");
  p.firstName = optionalText(body, "firstName");
  p.lastName = optionalText(body, "lastName");
  p.tel = optionalText(body, "tel");
  p.lineId = optionalText(body, "lineId");
  p.address = optionalText(body, "address");
  p.subDistrict = optionalText(body, "subDistrict");
  p.district = optionalText(body, "district");
  p.province = optionalText(body, "province");
  p.zipCode = optionalText(body, "zipCode");
  p.radius = optionalNumber(body, "radius");
  p.maxLocation = optionalInteger(body, "maxLocation");
  p.configByVanto = optionalBoolean(body, "configByVanto");
  p.rating = optionalNumber(body, "rating");
  p.plateLicense = optionalText(body, "plateLicense");
  p.purpose = optionalText(body, "purpose");
  p.postalAddress = optionalText(body, "postalAddress");
  p.status = optionalText(body, "status");
  p.createdAt = optionalInteger(body, "createdAt");
  p.updatedAt = optionalInteger(body, "updatedAt");
  p.createdBy = optionalText(body, "createdBy");
  p.active = optionalBoolean(body, "active");
  p.image = optionalText(body, "image");
  p.idCard = optionalText(body, "idCard");
  // The exception to that rule: missing, null and empty picture lists all end up as the same empty
  // list.
  p.pictures = listOf<ProfilePicture>(body, "pictures");
  // The JSON key is a reserved word in C++, hence the different field name; toJson maps it back.
  p.isPrivate = optionalBoolean(body, "private");
  return p;
}

// The keys mirror those of fromJson one for one, so a field added to one side needs its line in
// the other.
Json ProfileModel::toJson() const {
  using namespace json_read;
  Json o = Json::object();
  o["id"] = orNull(id);
  o["email"] = orNull(email);
  o["vantoType"] = orNull(vantoType);
  o["name"] = orNull(name);
  o["firstName"] = orNull(firstName);
  o["lastName"] = orNull(lastName);
  o["tel"] = orNull(tel);
  o["lineId"] = orNull(lineId);
  o["address"] = orNull(address);
  o["subDistrict"] = orNull(subDistrict);
  o["district"] = orNull(district);
  o["province"] = orNull(province);
  o["zipCode"] = orNull(zipCode);
  o["radius"] = orNull(radius);
  o["maxLocation"] = orNull(maxLocation);
  o["configByVanto"] = orNull(configByVanto);
  o["rating"] = orNull(rating);
  o["plateLicense"] = orNull(plateLicense);
  o["purpose"] = orNull(purpose);
  o["postalAddress"] = orNull(postalAddress);
  o["status"] = orNull(status);
  o["createdAt"] = orNull(createdAt);
  o["updatedAt"] = orNull(updatedAt);
  o["createdBy"] = orNull(createdBy);
  o["active"] = orNull(active);
  o["image"] = orNull(image);
  o["idCard"] = orNull(idCard);
  // Written as an empty array when there are no pictures, even if the profile that was read had no
  // such key.
  o["pictures"] = Json::array();
  for (const ProfilePicture& pic : pictures) o["pictures"].push_back(pic.toJson());
  o["private"] = orNull(isPrivate);
  return o;
}

}  // namespace vantora
