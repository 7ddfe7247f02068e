/*
 * Checks the value that names a network picture and its decode size, then the Qt Quick provider
 * that loads such pictures. An image becomes a provider id, and the provider turns that id and a
 * requested size back into a load through the network cache. In the provider tests a simulated
 * server answers image paths with a 400 x 200 PNG. Responses finish asynchronously, so the tests
 * wait on a signal or a condition before they read a result.
 */
#include "app/widget/optimized_network_image.h"
#include "support/simulator_fixture.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace vantora {
namespace {

TEST(OptimizedNetworkImage, DisplaySizeRoundsUpPerSide) {
  const auto forty = OptimizedNetworkImage::dependsOnDisplaySize(QStringLiteral("u"), 1.5, 40);
  EXPECT_EQ(forty.cacheWidth, 60.0);
  EXPECT_EQ(forty.cacheHeight, 60.0);
  // 41 x 1.5 is 61.5 and goes up to 62, while 40 x 1.5 is exactly 60 and stays there, so whole
  // products gain no extra pixel.
  const auto fortyOne = OptimizedNetworkImage::dependsOnDisplaySize(QStringLiteral("u"), 1.5, 41);
  EXPECT_EQ(fortyOne.cacheWidth, 62.0);
  EXPECT_EQ(fortyOne.cacheHeight, 62.0);
  // With both sides given, each is rounded by itself: 40 x 2.0 stays 80, and 10.25 x 2.0 = 20.5
  // becomes 21.
  const auto box = OptimizedNetworkImage::dependsOnDisplaySize(QStringLiteral("u"), 2.0, 40, 10.25);
  EXPECT_EQ(box.cacheWidth, 80.0);
  EXPECT_EQ(box.cacheHeight, 21.0);
  const auto screen = OptimizedNetworkImage::dependsOnScreenSize(QStringLiteral("u"), QSizeF(360, 690), 1.25, false);
  EXPECT_EQ(screen.cacheWidth, 450.0);
  EXPECT_EQ(screen.cacheHeight, 862.5);  // not rounded
  EXPECT_FALSE(screen.cached);
  const OptimizedNetworkImage plain(QStringLiteral("u"));
  EXPECT_FALSE(plain.cacheWidth.has_value());
  EXPECT_TRUE(plain.cached);
}

TEST(OptimizedNetworkImage, EqualityAndProviderIds) {
  const auto a = OptimizedNetworkImage::dependsOnDisplaySize(QStringLiteral("https://h/x.png?a=1&b=ก"), 1.0, 40);
  auto b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  // The decode size and the cached flag are part of the identity, so the same URL at another size
  // or caching mode counts as a different image.
  b.cacheWidth = 41;
  EXPECT_FALSE(a == b);
  b = a;
  b.cached = false;
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a.toString(), QStringLiteral("OptimizedNetworkImage(\"https://h/x.png?a=1&b=ก\")"));

  // One image is cached and the other is not, so both forms of the id make the round trip. The
  // size has to come back through the second argument, because the id does not carry it.
  for (const OptimizedNetworkImage& image : {a, b}) {
    const OptimizedNetworkImage back = OptimizedNetworkImage::fromProviderId(image.providerId(), QSize(40, 40));
    EXPECT_EQ(back, image);
    // Fails only for a cached image whose id holds a slash, so the slashes of the URL itself must
    // not appear there as they are. An uncached id may hold one.
    EXPECT_FALSE(image.providerId().contains(QLatin1Char('/')) && image.cached);
  }
  // An invalid QSize means that no size was requested, so both cache sides stay unset instead of
  // becoming zero or negative.
  const OptimizedNetworkImage fullSize = OptimizedNetworkImage::fromProviderId(a.providerId(), QSize());
  EXPECT_FALSE(fullSize.cacheWidth.has_value());
  EXPECT_FALSE(fullSize.cacheHeight.has_value());
}

