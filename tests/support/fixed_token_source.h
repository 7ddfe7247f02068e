#pragma once
// A token source that answers whatever the test put in `token` (none until then).
#include <QString>

#include <optional>

#include "app/middleware/api/token_source.h"

namespace vantora::test {

class FixedTokenSource : public ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return token; }
  std::optional<QString> token;
};

}  // namespace vantora::test
