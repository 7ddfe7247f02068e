// The check of one QC line: the deduction held within what the line weighed, the opening texts, the bottom
// bar's rules and the photo tiles as tables; over the simulator, what each result sends (the multipart
// result, the bill edit, the held copy), photos re-encoded above 921,600 bytes, a refused bill edit and its
// retry, a lost answer, and the guards of a running save.
#include "app/modules/qc/controllers/qc_check_controller.h"

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/qc/models/qc_check_arguments.h"
#include "app/modules/qc/services/qc_service.h"
#include "app/widget/x_image_picker.h"
#include "simulator/core/multipart.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/fake_shop_session.h"
#include "support/simulator_controller_fixture.h"
#include "app/modules/qc/qc_test_vault.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Stands in for the file chooser and hands out the listed paths one at a time, whatever the flag
// says. A used-up list answers like a chooser closed without a choice.
class ListedPictures final : public IImageFileChooser {
 public:
  QCoro::Task<QStringList> chooseImages(bool) override {
    if (files.isEmpty()) co_return QStringList{};
    // Takes the path off the list, so the next pick gets the next file.
    co_return QStringList{files.takeFirst()};
  }
  QStringList files;
};

// Builds what the opener passes: one line and a bill holding that same line. The given keys are
// laid over a fixed base, so a case names only what matters to it.
QcCheckArguments argumentsOf(Json line, const char* weightType) {
  Json base = Json::object({{"id", 11}, {"materialId", 5}, {"vantoMaterialId", 5}, {"materialName", "ทองแดง"}, {"price", 60.0}});
  // Adds the key or replaces the base's value for it.
  for (auto& [key, value] : line.items()) base[key] = value;
  QcCheckArguments a;
  a.qcItem = QcWeighingItem::fromJson(base);
  // The bill's only entry is made from the same JSON as the item, so the line can be found in its
  // bill. The weight type belongs to the bill, not to the line.
  a.weighingResponse = QcWeighingResponse::fromJson(
      Json::object({{"id", 7}, {"code", "B-1"}, {"weightType", weightType}, {"weighingItemResponseList", Json::array({base})}}));
  return a;
}

// The line's own parts; the dialogs and the navigator are the test's.
class QcCheckBase {
 protected:
  // Dialogs and navigator are parameters because the local tests own theirs, while the saving
  // tests take them from the simulator fixture. The arguments are passed as a variant, as a route
  // carries them.
  QcCheckController& openOn(const QcCheckArguments& arguments, std::shared_ptr<IQcService> service, IDialogs& dialogs,
                            INavigator& navigator) {
    return *deps.put(new QcCheckController({std::move(service), main, vault, dialogs, pictures, navigator},
                                           arguments.toVariant()));
  }
  FakeShopSession main;
  QcTestVault vault;
  ListedPictures pictures;
  Dependencies deps;
};

class QcCheckLocal : public QcCheckBase {
 protected:
  QcCheckController& openWith(const QcCheckArguments& arguments, std::shared_ptr<IQcService> service) {
    return openOn(arguments, std::move(service), dialogs, navigation);
  }
  FakeDialogs dialogs;
  RecordingNavigator navigation;
};

// A service that is never reached: the cases without a save.
class Unreached final : public IQcService {
 public:
  QCoro::Task<QList<QcGroup>> getAllQcTransaction(qint64) override { co_return {}; }
  QCoro::Task<std::optional<QcWeighingResponse>> getQcTransactionByCode(qint64, QString) override { co_return std::nullopt; }
  QCoro::Task<bool> submitQc(QStringList, QcSubmitModel) override {
    // Marks the test as failed but does not leave the function, so an answer still has to follow.
    ADD_FAILURE() << "no save expected";
    co_return false;
  }
  QCoro::Task<Result<Done>> updateTransaction(TransactionRequest) override { co_return Result<Done>::success(Done{}); }
  QCoro::Task<bool> confirmQcByCode(qint64, QString) override { co_return false; }
};

// Weights as the line stores them, the text typed, and then the three texts shown: the field
// itself, the amount deducted and what remains.
struct DeductCase {
  const char* name;
  const char* weightType;
  double in;
  // Unset leaves the weighingOut key out of the line altogether.
  std::optional<double> out;
  const char* typed;
  const char* field;
  const char* deducted;
  const char* remaining;
};

