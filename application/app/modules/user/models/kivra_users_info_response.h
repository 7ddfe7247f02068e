#pragma once
// The rights of the device user at this computer: a read-only view over the decoded record; each getter
// reads its key when called. Two views are equal when they wrap the very same decoded object.
#include "app/core/json.h"

#include <QString>

#include <memory>
#include <optional>

namespace vantora {

class KivraUsersInfoResponse {
 public:
  // `object` must be a JSON object (JsonFormatError otherwise); it is shared, never copied.
  explicit KivraUsersInfoResponse(std::shared_ptr<const Json> object);

  const Json& json() const { return *object_; }
  // The value under `key`, or none.
  std::optional<Json> operator[](const char* key) const;

  QString device() const;  // required text: JsonFormatError when absent or not a text
  std::optional<QString> deviceUser() const;
  std::optional<QString> deviceUserName() const { return deviceUser(); }
  // Each flag is true only for the JSON boolean true ("true", 1, null and absence read as false).
  bool weighingStaff() const;
  bool accountEnable() const;
  bool accountStaff() const;
  bool inventoryEnable() const;
  bool inventoryStaff() const;
  bool cashierStaff() const;
  bool qcStaff() const;
  bool advanceStaff() const;
  bool saleStaff() const;
  QString approvePerson() const;  // "" when absent

  bool operator==(const KivraUsersInfoResponse& other) const { return object_ == other.object_; }
  size_t hash() const { return std::hash<const void*>()(object_.get()); }

 private:
  bool flag(const char* key) const;
  std::shared_ptr<const Json> object_;
};

}  // namespace vantora
