#pragma once
// The token source of the app: the session store's token, read just before each call.
#include "app/middleware/api/token_source.h"
#include "app/shared/repositories/user_session_repository.h"

namespace vantora {

class SessionTokenSource final : public ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return UserSessionRepository::instance().get(); }

  // The one instance the services share.
  static const SessionTokenSource& instance() {
    static const SessionTokenSource source;
    return source;
  }
};

}  // namespace vantora