class Deduction : public QcCheckLocal, public ::testing::TestWithParam<DeductCase> {};

// The field keeps what was typed as long as it is allowed, while the two labels are always
// formatted with two decimals in these rows.
TEST_P(Deduction, TheFieldIsHeldWithinTheCeiling) {
  const DeductCase& t = GetParam();
  Json line = Json::object({{"weighingIn", t.in}});
  if (t.out) line["weighingOut"] = *t.out;
  QcCheckController& c = openWith(argumentsOf(line, t.weightType), std::make_shared<Unreached>());
  c.editDeduct(QString::fromUtf8(t.typed));
  EXPECT_EQ(c.deductText(), QString::fromUtf8(t.field));
  EXPECT_EQ(c.deductedText(), QString::fromUtf8(t.deducted));
  EXPECT_EQ(c.remainingText(), QString::fromUtf8(t.remaining));
}

// The ceiling is the weighed-in amount, or in minus out for IN_OUT: 1000 - 400 = 600, so 999
// becomes 600.00 and nothing remains, while 12.5 leaves 587.50. 12.345 is cut to 12.34, leaving
// 120.5 - 12.34 = 108.16. A lone point stays in the field but counts as zero. With out above in,
// the ceiling is zero, not -600, and the field is emptied.
INSTANTIATE_TEST_SUITE_P(
    Lines, Deduction,
    ::testing::Values(DeductCase{"AboveTheWeighedIn", "ONE_TIME", 120.5, std::nullopt, "200", "120.50", "120.50", "0.00"},
                      DeductCase{"AboveInMinusOut", "IN_OUT", 1000, 400, "999", "600.00", "600.00", "0.00"},
                      DeductCase{"WithinRange", "IN_OUT", 1000, 400, "12.5", "12.5", "12.50", "587.50"},
                      DeductCase{"ThirdDecimalDropped", "ONE_TIME", 120.5, std::nullopt, "12.345", "12.34", "12.34", "108.16"},
                      DeductCase{"ALonePoint", "ONE_TIME", 120.5, std::nullopt, ".", ".", "0.00", "120.50"},
                      DeductCase{"Letters", "ONE_TIME", 120.5, std::nullopt, "ab", "", "0.00", "120.50"},
                      DeductCase{"OutAboveIn", "IN_OUT", 400, 1000, "5", "", "0.00", "0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

class QcCheckOpening : public QcCheckLocal, public ::testing::Test {};

TEST_F(QcCheckOpening, TheFieldsStartFromTheLineAndTheBarFollows) {
  // The reason is only spaces and the comment is missing; both open as "-".
  QcCheckController& bare = openWith(argumentsOf(Json::object({{"weighingIn", 50.0}, {"qcRequestReason", "   "}}), "ONE_TIME"),
                                     std::make_shared<Unreached>());
  EXPECT_EQ(bare.remarkText(), QStringLiteral("-"));
  EXPECT_EQ(bare.reasonText(), QStringLiteral("-"));
  EXPECT_EQ(bare.deductText(), QString());
  EXPECT_FALSE(bare.isSimpleApprove()) << "the remark \"-\" counts";
  EXPECT_TRUE(bare.passVisible());
  // A remark of spaces counts as none, unlike the "-" it opened with, so the plain approval
  // becomes possible.
  bare.editRemark(QStringLiteral("  "));
  EXPECT_TRUE(bare.isSimpleApprove());
}

TEST_F(QcCheckOpening, AnEarlierCheckFillsTheFields) {
  QcCheckController& earlier = openWith(
      argumentsOf(Json::object({{"weighingIn", 50.0}, {"deductVolume", 5.0}, {"qcComment", " ชื้น "},
                                {"qcRequestReason", "สีไม่สม่ำเสมอ"}, {"qcImageUrls", Json::array({"https://a.invalid/1.jpg"})}}),
                  "ONE_TIME"),
      std::make_shared<Unreached>());
  // The stored 5.0 is shown with two decimals, and the comment below loses the spaces around it.
  EXPECT_EQ(earlier.deductText(), QStringLiteral("5.00"));
  EXPECT_EQ(earlier.remarkText(), QString::fromUtf8("ชื้น"));
  EXPECT_EQ(earlier.reasonText(), QString::fromUtf8("สีไม่สม่ำเสมอ"));
  EXPECT_TRUE(earlier.hasDeduct());
  EXPECT_FALSE(earlier.passVisible()) << "no plain pass while something is deducted";
  // Photos of an earlier check are kept in a list of their own as addresses; hasImages() looks
  // only at the ones added now.
  EXPECT_EQ(earlier.keptImageUrls().size(), 1);
  EXPECT_FALSE(earlier.hasImages()) << "earlier photos do not count";
}

TEST_F(QcCheckOpening, SixPhotosHideTheAddTile) {
  QTemporaryDir dir;
  // Only paths are listed and no files are written, since picking does not need their contents
  // here. The fourth stays unused until the end of the test.
  for (int i = 0; i < 4; ++i) pictures.files << dir.filePath(QStringLiteral("new%1.jpg").arg(i));
  QcCheckController& c = openWith(
      argumentsOf(Json::object({{"weighingIn", 50.0}, {"qcImageUrls", Json::array({"https://a.invalid/1.jpg", "https://a.invalid/2.jpg",
                                                                                      "https://a.invalid/3.jpg"})}}),
                  "ONE_TIME"),
      std::make_shared<Unreached>());
  for (int i = 0; i < 3; ++i) {
    // The sheet's answer has to be set before it is opened; the short wait then lets the pick
    // finish before the next round.
    dialogs.answer(QString::fromLatin1(XImagePicker::kSheet), QStringLiteral("library"));
    c.openPhotoSources();
    QTest::qWait(1);
  }
  // Three kept and three new photos make six, which is where the add tile goes away.
  EXPECT_EQ(c.newImages().size(), 3);
  EXPECT_TRUE(c.hasImages());
  EXPECT_FALSE(c.addTileVisible());
  EXPECT_EQ(c.photoTiles().size(), 6);
  const std::size_t sheets = dialogs.opened().size();
  c.openPhotoSources();
  EXPECT_EQ(dialogs.opened().size(), sheets) << "no sheet at six";
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("libraryText")).toString(),
            QString::fromUtf8("เลือกรูปจากเครื่อง"));

  // Both indexes are out of range, one past the end and one negative. If either removed a photo,
  // there would be five and the add tile would be back.
  c.removeImageAt(7);
  c.removeExistingImageAt(-1);
  EXPECT_FALSE(c.addTileVisible()) << "an index outside the list does nothing";
  // Kept and new photos share the limit of six, so removing a kept one makes room for a new one.
  c.removeExistingImageAt(0);
  EXPECT_TRUE(c.addTileVisible());
  EXPECT_EQ(c.keptImageUrls(), (QStringList{"https://a.invalid/2.jpg", "https://a.invalid/3.jpg"}));
  c.removeImageAt(0);
  EXPECT_EQ(c.newImages(), (QStringList{dir.filePath("new1.jpg"), dir.filePath("new2.jpg")}));

  // An invalid variant is the answer of a sheet closed without a choice. One path is still listed,
  // so a chooser opened by mistake would raise the count to three.
  dialogs.answer(QString::fromLatin1(XImagePicker::kSheet), QVariant());
  c.openPhotoSources();
  QTest::qWait(1);
  EXPECT_EQ(c.newImages().size(), 2) << "the sheet closed without a source";
}

class QcCheckSaving : public SimulatorControllerFixture, public QcCheckBase {
 protected:
  void SetUp() override {
    // Has to come first: the lines below use the simulator's storage and the navigator of the base
    // fixture.
    SimulatorControllerFixture::SetUp();
    // Fills in the bills that the tests name by code. If nothing is seeded, the set-up stops here.
    ASSERT_FALSE(sim::seedBillHistory(sim().storage(), QDateTime::currentMSecsSinceEpoch()).empty());
    main.branchId = 1;
    // Expected again as the inspector in the submitted result.
    main.staff = QString::fromUtf8("สมหญิง ตรวจดี");
    // The check screen has to be the current route, because a finished save closes only its own
    // screen; the last test changes this value to show it.
    navigation.route = routes::kQcCheck;
  }
  // Reads the bill through the real service, so the line has the form the app would get from the
  // platform. The position counts from zero.
  QcCheckController& openLine(const char* code, int position) {
    const auto bill = QCoro::waitFor(service->getQcTransactionByCode(1, QString::fromLatin1(code)));
    // An expectation, because ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(bill);
    QcCheckArguments a;
    a.qcItem = bill->items().at(position);
    a.weighingResponse = *bill;
    return openOn(a, service, dialogs, navigation);
  }
  // The confirmation is answered in advance, then the save runs to its end. A failed assertion
  // leaves only this helper, not the calling test.
  void save(QcCheckController& c, const char* result) {
    dialogs.answer(QStringLiteral("QcResultConfirm"), true);
    c.askResult(QString::fromLatin1(result));
    // Gives the save time to start; otherwise the wait below could pass before it has begun.
    QTest::qWait(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isSubmitting(); }, 20000));
  }
  QList<sim::Request> calls(const char* path) { return sim().journalFor(QString::fromLatin1(path)); }
  // Gives -1 when the query yields no value, so that a failed query is not taken for a count of
  // zero.
  qint64 count(const char* sql) { return sim().storage().queryInteger(sql).value_or(-1); }
  Json editedLine() { return (*calls(QcService::kEditPath).last().json())["transactionItemRequest"][0]; }
  // The file is closed, and so fully written, when f goes out of scope. The full path is returned,
  // ready for the list of pictures.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  std::shared_ptr<IQcService> service = std::make_shared<QcService>(tokens, [] { return std::optional<qint64>(1); });
  QTemporaryDir dir;
};

