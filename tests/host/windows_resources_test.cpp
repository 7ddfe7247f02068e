// The Windows program's resources as the build writes them: the icon holds every size Windows picks from
// at 32 bits per pixel and shows the artwork; the script and the manifest carry the version and settings.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <set>

namespace {

// The macro is a string literal that the compiler joins with the slash, so the folder is fixed at
// build time.
QString resource(const char* name) { return QStringLiteral(VANTORA_WINDOWS_RESOURCES "/") + QLatin1String(name); }

// A file that cannot be opened reads as empty, which the callers' size and text checks then
// report.
QByteArray contents(const char* name) {
  QFile file(resource(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WindowsResources, IconHoldsEverySizeAtThirtyTwoBitsPerPixel) {
  const QByteArray ico = contents("vantora_store.ico");
  // The three header fields read below take six bytes; a shorter file would be read past its end.
  ASSERT_GE(ico.size(), 6);
  const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
  const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(ico.constData() + at); };
  ASSERT_EQ(u16(0), 0);
  ASSERT_EQ(u16(2), 1);  // an icon, not a cursor
  const int count = u16(4);
  // Seven entries and, further down, seven different widths together rule out a duplicate size.
  ASSERT_EQ(count, 7);
  std::set<int> sizes;
  for (int i = 0; i < count; ++i) {
    // Entries are 16 bytes each after the 6-byte header, so entry 1 starts at 22.
    const qsizetype entry = 6 + 16 * i;
    // One byte cannot hold 256, so 0 stands for it. The cast matters because a signed char would
    // turn 128 into -128.
    const int width = static_cast<quint8>(ico[entry]) == 0 ? 256 : static_cast<quint8>(ico[entry]);
    const int height = static_cast<quint8>(ico[entry + 1]) == 0 ? 256 : static_cast<quint8>(ico[entry + 1]);
    EXPECT_EQ(width, height);
    EXPECT_EQ(u16(entry + 6), 32) << width;
    // Offset plus length must stay inside the file; widening both first keeps the sum from
    // wrapping at 32 bits.
    EXPECT_LE(qsizetype(u32(entry + 12)) + qsizetype(u32(entry + 8)), ico.size()) << width;
    sizes.insert(width);
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));

  // Every entry decodes, and each is the artwork: opaque in its middle, transparent in its corner.
  QImageReader reader(resource("vantora_store.ico"), "ico");
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  std::set<int> decoded;
  for (int i = 0; i < reader.imageCount(); ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << i << reader.errorString().toStdString();
    decoded.insert(image.width());
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << image.width();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << image.width();
    if (image.width() == 256 && !qEnvironmentVariableIsEmpty("VANTORA_SCREENSHOT_DIR")) {
      image.save(qEnvironmentVariable("VANTORA_SCREENSHOT_DIR") + QStringLiteral("/program-icon-256.png"));
    }
  }
  // The widths found by decoding must match those the directory claims.
  EXPECT_EQ(decoded, sizes);
}

TEST(WindowsResources, ScriptAndManifestCarryTheVersionAndSettings) {
  const QByteArray rc = contents("vantora_store.rc");
  // The version appears with commas and as text, so a version change has to reach each form. The
  // doubled backslashes match single ones in the script, where the product name stands in escaped
  // form.
  for (const char* part : {"101 ICON \"vantora_store.ico\"", "RT_MANIFEST \"vantora_store.manifest\"",
                           "FILEVERSION 1,18,0,278", "PRODUCTVERSION 1,18,0,278", "\"FileVersion\", L\"1.18.0+278\"",
                           "\"ProductVersion\", L\"1.18.0+278\"", "\"InternalName\", L\"vantora_store\"",
                           "\"OriginalFilename\", L\"vantora_store.exe\"",
                           "\"ProductName\", L\"vo\\x0E49re\\x0E49zidevod\"", "VFT_APP"}) {
    EXPECT_TRUE(rc.contains(part)) << part;
  }
  const QByteArray manifest = contents("vantora_store.manifest");
  // The manifest writes the same version with four dotted parts.
  for (const char* part : {"level=\"asInvoker\"", ">PerMonitorV2</dpiAwareness>",
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "version=\"1.18.0.278\""}) {
    EXPECT_TRUE(manifest.contains(part)) << part;
  }
}

}  // namespace
