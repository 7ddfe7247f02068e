/*
 * Declares a read-only view of values fixed at compile time, which QML reads as properties and C++
 * can read through the same static getters without an object.
 */
#pragma once
// What views show of the build: the QML singleton `App` (App.version, App.features, App.mockCashDrawer...).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vantora {

// The properties are CONSTANT and have no change signal, so bindings read them once; a value that
// can change at run time would need a NOTIFY signal.
class AppInfo : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(App)
  QML_SINGLETON
  Q_PROPERTY(QString version READ version CONSTANT)          // "1.18.0+278"
  Q_PROPERTY(QString versionName READ versionName CONSTANT)  // "1.18.0"
  Q_PROPERTY(int buildNumber READ buildNumber CONSTANT)
  Q_PROPERTY(QString features READ features CONSTANT)        // the feature text, empty when shipped
  Q_PROPERTY(bool mockWeightScale READ mockWeightScale CONSTANT)
  Q_PROPERTY(bool mockCashDrawer READ mockCashDrawer CONSTANT)
  Q_PROPERTY(bool mockCashDrawerNegative READ mockCashDrawerNegative CONSTANT)
  Q_PROPERTY(bool forceEnablePayment READ forceEnablePayment CONSTANT)
  Q_PROPERTY(bool bypassPrinting READ bypassPrinting CONSTANT)

 public:
  static AppInfo& instance();
  // The QML engine calls this to obtain the singleton.
  static AppInfo* create(QQmlEngine*, QJSEngine*);

  static QString version();
  static QString versionName();
  static int buildNumber();
  static QString features();
  static bool mockWeightScale();
  static bool mockCashDrawer();
  static bool mockCashDrawerNegative();
  static bool forceEnablePayment();
  static bool bypassPrinting();

 private:
  // Private so that the engine cannot default-construct a second object and has to go through
  // create().
  AppInfo() = default;
};

}  // namespace vantora
