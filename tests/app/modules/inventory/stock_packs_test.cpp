// The packs over the simulator: the history by category, the detail's lines by status and its figures
// when the platform has none, the creation under the save guard, and create → reload → delete.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "simulator/core/faults.h"
#include "support/simulator_fixture.h"
#include "support/test_images.h"
#include "app/widget/photo_chooser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vantora::test {
namespace stock_packs_test_cases {

using Nav = RecordingNavigator::Kind;

// Answers the photo chooser with one file.
class OnePhoto : public IPhotoChooser {
 public:
  // Set by the test before it picks a photo. While it is unset the chooser answers with an empty
  // string and not with an empty optional.
  QString path;
  QCoro::Task<std::optional<QString>> choosePhoto() override {
    QString chosen = path;
    co_return chosen;
  }
};

// Drives the pack screens of the real controller against the simulator. The tests seed packs in
// its tables, open the detail of material 101 and compare what is shown with what was requested
// and stored.
class StockPacks : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);
    tokens.token = demoToken();
    // Material 101 gets a stock of 120, the base of the figures in these tests: loose quantity =
    // 120 less the packed volume.
    sim().storage().execute("UPDATE sim_stock SET volume = 120 WHERE branch_id = 1 AND material_id = 101");
  }
  // Clears the branch from the shared ApiClient, so that a later test does not start with it.
  void TearDown() override {
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  // Writes a pack straight into the simulator's table, past the API and its checks. That allows
  // states a normal save would not give, such as volume 0. `status` is an SqlValue so that a
  // default-built one can store NULL.
  void seedPack(double volume, sim::SqlValue status) {
    // created_at is in milliseconds and falls on noon UTC of 15 November 2023, so the calendar day
    // stays the same in time zones up to almost twelve hours away.
    sim().storage().execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, image, remark, created_at)"
                            " VALUES (1, 101, 'SACK', ?, ?, NULL, NULL, 1700049600000)",
                            {volume, status});
  }
  // The stock menu's pack tile, then the row of the copper.
  InventoryController& openDetail() {
    // Needs at least one pack of 101 seeded beforehand, because the list opened here is the pack
    // history and a material without packs may not be in it.
    InventoryController::Services s{service, shop, shop, dialogs, navigation};
    s.connected = []() -> QCoro::Task<bool> { co_return true; };
    // The photo chooser is handed over as a pointer after the services are built, while the others
    // are given in the initializer.
    s.photos = &photos;
    auto* c = deps.put(new InventoryController(s));
    c->pressMenu(2);
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingPackList(); }, 5000));
    // Finds the row by its name and passes its section and row index on, so the test does not
    // depend on how the categories are sorted. If the name is missing nothing is opened, and the
    // route check below reports it.
    const QVariantList sections = c->packSections();
    for (int i = 0; i < sections.size(); ++i) {
      const QVariantList products = sections[i].toMap().value(QStringLiteral("products")).toList();
      for (int j = 0; j < products.size(); ++j)
        if (products[j].toMap().value(QStringLiteral("name")).toString() == QStringLiteral("ทองแดงเส้นใหญ่")) c->openPackProduct(i, j);
    }
    EXPECT_EQ(navigation.routesOf(Nav::Push).last(), QStringLiteral("/inventory-pack-product"));
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingPackDetail(); }, 5000));
    return *c;
  }
  // Counts the POSTs that reached the simulator, so a save stopped by the guard leaves the number
  // unchanged.
  qint64 packPosts() {
    qint64 n = 0;
    for (const sim::Request& r : sim().journalFor(QStringLiteral("/kivra/inventory/packProduct"))) n += r.method == "POST";
    return n;
  }

  ScopedFakeClock clock;
  FixedTokenSource tokens;
  InventoryService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  OnePhoto photos;
  // Stands after the fakes and the service, so it is destroyed before them and the controller does
  // not outlive what it was given.
  Dependencies deps;
  QTemporaryDir dir;
};

