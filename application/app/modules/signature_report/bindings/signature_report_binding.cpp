#include "app/modules/signature_report/bindings/signature_report_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/core/i_dialogs.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/signature_report/controllers/signature_report_controller.h"
#include "app/modules/signature_report/controllers/signature_target.h"

#include <QVariantMap>

namespace vantora {

Route signatureReportRoute() {
  return {routes::kSignature,
          [] {
            auto& summary = require<ISignatureTarget>();
            auto& dialogs = require<IDialogs>();
            auto& router = require<INavigator>();
            SignatureReportController::Options options;
            options.type = router.arguments().toMap().value(QStringLiteral("type")).toString();
            auto* home = registeredShopSession()();
            options.landscapeLayout = home && home->isLandscapeImageEnabled();
            options.close = [&router] { router.back(); };
            Dependencies::instance().lazyPut<SignatureReportController>(
                [&summary, &dialogs, options] { return new SignatureReportController(summary, dialogs, options); });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/signature_report/views/SignatureReportView.qml"))};
}

}  // namespace vantora
