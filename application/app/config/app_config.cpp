/*
 * Turns the compiled-in feature text into switches that are parsed once and then shared by the
 * accessors.
 */
#include "app/config/app_config.h"

// Set for this file alone by application/CMakeLists.txt; absent means the shipped (empty) text.
#ifndef VANTORA_FEATURES
#define VANTORA_FEATURES ""
#endif

namespace vantora {

QString AppConfig::featureText() { return QStringLiteral(VANTORA_FEATURES); }

AppConfig::Flags AppConfig::flagsFor(QStringView text) {
  Flags flags;
  flags.mockWeightScale = text.contains(u"MOCK_WEIGHT_SCALE");
  flags.mockCashDrawer = text.contains(u"MOCK_CASH_DRAWER");
  // This token contains MOCK_CASH_DRAWER, so a text of "MOCK_CASH_DRAWER_NEGATIVE" also sets
  // mockCashDrawer above.
  flags.mockCashDrawerNegative = text.contains(u"MOCK_CASH_DRAWER_NEGATIVE");
  flags.forceEnablePayment = text.contains(u"FORCE_ENABLE_PAYMENT");
  flags.bypassPrinting = text.contains(u"BYPASS_PRINTING");
  return flags;
}

const AppConfig::Flags& AppConfig::flags() {
  // Parsed at the first call; later calls return the same object.
  static const Flags flags = flagsFor(featureText());
  return flags;
}

}  // namespace vantora
