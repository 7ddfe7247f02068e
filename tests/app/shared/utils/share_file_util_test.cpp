/*
 * Checks saving shared files into the Downloads folder, showing them in a file manager, and
 * handing links to the desktop. A fake desktop replaces the real one and records what would be
 * started or opened, while a temporary directory and a fixed clock make paths and generated names
 * predictable. Saving goes item by item: a name is derived, a free variant is claimed, and the
 * content is written or copied. Revealing comes after that, so files can be saved although the
 * overall result is a failure.
 */
#include "app/core/clock.h"
#include "app/shared/utils/desktop_platform.h"
#include "app/shared/utils/share_file_util.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace vantora {
namespace {

// A desktop with a test Downloads folder that records every program start and URL.
class FakeDesktop : public DesktopPlatform {
 public:
  // Empty means the desktop has no Downloads folder, and saving must then fail.
  std::optional<QString> downloads;
  QStringList programsOnPath;
  // A failing start is still recorded in starts, so tests can tell a refused start from one that
  // was never tried.
  bool startSucceeds = true;
  struct Start {
    QString program;
    QStringList arguments;
  };
  std::vector<Start> starts;
  QList<QUrl> opened;

  std::optional<QString> downloadsFolder() override { return downloads; }
  bool startDetached(const QString& program, const QStringList& arguments) override {
    starts.push_back({program, arguments});
    return startSucceeds;
  }
  QString findExecutable(const QString& name) override {
    // A null string means the program is not installed.
    return programsOnPath.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
  }
  bool openUrl(const QUrl& url) override {
    opened << url;
    // Always succeeds, so when launching a link returns false, the link was refused before it got
    // here.
    return true;
  }
};

class ShareFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("Downloads"));
    desktop.downloads = downloads();
    desktop.programsOnPath = {QStringLiteral("nautilus"), QStringLiteral("xdg-open")};
    // The installed pointer refers to a member of this fixture, so TearDown has to take it out
    // again before the fixture is destroyed.
    DesktopPlatform::install(&desktop);
  }
  void TearDown() override { DesktopPlatform::install(nullptr); }

  QString downloads() const { return root.path() + QStringLiteral("/Downloads"); }
  QString inDownloads(const QString& name) const { return downloads() + QLatin1Char('/') + name; }
  void touch(const QString& path, const QByteArray& content = "old") {
    QFile f(path);
    // A failed assertion only leaves this helper, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  static QByteArray read(const QString& path) {
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static FileItem bytesNamed(const QString& path, const QByteArray& bytes) { return {path, {}, bytes}; }
  // Every entry below the test root, so that a file written outside Downloads is seen.
  QStringList allFiles() const {
    QStringList files;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const QString&)> walk = [&](const QString& dir) {
      // Hidden entries are included so that a leftover dot file is noticed too. Only files end up
      // in the list; an empty folder does not show.
      for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) walk(info.filePath());
        else files << QDir(root.path()).relativeFilePath(info.filePath());
      }
    };
    walk(root.path());
    files.sort();
    return files;
  }

  QTemporaryDir root;
  FakeDesktop desktop;
  // Names made from the time contain this instant as "20260304-050607".
  ScopedFakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

// Only the last part of an item's path is used. For report.pdf both the plain name and "(1)" are
// taken, so it becomes "report (2).pdf", with the number before the extension. Without an
// extension it goes at the end, as in "notes (1)".
TEST_F(ShareFiles, NeverOverwritesAndNumbersFromOne) {
  touch(inDownloads(QStringLiteral("report.pdf")));
  touch(inDownloads(QStringLiteral("report (1).pdf")));
  touch(inDownloads(QStringLiteral("notes")));
  const SavedFiles saved = QCoro::waitFor(ShareFileUtil::saveToDownloads(
      {bytesNamed(QStringLiteral("/tmp/x/report.pdf"), "new pdf"), bytesNamed(QStringLiteral("notes"), "new notes")}));
  ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
  EXPECT_EQ(saved.paths, (QStringList{inDownloads(QStringLiteral("report (2).pdf")), inDownloads(QStringLiteral("notes (1)"))}));
  EXPECT_EQ(read(inDownloads(QStringLiteral("report.pdf"))), "old");
  EXPECT_EQ(read(inDownloads(QStringLiteral("report (1).pdf"))), "old");
  EXPECT_EQ(read(inDownloads(QStringLiteral("report (2).pdf"))), "new pdf");
  EXPECT_EQ(read(inDownloads(QStringLiteral("notes"))), "old");
  EXPECT_EQ(read(inDownloads(QStringLiteral("notes (1)"))), "new notes");
}