// A seeded bill, the result chosen and the deduction typed, then what the bill edit has to carry.
// The deduction is sent twice, as a text in deductName and as a number in deductVolume.
struct OutcomeCase {
  const char* name;
  const char* code;
  const char* result;
  const char* typed;
  const char* deductName;
  double deductVolume;
  double weight;
};

class Outcomes : public QcCheckSaving, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcomes, EachResultSendsItsLineAndUpdatesTheHeldCopy) {
  const OutcomeCase& t = GetParam();
  QcCheckController& c = openLine(t.code, 0);
  c.editDeduct(QString::fromUtf8(t.typed));
  // The spaces around the remark are there to show that it is sent trimmed.
  c.editRemark(QString::fromUtf8(" มีสนิม "));
  save(c, t.result);
  ASSERT_EQ(calls(QcService::kSubmitPath).size(), 1);
  const std::vector<sim::FormPart> parts = sim::parseMultipart(calls(QcService::kSubmitPath)[0]);
  // The first part of the form is the result as JSON; photos, when there are any, follow it.
  const Json data = Json::parse(parts.at(0).bytes.toStdString());
  EXPECT_EQ(data["qcResultStatus"], t.result);
  EXPECT_EQ(data["qcComment"], "มีสนิม");
  EXPECT_EQ(data["inspector"], "สมหญิง ตรวจดี");

