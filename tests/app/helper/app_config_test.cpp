/*
 * Checks how a build's feature text turns into the switches of AppConfig. The table hands sample
 * texts to flagsFor and compares the five flags, so the rule is tested without building again for
 * each text. The last test reads the switches of the running build itself.
 */
#include "app/config/app_config.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

struct FlagCase {
  const char* featureText;
  // The rows fill these flags by position, so a new one goes at the same place here and in each
  // row. "BYPASS_PRINTING,MOCK_WEIGHT_SCALE" sets the first and the last, whatever the order of
  // the tokens in the text.
  bool weightScale, cashDrawer, cashDrawerNegative, forcePayment, bypassPrinting;
};

class AppConfigFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(AppConfigFlags, EachFlagIsASubstringTestOfTheFeatureText) {
  const FlagCase& c = GetParam();
  const AppConfig::Flags f = AppConfig::flagsFor(QString::fromUtf8(c.featureText));
  EXPECT_EQ(f.mockWeightScale, c.weightScale);
  EXPECT_EQ(f.mockCashDrawer, c.cashDrawer);
  EXPECT_EQ(f.mockCashDrawerNegative, c.cashDrawerNegative);
  EXPECT_EQ(f.forceEnablePayment, c.forcePayment);
  EXPECT_EQ(f.bypassPrinting, c.bypassPrinting);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AppConfigFlags,
    ::testing::Values(FlagCase{"", false, false, false, false, false},
                      FlagCase{"MOCK_WEIGHT_SCALE", true, false, false, false, false},
                      FlagCase{"MOCK_CASH_DRAWER", false, true, false, false, false},
                      // The negative drawer's token contains the drawer's: both are on.
                      FlagCase{"MOCK_CASH_DRAWER_NEGATIVE", false, true, true, false, false},
                      FlagCase{"xxFORCE_ENABLE_PAYMENTyy", false, false, false, true, false},
                      FlagCase{"BYPASS_PRINTING,MOCK_WEIGHT_SCALE", true, false, false, false, true},
                      // Case matters.
                      FlagCase{"bypass_printing mock_cash_drawer", false, false, false, false, false},
                      FlagCase{"MOCK_CASH", false, false, false, false, false}));

TEST(AppConfig, TheShippedBuildHasEveryFlagOff) {
  // A build made with feature text may rightly have flags on, so it is skipped and does not fail.
  if (!AppConfig::featureText().isEmpty()) GTEST_SKIP() << "built with VANTORA_FEATURES=" << AppConfig::featureText().toStdString();
  EXPECT_FALSE(AppConfig::USE_MOCK_WEIGHT_SCALE_FEATURE());
  EXPECT_FALSE(AppConfig::USE_MOCK_CASH_DRAWER());
  EXPECT_FALSE(AppConfig::USE_MOCK_CASH_DRAWER_NEGATIVE());
  EXPECT_FALSE(AppConfig::USE_FORCE_ENABLE_PAYMENT_FEATURE());
  EXPECT_FALSE(AppConfig::USE_BYPASS_PRINTING_FEATURE());
}

}  // namespace
}  // namespace vantora
