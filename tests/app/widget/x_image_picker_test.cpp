// The picker's library source on the desktop (the Pictures folder as a list sheet) and the reduction of a
// picked file, without a window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "app/shared/utils/temporary_pictures.h"
#include "app/widget/x_image_picker.h"
#include "support/fake_dialogs.h"
#include "support/test_images.h"

namespace vantora::test {
namespace {

// Moves a coroutine's result to where a plain test body can poll it. `out` stays empty until the
// awaited task has finished, so has_value() tells "finished" apart from "finished with an empty
// answer". The coroutine writes through the pointer later, so the optional must outlive it.
template <typename T>
QCoro::Task<> keepPicked(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// The ASSERT returns from this helper only, so after a failed open the calling test is marked
// failed but still runs on. The bytes reach the disk when `file` is closed at the end of the
// scope.
void writeTo(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

struct ChooserCase {
  const char* name;
  QVariant answer;  // the sheet's answer: a file name, or null when closed
  // Bare file names; the test joins them to its temporary folder, whose path is known only at run
  // time.
  QStringList chosen;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChooserCase.
void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }
class PicturesFolder : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(PicturesFolder, ListsTheImagesOfTheFolderAndAnswersTheChosenPath) {
  const ChooserCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Written out of name order, with one text file and one upper-case extension, so the expected
  // options prove sorting, filtering and case-blind matching together.
  for (const char* name : {"b_receipt.png", "a_card.jpg", "notes.txt", "c_truck.JPEG"})
    writeTo(folder.filePath(QString::fromLatin1(name)), "x");
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("OptionSheet"), c.answer, c.answer.isNull() ? DismissReason::TapOutside : DismissReason::Ok);
  PicturesFolderChooser chooser(dialogs, folder.path());
  std::optional<QStringList> chosen;
  auto run = keepPicked(chooser.chooseImages(false), &chosen);
  // Waiting runs the event loop, which lets a suspended coroutine resume. It is an ASSERT because
  // `*chosen` is read below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }, 5000));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  const QVariantMap& arguments = dialogs.opened().front().arguments;
  EXPECT_EQ(arguments.value(QStringLiteral("title")).toString(), QStringLiteral("Photo Library"));
  EXPECT_EQ(arguments.value(QStringLiteral("options")).toStringList(),
            (QStringList{"a_card.jpg", "b_receipt.png", "c_truck.JPEG"}))
      << "images only, by name";
  // Stays empty for "Closed": the chooser must still finish, with an empty list.
  QStringList expected;
  for (const QString& name : c.chosen) expected << folder.filePath(name);
  EXPECT_EQ(*chosen, expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, PicturesFolder,
                         ::testing::Values(ChooserCase{"Chosen", QVariant(QStringLiteral("b_receipt.png")), {"b_receipt.png"}},
                                           ChooserCase{"Closed", QVariant(), {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReduceCase {
  const char* name;
  QSize input;   // empty: bytes that are no image
  QSize output;  // empty: the file itself comes back
};
void PrintTo(const ReduceCase& c, std::ostream* os) { *os << c.name; }
class PickedReduction : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(PickedReduction, FitsInside960AsAPickedJpegOrPassesTheFileOn) {
  const ReduceCase& c = GetParam();
  QTemporaryDir folder;
  const QString original = folder.filePath(QStringLiteral("original.png"));
  // A default QSize() is -1 x -1 and so counts as empty, which makes the "NoImage" case write
  // plain text under a .png name.
  writeTo(original, c.input.isEmpty() ? QByteArray("not a picture") : encodedImage(c.input.width(), c.input.height(), "PNG"));
  std::optional<QString> reduced;
  auto run = keepPicked(XImagePicker::resizeLikeImagePicker(original), &reduced);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reduced.has_value(); }, 10000));
  if (c.output.isEmpty()) {
    EXPECT_EQ(*reduced, original);
    return;
  }
  // Holds for the 640x480 case too: a picture that already fits keeps its size but still comes
  // back as a new JPEG.
  EXPECT_NE(*reduced, original);
  EXPECT_TRUE(QFileInfo(*reduced).fileName().startsWith(QStringLiteral("picked_"))) << reduced->toStdString();
  EXPECT_TRUE(reduced->endsWith(QStringLiteral(".jpg")));
  QImage picture;
  ASSERT_TRUE(picture.load(*reduced, "JPEG"));
  // The longer side sets the factor: 4000x3000 is scaled by 960/4000 = 0.24 to 960x720, and
  // 1400x2000 by 960/2000 = 0.48 to 672x960.
  EXPECT_EQ(picture.size(), c.output);
  EXPECT_TRUE(QFile::exists(original)) << "the picked file is never changed";
  EXPECT_TRUE(TemporaryPictures::discard(*reduced));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PickedReduction,
                         ::testing::Values(ReduceCase{"Large", QSize(4000, 3000), QSize(960, 720)},
                                           ReduceCase{"Tall", QSize(1400, 2000), QSize(672, 960)},
                                           ReduceCase{"SmallKeepsItsSize", QSize(640, 480), QSize(640, 480)},
                                           ReduceCase{"NoImage", QSize(), QSize()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
