#pragma once
// Build-time switches of the development aids. The build carries one feature text (CMake cache variable
// VANTORA_FEATURES); a flag is on when that text contains its token anywhere. The shipped build has an
// empty text, so every flag is off.
#include <QString>
#include <QStringView>

namespace vantora {

class AppConfig {
 public:
  struct Flags {
    bool mockWeightScale = false;      // "MOCK_WEIGHT_SCALE": scales behind a simulated USB layer
    bool mockCashDrawer = false;       // "MOCK_CASH_DRAWER": a fixed simulated drawer status
    bool mockCashDrawerNegative = false;  // "MOCK_CASH_DRAWER_NEGATIVE": the simulated balance is negative
    bool forceEnablePayment = false;   // "FORCE_ENABLE_PAYMENT": payment screen regardless of rights
    bool bypassPrinting = false;       // "BYPASS_PRINTING": no printer dialog after a bill
  };

  // The feature text this build was compiled with.
  static QString featureText();
  // The flags a feature text gives (plain substring tests).
  static Flags flagsFor(QStringView featureText);

  static bool USE_MOCK_WEIGHT_SCALE_FEATURE() { return flags().mockWeightScale; }
  static bool USE_MOCK_CASH_DRAWER() { return flags().mockCashDrawer; }
  static bool USE_MOCK_CASH_DRAWER_NEGATIVE() { return flags().mockCashDrawerNegative; }
  static bool USE_FORCE_ENABLE_PAYMENT_FEATURE() { return flags().forceEnablePayment; }
  static bool USE_BYPASS_PRINTING_FEATURE() { return flags().bypassPrinting; }

 private:
  static const Flags& flags();
};

}  // namespace vantora
