#pragma once
// The shared text and icon sizes of the views. Each entry has a value for wide windows (more than 600
// logical pixels) and one for narrow windows, scaled to the window against the 360 x 690 design size.
// Views read them from QML (singleton SizeHelper, re-evaluated when the window is resized); C++ reads the
// static getters.
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;
class QWindow;

namespace vantora {

class SizeHelper : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool wide READ isWide NOTIFY sizesChanged)
  // One design unit in logical pixels: 1/360 of the window width, 1/690 of its height.
  Q_PROPERTY(qreal unitWidth READ unitWidth NOTIFY sizesChanged)
  Q_PROPERTY(qreal unitHeight READ unitHeight NOTIFY sizesChanged)
  Q_PROPERTY(qreal titleFontSize READ titleFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal subTitleFontSize READ subTitleFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal headerFontSize READ headerFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal appbarFontSize READ appbarFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal bodyFontSize READ bodyFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal subBodyFontSize READ subBodyFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal detailFontSize READ detailFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal priceFontSize READ priceFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal textFieldTitleFontSize READ textFieldTitleFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal textFieldFontSize READ textFieldFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeHeadingFontSize READ landscapeHeadingFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeSubHeadingFontSize READ landscapeSubHeadingFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeBodyFontSize READ landscapeBodyFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeSmallBodyFontSize READ landscapeSmallBodyFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeDetailFontSize READ landscapeDetailFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeButtonFontSize READ landscapeButtonFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeMenuTextFontSize READ landscapeMenuTextFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal landscapeMenuItemFontSize READ landscapeMenuItemFontSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal iconMiniSize READ iconMiniSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal iconSmallSize READ iconSmallSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal iconMediumSize READ iconMediumSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal iconMedSize READ iconMedSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal imgMedSize READ imgMedSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal toggleHeightSize READ toggleHeightSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal toggleWidthSize READ toggleWidthSize NOTIFY sizesChanged)
  Q_PROPERTY(qreal toggleFontSize READ toggleFontSize NOTIFY sizesChanged)

 public:
  static constexpr qreal designWidth = 360;
  static constexpr qreal designHeight = 690;
  static constexpr qreal wideAbove = 600;  // strictly greater is wide

  static SizeHelper& instance();
  static SizeHelper* create(QQmlEngine*, QJSEngine*);

  // The screen-size scaler: the window whose logical size every getter reads (the root view sets it).
  static void setWindow(QWindow* window);
  Q_INVOKABLE void attachWindow(QObject* window);

  // The logical window size, re-read on every call; the design size while no window is set.
  static QSizeF windowSize();
  static bool isWide();
  static qreal scaleWidth(qreal value);
  static qreal scaleHeight(qreal value);
  static qreal scaleText(qreal value);
  static qreal unitWidth() { return scaleWidth(1); }
  static qreal unitHeight() { return scaleHeight(1); }  // follows the width; no minimum text adaptation

  static qreal titleFontSize();
  static qreal subTitleFontSize();
  static qreal headerFontSize();
  static qreal appbarFontSize();
  static qreal bodyFontSize();
  static qreal subBodyFontSize();
  static qreal detailFontSize();
  static qreal priceFontSize();
  static qreal textFieldTitleFontSize();
  // showSp false: the bare value, without text scaling.
  static qreal textFieldFontSize(bool showSp = true);
  Q_INVOKABLE qreal textFieldFontSizeOf(bool showSp) const { return textFieldFontSize(showSp); }
  static qreal landscapeHeadingFontSize();
  static qreal landscapeSubHeadingFontSize();
  static qreal landscapeBodyFontSize();
  static qreal landscapeSmallBodyFontSize();
  static qreal landscapeDetailFontSize();
  static qreal landscapeButtonFontSize();
  static qreal landscapeMenuTextFontSize();
  static qreal landscapeMenuItemFontSize();
  static qreal iconMiniSize();
  static qreal iconSmallSize();
  static qreal iconMediumSize();
  static qreal iconMedSize();
  static qreal imgMedSize();
  // The toggle sizes scale only their wide value; the narrow one is a fixed logical size.
  static qreal toggleHeightSize();
  static qreal toggleWidthSize();
  static qreal toggleFontSize();

 signals:
  void sizesChanged();

 private:
  SizeHelper() = default;
  void watch(QWindow* window);

  QPointer<QWindow> window_;
  QMetaObject::Connection widthConnection_;
  QMetaObject::Connection heightConnection_;
};

}  // namespace vantora
