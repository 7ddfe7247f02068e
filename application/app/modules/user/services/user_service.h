/*
 * Declares an IUserService whose calls are coroutines, built on a token source and an ApiClient
 * that it only refers to, together with the request paths as compile-time constants.
 */
#pragma once
#include "app/modules/user/services/i_user_service.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class UserService : public IUserService {
 public:
  static constexpr char kMePath[] = "/kivra/users/me";
  static constexpr char kDayDataPath[] = "/kivra/weighing/myKIVRAData";
  static constexpr char kBranchPath[] = "/kivra/branch/getBranch";
  static constexpr char kInfoPath[] = "/kivra/users/info";
  static constexpr char kCheckSessionPath[] = "/kivra/users/checkSession";
  static constexpr char kManagerPath[] = "/kivra/users/manager";
  static constexpr char kRestatesPath[] = "/kivra/users/restates";

  // `tokens` must outlive the service.
  explicit UserService(const ITokenSource& tokens);
  // The client is held by reference like the tokens, so it too must outlive the service.
  UserService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<ApiResponse>> getUserData() override;
  QCoro::Task<Result<UserKIVRADataResponse>> getUserKIVRAData(QDate date, qint64 branchId) override;
  QCoro::Task<BranchDataResponse> getBranchData() override;
  QCoro::Task<std::optional<KivraUsersInfoResponse>> getKIVRADeviceUser(QString device) override;
  QCoro::Task<DeviceUserLookup> lookUpDeviceUser(QString device) override;
  QCoro::Task<ApiResponse> checkSession() override;
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString pin) override;
  QCoro::Task<Result<ApiResponse>> restatesUserData() override;

 private:
  void authorize();

  // Reference members are bound once at construction: a service keeps its source and client for
  // life, cannot be copy-assigned, and reaches the tokens through const methods alone.
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
