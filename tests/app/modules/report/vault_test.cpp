// The held bills: conversions with their typing rules, the store's operations, writes issued at once, and a
// writer killed in the middle of a save.
#include "app/middleware/api/task_runner.h"
#include "app/middleware/local_database/document_store.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/shared/models/json_object.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// Exercises the records of held bills first and the store that keeps them second. The conversion
// tests turn literals into vault records and back without touching a disk. The VaultServiceTest
// fixture gives each test a fresh temporary folder and a store on it; await runs one operation to
// its end, while Running starts one and leaves it in flight so that others can overlap it. The
// last test hands the folder to a separate process, kills that process and reads what it left
// behind.
Json parsed(const char* text) { return *parseJson(std::string(text)); }

// ---- conversions ---------------------------------------------------------------------------------------

struct ConversionCase {
  const char* name;
  const char* map;
  // false means that the conversion must throw JsonTypeError, not merely that it yields an empty
  // value.
  bool accepted;
};

class ProductConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ProductConversion, TakesEachValueOnlyInItsOwnKind) {
  const auto& c = GetParam();
  if (c.accepted) {
    EXPECT_NO_THROW(ProductVault::fromJson(parsed(c.map))) << c.map;
  } else {
    EXPECT_THROW(ProductVault::fromJson(parsed(c.map)), JsonTypeError) << c.map;
  }
}

// Kinds are not converted into each other: 5 is refused where a real is expected, 3.0 where an
// integer is, and "true" where a flag is. null passes for each kind shown and stands for a missing
// value. The integer 0 for quantityThreshold fails as well, although its value would fit.
INSTANTIATE_TEST_SUITE_P(
    Table, ProductConversion,
    ::testing::Values(ConversionCase{"RealPrice", R"({"price": 5.0})", true},
                      ConversionCase{"IntegerPrice", R"({"price": 5})", false},
                      ConversionCase{"IntegerId", R"({"id": 3})", true},
                      ConversionCase{"RealId", R"({"id": 3.0})", false},
                      ConversionCase{"TextFlag", R"({"requireQC": "true"})", false},
                      ConversionCase{"NumberName", R"({"name": 12})", false},
                      ConversionCase{"NullEverywhere", R"({"price": null, "name": null, "id": null})", true},
                      ConversionCase{"IntegerThreshold", R"({"quantityThreshold": 0})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeductWeightVaultConversion, AnIntegerVolumeIsATypeErrorAndCountDefaultsToZero) {
  EXPECT_THROW(DeductWeightVault::fromJson(parsed(R"({"id": 1, "volume": 5})")), JsonTypeError);
  const DeductWeightVault d = DeductWeightVault::fromJson(parsed(R"({"id": 1, "name": "ถุง", "volume": 0.5})"));
  // A missing count becomes 0, but a missing type stays unset and is written as null.
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(dumpJson(d.toJson()), R"({"id":1,"name":"ถุง","type":null,"volume":0.5,"count":0})");
}

TEST(CustomerVaultConversion, NormalisesTheNameAndMapsItsFourKeys) {
  // Four spellings of "no particular customer" end in one label: the general-customer name, a
  // missing key, a null and the text "null". Other names, such as the one below, pass unchanged.
  for (const char* map : {R"({"id": 1, "name": "ลูกค้าทั่วไป"})", R"({"id": 1})", R"({"id": 1, "name": null})",
                          R"({"id": 1, "name": "null"})"}) {
    EXPECT_EQ(CustomerVault::fromJson(parsed(map)).name, QStringLiteral("ไม่ระบุลูกค้า")) << map;
  }
  const CustomerVault c = CustomerVault::fromJson(parsed(
      R"({"id": 9, "type": "PERSON", "tax": "123", "name": "นาย ก", "grade": "VIP", "img": "a.png", "isBuyer": true,
          "groupId": 4, "appUserId": 77})"));
  // The type and grade keys land in customerType and customerGrade and are written back under
  // their short names. isBuyer and groupId have no place in the record, so they are lost on the
  // way through.
  EXPECT_EQ(c.customerType, QStringLiteral("PERSON"));
  EXPECT_EQ(c.customerGrade, QStringLiteral("VIP"));
  EXPECT_FALSE(c.customerNumber.has_value());
  EXPECT_EQ(dumpJson(c.toJson()),
            R"({"id":9,"type":"PERSON","tax":"123","name":"นาย ก","address":null,"tel":null,"grade":"VIP","img":"a.png","customerNumber":null,"appUserId":77})");
}

TEST(ProductVaultConversion, DefaultsTheThreeFlagsAndIgnoresForeignKeys) {
  const ProductVault p = ProductVault::fromJson(parsed(R"({"id": 4, "name": "ทองแดง", "sort": 3, "CO2": 1.5})"));
  EXPECT_EQ(p.requireQC, false);
  EXPECT_EQ(p.requireWeighInOut, false);
  EXPECT_EQ(p.quantityThreshold, 0.0);
  // canEditPrice gets no default, so a missing permission can still be told from a refused one.
  EXPECT_FALSE(p.canEditPrice.has_value());
  const Json json = p.toJson();
  // The full set of keys is written whatever the input held: two known keys went in and 29 come
  // out, with id first.
  EXPECT_EQ(json.size(), 29u);
  EXPECT_EQ(json.begin().key(), "id");
  // The default has to be written as a real, because the reader above refuses an integer here.
  EXPECT_TRUE(json["quantityThreshold"].is_number_float());
}

TEST(WeighingVaultConversion, WritesThirtySevenKeysWithNullForMissingNestedRecords) {
  WeighingVault w;
  w.id = 1;
  w.price = 12.0;
  const Json json = w.toJson();
  // The count guards against a field being added to the record but not to its writer, or the
  // reverse; adding a key means changing this number.
  EXPECT_EQ(json.size(), 37u);
  EXPECT_TRUE(json["productVault"].is_null());
  EXPECT_TRUE(json["deductListVault"].is_null());
  // Written as 12, the price could not be told from an integer, so the decimal point has to
  // survive.
  EXPECT_EQ(dumpJson(json["price"]), "12.0");
  std::vector<std::string> first;
  for (const auto& [key, value] : json.items()) first.push_back(key);
  // Key order is part of the format, so the first nine keys and the last one are compared by
  // position.
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 9),
            (std::vector<std::string>{"id", "date", "vantoMaterialId", "materialId", "materialName", "materialImage",
                                      "price", "isEditPrice", "productVault"}));
  EXPECT_EQ(first.back(), "qcRequestReason");
}

