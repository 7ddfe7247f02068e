// The manual item page's stock packs and QC, against the simulator: the packs of a sell line and their
// total, an edited line's own packs, the QC request of a new line, and an edited line's QC result.
#include "manual_saving_fixture.h"

#include "app/modules/inventory/models/inventory_data.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/weighing/models/weighing_responses.h"

#include <QTest>

namespace vantora::test::manual_saving {
namespace {

constexpr qint64 kCopper = 101;  // a material of the demo shop's branch 1 with a stock row

class ManualItemPacks : public ManualSaving {
 protected:
  // The base fixture is set up first, then adjusted. Branch 1 has to match the branch seedPack()
  // writes to, and both inventory rights are on so that a test can switch one off to see the packs
  // disappear.
  void SetUp() override {
    ManualSaving::SetUp();
    ApiClient::instance().setBranchId(1);
    inventory = &stock;
    shop.deviceRights.inventoryFeatureStaff = true;
    shop.deviceRights.inventoryFeatureEnabled = true;
  }
  // Writes the row straight into the simulator's table, so a test can create any status, including
  // one in lower case. The returned row id is what a line's packProductIds refer to.
  qint64 seedPack(double volume, const char* status, const char* type = "SACK") {
    simulator.storage().execute(
        "INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, image, remark, created_at)"
        " VALUES (1, ?, ?, ?, ?, NULL, 'กองหน้า', 1700049600000)",
        {kCopper, QString::fromLatin1(type), volume, QString::fromLatin1(status)});
    return simulator.storage().lastInsertId();
  }
  // Borrows the first fixture material and changes only its id, so the page asks for the packs of
  // the material that seedPack() fills.
  static Product copper() {
    Product p = material(1);
    p.id = kCopper;
    return p;
  }
  WeighingManualController& openSell(std::optional<Weighing> edited = std::nullopt) {
    WeighingManualArguments a;
    a.product = copper();
    a.isSellingMode = true;
    if (edited) {
      a.isEdit = true;
      a.currentWeighingItem = edited;
    }
    WeighingManualController& p = openPage(a);
    // Packs arrive asynchronously, so the page is handed over only after loading has ended or five
    // seconds have passed. EXPECT is used because ASSERT would need a function returning void.
    EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.packs()->isPackLoading(); }, 5000));
    return p;
  }
  // Counts pack requests since the journal began, so a test compares the number before and after
  // an action.
  qsizetype packReads() const {
    qsizetype n = 0;
    for (const sim::Request& r : simulator.journal())
      n += r.method == "GET" && r.path.startsWith(QLatin1String("/kivra/inventory/packProduct/"));
    return n;
  }
  QList<qint64> rowIds(const WeighingInventoryPack& packs) const {
    QList<qint64> ids;
    // A pack without an id shows up as 0, which fails the comparison instead of reading an empty
    // optional.
    for (const auto& pack : packs.packProductList()) ids << pack.id.value_or(0);
    return ids;
  }

  InventoryService stock{tokens, ApiClient::instance()};
};

TEST_F(ManualItemPacks, TheTickedPacksMakeTheTotalAndTheWeight) {
  struct Case {
    std::vector<double> volumes;
    const char* total;
    double weight;
  };
  for (const Case& c : {Case{{10.25, 2.5}, "12.75", 12.75}, Case{{1000, 250.5}, "1,250.50", 1250.5}}) {
    // Both rounds use one simulator, so packs of the round before would otherwise join the list
    // and break the count of two.
    simulator.storage().execute("DELETE FROM sim_stock_packs");
    for (double v : c.volumes) seedPack(v, "ACTIVE");
    // Neither of these rows may be offered: only the ACTIVE ones remain, so the totals are 10.25 +
    // 2.5 = 12.75 and 1000 + 250.5 = 1,250.50. The lower-case status checks that an unusual
    // spelling is not taken for stock.
    seedPack(7, "PENDING");
    seedPack(3, "sold");
    WeighingManualController& p = openSell();
    WeighingInventoryPack& packs = *p.packs();
    ASSERT_EQ(packs.packProductList().size(), 2u) << "a new line offers only packs in stock";
    EXPECT_EQ(packs.packTotalWeight(), QStringLiteral("0.00"));
    EXPECT_TRUE(p.isPackSwitchShown());
    p.togglePackMode();
    ASSERT_FALSE(p.isNumpadMode());
    EXPECT_EQ(p.titleText(), QStringLiteral("เลือกแพ็ค") + *copper().name);
    packs.tapPack(0);
    packs.tapPack(1);
    EXPECT_EQ(packs.packTotalWeight(), QString::fromUtf8(c.total));
    EXPECT_DOUBLE_EQ(p.userInputWeight(), c.weight);
    EXPECT_EQ(packs.getCheckedPackProductIds().size(), 2);
    // A second tap unticks the row, and the typed weight has to follow the total back to zero.
    packs.tapPack(0);
    packs.tapPack(1);
    EXPECT_EQ(packs.packTotalWeight(), QStringLiteral("0.00"));
    EXPECT_DOUBLE_EQ(p.userInputWeight(), 0.0);
  }
}

