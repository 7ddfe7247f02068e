/*
 * Builds the signature pad's controller from the route's argument, the shop session's layout
 * setting and a callback that leaves the route.
 */
#include "app/modules/signature_report/bindings/signature_report_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/signature_report/controllers/signature_report_controller.h"
#include "app/modules/signature_report/controllers/signature_target.h"

#include <QVariantMap>

namespace vantora {

ControllerFactory signatureReportController() {
  return controllerFactory<SignatureReportController>([](const QVariant& arguments) -> SignatureReportController* {
    auto& router = require<INavigator>();
    SignatureReportController::Options options;
    options.type = arguments.toMap().value(QStringLiteral("type")).toString();
    // Read once here, so the pad keeps this layout for as long as it is open.
    options.landscapeLayout = require<IShopSession>().isLandscapeImageEnabled();
    // The capture refers to the navigator itself, not to the local name, so the callback may run
    // after this lambda has returned.
    options.close = [&router] { router.back(); };
    return new SignatureReportController(require<ISignatureTarget>(), require<IDialogs>(), options);
  });
}

}  // namespace vantora
