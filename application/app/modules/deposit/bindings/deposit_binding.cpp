/*
 * Makes the controllers of the member system's routes, from the deposit start to the withdrawal
 * form. Each factory looks up its services when a controller is made and passes on the landscape
 * setting as it is at that moment. The approval list and its detail need the DepositController
 * that is already registered, while the withdrawal form falls back to one of its own. Member list,
 * approvals and withdrawal list get no navigator, only a callback that opens their next route.
 */
#include "app/modules/deposit/bindings/deposit_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/deposit/controllers/approval_controller.h"
#include "app/modules/deposit/controllers/approval_detail_controller.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/controllers/group_summary_controller.h"
#include "app/modules/deposit/controllers/member_detail_controller.h"
#include "app/modules/deposit/controllers/member_list_controller.h"
#include "app/modules/deposit/controllers/stats_controller.h"
#include "app/modules/deposit/controllers/withdraw_controllers.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "printer_connection/printer_manager.h"

namespace vantora {

namespace {
// Used for the shared controller and for the withdrawal form's own one, so both are built with the
// same services and printer. The caller takes over the new object.
DepositController* newDepositController() {
  IShopSession& shop = require<IShopSession>();
  return new DepositController({require<IDepositService>(), require<IDialogs>(), require<INavigator>(),
                                require<IPrinterToolsRepository>(), shop, shop.printer(), PrinterManager::instance(),
                                shop.isLandscapeImageEnabled()});
}
}  // namespace

ControllerFactory depositController() {
  return controllerFactory<DepositController>([](const QVariant&) -> DepositController* {
    return newDepositController();
  });
}

ControllerFactory memberListController() {
  return controllerFactory<MemberListController>([](const QVariant& arguments) -> MemberListController* {
    INavigator& navigator = require<INavigator>();
    return new MemberListController(
        require<IDepositService>(),
        [&navigator](QVariant member) { return navigator.toNamed(routes::kDepositMemberDetail, member); },
        MemberListArguments::fromVariant(arguments), require<IShopSession>().isLandscapeImageEnabled());
  });
}

ControllerFactory memberDetailController() {
  return controllerFactory<MemberDetailController>([](const QVariant& arguments) -> MemberDetailController* {
    const bool landscape = require<IShopSession>().isLandscapeImageEnabled();
    auto* detail = new MemberDetailController(require<IDepositService>(), require<IDialogs>(), arguments, landscape);
    IDialogs& dialogs = require<IDialogs>();
    // The user service is needed here only for its PIN check, so the callback gets just that
    // interface.
    IManagerPinCheck& pins = require<IUserService>();
    INavigator& navigator = require<INavigator>();
    // The withdrawal action is set before the controller is handed out. The services are captured
    // by reference and must outlive it; landscape is a local of this function and has to be
    // captured by value.
    detail->setWithdraw([&dialogs, &pins, &navigator, landscape](QVariantMap member) {
      // The form's route is not opened here: withdrawBehindPasscode() receives the opener along
      // with the dialogs and the PIN check, and the form appears only when it calls that opener.
      return withdrawBehindPasscode(
          dialogs, pins, [&navigator](QVariant form) { return navigator.toNamed(routes::kDepositWithdraw, form); },
          std::move(member), landscape);
    });
    return detail;
  });
}

ControllerFactory statsController() {
  return controllerFactory<StatsController>([](const QVariant&) -> StatsController* {
    return new StatsController(require<IDepositService>(), require<IDialogs>(), require<INavigator>(),
                               require<IShopSession>().isLandscapeImageEnabled());
  });
}

ControllerFactory groupSummaryController() {
  return controllerFactory<GroupSummaryController>([](const QVariant& arguments) -> GroupSummaryController* {
    // The arguments go on unread; the controller takes the month from them itself.
    return new GroupSummaryController(require<IDepositService>(), require<INavigator>(), arguments,
                                      require<IShopSession>().isLandscapeImageEnabled());
  });
}

ControllerFactory approvalController() {
  return controllerFactory<ApprovalController>([](const QVariant&) -> ApprovalController* {
    INavigator& navigator = require<INavigator>();
    // The approval list follows the printing state of this DepositController and prints through
    // it. It must therefore be the registered one, not a new one whose state no other screen
    // shares.
    return new ApprovalController(
        require<IDepositService>(), require<IDialogs>(), require<DepositController>(),
        [&navigator](QVariant arguments) { return navigator.toNamed(routes::kDepositApprovalDetail, arguments); },
        require<IShopSession>().isLandscapeImageEnabled());
  });
}

ControllerFactory approvalDetailController() {
  return controllerFactory<ApprovalDetailController>([](const QVariant& arguments) -> ApprovalDetailController* {
    // Looks up the same DepositController as approvalController(), so the list and its detail work
    // on one object.
    return new ApprovalDetailController({require<IDepositService>(), require<IDialogs>(), require<IUserService>(),
                                         require<INavigator>(), require<DepositController>(),
                                         require<IShopSession>().isLandscapeImageEnabled()},
                                        arguments);
  });
}

ControllerFactory withdrawListController() {
  return controllerFactory<WithdrawListController>([](const QVariant&) -> WithdrawListController* {
    INavigator& navigator = require<INavigator>();
    return new WithdrawListController(
        require<IDepositService>(), require<IDialogs>(), require<IUserService>(),
        [&navigator](QVariant member) { return navigator.toNamed(routes::kDepositWithdraw, member); },
        require<IShopSession>().isLandscapeImageEnabled());
  });
}

ControllerFactory withdrawFormController() {
  return controllerFactory<WithdrawFormController>([](const QVariant& arguments) -> WithdrawFormController* {
    // Reached from the customer groups the member system's routes are not below: the form then keeps a
    // deposit controller of its own.
    DepositController* deposit = Dependencies::instance().find<DepositController>();
    // Stays null when a registered controller was found, so that the shared one is never given a
    // parent below and deleted with this form.
    DepositController* own = nullptr;
    if (!deposit) {
      own = newDepositController();
      deposit = own;
    }
    // The pointer is set on both paths by now, so it can be dereferenced.
    auto* form = new WithdrawFormController(require<IDepositService>(), require<IDialogs>(), require<INavigator>(), *deposit,
                                            arguments, require<IShopSession>().isLandscapeImageEnabled());
    // As a QObject child the own controller is deleted with the form. Children go in the base
    // class destructor, after the form's own, so the form's reference holds until its destructor
    // has run. A registered controller keeps its owner.
    if (own) own->setParent(form);
    return form;
  });
}

}  // namespace vantora