  ASSERT_EQ(calls(QcService::kEditPath).size(), 1);
  const Json edit = *calls(QcService::kEditPath)[0].json();
  // The bill's id is read again from the platform by its code, so the edit is compared with stored
  // data and not with the controller's own copy.
  EXPECT_EQ(edit["transactionId"], c.hasLine() ? Json(QCoro::waitFor(service->getQcTransactionByCode(1, t.code))->id()) : Json());
  EXPECT_TRUE(edit["qcStatus"].is_null());
  const Json line = edit["transactionItemRequest"][0];
  EXPECT_EQ(line["deductName"], t.deductName);
  EXPECT_EQ(line["deductVolume"].get<double>(), t.deductVolume);
  EXPECT_EQ(line["weight"].get<double>(), t.weight);
  EXPECT_TRUE(line["image"].is_null());
  // The held copy is updated once, with the same name and volume that the edit sent, so the list
  // below shows the new deduction.
  ASSERT_EQ(vault.updates.size(), 1u);
  EXPECT_EQ(vault.updates[0].name, QString::fromUtf8(t.deductName));
  EXPECT_EQ(vault.updates[0].volume, t.deductVolume);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  // Closing with true tells the opener that something was saved.
  EXPECT_EQ(navigation.argumentsOf(Nav::Back)[0], QVariant(true));
}