TEST_F(StockPacks, TheDetailShowsActiveLinesInAnyCaseAndLinesWithoutStatus) {
  seedPack(10, QStringLiteral("ACTIVE"));
  seedPack(11, QStringLiteral("active"));
  seedPack(12, sim::SqlValue());
  seedPack(13, QStringLiteral("PENDING"));
  InventoryController& c = openDetail();
  ASSERT_EQ(c.packLines().size(), 3);
  QStringList volumes;
  for (const QVariant& l : c.packLines()) volumes << l.toMap().value(QStringLiteral("volumeText")).toString();
  EXPECT_EQ(volumes, (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
  // The order is total, loose, packed, number of packs. The packed figure includes the PENDING
  // pack although its line is hidden: 10 + 11 + 12 + 13 = 46 in 4 packs, which leaves 120 − 46 =
  // 74 loose.
  EXPECT_EQ(c.packNumbers(), (QStringList{QStringLiteral("120"), QStringLiteral("74"), QStringLiteral("46"), QStringLiteral("4")}));
  EXPECT_EQ(c.packUnit(), QStringLiteral("กิโลกรัม"));
  // The date is shown in the Thai Buddhist calendar, 543 years ahead: 2023 becomes 2566.
  EXPECT_EQ(c.packLines()[0].toMap().value(QStringLiteral("date")).toString(), QStringLiteral("15/11/2566"));
}

TEST_F(StockPacks, WithoutFiguresTheMaterialsWeightIsAllLooseAndTheLinesStay) {
  seedPack(10, QStringLiteral("ACTIVE"));
  InventoryController& c = openDetail();
  ASSERT_EQ(c.packLines().size(), 1);
  // From now on the platform gives no figures; the history gave the material's weight as 120.
  sim().storage().execute("INSERT OR REPLACE INTO sim_inventory_controls (name, value) VALUES ('packWithoutTotal', 1)");
  // The stock is moved to 130 so that the source of the figure can be told apart: 120 must come
  // from the history read earlier, and a fresh read would give 130.
  sim().storage().execute("UPDATE sim_stock SET volume = 130 WHERE branch_id = 1 AND material_id = 101");
  c.savePack(5, QString(), QStringLiteral("sack"), QString());
  // The total is 120 already before the save, so the post and the end of loading are awaited as
  // well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return packPosts() == 1 && !c.isLoadingPackDetail() && c.packNumbers().at(0) == QStringLiteral("120"); }, 5000));
  QTest::qWait(50);
  // Without figures from the platform the packed volume and the count fall back to 0 and the whole
  // weight counts as loose, even though two lines are listed.
  EXPECT_EQ(c.packNumbers(), (QStringList{QStringLiteral("120"), QStringLiteral("120"), QStringLiteral("0"), QStringLiteral("0")}));
  EXPECT_EQ(c.packLines().size(), 2) << "the lines shown before stay";
}

TEST_F(StockPacks, OpeningAnotherMaterialNeverShowsTheFirstOnesNumbers) {
  seedPack(10, QStringLiteral("ACTIVE"));
  InventoryController& c = openDetail();
  ASSERT_FALSE(c.packLines().isEmpty());
  // The checks follow at once, before the event loop can deliver an answer, so the clearing must
  // happen in the call itself.
  c.openPackProduct(0, 0);
  EXPECT_TRUE(c.packLines().isEmpty()) << "cleared before the detail opens";
  EXPECT_EQ(c.packNumbers(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
}

TEST_F(StockPacks, CreateReloadAndDeleteRoundTripUnderTheSaveGuard) {
  seedPack(10, QStringLiteral("ACTIVE"));
  InventoryController& c = openDetail();
  // The largest new pack is what is still loose: 120 − 10 = 110.
  EXPECT_DOUBLE_EQ(c.packMaxVolume(), 110);
  // The reload after the create is held back, so that the line added at once can be seen.
  sim::Fault slow;
  // This path, with the material's id at its end, is the reload of the detail; the create goes to
  // the shorter path and is not slowed down.
  slow.kind = sim::Fault::Kind::Delay;
  slow.path = QStringLiteral("/kivra/inventory/packProduct/101");
  slow.ms = 500;
  sim().addFault(slow);
  // Two saves at the same moment of the fake clock, like a double tap. The guard must let one
  // through.
  c.savePack(20, QStringLiteral("ชุดสอง"), QStringLiteral("Big_Bag"), QString());
  c.savePack(20, QStringLiteral("ชุดสอง"), QStringLiteral("Big_Bag"), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.packLines().size() == 2; }, 5000));
  // At once a line without its id: it offers no delete until the reload.
  EXPECT_FALSE(c.packLines()[1].toMap().value(QStringLiteral("deletable")).toBool());
  c.confirmDeletePack(1);
  EXPECT_TRUE(dialogs.opened().empty()) << "no delete of a pack without its id";
  // Both the local line and the reloaded one give a size of 2; `deletable` tells them apart, as it
  // turns true when the line has its id.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoadingPackDetail() && c.packLines().size() == 2 &&
                                           c.packLines()[1].toMap().value(QStringLiteral("deletable")).toBool(); }, 5000));
  const QByteArray body = sim().journalFor(QStringLiteral("/kivra/inventory/packProduct")).last().body;
  // The type goes out in upper case, Big_Bag as BIG_BAG, and without a photo the image is an empty
  // string.
  EXPECT_EQ(QString::fromUtf8(body), QStringLiteral(R"({"image":"","productId":101,"remark":"ชุดสอง","type":"BIG_BAG","volume":20.0})"));
  QTest::qWait(20);
  EXPECT_EQ(packPosts(), 1) << "the second save within 2 s posts nothing";
  EXPECT_EQ(c.packNumbers().at(2), QStringLiteral("30"));

  // An invalid QVariant stands for a dialog closed without a choice. It must count as a no.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant());  // an outside tap
  c.confirmDeletePack(0);
  QTest::qWait(50);
  EXPECT_EQ(c.packLines().size(), 2) << "dismissed: nothing deleted";
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}});
  // Index 0 is the seeded pack, so the line that remains must be the one created above, recognised
  // by its remark.
  c.confirmDeletePack(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.packLines().size() == 1 && !c.isLoadingPackDetail(); }, 5000));
  EXPECT_EQ(c.packLines()[0].toMap().value(QStringLiteral("remark")).toString(), QStringLiteral("ชุดสอง"));
  // Packs are marked as deleted and not removed from the table, so the query filters on that mark.
  // The fallback of -1 keeps a failed query from looking like a count.
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sim_stock_packs WHERE deleted = 0 AND material_id = 101").value_or(-1), 1);

  c.leavePackDetail();
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  // The first history request came from opening the menu tile; leaving the detail must cause the
  // second, so that the list shows the changed packs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(QStringLiteral("/kivra/inventory/packProduct/history")).size() == 2; }, 5000));
}