TEST_F(ManualItemPacks, TheSwitchToTheKeypadUnticksThePacksAndStartsTheWeightAgain) {
  seedPack(10.25, "ACTIVE");
  WeighingManualController& p = openSell();
  p.togglePackMode();
  p.packs()->tapPack(0);
  ASSERT_DOUBLE_EQ(p.userInputWeight(), 10.25);
  p.togglePackMode();
  EXPECT_TRUE(p.isNumpadMode());
  // Leaving pack mode resets the total to "0", whereas unticking row by row gives "0.00" as in the
  // test before. The two texts are compared exactly.
  EXPECT_EQ(p.packs()->packTotalWeight(), QStringLiteral("0"));
  EXPECT_TRUE(p.packs()->getCheckedPackProductIds().isEmpty());
  EXPECT_DOUBLE_EQ(p.userInputWeight(), 0.0);
  EXPECT_EQ(p.weightTerm(), QStringLiteral("0.00"));
}

// Packs are fetched only when the page sells, is online and has the stock right. Each case breaks
// exactly one of these conditions, so a failure points to the one that is ignored.
TEST_F(ManualItemPacks, PacksAreReadOnlyForAnOnlineSaleWithTheStockRight) {
  seedPack(10, "ACTIVE");
  struct Case {
    const char* name;
    bool selling;
    bool offline;
    bool right;
  };
  for (const Case& c : {Case{"buying", false, false, true}, Case{"offline", true, true, true},
                        Case{"no stock right", true, false, false}}) {
    shop.offlineMode = c.offline;
    shop.deviceRights.inventoryFeatureStaff = c.right;
    const qsizetype before = packReads();
    WeighingManualArguments a;
    a.product = copper();
    a.isSellingMode = c.selling;
    WeighingManualController& p = openPage(a);
    // There is no end of loading to wait for here, so the event loop runs briefly to let an
    // unwanted request reach the journal.
    QTest::qWait(50);
    EXPECT_EQ(packReads(), before) << c.name;
    EXPECT_FALSE(p.isPackSwitchShown()) << c.name;
    // Without the switch being shown, the toggle must leave the keypad in place.
    p.togglePackMode();
    EXPECT_TRUE(p.isNumpadMode()) << c.name;
  }
}

// The line owns packs 5 and 9 but not 7, which is in stock all the same. An edited line is
// therefore filtered by its own ids and not by status, the opposite of a new line.
TEST_F(ManualItemPacks, AnEditedLineShowsOnlyItsOwnPacksTickedAndLockedAndSendsThem) {
  const qint64 five = seedPack(5, "ACTIVE");
  const qint64 seven = seedPack(7, "ACTIVE");
  const qint64 nine = seedPack(9, "SOLD");  // sold with the line, no longer in stock
  Weighing line;
  line.id = 40;
  line.transactionItemId = 40;
  line.product = copper();
  // Equals the volumes of the line's packs, 5 + 9, so the total computed from the ticked rows
  // agrees with the stored weight.
  line.weighingIn = 14;
  line.packProductIds = std::make_shared<QList<qint64>>(QList<qint64>{five, nine});
  WeighingManualController& p = openSell(line);
  const WeighingInventoryPack& packs = *p.packs();
  EXPECT_EQ(rowIds(packs), (QList<qint64>{five, nine})) << "pack " << seven << " is not the line's";
  EXPECT_EQ(packs.getCheckedPackProductIds(), (QList<qint64>{five, nine}));
  EXPECT_TRUE(packs.isLocked());
  EXPECT_FALSE(p.isNumpadMode());
  EXPECT_EQ(packs.packTotalWeight(), QStringLiteral("14.00"));
  p.packs()->tapPack(0);
  EXPECT_EQ(packs.getCheckedPackProductIds(), (QList<qint64>{five, nine})) << "a locked row ignores taps";
  EXPECT_FALSE(p.hasEditChanges()) << "the snapshot compares against the packs as loaded";
}