// A rejection deducts the full amount without anything typed: 80 on the one-time line, whose
// weight stays 80, and 600 on the in-and-out line, whose weight goes to 0. Observing sends the
// typed 12.5. An approval without a deduction sends an empty name and a volume of 0.
INSTANTIATE_TEST_SUITE_P(
    Results, Outcomes,
    ::testing::Values(OutcomeCase{"RejectOneTime", "BL-0007", "REJECT", "", "80.0", 80, 80},
                      OutcomeCase{"RejectInOutDeductsWhatIsLeft", "BL-0008", "REJECT", "", "600.0", 600, 0},
                      OutcomeCase{"ObserveSendsTheTypedDeduction", "BL-0007", "OBSERVE", "12.5", "12.5", 12.5, 80},
                      OutcomeCase{"ApproveSendsNothingDeducted", "BL-0007", "APPROVE", "", "", 0, 80}),
    [](const auto& info) { return std::string(info.param.name); });

// Random pixels hardly compress, which gives a large file from a small picture. The fixed seed
// makes the same pixels on each run.
QByteArray noiseJpeg(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.setPixel(x, y, random.generate());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 60);
  return bytes;
}

TEST_F(QcCheckSaving, APhotoAbove921600BytesTravelsReencodedUnderAQcName) {
  QByteArray big = noiseJpeg(1000);
  // The padding below needs a positive length, so the picture itself has to stay under the target
  // size.
  ASSERT_LT(big.size(), 921601);
  big.append(QByteArray(921601 - big.size(), '\0'));  // after the end marker: still the same picture
  // The first file is exactly at the limit and is not a picture at all: it can arrive unchanged
  // only if nothing tries to decode it. The second is one byte above the limit.
  pictures.files = {writeFile(QStringLiteral("exact.jpg"), QByteArray(921600, 'x')), writeFile(QStringLiteral("big.jpg"), big)};
  QcCheckController& c = openLine("BL-0007", 1);
  for (int i = 0; i < 2; ++i) {
    dialogs.answer(QString::fromLatin1(XImagePicker::kSheet), QStringLiteral("library"));
    c.openPhotoSources();
    QTest::qWait(1);
  }
  ASSERT_EQ(c.newImages().size(), 2);
  save(c, "OBSERVE");
  ASSERT_EQ(calls(QcService::kSubmitPath).size(), 1);
  const std::vector<sim::FormPart> parts = sim::parseMultipart(calls(QcService::kSubmitPath)[0]);
  // The JSON part and the two photos, in the order they were picked.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].fileName, QByteArray("exact.jpg"));
  EXPECT_EQ(parts[1].bytes.size(), 921600);
  const QString reencoded = QString::fromUtf8(parts[2].fileName);
  // The name is built from the app's clock, so this equality needs the clock to give the same time
  // here as during the save.
  EXPECT_EQ(reencoded, QStringLiteral("qc_%1.jpg").arg(Clock::instance().msecsSinceEpoch()));
  EXPECT_LT(parts[2].bytes.size(), 921601);
  // The picture was 1000 by 1000, so the new encoding also scales it down.
  EXPECT_EQ(QImage::fromData(parts[2].bytes).size(), QSize(800, 800));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("big.jpg")))) << "the picked file is the user's own";
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