// Without its folder, "b/a.png" clashes with the file the first item has just written, so each
// item must be on disk before the next name is picked.
TEST_F(ShareFiles, TwoItemsOfOneNameInListOrder) {
  const SavedFiles saved = QCoro::waitFor(
      ShareFileUtil::saveToDownloads({bytesNamed(QStringLiteral("a.png"), "first"), bytesNamed(QStringLiteral("b/a.png"), "second")}));
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(read(inDownloads(QStringLiteral("a.png"))), "first");
  EXPECT_EQ(read(inDownloads(QStringLiteral("a (1).png"))), "second");
}

struct SavedNameCase {
  const char* name;
  const char* path;
  const char* expected;  // the file inside Downloads
};

// Combines the temporary Downloads folder of ShareFiles with a table of names.
class ShareFileNames : public ShareFiles, public ::testing::WithParamInterface<SavedNameCase> {};

// Whatever a name holds, the file lands directly in Downloads and nowhere else.
TEST_P(ShareFileNames, StaysInsideDownloads) {
  const SavedFiles saved =
      QCoro::waitFor(ShareFileUtil::saveToDownloads({FileItem{QString::fromUtf8(GetParam().path), QStringLiteral("application/pdf"), QByteArray("x")}}));
  ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
  EXPECT_EQ(saved.paths, QStringList{inDownloads(QString::fromUtf8(GetParam().expected))});
  // Listing the whole tree, not just Downloads, shows that a name with ".." left no file higher up
  // in the test root.
  EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Downloads/") + QString::fromUtf8(GetParam().expected)});
}

