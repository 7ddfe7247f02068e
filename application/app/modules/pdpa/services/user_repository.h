#pragma once
// Whether the signed-in account has accepted the privacy notice, read from its profile.
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "app/core/json_type.h"

namespace vantora {

class IUserService;

class UserRepository {
 public:
  // `users` must outlive the repository.
  explicit UserRepository(IUserService& users);

  // The profile body of a 200 answer; none otherwise. A failed call is logged and kept in the crash log.
  QCoro::Task<std::optional<Json>> fetchUserData();
  // The profile's "data"."isPDPA". No profile, no "data" or no flag counts as accepted; a value that is
  // not a flag counts as not accepted, so the notice is asked for rather than skipped.
  QCoro::Task<bool> isPdpaAccepted();

 private:
  IUserService& users_;
};

}  // namespace vantora
