/*
 * Computes view sizes from the width and height of one watched window, held by a process-wide
 * object. The static getters first choose a wide or narrow base value and then, with a few fixed
 * exceptions, scale it against the design size. Nothing is cached: sizesChanged only tells QML
 * bindings to call the getters again.
 */
#include "app/helper/size_helper.h"

#include <QQmlEngine>
#include <QWindow>

namespace vantora {

SizeHelper& SizeHelper::instance() {
  static SizeHelper* helper = new SizeHelper;  // lives for the process; QML does not own it
  return *helper;
}

SizeHelper* SizeHelper::create(QQmlEngine*, QJSEngine*) {
  // Without C++ ownership the engine would delete the shared object on its own shutdown, while the
  // static getters still use it.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

void SizeHelper::watch(QWindow* window) {
  // The old connections go first, or a window watched earlier would keep triggering sizesChanged.
  disconnect(widthConnection_);
  disconnect(heightConnection_);
  window_ = window;
  if (window) {
    widthConnection_ = connect(window, &QWindow::widthChanged, this, &SizeHelper::sizesChanged);
    heightConnection_ = connect(window, &QWindow::heightChanged, this, &SizeHelper::sizesChanged);
  }
  // Emitted for a null window too, because the getters then fall back to the design size.
  emit sizesChanged();
}

void SizeHelper::setWindow(QWindow* window) { instance().watch(window); }

// An object that is not a QWindow casts to null, which detaches the current window.
void SizeHelper::attachWindow(QObject* window) { watch(qobject_cast<QWindow*>(window)); }

QSizeF SizeHelper::windowSize() {
  const SizeHelper& self = instance();
  if (self.window_) return QSizeF(self.window_->size());  // QWindow sizes are logical pixels
  return QSizeF(designWidth, designHeight);
}

// A width of 600 is still narrow; 601 is wide.
bool SizeHelper::isWide() { return windowSize().width() > wideAbove; }

// In a window 720 wide, 10 becomes 10 * 720 / 360 = 20.
qreal SizeHelper::scaleWidth(qreal value) { return value * windowSize().width() / designWidth; }
qreal SizeHelper::scaleHeight(qreal value) { return value * windowSize().height() / designHeight; }
qreal SizeHelper::scaleText(qreal value) { return scaleWidth(value); }

namespace {
// The base value is chosen before scaling. For titleFontSize(), a width of 360 gives 13.5 and a
// width of 720 gives 11.5 * 2 = 23.
qreal text(qreal wide, qreal narrow) { return SizeHelper::scaleText(SizeHelper::isWide() ? wide : narrow); }
qreal width(qreal wide, qreal narrow) { return SizeHelper::scaleWidth(SizeHelper::isWide() ? wide : narrow); }
}  // namespace

qreal SizeHelper::titleFontSize() { return text(11.5, 13.5); }
qreal SizeHelper::subTitleFontSize() { return text(8.5, 12); }
qreal SizeHelper::headerFontSize() { return text(11, 15); }
qreal SizeHelper::appbarFontSize() { return text(11, 14); }
qreal SizeHelper::bodyFontSize() { return text(8.5, 11); }
qreal SizeHelper::subBodyFontSize() { return text(9.5, 10.5); }
qreal SizeHelper::detailFontSize() { return text(8, 9.5); }
qreal SizeHelper::priceFontSize() { return text(12, 13); }
qreal SizeHelper::textFieldTitleFontSize() { return text(9.5, 14); }
qreal SizeHelper::textFieldFontSize(bool showSp) {
  // The window still decides between 11 and 14 when showSp is false; only the scaling is left out.
  const qreal value = isWide() ? 11 : 14;
  return showSp ? scaleText(value) : value;
}
qreal SizeHelper::landscapeHeadingFontSize() { return text(12, 14); }
qreal SizeHelper::landscapeSubHeadingFontSize() { return text(8, 12); }
qreal SizeHelper::landscapeBodyFontSize() { return text(6, 10); }
qreal SizeHelper::landscapeSmallBodyFontSize() { return text(5, 10); }
qreal SizeHelper::landscapeDetailFontSize() { return text(6, 9); }
qreal SizeHelper::landscapeButtonFontSize() { return text(8, 11); }
qreal SizeHelper::landscapeMenuTextFontSize() { return text(6, 8.5); }
qreal SizeHelper::landscapeMenuItemFontSize() { return text(8, 8.5); }
qreal SizeHelper::iconMiniSize() { return width(9, 10); }
qreal SizeHelper::iconSmallSize() { return width(15, 18); }
qreal SizeHelper::iconMediumSize() { return width(20, 25); }
qreal SizeHelper::iconMedSize() { return width(23, 40); }
qreal SizeHelper::imgMedSize() { return width(60, 75); }
// Follows the window height, unlike the other sizes: at a height of 1380 the wide value is 25 * 2
// = 50.
qreal SizeHelper::toggleHeightSize() { return isWide() ? scaleHeight(25) : 32; }
qreal SizeHelper::toggleWidthSize() { return isWide() ? scaleWidth(50) : 80; }
qreal SizeHelper::toggleFontSize() { return isWide() ? scaleText(9) : 12; }

}  // namespace vantora
