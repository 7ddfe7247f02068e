/*
 * Checks that a picture held in the program is read by its path at the requested size, with its
 * own size reported beside it, and that an unknown path gives a null image.
 */
#include "app/widget/resource_picture_provider.h"

#include <gtest/gtest.h>

#include <QImage>

namespace vantora {
namespace {

// The sign-in screen's logo as the program holds it (480 x 360), read as the screen asks for it.
TEST(ResourcePictureProvider, ReadsTheProgramsPicturesAtTheRequestedSizeInProportion) {
  const QString logo = QStringLiteral("Vantora/assets/images/kivra_splash_screen.svg");
  struct Case {
    const char* name;
    QString id;
    QSize requested;
    QSize read;
  };
  // A side of zero or less follows from the other: 300 wide gives 300 x 360 / 480 = 225 high. With
  // both sides given the proportion is not kept.
  const Case cases[] = {
      {"width only, as the logo is shown", logo, QSize(300, -1), QSize(300, 225)},
      {"the narrow layout's width", logo, QSize(220, 0), QSize(220, 165)},
      {"height only", logo, QSize(-1, 90), QSize(120, 90)},
      {"both sides", logo, QSize(100, 50), QSize(100, 50)},
      {"no size: its own", logo, QSize(), QSize(480, 360)},
  };
  ResourcePictureProvider provider;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSize natural;
    const QImage image = provider.requestImage(c.id, &natural, c.requested);
    EXPECT_EQ(natural, QSize(480, 360));
    EXPECT_EQ(image.size(), c.read);
  }
}

TEST(ResourcePictureProvider, AMissingPictureGivesNone) {
  ResourcePictureProvider provider;
  // Starts as a valid size, so the last check proves that the call overwrote it.
  QSize natural(1, 1);
  EXPECT_TRUE(provider.requestImage(QStringLiteral("Vantora/assets/images/none.svg"), &natural, QSize(300, -1)).isNull());
  EXPECT_FALSE(natural.isValid());
}

}  // namespace
}  // namespace vantora
