#pragma once
// The document window tests' common way in: the signed-in demo shop's home, its accounting menu and one of
// that menu's entries, each route awaited and settled as a user would see it.
#include <QString>

#include "app/core/dependencies.h"
#include "app/modules/document/controllers/document_controller.h"
#include "support/ui_harness.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {

class DocumentScreens : public SignedInScreens {
 protected:
  // From the home screen through "/document_menu" to entry `entry` of it, which opens `route`; answers the
  // document controller, or null when a step did not come.
  DocumentController* enterDocumentMenu(UiHarness& ui, int entry, const QString& route) {
    shop.showHome(ui);
    if (!ui.click(ui.waitShown(QStringLiteral("menu_/document_menu"))) || !openedRoute(QStringLiteral("/document_menu")) ||
        !ui.waitUntilSettled())
      return nullptr;
    if (!ui.click(ui.lastShown(QStringLiteral("documentMenuItem%1").arg(entry))) || !openedRoute(route) || !ui.waitUntilSettled())
      return nullptr;
    return Dependencies::instance().find<DocumentController>();
  }
  // Taps entry `entry` of the open menu and waits for `route`.
  bool tapEntry(UiHarness& ui, int entry, const QString& route) {
    return ui.click(ui.lastShown(QStringLiteral("documentMenuItem%1").arg(entry))) && openedRoute(route) && ui.waitUntilSettled();
  }
};

}  // namespace vantora::test
