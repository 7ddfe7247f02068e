#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/member-system" and "/deposit" share one DepositController, made at its first lookup and released when
// its route leaves; the next visit makes a fresh one with the saved default printer again.
ControllerFactory depositController();
// "/deposit-member-list" (arguments: MemberListArguments) and "/deposit-member-detail" (the member's card).
ControllerFactory memberListController();
ControllerFactory memberDetailController();
// "/deposit-stats": the statistics of the member system.
ControllerFactory statsController();
// "/deposit-group-summary" (arguments: {"month"}): the member groups of a month.
ControllerFactory groupSummaryController();
// "/deposit-approval": the withdrawal requests and the approved withdrawals; "/deposit-approval-detail"
// (arguments: {"transaction", "readOnly"}): one of them. Both use the deposit controller below them.
ControllerFactory approvalController();
ControllerFactory approvalDetailController();
// "/deposit-withdraw-list": every member for a staff withdrawal; "/deposit-withdraw" (arguments: the
// member's {"customerId", "customerName", "balance"}): the withdrawal form.
ControllerFactory withdrawListController();
ControllerFactory withdrawFormController();

}  // namespace vantora
