/*
 * Checks the font loader by the count it returns, using temporary folders with known contents and
 * the fonts shipped beside app.so. Missing folders, empty folders and unreadable fonts must all
 * give 0 instead of failing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/core/fonts.h"

namespace vantora::test {
namespace {

TEST(ApplicationFonts, LibraryFolderIsTheOneHoldingAppSo) {
  EXPECT_TRUE(QFileInfo::exists(applicationLibraryFolder() + QStringLiteral("/app.so"))) << applicationLibraryFolder().toStdString();
}

TEST(ApplicationFonts, MissingFolderOrBrokenFontsLeaveTheSystemFont) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(loadApplicationFonts(dir.filePath(QStringLiteral("absent"))), 0);
  EXPECT_EQ(loadApplicationFonts(dir.path()), 0) << "an empty folder";
  QFile broken(dir.filePath(QStringLiteral("broken.ttf")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a font");
  // Closing flushes the buffered bytes, so the loader meets a file with invalid contents and not
  // an empty one.
  broken.close();
  EXPECT_EQ(loadApplicationFonts(dir.path()), 0);
}

TEST(ApplicationFonts, EveryReadableTtfOfTheFolderLoads) {
  const QString shipped = applicationLibraryFolder() + QStringLiteral("/assets/fonts");
  const QStringList fonts = QDir(shipped).entryList({QStringLiteral("*.ttf")}, QDir::Files);
  // Without a shipped font there is no valid sample to copy, so the test is skipped and not
  // failed.
  if (fonts.isEmpty()) GTEST_SKIP() << "no fonts copied into the build (scripts/setup)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QFile::copy(QDir(shipped).filePath(fonts.first()), dir.filePath(QStringLiteral("a.ttf"))));
  QFile broken(dir.filePath(QStringLiteral("b.ttf")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("junk");
  broken.close();
  // A real font under another suffix: a result of 1 and not 2 shows that files are picked by name
  // before their contents matter.
  ASSERT_TRUE(QFile::copy(QDir(shipped).filePath(fonts.first()), dir.filePath(QStringLiteral("c.TXT"))));
  EXPECT_EQ(loadApplicationFonts(dir.path()), 1) << "the good font loads, the broken one is skipped, other files are ignored";
  EXPECT_EQ(loadApplicationFonts(shipped), fonts.size());
}

}  // namespace
}  // namespace vantora::test
