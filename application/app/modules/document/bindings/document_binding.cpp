#include "app/modules/document/bindings/document_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

void documentBinding() {
  auto& documents = require<IDocumentService>();
  auto& shop = require<IShopSession>();
  auto& dialogs = require<IDialogs>();
  auto& navigator = require<INavigator>();
  Dependencies::instance().lazyPut<DocumentController>([&documents, &shop, &dialogs, &navigator] {
    return new DocumentController({documents, shop, dialogs, navigator});
  });
}

namespace {

QUrl view(const char* name) {
  return QUrl(QStringLiteral("qrc:/Vantora/app/modules/document/views/%1.qml").arg(QLatin1String(name)));
}

}  // namespace

Route documentMenuRoute() { return {routes::kDocumentMenu, documentBinding, view("DocumentMenuView")}; }
Route documentExpenseMenuRoute() { return {routes::kDocumentExpenseMenu, documentBinding, view("DocumentExpenseMenuView")}; }
Route documentVatSaleRoute() { return {routes::kDocumentVatSale, documentBinding, view("DocumentVatMenuView")}; }

}  // namespace vantora
