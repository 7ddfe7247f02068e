#pragma once
// The platform-API service of the signed-in shop user and of this computer's device user.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/user/models/branch_data_response.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/modules/user/models/user_kivra_data_response.h"
#include "app/shared/services/i_manager_pin_check.h"

#include <QCoro/QCoroTask>
#include <QDate>

namespace vantora {

// The answer to "who is the device user of this computer": a record, the server's word that there is
// none (404, or no "data"), or no usable answer at all (no answer, another status, a malformed body).
struct DeviceUserLookup {
  enum class Outcome { Found, NoDeviceUser, Failed };
  Outcome outcome = Outcome::Failed;
  std::optional<KivraUsersInfoResponse> record;  // only with Found

  static DeviceUserLookup found(KivraUsersInfoResponse record) { return {Outcome::Found, std::move(record)}; }
  static DeviceUserLookup none() { return {Outcome::NoDeviceUser, std::nullopt}; }
  static DeviceUserLookup failed() { return {Outcome::Failed, std::nullopt}; }
};

class IUserService : public IManagerPinCheck {
 public:
  ~IUserService() override = default;

  // The signed-in user's profile ("data" object) in a 2xx answer. Another status fails with its code and
  // the server's message; no answer and a body that does not read fail too.
  virtual QCoro::Task<Result<ApiResponse>> getUserData() = 0;
  // The shop's summary for `date` at `branchId` (-1: no branch selected). Fails as getUserData does.
  virtual QCoro::Task<Result<UserKIVRADataResponse>> getUserKIVRAData(QDate date, qint64 branchId) = 0;
  // The shop's branches; a failure gives a response without branches (no status without an answer).
  virtual QCoro::Task<BranchDataResponse> getBranchData() = 0;
  // The rights of the device user on `device` (the device serial); none on any failure.
  virtual QCoro::Task<std::optional<KivraUsersInfoResponse>> getKIVRADeviceUser(QString device) = 0;
  // The same request, telling "there is none" from "it failed". The default knows only the record: no
  // record counts as none.
  virtual QCoro::Task<DeviceUserLookup> lookUpDeviceUser(QString device);
  // Status 200: the session is valid. No answer gives a response without status.
  virtual QCoro::Task<ApiResponse> checkSession() = 0;
  // Status 200: `pin` is a manager's PIN of the shop; other answers fail as IManagerPinCheck says.
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString pin) override = 0;
  // Status 200: the deleted account is active again. Fails as getUserData does.
  virtual QCoro::Task<Result<ApiResponse>> restatesUserData() = 0;
};

}  // namespace vantora
