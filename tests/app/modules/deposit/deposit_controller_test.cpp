// The member-system controller: its two fixed menus and where each tile leads, the saved printers and the
// default one it starts with, and the writes it hands to the deposit service unchanged.
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/modules/deposit/deposit_fixture.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "printer_connection/printer_manager.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// Records the writes; every read is unused by the controller.
class RecordingDeposits : public EmptyDeposits {
 public:
  // The call is logged before the refusal is decided, so a refused approval leaves its line in
  // `calls` too.
  QCoro::Task<Result<DepositTransaction>> approve(qint64 id, QString passcode) override {
    calls << QStringLiteral("approve %1 %2").arg(id).arg(passcode);
    if (refuse) {
      const QString refused = QStringLiteral("รหัสผ่านไม่ถูกต้อง");
      co_return Result<DepositTransaction>::failure(ResultStatus::HttpStatus, 400, refused, refused);
    }
    DepositTransaction t;
    // The id is echoed so that a test can tell the service's record from a default one: approve(5,
    // ...) must come back with id 5.
    t.id = id;
    co_return Result<DepositTransaction>::success(t);
  }
  QCoro::Task<Result<Done>> reject(qint64 id, std::optional<QString> note) override {
    // An absent note is written as the word null, so "reject 6 null" shows that nullopt did not
    // turn into an empty text on its way through the controller.
    calls << QStringLiteral("reject %1 %2").arg(id).arg(note.value_or(QStringLiteral("null")));
    co_return Result<Done>::success(Done{});
  }
  QCoro::Task<Result<DepositTransaction>> staffWithdraw(qint64 customer, double amount, QString signature,
                                                       std::optional<QString> note, QString key) override {
    // The three texts go into one arg() call, which fills %3 to %5 in a single pass; chained calls
    // would also replace a "%4" that stood inside the signature. An amount of 100.0 is written as
    // "100".
    calls << QStringLiteral("staff %1 %2 %3 %4 %5").arg(customer).arg(amount).arg(signature, note.value_or(QStringLiteral("null")), key);
    co_return Result<DepositTransaction>::success(DepositTransaction{});
  }
  QStringList calls;
  bool refuse = false;
};

class DepositControllerTest : public ::testing::Test {
 protected:
  // Whatever the controller should find at its start, such as `printers.saved`, must be set before
  // this call. The reference is good until the next deps.reset().
  DepositController& open() {
    auto* c = deps.put(new DepositController(
        {deposits, dialogs, navigator, printers, shop, shop.printer(), PrinterManager::instance(), false}));
    QCoreApplication::processEvents();  // the saved printers are read
    return *c;
  }
  // The controller goes while the fakes it was built over still live. `deps` is declared after
  // them for the same reason, as members are destroyed in reverse order.
  void TearDown() override { deps.reset(); }

  // A tile without a name gives an empty entry instead of being skipped, so a comparison checks
  // the number and order of the tiles as well as their names.
  static QStringList names(const QVariantList& menu) {
    QStringList list;
    for (const QVariant& tile : menu) list << tile.toMap().value(QStringLiteral("name")).toString();
    return list;
  }

  RecordingDeposits deposits;
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  SavedPrinters printers;
  FakeShopSession shop;
  Dependencies deps;
};

TEST_F(DepositControllerTest, TheMenusAreFixedAndTheirBuiltTilesOpenTheirPages) {
  DepositController& c = open();
  EXPECT_EQ(names(c.memberSystemMenu()), (QStringList{QStringLiteral("สมาชิก"), QStringLiteral("เงินฝาก"), QStringLiteral("สถิติ")}));
  EXPECT_EQ(names(c.depositMenu()), (QStringList{QStringLiteral("รออนุมัติ"), QStringLiteral("ถอนเงิน")}));
  // The two menus are joined into one list of five tiles; the check covers the start of the image
  // address, not whether the picture exists.
  for (const QVariant& tile : c.memberSystemMenu() + c.depositMenu())
    EXPECT_TRUE(tile.toMap().value(QStringLiteral("image")).toString().startsWith(QStringLiteral("qrc:/Vantora/assets/images/")));
  EXPECT_EQ(c.memberSystemTitle(), QStringLiteral("ระบบสมาชิก"));
  EXPECT_EQ(c.depositTitle(), QStringLiteral("เงินฝาก"));
  // A phone's width and a desktop's give the same three columns.
  EXPECT_EQ(c.columnsFor(360), 3);
  EXPECT_EQ(c.columnsFor(1280), 3);

  for (int i : {0, 1, 2}) c.openMemberSystemTile(i);
  EXPECT_EQ(navigator.routesOf(RecordingNavigator::Kind::Push),
            (QStringList{QStringLiteral("/deposit-member-list"), QStringLiteral("/deposit"), QStringLiteral("/deposit-stats")}));
  for (int i : {0, 1}) c.openDepositTile(i);
  // 3 is the first index past the three member-system tiles, and -1 lies before the deposit menu.
  // Both must be ignored without a push or a dialog.
  c.openMemberSystemTile(3);
  c.openDepositTile(-1);
  // mid(3) skips the routes the first loop pushed, so the two deposit routes must be all that
  // follows them.
  EXPECT_EQ(navigator.routesOf(RecordingNavigator::Kind::Push).mid(3),
            (QStringList{QStringLiteral("/deposit-approval"), QStringLiteral("/deposit-withdraw-list")}));
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::Push), 5) << "an index outside the menus opens nothing";
  EXPECT_TRUE(dialogs.opened().empty());
}