TEST(ReportVaultConditions, MatchAnElementOfTheLineListOnly) {
  ReportVault none;
  ReportVault empty;
  empty.weighingVault.emplace();
  ReportVault one;
  WeighingVault line;
  line.transactionItemId = 42;
  one.weighingVault = std::vector<WeighingVault>{line};
  // weighingVaultElement lifts a condition on one line to a condition on a bill, true when some
  // line meets it. A missing list and an empty one both give false without an error.
  const auto condition = weighingVaultElement(transactionItemIdEqualTo(42));
  EXPECT_FALSE(condition(none));
  EXPECT_FALSE(condition(empty));
  EXPECT_TRUE(condition(one));
  EXPECT_FALSE(weighingVaultElement(transactionItemIdEqualTo(41))(one));
}

// ---- the store ----------------------------------------------------------------------------------------------

class VaultServiceTest : public ::testing::Test {
 protected:
  // id is the line's local number and serverId its transactionItemId. price is the same on each
  // line and unrelated to totalPrice, and totalWeight stays unset.
  static WeighingVault line(qint64 id, std::optional<qint64> serverId, std::optional<double> totalPrice) {
    WeighingVault w;
    w.id = id;
    w.transactionItemId = serverId;
    w.totalPrice = totalPrice;
    w.price = 10.0;
    return w;
  }
  // An empty argument leaves weighingVault absent; a test that needs a present but empty list must
  // emplace it. The customer name is already the normalised label, so normalising it would change
  // nothing.
  static ReportVault bill(qint64 key, std::vector<WeighingVault> lines = {}) {
    ReportVault r;
    r.id = key;
    r.code = QStringLiteral("B%1").arg(key);
    CustomerVault customer;
    customer.name = QStringLiteral("ไม่ระบุลูกค้า");
    r.customerVault = customer;
    if (!lines.empty()) r.weighingVault = std::move(lines);
    return r;
  }
  // Returns the keys in the order the store lists them, unsorted here, so that tests can check
  // that order. Each stored bill must have an id.
  std::vector<qint64> keys() {
    std::vector<qint64> k;
    for (const auto& r : await(vault.getAllReport())) k.push_back(*r.id);
    return k;
  }