TEST_F(QcCheckSaving, ARefusedBillEditStaysAndItsRetrySendsOnlyTheEdit) {
  QcCheckController& c = openLine("BL-0007", 0);
  // Only the bill edit is refused; the QC result sent before it is accepted and stored.
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.status = 500;
  refused.path = QString::fromLatin1(QcService::kEditPath);
  sim().addFault(refused);
  save(c, "REJECT");
  EXPECT_EQ(navigation.count(Nav::Back), 0) << "the screen stays";
  EXPECT_EQ(dialogs.snacks().size(), 1);
  // The held copy changes only after the platform has taken the edit, so a refusal must leave it
  // alone.
  EXPECT_TRUE(vault.updates.empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM sim_qc_results"), 1);

  // The fault is used up, so this edit goes through. The controller has to remember that the
  // result was already accepted, or the platform would get a second one.
  save(c, "REJECT");
  EXPECT_EQ(count("SELECT COUNT(*) FROM sim_qc_results"), 1) << "one QC result";
  EXPECT_EQ(calls(QcService::kSubmitPath).size(), 1);
  // One refused and one accepted request; the stored count below shows that only the second took
  // effect.
  EXPECT_EQ(calls(QcService::kEditPath).size(), 2);
  EXPECT_EQ(count("SELECT edits FROM sim_bills WHERE code = 'BL-0007'"), 1) << "one stored edit";
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_EQ(vault.updates.size(), 1u);
}

TEST_F(QcCheckSaving, ARefusedResultChangesNothingAndSays) {
  QcCheckController& c = openLine("BL-0007", 0);
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.status = 500;
  refused.path = QString::fromLatin1(QcService::kSubmitPath);
  sim().addFault(refused);
  save(c, "OBSERVE");
  // The result goes first, and the edit is not tried when the result is refused, so the bill stays
  // as it was.
  EXPECT_TRUE(calls(QcService::kEditPath).isEmpty());
  EXPECT_EQ(dialogs.snacks().size(), 1);
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  // Nothing was stored the first time, so here, unlike after a refused edit, the result itself is
  // sent again.
  save(c, "OBSERVE");
  EXPECT_EQ(count("SELECT COUNT(*) FROM sim_qc_results"), 1);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

TEST_F(QcCheckSaving, ALostResultAnswerIsFoundOnThePlatformAndNotSentAgain) {
  QcCheckController& c = openLine("BL-0007", 0);
  // Handled and dropped twice: the client's request and the network stack's own resend both go unanswered.
  sim().addFault(sim::Fault{.kind = sim::Fault::Kind::DropAfter, .path = QString::fromLatin1(QcService::kSubmitPath), .count = 2});
  save(c, "REJECT");
  EXPECT_EQ(calls(QcService::kSubmitPath).size(), 2) << "one submit and its transport resend, no retry of ours";
  // The platform stored the result although no answer came back. The controller finds it there and
  // goes on to the edit, so the user sees no error.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sim_bill_lines WHERE qc_result_status = 'REJECT'"), 1);
  EXPECT_EQ(count("SELECT edits FROM sim_bills WHERE code = 'BL-0007'"), 1);
  EXPECT_TRUE(dialogs.snacks().isEmpty());
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

TEST_F(QcCheckSaving, ARunningSaveIgnoresResultsAndBackAndClosesOnlyItsOwnScreen) {
  QcCheckController& c = openLine("BL-0007", 0);
  // Holds the bill edit back for 300 ms, which keeps the save running while the calls below are
  // made.
  sim().addFault(sim::Fault{.kind = sim::Fault::Kind::Delay, .path = QString::fromLatin1(QcService::kEditPath), .ms = 300});
  dialogs.answer(QStringLiteral("QcResultConfirm"), true);
  // Asked directly instead of through save(), because that helper would wait until the save is
  // over.
  c.askResult(QStringLiteral("REJECT"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.isSubmitting(); }, 5000));
  // All three calls come while the save is running and have to be ignored: another result,
  // leaving, and removing a photo.
  c.askResult(QStringLiteral("OBSERVE"));
  c.back();
  c.removeExistingImageAt(0);
  // The one dialog is the confirmation of the first result.
  EXPECT_EQ(dialogs.opened().size(), 1u) << "neither a second result nor the exit question";
  navigation.route = routes::kQcDetail;  // the screen below came up meanwhile
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isSubmitting(); }, 20000));
  EXPECT_EQ(vault.updates.size(), 1u) << "saved";
  // The save itself finished, but the current route is no longer the check screen, so going back
  // now would close the wrong one.
  EXPECT_EQ(navigation.count(Nav::Back), 0) << "the detail is not closed";
}

}  // namespace
}  // namespace vantora::test
