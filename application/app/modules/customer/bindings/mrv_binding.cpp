/*
 * Builds the controllers of the member sign-up screens: registration, code check, success and
 * temporary card. Registration and code check receive the customer form that is open at that
 * moment, or null, so that they can work on it directly. Shop facts reach the screens in two ways:
 * as functions that ask the session on each call, or as values read once while the controller is
 * built. The card screen also gets its printer access as functions, which forward to the shared
 * printer manager.
 */
#include "app/modules/customer/bindings/mrv_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer/controllers/mrv_registration_controller.h"
#include "app/modules/customer/controllers/mrv_verify_otp_controller.h"
#include "app/modules/customer/controllers/temp_member_card_controller.h"
#include "app/modules/customer_add/services/member_app_settings.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/customer_add/services/mrv_verify_otp_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/utils/share_file_util.h"
#include "printer_connection/printer_manager.h"

namespace vantora {

namespace {

// The customer form below, when one is open: a registration never builds a second one.
QPointer<CustomerAddItemController> openForm() {
  // The QPointer turns null by itself when the form is destroyed, so a screen that outlives the
  // form can test the pointer and does not touch a dead object.
  Dependencies& d = Dependencies::instance();
  return d.isRegistered<CustomerAddItemController>() ? d.find<CustomerAddItemController>() : nullptr;
}

}  // namespace

ControllerFactory mrvRegistrationController() {
  return controllerFactory<MRVRegistrationController>([](const QVariant& arguments) -> MRVRegistrationController* {
    IShopSession& shop = require<IShopSession>();
    // openForm() runs once, here: a form registered after this controller is built is not picked
    // up.
    MRVRegistrationController::Services services{require<IMRVRegistrationService>(),
                                                 require<IDialogs>(),
                                                 require<INavigator>(),
                                                 openForm(),
                                                 MemberAppSettings::website(),
                                                 &UrlLauncherUtil::launchExternalApp};
    // The first four are asked again on each call and keep a reference to the session; the
    // landscape flag is read once and does not follow a later change.
    MRVRegistrationController::Shop reads{[&shop] { return shop.vantoId(); },
                                          [&shop] { return shop.currentBranchId(); },
                                          [&shop] { return shop.deviceUser(); },
                                          [&shop] { return shop.vantoName(); },
                                          shop.isLandscapeImageEnabled()};
    return new MRVRegistrationController(std::move(services), std::move(reads), arguments);
  });
}

ControllerFactory mrvVerifyOtpController() {
  return controllerFactory<MRVVerifyOtpController>([](const QVariant& arguments) -> MRVVerifyOtpController* {
    IShopSession& shop = require<IShopSession>();
    // The device user is read through a function, at the time it is needed, while the form and the
    // landscape flag are settled now.
    MRVVerifyOtpController::Services services{require<IMRVVerifyOTPService>(), require<IDialogs>(),
                                              require<INavigator>(), openForm(),
                                              [&shop] { return shop.deviceUser(); }, shop.isLandscapeImageEnabled()};
    return new MRVVerifyOtpController(std::move(services), arguments);
  });
}

ControllerFactory mrvVerifySuccessController() {
  return controllerFactory<MRVVerifySuccessController>([](const QVariant&) -> MRVVerifySuccessController* {
    return new MRVVerifySuccessController(require<INavigator>(), require<IShopSession>().isLandscapeImageEnabled());
  });
}

ControllerFactory tempMemberCardController() {
  return controllerFactory<TempMemberCardController>([](const QVariant& arguments) -> TempMemberCardController* {
    // The printer, the member app's link and contact line and the landscape flag are fetched once,
    // while the screen is built.
    TempMemberCardController::Services services{require<IDialogs>(),
                                                require<INavigator>(),
                                                require<IShopSession>().printer(),
                                                require<IPrinterToolsRepository>(),
                                                &TempMemberCardController::saveToDownloads,
                                                MemberAppSettings::downloadLink(),
                                                MemberAppSettings::contactLine(),
                                                require<IShopSession>().isLandscapeImageEnabled()};
    // The three link functions are not in the initialiser list above, so they have to be set
    // before the bundle is moved into the controller. Each one looks up the printer manager when
    // called, so nothing is connected by building the screen.
    services.link.connect = [](const BasePrinterInput& input, PrinterType type) {
      return PrinterManager::instance().connect(input, type);
    };
    services.link.send = [](QByteArray bytes, PrinterType type) { return PrinterManager::instance().send(std::move(bytes), type); };
    services.link.disconnect = [](PrinterType type) { return PrinterManager::instance().disconnect(type); };
    return new TempMemberCardController(std::move(services), arguments);
  });
}

}  // namespace vantora
