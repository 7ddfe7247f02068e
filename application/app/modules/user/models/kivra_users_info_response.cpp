/*
 * Reads a right strictly: the type check comes first because get<bool> throws on other kinds.
 */
#include "app/modules/user/models/kivra_users_info_response.h"

#include <nlohmann/json.hpp>

namespace vantora {

bool KivraUsersInfoResponse::flag(std::string_view key) const {
  const Json* value = (*this)[key];
  return value && value->is_boolean() && value->get<bool>();
}

}  // namespace vantora