// First the server answers with status 500, then with a malformed body. In both cases the pack
// detail must still exist with zero volumes, so that code reading it needs no special case, and
// the user sees no message.
TEST_F(ManualItemPacks, AFailedOrEmptyReadLeavesNoPacksAndNoMessage) {
  seedPack(10, "ACTIVE");
  simulator.addFault(fault(sim::Fault::Kind::Status, "GET", "/kivra/inventory/packProduct/*", 1, 500));
  WeighingManualController& p = openSell();
  EXPECT_FALSE(p.packs()->hasPacks());
  ASSERT_TRUE(p.packs()->inventoryPackDetail());
  EXPECT_EQ(p.packs()->inventoryPackDetail()->totalVolume, 0.0);
  EXPECT_TRUE(messages().isEmpty());
  simulator.addFault(fault(sim::Fault::Kind::Malformed, "GET", "/kivra/inventory/packProduct/*", 1));
  WeighingManualController& again = openSell();
  EXPECT_FALSE(again.packs()->hasPacks());
  EXPECT_EQ(again.packs()->inventoryPackDetail()->packVolume, 0.0);
}

TEST(ManualPackType, AnUnknownKeyIsTheBigBag) {
  // The key is matched although it is given in lower case, while seeded packs carry "SACK"; an
  // unmatched key falls back to big_bag.
  EXPECT_EQ(WeighingInventoryPack::convertInventoryType(QStringLiteral("sack")).key, QStringLiteral("sack"));
  EXPECT_EQ(WeighingInventoryPack::convertInventoryType(QStringLiteral("NO_SUCH")).key, QStringLiteral("big_bag"));
}

// ---- QC of the line

class ManualItemQc : public ManualSaving {
 protected:
  // The limit itself is still allowed: with a threshold of 100, a weight of 150 needs QC and
  // exactly 100 does not.
  Product thresholdMaterial() {
    Product p = material(3);
    p.requireQC = true;
    p.quantityThreshold = 100;
    return p;
  }
  // The new line as the last save sent it: a first line creates the bill, a further one goes with the
  // bill's lines.
  Json lastSentLine() {
    // Walks from the newest request back, so the latest save wins. The two requests keep their
    // lines under different keys, and the new line is the last element of either list. Without a
    // save, or with an empty list, the result is a null Json, which fails the comparisons that
    // follow.
    for (auto r = simulator.journal().crbegin(); r != simulator.journal().crend(); ++r) {
      const bool create = r->method == "POST" && r->path == QLatin1String(kCreatePath);
      const bool edit = r->method == "PUT" && r->path == QLatin1String(kEditPath);
      if (!create && !edit) continue;
      const Json body = *r->json();
      const Json& lines = body[create ? "weighingRequestsList" : "transactionItemRequest"];
      return lines.empty() ? Json() : lines.back();
    }
    return Json();
  }
  // Adds creating and editing requests, so zero proves that neither kind was sent.
  qsizetype saves() const { return calls("POST", kCreatePath).size() + calls("PUT", kEditPath).size(); }
  int reasonDialogs() const { return opened("QcRequestReason"); }
  WeighingManualController& openEdit(Weighing line) {
    WeighingManualArguments a;
    a.isEdit = true;
    // The product has to be copied before the line is moved into the arguments in the next
    // statement.
    a.product = line.product;
    a.currentWeighingItem = std::move(line);
    return openPage(a);
  }
};

TEST_F(ManualItemQc, AboveTheThresholdABuyLineGoesToQcWithoutAsking) {
  for (const auto& [typed, status] : {std::pair{"150", "PENDING"}, std::pair{"100", "NOT_REQUIRED"}}) {
    openNew(thresholdMaterial(), QString::fromLatin1(typed));
    run(page->checkBeforeSave());
    const Json sent = lastSentLine();
    EXPECT_EQ(sent["qcStatus"], status) << typed;
    if (QByteArray(status) == "PENDING") {
      // Accepts an absent reason as well as an empty one, since nobody was asked for it.
      EXPECT_EQ(sent.value("qcRequestReason", Json("")), "") << typed;
    }
  }
  EXPECT_EQ(reasonDialogs(), 0);
}

