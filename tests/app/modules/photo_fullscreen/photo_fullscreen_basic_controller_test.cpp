/*
 * Checks the full-screen photo viewer from the route that opens it down to the string an image is
 * loaded from. photoFullScreenArguments() packs the photos and a start index into a variant map;
 * the controller takes its gallery and first page from that map and then follows page changes
 * itself. For each photo, source() picks inline bytes, the network image provider or a local file,
 * and gives an empty string when nothing can be loaded. The source rows need no controller, so
 * they run without the fixture.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "app/core/dependencies.h"
#include "app/modules/photo_fullscreen/bindings/photo_fullscreen_basic_binding.h"
#include "app/modules/photo_fullscreen/controllers/photo_fullscreen_basic_controller.h"
#include "support/recording_navigator.h"

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Leaving out the bytes gives nullopt, which is different from the empty QByteArray that one of
// the source rows passes.
PhotoFullScreen photo(std::optional<QString> url, std::optional<QByteArray> bytes = std::nullopt) {
  return {std::move(url), std::move(bytes)};
}

class PhotoViewer : public ::testing::Test {
 protected:
  // The returned reference lasts until deps is reset.
  PhotoFullScreenBasicController& open(const QVariant& arguments) {
    return *deps.put(new PhotoFullScreenBasicController(arguments, false, navigation));
  }
  // The controller works on navigation by reference, so it is destroyed while that recorder is
  // still alive.
  void TearDown() override { deps.reset(); }
  RecordingNavigator navigation;
  Dependencies deps;
};

TEST_F(PhotoViewer, ReadsThePhotosAndTheFirstIndexOnceAndLeavesWithClose) {
  const std::vector<PhotoFullScreen> photos = {photo(QStringLiteral("/tmp/a.jpg")), photo(QStringLiteral("/tmp/b.jpg")),
                                               photo(QStringLiteral("/tmp/c.jpg"))};
  // The index counts from 0, so 2 opens on the third and last photo.
  PhotoFullScreenBasicController& c = open(photoFullScreenArguments(photos, 2));
  EXPECT_EQ(c.images(), photos);
  EXPECT_EQ(c.currentIndex(), 2);
  EXPECT_FALSE(c.isLoading());
  EXPECT_TRUE(c.dotsVisible());
  c.pageChanged(0);
  EXPECT_EQ(c.currentIndex(), 0);
  c.close();
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

TEST_F(PhotoViewer, WithoutImagesTheGalleryIsEmptyAndOnePhotoHasNoDots) {
  // A map without the "images" key is accepted: the gallery is empty and the index falls back to
  // 0.
  PhotoFullScreenBasicController& none = open(QVariantMap{{QStringLiteral("other"), 3}});
  EXPECT_TRUE(none.images().empty());
  EXPECT_EQ(none.currentIndex(), 0);
  EXPECT_FALSE(none.dotsVisible());
  // Ends the first controller before the second is put in the same registry; the reference none
  // must not be used after this.
  deps.reset();
  // The map a view writes, with one photo: no dots.
  PhotoFullScreenBasicController& one =
      open(QVariantMap{{QStringLiteral("images"), QVariantList{QVariantMap{{QStringLiteral("imageUrl"), QStringLiteral("x.png")}}}}});
  // Stops the test here when the list is empty, since front() on an empty vector is undefined.
  ASSERT_EQ(one.images().size(), 1u);
  EXPECT_EQ(one.images().front().imageUrl, QStringLiteral("x.png"));
  EXPECT_FALSE(one.dotsVisible());
}

struct SourceCase {
  const char* name;
  PhotoFullScreen photo;
  QString expected;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
class PhotoSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(PhotoSource, BytesFirstThenHttpThroughTheCacheElseALocalFile) {
  EXPECT_EQ(GetParam().photo.source(), GetParam().expected);
}

const QString kUrl = QStringLiteral("https://files.example.test/p/1.jpg?x=1");
// Three bytes make exactly four base64 characters with no padding. Empty bytes count as none, so
// that row goes on to the URL, and the scheme test ignores case while the address keeps its
// capitals.
INSTANTIATE_TEST_SUITE_P(
    Rows, PhotoSource,
    ::testing::Values(
        SourceCase{"BytesWinOverTheUrl", photo(kUrl, QByteArray("\xff\xd8\xff", 3)),
                   QStringLiteral("data:application/octet-stream;base64,/9j/")},
        SourceCase{"EmptyBytesFallBackToTheUrl", photo(kUrl, QByteArray()),
                   QStringLiteral("image://network/") + QString::fromLatin1(QUrl::toPercentEncoding(kUrl))},
        SourceCase{"HttpInCapitals", photo(QStringLiteral("HTTP://h.test/a.png")),
                   QStringLiteral("image://network/HTTP%3A%2F%2Fh.test%2Fa.png")},
        // A text that is no http(s) URL is a file: missing files give nothing to load (the error icon).
        SourceCase{"WindowsPathIsAFileThatIsMissingHere", photo(QStringLiteral("C:\\photos\\a.jpg")), QString()},
        SourceCase{"OtherSchemeIsAFileThatIsMissing", photo(QStringLiteral("ftp://h.test/a.png")), QString()},
        SourceCase{"NoneIsADashThatIsMissing", photo(std::nullopt), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// The file name looks like a URL with a scheme, yet an existing path must still be taken as a
// file.
TEST(PhotoSourceFile, AnExistingFileOfAnyNameLoadsAsALocalFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ftp:x.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  EXPECT_EQ(photo(path).source(), QUrl::fromLocalFile(path).toString());
}

TEST(PhotoViewerOpening, IsAPageSlidingUpOutsideTheRouteTableWithItsArguments) {
  const Route page = photoFullScreenBasicPage();
  EXPECT_FALSE(page.name.startsWith(QLatin1Char('/')));
  EXPECT_EQ(page.transition, Route::Transition::SlideUp);
  EXPECT_TRUE(page.binding);
  // The second photo has bytes and no URL, so reading it back through fromVariant() shows that the
  // bytes survive the trip through the map.
  const QVariantMap arguments =
      photoFullScreenArguments({photo(QStringLiteral("/tmp/a.jpg")), photo(std::nullopt, QByteArray("x"))}, 1);
  EXPECT_EQ(arguments.value(QStringLiteral("currentIndexPhoto")).toInt(), 1);
  const QVariantList images = arguments.value(QStringLiteral("images")).toList();
  ASSERT_EQ(images.size(), 2);
  EXPECT_EQ(PhotoFullScreen::fromVariant(images[1]).bytes, QByteArray("x"));
}

}  // namespace
}  // namespace vantora::test