// Backslashes separate folders just like slashes. Each unsafe character becomes one dash, so the
// five in "<>\"|*.pdf" give "-----.pdf", and trailing dots and blanks are cut. A path ending in
// "." or ".." has no usable name and gets one from the clock and the item's type.
INSTANTIATE_TEST_SUITE_P(
    Names, ShareFileNames,
    ::testing::Values(SavedNameCase{"dot_dot_slash", "../x", "x"}, SavedNameCase{"deep_escape", "../../../../etc/x.pdf", "x.pdf"},
                      SavedNameCase{"windows_escape", "..\\..\\x.pdf", "x.pdf"}, SavedNameCase{"dot_dot", "..", "kivra-20260304-050607.pdf"},
                      SavedNameCase{"dot", "docs/.", "kivra-20260304-050607.pdf"},
                      SavedNameCase{"colon_question", "a:b?c.pdf", "a-b-c.pdf"}, SavedNameCase{"unsafe_all", "<>\"|*.pdf", "-----.pdf"},
                      SavedNameCase{"control_chars", "a\nb\tc.pdf", "a-b-c.pdf"}, SavedNameCase{"trailing_dots", "x.pdf. . ", "x.pdf"},
                      SavedNameCase{"thai", "ใบเสร็จ.pdf", "ใบเสร็จ.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

// All four items share one second. The extension comes from the type, and text/csv adds none. Only
// the second PNG meets a name already in use and gets "(1)"; the others differ by extension.
TEST_F(ShareFiles, InMemoryItemsAreNamedByTimeAndType) {
  const SavedFiles saved = QCoro::waitFor(ShareFileUtil::saveToDownloads(
      {FileItem{{}, QStringLiteral("image/png"), QByteArray("png")}, FileItem{{}, QStringLiteral("text/csv"), QByteArray("csv")},
       FileItem{{}, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"), QByteArray("x")},
       FileItem{{}, QStringLiteral("image/png"), QByteArray("png2")}}));
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.paths, (QStringList{inDownloads(QStringLiteral("kivra-20260304-050607.png")),
                                      inDownloads(QStringLiteral("kivra-20260304-050607")),
                                      inDownloads(QStringLiteral("kivra-20260304-050607.xlsx")),
                                      inDownloads(QStringLiteral("kivra-20260304-050607 (1).png"))}));
}

TEST_F(ShareFiles, CopiesAFileWithoutBytes) {
  const QString source = root.path() + QStringLiteral("/source.jpg");
  // The odd 17 bytes make the size no multiple of a usual block size, so a copy done in blocks
  // must also get its short last block right.
  QByteArray big(3 * 1024 * 1024 + 17, 'j');
  touch(source, big);
  // Without bytes the path is a source to read from, not merely a name.
  const SavedFiles saved = QCoro::waitFor(ShareFileUtil::saveToDownloads({FileItem{source, QStringLiteral("image/jpeg"), std::nullopt}}));
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(read(inDownloads(QStringLiteral("source.jpg"))), big);
  EXPECT_EQ(read(source), big);
}

TEST_F(ShareFiles, AFailingItemStopsButEarlierFilesStay) {
  // The middle item has no bytes and its path does not exist, so it fails. The first file is not
  // rolled back, and the third is not attempted.
  const SavedFiles saved = QCoro::waitFor(ShareFileUtil::saveToDownloads(
      {bytesNamed(QStringLiteral("one.pdf"), "1"), FileItem{root.path() + QStringLiteral("/missing.pdf"), {}, std::nullopt},
       bytesNamed(QStringLiteral("three.pdf"), "3")}));
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(saved.paths, QStringList{inDownloads(QStringLiteral("one.pdf"))});
  // Neither an empty copy of the missing file nor the third item.
  EXPECT_EQ(allFiles(), QStringList{QStringLiteral("Downloads/one.pdf")});
}

TEST_F(ShareFiles, NoDownloadsFolderSavesNothing) {
  desktop.downloads.reset();
  const SavedFiles saved = QCoro::waitFor(ShareFileUtil::saveToDownloadsAndReveal({bytesNamed(QStringLiteral("a.pdf"), "x")}));
  EXPECT_FALSE(saved.ok());
  EXPECT_TRUE(saved.paths.isEmpty());
  // With nothing saved there is nothing to show, so no file manager may start.
  EXPECT_TRUE(desktop.starts.empty());
}

TEST_F(ShareFiles, RevealSelectsTheLastFileWithAnArgumentList) {
  const SavedFiles saved = QCoro::waitFor(ShareFileUtil::shareFiles(
      {bytesNamed(QStringLiteral("a.pdf"), "a"), bytesNamed(QStringLiteral("-rf; echo pwned.pdf"), "b")}));
  ASSERT_TRUE(saved.ok());
  // One start for two files: only the last one is selected.
  ASSERT_EQ(desktop.starts.size(), 1u);
  EXPECT_EQ(desktop.starts[0].program, QStringLiteral("/usr/bin/nautilus"));
  // The name is one argument after "--": never an option, never a shell word.
  EXPECT_EQ(desktop.starts[0].arguments,
            (QStringList{QStringLiteral("--select"), QStringLiteral("--"), inDownloads(QStringLiteral("-rf; echo pwned.pdf"))}));
}

TEST_F(ShareFiles, RevealFallsBackToOpeningTheFolder) {
  desktop.programsOnPath = {QStringLiteral("xdg-open")};
  ASSERT_TRUE(QCoro::waitFor(ShareFileUtil::saveToDownloadsAndReveal({bytesNamed(QStringLiteral("a.pdf"), "a")})).ok());
  ASSERT_EQ(desktop.starts.size(), 1u);
  EXPECT_EQ(desktop.starts[0].program, QStringLiteral("/usr/bin/xdg-open"));
  // This program gets the folder instead of the file, since opening the file itself would launch a
  // viewer.
  EXPECT_EQ(desktop.starts[0].arguments, QStringList{downloads()});
}

TEST_F(ShareFiles, RevealErrors) {
  // An empty list is a failure, and it must not open a file manager either.
  EXPECT_FALSE(QCoro::waitFor(ShareFileUtil::saveToDownloadsAndReveal({})).ok());
  EXPECT_TRUE(desktop.starts.empty());
  desktop.programsOnPath.clear();
  const SavedFiles noManager = QCoro::waitFor(ShareFileUtil::saveToDownloadsAndReveal({bytesNamed(QStringLiteral("a.pdf"), "a")}));
  EXPECT_FALSE(noManager.ok());
  EXPECT_EQ(noManager.paths, QStringList{inDownloads(QStringLiteral("a.pdf"))});  // saved all the same
  desktop.programsOnPath = {QStringLiteral("dolphin")};
  // The program is found but does not start, which has to be reported as a failure as well.
  desktop.startSucceeds = false;
  EXPECT_FALSE(QCoro::waitFor(ShareFileUtil::saveToDownloadsAndReveal({bytesNamed(QStringLiteral("b.pdf"), "b")})).ok());
}

// Writers racing for one name each get a file of their own: the check and the creation are one step.
TEST_F(ShareFiles, RacingWritersNeverShareAFile) {
  constexpr int kWriters = 8;
  std::vector<std::thread> threads;
  // Sized before the threads start. Each thread writes only its own element, so no lock is needed
  // and the vector never reallocates under them.
  std::vector<std::optional<QString>> paths(kWriters);
  for (int i = 0; i < kWriters; ++i) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, i] {
      QString error;
      paths[i] = ShareFileUtil::saveToDirectory(bytesNamed(QStringLiteral("same.pdf"), QByteArray::number(i)), downloads(), &error);
    });
  }
  // Joining comes before the checks: results may be read only now, and an assertion that returns
  // early would otherwise destroy running threads.
  for (auto& t : threads) t.join();
  QSet<QString> distinct;
  for (int i = 0; i < kWriters; ++i) {
    ASSERT_TRUE(paths[i].has_value());
    distinct.insert(*paths[i]);
    // Each file must still hold its writer's number; a shared name would have lost one of them.
    EXPECT_EQ(read(*paths[i]), QByteArray::number(i));
  }
  EXPECT_EQ(distinct.size(), kWriters);
}

