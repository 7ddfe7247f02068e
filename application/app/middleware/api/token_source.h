#pragma once
// Where the platform services take the session token from just before each call.
#include <QString>

#include <optional>

namespace vantora {

class ITokenSource {
 public:
  virtual ~ITokenSource() = default;
  // The stored session token, none when there is none.
  virtual std::optional<QString> sessionToken() const = 0;
};

}  // namespace vantora
