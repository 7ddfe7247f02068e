#pragma once
#include "app/modules/pdpa/services/i_pdpa_service.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class PdpaService : public IPdpaService {
 public:
  static constexpr char kNoticePath[] = "/v1/pd-pa/all/KIVRA";
  static constexpr char kAcceptPath[] = "/kivra/users/updatePDPA";

  PdpaService();  // the app's client and session token
  PdpaService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<Json>> getPdpaInfo() override;
  // Safe to outlive: nothing of the service is touched once the request is sent.
  QCoro::Task<Result<Done>> acceptPdpa() override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