  // The folder must be declared before the store: it then exists when the store is built and is
  // removed after the store has been destroyed.
  QTemporaryDir folder;
  VaultService vault{folder.path()};
};

TEST_F(VaultServiceTest, ListsInKeyOrderAndReplacesABillWhole) {
  EXPECT_TRUE(await(vault.getAllReport()).empty());
  // The keys are saved out of order, so the list 3, 5, 7 cannot come from the order of insertion.
  for (qint64 key : {7, 3, 5}) await(vault.saveReport(bill(key, {line(1, 11, 100.0), line(2, 12, 40.0)})));
  EXPECT_EQ(keys(), (std::vector<qint64>{3, 5, 7}));

  // Bill 5 is saved again with one of its two lines; a store that merged lines would still show
  // both.
  await(vault.saveReport(bill(5, {line(2, 12, 40.0)})));
  const auto all = await(vault.getAllReport());
  ASSERT_EQ(all.size(), 3u);
  ASSERT_TRUE(all[1].weighingVault);
  EXPECT_EQ(all[1].weighingVault->size(), 1u) << "the line left out is gone";
  EXPECT_EQ(all[1], bill(5, {line(2, 12, 40.0)})) << "read back as saved";
}

TEST_F(VaultServiceTest, AnAbsentListStaysAbsentAndAnEmptyOneEmpty) {
  ReportVault withEmpty = bill(1);
  withEmpty.weighingVault.emplace();
  await(vault.saveReport(withEmpty));
  await(vault.saveReport(bill(2)));
  const auto all = await(vault.getAllReport());
  ASSERT_EQ(all.size(), 2u);
  // Absent and empty are two different states, and both must survive the trip through the store.
  ASSERT_TRUE(all[0].weighingVault.has_value());
  EXPECT_TRUE(all[0].weighingVault->empty());
  EXPECT_FALSE(all[1].weighingVault.has_value());
}

TEST_F(VaultServiceTest, DeleteReportTellsWhetherABillWasThere) {
  await(vault.saveReport(bill(3)));
  // Deleting an unknown key answers false and leaves bill 3 in place.
  EXPECT_FALSE(await(vault.deleteReport(4)));
  EXPECT_EQ(keys(), std::vector<qint64>{3});
  EXPECT_TRUE(await(vault.deleteReport(3)));
  EXPECT_TRUE(keys().empty());
}

TEST_F(VaultServiceTest, DeleteWeighingChangesOnlyTheFirstBillWithAMatchAndRecomputesItsTotals) {
  // Two lines of bill 2 have the local id 9, one of them without a server id. In bill 5 the 9 is a
  // server id, which would match too if the search went on past the first bill.
  await(vault.saveReport(bill(2, {line(9, std::nullopt, 100.0), line(4, 30, 40.0), line(9, 31, 5.0)})));
  await(vault.saveReport(bill(5, {line(1, 9, 70.0)})));
  EXPECT_TRUE(await(vault.deleteWeighing(9)));
  const auto all = await(vault.getAllReport());
  ASSERT_EQ(all[0].weighingVault->size(), 1u) << "every matching line of bill 2";
  // 40.0 is the price of the one line left; the 100.0 and 5.0 went with their lines.
  EXPECT_EQ(all[0].totalPrice, 40.0);
  EXPECT_EQ(all[0].totalWeighing, 0.0) << "lines without totalWeight count as 0";
  EXPECT_EQ(all[1].weighingVault->size(), 1u) << "bill 5 untouched";

  // 30 is a server id, so either kind of id finds a line. This removes the last one, after which
  // the list and both totals become absent instead of empty or 0.
  EXPECT_TRUE(await(vault.deleteWeighing(30)));
  const auto after = await(vault.getAllReport());
  EXPECT_FALSE(after[0].weighingVault.has_value());
  EXPECT_FALSE(after[0].totalPrice.has_value());
  EXPECT_FALSE(after[0].totalWeighing.has_value());
  EXPECT_FALSE(await(vault.deleteWeighing(12345)));
}