TEST_F(ShareFiles, ADanglingLinkIsATakenName) {
  // QFile::exists follows links and reports false for this one, so an existence test would call
  // the name free. Writing through the link would then create the file "nowhere" outside
  // Downloads, which the last check rules out.
  ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/nowhere"), inDownloads(QStringLiteral("x.pdf"))));
  QString error;
  EXPECT_EQ(ShareFileUtil::saveToDirectory(bytesNamed(QStringLiteral("x.pdf"), "x"), downloads(), &error),
            inDownloads(QStringLiteral("x (1).pdf")));
  EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/nowhere")));
}

struct UrlCase {
  const char* url;
  bool opens;
};

class LaunchUrl : public ShareFiles, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(LaunchUrl, OnlyWebMailAndPhone) {
  EXPECT_EQ(UrlLauncherUtil::launchExternalApp(QString::fromUtf8(GetParam().url)), GetParam().opens);
  EXPECT_EQ(desktop.opened.size(), GetParam().opens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Urls, LaunchUrl,
                         ::testing::Values(UrlCase{"https://127.0.0.1/privacy", true}, UrlCase{"http://localhost:8080/a?b=c", true},
                                           UrlCase{"mailto:shop@example.invalid", true}, UrlCase{"tel:+6621234567", true},
                                           UrlCase{"file:///etc/passwd", false}, UrlCase{"/usr/bin/xterm", false},
                                           UrlCase{"javascript:alert(1)", false}, UrlCase{"", false}, UrlCase{"https://", false},
                                           UrlCase{"smb://host/share", false}));

}  // namespace
}  // namespace vantora
