#pragma once
// The answer of the branch list: status, the HTTP status text as message, and the branches.
#include "app/middleware/api/api_response.h"
#include "app/modules/user/models/branch.h"

#include <QList>

namespace vantora {

class BranchDataResponse : public ApiResponse {
 public:
  // branches only for a 200 answer whose body is a non-empty array (each element an object, else
  // JsonFormatError).
  static BranchDataResponse fromJson(const HttpAnswer& answer);
  static BranchDataResponse fromOfflineModeJson(const Json& map);

  std::optional<Branch> firstBranch() const;
  // The branch with `id`; the first branch when `id` is none or matches nothing.
  std::optional<Branch> findBranch(std::optional<qint64> id) const;
  std::optional<Json> toOfflineModeJson(std::optional<qint64> id) const;

  std::optional<QList<Branch>> branches;
};

}  // namespace vantora