TEST_F(VaultServiceTest, UpdateWeighingImageAndTheQcResult) {
  await(vault.saveReport(bill(5, {line(1, 11, 100.0)})));
  // The line is found by its server id 11, not its local id 1. A null address clears the image to
  // absent.
  EXPECT_TRUE(await(vault.updateWeighingImage(5, 11, QString())));
  EXPECT_FALSE(await(vault.getAllReport())[0].weighingVault->front().weighingInImage.has_value());
  EXPECT_TRUE(await(vault.updateWeighingImage(5, 11, QStringLiteral("https://x/1.bin"))));
  const WeighingVault w = await(vault.getAllReport())[0].weighingVault->front();
  EXPECT_EQ(w.weighingInImage, QStringLiteral("https://x/1.bin"));
  // The address goes into two fields, weighingInImage and imageIn, while image is left alone.
  EXPECT_EQ(w.imageIn, QStringLiteral("https://x/1.bin"));
  EXPECT_FALSE(w.image.has_value());
  // Both parts must match: an unknown bill and an unknown line in a known bill each answer false.
  EXPECT_FALSE(await(vault.updateWeighingImage(6, 11, QStringLiteral("a"))));
  EXPECT_FALSE(await(vault.updateWeighingImage(5, 12, QStringLiteral("a"))));

  // No bill key is passed, so the line is looked up by its server id alone. Besides the name and
  // volume, the call sets the status to COMPLETE.
  EXPECT_TRUE(await(vault.updateDeductAfterQc(QStringLiteral("ความชื้น"), 11, 2.5)));
  const WeighingVault qc = await(vault.getAllReport())[0].weighingVault->front();
  EXPECT_EQ(qc.qcStatus, QStringLiteral("COMPLETE"));
  EXPECT_EQ(qc.deductVolume, 2.5);
  EXPECT_EQ(qc.deductName, QStringLiteral("ความชื้น"));
  EXPECT_FALSE(await(vault.updateDeductAfterQc(QStringLiteral("x"), 999, 1.0)));
}

TEST_F(VaultServiceTest, TwoSavesIssuedAtOnceAreAppliedOneAfterTheOther) {
  // A read-modify-write (deleting a line) and a save issued together: the later one sees the earlier one's
  // commit, never a state from before it.
  await(vault.saveReport(bill(1, {line(1, 11, 10.0), line(2, 12, 20.0)})));
  // Running starts the task at once, so the two saves below are issued while this removal may
  // still be under way.
  Running<bool> removal(vault.deleteWeighing(11));
  // saveReport yields no value, so this wrapper returns true to fit Running<bool>. The bill is
  // taken by value and lives in the coroutine frame, which a reference to the temporary argument
  // would not survive.
  auto save = [](VaultService& v, ReportVault r) -> QCoro::Task<bool> {
    co_await v.saveReport(std::move(r));
    co_return true;
  };
  Running<bool> first(save(vault, bill(2, {line(3, 13, 1.0)})));
  Running<bool> second(save(vault, bill(2, {line(4, 14, 2.0)})));
  EXPECT_TRUE(removal.wait());
  first.wait();
  second.wait();
  const auto all = await(vault.getAllReport());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].weighingVault->size(), 1u);
  // Both saves use key 2 and differ in their line id, 3 and then 4, so the surviving line shows
  // which was applied last.
  EXPECT_EQ(all[1].weighingVault->front().id, 4) << "the second save came last";
}

// The held-bill store as a screen's route registers it, counting what reaches it.
class CountingVault final : public IVaultService {
 public:
  // The wrapped store is held by reference and must outlive this object.
  explicit CountingVault(IVaultService& inner) : inner_(inner) {}
  QCoro::Task<> saveReport(ReportVault report) override { return inner_.saveReport(std::move(report)); }
  QCoro::Task<std::vector<ReportVault>> getAllReport() override {
    // This method is no coroutine itself, so the count rises when it is called, even if the
    // returned task is never awaited.
    ++reads;
    return inner_.getAllReport();
  }
  QCoro::Task<bool> deleteReport(qint64 key) override {
    ++billDeletes;
    return inner_.deleteReport(key);
  }
  QCoro::Task<bool> deleteWeighing(qint64 id) override { return inner_.deleteWeighing(id); }
  QCoro::Task<bool> updateWeighingImage(qint64 key, qint64 line, QString address) override {
    return inner_.updateWeighingImage(key, line, std::move(address));
  }
  QCoro::Task<bool> updateDeductAfterQc(QString name, qint64 line, double volume) override {
    return inner_.updateDeductAfterQc(std::move(name), line, volume);
  }
  int reads = 0;
  int billDeletes = 0;