TEST_F(ManualItemQc, ATappedFlagAsksForTheReasonAndCancelKeepsTheLineUnsaved) {
  WeighingManualController& p = openNew(material(2), QStringLiteral("20"));
  ASSERT_TRUE(p.isQcFlagShown());
  EXPECT_EQ(p.qcFlagImage(), QStringLiteral("flag.svg"));
  p.tapQcFlag();
  EXPECT_EQ(p.qcFlagImage(), QStringLiteral("flag_blue.svg"));

  // The answer is prepared before the save, because the dialog opens while checkBeforeSave() is
  // running. Cancel ends the save but keeps the flag set, so the next attempt asks again.
  dialogs.answer(QStringLiteral("QcRequestReason"), QVariant(), DismissReason::Cancel);
  run(p.checkBeforeSave());
  EXPECT_EQ(reasonDialogs(), 1);
  EXPECT_EQ(saves(), 0) << "cancel saves nothing";
  EXPECT_EQ(p.qcFlagImage(), QStringLiteral("flag_blue.svg"));

  // The spaces around the reason are there on purpose: the request must carry the trimmed text.
  dialogs.answer(QStringLiteral("QcRequestReason"), QVariantMap{{QStringLiteral("reason"), QStringLiteral("  สีไม่ตรง  ")}});
  run(p.checkBeforeSave());
  EXPECT_EQ(reasonDialogs(), 2);
  const auto& asked = dialogs.opened().back().arguments;
  EXPECT_EQ(asked.value(QStringLiteral("maxLength")).toInt(), 255);
  EXPECT_EQ(asked.value(QStringLiteral("remarks")).toStringList().size(), 2);
  const Json sent = lastSentLine();
  EXPECT_EQ(sent["qcStatus"], "PENDING");
  EXPECT_EQ(sent["qcRequestReason"], "สีไม่ตรง");
  EXPECT_EQ(sent["qcRequestBy"], "สมชาย ใจดี");

  // Tapped twice: no request, and the save asks nothing.
  WeighingManualController& q = openNew(material(4), QStringLiteral("5"));
  q.tapQcFlag();
  q.tapQcFlag();
  EXPECT_EQ(q.qcFlagImage(), QStringLiteral("flag.svg"));
  run(q.checkBeforeSave());
  // The counter covers the whole test, so staying at 2 means that this save opened no dialog.
  EXPECT_EQ(reasonDialogs(), 2);
  EXPECT_EQ(lastSentLine()["qcStatus"], "NOT_REQUIRED");
}

TEST_F(ManualItemQc, TheFlagShowsOnlyOnAQcBranchForABuyLineThatIsNotExempt) {
  WeighingManualArguments sell;
  sell.product = material(1);
  sell.isSellingMode = true;
  EXPECT_FALSE(openPage(sell).isQcFlagShown()) << "selling";
  Weighing exempt;
  exempt.id = 3;
  exempt.product = material(1);
  exempt.weighingIn = 4;
  exempt.qcStatus = QStringLiteral("NOT_REQUIRED");
  EXPECT_FALSE(openEdit(exempt).isQcFlagShown()) << "an edited line without QC";
  // A missing status is not the same as NOT_REQUIRED: the flag appears again, with a grey box
  // because there is no result yet.
  exempt.qcStatus.reset();
  EXPECT_TRUE(openEdit(exempt).isQcFlagShown()) << "a line without a status";
  EXPECT_TRUE(page->isQcFlagBoxGrey()) << "edit mode without a result";
  // The branch must still exist for this assignment, so the case without a branch comes last.
  shop.branch->enableQC = false;
  EXPECT_FALSE(openNew(material(1), QStringLiteral("1")).isQcFlagShown()) << "QC off";
  shop.branch.reset();
  EXPECT_FALSE(openNew(material(1), QStringLiteral("1")).isQcFlagShown()) << "no branch known";
}

