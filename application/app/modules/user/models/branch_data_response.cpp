/*
 * Builds the branch list response from a server answer or from one stored branch, and picks the
 * branch to use or store.
 */
#include "app/modules/user/models/branch_data_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

BranchDataResponse BranchDataResponse::fromJson(const HttpAnswer& answer) {
  BranchDataResponse response;
  response.statusCode = answer.statusCode;
  if (!answer.statusText.isEmpty()) response.message_ = answer.statusText;
  // An empty array leaves branches unset, just as a refused answer does; the status and message
  // are already filled in by then.
  if (answer.statusCode != 200 || !answer.body || !answer.body->is_array() || answer.body->empty()) return response;
  QList<Branch> list;
  // The list is filled aside, so one bad element throws and no partial list is returned.
  for (const Json& element : *answer.body) list.append(Branch::fromJson(json_read::requireObject(element, "a branch")));
  response.branches = std::move(list);
  return response;
}

BranchDataResponse BranchDataResponse::fromOfflineModeJson(const Json& map) {
  BranchDataResponse response;
  response.statusCode = 200;
  response.message_ = QStringLiteral("OK");
  response.branches = QList<Branch>{Branch::fromJson(map)};
  return response;
}

std::optional<Branch> BranchDataResponse::firstBranch() const {
  if (!branches || branches->isEmpty()) return std::nullopt;
  return branches->first();
}

std::optional<Branch> BranchDataResponse::findBranch(std::optional<qint64> id) const {
  // Without the check on id, an empty id would match a branch that has none. With ids 3 and 7,
  // asking for 7 gives the second branch and asking for 9 gives the first.
  if (id && branches) {
    for (const Branch& branch : *branches)
      if (branch.id == id) return branch;
  }
  return firstBranch();
}

std::optional<Json> BranchDataResponse::toOfflineModeJson(std::optional<qint64> id) const {
  const auto branch = findBranch(id);
  if (!branch) return std::nullopt;
  return branch->toJson();
}

}  // namespace vantora
