/*
 * Hands the version macros and the AppConfig switches to QML through one process-wide object that
 * keeps no state of its own.
 */
#include "app/config/app_info.h"

#include <QQmlEngine>

#include "app/config/app_config.h"

namespace vantora {

AppInfo& AppInfo::instance() {
  static AppInfo* info = new AppInfo;  // lives for the process; QML does not own it
  return *info;
}

AppInfo* AppInfo::create(QQmlEngine*, QJSEngine*) {
  // Set before the pointer is returned: otherwise the engine would own the singleton and delete it
  // on its own end, while instance() still hands it out.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

// QStringLiteral needs a string literal, so the build must define this macro with its quotes.
QString AppInfo::version() { return QStringLiteral(VANTORA_VERSION_TEXT); }
QString AppInfo::versionName() { return QStringLiteral(VANTORA_VERSION); }
int AppInfo::buildNumber() { return VANTORA_BUILD_NUMBER; }
QString AppInfo::features() { return AppConfig::featureText(); }
bool AppInfo::mockWeightScale() { return AppConfig::USE_MOCK_WEIGHT_SCALE_FEATURE(); }
bool AppInfo::mockCashDrawer() { return AppConfig::USE_MOCK_CASH_DRAWER(); }
bool AppInfo::mockCashDrawerNegative() { return AppConfig::USE_MOCK_CASH_DRAWER_NEGATIVE(); }
bool AppInfo::forceEnablePayment() { return AppConfig::USE_FORCE_ENABLE_PAYMENT_FEATURE(); }
bool AppInfo::bypassPrinting() { return AppConfig::USE_BYPASS_PRINTING_FEATURE(); }

}  // namespace vantora
