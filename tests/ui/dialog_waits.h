#pragma once
// Waiting for the app's dialogs in window tests: a dialog counts as open once its popup has finished its
// enter transition (fully opaque, full size).
#include <QQuickItem>
#include <QString>
#include <QTest>

#include "screen_geometry.h"
#include "support/ui_harness.h"

namespace vantora::test {

// True once the popup that shows `item` has finished opening.
inline bool waitUntilShown(QQuickItem* item) {
  QQuickItem* popup = popupCardOf(item);
  if (!popup) return false;
  return QTest::qWaitFor([popup] { return popup->opacity() == 1.0 && popup->scale() == 1.0; }, 15000);
}

// The visible item named `objectName` once the dialog showing it is open and a frame has been drawn; none
// when no such dialog opens.
inline QQuickItem* waitForOpenDialog(UiHarness& ui, const QString& objectName) {
  QQuickItem* item = nullptr;
  const bool found = QTest::qWaitFor([&] {
    item = ui.findObject(objectName);
    QQuickItem* popup = popupCardOf(item);
    return popup && item->isVisible() && popup->opacity() == 1.0 && popup->scale() == 1.0;
  }, 15000);
  return found && ui.waitForFrame() ? item : nullptr;
}

}  // namespace vantora::test