TEST_F(ManualItemQc, AFinishedLineWithoutResultTakesTheInspectorsResultWhenThePageOpens) {
  // The line has to be saved first, since the inspector's result is recorded under the
  // transactionItemId that the save produced.
  save(material(1), QStringLiteral("20"));
  const std::shared_ptr<Weighing> saved = bill.currentReport().weighing->first();
  recordQc(saved->transactionItemId.value_or(-1), "APPROVE", "ดี");
  // A copy with its result cleared, so the green flag and the comment can only come from what the
  // page reads on opening, not from the data passed in.
  Weighing line = *saved;
  line.qcStatus = QStringLiteral("COMPLETE");
  line.qcResultStatus.reset();
  WeighingManualController& p = openEdit(line);
  ASSERT_TRUE(QTest::qWaitFor([&p] { return p.qcFlagImage() == QStringLiteral("flag_green.svg"); }, 5000))
      << p.qcFlagImage().toStdString();
  EXPECT_EQ(p.currentWeighingItem()->qcComment, QStringLiteral("ดี"));
  EXPECT_FALSE(p.isQcFlagBoxGrey());
  // With a result present the tap shows it in the QcResult dialog instead of toggling a request.
  p.tapQcFlag();
  const auto& shown = dialogs.opened().back();
  EXPECT_EQ(shown.name, QStringLiteral("QcResult"));
  EXPECT_EQ(shown.arguments.value(QStringLiteral("title")).toString(), QStringLiteral("คุณภาพ : ผ่าน"));
  EXPECT_EQ(shown.arguments.value(QStringLiteral("color")).toString(), QStringLiteral("#2FA45B"));
  EXPECT_EQ(shown.arguments.value(QStringLiteral("inspector")).toString().isEmpty(), false);
}

// The lock needs both the branch setting off and a REJECT: OBSERVE on the same branch stays open.
// The deduction text is shown in either case.
TEST_F(ManualItemQc, ARejectedLineLocksItsDeductionOnABranchWithoutQcDeductions) {
  shop.branch->enableQCDeduction = false;
  struct Case {
    const char* result;
    bool locked;
    const char* flag;
  };
  for (const Case& c : {Case{"REJECT", true, "flag_red.svg"}, Case{"OBSERVE", false, "flag_yellow.svg"}}) {
    Weighing line;
    line.id = 8;
    line.product = material(1);
    line.weighingIn = 30;
    line.qcStatus = QStringLiteral("COMPLETE");
    line.qcResultStatus = QString::fromLatin1(c.result);
    line.deductName = QStringLiteral("น้ำ 2 กก.");
    WeighingManualController& p = openEdit(line);
    EXPECT_EQ(p.isQcDeductionLocked(), c.locked) << c.result;
    EXPECT_EQ(p.qcFlagImage(), QString::fromLatin1(c.flag)) << c.result;
    EXPECT_EQ(p.qcDeductName(), QStringLiteral("น้ำ 2 กก."));
  }
}

// Separates a QC record whose result is an empty string from a line with no record at all. The
// first opens the pending dialog, the second leaves the tap without effect. Two lines of one bill
// are saved so that both cases use the same loaded transaction.
TEST_F(ManualItemQc, AnEmptyResultOpensThePendingPopUpAndNoResultDoesNothing) {
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  const auto& lines = *bill.currentReport().weighing;
  recordQc(lines.at(0)->transactionItemId.value_or(-1), "", "รอ");
  clock.reset();
  // Blocks until the bill's QC transaction is loaded, which has to happen before the pages open
  // because the first line's dialog takes its comment from the recorded QC.
  QCoro::waitFor(bill.getQcTransactionByCode(*bill.currentReport().code));
  clock.emplace();
  ASSERT_TRUE(bill.qcTransaction());

  Weighing first = *lines.at(0);
  first.qcStatus = QStringLiteral("PENDING");
  // The line itself carries no result, so the comment in the dialog cannot come from it.
  first.qcResultStatus.reset();
  WeighingManualController& p = openEdit(first);
  // Taken after the page has opened, so that only a dialog caused by the tap is counted.
  const std::size_t before = dialogs.opened().size();
  p.tapQcFlag();
  ASSERT_EQ(dialogs.opened().size(), before + 1);
  const QVariantMap shown = dialogs.opened().back().arguments;
  EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), QStringLiteral("คุณภาพ : อยู่ระหว่างการตรวจสอบ"));
  EXPECT_EQ(shown.value(QStringLiteral("color")).toString(), QStringLiteral("#FFFFFF"));
  EXPECT_EQ(shown.value(QStringLiteral("comment")).toString(), QStringLiteral("รอ"));
  EXPECT_EQ(shown.value(QStringLiteral("deduction")).toString(), QStringLiteral("0.0 กก."));

  Weighing second = *lines.at(1);
  second.qcStatus = QStringLiteral("PENDING");
  second.qcResultStatus.reset();
  WeighingManualController& q = openEdit(second);
  const std::size_t now = dialogs.opened().size();
  q.tapQcFlag();
  EXPECT_EQ(dialogs.opened().size(), now) << "no result at all: the tap does nothing in edit mode";
}

}  // namespace
}  // namespace vantora::test::manual_saving
