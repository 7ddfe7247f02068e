#pragma once
// The rights of the device user at this computer: a read-only view over the decoded record; each getter
// reads its key when called. Two views are equal when they wrap the very same decoded object.
#include "app/shared/models/json_object.h"

namespace vantora {

class KivraUsersInfoResponse : public JsonObject {
 public:
  // `object` must be a JSON object (JsonTypeError otherwise); it is shared, never copied.
  using JsonObject::JsonObject;

  QString device() const { return requireString("device"); }  // JsonTypeError when absent or not a text
  std::optional<QString> deviceUser() const { return optionalString("deviceUser"); }
  std::optional<QString> deviceUserName() const { return deviceUser(); }
  // Each flag is true only for the JSON boolean true ("true", 1, null and absence read as false).
  bool weighingStaff() const { return flag("weighingStaff"); }
  bool accountEnable() const { return flag("isAccountEnable"); }
  bool accountStaff() const { return flag("accountStaff"); }
  bool inventoryEnable() const { return flag("inventoryEnable"); }
  bool inventoryStaff() const { return flag("inventoryStaff"); }
  bool cashierStaff() const { return flag("cashierStaff"); }
  bool qcStaff() const { return flag("qcStaff"); }
  bool advanceStaff() const { return flag("advanceStaff"); }
  bool saleStaff() const { return flag("saleStaff"); }
  QString approvePerson() const { return optionalString("approvePerson").value_or(QString()); }  // "" when absent

 private:
  bool flag(std::string_view key) const;
};

}  // namespace vantora
