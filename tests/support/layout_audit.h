#pragma once
// What a picture of a window shows, checked on its item tree: every picture a UI test saves goes through
// auditLayout (UiHarness::capture), and a test may call it on its own. A fault names the items by
// objectName, else type, and their text.
//
// An intended overlap of texts is marked on the item (or an ancestor) with a string property
// `overlapReason` that says why; the mark is for rare cases (a badge drawn on its icon), never to silence
// a broken layout.
#include <QString>
#include <QStringList>

class QQuickWindow;

namespace vantora::test {

// The faults of the window's visible items, one line each:
// - a text or image partly outside the window or outside a clipping ancestor;
// - two texts whose painted rectangles overlap on the same layer (a pop-up's items lie above the page);
// - a text wider or taller than its box that neither elides nor wraps, or one below 10 px on screen;
// - an item of zero width or height whose children have a size (a collapsed layout);
// - on a portrait window, a tappable item (mouse area, button, tap handler) under 32 x 32 px;
// - a pop-up still opening or closing.
QStringList layoutFaults(QQuickWindow& window);

// Fails the running test once per fault, naming `picture`. True when there is none.
bool auditLayout(QQuickWindow& window, const QString& picture);

// True when every visible pop-up of the window has finished its enter transition and none is closing.
bool popupsSettled(QQuickWindow& window);
// Waits (with a generous safety limit, no timing asserted) until popupsSettled; false when it never is.
bool waitForPopupsSettled(QQuickWindow& window);

}  // namespace vantora::test
