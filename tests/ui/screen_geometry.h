#pragma once
// Where items lie on screen, for the window tests that check a text is drawn inside its card.
#include <QQuickItem>
#include <QRectF>

#include <ostream>

namespace vantora::test {

// The window sizes of the weighing screen's tests: portrait and the two landscape sizes.
struct ScreenLayout {
  const char* name;
  int width;
  int height;
  bool landscape;
};
inline void PrintTo(const ScreenLayout& l, std::ostream* os) { *os << l.name; }
inline constexpr ScreenLayout kScreenLayouts[] = {
    {"portrait", 360, 690, false}, {"1280x720", 1280, 720, true}, {"1024x600", 1024, 600, true}};
// Portrait and one landscape size, for the dialogs and pages whose sizes only follow the orientation.
inline constexpr ScreenLayout kPortraitAndLandscape[] = {{"portrait", 360, 690, false}, {"landscape", 1280, 720, true}};

// True when `inner` lies within `outer` on screen (half a pixel of rounding allowed) and has a size.
inline bool inside(QQuickItem* inner, QQuickItem* outer) {
  if (!inner || !outer) return false;
  const QRectF a = inner->mapRectToScene(QRectF(0, 0, inner->width(), inner->height()));
  const QRectF b = outer->mapRectToScene(QRectF(0, 0, outer->width(), outer->height()));
  return b.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a) && a.width() > 0 && a.height() > 0;
}

// The popup a dialog's item belongs to: the dialog's card.
inline QQuickItem* popupCardOf(QQuickItem* item) {
  while (item && !item->inherits("QQuickPopupItem")) item = item->parentItem();
  return item;
}

// The first visible item below `root` whose "text" is `text`.
inline QQuickItem* findTextBelow(QQuickItem* root, const QString& text) {
  if (!root) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child->isVisible() && child->property("text").toString() == text) return child;
    if (QQuickItem* found = findTextBelow(child, text)) return found;
  }
  return nullptr;
}

}  // namespace vantora::test