TEST_F(StockPacks, TheDialogsVolumeKeepsTheLeadingNumberOfAPasteAndChecksAgainstTheLooseQuantity) {
  seedPack(0, QStringLiteral("ACTIVE"));  // listed in the history; all 120 still loose
  InventoryController& c = openDetail();
  // The first argument is the text before the edit and the second the text after it; the result is
  // what the field keeps. Reading stops at the first character that does not fit, so 1.2.3 gives
  // 1.2.
  EXPECT_EQ(c.filterPackVolume(QString(), QStringLiteral("12abc")), QStringLiteral("12"));
  EXPECT_EQ(c.filterPackVolume(QString(), QStringLiteral("-5")), QString());
  EXPECT_EQ(c.filterPackVolume(QString(), QStringLiteral("1.2.3")), QStringLiteral("1.2"));
  // An empty string means no error. The limit is inclusive: 120 passes and 120.5 does not.
  EXPECT_EQ(c.packVolumeLiveError(QStringLiteral("120")), QString()) << "the whole loose quantity may be packed";
  EXPECT_EQ(c.packVolumeLiveError(QStringLiteral("120.5")), QStringLiteral("ปริมาณต้องไม่เกิน 120"));
  // The text is judged as a number, so "0.0" is refused like "0".
  EXPECT_EQ(c.packValidate(QStringLiteral("0.0"), QStringLiteral("sack")), QStringLiteral("ปริมาณต้องมากกว่า 0"));
}