class ImageProviderTest : public test::SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
    sim::RouteOptions open;
    open.publicRoute = true;
    sim().routes().get(QStringLiteral("/img/{name}"),
                       [](const sim::Call&) { return sim::Response{200, {{"Content-Type", "image/png"}}, test::encodedImage(400, 200)}; }, open);
    provider_ = std::make_unique<OptimizedNetworkImageProvider>(std::make_shared<NetworkImageCache>(dir_.path()));
  }
  // The caller owns the factory that textureFactory() returns, hence the unique_ptr. A response
  // without a factory gives a null image.
  QImage imageOf(QQuickImageResponse* response) {
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
  }

  // Declared before the provider so that it is destroyed after it: the cache folder still exists
  // while the provider goes away.
  QTemporaryDir dir_;
  std::unique_ptr<OptimizedNetworkImageProvider> provider_;
};

// Qt asks from its image-reader thread; the image arrives decoded at the covering size.
TEST_F(ImageProviderTest, LoadsRequestsFromAnotherThread) {
  const OptimizedNetworkImage image(url(QStringLiteral("/img/a.png")).toString());
  QQuickImageResponse* response = nullptr;
  std::thread reader([&] { response = provider_->requestImageResponse(image.providerId(), QSize(100, 100)); });
  reader.join();
  ASSERT_NE(response, nullptr);
  std::unique_ptr<QQuickImageResponse> owned(response);
  QSignalSpy finished(response, &QQuickImageResponse::finished);
  ASSERT_TRUE(finished.wait(10000));
  // Covering 100 x 100 takes the larger of 100/400 and 100/200, so the 400 x 200 picture is halved
  // to 200 x 100 and its width overshoots.
  EXPECT_EQ(imageOf(response).size(), QSize(200, 100));
  EXPECT_TRUE(response->errorString().isEmpty());
}

TEST_F(ImageProviderTest, FailureGivesAnErrorAndACancelledResponseIsLeftAlone) {
  std::unique_ptr<QQuickImageResponse> failing(provider_->requestImageResponse(
      OptimizedNetworkImage(url(QStringLiteral("/nothing/here.png")).toString()).providerId(), QSize()));
  QSignalSpy finished(failing.get(), &QQuickImageResponse::finished);
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_FALSE(failing->errorString().isEmpty());
  EXPECT_TRUE(imageOf(failing.get()).isNull());

  // Deleted before its image arrives: the load finishes without touching it.
  delete provider_->requestImageResponse(OptimizedNetworkImage(url(QStringLiteral("/img/b.png")).toString()).providerId(), QSize());
  // Waits until the server has seen the request, which shows that the load really went on after
  // the response was deleted.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(QStringLiteral("/img/b.png")).size() == 1; }, 10000));
  // Keeps the event loop running a little longer, so that a late completion would be delivered
  // within this test.
  QTest::qWait(100);
}

// The whole path as a view takes it: QML's image loader thread, the provider, the cache, the decode.
TEST_F(ImageProviderTest, AQmlImageLoadsThroughTheProvider) {
  QQmlEngine engine;
  // The engine takes ownership of the provider it is given, so it gets one of its own; the
  // fixture's provider_ already belongs to a unique_ptr.
  engine.addImageProvider(OptimizedNetworkImageProvider::providerName,
                          new OptimizedNetworkImageProvider(std::make_shared<NetworkImageCache>(dir_.path())));
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nImage { sourceSize.width: 100; sourceSize.height: 100 }", QUrl());
  std::unique_ptr<QObject> image(component.create());
  ASSERT_TRUE(image) << component.errorString().toStdString();
  const QString id = OptimizedNetworkImage(url(QStringLiteral("/img/qml.png")).toString()).providerId();
  image->setProperty("source", QUrl(QStringLiteral("image://network/") + id));
  // Image.Ready (1) or Image.Error (3).
  ASSERT_TRUE(QTest::qWaitFor([&] { const int s = image->property("status").toInt(); return s == 1 || s == 3; }, 10000));
  EXPECT_EQ(image->property("status").toInt(), 1);  // Ready
  // The implicit size follows the decoded picture, 200 x 100, and not the 100 x 100 square set as
  // sourceSize.
  EXPECT_EQ(image->property("implicitWidth").toReal(), 200.0);
  EXPECT_EQ(image->property("implicitHeight").toReal(), 100.0);
  EXPECT_EQ(sim().journalFor(QStringLiteral("/img/qml.png")).size(), 1);
}

}  // namespace
}  // namespace vantora