 private:
  IVaultService& inner_;
};

TEST_F(VaultServiceTest, AHeldLineRemovalStopsTouchingTheStoreOnceItsScreenHasGone) {
  CountingVault counting(vault);
  await(vault.saveReport(bill(1, {line(1, 11, 10.0)})));
  await(vault.saveReport(bill(2, {line(2, 21, 10.0)})));
  {
    // The QObject stands in for the screen; the guard watches it, and destroying it is what tells
    // the removal to stop.
    auto screen = std::make_unique<QObject>();
    Running<HeldLineRemoval> removal(removeHeldLine(counting, LifetimeGuard(screen.get()), 1, 11));
    // The screen closes (its route frees the store) while the line's removal is on the database thread.
    screen.reset();
    const HeldLineRemoval done = removal.wait();
    // The first step was already under way and still completes, but the emptied bill 1 stays
    // because the follow-up steps are skipped.
    EXPECT_TRUE(done.removed);
    EXPECT_FALSE(done.billDropped);
  }
  EXPECT_EQ(counting.reads, 0) << "nothing after the first step reached the store";
  EXPECT_EQ(counting.billDeletes, 0);

  QObject screen;
  const HeldLineRemoval open = await(removeHeldLine(counting, LifetimeGuard(&screen), 2, 21));
  EXPECT_TRUE(open.removed);
  EXPECT_TRUE(open.billDropped) << "an open screen's emptied copy goes";
  EXPECT_EQ(keys(), (std::vector<qint64>{1}));
}

TEST_F(VaultServiceTest, TwoServicesShareOneDatabase) {
  // The second service opens the same folder while the first has it open, so both must work on one
  // database for the bill to show up.
  VaultService other{folder.path()};
  await(vault.saveReport(bill(8)));
  ASSERT_EQ(await(other.getAllReport()).size(), 1u);
  EXPECT_EQ(await(vault.openDB()), await(other.openDB()));
}

TEST(VaultKill, AWriterKilledMidSaveLeavesTheLastCommittedRecord) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcess child;
  // Passes the child's error output through to the test's own, while its standard output stays
  // readable here.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral(VAULT_WRITER_CHILD), {folder.path()});
  ASSERT_TRUE(child.waitForStarted(10000));
  qint64 lastReported = 0;
  QByteArray pending;
  while (lastReported < 25) {
    ASSERT_TRUE(child.waitForReadyRead(20000)) << "the writer ended early";
    // A read may end in the middle of a line, so the remainder stays in pending until its newline
    // arrives.
    pending += child.readAllStandardOutput();
    qsizetype nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      // The number follows a five-character prefix, which mid(5) skips. Complete lines are drained
      // in one go, so lastReported can end above 25.
      lastReported = pending.left(nl).mid(5).toLongLong();
      pending.remove(0, nl + 1);
    }
  }
  // kill ends the child without letting it clean up, at whatever point its current save has
  // reached.
  child.kill();
  // The child must be gone before the folder is opened again, or it could still be writing.
  ASSERT_TRUE(child.waitForFinished(10000));

  VaultService reopened{folder.path()};
  const auto all = await(reopened.getAllReport());
  ASSERT_EQ(all.size(), 1u);
  ASSERT_TRUE(all[0].weighingVault);
  // Every line of a save carries the save's number: a record is always one save, whole.
  const qint64 version = all[0].weighingVault->front().deductionId.value_or(-1);
  EXPECT_GE(version, lastReported);
  // One save beyond the last number read is allowed, since the child can commit it and be killed
  // before its report arrives. With 25 as the last number, 25 and 26 pass.
  EXPECT_LE(version, lastReported + 1);
  EXPECT_EQ(all[0].weighingVault->size(), 30u);
  // A record mixed from two saves would show two numbers here, and a cut-off one would have failed
  // the count of 30.
  for (const auto& w : *all[0].weighingVault) EXPECT_EQ(w.deductionId, version);
}

}  // namespace
}  // namespace vantora::test
