#include "app/modules/user/models/kivra_users_info_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

KivraUsersInfoResponse::KivraUsersInfoResponse(std::shared_ptr<const Json> object) : object_(std::move(object)) {
  if (!object_) throw JsonFormatError("the device user record is missing");
  json_read::requireObject(*object_, "the device user record");
}

std::optional<Json> KivraUsersInfoResponse::operator[](const char* key) const {
  const auto it = object_->find(key);
  if (it == object_->end()) return std::nullopt;
  return *it;
}

QString KivraUsersInfoResponse::device() const {
  const auto it = object_->find("device");
  if (it == object_->end() || !it->is_string()) throw JsonFormatError("\"device\" must be a text");
  return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> KivraUsersInfoResponse::deviceUser() const {
  return json_read::optionalText(*object_, "deviceUser");
}

bool KivraUsersInfoResponse::flag(const char* key) const {
  const auto it = object_->find(key);
  return it != object_->end() && it->is_boolean() && it->get<bool>();
}

bool KivraUsersInfoResponse::weighingStaff() const { return flag("weighingStaff"); }
bool KivraUsersInfoResponse::accountEnable() const { return flag("isAccountEnable"); }
bool KivraUsersInfoResponse::accountStaff() const { return flag("accountStaff"); }
bool KivraUsersInfoResponse::inventoryEnable() const { return flag("inventoryEnable"); }
bool KivraUsersInfoResponse::inventoryStaff() const { return flag("inventoryStaff"); }
bool KivraUsersInfoResponse::cashierStaff() const { return flag("cashierStaff"); }
bool KivraUsersInfoResponse::qcStaff() const { return flag("qcStaff"); }
bool KivraUsersInfoResponse::advanceStaff() const { return flag("advanceStaff"); }
bool KivraUsersInfoResponse::saleStaff() const { return flag("saleStaff"); }

QString KivraUsersInfoResponse::approvePerson() const {
  return json_read::optionalText(*object_, "approvePerson").value_or(QString());
}

}  // namespace vantora