TEST_F(StockPacks, ThePhotoPickedInTheDialogIsUploadedFirstAndNamedInThePack) {
  seedPack(0, QStringLiteral("ACTIVE"));
  InventoryController& c = openDetail();
  photos.path = dir.filePath(QStringLiteral("pack.png"));
  QFile file(photos.path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(encodedImage(20, 20));
  // Closed by hand because `file` lives until the end of the test; the bytes must be on disk
  // before the upload reads them.
  file.close();
  c.openPackDialog();
  EXPECT_EQ(c.packPhotoPath(), QString());
  c.pickPackPhoto();
  // The choice arrives through a coroutine, so the path is awaited and not read directly after the
  // call.
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.packPhotoPath() == photos.path; }, 5000));
  EXPECT_TRUE(c.inventoryOutImagePath().isEmpty()) << "the loss photo is not touched";
  c.savePack(3, QString(), QStringLiteral("pallet"), c.packPhotoPath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return packPosts() == 1; }, 5000));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/weighing/image/inventory")).size(), 1);
  const QString body = QString::fromUtf8(sim().journalFor(QStringLiteral("/kivra/inventory/packProduct")).last().body);
  // Just the start is compared, since the rest of the address comes from the upload's answer. It
  // shows that the upload ended before the pack was posted.
  EXPECT_TRUE(body.startsWith(QStringLiteral(R"({"image":"http://127.0.0.1/stock-images/)"))) << body.toStdString();
}

// A save the server does not take adds no line and says so: a lost answer tells what to check, an answer
// that does not read that nothing was saved, a refusal offers the offline mode, 401 the new sign-in.
struct PackSaveFault {
  // One row of the save faults. If title and message are both empty, neither is checked; if one of
  // them is set, both are compared exactly.
  const char* name;
  sim::Fault::Kind kind;
  int status;
  const char* dialog;
  const char* title;    // empty: none
  const char* message;  // empty: none
};
void PrintTo(const PackSaveFault& c, std::ostream* os) { *os << c.name; }

class PackSaveFaults : public StockPacks, public ::testing::WithParamInterface<PackSaveFault> {};

TEST_P(PackSaveFaults, AddNoLineAndShowWhy) {
  const PackSaveFault& p = GetParam();
  seedPack(10, QStringLiteral("ACTIVE"));
  InventoryController& c = openDetail();
  ASSERT_EQ(c.packLines().size(), 1);
  sim::Fault f;
  f.kind = p.kind;
  f.method = "POST";
  // Limited to the POST on this path, so the history and detail reads go on working. A single drop
  // would be repaired by the resend.
  f.path = QStringLiteral("/kivra/inventory/packProduct");
  f.count = p.kind == sim::Fault::Kind::Drop ? 2 : 1;  // the client resends once after a drop
  f.status = p.status;
  // Valid JSON whose message is a number where text is expected, so the body parses but does not
  // fit the answer's type.
  if (p.kind == sim::Fault::Kind::Malformed) f.body = R"({"message":5})";
  sim().addFault(f);
  const auto shownBefore = dialogs.opened().size();
  c.savePack(5, QStringLiteral("ชุดสาม"), QStringLiteral("sack"), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.opened().size() > shownBefore && !c.isLoadingPackDetail(); }, 10000));
  // Checked for equality, since a failure reported twice would also be wrong.
  ASSERT_EQ(dialogs.opened().size(), shownBefore + 1) << "one dialog";
  const auto& shown = dialogs.opened().back();
  EXPECT_EQ(shown.name, QString::fromLatin1(p.dialog));
  if (*p.title || *p.message) {
    EXPECT_EQ(shown.arguments.value(QStringLiteral("title")).toString().toStdString(), p.title);
    EXPECT_EQ(shown.arguments.value(QStringLiteral("message")).toString().toStdString(), p.message);
  }
  EXPECT_EQ(c.packLines().size(), 1) << "no line for a pack the server did not take";
  // Searches by the remark that just this save uses, so the seeded pack cannot be counted by
  // mistake.
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM sim_stock_packs WHERE deleted = 0 AND remark = 'ชุดสาม'").value_or(-1),
            0);
}

// The status alone does not decide the outcome: the unreadable answer comes with 200 and still
// counts as a failed save, with a title and an empty message.
INSTANTIATE_TEST_SUITE_P(
    Table, PackSaveFaults,
    ::testing::Values(
        PackSaveFault{"connectionDropped", sim::Fault::Kind::Drop, 0, "Message", "บันทึกล้มเหลว",
                      "กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ"},
        PackSaveFault{"unreadableAnswer", sim::Fault::Kind::Malformed, 200, "Message", "บันทึกล้มเหลว", ""},
        PackSaveFault{"serverError", sim::Fault::Kind::Status, 500, "ChangeToOffline", "", ""},
        PackSaveFault{"sessionExpired", sim::Fault::Kind::Status, 401, "Message", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockPacks, AnUnknownPackIsNotFoundAndABadBodyIsRefused) {
  // Calls the service without a controller. Image and remark keep their defaults, and the refusal
  // must come back as a result that holds status 400 and the server's text, not as an exception.
  InventoryPackRequestModel bad;
  bad.productId = 101;
  bad.type = QStringLiteral("sack");
  bad.volume = 1;
  const Result<ApiResponse> refused = await(service.createPack(bad));
  EXPECT_EQ(refused.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(refused.statusCode(), 400);
  EXPECT_TRUE(refused.serverMessage().has_value());
  // No pack has this id. The 404 arrives in the same form, an HttpStatus result with its code.
  const Result<ApiResponse> unknown = await(service.deletePackById(987654));
  EXPECT_EQ(unknown.status(), ResultStatus::HttpStatus);
  EXPECT_EQ(unknown.statusCode(), 404);
}

}  // namespace stock_packs_test_cases
}  // namespace vantora::test