TEST_F(DepositControllerTest, StartsWithTheSavedDefaultPrinterOrAnEmptyRecord) {
  {
    // The block ends the life of the name `c` together with its controller; the second open()
    // below builds a new one over the same fakes.
    DepositController& c = open();
    EXPECT_TRUE(c.printerTools().empty());
    EXPECT_EQ(c.selectPrinterTool(), PrinterTool{});
    deps.reset();
  }
  // Three records for three outcomes: the first reads but is not marked, the second carries
  // setDefault and must be chosen although it is not first, and the third has a number as its name
  // and must be dropped.
  printers.saved = parseJson(std::string(
                                 R"([{"name":"หน้าร้าน","connectionType":"Ethernet","address":"127.0.0.1","paperSize":"58mm"},)"
                                 R"({"name":"หลังร้าน","connectionType":"Ethernet","address":"127.0.0.2","setDefault":true},)"
                                 R"({"name":7}])"))
                       .value();
  DepositController& c = open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.printerTools().empty(); }, 2000));
  EXPECT_EQ(c.printerTools().size(), 2u) << "the record that does not read is left out";
  EXPECT_EQ(c.selectedPrinterName(), QStringLiteral("หลังร้าน"));
  // The spy is attached after the printers were read, so it counts the change made by the next
  // line alone.
  QSignalSpy changed(&c, &DepositController::printerToolsChanged);
  c.setSelectPrinterTool(c.printerTools().front());
  EXPECT_EQ(c.selectedPrinterName(), QStringLiteral("หน้าร้าน"));
  EXPECT_EQ(changed.count(), 1);
  // Reading again chooses the default again; a list emptied meanwhile keeps what was read.
  c.initSelectPrinterTool();
  // The selection was just moved to the first printer, so the return of the default's name is the
  // sign that the second reading has finished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.selectedPrinterName() == QStringLiteral("หลังร้าน"); }, 2000));
  printers.saved = Json::array();
  c.initSelectPrinterTool();
  QCoreApplication::processEvents();
  EXPECT_EQ(c.printerTools().size(), 2u);
  EXPECT_TRUE(c.hasPrinter());
  EXPECT_EQ(c.selectedPrinterName(), QStringLiteral("หลังร้าน"));
}

TEST_F(DepositControllerTest, TheWritesGoToTheServiceUnchangedAndItsErrorsComeBack) {
  DepositController& c = open();
  // The fake answers with the id it was given, so this also shows that the service's own record is
  // returned.
  EXPECT_EQ(await(c.approve(5, QStringLiteral("135790"))).value().id, 5);
  EXPECT_TRUE(await(c.reject(6, std::nullopt)));
  EXPECT_TRUE(await(c.staffWithdraw(3, 100.0, QStringLiteral("sig"), QStringLiteral("ค่าน้ำ"), QStringLiteral("k-1"))));
  EXPECT_EQ(deposits.calls, (QStringList{QStringLiteral("approve 5 135790"), QStringLiteral("reject 6 null"),
                                         QStringLiteral("staff 3 100 sig ค่าน้ำ k-1")}));
  // From here the fake turns approvals down with status 400; the text and the code must both pass
  // through the controller.
  deposits.refuse = true;
  const Result<DepositTransaction> refused = await(c.approve(5, QStringLiteral("000000")));
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.message(), QStringLiteral("รหัสผ่านไม่ถูกต้อง"));
  EXPECT_EQ(refused.statusCode(), 400);

  QSignalSpy busy(&c, &DepositController::isBusyChanged);
  c.setIsBusy(true);
  c.setIsBusy(true);
  c.setIsAskingPasscode(true);
  EXPECT_TRUE(c.isBusy() && c.isAskingPasscode());
  // Two calls with true give one signal, because the second changes nothing, and setting
  // isAskingPasscode must not announce a change of isBusy.
  EXPECT_EQ(busy.count(), 1);
  c.showSnack(QStringLiteral("พิมพ์ไม่สำเร็จ"), QStringLiteral("เชื่อมต่อเครื่องพิมพ์ไม่สำเร็จ"));
  // Title and message are recorded as one text with a line break between them.
  EXPECT_EQ(dialogs.snacks(), QStringList{QStringLiteral("พิมพ์ไม่สำเร็จ\nเชื่อมต่อเครื่องพิมพ์ไม่สำเร็จ")});
}

}  // namespace
}  // namespace vantora::test
