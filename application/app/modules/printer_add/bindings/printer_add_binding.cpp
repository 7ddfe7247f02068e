/*
 * Builds the controllers of three printer routes from services looked up when the screen is made.
 * The form controller gets its outside actions as functions, so it can navigate, connect and send
 * without naming the navigator or the printer manager. The connection controller works on the form
 * controller it looks up, so the form has to be there first.
 */
#include "app/modules/printer_add/bindings/printer_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/printer_add/controllers/printer_add_controller.h"
#include "app/modules/printer_add/controllers/printer_add_item_controller.h"
#include "app/modules/printer_add/controllers/printer_connection_controller.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "printer_connection/printer_manager.h"

#include <variant>

namespace vantora {

ControllerFactory printerAddController() {
  return controllerFactory<PrinterAddController>([](const QVariant&) -> PrinterAddController* {
    return new PrinterAddController(KeyValueContainer::defaultContainer(), require<IShopSession>(),
                                    require<INavigator>());
  });
}

ControllerFactory printerAddItemController() {
  return controllerFactory<PrinterAddItemController>([](const QVariant& arguments) -> PrinterAddItemController* {
    IShopSession& session = require<IShopSession>();
    INavigator& navigator = require<INavigator>();
    // The repository, the dialogs and the printer state are bound here; the functions below are
    // filled in afterwards, and the form tests each of them before calling it.
    PrinterAddItemServices s{require<IPrinterToolsRepository>(), require<IDialogs>(), session.printer()};
    s.arguments = arguments;
    // Captures the navigator object and not the local name for it, so the function stays usable
    // after this factory has returned, as long as the navigator lives.
    s.leave = [&navigator] { navigator.back(); };
    // The route is taken by value because the coroutine's frame must still own the text while it
    // waits.
    s.open = [&navigator](QString route) -> QCoro::Task<> {
      auto opening = navigator.toNamed(route);
      co_await opening;
    };
    // The connection is returned so that its holder can end it; it also ends when the context
    // object is destroyed.
    s.subscribeUsbStatus = [](QObject* context) {
      // Nothing to do on a change: the subscription only keeps the connector's state followed.
      return QObject::connect(&PrinterManager::instance().usb(), &UsbPrinterConnector::statusChanged, context,
                              [](USBStatus) {});
    };
    s.disconnect = [](PrinterType type) { return PrinterManager::instance().disconnect(type); };
    s.connect = [](PrinterInput input, PrinterType type) -> QCoro::Task<bool> {
      // The input lives in this frame while the manager reads it.
      auto connecting = std::visit([type](const auto& in) { return PrinterManager::instance().connect(in, type); }, input);
      // Awaited here and not returned as a task: returning would end this frame, and the input
      // with it, before the manager has finished connecting.
      co_return co_await connecting;
    };
    s.send = [](QByteArray job, PrinterType type) { return PrinterManager::instance().send(std::move(job), type); };
    // Read once, so a form that is already open keeps the layout it started with.
    s.landscapeLayout = session.isLandscapeImageEnabled();
    return new PrinterAddItemController(std::move(s));
  });
}

ControllerFactory printerConnectionController() {
  return controllerFactory<PrinterConnectionController>([](const QVariant&) -> PrinterConnectionController* {
    IShopSession& session = require<IShopSession>();
    INavigator& navigator = require<INavigator>();
    return new PrinterConnectionController(session.printer(), require<PrinterAddItemController>(),
                                           PrinterManager::instance(), [&navigator] { navigator.back(); },
                                           session.isLandscapeImageEnabled());
  });
}

}  // namespace vantora
