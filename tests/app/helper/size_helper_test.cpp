/*
 * Checks that sizes grow from a 360 by 690 design to the attached window and change their base
 * value above a width of 600. The fixture attaches a window to SizeHelper, whose state is shared
 * by the whole process, and the tests then read the static getters. A table of getters and base
 * values is run over several windows against a formula written here, while single tests pin worked
 * numbers. A window has to be attached before a size is read, and teardown detaches it again.
 */
#include "app/helper/size_helper.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWindow>

#include <functional>

namespace vantora {
namespace {

class SizeHelperTest : public ::testing::Test {
 protected:
  // Teardown runs before the fixture's members are destroyed, so window_ is still alive when it is
  // detached. The test without a window relies on this reset.
  void TearDown() override { SizeHelper::setWindow(nullptr); }
  // A real window of that logical size (whole pixels, as every window has).
  void windowOf(int width, int height = 690) {
    window_.resize(width, height);
    SizeHelper::setWindow(&window_);
  }
  QWindow window_;
};

// One size under test: wide is the base value above a width of 600, narrow the one up to and
// including 600. Text scales with the window's width, just as Width does; only Height uses the
// height.
struct Entry {
  const char* name;
  std::function<qreal()> getter;
  qreal wide;
  qreal narrow;
  enum Scaling { Text, Width, Height } scaling;
  // False for the three toggle sizes, whose narrow value is taken as it is; their wide value still
  // scales.
  bool narrowScaled = true;
};

const std::vector<Entry>& entries() {
  // The getters are wrapped in lambdas so that a size is worked out when the test calls it, with
  // its window attached, and not when the table is built.
  static const std::vector<Entry> table = {
      {"titleFontSize", [] { return SizeHelper::titleFontSize(); }, 11.5, 13.5, Entry::Text},
      {"subTitleFontSize", [] { return SizeHelper::subTitleFontSize(); }, 8.5, 12, Entry::Text},
      {"headerFontSize", [] { return SizeHelper::headerFontSize(); }, 11, 15, Entry::Text},
      {"appbarFontSize", [] { return SizeHelper::appbarFontSize(); }, 11, 14, Entry::Text},
      {"bodyFontSize", [] { return SizeHelper::bodyFontSize(); }, 8.5, 11, Entry::Text},
      {"subBodyFontSize", [] { return SizeHelper::subBodyFontSize(); }, 9.5, 10.5, Entry::Text},
      {"detailFontSize", [] { return SizeHelper::detailFontSize(); }, 8, 9.5, Entry::Text},
      {"priceFontSize", [] { return SizeHelper::priceFontSize(); }, 12, 13, Entry::Text},
      {"textFieldTitleFontSize", [] { return SizeHelper::textFieldTitleFontSize(); }, 9.5, 14, Entry::Text},
      {"textFieldFontSize", [] { return SizeHelper::textFieldFontSize(); }, 11, 14, Entry::Text},
      {"landscapeHeadingFontSize", [] { return SizeHelper::landscapeHeadingFontSize(); }, 12, 14, Entry::Text},
      {"landscapeSubHeadingFontSize", [] { return SizeHelper::landscapeSubHeadingFontSize(); }, 8, 12, Entry::Text},
      {"landscapeBodyFontSize", [] { return SizeHelper::landscapeBodyFontSize(); }, 6, 10, Entry::Text},
      {"landscapeSmallBodyFontSize", [] { return SizeHelper::landscapeSmallBodyFontSize(); }, 5, 10, Entry::Text},
      {"landscapeDetailFontSize", [] { return SizeHelper::landscapeDetailFontSize(); }, 6, 9, Entry::Text},
      {"landscapeButtonFontSize", [] { return SizeHelper::landscapeButtonFontSize(); }, 8, 11, Entry::Text},
      {"landscapeMenuTextFontSize", [] { return SizeHelper::landscapeMenuTextFontSize(); }, 6, 8.5, Entry::Text},
      {"landscapeMenuItemFontSize", [] { return SizeHelper::landscapeMenuItemFontSize(); }, 8, 8.5, Entry::Text},
      {"iconMiniSize", [] { return SizeHelper::iconMiniSize(); }, 9, 10, Entry::Width},
      {"iconSmallSize", [] { return SizeHelper::iconSmallSize(); }, 15, 18, Entry::Width},
      {"iconMediumSize", [] { return SizeHelper::iconMediumSize(); }, 20, 25, Entry::Width},
      {"iconMedSize", [] { return SizeHelper::iconMedSize(); }, 23, 40, Entry::Width},
      {"imgMedSize", [] { return SizeHelper::imgMedSize(); }, 60, 75, Entry::Width},
      {"toggleHeightSize", [] { return SizeHelper::toggleHeightSize(); }, 25, 32, Entry::Height, false},
      {"toggleWidthSize", [] { return SizeHelper::toggleWidthSize(); }, 50, 80, Entry::Width, false},
      {"toggleFontSize", [] { return SizeHelper::toggleFontSize(); }, 9, 12, Entry::Text, false},
  };
  return table;
}

// The reference result, worked out apart from SizeHelper. At 1280 by 720 the header font is 11 x
// 1280 / 360, about 39.1, and the toggle height is 25 x 720 / 690, about 26.1.
qreal expected(const Entry& e, qreal width, qreal height) {
  const bool wide = width > 600;
  const qreal value = wide ? e.wide : e.narrow;
  // This has to come before the scaling: in a window 480 wide the toggle width stays 80 and does
  // not become 80 x 480 / 360, about 106.7.
  if (!wide && !e.narrowScaled) return value;
  return e.scaling == Entry::Height ? value * height / 690 : value * width / 360;
}

TEST_F(SizeHelperTest, EveryEntryTakesItsWideOrNarrowValueAndScaling) {
  // Heights differ from the design height so that a width/height mix-up shows.
  const std::vector<QSizeF> windows = {{360, 690}, {480, 1000}, {600, 300}, {601, 300}, {1280, 720}, {1920, 1080}};
  for (const QSizeF& w : windows) {
    windowOf(static_cast<int>(w.width()), static_cast<int>(w.height()));
    for (const Entry& e : entries()) {
      EXPECT_NEAR(e.getter(), expected(e, w.width(), w.height()), 1e-9) << e.name << " at " << w.width() << "x" << w.height();
    }
  }
}

TEST_F(SizeHelperTest, SixHundredIsNarrowAndSixHundredAndOneIsWide) {
  windowOf(600);
  EXPECT_FALSE(SizeHelper::isWide());
  // The size drops as the window passes the limit: 15 x 600 / 360 is 25, while one pixel more
  // gives 11 x 601 / 360, about 18.4.
  EXPECT_DOUBLE_EQ(SizeHelper::headerFontSize(), 15 * 600.0 / 360);
  windowOf(601);
  EXPECT_TRUE(SizeHelper::isWide());
  EXPECT_DOUBLE_EQ(SizeHelper::headerFontSize(), 11 * 601.0 / 360);
}

TEST_F(SizeHelperTest, BodyFontAtDesignWidthAndAtDesktopWidth) {
  windowOf(360);
  EXPECT_DOUBLE_EQ(SizeHelper::bodyFontSize(), 11);
  windowOf(1280);
  // 8.5 x 1280 / 360 is about 30.22, so the tolerance has to cover the rounding to 30.2.
  EXPECT_NEAR(SizeHelper::bodyFontSize(), 30.2, 0.05);
}

TEST_F(SizeHelperTest, NarrowToggleHeightIgnoresTheWindowHeight) {
  for (int height : {300, 690, 2000}) {
    // A width of 400 is narrow. Scaling by height would give 32 x 2000 / 690, about 92.8, in the
    // tallest window.
    windowOf(400, height);
    EXPECT_DOUBLE_EQ(SizeHelper::toggleHeightSize(), 32) << height;
  }
  windowOf(1380, 1380);
  EXPECT_DOUBLE_EQ(SizeHelper::toggleHeightSize(), 50);  // 25 x 1380 / 690
}

TEST_F(SizeHelperTest, TextFieldFontWithoutScalingIsTheBareValue) {
  windowOf(1280);
  // False turns off the scaling but not the choice of base value: 11 above 600, 14 up to it.
  EXPECT_DOUBLE_EQ(SizeHelper::textFieldFontSize(false), 11);
  windowOf(500);
  EXPECT_DOUBLE_EQ(SizeHelper::textFieldFontSize(false), 14);
  EXPECT_DOUBLE_EQ(SizeHelper::textFieldFontSize(true), 14 * 500.0 / 360);
}

TEST_F(SizeHelperTest, FollowsTheAttachedWindowAndNotifiesOnResize) {
  QWindow window;
  window.resize(1000, 700);
  SizeHelper::setWindow(&window);
  EXPECT_DOUBLE_EQ(SizeHelper::windowSize().width(), 1000);
  EXPECT_TRUE(SizeHelper::isWide());

  // The spy starts after the window is attached, so only signals from the resize below are
  // counted.
  QSignalSpy changed(&SizeHelper::instance(), &SizeHelper::sizesChanged);
  window.resize(500, 700);
  EXPECT_GE(changed.count(), 1);
  EXPECT_FALSE(SizeHelper::isWide());
  EXPECT_DOUBLE_EQ(SizeHelper::iconSmallSize(), 18 * 500.0 / 360);
}

TEST_F(SizeHelperTest, WithoutAWindowTheDesignSizeApplies) {
  // At the design size the scale is one, so the title keeps its narrow base value of 13.5.
  EXPECT_EQ(SizeHelper::windowSize(), QSizeF(360, 690));
  EXPECT_DOUBLE_EQ(SizeHelper::titleFontSize(), 13.5);
}

}  // namespace
}  // namespace vantora
